// VP8 key-frame payloads: a decode yields width x height opaque BGRA pixels or nothing.

#include "Glimra.WebP.Decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keep within the fuzzer's memory limit; the size limit itself is unit-tested.
    if (size >= 10 &&
        uint64_t((data[6] | data[7] << 8) & 0x3FFF) * uint64_t((data[8] | data[9] << 8) & 0x3FFF) >
            (1u << 22))
        return 0;
    std::vector<uint8_t> bgra;
    int32_t width = 0, height = 0;
    const bool decoded = Glimra::WebP::Decoder::DecodeLossy(data, size, bgra, width, height);
    if (decoded ? bgra.size() != size_t(width) * size_t(height) * 4 : !bgra.empty())
        std::abort();
    for (size_t i = 3; i < bgra.size(); i += 4)
        if (bgra[i] != 255)
            std::abort();
    return 0;
}
