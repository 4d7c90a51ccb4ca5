#pragma once
// The X25519 ladder and the inversion that ends it, over a field representation F: F::Fe is the
// limb array, F::Mul, Sq, Add, Sub, Mul121666 and Cswap (mask swap by a 0/1 word) work on it and
// F::Wipe(pointer, size) clears memory for good. The portable code and the processor kernel share
// this; it carries no target options of its own (the kernel includes it inside its target region).

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace Corvane::Crypto::X25519Ladder {

template <class F> void sqTimes(typename F::Fe& h, const typename F::Fe& f, int times) {
    F::Sq(h, f);
    for (int i = 1; i < times; ++i)
        F::Sq(h, h);
}

// out = z^(p-2) by a fixed chain of squarings and multiplications.
template <class F> void invert(typename F::Fe& out, const typename F::Fe& z) {
    typename F::Fe t0, t1, t2, t3;
    F::Sq(t0, z);          // z^2
    sqTimes<F>(t1, t0, 2); // z^8
    F::Mul(t1, z, t1);     // z^9
    F::Mul(t0, t0, t1);    // z^11
    F::Sq(t2, t0);         // z^22
    F::Mul(t1, t1, t2);    // z^(2^5 - 1)
    sqTimes<F>(t2, t1, 5);
    F::Mul(t1, t2, t1); // z^(2^10 - 1)
    sqTimes<F>(t2, t1, 10);
    F::Mul(t2, t2, t1); // z^(2^20 - 1)
    sqTimes<F>(t3, t2, 20);
    F::Mul(t2, t3, t2); // z^(2^40 - 1)
    sqTimes<F>(t2, t2, 10);
    F::Mul(t1, t2, t1); // z^(2^50 - 1)
    sqTimes<F>(t2, t1, 50);
    F::Mul(t2, t2, t1); // z^(2^100 - 1)
    sqTimes<F>(t3, t2, 100);
    F::Mul(t2, t3, t2); // z^(2^200 - 1)
    sqTimes<F>(t2, t2, 50);
    F::Mul(t1, t2, t1); // z^(2^250 - 1)
    sqTimes<F>(t1, t1, 5);
    F::Mul(out, t1, t0); // z^(2^255 - 21)
    for (auto* fe : {&t0, &t1, &t2, &t3})
        F::Wipe(fe, sizeof *fe);
}

// x = the affine u-coordinate of scalar (clamped on a copy) times the point with u-coordinate
// x1; one, zero: the field's 1 and 0. Wipes every intermediate.
template <class F>
void scalarMult(typename F::Fe& x, const uint8_t scalar[32], const typename F::Fe& x1,
                const typename F::Fe& one, const typename F::Fe& zero) {
    uint8_t e[32];
    std::memcpy(e, scalar, 32);
    e[0] &= 248;
    e[31] &= 127;
    e[31] |= 64;

    typename F::Fe x2, z2, x3, z3, a, b, aa, bb, c, d, ee;
    std::memcpy(x2, one, sizeof x2);
    std::memcpy(z2, zero, sizeof z2);
    std::memcpy(x3, x1, sizeof x3);
    std::memcpy(z3, one, sizeof z3);

    uint64_t swap = 0;
    for (int pos = 254; pos >= 0; --pos) {
        const uint64_t bit = (e[pos >> 3] >> (pos & 7)) & 1;
        swap ^= bit;
        F::Cswap(x2, x3, swap);
        F::Cswap(z2, z3, swap);
        swap = bit;

        F::Add(a, x2, z2);
        F::Sub(b, x2, z2);
        F::Sq(aa, a);
        F::Sq(bb, b);
        F::Sub(ee, aa, bb);
        F::Add(c, x3, z3);
        F::Sub(d, x3, z3);
        F::Mul(d, d, a); // DA
        F::Mul(c, c, b); // CB
        F::Add(x3, d, c);
        F::Sq(x3, x3);
        F::Sub(z3, d, c);
        F::Sq(z3, z3);
        F::Mul(z3, z3, x1);
        F::Mul(x2, aa, bb);
        F::Mul121666(z2, ee);
        F::Add(z2, z2, bb);
        F::Mul(z2, z2, ee);
    }
    F::Cswap(x2, x3, swap);
    F::Cswap(z2, z3, swap);

    invert<F>(z2, z2);
    F::Mul(x, x2, z2);

    F::Wipe(e, sizeof e);
    for (auto* fe : {&x2, &z2, &x3, &z3, &a, &b, &aa, &bb, &c, &d, &ee})
        F::Wipe(fe, sizeof *fe);
}

} // namespace Corvane::Crypto::X25519Ladder
