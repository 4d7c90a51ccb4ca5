// The elliptic-curve entry points and the curves over big integers, with OpenSSL as oracle.

#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.EcCryptography.h"
#include "Corvane.Crypto.Support.h"

#include "CryptoVectors.h"
#include "OpenSslCurveKey.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>

#include <functional>
#include <random>
#include <vector>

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

namespace {

// A DER signature of the two big-endian values, as OpenSSL encodes it.
TBytes derSignature(const BIGNUM* r, const BIGNUM* s) {
    ECDSA_SIG* sig = ECDSA_SIG_new();
    ECDSA_SIG_set0(sig, BN_dup(r), BN_dup(s));
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig, &der);
    TBytes out(der, der + length);
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    return out;
}

} // namespace

// Verification agrees with OpenSSL over valid signatures, mutated ones and edge values: r or s
// at 1 and n - 1 (and n itself), s replaced by n - s (still valid), and digests that are 0 mod n
// (u1 G is then the point at infinity, yet the signature is valid).
TEST(CorvaneCryptoCurvesTest, VerificationAgreesWithOpenSslOnValidMutatedAndEdgeSignatures) {
    std::mt19937 rng(23);
    for (uint8_t curve = 0; curve < 3; ++curve) {
        TOsslCurveKey key(curve);
        const BIGNUM* n = EC_GROUP_get0_order(EC_KEY_get0_group(key.key.get()));
        BN_CTX* ctx = BN_CTX_new();
        BIGNUM* one = BN_new();
        BIGNUM* nMinus1 = BN_dup(n);
        BIGNUM* flipped = BN_new();
        BN_one(one);
        BN_sub_word(nMinus1, 1);
        std::vector<TBytes> digests;
        for (size_t size : {20u, 32u, 48u, 64u, 66u})
            for (int i = 0; i < 8; ++i)
                digests.push_back(RandomBytes(rng, size));
        digests.push_back(TBytes(32, 0));
        TBytes nBytes(size_t(BN_num_bytes(n)));
        BN_bn2bin(n, nBytes.data());
        digests.push_back(nBytes); // e = n on P-256 and P-384
        int validSeen = 0;
        for (const TBytes& digest : digests) {
            ECDSA_SIG* made = ECDSA_do_sign(digest.data(), int(digest.size()), key.key.get());
            const BIGNUM *r = nullptr, *s = nullptr;
            ECDSA_SIG_get0(made, &r, &s);
            BIGNUM* negatedS = BN_new();
            BN_sub(negatedS, n, s);
            BN_copy(flipped, r);
            BN_add_word(flipped, 1 + rng() % 1000);
            BN_mod(flipped, flipped, n, ctx);
            TBytes badDigest = digest;
            badDigest[rng() % badDigest.size()] ^= uint8_t(1u << (rng() % 8));
            const struct {
                const char* name;
                TBytes digest, sig;
            } cases[] = {
                {"valid", digest, derSignature(r, s)},
                {"n - s", digest, derSignature(r, negatedS)},
                {"other digest", badDigest, derSignature(r, s)},
                {"r changed", digest, derSignature(flipped, s)},
                {"r = 1", digest, derSignature(one, s)},
                {"r = n - 1", digest, derSignature(nMinus1, s)},
                {"s = 1", digest, derSignature(r, one)},
                {"s = n - 1", digest, derSignature(r, nMinus1)},
                {"r = n", digest, derSignature(n, s)},
                {"s = n", digest, derSignature(r, n)},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "curve " << int(curve) << ", " << c.name
                                                << ", digest " << CryptoVectors::ToHex(c.digest));
                const bool expected = key.verifies(c.digest, c.sig);
                validSeen += expected ? 1 : 0;
                ASSERT_EQ(Corvane::Crypto::EcdsaVerify(curve, c.digest, c.sig, key.pub), expected);
            }
            BN_free(negatedS);
            ECDSA_SIG_free(made);
        }
        EXPECT_GE(validSeen, int(2 * digests.size()));
        BN_free(one);
        BN_free(nMinus1);
        BN_free(flipped);
        BN_CTX_free(ctx);
    }
}

// The curve over big integers accepts a valid signature whose digest is 0 mod n too.
TEST(CorvaneCryptoEcCryptographyTest, VerifyAcceptsDigestZeroModN) {
    for (uint8_t curveCode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(curveCode));
        TOsslCurveKey key(curveCode);
        auto curve = Corvane::Crypto::CreateNistCurve(curveCode);
        auto point = curve->DecodePoint(key.pub, 0, int32_t(key.pub.size()));
        const TBytes digest(32, 0);
        EXPECT_TRUE(curve->Verify(digest, key.sign(digest), *point));
        EXPECT_FALSE(curve->Verify(TBytes{1}, key.sign(digest), *point));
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
