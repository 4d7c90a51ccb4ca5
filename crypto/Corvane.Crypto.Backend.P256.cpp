// Constant-time scalar multiplication on P-256 in 64-bit limbs: a signed 5-bit window over a
// table of 1P .. 16P that is read in full for every digit, and complete additions whose special
// cases are chosen by masks. Nothing branches on or indexes by the scalar or the point.

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Backend.P256.Internal.h"

#include "Corvane.Crypto.BigInteger.h"

#include <array>
#include <cstring>
#include <vector>

namespace Corvane::Crypto::Backend {

namespace {

using namespace P256Field;

constexpr u64 kZero[4] = {};

struct TPoint {
    u64 X[4], Y[4], Z[4]; // Jacobian, Montgomery form; Z = 0 is the point at infinity
};

// Every temporary of the point formulas, wiped once when the multiplication ends.
struct TWork {
    u64 D[6][4];  // doubling
    u64 A[12][4]; // addition
    u64 Powers[15][4]; // inversion: a, a^2, .., a^15
    TPoint Twice, Sum, Entry;
};

// All ones when a is zero, else zero.
inline u64 zeroMask(const u64* a) {
    const u64 acc = a[0] | a[1] | a[2] | a[3];
    return ((acc | (0 - acc)) >> 63) - 1;
}

// All ones when a equals b, else zero.
inline u64 equalMask(u64 a, u64 b) {
    const u64 x = a ^ b;
    return ((x | (0 - x)) >> 63) - 1;
}

// r = b where mask is all ones, else a.
inline void select(u64* r, const u64* a, const u64* b, u64 mask) {
    for (int i = 0; i < 4; ++i)
        r[i] = (a[i] & ~mask) | (b[i] & mask);
}

inline void selectPoint(TPoint& r, const TPoint& a, const TPoint& b, u64 mask) {
    select(r.X, a.X, b.X, mask);
    select(r.Y, a.Y, b.Y, mask);
    select(r.Z, a.Z, b.Z, mask);
}

template <bool Adx> struct TOps {
    static void mul(u64* r, const u64* a, const u64* b) {
        if constexpr (Adx)
            p256MulAdx(r, a, b);
        else
            p256Mul(r, a, b);
    }
    static void sqr(u64* r, const u64* a) {
        if constexpr (Adx)
            p256SqrAdx(r, a);
        else
            p256Sqr(r, a);
    }

    // r = 2p for a = -3 (r may be p); infinity stays infinity, as Z3 = 2 Y Z.
    static void dbl(TWork& w, TPoint& r, const TPoint& p) {
        u64* delta = w.D[0];
        u64* gamma = w.D[1];
        u64* beta = w.D[2];
        u64* alpha = w.D[3];
        u64* t1 = w.D[4];
        u64* t2 = w.D[5];
        sqr(delta, p.Z);
        sqr(gamma, p.Y);
        mul(beta, p.X, gamma);
        p256Sub(t1, p.X, delta);
        p256Add(t2, p.X, delta);
        mul(alpha, t1, t2);
        p256Add(t1, alpha, alpha);
        p256Add(alpha, t1, alpha); // 3 (X - delta)(X + delta)
        p256Add(r.Z, p.Y, p.Z);
        sqr(r.Z, r.Z);
        p256Sub(r.Z, r.Z, gamma);
        p256Sub(r.Z, r.Z, delta); // (Y + Z)^2 - gamma - delta
        p256Add(beta, beta, beta);
        p256Add(beta, beta, beta); // 4 beta
        sqr(r.X, alpha);
        p256Sub(r.X, r.X, beta);
        p256Sub(r.X, r.X, beta); // alpha^2 - 8 beta
        p256Sub(t1, beta, r.X);
        sqr(t2, gamma);
        p256Add(t2, t2, t2);
        p256Add(t2, t2, t2);
        p256Add(t2, t2, t2); // 8 gamma^2
        mul(r.Y, alpha, t1);
        p256Sub(r.Y, r.Y, t2);
    }

    // r = p + q (r may be p): the general sum with the infinity cases put in by masks, and with
    // MayBeEqual the doubling for p = q too. q = -p gives Z3 = 0, infinity, by itself.
    template <bool MayBeEqual> static void add(TWork& w, TPoint& r, const TPoint& p, const TPoint& q) {
        u64* z1z1 = w.A[0];
        u64* z2z2 = w.A[1];
        u64* u1 = w.A[2];
        u64* u2 = w.A[3];
        u64* s1 = w.A[4];
        u64* s2 = w.A[5];
        u64* h = w.A[6];
        u64* rr = w.A[7];
        u64* hh = w.A[8];
        u64* hhh = w.A[9];
        u64* v = w.A[10];
        u64* t = w.A[11];
        TPoint& sum = w.Sum;
        sqr(z1z1, p.Z);
        sqr(z2z2, q.Z);
        mul(u1, p.X, z2z2);
        mul(u2, q.X, z1z1);
        mul(t, q.Z, z2z2);
        mul(s1, p.Y, t);
        mul(t, p.Z, z1z1);
        mul(s2, q.Y, t);
        p256Sub(h, u2, u1);
        p256Sub(rr, s2, s1);
        sqr(hh, h);
        mul(hhh, h, hh);
        mul(v, u1, hh);
        sqr(sum.X, rr);
        p256Sub(sum.X, sum.X, hhh);
        p256Sub(sum.X, sum.X, v);
        p256Sub(sum.X, sum.X, v); // R^2 - HHH - 2V
        p256Sub(t, v, sum.X);
        mul(sum.Y, rr, t);
        mul(t, s1, hhh);
        p256Sub(sum.Y, sum.Y, t); // R (V - X3) - S1 HHH
        mul(t, p.Z, q.Z);
        mul(sum.Z, t, h); // zero for q = -p: the sum is then infinity already
        if constexpr (MayBeEqual) {
            dbl(w, w.Twice, p);
            selectPoint(sum, sum, w.Twice, zeroMask(h) & zeroMask(rr));
        }
        const u64 pInfinite = zeroMask(p.Z), qInfinite = zeroMask(q.Z);
        selectPoint(sum, sum, q, pInfinite);
        selectPoint(sum, sum, p, qInfinite);
        r = sum;
    }

    // r = p + (x, y) for an affine q (One: the Montgomery form of 1) that is neither p nor -p
    // unless p is infinity; qInfinite set means q is infinity and r = p.
    static void addAffine(TWork& w, TPoint& r, const TPoint& p, const u64* x, const u64* y,
                          u64 qInfinite, const u64* One) {
        u64* z1z1 = w.A[0];
        u64* u2 = w.A[1];
        u64* s2 = w.A[2];
        u64* h = w.A[3];
        u64* rr = w.A[4];
        u64* hh = w.A[5];
        u64* hhh = w.A[6];
        u64* v = w.A[7];
        u64* t = w.A[8];
        TPoint& sum = w.Sum;
        sqr(z1z1, p.Z);
        mul(u2, x, z1z1);
        mul(t, p.Z, z1z1);
        mul(s2, y, t);
        p256Sub(h, u2, p.X);
        p256Sub(rr, s2, p.Y);
        sqr(hh, h);
        mul(hhh, h, hh);
        mul(v, p.X, hh);
        sqr(sum.X, rr);
        p256Sub(sum.X, sum.X, hhh);
        p256Sub(sum.X, sum.X, v);
        p256Sub(sum.X, sum.X, v);
        p256Sub(t, v, sum.X);
        mul(sum.Y, rr, t);
        mul(t, p.Y, hhh);
        p256Sub(sum.Y, sum.Y, t);
        mul(sum.Z, p.Z, h); // zero for q = -p
        const u64 pInfinite = zeroMask(p.Z);
        select(sum.X, sum.X, x, pInfinite);
        select(sum.Y, sum.Y, y, pInfinite);
        select(sum.Z, sum.Z, One, pInfinite);
        selectPoint(r, sum, p, qInfinite);
    }

    // r = a^(p - 2) = 1 / a (0 for 0), square-and-multiply over the fixed exponent.
    static void invert(TWork& w, u64* r, const u64* a) {
        u64(*table)[4] = w.Powers;
        // p - 2, most significant limb first, read four bits at a time.
        static constexpr u64 kExponent[4] = {0xffffffff00000001, 0, 0x00000000ffffffff,
                                             0xfffffffffffffffd};
        std::memcpy(table[0], a, 32);
        for (int k = 1; k < 15; ++k)
            mul(table[k], table[k - 1], a); // table[k] = a^(k + 1)
        u64 acc[4] = {};
        bool started = false;
        for (int limb = 0; limb < 4; ++limb) {
            for (int shift = 60; shift >= 0; shift -= 4) {
                const int digit = int(kExponent[limb] >> shift) & 15;
                if (started)
                    for (int k = 0; k < 4; ++k)
                        sqr(acc, acc);
                if (digit == 0)
                    continue;
                if (started)
                    mul(acc, acc, table[digit - 1]);
                else
                    std::memcpy(acc, table[digit - 1], 32);
                started = true;
            }
        }
        std::memcpy(r, acc, 32);
        BigInteger::SecureZero(acc, sizeof acc);
    }
};

// Bit j of a 32-byte big-endian scalar; zero outside 0 .. 255.
inline uint32_t scalarBit(const uint8_t* scalar, int j) {
    if (j < 0 || j > 255)
        return 0;
    return (uint32_t(scalar[31 - j / 8]) >> (j % 8)) & 1;
}

void limbsFromWords(u64* r, const TNistWords& words) {
    for (int i = 0; i < 4; ++i)
        r[i] = u64(words[2 * i]) | u64(words[2 * i + 1]) << 32;
}

void wordsFromLimbs(TNistWords& r, const u64* limbs) {
    std::memset(r, 0, sizeof(TNistWords));
    for (int i = 0; i < 4; ++i) {
        r[2 * i] = uint32_t(limbs[i]);
        r[2 * i + 1] = uint32_t(limbs[i] >> 32);
    }
}

// Window i of the scalar covers bits 5i - 1 .. 5i + 4; its digit (-16 .. 16) is the window's
// upper five bits, plus the bit below, minus 32 when the top bit is set. Returned as a sign
// mask and a magnitude, computed without branches.
void windowDigit(const uint8_t* Scalar, int i, u64& negative, u64& magnitude) {
    uint32_t window = 0;
    for (int t = 0; t < 6; ++t)
        window |= scalarBit(Scalar, 5 * i - 1 + t) << t;
    const int32_t digit = int32_t(window >> 1) + int32_t(window & 1) - int32_t(window >> 5 << 5);
    negative = u64(int64_t(digit) >> 63);
    magnitude = u64((int64_t(digit) ^ int64_t(negative)) - int64_t(negative));
}

// X, Y = the affine form of p (zero at infinity); returns all ones at infinity.
template <bool Adx> uint32_t toAffine(TWork& w, TNistWords& X, TNistWords& Y, TPoint& p) {
    using Ops = TOps<Adx>;
    u64* zi = w.D[0];
    u64* zi2 = w.D[1];
    const u64 infinite = zeroMask(p.Z);
    Ops::invert(w, zi, p.Z);
    Ops::sqr(zi2, zi);
    Ops::mul(p.X, p.X, zi2);
    Ops::mul(zi2, zi2, zi);
    Ops::mul(p.Y, p.Y, zi2);
    wordsFromLimbs(X, p.X);
    wordsFromLimbs(Y, p.Y);
    return uint32_t(infinite);
}

template <bool Adx>
uint32_t multiply(TNistWords& X, TNistWords& Y, const TNistPoint& P, const uint8_t* Scalar) {
    using Ops = TOps<Adx>;
    TPoint table[16], acc;
    TWork w;
    limbsFromWords(table[0].X, P.X);
    limbsFromWords(table[0].Y, P.Y);
    limbsFromWords(table[0].Z, P.Z);
    // Every point but infinity has the prime order n, so kP = P only for k = 1 mod n: the table
    // needs no doubling case.
    Ops::dbl(w, table[1], table[0]);
    for (int k = 2; k < 16; ++k)
        Ops::template add<false>(w, table[k], table[k - 1], table[0]); // table[k] = (k + 1) P

    for (int i = 51; i >= 0; --i) {
        u64 negative, magnitude;
        windowDigit(Scalar, i, negative, magnitude);
        // Entry = magnitude x P, or all zeros (infinity) for 0, then negated for a negative digit.
        TPoint& entry = w.Entry;
        std::memset(&entry, 0, sizeof entry);
        for (int k = 0; k < 16; ++k)
            selectPoint(entry, entry, table[k], equalMask(magnitude, u64(k + 1)));
        u64* negated = w.A[0];
        p256Sub(negated, kZero, entry.Y);
        select(entry.Y, entry.Y, negated, negative);
        if (i == 51) {
            acc = entry;
            continue;
        }
        for (int k = 0; k < 5; ++k)
            Ops::dbl(w, acc, acc);
        // Before window i > 0 the accumulator is 32 m P with 0 <= m <= 2^(251 - 5i) + 1, which
        // equals the entry's multiple (at most 16 in size) modulo n only when both are zero:
        // only the last window can meet an equal point.
        if (i == 0)
            Ops::template add<true>(w, acc, acc, entry);
        else
            Ops::template add<false>(w, acc, acc, entry);
    }

    const uint32_t infinite = toAffine<Adx>(w, X, Y, acc);
    BigInteger::SecureZero(table, sizeof table);
    BigInteger::SecureZero(&acc, sizeof acc);
    BigInteger::SecureZero(&w, sizeof w);
    return infinite;
}

// Entries (j + 1) 2^(5i) G for window i and j = 0 .. 15, affine in Montgomery form.
struct TBaseTable {
    u64 X[52][16][4], Y[52][16][4];
    u64 One[4];
};

// Made once from the public base point, then shared read-only.
template <bool Adx> TBaseTable makeBaseTable() {
    using Ops = TOps<Adx>;
    TBaseTable table{};
    TNistCurve c;
    NistLoadCurve(c, 0);
    NistPrepareCurve(c);
    limbsFromWords(table.One, c.One);
    std::vector<TPoint> points(52 * 16);
    TWork w;
    TPoint base;
    limbsFromWords(base.X, c.Gx);
    limbsFromWords(base.Y, c.Gy);
    std::memcpy(base.Z, table.One, sizeof base.Z);
    for (int i = 0; i < 52; ++i) {
        TPoint* row = &points[size_t(16 * i)];
        row[0] = base;
        Ops::dbl(w, row[1], base);
        for (int j = 2; j < 16; ++j)
            Ops::template add<false>(w, row[j], row[j - 1], base);
        for (int k = 0; k < 5; ++k)
            Ops::dbl(w, base, base);
    }
    // One inversion for all: prefix[k] = Z_0 .. Z_k, then back from the last point.
    std::vector<std::array<u64, 4>> prefix(points.size());
    std::memcpy(prefix[0].data(), points[0].Z, 32);
    for (size_t k = 1; k < points.size(); ++k)
        Ops::mul(prefix[k].data(), prefix[k - 1].data(), points[k].Z);
    u64 inverse[4], zi[4], zi2[4];
    Ops::invert(w, inverse, prefix.back().data());
    for (size_t k = points.size(); k-- > 0;) {
        if (k > 0)
            Ops::mul(zi, inverse, prefix[k - 1].data());
        else
            std::memcpy(zi, inverse, sizeof zi);
        Ops::mul(inverse, inverse, points[k].Z);
        Ops::sqr(zi2, zi);
        Ops::mul(table.X[k / 16][k % 16], points[k].X, zi2);
        Ops::mul(zi2, zi2, zi);
        Ops::mul(table.Y[k / 16][k % 16], points[k].Y, zi2);
    }
    return table;
}

// Scalar x G by the table: one mixed addition per window and no doublings. The partial sum
// before window i is a G with |a| < 2^(5i) / 1.9, never the entry's multiple or its negative
// below the top window, and there only for the scalar n, whose sum is then infinity anyway.
template <bool Adx> uint32_t multiplyBase(TNistWords& X, TNistWords& Y, const uint8_t* Scalar) {
    using Ops = TOps<Adx>;
    static const TBaseTable table = makeBaseTable<Adx>();
    TPoint acc{};
    TWork w;
    u64* x = w.Entry.X;
    u64* y = w.Entry.Y;
    for (int i = 0; i < 52; ++i) {
        u64 negative, magnitude;
        windowDigit(Scalar, i, negative, magnitude);
        std::memset(&w.Entry, 0, sizeof w.Entry);
        for (int k = 0; k < 16; ++k) {
            const u64 hit = equalMask(magnitude, u64(k + 1));
            select(x, x, table.X[i][k], hit);
            select(y, y, table.Y[i][k], hit);
        }
        u64* negated = w.A[11];
        p256Sub(negated, kZero, y);
        select(y, y, negated, negative);
        Ops::addAffine(w, acc, acc, x, y, equalMask(magnitude, 0), table.One);
    }
    const uint32_t infinite = toAffine<Adx>(w, X, Y, acc);
    BigInteger::SecureZero(&acc, sizeof acc);
    BigInteger::SecureZero(&w, sizeof w);
    return infinite;
}

// Montgomery arithmetic modulo the group order n (R = 2^256), for the nonce inversion.
struct TOrder {
    u64 N[4] = {};
    u64 Factor = 0;       // -n^-1 mod 2^64
    u64 Exponent[4] = {}; // n - 2
};

const TOrder& order() {
    static const TOrder n = [] {
        TOrder o;
        TNistCurve c;
        NistLoadCurve(c, 0);
        limbsFromWords(o.N, c.Order);
        u64 inverse = 1; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - o.N[0] * inverse;
        o.Factor = 0 - inverse;
        std::memcpy(o.Exponent, o.N, sizeof o.N);
        o.Exponent[0] -= 2; // the low limb of n is far above 2
        return o;
    }();
    return n;
}

// r = a b / 2^256 mod n for a, b below n, one limb of b per step.
void orderMul(u64* r, const u64* a, const u64* b, const TOrder& n) {
    u64 t[6] = {};
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        u64 carry = 0;
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const u128 s = u128(a[j]) * b[i] + t[j] + carry;
            t[j] = u64(s);
            carry = u64(s >> 64);
        }
        u128 s = u128(t[4]) + carry;
        t[4] = u64(s);
        t[5] = u64(s >> 64);
        const u64 m = t[0] * n.Factor;
        s = u128(m) * n.N[0] + t[0];
        carry = u64(s >> 64);
#pragma GCC unroll 4
        for (int j = 1; j < 4; ++j) {
            s = u128(m) * n.N[j] + t[j] + carry;
            t[j - 1] = u64(s);
            carry = u64(s >> 64);
        }
        s = u128(t[4]) + carry;
        t[3] = u64(s);
        t[4] = t[5] + u64(s >> 64);
    }
    u64 reduced[4], borrow = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const u128 d = u128(t[i]) - n.N[i] - borrow;
        reduced[i] = u64(d);
        borrow = u64(d >> 64) & 1;
    }
    // Keep t only when it is below n: no carry word and the subtraction borrowed.
    const u64 keep = 0 - ((((t[4] | (0 - t[4])) >> 63) ^ 1) & borrow);
    select(r, reduced, t, keep);
    BigInteger::SecureZero(t, sizeof t);
    BigInteger::SecureZero(reduced, sizeof reduced);
}

} // namespace

