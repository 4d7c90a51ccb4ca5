#pragma once
// Processor feature detection and the instruction-set kernels that hashes and ciphers use in
// place of their portable code. Every kernel computes exactly what the portable code computes.

#include <cstdint>

struct TCorvaneCryptoCpuFeatures {
    bool HasSSE2 = false;
    bool HasSSSE3 = false;
    bool HasSSE41 = false;
    bool HasAESNI = false;
    bool HasPCLMULQDQ = false;
    bool HasSHA = false;
    bool HasAVX2 = false;
    bool HasVAES = false;
    bool HasVPCLMULQDQ = false;
    bool HasBMI2 = false;
    bool HasADX = false;
    bool HasAVX512 = false;     // F, DQ, BW and VL, with the opmask and ZMM state enabled
    bool HasAVX512IFMA = false; // HasAVX512 and the 52-bit multiply-add
    bool Reserved[4] = {};
};

struct TCorvaneCpuidRegs {
    uint32_t Leaf = 0;
    uint32_t Subleaf = 0;
    uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

struct TCorvaneXgetbvRegs {
    uint32_t Index = 0;
    uint32_t Eax = 0, Edx = 0;
};

// Kernel argument records: each kernel takes one and returns 0.
struct TCorvaneAesBlockArgs {
    uint8_t* Block;           // 16 bytes, in place
    const uint8_t* RoundKeys; // (Rounds + 1) round keys of 16 bytes, in FIPS 197 byte order
    int32_t Rounds;
};

// Counter mode over whole blocks: Data ^= E(Counter), E(Counter + 1), ...; Counter then holds
// the block after the last one used. CounterBits 32 counts in the last four bytes only (GCM),
// 128 in the whole block.
struct TCorvaneAesCtrArgs {
    uint8_t* Data;
    uint64_t Blocks;
    uint8_t* Counter; // 16 bytes
    const uint8_t* RoundKeys;
    int32_t Rounds;
    int32_t CounterBits;
};

struct TCorvaneClMulArgs {
    const uint64_t* A; // high word first
    const uint64_t* B; // high word first
    uint64_t* Result;  // four words, low word first
};

// GHASH over whole blocks: X := (...((X + D0) H + D1) H ... + Dn-1) H.
struct TCorvaneGhashBlocksArgs {
    uint8_t* X;            // 16 bytes, in GCM byte order
    const uint8_t* Powers; // H, H^2, ..., H^8, 16 bytes each, in GCM byte order
    const uint8_t* Data;
    uint64_t Blocks;
};

// GCM over whole blocks in one pass: counter mode as TCorvaneAesCtrArgs with 32-bit counting,
// and X := GHASH continued over the ciphertext (the output when encrypting, the input when not).
// Data receives Input's blocks transformed; Input is Data itself or does not overlap it.
struct TCorvaneAesGcmArgs {
    uint8_t* Data;
    const uint8_t* Input;
    uint64_t Blocks;
    uint8_t* Counter; // 16 bytes
    const uint8_t* RoundKeys;
    int32_t Rounds; // 10, 12 or 14
    int32_t Encrypting;
    uint8_t* X;            // 16 bytes, in GCM byte order
    const uint8_t* Powers; // H .. H^8
};

// R = A B / 2^(64 Limbs) mod N (A == B squares), all Limbs 64-bit words, least significant
// first; Factor = -1/N[0] mod 2^64; Scratch has room for 2 Limbs words. R may be A or B.
struct TCorvaneMontgomeryArgs {
    uint64_t* R;
    const uint64_t* A;
    const uint64_t* B;
    const uint64_t* N;
    uint64_t Factor;
    uint64_t Limbs;
    uint64_t* Scratch;
};

// X25519 of RFC 7748: Out = Scalar (clamped on a copy) times the point with u-coordinate U.
struct TCorvaneX25519Args {
    uint8_t* Out;          // 32 bytes
    const uint8_t* Scalar; // 32 bytes
    const uint8_t* U;      // 32 bytes; the top bit is ignored
};

struct TCorvaneHashBlocksArgs {
    void* State; // 5 or 8 32-bit words, or 8 64-bit words
    const uint8_t* Data;
    uint64_t Blocks;
};

struct TCorvaneChaChaBlockArgs {
    uint8_t* Block;        // 64 bytes: a copy of the state in, the keystream block out
    const uint32_t* State; // 16 words
};

struct TCorvaneChaChaBlocksArgs {
    uint8_t* Data;   // Input XOR keystream, 256 or 512 bytes per group
    uint32_t* State; // 16 words; word 12 advances by 4 or 8 per group
    uint64_t Groups;
    const uint8_t* Input; // Data itself, or bytes apart from it
};

// Any number of whole blocks: Data ^= keystream of counters c, c + 1, ...; word 12 advances by
// Blocks.
struct TCorvaneChaChaRunArgs {
    uint8_t* Data;
    uint32_t* State;
    uint64_t Blocks;
};

struct TCorvanePoly1305Args {
    uint32_t* Accumulator;  // five 26-bit limbs
    const uint32_t* Powers; // power table rows
    const uint8_t* Data;
    uint64_t Length; // a whole number of steps, at least one
};

namespace Corvane::Crypto::Cpu {

void Cpuid(TCorvaneCpuidRegs& Regs);
void Xgetbv(TCorvaneXgetbvRegs& Regs);
// Fills the process-wide record; runs once at start-up.
void DetectFeatures();
TCorvaneCryptoCpuFeatures GetFeatures();

uint32_t AesEncryptBlockNi(const TCorvaneAesBlockArgs* Args);
uint32_t AesDecryptBlockNi(const TCorvaneAesBlockArgs* Args);
uint32_t AesCtrBlocksNi(const TCorvaneAesCtrArgs* Args);
uint32_t ClMul128(const TCorvaneClMulArgs* Args);
uint32_t GhashBlocksClMul(const TCorvaneGhashBlocksArgs* Args);
uint32_t AesGcmBlocksNi(const TCorvaneAesGcmArgs* Args);
uint32_t AesGcmBlocksAvx(const TCorvaneAesGcmArgs* Args); // needs AVX as well
uint32_t ChaCha20BlockSse2(const TCorvaneChaChaBlockArgs* Args);
uint32_t ChaCha20Blocks4Sse2(const TCorvaneChaChaBlocksArgs* Args);
uint32_t ChaCha20Blocks8Avx2(const TCorvaneChaChaBlocksArgs* Args);
uint32_t ChaCha20BlockAvx512(const TCorvaneChaChaBlockArgs* Args);
uint32_t ChaCha20Blocks16Avx512(const TCorvaneChaChaRunArgs* Args);
uint32_t Poly1305BlocksSse2(const TCorvanePoly1305Args* Args);
uint32_t Poly1305BlocksAvx2(const TCorvanePoly1305Args* Args);
uint32_t Poly1305BlocksAvx512(const TCorvanePoly1305Args* Args);
uint32_t Poly1305BlocksIfma(const TCorvanePoly1305Args* Args); // needs AVX-512 IFMA as well
uint32_t MontgomeryMultiplyAdx(const TCorvaneMontgomeryArgs* Args); // BMI2 and ADX
uint32_t X25519ScalarMultAdx(const TCorvaneX25519Args* Args);       // BMI2 and ADX
uint32_t Sha1CompressNi(const TCorvaneHashBlocksArgs* Args);
uint32_t Sha256CompressNi(const TCorvaneHashBlocksArgs* Args);
uint32_t Sha512CompressAvx2(const TCorvaneHashBlocksArgs* Args);

} // namespace Corvane::Crypto::Cpu
