// Poly1305 multi-block absorption in 26-bit limbs. Each step takes Blocks 16-byte blocks and
// computes h = (h + m1) r^n + m2 r^(n-1) + ... + mn r, with the powers read from the table
// that the kernel selection prepares.

#include "Corvane.Crypto.Cpu.h"

namespace Corvane::Crypto::Cpu {

namespace {

inline uint32_t load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One 16-byte block with its 2^128 bit as five 26-bit limbs.
inline void blockLimbs(const uint8_t* p, uint64_t out[5]) {
    const uint32_t w0 = load32(p), w1 = load32(p + 4), w2 = load32(p + 8), w3 = load32(p + 12);
    out[0] = w0 & 0x3ffffff;
    out[1] = ((w0 >> 26) | (w1 << 6)) & 0x3ffffff;
    out[2] = ((w1 >> 20) | (w2 << 12)) & 0x3ffffff;
    out[3] = ((w2 >> 14) | (w3 << 18)) & 0x3ffffff;
    out[4] = (w3 >> 8) | (1u << 24);
}

template <int Blocks> inline void absorb(const TCorvanePoly1305Args* args) {
    constexpr int rowSize = 2 * Blocks;
    uint32_t* h = args->Accumulator;
    const uint32_t* table = args->Powers;
    const uint8_t* data = args->Data;
    for (uint64_t done = 0; done < args->Length; done += 16 * Blocks, data += 16 * Blocks) {
        uint64_t column[5] = {};
        for (int i = 0; i < Blocks; ++i) {
            uint64_t x[5];
            blockLimbs(data + 16 * i, x);
            if (i == 0)
                for (int k = 0; k < 5; ++k)
                    x[k] += h[k];
            const int position = 2 * i + 1; // r^(Blocks - i)
            for (int a = 0; a < 5; ++a)
                for (int b = 0; b < 5; ++b) {
                    if (a + b < 5)
                        column[a + b] += x[a] * table[rowSize * b + position];
                    else // wraps past 2^130: the table's rows 5..8 hold 5 * limb b
                        column[a + b - 5] += x[a] * table[rowSize * (4 + b) + position];
                }
        }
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
            h[k] = uint32_t(column[k]);
    }
}

} // namespace

__attribute__((target("sse2"))) uint32_t Poly1305BlocksSse2(const TCorvanePoly1305Args* Args) {
    absorb<2>(Args);
    return 0;
}

__attribute__((target("avx2"))) uint32_t Poly1305BlocksAvx2(const TCorvanePoly1305Args* Args) {
    absorb<4>(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu
