// ChaCha20 keystream kernel on AVX2: eight blocks at a time, one register per state word.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

namespace {

#define VELMORA_AVX2 __attribute__((target("avx2")))

template <int Bits> VELMORA_AVX2 inline __m256i rotl(__m256i v) {
    return _mm256_or_si256(_mm256_slli_epi32(v, Bits), _mm256_srli_epi32(v, 32 - Bits));
}

VELMORA_AVX2 inline void quarter(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    a = _mm256_add_epi32(a, b);
    d = rotl<16>(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotl<12>(_mm256_xor_si256(b, c));
    a = _mm256_add_epi32(a, b);
    d = rotl<8>(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotl<7>(_mm256_xor_si256(b, c));
}

// Keystream words on the stack are overwritten before the memory is reused.
void wipeWords(uint32_t* words, size_t count) {
    volatile uint32_t* v = words;
    while (count--)
        *v++ = 0;
}

} // namespace

VELMORA_AVX2 uint32_t ChaCha20Blocks8Avx2(const TCorvaneChaChaBlocksArgs* Args) {
    uint32_t* state = Args->State;
    uint8_t* data = Args->Data;
    for (uint64_t group = 0; group < Args->Groups; ++group, data += 512) {
        __m256i x[16], in[16];
        for (int i = 0; i < 16; ++i)
            in[i] = _mm256_set1_epi32(int(state[i]));
        in[12] = _mm256_add_epi32(in[12], _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
        for (int i = 0; i < 16; ++i)
            x[i] = in[i];
        for (int round = 0; round < 10; ++round) {
            quarter(x[0], x[4], x[8], x[12]);
            quarter(x[1], x[5], x[9], x[13]);
            quarter(x[2], x[6], x[10], x[14]);
            quarter(x[3], x[7], x[11], x[15]);
            quarter(x[0], x[5], x[10], x[15]);
            quarter(x[1], x[6], x[11], x[12]);
            quarter(x[2], x[7], x[8], x[13]);
            quarter(x[3], x[4], x[9], x[14]);
        }
        alignas(32) uint32_t words[16][8];
        for (int i = 0; i < 16; ++i)
            _mm256_store_si256(reinterpret_cast<__m256i*>(words[i]), _mm256_add_epi32(x[i], in[i]));
        // Gather each block's sixteen words (a transpose through memory) and XOR them in.
        for (int blockIndex = 0; blockIndex < 8; ++blockIndex) {
            alignas(32) uint32_t ks[16];
            for (int i = 0; i < 16; ++i)
                ks[i] = words[i][blockIndex];
            for (int half = 0; half < 2; ++half) {
                auto* p = reinterpret_cast<__m256i*>(data + 64 * blockIndex + 32 * half);
                __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(ks + 8 * half));
                _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_loadu_si256(p), k));
            }
            wipeWords(ks, 16);
        }
        state[12] += 8;
        wipeWords(&words[0][0], 16 * 8);
    }
    return 0;
}

} // namespace Corvane::Crypto::Cpu
