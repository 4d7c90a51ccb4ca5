// The elliptic-curve entry points and the curves over big integers, with OpenSSL as oracle.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.EcCryptography.h"
#include "Corvane.Crypto.Support.h"

#include "CryptoVectors.h"
#include "OpenSslCurveKey.h"

#include <gtest/gtest.h>
#include <openssl/ecdsa.h>

#include <functional>
#include <random>

using CryptoVectors::CryptoErrorOf;
using CryptoVectors::RandomBytes;

TEST(CorvaneCryptoCurvesTest, VerifiesOpenSslSignaturesAndRefusesTamperedOnes) {
    std::mt19937 rng(21);
    for (uint8_t curve = 0; curve < 3; ++curve) {
        SCOPED_TRACE(int(curve));
        TOsslCurveKey key(curve);
        for (size_t digestSize : {20u, 32u, 48u, 64u}) {
            TBytes digest = RandomBytes(rng, digestSize);
            TBytes sig = key.sign(digest);
            EXPECT_TRUE(Corvane::Crypto::EcdsaVerify(curve, digest, sig, key.pub));
            TBytes other = digest;
            other[0] ^= 0x40;
            EXPECT_FALSE(Corvane::Crypto::EcdsaVerify(curve, other, sig, key.pub));
            TBytes flipped = sig;
            flipped[flipped.size() - 1] ^= 1;
            EXPECT_FALSE(Corvane::Crypto::EcdsaVerify(curve, digest, flipped, key.pub));
        }
    }
}

TEST(CorvaneCryptoCurvesTest, OurSignaturesVerifyBothWays) {
    std::mt19937 rng(22);
    for (uint8_t curve = 0; curve < 3; ++curve) {
        SCOPED_TRACE(int(curve));
        TOsslCurveKey key(curve);
        TBytes digest = RandomBytes(rng, 32);
        TBytes sig;
        Corvane::Crypto::Backend::NistSign(sig, curve, digest, key.priv);
        EXPECT_TRUE(Corvane::Crypto::EcdsaVerify(curve, digest, sig, key.pub));
        EXPECT_EQ(ECDSA_verify(0, digest.data(), int(digest.size()), sig.data(), int(sig.size()),
                               key.key.get()),
                  1);
    }
}

TEST(CorvaneCryptoCurvesTest, EntryPointsRefuseBadInput) {
    TOsslCurveKey key(0);
    TBytes digest(32, 7);
    TBytes sig = key.sign(digest);
    TBytes out;
    TBytes zeroPoint(65, 0);
    zeroPoint[0] = 0x04;
    TBytes longForm = {0x30, 0x81, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01};
    TBytes paddedInteger = {0x30, 0x07, 0x02, 0x02, 0x00, 0x01, 0x02, 0x01, 0x01};
    TBytes trailing = sig;
    trailing.push_back(0);
    EXPECT_EQ(CryptoErrorOf([&] { Corvane::Crypto::EcPublicKey(out, 3, key.priv); }),
              "Unsupported elliptic curve");
    EXPECT_EQ(CryptoErrorOf([&] { Corvane::Crypto::EcPublicKey(out, 1, key.priv); }),
              "EC private key must be 48 bytes");
    EXPECT_EQ(CryptoErrorOf([&] { Corvane::Crypto::EcdsaVerify(3, digest, sig, key.pub); }),
              "Unsupported elliptic curve");
    const struct {
        const char* name;
        TBytes sig, pub;
    } refused[] = {
        {"point at infinity", sig, TBytes{0}},      {"point of zeros", sig, zeroPoint},
        {"long form below 128", longForm, key.pub}, {"superfluous zero", paddedInteger, key.pub},
        {"trailing byte", trailing, key.pub},       {"empty", TBytes{}, key.pub},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Corvane::Crypto::EcdsaVerify(0, digest, c.sig, c.pub));
    }
}

TEST(CorvaneCryptoCurvesTest, EcdhAgreesInBothDirectionsAtFullSize) {
    for (uint8_t curve = 0; curve < 3; ++curve) {
        TOsslCurveKey a(curve), b(curve);
        TBytes pubA, pubB, ab, ba;
        Corvane::Crypto::EcPublicKey(pubA, curve, a.priv);
        Corvane::Crypto::EcPublicKey(pubB, curve, b.priv);
        Corvane::Crypto::EcdhSharedSecret(ab, curve, a.priv, pubB);
        Corvane::Crypto::EcdhSharedSecret(ba, curve, b.priv, pubA);
        EXPECT_EQ(ab, ba);
        EXPECT_EQ(ab.size(), size_t(kOsslCurveSizes[curve]));
    }
}

TEST(CorvaneCryptoEcCryptographyTest, PointArithmeticOnP256) {
    auto curve = Corvane::Crypto::CreateNistCurve(0);
    TBytes g = curve->EncodePoint(*curve->G);
    ASSERT_EQ(g.size(), 65u);
    EXPECT_EQ(g[0], 0x04);
    EXPECT_TRUE(curve->DecodePoint(g, 0, int32_t(g.size()))->IsEqual(curve->G.get()));
    EXPECT_TRUE(curve->MultiplyPoint(*curve->G, *curve->N)->AtInfinity());
    EXPECT_TRUE(curve->MultiplyPoint(*curve->G, *TBigInteger::CreateFromInt64(0))->AtInfinity());
    EXPECT_TRUE(
        curve->MultiplyPoint(*curve->G, *TBigInteger::CreateFromInt64(1))->IsEqual(curve->G.get()));

    TCorvaneCryptoECPointBI negated, sum, doubled, added;
    negated.Assign(curve->G.get());
    curve->NegatePoint(negated);
    curve->AddPoints(*curve->G, negated, sum);
    EXPECT_TRUE(sum.AtInfinity());
    curve->DoublePoint(*curve->G, doubled);
    TCorvaneCryptoECPointBI copy;
    copy.Assign(curve->G.get());
    curve->AddPoints(*curve->G, copy, added);
    EXPECT_TRUE(added.IsEqual(&doubled));

    TBytes compressed(33, 0x02);
    EXPECT_EQ(CryptoErrorOf([&] { curve->DecodePoint(compressed, 0, 33); }),
              ECorvaneCryptoError::CreateCode(seInvalidEcPointFormat).Message);
    EXPECT_TRUE(curve->DecodePoint(TBytes{0}, 0, 1)->AtInfinity());
}

TEST(CorvaneCryptoEcCryptographyTest, SignRefusesUnknownCurveSizes) {
    auto curve = Corvane::Crypto::CreateNistCurve(0);
    curve->KeySize = 40;
    TBytes sig;
    EXPECT_EQ(
        CryptoErrorOf([&] { curve->Sign(sig, TBytes(32, 1), *TBigInteger::CreateFromInt64(5)); }),
        "Unsupported ECDSA curve size");
}
