// ChaCha20 keystream kernel on AVX-512: sixteen blocks at a time, one register per state word;
// a last run of up to eight blocks in half-width registers; and one block at a time.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("avx512f,avx512vl")

// GCC's 512-bit intrinsics pass an undefined vector as the unused merge source.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace Corvane::Crypto::Cpu {

namespace {

template <int Bits> inline __m512i rotl(__m512i v) {
    return _mm512_rol_epi32(v, Bits);
}

template <int Bits> inline __m256i rotl(__m256i v) {
    return _mm256_rol_epi32(v, Bits);
}

// Word-wise sums (the vector types count in 64-bit elements, so no plain +).
inline __m512i add(__m512i a, __m512i b) {
    return _mm512_add_epi32(a, b);
}
inline __m256i add(__m256i a, __m256i b) {
    return _mm256_add_epi32(a, b);
}

template <class V> inline void quarter(V& a, V& b, V& c, V& d) {
    a = add(a, b);
    d = rotl<16>(d ^ a);
    c = add(c, d);
    b = rotl<12>(b ^ c);
    a = add(a, b);
    d = rotl<8>(d ^ a);
    c = add(c, d);
    b = rotl<7>(b ^ c);
}

// 20 rounds on registers of one state word each, then the input added back.
template <class V> inline void rounds(V* x, const V* input) {
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        x[i] = input[i];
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
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        x[i] = add(x[i], input[i]);
}

inline void xorBlock(uint8_t* p, __m512i keystream) {
    _mm512_storeu_si512(p, _mm512_xor_si512(_mm512_loadu_si512(p), keystream));
}

// Sixteen registers of one state word each (lane = block) become sixteen blocks of sixteen
// words; the first count of them are XORed into data.
inline void transposeInto(uint8_t* data, const __m512i* x, uint64_t count) {
    // After the two unpack steps v[4 * g + k] holds, in its 128-bit lane j, words 4g .. 4g + 3
    // of block 4j + k.
    __m512i v[16];
    for (int g = 0; g < 4; ++g) {
        const __m512i* a = x + 4 * g;
        const __m512i t0 = _mm512_unpacklo_epi32(a[0], a[1]);
        const __m512i t1 = _mm512_unpackhi_epi32(a[0], a[1]);
        const __m512i t2 = _mm512_unpacklo_epi32(a[2], a[3]);
        const __m512i t3 = _mm512_unpackhi_epi32(a[2], a[3]);
        v[4 * g] = _mm512_unpacklo_epi64(t0, t2);
        v[4 * g + 1] = _mm512_unpackhi_epi64(t0, t2);
        v[4 * g + 2] = _mm512_unpacklo_epi64(t1, t3);
        v[4 * g + 3] = _mm512_unpackhi_epi64(t1, t3);
    }
    // Then the 128-bit lanes are transposed across the four word groups.
    for (uint64_t k = 0; k < 4; ++k) {
        const __m512i p0 = _mm512_shuffle_i32x4(v[k], v[4 + k], 0x44);
        const __m512i p1 = _mm512_shuffle_i32x4(v[k], v[4 + k], 0xee);
        const __m512i p2 = _mm512_shuffle_i32x4(v[8 + k], v[12 + k], 0x44);
        const __m512i p3 = _mm512_shuffle_i32x4(v[8 + k], v[12 + k], 0xee);
        const __m512i block[4] = {
            _mm512_shuffle_i32x4(p0, p2, 0x88), _mm512_shuffle_i32x4(p0, p2, 0xdd),
            _mm512_shuffle_i32x4(p1, p3, 0x88), _mm512_shuffle_i32x4(p1, p3, 0xdd)};
        for (uint64_t j = 0; j < 4; ++j)
            if (4 * j + k < count)
                xorBlock(data + 64 * (4 * j + k), block[j]);
    }
}

// Four registers of consecutive state words become, in 128-bit lane j, those words of blocks
// 4j, 4j + 1, 4j + 2 and 4j + 3 (in a, b, c, d).
inline void interleaveWords(__m512i& a, __m512i& b, __m512i& c, __m512i& d) {
    const __m512i t0 = _mm512_unpacklo_epi32(a, b);
    const __m512i t1 = _mm512_unpackhi_epi32(a, b);
    const __m512i t2 = _mm512_unpacklo_epi32(c, d);
    const __m512i t3 = _mm512_unpackhi_epi32(c, d);
    a = _mm512_unpacklo_epi64(t0, t2);
    b = _mm512_unpackhi_epi64(t0, t2);
    c = _mm512_unpacklo_epi64(t1, t3);
    d = _mm512_unpackhi_epi64(t1, t3);
}

// Lane j of a, b, c, d holds the four quarters of block 4j: XORs the four blocks into data,
// 256 bytes apart.
inline void xorLaneBlocks(uint8_t* data, __m512i a, __m512i b, __m512i c, __m512i d) {
    const __m512i p0 = _mm512_shuffle_i32x4(a, b, 0x44);
    const __m512i p1 = _mm512_shuffle_i32x4(a, b, 0xee);
    const __m512i p2 = _mm512_shuffle_i32x4(c, d, 0x44);
    const __m512i p3 = _mm512_shuffle_i32x4(c, d, 0xee);
    xorBlock(data, _mm512_shuffle_i32x4(p0, p2, 0x88));
    xorBlock(data + 256, _mm512_shuffle_i32x4(p0, p2, 0xdd));
    xorBlock(data + 512, _mm512_shuffle_i32x4(p1, p3, 0x88));
    xorBlock(data + 768, _mm512_shuffle_i32x4(p1, p3, 0xdd));
}

// Sixteen whole blocks straight from the round registers, which stay in registers throughout.
inline void xorSixteenBlocks(uint8_t* data, __m512i* x) {
    interleaveWords(x[0], x[1], x[2], x[3]);
    interleaveWords(x[4], x[5], x[6], x[7]);
    interleaveWords(x[8], x[9], x[10], x[11]);
    interleaveWords(x[12], x[13], x[14], x[15]);
    xorLaneBlocks(data, x[0], x[4], x[8], x[12]);
    xorLaneBlocks(data + 64, x[1], x[5], x[9], x[13]);
    xorLaneBlocks(data + 128, x[2], x[6], x[10], x[14]);
    xorLaneBlocks(data + 192, x[3], x[7], x[11], x[15]);
}

inline void xorHalfBlock(uint8_t* p, __m256i keystream) {
    auto* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, _mm256_xor_si256(_mm256_loadu_si256(q), keystream));
}

