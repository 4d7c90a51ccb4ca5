// Still WebP files through DecodeBGRA and the premultiplied path.

#include "Glimra.ImageDecode.h"
#include "Glimra.WebP.Decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Both decode paths get the same bytes and must agree on whether they are an image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    const bool decoded = Glimra::WebP::Decoder::DecodeBGRA(data, size, width, height, pixels);
    // A 3x2 image must give 24 bytes; a failed decode must leave the buffer empty.
    if (decoded ? pixels.size() != size_t(width) * size_t(height) * 4 : !pixels.empty())
        std::abort();
    TBytes premultiplied;
    if (Glimra::ImageDecode::DecodeWebPPremultiplied(data, int64_t(size), width, height,
                                                     premultiplied) != decoded)
        std::abort();
    // Alpha is the fourth byte, and premultiplying caps each colour at it: with alpha 128, no
    // channel may exceed 128.
    for (size_t i = 0; i < premultiplied.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (premultiplied[i + c] > premultiplied[i + 3])
                std::abort();
    return 0;
}
