#include "Corvane.Sync.h"

#include "Corvane.Sys.h"

#include <cstdio>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace Corvane::Sync {

[[noreturn]] static void raiseDefault(TOutcomeDefault defaultClass, const std::string& name,
                                      int32_t code) {
    switch (defaultClass) {
    case TOutcomeDefault::Connect:
        throw ECorvaneConnectError(name, code);
    case TOutcomeDefault::Bind:
        throw ECorvaneBindError(name, code);
    case TOutcomeDefault::Send:
        throw ECorvaneSendError(name, code);
    case TOutcomeDefault::Receive:
        throw ECorvaneReceiveError(name, code);
    case TOutcomeDefault::Socket:
        break;
    }
    throw ECorvaneSocketError(name, code);
}

void RaiseOutcome(TCorvaneSysResult outcome, const std::string& name, TOutcomeDefault defaultClass,
                  int32_t code) {
    switch (outcome) {
    case srWouldBlock:
    case srTimedOut:
        throw ECorvaneTimeoutError(name + " timed out", code);
    case srDisconnected:
        throw ECorvaneDisconnected(name + ": connection lost", code);
    case srInterrupted:
        throw ECorvaneInterrupted(name + " interrupted", code);
    default:
        raiseDefault(defaultClass, name, code);
    }
}

} // namespace Corvane::Sync

using Corvane::Sync::RaiseOutcome;
using Corvane::Sync::TOutcomeDefault;

// Raises the outcome of a failed call with the thread's last socket error as code.
[[noreturn]] static void raiseLast(TCorvaneSysResult outcome, const std::string& name,
                                   TOutcomeDefault defaultClass) {
    RaiseOutcome(outcome, name, defaultClass, Corvane::Sys::LastError());
}

static std::string hostPortName(const char* what, const std::string& host, uint16_t port) {
    return std::string(what) + " " + host + ":" + std::to_string(port);
}

TCorvaneSocketBase::TCorvaneSocketBase(bool udp) : m_pollItems(1), m_udp(udp) {}

TCorvaneSocketBase::~TCorvaneSocketBase() {
    closeHandle();
}

void TCorvaneSocketBase::closeHandle() {
    if (m_handle == kInvalidSocket)
        return;
    (void)Corvane::Sys::CloseSocket(m_handle);
    m_handle = kInvalidSocket;
}

void TCorvaneSocketBase::Close() {
    closeHandle();
}

void TCorvaneSocketBase::SetTimeout(int32_t milliseconds) {
    m_timeout = milliseconds < 0 ? 0 : milliseconds;
    if (!IsOpen())
        return;
    auto value = static_cast<uint32_t>(m_timeout);
    TCorvaneSysResult result = Corvane::Sys::SetIoTimeout(m_handle, false, value);
    if (result != srOk)
        raiseLast(result, "SO_RCVTIMEO", TOutcomeDefault::Socket);
    result = Corvane::Sys::SetIoTimeout(m_handle, true, value);
    if (result != srOk)
        raiseLast(result, "SO_SNDTIMEO", TOutcomeDefault::Socket);
}

void TCorvaneSocketBase::applyOption(int level, int option, int value, const char* name) {
    TCorvaneSysResult result =
        Corvane::Sys::SetOption(m_handle, level, option, &value, sizeof value);
    if (result != srOk)
        raiseLast(result, name, TOutcomeDefault::Socket);
}

void TCorvaneSocketBase::EnsureOpen(uint8_t family) {
    if (IsOpen()) {
        if (m_family == family)
            return;
        throw ECorvaneSocketError("socket already open for a different address family");
    }
    TSocketHandle handle;
    TCorvaneSysResult result = Corvane::Sys::OpenSocket(family != 0, m_udp, handle);
    if (result != srOk)
        raiseLast(result, "socket", TOutcomeDefault::Socket);
    m_handle = handle;
    m_family = family;
    if (ReuseAddress)
        applyOption(SOL_SOCKET, SO_REUSEADDR, 1, "setsockopt");
    if (Broadcast)
        applyOption(SOL_SOCKET, SO_BROADCAST, 1, "setsockopt");
    if (family != 0 && IPv6Mode != 0)
        applyOption(IPPROTO_IPV6, IPV6_V6ONLY, IPv6Mode == 1 ? 1 : 0, "IPV6_V6ONLY");
    if (m_timeout > 0) {
        auto value = static_cast<uint32_t>(m_timeout);
        result = Corvane::Sys::SetIoTimeout(m_handle, false, value);
        if (result != srOk)
            raiseLast(result, "SO_RCVTIMEO", TOutcomeDefault::Socket);
        result = Corvane::Sys::SetIoTimeout(m_handle, true, value);
        if (result != srOk)
            raiseLast(result, "SO_SNDTIMEO", TOutcomeDefault::Socket);
    }
}

bool TCorvaneSocketBase::WaitFor(uint8_t event, int32_t timeout) {
    if (!IsOpen())
        throw ECorvaneSocketError("socket is not open");
    TPollItem& item = m_pollItems[0];
    item.Socket = m_handle;
    item.Events = static_cast<uint8_t>(1u << event);
    item.REvents = 0;
    int32_t ready = 0;
    TCorvaneSysResult result = Corvane::Sys::Poll(m_pollItems, timeout, ready);
    if (result != srOk)
        raiseLast(result, "poll", TOutcomeDefault::Socket);
    return ready > 0 && item.REvents != 0;
}

TEndpointArray TCorvaneSocketBase::ResolveHost(const std::string& host, uint16_t port) {
    TEndpointArray endpoints;
    if (Corvane::Sys::Resolve(host, port, m_udp, endpoints) != srOk)
        throw ECorvaneResolveError("cannot resolve " + host, Corvane::Sys::LastError());
    return endpoints;
}

