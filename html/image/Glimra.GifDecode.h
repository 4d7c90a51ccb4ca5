#pragma once
// GIF87a/89a decoding: every image of a file is drawn onto the logical-screen canvas and a full
// snapshot of the canvas is kept as one frame.

#include "Glimra.AnimatedImage.h"

#include "Streams.h"

namespace Glimra::GifDecode {

// True when the next six bytes are "GIF87a" or "GIF89a". The position is put back in every
// case; a null stream or fewer than six bytes give false.
bool IsGifStream(TStream* stream);

// True with at least one frame: Width and Height are the logical screen, LoopCount as the
// NETSCAPE2.0 extension gave it (1 without one), Frames the snapshots in file order. A damaged
// or truncated file keeps the frames completed before the damage; an image whose data stops
// early is dropped. False leaves the record empty. Only a wrong signature puts the stream
// position back; otherwise the stream is left where reading stopped. Bad data never throws;
// EStreamError from the stream itself passes through.
bool DecodeGif(TStream* stream, TGlimraRawAnimation& animation);

} // namespace Glimra::GifDecode
