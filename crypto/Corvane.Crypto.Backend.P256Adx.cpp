// P-256 field products with MULX and the two carry chains of ADCX and ADOX, for processors with
// BMI2 and ADX: the same results as p256Mul and p256Sqr.

#include "Corvane.Crypto.Backend.P256.Internal.h"
#include "Corvane.Crypto.Cpu.Square4.Internal.h"
#include "Corvane.Crypto.Cpu.Target.h"

namespace Corvane::Crypto::Backend::P256Field {

// Computes Montgomery products and squares modulo the P-256 prime in straight-line inline
// assembly, leaving a five-word value below 2p that p256Final brings below p. The product reduces
// after each row of b, while the square forms all eight words first and reduces only the low half.
// Both rename registers from step to step instead of moving words, so the operand order at each
// step and in the final call must agree. They share no state and need inputs below p. The
// processor must have BMI2 and ADX, which NistP256Multiply and NistP256MultiplyBase test before
// choosing the templates that call these functions.
VELMORA_TARGET_BEGIN("bmi2,adx")

// Rows of a b[i] interleaved with the reduction steps, the step's multiplier shifted into limbs 1
// and 2 and multiplied only into limb 3.
void p256MulAdx(u64* r, const u64* a, const u64* b) {
    // t0..t5 form a rotating accumulator: the word cleared by one reduction step becomes the top
    // word of the next row. x0..x3 are scratch for partial products and the shifted multiplier.
    u64 t0, t1, t2, t3, t4, t5, x0, x1, x2, x3;
    // Row 0 needs one carry chain; later rows add low halves through CF (adcx) and high halves
    // through OF (adox), which mulx leaves alone. The xorl opening each of those rows zeroes the
    // new top word and clears both flags, so neither chain inherits a stale carry. At the row's
    // end x0 is zeroed with movl, because xorl would destroy the two carries still to be
    // collected. In a reduction step, a low word of 2^32 + 3 adds 3 * 2^32 to the next limb and 1
    // to the one after. The outputs are early-clobber since a and b are still read after the first
    // writes, and "memory" covers the loads through those pointers.
    __asm__("movq 0(%[b]), %%rdx\n\t"
            "mulxq 0(%[a]), %[t0], %[t1]\n\t"
            "mulxq 8(%[a]), %[x0], %[t2]\n\t"
            "addq %[x0], %[t1]\n\t"
            "mulxq 16(%[a]), %[x0], %[t3]\n\t"
            "adcq %[x0], %[t2]\n\t"
            "mulxq 24(%[a]), %[x0], %[t4]\n\t"
            "adcq %[x0], %[t3]\n\t"
            "adcq $0, %[t4]\n\t"
            "xorl %k[t5], %k[t5]\n\t"
            "movq %[t0], %[x0]\n\t"
            "shlq $32, %[x0]\n\t"
            "movq %[t0], %[x1]\n\t"
            "shrq $32, %[x1]\n\t"
            "movabsq $0xffffffff00000001, %%rdx\n\t"
            "mulxq %[t0], %[x2], %[x3]\n\t"
            "addq %[x0], %[t1]\n\t"
            "adcq %[x1], %[t2]\n\t"
            "adcq %[x2], %[t3]\n\t"
            "adcq %[x3], %[t4]\n\t"
            "adcq $0, %[t5]\n\t"
            "movq 8(%[b]), %%rdx\n\t"
            "xorl %k[t0], %k[t0]\n\t"
            "mulxq 0(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t1]\n\t"
            "adoxq %[x1], %[t2]\n\t"
            "mulxq 8(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t2]\n\t"
            "adoxq %[x1], %[t3]\n\t"
            "mulxq 16(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 24(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "adcxq %[t0], %[t5]\n\t"
            "movl $0, %k[x0]\n\t"
            "adoxq %[x0], %[t0]\n\t"
            "adcxq %[x0], %[t0]\n\t"
            "movq %[t1], %[x0]\n\t"
            "shlq $32, %[x0]\n\t"
            "movq %[t1], %[x1]\n\t"
            "shrq $32, %[x1]\n\t"
            "movabsq $0xffffffff00000001, %%rdx\n\t"
            "mulxq %[t1], %[x2], %[x3]\n\t"
            "addq %[x0], %[t2]\n\t"
            "adcq %[x1], %[t3]\n\t"
            "adcq %[x2], %[t4]\n\t"
            "adcq %[x3], %[t5]\n\t"
            "adcq $0, %[t0]\n\t"
            "movq 16(%[b]), %%rdx\n\t"
            "xorl %k[t1], %k[t1]\n\t"
            "mulxq 0(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t2]\n\t"
            "adoxq %[x1], %[t3]\n\t"
            "mulxq 8(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 16(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "mulxq 24(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t5]\n\t"
            "adoxq %[x1], %[t0]\n\t"
            "adcxq %[t1], %[t0]\n\t"
            "movl $0, %k[x0]\n\t"
            "adoxq %[x0], %[t1]\n\t"
            "adcxq %[x0], %[t1]\n\t"
            "movq %[t2], %[x0]\n\t"
            "shlq $32, %[x0]\n\t"
            "movq %[t2], %[x1]\n\t"
            "shrq $32, %[x1]\n\t"
            "movabsq $0xffffffff00000001, %%rdx\n\t"
            "mulxq %[t2], %[x2], %[x3]\n\t"
            "addq %[x0], %[t3]\n\t"
            "adcq %[x1], %[t4]\n\t"
            "adcq %[x2], %[t5]\n\t"
            "adcq %[x3], %[t0]\n\t"
            "adcq $0, %[t1]\n\t"
            "movq 24(%[b]), %%rdx\n\t"
            "xorl %k[t2], %k[t2]\n\t"
            "mulxq 0(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t3]\n\t"
            "adoxq %[x1], %[t4]\n\t"
            "mulxq 8(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t4]\n\t"
            "adoxq %[x1], %[t5]\n\t"
            "mulxq 16(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t5]\n\t"
            "adoxq %[x1], %[t0]\n\t"
            "mulxq 24(%[a]), %[x0], %[x1]\n\t"
            "adcxq %[x0], %[t0]\n\t"
            "adoxq %[x1], %[t1]\n\t"
            "adcxq %[t2], %[t1]\n\t"
            "movl $0, %k[x0]\n\t"
            "adoxq %[x0], %[t2]\n\t"
            "adcxq %[x0], %[t2]\n\t"
            "movq %[t3], %[x0]\n\t"
            "shlq $32, %[x0]\n\t"
            "movq %[t3], %[x1]\n\t"
            "shrq $32, %[x1]\n\t"
            "movabsq $0xffffffff00000001, %%rdx\n\t"
            "mulxq %[t3], %[x2], %[x3]\n\t"
            "addq %[x0], %[t4]\n\t"
            "adcq %[x1], %[t5]\n\t"
            "adcq %[x2], %[t0]\n\t"
            "adcq %[x3], %[t1]\n\t"
            "adcq $0, %[t2]\n\t"
            : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4),
              [t5] "=&r"(t5), [x0] "=&r"(x0), [x1] "=&r"(x1), [x2] "=&r"(x2), [x3] "=&r"(x3)
            : [a] "r"(a), [b] "r"(b)
            : "rdx", "cc", "memory");
    // Four rotations leave the lowest word in t4 and the carry word in t2. With a below p, each
    // row keeps the accumulator below a + p, so one conditional subtraction is enough. r is first
    // written here, after the last read of a and b, so it may alias either, as in mul(acc, acc,
    // ...).
    p256Final(r, t4, t5, t0, t1, t2);
}

