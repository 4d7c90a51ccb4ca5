#pragma once
// Between the tree's colour, alignment and rectangle values and the drawing facade: colour and
// text-style adaptors and the two rectangle routines of the paint cycle.

#include "Arborix.Colors.h"
#include "Arborix.Host.h"
#include "Arborix.Types.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>

namespace Arborix::Painting {

// System colours through the host's palette (light or dark, at the time of the call); an
// unknown one, or any colour without a host, reads as RGB in its low three bytes.
TGlimraWebColor ColorToWebColor(TColor color, uint8_t alpha, const TArborixTreeHost* host);
// Fills with the facade's brush colour straight on the engine canvas, whatever the brush style.
void FillRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect);
// A one-pixel frame through the pixel centres inside the rectangle; pen and brush are kept.
void FrameRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, TGlimraWebColor color,
               bool dotted);
// The facade defaults, then alignment (0 left, 1 right, 2 centre; others left), reading
// direction and word wrap, with end ellipsis on and centred vertically.
void InitTextStyle(TGlimraTextStyle& style, uint8_t alignment, bool rightToLeft, bool wordWrap);

} // namespace Arborix::Painting
