#pragma once
// Asynchronous SNMP client over the poll engine: many v1, v2c and v3 requests at once. Each
// request runs its own exchange (engine discovery for v3, send, timeout and resend, report
// handling) from a fresh UDP socket per send, and ends by running OnResponse or OnFailure from
// inside Service, exactly once. Settings are copied into a request when it is queued.

#include "Corvane.Async.Request.h"
#include "Corvane.Snmp.Protocol.h"
#include "Corvane.Snmp.Usm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCorvaneSnmpAsync;
class TCorvaneSnmpRequest;
using TCorvaneSnmpAsyncHandler = std::function<void(TCorvaneSnmpRequest*)>;

namespace Corvane::Snmp::Async {
constexpr uint8_t kPhaseQueued = 0;
constexpr uint8_t kPhaseDiscovering = 1;
constexpr uint8_t kPhaseRequesting = 2;
constexpr uint8_t kPhaseAnswered = 3;
constexpr uint8_t kPhaseFailed = 4;
} // namespace Corvane::Snmp::Async

class TCorvaneSnmpRequest : public TCorvaneAsyncRequest {
public:
    explicit TCorvaneSnmpRequest(TCorvaneSnmpAsync* client);
    ~TCorvaneSnmpRequest() override; // wipes the keys

    void Tick(uint64_t now) override;
    // Answered, whatever the error status.
    bool HasReply() const { return Phase == Corvane::Snmp::Async::kPhaseAnswered; }
    int32_t GetErrorStatus() const { return Response.ErrorStatus; }
    void GetReplyVarBinds(TCorvaneSnmpVarBindArray& varbinds) const {
        varbinds = Response.VarBinds;
    }

    TCorvaneSnmpAsync* Client;
    uint8_t Phase = Corvane::Snmp::Async::kPhaseQueued;
    uint8_t Action = 0; // 1 start discovery, 2 start the request, 4 complete, 5 fail
    TEndpoint Target;
    TCorvaneSnmpVersion Version = svV2c;
    std::string Community;
    std::string UserName;
    TCorvaneSnmpAuthType AuthProtocol = satNone;
    TCorvaneSnmpPrivType PrivProtocol = sptNone;
    std::string ContextName;
    TBytes ContextEngineId;
    TBytes AuthMasterKey;
    TBytes PrivMasterKey;
    int32_t Timeout = 2000;
    int32_t Retries = 2;
    TCorvaneSnmpMessage Request;
    TCorvaneSnmpMessage Response; // the last reply accepted
    std::unique_ptr<TCorvaneSnmpMessage> Discovery;
    TBytes Encoded;
    bool SendPending = false;
    TCorvaneSnmpUsmKeys Security;
    TBytes EngineId;
    int32_t EngineBoots = 0;
    int32_t EngineTime = 0;
    uint64_t EngineTimeTick = 0; // 0 while not learned
    int32_t Attempt = 0;
    int32_t ReportsSeen = 0;
    int32_t MessageId = 0;
    int32_t RequestId = 0;
    TCorvaneSnmpOutcome Status = soTimeout;
    std::string Message; // failure or error text; empty on success
    int32_t SocketError = 0;
    std::string ReportOid;
    bool Authenticated = false;
    intptr_t Tag = 0; // the caller's; never touched here
    TCorvaneSnmpAsyncHandler OnResponse;
    TCorvaneSnmpAsyncHandler OnFailure;

private:
    friend class TCorvaneSnmpAsync;

    void failMalformed(const std::string& message);
    void schedule(uint8_t action);
    void scheduleFailure(TCorvaneSnmpOutcome status, const std::string& message);
    int32_t nextId();

    void startDiscovery(uint64_t now);
    void startRequest(uint64_t now);
    void timeout(uint64_t now);
    void complete();
    void fail();
    void send(uint64_t now);
    bool encode();
    void sendEncoded(bool fromHandler);

    void onReadable();
    bool handleReply(size_t length);
    bool handleDiscoveryReply(size_t length);
    bool handleV3Reply(size_t length);
};

class TCorvaneSnmpAsync : public TCorvaneAsyncRequestManager {
public:
    // A client named "SNMP" with the defaults of the blocking client (v2c, the program's
    // default community, port 161, 2000 ms, 2 sends). Throws ECorvaneException without an
    // engine.
    explicit TCorvaneSnmpAsync(TCorvaneAsyncEngine* engine);
    ~TCorvaneSnmpAsync() override; // wipes the cached keys

    // Resolves the host for UDP with Port (a blocking lookup on the calling thread); false, and
    // target empty, when nothing came back. Never throws.
    bool ResolveTarget(const std::string& host, TEndpoint& target);
    TCorvaneSnmpRequest* QueueGet(const TEndpoint& target, const std::string& oid);
    // Queues a request with one NULL varbind per OID (port 0 takes Port). Never throws: bad
    // settings give a request that fails as malformed at the next Service.
    TCorvaneSnmpRequest* QueueRequest(const TEndpoint& target, TCorvaneSnmpPduType pduType,
                                      const std::vector<std::string>& oids);

    TBytes Buffer;
    uint64_t SaltCounter = 0;
    uint64_t IdState = 0;
    TCorvaneSnmpVersion Version = svV2c;
    std::string Community;
    std::string UserName;
    TCorvaneSnmpAuthType AuthProtocol = satNone;
    std::string AuthPassword;
    TCorvaneSnmpPrivType PrivProtocol = sptNone;
    std::string PrivPassword;
    std::string ContextName;
    TBytes ContextEngineId; // empty: the discovered engine ID
    uint16_t Port = 161;
    int32_t Timeout = 2000; // ms after each send
    int32_t Retries = 2;    // sends per phase, the first included (below 1 acts as 1)
    int32_t MaxRepetitions = 25;
    int32_t NonRepeaters = 0;
    TBytes AuthMasterKey;
    std::string AuthKeyPassword;
    TCorvaneSnmpAuthType AuthKeyProtocol = satNone;
    TBytes PrivMasterKey;
    std::string PrivKeyPassword;
    TCorvaneSnmpAuthType PrivKeyProtocol = satNone;
    TCorvaneSnmpAsyncHandler OnResponse; // also when the agent returned an error status
    TCorvaneSnmpAsyncHandler OnFailure;

private:
    void prepareKeys();
};
