// Kernel selection: which processor kernels the hashes and ciphers may use, their entry points,
// the GCM reduction around the carry-less multiply and the Poly1305 power tables.

#include "Corvane.Crypto.Backend.h"

#include <cstdlib>
#include <cstring>
#include <string.h>

namespace Corvane::Crypto::Backend {

namespace {

// An exact, case-sensitive "off" in the environment variable replaces the detected features with a
// default-constructed record; other values, or no variable, leave the detected ones in place.
TCorvaneCryptoCpuFeatures loadFeatures() {
    TCorvaneCryptoCpuFeatures f = Corvane::Crypto::Cpu::GetFeatures();
    const char* setting = std::getenv("VELMORA_CRYPTO_KERNELS");
    if (setting && std::strcmp(setting, "off") == 0)
        f = TCorvaneCryptoCpuFeatures{};
    return f;
}

// The record is built on the first call and kept for the life of the process, so a later change of
// the environment variable has no effect. It is returned as a mutable reference because
// OverrideFeatures assigns through it.
TCorvaneCryptoCpuFeatures& featureRecord() {
    static TCorvaneCryptoCpuFeatures record = loadFeatures();
    return record;
}

// explicit_bzero rather than memset: a compiler may drop a memset of a buffer that is not read
// again, which would leave key material on the stack.
void wipe(void* p, size_t n) {
    explicit_bzero(p, n);
}

// Builds the value byte by byte, so the result does not depend on host byte order or on the
// alignment of p. Bytes 00 00 00 00 00 00 01 02 give 0x0102.
uint64_t loadBe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

void storeBe64(uint8_t* p, uint64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}

} // namespace

const TCorvaneCryptoCpuFeatures& Features() {
    return featureRecord();
}

// The getters look at the record on each call, so the replacement governs selections made
// afterwards. A kernel pointer or vector level that a caller already holds stays as it was.
void OverrideFeatures(const TCorvaneCryptoCpuFeatures& Replacement) {
    featureRecord() = Replacement;
}

bool CanUseAesNi() {
    return Features().HasAESNI;
}
bool CanUseClMul() {
    return Features().HasPCLMULQDQ;
}
// The SHA flag alone is not enough: both SHA-1 and SHA-256 selection also depend on SSSE3 and
// SSE4.1.
bool CanUseShaNi() {
    return Features().HasSHA && Features().HasSSSE3 && Features().HasSSE41;
}
bool CanUseSha512Avx2() {
    return Features().HasAVX2 && Features().HasBMI2;
}

// Levels: 4 is AVX-512 with IFMA, 3 AVX-512, 2 AVX2, 1 SSE2, 0 no vector kernel. AVX-512 counts
// only together with AVX2; a record with AVX-512 and SSE2 but no AVX2 yields 1. The Poly1305
// functions below take the same numbers as their Level.
uint8_t VectorLevel() {
    if (Features().HasAVX512 && Features().HasAVX2)
        return Features().HasAVX512IFMA ? 4 : 3;
    if (Features().HasAVX2)
        return 2;
    return Features().HasSSE2 ? 1 : 0;
}

// Like the other getters, this returns null when the processor features are lacking, so the result
// has to be tested before it is called.
TAesBlockKernel GetAesEncryptKernel() {
    return CanUseAesNi() ? AesEncryptBlock : nullptr;
}
TAesBlockKernel GetAesDecryptKernel() {
    return CanUseAesNi() ? AesDecryptBlock : nullptr;
}
TGhashKernel GetGhashKernel() {
    return CanUseClMul() ? GhashMultiply : nullptr;
}
TAesCtrKernel GetAesCtrKernel() {
    return CanUseAesNi() && Features().HasSSSE3 ? AesCtrBlocks : nullptr;
}
TGhashBlocksKernel GetGhashBlocksKernel() {
    return CanUseClMul() && Features().HasSSSE3 ? GhashBlocks : nullptr;
}
// The combined kernel needs the features of both halves, AES for the counter mode and carry-less
// multiply for the hash. AVX2 only decides which of the two variants is handed out.
TAesGcmKernel GetAesGcmKernel() {
    if (!CanUseAesNi() || !CanUseClMul() || !Features().HasSSSE3)
        return nullptr;
    return Features().HasAVX2 ? AesGcmBlocksAvx : AesGcmBlocks;
}
TSha32BlocksKernel GetSha1Kernel() {
    return CanUseShaNi() ? Sha1Blocks : nullptr;
}
TSha32BlocksKernel GetSha256Kernel() {
    return CanUseShaNi() ? Sha256Blocks : nullptr;
}
TMontgomeryKernel GetMontgomeryKernel() {
    return Features().HasBMI2 && Features().HasADX ? MontgomeryMultiply : nullptr;
}
TX25519Kernel GetX25519Kernel() {
    return Features().HasBMI2 && Features().HasADX ? X25519ScalarMult : nullptr;
}
TSha64BlocksKernel GetSha512Kernel() {
    return CanUseSha512Avx2() ? Sha512Blocks : nullptr;
}
TChaChaBlockKernel GetChaChaBlockKernel() {
    if (VectorLevel() >= 3)
        return ChaChaBlockAvx512;
    return VectorLevel() != 0 ? ChaChaBlock : nullptr;
}

// Stride tells the caller the block multiple the returned kernel works in; 0 comes with a null
// kernel, so it must not be used as a divisor before the pointer is checked.
TChaChaBulkKernel GetChaChaBulkKernel(int32_t& Stride) {
    switch (VectorLevel()) {
    case 4:
    case 3:
        Stride = 1; // any number of blocks
        return ChaChaBlocks16;
    case 2:
        Stride = 8;
        return ChaChaBlocks8;
    case 1:
        Stride = 4;
        return ChaChaBlocks4;
    default:
        Stride = 0;
        return nullptr;
    }
}

// The wrappers from here on share one pattern: arguments are packed into a record, the processor
// kernel gets its address, and its status 0 for success becomes true.
bool AesEncryptBlock(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds) {
    TCorvaneAesBlockArgs args{Block, RoundKeys, Rounds};
    return Corvane::Crypto::Cpu::AesEncryptBlockNi(&args) == 0;
}

bool AesDecryptBlock(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds) {
    TCorvaneAesBlockArgs args{Block, RoundKeys, Rounds};
    return Corvane::Crypto::Cpu::AesDecryptBlockNi(&args) == 0;
}

// Replaces X by the GF(2^128) product of X and H in GCM's bit order. X is written only after the
// multiply succeeded, so on false it still holds its old value. As a check, H = 80 00 ... 00 is
// the field's one: the shifted product then has X in its upper half and zero in its lower half,
// and X comes back unchanged.
bool GhashMultiply(uint8_t* X, const uint8_t* H) {
    uint64_t a[2] = {loadBe64(X), loadBe64(X + 8)};
    uint64_t b[2] = {loadBe64(H), loadBe64(H + 8)};
    uint64_t p[4];
    TCorvaneClMulArgs args{a, b, p};
    if (Corvane::Crypto::Cpu::ClMul128(&args) != 0) {
        wipe(a, sizeof a);
        wipe(b, sizeof b);
        return false;
    }
    // The operands are bit-reflected, so the product is too and comes out one bit short:
    // shift it left by one, then reduce by x^128 + x^7 + x^2 + x + 1.
    uint64_t x0 = p[0] << 1;
    // p[0] is the lowest word of the product; each word takes in the top bit of the one below it.
    uint64_t x1 = p[1] << 1 | p[0] >> 63;
    uint64_t x2 = p[2] << 1 | p[1] >> 63;
    uint64_t x3 = p[3] << 1 | p[2] >> 63;
    // In reflected order, multiplying by x, x^2 and x^7 is a right shift by 1, 2 and 7. The bits
    // those shifts push out of x0 would need a second reduction, so they are folded into x1 first,
    // and one pass is then enough.
    uint64_t d = x1 ^ (x0 << 63) ^ (x0 << 62) ^ (x0 << 57);
    uint64_t e1 = d >> 1, e0 = x0 >> 1 | d << 63;
    uint64_t f1 = d >> 2, f0 = x0 >> 2 | d << 62;
    uint64_t g1 = d >> 7, g0 = x0 >> 7 | d << 57;
    // h1:h0 is the lower half times 1 + x + x^2 + x^7; adding it to the upper half x3:x2 completes
    // the reduction.
    uint64_t h1 = d ^ e1 ^ f1 ^ g1;
    uint64_t h0 = x0 ^ e0 ^ f0 ^ g0;
    storeBe64(X, x3 ^ h1);
    storeBe64(X + 8, x2 ^ h0);
    wipe(a, sizeof a);
    wipe(b, sizeof b);
    wipe(p, sizeof p);
    return true;
}

bool MontgomeryMultiply(uint64_t* R, const uint64_t* A, const uint64_t* B, const uint64_t* N,
                        uint64_t Factor, uint64_t Limbs, uint64_t* Scratch) {
    TCorvaneMontgomeryArgs args{R, A, B, N, Factor, Limbs, Scratch};
    return Corvane::Crypto::Cpu::MontgomeryMultiplyAdx(&args) == 0;
}

bool X25519ScalarMult(uint8_t* Out, const uint8_t* Scalar, const uint8_t* U) {
    TCorvaneX25519Args args{Out, Scalar, U};
    return Corvane::Crypto::Cpu::X25519ScalarMultAdx(&args) == 0;
}

bool AesCtrBlocks(uint8_t* Data, uint64_t Blocks, uint8_t* Counter, const uint8_t* RoundKeys,
                  int32_t Rounds, int32_t CounterBits) {
    TCorvaneAesCtrArgs args{Data, Blocks, Counter, RoundKeys, Rounds, CounterBits};
    return Corvane::Crypto::Cpu::AesCtrBlocksNi(&args) == 0;
}

// Fills eight 16-byte slots so that slot k holds H^(k+1); bytes 32 to 47, for example, hold H^3.
// Each slot starts as a copy of the previous power and is multiplied by H in place, so the slots
// must be filled in ascending order. If a multiply fails, the whole table is wiped and false
// returned, so no partial table remains.
bool GhashPreparePowers(TGhashPowers& Powers, const uint8_t* H) {
    std::memcpy(Powers, H, 16);
    for (int k = 1; k < 8; ++k) {
        std::memcpy(Powers + 16 * k, Powers + 16 * (k - 1), 16);
        if (!GhashMultiply(Powers + 16 * k, H)) {
            wipe(Powers, sizeof Powers);
            return false;
        }
    }
    return true;
}

bool GhashBlocks(uint8_t* X, const uint8_t* Powers, const uint8_t* Data, uint64_t Blocks) {
    TCorvaneGhashBlocksArgs args{X, Powers, Data, Blocks};
    return Corvane::Crypto::Cpu::GhashBlocksClMul(&args) == 0;
}

bool AesGcmBlocks(uint8_t* Data, const uint8_t* Input, uint64_t Blocks, uint8_t* Counter,
                  const uint8_t* RoundKeys, int32_t Rounds, bool Encrypting, uint8_t* X,
                  const uint8_t* Powers) {
    TCorvaneAesGcmArgs args{Data, Input, Blocks, Counter, RoundKeys, Rounds, Encrypting ? 1 : 0,
                            X,    Powers};
    return Corvane::Crypto::Cpu::AesGcmBlocksNi(&args) == 0;
}

bool AesGcmBlocksAvx(uint8_t* Data, const uint8_t* Input, uint64_t Blocks, uint8_t* Counter,
                     const uint8_t* RoundKeys, int32_t Rounds, bool Encrypting, uint8_t* X,
                     const uint8_t* Powers) {
    TCorvaneAesGcmArgs args{Data, Input, Blocks, Counter, RoundKeys, Rounds, Encrypting ? 1 : 0,
                            X,    Powers};
    return Corvane::Crypto::Cpu::AesGcmBlocksAvx(&args) == 0;
}

bool Sha1Blocks(uint32_t* State, const uint8_t* Data, uint64_t Blocks) {
    TCorvaneHashBlocksArgs args{State, Data, Blocks};
    return Corvane::Crypto::Cpu::Sha1CompressNi(&args) == 0;
}

bool Sha256Blocks(uint32_t* State, const uint8_t* Data, uint64_t Blocks) {
    TCorvaneHashBlocksArgs args{State, Data, Blocks};
    return Corvane::Crypto::Cpu::Sha256CompressNi(&args) == 0;
}

bool Sha512Blocks(uint64_t* State, const uint8_t* Data, uint64_t Blocks) {
    TCorvaneHashBlocksArgs args{State, Data, Blocks};
    return Corvane::Crypto::Cpu::Sha512CompressAvx2(&args) == 0;
}

bool ChaChaBlock(uint8_t* Block, const uint32_t* State) {
    TCorvaneChaChaBlockArgs args{Block, State};
    return Corvane::Crypto::Cpu::ChaCha20BlockSse2(&args) == 0;
}

bool ChaChaBlockAvx512(uint8_t* Block, const uint32_t* State) {
    TCorvaneChaChaBlockArgs args{Block, State};
    return Corvane::Crypto::Cpu::ChaCha20BlockAvx512(&args) == 0;
}

// The kernel counts in groups of four blocks and the division rounds down, so Blocks must be a
// multiple of the stride 4. With 6 blocks only one group would be processed, and the result would
// still be true.
bool ChaChaBlocks4(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks) {
    TCorvaneChaChaBlocksArgs args{Data, State, Blocks / 4, Input};
    return Corvane::Crypto::Cpu::ChaCha20Blocks4Sse2(&args) == 0;
}

// Same rule with groups of eight: 20 blocks would make two groups and leave the last four
// untouched.
bool ChaChaBlocks8(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks) {
    TCorvaneChaChaBlocksArgs args{Data, State, Blocks / 8, Input};
    return Corvane::Crypto::Cpu::ChaCha20Blocks8Avx2(&args) == 0;
}

// Takes any block count, as the stride 1 from GetChaChaBulkKernel says. Input and Data must be the
// same address or not overlap at all, because of the memcpy. When the kernel reports failure, Data
// has already been overwritten with the input.
bool ChaChaBlocks16(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks) {
    // This kernel works in place.
    if (Input != Data)
        std::memcpy(Data, Input, size_t(64 * Blocks));
    TCorvaneChaChaRunArgs args{Data, State, Blocks};
    return Corvane::Crypto::Cpu::ChaCha20Blocks16Avx512(&args) == 0;
}

// Multiplies modulo 2^130 - 5 in limbs of 26 bits. R is written only after A and B have been fully
// read, so it may be the same array as either. The result is partly reduced: limb 1 can end
// slightly above 26 bits and the value need not be the smallest residue.
void Poly1305MulLimbs(TPoly1305Limbs& R, const TPoly1305Limbs& A, const TPoly1305Limbs& B) {
    // Limb products whose index sum reaches 5 wrap past 2^130 and count 5 times.
    const uint64_t b5[5] = {0, uint64_t(B[1]) * 5, uint64_t(B[2]) * 5, uint64_t(B[3]) * 5,
                            uint64_t(B[4]) * 5};
    uint64_t column[5] = {};
#pragma GCC unroll 5
    for (int i = 0; i < 5; ++i)
#pragma GCC unroll 5
        for (int j = 0; j < 5; ++j) {
            // Limb i has weight 2^(26 i). For i = 3 and j = 4 the weight is 2^182 = 2^130 * 2^52,
            // and since 2^130 is congruent to 5, the product goes to column 2 times 5.
            if (i + j >= 5)
                column[i + j - 5] += uint64_t(A[i]) * b5[j];
            else
                column[i + j] += uint64_t(A[i]) * B[j];
        }
    const uint64_t mask = (uint64_t(1) << 26) - 1;
    for (int i = 0; i < 4; ++i) {
        column[i + 1] += column[i] >> 26;
        column[i] &= mask;
    }
    // What overflows limb 4 has weight 2^130 and returns to limb 0 times 5: a column 4 of exactly
    // 2^26 becomes 0 and adds 5 to column 0. That can push limb 0 past 26 bits again, hence the
    // extra carry into limb 1.
    column[0] += (column[4] >> 26) * 5;
    column[4] &= mask;
    column[1] += column[0] >> 26;
    column[0] &= mask;
    for (int i = 0; i < 5; ++i)
        R[i] = uint32_t(column[i]);
    wipe(column, sizeof column);
}

namespace {

// Five 26-bit limbs (partly reduced) as three limbs of 44, 44 and 42 bits or a little more.
void limbs44(uint64_t out[3], const TPoly1305Limbs& l) {
    uint64_t a[5];
    for (int k = 0; k < 5; ++k)
        a[k] = l[k];
    // The input limbs may exceed 26 bits, so they are carried first; without this the shifted sums
    // below could outgrow their place.
    for (int k = 0; k < 4; ++k) {
        a[k + 1] += a[k] >> 26;
        a[k] &= 0x3ffffff;
    }
    a[0] += (a[4] >> 26) * 5;
    a[4] &= 0x3ffffff;
    const uint64_t mask44 = (uint64_t(1) << 44) - 1;
    // The shifts line up the two limb sizes. Limb 2 has weight 2^52, which is 8 bits above the
    // second output limb at 2^44; limb 3 at 2^78 is 34 bits above it; limb 4 at 2^104 is 16 bits
    // above the third at 2^88. The parts are added, not ORed, because limb 0 may have grown past
    // 26 bits through the fold.
    uint64_t x = a[0] + (a[1] << 26);
    out[0] = x & mask44;
    x = (x >> 44) + (a[2] << 8) + (a[3] << 34);
    out[1] = x & mask44;
    out[2] = (x >> 44) + (a[4] << 16);
    wipe(a, sizeof a);
}

// R = A B mod 2^130 - 5 in limbs of 44, 44 and 42 bits (limb 1 may keep a bit more); limb
// products that reach 2^132 count 20 times.
void mul44(uint64_t R[3], const uint64_t A[3], const uint64_t B[3]) {
    using u128 = unsigned __int128;
    // Limbs 1 and 2 have weights 2^44 and 2^88, so their product has weight 2^132 = 4 * 2^130,
    // congruent to 4 * 5 = 20. The square of limb 2, at 2^176, lands in column 1 with the same
    // factor.
    const u128 d0 = u128(A[0]) * B[0] + u128(A[1]) * (20 * B[2]) + u128(A[2]) * (20 * B[1]);
    u128 d1 = u128(A[0]) * B[1] + u128(A[1]) * B[0] + u128(A[2]) * (20 * B[2]);
    u128 d2 = u128(A[0]) * B[2] + u128(A[1]) * B[1] + u128(A[2]) * B[0];
    const uint64_t mask44 = (uint64_t(1) << 44) - 1, mask42 = (uint64_t(1) << 42) - 1;
    uint64_t r0 = uint64_t(d0) & mask44;
    d1 += d0 >> 44;
    uint64_t r1 = uint64_t(d1) & mask44;
    d2 += d1 >> 44;
    // The top limb is cut at 42 bits, not 44, because 88 + 42 = 130: what lies above has weight
    // 2^130 and returns to limb 0 times 5.
    uint64_t r2 = uint64_t(d2) & mask42;
    r0 += uint64_t(d2 >> 42) * 5;
    r1 += r0 >> 44;
    r0 &= mask44;
    R[0] = r0;
    R[1] = r1;
    R[2] = r2;
}

} // namespace

// Expects the five limbs of r in Key[0..4] and derives everything else from them. The layout of
// Table depends on Level, so Poly1305BlocksVector must be given the same Level. Level 0 leaves the
// table zeroed.
void Poly1305PrepareVector(TPoly1305LimbKey& Key, TPoly1305PowerTable& Table, uint8_t Level) {
    std::memset(Table, 0, sizeof Table);
    // Key[5..8] receive 5 times limbs 1 to 4, the factors for products that wrap past 2^130. This
    // precedes the test for level 0, so the key is completed at that level too.
    for (int j = 1; j < 5; ++j)
        Key[4 + j] = Key[j] * 5;
    if (Level == 0)
        return;
    TPoly1305Limbs r, r2 = {}, r3 = {}, r4 = {}, r5 = {}, r6 = {}, r7 = {}, r8 = {};
    std::memcpy(r, Key, sizeof r);
    // Level 4 computes its powers in 44-bit limbs and has no use for r2.
    if (Level != 4)
        Poly1305MulLimbs(r2, r, r);
    // Lane i of a row: the step multiplier r^n in its low word, the combining power r^(n-i) in
    // its high word.
    auto fill = [&Table](int lanes, const uint32_t* const* combining, const TPoly1305Limbs& step) {
        const int rowSize = 2 * lanes;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < lanes; ++i) {
                const uint32_t pair[2] = {step[j], combining[i][j]};
                for (int k = 0; k < 2; ++k) {
                    Table[rowSize * j + 2 * i + k] = pair[k];
                    if (j >= 1)
                        Table[rowSize * (4 + j) + 2 * i + k] = pair[k] * 5;
                }
            }
    };
    if (Level == 4) {
        // Powers in the kernel's 44-bit limbs: rows of eight 64-bit lanes, r^8 and 20 r^8 for
        // the steps, then lane i's combining power r^(8-i).
        uint64_t p[9][3] = {};
        limbs44(p[1], r);
        // Each power is the product of two lower ones that are already computed, such as r^5 = r^2
        // * r^3 and r^8 = r^4 * r^4. p[0] stays zero and is not used.
        for (int k = 2; k <= 8; ++k)
            mul44(p[k], p[k / 2], p[k - k / 2]);
        // Stores a 64-bit lane as two 32-bit words, low word first; a row is 16 words.
        auto put = [&Table](int rowIndex, int lane, uint64_t value) {
            Table[16 * rowIndex + 2 * lane] = uint32_t(value);
            Table[16 * rowIndex + 2 * lane + 1] = uint32_t(value >> 32);
        };
        // Rows 0 to 2 hold r^8 and rows 3 and 4 its limbs 1 and 2 times 20; rows 5 to 9 repeat
        // this for the combining powers. Lane 0 gets r^8 and lane 7 gets r, because the earliest
        // block of a group is multiplied by r most often.
        for (int lane = 0; lane < 8; ++lane) {
            for (int j = 0; j < 3; ++j) {
                put(j, lane, p[8][j]);
                put(5 + j, lane, p[8 - lane][j]);
            }
            for (int j = 1; j < 3; ++j) {
                put(2 + j, lane, 20 * p[8][j]);
                put(7 + j, lane, 20 * p[8 - lane][j]);
            }
        }
        wipe(p, sizeof p);
    } else if (Level == 3) {
        Poly1305MulLimbs(r3, r2, r);
        Poly1305MulLimbs(r4, r2, r2);
        Poly1305MulLimbs(r5, r4, r);
        Poly1305MulLimbs(r6, r4, r2);
        Poly1305MulLimbs(r7, r4, r3);
        Poly1305MulLimbs(r8, r4, r4);
        const uint32_t* const combining[8] = {r8, r7, r6, r5, r4, r3, r2, r};
        fill(8, combining, r8);
    } else if (Level == 1) {
        const uint32_t* const combining[2] = {r2, r};
        // Two lanes advance by r^2 per step; the AVX2 branch below does the same with four lanes
        // and r^4.
        fill(2, combining, r2);
    } else {
        Poly1305MulLimbs(r3, r2, r);
        Poly1305MulLimbs(r4, r2, r2);
        const uint32_t* const combining[4] = {r4, r3, r2, r};
        fill(4, combining, r4);
    }
    // These powers derive from the one-time key, so the copies on the stack are cleared once the
    // table is filled.
    wipe(r, sizeof r);
    wipe(r2, sizeof r2);
    wipe(r3, sizeof r3);
    wipe(r4, sizeof r4);
    wipe(r5, sizeof r5);
    wipe(r6, sizeof r6);
    wipe(r7, sizeof r7);
    wipe(r8, sizeof r8);
}

