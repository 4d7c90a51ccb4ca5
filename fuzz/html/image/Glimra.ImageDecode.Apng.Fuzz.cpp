// Animated PNG bytes from a memory stream; a decode yields whole canvas frames or an empty record.

#include "Glimra.ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Large canvases reach the 1 GiB frame cap and the fuzzer's memory limit; the size limits
    // are unit-tested. IHDR follows the signature in every file worth decoding.
    if (size >= 24 &&
        (uint64_t(data[16] << 24 | data[17] << 16 | data[18] << 8 | data[19]) *
         uint64_t(data[20] << 24 | data[21] << 16 | data[22] << 8 | data[23])) > (1u << 18))
        return 0;
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    Glimra::ImageDecode::IsApngStream(&stream);
    if (stream.GetPosition() != 0)
        std::abort();
    TGlimraRawAnimation anim;
    const bool decoded = Glimra::ImageDecode::DecodeApng(&stream, anim);
    if (!decoded && (anim.Width != 0 || anim.Height != 0 || !anim.Frames.empty()))
        std::abort();
    if (decoded) {
        if (anim.Frames.empty() || anim.Width < 1 || anim.Height < 1)
            std::abort();
        for (const auto& frame : anim.Frames)
            if (frame.Pixels.size() != size_t(anim.Width) * size_t(anim.Height) * 4)
                std::abort();
    }
    return 0;
}
