#include "Corvane.Snmp.Sync.h"

#include "Corvane.Snmp.Sync.Internal.h"
#include "Corvane.Sync.h"
#include "Corvane.Sys.h"

#include <chrono>

using namespace Corvane::Snmp;

namespace Corvane::Snmp::SyncInternal {

uint64_t NowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void Wipe(TBytes& bytes) {
    volatile uint8_t* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

} // namespace Corvane::Snmp::SyncInternal

using namespace Corvane::Snmp::SyncInternal;

TCorvaneSnmpClient::TCorvaneSnmpClient()
    : Community(Protocol::DefaultCommunity()), Buffer(65535, 0) {
    Usm::InitSaltCounter(SaltCounter);
    Corvane::Sys::SeedRandom(IdState, uint64_t(reinterpret_cast<uintptr_t>(this)));
}

TCorvaneSnmpClient::~TCorvaneSnmpClient() {
    Wipe(AuthMasterKey);
    Wipe(PrivMasterKey);
    Wipe(AuthLocalKey);
    Wipe(PrivLocalKey);
    Wipe(AuthKeyPassword);
    Wipe(PrivKeyPassword);
}

void TCorvaneSnmpClient::SetHost(const std::string& host) {
    if (host == Host)
        return;
    Host = host;
    Resolved = false;
    ResetEngine();
}

void TCorvaneSnmpClient::clearLocalKeys() {
    Wipe(AuthLocalKey);
    Wipe(PrivLocalKey);
    LocalKeysEngineId.clear();
}

void TCorvaneSnmpClient::ResetEngine() {
    EngineId.clear();
    EngineBoots = 0;
    EngineTime = 0;
    EngineTimeTick = 0;
    CurrentMaxRepetitions = MaxRepetitions;
    BulkDisabled = false;
    Answered = false;
    RequestCount = 0;
    clearLocalKeys();
}

void TCorvaneSnmpClient::SetMaxRepetitions(int32_t count) {
    if (count == MaxRepetitions)
        return;
    MaxRepetitions = count;
    CurrentMaxRepetitions = count;
    BulkDisabled = false;
}

bool TCorvaneSnmpClient::Get(const std::string& oid) {
    ClearRequest();
    AddRequestOid(oid);
    return SendPdu(pduGet);
}

void TCorvaneSnmpClient::ClearRequest() { RequestMessage.ClearVarBinds(); }

void TCorvaneSnmpClient::AddRequestOid(const std::string& oid) {
    RequestMessage.AddVarBind(oid, kSnmpTagNull);
}

bool TCorvaneSnmpClient::SendPdu(TCorvaneSnmpPduType pduType) {
    return SendRequest(pduType, AuthProtocol, PrivProtocol);
}

void TCorvaneSnmpClient::GetReplyVarBinds(TCorvaneSnmpVarBindArray& varBinds) const {
    varBinds = ReplyMessage.VarBinds;
}

int32_t TCorvaneSnmpClient::NextRequestId() {
    return int32_t(Corvane::Sys::NextRandom(IdState) >> 33);
}

void TCorvaneSnmpClient::ResolveTarget() {
    if (Resolved)
        return;
    if (Host.empty())
        throw ECorvaneException("SNMP target host is not set");
    TEndpointArray endpoints;
    if (Corvane::Sys::Resolve(Host, Port, true, endpoints) != srOk || endpoints.empty())
        throw ECorvaneResolveError("cannot resolve SNMP target \"" + Host + "\"");
    Endpoint = endpoints[0];
    Resolved = true;
}

bool TCorvaneSnmpClient::SendAndWait(const TBytes& bytes, size_t& received, bool& transportError) {
    received = 0;
    transportError = false;
    // A fresh socket per send, so a late reply to an earlier send is never taken for this one.
    TCorvaneUdpSocket socket;
    try {
        socket.SendTo(Endpoint, bytes.data(), bytes.size());
        uint64_t deadline = NowMs() + uint64_t(Timeout);
        for (;;) {
            uint64_t now = NowMs();
            if (now >= deadline)
                return false;
            if (!socket.WaitReadable(int32_t(deadline - now)))
                return false;
            TEndpoint from;
            uint64_t length = socket.ReceiveFrom(from, Buffer.data(), Buffer.size());
            if (from.Family == Endpoint.Family && from.Address == Endpoint.Address &&
                from.Port == Endpoint.Port) {
                received = size_t(length);
                return true;
            }
            // Another sender: dropped, keep waiting for the target.
        }
    } catch (const ECorvaneInterrupted&) {
        throw;
    } catch (const ECorvaneException& e) {
        Outcome = soTransportError;
        LastError = e.Message;
        transportError = true;
        return false;
    }
}

bool TCorvaneSnmpClient::Exchange(TCorvaneSnmpMessage& request, TCorvaneSnmpAuthType auth,
                                  TCorvaneSnmpPrivType priv) {
    if (Timeout < 1)
        throw ECorvaneException(
            "SNMP timeout must be positive; 0 does not mean \"wait forever\" here");
    ResolveTarget();
    Outcome = soTimeout;
    LastError = Usm::OutcomeText(soTimeout);
    ReportOid.clear();
    ReplyMessage.Clear();
    for (int32_t send = 0; send < Retries; ++send) {
        ++RequestCount;
        TBytes bytes;
        if (request.Version == svV3)
            encodeV3Request(request, auth, priv, bytes);
        else
            bytes = request.Encode();
        size_t received = 0;
        bool transportError = false;
        if (SendAndWait(bytes, received, transportError)) {
            if (AcceptReply(received, request.MsgId, request.RequestId, auth, priv)) {
                Outcome = soOk;
                LastError.clear();
                return true;
            }
            ReplyMessage.Clear();
            continue;
        }
        if (transportError)
            return false;
        Outcome = soTimeout;
        LastError = Usm::OutcomeText(soTimeout);
    }
    return false;
}

bool TCorvaneSnmpClient::AcceptReply(size_t received, int32_t msgId, int32_t requestId,
                                     TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    Authenticated = false;
    if (ReplyMessage.Decode(Buffer, received) != sdeNone) {
        Outcome = soMalformed;
        LastError = "malformed reply: " + ReplyMessage.DecodeErrorText;
        return false;
    }
    if (ReplyMessage.Version != Version)
        return false;
    if (Version != svV3) {
        if (ReplyMessage.PduType != pduResponse || ReplyMessage.RequestId != requestId)
            return false;
        Answered = true;
        return true;
    }
    if (ReplyMessage.MsgId != msgId)
        return false;
    return acceptV3Reply(received, requestId, auth, priv);
}

bool TCorvaneSnmpClient::SendRequest(TCorvaneSnmpPduType pduType, TCorvaneSnmpAuthType auth,
                                     TCorvaneSnmpPrivType priv) {
    RequestMessage.Version = Version;
    RequestMessage.PduType = pduType;
    RequestMessage.RequestId = NextRequestId();
    RequestMessage.ErrorStatus = pduType == pduGetBulk ? NonRepeaters : 0;
    RequestMessage.ErrorIndex = pduType == pduGetBulk ? MaxRepetitions : 0;
    if (Version == svV3)
        return sendV3Request(auth, priv);
    RequestMessage.Community = Community;
    if (!Exchange(RequestMessage, satNone, sptNone))
        return false;
    if (ReplyMessage.ErrorStatus != 0) {
        Outcome = soErrorStatus;
        LastError = "agent returned " + Protocol::ErrorStatusName(ReplyMessage.ErrorStatus);
    }
    return true;
}
