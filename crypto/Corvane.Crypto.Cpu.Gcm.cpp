// GCM and counter-mode kernels in SSE encoding: AES-NI counter mode eight blocks at a time,
// GHASH over runs of blocks with one reduction per eight (PCLMULQDQ, Karatsuba, powers of H),
// and both stitched into one pass so the AES and carry-less multiply units work side by side.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Cpu.Target.h"

#include <immintrin.h>

VELMORA_TARGET_BEGIN("aes,pclmul,sse2,ssse3")

#include "Corvane.Crypto.Cpu.Gcm.Internal.h"

namespace Corvane::Crypto::Cpu {

uint32_t AesCtrBlocksNi(const TCorvaneAesCtrArgs* Args) {
    __m128i keys[15];
    for (int32_t i = 0; i <= Args->Rounds; ++i)
        keys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Args->RoundKeys) + i);
    uint64_t high = 0, low = 0;
    for (int i = 0; i < 8; ++i) {
        high = high << 8 | Args->Counter[i];
        low = low << 8 | Args->Counter[8 + i];
    }
    const bool wholeBlock = Args->CounterBits == 128;
    uint8_t* data = Args->Data;
    uint64_t done = 0;
    for (; done + 8 <= Args->Blocks; done += 8, data += 128)
        ctrGroup<8>(data, data, keys, Args->Rounds, high, low, done, wholeBlock);
    if (done + 4 <= Args->Blocks) {
        ctrGroup<4>(data, data, keys, Args->Rounds, high, low, done, wholeBlock);
        done += 4;
        data += 64;
    }
    for (; done < Args->Blocks; ++done, data += 16)
        ctrGroup<1>(data, data, keys, Args->Rounds, high, low, done, wholeBlock);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Counter),
                     counterBlock(high, low, done, wholeBlock));
    return 0;
}

uint32_t GhashBlocksClMul(const TCorvaneGhashBlocksArgs* Args) {
    TGhashKey key;
    loadPowers(key, Args->Powers);
    __m128i x = reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Args->X)));
    x = ghashRun(x, key, Args->Data, Args->Blocks);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->X), reversed(x));
    return 0;
}

uint32_t AesGcmBlocksNi(const TCorvaneAesGcmArgs* Args) {
    gcmBlocksForRounds(Args);
    return 0;
}

} // namespace Corvane::Crypto::Cpu

VELMORA_TARGET_END