// One reduction step: with m the low word w0, w1..w4 += m 2^32, m / 2^32, m k3 (k3 the top
// limb of p) with carries; w0, now free, takes the carry out. rdx holds k3.
#define VELMORA_P256_SQR_STEP(w0, w1, w2, w3, w4)                                                  \
    "movq %[" w0 "], %[x1]\n\t"                                                                    \
    "shlq $32, %[x1]\n\t"                                                                          \
    "movq %[" w0 "], %[x2]\n\t"                                                                    \
    "shrq $32, %[x2]\n\t"                                                                          \
    "addq %[x1], %[" w1 "]\n\t"                                                                    \
    "mulxq %[" w0 "], %[x1], %[" w0 "]\n\t"                                                        \
    "adcq %[x2], %[" w2 "]\n\t"                                                                    \
    "adcq %[x1], %[" w3 "]\n\t"                                                                    \
    "adcq %[" w0 "], %[" w4 "]\n\t"                                                                \
    "movl $0, %k[" w0 "]\n\t"                                                                      \
    "adcq $0, %[" w0 "]\n\t"

// r = a^2 / 2^256 mod p: the six cross products once, doubled, plus the four squares, then four
// reduction steps on the low half (each step's multiplier is its low word, shifted into the
// next two limbs and multiplied only into the fourth) and the high half added at the end.
void p256SqrAdx(u64* r, const u64* a) {
    // t0..t7 take the full square. x4 serves as the fifth word above the low half, and x1 and x2
    // are scratch.
    u64 t0, t1, t2, t3, t4, t5, t6, t7, x1, x2, x4;
    // The steps need the low half of the square in t0..t3 and the high half in t4..t7, which they
    // leave untouched. rdx is loaded once, as no step writes it. Within a step mulx and movl sit
    // between the additions because they preserve the carry. Each step turns its spent low word
    // into the carry out, which the next step uses as its top word: t0 after the first, t1 after
    // the second. The reduced low half is at most p, so t3 is zero after the fourth step and then
    // receives just the carry from adding the high half.
    __asm__(VELMORA_SQUARE4_PRODUCT("x1", "x2") //
            "xorl %k[x4], %k[x4]\n\t"
            "movabsq $0xffffffff00000001, %%rdx\n\t"            //
            VELMORA_P256_SQR_STEP("t0", "t1", "t2", "t3", "x4") //
            VELMORA_P256_SQR_STEP("t1", "t2", "t3", "x4", "t0") //
            VELMORA_P256_SQR_STEP("t2", "t3", "x4", "t0", "t1") //
            VELMORA_P256_SQR_STEP("t3", "x4", "t0", "t1", "t2") //
            "addq %[t4], %[x4]\n\t"
            "adcq %[t5], %[t0]\n\t"
            "adcq %[t6], %[t1]\n\t"
            "adcq %[t7], %[t2]\n\t"
            "adcq $0, %[t3]\n\t"
            : [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4),
              [t5] "=&r"(t5), [t6] "=&r"(t6), [t7] "=&r"(t7), [x1] "=&r"(x1), [x2] "=&r"(x2),
              [x4] "=&r"(x4)
            : [a] "r"(a)
            : "rdx", "cc", "memory");
    // The rotation ends with x4 as the lowest word and t3 as the carry. r is written only now, so
    // squaring in place works, as invert does with sqr(acc, acc). For a = 0 every word is zero,
    // the subtraction borrows, and p256Final keeps the zero.
    p256Final(r, x4, t0, t1, t2, t3);
}

#undef VELMORA_P256_SQR_STEP

// Pairs with the begin macro above p256MulAdx; both assembly functions have to stay between the
// two.
VELMORA_TARGET_END

} // namespace Corvane::Crypto::Backend::P256Field
