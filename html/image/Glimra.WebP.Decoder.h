#pragma once
// WebP decoding: the RIFF container with its ALPH chunk, the lossy (VP8) and the lossless (VP8L)
// bitstreams.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Glimra::WebP::Decoder {

struct TChunkRef {
    uint32_t FourCC = 0;
    uint32_t Size = 0;
    const uint8_t* Payload = nullptr;
};

// Finds the first chunk of the type in a chunk list; false when there is none or its payload
// runs past the end.
bool FindChunk(const uint8_t* data, size_t length, const char fourCC[4], TChunkRef& chunk);

// Straight BGRA pixels of a still WebP image, or false. Width and height are set to 0 first and
// may hold the bitstream's size when a later step fails.
bool DecodeBGRA(const uint8_t* data, size_t length, int32_t& width, int32_t& height,
                std::vector<uint8_t>& pixels);

// A "VP8 " payload (a key frame) to blue, green, red bytes with alpha 255. Width and height are
// reported once the header is read, also when decoding then fails; false never leaves a
// partial image.
bool DecodeLossy(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                 int32_t& height);

// A "VP8L" payload to red, green, blue, alpha bytes. Width and height come from the header
// before the pixels are decoded; false refuses the image (never a partial one).
bool DecodeLossless(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                    int32_t& height);

// The same as 32-bit ARGB values.
bool DecodeLosslessArgb(const uint8_t* data, size_t size, std::vector<uint32_t>& argb,
                        int32_t& width, int32_t& height);

// An image stream without the 5-byte header (lossless ALPH data) of a known size, as 32-bit
// ARGB values; false refuses it.
bool DecodeLosslessStream(const uint8_t* data, size_t size, int32_t width, int32_t height,
                          std::vector<uint32_t>& argb);

} // namespace Glimra::WebP::Decoder
