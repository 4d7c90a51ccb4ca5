#pragma once
// The only source of random bytes: the kernel's generator through getrandom(2).

#include "Corvane.Crypto.Types.h"

#include <cstdint>

namespace Corvane::Crypto::Rng {

// Fills count bytes at buffer. Throws ECorvaneCryptoError "Random byte count must not be
// negative", "Random buffer must not be nil" (count > 0 with a null buffer), or "System entropy
// request failed" when the kernel refuses (bytes filled before stay filled). Thread-safe.
void FillRandom(void* buffer, int64_t count);
// Fills bytes[offset .. offset + count); "Random buffer range is out of bounds" for a range
// outside the array.
void FillRandomRange(TBytes& bytes, int32_t offset, int32_t count);

} // namespace Corvane::Crypto::Rng

// The random source as an object; callers in this system use the routines above.
class TCorvaneCryptoSystemRandom {
public:
    void GetBytes(TBytes& bytes, int32_t offset, int32_t count) const {
        Corvane::Crypto::Rng::FillRandomRange(bytes, offset, count);
    }
    void GetBytes(void* buffer, int64_t count) const {
        Corvane::Crypto::Rng::FillRandom(buffer, count);
    }
};

namespace Corvane::Crypto::Rng {
inline const TCorvaneCryptoSystemRandom SystemRandom{};
} // namespace Corvane::Crypto::Rng
