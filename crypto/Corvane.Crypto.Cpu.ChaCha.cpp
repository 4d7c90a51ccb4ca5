// ChaCha20 keystream kernels on SSE2: one block with the state rows in four registers, and
// four blocks at a time with one register per state word.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

namespace {

#define VELMORA_SSE2 __attribute__((target("sse2")))

template <int Bits> VELMORA_SSE2 inline __m128i rotl(__m128i v) {
    return _mm_or_si128(_mm_slli_epi32(v, Bits), _mm_srli_epi32(v, 32 - Bits));
}

VELMORA_SSE2 inline void quarterRows(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    a = _mm_add_epi32(a, b);
    d = rotl<16>(_mm_xor_si128(d, a));
    c = _mm_add_epi32(c, d);
    b = rotl<12>(_mm_xor_si128(b, c));
    a = _mm_add_epi32(a, b);
    d = rotl<8>(_mm_xor_si128(d, a));
    c = _mm_add_epi32(c, d);
    b = rotl<7>(_mm_xor_si128(b, c));
}

// Transposes four registers of four words each.
VELMORA_SSE2 inline void transpose(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    __m128i t0 = _mm_unpacklo_epi32(a, b);
    __m128i t1 = _mm_unpacklo_epi32(c, d);
    __m128i t2 = _mm_unpackhi_epi32(a, b);
    __m128i t3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(t0, t1);
    b = _mm_unpackhi_epi64(t0, t1);
    c = _mm_unpacklo_epi64(t2, t3);
    d = _mm_unpackhi_epi64(t2, t3);
}

} // namespace

VELMORA_SSE2 uint32_t ChaCha20BlockSse2(const TCorvaneChaChaBlockArgs* Args) {
    auto* block = reinterpret_cast<__m128i*>(Args->Block);
    const auto* state = reinterpret_cast<const __m128i*>(Args->State);
    __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
    __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
    for (int i = 0; i < 10; ++i) {
        quarterRows(a, b, c, d);
        // Diagonal round: rotate rows 1 to 3 so the diagonals line up as columns.
        b = _mm_shuffle_epi32(b, 0x39);
        c = _mm_shuffle_epi32(c, 0x4E);
        d = _mm_shuffle_epi32(d, 0x93);
        quarterRows(a, b, c, d);
        b = _mm_shuffle_epi32(b, 0x93);
        c = _mm_shuffle_epi32(c, 0x4E);
        d = _mm_shuffle_epi32(d, 0x39);
    }
    _mm_storeu_si128(block, _mm_add_epi32(a, _mm_loadu_si128(state)));
    _mm_storeu_si128(block + 1, _mm_add_epi32(b, _mm_loadu_si128(state + 1)));
    _mm_storeu_si128(block + 2, _mm_add_epi32(c, _mm_loadu_si128(state + 2)));
    _mm_storeu_si128(block + 3, _mm_add_epi32(d, _mm_loadu_si128(state + 3)));
    return 0;
}

VELMORA_SSE2 uint32_t ChaCha20Blocks4Sse2(const TCorvaneChaChaBlocksArgs* Args) {
    uint32_t* state = Args->State;
    uint8_t* data = Args->Data;
    const uint8_t* input = Args->Input;
    for (uint64_t group = 0; group < Args->Groups; ++group, data += 256, input += 256) {
        __m128i x[16], in[16];
        for (int i = 0; i < 16; ++i)
            in[i] = _mm_set1_epi32(int(state[i]));
        in[12] = _mm_add_epi32(in[12], _mm_set_epi32(3, 2, 1, 0)); // wraps like the counter
        for (int i = 0; i < 16; ++i)
            x[i] = in[i];
        for (int round = 0; round < 10; ++round) {
            quarterRows(x[0], x[4], x[8], x[12]);
            quarterRows(x[1], x[5], x[9], x[13]);
            quarterRows(x[2], x[6], x[10], x[14]);
            quarterRows(x[3], x[7], x[11], x[15]);
            quarterRows(x[0], x[5], x[10], x[15]);
            quarterRows(x[1], x[6], x[11], x[12]);
            quarterRows(x[2], x[7], x[8], x[13]);
            quarterRows(x[3], x[4], x[9], x[14]);
        }
        for (int i = 0; i < 16; ++i)
            x[i] = _mm_add_epi32(x[i], in[i]);
        // After transposing each group of four words, register j of group q holds words
        // 4q..4q+3 of block j.
        for (int q = 0; q < 4; ++q)
            transpose(x[4 * q], x[4 * q + 1], x[4 * q + 2], x[4 * q + 3]);
        for (int blockIndex = 0; blockIndex < 4; ++blockIndex) {
            for (int q = 0; q < 4; ++q) {
                const size_t at = size_t(64 * blockIndex + 16 * q);
                const auto* in = reinterpret_cast<const __m128i*>(input + at);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(data + at),
                                 _mm_xor_si128(_mm_loadu_si128(in), x[4 * q + blockIndex]));
            }
        }
        state[12] += 4;
    }
    return 0;
}

} // namespace Corvane::Crypto::Cpu
