#pragma once
// Small painting helpers of the glyphs: colours for the engine and offscreen bitmaps turned
// into Qt images.

#include "Arborix.Colors.h"
#include "Glimra.WebColor.h"

#include <QImage>

#include <cstdint>

class QRect;
class QWidget;
class TGlimraBitmap;
class TGlimraDeviceContext;
class TGlimraDrawingCanvas;

namespace GUI::GlyphPaint {

// System colours resolve through the application palette.
TGlimraWebColor ColorToWebColor(TColor color, uint8_t alpha);
// The bitmap's premultiplied pixels as a straight-alpha 32-bit image of the same size; a null
// image for a bitmap without a surface.
QImage ToLclBitmap(const TGlimraBitmap& bitmap);

// Begins Bitmap for Rect's size on the control's device context, cleared to transparent, at the
// control's scale; nullptr when it cannot draw.
TGlimraDrawingCanvas* BeginControlBitmap(TGlimraBitmap& bitmap, TGlimraDeviceContext* dc,
                                         const QWidget* control, const QRect& rect);
// Ends the drawing and blends the bitmap into Rect.
void EndControlBitmap(TGlimraBitmap& bitmap, TGlimraDeviceContext* dc, const QRect& rect);

} // namespace GUI::GlyphPaint
