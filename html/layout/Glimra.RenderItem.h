#pragma once
// Render items: the boxes the render-tree build makes for elements. Each is created with its
// element, owns its children (unless ownership is switched off) and takes its edges from the
// element's computed style; Layout is the one entry every layout routine uses for a box.

#include "Glimra.Container.h"
#include "Glimra.CssLength.h"
#include "Glimra.ExtentBands.h"
#include "Glimra.LazyVector.h"
#include "Glimra.ScrollView.h"
#include "Glimra.Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGlimraElement;
class TGlimraFormattingContext;
struct TGlimraLayoutMemo;
struct TGlimraMatrix;

class TGlimraRenderItem;
class TGlimraRenderText;

// Whether a box may be reported by a hit test.
using TGlimraHitFilter = std::function<bool(TGlimraRenderItem& box)>;

class TGlimraRenderItem {
public:
    // Takes the margins, padding and border widths from the element's style (percentages 0).
    explicit TGlimraRenderItem(TGlimraElement* element);
    virtual ~TGlimraRenderItem();
    TGlimraRenderItem(const TGlimraRenderItem&) = delete;
    TGlimraRenderItem& operator=(const TGlimraRenderItem&) = delete;

    // Lays out the content; x, y is the margin box relative to the parent's content origin.
    // The base sets nothing and returns 0.
    virtual float LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                             TGlimraFormattingContext* context, bool secondPass);
    // The flex container's stored width when above 0, else the content width.
    virtual float PreferredWidth() const;
    // Registers the box with its element and builds the children, replacing each child that
    // answers a box of its own. The box that takes this box's place, or nullptr to keep it.
    virtual std::unique_ptr<TGlimraRenderItem> BuildChildren();
    virtual void AlignContentVertically() {}
    // From the top margin edge to the bottom border edge.
    virtual float FirstBaseline() const;
    virtual float LastBaseline() const;
    // A new, empty box of the same class for the same element.
    virtual std::unique_ptr<TGlimraRenderItem> CloneForElement() const;
    // Appends the box's fragment rectangles (one per line of an inline box, one per cell of a
    // row); the base hands out Fragments.
    virtual void GetFragments(std::vector<TGlimraPosition>& fragments) const;
    virtual void AddFragment(const TGlimraPosition& rectangle) {
        rare().Fragments.push_back(rectangle);
    }
    virtual void ClearFragments() {
        if (TRareFields* fields = Children.extra())
            fields->Fragments.clear();
    }
    virtual float CaptionHeightAbove() const { return 0; }
    virtual float CaptionHeightBelow() const { return 0; }
    virtual void ShiftY(float dy) { Pos.y += dy; }

    // Marks the positioned boxes below and registers each with its containing box; true when
    // an absolute or fixed one was found.
    virtual bool CollectPositioned();
    // Registers a box with the nearest box from here upwards that is positioned, else the top.
    void RegisterPositioned(TGlimraRenderItem* box);
    // Places the absolute (which 0 or 1) and fixed (0 or 2) boxes registered here, then the
    // boxes registered with them, and sorts the list by z-index.
    virtual void LayoutPositioned(int32_t which = 0);
    // From this containing box's rectangle origin to the content origin of the box's parent.
    void StaticOffset(const TGlimraRenderItem& box, float& dx, float& dy) const;
    // Margin-box sizes for a specified content size, min and max applied.
    float OuterWidthFor(float width, float containingWidth) const;
    float OuterHeightFor(float height, float containingHeight) const;
    // Grows rect to cover the border box at origin (x, y) and the painted descendants.
    void UpdateFixedRect(TGlimraPosition& rect, float x, float y) const;

    // Grows extent by this box's margin box and its visible descendants at origin (x, y),
    // and creates or updates the scroll view of every scrollable box on the way.
    virtual void BuildScrollViews(TGlimraSize& extent, float x, float y);
    // Paints the children (not the box itself) in stacking order at the parent content origin
    // (x, y); without layers, or without positioned boxes, only the three flow phases run.
    // Counts its calls in PaintCount.
    virtual void Paint(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition& clip,
                       bool withLayers);
    // Paints the children as a stacking root of their own (translucent blocks).
    void PaintStackingContext(TGlimraDrawHandle handle, float x, float y,
                              const TGlimraPosition& clip);
    // One phase (1 blocks, 2 floats, 3 inline content, 4 positioned boxes of level z) of the
    // children; every clip, opacity layer and saved state it opens is closed again.
    virtual void PaintChildren(TGlimraDrawHandle handle, float x, float y,
                               const TGlimraPosition& clip, int phase, int32_t z);
    // False for excluded and display-none boxes; otherwise whether the element (a text
    // element: its parent) is visible.
    bool IsPaintVisible() const;
    // False without transform operations; the matrix about the transform origin of the border
    // box whose content rectangle is at (x + Pos.x, y + Pos.y).
    bool ComputeTransformMatrix(float x, float y, TGlimraMatrix& matrix) const;
    // NaN or huge coefficients, or a determinant too small for the matrix's scale.
    static bool IsDegenerateMatrix(const TGlimraMatrix& matrix);
    bool HasDegenerateTransform() const;
    // The rows (top, bottom) that the box and its descendants paint into, relative to the
    // parent's content origin; false when they cannot be bounded (a transformed, positioned,
    // relative, sticky or outlined box, or a list item, in the subtree). Worked out once per
    // layout of the tree.
    bool PaintExtent(float& top, float& bottom) const;
    // The rows that the box and its descendants hold their boxes in (what a point can hit),
    // and how far glyphs may paint past them; PaintExtent is that extent grown by reach.
    bool Extent(float& top, float& bottom, float& reach) const;
    bool HitExtent(float& top, float& bottom) const;
    // Maps the point through the inverse transform; a matrix without one moves the point to
    // -1e20 so that nothing can be hit.
    void InverseTransformPoint(float& x, float& y) const;
    // The paint-time shift of a sticky box whose parent's content origin is at (x, y).
    void GetStickyOffset(TGlimraContainer* container, float x, float y, float& dx,
                         float& dy) const;
    // Overlay thumbs of the scroll view over the content rectangle in drawing coordinates.
    void PaintScrollbars(TGlimraDrawHandle handle, TGlimraContainer* container,
                         const TGlimraPosition& content) const;
    static void ThumbGeometry(float track, float range, float offset, float& position,
                              float& length);

    // The element of the deepest box under the point (x, y) in parent content coordinates, in
    // the reverse of the painting order; fixed boxes are tested at the client point (cx, cy).
    // An empty filter accepts every box. nullptr when nothing is hit.
    TGlimraElement* HitTest(float x, float y, float cx, float cy,
                            const TGlimraHitFilter& filter = {});
    // One phase of the children, as in PaintChildren.
    virtual TGlimraElement* HitTestContent(float x, float y, float cx, float cy, int phase,
                                           int32_t z, const TGlimraHitFilter& filter);
    // What HitTestContent answers in the highest of the block, float and inline phases in
    // wanted (bit 1 << phase each) that hits, all searched in one walk; phase is set to it (0
    // when none hits).
    virtual TGlimraElement* HitTestPhases(float x, float y, float cx, float cy, unsigned wanted,
                                          const TGlimraHitFilter& filter, int& phase);
    // The deepest text element whose box holds the point, without stacking layers.
    virtual TGlimraElement* HitTestBox(float x, float y);
    // The text element whose box is nearest, a line away counting 10,000 px.
    virtual TGlimraElement* NearestText(float x, float y);
    // Outside the padding box of a clipping box (only horizontally for overflow-x alone).
    bool IsPointClipped(float x, float y) const;
    // On a visible box's border box (an inline box or row: one of its fragments).
    bool IsPointInside(float x, float y) const;

    // Appends the item, taking it, and sets its parent; returns it.
    TGlimraRenderItem* AddChild(std::unique_ptr<TGlimraRenderItem> child);
    // Returns what LayoutSelf returns (the block box: its outer width). Records the call in
    // LayoutCount and LastConstraints. Within one pass (the outermost call on this thread and
    // everything it lays out) a box that holds a box laid out several times per layout of its
    // parent answers a request it has answered before from what that layout left, when the
    // floats around cannot have changed it; its subtree is laid out for real again only when
    // something reads it (SettleLayout), before its next real layout, and at the pass's end.
    float Layout(float x, float y, const TGlimraLayoutConstraints& constraints,
                 TGlimraFormattingContext* context, bool secondPass);
    // What a caller takes of a layout (see widthOnly).
    enum TWidthOnly : uint8_t { kFullLayout, kWidthAndMargins, kWidthAlone };
    // Layout where the caller takes only the width of the box and lays the box out again before
    // reading anything else of it: the blocks below skip their second content pass where that
    // changes no width.
    float LayoutForWidth(float x, float y, const TGlimraLayoutConstraints& constraints,
                         TGlimraFormattingContext* context);
    // Brings the box's children in line with the request last answered, when that answer came
    // from an earlier layout while the subtree shows another one; keeps the box's own rectangle
    // and edges. Whatever reads or moves the subtree of a box it has just laid out calls it
    // first, on each box it reads.
    void SettleLayout() const;
    void CollectFragments(std::vector<TGlimraPosition>& fragments) const {
        GetFragments(fragments);
    }
    float GetFirstBaseline() const { return FirstBaseline(); }
    // Horizontal padding, borders and the margins against the containing width; vertical
    // padding too (against the width); table-internal boxes keep margins 0.
    void ResolveBoxEdges(float containingWidth);
    // Centres or aligns a block-level box in the containing width; the shift of its margin box.
    float ResolveAutoMargins(float containingWidth);
    void GetRelativeOffset(const TGlimraLayoutConstraints& constraints, float& dx,
                           float& dy) const;
    // Moves a relatively positioned box once per Layout.
    void ApplyRelativeOffset(const TGlimraLayoutConstraints& constraints);
    void DeriveContentConstraints(TGlimraLayoutConstraints& content,
                                  const TGlimraLayoutConstraints& given) const;
    // The content rectangle with the offsets of every ancestor added (scrolling ignored).
    TGlimraPosition GetAbsolutePosition() const;
    // Splits an inline box around its first in-flow block-level descendant, looked for through
    // nested inline boxes. On a split the children move into the three parts (this box is left
    // without children, for the caller to free); otherwise all three stay nullptr.
    void SplitAroundBlock(std::unique_ptr<TGlimraRenderItem>& before,
                          std::unique_ptr<TGlimraRenderItem>& block,
                          std::unique_ptr<TGlimraRenderItem>& after);
    bool CanCollapseTopMargin() const;
    bool CanCollapseBottomMargin() const;

    // Edge sums of the box.
    float HorizontalExtras() const;
    float VerticalExtras() const;
    float TopExtras() const { return Margins().top + Padding().top + Borders().top; }
    float BoxSizingExtrasX() const;
    float BoxSizingExtrasY() const;
    float OuterWidth() const;
    float OuterHeight() const;

