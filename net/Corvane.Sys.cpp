#include "Corvane.Sys.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

static_assert(sizeof(TSysPollFd) == sizeof(pollfd));
static_assert(sizeof(sockaddr_storage) == 128);

namespace Corvane::Sys {

namespace {

struct CodeMapping {
    int err;
    int32_t code;
};

// errno to socket code. Where two errno values share a code, the first row gives its text.
constexpr CodeMapping kCodeMap[] = {
    {ECANCELED, kErrOperationAborted},
    {EINTR, kWsaInterrupted},
    {EBADF, kWsaBadHandle},
    {EACCES, kWsaAccessDenied},
    {EPERM, kWsaAccessDenied},
    {EFAULT, 10014},
    {EINVAL, kWsaInvalidArgument},
    {EMFILE, 10024},
    {EAGAIN, kWsaWouldBlock},
    {EINPROGRESS, kWsaInProgress},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, kWsaMessageSize},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, kWsaAddressFamily},
    {EADDRINUSE, kWsaAddressInUse},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, kWsaNetUnreachable},
    {ENETRESET, 10052},
    {ECONNABORTED, kWsaConnAborted},
    {ECONNRESET, kWsaConnReset},
    {ENOBUFS, 10055},
    {EISCONN, 10056},
    {ENOTCONN, kWsaNotConnected},
    {EPIPE, kWsaShutdown},
    {ESHUTDOWN, kWsaShutdown},
    {ETOOMANYREFS, 10059},
    {ETIMEDOUT, kWsaTimedOut},
    {ECONNREFUSED, kWsaConnRefused},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, kWsaHostUnreachable},
};

// The last code and the errno it came from, so the text is the system's text for that errno.
thread_local int32_t t_lastError = 0;
thread_local int t_lastErrno = 0;

std::atomic<uint32_t> g_seedCounter{0};

constexpr size_t kMaxAddressText = 64;
constexpr uint64_t kMaxIoLength = INT32_MAX;

void recordErrno(int err, TSocketHandle handle = kInvalidSocket) {
    t_lastError = SocketErrorFromErrno(err, handle);
    t_lastErrno = err;
}

TCorvaneSysResult failWithErrno(bool connect = false, TSocketHandle handle = kInvalidSocket) {
    recordErrno(errno, handle);
    return ClassifyError(t_lastError, connect);
}

TCorvaneSysResult resultOfCall(int rc, bool connect = false,
                               TSocketHandle handle = kInvalidSocket) {
    return rc == 0 ? srOk : failWithErrno(connect, handle);
}

size_t clampLength(uint64_t length) {
    return static_cast<size_t>(std::min(length, kMaxIoLength));
}

sockaddr* asSockAddr(sockaddr_storage& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

} // namespace

int32_t SocketErrorFromErrno(int err, TSocketHandle handle) {
    if (err == 0)
        return 0;
    // A blocking socket reports an expired SO_RCVTIMEO/SO_SNDTIMEO as EAGAIN (EINPROGRESS from
    // connect): that is a timeout, not a would-block.
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS) {
        if (handle != kInvalidSocket) {
            int flags = fcntl(handle, F_GETFL);
            if (flags >= 0 && !(flags & O_NONBLOCK))
                return kWsaTimedOut;
        }
        return err == EINPROGRESS ? kWsaInProgress : kWsaWouldBlock;
    }
    for (const auto& row : kCodeMap)
        if (row.err == err)
            return row.code;
    return err;
}

std::string ErrorText(int32_t code) {
    int err = code;
    if (code == t_lastError && t_lastErrno != 0) {
        err = t_lastErrno;
    } else {
        for (const auto& row : kCodeMap)
            if (row.code == code) {
                err = row.err;
                break;
            }
    }
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    return strerror_r(err, buffer, sizeof buffer);
}

int32_t LastError() {
    return t_lastError;
}

void SetLastError(int32_t code) {
    t_lastError = code;
    t_lastErrno = 0;
}

