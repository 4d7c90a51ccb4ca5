/*
 * Keeps a box's scroll offsets inside the range its content allows. Each move is computed in
 * double, clamped to between 0 and the current maximum, then stored as float. The Can methods run
 * the same calculation without storing it, so they agree with what a move would do.
 */
#include "Glimra.ScrollView.h"

#include <cmath>

namespace {

float range(float content, float viewport) {
    double span = double(content) - viewport;
    return span > 0 ? float(span) : 0;
}

// NaN offsets or ranges end at 0.
float clamp(double value, float max) {
    if (!(value > 0))
        return 0;
    return value < max ? float(value) : max;
}

} // namespace

TGlimraScrollView::TGlimraScrollView(const TGlimraPosition& viewport, const TGlimraSize& content)
    : Viewport(viewport), ContentWidth(content.width), ContentHeight(content.height) {}

void TGlimraScrollView::Update(const TGlimraPosition& viewport, const TGlimraSize& content) {
    Viewport = viewport;
    ContentWidth = content.width;
    ContentHeight = content.height;
    // The maxima read the members stored just above, so the sizes have to be assigned before the
    // offsets are clamped.
    ScrollX = clamp(ScrollX, MaxScrollX());
    ScrollY = clamp(ScrollY, MaxScrollY());
}

float TGlimraScrollView::MaxScrollX() const { return range(ContentWidth, Viewport.width); }

float TGlimraScrollView::MaxScrollY() const { return range(ContentHeight, Viewport.height); }

bool TGlimraScrollView::CanScrollByX(float dx) const {
    if (ContentWidth == 0 || std::isnan(dx))
        return false;
    return clamp(double(ScrollX) + dx, MaxScrollX()) != ScrollX;
}

bool TGlimraScrollView::CanScrollByY(float dy) const {
    if (ContentHeight == 0 || std::isnan(dy))
        return false;
    return clamp(double(ScrollY) + dy, MaxScrollY()) != ScrollY;
}

float TGlimraScrollView::ScrollByX(float dx) {
    if (ContentWidth == 0 || std::isnan(dx))
        return 0;
    float old = ScrollX;
    ScrollX = clamp(double(ScrollX) + dx, MaxScrollX());
    // With a maximum of 300, an offset of 250 and dx of 100, the offset stops at 300 and 50 is
    // returned.
    return float(double(ScrollX) - old);
}

float TGlimraScrollView::ScrollByY(float dy) {
    if (ContentHeight == 0 || std::isnan(dy))
        return 0;
    float old = ScrollY;
    ScrollY = clamp(double(ScrollY) + dy, MaxScrollY());
    return float(double(ScrollY) - old);
}
