// Painting in stacking order: negative z levels, block backgrounds, floats, inline content, then
// z levels 0 and up; with overflow clips, opacity groups, 2-D transforms, sticky offsets and the
// overlay scroll thumbs.

#include "Glimra.RenderItem.h"

#include "Glimra.BackgroundLayer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.Matrix.h"
#include "Glimra.ScrollView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr uint8_t kOverflowVisible = 0;
constexpr uint8_t kVisibilityVisible = 0;
constexpr int32_t kAutoKeyword = 0;
using Glimra::RenderItem::kPhaseBlocks, Glimra::RenderItem::kPhaseFloats,
    Glimra::RenderItem::kPhaseInline, Glimra::RenderItem::kPhasePositioned;
// The thumb is 6 thick and starts 8 in from the far content edge, so a gap of 2 is left beyond it.
// A radius of 3, half the thickness, rounds its ends fully.
constexpr float kThumbThickness = 6, kThumbInset = 8, kThumbMinimum = 24, kThumbRadius = 3;

// The keyword counts only while IsPredefined is set; a plain numeric length is never auto,
// whatever its Keyword holds.
bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

// Adds in double and rounds to float once, as the longer coordinate sums below do.
float sum(double a, double b) { return float(a + b); }

// Gives null for an item with no element or document, so callers test the container before they
// clip, transform or scroll.
TGlimraContainer* containerOf(const TGlimraRenderItem& item) {
    TGlimraDocument* document = item.Element ? item.Element->Document() : nullptr;
    return document ? document->Container : nullptr;
}

bool isAtomicInline(uint8_t display) {
    return display == cdInlineBlock || display == cdInlineFlex || display == cdInlineGrid;
}

// An item without an element counts as hidden too. Painting skips a hidden item together with its
// subtree.
bool hidden(const TGlimraRenderItem& item) {
    return item.Excluded || !item.Element || item.Element->Css().display == cdNone;
}

// Table boxes whose children are placed in the table's content coordinates.
bool isTablePart(uint8_t display) {
    return display == cdTableRowGroup || display == cdTableHeaderGroup ||
           display == cdTableFooterGroup || display == cdTableRow ||
           display == cdTableColumn || display == cdTableColumnGroup;
}

// A table's rows, row groups and columns hold their boxes in the table's coordinates; such
// boxes outside a table are laid out, painted and hit like any block.
bool inTableCoordinates(const TGlimraRenderItem& box) {
    const TGlimraRenderItem* parent = box.Parent;
    if (!box.Element || !isTablePart(box.Element->Css().display) || !parent || !parent->Element)
        return false;
    const uint8_t display = parent->Element->Css().display;
    // The recursion climbs through nested parts: a row in a row group in a table is accepted
    // through the group, while the same row and group inside a plain block end at the block and
    // give false.
    return display == cdTable || display == cdInlineTable || inTableCoordinates(*parent);
}

