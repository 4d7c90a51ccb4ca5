#pragma once
// Blocking TCP and UDP sockets over the socket call layer; failures raise the ECorvaneException
// family. A socket object belongs to one thread at a time.

#include "Corvane.Sys.Types.h"

#include <cstdint>
#include <string>

class TCorvaneSocketBase {
public:
    TCorvaneSocketBase(const TCorvaneSocketBase&) = delete;
    TCorvaneSocketBase& operator=(const TCorvaneSocketBase&) = delete;
    // Closes the socket.
    virtual ~TCorvaneSocketBase();

    // Closes the socket when open; the close outcome is ignored. Closing twice does nothing.
    virtual void Close();
    bool IsOpen() const { return m_handle != kInvalidSocket; }
    // Stores max(milliseconds, 0) as the send and receive timeout (0 = none); applied at once
    // when open and again at every open.
    void SetTimeout(int32_t milliseconds);
    // Opens a socket of the family (0 IPv4, 1 IPv6) unless one is open and applies the options.
    // Throws ECorvaneSocketError when open for the other family or when opening or an option
    // fails (a failed option leaves the socket open).
    void EnsureOpen(uint8_t family);
    // Waits until readable (event 0) or writable (1); also true on error or hang-up, so the next
    // call reports it. Throws ECorvaneSocketError "socket is not open" when closed.
    bool WaitFor(uint8_t event, int32_t timeout);
    bool WaitReadable(int32_t timeout) { return WaitFor(0, timeout); }
    // Resolves with this socket's kind (stream or datagram). Throws ECorvaneResolveError
    // "cannot resolve <host>" with the socket error code.
    TEndpointArray ResolveHost(const std::string& host, uint16_t port);

    TSocketHandle Handle() const { return m_handle; }
    uint8_t Family() const { return m_family; }
    int32_t Timeout() const { return m_timeout; }

    // Options applied when a socket is opened.
    bool ReuseAddress = false;
    bool Broadcast = false;
    uint8_t IPv6Mode = 0; // 0 system default, 1 IPv6 only, 2 dual stack
    // TCP: the endpoint the last Connect reached; UDP: the sender of the last datagram.
    TEndpoint RemoteEndpoint;

protected:
    explicit TCorvaneSocketBase(bool udp);
    void closeHandle();

    TSocketHandle m_handle = kInvalidSocket;
    uint8_t m_family = 0;
    int32_t m_timeout = 0;

private:
    void applyOption(int level, int option, int value, const char* name);

    TPollItemArray m_pollItems;
    bool m_udp;
};

class TCorvaneTcpSocket : public TCorvaneSocketBase {
public:
    TCorvaneTcpSocket();
    ~TCorvaneTcpSocket() override;

    // 0 means a plain blocking connect.
    void SetConnectTimeout(int32_t milliseconds);
    // Tries every resolved address in resolver order, reopening the socket for each. Throws
    // ECorvaneResolveError, or after the last failure closes the socket and throws by that
    // attempt's outcome for "connect <host>:<port>" (ECorvaneTimeoutError, ECorvaneConnectError,
    // ...), with the last non-zero code seen.
    void Connect(const std::string& host, uint16_t port);
    // Sends every byte; throws for "send" (ECorvaneSendError by default).
    uint64_t SendAll(const void* buffer, uint64_t length);
    // One receive; throws for "recv" (ECorvaneReceiveError by default). 0 for a non-zero length
    // means the peer closed and clears Connected.
    uint64_t Receive(void* buffer, uint64_t length);
    void Close() override;

    bool Connected = false;

private:
    TCorvaneSysResult connectOnce(const TEndpoint& endpoint, int32_t& code);
    TCorvaneSysResult connectWithTimeout(const TEndpoint& endpoint, int32_t& code);

    int32_t m_connectTimeout = 0;
};

class TCorvaneUdpSocket : public TCorvaneSocketBase {
public:
    TCorvaneUdpSocket();
    ~TCorvaneUdpSocket() override;

    // Sends one datagram; the first one opens the socket in the target's family (an IPv4 target
    // on an IPv6 socket goes to the IPv4-mapped address). Throws ECorvaneSocketError for an IPv6
    // target on an IPv4 socket, or for "sendto <address>:<port>" (ECorvaneSendError by default).
    uint64_t SendTo(const TEndpoint& endpoint, const void* buffer, uint64_t length);
    // Receives one datagram into from and RemoteEndpoint; throws for "recvfrom"
    // (ECorvaneReceiveError by default; 10040 when the datagram is larger than the buffer).
    uint64_t ReceiveFrom(TEndpoint& from, void* buffer, uint64_t length);
    void Close() override;
};

namespace Corvane::Sync {

enum class TOutcomeDefault { Socket, Connect, Bind, Send, Receive };

// Throws for a failed outcome of the operation name: ECorvaneTimeoutError "<name> timed out"
// (would-block, timed out), ECorvaneDisconnected "<name>: connection lost", ECorvaneInterrupted
// "<name> interrupted", else the default class with "<name>". A code other than 0 is appended
// as "[<code>]: <system text>".
[[noreturn]] void RaiseOutcome(TCorvaneSysResult outcome, const std::string& name,
                               TOutcomeDefault defaultClass, int32_t code);

} // namespace Corvane::Sync