private:
    // The fields most boxes (a text run above all) never set, made on the first write that
    // changes one, in the block of the children's list; reached through the accessors below.
    struct TRareFields {
        // A text run has none: its edges are always 0.
        TGlimraMargins Margins;
        TGlimraMargins Padding;
        TGlimraMargins Borders;
        TGlimraPoint StickyOffset;
        std::unique_ptr<std::vector<TGlimraRenderItem*>> PositionedList;
        std::unique_ptr<TGlimraScrollView> ScrollView;
        float PreferredWidthValue = 0;
        float TopInset = 0;
        float BottomInset = 0;
        std::vector<TGlimraPosition> Fragments;
        int32_t LayoutCount = 0;
        int32_t PaintCount = 0;
        TGlimraLayoutConstraints LastConstraints = TGlimraLayoutConstraints::Init();
        TGlimraRenderText* PreviousRun = nullptr;
        TGlimraRenderText* NextRun = nullptr;
        int32_t RunStart = 0;
        int32_t RunEnd = kRunToEnd;
        // The layouts this box made in the current pass (see Layout); nullptr outside a pass.
        TGlimraLayoutMemo* Memo = nullptr;
        // Whether a box laid out more than once per layout of its parent (flex, grid, table,
        // clamped or shrink-to-fit) is at or below this one, as found in pass HoldsPass.
        uint32_t HoldsPass = 0;
        bool HoldsMultiPass = false;
        // What subtreeTraits found, and in which layout pass.
        uint32_t TraitsPass = 0;
        uint8_t Traits = 0;
        // What PaintExtent worked out, and in which layout pass.
        bool ExtentBounded = false;
        uint32_t ExtentPass = 0;
        float ExtentTop = 0;
        float ExtentBottom = 0;
        float ExtentReach = 0;
        // The bands of many children, in the same pass, to find the children that meet a clip
        // or a point. Made on first need: most boxes have few children or none.
        std::unique_ptr<TGlimraExtentBands> ChildBands;
        // Set by the first write through rare(); until then the record holds only defaults and
        // goes with the children's list when that empties.
        bool Made = false;
        bool empty() const { return !Made; }
    };