TCorvaneSysResult ClassifyError(int32_t code, bool connect) {
    switch (code) {
    case kErrOperationAborted:
    case kWsaInterrupted:
        return srInterrupted;
    case kWsaWouldBlock:
        return connect ? srInProgress : srWouldBlock;
    case kWsaInProgress:
        return srInProgress;
    case kWsaConnAborted:
    case kWsaConnReset:
    case kWsaNotConnected:
    case kWsaShutdown:
        return srDisconnected;
    case kWsaTimedOut:
        return srTimedOut;
    case kWsaConnRefused:
        return connect ? srError : srDisconnected;
    default:
        return srError;
    }
}

TCorvaneSysResult ResultOf(int32_t code, bool connect) {
    return code == 0 ? srOk : ClassifyError(code, connect);
}

TCorvaneSysResult CountResult(int64_t signedCount, uint64_t& count) {
    if (signedCount < 0) {
        count = 0;
        return ClassifyError(t_lastError, false);
    }
    count = static_cast<uint64_t>(signedCount);
    return srOk;
}

TCorvaneSysResult OpenSocket(bool ipv6, bool udp, TSocketHandle& handle) {
    handle = socket(ipv6 ? AF_INET6 : AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC,
                    udp ? IPPROTO_UDP : IPPROTO_TCP);
    if (handle < 0) {
        handle = kInvalidSocket;
        return failWithErrno();
    }
    return srOk;
}

TCorvaneSysResult Connect(TSocketHandle handle, const TEndpoint& endpoint) {
    sockaddr_storage address;
    uint32_t length;
    if (!EndpointToSockAddr(endpoint, address, length))
        return srError;
    return resultOfCall(connect(handle, asSockAddr(address), length), true, handle);
}

TCorvaneSysResult Bind(TSocketHandle handle, const TEndpoint& endpoint) {
    sockaddr_storage address;
    uint32_t length;
    if (!EndpointToSockAddr(endpoint, address, length))
        return srError;
    return resultOfCall(bind(handle, asSockAddr(address), length));
}

TCorvaneSysResult Accept(TSocketHandle handle, TSocketHandle& newHandle, TEndpoint* peer,
                         bool nonBlocking) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    newHandle = accept4(handle, asSockAddr(address), &length,
                        SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0));
    if (newHandle < 0) {
        newHandle = kInvalidSocket;
        return failWithErrno(false, handle);
    }
    if (peer)
        SockAddrToEndpoint(address, *peer);
    return srOk;
}

TCorvaneSysResult Send(TSocketHandle handle, const void* buffer, uint64_t length, uint64_t& count) {
    ssize_t sent = send(handle, buffer, clampLength(length), MSG_NOSIGNAL);
    if (sent < 0)
        recordErrno(errno, handle);
    return CountResult(sent, count);
}

// Linux cuts an oversize datagram silently; MSG_TRUNC is the only sign, and callers expect
// 10040 as a receive into a short buffer gives elsewhere.
static TCorvaneSysResult receiveMessage(TSocketHandle handle, void* buffer, uint64_t length,
                                        uint64_t& count, sockaddr_storage* from) {
    iovec io{buffer, clampLength(length)};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    if (from) {
        message.msg_name = from;
        message.msg_namelen = sizeof *from;
    }
    ssize_t received = recvmsg(handle, &message, 0);
    if (received < 0) {
        recordErrno(errno, handle);
    } else if (message.msg_flags & MSG_TRUNC) {
        recordErrno(EMSGSIZE);
        received = -1;
    }
    return CountResult(received, count);
}

TCorvaneSysResult Recv(TSocketHandle handle, void* buffer, uint64_t length, uint64_t& count) {
    return receiveMessage(handle, buffer, length, count, nullptr);
}

TCorvaneSysResult SendTo(TSocketHandle handle, const TEndpoint& endpoint, const void* buffer,
                         uint64_t length, uint64_t& count) {
    sockaddr_storage address;
    uint32_t addressLength;
    if (!EndpointToSockAddr(endpoint, address, addressLength)) {
        count = 0;
        return srError;
    }
    ssize_t sent = sendto(handle, buffer, clampLength(length), MSG_NOSIGNAL, asSockAddr(address),
                          addressLength);
    if (sent < 0)
        recordErrno(errno, handle);
    return CountResult(sent, count);
}

TCorvaneSysResult RecvFrom(TSocketHandle handle, void* buffer, uint64_t length, uint64_t& count,
                           TEndpoint* from) {
    sockaddr_storage address{};
    TCorvaneSysResult result = receiveMessage(handle, buffer, length, count, &address);
    if (result == srOk && from)
        SockAddrToEndpoint(address, *from);
    return result;
}

