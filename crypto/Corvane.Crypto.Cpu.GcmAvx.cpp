// The stitched GCM pass in AVX encoding: the same instructions with three operands, which
// spares the register copies of the SSE form.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

// GCC and clang spell "compile this region for these instructions" differently.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("aes,pclmul,avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("aes,pclmul,avx")
#endif

#include "Corvane.Crypto.Cpu.Gcm.Internal.h"

namespace Corvane::Crypto::Cpu {

uint32_t AesGcmBlocksAvx(const TCorvaneAesGcmArgs* Args) {
    gcmBlocksForRounds(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
