// Poly1305 absorption eight blocks per step with the 52-bit multiply-add of AVX-512 IFMA: the
// lanes hold three limbs of 44, 44 and 42 bits, so a product takes nine multiply-adds per half.
//
// Table rows (eight 64-bit lanes each): 0-2 the limbs of r^8, 3-4 limbs 1 and 2 of 20 r^8,
// 5-7 lane i's combining power r^(8-i), 8-9 limbs 1 and 2 of 20 r^(8-i). A limb product that
// reaches 2^132 wraps to 20 times its value (2^130 = 5 mod p).

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("avx512f,avx512ifma")

// GCC's 512-bit intrinsics pass an undefined vector as the unused merge source.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace Corvane::Crypto::Cpu {

namespace {

using V = __m512i;
constexpr uint64_t kMask44 = (uint64_t(1) << 44) - 1;
constexpr uint64_t kMask42 = (uint64_t(1) << 42) - 1;

inline V lo(V acc, V a, V b) {
    return _mm512_madd52lo_epu64(acc, a, b);
}
inline V hi(V acc, V a, V b) {
    return _mm512_madd52hi_epu64(acc, a, b);
}

// h := h r mod 2^130 - 5 per lane, limbs carried back to 44, 44 and 42 bits (limb 1 may keep a
// bit more); s holds 20 r in limbs 1 and 2.
inline void multiply(V h[3], const V r[3], const V s[3]) {
    const V z = _mm512_setzero_si512();
    V l0 = lo(lo(lo(z, h[0], r[0]), h[1], s[2]), h[2], s[1]);
    V h0 = hi(hi(hi(z, h[0], r[0]), h[1], s[2]), h[2], s[1]);
    V l1 = lo(lo(lo(z, h[0], r[1]), h[1], r[0]), h[2], s[2]);
    V h1 = hi(hi(hi(z, h[0], r[1]), h[1], r[0]), h[2], s[2]);
    V l2 = lo(lo(lo(z, h[0], r[2]), h[1], r[1]), h[2], r[0]);
    V h2 = hi(hi(hi(z, h[0], r[2]), h[1], r[1]), h[2], r[0]);
    // The high halves count 2^52 = 2^8 times the next limb; past limb 2 that is 2^132 = 20.
    V c0 = _mm512_add_epi64(l0, _mm512_add_epi64(_mm512_slli_epi64(h2, 12), _mm512_slli_epi64(h2, 10)));
    V c1 = _mm512_add_epi64(l1, _mm512_slli_epi64(h0, 8));
    V c2 = _mm512_add_epi64(l2, _mm512_slli_epi64(h1, 8));
    const V m44 = _mm512_set1_epi64(int64_t(kMask44));
    const V m42 = _mm512_set1_epi64(int64_t(kMask42));
    c1 = _mm512_add_epi64(c1, _mm512_srli_epi64(c0, 44));
    c0 = _mm512_and_si512(c0, m44);
    c2 = _mm512_add_epi64(c2, _mm512_srli_epi64(c1, 44));
    c1 = _mm512_and_si512(c1, m44);
    const V over = _mm512_srli_epi64(c2, 42);
    c2 = _mm512_and_si512(c2, m42);
    c0 = _mm512_add_epi64(c0, _mm512_add_epi64(over, _mm512_slli_epi64(over, 2)));
    c1 = _mm512_add_epi64(c1, _mm512_srli_epi64(c0, 44));
    h[0] = _mm512_and_si512(c0, m44);
    h[1] = c1;
    h[2] = c2;
}

// The limbs of eight blocks, each with its 2^128 bit (bit 40 of limb 2).
inline void blockLimbs(const uint8_t* p, V m[3]) {
    const V a = _mm512_loadu_si512(p);
    const V b = _mm512_loadu_si512(p + 64);
    const V low = _mm512_permutex2var_epi64(a, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), b);
    const V high = _mm512_permutex2var_epi64(a, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), b);
    const V m44 = _mm512_set1_epi64(int64_t(kMask44));
    m[0] = _mm512_and_si512(low, m44);
    m[1] = _mm512_and_si512(
        _mm512_or_si512(_mm512_srli_epi64(low, 44), _mm512_slli_epi64(high, 20)), m44);
    m[2] = _mm512_or_si512(_mm512_srli_epi64(high, 24),
                           _mm512_set1_epi64(int64_t(uint64_t(1) << 40)));
}

