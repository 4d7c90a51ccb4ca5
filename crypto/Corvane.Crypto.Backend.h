#pragma once
// The processor kernels that hashes and ciphers may use in place of their portable code. Each
// getter returns an entry point, or nullptr when no kernel applies; callers then run their
// portable code. An entry point returns true when the kernel did the work.

#include <cstdint>

namespace Corvane::Crypto::Backend {

using TAesBlockKernel = bool (*)(uint8_t* Block, const uint8_t* RoundKeys, int32_t Rounds);
using TGhashKernel = bool (*)(uint8_t* X, const uint8_t* H);
using TSha32BlocksKernel = bool (*)(uint32_t* State, const uint8_t* Data, uint64_t Blocks);
using TSha64BlocksKernel = bool (*)(uint64_t* State, const uint8_t* Data, uint64_t Blocks);
using TChaChaBlockKernel = bool (*)(uint8_t* Block, const uint32_t* State);
using TChaChaBulkKernel = bool (*)(uint8_t* Data, uint32_t* State, uint64_t Blocks);

TAesBlockKernel GetAesEncryptKernel();
TAesBlockKernel GetAesDecryptKernel();
TGhashKernel GetGhashKernel();
TSha32BlocksKernel GetSha1Kernel();
TSha32BlocksKernel GetSha256Kernel();
TSha64BlocksKernel GetSha512Kernel();
TChaChaBlockKernel GetChaChaBlockKernel();
// Stride is the block count the kernel wants per call, 0 with no kernel.
TChaChaBulkKernel GetChaChaBulkKernel(int32_t& Stride);
// 0 without vector Poly1305 kernels.
uint8_t VectorLevel();

} // namespace Corvane::Crypto::Backend
