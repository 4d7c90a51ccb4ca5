/*
 * Stacks a block's children from top to bottom, with y as the running bottom margin edge in this
 * box's content coordinates and pending as the bottom margin already counted in y. LayoutContent
 * places a child, corrects its position once its collapsed margins and the floats are known, then
 * moves y past it. Floats go into the formatting context shared with the other boxes, so a box
 * that is moved must take its floats along. Vertical alignment and the baselines work afterwards
 * from the child positions, and settle the layout before reading them.
 */
#include "Glimra.RenderBlockContext.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kAuto = 2;
constexpr uint8_t kVerticalAlignMiddle = 5, kVerticalAlignBottom = 6;

bool isOutOfFlow(const TGlimraElement& element) {
    uint8_t position = element.Css().position;
    return position == cpAbsolute || position == cpFixed;
}

// Only the predefined keyword 0 counts as auto; a length or another keyword keeps the width that
// was asked for.
bool autoWidth(const TGlimraElement& element) {
    const TGlimraCssLength& width = element.Css().width;
    return width.IsPredefined && width.Keyword == 0;
}

// Replaced elements, formatting-context roots and tables keep beside floats.
bool avoidsFloats(const TGlimraElement& element) {
    return element.IsReplaced() || element.EstablishesBlockContext() ||
           element.Css().display == cdTable;
}

// Pos is the corner of the content box, so margin, border and padding are taken off to reach the
// margin edge. The sum runs in double and is rounded to float once.
float marginBoxTop(const TGlimraRenderItem& item) {
    return float(double(item.Pos.y) - item.TopExtras());
}

float marginBoxLeft(const TGlimraRenderItem& item) {
    return float(double(item.Pos.x) - item.Margins().left - item.Padding().left -
                 item.Borders().left);
}

// The floats placed inside a box that moves sideways after its layout go along with it, put
// back in the order of their new edges.
void moveFloatsSideways(TGlimraFormattingContext& f, const TGlimraRenderItem& box, float dx) {
    // The entries are copied out before they are removed, since the copies are what gets shifted
    // and stored again. A box moved 150 to the right takes a float at x 0 to x 150.
    std::vector<TGlimraFloatedBox> own;
    f.CollectFloats(&box, true, 0, own);
    if (own.empty())
        return;
    f.RemoveFloatsOf(&box);
    for (TGlimraFloatedBox& floated : own) {
        floated.Rectangle.x = float(double(floated.Rectangle.x) + dx);
        f.PutFloat(floated);
    }
}

} // namespace

std::unique_ptr<TGlimraRenderItem> TGlimraRenderBlockContext::CloneForElement() const {
    return std::make_unique<TGlimraRenderBlockContext>(Element);
}