inline V row(const uint32_t* table, int k) {
    return _mm512_loadu_si512(table + 16 * k);
}

} // namespace

uint32_t Poly1305BlocksIfma(const TCorvanePoly1305Args* Args) {
    const uint32_t* table = Args->Powers;
    const V r[3] = {row(table, 0), row(table, 1), row(table, 2)};
    const V s[3] = {_mm512_setzero_si512(), row(table, 3), row(table, 4)};

    // The incoming 26-bit limbs, carried, as 44-bit limbs.
    uint64_t a[5];
    for (int k = 0; k < 5; ++k)
        a[k] = Args->Accumulator[k];
    for (int k = 0; k < 4; ++k) {
        a[k + 1] += a[k] >> 26;
        a[k] &= 0x3ffffff;
    }
    a[0] += (a[4] >> 26) * 5;
    a[4] &= 0x3ffffff;
    uint64_t x = a[0] + (a[1] << 26);
    const uint64_t in0 = x & kMask44;
    x = (x >> 44) + (a[2] << 8) + (a[3] << 34);
    const uint64_t in1 = x & kMask44;
    const uint64_t in2 = (x >> 44) + (a[4] << 16);

    const uint8_t* data = Args->Data;
    const uint64_t steps = Args->Length / 128;
    V h[3];
    blockLimbs(data, h);
    h[0] = _mm512_add_epi64(h[0], _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, int64_t(in0)));
    h[1] = _mm512_add_epi64(h[1], _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, int64_t(in1)));
    h[2] = _mm512_add_epi64(h[2], _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, int64_t(in2)));
    for (uint64_t step = 1; step < steps; ++step) {
        data += 128;
        multiply(h, r, s);
        V m[3];
        blockLimbs(data, m);
        for (int k = 0; k < 3; ++k)
            h[k] = _mm512_add_epi64(h[k], m[k]);
    }
    const V combineR[3] = {row(table, 5), row(table, 6), row(table, 7)};
    const V combineS[3] = {_mm512_setzero_si512(), row(table, 8), row(table, 9)};
    multiply(h, combineR, combineS);

    // Sum the lanes, carry once more and go back to 26-bit limbs.
    uint64_t c0 = uint64_t(_mm512_reduce_add_epi64(h[0]));
    uint64_t c1 = uint64_t(_mm512_reduce_add_epi64(h[1]));
    uint64_t c2 = uint64_t(_mm512_reduce_add_epi64(h[2]));
    c1 += c0 >> 44;
    c0 &= kMask44;
    c2 += c1 >> 44;
    c1 &= kMask44;
    c0 += (c2 >> 42) * 5;
    c2 &= kMask42;
    c1 += c0 >> 44;
    c0 &= kMask44;
    c2 += c1 >> 44;
    c1 &= kMask44;
    uint32_t* out = Args->Accumulator;
    out[0] = uint32_t(c0 & 0x3ffffff);
    out[1] = uint32_t((c0 >> 26 | c1 << 18) & 0x3ffffff);
    out[2] = uint32_t((c1 >> 8) & 0x3ffffff);
    out[3] = uint32_t((c1 >> 34 | c2 << 10) & 0x3ffffff);
    out[4] = uint32_t(c2 >> 16);
    volatile uint64_t* wipe = a;
    for (int k = 0; k < 5; ++k)
        wipe[k] = 0;
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

VELMORA_TARGET_END
