#pragma once
// The tree's vector glyphs (expand buttons, sort glyphs, drop marks, check boxes and radio
// buttons), drawn from their rectangle alone in a light or a dark palette.

#include "Arborix.Colors.h"
#include "Arborix.Types.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>

class TTreeRenderer {
public:
    explicit TTreeRenderer(uint8_t buttonStyle = 0) : ButtonStyle(buttonStyle) {}

    // Every glyph draws nothing in a rectangle narrower or lower than 1 px and leaves the
    // facade's pen, brush and canvas state as it found them.
    void DrawExpandButton(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, bool expanded,
                          bool hot);
    // In the rectangle's own centre; the apex points up unless descending.
    void DrawSortGlyph(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, bool descending);
    void DrawColumnDropMark(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                            bool pointsLeft);
    // The insertion mark between nodes along the top or bottom edge.
    void DrawNodeDropMark(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, bool atTop,
                          TGlimraWebColor color);
    // Indexes 1..24 (radio buttons 1..8, check boxes 9..24, four states each); any other index
    // draws nothing.
    void DrawCheckGlyph(TGlimraDrawingCanvas& canvas, const TArborixRect& rect, int32_t imageIndex);

    uint8_t ButtonStyle; // 1 triangles, anything else boxed plus and minus signs
    bool DarkMode = false;
};

namespace Arborix::Rendering {

// True when the window colour (RGB, already resolved) has a relative brightness below 0.5.
bool IsWindowDark(TColor windowColor);

} // namespace Arborix::Rendering
