// TCorvaneSnmpClient credential probe: finds the SNMPv3 protocols an agent accepts for a user.

#include "Corvane.Snmp.Sync.h"

#include <chrono>
#include <thread>

using namespace Corvane::Snmp;

namespace {

// Most often configured first.
const TCorvaneSnmpAuthType kAuthCandidates[] = {satSha256, satSha512, satSha1,
                                                satMd5,    satSha384, satSha224};
const TCorvaneSnmpPrivType kPrivCandidates[] = {sptAes128,      sptAes256Cisco, sptAes256,
                                                sptAes192Cisco, sptAes192,      sptDes,
                                                spt3Des};

} // namespace

bool TCorvaneSnmpClient::ProbeOnce(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    ClearRequest();
    AddRequestOid(ProbeOid);
    if (!SendRequest(pduGet, auth, priv))
        return false;
    if (GetErrorStatus() == 0 && !ReplyMessage.VarBinds.empty() &&
        !ReplyMessage.VarBinds[0].IsException())
        return true;
    Outcome = soErrorStatus;
    LastError =
        "authenticated, but the agent returned " + Protocol::ErrorStatusName(GetErrorStatus());
    return false;
}

// False when OnProbeAttempt cancelled; the caller then restores and stops.
bool TCorvaneSnmpClient::probeAttempt(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                                      TCorvaneSnmpProbeResult& result) {
    if (OnProbeAttempt) {
        bool cancel = false;
        OnProbeAttempt(auth, priv, result.Attempts + 1, cancel);
        if (cancel) {
            result.Cancelled = true;
            return false;
        }
    }
    ++result.Attempts;
    // Spaced out, so agents that rate-limit reports keep answering.
    if (ProbePause > 0 && result.Attempts > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(ProbePause));
    return true;
}

bool TCorvaneSnmpClient::ProbeCredentials(TCorvaneSnmpProbeResult& result) {
    result = TCorvaneSnmpProbeResult();
    if (Version != svV3)
        throw ECorvaneException("the credential probe is SNMPv3 only");
    if (UserName.empty())
        throw ECorvaneException("the credential probe needs a user name");
    if (ProbeOid.empty())
        throw ECorvaneException("the credential probe needs an OID to ask for");
    const TCorvaneSnmpAuthType savedAuth = AuthProtocol;
    const TCorvaneSnmpPrivType savedPriv = PrivProtocol;
    auto restore = [&] {
        AuthProtocol = savedAuth;
        PrivProtocol = savedPriv;
        return false;
    };
    auto found = [&](TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
        result.Found = true;
        result.AuthProtocol = auth;
        result.PrivProtocol = priv;
        AuthProtocol = auth;
        PrivProtocol = priv;
        return true;
    };

    if (EngineId.empty() && !DiscoverEngine())
        return false;
    if (SecurityLevel == slNoAuthNoPriv) {
        if (!probeAttempt(satNone, sptNone, result))
            return restore();
        if (ProbeOnce(satNone, sptNone))
            return found(satNone, sptNone);
    }
    if (AuthPassword.empty())
        return restore();

    std::vector<TCorvaneSnmpAuthType> auths;
    if (savedAuth != satNone)
        auths.push_back(savedAuth);
    else
        auths.assign(std::begin(kAuthCandidates), std::end(kAuthCandidates));
    TCorvaneSnmpAuthType accepted = satNone;
    for (TCorvaneSnmpAuthType auth : auths) {
        if (!probeAttempt(auth, sptNone, result))
            return restore();
        if (ProbeOnce(auth, sptNone)) {
            result.AuthProtocol = auth;
            if (SecurityLevel != slAuthPriv)
                return found(auth, sptNone);
            accepted = auth;
            break;
        }
        if (Outcome == soTimeout || Outcome == soTransportError || Outcome == soUnknownUser)
            return restore(); // unreachable, or no such user: no other candidate can help
        if (Outcome == soWrongDigest)
            continue;
        // Any other answer (an unsupported level, an error-status) passed the digest check.
        result.AuthProtocol = auth;
        accepted = auth;
        break;
    }
    if (accepted == satNone)
        return restore();

    if (PrivPassword.empty()) {
        LastError = "authentication is " + Usm::AuthTypeName(accepted) +
                    ", but no privacy passphrase was given to find the privacy algorithm with";
        return restore();
    }
    std::vector<TCorvaneSnmpPrivType> privs;
    if (savedPriv != sptNone)
        privs.push_back(savedPriv);
    else
        privs.assign(std::begin(kPrivCandidates), std::end(kPrivCandidates));
    for (TCorvaneSnmpPrivType priv : privs) {
        if (!probeAttempt(accepted, priv, result))
            return restore();
        if (ProbeOnce(accepted, priv))
            return found(accepted, priv);
    }
    return restore();
}
