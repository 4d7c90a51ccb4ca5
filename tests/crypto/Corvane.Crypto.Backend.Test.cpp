#include "Corvane.Crypto.Backend.h"

#include "Corvane.Crypto.Support.h"

#include "CryptoVectors.h"
#include "OpenSslCurveKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using CryptoVectors::CryptoErrorOf;
using CryptoVectors::Hex;
using CryptoVectors::ToHex;

using namespace Corvane::Crypto::Backend;

TEST(CorvaneCryptoBackendTest, PublicKeysAndSecretsAgreeWithOpenSsl) {
    for (int curve = 0; curve < 3; ++curve) {
        SCOPED_TRACE(curve);
        for (int i = 0; i < 4; ++i) {
            TOsslCurveKey a(curve), b(curve);
            TBytes pub;
            NistPublicKey(pub, curve, a.priv);
            EXPECT_EQ(ToHex(pub), ToHex(a.pub));
            TBytes ours, theirs = a.sharedWith(b.pub);
            NistSharedSecret(ours, curve, a.priv, b.pub);
            EXPECT_EQ(ToHex(ours), ToHex(theirs));
            // And the other way round: OpenSSL with our public key.
            TBytes ourPub;
            NistPublicKey(ourPub, curve, b.priv);
            EXPECT_EQ(ToHex(a.sharedWith(ourPub)), ToHex(ours));
        }
    }
}

TEST(CorvaneCryptoBackendTest, SignaturesVerifyInOpenSsl) {
    std::mt19937 rng(3);
    const size_t digestSizes[] = {20, 32, 48, 64, 80};
    for (int curve = 0; curve < 3; ++curve) {
        TOsslCurveKey key(curve);
        for (size_t size : digestSizes) {
            SCOPED_TRACE(std::to_string(curve) + "/" + std::to_string(size));
            TBytes digest(size);
            for (auto& b : digest)
                b = uint8_t(rng());
            TBytes sig1, sig2;
            NistSign(sig1, curve, digest, key.priv);
            NistSign(sig2, curve, digest, key.priv);
            EXPECT_TRUE(key.verifies(digest, sig1));
            EXPECT_NE(sig1, sig2); // fresh nonce each time
            ASSERT_GE(sig1.size(), 2u);
            if (curve == 2)
                EXPECT_EQ(sig1[1], 0x81); // long length form
            else
                EXPECT_LT(sig1[1], 0x80);
            digest[0] ^= 1;
            EXPECT_FALSE(key.verifies(digest, sig1));
        }
    }
}

TEST(CorvaneCryptoBackendTest, PrivateKeyOneAndMinusOneGiveTheBasePoint) {
    const std::string gx = "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296";
    const std::string gy = "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5";
    const std::string negGy = "b01cbd1c01e58065711814b583f061e9d431cca994cea1313449bf97c840ae0a";
    TBytes pub;
    NistPublicKey(pub, 0, Hex(std::string(62, '0') + "01"));
    EXPECT_EQ(ToHex(pub), "04" + gx + gy);
    NistPublicKey(pub, 0, Hex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632550"));
    EXPECT_EQ(ToHex(pub), "04" + gx + negGy);
}

TEST(CorvaneCryptoBackendTest, RefusesBadCurvesKeysAndPoints) {
    TOsslCurveKey peer(0);
    TBytes key = TOsslCurveKey(0).priv;
    TBytes out;
    TBytes offCurve = peer.pub;
    offCurve.back() ^= 1;
    TBytes xIsP = Hex("04ffffffff00000001000000000000000000000000ffffffffffffffffffffffff" +
                      std::string(64, '0'));
    TBytes compressed(33, 0x02);
    const std::string n = "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551";
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"curve 3", [&] { NistPublicKey(out, 3, key); }, "Unsupported NIST elliptic curve"},
        {"short key", [&] { NistPublicKey(out, 0, TBytes(31, 1)); },
         "EC private key must be 32 bytes"},
        {"P-521 length", [&] { NistPublicKey(out, 2, TBytes(65, 1)); },
         "EC private key must be 66 bytes"},
        {"zero key", [&] { NistPublicKey(out, 0, TBytes(32, 0)); },
         "EC private key is outside the valid range"},
        {"key n", [&] { NistPublicKey(out, 0, Hex(n)); },
         "EC private key is outside the valid range"},
        {"compressed peer", [&] { NistSharedSecret(out, 0, key, compressed); },
         "EC public key must be an uncompressed point"},
        {"x = p", [&] { NistSharedSecret(out, 0, key, xIsP); },
         "EC public key coordinates are outside the field"},
        {"off curve", [&] { NistSharedSecret(out, 0, key, offCurve); },
         "EC public key is not on the selected curve"},
        {"odd hex",
         [&] {
             TNistWords w;
             NistParseHex(w, "ABC");
         },
         "Curve parameters must contain complete bytes"},
        {"bad digit",
         [&] {
             TNistWords w;
             NistParseHex(w, "0G");
         },
         "Invalid hexadecimal curve parameter"},
        {"even modulus", [&] { NistMontFactor(4); }, "Montgomery modulus must be odd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CryptoErrorOf(c.call), c.message);
    }
}

