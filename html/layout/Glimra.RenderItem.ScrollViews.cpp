// The walk after layout that measures content extents: every scrollable box gets its scroll
// view, everything else grows the extent of the nearest scrollable box or the document.

#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.ScrollView.h"

#include <vector>

namespace {

constexpr uint8_t kOverflowVisible = 0, kOverflowScroll = 2, kOverflowAuto = 3;

bool scrolls(uint8_t overflow) { return overflow == kOverflowScroll || overflow == kOverflowAuto; }

// Compares in double and only raises a dimension, so a box lying at negative positions leaves the
// extent as it was.
void grow(TGlimraSize& extent, double right, double bottom) {
    if (right > extent.width)
        extent.width = float(right);
    if (bottom > extent.height)
        extent.height = float(bottom);
}

} // namespace

void TGlimraRenderItem::BuildScrollViews(TGlimraSize& extent, float x, float y) {
    if (!Element)
        return;
    const TGlimraCssProperties& css = Element->Css();
    // These are measured by their fragments alone, and the walk stops here without visiting their
    // children.
    if (css.display == cdInline || css.display == cdTableRow) {
        std::vector<TGlimraPosition> fragments;
        GetFragments(fragments);
        for (const TGlimraPosition& f : fragments)
            grow(extent, double(f.x) + f.width + x, double(f.y) + f.height + y);
        return;
    }
    if (Excluded || css.display == cdNone)
        return;
    // Pos is the content rectangle and already lies inside the left and top edges, so only the
    // right and bottom ones are added: x 0, Pos.x 10, width 100 and right edges of 5, 1 and 4
    // reach 120.
    if (css.position != cpFixed) {
        double right =
            double(x) + Pos.x + Pos.width + Padding().right + Borders().right + Margins().right;
        double bottom =
            double(y) + Pos.y + Pos.height + Padding().bottom + Borders().bottom + Margins().bottom;
        grow(extent, right, bottom);
    }
    // Children are measured from origin 0 into a size of their own, so what overflows here does
    // not widen the outer extent.
    if (scrolls(css.overflow) || scrolls(css.overflowX)) {
        TGlimraSize content;
        for (auto& child : Children)
            child->BuildScrollViews(content, 0, 0);
        if (!ScrollView())
            rare().ScrollView = std::make_unique<TGlimraScrollView>(Pos, content);
        else
            ScrollView()->Update(Pos, content);
    } else if (css.overflow == kOverflowVisible && css.display != cdTable) {
        float childX = float(double(x) + Pos.x), childY = float(double(y) + Pos.y);
        for (auto& child : Children)
            child->BuildScrollViews(extent, childX, childY);
    } else {
        // The children's extent is thrown away, but the walk must still go down so that scrollable
        // boxes below get their scroll views.
        TGlimraSize dropped;
        for (auto& child : Children)
            child->BuildScrollViews(dropped, 0, 0);
    }
}
