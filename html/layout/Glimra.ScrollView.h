#pragma once
// The scroll state of one scrollable box: its viewport, how far its content reaches and the
// offsets, always kept within [0, content - viewport].

#include "Glimra.Types.h"

class TGlimraScrollView {
public:
    // Offsets start at 0.
    TGlimraScrollView(const TGlimraPosition& viewport, const TGlimraSize& content);
    // Stores both and pulls each offset back into its new range.
    void Update(const TGlimraPosition& viewport, const TGlimraSize& content);

    float GetScrollX() const { return ScrollX; }
    float GetScrollY() const { return ScrollY; }
    float MaxScrollX() const;
    float MaxScrollY() const;
    // False when the content width (height) is exactly 0, the delta is NaN or the clamped move
    // changes nothing.
    bool CanScrollByX(float dx) const;
    bool CanScrollByY(float dy) const;
    // Moves the offset by the clamped delta; the change applied (0, and no move, when the
    // content width or height is exactly 0 or the delta is NaN).
    float ScrollByX(float dx);
    float ScrollByY(float dy);

    TGlimraPosition Viewport;
    float ContentWidth = 0;
    float ContentHeight = 0;
    float ScrollX = 0;
    float ScrollY = 0;
};
