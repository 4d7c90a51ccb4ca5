#include "Corvane.Async.h"

#include "Corvane.Sys.h"

#include <algorithm>

using namespace Corvane;

// --- handle ---

TCorvaneAsyncHandle::TCorvaneAsyncHandle(TCorvaneAsyncEngine* engine, bool udp)
    : Engine(engine), IsUdp(udp) {}

TCorvaneAsyncHandle::~TCorvaneAsyncHandle() {
    if (Socket != kInvalidSocket)
        Sys::CloseSocket(Socket);
}

bool TCorvaneAsyncHandle::openSocket(bool ipv6, int32_t& error) {
    if (Socket != kInvalidSocket)
        throw ECorvaneSocketError("this handle is already open -- create another");
    error = 0;
    TSocketHandle handle = kInvalidSocket;
    if (Sys::OpenSocket(ipv6, IsUdp, handle) != srOk) {
        error = Sys::LastError();
        return false;
    }
    Socket = handle;
    IsIPv6 = ipv6;
    if (Sys::SetNonBlocking(Socket, true) != srOk) {
        error = Sys::LastError();
        return false;
    }
    return true;
}

void TCorvaneAsyncHandle::fail(uint32_t code) {
    if (State == asFailed || State == asFinished)
        return;
    State = asFailed;
    ErrorCode = code;
}

uint32_t TCorvaneAsyncHandle::pendingError() const {
    int32_t code = 0;
    if (Sys::GetPendingError(Socket, code) != srOk)
        code = Sys::LastError();
    return static_cast<uint32_t>(code);
}

void TCorvaneAsyncHandle::finishConnect() {
    uint32_t code = pendingError();
    if (code != 0) {
        fail(code);
        return;
    }
    State = asOpen;
    Events = kAsyncRead;
    if (OnConnect)
        OnConnect(this);
}

size_t TCorvaneAsyncHandle::checkTransfer(TCorvaneSysResult outcome, uint64_t count) {
    LastOutcome = outcome;
    switch (outcome) {
    case srOk:
        return static_cast<size_t>(count);
    case srWouldBlock:
    case srInProgress:
        return 0;
    case srInterrupted:
        throw ECorvaneInterrupted("async transfer interrupted", Sys::LastError());
    default:
        LastError = static_cast<uint32_t>(Sys::LastError());
        if (!IsUdp || FailOnTransferError)
            fail(LastError);
        return 0;
    }
}

void TCorvaneAsyncHandle::Connect(const TEndpoint& endpoint) {
    int32_t error = 0;
    if (!openSocket(endpoint.Family == 1, error)) {
        fail(static_cast<uint32_t>(error));
        return;
    }
    Remote = endpoint;
    TCorvaneSysResult result = Sys::Connect(Socket, endpoint);
    switch (result) {
    case srOk:
    case srWouldBlock:
    case srInProgress:
        State = asConnecting;
        Events = kAsyncWrite;
        return;
    case srInterrupted:
        throw ECorvaneInterrupted("async connect interrupted", Sys::LastError());
    default:
        fail(static_cast<uint32_t>(Sys::LastError()));
    }
}

TCorvaneAsyncHandle& TCorvaneAsyncHandle::Bind(const TEndpoint& endpoint) {
    int32_t error = 0;
    if (!openSocket(endpoint.Family == 1, error))
        throw ECorvaneSocketError("async bind: socket", error);
    if (Sys::Bind(Socket, endpoint) != srOk)
        throw ECorvaneBindError("async bind", Sys::LastError());
    State = asOpen;
    Events = kAsyncRead;
    return *this;
}

void TCorvaneAsyncHandle::SetOption(int level, int option, const void* value, int length) {
    if (Socket == kInvalidSocket)
        throw ECorvaneSocketError("socket is not open");
    if (Sys::SetOption(Socket, level, option, value, static_cast<uint32_t>(length)) != srOk)
        throw ECorvaneSocketError("setsockopt", Sys::LastError());
}

size_t TCorvaneAsyncHandle::Send(const void* data, size_t length) {
    if (State != asOpen)
        return 0;
    uint64_t count = 0;
    TCorvaneSysResult outcome = Sys::Send(Socket, data, length, count);
    size_t sent = checkTransfer(outcome, count);
    bool blocked = outcome == srWouldBlock || outcome == srInProgress;
    if (blocked || (outcome == srOk && sent < length)) {
        Events |= kAsyncWrite;
        WritePending = true;
    }
    return sent;
}

size_t TCorvaneAsyncHandle::Receive(void* buffer, size_t size) {
    if (State != asOpen)
        return 0;
    uint64_t count = 0;
    TCorvaneSysResult outcome = Sys::Recv(Socket, buffer, size, count);
    size_t received = checkTransfer(outcome, count);
    if (outcome == srOk && received == 0)
        PeerClosed = true;
    return received;
}

size_t TCorvaneAsyncHandle::SendTo(const TEndpoint& endpoint, const void* data, size_t length) {
    if (Socket == kInvalidSocket) {
        int32_t error = 0;
        if (!openSocket(endpoint.Family == 1, error)) {
            fail(static_cast<uint32_t>(error));
            return 0;
        }
    }
    if (State == asIdle)
        State = asOpen;
    uint64_t count = 0;
    TCorvaneSysResult outcome = Sys::SendTo(Socket, endpoint, data, length, count);
    size_t sent = checkTransfer(outcome, count);
    if (outcome == srWouldBlock || outcome == srInProgress) {
        Events |= kAsyncWrite;
        WritePending = true;
    }
    return sent;
}

