#include "Corvane.Snmp.Async.h"

#include "Corvane.Async.Internal.h"
#include "Corvane.Crypto.h"
#include "Corvane.Sys.h"

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Async::Internal;
using namespace Corvane::Snmp::Async;

namespace {

void wipeText(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

} // namespace

// --- request ---

TCorvaneSnmpRequest::TCorvaneSnmpRequest(TCorvaneSnmpAsync* client)
    : Client(client), Version(client->Version), Community(client->Community),
      UserName(client->UserName), AuthProtocol(client->AuthProtocol),
      PrivProtocol(client->PrivProtocol), ContextName(client->ContextName),
      ContextEngineId(client->ContextEngineId), AuthMasterKey(client->AuthMasterKey),
      PrivMasterKey(client->PrivMasterKey), Timeout(client->Timeout), Retries(client->Retries),
      OnResponse(client->OnResponse), OnFailure(client->OnFailure) {}

TCorvaneSnmpRequest::~TCorvaneSnmpRequest() {
    Crypto::WipeBytes(AuthMasterKey);
    Crypto::WipeBytes(PrivMasterKey);
    Crypto::WipeBytes(Security.AuthKey);
    Crypto::WipeBytes(Security.PrivKey);
}

int32_t TCorvaneSnmpRequest::nextId() {
    return int32_t(Sys::NextRandom(Client->IdState) >> 33);
}

// Bad settings are delivered at the next Service, even at a full in-flight limit.
void TCorvaneSnmpRequest::failMalformed(const std::string& message) {
    Urgent = true;
    Status = soMalformed;
    Message = message;
    Action = 5;
    Deadline = 0;
}

// Socket handlers only schedule the next step; Service runs it, so that OnResponse and
// OnFailure always run inside Service.
void TCorvaneSnmpRequest::schedule(uint8_t action) {
    Action = action;
    Deadline = 0;
}

void TCorvaneSnmpRequest::scheduleFailure(TCorvaneSnmpOutcome status, const std::string& message) {
    Status = status;
    Message = message;
    schedule(5);
}

void TCorvaneSnmpRequest::Tick(uint64_t now) {
    uint8_t action = Action;
    Action = 0;
    if (action == 0) {
        if (now < Deadline)
            return;
        action = 3;
    }
    switch (action) {
    case 1:
        startDiscovery(now);
        break;
    case 2:
        startRequest(now);
        break;
    case 3:
        timeout(now);
        break;
    case 4:
        complete();
        break;
    case 5:
        fail();
        break;
    default:
        break;
    }
}

void TCorvaneSnmpRequest::startDiscovery(uint64_t now) {
    Phase = kPhaseDiscovering;
    Attempt = 1;
    if (!Discovery)
        Discovery = std::make_unique<TCorvaneSnmpMessage>();
    Discovery->Clear();
    Discovery->Version = svV3;
    Discovery->PduType = pduGet;
    MessageId = nextId();
    RequestId = nextId();
    Discovery->MsgId = MessageId;
    Discovery->RequestId = RequestId;
    send(now);
}

void TCorvaneSnmpRequest::startRequest(uint64_t now) {
    Phase = kPhaseRequesting;
    Attempt = 1;
    Encoded.clear();
    RequestId = nextId();
    Request.RequestId = RequestId;
    if (Version == svV3) {
        Crypto::WipeBytes(Security.AuthKey);
        Crypto::WipeBytes(Security.PrivKey);
        Security.AuthProtocol = AuthProtocol;
        Security.PrivProtocol = PrivProtocol;
        try {
            if (AuthProtocol != satNone)
                Security.AuthKey = Snmp::Usm::LocalizeKey(AuthProtocol, AuthMasterKey, EngineId);
            if (PrivProtocol != sptNone)
                Security.PrivKey =
                    Snmp::Usm::LocalizePrivKey(AuthProtocol, PrivProtocol, PrivMasterKey, EngineId);
        } catch (const Exception& e) {
            Status = soMalformed;
            Message = "SNMP: " + e.Message;
            fail();
            return;
        }
        MessageId = nextId();
    }
    send(now);
}

void TCorvaneSnmpRequest::timeout(uint64_t now) {
    int32_t sent = Attempt;
    if (++Attempt > std::max(Retries, 1)) {
        if (Message.empty())
            Message = "SNMP: no response from " + Target.Address + " after " +
                      std::to_string(sent) + " attempt(s)";
        fail();
        return;
    }
    send(now);
}

void TCorvaneSnmpRequest::complete() {
    DetachHandle();
    Phase = kPhaseAnswered;
    if (Response.ErrorStatus != 0) {
        Status = soErrorStatus;
        Message = "agent returned " + Snmp::Protocol::ErrorStatusName(Response.ErrorStatus);
    } else {
        Status = soOk;
        Message.clear();
    }
    Finished = true;
    if (OnResponse)
        OnResponse(this);
}

void TCorvaneSnmpRequest::fail() {
    DetachHandle();
    Phase = kPhaseFailed;
    Finished = true;
    Response.Clear();
    if (Message.empty())
        Message = "SNMP: " + Snmp::Usm::OutcomeText(Status);
    if (OnFailure)
        OnFailure(this);
}

// Every send, resends included, goes out from a new socket and so a new local port: a late
// reply to an earlier send is never read.
void TCorvaneSnmpRequest::send(uint64_t now) {
    DetachHandle();
    if (!encode())
        return;
    TCorvaneAsyncUdp* handle = Client->Engine->NewUdp();
    Handle = handle;
    handle->OnReadable = [this](TCorvaneAsyncHandle*) { onReadable(); };
    handle->OnWritable = [this](TCorvaneAsyncHandle*) {
        if (SendPending && Action == 0) {
            SendPending = false;
            sendEncoded(true);
        }
    };
    handle->OnError = [this](TCorvaneAsyncHandle*, uint32_t code) {
        Handle = nullptr; // the engine closes it
        if (Action != 0)
            return;
        SocketError = int32_t(code);
        scheduleFailure(soTransportError, CodeText("SNMP: " + Target.Address, int32_t(code)));
    };
    SendPending = false;
    Deadline = now + uint64_t(Timeout);
    sendEncoded(false);
}

bool TCorvaneSnmpRequest::encode() {
    try {
        if (Phase == kPhaseDiscovering) {
            TCorvaneSnmpUsmKeys none;
            Snmp::Usm::BuildV3Request(Encoded, *Discovery, none, Client->SaltCounter, true);
        } else if (Version == svV3) {
            Request.Version = svV3;
            Request.MsgId = MessageId;
            Request.SecurityModel = 3;
            Request.EngineId = EngineId;
            Request.EngineBoots = EngineBoots;
            uint64_t now = Corvane::Async::Request::TickCount();
            Request.EngineTime =
                EngineTimeTick == 0 || now < EngineTimeTick
                    ? EngineTime
                    : int32_t(int64_t(EngineTime) + int64_t((now - EngineTimeTick) / 1000));
            Request.UserName = UserName;
            Request.ContextName = ContextName;
            Request.ContextEngineId = ContextEngineId.empty() ? EngineId : ContextEngineId;
            Snmp::Usm::BuildV3Request(Encoded, Request, Security, Client->SaltCounter, true);
        } else if (Encoded.empty()) {
            // Resends of v1 and v2c are byte-identical.
            Request.Version = Version;
            Request.Community = Community;
            Encoded = Request.Encode();
        }
    } catch (const Exception& e) {
        Status = soMalformed;
        Message = "SNMP: " + e.Message;
        fail();
        return false;
    }
    return true;
}

void TCorvaneSnmpRequest::sendEncoded(bool fromHandler) {
    TCorvaneAsyncHandle* handle = Handle;
    if (!handle || handle->SendTo(Target, Encoded.data(), Encoded.size()) > 0)
        return;
    if (handle->State == asFailed)
        return; // its OnError reports
    if (handle->LastOutcome == srWouldBlock || handle->LastOutcome == srInProgress) {
        SendPending = true;
        return;
    }
    SocketError = int32_t(handle->LastError);
    std::string message = CodeText("SNMP: cannot send to " + Target.Address, SocketError);
    if (fromHandler) {
        scheduleFailure(soTransportError, message);
    } else {
        Status = soTransportError;
        Message = message;
        fail();
    }
}

void TCorvaneSnmpRequest::onReadable() {
    while (Action == 0 && Handle) {
        TEndpoint from;
        size_t received = Handle->ReceiveFrom(from, Client->Buffer.data(), Client->Buffer.size());
        if (received == 0)
            return;
        if (!SameEndpoint(from, Target))
            continue;
        if (handleReply(received))
            return;
    }
}

// One datagram from the target; true when it settled the request (a step is scheduled).
bool TCorvaneSnmpRequest::handleReply(size_t length) {
    Authenticated = false;
    if (Response.Decode(Client->Buffer.data(), length) != sdeNone) {
        Response.Clear();
        return false;
    }
    if (Phase == kPhaseDiscovering)
        return handleDiscoveryReply(length);
    if (Response.Version != Version)
        return false;
    if (Version == svV3)
        return handleV3Reply(length);
    if (Response.PduType != pduResponse || Response.RequestId != RequestId)
        return false;
    schedule(4);
    return true;
}

bool TCorvaneSnmpRequest::handleDiscoveryReply(size_t length) {
    TCorvaneSnmpUsmKeys none;
    bool authenticated = false;
    if (Response.Version != svV3 || Response.MsgId != MessageId ||
        Snmp::Usm::ProcessV3Reply(Response, Client->Buffer, int64_t(length), none, authenticated) !=
            rcOk)
        return false;
    if (Response.EngineId.empty()) {
        scheduleFailure(soMalformed, "SNMP: agent answered discovery with no engine ID");
        return true;
    }
    EngineId = Response.EngineId;
    EngineBoots = Response.EngineBoots;
    EngineTime = Response.EngineTime;
    EngineTimeTick = Corvane::Async::Request::TickCount();
    schedule(2);
    return true;
}

bool TCorvaneSnmpRequest::handleV3Reply(size_t length) {
    if (Response.MsgId != MessageId ||
        Snmp::Usm::ProcessV3Reply(Response, Client->Buffer, int64_t(length), Security,
                                  Authenticated) != rcOk)
        return false;
    if (!Snmp::Usm::answersRequest(Response, RequestId))
        return false;
    if (Authenticated && !Response.EngineId.empty()) {
        EngineBoots = Response.EngineBoots;
        EngineTime = Response.EngineTime;
        EngineTimeTick = Corvane::Async::Request::TickCount();
    }
    if (Response.PduType == pduResponse) {
        schedule(4);
        return true;
    }
    ReportOid = Response.VarBinds.empty() ? std::string() : Response.VarBinds[0].Oid;
    Status = Snmp::Usm::ReportOidToOutcome(ReportOid);
    Message = Snmp::Usm::reportText(Status, ReportOid);
    if (ReportsSeen > 0) {
        schedule(5);
        return true;
    }
    ++ReportsSeen;
    if (Status == soUnknownEngineId) {
        EngineId.clear();
        EngineTimeTick = 0;
        schedule(1);
    } else if (Status == soNotInTimeWindow && Authenticated) {
        schedule(2);
    } else {
        schedule(5);
    }
    return true;
}

// --- client ---

TCorvaneSnmpAsync::TCorvaneSnmpAsync(TCorvaneAsyncEngine* engine)
    : TCorvaneAsyncRequestManager(engine, "SNMP"), Community(Snmp::Protocol::DefaultCommunity()) {
    Buffer.resize(65535);
    Snmp::Usm::InitSaltCounter(SaltCounter);
    Sys::SeedRandom(IdState, uint64_t(reinterpret_cast<uintptr_t>(this)));
}

TCorvaneSnmpAsync::~TCorvaneSnmpAsync() {
    Requests.clear();
    Crypto::WipeBytes(AuthMasterKey);
    Crypto::WipeBytes(PrivMasterKey);
    wipeText(AuthKeyPassword);
    wipeText(PrivKeyPassword);
    wipeText(AuthPassword);
    wipeText(PrivPassword);
}

bool TCorvaneSnmpAsync::ResolveTarget(const std::string& host, TEndpoint& target) {
    target = TEndpoint{};
    TEndpointArray addresses;
    if (Sys::Resolve(host, Port, true, addresses) != srOk || addresses.empty())
        return false;
    target = addresses[0];
    return true;
}

TCorvaneSnmpRequest* TCorvaneSnmpAsync::QueueGet(const TEndpoint& target, const std::string& oid) {
    return QueueRequest(target, pduGet, {oid});
}

// Master keys are cached with the password and protocol they came from; a privacy password
// equal to the authentication one reuses its key.
void TCorvaneSnmpAsync::prepareKeys() {
    Snmp::Usm::CheckSecurityPair(AuthProtocol, PrivProtocol);
    if (Version != svV3 || AuthProtocol == satNone)
        return;
    if (AuthMasterKey.empty() || AuthKeyPassword != AuthPassword ||
        AuthKeyProtocol != AuthProtocol) {
        TBytes key = Snmp::Usm::PasswordToKey(AuthProtocol, AuthPassword);
        Crypto::WipeBytes(AuthMasterKey);
        AuthMasterKey = std::move(key);
        wipeText(AuthKeyPassword);
        AuthKeyPassword = AuthPassword;
        AuthKeyProtocol = AuthProtocol;
    }
    if (PrivProtocol == sptNone)
        return;
    if (!PrivMasterKey.empty() && PrivKeyPassword == PrivPassword &&
        PrivKeyProtocol == AuthProtocol)
        return;
    TBytes key = PrivPassword == AuthPassword
                     ? AuthMasterKey
                     : Snmp::Usm::PasswordToKey(AuthProtocol, PrivPassword);
    Crypto::WipeBytes(PrivMasterKey);
    PrivMasterKey = std::move(key);
    wipeText(PrivKeyPassword);
    PrivKeyPassword = PrivPassword;
    PrivKeyProtocol = AuthProtocol;
}

TCorvaneSnmpRequest* TCorvaneSnmpAsync::QueueRequest(const TEndpoint& target,
                                                     TCorvaneSnmpPduType pduType,
                                                     const std::vector<std::string>& oids) {
    std::string keyError;
    try {
        prepareKeys();
    } catch (const Exception& e) {
        keyError = e.Message;
    }
    TCorvaneSnmpRequest* request = Add(std::make_unique<TCorvaneSnmpRequest>(this));
    request->Target = target;
    if (request->Target.Port == 0)
        request->Target.Port = Port;
    if (!keyError.empty()) {
        request->failMalformed(keyError);
        return request;
    }
    if (Timeout < 1) {
        request->failMalformed("SNMP: Timeout must be positive, not " + std::to_string(Timeout) +
                               " -- 0 does not mean \"wait forever\"");
        return request;
    }
    if (pduType == pduGetBulk && Version == svV1) {
        request->failMalformed("SNMP: GetBulkRequest needs SNMPv2c or v3");
        return request;
    }
    try {
        request->Request.PduType = pduType;
        request->Request.ErrorStatus = pduType == pduGetBulk ? NonRepeaters : 0;
        request->Request.ErrorIndex = pduType == pduGetBulk ? MaxRepetitions : 0;
        for (const std::string& oid : oids)
            request->Request.AddVarBind(oid, kSnmpTagNull);
    } catch (const Exception& e) {
        request->failMalformed(e.Message);
        return request;
    }
    request->Action = Version == svV3 ? 1 : 2;
    request->Deadline = 0;
    return request;
}
