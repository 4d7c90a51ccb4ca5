// ECDSA verification on the NIST curves with fixed-size Montgomery arithmetic in 64-bit limbs.
// Every input here is public (digest, signature, public key), so the code may branch on values;
// the secret-key paths keep their constant-time arithmetic.

#include "Corvane.Crypto.Backend.h"
#include "Corvane.Crypto.Backend.P256.Internal.h"

#include "Corvane.Crypto.Cpu.Target.h"

#include "Corvane.Crypto.EcCryptography.h"
#include "Corvane.Crypto.Support.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace Corvane::Crypto::Backend {

namespace {

using namespace P256Field;

// Arithmetic modulo an odd number of N limbs (least significant first), values in Montgomery
// form a R mod m with R = 2^(64 N).
template <int N> struct TModulus {
    u64 M[N] = {};
    u64 Factor = 0;  // -M^-1 mod 2^64
    u64 One[N] = {}; // R mod M
    u64 RSquared[N] = {};
    bool P256 = false;    // the P-256 prime, with its own arithmetic
    bool P256Adx = false; // and its multiplication in MULX, ADCX and ADOX

    void init(const TNistWords& words) {
        for (int i = 0; i < N; ++i)
            M[i] = u64(words[2 * i]) | u64(2 * i + 1 < 17 ? words[2 * i + 1] : 0) << 32;
        if constexpr (N == 4)
            P256 = std::memcmp(M, kP256, sizeof M) == 0;
        P256Adx = P256 && Features().HasBMI2 && Features().HasADX;
        u64 inverse = 1; // Newton's iteration doubles the correct low bits each step
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - M[0] * inverse;
        Factor = 0 - inverse;
        u64 t[N] = {1};
        for (int i = 0; i < 64 * N; ++i)
            add(t, t, t);
        std::memcpy(One, t, sizeof t);
        for (int i = 0; i < 64 * N; ++i)
            add(t, t, t);
        std::memcpy(RSquared, t, sizeof t);
    }

    static bool isZero(const u64* a) {
        u64 acc = 0;
        for (int i = 0; i < N; ++i)
            acc |= a[i];
        return acc == 0;
    }
    static bool equal(const u64* a, const u64* b) { return std::memcmp(a, b, 8 * N) == 0; }
    // a < b as numbers.
    static bool less(const u64* a, const u64* b) {
        for (int i = N - 1; i >= 0; --i)
            if (a[i] != b[i])
                return a[i] < b[i];
        return false;
    }
    // r = a - b, returning the borrow.
    static u64 subtract(u64* r, const u64* a, const u64* b) {
        u64 borrow = 0;
#pragma GCC unroll 9
        for (int i = 0; i < N; ++i) {
            const u128 d = u128(a[i]) - b[i] - borrow;
            r[i] = u64(d);
            borrow = u64(d >> 64) & 1;
        }
        return borrow;
    }

    // The P-256 prime's routines are chosen inline, so that the frame of the general code is
    // set up only when it runs.
    [[gnu::always_inline]] void add(u64* r, const u64* a, const u64* b) const {
        if constexpr (N == 4)
            if (P256)
                return p256Add(r, a, b);
        addGeneral(r, a, b);
    }
    [[gnu::always_inline]] void sub(u64* r, const u64* a, const u64* b) const {
        if constexpr (N == 4)
            if (P256)
                return p256Sub(r, a, b);
        subGeneral(r, a, b);
    }
    [[gnu::always_inline]] void mul(u64* r, const u64* a, const u64* b) const {
        if constexpr (N == 4)
            if (P256)
                return P256Adx ? p256MulAdx(r, a, b) : p256Mul(r, a, b);
        mulGeneral(r, a, b);
    }
    [[gnu::always_inline]] void sqr(u64* r, const u64* a) const {
        if constexpr (N == 4)
            if (P256)
                return P256Adx ? p256SqrAdx(r, a) : p256Sqr(r, a);
        sqrGeneral(r, a);
    }

    [[gnu::noinline]] void addGeneral(u64* r, const u64* a, const u64* b) const {
        u64 sum[N], carry = 0;
#pragma GCC unroll 9
        for (int i = 0; i < N; ++i) {
            const u128 s = u128(a[i]) + b[i] + carry;
            sum[i] = u64(s);
            carry = u64(s >> 64);
        }
        u64 reduced[N];
        const u64 borrow = subtract(reduced, sum, M);
        std::memcpy(r, carry != 0 || borrow == 0 ? reduced : sum, sizeof sum);
    }

    [[gnu::noinline]] void subGeneral(u64* r, const u64* a, const u64* b) const {
        u64 difference[N];
        if (subtract(difference, a, b) != 0) {
            u64 carry = 0;
#pragma GCC unroll 9
            for (int i = 0; i < N; ++i) {
                const u128 s = u128(difference[i]) + M[i] + carry;
                difference[i] = u64(s);
                carry = u64(s >> 64);
            }
        }
        std::memcpy(r, difference, sizeof difference);
    }

    // r = a b / R mod M, operands below M (word-by-word Montgomery, unrolled so that the
    // accumulator stays in registers).
    [[gnu::noinline]] void mulGeneral(u64* r, const u64* a, const u64* b) const {
        u64 t[N + 2] = {};
#pragma GCC unroll 9
        for (int i = 0; i < N; ++i) {
            u64 carry = 0;
#pragma GCC unroll 9
            for (int j = 0; j < N; ++j) {
                const u128 s = u128(a[j]) * b[i] + t[j] + carry;
                t[j] = u64(s);
                carry = u64(s >> 64);
            }
            u128 s = u128(t[N]) + carry;
            t[N] = u64(s);
            t[N + 1] = u64(s >> 64);
            const u64 m = t[0] * Factor;
            s = u128(m) * M[0] + t[0];
            carry = u64(s >> 64);
#pragma GCC unroll 9
            for (int j = 1; j < N; ++j) {
                s = u128(m) * M[j] + t[j] + carry;
                t[j - 1] = u64(s);
                carry = u64(s >> 64);
            }
            s = u128(t[N]) + carry;
            t[N - 1] = u64(s);
            t[N] = t[N + 1] + u64(s >> 64);
        }
        u64 reduced[N];
        const u64 borrow = subtract(reduced, t, M);
        // Keep t - M unless that borrowed past the carry word.
        if (t[N] != 0 || borrow == 0)
            std::memcpy(r, reduced, sizeof reduced);
        else
            std::memcpy(r, t, sizeof reduced);
    }

    // r = a^2 / R mod M: the cross products once, doubled, plus the squares, then the same
    // reduction one word at a time.
    [[gnu::noinline]] void sqrGeneral(u64* r, const u64* a) const {
        u64 t[2 * N + 1] = {};
#pragma GCC unroll 9
        for (int i = 0; i + 1 < N; ++i) {
            u64 carry = 0;
#pragma GCC unroll 9
            for (int j = i + 1; j < N; ++j) {
                const u128 s = u128(a[i]) * a[j] + t[i + j] + carry;
                t[i + j] = u64(s);
                carry = u64(s >> 64);
            }
            t[i + N] = carry;
        }
#pragma GCC unroll 18
        for (int k = 2 * N - 1; k > 0; --k)
            t[k] = t[k] << 1 | t[k - 1] >> 63;
        t[0] <<= 1;
        u64 carry = 0;
#pragma GCC unroll 9
        for (int i = 0; i < N; ++i) {
            u128 s = u128(a[i]) * a[i] + t[2 * i] + carry;
            t[2 * i] = u64(s);
            s = u128(t[2 * i + 1]) + u64(s >> 64);
            t[2 * i + 1] = u64(s);
            carry = u64(s >> 64);
        }
        u64 overflow = 0;
#pragma GCC unroll 9
        for (int i = 0; i < N; ++i) {
            const u64 m = t[i] * Factor;
            u64 rowCarry = 0;
#pragma GCC unroll 9
            for (int j = 0; j < N; ++j) {
                const u128 s = u128(m) * M[j] + t[i + j] + rowCarry;
                t[i + j] = u64(s);
                rowCarry = u64(s >> 64);
            }
            const u128 s = u128(t[i + N]) + rowCarry + overflow;
            t[i + N] = u64(s);
            overflow = u64(s >> 64);
        }
        u64 reduced[N];
        const u64 borrow = subtract(reduced, t + N, M);
        std::memcpy(r, overflow != 0 || borrow == 0 ? reduced : t + N, sizeof reduced);
    }

    void toMont(u64* r, const u64* a) const {
        mul(r, a, RSquared);
    }
    void fromMont(u64* r, const u64* a) const {
        const u64 one[N] = {1};
        mul(r, a, one);
    }

    // r = 1 / a mod M for plain values 0 < a < M, M odd, by the binary extended Euclidean
    // algorithm (u = x1 a, v = x2 a mod M throughout). It branches on the values: for public
    // operands only. A zero a gives zero.
    void invertPublic(u64* r, const u64* a) const {
        u64 u[N], v[N], x1[N] = {1}, x2[N] = {};
        std::memcpy(u, a, sizeof u);
        std::memcpy(v, M, sizeof v);
        auto isOne = [](const u64* w) {
            u64 rest = w[0] ^ 1;
            for (int i = 1; i < N; ++i)
                rest |= w[i];
            return rest == 0;
        };
        // w := w / 2 (x: mod M, adding M first when odd).
        auto halve = [](u64* w, u64 top) {
            for (int i = 0; i < N; ++i)
                w[i] = w[i] >> 1 | (i + 1 < N ? w[i + 1] << 63 : top << 63);
        };
        auto halveMod = [&](u64* x) {
            u64 carry = 0;
            if (x[0] & 1) {
                for (int i = 0; i < N; ++i) {
                    const u128 t = u128(x[i]) + M[i] + carry;
                    x[i] = u64(t);
                    carry = u64(t >> 64);
                }
            }
            halve(x, carry);
        };
        if (isZero(a)) {
            std::memset(r, 0, 8 * N);
            return;
        }
        while (!isOne(u) && !isOne(v)) {
            while ((u[0] & 1) == 0) {
                halve(u, 0);
                halveMod(x1);
            }
            while ((v[0] & 1) == 0) {
                halve(v, 0);
                halveMod(x2);
            }
            if (!less(u, v)) {
                subtract(u, u, v);
                subGeneral(x1, x1, x2);
            } else {
                subtract(v, v, u);
                subGeneral(x2, x2, x1);
            }
        }
        std::memcpy(r, isOne(u) ? x1 : x2, 8 * N);
    }

    // r = a^(M - 2), the inverse for a prime M, with a 4-bit window.
    void invert(u64* r, const u64* a) const {
        u64 table[16][N];
        std::memcpy(table[0], One, sizeof One);
        for (int k = 1; k < 16; ++k)
            mul(table[k], table[k - 1], a);
        u64 e[N];
        const u64 two[N] = {2};
        subtract(e, M, two);
        u64 acc[N];
        std::memcpy(acc, One, sizeof acc);
        for (int nibble = 16 * N - 1; nibble >= 0; --nibble) {
            for (int k = 0; k < 4; ++k)
                sqr(acc, acc);
            const int digit = int(e[nibble / 16] >> (4 * (nibble % 16))) & 15;
            if (digit != 0)
                mul(acc, acc, table[digit]);
        }
        std::memcpy(r, acc, sizeof acc);
    }
};

template <int N> struct TJacobian {
    u64 X[N] = {}, Y[N] = {}, Z[N] = {};
    bool Infinity = true;
};

template <int N> struct TAffine {
    u64 X[N] = {}, Y[N] = {};
};

// Points on y^2 = x^3 - 3x + b, coordinates in Montgomery form.
template <int N> struct TCurve {
    TModulus<N> Field, Order;
    u64 B[N], Gx[N], Gy[N];
    int32_t ByteSize = 0;
    int32_t OrderBits = 0;
    static constexpr int kGWindow = 7; // G's table: odd multiples 1G .. 63G, made once
    std::vector<TAffine<N>> GTable;

    void dbl(TJacobian<N>& r, const TJacobian<N>& p) const {
        if (p.Infinity || TModulus<N>::isZero(p.Y)) {
            r.Infinity = true;
            return;
        }
        u64 delta[N], gamma[N], beta[N], alpha[N], t1[N], t2[N];
        const auto& f = Field;
        f.sqr(delta, p.Z);
        f.sqr(gamma, p.Y);
        f.mul(beta, p.X, gamma);
        f.sub(t1, p.X, delta);
        f.add(t2, p.X, delta);
        f.mul(alpha, t1, t2);
        f.add(t1, alpha, alpha);
        f.add(alpha, t1, alpha); // 3 (X - delta)(X + delta)
        f.add(r.Z, p.Y, p.Z);
        f.sqr(r.Z, r.Z);
        f.sub(r.Z, r.Z, gamma);
        f.sub(r.Z, r.Z, delta); // (Y + Z)^2 - gamma - delta
        f.add(beta, beta, beta);
        f.add(beta, beta, beta); // 4 beta
        f.sqr(r.X, alpha);
        f.sub(r.X, r.X, beta);
        f.sub(r.X, r.X, beta); // alpha^2 - 8 beta
        f.sub(t1, beta, r.X);
        f.sqr(t2, gamma);
        f.add(t2, t2, t2);
        f.add(t2, t2, t2);
        f.add(t2, t2, t2); // 8 gamma^2
        f.mul(r.Y, alpha, t1);
        f.sub(r.Y, r.Y, t2);
        r.Infinity = false;
    }

    // r = p + q with q given by U2 = q.X z1^2 and S2 = q.Y z1^3 already scaled to p's Z (the
    // shared tail of the mixed and the general addition); z2 is q's Z or null for an affine q.
    void addScaled(TJacobian<N>& r, const TJacobian<N>& p, const u64* u1, const u64* s1,
                   const u64* u2, const u64* s2, const u64* qz, const TJacobian<N>* qPoint) const {
        const auto& f = Field;
        u64 h[N], rr[N], hh[N], hhh[N], v[N], t[N];
        f.sub(h, u2, u1);
        f.sub(rr, s2, s1);
        if (TModulus<N>::isZero(h)) {
            if (TModulus<N>::isZero(rr)) {
                // The same point: double it (q equals p here).
                TJacobian<N> copy = qPoint != nullptr ? *qPoint : p;
                dbl(r, copy);
            } else {
                r.Infinity = true; // q = -p
            }
            return;
        }
        f.sqr(hh, h);
        f.mul(hhh, h, hh);
        f.mul(v, u1, hh);
        u64 x3[N], y3[N], z3[N];
        f.sqr(x3, rr);
        f.sub(x3, x3, hhh);
        f.sub(x3, x3, v);
        f.sub(x3, x3, v);
        f.sub(t, v, x3);
        f.mul(y3, rr, t);
        f.mul(t, s1, hhh);
        f.sub(y3, y3, t);
        if (qz != nullptr) {
            f.mul(t, p.Z, qz);
            f.mul(z3, t, h);
        } else {
            f.mul(z3, p.Z, h);
        }
        std::memcpy(r.X, x3, sizeof x3);
        std::memcpy(r.Y, y3, sizeof y3);
        std::memcpy(r.Z, z3, sizeof z3);
        r.Infinity = false;
    }

    void add(TJacobian<N>& r, const TJacobian<N>& p, const TJacobian<N>& q) const {
        if (p.Infinity) {
            r = q;
            return;
        }
        if (q.Infinity) {
            r = p;
            return;
        }
        const auto& f = Field;
        u64 z1z1[N], z2z2[N], u1[N], u2[N], s1[N], s2[N], t[N];
        f.sqr(z1z1, p.Z);
        f.sqr(z2z2, q.Z);
        f.mul(u1, p.X, z2z2);
        f.mul(u2, q.X, z1z1);
        f.mul(t, q.Z, z2z2);
        f.mul(s1, p.Y, t);
        f.mul(t, p.Z, z1z1);
        f.mul(s2, q.Y, t);
        const TJacobian<N> qCopy = q;
        addScaled(r, p, u1, s1, u2, s2, qCopy.Z, &qCopy);
    }

    // r = p + q for an affine q; negate flips q's y.
    void addAffine(TJacobian<N>& r, const TJacobian<N>& p, const TAffine<N>& q, bool negate) const {
        const auto& f = Field;
        u64 y[N];
        if (negate)
            f.sub(y, kZero, q.Y);
        else
            std::memcpy(y, q.Y, sizeof y);
        if (p.Infinity) {
            std::memcpy(r.X, q.X, sizeof r.X);
            std::memcpy(r.Y, y, sizeof r.Y);
            std::memcpy(r.Z, Field.One, sizeof r.Z);
            r.Infinity = false;
            return;
        }
        u64 z1z1[N], u2[N], s2[N], t[N];
        f.sqr(z1z1, p.Z);
        f.mul(u2, q.X, z1z1);
        f.mul(t, p.Z, z1z1);
        f.mul(s2, y, t);
        TJacobian<N> qPoint;
        std::memcpy(qPoint.X, q.X, sizeof qPoint.X);
        std::memcpy(qPoint.Y, y, sizeof qPoint.Y);
        std::memcpy(qPoint.Z, Field.One, sizeof qPoint.Z);
        qPoint.Infinity = false;
        const TJacobian<N> pCopy = p;
        addScaled(r, pCopy, pCopy.X, pCopy.Y, u2, s2, nullptr, &qPoint);
    }

    void negate(TJacobian<N>& r, const TJacobian<N>& p) const {
        r = p;
        if (!p.Infinity)
            Field.sub(r.Y, kZero, p.Y);
    }

    void toAffine(TAffine<N>& r, const TJacobian<N>& p) const {
        u64 zi[N], zi2[N], zi3[N];
        Field.invert(zi, p.Z);
        Field.mul(zi2, zi, zi);
        Field.mul(zi3, zi2, zi);
        Field.mul(r.X, p.X, zi2);
        Field.mul(r.Y, p.Y, zi3);
    }

    static constexpr u64 kZero[N] = {};
};

template <int N> void wordsToLimbs(u64* r, const TNistWords& words) {
    for (int i = 0; i < N; ++i)
        r[i] = u64(words[2 * i]) | u64(2 * i + 1 < 17 ? words[2 * i + 1] : 0) << 32;
}

// Big-endian bytes (at most 8 N of them) as limbs.
template <int N> void bytesToLimbs(u64* r, const uint8_t* bytes, size_t count) {
    std::memset(r, 0, 8 * N);
    for (size_t k = 0; k < count; ++k)
        r[k / 8] |= u64(bytes[count - 1 - k]) << (8 * (k % 8));
}

// Width-w NAF digits of a, least significant first: odd digits below 2^(w-1) in magnitude,
// at least w - 1 zeros after each.
template <int N> std::vector<int8_t> wnaf(const u64* a, int w) {
    u64 k[N + 1] = {};
    std::memcpy(k, a, 8 * N);
    std::vector<int8_t> digits;
    digits.reserve(64 * N + 1);
    const int64_t full = int64_t(1) << w, half = full >> 1;
    auto nonZero = [&] {
        for (u64 limb : k)
            if (limb != 0)
                return true;
        return false;
    };
    while (nonZero()) {
        int8_t digit = 0;
        if (k[0] & 1) {
            int64_t d = int64_t(k[0] & u64(full - 1));
            if (d >= half)
                d -= full;
            digit = int8_t(d);
            // k -= d (k stays non-negative: d < 0 adds)
            if (d > 0) {
                u64 borrow = u64(d);
                for (auto& limb : k) {
                    const u64 before = limb;
                    limb -= borrow;
                    borrow = limb > before ? 1 : 0;
                    if (borrow == 0)
                        break;
                }
            } else {
                u64 carry = u64(-d);
                for (auto& limb : k) {
                    limb += carry;
                    carry = limb < carry ? 1 : 0;
                    if (carry == 0)
                        break;
                }
            }
        }
        digits.push_back(digit);
        for (int i = 0; i < N; ++i)
            k[i] = k[i] >> 1 | k[i + 1] << 63;
        k[N] >>= 1;
    }
    return digits;
}

template <int N> const TCurve<N>& curveOf(int32_t code) {
    static const TCurve<N> curve = [code] {
        TCurve<N> c;
        TNistCurve text;
        NistLoadCurve(text, code);
        c.ByteSize = text.ByteSize;
        c.Field.init(text.Modulus);
        c.Order.init(text.Order);
        c.OrderBits = NistBitLength(text, text.Order);
        u64 t[N];
        wordsToLimbs<N>(t, text.B);
        c.Field.toMont(c.B, t);
        wordsToLimbs<N>(t, text.Gx);
        c.Field.toMont(c.Gx, t);
        wordsToLimbs<N>(t, text.Gy);
        c.Field.toMont(c.Gy, t);
        TJacobian<N> g, twice, entry;
        std::memcpy(g.X, c.Gx, sizeof g.X);
        std::memcpy(g.Y, c.Gy, sizeof g.Y);
        std::memcpy(g.Z, c.Field.One, sizeof g.Z);
        g.Infinity = false;
        c.dbl(twice, g);
        entry = g;
        c.GTable.resize(size_t(1) << (TCurve<N>::kGWindow - 2));
        for (auto& affine : c.GTable) {
            c.toAffine(affine, entry);
            c.add(entry, entry, twice);
        }
        return c;
    }();
    return curve;
}

template <int N>
bool verify(int32_t code, const TBytes& Digest, const TBytes& Signature, const TBytes& PublicKey) {
    const TCurve<N>& c = curveOf<N>(code);
    const auto& f = c.Field;
    const auto& n = c.Order;
    const size_t size = size_t(c.ByteSize);
    if (PublicKey.size() != 2 * size + 1 || PublicKey[0] != 0x04)
        return false;
    TBytes rBytes, sBytes;
    if (!Corvane::Crypto::EcCryptography::ParseDerSignature(Signature, rBytes, sBytes) ||
        rBytes.size() > size || sBytes.size() > size)
        return false;
    u64 r[N], s[N], e[N];
    bytesToLimbs<N>(r, rBytes.data(), rBytes.size());
    bytesToLimbs<N>(s, sBytes.data(), sBytes.size());
    if (TModulus<N>::isZero(r) || TModulus<N>::isZero(s) || !TModulus<N>::less(r, n.M) ||
        !TModulus<N>::less(s, n.M))
        return false;

    // The public key: coordinates below p and on the curve.
    TJacobian<N> q;
    u64 x[N], y[N];
    bytesToLimbs<N>(x, PublicKey.data() + 1, size);
    bytesToLimbs<N>(y, PublicKey.data() + 1 + size, size);
    if (!TModulus<N>::less(x, f.M) || !TModulus<N>::less(y, f.M))
        return false;
    f.toMont(q.X, x);
    f.toMont(q.Y, y);
    std::memcpy(q.Z, f.One, sizeof q.Z);
    q.Infinity = false;
    u64 lhs[N], rhs[N], t[N];
    f.mul(lhs, q.Y, q.Y);
    f.mul(t, q.X, q.X);
    f.mul(rhs, t, q.X);
    f.add(t, q.X, q.X);
    f.add(t, t, q.X);
    f.sub(rhs, rhs, t);
    f.add(rhs, rhs, c.B);
    if (!TModulus<N>::equal(lhs, rhs))
        return false;

    // e: the leftmost bits of the digest, as many as n has, reduced below n.
    const size_t take = Digest.size() < size ? Digest.size() : size;
    TBytes digest(Digest.begin(), Digest.begin() + ptrdiff_t(take));
    bytesToLimbs<N>(e, digest.data(), digest.size());
    const int excess = int(8 * take) - c.OrderBits;
    for (int k = 0; k < excess; ++k)
        for (int i = 0; i < N; ++i)
            e[i] = e[i] >> 1 | (i + 1 < N ? e[i + 1] << 63 : 0);
    if (!TModulus<N>::less(e, n.M))
        TModulus<N>::subtract(e, e, n.M);

    // w = s^-1 in Montgomery form; a plain value times it is a plain product.
    u64 w[N], u1[N], u2[N];
    n.invertPublic(w, s);
    n.toMont(w, w);
    n.mul(u1, e, w);
    n.mul(u2, r, w);

    // u1 G + u2 Q by interleaved NAFs; the sum may pass through infinity (u1 = 0 included).
    constexpr int qWindow = 5;
    TJacobian<N> qTable[1 << (qWindow - 2)], twiceQ;
    qTable[0] = q;
    c.dbl(twiceQ, q);
    for (size_t k = 1; k < std::size(qTable); ++k)
        c.add(qTable[k], qTable[k - 1], twiceQ);
    const std::vector<int8_t> d1 = wnaf<N>(u1, TCurve<N>::kGWindow);
    const std::vector<int8_t> d2 = wnaf<N>(u2, qWindow);
    TJacobian<N> acc;
    for (size_t i = std::max(d1.size(), d2.size()); i-- > 0;) {
        c.dbl(acc, acc);
        if (i < d1.size() && d1[i] != 0) {
            const int digit = d1[i];
            c.addAffine(acc, acc, c.GTable[size_t((digit < 0 ? -digit : digit) / 2)], digit < 0);
        }
        if (i < d2.size() && d2[i] != 0) {
            const int digit = d2[i];
            const TJacobian<N>& entry = qTable[(digit < 0 ? -digit : digit) / 2];
            if (digit < 0) {
                TJacobian<N> negated;
                c.negate(negated, entry);
                c.add(acc, acc, negated);
            } else {
                c.add(acc, acc, entry);
            }
        }
    }
    if (acc.Infinity)
        return false;

    // x(acc) mod n == r, checked as X == r' Z^2 for r' = r and, when below p, r + n.
    u64 zz[N], candidate[N], scaled[N];
    f.mul(zz, acc.Z, acc.Z);
    std::memcpy(candidate, r, sizeof candidate);
    for (int round = 0; round < 2; ++round) {
        f.toMont(t, candidate);
        f.mul(scaled, t, zz);
        if (TModulus<N>::equal(scaled, acc.X))
            return true;
        u64 carry = 0;
        for (int i = 0; i < N; ++i) {
            const u128 sum = u128(candidate[i]) + n.M[i] + carry;
            candidate[i] = u64(sum);
            carry = u64(sum >> 64);
        }
        if (carry != 0 || !TModulus<N>::less(candidate, f.M))
            return false;
    }
    return false;
}

} // namespace

bool NistVerify(int32_t Curve, const TBytes& Digest, const TBytes& Signature,
                const TBytes& PublicKey) {
    switch (Curve) {
    case 0:
        return verify<4>(0, Digest, Signature, PublicKey);
    case 1:
        return verify<6>(1, Digest, Signature, PublicKey);
    case 2:
        return verify<9>(2, Digest, Signature, PublicKey);
    default:
        throw ECorvaneCryptoError("Unsupported NIST elliptic curve");
    }
}

} // namespace Corvane::Crypto::Backend
