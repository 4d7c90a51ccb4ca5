// Throughput of the hashes and ciphers SNMPv3 and TLS use, and RSA-2048 verifications per
// second (items_per_second), each next to OpenSSL's EVP. First a table of the workloads with
// speed goals, ours and OpenSSL's interleaved in one run; then the Google Benchmark rows (the
// AEAD figures take the message size as argument: 1,500-byte packets, 16 KiB records, 1 MiB;
// --benchmark_filter=^$ skips them).
// Run with VELMORA_CRYPTO_KERNELS=off to measure the portable code; figures vary from run to
// run, so compare medians of interleaved repetitions:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true

#include "Corvane.Crypto.Compare.h"
#include "Corvane.Crypto.h"

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

constexpr size_t kSize = 16384;
constexpr size_t kLargest = 1 << 20;

const TBytes& input() {
    static const TBytes data(kSize, 0xa5);
    return data;
}

TBytes message(size_t size) {
    return TBytes(size, 0x5a);
}

void ownHash(benchmark::State& state, TCorvaneCryptoHashKind kind) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Corvane::Crypto::HashBytes(kind, input()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void evpHash(benchmark::State& state, const EVP_MD* md) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    for (auto _ : state) {
        EVP_Digest(input().data(), input().size(), out, &length, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void ownAesCfb(benchmark::State& state) {
    TCorvaneCryptoCipher cipher(caAES, cmCFB128, TBytes(16, 1));
    const TBytes iv(16, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.Encrypt(input(), iv));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

// One AEAD message of ours: Seal of size bytes with a 12-byte nonce and 13 bytes of AAD.
struct OwnAead {
    TBytes data;
    TCorvaneCryptoCipher cipher;
    TBytes nonce = TBytes(12, 2), aad = TBytes(13, 3), ct, tag;
    OwnAead(TCorvaneCryptoCipherAlgorithm algorithm, size_t size)
        : data(message(size)), cipher(algorithm, cmAEAD, TBytes(algorithm == caAES ? 16 : 32, 1)) {}
    void run() {
        cipher.Seal(data, nonce, aad, ct, tag);
        benchmark::DoNotOptimize(ct);
    }
};

// One EVP encryption of size bytes (the AEAD ones with a 12-byte nonce and 13 bytes of AAD).
// The key is set once, as ours is; each message only sets its IV.
struct EvpEncryption {
    size_t size;
    bool aead;
    TBytes data = message(size), out = TBytes(size + 16);
    unsigned char tag[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EvpEncryption(const EVP_CIPHER* type, bool isAead, size_t bytes) : size(bytes), aead(isAead) {
        const unsigned char key[32] = {1};
        EVP_EncryptInit_ex(ctx, type, nullptr, nullptr, nullptr);
        if (aead)
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, 12, nullptr);
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, key, nullptr);
    }
    ~EvpEncryption() { EVP_CIPHER_CTX_free(ctx); }
    void run() {
        const unsigned char iv[16] = {2};
        const unsigned char aad[13] = {3};
        int length = 0;
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv);
        if (aead)
            EVP_EncryptUpdate(ctx, nullptr, &length, aad, sizeof aad);
        EVP_EncryptUpdate(ctx, out.data(), &length, data.data(), int(size));
        EVP_EncryptFinal_ex(ctx, out.data() + length, &length);
        if (aead)
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, tag);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(tag);
    }
};

void ownAead(benchmark::State& state, TCorvaneCryptoCipherAlgorithm algorithm) {
    const size_t size = size_t(state.range(0));
    OwnAead own(algorithm, size);
    for (auto _ : state)
        own.run();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void evpCipher(benchmark::State& state, const EVP_CIPHER* type, bool aead) {
    const size_t size = state.range(0) > 0 ? size_t(state.range(0)) : kSize;
    EvpEncryption evp(type, aead, size);
    for (auto _ : state)
        evp.run();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// One RSA-2048 key and a SHA-256 PKCS#1 v1.5 signature, made once by OpenSSL.
struct RsaFixture {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    TBytes n = param(OSSL_PKEY_PARAM_RSA_N), e = param(OSSL_PKEY_PARAM_RSA_E);
    TBytes message = TBytes(100, 7), digest = Corvane::Crypto::HashBytes(hkSHA256, message);
    TBytes signature;

    RsaFixture() {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
        size_t length = 0;
        EVP_DigestSign(ctx, nullptr, &length, message.data(), message.size());
        signature.resize(length);
        EVP_DigestSign(ctx, signature.data(), &length, message.data(), message.size());
        EVP_MD_CTX_free(ctx);
    }
    TBytes param(const char* name) const {
        BIGNUM* bn = nullptr;
        EVP_PKEY_get_bn_param(key, name, &bn);
        TBytes out(size_t(BN_num_bytes(bn)));
        BN_bn2bin(bn, out.data());
        BN_free(bn);
        return out;
    }
};

RsaFixture& rsa() {
    static RsaFixture fixture;
    return fixture;
}

void ownRsa2048Verify(benchmark::State& state) {
    auto& f = rsa();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Corvane::Crypto::RsaVerify(hkSHA256, 0, f.digest, f.signature, f.n, f.e, -1));
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// A verification context for the fixture's key, set up once.
struct EvpRsaVerify {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(rsa().key, nullptr);
    EvpRsaVerify() {
        EVP_PKEY_verify_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha256());
    }
    ~EvpRsaVerify() { EVP_PKEY_CTX_free(ctx); }
    void run() {
        auto& f = rsa();
        benchmark::DoNotOptimize(EVP_PKEY_verify(ctx, f.signature.data(), f.signature.size(),
                                                 f.digest.data(), f.digest.size()));
    }
};

void evpRsa2048Verify(benchmark::State& state) {
    EvpRsaVerify evp;
    for (auto _ : state)
        evp.run();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The workloads with speed goals, each as a pair of calls.
std::vector<CryptoCompare::TRow> goalRows() {
    auto aead = [](const char* name, TCorvaneCryptoCipherAlgorithm algorithm,
                   const EVP_CIPHER* type) {
        auto own = std::make_shared<OwnAead>(algorithm, kLargest);
        auto evp = std::make_shared<EvpEncryption>(type, true, kLargest);
        return CryptoCompare::TRow{name, 0.9, [own] { own->run(); }, [evp] { evp->run(); }};
    };
    auto evpRsa = std::make_shared<EvpRsaVerify>();
    return {
        aead("AES-128-GCM seal 1 MiB", caAES, EVP_aes_128_gcm()),
        aead("ChaCha20-Poly1305 seal 1 MiB", caChaCha20Poly1305, EVP_chacha20_poly1305()),
        {"MD5 16 KiB", 0.9,
         [] { benchmark::DoNotOptimize(Corvane::Crypto::HashBytes(hkMD5, input())); },
         [] {
             unsigned char out[EVP_MAX_MD_SIZE];
             unsigned length = 0;
             EVP_Digest(input().data(), input().size(), out, &length, EVP_md5(), nullptr);
             benchmark::DoNotOptimize(out);
         }},
        {"RSA-2048 PKCS#1 v1.5 verify", 0.8,
         [] {
             auto& f = rsa();
             benchmark::DoNotOptimize(
                 Corvane::Crypto::RsaVerify(hkSHA256, 0, f.digest, f.signature, f.n, f.e, -1));
         },
         [evpRsa] { evpRsa->run(); }},
    };
}

} // namespace

BENCHMARK(ownRsa2048Verify);
BENCHMARK(evpRsa2048Verify);
BENCHMARK_CAPTURE(ownHash, Sha1, hkSHA1);
BENCHMARK_CAPTURE(evpHash, Sha1, EVP_sha1());
BENCHMARK_CAPTURE(ownHash, Sha256, hkSHA256);
BENCHMARK_CAPTURE(evpHash, Sha256, EVP_sha256());
BENCHMARK_CAPTURE(ownHash, Md5, hkMD5);
BENCHMARK_CAPTURE(evpHash, Md5, EVP_md5());
BENCHMARK(ownAesCfb);
BENCHMARK_CAPTURE(evpCipher, Aes128Cfb, EVP_aes_128_cfb128(), false)->Arg(0);
BENCHMARK_CAPTURE(ownAead, Aes128Gcm, caAES)->Arg(1500)->Arg(kSize)->Arg(kLargest);
BENCHMARK_CAPTURE(evpCipher, Aes128Gcm, EVP_aes_128_gcm(), true)
    ->Arg(1500)
    ->Arg(kSize)
    ->Arg(kLargest);
BENCHMARK_CAPTURE(ownAead, ChaCha20Poly1305, caChaCha20Poly1305)
    ->Arg(1500)
    ->Arg(kSize)
    ->Arg(kLargest);
BENCHMARK_CAPTURE(evpCipher, ChaCha20Poly1305, EVP_chacha20_poly1305(), true)
    ->Arg(1500)
    ->Arg(kSize)
    ->Arg(kLargest);

int main(int argc, char** argv) {
    return CryptoCompare::Main(argc, argv, "Hashes, ciphers and RSA next to OpenSSL", goalRows);
}
