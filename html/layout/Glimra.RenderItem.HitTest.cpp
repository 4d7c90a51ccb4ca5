// Hit testing in the reverse of the painting order, and the two text searches of selection.

#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.ScrollView.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Switches the skipping of children by row on or off for all threads. When off, the walks look at
// every child, however far from the point it lies.
std::atomic<bool> g_bands{true};

std::atomic<uint64_t> g_queries{0}; // numbers queries across threads
// The number of the query running on this thread, 0 outside one.
thread_local uint64_t t_query = 0;
thread_local int t_queryDepth = 0;

// Marks the outermost HitTest call on the thread as one query.
class TQueryScope {
public:
    // HitTest calls itself for positioned boxes, floats and inline boxes, so only depth 0 draws a
    // number and the nested calls keep it. fetch_add returns the old count; the + 1 makes the
    // first query 1 and leaves 0 to mean none.
    TQueryScope() {
        if (t_queryDepth++ == 0)
            t_query = g_queries.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ~TQueryScope() {
        if (--t_queryDepth == 0)
            t_query = 0;
    }
    // A copy would lower the depth a second time and end the query too early.
    TQueryScope(const TQueryScope&) = delete;
    TQueryScope& operator=(const TQueryScope&) = delete;
};

constexpr uint8_t kOverflowVisible = 0;
constexpr int32_t kAutoKeyword = 0;
using Glimra::RenderItem::kFlowPhases, Glimra::RenderItem::kPhaseBlocks,
    Glimra::RenderItem::kPhaseFloats, Glimra::RenderItem::kPhaseInline,
    Glimra::RenderItem::kPhasePositioned;
constexpr unsigned kBlocksBit = 1u << kPhaseBlocks, kFloatsBit = 1u << kPhaseFloats,
                   kInlineBit = 1u << kPhaseInline;

bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

// A box without an element counts as hidden, so code that has passed this test may use Element
// freely.
bool hidden(const TGlimraRenderItem& item) {
    return item.Excluded || !item.Element || item.Element->Css().display == cdNone;
}

bool isAtomicInline(uint8_t display) {
    return display == cdInlineBlock || display == cdInlineFlex || display == cdInlineGrid;
}

// An empty filter accepts every box.
bool accepts(const TGlimraHitFilter& filter, TGlimraRenderItem& box) {
    return !filter || filter(box);
}

// The computed values of a child worth looking into: shown and not collapsed to nothing by its
// transform; else nullptr.
const TGlimraCssProperties* shownCss(const TGlimraRenderItem& child) {
    if (child.Excluded || !child.Element)
        return nullptr;
    const TGlimraCssProperties& css = child.Element->Css();
    if (css.display == cdNone || (css.HasTransform() && child.HasDegenerateTransform()))
        return nullptr;
    return &css;
}

// The point in the child's coordinates: without its sticky shift, through its transform.
void childPoint(const TGlimraRenderItem& child, const TGlimraCssProperties& css, float& x,
                float& y) {
    if (css.position == cpSticky) {
        x = float(double(x) - child.StickyOffset().x);
        y = float(double(y) - child.StickyOffset().y);
    }
    if (css.HasTransform() && css.position != cpFixed)
        child.InverseTransformPoint(x, y);
}

// Turns a point in the coordinates that Pos is given in into those of the children, which start at
// the content origin and move with scrolling: x 120 in a box at 100 scrolled by 30 becomes 50.
void localPoint(const TGlimraRenderItem& box, float x, float y, float& lx, float& ly) {
    float scrollX = box.ScrollView() ? box.ScrollView()->GetScrollX() : 0;
    float scrollY = box.ScrollView() ? box.ScrollView()->GetScrollY() : 0;
    lx = float(double(x) - box.Pos.x + scrollX);
    ly = float(double(y) - box.Pos.y + scrollY);
}

// True when the child's bounded extent misses row y.
bool missesRow(const TGlimraRenderItem& child, float y) {
    float top = 0, bottom = 0;
    // A child whose HitExtent returns false has no bounds and never misses. Both edges count as
    // inside, so a point exactly on top or bottom still reaches the full test.
    return child.HitExtent(top, bottom) && (y < top || y > bottom);
}

// The rows where the children's texts lie, for the nearest-text search: a text run's own
// rectangle (its score is measured from that), the extent of any other box.
TGlimraExtentOf textExtents(const TGlimraRenderItem& box) {
    // The function keeps a reference to box and must not outlive it. A transformed run takes the
    // other branch, because its Pos does not include the transform.
    return [&box](size_t i, float& top, float& bottom) {
        const TGlimraRenderItem& child = *box.Children[i];
        const TGlimraCssProperties* css = child.Element ? &child.Element->Css() : nullptr;
        if (css && css->display == cdInlineText && !css->HasTransform()) {
            top = child.Pos.y;
            bottom = float(double(child.Pos.y) + child.Pos.height);
            return true;
        }
        return child.HitExtent(top, bottom);
    };
}

} // namespace

