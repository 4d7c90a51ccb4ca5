#pragma once
// Poly1305 multi-block absorption in 26-bit limbs, one accumulator per vector lane, written once
// over a lane type L (V, Blocks, load, mul, add, band, bor, shr, shl, splat, zero, halves,
// inFirstLane, sum). Each kernel file includes it under its own target options.
//
// Over a run of steps of n blocks, lane i collects every n-th block times r^n; the lanes are
// then combined with r^n, r^(n-1), ..., r, which gives the same value as
// h = (h + m1) r^n + m2 r^(n-1) + ... + mn r step by step. The multiplier r^n sits in the even
// words of each power table row, the combining powers in the odd words.

#include "Corvane.Crypto.Cpu.h"

#include <cstdint>

namespace Corvane::Crypto::Cpu {

namespace {

// The five limbs of the blocks of one step, each with its 2^128 bit.
template <class L> inline void blockLimbs(const uint8_t* p, typename L::V m[5]) {
    typename L::V low, high;
    L::halves(p, low, high);
    const auto mask = L::splat(0x3ffffff);
    m[0] = L::band(low, mask);
    m[1] = L::band(L::template shr<26>(low), mask);
    m[2] = L::band(L::bor(L::template shr<52>(low), L::template shl<12>(high)), mask);
    m[3] = L::band(L::template shr<14>(high), mask);
    m[4] = L::bor(L::template shr<40>(high), L::splat(1u << 24));
}

// d = h * r per lane, unreduced; r and s = 5r are five limbs each in the low words of the lanes.
template <class L>
inline void multiply(typename L::V d[5], const typename L::V h[5], const typename L::V r[5],
                     const typename L::V s[5]) {
#pragma GCC unroll 5
    for (int k = 0; k < 5; ++k) {
        d[k] = L::zero();
#pragma GCC unroll 5
        for (int i = 0; i < 5; ++i) {
            const int j = k - i;
            d[k] = L::add(d[k], L::mul(h[i], j >= 0 ? r[j] : s[j + 5]));
        }
    }
}

// Carries d back to 26-bit limbs (limb 1 may keep a few bits more).
template <class L> inline void carry(typename L::V h[5], typename L::V d[5]) {
    const auto mask = L::splat(0x3ffffff);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        d[k + 1] = L::add(d[k + 1], L::template shr<26>(d[k]));
        d[k] = L::band(d[k], mask);
    }
    const auto over = L::template shr<26>(d[4]);
    d[4] = L::band(d[4], mask);
    d[0] = L::add(d[0], L::add(over, L::template shl<2>(over)));
    d[1] = L::add(d[1], L::template shr<26>(d[0]));
    d[0] = L::band(d[0], mask);
#pragma GCC unroll 5
    for (int k = 0; k < 5; ++k)
        h[k] = d[k];
}

template <class L> inline void absorb(const TCorvanePoly1305Args* args) {
    using V = typename L::V;
    constexpr int rowSize = 2 * L::Blocks; // 32-bit words per table row
    const uint32_t* table = args->Powers;
    // Table rows as 64-bit lanes: the low word is the loop multiplier, the high word the
    // combining power of that lane.
    V r[5], s[5], combineR[5], combineS[5];
    for (int j = 0; j < 5; ++j) {
        const V row = L::load(table + rowSize * j);
        r[j] = row;
        combineR[j] = L::template shr<32>(row);
    }
    s[0] = combineS[0] = L::zero();
    for (int j = 1; j < 5; ++j) {
        const V row = L::load(table + rowSize * (4 + j));
        s[j] = row;
        combineS[j] = L::template shr<32>(row);
    }
    // multiply() reads s[j + 5] for j in -4..-1, that is s[1..4].
    const uint8_t* data = args->Data;
    const uint64_t steps = args->Length / (16 * L::Blocks);
    V h[5], d[5];
    blockLimbs<L>(data, h);
    for (int k = 0; k < 5; ++k)
        h[k] = L::add(h[k], L::inFirstLane(args->Accumulator[k]));
    for (uint64_t step = 1; step < steps; ++step) {
        data += 16 * L::Blocks;
        multiply<L>(d, h, r, s);
        carry<L>(h, d);
        V m[5];
        blockLimbs<L>(data, m);
#pragma GCC unroll 5
        for (int k = 0; k < 5; ++k)
            h[k] = L::add(h[k], m[k]);
    }
    multiply<L>(d, h, combineR, combineS);
    // Sum the lanes (each column stays below 2^62) and carry once more in 64-bit words.
    uint64_t column[5];
    for (int k = 0; k < 5; ++k)
        column[k] = L::sum(d[k]);
    const uint64_t mask = (uint64_t(1) << 26) - 1;
    for (int k = 0; k < 4; ++k) {
        column[k + 1] += column[k] >> 26;
        column[k] &= mask;
    }
    column[0] += (column[4] >> 26) * 5;
    column[4] &= mask;
    column[1] += column[0] >> 26;
    column[0] &= mask;
    for (int k = 0; k < 5; ++k)
        args->Accumulator[k] = uint32_t(column[k]);
    volatile uint64_t* wipe = column;
    for (int k = 0; k < 5; ++k)
        wipe[k] = 0;
}

} // namespace

} // namespace Corvane::Crypto::Cpu
