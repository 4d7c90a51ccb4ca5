// Absolute and fixed boxes: registration with their containing boxes, placement against the
// containing rectangle after the normal flow, fixed-box rectangles and z-index order.

#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

#include <algorithm>

namespace {

constexpr int32_t kAutoKeyword = 0;
constexpr uint8_t kOverflowVisible = 0;

// A predefined keyword other than auto still counts as specified here, so a limit such as maxSize
// is tested through IsPredefined directly instead.
bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

// An item without an element counts as static. An item found non-static therefore has an element,
// which is why boxes in a positioned list are dereferenced through Element without a check.
uint8_t positionOf(const TGlimraRenderItem& item) {
    return item.Element ? item.Element->Css().position : uint8_t(cpStatic);
}

// Adds in double and rounds to float once. Callers with three terms pass the first two as a double
// expression, so no partial sum is rounded.
float sum(double a, double b) { return float(a + b); }

// One axis of an absolute box: the insets, the size and the edges along it.
struct TAxis {
    const TGlimraCssLength& start;
    const TGlimraCssLength& end;
    const TGlimraCssLength& size;
    const TGlimraCssLength& maxSize;
    bool startMarginAuto;
    bool endMarginAuto;
    // The margins and the content size are references into the box itself, so placeAxis writes its
    // results straight into the render item. Padding and borders are copies, since placement never
    // changes them.
    float& marginStart;
    float& marginEnd;
    float paddingStart, paddingEnd, borderStart, borderEnd;
    float& content;
    float containing;
    // Content edge where the normal flow left the box, already moved into containing-rectangle
    // coordinates. It is used when both insets are auto.
    float staticPos;
    bool horizontal;

