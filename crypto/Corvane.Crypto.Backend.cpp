#include "Corvane.Crypto.Backend.h"

// FIXME: no processor kernels yet; every getter reports none and the portable code runs.

namespace Corvane::Crypto::Backend {

TAesBlockKernel GetAesEncryptKernel() { return nullptr; }
TAesBlockKernel GetAesDecryptKernel() { return nullptr; }
TGhashKernel GetGhashKernel() { return nullptr; }
TSha32BlocksKernel GetSha1Kernel() { return nullptr; }
TSha32BlocksKernel GetSha256Kernel() { return nullptr; }
TSha64BlocksKernel GetSha512Kernel() { return nullptr; }
TChaChaBlockKernel GetChaChaBlockKernel() { return nullptr; }
TChaChaBulkKernel GetChaChaBulkKernel(int32_t& Stride) {
    Stride = 0;
    return nullptr;
}
uint8_t VectorLevel() { return 0; }

} // namespace Corvane::Crypto::Backend