// The distinct z-index values of the listed boxes, ascending.
std::vector<int32_t> zLevels(const std::vector<TGlimraRenderItem*>& boxes,
                             const TGlimraRenderItem* inside, const TGlimraRenderItem* root) {
    // With inside null each listed box that has an element counts. Otherwise only descendants of
    // inside do, which lets an opacity group pick its own boxes out of a list kept by an ancestor.
    std::vector<int32_t> levels;
    for (const TGlimraRenderItem* box : boxes) {
        if (!box->Element)
            continue;
        if (inside) {
            // The climb starts at the parent, so inside itself is not counted. It stops at inside,
            // at root or past the top, and only the first of these keeps the box.
            const TGlimraRenderItem* step = box->Parent;
            while (step && step != inside && step != root)
                step = step->Parent;
            if (step != inside)
                continue;
        }
        levels.push_back(box->Element->Css().GetZIndex());
    }
    std::sort(levels.begin(), levels.end());
    // A repeated value would paint its whole level twice, because one pass paints each box of that
    // level. Values 2, -1, 2 become -1, 2.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

// Opens an opacity layer below 1.0 and closes it when asked or at the end of the scope.
class TOpacityLayer {
public:
    TOpacityLayer(TGlimraContainer* container, float opacity) {
        // With no container, or at opacity 1 and above, nothing is pushed and m_container stays
        // null, so Close has nothing to pop.
        if (container && opacity < 1.0f) {
            container->PushOpacity(opacity);
            m_container = container;
        }
    }
    ~TOpacityLayer() { Close(); }
    TOpacityLayer(const TOpacityLayer&) = delete;
    TOpacityLayer& operator=(const TOpacityLayer&) = delete;
    void Close() {
        if (m_container)
            m_container->PopOpacity();
        // Forgetting the container makes a second Close harmless; the destructor calls it again
        // after an explicit close.
        m_container = nullptr;
    }

private:
    TGlimraContainer* m_container = nullptr;
};

// Negative levels, the three flow phases, then the levels from 0 up.
void paintLevels(TGlimraRenderItem& box, TGlimraDrawHandle target, float x, float y,
                 const TGlimraPosition& clip, const std::vector<int32_t>& levels) {
    // Relies on ascending levels: for -2, 0, 3 it paints -2, then the flow phases, then 0 and 3.
    // Flow phases get z as 0 because only the positioned phase compares it.
    for (int32_t z : levels)
        if (z < 0)
            box.PaintChildren(target, x, y, clip, kPhasePositioned, z);
    for (int phase = kPhaseBlocks; phase <= kPhaseInline; ++phase)
        box.PaintChildren(target, x, y, clip, phase, 0);
    for (int32_t z : levels)
        if (z >= 0)
            box.PaintChildren(target, x, y, clip, kPhasePositioned, z);
}

} // namespace

// Paints the contents only; the caller has already drawn the item's own box. Floats and atomic
// inlines pass withLayers as false, and their positioned descendants are reached later by the
// positioned phase of the enclosing context.
void TGlimraRenderItem::Paint(TGlimraDrawHandle target, float x, float y,
                              const TGlimraPosition& clip, bool withLayers) {
    ++rare().PaintCount;
    if (hidden(*this))
        return;
    if (!withLayers || !PositionedList() || PositionedList()->empty()) {
        for (int phase = kPhaseBlocks; phase <= kPhaseInline; ++phase)
            PaintChildren(target, x, y, clip, phase, 0);
        return;
    }
    paintLevels(*this, target, x, y, clip, zLevels(*PositionedList(), nullptr, nullptr));
}

// Serves opacity groups that are not positioned themselves. Their positioned descendants are
// listed on an ancestor, so the levels are taken from there and narrowed to this subtree.
void TGlimraRenderItem::PaintStackingContext(TGlimraDrawHandle target, float x, float y,
                                             const TGlimraPosition& clip) {
    TGlimraRenderItem* root = Parent;
    // Stops at the nearest positioned ancestor, or at the topmost item when there is none. For an
    // item without a parent root is null, and only the flow phases are painted.
    while (root && !root->Positioned && root->Parent)
        root = root->Parent;
    std::vector<int32_t> levels;
    if (root && root->PositionedList())
        levels = zLevels(*root->PositionedList(), this, root);
    paintLevels(*this, target, x, y, clip, levels);
}

namespace {

// The current layout pass of PaintExtent; 0 is never one.
std::atomic<uint32_t> g_layoutPass{1};

} // namespace

// Makes the extents and child bands kept by items with children stale at once, without walking the
// tree. Geometry changed without this call would go on being culled by the old extents.
void TGlimraRenderItem::NewLayoutPass() {
    // fetch_add returns the old value, so the test is true just when the counter has wrapped to 0;
    // the second step moves it on to 1.
    if (g_layoutPass.fetch_add(1) + 1 == 0)
        g_layoutPass.fetch_add(1);
}

uint32_t TGlimraRenderItem::LayoutPass() { return g_layoutPass.load(std::memory_order_relaxed); }