    double extras() const {
        return double(marginStart) + marginEnd + paddingStart + paddingEnd + borderStart +
               borderEnd;
    }
    // Distance from the margin edge to the content edge on the start side. It reads the current
    // margin, so take it only after auto margins have been settled.
    double leading() const { return double(marginStart) + paddingStart + borderStart; }
    // Clears values that an earlier pass may have written into auto margins; otherwise they would
    // count as real margins in extras().
    void zeroAutoMargins() {
        if (startMarginAuto)
            marginStart = 0;
        if (endMarginAuto)
            marginEnd = 0;
    }
    int32_t autoSides() const { return int32_t(startMarginAuto) + int32_t(endMarginAuto); }
    // Overwrites the auto margins rather than adding to them, which changes extras(); callers must
    // call extras() again afterwards. With free 100, two auto sides get 50 each and a single one
    // gets 100.
    void shareAmongAutoSides(double free) {
        int32_t n = autoSides();
        if (n == 0)
            return;
        float part = float(free / n);
        if (startMarginAuto)
            marginStart = part;
        if (endMarginAuto)
            marginEnd = part;
    }
};

// Places one axis: position is the content edge in containing-rectangle coordinates; outerFor
// gives the margin-box size of a specified size. True when the content size changed.
template <typename OuterFor>
bool placeAxis(TAxis& a, bool replaced, OuterFor outerFor, float& position) {
    bool startAuto = isAuto(a.start), endAuto = isAuto(a.end), sizeAuto = isAuto(a.size);
    double cb = a.containing;
    // An auto inset counts as 0, so the sums below can use both values without testing again.
    double startValue = startAuto ? 0 : a.start.Resolve(a.containing);
    double endValue = endAuto ? 0 : a.end.Resolve(a.containing);
    auto specifiedOuter = [&] { return double(outerFor(a.size.Resolve(a.containing))); };
    double top = 0, outer = 0;
    // Everything is specified, so only auto margins can absorb the difference. With a containing
    // size of 400, insets 0 and an outer size of 200, free is 200 and each margin becomes 100,
    // which centres the box. Without auto margins the end inset gives way.
    if (!startAuto && !endAuto && !sizeAuto) {
        a.zeroAutoMargins();
        outer = specifiedOuter();
        double free = cb - outer - startValue - endValue;
        if (a.startMarginAuto && a.endMarginAuto) {
            float half = float(free * 0.5);
            // A box too wide to centre keeps its start edge and overflows at the end: containing
            // 100 and outer 150 give margins 0 and -50. The vertical axis splits the same shortage
            // into -25 and -25.
            if (a.horizontal && half < 0) {
                a.marginStart = 0;
                a.marginEnd = float(free);
            } else {
                a.marginStart = half;
                a.marginEnd = half;
            }
            // The margins are added to outer because extras(), which now includes them, is
            // subtracted at the end. Without this the content would shrink by the margins.
            outer += double(a.marginStart) + a.marginEnd;
        } else if (a.startMarginAuto || a.endMarginAuto) {
            (a.startMarginAuto ? a.marginStart : a.marginEnd) = float(free);
            outer += float(free);
        }
        top = startValue;
    } else {
        a.zeroAutoMargins();
        double current = double(a.content) + a.extras();
        if (!startAuto && endAuto) {
            outer = sizeAuto ? current : specifiedOuter();
            top = startValue;
        } else if (!startAuto && !endAuto) {
            if (!replaced) {
                // With both insets set and an auto size, the box stretches to fill the gap between
                // them. A replaced box keeps its content size instead and leaves the rest to auto
                // margins.
                outer = cb - startValue - endValue;
            } else {
                double kept = a.content;
                double free = cb - startValue - endValue - kept - a.extras();
                if (a.horizontal ? free != 0 : free > 0)
                    a.shareAmongAutoSides(free);
                outer = a.extras() + kept;
            }
            if (!a.maxSize.IsPredefined) {
                double limit = a.maxSize.Resolve(a.containing);
                double inner = outer - a.extras();
                if (limit < inner) {
                    // Space cut off by the maximum goes to auto margins. With a containing size of
                    // 500, insets of 50, no padding or borders and a maximum of 300, the 400
                    // shrinks to 300, each of two auto margins gets 50 and the content starts at
                    // 100.
                    a.shareAmongAutoSides(inner - limit);
                    outer = a.extras() + limit;
                }
            }
            top = startValue;
        } else if (startAuto && !endAuto) {
            outer = sizeAuto ? current : specifiedOuter();
            // Anchored from the end edge: containing 300, outer 50 and end inset 10 give a top of
            // 240.
            top = cb - outer - endValue;
        } else {
            outer = sizeAuto ? current : specifiedOuter();
            // Takes off what leading() adds back below, so the content edge stays exactly at
            // staticPos.
            top = a.staticPos - (double(a.marginStart) + a.paddingStart + a.borderStart);
        }
    }
    float before = a.content;
    float inner = float(outer - a.extras());
    position = float(top + a.leading());
    a.content = inner;
    return inner != before;
}

// An empty rectangle still counts as a point: uniting {0,0,0,0} with a box at 50,50 stretches the
// result back to the origin. Callers therefore start from a rectangle that belongs to the box.
void unite(TGlimraPosition& r, double x, double y, double width, double height) {
    double left = std::min(double(r.x), x), topEdge = std::min(double(r.y), y);
    double right = std::max(double(r.x) + r.width, x + width);
    double bottom = std::max(double(r.y) + r.height, y + height);
    r = {float(left), float(topEdge), float(right - left), float(bottom - topEdge)};
}

} // namespace

// Each item clears its own list before descending, so descendants register into a fresh one. The
// lists come out in tree order, a box before its positioned descendants. The result tells whether
// the subtree holds an absolute or fixed box; relative ones are registered but do not count.
bool TGlimraRenderItem::CollectPositioned() {
    if (PositionedList())
        PositionedList()->clear();
    bool found = false;
    for (auto& child : Children) {
        uint8_t position = positionOf(*child);
        child->Positioned = position != cpStatic;
        if (child->Positioned)
            RegisterPositioned(child.get());
        if (position == cpAbsolute || position == cpFixed)
            found = true;
        // A leaf has nothing to collect unless a list is left from an earlier tree.
        if ((!child->Children.empty() || child->PositionedList()) && child->CollectPositioned())
            found = true;
    }
    return found;
}

