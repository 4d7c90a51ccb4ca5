// VP8L payloads: a decode yields width x height RGBA pixels or nothing.

#include "Glimra.WebP.Decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keep within the fuzzer's memory limit; the size limit itself is unit-tested.
    if (size >= 5) {
        const uint32_t bits = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                              uint32_t(data[4]) << 24;
        if (uint64_t((bits & 0x3FFF) + 1) * (((bits >> 14) & 0x3FFF) + 1) > (1u << 22))
            return 0;
    }
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    const bool decoded = Glimra::WebP::Decoder::DecodeLossless(data, size, rgba, width, height);
    if (decoded ? rgba.size() != size_t(width) * size_t(height) * 4 : !rgba.empty())
        std::abort();
    return 0;
}