// Works out the vertical span in the coordinates Pos is given in. low above high means nothing is
// painted; a false result means the span can't be relied on and the box must not be culled by it.
// reach is kept apart because only painting needs it.
bool TGlimraRenderItem::workOutExtent(double& low, double& high, double& reach) const {
    reach = 0;
    if (hidden(*this)) {
        low = 1, high = 0; // nothing painted
        return true;
    }
    const TGlimraCssProperties& css = Element->Css();
    // Any of these can put paint outside the span measured from the layout box. An unbounded box
    // also makes its ancestors unbounded, up to one that clips its overflow.
    bool bounded = !css.HasTransform() && css.position == cpStatic && css.outlineWidth <= 0 &&
                   css.display != cdListItem;
    // Glyphs and decorations may reach past the line: one font size each way.
    reach = std::max(0.0f, css.GetFontSize());
    low = double(Pos.y) - Padding().top - Borders().top;
    high = double(Pos.y) + Pos.height + Padding().bottom + Borders().bottom;
    // Fragments share the coordinates of Pos, so each is widened by the same padding and borders
    // and merged without a shift.
    for (const TGlimraPosition& fragment : Fragments()) {
        low = std::min(low, double(fragment.y) - Padding().top - Borders().top);
        high = std::max(high,
                        double(fragment.y) + fragment.height + Padding().bottom + Borders().bottom);
    }
    // A box that clips its overflow vertically paints nothing of it outside (an inline box
    // clips nothing). Rows and row groups hold boxes in the table's coordinates and clip
    // nothing: the table reaches its cells past them. A scroll view may be scrolled anywhere in
    // its range before the next layout.
    const bool tablePart = inTableCoordinates(*this);
    const bool clips = css.overflow != kOverflowVisible && css.display != cdInline && !tablePart;
    const double shift = tablePart ? 0 : double(Pos.y);
    const double range = ScrollView() && !tablePart ? ScrollView()->MaxScrollY() : 0;
    for (size_t i = 0; bounded && !clips && i < Children.size(); ++i) {
        float childTop = 0, childBottom = 0, childReach = 0;
        if (!Children[i]->Extent(childTop, childBottom, childReach))
            bounded = false;
        else if (childTop <= childBottom) {
            // Scrolling only moves content up, so the range lowers low and leaves high alone. With
            // shift 100, range 50 and a child at 10 to 30, the span must cover 60 to 130.
            low = std::min(low, shift - range + childTop);
            high = std::max(high, shift + childBottom);
            reach = std::max(reach, double(childReach));
        }
    }
    // Room for the rounding of points mapped down the tree.
    const double room = 1e-5 * (std::fabs(low) + std::fabs(high) + std::fabs(shift) + range);
    low -= room;
    high += room;
    // A NaN or infinite edge would make the culling comparisons meaningless, so such a box is
    // reported as unbounded.
    return bounded && std::isfinite(low) && std::isfinite(high);
}

// Items with children keep their result for the layout pass. Without that, asking at each level of
// the tree would walk the same subtrees again and again.
bool TGlimraRenderItem::Extent(float& top, float& bottom, float& reach) const {
    double low = 0, high = 0, far = 0;
    if (Children.empty()) { // cheap enough to work out each time
        const bool bounded = workOutExtent(low, high, far);
        top = float(low);
        bottom = float(high);
        reach = float(far);
        return bounded;
    }
    TRareFields& kept = rare();
    const uint32_t pass = LayoutPass();
    if (kept.ExtentPass != pass) {
        kept.ExtentPass = pass;
        // The entry reads as unbounded until the work is done, so a result that was never finished
        // can't cause a box to be skipped.
        kept.ExtentBounded = false;
        const bool bounded = workOutExtent(low, high, far);
        // The bands were built from the children's extents of an earlier pass, so they go when the
        // extent is renewed; childBands builds them again on demand.
        kept.ChildBands.reset();
        kept.ExtentBounded = bounded;
        kept.ExtentTop = float(low);
        kept.ExtentBottom = float(high);
        kept.ExtentReach = float(far);
    }
    top = kept.ExtentTop;
    bottom = kept.ExtentBottom;
    reach = kept.ExtentReach;
    return kept.ExtentBounded;
}

