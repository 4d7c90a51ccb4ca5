// Animated WebP from a memory stream: whole canvas frames or an empty record, position kept.

#include "Glimra.ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    Glimra::ImageDecode::IsAnimatedWebPStream(&stream);
    TGlimraRawAnimation anim;
    const bool decoded = Glimra::ImageDecode::DecodeAnimatedWebP(&stream, anim);
    if (stream.GetPosition() != 0)
        std::abort();
    if (!decoded && (anim.Width != 0 || !anim.Frames.empty()))
        std::abort();
    for (const auto& frame : anim.Frames)
        if (frame.Pixels.size() != size_t(anim.Width) * size_t(anim.Height) * 4)
            std::abort();
    return 0;
}
