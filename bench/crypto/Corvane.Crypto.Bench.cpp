// Throughput of the hashes and ciphers SNMPv3 and TLS use, and RSA-2048 verifications per
// second (items_per_second), each next to OpenSSL's EVP.
// Run with VELMORA_CRYPTO_KERNELS=off to measure the portable code.

#include "Corvane.Crypto.h"

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace {

constexpr size_t kSize = 16384;

const TBytes& input() {
    static const TBytes data(kSize, 0xa5);
    return data;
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

void ownAesGcm(benchmark::State& state) {
    TCorvaneCryptoCipher cipher(caAES, cmAEAD, TBytes(16, 1));
    const TBytes nonce(12, 2);
    TBytes ct, tag;
    for (auto _ : state) {
        cipher.Seal(input(), nonce, {}, ct, tag);
        benchmark::DoNotOptimize(ct);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void evpCipher(benchmark::State& state, const EVP_CIPHER* type, int ivLength) {
    const unsigned char key[16] = {1};
    const unsigned char iv[16] = {2};
    TBytes out(kSize + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int length = 0;
        EVP_EncryptInit_ex(ctx, type, nullptr, nullptr, nullptr);
        if (ivLength == 12)
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, 12, nullptr);
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, key, iv);
        EVP_EncryptUpdate(ctx, out.data(), &length, input().data(), int(kSize));
        EVP_EncryptFinal_ex(ctx, out.data() + length, &length);
        benchmark::DoNotOptimize(out);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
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

void evpRsa2048Verify(benchmark::State& state) {
    auto& f = rsa();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(f.key, nullptr);
    EVP_PKEY_verify_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha256());
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_PKEY_verify(ctx, f.signature.data(), f.signature.size(),
                                                 f.digest.data(), f.digest.size()));
    EVP_PKEY_CTX_free(ctx);
    state.SetItemsProcessed(int64_t(state.iterations()));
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
BENCHMARK_CAPTURE(evpCipher, Aes128Cfb, EVP_aes_128_cfb128(), 16);
BENCHMARK(ownAesGcm);
BENCHMARK_CAPTURE(evpCipher, Aes128Gcm, EVP_aes_128_gcm(), 12);

BENCHMARK_MAIN();
