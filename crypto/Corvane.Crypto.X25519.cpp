#include "Corvane.Crypto.X25519.h"

#include <cstring>
#include <initializer_list>

namespace {

// A field element mod 2^255-19 in five unsigned limbs of 51 bits (a little more between
// carries), least significant first; products go through 128-bit sums.
using Fe = uint64_t[5];
using u128 = unsigned __int128;

constexpr uint64_t kMask51 = (uint64_t(1) << 51) - 1;

void wipe(void* p, size_t n) {
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (n--)
        *v++ = 0;
}

void feZero(Fe h) {
    for (int i = 0; i < 5; ++i)
        h[i] = 0;
}

void feOne(Fe h) {
    feZero(h);
    h[0] = 1;
}

void feCopy(Fe h, const Fe f) {
    for (int i = 0; i < 5; ++i)
        h[i] = f[i];
}

void feAdd(Fe h, const Fe f, const Fe g) {
    for (int i = 0; i < 5; ++i)
        h[i] = f[i] + g[i];
}

// f - g + 2p, so no limb goes negative; g must be carried (limbs just above 51 bits at most).
void feSub(Fe h, const Fe f, const Fe g) {
    h[0] = f[0] + 0xfffffffffffdaull - g[0];
    for (int i = 1; i < 5; ++i)
        h[i] = f[i] + 0xffffffffffffeull - g[i];
}

// Swaps f and g when bit is 1, without branching on it.
void feCswap(Fe f, Fe g, uint32_t bit) {
    const uint64_t mask = 0 - uint64_t(bit);
    for (int i = 0; i < 5; ++i) {
        const uint64_t x = (f[i] ^ g[i]) & mask;
        f[i] ^= x;
        g[i] ^= x;
    }
}

uint64_t load8(const uint8_t* s) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | s[i];
    return v;
}

// Carries 128-bit column sums down to 51-bit limbs: one pass up (the top carry wraps to limb 0
// times 19), then limb 0 once more into limb 1.
inline void feCarry(Fe h, u128 t[5]) {
    for (int i = 0; i < 4; ++i) {
        t[i + 1] += uint64_t(t[i] >> 51);
        t[i] = uint64_t(t[i]) & kMask51;
    }
    const uint64_t top = uint64_t(t[4] >> 51);
    const uint64_t h0 = uint64_t(t[0]) + top * 19;
    h[0] = h0 & kMask51;
    h[1] = uint64_t(t[1]) + (h0 >> 51);
    h[2] = uint64_t(t[2]);
    h[3] = uint64_t(t[3]);
    h[4] = uint64_t(t[4]) & kMask51;
}

void feFromBytes(Fe h, const uint8_t s[32]) {
    const uint64_t w0 = load8(s), w1 = load8(s + 8), w2 = load8(s + 16), w3 = load8(s + 24);
    h[0] = w0 & kMask51;
    h[1] = (w0 >> 51 | w1 << 13) & kMask51;
    h[2] = (w1 >> 38 | w2 << 26) & kMask51;
    h[3] = (w2 >> 25 | w3 << 39) & kMask51;
    h[4] = (w3 >> 12) & kMask51; // the top bit of u is ignored
}

// Fully reduces h and writes it little-endian.
void feToBytes(uint8_t s[32], const Fe h) {
    uint64_t t[5];
    for (int i = 0; i < 5; ++i)
        t[i] = h[i];
    // Two carry passes bring every limb to 51 bits with the value below 2^255 + 19.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            t[i + 1] += t[i] >> 51;
            t[i] &= kMask51;
        }
        t[0] += (t[4] >> 51) * 19;
        t[4] &= kMask51;
    }
    // q = 1 exactly when t >= p: t + 19 then reaches 2^255.
    uint64_t q = (t[0] + 19) >> 51;
    for (int i = 1; i < 5; ++i)
        q = (t[i] + q) >> 51;
    t[0] += 19 * q;
    for (int i = 0; i < 4; ++i) {
        t[i + 1] += t[i] >> 51;
        t[i] &= kMask51;
    }
    t[4] &= kMask51;
    const uint64_t w[4] = {t[0] | t[1] << 51, t[1] >> 13 | t[2] << 38, t[2] >> 26 | t[3] << 25,
                           t[3] >> 39 | t[4] << 12};
    for (int i = 0; i < 32; ++i)
        s[i] = uint8_t(w[i / 8] >> (8 * (i % 8)));
    wipe(t, sizeof t);
    wipe(const_cast<uint64_t*>(w), sizeof w);
}

inline void feMul(Fe h, const Fe f, const Fe g) {
    // Products that wrap past 2^255 come back times 19.
    uint64_t g19[5];
    for (int i = 0; i < 5; ++i)
        g19[i] = 19 * g[i];
    u128 t[5] = {};
#pragma GCC unroll 5
    for (int i = 0; i < 5; ++i) {
#pragma GCC unroll 5
        for (int j = 0; j < 5; ++j) {
            if (i + j < 5)
                t[i + j] += u128(f[i]) * g[j];
            else
                t[i + j - 5] += u128(f[i]) * g19[j];
        }
    }
    feCarry(h, t);
}