// Returns the number of bytes absorbed into Accumulator, a multiple of the step; the remaining
// bytes are left to the caller. 0 means no bytes were counted as absorbed: level 0, too little
// data, or a kernel that reported failure.
int32_t Poly1305BlocksVector(TPoly1305Limbs& Accumulator, const TPoly1305PowerTable& Table,
                             const uint8_t* Data, int32_t Length, uint8_t Level) {
    if (Level == 0 || Length <= 0)
        return 0;
    // One step is one 16-byte block per lane: 8 lanes take 128 bytes, 4 take 64 and 2 take 32. At
    // level 2, a Length of 200 is rounded to 192 and leaves 8 bytes.
    const int32_t step = Level >= 3 ? 128 : Level == 2 ? 64 : 32;
    const int32_t rounded = Length / step * step;
    if (rounded == 0)
        return 0;
    TCorvanePoly1305Args args{Accumulator, Table, Data, uint64_t(rounded)};
    const uint32_t status = Level == 4   ? Corvane::Crypto::Cpu::Poly1305BlocksIfma(&args)
                            : Level == 3 ? Corvane::Crypto::Cpu::Poly1305BlocksAvx512(&args)
                            : Level == 2 ? Corvane::Crypto::Cpu::Poly1305BlocksAvx2(&args)
                                         : Corvane::Crypto::Cpu::Poly1305BlocksSse2(&args);
    wipe(&args, sizeof args);
    return status == 0 ? rounded : 0;
}

} // namespace Corvane::Crypto::Backend
