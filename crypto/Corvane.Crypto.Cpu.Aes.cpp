// AES block and counter-mode kernels on the AES instructions.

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

namespace {

// Counter block number Index after Start, as GCM (low 32 bits wrap) or CTR (all 128 bits)
// counts; Start holds bytes 0-7 and 8-15 of the block as big-endian numbers.
inline __m128i counterBlock(uint64_t startHigh, uint64_t startLow, uint64_t index,
                            bool wholeBlock) {
    uint64_t low, high = startHigh;
    if (wholeBlock) {
        low = startLow + index;
        high += low < startLow ? 1 : 0;
    } else {
        low = (startLow & 0xffffffff00000000ull) | uint32_t(uint32_t(startLow) + uint32_t(index));
    }
    return _mm_set_epi64x(int64_t(__builtin_bswap64(low)), int64_t(__builtin_bswap64(high)));
}

template <int Lanes>
__attribute__((target("aes,sse2"))) inline void ctrGroup(uint8_t* data, const __m128i* keys,
                                                         int32_t rounds, uint64_t high,
                                                         uint64_t low, uint64_t first,
                                                         bool wholeBlock) {
    // The lanes stay in registers only when their loops are unrolled.
    __m128i b[Lanes];
#pragma GCC unroll 8
    for (int i = 0; i < Lanes; ++i)
        b[i] = _mm_xor_si128(counterBlock(high, low, first + uint64_t(i), wholeBlock), keys[0]);
    for (int32_t round = 1; round < rounds; ++round) {
        const __m128i key = keys[round];
#pragma GCC unroll 8
        for (int i = 0; i < Lanes; ++i)
            b[i] = _mm_aesenc_si128(b[i], key);
    }
#pragma GCC unroll 8
    for (int i = 0; i < Lanes; ++i) {
        b[i] = _mm_aesenclast_si128(b[i], keys[rounds]);
        auto* p = reinterpret_cast<__m128i*>(data + 16 * i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), b[i]));
    }
}

} // namespace

__attribute__((target("aes,sse2"))) uint32_t AesCtrBlocksNi(const TCorvaneAesCtrArgs* Args) {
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
        ctrGroup<8>(data, keys, Args->Rounds, high, low, done, wholeBlock);
    if (done + 4 <= Args->Blocks) {
        ctrGroup<4>(data, keys, Args->Rounds, high, low, done, wholeBlock);
        done += 4;
        data += 64;
    }
    for (; done < Args->Blocks; ++done, data += 16)
        ctrGroup<1>(data, keys, Args->Rounds, high, low, done, wholeBlock);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Counter),
                     counterBlock(high, low, done, wholeBlock));
    return 0;
}

} // namespace Corvane::Crypto::Cpu
