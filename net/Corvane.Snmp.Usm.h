#pragma once
// SNMPv3 user-based security model: request outcomes, protocol choices, keys, digests and
// privacy shared by the blocking and the asynchronous SNMP clients.

#include "Corvane.Crypto.h"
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

// The keys one v3 request or reply is processed with: localised authentication key and the
// privacy key at its full length.
struct TCorvaneSnmpUsmKeys {
    TCorvaneSnmpAuthType AuthProtocol = satNone;
    TCorvaneSnmpPrivType PrivProtocol = sptNone;
    TBytes AuthKey;
    TBytes PrivKey;
};

enum TCorvaneSnmpReplyCheck : uint8_t {
    rcOk = 0,
    rcAuthFailed = 1,
    rcLevelMismatch = 2,
    rcDecryptFailed = 3,
    rcMalformed = 4,
};

namespace Corvane::Snmp::Usm {

std::string OutcomeText(TCorvaneSnmpOutcome outcome);
std::string AuthTypeName(TCorvaneSnmpAuthType auth);
std::string PrivTypeName(TCorvaneSnmpPrivType priv);
// The outcome a usmStats report OID stands for (exact text); soReport for any other text.
TCorvaneSnmpOutcome ReportOidToOutcome(const std::string& oid);
// The error text of a report: "agent reported <outcome> (<oid>)".
std::string reportText(TCorvaneSnmpOutcome outcome, const std::string& oid);
// True for a Report, or for the Response that carries requestId.
bool answersRequest(const TCorvaneSnmpMessage& reply, int32_t requestId);
// Bytes of the truncated digest in messages; 0 for satNone.
int32_t AuthDigestLength(TCorvaneSnmpAuthType auth);
// Length of the localised privacy key; 0 for sptNone.
int32_t PrivKeyLength(TCorvaneSnmpPrivType priv);
// Throws ECorvaneException for privacy without authentication.
void CheckSecurityPair(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv);

// Every operation below throws ECorvaneException (code 0) for a configuration error: no
// algorithm, an empty passphrase, key or engine ID, a key or salt of the wrong length. They
// never throw for received data.
TCorvaneCryptoHashKind AuthHashKind(TCorvaneSnmpAuthType auth);
// The master key of a passphrase: the digest of a megabyte of the passphrase repeated.
TBytes PasswordToKey(TCorvaneSnmpAuthType auth, const std::string& passphrase);
// The master key bound to one engine: H(key | engineId | key).
TBytes LocalizeKey(TCorvaneSnmpAuthType auth, const TBytes& masterKey, const TBytes& engineId);
// The localised privacy key, extended to the privacy key length where the digest is shorter.
TBytes LocalizePrivKey(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                       const TBytes& privMasterKey, const TBytes& engineId);
// The truncated HMAC of the first length bytes; empty for satNone.
TBytes ComputeAuthDigest(TCorvaneSnmpAuthType auth, const TBytes& key, const uint8_t* data,
                         int64_t length);
// Checks the digest at offset in the first length bytes of message; the bytes are unchanged
// afterwards. The comparison takes the same time whatever the bytes.
bool VerifyAuthDigest(TCorvaneSnmpAuthType auth, const TBytes& key, TBytes& message,
                      int64_t length, int64_t offset, int64_t digestLength);
TBytes EncryptScopedPdu(TCorvaneSnmpPrivType priv, const TBytes& privKey, int32_t boots,
                        int32_t time, const TBytes& salt, const uint8_t* plaintext,
                        int64_t length);
// Empty for a bad salt or a block cipher text of a wrong length.
TBytes DecryptScopedPdu(TCorvaneSnmpPrivType priv, const TBytes& privKey, int32_t boots,
                        int32_t time, const TBytes& salt, const uint8_t* ciphertext,
                        int64_t length);
void InitSaltCounter(uint64_t& counter);
TBytes NextSalt(uint64_t& counter, TCorvaneSnmpPrivType priv, int32_t boots);
// Fills the v3 security fields of the message, encrypts its scoped PDU when privacy is on,
// encodes it and writes the digest into the bytes.
void BuildV3Request(TBytes& bytes, TCorvaneSnmpMessage& message, const TCorvaneSnmpUsmKeys& keys,
                    uint64_t& saltCounter, bool reportable);
// Decodes and checks a v3 reply (digest, decryption, security level) into the message.
TCorvaneSnmpReplyCheck ProcessV3Reply(TCorvaneSnmpMessage& message, TBytes& bytes, int64_t length,
                                      const TCorvaneSnmpUsmKeys& keys, bool& authenticated);

} // namespace Corvane::Snmp::Usm
