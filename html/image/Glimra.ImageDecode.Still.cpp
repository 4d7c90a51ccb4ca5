// Still images for the canvas: WebP through our decoder, anything else through the platform
// reader that the program installed.
#include "Glimra.ImageDecode.h"

#include "Exception.h"

#include <cstring>
#include <exception>
#include <utility>

namespace {

Glimra::ImageDecode::TPlatformImageReader& platformReader() {
    static Glimra::ImageDecode::TPlatformImageReader reader;
    return reader;
}

// Reads up to count bytes, fewer only at the end of the stream.
size_t readUpTo(TStream* stream, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const size_t got = stream->Read(buffer + done, count - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool isWebPSignature(TStream* stream) {
    uint8_t head[12];
    stream->SetPosition(0);
    return readUpTo(stream, head, sizeof head) == sizeof head &&
           std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

// A RIFF file ends 8 bytes after its 32-bit size; nothing later can belong to the image.
constexpr int64_t kMaxRiffBytes = 8 + int64_t(0xFFFFFFFF);

bool decodeWebP(TStream* stream, TBytes& pixels, int32_t& width, int32_t& height) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(stream))
        return Glimra::ImageDecode::DecodeWebPPremultiplied(
            reinterpret_cast<const uint8_t*>(memory->Data.data()), memory->GetSize(), width, height,
            pixels);
    const int64_t size = stream->GetSize();
    TBytes bytes(size_t(size < kMaxRiffBytes ? size : kMaxRiffBytes));
    stream->SetPosition(0);
    bytes.resize(readUpTo(stream, bytes.data(), bytes.size()));
    return Glimra::ImageDecode::DecodeWebPPremultiplied(bytes.data(), int64_t(bytes.size()), width,
                                                        height, pixels);
}

} // namespace

void Glimra::ImageDecode::SetPlatformImageReader(TPlatformImageReader reader) {
    platformReader() = std::move(reader);
}

bool Glimra::ImageDecode::LoadStillImage(TStream* stream, TBytes& pixels, int32_t& width,
                                         int32_t& height, int32_t& stride) {
    pixels.clear();
    width = height = stride = 0;
    if (!stream)
        return false;
    try {
        if (stream->GetSize() <= 0)
            return false;
        if (isWebPSignature(stream) && decodeWebP(stream, pixels, width, height) &&
            !pixels.empty()) {
            stride = width * 4;
            return true;
        }
        TBytes().swap(pixels);
        width = height = 0;
        if (!platformReader())
            return false;
        stream->SetPosition(0);
    } catch (const std::exception&) {
        // A stream that fails while read, or a copy too large to hold: no image.
        TBytes().swap(pixels);
        width = height = 0;
        return false;
    }
    if (!platformReader()(stream, pixels, width, height) || width <= 0 || height <= 0 ||
        pixels.size() != size_t(width) * size_t(height) * 4) {
        TBytes().swap(pixels);
        width = height = 0;
        return false;
    }
    stride = width * 4;
    return true;
}
