#pragma once
// The GCM kernels' shared code: counter blocks, AES over a group of lanes, GHASH with Karatsuba
// and one reduction per eight blocks, and the stitched pass. It carries no target options of
// its own: each kernel file includes it inside its own "#pragma GCC target" region (SSE or
// AVX encodings of the same instructions).

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

#include <cstdint>

namespace Corvane::Crypto::Cpu {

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

// A GCM counter block with its last four bytes reversed (and back): the 32-bit counter as lane
// 3, where additions wrap as GCM counts.
inline __m128i swapCounterWord(__m128i v) {
    const __m128i order = _mm_set_epi8(12, 13, 14, 15, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(v, order);
}

// Lanes counter blocks through AES, XORed with the blocks at in into out (in may be out).
template <int Lanes>
inline void ctrGroup(uint8_t* out, const uint8_t* in, const __m128i* keys, int32_t rounds,
                     uint64_t high, uint64_t low, uint64_t first, bool wholeBlock) {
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
        const auto* source = reinterpret_cast<const __m128i*>(in + 16 * i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                         _mm_xor_si128(_mm_loadu_si128(source), b[i]));
    }
}

// Reverses the sixteen bytes: a GCM block read as one big-endian 128-bit number.
inline __m128i reversed(__m128i v) {
    const __m128i order = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(v, order);
}

// The whole 128-bit register shifted right by Bits.
template <int Bits> inline __m128i shiftRight(__m128i v) {
    return _mm_or_si128(_mm_srli_epi64(v, Bits), _mm_srli_si128(_mm_slli_epi64(v, 64 - Bits), 8));
}

struct Product {
    __m128i low, middle, high;
};

// A power of H with the xor of its halves, for Karatsuba's middle product.
struct Power {
    __m128i value, halves;
};

// Adds a*b to the sum by Karatsuba: the middle term is completed in reduce().
inline void multiplyAdd(Product& sum, __m128i a, const Power& b) {
    const __m128i aHalves = _mm_xor_si128(a, _mm_shuffle_epi32(a, 0x4e));
    sum.low = _mm_xor_si128(sum.low, _mm_clmulepi64_si128(a, b.value, 0x00));
    sum.high = _mm_xor_si128(sum.high, _mm_clmulepi64_si128(a, b.value, 0x11));
    sum.middle = _mm_xor_si128(sum.middle, _mm_clmulepi64_si128(aHalves, b.halves, 0x00));
}

// The 256-bit product of two bit-reflected elements, shifted left by one and reduced by
// x^128 + x^7 + x^2 + x + 1. Reduction is linear, so a sum of products reduces at once.
inline __m128i reduce(const Product& p) {
    const __m128i middle = _mm_xor_si128(p.middle, _mm_xor_si128(p.low, p.high));
    __m128i low = _mm_xor_si128(p.low, _mm_slli_si128(middle, 8));
    __m128i high = _mm_xor_si128(p.high, _mm_srli_si128(middle, 8));
    const __m128i lowCarry = _mm_srli_epi64(low, 63);
    const __m128i highCarry = _mm_srli_epi64(high, 63);
    low = _mm_or_si128(_mm_slli_epi64(low, 1), _mm_slli_si128(lowCarry, 8));
    high = _mm_or_si128(_mm_slli_epi64(high, 1),
                        _mm_or_si128(_mm_slli_si128(highCarry, 8), _mm_srli_si128(lowCarry, 8)));
    const __m128i fold = _mm_xor_si128(
        _mm_xor_si128(_mm_slli_epi64(low, 63), _mm_slli_epi64(low, 62)), _mm_slli_epi64(low, 57));
    low = _mm_xor_si128(low, _mm_slli_si128(fold, 8));
    __m128i result = _mm_xor_si128(high, low);
    result = _mm_xor_si128(result, shiftRight<1>(low));
    result = _mm_xor_si128(result, shiftRight<2>(low));
    return _mm_xor_si128(result, shiftRight<7>(low));
}

struct TGhashKey {
    Power h[8]; // H .. H^8
};

inline void loadPowers(TGhashKey& key, const uint8_t* powers) {
    const auto* p = reinterpret_cast<const __m128i*>(powers);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        key.h[i].value = reversed(_mm_loadu_si128(p + i));
        key.h[i].halves = _mm_xor_si128(key.h[i].value, _mm_shuffle_epi32(key.h[i].value, 0x4e));
    }
}