TCorvaneTcpSocket::TCorvaneTcpSocket() : TCorvaneSocketBase(false) {}

TCorvaneTcpSocket::~TCorvaneTcpSocket() = default;

void TCorvaneTcpSocket::SetConnectTimeout(int32_t milliseconds) {
    m_connectTimeout = milliseconds < 0 ? 0 : milliseconds;
}

void TCorvaneTcpSocket::Close() {
    TCorvaneSocketBase::Close();
    Connected = false;
}

TCorvaneSysResult TCorvaneTcpSocket::connectOnce(const TEndpoint& endpoint, int32_t& code) {
    code = 0;
    if (m_connectTimeout == 0) {
        TCorvaneSysResult result = Corvane::Sys::Connect(m_handle, endpoint);
        if (result != srOk)
            code = Corvane::Sys::LastError();
        return result;
    }
    return connectWithTimeout(endpoint, code);
}

TCorvaneSysResult TCorvaneTcpSocket::connectWithTimeout(const TEndpoint& endpoint, int32_t& code) {
    TCorvaneSysResult result = Corvane::Sys::SetNonBlocking(m_handle, true);
    if (result != srOk) {
        code = Corvane::Sys::LastError();
        return result;
    }
    // Back to blocking mode however the attempt ends (WaitFor may throw).
    struct RestoreBlocking {
        TSocketHandle handle;
        ~RestoreBlocking() { (void)Corvane::Sys::SetNonBlocking(handle, false); }
    } restore{m_handle};

    result = Corvane::Sys::Connect(m_handle, endpoint);
    if (result == srOk)
        return srOk;
    if (result != srInProgress) {
        code = Corvane::Sys::LastError();
        return result;
    }
    bool ready = WaitFor(1, m_connectTimeout);
    int32_t pending = 0;
    TCorvaneSysResult read = Corvane::Sys::GetPendingError(m_handle, pending);
    if (!ready) {
        if (read == srOk && pending != 0) {
            code = pending;
            return Corvane::Sys::ClassifyError(pending, true);
        }
        return srTimedOut;
    }
    if (read != srOk) {
        code = Corvane::Sys::LastError();
        return srError;
    }
    code = pending;
    return Corvane::Sys::ResultOf(pending, true);
}

void TCorvaneTcpSocket::Connect(const std::string& host, uint16_t port) {
    TEndpointArray endpoints = ResolveHost(host, port);
    int32_t lastCode = 0;
    TCorvaneSysResult lastOutcome = srError;
    try {
        for (const TEndpoint& endpoint : endpoints) {
            Close();
            EnsureOpen(endpoint.Family);
            int32_t code = 0;
            TCorvaneSysResult outcome = connectOnce(endpoint, code);
            if (outcome == srOk) {
                // Requests go out as several writes (an HTTP head, then its body); without this
                // the second waits for the peer's delayed acknowledgement.
                const int noDelay = 1;
                (void)Corvane::Sys::SetOption(m_handle, IPPROTO_TCP, TCP_NODELAY, &noDelay,
                                              sizeof noDelay);
                Connected = true;
                RemoteEndpoint = endpoint;
                return;
            }
            lastOutcome = outcome;
            if (code != 0)
                lastCode = code;
        }
    } catch (...) {
        Close();
        throw;
    }
    Close();
    RaiseOutcome(lastOutcome, hostPortName("connect", host, port), TOutcomeDefault::Connect,
                 lastCode);
}

uint64_t TCorvaneTcpSocket::SendAll(const void* buffer, uint64_t length) {
    auto bytes = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < length) {
        uint64_t sent = 0;
        TCorvaneSysResult result = Corvane::Sys::Send(m_handle, bytes + done, length - done, sent);
        if (result != srOk)
            raiseLast(result, "send", TOutcomeDefault::Send);
        done += sent;
    }
    return length;
}

uint64_t TCorvaneTcpSocket::Receive(void* buffer, uint64_t length) {
    uint64_t count = 0;
    TCorvaneSysResult result = Corvane::Sys::Recv(m_handle, buffer, length, count);
    if (result != srOk)
        raiseLast(result, "recv", TOutcomeDefault::Receive);
    if (count == 0 && length != 0)
        Connected = false;
    return count;
}

TCorvaneUdpSocket::TCorvaneUdpSocket() : TCorvaneSocketBase(true) {}

TCorvaneUdpSocket::~TCorvaneUdpSocket() = default;

void TCorvaneUdpSocket::Close() {
    TCorvaneSocketBase::Close();
}

uint64_t TCorvaneUdpSocket::SendTo(const TEndpoint& endpoint, const void* buffer, uint64_t length) {
    const TEndpoint target = IsOpen() && m_family == 1 && endpoint.Family == 0
                                 ? Corvane::Sys::MapToIPv6(endpoint)
                                 : endpoint;
    EnsureOpen(target.Family);
    uint64_t sent = 0;
    TCorvaneSysResult result = Corvane::Sys::SendTo(m_handle, target, buffer, length, sent);
    if (result != srOk)
        raiseLast(result, hostPortName("sendto", target.Address, target.Port),
                  TOutcomeDefault::Send);
    return sent;
}

uint64_t TCorvaneUdpSocket::ReceiveFrom(TEndpoint& from, void* buffer, uint64_t length) {
    from = TEndpoint{};
    uint64_t count = 0;
    TCorvaneSysResult result = Corvane::Sys::RecvFrom(m_handle, buffer, length, count, &from);
    if (result != srOk)
        raiseLast(result, "recvfrom", TOutcomeDefault::Receive);
    RemoteEndpoint = from;
    return count;
}
