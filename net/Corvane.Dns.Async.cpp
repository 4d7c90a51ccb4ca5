#include "Corvane.Dns.Async.h"

#include "Corvane.Async.Internal.h"
#include "Corvane.Sys.h"
#include "NetUtil.h"

#include <algorithm>

#include <netinet/in.h>

using namespace Corvane;
using namespace Corvane::Async::Internal;
using namespace Corvane::Dns::Async;

namespace {

constexpr uint16_t kMdnsPort = 5353;
constexpr uint16_t kLlmnrPort = 5355;
constexpr size_t kMdnsBufferSize = 9000;
constexpr size_t kMinBufferSize = 4096;

bool routeIsOnLink(const TEndpoint& source) {
    if (Sys::IsLinkLocalEndpoint(source))
        return true;
    TIPAddr address;
    if (!NetUtil::TryStrToIPAddr(source.Address, address))
        return false;
    std::unique_ptr<TRoute> routes = NetUtil::CreateRoute();
    TRouteInfo route;
    return routes && routes->GetRoute(address, route) && route.Kind != rkGateway;
}

} // namespace

// --- request ---

TCorvaneDnsRequest::TCorvaneDnsRequest(TCorvaneDnsAsync* client)
    : Client(client), Servers(client->Servers), Mode(client->Mode), Timeout(client->Timeout),
      Attempts(client->Attempts), ConnectTimeout(client->ConnectTimeout),
      MaxReplies(client->MaxReplies), TcpFallback(client->TcpFallback),
      BindAddress(client->BindAddress), InterfaceIndex(client->InterfaceIndex),
      MulticastTtl(client->MulticastTtl), SendsPerAttempt(std::max(1, client->SendsPerAttempt)),
      OnAnswer(client->OnAnswer), OnFailure(client->OnFailure) {}

TCorvaneDnsRequest::~TCorvaneDnsRequest() = default;

TCorvaneDnsMessage* TCorvaneDnsRequest::GetFirstAnswer() const {
    return ReplyCount > 0 ? Replies[0].get() : nullptr;
}

void TCorvaneDnsRequest::setError(uint8_t kind, const std::string& text) {
    if (!ErrorText.empty())
        return;
    ErrorText = text;
    ErrorKind = kind;
}

// Configuration and query problems are delivered at the next Service, even at a full limit.
void TCorvaneDnsRequest::failAtOnce(const std::string& text) {
    Urgent = true;
    ErrorText = text;
    ErrorKind = kDnsFailQuery;
    Action = 5;
    Deadline = 0;
}

// Socket handlers never end a request themselves: the next Service runs the step, so that
// OnAnswer and OnFailure always run inside Service.
void TCorvaneDnsRequest::schedule(uint8_t action) {
    Action = action;
    Deadline = 0;
}

void TCorvaneDnsRequest::Tick(uint64_t now) {
    uint8_t action = Action;
    Action = 0;
    if (action == 0) {
        if (now < Deadline)
            return;
        if (Phase == kPhaseUdpSendPending || Phase == kPhaseUdpWaiting) {
            if (ResendsLeft > 0) {
                resend();
                return;
            }
            action = (multicastMode() && ReplyCount > 0) ? 4 : 2;
        } else if (Phase >= kPhaseTcpConnecting && Phase <= kPhaseTcpReceiving) {
            action = 5;
        } else {
            return;
        }
    }
    switch (action) {
    case 1:
        sendUdp(now);
        break;
    case 2:
        nextAttempt(now);
        break;
    case 3:
        switchToTcp(now);
        break;
    case 4:
        endAnswered();
        break;
    case 5:
        endFailed();
        break;
    default:
        break;
    }
}

