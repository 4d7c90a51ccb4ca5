#include "Corvane.Crypto.X25519.h"
#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Support.h"

#include "CryptoVectors.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

using CryptoVectors::CryptoErrorOf;
using CryptoVectors::Hex;
using CryptoVectors::ToHex;

namespace {

// X25519 through OpenSSL, as an independent oracle.
TBytes opensslShared(const TBytes& priv, const TBytes& peer) {
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, priv.data(), 32);
    EVP_PKEY* peerKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer.data(), 32);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    TBytes out(32);
    size_t len = out.size();
    bool ok = EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_derive_set_peer(ctx, peerKey) == 1 &&
              EVP_PKEY_derive(ctx, out.data(), &len) == 1;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(peerKey);
    EVP_PKEY_free(key);
    if (!ok)
        out.clear();
    return out;
}

} // namespace

TEST(CorvaneCryptoX25519Test, ReproducesTheRfc7748Vectors) {
    const struct {
        const char* scalar;
        const char* u;
        const char* result;
    } cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scalar);
        EXPECT_EQ(ToHex(Corvane::Crypto::X25519SharedSecret(Hex(c.scalar), Hex(c.u))), c.result);
    }
}

TEST(CorvaneCryptoX25519Test, IteratesAThousandTimesToTheRfcValue) {
    TBytes k(32, 0), u(32, 0);
    k[0] = 9;
    u[0] = 9;
    for (int i = 1; i <= 1000; ++i) {
        TBytes r(32);
        Corvane::Crypto::X25519ScalarMult(r.data(), k.data(), u.data());
        u = k;
        k = r;
        if (i == 1) {
            EXPECT_EQ(ToHex(k), "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
        }
    }
    EXPECT_EQ(ToHex(k), "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51");
}

TEST(CorvaneCryptoX25519Test, DiffieHellmanExampleAgrees) {
    TBytes alice = Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    TBytes bob = Hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    TBytes alicePub = Corvane::Crypto::X25519PublicKey(alice);
    TBytes bobPub = Corvane::Crypto::X25519PublicKey(bob);
    EXPECT_EQ(ToHex(alicePub), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(ToHex(bobPub), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const char* shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(ToHex(Corvane::Crypto::X25519SharedSecret(alice, bobPub)), shared);
    EXPECT_EQ(ToHex(Corvane::Crypto::X25519SharedSecret(bob, alicePub)), shared);
}

// With the processor kernel the machine offers and with the portable code.
TEST(CorvaneCryptoX25519Test, AgreesWithOpenSslOnRandomKeys) {
    struct Restore {
        TCorvaneCryptoCpuFeatures saved = Corvane::Crypto::Backend::Features();
        ~Restore() { Corvane::Crypto::Backend::OverrideFeatures(saved); }
    } restore;
    std::mt19937 rng(7);
    for (int i = 0; i < 400; ++i) {
        Corvane::Crypto::Backend::OverrideFeatures(i % 3 == 0 ? TCorvaneCryptoCpuFeatures{}
                                                              : restore.saved);
        TBytes priv(32), peer(32);
        for (auto& b : priv)
            b = uint8_t(rng());
        for (auto& b : peer)
            b = uint8_t(rng());
        peer[31] &= 0x7f; // OpenSSL does not mask the top bit of a raw public key
        if (i % 10 == 0) {
            // Non-canonical u: p + k (bytes ed+k ff .. ff 7f) for small k.
            std::fill(peer.begin(), peer.end(), 0xff);
            peer[0] = uint8_t(0xed + i / 10 % 19);
            peer[31] = 0x7f;
        }
        TBytes expected = opensslShared(priv, peer);
        if (expected.empty())
            continue; // small-order peer: OpenSSL refuses, we raise (tested below)
        ASSERT_EQ(ToHex(Corvane::Crypto::X25519SharedSecret(priv, peer)), ToHex(expected))
            << "case " << i;
    }
}

TEST(CorvaneCryptoX25519Test, RefusesBadLengthsAndAllZeroSecrets) {
    TBytes key(32, 0x11), peer(32, 0x22);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"short private", [] { Corvane::Crypto::X25519PublicKey(TBytes(31)); },
         "X25519 private key must be 32 bytes"},
        {"long private", [&] { Corvane::Crypto::X25519SharedSecret(TBytes(33), peer); },
         "X25519 private key must be 32 bytes"},
        {"short peer", [&] { Corvane::Crypto::X25519SharedSecret(key, TBytes(31)); },
         "X25519 public key must be 32 bytes"},
        {"both wrong", [] { Corvane::Crypto::X25519SharedSecret(TBytes(1), TBytes(1)); },
         "X25519 private key must be 32 bytes"},
        {"zero peer", [&] { Corvane::Crypto::X25519SharedSecret(key, TBytes(32, 0)); },
         "X25519 produced an all-zero secret"},
        {"order-8 peer",
         [&] {
             Corvane::Crypto::X25519SharedSecret(
                 key, Hex("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800"));
         },
         "X25519 produced an all-zero secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CryptoErrorOf(c.call), c.message);
    }
}

TEST(CorvaneCryptoX25519Test, IgnoresThePeersTopBitAndKeepsTheCallersKey) {
    TBytes key = Hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4");
    const TBytes keyBefore = key;
    TBytes peer = Hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c");
    TBytes peerTop = peer;
    peerTop[31] |= 0x80;
    EXPECT_EQ(Corvane::Crypto::X25519SharedSecret(key, peer),
              Corvane::Crypto::X25519SharedSecret(key, peerTop));
    EXPECT_EQ(key, keyBefore);
}
