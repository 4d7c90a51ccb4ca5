#pragma once
// The key schedule's primitives: the handshake transcript, HKDF-Expand-Label and Derive-Secret
// of TLS 1.3, the Finished value, the PRFs of TLS 1.0 to 1.2, the signature-scheme table and the
// server's public key from its certificate. Every result is a new array the caller wipes; every
// failure raises ECorvaneTlsError.

#include "Corvane.Tls.Types.h"

#include <cstdint>
#include <memory>
#include <string>

// The handshake messages of one connection, in order, with their 4-byte headers (at most
// 32 MiB); hashed on demand. Clear and the destructor wipe the bytes.
class TCorvaneTlsTranscript {
public:
    TCorvaneTlsTranscript() = default;
    TCorvaneTlsTranscript(const TCorvaneTlsTranscript&) = delete;
    TCorvaneTlsTranscript& operator=(const TCorvaneTlsTranscript&) = delete;
    ~TCorvaneTlsTranscript();

    // One whole handshake message; a header that does not fit raises alert 50.
    void AddMessage(const TBytes& message);
    TBytes GetHash(TCorvaneCryptoHashKind kind) const;
    // MD5 then SHA-1 of the transcript (36 bytes): the handshake hash of TLS 1.0 and 1.1.
    TBytes GetLegacyHash() const;
    // The transcript becomes one message_hash message over its own hash (after a
    // HelloRetryRequest).
    void ReplaceWithMessageHash(TCorvaneCryptoHashKind kind);
    void Clear();

    TBytes Data; // its length is the capacity
    int32_t Count = 0;

private:
    void reserve(int64_t size);
};

// One signature scheme of the table; fields the table leaves out are 0 or false.
struct TCorvaneTlsSchemeInfo {
    uint8_t Kind = 0; // 1 RSA, 2 ECDSA
    TCorvaneCryptoHashKind Hash = hkMD5;
    uint8_t Curve = 0;
    bool IsPss = false;
    bool Tls13Allowed = false;
};

// The public key of the server's leaf certificate: RSA or EC on P-256, P-384 or P-521.
class TCorvaneTlsPeerKey {
public:
    TCorvaneTlsPeerKey() = default;
    TCorvaneTlsPeerKey(const TCorvaneTlsPeerKey&) = delete;
    TCorvaneTlsPeerKey& operator=(const TCorvaneTlsPeerKey&) = delete;
    ~TCorvaneTlsPeerKey();

    // The key from the subjectPublicKeyInfo of a whole DER certificate. A key outside the
    // accepted kinds and sizes raises alert 42; data that does not fit the certificate or
    // RSAPublicKey layout raises the ASN.1 reader's ECorvaneCryptoError.
    static std::unique_ptr<TCorvaneTlsPeerKey> FromSubjectPublicKeyInfo(const TBytes& certificate);

    // True for a valid signature of data under the scheme and this key; never raises for a bad
    // signature or an unknown scheme.
    bool VerifySignature(uint16_t scheme, const TBytes& data, const TBytes& signature,
                         bool isTls13) const;
    // The TLS 1.0/1.1 ServerKeyExchange check: ECDSA over SHA-1, or RSA over MD5 and SHA-1
    // without DigestInfo.
    bool VerifyLegacySignature(const TBytes& data, const TBytes& signature) const;
    // RSAES-PKCS1-v1_5 encryption of the pre-master secret; a modulus-length result.
    TBytes EncryptPremaster(const TBytes& plaintext) const;

    uint8_t Kind = 0;  // 1 RSA, 2 EC
    uint8_t Curve = 0; // EC: 0 P-256, 1 P-384, 2 P-521
    TBytes Modulus;    // RSA n, big-endian without leading zeros
    TBytes Exponent;   // RSA e, the same form
    TBytes Point;      // EC: 0x04, X, Y
};

namespace Corvane::Tls::Keys {

// "TLS label is not ASCII" for a character at or above 0x80.
TBytes LabelToBytes(const std::string& label);
TBytes ConcatBytes(const TBytes& a, const TBytes& b);
int32_t HashDigestSize(TCorvaneCryptoHashKind kind);
// Shorter first, then big-endian order; false for equal arrays.
bool BytesLessThan(const TBytes& a, const TBytes& b);

// HKDF-Expand-Label with the "tls13 " prefix (RFC 8446 7.1).
TBytes HkdfExpandLabel(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
                       const TBytes& context, int32_t length);
// Derive-Secret over a transcript hash already computed; both inputs digest-sized.
TBytes DeriveSecret(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
                    const TBytes& transcriptHash);
// The TLS 1.3 Finished verify data under the traffic secret baseKey.
TBytes FinishedVerifyData(TCorvaneCryptoHashKind kind, const TBytes& baseKey,
                          const TBytes& transcriptHash);
// P_hash over label and seed; with SHA-256 or SHA-384 the TLS 1.2 PRF.
TBytes PHash(TCorvaneCryptoHashKind kind, const TBytes& secret, const std::string& label,
             const TBytes& seed, int32_t length);
// The TLS 1.0/1.1 PRF: P_MD5 over the first half of the secret XOR P_SHA-1 over the second.
TBytes PrfMd5Sha1(const TBytes& secret, const std::string& label, const TBytes& seed,
                  int32_t length);

// False for a code the table does not know.
bool GetSignatureScheme(uint16_t code, TCorvaneTlsSchemeInfo& info);

} // namespace Corvane::Tls::Keys