public:
    TGlimraRenderItem* Parent = nullptr;
    // Made on the first child (a text run has none) or the first rare field.
    TGlimraLazyVector<std::unique_ptr<TGlimraRenderItem>, TRareFields> Children;
    TGlimraElement* Element;
    // The content rectangle, relative to the parent's content origin.
    TGlimraPosition Pos;

    // False: the children are left alone when this item is freed (someone else frees them).
    bool OwnsChildren = true;
    bool Excluded = false;
    bool Positioned = false;
    bool RelativeApplied = false;

    // Used margins, padding and border widths in px; all 0 until one is set (a text run never
    // sets one). The Edit forms make the record that keeps them.
    const TGlimraMargins& Margins() const {
        return Children.extra() ? Children.extra()->Margins : kNoEdges;
    }
    const TGlimraMargins& Padding() const {
        return Children.extra() ? Children.extra()->Padding : kNoEdges;
    }
    const TGlimraMargins& Borders() const {
        return Children.extra() ? Children.extra()->Borders : kNoEdges;
    }
    TGlimraMargins& EditMargins() { return rare().Margins; }
    TGlimraMargins& EditPadding() { return rare().Padding; }
    TGlimraMargins& EditBorders() { return rare().Borders; }
    // Sets all three; edges all 0 make no record.
    void SetEdges(const TGlimraMargins& margins, const TGlimraMargins& padding,
                  const TGlimraMargins& borders);

    // The offset a sticky box was painted at last; hit testing subtracts it.
    TGlimraPoint StickyOffset() const { return Children.extra() ? Children.extra()->StickyOffset : TGlimraPoint{}; }
    void SetStickyOffset(TGlimraPoint offset);
    // The positioned boxes registered here, not owned; nullptr before the first registration.
    std::vector<TGlimraRenderItem*>* PositionedList() const {
        return Children.extra() ? Children.extra()->PositionedList.get() : nullptr;
    }
    void DropPositionedList();
    // Made the first time the box is found scrollable; kept after it stops scrolling.
    TGlimraScrollView* ScrollView() const { return Children.extra() ? Children.extra()->ScrollView.get() : nullptr; }
    float PreferredWidthValue() const { return Children.extra() ? Children.extra()->PreferredWidthValue : 0; }
    void SetPreferredWidthValue(float value);
    // What the background and border box leaves out at its top and bottom (tables only).
    float TopInset() const { return Children.extra() ? Children.extra()->TopInset : 0; }
    float BottomInset() const { return Children.extra() ? Children.extra()->BottomInset : 0; }
    void SetTopInset(float value);
    void SetBottomInset(float value);
    // What GetFragments hands out.
    const std::vector<TGlimraPosition>& Fragments() const;
    // Records of the calls to Layout and Paint, and the constraints of the last Layout.
    int32_t LayoutCount() const { return Children.extra() ? Children.extra()->LayoutCount : 0; }
    int32_t PaintCount() const { return Children.extra() ? Children.extra()->PaintCount : 0; }
    const TGlimraLayoutConstraints& LastConstraints() const;
    // Starts a new layout of a tree: every PaintExtent is worked out again.
    static void NewLayoutPass();
    // The current layout pass (never 0), for what is kept with the extents.
    static uint32_t LayoutPass();

    // The nearest-text search below this box at (x, y) in its parent's coordinates: a text run
    // becomes best when there is none yet or its score is strictly lower.
    virtual void SearchNearestText(float x, float y, TGlimraElement*& best, double& bestScore);