float TGlimraRenderBlockContext::LayoutContent(float, float, bool secondPass,
                                               const TGlimraLayoutConstraints& k,
                                               TGlimraFormattingContext* f) {
    const float r = k.RenderWidth.Value;
    float y = 0, pending = 0, widest = 0;
    bool atTop = true;
    TGlimraRenderItem* last = nullptr;
    const float ownMarginTop = Margins().top;
    float top = ownMarginTop;
    const bool collapseTop = CanCollapseTopMargin();
    // A throwaway first pass that has reached the width it needs lays no more children out:
    // its result only grows, and the pass that follows lays every child out again and collapses
    // the margins at the top and bottom afresh.
    const float enough = widthEnoughForFirstPass();

    for (auto& owned : Children) {
        TGlimraRenderItem& c = *owned;
        if (!c.Element)
            continue;
        const TGlimraElement& element = *c.Element;
        // Out-of-flow children got their layout in the first pass and take no room in the flow, so
        // a second pass leaves them alone.
        if (secondPass && isOutOfFlow(element))
            continue;
        // A float can widen the result but does not advance y, so the next in-flow child starts at
        // the same height beside it.
        if (element.IsFloated()) {
            widest = std::max(widest, PlaceFloat(this, &c, y, k, f));
            continue;
        }
        if (element.Css().display == cdNone)
            continue;
        if (isOutOfFlow(element)) {
            // The box is laid out at the place it would have had in the flow. With an auto width
            // that came out wider than its content needs, it is laid out again at the needed width
            // w; y stays as it is.
            float w = c.Layout(0, y, k, f, false);
            if (c.OuterWidth() > w && autoWidth(element))
                c.Layout(0, y, TGlimraLayoutConstraints::WithWidth(k, w, 0), f, false);
            continue;
        }

        y = f->ClearPosition(TGlimraElementClear(std::min<uint8_t>(element.Css().clear, ecBoth)),
                             efNone, y);
        float available = r, offsetX = 0, edge = r;
        top = Margins().top;
        c.ResolveBoxEdges(k.Width.Value);
        const bool avoids = avoidsFloats(element);
        if (avoids) {
            // The left margin may lie under the float: with a float edge at 100 and a margin of 20
            // the offset is 80, so the border starts at 100. Only an auto width shrinks to the
            // room that is left; a fixed width is checked against edge after the layout.
            float l = 0, rr = 0;
            f->LineEdgesAt(y, r, l, rr);
            if (l != 0)
                offsetX = float(double(l) - c.Margins().left);
            if (rr != r)
                edge = float(double(rr) + c.Margins().right);
            if (autoWidth(element))
                available = float(double(edge) - l);
        }
        // m0 is the top margin before the child's layout, which may raise it when margins of its
        // own children collapse into it. At the top of a collapsing parent the margin leaves the
        // content box and goes into top; elsewhere it overlaps pending, so margins of 20 and 30
        // leave a gap of 30.
        const float y0 = y, m0 = c.Margins().top;
        if (atTop && collapseTop) {
            if (m0 > 0) {
                y = float(double(y) - m0);
                top = std::max(top, m0);
            }
        } else if (m0 > 0) {
            y = float(double(y) - std::min(pending, m0));
        }
        float w = c.Layout(offsetX, y, TGlimraLayoutConstraints::WithWidth(k, available, 0), f,
                           false);
        // An auto-width table that needs less than the available width is laid out again at just
        // that width.
        if (element.Css().display == cdTable && autoWidth(element) && w < available)
            w = c.Layout(offsetX, y, TGlimraLayoutConstraints::WithWidth(k, w, 0), f, false);

        const float m1 = c.Margins().top;
        if (m1 > m0) {
            // d is the extra overlap the grown margin earns. With pending 20, m0 10 and m1 30, the
            // box was raised by 10 and now goes up 10 more, which leaves a gap of 30. The first
            // child of a parent that does not collapse has nothing to overlap, so d stays 0.
            float d = 0;
            if (atTop && collapseTop) {
                d = float(double(m1) - m0);
                top = std::max(top, m1);
            } else if (!atTop) {
                d = float(double(std::min(pending, m1)) - (m0 > 0 ? std::min(pending, m0) : 0));
            }
            if (d > 0) {
                c.ShiftY(-d);
                y = float(double(y) - d);
            }
            // The floats the child placed were stored against its content top below the old
            // margin; the box now ends m1 - m0 lower, less what it moved up.
            const float stale = float(double(m1) - m0 - d);
            if (stale != 0)
                f->ShiftFloatsOf(stale, &c);
        }

        // A box that does not fit beside the floats goes down to where its outer width has room.
        // It then no longer touches the parent's top, so its margin is taken back out of top.
        if (avoids && double(marginBoxLeft(c)) + c.OuterWidth() > edge) {
            float outer = c.OuterWidth();
            float y1 = f->FindSpaceY(y, outer, outer);
            if (y1 != y) {
                float l = 0, rr = 0;
                f->LineEdgesAt(y1, outer, l, rr);
                c.Pos.x = float(double(c.Pos.x) + l - marginBoxLeft(c));
                c.ShiftY(float(double(y1) - marginBoxTop(c)));
                y = y1; // the flow goes on below the moved box's bottom margin edge
                if (atTop && collapseTop)
                    top = ownMarginTop;
            }
        }

        // The box moves by what its left margin changed, so a margin that was not auto
        // before (-webkit-* alignment) is not counted twice.
        const float marginLeft = c.Margins().left;
        c.ResolveAutoMargins(available);
        if (c.Margins().left != marginLeft) {
            const float dx = float(double(c.Margins().left) - marginLeft);
            c.Pos.x = float(double(c.Pos.x) + dx);
            moveFloatsSideways(*f, c, dx);
        }
        widest = std::max(widest, w);
        EditMargins().top = top;

        bool empty = c.Pos.height == 0 && c.Padding().top == 0 && c.Padding().bottom == 0 &&
                     c.Borders().top == 0 && c.Borders().bottom == 0;
        // With y0 100, pending 10 and margins of 30 and 20, grown is 30, y becomes 120 and pending
        // 30. A next sibling with a margin of 25 then starts at 95 with its border at 120. The box
        // leaves atTop and last unchanged.
        if (empty) {
            // The empty box's margins collapse through it: into this box's top margin while at
            // its top, else into the margin carried to the next sibling.
            float grown = std::max({pending, m1, c.Margins().bottom});
            if (atTop && collapseTop) {
                top = std::max(top, grown);
                EditMargins().top = top;
                y = y0;
            } else {
                y = float(double(y0) + grown - pending);
                pending = grown;
            }
        } else {
            y = float(double(y) + c.OuterHeight());
            pending = c.Margins().bottom;
            last = &c;
            atTop = false;
        }
        // The relative offset comes after y has advanced, so it moves the box without moving its
        // siblings.
        c.ApplyRelativeOffset(k);
        // Once atTop is false no later child can change this box's top margin, so leaving here
        // loses only the height, which stays unset.
        if (widest >= enough && !atTop)
            return widest;
    }

    if (k.Height.Kind == kAuto || k.Height.Value <= 0 || Element->Css().display == cdTableCell) {
        float height = y;
        // The last margin moves from the content to this box: with pending 30 and an own bottom
        // margin of 10, the height loses 30 and the own margin becomes 30. The last child's margin
        // is cleared so that it does not count in both places.
        if (CanCollapseBottomMargin()) {
            height = float(double(height) - pending);
            EditMargins().bottom = std::max(Margins().bottom, pending);
            if (last)
                last->EditMargins().bottom = 0;
        }
        Pos.height = height;
    } else {
        Pos.height = k.Height.Value;
    }
    return widest;
}

