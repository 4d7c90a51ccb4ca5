// ChaCha20 keystream kernel on AVX2: eight blocks at a time, one register per state word.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

namespace {

#define VELMORA_AVX2 __attribute__((target("avx2")))

template <int Bits> VELMORA_AVX2 inline __m256i rotl(__m256i v) {
    return _mm256_or_si256(_mm256_slli_epi32(v, Bits), _mm256_srli_epi32(v, 32 - Bits));
}

// Rotations by whole bytes are byte shuffles.
VELMORA_AVX2 inline __m256i rotl16(__m256i v) {
    const __m256i order = _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2,
                                          13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2);
    return _mm256_shuffle_epi8(v, order);
}

VELMORA_AVX2 inline __m256i rotl8(__m256i v) {
    const __m256i order = _mm256_set_epi8(14, 13, 12, 15, 10, 9, 8, 11, 6, 5, 4, 7, 2, 1, 0, 3,
                                          14, 13, 12, 15, 10, 9, 8, 11, 6, 5, 4, 7, 2, 1, 0, 3);
    return _mm256_shuffle_epi8(v, order);
}

VELMORA_AVX2 inline void quarter(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    a = _mm256_add_epi32(a, b);
    d = rotl16(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotl<12>(_mm256_xor_si256(b, c));
    a = _mm256_add_epi32(a, b);
    d = rotl8(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotl<7>(_mm256_xor_si256(b, c));
}

// Eight registers of one state word each (lane = block) become eight registers of eight
// consecutive words of one block: block i in out[i].
VELMORA_AVX2 inline void transpose(const __m256i* a, __m256i* out) {
    __m256i t[8], u[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_epi32(a[2 * i], a[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_epi32(a[2 * i], a[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        u[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
        u[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
        u[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
        u[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
    }
    // u[k] holds words 0-3 of blocks k and k + 4, u[4 + k] words 4-7 of the same blocks.
    for (int k = 0; k < 4; ++k) {
        out[k] = _mm256_permute2x128_si256(u[k], u[4 + k], 0x20);
        out[4 + k] = _mm256_permute2x128_si256(u[k], u[4 + k], 0x31);
    }
}

VELMORA_AVX2 inline void xorInto(uint8_t* p, __m256i keystream) {
    auto* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, _mm256_xor_si256(_mm256_loadu_si256(q), keystream));
}

} // namespace

VELMORA_AVX2 uint32_t ChaCha20Blocks8Avx2(const TCorvaneChaChaBlocksArgs* Args) {
    uint32_t* state = Args->State;
    uint8_t* data = Args->Data;
    const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (uint64_t group = 0; group < Args->Groups; ++group, data += 512) {
        __m256i x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = _mm256_set1_epi32(int(state[i]));
        x[12] = _mm256_add_epi32(x[12], lanes);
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
        for (int i = 0; i < 16; ++i)
            x[i] = _mm256_add_epi32(x[i], _mm256_set1_epi32(int(state[i])));
        x[12] = _mm256_add_epi32(x[12], lanes);
        __m256i block[8];
        transpose(x, block);
        for (int b = 0; b < 8; ++b)
            xorInto(data + 64 * b, block[b]);
        transpose(x + 8, block);
        for (int b = 0; b < 8; ++b)
            xorInto(data + 64 * b + 32, block[b]);
        state[12] += 8;
    }
    return 0;
}

} // namespace Corvane::Crypto::Cpu
