// AES block kernels on the AES instructions.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

__attribute__((target("aes,sse2"))) uint32_t AesEncryptBlockNi(const TCorvaneAesBlockArgs* Args) {
    const auto* keys = reinterpret_cast<const __m128i*>(Args->RoundKeys);
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Args->Block));
    block = _mm_xor_si128(block, _mm_loadu_si128(keys));
    for (int32_t round = 1; round < Args->Rounds; ++round)
        block = _mm_aesenc_si128(block, _mm_loadu_si128(keys + round));
    block = _mm_aesenclast_si128(block, _mm_loadu_si128(keys + Args->Rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Block), block);
    return 0;
}

__attribute__((target("aes,sse2"))) uint32_t AesDecryptBlockNi(const TCorvaneAesBlockArgs* Args) {
    const auto* keys = reinterpret_cast<const __m128i*>(Args->RoundKeys);
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Args->Block));
    block = _mm_xor_si128(block, _mm_loadu_si128(keys));
    for (int32_t round = 1; round < Args->Rounds; ++round)
        block = _mm_aesdec_si128(block, _mm_loadu_si128(keys + round));
    block = _mm_aesdeclast_si128(block, _mm_loadu_si128(keys + Args->Rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Block), block);
    return 0;
}

} // namespace Corvane::Crypto::Cpu
