#include "Glimra.WebP.Decoder.h"

#include <cstring>

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

namespace Glimra::WebP::Decoder {

bool FindChunk(const uint8_t* data, size_t length, const char fourCC[4], TChunkRef& chunk) {
    size_t pos = 0;
    while (length - pos >= 8) {
        const uint32_t size = le32(data + pos + 4);
        const uint64_t step = (uint64_t(8) + size + 1) & ~uint64_t(1);
        if (std::memcmp(data + pos, fourCC, 4) == 0) {
            if (size > length - pos - 8)
                return false;
            chunk = {le32(data + pos), size, data + pos + 8};
            return true;
        }
        if (step > length - pos)
            return false;
        pos += size_t(step);
    }
    return false;
}

bool DecodeBGRA(const uint8_t* data, size_t length, int32_t& width, int32_t& height,
                std::vector<uint8_t>& pixels) {
    width = height = 0;
    pixels.clear();
    if (data == nullptr || length < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WEBP", 4) != 0)
        return false;
    const uint8_t* chunks = data + 12;
    const size_t chunksLength = length - 12;
    TChunkRef chunk;
    if (FindChunk(chunks, chunksLength, "VP8L", chunk)) {
        std::vector<uint32_t> argb;
        if (!DecodeLosslessArgb(chunk.Payload, chunk.Size, argb, width, height))
            return false;
        pixels.resize(argb.size() * 4);
        for (size_t i = 0; i < argb.size(); ++i) {
            const uint32_t p = argb[i];
            const uint8_t bgra[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16),
                                     uint8_t(p >> 24)};
            std::memcpy(pixels.data() + i * 4, bgra, 4);
        }
        return true;
    }
    // FIXME: lossy "VP8 " images and their ALPH chunk are not decoded yet.
    return false;
}

} // namespace Glimra::WebP::Decoder