void Glimra::RenderItem::SetHitTestBands(bool enabled) { g_bands = enabled; }

bool Glimra::RenderItem::HitTestBands() { return g_bands.load(std::memory_order_relaxed); }

uint64_t Glimra::RenderItem::HitTestQuery() { return t_query; }

// Asks the layers from the topmost down and returns the first hit: positioned levels from 0 up,
// highest first, then the content in flow, then the negative levels, and last the box itself. The
// point x, y changes at each box on the way down, while cx, cy are passed on untouched for fixed
// boxes.
TGlimraElement* TGlimraRenderItem::HitTest(float x, float y, float cx, float cy,
                                           const TGlimraHitFilter& filter) {
    if (hidden(*this))
        return nullptr;
    TQueryScope query;
    std::vector<int32_t> levels;
    if (PositionedList())
        for (const TGlimraRenderItem* box : *PositionedList())
            if (box->Element)
                levels.push_back(box->Element->Css().GetZIndex());
    // Each level needs one walk only, however many boxes share it: z-indexes 5, 0, 5 and -1 become
    // -1, 0, 5, read backwards as 5, 0, then the flow, then -1.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (auto z = levels.rbegin(); z != levels.rend(); ++z)
        if (*z >= 0)
            if (TGlimraElement* hit = HitTestContent(x, y, cx, cy, kPhasePositioned, *z, filter))
                return hit;
    int phase = 0;
    if (TGlimraElement* hit = HitTestPhases(x, y, cx, cy, kFlowPhases, filter, phase))
        return hit;
    for (auto z = levels.rbegin(); z != levels.rend(); ++z)
        if (*z < 0)
            if (TGlimraElement* hit = HitTestContent(x, y, cx, cy, kPhasePositioned, *z, filter))
                return hit;
    // The box's own area lies under all its content, so it answers last. No clip is tested here,
    // since the box's overflow cuts off its content and not the box.
    bool fixed = Element->Css().position == cpFixed;
    if (IsPointInside(fixed ? cx : x, fixed ? cy : y) && accepts(filter, *this))
        return Element;
    return nullptr;
}

// Searches a single layer of the content. A flow phase is handed to HitTestPhases as a one-bit
// mask; the positioned phase walks the children here, looking for boxes of level z at any depth of
// the flow.
TGlimraElement* TGlimraRenderItem::HitTestContent(float x, float y, float cx, float cy,
                                                  int phase, int32_t z,
                                                  const TGlimraHitFilter& filter) {
    if (phase >= kPhaseBlocks && phase <= kPhaseInline) {
        int found = 0;
        return HitTestPhases(x, y, cx, cy, 1u << phase, filter, found);
    }
    if (Children.empty() || !Element || IsPointClipped(x, y))
        return nullptr;
    float lx = 0, ly = 0;
    localPoint(*this, x, y, lx, ly);
    // Only the children whose extent holds the row can be hit.
    size_t first = 0, last = 0;
    const bool bands = childrenHoldingRow(ly, first, last);
    // Later children paint over earlier ones, so the walk runs backwards. Comparing before the
    // decrement keeps the unsigned index from wrapping: with first 2 and last 5 it visits 4, 3, 2.
    for (size_t index = last; index-- > first;) {
        TGlimraRenderItem& child = *Children[index];
        if (child.Excluded || !child.Element)
            continue;
        const TGlimraCssProperties& css = child.Element->Css();
        // A text run is never positioned content and holds no boxes, so this phase passes it over.
        if (css.display == cdNone || css.display == cdInlineText)
            continue;
        // Only the positioned phase comes this far: the boxes of the level, and every box in
        // flow, which may hold some below.
        const bool positioned = child.Positioned;
        const bool level = positioned && css.GetZIndex() == z;
        // A positioned box is never bounded; the others only when their extent holds the row.
        if ((positioned && !level) || (css.HasTransform() && child.HasDegenerateTransform()) ||
            (bands && !positioned && missesRow(child, ly)))
            continue;
        TGlimraElement* hit = nullptr;
        if (level) {
            // A fixed box does not move with the boxes around it, so it is tested against cx, cy
            // instead of the point converted on the way down.
            const bool fixed = css.position == cpFixed;
            float px = lx, py = ly;
            if (fixed)
                px = cx, py = cy;
            else
                childPoint(child, css, px, py);
            // A box of the level is searched whole, with its own levels and phases, before any
            // sibling gets a turn.
            hit = child.HitTest(px, py, cx, cy, filter);
            if (!hit && child.IsPointInside(px, py) && accepts(filter, child))
                hit = child.Element;
        } else {
            float px = lx, py = ly;
            childPoint(child, css, px, py);
            hit = child.HitTestContent(px, py, cx, cy, phase, z, filter);
            // A box in flow that the filter refuses also hides the positioned boxes found below
            // it; the walk then goes on with the earlier siblings.
            if (hit && !accepts(filter, child))
                hit = nullptr;
        }
        if (hit)
            return hit;
    }
    return nullptr;
}