TCorvaneSysResult CloseSocket(TSocketHandle handle) {
    // On Linux the descriptor is released even when close reports EINTR.
    TCorvaneSysResult result = resultOfCall(close(handle));
    return result == srInterrupted ? srOk : result;
}

TCorvaneSysResult SetNonBlocking(TSocketHandle handle, bool nonBlocking) {
    int flags = fcntl(handle, F_GETFL);
    if (flags < 0)
        return failWithErrno();
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return resultOfCall(fcntl(handle, F_SETFL, flags));
}

TCorvaneSysResult SetOption(TSocketHandle handle, int level, int option, const void* value,
                            uint32_t length) {
    return resultOfCall(setsockopt(handle, level, option, value, length));
}

TCorvaneSysResult SetIoTimeout(TSocketHandle handle, bool send, uint32_t milliseconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(milliseconds / 1000);
    tv.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return SetOption(handle, SOL_SOCKET, send ? SO_SNDTIMEO : SO_RCVTIMEO, &tv, sizeof tv);
}

TCorvaneSysResult SetMulticastInterface(TSocketHandle handle, const TEndpoint& endpoint) {
    if (endpoint.Family == 0) {
        in_addr address{};
        if (!ParseAddress(false, endpoint.Address, &address)) {
            SetLastError(kWsaInvalidArgument);
            return srError;
        }
        return SetOption(handle, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof address);
    }
    unsigned int index = endpoint.ScopeId;
    return SetOption(handle, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index);
}

TCorvaneSysResult GetPendingError(TSocketHandle handle, int32_t& code) {
    int err = 0;
    socklen_t length = sizeof err;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &err, &length) != 0) {
        code = 0;
        return failWithErrno();
    }
    code = SocketErrorFromErrno(err);
    if (err != 0) {
        // Keep the errno so a raised text names what actually happened.
        t_lastError = code;
        t_lastErrno = err;
    }
    return srOk;
}

TCorvaneSysResult Poll(TPollItemArray& items, int32_t timeout, int32_t& readyCount) {
    readyCount = 0;
    if (items.empty())
        return srOk;
    std::vector<pollfd> fds(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i];
        fds[i].fd = item.Socket;
        fds[i].events = 0;
        if (item.Events & kPollReadable)
            fds[i].events |= POLLRDNORM | POLLRDBAND;
        if (item.Events & kPollWritable)
            fds[i].events |= POLLWRNORM;
        item.REvents = 0;
    }
    int rc = poll(fds.data(), fds.size(), timeout < 0 ? -1 : timeout);
    if (rc < 0)
        return failWithErrno();
    readyCount = rc;
    for (size_t i = 0; i < items.size(); ++i) {
        short returned = fds[i].revents;
        uint8_t bits = 0;
        if (returned & (POLLRDNORM | POLLRDBAND | POLLIN))
            bits |= kPollReadable;
        if (returned & (POLLWRNORM | POLLOUT))
            bits |= kPollWritable;
        if (returned & POLLERR)
            bits |= kPollError;
        if (returned & POLLHUP)
            bits |= kPollHangUp;
        if (returned & POLLNVAL)
            bits |= kPollInvalid;
        items[i].REvents = bits;
    }
    return srOk;
}

TCorvaneSysResult GetHostName(std::string& name) {
    name.clear();
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer) != 0)
        return failWithErrno();
    buffer[sizeof buffer - 1] = '\0';
    name = buffer;
    return srOk;
}

bool ParseAddress(bool ipv6, const std::string& text, void* address) {
    if (text.empty() || text.size() >= kMaxAddressText || text.find('\0') != std::string::npos)
        return false;
    return inet_pton(ipv6 ? AF_INET6 : AF_INET, text.c_str(), address) == 1;
}

std::string FormatAddress(bool ipv6, const void* address) {
    char buffer[kMaxAddressText];
    if (!inet_ntop(ipv6 ? AF_INET6 : AF_INET, address, buffer, sizeof buffer))
        return {};
    return buffer;
}