// x := GHASH of the blocks continuing from x: eight blocks per reduction,
// (x + d0) H^8 + d1 H^7 + ... + d7 H, and the rest in one more.
inline __m128i ghashRun(__m128i x, const TGhashKey& key, const uint8_t* bytes, uint64_t blocks) {
    const auto* data = reinterpret_cast<const __m128i*>(bytes);
    for (; blocks >= 8; blocks -= 8, data += 8) {
        Product sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        multiplyAdd(sum, _mm_xor_si128(x, reversed(_mm_loadu_si128(data))), key.h[7]);
#pragma GCC unroll 8
        for (int i = 1; i < 8; ++i)
            multiplyAdd(sum, reversed(_mm_loadu_si128(data + i)), key.h[7 - i]);
        x = reduce(sum);
    }
    if (blocks > 0) {
        // The last few blocks also reduce once: d0 H^n + ... + dn-1 H.
        Product sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        multiplyAdd(sum, _mm_xor_si128(x, reversed(_mm_loadu_si128(data))), key.h[blocks - 1]);
        for (uint64_t i = 1; i < blocks; ++i)
            multiplyAdd(sum, reversed(_mm_loadu_si128(data + i)), key.h[blocks - 1 - i]);
        x = reduce(sum);
    }
    return x;
}

// Eight counter blocks through AES, XORed with in into out, while the eight blocks at hashed
// join the GHASH, one block per round. hashed may be in (decryption): it is read before the
// stores.
template <int Rounds>
inline void stitchedGroup(uint8_t* out, const uint8_t* in, const uint8_t* hashed,
                          const __m128i* keys, uint64_t high, uint64_t low, uint64_t first,
                          const TGhashKey& key, __m128i& x) {
    // Counter blocks by vector additions on the swapped start block.
    const __m128i start = _mm_add_epi32(swapCounterWord(counterBlock(high, low, 0, false)),
                                        _mm_set_epi32(int(uint32_t(first)), 0, 0, 0));
    __m128i b[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        b[i] = _mm_xor_si128(swapCounterWord(_mm_add_epi32(start, _mm_set_epi32(i, 0, 0, 0))),
                             keys[0]);
    const auto* toHash = reinterpret_cast<const __m128i*>(hashed);
    Product sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
#pragma GCC unroll 14
    for (int round = 1; round < Rounds; ++round) {
        const __m128i roundKey = keys[round];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            b[i] = _mm_aesenc_si128(b[i], roundKey);
        if (round <= 8) {
            const int i = round - 1;
            __m128i d = reversed(_mm_loadu_si128(toHash + i));
            if (i == 0)
                d = _mm_xor_si128(d, x);
            multiplyAdd(sum, d, key.h[7 - i]);
        }
    }
    x = reduce(sum);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        b[i] = _mm_aesenclast_si128(b[i], keys[Rounds]);
        const auto* source = reinterpret_cast<const __m128i*>(in + 16 * i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                         _mm_xor_si128(_mm_loadu_si128(source), b[i]));
    }
}

template <int Rounds> void gcmBlocks(const TCorvaneAesGcmArgs* args) {
    __m128i keys[Rounds + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= Rounds; ++i)
        keys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(args->RoundKeys) + i);
    TGhashKey key;
    loadPowers(key, args->Powers);
    __m128i x = reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(args->X)));
    uint64_t high = 0, low = 0;
    for (int i = 0; i < 8; ++i) {
        high = high << 8 | args->Counter[i];
        low = low << 8 | args->Counter[8 + i];
    }
    uint8_t* out = args->Data;
    const uint8_t* in = args->Input;
    const uint64_t blocks = args->Blocks;
    uint64_t done = 0;
    if (args->Encrypting != 0) {
        // Each group hashes the ciphertext the group before it wrote.
        if (blocks >= 8) {
            ctrGroup<8>(out, in, keys, Rounds, high, low, 0, false);
            for (done = 8; done + 8 <= blocks; done += 8)
                stitchedGroup<Rounds>(out + 16 * done, in + 16 * done, out + 16 * (done - 8), keys,
                                      high, low, done, key, x);
            x = ghashRun(x, key, out + 16 * (done - 8), 8);
        }
        const uint64_t tail = done;
        for (; done < blocks; ++done)
            ctrGroup<1>(out + 16 * done, in + 16 * done, keys, Rounds, high, low, done, false);
        x = ghashRun(x, key, out + 16 * tail, blocks - tail);
    } else {
        for (; done + 8 <= blocks; done += 8)
            stitchedGroup<Rounds>(out + 16 * done, in + 16 * done, in + 16 * done, keys, high, low,
                                  done, key, x);
        x = ghashRun(x, key, in + 16 * done, blocks - done);
        for (; done < blocks; ++done)
            ctrGroup<1>(out + 16 * done, in + 16 * done, keys, Rounds, high, low, done, false);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(args->Counter),
                     counterBlock(high, low, done, false));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(args->X), reversed(x));
}

inline void gcmBlocksForRounds(const TCorvaneAesGcmArgs* args) {
    switch (args->Rounds) {
    case 10:
        gcmBlocks<10>(args);
        break;
    case 12:
        gcmBlocks<12>(args);
        break;
    default:
        gcmBlocks<14>(args);
        break;
    }
}

} // namespace

} // namespace Corvane::Crypto::Cpu