// Climbs to the nearest non-static item, or to the root if there is none. Fixed boxes stop there
// too; their viewport placement is handled later. The list holds plain pointers while Children
// owns the items, so it must be collected again whenever the tree changes.
void TGlimraRenderItem::RegisterPositioned(TGlimraRenderItem* box) {
    if (positionOf(*this) == cpStatic && Parent) {
        Parent->RegisterPositioned(box);
        return;
    }
    if (!PositionedList())
        rare().PositionedList = std::make_unique<std::vector<TGlimraRenderItem*>>();
    PositionedList()->push_back(box);
}

// Gives the offset from the coordinates of the box's parent to those of its containing rectangle,
// by summing positions up the parent chain. For a fixed box the chain runs to the document's
// render root instead of this item.
void TGlimraRenderItem::StaticOffset(const TGlimraRenderItem& box, float& dx, float& dy) const {
    bool fixed = positionOf(box) == cpFixed;
    const TGlimraRenderItem* r = this;
    if (fixed) {
        TGlimraDocument* document = box.Element ? box.Element->Document() : nullptr;
        r = document ? document->GetRenderRoot() : nullptr;
    }
    double x = 0, y = 0;
    const TGlimraRenderItem* step = box.Parent;
    for (; step && step != r; step = step->Parent) {
        const uint8_t display = step->Element ? step->Element->Css().display : uint8_t(cdNone);
        // Rows and row groups are placed relative to their table, as their cells are.
        if (display == cdTableRow || display == cdTableRowGroup ||
            display == cdTableHeaderGroup || display == cdTableFooterGroup)
            continue;
        x += step->Pos.x;
        y += step->Pos.y;
    }
    if (r && step == r) {
        // Pos is a content edge, while the containing rectangle starts at the padding edge, so the
        // padding is added: a parent at 10 inside a padding of 5 gives 15. An unpositioned root
        // uses the viewport, hence its own position counts. The choice must match the one
        // LayoutPositioned makes for the containing size.
        if (!fixed && (r->Parent || (r->Element && r->Element->IsPositioned()))) {
            x += r->Padding().left;
            y += r->Padding().top;
        } else {
            x += r->Pos.x;
            y += r->Pos.y;
        }
    }
    dx = float(x);
    dy = float(y);
}

// Turns a specified width into a margin-box width. The minimum is applied after the maximum and so
// wins: width 200, maximum 150 and minimum 180 give 180.
float TGlimraRenderItem::OuterWidthFor(float width, float containingWidth) const {
    double size = width;
    if (Element) {
        const TGlimraCssProperties& css = Element->Css();
        if (!css.maxWidth.IsPredefined) {
            float limit = css.maxWidth.Resolve(containingWidth);
            if (limit < size)
                size = limit;
        }
        if (!css.minWidth.IsPredefined) {
            float limit = css.minWidth.Resolve(containingWidth);
            if (limit > size)
                size = limit;
        }
    }
    size -= BoxSizingExtrasX();
    // Written as a negated test so that NaN becomes 0 as well as negative sizes.
    if (!(size > 0))
        size = 0;
    return float(size + HorizontalExtras());
}

