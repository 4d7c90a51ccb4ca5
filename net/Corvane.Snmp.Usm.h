#pragma once
// SNMPv3 user-based security model: request outcomes, protocol choices, keys, digests and
// privacy shared by the blocking and the asynchronous SNMP clients.

#include "Corvane.Snmp.Protocol.h"

#include <cstdint>
#include <string>

enum TCorvaneSnmpAuthType : uint8_t {
    satNone = 0,
    satMd5 = 1,
    satSha1 = 2,
    satSha224 = 3,
    satSha256 = 4,
    satSha384 = 5,
    satSha512 = 6,
};

enum TCorvaneSnmpPrivType : uint8_t {
    sptNone = 0,
    sptDes = 1,
    spt3Des = 2,
    sptAes128 = 3,
    sptAes192 = 4,
    sptAes192Cisco = 5,
    sptAes256 = 6,
    sptAes256Cisco = 7,
};

// The result of one SNMP request.
enum TCorvaneSnmpOutcome : uint8_t {
    soOk = 0,
    soTimeout = 1,
    soTransportError = 2,
    soMalformed = 3,
    soUnknownUser = 4,
    soWrongDigest = 5,
    soNotInTimeWindow = 6,
    soDecryptionError = 7,
    soUnsupportedSecLevel = 8,
    soUnknownEngineId = 9,
    soReport = 10,
    soErrorStatus = 11,
};

namespace Corvane::Snmp::Usm {

std::string OutcomeText(TCorvaneSnmpOutcome outcome);
std::string AuthTypeName(TCorvaneSnmpAuthType auth);
std::string PrivTypeName(TCorvaneSnmpPrivType priv);
// The outcome a usmStats report OID stands for (exact text); soReport for any other text.
TCorvaneSnmpOutcome ReportOidToOutcome(const std::string& oid);
// Bytes of the truncated digest in messages; 0 for satNone.
int32_t AuthDigestLength(TCorvaneSnmpAuthType auth);
// Length of the localised privacy key; 0 for sptNone.
int32_t PrivKeyLength(TCorvaneSnmpPrivType priv);
// Throws ECorvaneException for privacy without authentication.
void CheckSecurityPair(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv);

} // namespace Corvane::Snmp::Usm