bool TGlimraRenderItem::PaintExtent(float& top, float& bottom) const {
    float reach = 0;
    const bool bounded = Extent(top, bottom, reach);
    // An empty span, top 1 and bottom 0, is left as it is, so widening can't turn it into a real
    // one.
    if (top <= bottom) {
        top = float(double(top) - reach);
        bottom = float(double(bottom) + reach);
    }
    return bounded;
}

// Leaves reach out: a point is tested against the boxes, not against glyphs that overhang them.
bool TGlimraRenderItem::HitExtent(float& top, float& bottom) const {
    float reach = 0;
    return Extent(top, bottom, reach);
}

// Returns null for short child lists, and the caller then goes through the full list. The bands
// hold hit extents, with the largest reach beside them, so one index serves both painting and hit
// testing.
const TGlimraExtentBands* TGlimraRenderItem::childBands() const {
    constexpr size_t kMany = 32; // fewer children are simply each tested
    if (Children.size() < kMany)
        return nullptr;
    float unused = 0;
    // Must come before the bands are looked at: in a new pass it drops the old ones, which could
    // otherwise pass the Built test when the child count has not changed.
    HitExtent(unused, unused); // refreshes the bands below with the pass
    std::unique_ptr<TGlimraExtentBands>& bands = rare().ChildBands;
    if (!bands || !bands->Built(Children.size())) {
        bands = std::make_unique<TGlimraExtentBands>();
        bands->Build(Children.size(), [this](size_t i, float& top, float& bottom) {
            return Children[i]->HitExtent(top, bottom);
        });
        for (const auto& child : Children) {
            float top = 0, bottom = 0, reach = 0;
            // Only bounded children add to Reach; the reach of an unbounded one says nothing
            // useful about where it paints.
            if (child->Extent(top, bottom, reach))
                bands->Reach = std::max(bands->Reach, reach);
        }
    }
    return bands.get();
}

// Takes a span in this item's content coordinates and gives the half-open index range first to
// last. The range may still hold children that miss the span, so painting tests each one again.
void TGlimraRenderItem::childrenMeeting(double top, double bottom, size_t& first, size_t& last,
                                        bool painting) const {
    first = 0;
    last = Children.size();
    if (const TGlimraExtentBands* bands = childBands()) {
        // Bands know only hit extents, so the query is widened instead: a span of 300 to 400 with
        // Reach 20 asks for 280 to 420, which finds text overhanging from a box just outside.
        const double reach = painting ? bands->Reach : 0;
        bands->Meeting(top - reach, bottom + reach, Children.size(), first, last);
    }
}

