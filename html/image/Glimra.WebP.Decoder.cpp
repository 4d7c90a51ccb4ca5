/*
 * Turns a WebP file held in memory into BGRA pixels by walking its RIFF chunks. DecodeBGRA checks
 * the container header, then uses FindChunk to locate a lossless or lossy image chunk and hands
 * its payload to the matching decoder. Lossy pictures may also take their alpha from a separate
 * ALPH chunk, which is unpacked, unfiltered and written over every fourth pixel byte.
 */
#include "Glimra.WebP.Decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Undoes the ALPH prediction filter in place (additions modulo 256).
void unfilterAlpha(std::vector<uint8_t>& alpha, int32_t width, int32_t height, int filter) {
    if (filter == 0)
        return;
    const size_t w = size_t(width);
    // Rows go top to bottom and left to right because each prediction reads neighbours that are
    // already restored.
    for (size_t y = 0; y < size_t(height); ++y) {
        uint8_t* row = alpha.data() + y * w;
        const uint8_t* above = y > 0 ? row - w : nullptr;
        for (size_t x = 0; x < w; ++x) {
            int prediction;
            // The first column predicts from the pixel above and the top row from the left,
            // whichever filter is set, so above[x - 1] is never read at x = 0.
            if (x == 0)
                prediction = above ? above[0] : 0;
            else if (!above || filter == 1)
                prediction = row[x - 1];
            else if (filter == 2)
                prediction = above[x];
            else
                prediction = std::clamp(row[x - 1] + above[x] - above[x - 1], 0, 255);
            if (!above && x == 0)
                prediction = 0;
            row[x] = uint8_t(row[x] + prediction);
        }
    }
}

// Copies the decoded alpha of an ALPH chunk into the pixels; on failure they stay opaque.
void applyAlpha(const Glimra::WebP::Decoder::TChunkRef& chunk, int32_t width, int32_t height,
                std::vector<uint8_t>& pixels) {
    if (chunk.Size < 1)
        return;
    const int compression = chunk.Payload[0] & 3;
    const int filter = (chunk.Payload[0] >> 2) & 3;
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> alpha;
    if (compression == 0) {
        // The early return for an empty chunk keeps Size - 1 from wrapping around.
        if (chunk.Size - 1 < count)
            return;
        alpha.assign(chunk.Payload + 1, chunk.Payload + 1 + count);
    } else if (compression == 1) {
        std::vector<uint32_t> argb;
        if (!Glimra::WebP::Decoder::DecodeLosslessStream(chunk.Payload + 1, chunk.Size - 1, width,
                                                         height, argb))
            return;
        alpha.resize(count);
        // The lossless stream carries alpha in its green channel, bits 8 to 15 of each word.
        for (size_t i = 0; i < count; ++i)
            alpha[i] = uint8_t(argb[i] >> 8);
    } else {
        return;
    }
    unfilterAlpha(alpha, width, height, filter);
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = alpha[i];
}

} // namespace

namespace Glimra::WebP::Decoder {

// Returns the first match, with Payload pointing into data, so the buffer must outlive the chunk.
// On failure chunk is left unchanged.
bool FindChunk(const uint8_t* data, size_t length, const char fourCC[4], TChunkRef& chunk) {
    size_t pos = 0;
    while (length - pos >= 8) {
        const uint32_t size = le32(data + pos + 4);
        // Chunks are padded to even length: size 5 gives a step of 14, size 4 gives 12. The 64-bit
        // sum cannot wrap for sizes near the 32-bit limit.
        const uint64_t step = (uint64_t(8) + size + 1) & ~uint64_t(1);
        if (std::memcmp(data + pos, fourCC, 4) == 0) {
            if (size > length - pos - 8)
                return false;
            chunk = {le32(data + pos), size, data + pos + 8};
            return true;
        }
        // Keeps pos within length, so the unsigned subtraction in the loop condition cannot wrap.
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
    // The size test must precede the flag read. The result is saved because later searches reuse
    // chunk.
    const bool hasAlpha = FindChunk(chunks, chunksLength, "VP8X", chunk) && chunk.Size >= 10 &&
                          (chunk.Payload[0] & 0x10) != 0;
    // Lossless words already hold alpha, so hasAlpha is not consulted here.
    if (FindChunk(chunks, chunksLength, "VP8L", chunk)) {
        std::vector<uint32_t> argb;
        if (!DecodeLosslessArgb(chunk.Payload, chunk.Size, argb, width, height))
            return false;
        pixels.resize(argb.size() * 4);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(pixels.data(), argb.data(), pixels.size()); // ARGB words are B, G, R, A
        } else {
            for (size_t i = 0; i < argb.size(); ++i) {
                const uint32_t p = argb[i];
                const uint8_t bgra[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16),
                                         uint8_t(p >> 24)};
                std::memcpy(pixels.data() + i * 4, bgra, 4);
            }
        }
        return true;
    }
    if (!FindChunk(chunks, chunksLength, "VP8 ", chunk) ||
        !DecodeLossy(chunk.Payload, chunk.Size, pixels, width, height))
        return false;
    // A missing or undecodable ALPH chunk does not fail the image.
    if (hasAlpha && FindChunk(chunks, chunksLength, "ALPH", chunk))
        applyAlpha(chunk, width, height, pixels);
    return true;
}

} // namespace Glimra::WebP::Decoder
