// zlib bytes; the first two bytes pick the expected size. Output is exactly that size or empty.

#include "Glimra.Encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t expected = size_t(data[0] | data[1] << 8) * 16;
    std::vector<uint8_t> out;
    const bool inflated =
        Glimra::Encoding::InflateBytes(std::span<const uint8_t>(data + 2, size - 2), out, expected);
    if (inflated ? out.size() != expected : !out.empty())
        std::abort();
    return 0;
}
