// The stitched GCM pass in AVX encoding: the same instructions with three operands, which
// spares the register copies of the SSE form.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("aes,pclmul,avx")

#include "Corvane.Crypto.Cpu.Gcm.Internal.h"

namespace Corvane::Crypto::Cpu {

uint32_t AesGcmBlocksAvx(const TCorvaneAesGcmArgs* Args) {
    gcmBlocksForRounds(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

VELMORA_TARGET_END
