/*
 * Queries the processor through CPUID and XGETBV and condenses the answers into one process-wide
 * record of flags. DetectFeatures builds that record, and the first GetFeatures call triggers it
 * through a function-local static. Later calls only copy the stored record.
 */
#include "Corvane.Crypto.Cpu.h"

#include <cpuid.h>

namespace Corvane::Crypto::Cpu {

namespace {

bool bit(uint32_t value, int index) {
    return (value >> index) & 1;
}

// Constant-initialised, so it is valid before any dynamic initialiser runs.
TCorvaneCryptoCpuFeatures g_record;
} // namespace

void Cpuid(TCorvaneCpuidRegs& Regs) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(Regs.Leaf, Regs.Subleaf, a, b, c, d);
    Regs.Eax = a;
    Regs.Ebx = b;
    Regs.Ecx = c;
    Regs.Edx = d;
}

void Xgetbv(TCorvaneXgetbvRegs& Regs) {
    uint32_t eax, edx;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(Regs.Index));
    Regs.Eax = eax;
    Regs.Edx = edx;
}

void DetectFeatures() {
    TCorvaneCryptoCpuFeatures f;
    TCorvaneCpuidRegs leaf0;
    Cpuid(leaf0);
    // Leaf 0 returns the highest basic leaf in EAX. With none above 0, leaf 1 can't be asked, so
    // the record keeps its all-false defaults.
    if (leaf0.Eax == 0) {
        g_record = f;
        return;
    }
    TCorvaneCpuidRegs leaf1;
    leaf1.Leaf = 1;
    Cpuid(leaf1);
    f.HasSSE2 = bit(leaf1.Edx, 26);
    f.HasSSSE3 = bit(leaf1.Ecx, 9);
    f.HasSSE41 = bit(leaf1.Ecx, 19);
    f.HasPCLMULQDQ = bit(leaf1.Ecx, 1);
    f.HasAESNI = bit(leaf1.Ecx, 25);

    bool avxUsable = false;
    bool zmmUsable = false;
    // Bit 27 says the operating system has enabled XGETBV, which raises an invalid-opcode fault
    // otherwise, so it must be tested first. Bit 28 is AVX itself.
    if (bit(leaf1.Ecx, 27) && bit(leaf1.Ecx, 28)) {
        TCorvaneXgetbvRegs xcr0;
        Xgetbv(xcr0);
        avxUsable = bit(xcr0.Eax, 1) && bit(xcr0.Eax, 2);
        // The operating system must also save the opmask registers and all 32 ZMM registers.
        zmmUsable = avxUsable && bit(xcr0.Eax, 5) && bit(xcr0.Eax, 6) && bit(xcr0.Eax, 7);
    }
    // Some processors answer a leaf above their maximum with another leaf's data, which would set
    // these flags at random.
    if (leaf0.Eax >= 7) {
        TCorvaneCpuidRegs leaf7;
        leaf7.Leaf = 7;
        Cpuid(leaf7);
        f.HasAVX2 = avxUsable && bit(leaf7.Ebx, 5);
        f.HasVAES = avxUsable && bit(leaf7.Ecx, 9);
        f.HasVPCLMULQDQ = avxUsable && bit(leaf7.Ecx, 10);
        f.HasBMI2 = bit(leaf7.Ebx, 8);
        f.HasADX = bit(leaf7.Ebx, 19);
        f.HasSHA = bit(leaf7.Ebx, 29);
        f.HasAVX512 = zmmUsable && bit(leaf7.Ebx, 16) && bit(leaf7.Ebx, 17) &&
                      bit(leaf7.Ebx, 30) && bit(leaf7.Ebx, 31);
        f.HasAVX512IFMA = f.HasAVX512 && bit(leaf7.Ebx, 21);
    }
    g_record = f;
}

TCorvaneCryptoCpuFeatures GetFeatures() {
    // The first call detects; it happens during start-up, before any worker thread exists.
    static const bool detected = (DetectFeatures(), true);
    (void)detected;
    return g_record;
}

} // namespace Corvane::Crypto::Cpu
