#pragma once
// Arithmetic modulo the P-256 prime on four 64-bit limbs in Montgomery form (R = 2^256), shared
// by verification and the secret-key paths: every routine runs without data-dependent branches
// or memory addresses.

#include <cstdint>
#include <x86intrin.h>

namespace Corvane::Crypto::Backend::P256Field {

using u64 = uint64_t;
using u128 = unsigned __int128;

// The P-256 prime 2^256 - 2^224 + 2^192 + 2^96 - 1. Its low limb is all ones, so -p^-1 mod 2^64
// is 1 and each Montgomery step's multiplier is the low word itself; its third limb is 0.
constexpr u64 kP256[4] = {0xffffffffffffffff, 0x00000000ffffffff, 0, 0xffffffff00000001};

// Multiply-accumulate on 64-bit words: (hi, lo) = a b + c + d, which cannot overflow.
inline void mac(u64& hi, u64& lo, u64 a, u64 b, u64 c, u64 d) {
    const u128 s = u128(a) * b + c + d;
    lo = u64(s);
    hi = u64(s >> 64);
}

inline void addc(u64& carry, u64& r, u64 a, u64 b) {
    const u128 s = u128(a) + b;
    r = u64(s);
    carry = u64(s >> 64);
}

// One Montgomery step on t0..t4 (t5 takes the carry): adds t0 p and drops the zero low word.
// With m = t0, m (2^64 - 1) + m (2^32 - 1) 2^64 + t0 + t1 2^64 is m 2^96 + t1 2^64, so only the
// top limb needs a product.
#define VELMORA_P256_STEP(t0, t1, t2, t3, t4, t5)                                                 \
    do {                                                                                          \
        u64 c_, m_ = t0;                                                                          \
        addc(c_, t0, t1, m_ << 32);                                                               \
        mac(c_, t1, t2, 1, m_ >> 32, c_);                                                         \
        mac(c_, t2, m_, kP256[3], t3, c_);                                                        \
        addc(c_, t3, t4, c_);                                                                     \
        t4 = t5 + c_;                                                                             \
    } while (0)

// r = (t4 2^256 + t) - p when that is not negative, else t: one chain of subtractions with
// borrow, whose last borrow picks the result by mask.
inline void p256Final(u64* r, u64 t0, u64 t1, u64 t2, u64 t3, u64 t4) {
    unsigned long long d0, d1, d2, d3, top;
    unsigned char borrow = _subborrow_u64(0, t0, kP256[0], &d0);
    borrow = _subborrow_u64(borrow, t1, kP256[1], &d1);
    borrow = _subborrow_u64(borrow, t2, kP256[2], &d2);
    borrow = _subborrow_u64(borrow, t3, kP256[3], &d3);
    borrow = _subborrow_u64(borrow, t4, 0, &top);
    const u64 keep = 0 - u64(borrow); // all ones: keep t
    r[0] = (t0 & keep) | (d0 & ~keep);
    r[1] = (t1 & keep) | (d1 & ~keep);
    r[2] = (t2 & keep) | (d2 & ~keep);
    r[3] = (t3 & keep) | (d3 & ~keep);
}

// r = a b / 2^256 mod p, interleaving the product rows with the reduction steps so that the
// accumulator stays in registers.
inline void p256Mul(u64* r, const u64* a, const u64* b) {
    const u64 a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    u64 t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const u64 bi = b[i];
        u64 c;
        mac(c, t0, a0, bi, t0, 0);
        mac(c, t1, a1, bi, t1, c);
        mac(c, t2, a2, bi, t2, c);
        mac(c, t3, a3, bi, t3, c);
        addc(t5, t4, t4, c);
        VELMORA_P256_STEP(t0, t1, t2, t3, t4, t5);
    }
    p256Final(r, t0, t1, t2, t3, t4);
}