protected:
    // Where a layout of the box may be answered again: never (the base); anywhere, when the
    // layout neither reads nor changes the formatting context it is given; or where the floats
    // of that context end above every height the layout asked about and it placed none, or
    // (among few floats) at the same place beside the same floats, putting back those it placed.
    enum class TLayoutReuse : uint8_t { Never, Anywhere, AboveFloats };
    virtual TLayoutReuse layoutReuse() const { return TLayoutReuse::Never; }
    // A caller moved the subtree after the last layout: no kept layout shows it any more.
    void forgetLayoutState();
    // Within a width-only layout the caller takes only the width a layout returns, and every box
    // laid out is laid out again before anything reads it: a block need not lay its content out
    // a second time at its clamped width. Kept layouts are told apart by its kind: besides the
    // width the caller may take the margins the content collapses into the box (and so the
    // emptiness of the boxes below), or nothing else at all.
    static bool widthOnly() { return widthOnlyKind() != kFullLayout; }
    static TWidthOnly widthOnlyKind();
    class TWidthOnlyScope {
    public:
        explicit TWidthOnlyScope(TWidthOnly kind);
        ~TWidthOnlyScope();
        TWidthOnlyScope(const TWidthOnlyScope&) = delete;
        TWidthOnlyScope& operator=(const TWidthOnlyScope&) = delete;

    private:
        TWidthOnly m_saved;
    };
    // No floated, absolutely or fixed positioned, flex column or grid box below, nor a flex
    // row over a replaced box: the widths the subtree's layouts return depend on no height in
    // it.
    bool widthsIgnoreHeights() const { return subtreeTraits() & kWidthsIgnoreHeights; }
    // No vertical margin or padding in percent, aspect ratio or replaced box below: which
    // boxes are empty and which margins collapse does not depend on the widths.
    bool verticalEdgesFixed() const { return subtreeTraits() & kVerticalEdgesFixed; }
    // No height, min-height, max-height, top, bottom or flex basis against a reference at or
    // below this box: a height it is given and not held to is passed down, never read.
    bool ignoresGivenHeight() const;
    // A text run's links: the run it was cut from and the continuation cut from it.
    TGlimraRenderText* previousRun() const { return Children.extra() ? Children.extra()->PreviousRun : nullptr; }
    TGlimraRenderText* nextRun() const { return Children.extra() ? Children.extra()->NextRun : nullptr; }
    void setRunLinks(TGlimraRenderText* previous, TGlimraRenderText* next);
    // A text run's byte range; only a run that was cut keeps one other than [0, to the end).
    int32_t runStart() const { return Children.extra() ? Children.extra()->RunStart : 0; }
    int32_t runEnd() const { return Children.extra() ? Children.extra()->RunEnd : kRunToEnd; }
    void setRunRange(int32_t start, int32_t end);
    static constexpr int32_t kRunToEnd = 2147483647;
    // The fragments to change in place; nullptr when there are none.
    std::vector<TGlimraPosition>* fragmentsToMove() { return Children.extra() ? &Children.extra()->Fragments : nullptr; }

