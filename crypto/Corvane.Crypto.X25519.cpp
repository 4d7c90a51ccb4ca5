#include "Corvane.Crypto.X25519.h"

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.X25519.Ladder.Internal.h"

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

struct TPortableField {
    using Fe = ::Fe;
    static void Mul(Fe h, const Fe f, const Fe g) { feMul(h, f, g); }
    static void Sq(Fe h, const Fe f) { feSq(h, f); }
    static void Add(Fe h, const Fe f, const Fe g) { feAdd(h, f, g); }
    static void Sub(Fe h, const Fe f, const Fe g) { feSub(h, f, g); }
    static void Mul121666(Fe h, const Fe f) { feMul121666(h, f); }
    static void Cswap(Fe f, Fe g, uint64_t bit) { feCswap(f, g, uint32_t(bit)); }
    static void Wipe(void* p, size_t n) { wipe(p, n); }
};

} // namespace

namespace Corvane::Crypto {

void X25519ScalarMult(uint8_t out[32], const uint8_t scalar[32], const uint8_t u[32]) {
    const Backend::TX25519Kernel kernel = Backend::GetX25519Kernel();
    if (kernel != nullptr && kernel(out, scalar, u))
        return;
    Fe x1, x, one = {1}, zero = {0};
    feFromBytes(x1, u);
    X25519Ladder::scalarMult<TPortableField>(x, scalar, x1, one, zero);
    feToBytes(out, x);
    wipe(x1, sizeof x1);
    wipe(x, sizeof x);
}

} // namespace Corvane::Crypto
