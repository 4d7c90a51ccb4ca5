#pragma once
// The crypto facade: hashes, HMACs and ciphers chosen by one-byte selectors, one-shot helpers,
// HKDF-Expand and random bytes. Every rejected argument raises ECorvaneCryptoError with a
// plain message; nothing is returned half done. Objects belong to one thread at a time; the
// free functions may run on several threads at once.

#include "Corvane.Crypto.HashAlgorithm.h"
#include "Corvane.Crypto.Hmac.h"
#include "Corvane.Crypto.SymmetricAlgorithm.h"
#include "Corvane.Crypto.Support.h"
#include "Corvane.Crypto.Types.h"
#include "DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

// Digest bytes: 16, 20, 28, 32, 48, 64. The numbering is SNMP's authentication protocol
// numbering minus one.
enum TCorvaneCryptoHashKind : uint8_t { hkMD5, hkSHA1, hkSHA224, hkSHA256, hkSHA384, hkSHA512 };

// Block sizes 16, 8, 8, 64; keys of 16/24/32, 8, 16/24 and 32 bytes.
enum TCorvaneCryptoCipherAlgorithm : uint8_t { caAES, caDES, ca3DES, caChaCha20Poly1305 };

// IV lengths: none for ECB, the block size for CBC and CTR, 16 for CFB128 (AES only), a
// 12-byte nonce for AEAD (AES-GCM or ChaCha20-Poly1305). CTR counts with the whole block as a
// big-endian number.
enum TCorvaneCryptoCipherMode : uint8_t { cmECB, cmCBC, cmCTR, cmCFB128, cmAEAD };

class TCorvaneCryptoHash {
public:
    // "Unsupported hash algorithm" for a kind outside the enumeration.
    explicit TCorvaneCryptoHash(TCorvaneCryptoHashKind kind);

    void Update(const TBytes& bytes);
    // "Buffer range is out of bounds" for a range outside the array.
    void UpdateRange(const TBytes& bytes, int32_t offset, int32_t count);
    // Checks as Corvane::Crypto::CheckBuffer.
    void UpdateBuffer(const void* buffer, int64_t size);
    // The digest of everything fed since construction or the last Final; then starts over.
    TBytes Final();
    int32_t GetDigestSize() const;

    TCorvaneCryptoHashKind Kind;

private:
    std::unique_ptr<THashAlgorithm> m_algorithm;
};

class TCorvaneCryptoHmac {
public:
    TCorvaneCryptoHmac(TCorvaneCryptoHashKind kind, const TBytes& key);

    // Starts the MAC over with the same key.
    void Reset();
    void Update(const TBytes& bytes);
    void UpdateRange(const TBytes& bytes, int32_t offset, int32_t count);
    void UpdateBuffer(const void* buffer, int64_t size);
    // The MAC of everything fed since construction, the last Final or Reset; then starts over.
    TBytes Final();
    int32_t GetDigestSize() const;

    TCorvaneCryptoHashKind Kind;

private:
    std::unique_ptr<THMAC> m_hmac;
};

class TCorvaneCryptoCipher {
public:
    // Throws for an unsupported mode or algorithm, a mode the algorithm cannot do, or a key of
    // the wrong length ("Invalid key size for %s: expected %s bits").
    TCorvaneCryptoCipher(TCorvaneCryptoCipherAlgorithm algorithm, TCorvaneCryptoCipherMode mode,
                         const TBytes& key);

    int32_t GetBlockSize() const;
    // "ECB mode does not use an IV" or "Invalid IV or nonce size: expected %d bytes, received %d".
    void CheckIV(const TBytes& iv) const;
    // A fresh array of the data's length; each call starts from its own IV. No padding.
    TBytes Encrypt(const TBytes& data, const TBytes& iv);
    TBytes Decrypt(const TBytes& data, const TBytes& iv);
    // AEAD encryption with a fresh nonce per call; a 16-byte tag.
    void Seal(const TBytes& plaintext, const TBytes& nonce, const TBytes& aad, TBytes& ciphertext,
              TBytes& tag);
    // AEAD decryption: false with an empty plaintext when the tag is not 16 bytes or does not
    // match. Throws for misuse (not AEAD, bad nonce).
    [[nodiscard]] bool Open(const TBytes& ciphertext, const TBytes& nonce, const TBytes& aad,
                            const TBytes& tag, TBytes& plaintext);