namespace {

// What a child in flow answers in the highest of the wanted phases that hits, at the point in
// its coordinates: the phases that only look into its children share one walk of them.
TGlimraElement* flowHit(TGlimraRenderItem& child, const TGlimraCssProperties& css, float x,
                        float y, float cx, float cy, unsigned wanted,
                        const TGlimraHitFilter& filter, int& found) {
    // The caller has already ruled out children without an element.
    const TGlimraElement& element = *child.Element;
    const bool inlineLevel = element.IsInlineLevel();
    const bool floated = element.IsFloated();
    // Floats and atomic inlines are painted as a unit, so everything in them answers in the one
    // phase of the box itself and other phases do not look inside.
    const bool looksBelow = !floated && !isAtomicInline(css.display);
    // The block phase tests a block box itself after its content.
    const unsigned blockBit = !inlineLevel && !floated ? wanted & kBlocksBit : 0;
    unsigned below = 0; // the phases that look only into the children
    // An inline box can hold floats and blocks, while its inline phase tests the box as a whole
    // further down. A block box looks below for floats and inline content, and its block phase
    // goes through blockBit.
    if (looksBelow)
        below = wanted & (kFloatsBit | (inlineLevel ? kBlocksBit : kInlineBit));
    auto itself = [&]() -> TGlimraElement* {
        return child.IsPointInside(x, y) && accepts(filter, child) ? child.Element : nullptr;
    };
    // The walk of the children runs at most once, and only when a phase first needs it; the later
    // phases read deep and deepPhase.
    bool asked = false;
    int deepPhase = 0;
    TGlimraElement* deep = nullptr;
    auto askBelow = [&] {
        if (asked)
            return;
        asked = true;
        // A hit below a box the filter refuses counts only for its block phase.
        const unsigned phases = blockBit | (below && accepts(filter, child) ? below : 0);
        if (phases)
            deep = child.HitTestPhases(x, y, cx, cy, phases, filter, deepPhase);
    };
    // From the topmost phase down: inline content covers floats, and floats cover block boxes.
    for (int phase = kPhaseInline; phase >= kPhaseBlocks; --phase) {
        const unsigned bit = 1u << phase;
        if (!(wanted & bit))
            continue;
        TGlimraElement* hit = nullptr;
        if (below & bit) {
            askBelow();
            // The shared walk reports only its highest hit. If that belongs to a lower phase, this
            // phase has none, and the loop picks the hit up when it reaches deepPhase.
            hit = deepPhase == phase ? deep : nullptr;
        } else if (blockBit & bit) {
            askBelow();
            // The content of a block lies over its background, so the block answers for itself
            // only when nothing inside it was hit in this phase.
            hit = deepPhase == phase ? deep : itself();
        } else if (phase == kPhaseFloats && floated) {
            // A float runs a complete HitTest, so even text or positioned boxes inside it are
            // reported under the float phase.
            hit = child.HitTest(x, y, cx, cy, filter);
            if (!hit && child.IsPointInside(x, y))
                hit = child.Element;
        } else if (phase == kPhaseInline && inlineLevel && !floated) {
            // Boxes with content of their own are searched first. Other inline-level boxes have
            // only their own area to offer.
            if (css.display == cdInline || css.display == cdInlineTable ||
                isAtomicInline(css.display))
                hit = child.HitTest(x, y, cx, cy, filter);
            if (!hit)
                hit = itself();
        }
        if (hit) {
            found = phase;
            return hit;
        }
    }
    return nullptr;
}

} // namespace

