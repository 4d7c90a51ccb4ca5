#pragma once
// Elliptic curves y^2 = x^3 + ax + b over a prime field on big integers: Jacobian points,
// width-5 signed-digit scalar multiplication, point encoding and ECDSA verification. Public
// values only; signing goes to the fixed-size constant-time curve code.

#include "Corvane.Crypto.BigInteger.h"

#include <cstdint>
#include <memory>
#include <string>

struct TCorvaneCryptoECParameters {
    uint8_t Curve = 0; // 1 P-256, 2 P-384, 3 P-521
    int32_t KeySize = 0;
    std::string P, A, B, Gx, Gy, N; // hexadecimal
};

class TCorvaneCryptoCustomECPoint {
public:
    virtual ~TCorvaneCryptoCustomECPoint() = default;
    virtual const char* ClassName() const = 0;
    virtual void Assign(const TCorvaneCryptoCustomECPoint* Source) = 0;
    virtual bool IsEqual(const TCorvaneCryptoCustomECPoint* Other) const = 0;
};

// (X, Y, Z) stands for (X / Z^2, Y / Z^3); Z = 0 is infinity, Z = 1 affine. Coordinates may be
// null.
class TCorvaneCryptoECPointBI : public TCorvaneCryptoCustomECPoint {
public:
    const char* ClassName() const override { return "TCorvaneCryptoECPointBI"; }
    // Copies the coordinates; EConvertError "Cannot assign %s to %s" for another class.
    void Assign(const TCorvaneCryptoCustomECPoint* Source) override;
    // Compares coordinates, not the points they stand for.
    bool IsEqual(const TCorvaneCryptoCustomECPoint* Other) const override;
    bool AtInfinity() const { return !Z || Z->IsNegativeOrZero(); }

    PBigInteger X, Y, Z;
};

using PCorvaneCryptoECPointBI = std::unique_ptr<TCorvaneCryptoECPointBI>;

class TCorvaneCryptoCustomECCryptography {
public:
    TCorvaneCryptoCustomECCryptography() = default;
    explicit TCorvaneCryptoCustomECCryptography(const TCorvaneCryptoECParameters& Params)
        : Initialized(true), KeySize(Params.KeySize) {}
    virtual ~TCorvaneCryptoCustomECCryptography() = default;

    virtual const char* ClassName() const = 0;
    virtual int32_t FieldBits() const = 0;
    virtual void Assign(const TCorvaneCryptoCustomECCryptography* Source);
    virtual bool IsEqual(const TCorvaneCryptoCustomECCryptography* Other) const = 0;
    virtual PCorvaneCryptoECPointBI MultiplyPoint(const TCorvaneCryptoCustomECPoint& Point,
                                                  const TBigInteger& Scalar) const = 0;
    virtual PCorvaneCryptoECPointBI DecodePoint(const TBytes& Bytes, int32_t Offset,
                                                int32_t Count) const = 0;
    virtual TBytes EncodePoint(const TCorvaneCryptoCustomECPoint& Point) const = 0;
    virtual void GenerateKey() const = 0;
    virtual void Sign(TBytes& Signature, const TBytes& Digest,
                      const TBigInteger& PrivateKey) const = 0;
    virtual bool Verify(const TBytes& Digest, const TBytes& Signature,
                        const TCorvaneCryptoCustomECPoint& PublicPoint) const = 0;

    bool Initialized = false;
    int32_t KeySize = 0;
};

class TCorvaneCryptoECCryptographyBI : public TCorvaneCryptoCustomECCryptography {
public:
    TCorvaneCryptoECCryptographyBI() = default;
    // Parses the hexadecimal parameters (errors as CreateFromText) and prepares P.
    explicit TCorvaneCryptoECCryptographyBI(const TCorvaneCryptoECParameters& Params);

    int32_t FieldBits() const override { return P->BitLength(); }
    void Assign(const TCorvaneCryptoCustomECCryptography* Source) override;
    bool IsEqual(const TCorvaneCryptoCustomECCryptography* Other) const override;
    // seInvalidInputArgs unless Point is a normalised TCorvaneCryptoECPointBI.
    PCorvaneCryptoECPointBI MultiplyPoint(const TCorvaneCryptoCustomECPoint& Point,
                                          const TBigInteger& Scalar) const override;
    // seInvalidEcPointFormat for a bad range, length, prefix, coordinate or off-curve point.
    PCorvaneCryptoECPointBI DecodePoint(const TBytes& Bytes, int32_t Offset,
                                        int32_t Count) const override;
    TBytes EncodePoint(const TCorvaneCryptoCustomECPoint& Point) const override;
    void GenerateKey() const override;
    void Sign(TBytes& Signature, const TBytes& Digest,
              const TBigInteger& PrivateKey) const override;
    // False for any malformed, out-of-range or wrong signature; never raises for those.
    bool Verify(const TBytes& Digest, const TBytes& Signature,
                const TCorvaneCryptoCustomECPoint& PublicPoint) const override;

    virtual void NegatePoint(TCorvaneCryptoECPointBI& Point) const = 0;
    virtual void AddPoints(const TCorvaneCryptoECPointBI& P1, const TCorvaneCryptoECPointBI& P2,
                           TCorvaneCryptoECPointBI& Result) const = 0;
    virtual void DoublePoint(const TCorvaneCryptoECPointBI& Point,
                             TCorvaneCryptoECPointBI& Result) const = 0;
    virtual void NormalizePoint(TCorvaneCryptoECPointBI& Point) const = 0;
    virtual bool NeedsNormalizedTable() const { return false; }
    virtual bool IsOnCurve(const TCorvaneCryptoECPointBI* Point) const = 0;
    virtual void PrepareField() const = 0;

    PBigInteger P, A, B, N;
    PCorvaneCryptoECPointBI G;
};

class TCorvaneCryptoECCryptographyFp : public TCorvaneCryptoECCryptographyBI {
public:
    using TCorvaneCryptoECCryptographyBI::TCorvaneCryptoECCryptographyBI;
    explicit TCorvaneCryptoECCryptographyFp(const TCorvaneCryptoECParameters& Params);

    const char* ClassName() const override { return "TCorvaneCryptoECCryptographyFp"; }
    void NegatePoint(TCorvaneCryptoECPointBI& Point) const override;
    void AddPoints(const TCorvaneCryptoECPointBI& P1, const TCorvaneCryptoECPointBI& P2,
                   TCorvaneCryptoECPointBI& Result) const override;
    void DoublePoint(const TCorvaneCryptoECPointBI& Point,
                     TCorvaneCryptoECPointBI& Result) const override;
    // sePointAtInfinity for the point at infinity.
    void NormalizePoint(TCorvaneCryptoECPointBI& Point) const override;
    // "The EC curve is not initialized" without P, A or B.
    bool IsOnCurve(const TCorvaneCryptoECPointBI* Point) const override;
    // seEcNotInitialized without P.
    void PrepareField() const override;
};

namespace Corvane::Crypto::EcCryptography {

// Width-5 signed digits of a non-negative scalar, lowest first (odd, -15..15, or 0).
std::vector<int8_t> RecodeScalar(const TBigInteger& Scalar);

// Strict DER ECDSA signature: SEQUENCE { INTEGER r, INTEGER s }, minimal, non-negative.
// False for anything else; r and s are the unsigned big-endian value bytes.
bool ParseDerSignature(const TBytes& Signature, TBytes& R, TBytes& S);

} // namespace Corvane::Crypto::EcCryptography
