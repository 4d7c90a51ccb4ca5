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

VELMORA_AVX2 inline __m128i load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Two quarter rounds step by step, so the processor has independent work between dependent
// steps.
VELMORA_AVX2 inline void quarters(__m256i& a, __m256i& b, __m256i& c, __m256i& d, __m256i& e,
                                  __m256i& f, __m256i& g, __m256i& h) {
    a = _mm256_add_epi32(a, b);
    e = _mm256_add_epi32(e, f);
    d = rotl16(_mm256_xor_si256(d, a));
    h = rotl16(_mm256_xor_si256(h, e));
    c = _mm256_add_epi32(c, d);
    g = _mm256_add_epi32(g, h);
    b = rotl<12>(_mm256_xor_si256(b, c));
    f = rotl<12>(_mm256_xor_si256(f, g));
    a = _mm256_add_epi32(a, b);
    e = _mm256_add_epi32(e, f);
    d = rotl8(_mm256_xor_si256(d, a));
    h = rotl8(_mm256_xor_si256(h, e));
    c = _mm256_add_epi32(c, d);
    g = _mm256_add_epi32(g, h);
    b = rotl<7>(_mm256_xor_si256(b, c));
    f = rotl<7>(_mm256_xor_si256(f, g));
}

// Eight registers of consecutive state words (lane = block) XORed with the eight blocks at in
// into out.
// Transposed within 128-bit halves, u[k] holds four words of block k in its low half and of
// block k + 4 in its high half; the halves go to memory apart, because joining halves across
// registers is slow on some processors.
VELMORA_AVX2 inline void xorTransposed(uint8_t* out, const uint8_t* in, __m256i a0, __m256i a1, __m256i a2,
                                       __m256i a3, __m256i a4, __m256i a5, __m256i a6,
                                       __m256i a7) {
    const __m256i t0 = _mm256_unpacklo_epi32(a0, a1), t1 = _mm256_unpackhi_epi32(a0, a1);
    const __m256i t2 = _mm256_unpacklo_epi32(a2, a3), t3 = _mm256_unpackhi_epi32(a2, a3);
    const __m256i t4 = _mm256_unpacklo_epi32(a4, a5), t5 = _mm256_unpackhi_epi32(a4, a5);
    const __m256i t6 = _mm256_unpacklo_epi32(a6, a7), t7 = _mm256_unpackhi_epi32(a6, a7);
    const __m256i u[8] = {
        _mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
        _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3),
        _mm256_unpacklo_epi64(t4, t6), _mm256_unpackhi_epi64(t4, t6),
        _mm256_unpacklo_epi64(t5, t7), _mm256_unpackhi_epi64(t5, t7),
    };
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
#pragma GCC unroll 2
        for (int half = 0; half < 2; ++half) {
            const size_t low = size_t(64 * k + 16 * half), high = low + 256;
            const __m256i v = u[4 * half + k];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + low),
                             _mm_xor_si128(load128(in + low), _mm256_castsi256_si128(v)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + high),
                             _mm_xor_si128(load128(in + high), _mm256_extracti128_si256(v, 1)));
        }
}

} // namespace

VELMORA_AVX2 uint32_t ChaCha20Blocks8Avx2(const TCorvaneChaChaBlocksArgs* Args) {
    uint32_t* state = Args->State;
    uint8_t* data = Args->Data;
    const uint8_t* input = Args->Input;
    // The input words of a group, one register per word (the counter word counts up by lane).
    // They stay in memory: the rounds need every register.
    __m256i start[16];
    for (int i = 0; i < 16; ++i)
        start[i] = _mm256_set1_epi32(int(state[i]));
    start[12] = _mm256_add_epi32(start[12], _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    for (uint64_t group = 0; group < Args->Groups; ++group, data += 512, input += 512) {
        asm("" : "+m"(start)); // read afresh each group rather than held in registers
        __m256i x0 = start[0], x1 = start[1], x2 = start[2], x3 = start[3], x4 = start[4],
                x5 = start[5], x6 = start[6], x7 = start[7], x8 = start[8], x9 = start[9],
                x10 = start[10], x11 = start[11], x12 = start[12], x13 = start[13],
                x14 = start[14], x15 = start[15];
#pragma GCC unroll 10
        for (int round = 0; round < 10; ++round) {
            quarters(x0, x4, x8, x12, x1, x5, x9, x13);
            quarters(x2, x6, x10, x14, x3, x7, x11, x15);
            quarters(x0, x5, x10, x15, x1, x6, x11, x12);
            quarters(x2, x7, x8, x13, x3, x4, x9, x14);
        }
        xorTransposed(data, input, _mm256_add_epi32(x0, start[0]), _mm256_add_epi32(x1, start[1]),
                      _mm256_add_epi32(x2, start[2]), _mm256_add_epi32(x3, start[3]),
                      _mm256_add_epi32(x4, start[4]), _mm256_add_epi32(x5, start[5]),
                      _mm256_add_epi32(x6, start[6]), _mm256_add_epi32(x7, start[7]));
        xorTransposed(data + 32, input + 32, _mm256_add_epi32(x8, start[8]), _mm256_add_epi32(x9, start[9]),
                      _mm256_add_epi32(x10, start[10]), _mm256_add_epi32(x11, start[11]),
                      _mm256_add_epi32(x12, start[12]), _mm256_add_epi32(x13, start[13]),
                      _mm256_add_epi32(x14, start[14]), _mm256_add_epi32(x15, start[15]));
        start[12] = _mm256_add_epi32(start[12], _mm256_set1_epi32(8));
    }
    state[12] += uint32_t(8 * Args->Groups);
    // The key words and the last keystream stay behind on the stack otherwise.
    volatile __m256i* wipe = start;
    for (int i = 0; i < 16; ++i)
        wipe[i] = _mm256_setzero_si256();
    return 0;
}

} // namespace Corvane::Crypto::Cpu
