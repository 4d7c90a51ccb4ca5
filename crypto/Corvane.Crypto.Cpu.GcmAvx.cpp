// The stitched GCM pass in AVX encoding: the same instructions with three operands, which
// spares the register copies of the SSE form.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("aes,pclmul,avx")

#include "Corvane.Crypto.Cpu.Gcm.Internal.h"

namespace Corvane::Crypto::Cpu {

uint32_t AesGcmBlocksAvx(const TCorvaneAesGcmArgs* Args) {
    gcmBlocksForRounds(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

#pragma GCC pop_options
