// TCorvaneSnmpClient over SNMPv3: engine discovery, cached keys, report recovery.

#include "Corvane.Snmp.Sync.h"

#include "Corvane.Snmp.Sync.Internal.h"

using namespace Corvane::Snmp;
using namespace Corvane::Snmp::SyncInternal;

bool TCorvaneSnmpClient::DiscoverEngine() {
    TCorvaneSnmpMessage probe;
    probe.Version = svV3;
    probe.MsgId = NextRequestId();
    probe.RequestId = NextRequestId();
    probe.PduType = pduGet;
    if (!Exchange(probe, satNone, sptNone))
        return false;
    if (ReplyMessage.EngineId.empty()) {
        Outcome = soMalformed;
        LastError = "agent answered discovery without an engine ID";
        return false;
    }
    EngineId = ReplyMessage.EngineId;
    EngineBoots = ReplyMessage.EngineBoots;
    EngineTime = ReplyMessage.EngineTime;
    EngineTimeTick = NowMs();
    clearLocalKeys();
    return true;
}

void TCorvaneSnmpClient::DeriveKeys(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    Usm::CheckSecurityPair(auth, priv);
    if (auth == satNone)
        return;
    if (EngineId.empty())
        throw ECorvaneException("SNMPv3 keys cannot be derived before engine discovery");
    bool sameEngine = LocalKeysEngineId == EngineId;
    if (AuthMasterKey.empty() || AuthKeyPassword != AuthPassword || AuthKeyProtocol != auth) {
        TBytes key = Usm::PasswordToKey(auth, AuthPassword);
        Wipe(AuthMasterKey);
        AuthMasterKey = std::move(key);
        AuthKeyPassword = AuthPassword;
        AuthKeyProtocol = auth;
        clearLocalKeys();
    }
    if (priv != sptNone &&
        (PrivMasterKey.empty() || PrivKeyPassword != PrivPassword || PrivKeyProtocol != auth)) {
        // The same passphrase gives the same master key: hash the megabyte once.
        TBytes key = PrivPassword == AuthPassword ? AuthMasterKey
                                                  : Usm::PasswordToKey(auth, PrivPassword);
        Wipe(PrivMasterKey);
        PrivMasterKey = std::move(key);
        PrivKeyPassword = PrivPassword;
        PrivKeyProtocol = auth;
        clearLocalKeys();
    }
    if (AuthLocalKey.empty() || AuthLocalProtocol != auth || !sameEngine) {
        TBytes key = Usm::LocalizeKey(auth, AuthMasterKey, EngineId);
        Wipe(AuthLocalKey);
        AuthLocalKey = std::move(key);
        AuthLocalProtocol = auth;
        Wipe(PrivLocalKey);
    }
    if (priv != sptNone) {
        if (PrivLocalKey.empty() || PrivLocalProtocol != priv || !sameEngine) {
            TBytes key = Usm::LocalizePrivKey(auth, priv, PrivMasterKey, EngineId);
            Wipe(PrivLocalKey);
            PrivLocalKey = std::move(key);
            PrivLocalProtocol = priv;
        }
    } else {
        Wipe(PrivLocalKey);
    }
    LocalKeysEngineId = EngineId;
}

int32_t TCorvaneSnmpClient::CurrentEngineTime() const {
    if (EngineTimeTick == 0)
        return EngineTime;
    return int32_t(int64_t(EngineTime) + int64_t((NowMs() - EngineTimeTick) / 1000));
}

void TCorvaneSnmpClient::PrepareV3Header() {
    RequestMessage.Version = svV3;
    RequestMessage.MsgId = NextRequestId();
    RequestMessage.SecurityModel = 3;
    RequestMessage.EngineId = EngineId;
    RequestMessage.EngineBoots = EngineBoots;
    RequestMessage.EngineTime = CurrentEngineTime();
    RequestMessage.UserName = UserName;
    RequestMessage.ContextName = ContextName;
    RequestMessage.ContextEngineId = ContextEngineId.empty() ? EngineId : ContextEngineId;
}

void TCorvaneSnmpClient::TakeReport() {
    ReportOid = ReplyMessage.VarBinds.empty() ? std::string() : ReplyMessage.VarBinds[0].Oid;
    Outcome = Usm::ReportOidToOutcome(ReportOid);
    LastError = Usm::reportText(Outcome, ReportOid);
}

TCorvaneSnmpUsmKeys TCorvaneSnmpClient::localKeys(TCorvaneSnmpAuthType auth,
                                                  TCorvaneSnmpPrivType priv) const {
    TCorvaneSnmpUsmKeys keys;
    keys.AuthProtocol = auth;
    keys.PrivProtocol = priv;
    if (auth != satNone)
        keys.AuthKey = AuthLocalKey;
    if (priv != sptNone)
        keys.PrivKey = PrivLocalKey;
    return keys;
}

void TCorvaneSnmpClient::encodeV3Request(TCorvaneSnmpMessage& request, TCorvaneSnmpAuthType auth,
                                         TCorvaneSnmpPrivType priv, TBytes& bytes) {
    TCorvaneSnmpUsmKeys keys = localKeys(auth, priv);
    Usm::BuildV3Request(bytes, request, keys, SaltCounter, true);
    Wipe(keys.AuthKey);
    Wipe(keys.PrivKey);
}

bool TCorvaneSnmpClient::acceptV3Reply(size_t received, int32_t requestId,
                                       TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    TCorvaneSnmpUsmKeys keys = localKeys(auth, priv);
    TCorvaneSnmpReplyCheck check =
        Usm::ProcessV3Reply(ReplyMessage, Buffer, int64_t(received), keys, Authenticated);
    Wipe(keys.AuthKey);
    Wipe(keys.PrivKey);
    switch (check) {
    case rcOk:
        if (!Usm::answersRequest(ReplyMessage, requestId))
            return false;
        if (Authenticated && !ReplyMessage.EngineId.empty()) {
            EngineBoots = ReplyMessage.EngineBoots;
            EngineTime = ReplyMessage.EngineTime;
            EngineTimeTick = NowMs();
        }
        if (ReplyMessage.PduType == pduResponse)
            Answered = true;
        return true;
    case rcAuthFailed:
        Outcome = soWrongDigest;
        LastError = "reply failed authentication";
        return false;
    case rcDecryptFailed:
    case rcMalformed:
        Outcome = soDecryptionError;
        LastError = "reply did not decrypt into a usable scopedPDU";
        return false;
    case rcLevelMismatch:
        return false;
    }
    return false;
}

bool TCorvaneSnmpClient::sendV3Request(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    Usm::CheckSecurityPair(auth, priv);
    if (EngineId.empty() && !DiscoverEngine())
        return false;
    for (int pass = 0; pass < 2; ++pass) {
        DeriveKeys(auth, priv);
        PrepareV3Header();
        if (!Exchange(RequestMessage, auth, priv))
            return false;
        if (ReplyMessage.PduType != pduReport) {
            if (ReplyMessage.ErrorStatus != 0) {
                Outcome = soErrorStatus;
                LastError = "agent returned " + Protocol::ErrorStatusName(ReplyMessage.ErrorStatus);
            }
            return true;
        }
        TakeReport();
        if (pass > 0)
            break;
        if (Outcome == soUnknownEngineId) {
            // Another agent answers at this address now: learn its engine and try again.
            ResetEngine();
            if (!DiscoverEngine())
                return false;
            continue;
        }
        // The agent rebooted or its clock moved: an authenticated report carries the new
        // boots and time, already adopted.
        if (Outcome == soNotInTimeWindow && Authenticated)
            continue;
        break;
    }
    return false;
}