// Paints one phase for the children and, through them, the subtree. x and y are the origin that
// Pos is measured from; a box painted as a unit is finished in its own phase and not entered in
// the others.
void TGlimraRenderItem::PaintChildren(TGlimraDrawHandle target, float x, float y,
                                      const TGlimraPosition& clip, int phase, int32_t z) {
    if (!Element)
        return;
    TGlimraContainer* container = containerOf(*this);
    const TGlimraCssProperties& css = Element->Css();
    float scrollX = ScrollView() ? ScrollView()->GetScrollX() : 0;
    float scrollY = ScrollView() ? ScrollView()->GetScrollY() : 0;
    // The children's origin is the content corner less the scroll offset. The clip and the thumbs
    // below leave the scroll out, since they stay in place while the content moves.
    const float cx = float(double(x) + Pos.x - scrollX);
    const float cy = float(double(y) + Pos.y - scrollY);

    bool clipped = false;
    if ((css.overflow != kOverflowVisible || css.overflowX != kOverflowVisible) &&
        css.display != cdInline && container) {
        TGlimraPosition k{float(double(x) + Pos.x - Padding().left),
                          float(double(y) + Pos.y - Padding().top),
                          float(double(Pos.width) + Padding().left + Padding().right),
                          float(double(Pos.height) + Padding().top + Padding().bottom)};
        TGlimraBorderRadii radii;
        if (css.overflow == kOverflowVisible) {
            // Only the horizontal overflow is clipped here, so the rectangle is stretched by a
            // million units up and down and the radii stay empty; rounded corners would cut
            // vertically as well.
            k.y = float(double(k.y) - 1e6);
            k.height = float(double(k.height) + 2e6);
        } else {
            // Radii are resolved against the border box, the size they are defined on, and then
            // shrunk by the borders to fit the padding box used as the clip.
            radii = Glimra::CssProperties::ResolveBorderRadii(
                css.cornerRadii, float(double(k.width) + Borders().left + Borders().right),
                float(double(k.height) + Borders().top + Borders().bottom));
            radii.Deflate(Borders());
        }
        container->SetClip(k, radii);
        clipped = true;
    }

    size_t first = 0, last = 0;
    // Moves the clip into content coordinates: a clip from 500 to 600 with cy at 200 asks for
    // children between 300 and 400.
    childrenMeeting(double(clip.y) - cy, double(clip.y) + clip.height - cy, first, last, true);
    for (size_t index = first; index < last; ++index) {
        TGlimraRenderItem& child = *Children[index];
        if (hidden(child))
            continue;
        // A child that paints nothing inside the clip is passed over, subtree and all.
        float top = 0, bottom = 0;
        // Unbounded children are never skipped here, and a box that just touches the clip edge is
        // still painted.
        if (child.PaintExtent(top, bottom) &&
            (double(cy) + bottom < clip.y || double(cy) + top > double(clip.y) + clip.height))
            continue;
        const TGlimraElement& element = *child.Element;
        const TGlimraCssProperties& style = element.Css();
        const bool visible = child.IsPaintVisible();
        const bool inlineLevel = element.IsInlineLevel();
        const bool floated = element.IsFloated();
        const bool positioned = child.Positioned;
        const bool fixed = style.position == cpFixed;
        // A block in normal flow with opacity below 1 has to be blended as a whole, so the block
        // phase paints its entire subtree and the other phases pass it by.
        const bool group = style.opacity < 1.0f && !inlineLevel && !floated && !positioned;

        float dx = 0, dy = 0;
        if (!positioned && style.position == cpRelative) {
            // left wins over right and top over bottom when both are set. A right of 10 gives dx
            // -10, moving the box away from its right edge.
            dx = !isAuto(style.left) ? style.left.GetValue()
                 : !isAuto(style.right) ? -style.right.GetValue()
                                        : 0;
            dy = !isAuto(style.top) ? style.top.GetValue()
                 : !isAuto(style.bottom) ? -style.bottom.GetValue()
                                         : 0;
        } else if (style.position == cpSticky && phase == kPhasePositioned) {
            // cx and cy already contain the scroll offset, so the sticky shift is worked out anew
            // in each positioned pass, then stored on the child.
            child.GetStickyOffset(container, cx, cy, dx, dy);
            child.SetStickyOffset({dx, dy});
        }
        // Pos is shifted for the time of painting, so that the transform, the drawing and the
        // descendants all see the offset. It is put back at the end of the loop body; a continue
        // added in between would leave the box displaced.
        const TGlimraPosition saved = child.Pos;
        child.Pos.x = sum(child.Pos.x, dx);
        child.Pos.y = sum(child.Pos.y, dy);

        TGlimraMatrix m;
        // A fixed child is measured from the origin of the target, not from this box; its drawing
        // in the positioned phase uses the same zero origin.
        bool hasMatrix =
            style.HasTransform() && child.ComputeTransformMatrix(fixed ? 0 : cx, fixed ? 0 : cy, m);
        // A collapsed or unusable matrix suppresses the child and its subtree in each phase, since
        // both painting branches below require a usable one.
        bool degenerate = hasMatrix && IsDegenerateMatrix(m);
        bool transformed = false;
        // When the container can't transform, the child is still painted, at its untransformed
        // place.
        if (hasMatrix && !degenerate && container && container->SupportsTransforms()) {
            container->SaveState();
            container->PushTransform(m.a, m.b, m.c, m.d, m.e, m.f);
            transformed = true;
        }

        bool descend = !degenerate && !group;
        // Declared outside the switch because a plain inline box keeps its layer open while its
        // children are painted further down.
        std::unique_ptr<TOpacityLayer> layer;
        auto openLayer = [&] { layer = std::make_unique<TOpacityLayer>(container, style.opacity); };
        auto draw = [&](float ox, float oy) {
            // Invisibility withholds only the box's own drawing. The walk goes on, as a descendant
            // may be visible again.
            if (visible)
                child.Element->Draw(target, ox, oy, &clip, &child);
        };
        if (group && phase == kPhaseBlocks && !degenerate) {
            openLayer();
            draw(cx, cy);
            child.PaintStackingContext(target, cx, cy, clip);
            layer.reset();
        } else if (descend) {
            switch (phase) {
            case kPhaseBlocks:
                // Draws this box before the descent below, so a nested block's background lands on
                // top of its ancestor's.
                if (!inlineLevel && !floated && !positioned)
                    draw(cx, cy);
                break;
            case kPhaseFloats:
                if (floated && !positioned) {
                    openLayer();
                    draw(cx, cy);
                    // A float runs its own three flow phases at once, as a unit. Clearing descend
                    // keeps its content from being painted a second time.
                    child.Paint(target, cx, cy, clip, false);
                    layer.reset();
                    descend = false;
                }
                break;
            case kPhaseInline:
                if (inlineLevel && !floated && !positioned) {
                    openLayer();
                    draw(cx, cy);
                    // An atomic inline is painted whole like a float. Other inline boxes draw
                    // themselves and leave their children to the common descent.
                    if (isAtomicInline(style.display)) {
                        child.Paint(target, cx, cy, clip, false);
                        layer.reset();
                        descend = false;
                    }
                }
                break;
            case kPhasePositioned:
                // A positioned box of another level is neither drawn nor entered; its subtree
                // belongs to its own Paint call, made when its level comes.
                if (positioned && style.GetZIndex() == z) {
                    openLayer();
                    float ox = fixed ? 0 : cx, oy = fixed ? 0 : cy;
                    draw(ox, oy);
                    child.Paint(target, ox, oy, clip, true);
                    layer.reset();
                    descend = false;
                }
                break;
            default:
                break;
            }
        }
        if (descend) {
            if (phase == kPhasePositioned) {
                // Unpositioned boxes, floats and atomic inlines included, are searched here for
                // positioned descendants of level z.
                if (!positioned)
                    child.PaintChildren(target, cx, cy, clip, phase, z);
            } else if (!floated && !positioned && !isAtomicInline(style.display)) {
                child.PaintChildren(target, cx, cy, clip, phase, z);
            }
        }
        // The layer opened inside the saved state has to be popped before that state is restored.
        layer.reset();
        if (transformed)
            container->RestoreState();
        child.Pos.x = saved.x;
        child.Pos.y = saved.y;
    }

    if (clipped)
        container->DelClip();
    // Runs after the clip is removed and in the last flow phase, so the thumbs lie over the flow
    // content. Levels from 0 up are painted later and may cover them.
    if (phase == kPhaseInline && ScrollView() && container)
        PaintScrollbars(target, container,
                        {float(double(x) + Pos.x), float(double(y) + Pos.y), Pos.width,
                         Pos.height});
}