namespace {

// a + delta as 32 big-endian bytes, wrapping at 2^256.
TBytes plus(const TBytes& a, int delta) {
    TBytes r = a;
    int carry = delta;
    for (size_t i = r.size(); i-- > 0 && carry != 0;) {
        const int v = int(r[i]) + carry;
        r[i] = uint8_t(v & 0xff);
        carry = v >> 8; // arithmetic: -1 borrows
    }
    return r;
}

// Scalars for the P-256 multiplications: the edges, small multiples and those next to n (which
// reach the doubling and infinity cases of the additions), digit patterns, and random ones.
std::vector<std::pair<std::string, TBytes>> p256Scalars() {
    const TBytes zero(32, 0);
    const TBytes n = Hex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    std::vector<std::pair<std::string, TBytes>> scalars = {
        {"0", zero},
        {"n", n},
        {"2^256 - 1", TBytes(32, 0xff)},
        {"2^255", Hex("80" + std::string(62, '0'))},
        {"2^255 + 2^254", Hex("c0" + std::string(62, '0'))},
        {"2^256 - n", Hex("00000000ffffffff00000000000000004319055258e8617b0c46353d039cdaaf")},
        // Bits 4, 14, 24, ... set: the window digits alternate -16 and 1.
        {"digits -16 and 1", Hex("4010040100401004010040100401004010040100401004010040100401004010")},
        {"0x84 pattern", TBytes(32, 0x84)},
        {"0x42 pattern", TBytes(32, 0x42)},
    };
    // Small multiples and those next to n reach the doubling and infinity cases of the addition.
    for (int j = 1; j <= 40; ++j) {
        scalars.emplace_back(std::to_string(j), plus(zero, j));
        scalars.emplace_back("n - " + std::to_string(j), plus(n, -j));
        scalars.emplace_back("n + " + std::to_string(j), plus(n, j));
    }
    std::mt19937 rng(11);
    for (int j = 0; j < 20; ++j) {
        TBytes s(32);
        for (auto& b : s)
            b = uint8_t(rng());
        scalars.emplace_back("random " + std::to_string(j), s);
    }
    return scalars;
}

} // namespace

TEST(CorvaneCryptoBackendTest, P256MultiplyAgreesWithTheWordLadder) {
    TNistCurve c;
    NistLoadCurve(c, 0);
    NistPrepareCurve(c);
    TNistPoint g, twiceG, peer, infinity;
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);
    NistPointDouble(c, twiceG, g); // Z is not one
    NistLoadPublicKey(c, peer, TOsslCurveKey(0).pub);
    std::memcpy(infinity.Y, c.One, sizeof infinity.Y);

    const auto scalars = p256Scalars();
    const std::pair<const char*, const TNistPoint*> points[] = {
        {"G", &g}, {"2G", &twiceG}, {"peer", &peer}, {"infinity", &infinity}};
    for (const auto& [pointName, point] : points) {
        for (const auto& [scalarName, scalar] : scalars) {
            SCOPED_TRACE(std::string(pointName) + " x " + scalarName);
            TNistPoint expected;
            NistScalarMult(c, expected, *point, scalar.data());
            const uint32_t expectedInfinity = NistIsZero(c, expected.Z);
            TNistWords ex, ey, x, y;
            NistToAffine(c, ex, ey, expected);
            ASSERT_EQ(NistP256Multiply(x, y, *point, scalar.data()), expectedInfinity);
            ASSERT_EQ(std::vector<uint32_t>(x, x + 17), std::vector<uint32_t>(ex, ex + 17));
            ASSERT_EQ(std::vector<uint32_t>(y, y + 17), std::vector<uint32_t>(ey, ey + 17));
        }
    }
}