    TCorvaneCryptoCipherAlgorithm Algorithm;
    TCorvaneCryptoCipherMode Mode;

private:
    TBytes transform(const TBytes& data, const TBytes& iv, bool encrypting);
    TBytes transformCfb128(const TBytes& data, const TBytes& iv, bool encrypting);

    std::unique_ptr<TSymmetricAlgorithm> m_algorithm;
};

namespace Corvane::Crypto {

// Digest length of a kind; "Unsupported hash algorithm" otherwise.
int32_t DigestLength(TCorvaneCryptoHashKind kind);
std::unique_ptr<THashAlgorithm> CreateHashAlgorithm(TCorvaneCryptoHashKind kind);
THashAlgorithmClass HashAlgorithmClass(TCorvaneCryptoHashKind kind);
// "Unsupported cipher algorithm" for an algorithm outside the enumeration.
std::unique_ptr<TSymmetricAlgorithm> CreateSymmetricAlgorithm(TCorvaneCryptoCipherAlgorithm algorithm);
// The ASN.1 document kind when it is 0..10; "Unsupported ASN.1 format" otherwise.
uint8_t CheckAsn1Format(uint8_t kind);

void CheckRange(const TBytes& bytes, int32_t offset, int32_t count);
void CheckBuffer(const void* buffer, int64_t size);
void CheckLength(const TBytes& bytes, const std::string& name);
void CopyBytes(TBytes& target, const TBytes& source);

TBytes HashBytes(TCorvaneCryptoHashKind kind, const TBytes& data);
TBytes HashBuffer(TCorvaneCryptoHashKind kind, const void* buffer, int64_t size);
TBytes HmacBytes(TCorvaneCryptoHashKind kind, const TBytes& key, const TBytes& data);
TBytes HmacDigest(TCorvaneCryptoHashKind kind, const TBytes& key, const TBytes& data);
// HKDF-Expand (RFC 5869): at most 255 MAC lengths of output.
TBytes HkdfExpand(TCorvaneCryptoHashKind kind, const TBytes& prk, const TBytes& info,
                  int32_t length);
// count bytes from the system random source; "Random byte count must not be negative".
TBytes RandomBytes(int32_t count);
// Fills a non-empty array in place; an empty one is left alone.
void FillRandomBytes(TBytes& bytes);

// Zero-fill, then empty.
void WipeBytes(TBytes& bytes);
// Wipes the array when the scope ends, on every path.
struct TByteWipe {
    TBytes& bytes;
    ~TByteWipe() { WipeBytes(bytes); }
};
// Equal lengths and equal bytes; visits every byte whatever the contents.
bool SameBytes(const TBytes& a, const TBytes& b);
void StripLeadingZeros(TBytes& dest, const TBytes& source);
bool LessBigEndian(const TBytes& a, const TBytes& b);
int32_t BitLengthBigEndian(const TBytes& bytes);

} // namespace Corvane::Crypto

// Elliptic curves.
struct TCorvaneCryptoECParameters;
class TCorvaneCryptoECCryptographyFp;

namespace Corvane::Crypto {

// X25519(PrivateKey, 9). "X25519 private key must be 32 bytes" for another length.
TBytes X25519PublicKey(const TBytes& PrivateKey);
// X25519(PrivateKey, PeerPublicKey); lengths checked private key first; "X25519 produced an
// all-zero secret" for a small-order peer value.
TBytes X25519SharedSecret(const TBytes& PrivateKey, const TBytes& PeerPublicKey);

// Curve codes: 0 P-256, 1 P-384, 2 P-521; others raise "Unsupported elliptic curve".
void EcPublicKey(TBytes& Result, uint8_t Curve, const TBytes& PrivateKey);
void EcdhSharedSecret(TBytes& Result, uint8_t Curve, const TBytes& PrivateKey,
                      const TBytes& PeerPublicKey);
// False for a bad signature or public key; raises only for an unsupported curve.
bool EcdsaVerify(uint8_t Curve, const TBytes& Digest, const TBytes& Signature,
                 const TBytes& PublicKey);
void FillNistParameters(TCorvaneCryptoECParameters& Params, uint8_t Curve);
std::unique_ptr<TCorvaneCryptoECCryptographyFp> CreateNistCurve(uint8_t Curve);

} // namespace Corvane::Crypto

