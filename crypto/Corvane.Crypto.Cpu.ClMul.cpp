// 128 x 128-bit carry-less multiplication on PCLMULQDQ.

#include "Corvane.Crypto.Cpu.h"

#include <immintrin.h>

namespace Corvane::Crypto::Cpu {

__attribute__((target("pclmul,sse2"))) uint32_t ClMul128(const TCorvaneClMulArgs* Args) {
    // Operands arrive high word first; a register holds its low word in lane 0.
    __m128i a = _mm_set_epi64x(int64_t(Args->A[0]), int64_t(Args->A[1]));
    __m128i b = _mm_set_epi64x(int64_t(Args->B[0]), int64_t(Args->B[1]));
    __m128i low = _mm_clmulepi64_si128(a, b, 0x00);
    __m128i mid1 = _mm_clmulepi64_si128(a, b, 0x01);
    __m128i mid2 = _mm_clmulepi64_si128(a, b, 0x10);
    __m128i high = _mm_clmulepi64_si128(a, b, 0x11);
    __m128i mid = _mm_xor_si128(mid1, mid2);
    low = _mm_xor_si128(low, _mm_slli_si128(mid, 8));
    high = _mm_xor_si128(high, _mm_srli_si128(mid, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Result), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Args->Result + 2), high);
    return 0;
}

} // namespace Corvane::Crypto::Cpu