// The vertical counterpart of OuterWidthFor, with the same order of limits; percentages resolve
// against the containing height.
float TGlimraRenderItem::OuterHeightFor(float height, float containingHeight) const {
    double size = height;
    if (Element) {
        const TGlimraCssProperties& css = Element->Css();
        if (!css.maxHeight.IsPredefined) {
            float limit = css.maxHeight.Resolve(containingHeight);
            if (limit < size)
                size = limit;
        }
        if (!css.minHeight.IsPredefined) {
            float limit = css.minHeight.Resolve(containingHeight);
            if (limit > size)
                size = limit;
        }
    }
    size -= BoxSizingExtrasY();
    if (!(size > 0))
        size = 0;
    return float(size + VerticalExtras());
}

// Places the boxes registered with this item, then recurses into each. A value of 1 skips fixed
// boxes here, 2 skips absolute ones, and 0 takes both; nested lists are run with 0. Lists must
// have been filled by CollectPositioned first.
void TGlimraRenderItem::LayoutPositioned(int32_t which) {
    if (!Parent)
        NewLayoutPass();
    if (!PositionedList())
        return;
    std::vector<TGlimraRenderItem*>& list = *PositionedList();
    for (TGlimraRenderItem* b : list) {
        const TGlimraCssProperties& css = b->Element->Css();
        bool fixed = css.position == cpFixed;
        bool handled = css.display != cdNone && ((css.position == cpAbsolute && which != 2) ||
                                                 (fixed && which != 1));
        if (handled) {
            TGlimraLayoutConstraints cb = TGlimraLayoutConstraints::Init();
            if (fixed || (!Parent && !(Element && Element->IsPositioned()))) {
                // Stays zero-sized when there is no document or container, so percentages and end
                // insets then resolve against 0.
                TGlimraPosition viewport{};
                TGlimraDocument* document = b->Element->Document();
                if (document && document->GetContainer())
                    document->GetContainer()->GetViewport(viewport);
                cb.Width.Value = viewport.width;
                cb.Height.Value = viewport.height;
            } else {
                // The containing rectangle is the padding box, content plus padding without
                // borders.
                cb.Width.Value = sum(double(Pos.width) + Padding().left, Padding().right);
                cb.Height.Value = sum(double(Pos.height) + Padding().top, Padding().bottom);
            }
            float ox = 0, oy = 0;
            StaticOffset(*b, ox, oy);
            bool replaced = b->Element->IsReplaced();
            TAxis vertical{css.top,
                           css.bottom,
                           css.height,
                           css.maxHeight,
                           isAuto(css.marginTop),
                           isAuto(css.marginBottom),
                           b->EditMargins().top,
                           b->EditMargins().bottom,
                           b->Padding().top,
                           b->Padding().bottom,
                           b->Borders().top,
                           b->Borders().bottom,
                           b->Pos.height,
                           cb.Height.Value,
                           sum(oy, b->Pos.y),
                           false};
            TAxis horizontal{css.left,
                             css.right,
                             css.width,
                             css.maxWidth,
                             isAuto(css.marginLeft),
                             isAuto(css.marginRight),
                             b->EditMargins().left,
                             b->EditMargins().right,
                             b->Padding().left,
                             b->Padding().right,
                             b->Borders().left,
                             b->Borders().right,
                             b->Pos.width,
                             cb.Width.Value,
                             sum(ox, b->Pos.x),
                             true};
            float height = cb.Height.Value, width = cb.Width.Value;
            bool changed = false;
            float y = 0, x = 0;
            // The non-short-circuit |= matters: both axes must be placed even when the first has
            // already reported a change.
            changed |= placeAxis(vertical, replaced,
                                 [&](float h) { return b->OuterHeightFor(h, height); }, y);
            changed |= placeAxis(horizontal, replaced,
                                 [&](float w) { return b->OuterWidthFor(w, width); }, x);
            b->Pos.x = x;
            b->Pos.y = y;
            // Placement worked in containing-rectangle coordinates, so the offset is taken off to
            // return to the parent's. A fixed box keeps viewport coordinates, which is why
            // UpdateFixedRect is later called for it with a zero origin.
            if (!fixed) {
                b->Pos.x = float(double(b->Pos.x) - ox);
                b->Pos.y = float(double(b->Pos.y) - oy);
            }
            if (changed) {
                TGlimraPosition kept = b->Pos;
                TGlimraLayoutConstraints given = TGlimraLayoutConstraints::WithSize(
                    cb, sum(b->Pos.width, b->BoxSizingExtrasX()),
                    sum(b->Pos.height, b->BoxSizingExtrasY()), 3);
                // Layout is given the outer corner, so margin, padding and border come off the
                // content edge. The placed rectangle is restored afterwards, so placement has the
                // last word on position and size.
                b->Layout(float(double(b->Pos.x) - b->Margins().left - b->Padding().left -
                                b->Borders().left),
                          float(double(b->Pos.y) - b->TopExtras()), given, nullptr, true);
                b->Pos = kept;
                // The layout merged back and cut text runs anew, which the lists below may
                // hold (text takes its parent's position): register the boxes again.
                b->CollectPositioned();
            }
            if (fixed) {
                TGlimraPosition rect = b->Pos;
                b->UpdateFixedRect(rect, 0, 0);
                if (TGlimraDocument* document = b->Element->Document())
                    document->AddFixedBox(rect);
            }
        }
        // Runs after b has its final size, since b is the containing box for its own list.
        b->LayoutPositioned(0);
    }
    // stable: a box passes its predecessor only while that one's z-index is greater
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && list[j - 1]->Element->Css().GetZIndex() >
                                        list[j]->Element->Css().GetZIndex();
             --j)
            std::swap(list[j - 1], list[j]);
}

