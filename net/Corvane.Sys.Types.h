#pragma once
// Endpoint and poll records, call outcomes and the exception family of the communications
// library.

#include "Exception.h"

#include <cstdint>
#include <string>
#include <vector>

// A platform socket handle (a file descriptor); kInvalidSocket when none.
using TSocketHandle = int;
constexpr TSocketHandle kInvalidSocket = -1;

// A numeric address with port. Family 0 is IPv4, 1 is IPv6; Address is the text the system's
// address-to-text call writes (no zone suffix; the zone is ScopeId). The empty endpoint stands
// for an unknown sender.
struct TEndpoint {
    uint8_t Family = 0;
    std::string Address;
    uint16_t Port = 0;
    uint32_t ScopeId = 0;

    bool operator==(const TEndpoint&) const = default;
};
using TEndpointArray = std::vector<TEndpoint>;

// Readiness bits of TPollItem.
constexpr uint8_t kPollReadable = 1;
constexpr uint8_t kPollWritable = 2;
constexpr uint8_t kPollError = 4;
constexpr uint8_t kPollHangUp = 8;
constexpr uint8_t kPollInvalid = 16;

// One socket to wait on: Events requested (readable, writable), REvents returned (also error,
// hang-up, invalid handle).
struct TPollItem {
    TSocketHandle Socket = kInvalidSocket;
    uint8_t Events = 0;
    uint8_t REvents = 0;
};
using TPollItemArray = std::vector<TPollItem>;

// The layout of the platform's poll descriptor.
struct TSysPollFd {
    TSocketHandle Socket;
    int16_t Events;
    int16_t REvents;
};

// The outcome of every socket call.
enum TCorvaneSysResult : uint8_t {
    srOk,
    srWouldBlock,
    srInProgress, // a connect is under way
    srDisconnected,
    srInterrupted,
    srTimedOut,
    srError,
};

// Root of the communications library's errors. Code is the socket error code (the Windows
// socket numbers, 10060 timed out, 10054 reset, ...) or 0.
class ECorvaneException : public Exception {
public:
    explicit ECorvaneException(std::string message) : Exception(std::move(message)) {}
    // With a code other than 0 the text becomes "<message> [<code>]: <system text>".
    ECorvaneException(const std::string& message, int32_t code);

    int32_t Code = 0;
};

#define VELMORA_CORVANE_EXCEPTION(name)                                                            \
    class name : public ECorvaneException {                                                        \
    public:                                                                                        \
        using ECorvaneException::ECorvaneException;                                                \
    }

VELMORA_CORVANE_EXCEPTION(ECorvaneSocketError);
VELMORA_CORVANE_EXCEPTION(ECorvaneConnectError);
VELMORA_CORVANE_EXCEPTION(ECorvaneBindError);
VELMORA_CORVANE_EXCEPTION(ECorvaneSendError);
VELMORA_CORVANE_EXCEPTION(ECorvaneReceiveError);
VELMORA_CORVANE_EXCEPTION(ECorvaneTimeoutError);
VELMORA_CORVANE_EXCEPTION(ECorvaneDisconnected);
VELMORA_CORVANE_EXCEPTION(ECorvaneResolveError);
VELMORA_CORVANE_EXCEPTION(ECorvaneInterrupted);

#undef VELMORA_CORVANE_EXCEPTION
