#pragma once
// Single-threaded readiness engine for non-blocking UDP and TCP sockets. The engine owns every
// handle; owners fill in handlers and call the non-blocking operations, and one Poll waits on
// all sockets at once and runs the handlers of those that became ready. Socket failures are
// not thrown: the handle is marked failed and its OnError runs at the start of the next Poll.
//
// An engine, its handles and everything built on it belong to the one thread that pumps Poll;
// every handler runs on that thread, inside Poll.

#include "Corvane.Sys.Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TCorvaneAsyncState : uint8_t {
    asIdle,       // created, no socket yet or not yet used
    asConnecting, // TCP connect issued; waits for writability
    asListening,  // TCP listener (no operation enters it)
    asOpen,       // connected TCP socket or usable UDP socket
    asFailed,     // ErrorCode holds the cause; OnError not yet run
    asFinished,   // OnError has run; the handle is closed
};

// Wanted-event bits of a handle (those of TPollItem::Events).
constexpr uint8_t kAsyncRead = kPollReadable;
constexpr uint8_t kAsyncWrite = kPollWritable;

class TCorvaneAsyncEngine;
class TCorvaneAsyncHandle;
class TCorvaneAsyncTcp;
using TCorvaneAsyncHandler = std::function<void(TCorvaneAsyncHandle*)>;
using TCorvaneAsyncErrorHandler = std::function<void(TCorvaneAsyncHandle*, uint32_t code)>;
using TCorvaneAsyncAcceptHandler = std::function<void(TCorvaneAsyncTcp*, TCorvaneAsyncTcp*)>;

class TCorvaneAsyncHandle {
public:
    virtual ~TCorvaneAsyncHandle(); // closes the socket, runs no handler
    TCorvaneAsyncHandle(const TCorvaneAsyncHandle&) = delete;
    TCorvaneAsyncHandle& operator=(const TCorvaneAsyncHandle&) = delete;

    // Opens a TCP socket of the endpoint's family and starts connecting; the handle becomes
    // asConnecting with Write interest. Failures fail the handle (reported through OnError);
    // an interrupted call throws ECorvaneInterrupted.
    void Connect(const TEndpoint& endpoint);
    // Opens a socket of the endpoint's family and binds it; the handle becomes asOpen with Read
    // interest. Throws ECorvaneSocketError when the socket cannot be opened and
    // ECorvaneBindError when the bind fails.
    TCorvaneAsyncHandle& Bind(const TEndpoint& endpoint);
    // Throws ECorvaneSocketError without a socket or when setsockopt fails.
    void SetOption(int level, int option, const void* value, int length);

    // The transfers never wait and return the bytes moved now; 0 covers would-block as well as
    // failures (see LastOutcome, LastError). Only an interrupted call throws.
    // Send and Receive act only on an asOpen handle. A send that would block or sends only part
    // adds Write interest and sets WritePending.
    size_t Send(const void* data, size_t length);
    // 0 bytes without error sets PeerClosed.
    size_t Receive(void* buffer, size_t size);
    // Opens a socket of the endpoint's family when the handle has none (a failure fails the
    // handle); an asIdle handle becomes asOpen.
    size_t SendTo(const TEndpoint& endpoint, const void* data, size_t length);
    // On success from (and Remote) is the sender; from is empty otherwise.
    size_t ReceiveFrom(TEndpoint& from, void* buffer, size_t size);

    // Marks the handle closed; it stays valid until the end of the Poll that sees it.
    void Close();

    TSocketHandle Socket = kInvalidSocket;
    TCorvaneAsyncEngine* Engine = nullptr;
    bool Closed = false;
    uint8_t Events = kAsyncRead;
    TCorvaneAsyncState State = asIdle;
    uint32_t ErrorCode = 0; // given to Fail; 0 means closed by the peer
    bool PeerClosed = false;
    bool WritePending = false;
    uint32_t LastError = 0;
    TCorvaneSysResult LastOutcome = srOk;
    bool IsIPv6 = false;
    // TCP: the peer given to Connect; UDP: the source of the last datagram received.
    TEndpoint Remote;
    TCorvaneAsyncHandler OnConnect;
    TCorvaneAsyncHandler OnReadable;
    TCorvaneAsyncHandler OnWritable;
    TCorvaneAsyncErrorHandler OnError;
    bool IsUdp = false;
    // A UDP handle made by NewUdp never fails because a send or receive failed.
    bool FailOnTransferError = true;

protected:
    explicit TCorvaneAsyncHandle(TCorvaneAsyncEngine* engine, bool udp);

private:
    friend class TCorvaneAsyncEngine;

    bool openSocket(bool ipv6, int32_t& error);
    void fail(uint32_t code);
    void finishConnect();
    uint32_t pendingError() const;
    size_t checkTransfer(TCorvaneSysResult outcome, uint64_t count);
};

class TCorvaneAsyncTcp : public TCorvaneAsyncHandle {
public:
    explicit TCorvaneAsyncTcp(TCorvaneAsyncEngine* engine) : TCorvaneAsyncHandle(engine, false) {}

    TCorvaneAsyncAcceptHandler OnAccept;
};

class TCorvaneAsyncUdp : public TCorvaneAsyncHandle {
public:
    explicit TCorvaneAsyncUdp(TCorvaneAsyncEngine* engine) : TCorvaneAsyncHandle(engine, true) {
        FailOnTransferError = false;
    }
};

using PCorvaneAsyncHandle = TCorvaneAsyncHandle*;
using TCorvaneAsyncHandleArray = std::vector<PCorvaneAsyncHandle>;

class TCorvaneAsyncEngine {
public:
    TCorvaneAsyncEngine() = default;
    // Frees every handle and closes its socket without running a handler.
    virtual ~TCorvaneAsyncEngine();
    TCorvaneAsyncEngine(const TCorvaneAsyncEngine&) = delete;
    TCorvaneAsyncEngine& operator=(const TCorvaneAsyncEngine&) = delete;

    // Handles in the list, closed ones not yet freed included.
    int32_t GetHandleCount() const { return static_cast<int32_t>(m_handles.size()); }
    // New handles belong to the engine; owners Close them and never free them.
    TCorvaneAsyncTcp* NewTcp();
    TCorvaneAsyncUdp* NewUdp();

    // One cycle: reports failures (OnError, then Close), waits up to timeoutMs (0 returns at
    // once, negative waits without limit) on every handle with wanted events, dispatches the
    // ready ones and frees the closed ones. Returns at once when nothing is to be polled. True
    // when a failure was reported or a socket was ready. Throws ECorvaneSocketError when called
    // from one of its own handlers or when the poll fails, ECorvaneInterrupted when interrupted;
    // a handler's exception passes through after the clean-up.
    virtual bool Poll(int32_t timeoutMs);

private:
    bool reportFailures();
    void buildPollSet();
    void dispatch(TCorvaneAsyncHandle& handle, uint8_t revents);
    void cleanUp();

    std::vector<std::unique_ptr<TCorvaneAsyncHandle>> m_handles;
    TPollItemArray m_pollItems;
    TCorvaneAsyncHandleArray m_pollHandles;
    bool m_polling = false;
};
