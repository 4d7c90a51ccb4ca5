#pragma once
// How a header cell is laid out and drawn: the places of its image, caption and sort glyph,
// its flat background with hot and pressed overlays, and its caption.

#include "Arborix.Columns.h"
#include "Arborix.Host.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <string>

struct THeaderCellLayout {
    TArborixPoint ImageOrigin;
    TArborixPoint SortGlyphOrigin;
    TArborixPoint SortGlyphBox; // width and height reserved for the sort glyph (29 x 9)
    TArborixRect CaptionArea;
};

namespace Arborix::HeaderPainting {

// The layout of a column's cell inside Client. The caption is measured in the facade's current
// font; ImageSize counts only with UseImage. The sort glyph always sits at the far edge.
THeaderCellLayout LayOutHeaderCell(TGlimraDrawingCanvas& canvas, const TArborixTreeColumn& column,
                                   const TArborixRect& client, bool useImage,
                                   TArborixPoint imageSize, bool useSortGlyph, bool mainColumn);

// The header background, a highlight overlay when hot (alpha 16) or pressed (alpha 32), the
// bottom line and, when asked, the right divider; all straight on the engine canvas.
void HeaderCellBackground(TGlimraDrawingCanvas& canvas, TColor background, const TArborixRect& rect,
                          bool hot, bool pressed, bool rightDivider, const TArborixTreeHost* host);

struct THeaderCaptionColors {
    TColor HotColor;         // the tree's HeaderHotColor
    TColor FontColor;        // the header font's colour
    TColor DefaultFontColor; // what clDefault stands for
};

// Draws the text in Bounds with Style in grey text when disabled, the hot colour when hot, else
// the font colour; nothing for an empty text or bounds.
void HeaderCaption(TGlimraDrawingCanvas& canvas, const std::string& text,
                   const TArborixRect& bounds, bool enabled, bool hot,
                   const TGlimraTextStyle& style, const THeaderCaptionColors& colors,
                   const TArborixTreeHost* host);

} // namespace Arborix::HeaderPainting
