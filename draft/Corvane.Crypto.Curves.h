// ---- appended to Corvane.Crypto.h: elliptic curves ----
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
