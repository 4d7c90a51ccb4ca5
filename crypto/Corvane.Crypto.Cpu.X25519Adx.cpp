// X25519 on four 64-bit limbs with MULX and the two carry chains of ADX. Field elements stay
// below 2^256 (2^256 = 38 mod p) and are reduced fully only for the output; the ladder, the
// swaps and the inversion run the same instructions for every scalar.

#include "Corvane.Crypto.Cpu.Square4.Internal.h"
#include "Corvane.Crypto.Cpu.Target.h"
#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>
#include <string.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

VELMORA_TARGET_BEGIN("bmi2,adx")

#include "Corvane.Crypto.X25519.Ladder.Internal.h"

namespace Corvane::Crypto::Cpu {

namespace {

using u64 = unsigned long long; // the limb type of the carry intrinsics
using Fe = u64[4];

// (t0..t3) + 38 (t4..t7), the word above folded in times 38 once more, and a last carry out
// of the top (worth 38, which then fits) folded into t0: a value below 2^256 in t0..t3.
#define VELMORA_X25519_FOLD                                                                        \
    "movl $38, %%edx\n\t"                                                                          \
    "xorl %k[x0], %k[x0]\n\t"                                                                      \
    "mulxq %[t4], %[x0], %[x1]\n\t"                                                                \
    "adcxq %[x0], %[t0]\n\t"                                                                       \
    "adoxq %[x1], %[t1]\n\t"                                                                       \
    "mulxq %[t5], %[x0], %[x1]\n\t"                                                                \
    "adcxq %[x0], %[t1]\n\t"                                                                       \
    "adoxq %[x1], %[t2]\n\t"                                                                       \
    "mulxq %[t6], %[x0], %[x1]\n\t"                                                                \
    "adcxq %[x0], %[t2]\n\t"                                                                       \
    "adoxq %[x1], %[t3]\n\t"                                                                       \
    "mulxq %[t7], %[x0], %[t4]\n\t"                                                                \
    "adcxq %[x0], %[t3]\n\t"                                                                       \
    "movl $0, %k[x0]\n\t"                                                                          \
    "adoxq %[x0], %[t4]\n\t"                                                                       \
    "adcxq %[x0], %[t4]\n\t"                                                                       \
    "imulq $38, %[t4], %[t4]\n\t"                                                                  \
    "addq %[t4], %[t0]\n\t"                                                                        \
    "adcq $0, %[t1]\n\t"                                                                           \
    "adcq $0, %[t2]\n\t"                                                                           \
    "adcq $0, %[t3]\n\t"                                                                           \
    "sbbq %[x0], %[x0]\n\t"                                                                        \
    "andq $38, %[x0]\n\t"                                                                          \
    "addq %[x0], %[t0]\n\t"

#define VELMORA_X25519_OPERANDS                                                                    \
    : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4),              \
      [t5] "=&r"(t5), [t6] "=&r"(t6), [t7] "=&r"(t7), [x0] "=&r"(x0), [x1] "=&r"(x1)

// h = f g mod p (below 2^256): the 512-bit product by rows of MULX with ADCX/ADOX, then the
// top half times 38 folded into the bottom half, and the last carry folded once more.
void feMul(Fe h, const Fe f, const Fe g) {
    u64 t0, t1, t2, t3, t4, t5, t6, t7, x0, x1;
    __asm__("movq 0(%[g]), %%rdx\n\t"
            "mulxq 0(%[f]), %[t0], %[t1]\n\t"
            "mulxq 8(%[f]), %[x0], %[t2]\n\t"
            "addq %[x0], %[t1]\n\t"
            "mulxq 16(%[f]), %[x0], %[t3]\n\t"
            "adcq %[x0], %[t2]\n\t"
            "mulxq 24(%[f]), %[x0], %[t4]\n\t"
            "adcq %[x0], %[t3]\n\t"
            "adcq $0, %[t4]\n\t"

            "movq 8(%[g]), %%rdx\n\t"
            "xorl %k[t5], %k[t5]\n\t"
            "mulxq 0(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t1]\n\t"
            "adoxq %[x1], %[t2]\n\t"
            "mulxq 8(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t2]\n\t"
            "adoxq %[x1], %[t3]\n\t"
            "mulxq 16(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 24(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "movl $0, %k[x0]\n\t"
            "adcxq %[x0], %[t5]\n\t"

            "movq 16(%[g]), %%rdx\n\t"
            "xorl %k[t6], %k[t6]\n\t"
            "mulxq 0(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t2]\n\t"
            "adoxq %[x1], %[t3]\n\t"
            "mulxq 8(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 16(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "mulxq 24(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t5]\n\t"
            "adoxq %[x1], %[t6]\n\t"
            "movl $0, %k[x0]\n\t"
            "adcxq %[x0], %[t6]\n\t"

            "movq 24(%[g]), %%rdx\n\t"
            "xorl %k[t7], %k[t7]\n\t"
            "mulxq 0(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 8(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "mulxq 16(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t5]\n\t"
            "adoxq %[x1], %[t6]\n\t"
            "mulxq 24(%[f]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t6]\n\t"
            "adoxq %[x1], %[t7]\n\t"
            "movl $0, %k[x0]\n\t"
            "adcxq %[x0], %[t7]\n\t"

            VELMORA_X25519_FOLD VELMORA_X25519_OPERANDS
            : [f] "r"(f), [g] "r"(g)
            : "rdx", "cc", "memory");
    h[0] = t0;
    h[1] = t1;
    h[2] = t2;
    h[3] = t3;
}

// h = f^2 mod p: the six cross products once, doubled, plus the four squares, then the fold.
void feSq(Fe h, const Fe f) {
    u64 t0, t1, t2, t3, t4, t5, t6, t7, x0, x1;
    __asm__(VELMORA_SQUARE4_PRODUCT("x0", "x1") VELMORA_X25519_FOLD VELMORA_X25519_OPERANDS
            : [a] "r"(f)
            : "rdx", "cc", "memory");
    h[0] = t0;
    h[1] = t1;
    h[2] = t2;
    h[3] = t3;
}

// h = f op g with op ADD/ADC or SUB/SBB; each carry or borrow out of the top is worth 38, folded
// back in by the same op.
#define VELMORA_X25519_ADD_OR_SUB(first, next)                                                     \
    u64 t0, t1, t2, t3, x;                                                                         \
    __asm__("movq 0(%[f]), %[t0]\n\t" first " 0(%[g]), %[t0]\n\t"                                  \
            "movq 8(%[f]), %[t1]\n\t" next " 8(%[g]), %[t1]\n\t"                                   \
            "movq 16(%[f]), %[t2]\n\t" next " 16(%[g]), %[t2]\n\t"                                 \
            "movq 24(%[f]), %[t3]\n\t" next " 24(%[g]), %[t3]\n\t"                                 \
            "sbbq %[x], %[x]\n\t"                                                                  \
            "andq $38, %[x]\n\t" first " %[x], %[t0]\n\t" next " $0, %[t1]\n\t" next               \
            " $0, %[t2]\n\t" next " $0, %[t3]\n\t"                                                 \
            "sbbq %[x], %[x]\n\t"                                                                  \
            "andq $38, %[x]\n\t" first " %[x], %[t0]\n\t"                                          \
            : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [x] "=&r"(x)         \
            : [f] "r"(f), [g] "r"(g)                                                               \
            : "cc", "memory");                                                                     \
    h[0] = t0;                                                                                     \
    h[1] = t1;                                                                                     \
    h[2] = t2;                                                                                     \
    h[3] = t3;

// h = f + g mod p, below 2^256.
void feAdd(Fe h, const Fe f, const Fe g) {
    VELMORA_X25519_ADD_OR_SUB("addq", "adcq")
}

// h = f - g mod p, below 2^256.
void feSub(Fe h, const Fe f, const Fe g) {
    VELMORA_X25519_ADD_OR_SUB("subq", "sbbq")
}

#undef VELMORA_X25519_ADD_OR_SUB

// h = 121666 f mod p.
void feMul121666(Fe h, const Fe f) {
    u64 t[5], high[4];
    for (int i = 0; i < 4; ++i)
        t[i] = _mulx_u64(f[i], 121666, &high[i]);
    unsigned char c = 0;
    for (int i = 1; i < 4; ++i)
        c = _addcarry_u64(c, t[i], high[i - 1], &t[i]);
    t[4] = high[3] + c;
    c = _addcarry_u64(0, t[0], t[4] * 38, &t[0]);
    for (int i = 1; i < 4; ++i)
        c = _addcarry_u64(c, t[i], 0, &t[i]);
    h[0] = t[0] + ((u64(0) - u64(c)) & 38);
    h[1] = t[1];
    h[2] = t[2];
    h[3] = t[3];
}

void feCswap(Fe f, Fe g, u64 bit) {
    const u64 mask = u64(0) - bit;
    for (int i = 0; i < 4; ++i) {
        const u64 x = (f[i] ^ g[i]) & mask;
        f[i] ^= x;
        g[i] ^= x;
    }
}

// Reduces h (below 2^256) to [0, p) and writes it little-endian.
void feToBytes(uint8_t* s, const Fe h) {
    u64 t[4] = {h[0], h[1], h[2], h[3]};
    // Bit 255 is worth 19: now t < 2^255 + 19 < 2p.
    const u64 top = t[3] >> 63;
    t[3] &= ~(u64(1) << 63);
    unsigned char c = _addcarry_u64(0, t[0], 19 * top, &t[0]);
    for (int i = 1; i < 4; ++i)
        c = _addcarry_u64(c, t[i], 0, &t[i]);
    // t >= p exactly when t + 19 reaches 2^255; then t - p = t + 19 - 2^255.
    u64 u[4];
    c = _addcarry_u64(0, t[0], 19, &u[0]);
    for (int i = 1; i < 4; ++i)
        c = _addcarry_u64(c, t[i], 0, &u[i]);
    const u64 mask = u64(0) - (u[3] >> 63);
    u[3] &= ~(u64(1) << 63);
    for (int i = 0; i < 4; ++i) {
        const u64 w = (u[i] & mask) | (t[i] & ~mask);
        for (int k = 0; k < 8; ++k)
            s[8 * i + k] = uint8_t(w >> (8 * k));
    }
    explicit_bzero(t, sizeof t);
    explicit_bzero(u, sizeof u);
}

struct TField {
    using Fe = Cpu::Fe;
    static void Mul(Fe h, const Fe f, const Fe g) { feMul(h, f, g); }
    static void Sq(Fe h, const Fe f) { feSq(h, f); }
    static void Add(Fe h, const Fe f, const Fe g) { feAdd(h, f, g); }
    static void Sub(Fe h, const Fe f, const Fe g) { feSub(h, f, g); }
    static void Mul121666(Fe h, const Fe f) { feMul121666(h, f); }
    static void Cswap(Fe f, Fe g, uint64_t bit) { feCswap(f, g, bit); }
    static void Wipe(void* p, size_t n) { explicit_bzero(p, n); }
};

} // namespace

uint32_t X25519ScalarMultAdx(const TCorvaneX25519Args* Args) {
    Fe x1, x, one = {1}, zero = {0};
    for (int i = 0; i < 4; ++i) {
        u64 w = 0;
        for (int k = 7; k >= 0; --k)
            w = w << 8 | Args->U[8 * i + k];
        x1[i] = w;
    }
    x1[3] &= ~(u64(1) << 63); // the top bit of u is ignored
    X25519Ladder::scalarMult<TField>(x, Args->Scalar, x1, one, zero);
    feToBytes(Args->Out, x);
    explicit_bzero(x1, sizeof x1);
    explicit_bzero(x, sizeof x);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#undef VELMORA_X25519_FOLD
#undef VELMORA_X25519_OPERANDS

VELMORA_TARGET_END
