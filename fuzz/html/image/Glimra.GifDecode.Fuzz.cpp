// GIF bytes from a memory stream; a decode either yields whole canvas frames or an empty record.

#include "Glimra.GifDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Frames of large screens reach the 1 GiB cap and the fuzzer's memory limit; the size
    // limits themselves are unit-tested.
    if (size >= 10 &&
        uint32_t(data[6] | data[7] << 8) * uint32_t(data[8] | data[9] << 8) > (1u << 18))
        return 0;
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    const bool sniffed = Glimra::GifDecode::IsGifStream(&stream);
    if (stream.GetPosition() != 0)
        std::abort();
    TGlimraRawAnimation anim;
    const bool decoded = Glimra::GifDecode::DecodeGif(&stream, anim);
    if (decoded && !sniffed)
        std::abort();
    if (!decoded && (anim.Width != 0 || anim.Height != 0 || !anim.Frames.empty()))
        std::abort();
    if (decoded) {
        if (anim.Frames.empty() || anim.Frames.size() > 4096 || anim.Width < 1 || anim.Height < 1)
            std::abort();
        for (const auto& frame : anim.Frames)
            if (frame.Pixels.size() != size_t(anim.Width) * size_t(anim.Height) * 4)
                std::abort();
    }
    if (stream.GetPosition() > int64_t(size))
        std::abort();
    return 0;
}
