// Elliptic-curve entry points of the facade: X25519, NIST public keys, ECDH and ECDSA checks.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.BigInteger.h"
#include "Corvane.Crypto.EcCryptography.h"
#include "Corvane.Crypto.Support.h"
#include "Corvane.Crypto.X25519.h"

#include <algorithm>
#include <array>

namespace Corvane::Crypto {

namespace {

// The index is unsigned, so testing the upper bound is enough to limit it to 0, 1 and 2.
void checkCurve(uint8_t curve) {
    if (curve > 2)
        throw ECorvaneCryptoError("Unsupported elliptic curve");
}

void checkX25519Length(const TBytes& key, const char* name) {
    if (key.size() != 32)
        throw ECorvaneCryptoError(std::string(name) + " must be 32 bytes");
}

// Pads on the left with zeros: "1f" with 4 digits becomes "001f". Text already long enough is
// returned unchanged, never cut.
std::string pad(const std::string& hex, size_t digits) {
    return std::string(digits > hex.size() ? digits - hex.size() : 0, '0') + hex;
}

} // namespace

TBytes X25519PublicKey(const TBytes& PrivateKey) {
    checkX25519Length(PrivateKey, "X25519 private key");
    // Only the first byte of base is 9 and the rest are zero. Read as a little-endian number this
    // is u = 9, the X25519 base point.
    std::array<uint8_t, 32> key{}, base{9}, out{};
    std::copy(PrivateKey.begin(), PrivateKey.end(), key.begin());
    X25519ScalarMult(out.data(), key.data(), base.data());
    TBytes result(out.begin(), out.end());
    BigInteger::SecureZero(key.data(), key.size());
    BigInteger::SecureZero(out.data(), out.size());
    return result;
}

TBytes X25519SharedSecret(const TBytes& PrivateKey, const TBytes& PeerPublicKey) {
    checkX25519Length(PrivateKey, "X25519 private key");
    checkX25519Length(PeerPublicKey, "X25519 public key");
    std::array<uint8_t, 32> key{}, peer{}, out{};
    std::copy(PrivateKey.begin(), PrivateKey.end(), key.begin());
    std::copy(PeerPublicKey.begin(), PeerPublicKey.end(), peer.begin());
    X25519ScalarMult(out.data(), key.data(), peer.data());
    // Collects the bits of every output byte, so it stays 0 only if the whole output is zero. A
    // peer point of small order leads to that, and the secret would then not depend on the private
    // key.
    uint8_t any = 0;
    for (uint8_t b : out)
        any |= b;
    TBytes result(out.begin(), out.end());
    BigInteger::SecureZero(key.data(), key.size());
    BigInteger::SecureZero(out.data(), out.size());
    // Tested after the stack arrays are wiped, so the throwing path leaves no key copy in them
    // either.
    if (any == 0) {
        WipeBytes(result);
        throw ECorvaneCryptoError("X25519 produced an all-zero secret");
    }
    return result;
}

void EcPublicKey(TBytes& Result, uint8_t Curve, const TBytes& PrivateKey) {
    checkCurve(Curve);
    Backend::NistPublicKey(Result, Curve, PrivateKey);
}

void EcdhSharedSecret(TBytes& Result, uint8_t Curve, const TBytes& PrivateKey,
                      const TBytes& PeerPublicKey) {
    checkCurve(Curve);
    Backend::NistSharedSecret(Result, Curve, PrivateKey, PeerPublicKey);
}

void FillNistParameters(TCorvaneCryptoECParameters& Params, uint8_t Curve) {
    // Reset before the curve is checked, so a refused index leaves default values in Params and
    // not those of an earlier curve.
    Params = TCorvaneCryptoECParameters{};
    checkCurve(Curve);
    const Backend::TNistHexParams& text = Backend::NistCurveText(Curve);
    // The length of the prime's text sets the field width: 64 hex digits give a KeySize of 32
    // bytes.
    const size_t digits = std::string(text.P).size();
    // The record numbers curves from 1 while the facade counts from 0, so index 2 is stored as 3.
    Params.Curve = uint8_t(Curve + 1);
    Params.KeySize = int32_t(digits / 2);
    Params.P = text.P;
    // The table has no text for A because these curves use a = p - 3. The result is padded to the
    // width of P, since the conversion need not write leading zeros.
    auto a = TBigInteger::Subtract(*TBigInteger::CreateFromText(text.P, 16),
                                   *TBigInteger::CreateFromInt64(3));
    Params.A = pad(a->ToRadixString(16), digits);
    Params.B = text.B;
    Params.Gx = text.Gx;
    Params.Gy = text.Gy;
    Params.N = text.N;
}

std::unique_ptr<TCorvaneCryptoECCryptographyFp> CreateNistCurve(uint8_t Curve) {
    TCorvaneCryptoECParameters params;
    FillNistParameters(params, Curve);
    return std::make_unique<TCorvaneCryptoECCryptographyFp>(params);
}

bool EcdsaVerify(uint8_t Curve, const TBytes& Digest, const TBytes& Signature,
                 const TBytes& PublicKey) {
    // A single zero byte encodes the point at infinity, which can't be a public key. It is
    // answered with false before the curve check, so here even an unsupported index does not
    // throw.
    if (PublicKey.size() == 1 && PublicKey[0] == 0)
        return false;
    checkCurve(Curve);
    return Backend::NistVerify(Curve, Digest, Signature, PublicKey);
}

} // namespace Corvane::Crypto
