// Poly1305 absorption eight blocks per step in AVX-512 lanes. Everything in this file, the
// shared absorption included, is compiled for AVX-512.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("avx512f")

// GCC's 512-bit shift intrinsics pass an undefined vector as the unused merge source.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "Corvane.Crypto.Cpu.Poly1305.Internal.h"

namespace Corvane::Crypto::Cpu {

namespace {

// Eight lanes of 64 bits (eight blocks per step).
struct Lanes8 {
    using V = __m512i;
    static constexpr int Blocks = 8;
    static V load(const uint32_t* row) { return _mm512_loadu_si512(row); }
    static V mul(V a, V b) { return _mm512_mul_epu32(a, b); }
    static V add(V a, V b) { return _mm512_add_epi64(a, b); }
    static V band(V a, V b) { return _mm512_and_si512(a, b); }
    static V bor(V a, V b) { return _mm512_or_si512(a, b); }
    template <int Bits> static V shr(V a) { return _mm512_srli_epi64(a, Bits); }
    template <int Bits> static V shl(V a) { return _mm512_slli_epi64(a, Bits); }
    static V splat(uint64_t v) { return _mm512_set1_epi64(int64_t(v)); }
    static V zero() { return _mm512_setzero_si512(); }
    static void halves(const uint8_t* p, V& low, V& high) {
        const V a = _mm512_loadu_si512(p);      // blocks 0 .. 3
        const V b = _mm512_loadu_si512(p + 64); // blocks 4 .. 7
        low = _mm512_permutex2var_epi64(a, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), b);
        high = _mm512_permutex2var_epi64(a, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), b);
    }
    static V inFirstLane(uint32_t v) { return _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, int64_t(v)); }
    static uint64_t sum(V v) { return uint64_t(_mm512_reduce_add_epi64(v)); }
};

} // namespace

uint32_t Poly1305BlocksAvx512(const TCorvanePoly1305Args* Args) {
    absorb<Lanes8>(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

VELMORA_TARGET_END