// Looks for several flow phases in one walk instead of one walk per phase. The result is the hit
// of the highest phase, and among children that hit in the same phase, that of the last child.
TGlimraElement* TGlimraRenderItem::HitTestPhases(float x, float y, float cx, float cy,
                                                 unsigned wanted, const TGlimraHitFilter& filter,
                                                 int& phase) {
    phase = 0;
    // Bits outside the flow phases are dropped; positioned boxes are left to HitTestContent.
    wanted &= kFlowPhases;
    if (!wanted || Children.empty() || !Element || IsPointClipped(x, y))
        return nullptr;
    float lx = 0, ly = 0;
    localPoint(*this, x, y, lx, ly);
    size_t first = 0, last = 0;
    const bool bands = childrenHoldingRow(ly, first, last);
    // Last child first; a hit leaves only the phases above its own to look for.
    TGlimraElement* best = nullptr;
    for (size_t index = last; wanted && index-- > first;) {
        TGlimraRenderItem& child = *Children[index];
        if (child.Excluded || !child.Element || child.Positioned)
            continue;
        const TGlimraCssProperties& css = child.Element->Css();
        // The row test compares the extent with ly in this box's coordinates, before childPoint
        // converts the point for the child.
        if (css.display == cdNone || css.display == cdInlineText ||
            (css.HasTransform() && child.HasDegenerateTransform()) ||
            (bands && missesRow(child, ly)))
            continue;
        float px = lx, py = ly;
        childPoint(child, css, px, py);
        int found = 0;
        if (TGlimraElement* hit = flowHit(child, css, px, py, cx, cy, wanted, filter, found)) {
            // Overwriting an earlier hit is right, because the phases still wanted are all higher
            // than the one already found.
            best = hit;
            phase = found;
            // Clears the found phase and all below it: found 2 gives (2 << 2) - 1 = 7, which
            // removes bits 0 to 2. So after a block hit an earlier sibling can still win with a
            // float, but not with its own background.
            wanted &= ~((2u << found) - 1);
        }
    }
    return best;
}

// Tells whether the box's overflow hides its content at the point, given in the coordinates of
// Pos. The clip is the padding box, and inline boxes do not clip.
bool TGlimraRenderItem::IsPointClipped(float x, float y) const {
    if (!Element)
        return false;
    const TGlimraCssProperties& css = Element->Css();
    if (css.display == cdInline ||
        (css.overflow == kOverflowVisible && css.overflowX == kOverflowVisible))
        return false;
    TGlimraPosition p = Pos;
    p.Inflate(Padding());
    if (css.overflow != kOverflowVisible)
        return !p.Contains(x, y);
    // Only the horizontal overflow clips here, so any y passes. The left edge is inside and the
    // right one outside: with x 10 and width 100, 10 is kept and 110 is cut off.
    return x < p.x || x >= double(p.x) + p.width;
}

// Tests the box's own area only; content that sticks out of it is left to the walks above.
bool TGlimraRenderItem::IsPointInside(float x, float y) const {
    if (!IsPaintVisible())
        return false;
    const TGlimraCssProperties& css = Element->Css();
    // These boxes may consist of separate pieces, and testing them one by one keeps the gaps
    // between them from answering.
    if (css.display == cdInline || css.display == cdTableRow) {
        // An inline box hands out its own fragments; a row works its cells' out.
        std::vector<TGlimraPosition> cells;
        if (css.display == cdTableRow)
            GetFragments(cells);
        for (const TGlimraPosition& fragment : css.display == cdInline ? Fragments() : cells)
            if (fragment.Contains(x, y))
                return true;
        return false;
    }
    // Grows the content rectangle to the border box, leaving margins out: 50 to 150 with padding 5
    // and border 1 becomes 44 to 156.
    TGlimraPosition box = Pos;
    box.Inflate(Padding());
    box.Inflate(Borders());
    // left wins over right and top over bottom, and the second of each pair counts backwards: a
    // right of 10 with left auto moves the tested area by -10.
    if (!Positioned && css.position == cpRelative) {
        box.x = float(double(box.x) + (!isAuto(css.left)    ? css.left.GetValue()
                                       : !isAuto(css.right) ? -css.right.GetValue()
                                                            : 0));
        box.y = float(double(box.y) + (!isAuto(css.top)      ? css.top.GetValue()
                                       : !isAuto(css.bottom) ? -css.bottom.GetValue()
                                                             : 0));
    }
    return box.Contains(x, y);
}

