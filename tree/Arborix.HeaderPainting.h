#pragma once
// How a header cell is laid out and drawn: the places of its image, caption and sort glyph,
// its flat background with hot and pressed overlays, and its caption.

#include "Arborix.Columns.h"
#include "Arborix.Header.h"
#include "Arborix.Host.h"
#include "Arborix.ImageList.h"
#include "Arborix.Painting.h"
#include "Arborix.Rendering.h"
#include "Glimra.DrawingCanvas.h"

#include <cstdint>
#include <functional>
#include <string>

struct THeaderCellLayout {
    TArborixPoint ImageOrigin;
    TArborixPoint SortGlyphOrigin;
    TArborixPoint SortGlyphBox; // width and height reserved for the sort glyph (29 x 9)
    TArborixRect CaptionArea;
};

enum TArborixDropMarkMode : uint8_t { dmmNone, dmmLeft, dmmRight };

struct THeaderCaptionColors {
    TColor HotColor;         // the tree's HeaderHotColor
    TColor FontColor;        // the header font's colour
    TColor DefaultFontColor; // what clDefault stands for
};

enum THeaderPaintElement : uint8_t {
    hpeBackground,
    hpeDropMark,
    hpeHeaderGlyph,
    hpeSortGlyph,
    hpeText,
    hpeOverlay
};
using THeaderPaintElements = TArborixSet<THeaderPaintElement, uint8_t>;

struct THeaderPaintInfo;

// What drawing a header cell needs of the tree around it.
struct THeaderPaintContext {
    TGlimraDrawingCanvas& Canvas;
    TArborixHeader& Header;
    TTreeRenderer& Renderer;
    const TArborixTreeHost* Host = nullptr;
    bool TreeEnabled = true;
    TColumnIndex DraggedColumn = NoColumn;
    TArborixPoint CheckBoxSize{16, 16};
    THeaderCaptionColors CaptionColors{};
    // The header font (nullptr keeps the facade's) and images with the cache they draw from.
    const TArborixFont* Font = nullptr;
    TArborixImageList* Images = nullptr;
    TTreeImageCache* ImageCache = nullptr;
    // Owner drawing, consulted only with hoOwnerDraw: QueryElements and AdvancedDraw together
    // take over single elements of any column, OwnerDraw alone whole vsOwnerDraw columns.
    std::function<void(THeaderPaintInfo& info, THeaderPaintElements& elements)> QueryElements{};
    std::function<void(THeaderPaintInfo& info, THeaderPaintElements elements)> AdvancedDraw{};
    std::function<void(TGlimraDrawingCanvas& canvas, TArborixTreeColumn& column,
                       const TArborixRect& rect, bool hover, bool pressed,
                       TArborixDropMarkMode dropMark)>
        OwnerDraw{};
};

// The state of one cell as it was drawn.
struct THeaderPaintInfo {
    TGlimraDrawingCanvas* Canvas = nullptr;
    TArborixTreeColumn* Column = nullptr; // nil for the header background
    TArborixRect CellRect;
    TArborixRect CaptionRect;
    bool Hot = false;
    bool Pressed = false;
    bool Enabled = false;
    bool ImageShown = false;
    bool SortGlyphShown = false;
    bool RightDivider = false;
    TArborixDropMarkMode DropMarkSide = dmmNone;
    TArborixPoint ImageOrigin;
    TArborixPoint SortGlyphOrigin;
    TArborixRect SortGlyphArea;
};

namespace Arborix::HeaderPainting {

// The layout of a column's cell inside Client. The caption is measured in the facade's current
// font and becomes the column's CaptionText; ImageSize counts only with UseImage. The sort
// glyph always sits at the far edge.
THeaderCellLayout LayOutHeaderCell(TGlimraDrawingCanvas& canvas, TArborixTreeColumn& column,
                                   const TArborixRect& client, bool useImage,
                                   TArborixPoint imageSize, bool useSortGlyph, bool mainColumn);

// The header background, a highlight overlay when hot (alpha 16) or pressed (alpha 32), the
// bottom line and, when asked, the right divider; all straight on the engine canvas.
void HeaderCellBackground(TGlimraDrawingCanvas& canvas, TColor background, const TArborixRect& rect,
                          bool hot, bool pressed, bool rightDivider, const TArborixTreeHost* host);

// Draws the text in Bounds with Style in grey text when disabled, the hot colour when hot, else
// the font colour; nothing for an empty text or bounds.
void HeaderCaption(TGlimraDrawingCanvas& canvas, const std::string& text,
                   const TArborixRect& bounds, bool enabled, bool hot,
                   const TGlimraTextStyle& style, const THeaderCaptionColors& colors,
                   const TArborixTreeHost* host);

// One column's cell: background, check box image, caption, sort glyph and drop mark. Sets the
// column's GlyphRect and GlyphShown (an image over the sort glyph is not shown).
THeaderPaintInfo PaintHeaderCell(THeaderPaintContext& context, TArborixTreeColumn& column,
                                 const TArborixRect& cellRect);

// The group captions above runs of visible columns sharing a GroupText, over the upper half
// of the header band at top. fixedPass paints the fixed area; horizontalOffset (the tree's)
// scrolls the rest, and the right end of a group reaching out of the fixed area.
void PaintGroupRow(THeaderPaintContext& context, int32_t top, int32_t horizontalOffset,
                   int32_t rtlOffset, bool fixedPass, const TArborixRect& paintedPart);

// Draws Source (header coordinates) of the header with its top-left corner at Target: the
// band's background, the group row and every visible column overlapping it, each clipped to
// its cell. Nothing for an empty source.
void PaintHeaderPart(THeaderPaintContext& context, const TArborixRect& source, TArborixPoint target,
                     int32_t rtlOffset);

} // namespace Arborix::HeaderPainting