private:
    static const TGlimraMargins kNoEdges;
    TRareFields& rare() const;
    bool hasRare() const {
        const TRareFields* fields = Children.extra();
        return fields && fields->Made;
    }
    TGlimraLayoutMemo* memo() const { return Children.extra() ? Children.extra()->Memo : nullptr; }
    // Layout without the pass's memo.
    float layoutNow(float x, float y, const TGlimraLayoutConstraints& constraints,
                    TGlimraFormattingContext* context, bool secondPass);
    TLayoutReuse reusesLayouts() const;
    bool holdsMultiPassBox() const;
    static constexpr uint8_t kWidthsIgnoreHeights = 1, kVerticalEdgesFixed = 2,
                             kGivenHeightUnread = 4, kNoReplacedBox = 8;
    // The traits of the subtree below, worked out once per pass.
    uint8_t subtreeTraits() const;
    // Lays the subtree out for real as the kept request asked, edges included, in a context
    // without floats whose origin is the one the request came with; the box's own fields are
    // what that layout leaves.
    void replayLayout(int32_t kept, float x, float y, TGlimraPoint origin);
    // Settles every box below that the pass answered, parents before their children.
    void settleSubtree() const;
    // Extent without the kept answer.
    bool workOutExtent(double& top, double& bottom, double& reach) const;
    // The children from first to last that may meet the rows top to bottom.
    // Painting grows the rows by how far the children's glyphs may reach.
    void childrenMeeting(double top, double bottom, size_t& first, size_t& last,
                         bool painting) const;
    // The children's bands when there are many, else nullptr.
    const TGlimraExtentBands* childBands() const;
    // The children from first to last whose extent may hold row y of a hit test, in the box's
    // coordinates; true when the bands narrowed them, so each must still be checked.
    bool childrenHoldingRow(float y, size_t& first, size_t& last) const;
    // Resolves a style length into a constraint entry; keywords leave it unchanged.
    void resolveConstraintValue(TGlimraTypedValue& value, const TGlimraCssLength& length,
                                float base) const;
};