void NistP256InvertOrder(TNistWords& R, const TNistWords& A) {
    const TOrder& n = order();
    u64 a[4], table[15][4], acc[4] = {};
    limbsFromWords(a, A);
    std::memcpy(table[0], a, sizeof a);
    for (int k = 1; k < 15; ++k)
        orderMul(table[k], table[k - 1], a, n); // table[k] = a^(k + 1)
    // The exponent is public: its digits may steer the loop.
    bool started = false;
    for (int limb = 3; limb >= 0; --limb) {
        for (int shift = 60; shift >= 0; shift -= 4) {
            const int digit = int(n.Exponent[limb] >> shift) & 15;
            if (started)
                for (int k = 0; k < 4; ++k)
                    orderMul(acc, acc, acc, n);
            if (digit == 0)
                continue;
            if (started)
                orderMul(acc, acc, table[digit - 1], n);
            else
                std::memcpy(acc, table[digit - 1], sizeof acc);
            started = true;
        }
    }
    wordsFromLimbs(R, acc);
    BigInteger::SecureZero(a, sizeof a);
    BigInteger::SecureZero(table, sizeof table);
    BigInteger::SecureZero(acc, sizeof acc);
}

uint32_t NistP256Multiply(TNistWords& X, TNistWords& Y, const TNistPoint& P,
                          const uint8_t* Scalar) {
    const bool adx = Features().HasBMI2 && Features().HasADX;
    return adx ? multiply<true>(X, Y, P, Scalar) : multiply<false>(X, Y, P, Scalar);
}

uint32_t NistP256MultiplyBase(TNistWords& X, TNistWords& Y, const uint8_t* Scalar) {
    const bool adx = Features().HasBMI2 && Features().HasADX;
    return adx ? multiplyBase<true>(X, Y, Scalar) : multiplyBase<false>(X, Y, Scalar);
}

} // namespace Corvane::Crypto::Backend
