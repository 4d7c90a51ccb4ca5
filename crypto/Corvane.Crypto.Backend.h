#pragma once
// Fixed-size, constant-time arithmetic on the NIST prime curves P-256, P-384 and P-521
// (public keys, ECDH shared secrets, ECDSA signatures), and the choice of processor kernels
// that hashes and ciphers use in place of their portable code.

#include "Corvane.Crypto.Cpu.h"
#include "Corvane.Crypto.Types.h"

#include <cstdint>
#include <string>
#include <vector>

using TNistWords = uint32_t[17];

struct TNistCurve {
    int32_t WordCount = 0;
    int32_t ByteSize = 0;
    uint32_t MontFactor = 0;
    TNistWords Modulus = {};
    TNistWords Order = {};
    TNistWords B = {};
    TNistWords Gx = {};
    TNistWords Gy = {};
    TNistWords One = {};
};

struct TNistPoint {
    TNistWords X = {};
    TNistWords Y = {};
    TNistWords Z = {};
};

namespace Corvane::Crypto::Backend {

// The domain parameters of one curve as upper-case big-endian hexadecimal.
struct TNistHexParams {
    const char* P;
    const char* N;
    const char* B;
    const char* Gx;
    const char* Gy;
};

// "Unsupported NIST elliptic curve" for a code other than 0, 1, 2.
const TNistHexParams& NistCurveText(int32_t Curve);

// Curve codes: 0 P-256, 1 P-384, 2 P-521. All three raise ECorvaneCryptoError with a plain
// message for bad curves, keys or points, and wipe every intermediate on every path.

// 04 || x || y of PrivateKey x G.
void NistPublicKey(TBytes& Result, int32_t Curve, const TBytes& PrivateKey);
// The x coordinate of PrivateKey x PeerPublicKey; the peer point is fully validated first.
void NistSharedSecret(TBytes& Result, int32_t Curve, const TBytes& PrivateKey,
                      const TBytes& PeerPublicKey);
// True when Signature (DER SEQUENCE { r, s }) is a valid ECDSA signature of Digest under the
// uncompressed PublicKey; false for any bad signature, key or encoding. Only public values
// pass through it, so it runs in variable time; "Unsupported NIST elliptic curve" otherwise.
bool NistVerify(int32_t Curve, const TBytes& Digest, const TBytes& Signature,
                const TBytes& PublicKey);
// DER SEQUENCE { r, s } of an ECDSA signature with a fresh random nonce.
void NistSign(TBytes& Signature, int32_t Curve, const TBytes& Digest, const TBytes& PrivateKey);

// Scalar x P on P-256 in constant time on 64-bit limbs (what the three operations above use for
// P-256): P in Montgomery Jacobian form, Scalar 32 big-endian bytes of any value. X and Y
// receive the affine result in Montgomery form; returns all ones when the result is the point at
// infinity (X and Y are then zero), else zero.
uint32_t NistP256Multiply(TNistWords& X, TNistWords& Y, const TNistPoint& P,
                          const uint8_t* Scalar);
// The same for the base point G, by a table of its multiples made once.
uint32_t NistP256MultiplyBase(TNistWords& X, TNistWords& Y, const uint8_t* Scalar);
// R = 1 / A modulo the P-256 group order n in constant time, both in Montgomery form (as
// NistInvert with the order context computes it).
void NistP256InvertOrder(TNistWords& R, const TNistWords& A);

// Building blocks, exposed for the curves over big integers and for tests.
uint32_t NistHexDigit(char c);
void NistParseHex(TNistWords& R, const std::string& Hex);
void NistLoadCurve(TNistCurve& C, int32_t Curve);
uint32_t NistMontFactor(uint32_t LowWord);
void NistPrepareCurve(TNistCurve& C);
void NistPrepareOrder(TNistCurve& Ord, const TNistCurve& C);
uint32_t NistIsZero(const TNistCurve& C, const TNistWords& A);
uint32_t NistEqual(const TNistCurve& C, const TNistWords& A, const TNistWords& B);
uint32_t NistSubWords(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B);
bool NistLess(const TNistCurve& C, const TNistWords& A, const TNistWords& B);
void NistSelect(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B,
                uint32_t Mask);
void NistSelectPoint(const TNistCurve& C, TNistPoint& R, const TNistPoint& A, const TNistPoint& B,
                     uint32_t Mask);
void NistAddMod(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B);
void NistSubMod(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B);
void NistMontMul(const TNistCurve& C, TNistWords& R, const TNistWords& A, const TNistWords& B);
void NistToMont(const TNistCurve& C, TNistWords& R, const TNistWords& A);
void NistFromMont(const TNistCurve& C, TNistWords& R, const TNistWords& A);
void NistInvert(const TNistCurve& C, TNistWords& R, const TNistWords& A);
void NistBytesToWords(TNistWords& R, const uint8_t* Bytes, int32_t Offset, int32_t Count);
void NistWordsToBytes(const TNistWords& A, int32_t Count, uint8_t* Dest, int32_t Position);
int32_t NistBitLength(const TNistCurve& C, const TNistWords& A);
void NistReduceOnce(const TNistCurve& Ord, TNistWords& R, const TNistWords& A);
void NistPointDouble(const TNistCurve& C, TNistPoint& R, const TNistPoint& P);
void NistPointAdd(const TNistCurve& C, TNistPoint& R, const TNistPoint& P, const TNistPoint& Q);
void NistScalarMult(const TNistCurve& C, TNistPoint& R, const TNistPoint& P, const uint8_t* Scalar);
void NistToAffine(const TNistCurve& C, TNistWords& X, TNistWords& Y, const TNistPoint& P);
bool NistIsOnCurve(const TNistCurve& C, const TNistWords& X, const TNistWords& Y);
void NistLoadPrivateKey(const TNistCurve& C, TNistWords& D, const TBytes& PrivateKey);
void NistLoadPublicKey(const TNistCurve& C, TNistPoint& P, const TBytes& PublicKey);
void NistDigestToScalar(const TNistCurve& Ord, TNistWords& E, const TBytes& Digest);
TBytes NistDerInteger(const TNistWords& A, int32_t ByteSize);
TBytes NistDerSignature(const TNistWords& R, const TNistWords& S, int32_t ByteSize);

// Kernel entry points: each returns true when the kernel did the work; on false the caller
// runs its portable code.
using TAesBlockKernel = bool (*)(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds);
using TGhashKernel = bool (*)(uint8_t* X, const uint8_t* H);
// Counter mode over whole blocks; Counter ends at the block after the last one used.
// CounterBits 32 counts in the last four bytes (GCM), 128 in the whole block.
using TAesCtrKernel = bool (*)(uint8_t* Data, uint64_t Blocks, uint8_t* Counter,
                               const uint8_t* RoundKeys, int32_t Rounds, int32_t CounterBits);
// X := GHASH of Blocks whole blocks continuing from X; Powers holds H, H^2, ..., H^8.
using TGhashBlocksKernel = bool (*)(uint8_t* X, const uint8_t* Powers, const uint8_t* Data,
                                    uint64_t Blocks);
using TGhashPowers = uint8_t[128];
// GCM over whole blocks in one pass: counter mode with 32-bit counting (Counter ends at the
// block after the last one used) and X := GHASH continued over the ciphertext. Data receives
// Input's blocks transformed; Input is Data itself or does not overlap it.
using TAesGcmKernel = bool (*)(uint8_t* Data, const uint8_t* Input, uint64_t Blocks,
                               uint8_t* Counter, const uint8_t* RoundKeys, int32_t Rounds,
                               bool Encrypting, uint8_t* X, const uint8_t* Powers);
// R = A B / 2^(64 Limbs) mod N for public operands (A == B squares); see
// TCorvaneMontgomeryArgs.
using TMontgomeryKernel = bool (*)(uint64_t* R, const uint64_t* A, const uint64_t* B,
                                   const uint64_t* N, uint64_t Factor, uint64_t Limbs,
                                   uint64_t* Scratch);
using TX25519Kernel = bool (*)(uint8_t* Out, const uint8_t* Scalar, const uint8_t* U);
using TSha32BlocksKernel = bool (*)(uint32_t* State, const uint8_t* Data, uint64_t Blocks);
using TSha64BlocksKernel = bool (*)(uint64_t* State, const uint8_t* Data, uint64_t Blocks);
using TChaChaBlockKernel = bool (*)(uint8_t* Block, const uint32_t* State);
// Data = Input XOR keystream; Input is Data or lies apart from it.
using TChaChaBulkKernel = bool (*)(uint8_t* Data, const uint8_t* Input, uint32_t* State,
                                   uint64_t Blocks);

// The feature record the choices rest on: the processor's, copied once; all flags clear when
// the environment variable VELMORA_CRYPTO_KERNELS is "off" (so tests can run the portable code).
const TCorvaneCryptoCpuFeatures& Features();
// Replaces the record (tests only; not thread-safe against concurrent getters).
void OverrideFeatures(const TCorvaneCryptoCpuFeatures& Replacement);

bool CanUseAesNi();
bool CanUseClMul();
bool CanUseShaNi();
bool CanUseSha512Avx2();
// 4 with AVX-512 IFMA, 3 with AVX-512 and AVX2, 2 with AVX2, 1 with SSE2, else 0.
uint8_t VectorLevel();

TAesBlockKernel GetAesEncryptKernel();
TAesBlockKernel GetAesDecryptKernel();
TGhashKernel GetGhashKernel();
TAesCtrKernel GetAesCtrKernel();
TGhashBlocksKernel GetGhashBlocksKernel();
TAesGcmKernel GetAesGcmKernel();
// With BMI2 and ADX.
TMontgomeryKernel GetMontgomeryKernel();
TX25519Kernel GetX25519Kernel(); // with BMI2 and ADX
TSha32BlocksKernel GetSha1Kernel();
TSha32BlocksKernel GetSha256Kernel();
TSha64BlocksKernel GetSha512Kernel();
TChaChaBlockKernel GetChaChaBlockKernel();
// Stride is the block count the kernel wants per call (4 or 8), 1 for the AVX-512 kernel, which
// takes any number of blocks, 0 with no kernel.
TChaChaBulkKernel GetChaChaBulkKernel(int32_t& Stride);

bool AesEncryptBlock(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds);
bool AesDecryptBlock(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds);
// X := X * H in GF(2^128) with GCM's bit order.
bool GhashMultiply(uint8_t* X, const uint8_t* H);
bool AesCtrBlocks(uint8_t* Data, uint64_t Blocks, uint8_t* Counter, const uint8_t* RoundKeys,
                  int32_t Rounds, int32_t CounterBits);
// Fills Powers with H, H^2, ..., H^8 for GhashBlocks; false when the multiply kernel fails.
bool GhashPreparePowers(TGhashPowers& Powers, const uint8_t* H);
bool GhashBlocks(uint8_t* X, const uint8_t* Powers, const uint8_t* Data, uint64_t Blocks);
bool AesGcmBlocks(uint8_t* Data, const uint8_t* Input, uint64_t Blocks, uint8_t* Counter,
                  const uint8_t* RoundKeys, int32_t Rounds, bool Encrypting, uint8_t* X,
                  const uint8_t* Powers);
// The same in AVX encoding; GetAesGcmKernel hands it out when AVX2 (so AVX) is usable.
bool AesGcmBlocksAvx(uint8_t* Data, const uint8_t* Input, uint64_t Blocks, uint8_t* Counter,
                     const uint8_t* RoundKeys, int32_t Rounds, bool Encrypting, uint8_t* X,
                     const uint8_t* Powers);
bool MontgomeryMultiply(uint64_t* R, const uint64_t* A, const uint64_t* B, const uint64_t* N,
                        uint64_t Factor, uint64_t Limbs, uint64_t* Scratch);
bool X25519ScalarMult(uint8_t* Out, const uint8_t* Scalar, const uint8_t* U);
bool Sha1Blocks(uint32_t* State, const uint8_t* Data, uint64_t Blocks);
bool Sha256Blocks(uint32_t* State, const uint8_t* Data, uint64_t Blocks);
bool Sha512Blocks(uint64_t* State, const uint8_t* Data, uint64_t Blocks);
bool ChaChaBlock(uint8_t* Block, const uint32_t* State);
// The one-block kernel with AVX-512 rotations.
bool ChaChaBlockAvx512(uint8_t* Block, const uint32_t* State);
bool ChaChaBlocks4(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks);
bool ChaChaBlocks8(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks);
// Sixteen blocks per step, and any number of blocks in all.
bool ChaChaBlocks16(uint8_t* Data, const uint8_t* Input, uint32_t* State, uint64_t Blocks);

// Poly1305 in 26-bit limbs. A limb key is r0..r4 followed by 5*r1..5*r4.
using TPoly1305Limbs = uint32_t[5];
using TPoly1305LimbKey = uint32_t[9];
using TPoly1305PowerTable = uint32_t[160]; // 640 bytes: up to ten rows of eight 64-bit lanes

// R = A * B mod 2^130 - 5, partly reduced (limb 1 may exceed 26 bits a little).
void Poly1305MulLimbs(TPoly1305Limbs& R, const TPoly1305Limbs& A, const TPoly1305Limbs& B);
void Poly1305PrepareVector(TPoly1305LimbKey& Key, TPoly1305PowerTable& Table, uint8_t Level);
// Absorbs the leading whole steps of Data (32 bytes at level 1, 64 at level 2, 128 at levels 3
// and 4) into the accumulator and returns how many bytes it took; the caller finishes the rest.
int32_t Poly1305BlocksVector(TPoly1305Limbs& Accumulator, const TPoly1305PowerTable& Table,
                             const uint8_t* Data, int32_t Length, uint8_t Level);

} // namespace Corvane::Crypto::Backend