// The eight-lane form of the same: eight registers of one word each become the matching
// halves of eight blocks; the first count of them are XORed into data.
inline void transposeInto(uint8_t* data, const __m256i* a, uint64_t count) {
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
    for (uint64_t k = 0; k < 4; ++k) {
        if (k < count)
            xorHalfBlock(data + 64 * k, _mm256_permute2x128_si256(u[k], u[4 + k], 0x20));
        if (k + 4 < count)
            xorHalfBlock(data + 64 * (k + 4), _mm256_permute2x128_si256(u[k], u[4 + k], 0x31));
    }
}

} // namespace

// One block with the state rows in four registers, as the SSE2 kernel, but with single-instruction
// rotations, which shortens the chain of dependent steps.
uint32_t ChaCha20BlockAvx512(const TCorvaneChaChaBlockArgs* Args) {
    auto* block = reinterpret_cast<__m128i*>(Args->Block);
    const auto* state = reinterpret_cast<const __m128i*>(Args->State);
    __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
    __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
    auto rows = [&] {
        a = _mm_add_epi32(a, b);
        d = _mm_rol_epi32(_mm_xor_si128(d, a), 16);
        c = _mm_add_epi32(c, d);
        b = _mm_rol_epi32(_mm_xor_si128(b, c), 12);
        a = _mm_add_epi32(a, b);
        d = _mm_rol_epi32(_mm_xor_si128(d, a), 8);
        c = _mm_add_epi32(c, d);
        b = _mm_rol_epi32(_mm_xor_si128(b, c), 7);
    };
    for (int i = 0; i < 10; ++i) {
        rows();
        // Diagonal round: rotate rows 1 to 3 so the diagonals line up as columns.
        b = _mm_shuffle_epi32(b, 0x39);
        c = _mm_shuffle_epi32(c, 0x4E);
        d = _mm_shuffle_epi32(d, 0x93);
        rows();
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

uint32_t ChaCha20Blocks16Avx512(const TCorvaneChaChaRunArgs* Args) {
    uint32_t* state = Args->State;
    uint8_t* data = Args->Data;
    uint64_t left = Args->Blocks;
    if (left > 8) {
        const __m512i lanes =
            _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        __m512i input[16], x[16];
        for (int i = 0; i < 16; ++i)
            input[i] = _mm512_set1_epi32(int(state[i]));
        while (left > 8) {
            const uint64_t count = left < 16 ? left : 16;
            input[12] = _mm512_add_epi32(_mm512_set1_epi32(int(state[12])), lanes);
            rounds(x, input);
            if (count == 16) {
                xorSixteenBlocks(data, x);
            } else {
                // A copy, so that the round registers never need an address.
                __m512i last[16];
#pragma GCC unroll 16
                for (int i = 0; i < 16; ++i)
                    last[i] = x[i];
                transposeInto(data, last, count);
            }
            state[12] += uint32_t(count);
            data += 64 * count;
            left -= count;
        }
    }
    if (left > 0) {
        // At most eight blocks are left: half-width registers do them at half the cost.
        const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
        __m256i input[16], x[16];
        for (int i = 0; i < 16; ++i)
            input[i] = _mm256_set1_epi32(int(state[i]));
        input[12] = _mm256_add_epi32(input[12], lanes);
        rounds(x, input);
        transposeInto(data, x, left);
        transposeInto(data + 32, x + 8, left);
        state[12] += uint32_t(left);
    }
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

VELMORA_TARGET_END