namespace Glimra::RenderItem {
// The phases of PaintChildren and HitTestContent, and the mask of the three flow phases that
// HitTestPhases searches (bit 1 << phase each).
inline constexpr int kPhaseBlocks = 1, kPhaseFloats = 2, kPhaseInline = 3, kPhasePositioned = 4;
inline constexpr unsigned kFlowPhases =
    1u << kPhaseBlocks | 1u << kPhaseFloats | 1u << kPhaseInline;
// Off: every request is laid out, as when nothing is kept; tests compare both ways. On by default.
void SetLayoutReuse(bool enabled);
// One layout pass may lay boxes out this many times plus 16 per box; past that a box answers
// a request it has not kept from the nearest kept layout of its kind. Tests lower it.
inline constexpr size_t kLayoutAllowance = 100'000;
void SetLayoutAllowance(size_t layouts);
struct TLayoutPassFigures {
    size_t Layouts = 0; // real layouts, replays included
    size_t Budget = 0;
    size_t Nearest = 0; // requests answered from the nearest kept layout
};
// The figures of the last layout pass that ended on this thread.
TLayoutPassFigures LastLayoutPass();
// Off: a clamped block lays its content out again at its clamped width also where only the
// width of its layout is taken; tests compare both ways. On by default.
void SetWidthOnlyLayouts(bool enabled);
bool WidthOnlyLayouts();
// Off: hit tests and text searches walk every box instead of only those whose extent can hold
// the point; tests compare both ways. On by default.
void SetHitTestBands(bool enabled);
bool HitTestBands();
// The hit test under way on this thread (each outermost HitTest call is a new one); 0 outside
// one. An answer that depends only on the point and the filter may be kept for its length.
uint64_t HitTestQuery();
} // namespace Glimra::RenderItem

// Code that makes boxes by display reaches the inline and block boxes through this header.
#include "Glimra.RenderInline.h"
#include "Glimra.RenderBlock.h"
#include "Glimra.RenderTable.h"