// RSA signatures and modular powers.
namespace Corvane::Crypto {

// True only for a valid PKCS#1 v1.5 (Padding 0) or PSS (Padding 1) signature of Digest;
// every malformed input gives false. Raises only for an unsupported hash kind.
bool RsaVerify(uint8_t HashKind, uint8_t Padding, const TBytes& Digest, const TBytes& Signature,
               const TBytes& Modulus, const TBytes& Exponent, int32_t SaltLength);
// Base^Exponent mod Modulus in exactly the modulus' length; not constant-time.
TBytes ModPowPublic(const TBytes& Base, const TBytes& Exponent, const TBytes& Modulus);
// Base^SecretExponent mod Modulus in constant time with respect to the exponent.
TBytes ModPowSecret(const TBytes& Base, const TBytes& SecretExponent, const TBytes& Modulus);
TBytes RsaDigestInfoPrefix(uint8_t HashKind);
TBytes Mgf1(uint8_t HashKind, const TBytes& Seed, int32_t MaskLength);
bool EmsaPkcs1v15Verify(uint8_t HashKind, const TBytes& Digest, const TBytes& EncodedMessage);
bool EmsaPssVerify(uint8_t HashKind, const TBytes& Digest, const TBytes& EncodedMessage,
                   int32_t ModulusBits, int32_t SaltLength);

TLongWordArr BytesToLimbs(const TBytes& Bytes, int32_t LimbCount);
bool LimbsLess(const TLongWordArr& A, const TLongWordArr& B);
uint32_t MontgomeryNPrime(uint32_t N0);
TLongWordArr MontgomeryMultiply(const TLongWordArr& A, const TLongWordArr& B,
                                const TLongWordArr& N, uint32_t NPrime);
TLongWordArr MontgomeryRSquared(const TLongWordArr& N);
TBytes ModPowMontgomery(const TBytes& Base, const TBytes& Exponent, const TBytes& Modulus);

} // namespace Corvane::Crypto

// ASN.1 documents.
class TCorvaneCryptoASN1Compiler;
class TCorvaneCryptoLexemInfo;

// One DER structure read against a built-in schema: format 0 X.509 certificate, 1 ECDSA
// signature value, 2 PKCS#1 RSA public key, 3 PKCS#1 RSA private key, 4 RSASSA-PSS parameters,
// and the X.509 extension values 5 basicConstraints, 6 keyUsage, 7 extKeyUsage, 8 GeneralNames
// (subjectAltName), 9 subjectKeyIdentifier, 10 authorityKeyIdentifier.
// Values are read by element name (case-insensitive); items of repeated elements by name and
// index. Wipes its copy of the data when freed.
class TCorvaneCryptoAsn1Document {
public:
    // "Unsupported ASN.1 format", "The ASN.1 document is malformed" when the data does not
    // match; malformed encodings raise seInvalidDataFormat.
    TCorvaneCryptoAsn1Document(uint8_t format, const TBytes& data);
    ~TCorvaneCryptoAsn1Document();

    // Content bytes (a BIT STRING without its unused-bit count); empty for an absent element.
    TBytes ReadBytes(const std::string& name);
    // Big-endian magnitude of a non-negative INTEGER without leading zeros.
    TBytes ReadInteger(const std::string& name);
    // Dotted text of an OBJECT IDENTIFIER; seCannotConvert for another type.
    std::string ReadOid(const std::string& name);
    // False for an optional element the data leaves out.
    bool IsPresent(const std::string& name);
    // The element's whole encoding: identifier, length and content; empty when absent.
    TBytes ReadRaw(const std::string& name);
    // absentValue for an absent element (a field with DEFAULT); seCannotConvert for another type.
    bool ReadBoolean(const std::string& name, bool absentValue);
    // A UTCTime or GeneralizedTime as local time; seCannotConvert for another type.
    TDateTime ReadDateTime(const std::string& name);

    // Items of a repeated element (SEQUENCE OF, SET OF); 0 when it is absent.
    int32_t GetItemCount(const std::string& name);
    // Values inside item index of a repeated element: its element child by name, or the item's
    // single element when child is empty. seInvalidInputArgs for an index out of range.
    TBytes ReadItemBytes(const std::string& name, int32_t index, const std::string& child);
    TBytes ReadItemRaw(const std::string& name, int32_t index, const std::string& child);
    std::string ReadItemOid(const std::string& name, int32_t index, const std::string& child);
    bool ReadItemBoolean(const std::string& name, int32_t index, const std::string& child,
                         bool absentValue);

private:
    TCorvaneCryptoLexemInfo* element(const std::string& name);
    TCorvaneCryptoLexemInfo* itemElement(const std::string& name, int32_t index,
                                         const std::string& child);

    std::unique_ptr<TCorvaneCryptoASN1Compiler> m_compiler;
};