void TCorvaneDnsRequest::sendUdp(uint64_t now) {
    Server = Servers[ServerIndex];
    TCorvaneAsyncUdp* handle = Client->Engine->NewUdp();
    Handle = handle;
    handle->OnReadable = [this](TCorvaneAsyncHandle*) { onUdpReadable(); };
    handle->OnWritable = [this](TCorvaneAsyncHandle*) { onUdpWritable(); };
    handle->OnError = [this](TCorvaneAsyncHandle*, uint32_t code) { onSocketError(code); };
    Phase = kPhaseUdpWaiting;

    FinalDeadline = now + uint64_t(Timeout);
    ResendsLeft = (SendsPerAttempt > 1 && Timeout >= SendsPerAttempt) ? SendsPerAttempt - 1 : 0;
    Deadline = FinalDeadline - uint64_t(Timeout / SendsPerAttempt) * uint64_t(ResendsLeft);

    if (!prepareSocket(*handle)) {
        endFailed();
        return;
    }
    sendDatagram(false);
}

bool TCorvaneDnsRequest::prepareSocket(TCorvaneAsyncHandle& handle) {
    const bool multicast = Sys::IsMulticastEndpoint(Server);
    const bool ipv6 = Server.Family == 1;
    if (multicast && ipv6 && InterfaceIndex == 0) {
        setError(kDnsFailQuery, "DNS: the group " + Server.Address + " needs InterfaceIndex");
        return false;
    }
    const bool bindIsIPv6 = BindAddress.find(':') != std::string::npos;
    const bool useBind = !BindAddress.empty() && bindIsIPv6 == ipv6;
    if (!useBind && !multicast)
        return true;
    TEndpoint local{uint8_t(ipv6 ? 1 : 0), useBind ? BindAddress : (ipv6 ? "::" : "0.0.0.0"), 0, 0};
    try {
        if (ipv6 && Sys::IsLinkLocalEndpoint(local))
            local.ScopeId = uint32_t(InterfaceIndex);
        if (multicast && ipv6)
            Server.ScopeId = uint32_t(InterfaceIndex);
        handle.Bind(local);
        if (multicast) {
            TEndpoint outgoing = local;
            outgoing.ScopeId = uint32_t(InterfaceIndex);
            if (Sys::SetMulticastInterface(handle.Socket, outgoing) != srOk)
                throw ECorvaneSocketError("multicast interface", Sys::LastError());
            int ttl = MulticastTtl;
            if (ipv6)
                handle.SetOption(IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &ttl, sizeof ttl);
            else
                handle.SetOption(IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        }
    } catch (const ECorvaneException& e) {
        setError(kDnsFailSend, "DNS: cannot send to " + Server.Address + " from " + local.Address +
                                   ": " + e.Message);
        return false;
    }
    return true;
}

// Sends Encoded on the current handle. A send that would block waits for writability; any
// other failure moves on to the next attempt (scheduled when called from a socket handler).
void TCorvaneDnsRequest::sendDatagram(bool fromHandler) {
    TCorvaneAsyncHandle* handle = Handle;
    if (!handle || handle->SendTo(Server, Encoded.data(), Encoded.size()) > 0)
        return;
    if (handle->State == asFailed)
        return; // its OnError acts
    if (handle->LastOutcome == srWouldBlock || handle->LastOutcome == srInProgress) {
        Phase = kPhaseUdpSendPending;
        return;
    }
    setError(kDnsFailSend, CodeText("DNS: cannot send to " + Server.Address, handle->LastError));
    if (fromHandler)
        schedule(2);
    else
        nextAttempt(Client->Now);
}

void TCorvaneDnsRequest::resend() {
    --ResendsLeft;
    Deadline = FinalDeadline - uint64_t(Timeout / SendsPerAttempt) * uint64_t(ResendsLeft);
    if (ReplyCount == 0 && Phase == kPhaseUdpWaiting)
        sendDatagram(false);
}

void TCorvaneDnsRequest::nextAttempt(uint64_t now) {
    DetachHandle();
    if (ReplyCount > 0) {
        endAnswered();
        return;
    }
    if (++AttemptOnServer > Attempts) {
        AttemptOnServer = 1;
        ++ServerIndex;
    }
    if (ServerIndex < Servers.size()) {
        sendUdp(now);
        return;
    }
    if (multicastMode()) {
        endAnswered();
        return;
    }
    setError(kDnsFailNoReply, "DNS: no reply from " + std::to_string(Servers.size()) +
                                  " server(s) after " + std::to_string(Attempts) + " attempt(s)");
    endFailed();
}

void TCorvaneDnsRequest::switchToTcp(uint64_t now) {
    DetachHandle();
    ReplyCount = 0;
    ReplySources.clear();
    TcpSent = 0;
    TcpReceived = 0;
    TcpOut.clear();
    TcpOut.push_back(uint8_t(Encoded.size() >> 8));
    TcpOut.push_back(uint8_t(Encoded.size()));
    TcpOut.insert(TcpOut.end(), Encoded.begin(), Encoded.end());
    TCorvaneAsyncTcp* handle = Client->Engine->NewTcp();
    Handle = handle;
    handle->OnConnect = [this](TCorvaneAsyncHandle*) { onTcpConnect(); };
    handle->OnReadable = [this](TCorvaneAsyncHandle*) { onTcpReadable(); };
    handle->OnWritable = [this](TCorvaneAsyncHandle*) { onTcpWritable(); };
    handle->OnError = [this](TCorvaneAsyncHandle*, uint32_t code) { onSocketError(code); };
    Phase = kPhaseTcpConnecting;
    Deadline = now + uint64_t(ConnectTimeout);
    handle->Connect(Server);
}

void TCorvaneDnsRequest::sendTcp() {
    while (Handle && TcpSent < TcpOut.size()) {
        size_t sent = Handle->Send(TcpOut.data() + TcpSent, TcpOut.size() - TcpSent);
        if (sent == 0)
            return; // waits for writability (or the handle failed and OnError reports)
        TcpSent += sent;
    }
    if (TcpSent == TcpOut.size()) {
        Phase = kPhaseTcpReceiving;
        Deadline = Client->Now + uint64_t(Timeout);
    }
}

void TCorvaneDnsRequest::endAnswered() {
    DetachHandle();
    Phase = kPhaseAnswered;
    Finished = true;
    if (OnAnswer)
        OnAnswer(this);
}

void TCorvaneDnsRequest::endFailed() {
    DetachHandle();
    Phase = kPhaseFailed;
    Finished = true;
    setError(kDnsFailUnspecified, "DNS: the request failed");
    if (OnFailure)
        OnFailure(this);
}

bool TCorvaneDnsRequest::senderAllowed(const TEndpoint& source) const {
    switch (Mode) {
    case dmUnicast:
        return SameEndpoint(source, Server);
    case dmMdns:
        // A multicast query may be answered by anyone on the link; a query sent to one host
        // only by that host's responder.
        return Sys::IsMulticastEndpoint(Server) || SameEndpoint(source, Server);
    case dmLlmnr:
        return Client->IsOnLink && Client->IsOnLink(source);
    }
    return false;
}

bool TCorvaneDnsRequest::acceptReply(const uint8_t* data, size_t length, const TEndpoint& source) {
    if (!senderAllowed(source))
        return false;
    if (size_t(ReplyCount) == Replies.size()) {
        size_t grown = std::min(Replies.size() + 4,
                                std::max(size_t(std::max(MaxReplies, 0)), size_t(ReplyCount) + 1));
        while (Replies.size() < grown)
            Replies.push_back(std::make_unique<TCorvaneDnsMessage>());
    }
    TCorvaneDnsMessage& reply = *Replies[size_t(ReplyCount)];
    if (reply.Decode(data, length) != Dns::Protocol::kDnsErrorNone)
        return false;
    if (!reply.Flags.QR)
        return false;
    const bool checkQuestion = Mode != dmMdns || !Sys::IsMulticastEndpoint(Server);
    if (checkQuestion &&
        (reply.Id != Query.Id || !Dns::Protocol::SameQuestions(reply.Questions, Query.Questions)))
        return false;
    if (SendsPerAttempt > 1)
        for (int32_t i = 0; i < ReplyCount; ++i)
            if (ReplySources[size_t(i)].Address == source.Address)
                return false;
    if (Mode == dmLlmnr && reply.Flags.AA)
        Conflict = true;
    ReplySources.resize(size_t(ReplyCount));
    ReplySources.push_back(source);
    ++ReplyCount;
    return true;
}

void TCorvaneDnsRequest::onUdpReadable() {
    while (Action == 0 && Handle) {
        TEndpoint from;
        size_t received = Handle->ReceiveFrom(from, Client->Buffer.data(), Client->Buffer.size());
        if (received == 0)
            return;
        if (!acceptReply(Client->Buffer.data(), received, from))
            continue;
        const TCorvaneDnsMessage& reply = *Replies[size_t(ReplyCount - 1)];
        if (Mode == dmUnicast && TcpFallback && reply.Flags.TC)
            schedule(3);
        else if (ReplyCount >= MaxReplies && !Conflict)
            schedule(4);
    }
}

void TCorvaneDnsRequest::onUdpWritable() {
    if (Phase != kPhaseUdpSendPending || Action != 0)
        return;
    Phase = kPhaseUdpWaiting;
    sendDatagram(true);
}

void TCorvaneDnsRequest::onTcpConnect() {
    if (Action != 0)
        return;
    Phase = kPhaseTcpSending;
    sendTcp();
}

void TCorvaneDnsRequest::onTcpWritable() {
    if (Action == 0 && Phase == kPhaseTcpSending)
        sendTcp();
}

void TCorvaneDnsRequest::onTcpReadable() {
    while (Action == 0 && Handle) {
        size_t want = TcpReceived + Client->Buffer.size();
        if (TcpIn.size() < want) {
            size_t size = std::max<size_t>(TcpIn.size(), 1);
            while (size < want)
                size *= 2;
            TcpIn.resize(size);
        }
        size_t received = Handle->Receive(TcpIn.data() + TcpReceived, TcpIn.size() - TcpReceived);
        if (received == 0) {
            if (Handle->PeerClosed) {
                setError(kDnsFailTcpConnect, "DNS: the server closed the TCP connection mid-reply");
                schedule(5);
            }
            return;
        }
        TcpReceived += received;
        if (TcpReceived < 2)
            continue;
        size_t frame = (size_t(TcpIn[0]) << 8) | TcpIn[1];
        if (frame <= 11) {
            setError(kDnsFailTcpReply, "DNS: TCP reply framed as " + std::to_string(frame) +
                                           " bytes, shorter than a header");
            schedule(5);
            return;
        }
        if (TcpReceived < frame + 2)
            continue;
        if (acceptReply(TcpIn.data() + 2, frame, Server)) {
            schedule(4);
        } else {
            setError(kDnsFailTcpReply, "DNS: the TCP reply did not answer this query");
            schedule(5);
        }
        return;
    }
}

void TCorvaneDnsRequest::onSocketError(uint32_t code) {
    Handle = nullptr; // the engine closes it
    if (Action != 0)
        return;
    const bool tcp = Phase >= kPhaseTcpConnecting && Phase <= kPhaseTcpReceiving;
    if (code != 0)
        setError(tcp ? kDnsFailTcpConnect : kDnsFailUdpSocket,
                 CodeText("DNS: " + Server.Address, code));
    schedule(tcp ? 5 : 2);
}

// --- client ---

TCorvaneDnsAsync::TCorvaneDnsAsync(TCorvaneAsyncEngine* engine, TCorvaneDnsMode mode)
    : TCorvaneAsyncRequestManager(engine, "DNS"), IsOnLink(routeIsOnLink), Mode(mode) {
    switch (mode) {
    case dmUnicast:
        break;
    case dmMdns:
        Port = kMdnsPort;
        Timeout = 1000;
        Attempts = 1;
        MaxReplies = 64;
        RecursionDesired = false;
        TcpFallback = false;
        break;
    case dmLlmnr:
        Port = kLlmnrPort;
        Timeout = 1000;
        Attempts = 1;
        MaxReplies = 1;
        RecursionDesired = false;
        TcpFallback = false;
        SendsPerAttempt = 3;
        MaxInFlight = 16;
        break;
    }
    Buffer.resize(mode == dmMdns ? kMdnsBufferSize : kMinBufferSize);
    Sys::SeedRandom(IdState, uint64_t(reinterpret_cast<uintptr_t>(this)));
    if (mode == dmLlmnr)
        AddServerByName("224.0.0.252");
}

TCorvaneDnsAsync::~TCorvaneDnsAsync() = default;

void TCorvaneDnsAsync::AddServer(TEndpoint endpoint) {
    if (endpoint.Port == 0)
        endpoint.Port = Port;
    Servers.push_back(std::move(endpoint));
}

void TCorvaneDnsAsync::AddServerByName(const std::string& host) {
    TEndpointArray addresses;
    if (Sys::Resolve(host, Port, true, addresses) != srOk)
        throw ECorvaneResolveError("DNS: cannot resolve server \"" + host + "\"");
    Servers.insert(Servers.end(), addresses.begin(), addresses.end());
}

TCorvaneDnsRequest* TCorvaneDnsAsync::Query(const std::string& name, uint16_t type,
                                            uint16_t dnsClass) {
    Scratch.Clear();
    Scratch.Flags.RD = RecursionDesired;
    Scratch.AddQuestion(name, type, dnsClass, false);
    if (Mode == dmUnicast && EdnsUdpSize != 0)
        Scratch.SetEdns(EdnsUdpSize, false);
    return QueueMessage(Scratch);
}

TCorvaneDnsRequest* TCorvaneDnsAsync::QueueMessage(const TCorvaneDnsMessage& message) {
    TCorvaneDnsRequest* request = Add(std::make_unique<TCorvaneDnsRequest>(this));
    if (Servers.empty()) {
        request->failAtOnce("DNS: no server configured");
        return request;
    }
    if (Timeout < 1) {
        request->failAtOnce("DNS: Timeout must be positive, not " + std::to_string(Timeout));
        return request;
    }
    if (Mode == dmUnicast && TcpFallback && ConnectTimeout < 1) {
        request->failAtOnce("DNS: ConnectTimeout must be positive when TcpFallback is on, not " +
                            std::to_string(ConnectTimeout));
        return request;
    }
    try {
        size_t bufferSize =
            Mode == dmMdns ? kMdnsBufferSize : std::max<size_t>(kMinBufferSize, EdnsUdpSize);
        if (Buffer.size() < bufferSize)
            Buffer.resize(bufferSize);

        TCorvaneDnsMessage query = message;
        bool toGroupsOnly = std::all_of(Servers.begin(), Servers.end(), [](const TEndpoint& s) {
            return Sys::IsMulticastEndpoint(s);
        });
        if (Mode == dmMdns && toGroupsOnly) {
            query.Id = 0;
        } else {
            // Queries to one host carry an ID of their own, so that a reply can be matched.
            query.Id = uint16_t(Sys::NextRandom(IdState) >> 48);
        }
        if (Mode == dmMdns)
            for (TCorvaneDnsQuestion& question : query.Questions)
                question.UnicastResponse = true;
        if (Mode == dmLlmnr)
            query.RemoveEdns();

        query.Encode(request->Encoded);
        if (request->Query.Decode(request->Encoded.data(), request->Encoded.size()) !=
            Dns::Protocol::kDnsErrorNone) {
            request->failAtOnce("DNS: the query did not survive its own encoding");
            return request;
        }
    } catch (const Exception& e) {
        request->failAtOnce(e.Message);
        return request;
    }
    request->Action = 1;
    request->Deadline = 0;
    return request;
}