bool TGlimraRenderItem::IsPaintVisible() const {
    if (hidden(*this))
        return false;
    const TGlimraElement* element = Element;
    // Text takes the visibility of its parent element.
    if (element->IsText() && element->Parent())
        element = element->Parent();
    return element->Css().visibility == kVisibilityVisible;
}

// Builds the matrix as a move to the transform origin, the listed operations, and a move back, in
// the coordinates of x and y. Percentages refer to the border box.
bool TGlimraRenderItem::ComputeTransformMatrix(float x, float y, TGlimraMatrix& m) const {
    if (!Element || !Element->Css().HasTransform())
        return false;
    const TGlimraCssProperties& css = Element->Css();
    float w = float(double(Pos.width) + Padding().left + Padding().right + Borders().left +
                    Borders().right);
    float h = float(double(Pos.height) + Padding().top + Padding().bottom + Borders().top +
                    Borders().bottom);
    // With x 0, Pos.x 50, width 100, padding 5 and border 1 on each side, w is 112. An origin of
    // 50% gives 50 - 5 - 1 + 56 = 100, the middle of the box.
    float tx = float(double(x) + Pos.x - Padding().left - Borders().left +
                     css.transformOriginX.Resolve(w));
    float ty =
        float(double(y) + Pos.y - Padding().top - Borders().top + css.transformOriginY.Resolve(h));
    TGlimraMatrix result;
    TGlimraMatrix::Identity(result);
    for (const TGlimraTransformOp& op : css.transformOps) {
        TGlimraMatrix step;
        switch (op.Kind) {
        case tkTranslate:
            TGlimraMatrix::Translation(step, op.TranslateX.Resolve(w), op.TranslateY.Resolve(h));
            break;
        case tkScale:
            TGlimraMatrix::Scaling(step, op.m[0], op.m[1]);
            break;
        case tkRotate:
            TGlimraMatrix::Rotation(step, op.m[0]);
            break;
        case tkSkew:
            TGlimraMatrix::Skew(step, op.m[0], op.m[1]);
            break;
        case tkMatrix:
            step = {op.m[0], op.m[1], op.m[2], op.m[3], op.m[4], op.m[5]};
            break;
        default:
            // An unknown kind goes on to the next operation and leaves the result as it was; step
            // has not been filled in.
            continue;
        }
        // The output is the middle argument. A separate product keeps the multiplication from
        // writing over result while it is still an input.
        TGlimraMatrix product;
        TGlimraMatrix::Multiply(result, product, step);
        result = product;
    }
    TGlimraMatrix to, back, inner;
    TGlimraMatrix::Translation(to, tx, ty);
    TGlimraMatrix::Translation(back, -tx, -ty);
    TGlimraMatrix::Multiply(result, inner, back);
    TGlimraMatrix::Multiply(to, m, inner);
    return true;
}