TEST(CorvaneCryptoBackendTest, P256OrderInversionAgreesWithTheWordInversion) {
    TNistCurve c, ord;
    NistLoadCurve(c, 0);
    NistPrepareCurve(c);
    NistPrepareOrder(ord, c);
    const TBytes n = Hex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    std::vector<std::pair<std::string, TBytes>> values = {
        {"0", TBytes(32, 0)}, {"1", plus(TBytes(32, 0), 1)}, {"2", plus(TBytes(32, 0), 2)},
        {"n - 1", plus(n, -1)}, {"n - 2", plus(n, -2)}, {"2^255", Hex("80" + std::string(62, '0'))}};
    std::mt19937 rng(5);
    for (int j = 0; j < 20; ++j) {
        TBytes v(32);
        for (auto& b : v)
            b = uint8_t(rng());
        v[0] &= 0x7f; // below n
        values.emplace_back("random " + std::to_string(j), v);
    }
    for (const auto& [name, bytes] : values) {
        SCOPED_TRACE(name);
        TNistWords plain, mont, expected, inverse;
        NistBytesToWords(plain, bytes.data(), 0, 32);
        NistToMont(ord, mont, plain);
        NistInvert(ord, expected, mont);
        NistP256InvertOrder(inverse, mont);
        EXPECT_EQ(std::vector<uint32_t>(inverse, inverse + 17),
                  std::vector<uint32_t>(expected, expected + 17));
    }
}

TEST(CorvaneCryptoBackendTest, MontgomeryFormMatchesRepeatedModularDoubling) {
    std::mt19937 rng(9);
    for (int curve = 0; curve < 3; ++curve) {
        TNistCurve c, ord;
        NistLoadCurve(c, curve);
        NistPrepareCurve(c);
        NistPrepareOrder(ord, c);
        for (const TNistCurve* m : {&c, &ord}) {
            std::vector<std::pair<std::string, std::vector<uint32_t>>> values = {
                {"0", std::vector<uint32_t>(17, 0)}, {"1", {1}}, {"m - 1", {}}};
            values[1].second.resize(17);
            TNistWords one = {1}, top = {};
            NistSubWords(*m, top, m->Modulus, one);
            values[2].second.assign(top, top + 17);
            for (int j = 0; j < 8; ++j) {
                std::vector<uint32_t> v(17, 0);
                for (int32_t i = 0; i < m->WordCount; ++i)
                    v[size_t(i)] = uint32_t(rng());
                v[size_t(m->WordCount - 1)] &= m->Modulus[m->WordCount - 1] >> 1; // below m
                values.emplace_back("random " + std::to_string(j), v);
            }
            for (const auto& [name, v] : values) {
                SCOPED_TRACE(std::to_string(curve) + (m == &c ? " field " : " order ") + name);
                TNistWords a, expected, ours;
                std::copy(v.begin(), v.end(), a);
                std::copy(v.begin(), v.end(), expected);
                for (int32_t i = 0; i < 32 * m->WordCount; ++i)
                    NistAddMod(*m, expected, expected, expected);
                NistToMont(*m, ours, a);
                EXPECT_EQ(std::vector<uint32_t>(ours, ours + 17),
                          std::vector<uint32_t>(expected, expected + 17));
            }
        }
    }
}

TEST(CorvaneCryptoBackendTest, P256BaseTableAgreesWithTheWordLadder) {
    TNistCurve c;
    NistLoadCurve(c, 0);
    NistPrepareCurve(c);
    TNistPoint g;
    std::memcpy(g.X, c.Gx, sizeof g.X);
    std::memcpy(g.Y, c.Gy, sizeof g.Y);
    std::memcpy(g.Z, c.One, sizeof g.Z);
    for (const auto& [name, scalar] : p256Scalars()) {
        SCOPED_TRACE(name);
        TNistPoint expected;
        NistScalarMult(c, expected, g, scalar.data());
        const uint32_t expectedInfinity = NistIsZero(c, expected.Z);
        TNistWords ex, ey, x, y;
        NistToAffine(c, ex, ey, expected);
        ASSERT_EQ(NistP256MultiplyBase(x, y, scalar.data()), expectedInfinity);
        ASSERT_EQ(std::vector<uint32_t>(x, x + 17), std::vector<uint32_t>(ex, ex + 17));
        ASSERT_EQ(std::vector<uint32_t>(y, y + 17), std::vector<uint32_t>(ey, ey + 17));
    }
}
