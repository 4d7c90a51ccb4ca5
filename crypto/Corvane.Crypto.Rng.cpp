#include "Corvane.Crypto.Rng.h"

#include "Corvane.Crypto.Support.h"

#include <cerrno>

#include <sys/random.h>

namespace Corvane::Crypto::Rng {

// One request never asks the kernel for more than this.
static constexpr int64_t kPieceSize = 1048576;

// getrandom may return fewer bytes than asked (or be interrupted by a signal); loop until the
// piece is full. Any other failure is final: there is no weaker fallback.
static void fillPiece(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(out + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ECorvaneCryptoError("System entropy request failed");
        }
        done += static_cast<size_t>(got);
    }
}

void FillRandom(void* buffer, int64_t count) {
    if (count < 0)
        throw ECorvaneCryptoError("Random byte count must not be negative");
    if (count == 0)
        return;
    if (buffer == nullptr)
        throw ECorvaneCryptoError("Random buffer must not be nil");
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64_t pos = 0; pos < count; pos += kPieceSize) {
        const int64_t piece = count - pos < kPieceSize ? count - pos : kPieceSize;
        fillPiece(out + pos, static_cast<size_t>(piece));
    }
}

void FillRandomRange(TBytes& bytes, int32_t offset, int32_t count) {
    const int64_t length = static_cast<int64_t>(bytes.size());
    if (offset < 0 || count < 0 || offset > length || length - offset < count)
        throw ECorvaneCryptoError("Random buffer range is out of bounds");
    if (count >= 1)
        FillRandom(bytes.data() + offset, count);
}

} // namespace Corvane::Crypto::Rng