bool EndpointToSockAddr(const TEndpoint& endpoint, sockaddr_storage& address, uint32_t& length) {
    std::memset(&address, 0, sizeof address);
    length = 0;
    if (endpoint.Family == 0) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(endpoint.Port);
        if (!ParseAddress(false, endpoint.Address, &v4.sin_addr)) {
            SetLastError(kWsaInvalidArgument);
            return false;
        }
        length = sizeof(sockaddr_in);
        return true;
    }
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(endpoint.Port);
    v6.sin6_scope_id = endpoint.ScopeId;
    if (!ParseAddress(true, endpoint.Address, &v6.sin6_addr)) {
        SetLastError(kWsaInvalidArgument);
        return false;
    }
    length = sizeof(sockaddr_in6);
    return true;
}

bool SockAddrToEndpoint(const sockaddr_storage& address, TEndpoint& endpoint) {
    endpoint = TEndpoint{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        endpoint.Family = 0;
        endpoint.Port = ntohs(v4.sin_port);
        endpoint.Address = FormatAddress(false, &v4.sin_addr);
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        endpoint.Family = 1;
        endpoint.Port = ntohs(v6.sin6_port);
        endpoint.ScopeId = v6.sin6_scope_id;
        endpoint.Address = FormatAddress(true, &v6.sin6_addr);
        return true;
    }
    return false;
}

TCorvaneSysResult Resolve(const std::string& host, uint16_t port, bool udp,
                          TEndpointArray& endpoints) {
    endpoints.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = udp ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_protocol = udp ? IPPROTO_UDP : IPPROTO_TCP;
    std::string service = std::to_string(port);
    addrinfo* answers = nullptr;
    // The resolver's own error code is not kept: callers see an invalid argument.
    if (host.find('\0') != std::string::npos ||
        getaddrinfo(host.c_str(), service.c_str(), &hints, &answers) != 0) {
        SetLastError(kWsaInvalidArgument);
        return srError;
    }
    for (addrinfo* answer = answers; answer; answer = answer->ai_next) {
        if (!answer->ai_addr || answer->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        sockaddr_storage address{};
        std::memcpy(&address, answer->ai_addr, answer->ai_addrlen);
        TEndpoint endpoint;
        if (SockAddrToEndpoint(address, endpoint))
            endpoints.push_back(std::move(endpoint));
    }
    freeaddrinfo(answers);
    if (endpoints.empty()) {
        SetLastError(kWsaInvalidArgument);
        return srError;
    }
    return srOk;
}

TEndpoint MapToIPv6(const TEndpoint& endpoint) {
    if (endpoint.Family != 0)
        return endpoint;
    uint8_t v4[4];
    if (!ParseAddress(false, endpoint.Address, v4))
        return endpoint;
    uint8_t v6[16] = {};
    v6[10] = 0xFF;
    v6[11] = 0xFF;
    std::memcpy(v6 + 12, v4, 4);
    TEndpoint mapped;
    mapped.Family = 1;
    mapped.Address = FormatAddress(true, v6);
    mapped.Port = endpoint.Port;
    return mapped;
}

bool IsMulticastEndpoint(const TEndpoint& endpoint) {
    uint8_t bytes[16];
    if (!ParseAddress(endpoint.Family != 0, endpoint.Address, bytes))
        return false;
    return endpoint.Family == 0 ? (bytes[0] & 0xF0) == 0xE0 : bytes[0] == 0xFF;
}

bool IsLinkLocalEndpoint(const TEndpoint& endpoint) {
    uint8_t bytes[16];
    if (!ParseAddress(endpoint.Family != 0, endpoint.Address, bytes))
        return false;
    if (endpoint.Family == 0)
        return bytes[0] == 169 && bytes[1] == 254;
    return bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
}

static constexpr uint64_t kRandomMultiplier = 0x5851F42D4C957F2DULL;

void SeedRandom(uint64_t& state, uint64_t salt) {
    auto ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
    auto counter = static_cast<int32_t>(g_seedCounter.fetch_add(1, std::memory_order_relaxed) + 1);
    auto extended = static_cast<uint64_t>(static_cast<int64_t>(counter));
    state = ticks ^ (extended * kRandomMultiplier) ^ (salt << 16);
    if (state == 0)
        state = kRandomMultiplier;
}

uint64_t NextRandom(uint64_t& state) {
    uint64_t x = state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    state = x;
    return x * kRandomMultiplier;
}

} // namespace Corvane::Sys
