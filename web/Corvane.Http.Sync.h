#pragma once
// Blocking HTTP/1.1 client: one Execute sends one request and reads one whole response into
// Body. Keeps one connection between exchanges when both sides allow it, retries once on a fresh
// connection when a kept one turned out dead, and bounds an exchange by an optional budget.
// Redirects are returned, not followed. One thread at a time; no locks.

#include "Corvane.Http.Protocol.h"
#include "Corvane.Transport.Sync.h"
#include "Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCorvaneHttpClient;

// Called after each piece of response body; total is the Content-Length or -1. Setting cancel
// ends the exchange with "request cancelled".
using TCorvaneHttpProgressEvent =
    std::function<void(TCorvaneHttpClient& sender, int64_t total, int64_t received, bool& cancel)>;

class TCorvaneHttpClient {
public:
    TCorvaneHttpClient();
    virtual ~TCorvaneHttpClient();
    TCorvaneHttpClient(const TCorvaneHttpClient&) = delete;
    TCorvaneHttpClient& operator=(const TCorvaneHttpClient&) = delete;

    // True when a complete response arrived, whatever its status; Body then holds it at position
    // 0. False with LastError (and LastErrorCode, a socket error code or 0) otherwise; never
    // throws for network, protocol or budget failures. The request body is what Body holds on
    // entry. Credentials (the URL's or UserName) over "http" fail before connecting with
    // "credentials are only sent over https".
    bool Execute(const std::string& method, const std::string& url);
    // Empties the extra request fields, the response and Body, clears the last error; the
    // connection and the settings stay.
    void Reset();
    int32_t GetStatusCode() const { return Response.StatusCode; }
    const TCorvaneHttpHeaders& GetResponseHeaders() const { return Response.Headers; }

    TCorvaneHttpRequest Request;
    TCorvaneHttpResponseParser Response;
    TMemoryStream Body;
    std::unique_ptr<TCorvaneStreamTransport> Transport;

    int32_t Timeout = 10000;        // read and write, ms
    int32_t ConnectTimeout = 10000; // ms
    bool KeepAlive = false;
    std::string UserAgent = "Corvane";
    std::string ContentType;
    // Basic credentials used when the URL carries no user.
    std::string UserName;
    std::string Password;
    std::string LastError;
    int32_t LastErrorCode = 0;
    int64_t MaxBodySize = 16777216; // 0 or less: no limit
    int32_t TotalTimeout = 120000;  // budget of one Execute in ms; 0 or less: none
    TCorvaneHttpProgressEvent OnProgress;

protected:
    // A connected transport for the URL; "http" only here, other schemes throw ECorvaneException
    // "<scheme> is not supported by this client".
    virtual std::unique_ptr<TCorvaneStreamTransport> CreateTransport(const TCorvaneUrl& url);
    // A socket connected to the URL's host and port within the connect timeout and what is left
    // of the budget. Throws ECorvaneTimeoutError "exchange exceeded its total timeout" when the
    // budget is spent, and the socket's errors.
    std::unique_ptr<TCorvaneTcpSocket> ConnectSocket(const TCorvaneUrl& url);

private:
    bool attempt(const std::string& method, const TCorvaneUrl& url, bool& gotResponseBytes);
    void closeConnection();
    bool sameEndpoint(const TCorvaneUrl& url) const;
    bool applyTimeout();
    bool budgetSpent() const;
    uint64_t timeLeft() const;
    void sendRequest(const std::string& method, const TCorvaneUrl& url);
    bool receiveResponse(const std::string& method, bool& gotResponseBytes);

    std::vector<uint8_t> m_buffer;
    size_t m_readPos = 0;
    size_t m_fill = 0;
    std::string m_connectedScheme;
    std::string m_connectedHost;
    uint16_t m_connectedPort = 0;
    uint64_t m_deadline = 0; // 0 without a budget
};