inline void feSq(Fe h, const Fe f) {
    // The cross products once, doubled.
    const uint64_t d0 = 2 * f[0], d1 = 2 * f[1], d2 = 2 * f[2], d3 = 2 * f[3];
    const uint64_t f3x19 = 19 * f[3], f4x19 = 19 * f[4];
    u128 t[5];
    t[0] = u128(f[0]) * f[0] + u128(d1) * f4x19 + u128(2 * f[2]) * f3x19;
    t[1] = u128(d0) * f[1] + u128(d2) * f4x19 + u128(f[3]) * f3x19;
    t[2] = u128(d0) * f[2] + u128(f[1]) * f[1] + u128(d3) * f4x19;
    t[3] = u128(d0) * f[3] + u128(d1) * f[2] + u128(f[4]) * f4x19;
    t[4] = u128(d0) * f[4] + u128(d1) * f[3] + u128(f[2]) * f[2];
    feCarry(h, t);
}

void feMul121666(Fe h, const Fe f) {
    u128 t[5];
    for (int i = 0; i < 5; ++i)
        t[i] = u128(f[i]) * 121666;
    feCarry(h, t);
}

// h = f squared `times` times in a row.
void feSqTimes(Fe h, const Fe f, int times) {
    feSq(h, f);
    for (int i = 1; i < times; ++i)
        feSq(h, h);
}

// h = z^(p-2) by a fixed chain of squarings and multiplications.
void feInvert(Fe out, const Fe z) {
    Fe t0, t1, t2, t3;
    feSq(t0, z);          // z^2
    feSqTimes(t1, t0, 2); // z^8
    feMul(t1, z, t1);     // z^9
    feMul(t0, t0, t1);    // z^11
    feSq(t2, t0);         // z^22
    feMul(t1, t1, t2);    // z^(2^5 - 1)
    feSqTimes(t2, t1, 5);
    feMul(t1, t2, t1); // z^(2^10 - 1)
    feSqTimes(t2, t1, 10);
    feMul(t2, t2, t1); // z^(2^20 - 1)
    feSqTimes(t3, t2, 20);
    feMul(t2, t3, t2); // z^(2^40 - 1)
    feSqTimes(t2, t2, 10);
    feMul(t1, t2, t1); // z^(2^50 - 1)
    feSqTimes(t2, t1, 50);
    feMul(t2, t2, t1); // z^(2^100 - 1)
    feSqTimes(t3, t2, 100);
    feMul(t2, t3, t2); // z^(2^200 - 1)
    feSqTimes(t2, t2, 50);
    feMul(t1, t2, t1); // z^(2^250 - 1)
    feSqTimes(t1, t1, 5);
    feMul(out, t1, t0); // z^(2^255 - 21)
    wipe(t0, sizeof t0);
    wipe(t1, sizeof t1);
    wipe(t2, sizeof t2);
    wipe(t3, sizeof t3);
}

} // namespace

namespace Corvane::Crypto {

void X25519ScalarMult(uint8_t out[32], const uint8_t scalar[32], const uint8_t u[32]) {
    uint8_t e[32];
    std::memcpy(e, scalar, 32);
    e[0] &= 248;
    e[31] &= 127;
    e[31] |= 64;

    Fe x1, x2, z2, x3, z3, a, b, aa, bb, c, d, ee;
    feFromBytes(x1, u);
    feOne(x2);
    feZero(z2);
    feCopy(x3, x1);
    feOne(z3);

    uint32_t swap = 0;
    for (int pos = 254; pos >= 0; --pos) {
        uint32_t bit = (e[pos >> 3] >> (pos & 7)) & 1;
        swap ^= bit;
        feCswap(x2, x3, swap);
        feCswap(z2, z3, swap);
        swap = bit;

        feAdd(a, x2, z2);
        feSub(b, x2, z2);
        feSq(aa, a);
        feSq(bb, b);
        feSub(ee, aa, bb);
        feAdd(c, x3, z3);
        feSub(d, x3, z3);
        feMul(d, d, a); // DA
        feMul(c, c, b); // CB
        feAdd(x3, d, c);
        feSq(x3, x3);
        feSub(z3, d, c);
        feSq(z3, z3);
        feMul(z3, z3, x1);
        feMul(x2, aa, bb);
        feMul121666(z2, ee);
        feAdd(z2, z2, bb);
        feMul(z2, z2, ee);
    }
    feCswap(x2, x3, swap);
    feCswap(z2, z3, swap);

    feInvert(z2, z2);
    feMul(x2, x2, z2);
    feToBytes(out, x2);

    wipe(e, sizeof e);
    for (uint64_t* fe : {x1, x2, z2, x3, z3, a, b, aa, bb, c, d, ee})
        wipe(fe, sizeof(Fe));
}

} // namespace Corvane::Crypto