// Narrows the children to the range first up to, but not including, last. The range may still hold
// children that miss the row, so callers also ask missesRow. The setting is read once and
// returned, so that both steps of a walk follow the same value even if another thread switches it.
bool TGlimraRenderItem::childrenHoldingRow(float y, size_t& first, size_t& last) const {
    first = 0;
    last = Children.size();
    const bool bands = Glimra::RenderItem::HitTestBands();
    if (bands)
        childrenMeeting(y, y, first, last, false);
    return bands;
}

// Finds the text run under the point for selection. It goes through the tree from the last child
// back, without phases, levels or a filter.
TGlimraElement* TGlimraRenderItem::HitTestBox(float x, float y) {
    if (Children.empty() || hidden(*this) || IsPointClipped(x, y))
        return nullptr;
    float lx = 0, ly = 0;
    localPoint(*this, x, y, lx, ly);
    size_t first = 0, last = 0;
    const bool bands = childrenHoldingRow(ly, first, last);
    for (size_t index = last; index-- > first;) {
        TGlimraRenderItem& child = *Children[index];
        const TGlimraCssProperties* css = shownCss(child);
        if (!css || (bands && missesRow(child, ly)))
            continue;
        float px = lx, py = ly;
        if (css->HasTransform())
            child.InverseTransformPoint(px, py);
        // Only text runs answer; any other box just passes the question on to its children.
        if (css->display == cdInlineText) {
            if (child.IsPointInside(px, py))
                return child.Element;
        } else if (TGlimraElement* hit = child.HitTestBox(px, py)) {
            return hit;
        }
    }
    return nullptr;
}

// Returns nullptr when no visible text can be reached. bestScore means nothing until best is set,
// which is why the search tests best first.
TGlimraElement* TGlimraRenderItem::NearestText(float x, float y) {
    TGlimraElement* best = nullptr;
    double bestScore = 0;
    SearchNearestText(x, y, best, bestScore);
    return best;
}

void TGlimraRenderItem::SearchNearestText(float x, float y, TGlimraElement*& best,
                                          double& bestScore) {
    // A box whose overflow hides the point is left out with all its text, however near that text
    // lies.
    if (Children.empty() || hidden(*this) || IsPointClipped(x, y))
        return;
    float lx = 0, ly = 0;
    localPoint(*this, x, y, lx, ly);
    // The best run and its score come in as parameters, so the plain loop and the band search can
    // share this step, and nested boxes go on improving the same pair.
    auto visit = [&](size_t index, TGlimraElement*& found, double& score) {
        TGlimraRenderItem& child = *Children[index];
        const TGlimraCssProperties* css = shownCss(child);
        if (!css)
            return;
        float px = lx, py = ly;
        if (css->HasTransform())
            child.InverseTransformPoint(px, py);
        if (css->display != cdInlineText) {
            child.SearchNearestText(px, py, found, score);
            return;
        }
        if (!child.IsPaintVisible())
            return;
        const TGlimraPosition& r = child.Pos;
        double right = double(r.x) + r.width, bottom = double(r.y) + r.height;
        // The distance to the rectangle on each axis, 0 between its edges.
        double dx = px < r.x ? double(r.x) - px : px > right ? px - right : 0;
        double dy = py < r.y ? double(r.y) - py : py > bottom ? py - bottom : 0;
        // Rows count far more than columns: a run on the same row 300 to the right scores 300,
        // while one straight above or below at a distance of 1 scores 10000 and loses.
        double candidate = dx + dy * 10000;
        // The comparison is strict, so of two equally near runs the one visited first stays.
        if (!found || candidate < score) {
            found = child.Element;
            score = candidate;
        }
    };
    if (!Glimra::RenderItem::HitTestBands()) {
        for (size_t index = 0; index < Children.size(); ++index)
            visit(index, best, bestScore);
        return;
    }
    // The extents passed here must match the rows that visit scores by, in the same coordinates as
    // ly; a change to the scoring has to be carried over to textExtents.
    Glimra::ExtentBands::SearchNearest(Children.size(), childBands(), textExtents(*this), ly,
                                       best, bestScore, visit);
}
