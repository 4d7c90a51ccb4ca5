// 128 x 128-bit carry-less multiplication and GHASH over runs of blocks on PCLMULQDQ.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

__attribute__((target("pclmul,sse2"))) uint32_t ClMul128(const TCorvaneClMulArgs* Args) {
    // Operands arrive high word first; a register holds its low word in lane 0.
    __m128i a = _mm_set_epi64x(int64_t(Args->A[0]), int64_t(Args->A[1]));
    __m128i b = _mm_set_epi64x(int64_t(Args->B[0]), int64_t(Args->B[1]));
    __m128i low = _mm_clmulepi64_si128(a, b, 0x00);
    __m128i mid1 = _mm_clmulepi64_si128(a, b, 0x01);
    __m128i mid2 = _mm_clmulepi64_si128(a, b, 0x10);
    __m128i high = _mm_clmulepi64_si128(a, b, 0x11);
    __m128i mid = _mm_xor_si128(mid1, mid2);
    low = _mm_xor_si128(low, _mm_slli_si128(mid, 8));
    high = _mm_xor_si128(high, _mm_srli_si128(mid, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Result), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Result + 2), high);
    return 0;
}

namespace {

#define VELMORA_CLMUL __attribute__((target("pclmul,sse2,ssse3")))

// Reverses the sixteen bytes: a GCM block read as one big-endian 128-bit number.
VELMORA_CLMUL inline __m128i reversed(__m128i v) {
    const __m128i order = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(v, order);
}

// The whole 128-bit register shifted right by Bits.
template <int Bits> VELMORA_CLMUL inline __m128i shiftRight(__m128i v) {
    return _mm_or_si128(_mm_srli_epi64(v, Bits), _mm_srli_si128(_mm_slli_epi64(v, 64 - Bits), 8));
}

struct Product {
    __m128i low, middle, high;
};

// A power of H with the xor of its halves, for Karatsuba's middle product.
struct Power {
    __m128i value, halves;
};

// Adds a*b to the sum by Karatsuba: the middle term is completed in reduce().
VELMORA_CLMUL inline void multiplyAdd(Product& sum, __m128i a, const Power& b) {
    const __m128i aHalves = _mm_xor_si128(a, _mm_shuffle_epi32(a, 0x4e));
    sum.low = _mm_xor_si128(sum.low, _mm_clmulepi64_si128(a, b.value, 0x00));
    sum.high = _mm_xor_si128(sum.high, _mm_clmulepi64_si128(a, b.value, 0x11));
    sum.middle = _mm_xor_si128(sum.middle, _mm_clmulepi64_si128(aHalves, b.halves, 0x00));
}

// The 256-bit product of two bit-reflected elements, shifted left by one and reduced by
// x^128 + x^7 + x^2 + x + 1. Reduction is linear, so a sum of products reduces at once.
VELMORA_CLMUL inline __m128i reduce(const Product& p) {
    const __m128i middle = _mm_xor_si128(p.middle, _mm_xor_si128(p.low, p.high));
    __m128i low = _mm_xor_si128(p.low, _mm_slli_si128(middle, 8));
    __m128i high = _mm_xor_si128(p.high, _mm_srli_si128(middle, 8));
    const __m128i lowCarry = _mm_srli_epi64(low, 63);
    const __m128i highCarry = _mm_srli_epi64(high, 63);
    low = _mm_or_si128(_mm_slli_epi64(low, 1), _mm_slli_si128(lowCarry, 8));
    high = _mm_or_si128(_mm_slli_epi64(high, 1),
                        _mm_or_si128(_mm_slli_si128(highCarry, 8), _mm_srli_si128(lowCarry, 8)));
    const __m128i fold = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi64(low, 63), _mm_slli_epi64(low, 62)),
                                       _mm_slli_epi64(low, 57));
    low = _mm_xor_si128(low, _mm_slli_si128(fold, 8));
    __m128i result = _mm_xor_si128(high, low);
    result = _mm_xor_si128(result, shiftRight<1>(low));
    result = _mm_xor_si128(result, shiftRight<2>(low));
    return _mm_xor_si128(result, shiftRight<7>(low));
}

} // namespace

VELMORA_CLMUL uint32_t GhashBlocksClMul(const TCorvaneGhashBlocksArgs* Args) {
    const auto* powers = reinterpret_cast<const __m128i*>(Args->Powers);
    Power h[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        h[i].value = reversed(_mm_loadu_si128(powers + i));
        h[i].halves = _mm_xor_si128(h[i].value, _mm_shuffle_epi32(h[i].value, 0x4e));
    }
    __m128i x = reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Args->X)));
    const auto* data = reinterpret_cast<const __m128i*>(Args->Data);
    uint64_t left = Args->Blocks;
    // Eight blocks per reduction: (x + d0) H^8 + d1 H^7 + ... + d7 H.
    for (; left >= 8; left -= 8, data += 8) {
        Product sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        multiplyAdd(sum, _mm_xor_si128(x, reversed(_mm_loadu_si128(data))), h[7]);
#pragma GCC unroll 8
        for (int i = 1; i < 8; ++i)
            multiplyAdd(sum, reversed(_mm_loadu_si128(data + i)), h[7 - i]);
        x = reduce(sum);
    }
    for (; left > 0; --left, ++data) {
        Product sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        multiplyAdd(sum, _mm_xor_si128(x, reversed(_mm_loadu_si128(data))), h[0]);
        x = reduce(sum);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->X), reversed(x));
    return 0;
}

} // namespace Corvane::Crypto::Cpu
