#pragma once
// Socket call layer: every socket primitive as a function that never throws and returns a
// TCorvaneSysResult, with endpoint conversion, name resolution, polling and request ids.
//
// Error codes are the Windows socket numbers (10060 timed out, 10054 reset, ...), mapped from
// errno in one place (SocketErrorFromErrno); the thread's last code is LastError(). Every
// function may be called from any thread; the owner of a socket serialises its calls.

#include "Corvane.Sys.Types.h"

#include <cstdint>
#include <string>

struct sockaddr_storage;

namespace Corvane::Sys {

// Socket error codes the library names.
constexpr int32_t kErrOperationAborted = 995;
constexpr int32_t kWsaInterrupted = 10004;
constexpr int32_t kWsaBadHandle = 10009;
constexpr int32_t kWsaAccessDenied = 10013;
constexpr int32_t kWsaInvalidArgument = 10022;
constexpr int32_t kWsaWouldBlock = 10035;
constexpr int32_t kWsaInProgress = 10036;
constexpr int32_t kWsaMessageSize = 10040;
constexpr int32_t kWsaAddressFamily = 10047;
constexpr int32_t kWsaAddressInUse = 10048;
constexpr int32_t kWsaNetUnreachable = 10051;
constexpr int32_t kWsaConnAborted = 10053;
constexpr int32_t kWsaConnReset = 10054;
constexpr int32_t kWsaNotConnected = 10057;
constexpr int32_t kWsaShutdown = 10058;
constexpr int32_t kWsaTimedOut = 10060;
constexpr int32_t kWsaConnRefused = 10061;
constexpr int32_t kWsaHostUnreachable = 10065;

// The socket error code for an errno value. EAGAIN (or EINPROGRESS) on a blocking socket (handle
// given) means its SO_RCVTIMEO/SO_SNDTIMEO ran out and becomes 10060. An errno
// without a socket code is returned unchanged (always below 995, so it classifies as srError).
int32_t SocketErrorFromErrno(int err, TSocketHandle handle = kInvalidSocket);
// The system's text for a socket error code (the text of the errno it came from).
std::string ErrorText(int32_t code);

// The calling thread's last socket error code; SetLastError replaces it.
int32_t LastError();
void SetLastError(int32_t code);

// srOk for 0, else ClassifyError.
TCorvaneSysResult ResultOf(int32_t code, bool connect);
// The outcome of a failed call with this code. The connect flag turns 10035 into srInProgress
// and a refusal (10061) into srError instead of srDisconnected.
TCorvaneSysResult ClassifyError(int32_t code, bool connect);
// For the signed count of a send or receive call: a negative count gives count 0 and the
// classified last error, otherwise count is passed on with srOk.
TCorvaneSysResult CountResult(int64_t signedCount, uint64_t& count);

// A TCP (stream) or UDP (datagram) socket of family IPv6 or IPv4, close-on-exec.
[[nodiscard]] TCorvaneSysResult OpenSocket(bool ipv6, bool udp, TSocketHandle& handle);
// An endpoint whose text does not parse gives srError with last error 10022 and no call.
[[nodiscard]] TCorvaneSysResult Connect(TSocketHandle handle, const TEndpoint& endpoint);
[[nodiscard]] TCorvaneSysResult Bind(TSocketHandle handle, const TEndpoint& endpoint);
// The new socket is non-blocking when the flag is set, blocking otherwise; peer may be null.
[[nodiscard]] TCorvaneSysResult Accept(TSocketHandle handle, TSocketHandle& newHandle,
                                       TEndpoint* peer, bool nonBlocking);
// One send call (never raises SIGPIPE); count is the bytes sent, 0 on failure.
[[nodiscard]] TCorvaneSysResult Send(TSocketHandle handle, const void* buffer, uint64_t length,
                                     uint64_t& count);
// One receive call; count 0 with srOk means the peer closed. A datagram larger than the buffer
// fails with 10040.
[[nodiscard]] TCorvaneSysResult Recv(TSocketHandle handle, void* buffer, uint64_t length,
                                     uint64_t& count);
[[nodiscard]] TCorvaneSysResult SendTo(TSocketHandle handle, const TEndpoint& endpoint,
                                       const void* buffer, uint64_t length, uint64_t& count);
// One datagram; from (may be null) gets the sender, or the empty endpoint for a family other
// than IPv4 and IPv6. A datagram larger than the buffer fails with 10040.
[[nodiscard]] TCorvaneSysResult RecvFrom(TSocketHandle handle, void* buffer, uint64_t length,
                                         uint64_t& count, TEndpoint* from);
// An interrupted close counts as done.
TCorvaneSysResult CloseSocket(TSocketHandle handle);
[[nodiscard]] TCorvaneSysResult SetNonBlocking(TSocketHandle handle, bool nonBlocking);
[[nodiscard]] TCorvaneSysResult SetOption(TSocketHandle handle, int level, int option,
                                          const void* value, uint32_t length);
// The send (flag set) or receive timeout in milliseconds; 0 means none.
[[nodiscard]] TCorvaneSysResult SetIoTimeout(TSocketHandle handle, bool send,
                                             uint32_t milliseconds);
// IPv4: the endpoint's address becomes the outgoing multicast interface (an unparsable text
// gives srError with 10022); IPv6: its ScopeId is the interface index.
[[nodiscard]] TCorvaneSysResult SetMulticastInterface(TSocketHandle handle,
                                                      const TEndpoint& endpoint);
// The socket's pending error as a socket code (0 when none); code is 0 when the read fails.
[[nodiscard]] TCorvaneSysResult GetPendingError(TSocketHandle handle, int32_t& code);
// Waits until an item is ready or the timeout (negative: no limit) passes; fills every item's
// REvents and readyCount. An empty array returns srOk with 0 at once.
[[nodiscard]] TCorvaneSysResult Poll(TPollItemArray& items, int32_t timeout, int32_t& readyCount);
[[nodiscard]] TCorvaneSysResult GetHostName(std::string& name);

// Numeric text to a binary address (4 bytes for IPv4, 16 for IPv6, network order) and back.
// Empty text, or text of 64 characters or more, fails; FormatAddress gives empty text on
// failure.
bool ParseAddress(bool ipv6, const std::string& text, void* address);
std::string FormatAddress(bool ipv6, const void* address);
// False (last error 10022) when the endpoint's text does not parse for its family.
bool EndpointToSockAddr(const TEndpoint& endpoint, sockaddr_storage& address, uint32_t& length);
// False, with the empty endpoint, for a family other than IPv4 and IPv6.
bool SockAddrToEndpoint(const sockaddr_storage& address, TEndpoint& endpoint);
// Every address of the host in resolver order, duplicates kept. Any resolver failure, or no
// usable address, is srError with last error 10022 and an empty array.
[[nodiscard]] TCorvaneSysResult Resolve(const std::string& host, uint16_t port, bool udp,
                                        TEndpointArray& endpoints);
// An IPv4 endpoint as the IPv4-mapped IPv6 endpoint; anything else unchanged.
TEndpoint MapToIPv6(const TEndpoint& endpoint);
// IPv4 224.0.0.0/4 or IPv6 ff00::/8; false when the text does not parse.
bool IsMulticastEndpoint(const TEndpoint& endpoint);
// IPv4 169.254.0.0/16 or IPv6 fe80::/10; false when the text does not parse.
bool IsLinkLocalEndpoint(const TEndpoint& endpoint);

// Request-id generator: seeds differ between calls even in the same millisecond (a process-wide
// counter); the values are not cryptographic. Each state belongs to one object.
void SeedRandom(uint64_t& state, uint64_t salt);
uint64_t NextRandom(uint64_t& state);

} // namespace Corvane::Sys
