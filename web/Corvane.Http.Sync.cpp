/*
 * Runs one blocking HTTP exchange at a time. Execute checks the URL and the credentials rule, sets
 * the deadline and calls attempt, which connects if no usable connection is kept, writes the
 * request and feeds received bytes to the parser until the response is complete. Body serves both
 * directions: it holds the request until the first response bytes arrive, then is emptied and
 * filled with the response. The connection, its read buffer and the recorded endpoint belong
 * together and are dropped together. ECorvaneException raised while connecting, sending or
 * receiving ends in LastError and a false result.
 */
#include "Corvane.Http.Sync.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Corvane::Http::Protocol;

namespace {

constexpr size_t kReceiveBufferSize = 32768;
constexpr int64_t kBodyWithHeadLimit = 8192;
constexpr size_t kBodyPiece = 65536;
constexpr const char* kBudgetSpent = "exchange exceeded its total timeout";

// A steady clock, so that setting the system time during an exchange neither stretches nor cuts
// the budget.
uint64_t nowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

TCorvaneHttpClient::TCorvaneHttpClient() : m_buffer(kReceiveBufferSize) {}

TCorvaneHttpClient::~TCorvaneHttpClient() = default;

void TCorvaneHttpClient::Reset() {
    Request.Headers.Clear();
    Response.Reset("");
    Body.Data.clear();
    Body.SetPosition(0);
    LastError.clear();
    LastErrorCode = 0;
}

// Unread bytes go with the connection; left in the buffer, they would be parsed as the start of
// the next response.
void TCorvaneHttpClient::closeConnection() {
    Transport.reset();
    m_readPos = m_fill = 0;
    m_connectedScheme.clear();
    m_connectedHost.clear();
    m_connectedPort = 0;
}

// The scheme counts as well as host and port, because a plain connection to the same host and port
// cannot carry an "https" request.
bool TCorvaneHttpClient::sameEndpoint(const TCorvaneUrl& url) const {
    return url.Port == m_connectedPort && SameTextAscii(url.Host, m_connectedHost) &&
           SameTextAscii(url.Scheme, m_connectedScheme);
}

// Compares before subtracting, since the unsigned difference would wrap past the deadline. Without
// a budget m_deadline is 0 and this returns 0 too, so callers test m_deadline first.
uint64_t TCorvaneHttpClient::timeLeft() const {
    uint64_t now = nowMs();
    return now >= m_deadline ? 0 : m_deadline - now;
}

bool TCorvaneHttpClient::budgetSpent() const {
    return m_deadline != 0 && timeLeft() == 0;
}

bool TCorvaneHttpClient::applyTimeout() {
    if (m_deadline == 0) {
        Transport->SetTimeout(Timeout);
        return true;
    }
    // One clock reading serves both the test and the value set, so a budget running out between
    // the two cannot produce a timeout of 0.
    uint64_t left = timeLeft();
    if (left == 0)
        return false;
    Transport->SetTimeout(int32_t(left));
    return true;
}

std::unique_ptr<TCorvaneTcpSocket> TCorvaneHttpClient::ConnectSocket(const TCorvaneUrl& url) {
    if (budgetSpent())
        throw ECorvaneTimeoutError(kBudgetSpent);
    auto socket = std::make_unique<TCorvaneTcpSocket>();
    socket->SetTimeout(Timeout);
    int32_t connectTimeout = ConnectTimeout;
    // The connect wait is the smaller of ConnectTimeout and the rest of the budget: 10000 with
    // 3000 left becomes 3000, with 50000 left it stays 10000. A ConnectTimeout of 0 or less takes
    // the whole rest.
    if (m_deadline != 0) {
        uint64_t left = timeLeft();
        if (connectTimeout <= 0 || uint64_t(connectTimeout) > left)
            connectTimeout = int32_t(left);
    }
    socket->SetConnectTimeout(connectTimeout);
    socket->Connect(url.Host, url.Port);
    return socket;
}

std::unique_ptr<TCorvaneStreamTransport>
TCorvaneHttpClient::CreateTransport(const TCorvaneUrl& url) {
    if (!SameTextAscii(url.Scheme, "http"))
        throw ECorvaneException(url.Scheme + " is not supported by this client");
    return std::make_unique<TCorvaneSocketTransport>(ConnectSocket(url));
}

void TCorvaneHttpClient::sendRequest(const std::string& method, const TCorvaneUrl& url) {
    Request.Method = method;
    Request.Url = url;
    Request.BodyLength = Body.GetSize();
    Request.KeepAlive = KeepAlive;
    Request.UserAgent = UserAgent;
    Request.ContentType = ContentType;
    // User and password come from the same place. A URL that names a user but no password does not
    // borrow the client's Password.
    Request.UserName = url.UserName.empty() ? UserName : url.UserName;
    Request.Password = url.UserName.empty() ? Password : url.Password;
    TBytes head = Request.Build();
    const std::string& body = Body.Data;
    // A body of up to 8192 bytes travels in the same write as the head; one of 8193 bytes is
    // written separately below.
    if (!body.empty() && int64_t(body.size()) <= kBodyWithHeadLimit) {
        head.insert(head.end(), body.begin(), body.end());
        Transport->Write(head.data(), head.size());
        return;
    }
    Transport->Write(head.data(), head.size());
    // Piece by piece, each under what is left of the budget.
    for (size_t done = 0; done < body.size(); done += kBodyPiece) {
        if (!applyTimeout())
            throw ECorvaneTimeoutError(kBudgetSpent);
        // A body of 150000 bytes goes out as 65536, 65536 and 18928.
        Transport->Write(body.data() + done, std::min(kBodyPiece, body.size() - done));
    }
}

// Alternates between draining the parser and reading from the transport, and reads only once the
// parser asks for more. gotResponseBytes tells Execute whether a failed attempt may be repeated.
bool TCorvaneHttpClient::receiveResponse(const std::string& method, bool& gotResponseBytes) {
    Response.Reset(method);
    Response.MaxBodySize = MaxBodySize;
    int64_t total = -1;
    for (;;) {
        // Until this point a failed attempt leaves Body untouched, so Execute can send the same
        // body again on a fresh connection.
        if (m_fill > m_readPos && !gotResponseBytes) {
            // The request body leaves the stream only once the answer is in hand.
            gotResponseBytes = true;
            Body.Data.clear();
            Body.SetPosition(0);
        }
        size_t consumed = 0;
        TCorvaneHttpParseResult result =
            Response.Feed(m_buffer.data() + m_readPos, m_fill - m_readPos, consumed);
        m_readPos += consumed;
        if (m_readPos == m_fill)
            m_readPos = m_fill = 0;
        // Inside this switch "continue" goes back to the parser without reading, as the buffer may
        // already hold what follows and a read could block. Only prNeedMore leaves the switch and
        // reaches the read.
        switch (result) {
        case prHeaders:
            total = Response.BodyFraming == bfLength ? Response.Remaining : -1;
            continue;
        case prBody: {
            Body.Write(Response.BodyData, size_t(Response.BodyDataLength));
            if (OnProgress) {
                bool cancel = false;
                OnProgress(*this, total, Body.GetSize(), cancel);
                // The rest of the response is still unread, so the connection cannot be kept.
                if (cancel) {
                    closeConnection();
                    LastError = "request cancelled";
                    return false;
                }
            }
            continue;
        }
        case prComplete:
            return true;
        case prError:
            LastError = Response.ErrorText;
            return false;
        case prNeedMore:
            break;
        }
        // Moves the unparsed tail to the front to make room: with m_readPos 100 and m_fill 300,
        // 200 bytes move to offset 0. The ranges may overlap, hence memmove.
        if (m_readPos > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_readPos, m_fill - m_readPos);
            m_fill -= m_readPos;
            m_readPos = 0;
        }
        // Grows only when unparsed bytes fill the whole buffer. Without this the read would be
        // asked for 0 bytes, and its 0 would be taken for the end of the stream.
        if (m_fill == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        if (!applyTimeout()) {
            LastError = kBudgetSpent;
            return false;
        }
        uint64_t got = Transport->Read(m_buffer.data() + m_fill, m_buffer.size() - m_fill);
        if (got > 0) {
            m_fill += size_t(got);
            continue;
        }
        // A read of 0 is the end of the stream; the parser decides whether the response may end
        // there.
        if (Response.Finish() == prComplete) {
            // A body that ends with the connection is whole only if the peer said so; a TLS
            // stream cut without close_notify may have been cut by anyone on the path.
            if (Response.BodyFraming == bfUntilClose && !Transport->EndedCleanly()) {
                LastError = "connection closed before the response was complete";
                return false;
            }
            return true;
        }
        LastError = Response.ErrorText;
        return false;
    }
}

bool TCorvaneHttpClient::attempt(const std::string& method, const TCorvaneUrl& url,
                                 bool& gotResponseBytes) {
    try {
        // A transport present here is one Execute found open and matching. The endpoint is
        // recorded only after CreateTransport returns, so a failed connect leaves none behind.
        if (!Transport) {
            Transport = CreateTransport(url);
            m_connectedScheme = url.Scheme;
            m_connectedHost = url.Host;
            m_connectedPort = url.Port;
        }
        if (!applyTimeout()) {
            LastError = kBudgetSpent;
            return false;
        }
        sendRequest(method, url);
        return receiveResponse(method, gotResponseBytes);
    } catch (const ECorvaneException& e) {
        // A wait cut short by the budget reports the budget, not the socket's timeout.
        if (budgetSpent() && dynamic_cast<const ECorvaneTimeoutError*>(&e)) {
            LastError = kBudgetSpent;
            LastErrorCode = 0;
        } else {
            LastError = e.Message;
            LastErrorCode = e.Code;
        }
        return false;
    }
}

bool TCorvaneHttpClient::Execute(const std::string& method, const std::string& urlText) {
    LastError.clear();
    LastErrorCode = 0;
    // Clears the previous response first, so that an early failure below does not leave an old
    // status visible.
    Response.Reset(method);
    TCorvaneUrl url;
    if (!ParseUrl(urlText, url)) {
        LastError = "malformed or unsupported URL: " + urlText;
        return false;
    }
    const std::string& user = url.UserName.empty() ? UserName : url.UserName;
    if (!user.empty() && !SameTextAscii(url.Scheme, "https")) {
        LastError = "credentials are only sent over https";
        return false;
    }
    // Set once, outside the loop, so both attempts share one budget.
    m_deadline = TotalTimeout > 0 ? nowMs() + uint64_t(TotalTimeout) : 0;
    for (int attemptNo = 0; attemptNo < 2; ++attemptNo) {
        bool reused = Transport && Transport->IsOpen() && sameEndpoint(url);
        if (!reused)
            closeConnection();
        bool gotResponseBytes = false;
        if (attempt(method, url, gotResponseBytes)) {
            if (!(KeepAlive && Response.KeepAlive))
                closeConnection();
            Body.SetPosition(0);
            return true;
        }
        closeConnection();
        // Only a kept connection that failed before any response byte is worth a second try, as
        // the peer may have closed it while idle. The second pass starts without a transport, so
        // reused is false and its failure is final.
        if (!reused || gotResponseBytes)
            return false;
        LastError.clear();
        LastErrorCode = 0;
    }
    return false;
}
