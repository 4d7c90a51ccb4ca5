// USM key derivation, digests, privacy and the message-level request and reply processing.

#include "Corvane.Snmp.Usm.h"

#include <algorithm>
#include <cstring>

namespace Corvane::Snmp::Usm {

namespace {

constexpr int64_t kPasswordStreamBytes = 1048576;
constexpr size_t kSaltBytes = 8;

void wipe(TBytes& bytes) { Corvane::Crypto::WipeBytes(bytes); }

// Wipes a key on every way out of a scope.
struct WipeOnExit {
    TBytes& bytes;
    ~WipeOnExit() { wipe(bytes); }
};

bool isAes(TCorvaneSnmpPrivType priv) {
    return priv == sptAes128 || priv == sptAes192 || priv == sptAes192Cisco ||
           priv == sptAes256 || priv == sptAes256Cisco;
}

// 3DES and the "-C" AES kinds extend a short key by localising again; the others by hashing.
bool extendsByLocalisation(TCorvaneSnmpPrivType priv) {
    return priv == spt3Des || priv == sptAes192Cisco || priv == sptAes256Cisco;
}

int32_t cipherKeyLength(TCorvaneSnmpPrivType priv) {
    switch (priv) {
    case sptDes:
        return 8;
    case spt3Des:
        return 24;
    default:
        return PrivKeyLength(priv);
    }
}

void putBigEndian32(TBytes& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void checkPrivArguments(TCorvaneSnmpPrivType priv, const TBytes& privKey, int64_t length) {
    if (priv == sptNone)
        throw ECorvaneException("No SNMPv3 privacy algorithm is configured");
    int32_t needed = PrivKeyLength(priv);
    if (int64_t(privKey.size()) < needed)
        throw ECorvaneException("SNMPv3 " + PrivTypeName(priv) + " requires a " +
                                std::to_string(needed) + "-byte privacy key; received " +
                                std::to_string(privKey.size()) + " bytes");
    if (length < 0)
        throw ECorvaneException("SNMPv3 payload is too large");
}

// The cipher, its key and IV for one scoped PDU.
TCorvaneCryptoCipher makeCipher(TCorvaneSnmpPrivType priv, const TBytes& privKey, int32_t boots,
                                int32_t time, const TBytes& salt, TBytes& iv) {
    TBytes key(privKey.begin(), privKey.begin() + cipherKeyLength(priv));
    WipeOnExit keyWipe{key};
    iv.clear();
    if (isAes(priv)) {
        putBigEndian32(iv, uint32_t(boots));
        putBigEndian32(iv, uint32_t(time));
        iv.insert(iv.end(), salt.begin(), salt.end());
        return TCorvaneCryptoCipher(caAES, cmCFB128, key);
    }
    const uint8_t* preIv = privKey.data() + PrivKeyLength(priv) - 8;
    for (size_t i = 0; i < 8; ++i)
        iv.push_back(uint8_t(preIv[i] ^ salt[i]));
    return TCorvaneCryptoCipher(priv == sptDes ? caDES : ca3DES, cmCBC, key);
}

} // namespace

TCorvaneCryptoHashKind AuthHashKind(TCorvaneSnmpAuthType auth) {
    switch (auth) {
    case satMd5:
        return hkMD5;
    case satSha1:
        return hkSHA1;
    case satSha224:
        return hkSHA224;
    case satSha256:
        return hkSHA256;
    case satSha384:
        return hkSHA384;
    case satSha512:
        return hkSHA512;
    default:
        throw ECorvaneException("No SNMPv3 authentication algorithm is configured");
    }
}

TBytes PasswordToKey(TCorvaneSnmpAuthType auth, const std::string& passphrase) {
    if (passphrase.empty())
        throw ECorvaneException("SNMPv3 authentication password is empty");
    TCorvaneCryptoHash hash(AuthHashKind(auth));
    // Whole copies of the passphrase, so feeding prefixes of the block repeats it cyclically.
    size_t copies = std::max<size_t>(1, 4096 / passphrase.size());
    TBytes block;
    block.reserve(copies * passphrase.size());
    for (size_t i = 0; i < copies; ++i)
        block.insert(block.end(), passphrase.begin(), passphrase.end());
    WipeOnExit blockWipe{block};
    int64_t left = kPasswordStreamBytes;
    while (left > 0) {
        int64_t chunk = std::min<int64_t>(int64_t(block.size()), left);
        hash.UpdateBuffer(block.data(), chunk);
        left -= chunk;
    }
    return hash.Final();
}

TBytes LocalizeKey(TCorvaneSnmpAuthType auth, const TBytes& masterKey, const TBytes& engineId) {
    if (masterKey.empty())
        throw ECorvaneException("SNMPv3 master key is empty");
    if (engineId.empty())
        throw ECorvaneException("SNMPv3 key localisation requires the authoritative engine ID");
    TCorvaneCryptoHash hash(AuthHashKind(auth));
    hash.Update(masterKey);
    hash.Update(engineId);
    hash.Update(masterKey);
    return hash.Final();
}

TBytes LocalizePrivKey(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                       const TBytes& privMasterKey, const TBytes& engineId) {
    CheckSecurityPair(auth, priv);
    size_t length = size_t(PrivKeyLength(priv));
    if (length == 0)
        return {};
    TBytes key = LocalizeKey(auth, privMasterKey, engineId);
    while (key.size() < length) {
        TBytes more;
        if (extendsByLocalisation(priv)) {
            TBytes master = PasswordToKey(auth, std::string(key.begin(), key.end()));
            WipeOnExit masterWipe{master};
            more = LocalizeKey(auth, master, engineId);
        } else {
            more = Corvane::Crypto::HashBytes(AuthHashKind(auth), key);
        }
        size_t take = std::min(more.size(), length - key.size());
        key.insert(key.end(), more.begin(), more.begin() + take);
        wipe(more);
    }
    TBytes result(key.begin(), key.begin() + length);
    wipe(key);
    return result;
}

TBytes ComputeAuthDigest(TCorvaneSnmpAuthType auth, const TBytes& key, const uint8_t* data,
                         int64_t length) {
    if (auth == satNone)
        return {};
    if (key.empty())
        throw ECorvaneException("SNMPv3 localised key is empty");
    if (length < 0)
        throw ECorvaneException("SNMPv3 message is too large");
    TCorvaneCryptoHmac hmac(AuthHashKind(auth), key);
    if (length > 0)
        hmac.UpdateBuffer(data, length);
    TBytes digest = hmac.Final();
    digest.resize(size_t(AuthDigestLength(auth)));
    return digest;
}

bool VerifyAuthDigest(TCorvaneSnmpAuthType auth, const TBytes& key, TBytes& message,
                      int64_t length, int64_t offset, int64_t digestLength) {
    if (auth == satNone)
        return true;
    if (length < 0 || int64_t(message.size()) < length || offset < 0 ||
        digestLength != AuthDigestLength(auth) || length < digestLength ||
        offset > length - digestLength)
        return false;
    uint8_t* field = message.data() + offset;
    TBytes received(field, field + digestLength);
    std::memset(field, 0, size_t(digestLength));
    TBytes computed = ComputeAuthDigest(auth, key, message.data(), length);
    std::memcpy(field, received.data(), size_t(digestLength));
    uint8_t difference = 0;
    for (int64_t i = 0; i < digestLength; ++i)
        difference |= uint8_t(received[size_t(i)] ^ computed[size_t(i)]);
    return difference == 0;
}

TBytes EncryptScopedPdu(TCorvaneSnmpPrivType priv, const TBytes& privKey, int32_t boots,
                        int32_t time, const TBytes& salt, const uint8_t* plaintext,
                        int64_t length) {
    checkPrivArguments(priv, privKey, length);
    if (salt.size() != kSaltBytes)
        throw ECorvaneException("SNMPv3 msgPrivacyParameters must be 8 bytes; received " +
                                std::to_string(salt.size()) + " bytes");
    TBytes payload(plaintext, plaintext + length);
    if (!isAes(priv))
        payload.resize((payload.size() + 7) / 8 * 8, 0);
    TBytes iv;
    TCorvaneCryptoCipher cipher = makeCipher(priv, privKey, boots, time, salt, iv);
    TBytes result = cipher.Encrypt(payload, iv);
    wipe(payload);
    wipe(iv);
    return result;
}

TBytes DecryptScopedPdu(TCorvaneSnmpPrivType priv, const TBytes& privKey, int32_t boots,
                        int32_t time, const TBytes& salt, const uint8_t* ciphertext,
                        int64_t length) {
    checkPrivArguments(priv, privKey, length);
    if (salt.size() != kSaltBytes)
        return {};
    if (!isAes(priv) && (length == 0 || length % 8 != 0))
        return {};
    TBytes data(ciphertext, ciphertext + length);
    TBytes iv;
    TCorvaneCryptoCipher cipher = makeCipher(priv, privKey, boots, time, salt, iv);
    TBytes result = cipher.Decrypt(data, iv);
    wipe(iv);
    return result;
}

void InitSaltCounter(uint64_t& counter) {
    TBytes random = Corvane::Crypto::RandomBytes(8);
    counter = 0;
    for (uint8_t b : random)
        counter = (counter << 8) | b;
}

TBytes NextSalt(uint64_t& counter, TCorvaneSnmpPrivType priv, int32_t boots) {
    uint64_t value = counter++;
    TBytes salt;
    if (isAes(priv)) {
        putBigEndian32(salt, uint32_t(value >> 32));
        putBigEndian32(salt, uint32_t(value));
    } else {
        putBigEndian32(salt, uint32_t(boots));
        putBigEndian32(salt, uint32_t(value));
    }
    return salt;
}

void BuildV3Request(TBytes& bytes, TCorvaneSnmpMessage& message, const TCorvaneSnmpUsmKeys& keys,
                    uint64_t& saltCounter, bool reportable) {
    CheckSecurityPair(keys.AuthProtocol, keys.PrivProtocol);
    bool auth = keys.AuthProtocol != satNone;
    bool priv = keys.PrivProtocol != sptNone;
    message.Version = svV3;
    message.SecurityModel = 3;
    message.MsgFlags = uint8_t((reportable ? 4 : 0) | (auth ? 1 : 0) | (priv ? 2 : 0));
    message.AuthParams.assign(size_t(AuthDigestLength(keys.AuthProtocol)), 0);
    message.PrivParams.clear();
    message.EncryptedPdu.clear();
    if (priv) {
        TBytes salt = NextSalt(saltCounter, keys.PrivProtocol, message.EngineBoots);
        TBytes plaintext = message.EncodeScopedPdu();
        message.PrivParams = salt;
        message.EncryptedPdu =
            EncryptScopedPdu(keys.PrivProtocol, keys.PrivKey, message.EngineBoots,
                             message.EngineTime, salt, plaintext.data(), int64_t(plaintext.size()));
        wipe(plaintext);
    }
    bytes = message.Encode();
    if (auth) {
        TBytes digest =
            ComputeAuthDigest(keys.AuthProtocol, keys.AuthKey, bytes.data(), int64_t(bytes.size()));
        std::memcpy(bytes.data() + message.AuthParamsOffset, digest.data(), digest.size());
    }
}

TCorvaneSnmpReplyCheck ProcessV3Reply(TCorvaneSnmpMessage& message, TBytes& bytes, int64_t length,
                                      const TCorvaneSnmpUsmKeys& keys, bool& authenticated) {
    authenticated = false;
    if (length <= 0 || length > int64_t(bytes.size()) ||
        message.Decode(bytes, size_t(length)) != sdeNone)
        return rcMalformed;
    bool flagAuth = message.MsgFlags & 1;
    bool flagPriv = message.MsgFlags & 2;
    if (flagPriv && !flagAuth)
        return rcLevelMismatch;
    if (keys.AuthProtocol != satNone && flagAuth) {
        if (!VerifyAuthDigest(keys.AuthProtocol, keys.AuthKey, bytes, length,
                              message.AuthParamsOffset, int64_t(message.AuthParams.size())))
            return rcAuthFailed;
        authenticated = true;
    }
    if (flagPriv) {
        if (!authenticated)
            return rcLevelMismatch;
        if (keys.PrivProtocol == sptNone || message.EncryptedPdu.empty())
            return rcDecryptFailed;
        TBytes plaintext = DecryptScopedPdu(
            keys.PrivProtocol, keys.PrivKey, message.EngineBoots, message.EngineTime,
            message.PrivParams, message.EncryptedPdu.data(), int64_t(message.EncryptedPdu.size()));
        WipeOnExit plainWipe{plaintext};
        if (plaintext.empty())
            return rcDecryptFailed;
        if (message.DecodeScopedPdu(plaintext.data(), plaintext.size()) != sdeNone)
            return rcMalformed;
    }
    if (message.PduType != pduReport &&
        (flagAuth != (keys.AuthProtocol != satNone) || flagPriv != (keys.PrivProtocol != sptNone)))
        return rcLevelMismatch;
    return rcOk;
}

} // namespace Corvane::Snmp::Usm
