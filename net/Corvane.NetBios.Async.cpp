#include "Corvane.NetBios.Async.h"

#include "Corvane.Sys.h"

using namespace Corvane;

// --- request ---

void TCorvaneNetBiosRequest::Tick(uint64_t now) {
    uint8_t action = Action;
    Action = 0;
    if (action == 0) {
        if (now < Deadline)
            return;
        action = 2;
    }
    if (action == 1)
        send(now);
    else
        finish();
}

void TCorvaneNetBiosRequest::send(uint64_t now) {
    TCorvaneAsyncUdp* handle = Client->Engine->NewUdp();
    Handle = handle;
    handle->OnReadable = [this](TCorvaneAsyncHandle*) { onReadable(); };
    handle->OnWritable = [this](TCorvaneAsyncHandle*) {
        if (Action == 0)
            sendPacket(true);
    };
    handle->OnError = [this](TCorvaneAsyncHandle*, uint32_t) {
        Handle = nullptr; // the engine closes it
        if (Action == 0) {
            Action = 2;
            Deadline = 0;
        }
    };
    FinalDeadline = now + uint64_t(Client->Timeout);
    Deadline = FinalDeadline;
    sendPacket(false);
}

// A send that would block is repeated when the socket becomes writable; a failed one ends the
// request (from a socket handler, at the next Service).
void TCorvaneNetBiosRequest::sendPacket(bool fromHandler) {
    TCorvaneAsyncHandle* handle = Handle;
    if (!handle || handle->SendTo(Target, Packet.data(), Packet.size()) > 0)
        return;
    if (handle->State == asFailed || handle->LastOutcome == srWouldBlock ||
        handle->LastOutcome == srInProgress)
        return;
    if (fromHandler) {
        Action = 2;
        Deadline = 0;
    } else {
        finish();
    }
}

void TCorvaneNetBiosRequest::onReadable() {
    while (Action == 0 && Handle) {
        TEndpoint from;
        size_t received = Handle->ReceiveFrom(from, Client->Buffer.data(), Client->Buffer.size());
        if (received == 0)
            return;
        if (from.Address != Target.Address)
            continue;
        ResultCode = NetBios::Protocol::ParseNodeStatus(Client->Buffer.data(), received,
                                                        TransactionId, Reply);
        if (ResultCode == nbrOk || ResultCode == nbrErrorCode || ResultCode == nbrNoAnswer) {
            Action = 2;
            Deadline = 0;
        }
    }
}

void TCorvaneNetBiosRequest::finish() {
    DetachHandle();
    Finished = true;
    if (OnReply)
        OnReply(this);
}

// --- client ---

TCorvaneNetBiosAsync::TCorvaneNetBiosAsync(TCorvaneAsyncEngine* engine)
    : TCorvaneAsyncRequestManager(engine, "netbios") {
    Buffer.resize(4096);
    Sys::SeedRandom(IdState, uint64_t(reinterpret_cast<uintptr_t>(this)));
}

TCorvaneNetBiosRequest* TCorvaneNetBiosAsync::QueryNodeStatus(const TEndpoint& target) {
    auto request = std::make_unique<TCorvaneNetBiosRequest>(this);
    request->Target = target;
    request->TransactionId = uint16_t(Sys::NextRandom(IdState) >> 48);
    request->Action = 1;
    NetBios::Protocol::BuildNodeStatusRequest(request->TransactionId, request->Packet);
    request->OnReply = OnReply;
    return Add(std::move(request));
}
