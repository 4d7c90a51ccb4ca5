#pragma once
// Asynchronous NetBIOS node status client over the poll engine: one UDP datagram per host,
// the reply parsed into the host's registered names and its unit ID. OnReply runs once per
// request, inside Service, whether a reply came or not.

#include "Corvane.Async.Request.h"
#include "Corvane.NetBios.Protocol.h"

#include <cstdint>
#include <functional>

class TCorvaneNetBiosAsync;
class TCorvaneNetBiosRequest;
using TCorvaneNetBiosHandler = std::function<void(TCorvaneNetBiosRequest*)>;

class TCorvaneNetBiosRequest : public TCorvaneAsyncRequest {
public:
    explicit TCorvaneNetBiosRequest(TCorvaneNetBiosAsync* client) : Client(client) {}

    void Tick(uint64_t now) override;
    // A usable reply came (ResultCode nbrOk).
    bool HasReply() const { return ResultCode == nbrOk; }

    TCorvaneNetBiosAsync* Client;
    TEndpoint Target; // host and port (137), used as given
    uint16_t TransactionId = 0;
    uint8_t Action = 0; // 1 send, 2 finish
    TBytes Packet;      // the 50-byte request
    // nbrNone when nothing came; otherwise how the last datagram from the host was judged.
    TCorvaneNetBiosResult ResultCode = nbrNone;
    TCorvaneNetBiosReply Reply;
    uint64_t FinalDeadline = 0;
    intptr_t Tag = 0; // the caller's; never touched here
    TCorvaneNetBiosHandler OnReply;

private:
    void send(uint64_t now);
    void sendPacket(bool fromHandler);
    void finish();
    void onReadable();
};

class TCorvaneNetBiosAsync : public TCorvaneAsyncRequestManager {
public:
    // A client named "netbios". Throws ECorvaneException without an engine.
    explicit TCorvaneNetBiosAsync(TCorvaneAsyncEngine* engine);

    // Queues a node status query to the target (its port used unchanged).
    TCorvaneNetBiosRequest* QueryNodeStatus(const TEndpoint& target);

    uint64_t IdState = 0;
    int32_t Timeout = 1000; // ms to wait for the reply
    TBytes Buffer;          // receive buffer shared by all requests
    TCorvaneNetBiosHandler OnReply;
};