size_t TCorvaneAsyncHandle::ReceiveFrom(TEndpoint& from, void* buffer, size_t size) {
    from = TEndpoint{};
    if (State != asOpen)
        return 0;
    uint64_t count = 0;
    TEndpoint source;
    TCorvaneSysResult outcome = Sys::RecvFrom(Socket, buffer, size, count, &source);
    size_t received = checkTransfer(outcome, count);
    if (LastOutcome == srOk) {
        from = source;
        Remote = source;
    }
    return received;
}

void TCorvaneAsyncHandle::Close() {
    Closed = true;
}

// --- engine ---

TCorvaneAsyncEngine::~TCorvaneAsyncEngine() = default;

TCorvaneAsyncTcp* TCorvaneAsyncEngine::NewTcp() {
    auto handle = std::make_unique<TCorvaneAsyncTcp>(this);
    TCorvaneAsyncTcp* result = handle.get();
    m_handles.push_back(std::move(handle));
    return result;
}

TCorvaneAsyncUdp* TCorvaneAsyncEngine::NewUdp() {
    auto handle = std::make_unique<TCorvaneAsyncUdp>(this);
    TCorvaneAsyncUdp* result = handle.get();
    m_handles.push_back(std::move(handle));
    return result;
}

namespace {
// Clears the re-entry flag and frees closed handles however Poll is left.
class PollCleanUp {
public:
    explicit PollCleanUp(std::function<void()> cleanUp) : m_cleanUp(std::move(cleanUp)) {}
    ~PollCleanUp() { m_cleanUp(); }

private:
    std::function<void()> m_cleanUp;
};
} // namespace

bool TCorvaneAsyncEngine::Poll(int32_t timeoutMs) {
    if (m_polling)
        throw ECorvaneSocketError(
            "Poll is already running: a handler must not pump its own engine");
    m_polling = true;
    PollCleanUp guard([this] { cleanUp(); });

    bool result = reportFailures();
    buildPollSet();
    if (m_pollItems.empty())
        return result;

    int32_t ready = 0;
    TCorvaneSysResult outcome = Sys::Poll(m_pollItems, timeoutMs, ready);
    if (outcome == srInterrupted)
        throw ECorvaneInterrupted("async poll interrupted", Sys::LastError());
    if (outcome != srOk)
        throw ECorvaneSocketError("async poll", Sys::LastError());
    if (ready > 0) {
        result = true;
        for (size_t i = 0; i < m_pollItems.size(); ++i)
            dispatch(*m_pollHandles[i], m_pollItems[i].REvents);
    }
    return result;
}

// Handles an OnError handler creates wait for the next call.
bool TCorvaneAsyncEngine::reportFailures() {
    bool reported = false;
    size_t count = m_handles.size();
    for (size_t i = 0; i < count; ++i) {
        TCorvaneAsyncHandle* handle = m_handles[i].get();
        if (handle->State != asFailed || handle->Closed)
            continue;
        reported = true;
        handle->State = asFinished;
        if (handle->OnError)
            handle->OnError(handle, handle->ErrorCode);
        handle->Close();
    }
    return reported;
}

void TCorvaneAsyncEngine::buildPollSet() {
    m_pollItems.resize(m_handles.size());
    m_pollHandles.resize(m_handles.size());
    size_t kept = 0;
    for (const auto& entry : m_handles) {
        TCorvaneAsyncHandle* handle = entry.get();
        if (handle->Closed || handle->Socket == kInvalidSocket)
            continue;
        if (handle->State != asConnecting && handle->State != asListening &&
            handle->State != asOpen)
            continue;
        uint8_t wanted = handle->Events;
        if (handle->State == asOpen && !handle->OnReadable)
            wanted &= uint8_t(~kAsyncRead);
        if (handle->State == asListening && !static_cast<TCorvaneAsyncTcp*>(handle)->OnAccept)
            wanted &= uint8_t(~kAsyncRead);
        if (wanted == 0)
            continue;
        m_pollItems[kept] = TPollItem{handle->Socket, wanted, 0};
        m_pollHandles[kept] = handle;
        ++kept;
    }
    m_pollItems.resize(kept);
    m_pollHandles.resize(kept);
}

void TCorvaneAsyncEngine::dispatch(TCorvaneAsyncHandle& handle, uint8_t revents) {
    if (handle.Closed || revents == 0)
        return;
    if (revents & kPollInvalid) {
        handle.fail(handle.pendingError());
        return;
    }
    if (handle.State == asConnecting) {
        handle.finishConnect();
        return;
    }
    // Nothing here enters asListening, so a listener has nothing to accept.
    if (handle.State == asListening)
        return;
    if (revents & kPollWritable) {
        if (handle.WritePending) {
            handle.Events &= uint8_t(~kAsyncWrite);
            handle.WritePending = false;
        }
        if (handle.OnWritable)
            handle.OnWritable(&handle);
        if (handle.Closed || handle.State != asOpen)
            return;
    }
    bool errorOrHangUp = (revents & (kPollError | kPollHangUp)) != 0;
    if (handle.OnReadable && ((revents & kPollReadable) || errorOrHangUp)) {
        handle.PeerClosed = false;
        handle.OnReadable(&handle);
        if (handle.Closed)
            return;
        if (handle.PeerClosed) {
            handle.fail(0);
            return;
        }
        if (revents & kPollError) {
            uint32_t code = handle.pendingError();
            if (code != 0)
                handle.fail(code);
        }
        return;
    }
    if (errorOrHangUp) {
        uint32_t code = handle.pendingError();
        if (code == 0)
            handle.PeerClosed = true;
        handle.fail(code);
    }
}

void TCorvaneAsyncEngine::cleanUp() {
    m_polling = false;
    std::fill(m_pollHandles.begin(), m_pollHandles.end(), nullptr);
    std::erase_if(m_handles, [](const auto& handle) { return handle->Closed; });
}
