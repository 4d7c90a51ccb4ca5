#include "Corvane.Crypto.X25519.h"

#include <cstring>
#include <initializer_list>

namespace {

// A field element mod 2^255-19 in ten signed limbs of alternately 26 and 25 bits.
using Fe = int32_t[10];

void wipe(void* p, size_t n) {
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (n--)
        *v++ = 0;
}

void feZero(Fe h) {
    for (int i = 0; i < 10; ++i)
        h[i] = 0;
}

void feOne(Fe h) {
    feZero(h);
    h[0] = 1;
}

void feCopy(Fe h, const Fe f) {
    for (int i = 0; i < 10; ++i)
        h[i] = f[i];
}

void feAdd(Fe h, const Fe f, const Fe g) {
    for (int i = 0; i < 10; ++i)
        h[i] = f[i] + g[i];
}

void feSub(Fe h, const Fe f, const Fe g) {
    for (int i = 0; i < 10; ++i)
        h[i] = f[i] - g[i];
}

// Swaps f and g when bit is 1, without branching on it.
void feCswap(Fe f, Fe g, uint32_t bit) {
    int32_t mask = -int32_t(bit);
    for (int i = 0; i < 10; ++i) {
        int32_t x = (f[i] ^ g[i]) & mask;
        f[i] ^= x;
        g[i] ^= x;
    }
}

uint64_t load3(const uint8_t* s) {
    return uint64_t(s[0]) | uint64_t(s[1]) << 8 | uint64_t(s[2]) << 16;
}

uint64_t load4(const uint8_t* s) {
    return load3(s) | uint64_t(s[3]) << 24;
}

// Carries 64-bit limb values down into the 26/25-bit shape: one pass up the limbs (the top
// carry wraps to limb 0 times 19), then limb 0 once more into limb 1.
void feCarry(Fe h, int64_t t[10]) {
#pragma GCC unroll 10
    for (int i = 0; i < 10; ++i) {
        const int bits = (i & 1) ? 25 : 26;
        const int64_t c = (t[i] + (int64_t(1) << (bits - 1))) >> bits;
        t[i] -= c * (int64_t(1) << bits);
        if (i == 9)
            t[0] += c * 19;
        else
            t[i + 1] += c;
    }
    const int64_t c = (t[0] + (int64_t(1) << 25)) >> 26;
    t[0] -= c * (int64_t(1) << 26);
    t[1] += c;
    for (int i = 0; i < 10; ++i)
        h[i] = int32_t(t[i]);
}

void feFromBytes(Fe h, const uint8_t s[32]) {
    int64_t t[10];
    t[0] = int64_t(load4(s));
    t[1] = int64_t(load3(s + 4) << 6);
    t[2] = int64_t(load3(s + 7) << 5);
    t[3] = int64_t(load3(s + 10) << 3);
    t[4] = int64_t(load3(s + 13) << 2);
    t[5] = int64_t(load4(s + 16));
    t[6] = int64_t(load3(s + 20) << 7);
    t[7] = int64_t(load3(s + 23) << 5);
    t[8] = int64_t(load3(s + 26) << 4);
    t[9] = int64_t((load3(s + 29) & 0x7fffff) << 2);
    // Each t[i] now holds the bits from limb i's offset upwards; the carry trims them to size.
    feCarry(h, t);
}

// Fully reduces h and writes it little-endian.
void feToBytes(uint8_t s[32], const Fe h) {
    int32_t t[10];
    for (int i = 0; i < 10; ++i)
        t[i] = h[i];
    // q = floor(h / p), computed from the top down; then h - q*p is in [0, p).
    int32_t q = (19 * t[9] + (int32_t(1) << 24)) >> 25;
    for (int i = 0; i < 10; ++i)
        q = (t[i] + q) >> ((i & 1) ? 25 : 26);
    t[0] += 19 * q;
    for (int i = 0; i < 9; ++i) {
        int bits = (i & 1) ? 25 : 26;
        int32_t c = t[i] >> bits;
        t[i + 1] += c;
        t[i] -= c * (int32_t(1) << bits);
    }
    int32_t c = t[9] >> 25;
    t[9] -= c * (int32_t(1) << 25);

    uint8_t out[32] = {};
    int bitPos = 0;
    for (int i = 0; i < 10; ++i) {
        int bits = (i & 1) ? 25 : 26;
        uint32_t v = uint32_t(t[i]);
        for (int b = 0; b < bits; ++b, ++bitPos)
            out[bitPos >> 3] |= uint8_t(((v >> b) & 1) << (bitPos & 7));
    }
    std::memcpy(s, out, 32);
    wipe(out, sizeof out);
    wipe(t, sizeof t);
}

void feMul(Fe h, const Fe f, const Fe g) {
    // Limb i sits at bit offset ceil(25.5 * i); a product of two odd limbs carries one extra bit,
    // hence the doubled odd limbs. Products that wrap past 2^255 come back times 19.
    int64_t f2[10], g19[10];
    for (int i = 0; i < 10; ++i) {
        f2[i] = (i & 1) ? 2 * int64_t(f[i]) : int64_t(f[i]);
        g19[i] = 19 * int64_t(g[i]);
    }
    int64_t t[10] = {};
#pragma GCC unroll 10
    for (int i = 0; i < 10; ++i) {
        const int64_t fi = f[i];
        const int64_t fi2 = f2[i];
#pragma GCC unroll 10
        for (int j = 0; j < 10 - i; ++j)
            t[i + j] += ((i & j & 1) ? fi2 : fi) * g[j];
#pragma GCC unroll 10
        for (int j = 10 - i; j < 10; ++j)
            t[i + j - 10] += ((i & j & 1) ? fi2 : fi) * g19[j];
    }
    feCarry(h, t);
}

void feSq(Fe h, const Fe f) {
    feMul(h, f, f);
}

void feMul121666(Fe h, const Fe f) {
    int64_t t[10];
    for (int i = 0; i < 10; ++i)
        t[i] = int64_t(f[i]) * 121666;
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
    for (int32_t* fe : {x1, x2, z2, x3, z3, a, b, aa, bb, c, d, ee})
        wipe(fe, sizeof(Fe));
}

} // namespace Corvane::Crypto
