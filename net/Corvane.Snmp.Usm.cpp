#include "Corvane.Snmp.Usm.h"

namespace Corvane::Snmp::Usm {

std::string OutcomeText(TCorvaneSnmpOutcome outcome) {
    switch (outcome) {
    case soOk:
        return "ok";
    case soTimeout:
        return "no response";
    case soTransportError:
        return "transport error";
    case soMalformed:
        return "malformed reply";
    case soUnknownUser:
        return "unknown user name";
    case soWrongDigest:
        return "wrong authentication digest";
    case soNotInTimeWindow:
        return "not in time window";
    case soDecryptionError:
        return "decryption error";
    case soUnsupportedSecLevel:
        return "unsupported security level";
    case soUnknownEngineId:
        return "unknown engine ID";
    case soReport:
        return "report";
    case soErrorStatus:
        return "agent reported an error";
    }
    return "report";
}

std::string AuthTypeName(TCorvaneSnmpAuthType auth) {
    switch (auth) {
    case satNone:
        return "none";
    case satMd5:
        return "MD5";
    case satSha1:
        return "SHA";
    case satSha224:
        return "SHA-224";
    case satSha256:
        return "SHA-256";
    case satSha384:
        return "SHA-384";
    case satSha512:
        return "SHA-512";
    }
    return "none";
}

std::string PrivTypeName(TCorvaneSnmpPrivType priv) {
    switch (priv) {
    case sptNone:
        return "none";
    case sptDes:
        return "DES";
    case spt3Des:
        return "3DES";
    case sptAes128:
        return "AES";
    case sptAes192:
        return "AES-192";
    case sptAes192Cisco:
        return "AES-192-C";
    case sptAes256:
        return "AES-256";
    case sptAes256Cisco:
        return "AES-256-C";
    }
    return "none";
}

TCorvaneSnmpOutcome ReportOidToOutcome(const std::string& oid) {
    static const struct {
        const char* oid;
        TCorvaneSnmpOutcome outcome;
    } reports[] = {
        {"1.3.6.1.6.3.15.1.1.1.0", soUnsupportedSecLevel},
        {"1.3.6.1.6.3.15.1.1.2.0", soNotInTimeWindow},
        {"1.3.6.1.6.3.15.1.1.3.0", soUnknownUser},
        {"1.3.6.1.6.3.15.1.1.4.0", soUnknownEngineId},
        {"1.3.6.1.6.3.15.1.1.5.0", soWrongDigest},
        {"1.3.6.1.6.3.15.1.1.6.0", soDecryptionError},
    };
    for (const auto& r : reports)
        if (oid == r.oid)
            return r.outcome;
    return soReport;
}

std::string reportText(TCorvaneSnmpOutcome outcome, const std::string& oid) {
    return "agent reported " + OutcomeText(outcome) + " (" + oid + ")";
}

bool answersRequest(const TCorvaneSnmpMessage& reply, int32_t requestId) {
    return reply.PduType == pduReport ||
           (reply.PduType == pduResponse && reply.RequestId == requestId);
}

int32_t AuthDigestLength(TCorvaneSnmpAuthType auth) {
    switch (auth) {
    case satMd5:
    case satSha1:
        return 12;
    case satSha224:
        return 16;
    case satSha256:
        return 24;
    case satSha384:
        return 32;
    case satSha512:
        return 48;
    default:
        return 0;
    }
}

int32_t PrivKeyLength(TCorvaneSnmpPrivType priv) {
    switch (priv) {
    case sptDes:
    case sptAes128:
        return 16;
    case sptAes192:
    case sptAes192Cisco:
        return 24;
    case spt3Des:
    case sptAes256:
    case sptAes256Cisco:
        return 32;
    default:
        return 0;
    }
}

void CheckSecurityPair(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv) {
    if (priv != sptNone && auth == satNone)
        throw ECorvaneException(
            "SNMPv3 privacy requires authentication; USM does not define privNoAuth");
}

} // namespace Corvane::Snmp::Usm