// Grows rect to cover this item's border box and its visible descendants. x and y are the origin
// of the parent's content box, in the coordinates of rect.
void TGlimraRenderItem::UpdateFixedRect(TGlimraPosition& rect, float x, float y) const {
    if (Excluded || !Element || Element->Css().display == cdNone)
        return;
    TGlimraMatrix m;
    const bool transformed = ComputeTransformMatrix(x, y, m);
    if (transformed && IsDegenerateMatrix(m))
        return; // paints nothing
    TGlimraPosition local = {float(double(x) + Pos.x - Padding().left - Borders().left),
                             float(double(y) + Pos.y - Padding().top - Borders().top),
                             float(double(Pos.width) + Padding().left + Padding().right +
                                   Borders().left + Borders().right),
                             float(double(Pos.height) + Padding().top + Padding().bottom +
                                   Borders().top + Borders().bottom)};
    // A transformed box gathers its untransformed rectangle first.
    TGlimraPosition& target = transformed ? local : rect;
    if (!transformed)
        unite(rect, local.x, local.y, local.width, local.height);
    // Descendants of a box with any other overflow do not extend the rectangle. Fixed children are
    // skipped because their positions are relative to the viewport, not to this item.
    if (Element->Css().overflow == kOverflowVisible)
        for (const auto& child : Children)
            if (positionOf(*child) != cpFixed)
                child->UpdateFixedRect(target, sum(x, Pos.x), sum(y, Pos.y));
    if (!transformed)
        return;
    // The bounding box of the four corners mapped through the matrix.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int corner = 0; corner < 4; ++corner) {
        float px = 0, py = 0;
        // Bit 0 of the corner picks the right edge and bit 1 the bottom one, so 0 is top left and
        // 3 is bottom right.
        TGlimraMatrix::TransformPoint(m, corner & 1 ? local.x + local.width : local.x,
                                      corner & 2 ? local.y + local.height : local.y, px, py);
        // The first corner sets the bounds instead of being compared with the initial zeros, which
        // would pull the box towards the origin.
        left = corner ? std::min(left, double(px)) : px;
        right = corner ? std::max(right, double(px)) : px;
        top = corner ? std::min(top, double(py)) : py;
        bottom = corner ? std::max(bottom, double(py)) : py;
    }
    unite(rect, left, top, right - left, bottom - top);
}
