#pragma once
// Asynchronous DNS client over the poll engine: unicast queries to a list of servers (UDP, with
// attempts over the list and a TCP retry of truncated replies), multicast DNS and LLMNR. Every
// query is a request that collects replies and ends by running OnAnswer or OnFailure from
// inside Service, exactly once.
//
// Replies are checked against their sender: unicast replies must come from the queried
// server's address and port, mDNS replies to a unicast server from that server's address and
// port with the query's ID and question, and LLMNR replies from an on-link address.

#include "Corvane.Async.Request.h"
#include "Corvane.Dns.Protocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum TCorvaneDnsMode : uint8_t { dmUnicast, dmMdns, dmLlmnr };

class TCorvaneDnsAsync;
class TCorvaneDnsRequest;
using TCorvaneDnsHandler = std::function<void(TCorvaneDnsRequest*)>;

namespace Corvane::Dns::Async {
// Request phases.
constexpr uint8_t kPhaseQueued = 0;
constexpr uint8_t kPhaseUdpSendPending = 1;
constexpr uint8_t kPhaseUdpWaiting = 2;
constexpr uint8_t kPhaseTcpConnecting = 3;
constexpr uint8_t kPhaseTcpSending = 4;
constexpr uint8_t kPhaseTcpReceiving = 5;
constexpr uint8_t kPhaseAnswered = 6;
constexpr uint8_t kPhaseFailed = 7;

// ErrorKind values.
constexpr uint8_t kDnsFailQuery = 1;       // query or configuration
constexpr uint8_t kDnsFailSend = 2;        // sending
constexpr uint8_t kDnsFailUdpSocket = 3;   // socket error while waiting for UDP
constexpr uint8_t kDnsFailNoReply = 4;     // no reply
constexpr uint8_t kDnsFailTcpReply = 5;    // bad TCP reply
constexpr uint8_t kDnsFailTcpConnect = 6;  // TCP connection trouble
constexpr uint8_t kDnsFailUnspecified = 7; // unspecified
} // namespace Corvane::Dns::Async

class TCorvaneDnsRequest : public TCorvaneAsyncRequest {
public:
    explicit TCorvaneDnsRequest(TCorvaneDnsAsync* client);
    ~TCorvaneDnsRequest() override;

    void Tick(uint64_t now) override;
    // The query ended answered (an mDNS or LLMNR query may be answered without replies).
    bool IsAnswered() const { return Phase == Corvane::Dns::Async::kPhaseAnswered; }
    // The first accepted reply, or null.
    TCorvaneDnsMessage* GetFirstAnswer() const;

    TCorvaneDnsAsync* Client;
    uint8_t Phase = Corvane::Dns::Async::kPhaseQueued;
    uint8_t Action = 0; // 1 send over UDP, 2 next attempt, 3 switch to TCP, 4 answered, 5 failed
    TCorvaneDnsMessage Query; // the query as read back from its own encoding
    TBytes Encoded;
    TBytes TcpOut; // 2-byte length, then Encoded
    size_t TcpSent = 0;
    TBytes TcpIn;
    size_t TcpReceived = 0;
    TEndpoint Server; // of the current attempt
    size_t ServerIndex = 0;
    int32_t AttemptOnServer = 1;
    TCorvaneDnsReplyArray Replies; // may hold more slots than ReplyCount
    TEndpointArray ReplySources;
    int32_t ReplyCount = 0;
    TEndpointArray Servers;
    TCorvaneDnsMode Mode = dmUnicast;
    int32_t Timeout = 0;
    int32_t Attempts = 0;
    int32_t ConnectTimeout = 0;
    int32_t MaxReplies = 0;
    bool TcpFallback = false;
    std::string BindAddress;
    int32_t InterfaceIndex = 0;
    int32_t MulticastTtl = 1;
    int32_t SendsPerAttempt = 1;
    uint64_t FinalDeadline = 0;
    int32_t ResendsLeft = 0;
    bool Conflict = false; // LLMNR: a reply had the C bit
    std::string ErrorText;
    uint8_t ErrorKind = 0;
    intptr_t Tag = 0; // the caller's; never touched here
    TCorvaneDnsHandler OnAnswer;
    TCorvaneDnsHandler OnFailure;

private:
    friend class TCorvaneDnsAsync;

    void failAtOnce(const std::string& text);
    void schedule(uint8_t action);
    void setError(uint8_t kind, const std::string& text);
    bool multicastMode() const { return Mode != dmUnicast; }

    void sendUdp(uint64_t now);
    bool prepareSocket(TCorvaneAsyncHandle& handle);
    void sendDatagram(bool fromHandler);
    void resend();
    void nextAttempt(uint64_t now);
    void switchToTcp(uint64_t now);
    void sendTcp();
    void endAnswered();
    void endFailed();

    bool acceptReply(const uint8_t* data, size_t length, const TEndpoint& source);
    bool senderAllowed(const TEndpoint& source) const;
    void onUdpReadable();
    void onUdpWritable();
    void onTcpConnect();
    void onTcpWritable();
    void onTcpReadable();
    void onSocketError(uint32_t code);
};

class TCorvaneDnsAsync : public TCorvaneAsyncRequestManager {
public:
    // A client named "DNS" with the mode's defaults; LLMNR gets the group 224.0.0.252:5355 as
    // its server. Throws ECorvaneException without an engine.
    TCorvaneDnsAsync(TCorvaneAsyncEngine* engine, TCorvaneDnsMode mode);
    ~TCorvaneDnsAsync() override;

    // Appends a server; port 0 becomes Port.
    void AddServer(TEndpoint endpoint);
    // Adds every address of the host (a blocking lookup); throws ECorvaneResolveError when it
    // does not resolve.
    void AddServerByName(const std::string& host);
    // Queues a question (RD from RecursionDesired; an OPT record in unicast mode when
    // EdnsUdpSize is set). Never throws: problems come back as a request failing at the next
    // Service.
    TCorvaneDnsRequest* Query(const std::string& name, uint16_t type, uint16_t dnsClass);
    // Queues a copy of the message, its header made to suit the mode. Never throws.
    TCorvaneDnsRequest* QueueMessage(const TCorvaneDnsMessage& message);

    // Whether an LLMNR reply's source is on-link: link-local, or reached without a gateway.
    // Replaceable (tests).
    std::function<bool(const TEndpoint&)> IsOnLink;

    TCorvaneDnsMode Mode;
    TEndpointArray Servers;
    TCorvaneDnsMessage Scratch;
    TBytes Buffer;
    uint16_t Port = 53;
    int32_t Timeout = 2000;
    int32_t Attempts = 2;
    int32_t ConnectTimeout = 5000;
    int32_t MaxReplies = 1;
    bool RecursionDesired = true;
    bool TcpFallback = true;
    uint16_t EdnsUdpSize = 0;
    std::string BindAddress;
    int32_t InterfaceIndex = 0;
    int32_t MulticastTtl = 1;
    int32_t SendsPerAttempt = 1;
    uint64_t IdState = 0;
    TCorvaneDnsHandler OnAnswer;
    TCorvaneDnsHandler OnFailure;
};
