#pragma once
// The 512-bit square of four 64-bit limbs with MULX, as text for an asm statement with the
// input operand [a] (the limbs), outputs [t0] .. [t7] (least significant first) and two
// scratch operands named by s0 and s1; it uses rdx and the flags. The six cross products once,
// doubled, plus the four squares.

#define VELMORA_SQUARE4_PRODUCT(s0, s1)                                                            \
    "movq 0(%[a]), %%rdx\n\t"                                                                      \
    "mulxq 8(%[a]), %[t1], %[t2]\n\t"                                                              \
    "mulxq 16(%[a]), %[" s0 "], %[t3]\n\t"                                                         \
    "addq %[" s0 "], %[t2]\n\t"                                                                    \
    "mulxq 24(%[a]), %[" s0 "], %[t4]\n\t"                                                         \
    "adcq %[" s0 "], %[t3]\n\t"                                                                    \
    "movq 8(%[a]), %%rdx\n\t"                                                                      \
    "mulxq 24(%[a]), %[" s0 "], %[t5]\n\t"                                                         \
    "adcq %[" s0 "], %[t4]\n\t"                                                                    \
    "adcq $0, %[t5]\n\t"                                                                           \
    "mulxq 16(%[a]), %[" s0 "], %[" s1 "]\n\t"                                                     \
    "addq %[" s0 "], %[t3]\n\t"                                                                    \
    "adcq %[" s1 "], %[t4]\n\t"                                                                    \
    "movq 16(%[a]), %%rdx\n\t"                                                                     \
    "mulxq 24(%[a]), %[" s0 "], %[t6]\n\t"                                                         \
    "adcq %[" s0 "], %[t5]\n\t"                                                                    \
    "adcq $0, %[t6]\n\t"                                                                           \
    "xorl %k[t7], %k[t7]\n\t"                                                                      \
    "addq %[t1], %[t1]\n\t"                                                                        \
    "adcq %[t2], %[t2]\n\t"                                                                        \
    "adcq %[t3], %[t3]\n\t"                                                                        \
    "adcq %[t4], %[t4]\n\t"                                                                        \
    "adcq %[t5], %[t5]\n\t"                                                                        \
    "adcq %[t6], %[t6]\n\t"                                                                        \
    "adcq %[t7], %[t7]\n\t"                                                                        \
    "movq 0(%[a]), %%rdx\n\t"                                                                      \
    "mulxq %%rdx, %[t0], %[" s1 "]\n\t"                                                            \
    "addq %[" s1 "], %[t1]\n\t"                                                                    \
    "movq 8(%[a]), %%rdx\n\t"                                                                      \
    "mulxq %%rdx, %[" s0 "], %[" s1 "]\n\t"                                                        \
    "adcq %[" s0 "], %[t2]\n\t"                                                                    \
    "adcq %[" s1 "], %[t3]\n\t"                                                                    \
    "movq 16(%[a]), %%rdx\n\t"                                                                     \
    "mulxq %%rdx, %[" s0 "], %[" s1 "]\n\t"                                                        \
    "adcq %[" s0 "], %[t4]\n\t"                                                                    \
    "adcq %[" s1 "], %[t5]\n\t"                                                                    \
    "movq 24(%[a]), %%rdx\n\t"                                                                     \
    "mulxq %%rdx, %[" s0 "], %[" s1 "]\n\t"                                                        \
    "adcq %[" s0 "], %[t6]\n\t"                                                                    \
    "adcq %[" s1 "], %[t7]\n\t"
