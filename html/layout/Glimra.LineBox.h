#pragma once
// One line of an inline formatting context and the items on it: box items (text runs and
// atomic inlines) and the start, end and continue markers of inline boxes. The line decides
// which items it accepts and where it may break; Finish trims it, aligns it horizontally and
// vertically, sets its height and records the fragments of the inline boxes on it.
// Coordinates are CSS px in the content box of the inline-formatting box.

#include "Glimra.CssLength.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <vector>

class TGlimraRenderItem;

// A value: the line's list holds its items in place, one heap block per line. The marker
// classes only set the kind and the rectangle; they add no data, so they copy into the list.
// A marker keeps the corner of its rectangle; its width is its box's left (start) or right
// (end) edges, its height its box's font height. The kind rides in the low bits of the box
// pointer, so that an item takes 16 bytes.
class TGlimraLineBoxItem {
public:
    static constexpr int32_t kBox = 0, kStart = 1, kContinue = 2, kEnd = 3;

    explicit TGlimraLineBoxItem(TGlimraRenderItem* box) : m_bits(reinterpret_cast<uintptr_t>(box)) {}

    int32_t Kind() const { return int32_t(m_bits & kKindMask); }
    TGlimraRenderItem* Box() const { return reinterpret_cast<TGlimraRenderItem*>(m_bits & ~kKindMask); }
    // The box's content rectangle; a marker's own rectangle.
    TGlimraPosition GetPosition() const;
    // Moves the rectangle GetPosition answers to (x, y).
    void MoveRectangle(float x, float y);
    // x, y is the margin-box corner.
    void SetPosition(float x, float y);
    float Width() const;
    float Height() const;
    float Top() const;
    float Bottom() const;
    float Right() const;
    float Left() const;
    void ShiftY(float dy);
    float Advance() const { return IsMarker() ? Width() : m_advanceOrX; }
    // A box item's advance; a marker's advance is its width.
    void SetAdvance(float width) {
        if (!IsMarker())
            m_advanceOrX = width;
    }
    float MinWidth() const;
    bool IsMarker() const { return Kind() != kBox; }

protected:
    TGlimraLineBoxItem(TGlimraRenderItem* inlineBox, int32_t kind);

private:
    static constexpr uintptr_t kKindMask = 3;

    float markerHeight() const;

    uintptr_t m_bits; // the box, not owned, and the kind
    float m_advanceOrX = 0; // a box item's advance, a marker's rectangle corner
    float m_y = 0;
};

class TGlimraLbiStart : public TGlimraLineBoxItem {
public:
    explicit TGlimraLbiStart(TGlimraRenderItem* inlineBox);
};

class TGlimraLbiEnd : public TGlimraLineBoxItem {
public:
    explicit TGlimraLbiEnd(TGlimraRenderItem* inlineBox);
};

class TGlimraLbiContinue : public TGlimraLineBoxItem {
public:
    explicit TGlimraLbiContinue(TGlimraRenderItem* inlineBox);
};

using TGlimraLineItems = std::vector<TGlimraLineBoxItem>;

struct TGlimraLineSlot {
    float StartTop = 0;
    float Top = 0;
    float Left = 0;
    float Right = 0;
    float Width() const { return Right - Left; }
};

class TGlimraLineBox {
public:
    TGlimraLineBox(float top, float left, float right, const TGlimraCssLength& lineHeight,
                   float computedLineHeight, const TGlimraFontMetrics& metrics,
                   uint8_t textAlign, bool quirksCell);

    float Bottom() const { return Top + Height; }
    float FreeWidth() const { return float(double(Right) - Left - UsedWidth); }
    // Half a pixel of tolerance.
    bool Fits(float width) const { return width <= FreeWidth() + 0.5f; }
    float SumOfMinWidths() const;
    float TopMargin() const { return 0; }
    float BottomMargin() const { return 0; }

    TGlimraRenderItem* FirstItemBox() const;
    TGlimraRenderItem* LastItemBox() const;
    // No items, or only markers, excluded boxes and line breaks.
    bool IsEmpty() const;
    bool EndsWithSpaceOrBreak() const;
    bool HoldsOnlyBreaks() const;
    bool EndsWithNonClearingBreak() const;

    // Takes the item, or drops it when it is collapsible white space the line refuses.
    void AddItem(const TGlimraLineBoxItem& item);
    bool CanAdd(const TGlimraLineBoxItem& item, uint8_t whiteSpace) const;
    // Finds where a break may fall before the refused item; out receives the items that move
    // to the next line.
    bool BreakAtLastOpportunity(const TGlimraLineBoxItem& item, TGlimraLineItems& out);
    void TakeItemsFrom(size_t index, TGlimraLineItems& out);
    void Reposition(float top, float left, float right);
    // Moves the line to new edges; the items that no longer fit leave it.
    TGlimraLineItems Reflow(float left, float right);
    void ShiftY(float dy);
    // Trims, aligns and sizes the line; the items that continue on the next line.
    TGlimraLineItems Finish(bool lastLine, const TGlimraLayoutConstraints& constraints);

    float Top;
    float Left;
    float Right;
    float Height = 0;
    float UsedWidth = 0;
    TGlimraCssLength LineHeight;
    float ComputedLineHeight;
    TGlimraFontMetrics Metrics;
    float BaselineToBottom = 0;
    uint8_t TextAlign;
    float ContentWidth = 0;
    bool QuirksCell;
    bool EndedByForcedBreak = false;
    TGlimraLineItems Items;
    size_t BreakFloor = 0;

private:
    // Frees the item at index, marking its box excluded; later items move left.
    void removeItem(size_t index);
    bool justificationAllowed(bool lastLine) const;
    void trim(bool lastLine, TGlimraLineItems& carried);
};

namespace Glimra::LineBox {
// Edge sums of a box: margin, padding and border of one side.
float LeftExtras(const TGlimraRenderItem& box);
float RightExtras(const TGlimraRenderItem& box);
float TopExtras(const TGlimraRenderItem& box);
float BottomExtras(const TGlimraRenderItem& box);
// A line break whose clear is none.
bool IsNonClearingBreak(const TGlimraRenderItem* box);
} // namespace Glimra::LineBox
