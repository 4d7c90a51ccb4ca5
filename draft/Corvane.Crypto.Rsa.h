// ---- appended to Corvane.Crypto.h: RSA signatures and modular powers ----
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
