#include "Corvane.Crypto.Buffer.h"

#include "Exception.h"

#include <cstring>

void TCorvaneCryptoBuffer::CheckRange(int64_t size, int64_t offset, int64_t count,
                                      const std::string& name) {
    if (offset < 0 || count < 0 || offset > size || size - offset < count)
        throw ERangeError(name + " buffer range is out of bounds");
}

void TCorvaneCryptoBuffer::BlockCopy(const std::vector<uint32_t>& source, int64_t sourceOffset,
                                     std::vector<uint32_t>& dest, int64_t destOffset,
                                     int64_t count) {
    CheckRange(int64_t(source.size()) * 4, sourceOffset, count, "Source");
    CheckRange(int64_t(dest.size()) * 4, destOffset, count, "Destination");
    if (count > 0)
        std::memmove(reinterpret_cast<uint8_t*>(dest.data()) + destOffset,
                     reinterpret_cast<const uint8_t*>(source.data()) + sourceOffset,
                     static_cast<size_t>(count));
}