// The same product and square with MULX and the two carry chains of ADCX and ADOX, for
// processors with BMI2 and ADX (Corvane.Crypto.Backend.P256Adx.cpp).
void p256MulAdx(u64* r, const u64* a, const u64* b);
void p256SqrAdx(u64* r, const u64* a);

// r = a^2 / 2^256 mod p: the cross products once, doubled, plus the squares, then four steps.
inline void p256Sqr(u64* r, const u64* a) {
    const u64 a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    u64 t1, t2, t3, t4, t5, t6, t7, c;
    mac(c, t1, a0, a1, 0, 0);
    mac(c, t2, a0, a2, c, 0);
    mac(t4, t3, a0, a3, c, 0);
    mac(c, t3, a1, a2, t3, 0);
    mac(t5, t4, a1, a3, t4, c);
    mac(t6, t5, a2, a3, t5, 0);
    t7 = t6 >> 63;
    t6 = t6 << 1 | t5 >> 63;
    t5 = t5 << 1 | t4 >> 63;
    t4 = t4 << 1 | t3 >> 63;
    t3 = t3 << 1 | t2 >> 63;
    t2 = t2 << 1 | t1 >> 63;
    t1 <<= 1;
    u64 t0, h;
    mac(h, t0, a0, a0, 0, 0);
    addc(c, t1, t1, h);
    mac(h, t2, a1, a1, t2, c);
    addc(c, t3, t3, h);
    mac(h, t4, a2, a2, t4, c);
    addc(c, t5, t5, h);
    mac(h, t6, a3, a3, t6, c);
    t7 += h;
    // Four steps turn the low half L into (L + m p) / 2^256 <= p; the high half is added after,
    // which stays below 2p.
    u64 x4 = 0;
    const u64 zero = 0;
    VELMORA_P256_STEP(t0, t1, t2, t3, x4, zero);
    VELMORA_P256_STEP(t0, t1, t2, t3, x4, zero);
    VELMORA_P256_STEP(t0, t1, t2, t3, x4, zero);
    VELMORA_P256_STEP(t0, t1, t2, t3, x4, zero);
    addc(c, t0, t0, t4);
    mac(c, t1, t1, 1, t5, c);
    mac(c, t2, t2, 1, t6, c);
    mac(c, t3, t3, 1, t7, c);
    p256Final(r, t0, t1, t2, t3, x4 + c);
}

// r = a + b mod p and r = a - b mod p for a, b below p, without branches.
inline void p256Add(u64* r, const u64* a, const u64* b) {
    unsigned long long t0, t1, t2, t3;
    unsigned char carry = _addcarry_u64(0, a[0], b[0], &t0);
    carry = _addcarry_u64(carry, a[1], b[1], &t1);
    carry = _addcarry_u64(carry, a[2], b[2], &t2);
    carry = _addcarry_u64(carry, a[3], b[3], &t3);
    p256Final(r, t0, t1, t2, t3, carry);
}

inline void p256Sub(u64* r, const u64* a, const u64* b) {
    unsigned long long t0, t1, t2, t3, r0, r1, r2, r3;
    unsigned char borrow = _subborrow_u64(0, a[0], b[0], &t0);
    borrow = _subborrow_u64(borrow, a[1], b[1], &t1);
    borrow = _subborrow_u64(borrow, a[2], b[2], &t2);
    borrow = _subborrow_u64(borrow, a[3], b[3], &t3);
    const u64 mask = 0 - u64(borrow); // add p back after a borrow
    unsigned char carry = _addcarry_u64(0, t0, kP256[0] & mask, &r0);
    carry = _addcarry_u64(carry, t1, kP256[1] & mask, &r1);
    carry = _addcarry_u64(carry, t2, kP256[2] & mask, &r2);
    _addcarry_u64(carry, t3, kP256[3] & mask, &r3);
    r[0] = r0;
    r[1] = r1;
    r[2] = r2;
    r[3] = r3;
}

#undef VELMORA_P256_STEP

} // namespace Corvane::Crypto::Backend::P256Field