bool TGlimraRenderItem::IsDegenerateMatrix(const TGlimraMatrix& m) {
    const double v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    // The limit covers the translation terms as well, and infinities fail it too.
    for (double value : v)
        if (std::isnan(value) || std::fabs(value) > 1e7)
            return true;
    double determinant = v[0] * v[3] - v[1] * v[2];
    double scale = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
    // The determinant is compared with the size of the entries, so a uniform shrink to 0.001 is
    // still usable: 1e-6 against 2e-15. Scaling one axis to 0 is degenerate, and the equality
    // catches the matrix whose four linear terms are all 0.
    return std::fabs(determinant) <= 1e-9 * scale;
}

bool TGlimraRenderItem::HasDegenerateTransform() const {
    TGlimraMatrix m;
    return ComputeTransformMatrix(0, 0, m) && IsDegenerateMatrix(m);
}

// Maps a point from the coordinates Pos is measured in back to where it lay before the transform,
// as hit testing needs. Without a transform the point is left unchanged.
void TGlimraRenderItem::InverseTransformPoint(float& x, float& y) const {
    TGlimraMatrix m, inverse;
    if (!ComputeTransformMatrix(0, 0, m))
        return;
    if (!TGlimraMatrix::Invert(m, inverse)) {
        // With no inverse the point is sent far away, where it meets no ordinary box.
        x = y = -1e20f;
        return;
    }
    float outX = 0, outY = 0;
    TGlimraMatrix::TransformPoint(inverse, x, y, outX, outY);
    x = outX;
    y = outY;
}

