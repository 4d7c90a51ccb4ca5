// Poly1305 absorption two blocks per step in SSE2 lanes (SSE2 is part of x86-64).

#include "Corvane.Crypto.Cpu.h"

#include "Corvane.Crypto.Cpu.Poly1305.Internal.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

namespace {

// Two lanes of 64 bits (two blocks per step).
struct Lanes2 {
    using V = __m128i;
    static constexpr int Blocks = 2;
    static V load(const uint32_t* row) { return _mm_loadu_si128(reinterpret_cast<const V*>(row)); }
    static V mul(V a, V b) { return _mm_mul_epu32(a, b); }
    static V add(V a, V b) { return _mm_add_epi64(a, b); }
    static V band(V a, V b) { return _mm_and_si128(a, b); }
    static V bor(V a, V b) { return _mm_or_si128(a, b); }
    template <int Bits> static V shr(V a) { return _mm_srli_epi64(a, Bits); }
    template <int Bits> static V shl(V a) { return _mm_slli_epi64(a, Bits); }
    static V splat(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    static V zero() { return _mm_setzero_si128(); }
    // The low and high 64-bit halves of the step's blocks, block i in lane i.
    static void halves(const uint8_t* p, V& low, V& high) {
        const V a = _mm_loadu_si128(reinterpret_cast<const V*>(p));
        const V b = _mm_loadu_si128(reinterpret_cast<const V*>(p + 16));
        low = _mm_unpacklo_epi64(a, b);
        high = _mm_unpackhi_epi64(a, b);
    }
    // Lane 0 of v, for adding the incoming accumulator to the first block.
    static V inFirstLane(uint32_t v) { return _mm_set_epi64x(0, int64_t(v)); }
    static uint64_t sum(V v) {
        uint64_t w[2];
        _mm_storeu_si128(reinterpret_cast<V*>(w), v);
        return w[0] + w[1];
    }
};

} // namespace

uint32_t Poly1305BlocksSse2(const TCorvanePoly1305Args* Args) {
    absorb<Lanes2>(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu
