#pragma once
// Animated image formats besides GIF (animated PNG and WebP), premultiplied still WebP and the
// still-image loader.

#include "Glimra.AnimatedImage.h"

#include "Streams.h"

#include <functional>

namespace Glimra::ImageDecode {

// True when the stream holds the PNG signature and, within its first 32 chunks, an acTL chunk
// before any IDAT or IEND. The position is put back in every case.
bool IsApngStream(TStream* stream);

// True with at least one frame: the IHDR size, LoopCount the acTL play count (0 forever) and
// the composited frames. A second IHDR, a damaged frame (outside the canvas, bad zlib data or
// filter byte, an indexed frame without PLTE, an invalid fcTL) or an interlaced file gives
// false; a file cut short keeps the frames finished before. False leaves the record empty.
// Only a wrong signature puts the stream position back.
bool DecodeApng(TStream* stream, TGlimraRawAnimation& animation);

// A still WebP image as premultiplied BGRA ((c x a + 127) div 255). False, with the buffer
// empty, for no data or a failed decode; width and height then hold what the decoder saw.
bool DecodeWebPPremultiplied(const uint8_t* data, int64_t length, int32_t& width, int32_t& height,
                             TBytes& buffer);
// Releases a buffer of DecodeWebPPremultiplied.
void FreeDecodedPixels(TBytes& buffer);

// True when the next 24 bytes are a RIFF WebP header and a VP8X chunk with the animation flag.
// The position is put back in every case.
bool IsAnimatedWebPStream(TStream* stream);

// True with at least one frame: the VP8X canvas size, the ANIM loop count (0 forever, also
// without ANIM) and the composited ANMF frames. A damaged or truncated frame ends the frames;
// those before it are kept. False leaves the record empty. The stream position is always left
// where it was.
bool DecodeAnimatedWebP(TStream* stream, TGlimraRawAnimation& animation);

// Decodes a stream of any format it knows from the stream's start into premultiplied BGRA, rows
// top-down, width x 4 bytes a row. False when it cannot; it must not throw.
using TPlatformImageReader =
    std::function<bool(TStream* stream, TBytes& pixels, int32_t& width, int32_t& height)>;
// Installs the reader LoadStillImage falls back to for anything but WebP (the desktop toolkit's
// reader, Glimra.ImageDecode.Qt); without one only WebP loads. Call before the first load.
void SetPlatformImageReader(TPlatformImageReader reader);

// A still image from the stream's start, wherever its position, as premultiplied BGRA, rows
// top-down, stride width x 4: "RIFF"/"WEBP" data through DecodeWebPPremultiplied, anything else
// (or a WebP that fails) through the platform reader. False, with no pixels, for a nil or empty
// stream and anything that does not decode. Never throws; the position is left anywhere.
bool LoadStillImage(TStream* stream, TBytes& pixels, int32_t& width, int32_t& height,
                    int32_t& stride);

} // namespace Glimra::ImageDecode