void TGlimraRenderItem::GetStickyOffset(TGlimraContainer* container, float x, float y,
                                        float& dx, float& dy) const {
    dx = dy = 0;
    if (!Parent || !Element)
        return;
    const TGlimraCssProperties& css = Element->Css();
    // These are the edges of the margin box, in the same scrolled coordinates as x and y, so they
    // can be compared directly with the insets.
    double top = double(y) + Pos.y - Padding().top - Borders().top - Margins().top;
    double bottom =
        double(y) + Pos.y + Pos.height + Margins().bottom + Borders().bottom + Padding().bottom;
    double left = double(x) + Pos.x - Padding().left - Borders().left - Margins().left;
    double right =
        double(x) + Pos.x + Pos.width + Margins().right + Borders().right + Padding().right;
    double parentRight = double(x) + Parent->Pos.width;
    double parentBottom = double(y) + Parent->Pos.height;
    TGlimraPosition viewport;
    if (container)
        container->GetViewport(viewport);
    if (!isAuto(css.top)) {
        double inset = css.top.GetValue();
        // The box moves down to its inset but not past the parent's bottom: inset 10, top -30 and
        // 25 of room left give 25 instead of 40. The outer max keeps it from moving up when it
        // already overhangs the parent.
        if (inset > top)
            dy = float(std::max(std::min(inset - top, parentBottom - bottom), 0.0));
    } else if (!isAuto(css.bottom) && container) {
        double limit = double(viewport.height) - css.bottom.GetValue();
        // The mirror case: with a viewport 600 high and a bottom of 20 the limit is 580, so a box
        // ending at 640 moves up by 60, though not above the parent's top. It applies only while
        // top is auto.
        if (limit < bottom)
            dy = float(std::min(std::max(limit - bottom, double(y) - top), 0.0));
    }
    if (!isAuto(css.left)) {
        double inset = css.left.GetValue();
        if (inset > left)
            dx = float(std::max(std::min(inset - left, parentRight - right), 0.0));
    } else if (!isAuto(css.right) && container) {
        double limit = double(viewport.width) - css.right.GetValue();
        if (limit < right)
            dx = float(std::min(std::max(limit - right, double(x) - left), 0.0));
    }
}

// The thumb takes the visible share of the track: track 200 and range 600 give 200 * 200 / 800 =
// 50. At offset 300 it sits at 150 * 300 / 600 = 75.
void TGlimraRenderItem::ThumbGeometry(float track, float range, float offset, float& position,
                                      float& length) {
    double t = track;
    double l = t * t / (double(range) + t);
    // Written as a negated test so that NaN, from a zero track with a zero range, also ends at the
    // minimum.
    if (!(l >= kThumbMinimum))
        l = kThumbMinimum;
    // A track shorter than the minimum is filled entirely, and the position below is then 0
    // without dividing by range.
    if (l > t)
        l = t;
    length = float(l);
    position = t - l > 0 ? float((t - l) * offset / range) : 0;
}

void TGlimraRenderItem::PaintScrollbars(TGlimraDrawHandle target, TGlimraContainer* container,
                                        const TGlimraPosition& content) const {
    if (!ScrollView() || !container)
        return;
    auto fill = [&](const TGlimraPosition& thumb) {
        TGlimraBackgroundLayer layer;
        layer.Init();
        layer.BorderBox = layer.ClipBox = thumb;
        layer.Radii = {kThumbRadius, kThumbRadius, kThumbRadius, kThumbRadius,
                       kThumbRadius, kThumbRadius, kThumbRadius, kThumbRadius};
        container->DrawSolidFill(target, layer, TGlimraWebColor::Create(128, 128, 128, 160));
    };
    float position = 0, length = 0;
    float rangeY = ScrollView()->MaxScrollY();
    // An axis with nothing to scroll gets no thumb, so ThumbGeometry is called with a positive
    // range here.
    if (rangeY > 0) {
        ThumbGeometry(content.height, rangeY, ScrollView()->GetScrollY(), position, length);
        fill({float(double(content.x) + content.width - kThumbInset),
              sum(content.y, position), kThumbThickness, length});
    }
    float rangeX = ScrollView()->MaxScrollX();
    if (rangeX > 0) {
        ThumbGeometry(content.width, rangeX, ScrollView()->GetScrollX(), position, length);
        fill({sum(content.x, position),
              float(double(content.y) + content.height - kThumbInset), length,
              kThumbThickness});
    }
}
