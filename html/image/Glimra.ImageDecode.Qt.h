#pragma once
// The desktop toolkit's image reader behind LoadStillImage.

#include "Glimra.ImageDecode.h"

namespace Glimra::ImageDecode::Qt {

// Reads the stream from its start with QImageReader (format from the content) as 16 bits a
// channel and keeps each channel's high byte, colour premultiplied by truncation (c x a div 255).
// False for unreadable data, a stream that fails, or an image above 8192 x 8192 pixels (refused
// from its header before decoding when the format tells its size). Never throws.
bool ReadStillImage(TStream* stream, TBytes& pixels, int32_t& width, int32_t& height);

// Makes ReadStillImage LoadStillImage's platform reader.
void InstallStillImageReader();

} // namespace Glimra::ImageDecode::Qt
