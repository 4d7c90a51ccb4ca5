#pragma once
// Range-checked copies between arrays of 32-bit words.

#include <cstdint>
#include <string>
#include <vector>

class TCorvaneCryptoBuffer {
public:
    // ERangeError "<name> buffer range is out of bounds" when the range is outside size bytes.
    static void CheckRange(int64_t size, int64_t offset, int64_t count, const std::string& name);
    // Copies count bytes between word arrays at byte offsets; overlapping ranges in one array
    // copy as if through a temporary. ERangeError naming "Source" or "Destination".
    static void BlockCopy(const std::vector<uint32_t>& source, int64_t sourceOffset,
                          std::vector<uint32_t>& dest, int64_t destOffset, int64_t count);
};
