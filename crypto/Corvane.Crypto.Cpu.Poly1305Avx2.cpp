// Poly1305 absorption four blocks per step in AVX2 lanes. Everything in this file, the shared
// absorption included, is compiled for AVX2.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("avx2")

#include "Corvane.Crypto.Cpu.Poly1305.Internal.h"

namespace Corvane::Crypto::Cpu {

namespace {

// Four lanes of 64 bits (four blocks per step).
struct Lanes4 {
    using V = __m256i;
    static constexpr int Blocks = 4;
    static V load(const uint32_t* row) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(row));
    }
    static V mul(V a, V b) { return _mm256_mul_epu32(a, b); }
    static V add(V a, V b) { return _mm256_add_epi64(a, b); }
    static V band(V a, V b) { return _mm256_and_si256(a, b); }
    static V bor(V a, V b) { return _mm256_or_si256(a, b); }
    template <int Bits> static V shr(V a) { return _mm256_srli_epi64(a, Bits); }
    template <int Bits> static V shl(V a) { return _mm256_slli_epi64(a, Bits); }
    static V splat(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static V zero() { return _mm256_setzero_si256(); }
    static void halves(const uint8_t* p, V& low, V& high) {
        const V a = _mm256_loadu_si256(reinterpret_cast<const V*>(p));      // blocks 0, 1
        const V b = _mm256_loadu_si256(reinterpret_cast<const V*>(p + 32)); // blocks 2, 3
        // Unpacking works within 128-bit halves and yields the order 0, 2, 1, 3.
        low = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xd8);
        high = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xd8);
    }
    static V inFirstLane(uint32_t v) { return _mm256_set_epi64x(0, 0, 0, int64_t(v)); }
    static uint64_t sum(V v) {
        uint64_t w[4];
        _mm256_storeu_si256(reinterpret_cast<V*>(w), v);
        return w[0] + w[1] + w[2] + w[3];
    }
};

} // namespace

uint32_t Poly1305BlocksAvx2(const TCorvanePoly1305Args* Args) {
    absorb<Lanes4>(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

VELMORA_TARGET_END
