// Key agreement and signatures next to OpenSSL on the same machine (OpenSSL as a yardstick).
// First a table of the workloads with speed goals, ours and OpenSSL's interleaved in one run;
// then the Google Benchmark rows (--benchmark_filter=^$ skips them). Compare their medians of
// interleaved repetitions: --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "Corvane.Crypto.Compare.h"
#include "Corvane.Crypto.h"

#include "Corvane.Crypto.Backend.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

const int kNids[3] = {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1};
const int kSizes[3] = {32, 48, 66};

struct Pair {
    EC_KEY* key = nullptr;
    TBytes priv, pub;
    explicit Pair(int curve) {
        key = EC_KEY_new_by_curve_name(kNids[curve]);
        EC_KEY_generate_key(key);
        priv.resize(size_t(kSizes[curve]));
        BN_bn2binpad(EC_KEY_get0_private_key(key), priv.data(), int(priv.size()));
        pub.resize(size_t(2 * kSizes[curve] + 1));
        EC_POINT_point2oct(EC_KEY_get0_group(key), EC_KEY_get0_public_key(key),
                           POINT_CONVERSION_UNCOMPRESSED, pub.data(), pub.size(), nullptr);
    }
    ~Pair() { EC_KEY_free(key); }
};

struct X25519Pair {
    TBytes priv = TBytes(32, 0x42), peer = Corvane::Crypto::X25519PublicKey(TBytes(32, 0x17));
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, priv.data(), 32);
    EVP_PKEY* other = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer.data(), 32);
    ~X25519Pair() {
        EVP_PKEY_free(other);
        EVP_PKEY_free(key);
    }
    void ours() const { benchmark::DoNotOptimize(Corvane::Crypto::X25519SharedSecret(priv, peer)); }
    void openSsl() const {
        uint8_t out[32];
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        size_t len = sizeof out;
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY_derive_set_peer(ctx, other);
        EVP_PKEY_derive(ctx, out, &len);
        EVP_PKEY_CTX_free(ctx);
        benchmark::DoNotOptimize(out);
    }
};

void X25519Ours(benchmark::State& state) {
    X25519Pair pair;
    for (auto _ : state)
        pair.ours();
}

void X25519OpenSsl(benchmark::State& state) {
    X25519Pair pair;
    for (auto _ : state)
        pair.openSsl();
}

void EcdhOurs(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve), b(curve);
    TBytes out;
    for (auto _ : state)
        Corvane::Crypto::EcdhSharedSecret(out, uint8_t(curve), a.priv, b.pub);
}

void EcdhOpenSsl(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve), b(curve);
    uint8_t out[66];
    for (auto _ : state)
        ECDH_compute_key(out, sizeof out, EC_KEY_get0_public_key(b.key), a.key, nullptr);
}

void EcdsaSignOurs(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve);
    TBytes digest(32, 5), sig;
    for (auto _ : state)
        Corvane::Crypto::Backend::NistSign(sig, curve, digest, a.priv);
}

void EcdsaSignOpenSsl(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve);
    TBytes digest(32, 5), sig(256);
    for (auto _ : state) {
        unsigned len = 0;
        ECDSA_sign(0, digest.data(), 32, sig.data(), &len, a.key);
        benchmark::DoNotOptimize(sig);
    }
}

// The public key of a private key: a multiple of the base point.
void PublicKeyOurs(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve);
    TBytes pub;
    for (auto _ : state)
        Corvane::Crypto::Backend::NistPublicKey(pub, curve, a.priv);
}

void PublicKeyOpenSsl(benchmark::State& state) {
    const int curve = int(state.range(0));
    Pair a(curve);
    const EC_GROUP* group = EC_KEY_get0_group(a.key);
    EC_POINT* point = EC_POINT_new(group);
    uint8_t out[133];
    for (auto _ : state) {
        EC_POINT_mul(group, point, EC_KEY_get0_private_key(a.key), nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(EC_POINT_point2oct(group, point, POINT_CONVERSION_UNCOMPRESSED,
                                                    out, sizeof out, nullptr));
    }
    EC_POINT_free(point);
}

// One key with a signature of each side's own making.
struct EcdsaVerifyFixture {
    int curve;
    Pair a{curve};
    TBytes digest = TBytes(32, 5), sig, evpSig = TBytes(256);
    unsigned evpLength = 0;
    explicit EcdsaVerifyFixture(int c) : curve(c) {
        Corvane::Crypto::Backend::NistSign(sig, curve, digest, a.priv);
        ECDSA_sign(0, digest.data(), 32, evpSig.data(), &evpLength, a.key);
    }
    void ours() const {
        benchmark::DoNotOptimize(Corvane::Crypto::EcdsaVerify(uint8_t(curve), digest, sig, a.pub));
    }
    void openSsl() const {
        benchmark::DoNotOptimize(
            ECDSA_verify(0, digest.data(), 32, evpSig.data(), int(evpLength), a.key));
    }
};

void EcdsaVerifyOurs(benchmark::State& state) {
    EcdsaVerifyFixture f(int(state.range(0)));
    for (auto _ : state)
        f.ours();
}

void EcdsaVerifyOpenSsl(benchmark::State& state) {
    EcdsaVerifyFixture f(int(state.range(0)));
    for (auto _ : state)
        f.openSsl();
}

struct RsaFixture {
    TBytes modulus, exponent, digest = TBytes(32, 7), sig;
    RSA* rsa = RSA_new();
    RsaFixture() {
        BIGNUM* e = BN_new();
        BN_set_word(e, RSA_F4);
        RSA_generate_key_ex(rsa, 2048, e, nullptr);
        BN_free(e);
        const BIGNUM *n = nullptr, *pe = nullptr;
        RSA_get0_key(rsa, &n, &pe, nullptr);
        modulus.resize(size_t(BN_num_bytes(n)));
        BN_bn2bin(n, modulus.data());
        exponent.resize(size_t(BN_num_bytes(pe)));
        BN_bn2bin(pe, exponent.data());
        sig.resize(size_t(RSA_size(rsa)));
        unsigned len = 0;
        RSA_sign(NID_sha256, digest.data(), 32, sig.data(), &len, rsa);
    }
    ~RsaFixture() { RSA_free(rsa); }
};

void Rsa2048VerifyOurs(benchmark::State& state) {
    RsaFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Corvane::Crypto::RsaVerify(3, 0, f.digest, f.sig, f.modulus, f.exponent, -1));
}

void Rsa2048VerifyOpenSsl(benchmark::State& state) {
    RsaFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(RSA_verify(NID_sha256, f.digest.data(), 32, f.sig.data(),
                                            unsigned(f.sig.size()), f.rsa));
}

// The workloads with speed goals, each as a pair of calls.
std::vector<CryptoCompare::TRow> goalRows() {
    auto x25519 = std::make_shared<X25519Pair>();
    auto p256 = std::make_shared<EcdsaVerifyFixture>(0);
    return {
        {"X25519 shared secret", 0.8, [x25519] { x25519->ours(); },
         [x25519] { x25519->openSsl(); }},
        {"ECDSA P-256 verify", 0.8, [p256] { p256->ours(); }, [p256] { p256->openSsl(); }},
    };
}

} // namespace

BENCHMARK(X25519Ours);
BENCHMARK(X25519OpenSsl);
BENCHMARK(EcdhOurs)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EcdhOpenSsl)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EcdsaSignOurs)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EcdsaSignOpenSsl)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(PublicKeyOurs)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(PublicKeyOpenSsl)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EcdsaVerifyOurs)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EcdsaVerifyOpenSsl)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Rsa2048VerifyOurs);
BENCHMARK(Rsa2048VerifyOpenSsl);
int main(int argc, char** argv) {
    return CryptoCompare::Main(argc, argv, "Key agreement and signatures next to OpenSSL",
                               goalRows);
}
