// SHA-1 and SHA-256 compression on the SHA extensions.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

namespace {

alignas(16) const uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define VELMORA_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

VELMORA_SHA_TARGET inline __m128i sha1Rounds4(__m128i abcd, __m128i e, int group) {
    switch (group / 5) {
    case 0:
        return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1:
        return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2:
        return _mm_sha1rnds4_epu32(abcd, e, 2);
    default:
        return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

} // namespace

VELMORA_SHA_TARGET uint32_t Sha1CompressNi(const TCorvaneHashBlocksArgs* Args) {
    auto* state = static_cast<uint32_t*>(Args->State);
    const __m128i reverseBytes = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    const uint8_t* data = Args->Data;
    for (uint64_t block = 0; block < Args->Blocks; ++block, data += 64) {
        const __m128i abcdSave = abcd;
        const __m128i eSave = e0;
        __m128i w[4];
        __m128i abcdPrev = abcd;
        // Unrolled, so the four message registers and the round constants are fixed.
#pragma GCC unroll 20
        for (int group = 0; group < 20; ++group) {
            __m128i& wg = w[group & 3];
            if (group < 4)
                wg = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                    reverseBytes);
            else
                wg = _mm_sha1msg2_epu32(
                    _mm_xor_si128(_mm_sha1msg1_epu32(w[(group - 4) & 3], w[(group - 3) & 3]),
                                  w[(group - 2) & 3]),
                    w[(group - 1) & 3]);
            __m128i e = group == 0 ? _mm_add_epi32(e0, wg) : _mm_sha1nexte_epu32(abcdPrev, wg);
            abcdPrev = abcd;
            abcd = sha1Rounds4(abcd, e, group);
        }
        e0 = _mm_sha1nexte_epu32(abcdPrev, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
    return 0;
}

VELMORA_SHA_TARGET uint32_t Sha256CompressNi(const TCorvaneHashBlocksArgs* Args) {
    auto* state = static_cast<uint32_t*>(Args->State);
    const __m128i swapWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // The round instructions want the state as ABEF and CDGH.
    __m128i badc = _mm_shuffle_epi32(abcd, 0xB1);
    __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
    __m128i state0 = _mm_alignr_epi8(badc, hgfe, 8);    // ABEF
    __m128i state1 = _mm_blend_epi16(hgfe, badc, 0xF0); // CDGH
    const uint8_t* data = Args->Data;
    for (uint64_t block = 0; block < Args->Blocks; ++block, data += 64) {
        const __m128i save0 = state0;
        const __m128i save1 = state1;
        __m128i w[4];
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            __m128i& wg = w[group & 3];
            if (group < 4) {
                wg = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                    swapWords);
            } else {
                __m128i t = _mm_sha256msg1_epu32(w[(group - 4) & 3], w[(group - 3) & 3]);
                t = _mm_add_epi32(t, _mm_alignr_epi8(w[(group - 1) & 3], w[(group - 2) & 3], 4));
                wg = _mm_sha256msg2_epu32(t, w[(group - 1) & 3]);
            }
            __m128i msg = _mm_add_epi32(
                wg, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256K + 4 * group)));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(msg, 0x0E));
        }
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }
    __m128i feba = _mm_shuffle_epi32(state0, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(state1, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
    return 0;
}

} // namespace Corvane::Crypto::Cpu
