// Throughput of the hashes and ciphers SNMPv3 and TLS use, each next to OpenSSL's EVP.
// Run with VELMORA_CRYPTO_KERNELS=off to measure the portable code.

#include "Corvane.Crypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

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

} // namespace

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
