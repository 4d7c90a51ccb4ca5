// Seal and Open of full 16 KiB records (bytes_per_second counts the plaintext once per
// round trip), each next to OpenSSL's EVP doing the same cipher work: encrypt and decrypt of
// 16 KiB with the AEAD, or CBC plus HMAC-SHA1 both ways, as "openssl speed -evp" measures it.
// Compare medians of interleaved repetitions:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true

#include "Corvane.Tls.RecordLayer.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

constexpr size_t kRecord = 16384;

void ownRecords(benchmark::State& state, uint16_t code, TCorvaneTlsVersion version) {
    TCorvaneTlsCipherSuite suite;
    if (!Corvane::Tls::Types::GetCipherSuite(code, version, suite)) {
        state.SkipWithError("unknown suite");
        return;
    }
    // The suite decides the lengths, and a zero length gives an empty vector, so one function
    // serves both the AEAD and the CBC cases.
    const TBytes key(size_t(suite.KeyLength), 1), iv(size_t(suite.FixedIvLength), 2),
        macKey(size_t(suite.MacKeyLength), 3), plaintext(kRecord, 0x5a);
    // TLS numbers records implicitly on each side, so sealing and opening need separate objects,
    // and the reader has to open the records in the order the writer sealed them.
    TCorvaneTlsRecordProtection writer(version, suite, key, iv, macKey);
    TCorvaneTlsRecordProtection reader(version, suite, key, iv, macKey);
    uint8_t innerType = 0;
    TBytes opened;
    for (auto _ : state) {
        const TBytes record = writer.Seal(23, plaintext);
        // The 5-byte header is one type byte, two version bytes and two length bytes. The version
        // is joined high byte first, so 0x03 and 0x03 give 0x0303; the payload copy from byte 5 on
        // is part of the timed work.
        reader.Open(record[0], uint16_t(record[1] << 8 | record[2]),
                    TBytes(record.begin() + 5, record.end()), innerType, opened);
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecord));
}

void evpAead(benchmark::State& state, const EVP_CIPHER* cipher) {
    // 32 bytes are enough for both ciphers: ChaCha20 reads all of them, AES-128 the first 16.
    const TBytes key(32, 1), nonce(12, 2), aad(13, 3), plaintext(kRecord, 0x5a);
    TBytes ciphertext(kRecord), back(kRecord);
    uint8_t tag[16];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), nonce.data());
        // A null output pointer feeds additional data, which has to go in before the text.
        EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), int(aad.size()));
        EVP_EncryptUpdate(ctx, ciphertext.data(), &n, plaintext.data(), int(kRecord));
        EVP_EncryptFinal_ex(ctx, ciphertext.data() + n, &n);
        // The tag can be read only after EncryptFinal; on the way back it has to be set before
        // DecryptFinal, which compares it.
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, tag);
        EVP_DecryptInit_ex(ctx, cipher, nullptr, key.data(), nonce.data());
        EVP_DecryptUpdate(ctx, nullptr, &n, aad.data(), int(aad.size()));
        EVP_DecryptUpdate(ctx, back.data(), &n, ciphertext.data(), int(kRecord));
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, tag);
        benchmark::DoNotOptimize(EVP_DecryptFinal_ex(ctx, back.data() + n, &n));
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecord));
}

void evpCbcSha1(benchmark::State& state) {
    const TBytes key(16, 1), iv(16, 2), macKey(20, 3);
    // With padding off the input must be whole 16-byte blocks: 16384 plus a 20-byte SHA-1 MAC
    // rounds up to 16416, or 1026 blocks. The output buffers have one block more, 16432 bytes, the
    // room EVP asks for in an update.
    TBytes buffer(kRecord + 32, 0x5a), ciphertext(kRecord + 48), back(kRecord + 48);
    uint8_t mac[EVP_MAX_MD_SIZE];
    unsigned macLength = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    for (auto _ : state) {
        HMAC(EVP_sha1(), macKey.data(), int(macKey.size()), buffer.data(), kRecord + 13, mac,
             &macLength);
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, ciphertext.data(), &n, buffer.data(), int(buffer.size()));
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
        // With padding on, DecryptUpdate would hold back the last block for a Final call, which
        // this loop does not make.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_DecryptUpdate(ctx, back.data(), &n, ciphertext.data(), int(buffer.size()));
        HMAC(EVP_sha1(), macKey.data(), int(macKey.size()), back.data(), kRecord + 13, mac,
             &macLength);
        benchmark::DoNotOptimize(mac);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecord));
}

} // namespace

BENCHMARK_CAPTURE(ownRecords, Tls13_AES_128_GCM, uint16_t(0x1301), tvTls13);
BENCHMARK_CAPTURE(evpAead, OpenSsl_AES_128_GCM, EVP_aes_128_gcm());
BENCHMARK_CAPTURE(ownRecords, Tls13_ChaCha20_Poly1305, uint16_t(0x1303), tvTls13);
BENCHMARK_CAPTURE(evpAead, OpenSsl_ChaCha20_Poly1305, EVP_chacha20_poly1305());
BENCHMARK_CAPTURE(ownRecords, Tls12_AES_128_CBC_SHA, uint16_t(0x002F), tvTls12);
// Named by hand to give the function/case form that BENCHMARK_CAPTURE produces for the others.
BENCHMARK(evpCbcSha1)->Name("evpCbcSha1/OpenSsl_AES_128_CBC_HMAC_SHA1");

BENCHMARK_MAIN();