void TGlimraRenderBlockContext::AlignContentVertically() {
    SettleLayout();
    if (Children.empty())
        return;
    // The lowest margin edge among the children decides the free space. With a height of 100 and a
    // bottom of 60, middle shifts them by 20 and bottom by 40; other alignments leave them at the
    // top, as does content that fills or overflows the box.
    double bottom = 0;
    for (const auto& child : Children)
        bottom = std::max(bottom, double(marginBoxTop(*child)) + child->OuterHeight());
    if (!(bottom < Pos.height))
        return;
    uint8_t align = Element ? Element->Css().verticalAlign : 0;
    float shift = 0;
    if (align == kVerticalAlignMiddle)
        shift = float((Pos.height - bottom) * 0.5);
    else if (align == kVerticalAlignBottom)
        shift = float(Pos.height - bottom);
    if (shift == 0)
        return;
    for (auto& child : Children)
        child->ShiftY(shift);
    forgetLayoutState();
}

// The child's position is relative to the content box, so TopExtras makes the result count from
// this box's own top margin edge, as the child's baseline does from its own.
float TGlimraRenderBlockContext::baselineOf(const TGlimraRenderItem& child, bool first) const {
    return float(double(marginBoxTop(child)) + TopExtras() +
                 (first ? child.FirstBaseline() : child.LastBaseline()));
}

float TGlimraRenderBlockContext::FirstBaseline() const {
    SettleLayout();
    for (const auto& child : Children)
        if (child->Element && child->Element->Css().display != cdNone &&
            !isOutOfFlow(*child->Element))
            return baselineOf(*child, true);
    // Without a child to take a baseline from, the bottom border edge serves.
    return float(double(OuterHeight()) - Margins().bottom);
}

float TGlimraRenderBlockContext::LastBaseline() const {
    SettleLayout();
    for (auto it = Children.rbegin(); it != Children.rend(); ++it)
        if ((*it)->Element && (*it)->Element->Css().display != cdNone &&
            !isOutOfFlow(*(*it)->Element))
            return baselineOf(**it, false);
    return float(double(OuterHeight()) - Margins().bottom);
}
