#pragma once
// Small painting helpers of the glyphs: colours for the engine and offscreen bitmaps turned
// into Qt images.

#include "Arborix.Colors.h"
#include "Glimra.WebColor.h"

#include <QImage>

#include <cstdint>

class TGlimraBitmap;

namespace GUI::GlyphPaint {

// System colours resolve through the application palette.
TGlimraWebColor ColorToWebColor(TColor color, uint8_t alpha);
// The bitmap's premultiplied pixels as a straight-alpha 32-bit image of the same size; a null
// image for a bitmap without a surface.
QImage ToLclBitmap(const TGlimraBitmap& bitmap);

} // namespace GUI::GlyphPaint
