// Montgomery products modulo an odd public modulus of any limb count (64-bit limbs, least
// significant first) for public-exponent powers; they branch on values, so public operands
// only. One row operation t[0..len) += a[0..len) * w does the work, with MULX and the two carry
// chains of ADX: ADCX adds the low halves of the products, ADOX the words already there, eight
// limbs per loop step, and the loop counts down with LEA and JRCXZ, which leave both carries
// alone.

#include "Corvane.Crypto.Cpu.Target.h"
#include "Corvane.Crypto.Cpu.h"

VELMORA_TARGET_BEGIN("bmi2,adx")

namespace Corvane::Crypto::Cpu {

namespace {

// One limb of a row: the product's low half plus the high half carried in (ADCX) plus the word
// at t (ADOX), stored back; the high half goes out in another register.
#define VELMORA_ROW_LIMB(offset, carryIn, carryOut)                                                \
    "mulxq " #offset "(%[a]), %%rax, " carryOut "\n\t"                                             \
    "adcxq " carryIn ", %%rax\n\t"                                                                 \
    "adoxq " #offset "(%[t]), %%rax\n\t"                                                           \
    "movq %%rax, " #offset "(%[t])\n\t"

// t[0..len) += a[0..len) * w; returns the word carried out of t[len - 1].
inline uint64_t mulAddRow(uint64_t* t, const uint64_t* a, uint64_t w, uint64_t len) {
    uint64_t high = 0, single = len % 8, octets = len / 8;
    __asm__ volatile(
        "xorl %k[high], %k[high]\n\t" // clears both carries
        "movq %[single], %%rcx\n\t"
        "jrcxz 2f\n"
        "1:\n\t" VELMORA_ROW_LIMB(0, "%[high]", "%%r9") //
        "movq %%r9, %[high]\n\t"
        "leaq 8(%[a]), %[a]\n\t"
        "leaq 8(%[t]), %[t]\n\t"
        "leaq -1(%%rcx), %%rcx\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movq %[octets], %%rcx\n\t"
        "jrcxz 5f\n\t" // JRCXZ reaches only 127 bytes: the loop is longer
        "jmp 3f\n"
        "5:\n\t"
        "jmp 4f\n"
        "3:\n\t" VELMORA_ROW_LIMB(0, "%[high]", "%%r9") VELMORA_ROW_LIMB(8, "%%r9", "%[high]")
            VELMORA_ROW_LIMB(16, "%[high]", "%%r9") VELMORA_ROW_LIMB(24, "%%r9", "%[high]")
                VELMORA_ROW_LIMB(32, "%[high]", "%%r9") VELMORA_ROW_LIMB(40, "%%r9", "%[high]")
                    VELMORA_ROW_LIMB(48, "%[high]", "%%r9")
                        VELMORA_ROW_LIMB(56, "%%r9", "%[high]") //
        "leaq 64(%[a]), %[a]\n\t"
        "leaq 64(%[t]), %[t]\n\t"
        "leaq -1(%%rcx), %%rcx\n\t"
        "jrcxz 4f\n\t"
        "jmp 3b\n"
        "4:\n\t"
        "movl $0, %%eax\n\t"
        "adcxq %%rax, %[high]\n\t"
        "adoxq %%rax, %[high]\n\t"
        : [high] "=&r"(high), [t] "+r"(t), [a] "+r"(a)
        : [single] "r"(single), [octets] "r"(octets), "d"(w)
        : "rax", "rcx", "r9", "cc", "memory");
    return high;
}

#undef VELMORA_ROW_LIMB

// r = t / R mod n: the Montgomery reduction of the 2n-word t below n R (overflow holds the word
// at 2n), then one subtraction of n when needed. factor = -1/n[0] mod 2^64.
inline void reduce(uint64_t* r, uint64_t* t, const uint64_t* n, uint64_t factor, uint64_t limbs) {
    uint64_t overflow = 0;
    for (uint64_t i = 0; i < limbs; ++i) {
        const uint64_t carry = mulAddRow(t + i, n, t[i] * factor, limbs);
        const unsigned __int128 s = (unsigned __int128)t[i + limbs] + carry + overflow;
        t[i + limbs] = uint64_t(s);
        overflow = uint64_t(s >> 64);
    }
    uint64_t* top = t + limbs;
    bool subtract = overflow != 0;
    if (!subtract) {
        subtract = true; // equal to n counts as not below
        for (uint64_t i = limbs; i-- > 0;)
            if (top[i] != n[i]) {
                subtract = top[i] > n[i];
                break;
            }
    }
    uint64_t borrow = 0;
    for (uint64_t i = 0; i < limbs; ++i) {
        const uint64_t d = subtract ? n[i] : 0;
        const unsigned __int128 s = (unsigned __int128)top[i] - d - borrow;
        r[i] = uint64_t(s);
        borrow = uint64_t(s >> 64) & 1;
    }
}

// r = a b / R mod n; t has room for 2n words. r may be a or b.
inline void multiply(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* n,
                     uint64_t factor, uint64_t limbs, uint64_t* t) {
    for (uint64_t i = 0; i < 2 * limbs; ++i)
        t[i] = 0;
    for (uint64_t i = 0; i < limbs; ++i)
        t[i + limbs] = mulAddRow(t + i, a, b[i], limbs);
    reduce(r, t, n, factor, limbs);
}

// r = a^2 / R mod n: the cross products once, doubled, plus the squares. r may be a.
inline void square(uint64_t* r, const uint64_t* a, const uint64_t* n, uint64_t factor,
                   uint64_t limbs, uint64_t* t) {
    for (uint64_t i = 0; i < 2 * limbs; ++i)
        t[i] = 0;
    for (uint64_t i = 0; i + 1 < limbs; ++i)
        t[i + limbs] = mulAddRow(t + 2 * i + 1, a + i + 1, a[i], limbs - 1 - i);
    for (uint64_t k = 2 * limbs; k-- > 1;)
        t[k] = t[k] << 1 | t[k - 1] >> 63;
    t[0] <<= 1;
    uint64_t carry = 0;
    for (uint64_t i = 0; i < limbs; ++i) {
        unsigned __int128 s = (unsigned __int128)a[i] * a[i] + t[2 * i] + carry;
        t[2 * i] = uint64_t(s);
        s = (unsigned __int128)t[2 * i + 1] + uint64_t(s >> 64);
        t[2 * i + 1] = uint64_t(s);
        carry = uint64_t(s >> 64);
    }
    reduce(r, t, n, factor, limbs);
}

} // namespace

uint32_t MontgomeryMultiplyAdx(const TCorvaneMontgomeryArgs* Args) {
    if (Args->A == Args->B)
        square(Args->R, Args->A, Args->N, Args->Factor, Args->Limbs, Args->Scratch);
    else
        multiply(Args->R, Args->A, Args->B, Args->N, Args->Factor, Args->Limbs, Args->Scratch);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

VELMORA_TARGET_END
