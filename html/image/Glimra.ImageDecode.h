#pragma once
// Animated image formats besides GIF: animated PNG.

#include "Glimra.AnimatedImage.h"

#include "Streams.h"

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

} // namespace Glimra::ImageDecode
