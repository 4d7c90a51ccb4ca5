/*
 * Implements the base layout box: its edges, the constraints it derives for its content, and the
 * margin, baseline and offset arithmetic around them. A layout goes through layoutNow, which
 * resolves the edges, moves Pos to the content origin and then calls the virtual LayoutSelf inside
 * a given or a fresh formatting context. Auto margins and relative offsets are separate steps that
 * work on the Pos and margins left by that layout. Seldom-set fields live in a record kept with
 * the children list; the setters avoid making it for default values, and the getters answer the
 * defaults while it is absent.
 */
#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Keyword positions of the computed values read here.
constexpr int32_t kAutoKeyword = 0;
constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kOverflowHidden = 1, kOverflowScroll = 2, kOverflowAuto = 3;
constexpr uint8_t kAlignWebkitCenter = 4, kAlignWebkitLeft = 5, kAlignWebkitRight = 6;
// Widths of the typed values.
constexpr uint8_t kDefinite = 0, kPercent = 1, kAuto = 2, kNone = 3;

// Boxes with these displays have no margins: the constructor and ResolveBoxEdges clear whatever
// the style gives.
bool isTableInternal(uint8_t display) {
    switch (display) {
    case cdTableCell:
    case cdTableColumn:
    case cdTableColumnGroup:
    case cdTableFooterGroup:
    case cdTableHeaderGroup:
    case cdTableRow:
    case cdTableRowGroup:
        return true;
    default:
        return false;
    }
}

// Rows and row groups carry rectangles relative to their table, as their cells do.
bool isTableRowBox(const TGlimraRenderItem& box) {
    // A box without an element reads as cdNone and so never counts as a row.
    const uint8_t display = box.Element ? box.Element->Css().display : uint8_t(cdNone);
    return display == cdTableRow || display == cdTableRowGroup ||
           display == cdTableHeaderGroup || display == cdTableFooterGroup;
}

// The keyword number only has meaning while IsPredefined is set, so both must be tested.
bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

bool isFlex(uint8_t display) { return display == cdFlex || display == cdInlineFlex; }

// Takes doubles so that a caller can pass a wider partial sum and have the total rounded to float.
float sum(double a, double b) { return float(a + b); }

// What a field without its record reads: +0 exactly.
bool isZero(float value) { return std::bit_cast<uint32_t>(value) == 0; }

} // namespace

// No containing width is known yet, so these edges are provisional; ResolveBoxEdges works them out
// again during layout. A box without an element keeps zero edges.
TGlimraRenderItem::TGlimraRenderItem(TGlimraElement* element) : Element(element) {
    if (!element)
        return;
    const TGlimraCssProperties& css = element->Css();
    TGlimraMargins margins{css.marginLeft.Resolve(0), css.marginRight.Resolve(0),
                           css.marginTop.Resolve(0), css.marginBottom.Resolve(0)};
    if (isTableInternal(css.display))
        margins.Clear();
    SetEdges(margins,
             {css.paddingLeft.Resolve(0), css.paddingRight.Resolve(0), css.paddingTop.Resolve(0),
              css.paddingBottom.Resolve(0)},
             {css.borderLeft.width.Resolve(0), css.borderRight.width.Resolve(0),
              css.borderTop.width.Resolve(0), css.borderBottom.width.Resolve(0)});
}

// Releasing the pointers first leaves the list holding only nulls, so destroying it deletes no
// child that belongs to someone else.
TGlimraRenderItem::~TGlimraRenderItem() {
    if (!OwnsChildren)
        for (auto& child : Children)
            (void)child.release();
}

float TGlimraRenderItem::LayoutSelf(float, float, const TGlimraLayoutConstraints&,
                                    TGlimraFormattingContext*, bool) {
    return 0;
}

float TGlimraRenderItem::PreferredWidth() const {
    const float preferred = PreferredWidthValue();
    return preferred > 0 ? preferred : Pos.width;
}

const TGlimraMargins TGlimraRenderItem::kNoEdges;

void TGlimraRenderItem::SetEdges(const TGlimraMargins& margins, const TGlimraMargins& padding,
                                 const TGlimraMargins& borders) {
    // Zeros may be skipped only while there is no record, because the getters then answer
    // kNoEdges. Once a record exists, zeros must be written to replace the older edges. The test
    // is on the bit pattern, so a -0 edge is stored.
    if (!hasRare()) {
        bool zero = true;
        for (const TGlimraMargins* edges : {&margins, &padding, &borders})
            zero = zero && isZero(edges->left) && isZero(edges->right) && isZero(edges->top) &&
                   isZero(edges->bottom);
        if (zero)
            return;
    }
    TRareFields& fields = rare();
    fields.Margins = margins;
    fields.Padding = padding;
    fields.Borders = borders;
}

// The const_cast lets const methods make the record too. Setting Made is what turns hasRare() true
// and stops the record from counting as empty.
TGlimraRenderItem::TRareFields& TGlimraRenderItem::rare() const {
    TRareFields& fields = const_cast<TGlimraRenderItem&>(*this).Children.madeExtra();
    fields.Made = true;
    return fields;
}

// A zero offset is written only over an existing record, where it must replace an old value;
// without one, the getter answers zero anyway. The setters for the run links, run range, preferred
// width and insets follow the same pattern.
void TGlimraRenderItem::SetStickyOffset(TGlimraPoint offset) {
    if (hasRare() || !isZero(offset.x) || !isZero(offset.y))
        rare().StickyOffset = offset;
}

void TGlimraRenderItem::setRunLinks(TGlimraRenderText* previous, TGlimraRenderText* next) {
    if (hasRare() || previous || next) {
        rare().PreviousRun = previous;
        rare().NextRun = next;
    }
}

void TGlimraRenderItem::setRunRange(int32_t start, int32_t end) {
    if (hasRare() || start != 0 || end != kRunToEnd) {
        rare().RunStart = start;
        rare().RunEnd = end;
    }
}

// Goes through extra() and not rare(), so dropping a list that was never made does not create a
// record.
void TGlimraRenderItem::DropPositionedList() {
    if (TRareFields* fields = Children.extra())
        fields->PositionedList.reset();
}

void TGlimraRenderItem::SetPreferredWidthValue(float value) {
    if (hasRare() || !isZero(value))
        rare().PreferredWidthValue = value;
}

void TGlimraRenderItem::SetTopInset(float value) {
    if (hasRare() || !isZero(value))
        rare().TopInset = value;
}

void TGlimraRenderItem::SetBottomInset(float value) {
    if (hasRare() || !isZero(value))
        rare().BottomInset = value;
}

// The shared empty vector lets this return a reference without making a record for a box that has
// no fragments.
const std::vector<TGlimraPosition>& TGlimraRenderItem::Fragments() const {
    static const std::vector<TGlimraPosition> none;
    return Children.extra() ? Children.extra()->Fragments : none;
}

const TGlimraLayoutConstraints& TGlimraRenderItem::LastConstraints() const {
    static const TGlimraLayoutConstraints none = TGlimraLayoutConstraints::Init();
    return Children.extra() ? Children.extra()->LastConstraints : none;
}

// The old child stays alive while its BuildChildren runs and is freed only by the assignment,
// after the replacement has its Parent. The replacement is not asked to build again here, so it
// must arrive with its children built.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderItem::BuildChildren() {
    if (Element)
        Element->AddRenderItem(this);
    for (auto& child : Children) {
        std::unique_ptr<TGlimraRenderItem> replacement = child->BuildChildren();
        if (replacement) {
            replacement->Parent = this;
            child = std::move(replacement); // frees the old child once
        }
    }
    return nullptr;
}

// The bottom margin is left out: height 20 with a top margin of 10, padding of 2 and borders of 1
// on both sides gives 36.
float TGlimraRenderItem::FirstBaseline() const {
    return float(double(Pos.height) + Margins().top + Padding().top + Padding().bottom +
                 Borders().top + Borders().bottom);
}

float TGlimraRenderItem::LastBaseline() const { return FirstBaseline(); }

// The copy takes its edges from the style through the constructor; edges changed on this box by
// layout are not carried over.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderItem::CloneForElement() const {
    return std::make_unique<TGlimraRenderItem>(Element);
}

void TGlimraRenderItem::GetFragments(std::vector<TGlimraPosition>& fragments) const {
    const std::vector<TGlimraPosition>& own = Fragments();
    fragments.insert(fragments.end(), own.begin(), own.end());
}

// The list keeps ownership, so the returned pointer is only for access. A null child adds nothing
// and answers nullptr.
TGlimraRenderItem* TGlimraRenderItem::AddChild(std::unique_ptr<TGlimraRenderItem> child) {
    if (!child)
        return nullptr;
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
}

float TGlimraRenderItem::layoutNow(float x, float y, const TGlimraLayoutConstraints& constraints,
                                   TGlimraFormattingContext* context, bool secondPass) {
    // While measuring, percentage edges count as 0. Otherwise they resolve against the given
    // width, unless bit 1 or 2 of SizeMode forces a size; then the edges already on the box are
    // kept.
    if (constraints.SizeMode & TGlimraLayoutConstraints::kMeasuring)
        ResolveBoxEdges(0);
    else if (!(constraints.SizeMode & 3))
        ResolveBoxEdges(constraints.Width.Value);
    // Starts from the margin box with size 0 and then moves inwards, so the edges must be resolved
    // before this. For example, x 10 with a left margin of 5, padding of 3 and border of 1 gives
    // Pos.x 19. Clearing RelativeApplied goes with the new Pos, which holds no relative offset
    // yet.
    Pos = {x, y, 0, 0};
    RelativeApplied = false;
    float dx = sum(double(Margins().left) + Padding().left, Borders().left);
    float dy = sum(double(Margins().top) + Padding().top, Borders().top);
    Pos.x = sum(Pos.x, dx);
    Pos.y = sum(Pos.y, dy);
    // The fresh context lives on the stack for this one call, so LayoutSelf must not leave a
    // pointer to it behind.
    if (!context || (Element && Element->EstablishesBlockContext())) {
        TGlimraFormattingContext fresh;
        return LayoutSelf(x, y, constraints, &fresh, secondPass);
    }
    // Kept in locals so that EnterBox and LeaveBox get the same origin even if LayoutSelf changes
    // Pos or the margins.
    float originX = sum(x, dx), originY = sum(y, dy);
    context->EnterBox(originX, originY);
    float result = LayoutSelf(x, y, constraints, context, secondPass);
    context->LeaveBox(originX, originY);
    return result;
}

void TGlimraRenderItem::ResolveBoxEdges(float w) {
    if (!Element)
        return;
    const TGlimraCssProperties& css = Element->Css();
    TGlimraMargins margins{css.marginLeft.Resolve(w), css.marginRight.Resolve(w),
                           css.marginTop.Resolve(w), css.marginBottom.Resolve(w)};
    if (isTableInternal(css.display))
        margins.Clear();
    const TGlimraMargins padding{css.paddingLeft.Resolve(w), css.paddingRight.Resolve(w),
                                 css.paddingTop.Resolve(w), css.paddingBottom.Resolve(w)};
    // SetEdges replaces all four widths, so the copy is what preserves the top and bottom borders
    // as they stand; only left and right are read from the style again.
    TGlimraMargins borders = Borders();
    borders.left = css.borderLeft.width.Resolve(w);
    borders.right = css.borderRight.width.Resolve(w);
    SetEdges(margins, padding, borders);
}

// Reads the used Pos.width, so it must run after the width is settled. It changes only the margins
// and leaves Pos alone; the caller has to apply the returned shift.
float TGlimraRenderItem::ResolveAutoMargins(float w) {
    if (!Element)
        return 0;
    const TGlimraCssProperties& css = Element->Css();
    switch (css.display) {
    case cdBlock:
    case cdTable:
    case cdFlex:
    case cdInlineFlex:
    case cdGrid:
    case cdInlineGrid:
    case cdFlowRoot:
        break;
    default:
        return 0;
    }
    if (css.position == cpAbsolute || css.floating != 0)
        return 0;
    // Without a parent element the alignment is 0, which matches none of the three alignments
    // tested below.
    uint8_t align = Element->Parent() ? Element->Parent()->Css().textAlign : 0;
    float borderBox = float(double(Pos.width) + Padding().left + Padding().right + Borders().left +
                            Borders().right);
    bool leftAuto = isAuto(css.marginLeft), rightAuto = isAuto(css.marginRight);
    if ((leftAuto && rightAuto) || align == kAlignWebkitCenter || align == kAlignWebkitLeft ||
        align == kAlignWebkitRight) {
        // These two alignments win even over two auto margins. With w 300 and a border box of 200,
        // right alignment gives margins 100 and 0, left alignment 0 and 100; a box wider than w
        // gets 0 on both sides.
        if (align == kAlignWebkitLeft || align == kAlignWebkitRight) {
            float free = w >= borderBox ? float(double(w) - borderBox) : 0;
            EditMargins().left = align == kAlignWebkitRight ? free : 0;
            EditMargins().right = align == kAlignWebkitRight ? 0 : free;
        } else if (w >= borderBox) {
            // The right margin is what remains after the left one is rounded, so that the two
            // together fill the free width: 300 less 200 gives 50 and 50.
            EditMargins().left = float((double(w) - borderBox) * 0.5);
            EditMargins().right = float(double(w) - borderBox - Margins().left);
        } else {
            // A box wider than w gets no negative margins; it starts at the left edge and
            // overflows to the right.
            EditMargins().left = EditMargins().right = 0;
        }
        return Margins().left;
    }
    // A single auto margin takes all that the other margin and the border box leave, but never
    // less than 0: w 500, right margin 20 and border box 400 give 80.
    if (leftAuto) {
        EditMargins().left =
            std::max(float(double(w) - (double(Margins().right) + borderBox)), 0.0f);
        return Margins().left;
    }
    // Only the space after the box changes, so the shift stays 0.
    if (rightAuto)
        EditMargins().right =
            std::max(float(double(w) - (double(Margins().left) + borderBox)), 0.0f);
    return 0;
}

// Left wins over right and top over bottom. The losing side counts only when the first is auto,
// and its sign is turned: right 10px gives dx -10.
void TGlimraRenderItem::GetRelativeOffset(const TGlimraLayoutConstraints& constraints, float& dx,
                                          float& dy) const {
    dx = dy = 0;
    if (!Element || Element->Css().position != cpRelative)
        return;
    const TGlimraCssProperties& css = Element->Css();
    float width = constraints.Width.Value, height = constraints.Height.Value;
    if (!isAuto(css.left))
        dx = css.left.Resolve(width);
    else if (!isAuto(css.right))
        dx = -css.right.Resolve(width);
    if (!isAuto(css.top))
        dy = css.top.Resolve(height);
    else if (!isAuto(css.bottom))
        dy = -css.bottom.Resolve(height);
}

void TGlimraRenderItem::ApplyRelativeOffset(const TGlimraLayoutConstraints& constraints) {
    // The flag keeps a repeated call from adding the offset to Pos twice; layoutNow clears it when
    // it sets Pos anew.
    if (RelativeApplied || !Element || Element->Css().position != cpRelative)
        return;
    float dx = 0, dy = 0;
    GetRelativeOffset(constraints, dx, dy);
    Pos.x = sum(Pos.x, dx);
    Pos.y = sum(Pos.y, dy);
    RelativeApplied = true;
}

void TGlimraRenderItem::resolveConstraintValue(TGlimraTypedValue& value,
                                               const TGlimraCssLength& length, float base) const {
    if (length.IsPredefined)
        return;
    value.Value = length.Resolve(base);
    // Value is in pixels either way, and Kind remembers whether it depended on the base: 50% of
    // 400 is stored as 200 with kPercent.
    value.Kind = length.UsesPercent() ? kPercent : kDefinite;
}

// The order matters: the available space first, then forced or styled sizes, then the limits, and
// box sizing last, because later steps test the Kind that earlier ones set. c is reset while p is
// still to be read, so they must be different objects.
void TGlimraRenderItem::DeriveContentConstraints(TGlimraLayoutConstraints& c,
                                                 const TGlimraLayoutConstraints& p) const {
    c = TGlimraLayoutConstraints::Init();
    c.ContextIndex = p.ContextIndex + 1;
    // Only the measuring flag goes down to the content. Bits 1 and 2 force the size of this box
    // and must not force its children too.
    c.SizeMode = p.SizeMode & TGlimraLayoutConstraints::kMeasuring;
    // Sets only the Value, as the space available; Kind stays as Init made it until a size is
    // settled below.
    c.Width.Value = float(double(p.Width.Value) - HorizontalExtras());
    c.MaxWidth.Value = c.Width.Value;
    if (!Element)
        return;
    const TGlimraCssProperties& css = Element->Css();
    const TGlimraCssProperties* parentCss =
        Parent && Parent->Element ? &Parent->Element->Css() : nullptr;
    bool measuring = (p.SizeMode & TGlimraLayoutConstraints::kMeasuring) != 0;
    // A measured flex item has no definite width to take percentages of, so percentage widths and
    // width limits are passed over below.
    bool flexMeasuring =
        measuring && p.Width.Kind != kDefinite && parentCss && isFlex(parentCss->display);
    bool heightAuto = p.Height.Kind == kAuto;
    if (css.position != cpAbsolute && css.position != cpFixed)
        c.Height.Value = float(double(p.Height.Value) - VerticalExtras());

    // True for any numeric basis from 0 upwards, not just for 0 itself; keywords such as auto make
    // it false.
    bool flexBasisZero = !css.flexBasis.IsPredefined && css.flexBasis.GetValue() >= 0;
    // A cell takes only a height that is free of percentages from its style; its width stays the
    // available one set above.
    if (css.display == cdTableCell) {
        if (!isAuto(css.height) && !css.height.UsesPercent()) {
            resolveConstraintValue(c.Height, css.height, p.Height.Value);
            TGlimraDocument* document = Element->Document();
            // In this mode the height of a cell without border-box sizing is taken to include its
            // edges: 100 with vertical extras of 12 leaves 88.
            if (c.Height.Kind != kAuto && css.boxSizing != kBorderBox && document &&
                document->QuirksMode == 1)
                c.Height.Value = float(double(c.Height.Value) - VerticalExtras());
        }
    } else {
        // The first match decides: a forced size beats everything, then a numeric flex basis along
        // the container's main axis leaves the size auto so that the style's width is not used,
        // and only then does the style count.
        if (p.SizeMode & 1) {
            c.Width = {p.Width.Value, kDefinite};
        } else if (parentCss && isFlex(parentCss->display) && parentCss->flexDirection <= 1 &&
                   flexBasisZero) {
            c.Width = {0, kAuto};
        } else if (!(flexMeasuring && css.width.UsesPercent())) {
            resolveConstraintValue(c.Width, css.width, p.Width.Value);
        }
        if (p.SizeMode & 2) {
            c.Height = {p.Height.Value, kDefinite};
        } else if (parentCss && isFlex(parentCss->display) && parentCss->flexDirection >= 2 &&
                   flexBasisZero) {
            // The column counterpart of the width case above. Below it, a percentage height
            // against an auto height is left unresolved, as there is nothing to take the
            // percentage of.
            c.Height = {0, kAuto};
        } else if (!(css.height.UsesPercent() && heightAuto)) {
            resolveConstraintValue(c.Height, css.height, p.Height.Value);
        }
        // Fills in a height only when the width is known and the height is still open: width 320
        // with ratio 1.6 gives 200.
        if (css.aspectRatio > 0 && c.Height.Kind == kAuto && c.Width.Kind != kAuto &&
            c.Width.Value > 0)
            c.Height = {TGlimraCssLength::ClampPixels(c.Width.Value / css.aspectRatio),
                        kDefinite};
    }
    // For a table or the topmost box the size so far includes margins, padding and borders, so
    // they are taken off here.
    if (css.display == cdTable || !Parent) {
        if (c.Width.Kind != kAuto)
            c.Width.Value = float(double(c.Width.Value) - HorizontalExtras());
        if (c.Height.Kind != kAuto)
            c.Height.Value = float(double(c.Height.Value) - VerticalExtras());
    }
    c.RenderWidth = c.Width;
    // A forced width passes over the min and max from the style; the same holds for the height
    // below.
    if (!(p.SizeMode & 1)) {
        if (!(flexMeasuring && css.minWidth.UsesPercent()))
            resolveConstraintValue(c.MinWidth, css.minWidth, p.Width.Value);
        if (!(flexMeasuring && css.maxWidth.UsesPercent()))
            resolveConstraintValue(c.MaxWidth, css.maxWidth, p.Width.Value);
    }
    if (!(p.SizeMode & 2)) {
        if (!(css.minHeight.UsesPercent() && heightAuto))
            resolveConstraintValue(c.MinHeight, css.minHeight, p.Height.Value);
        if (!(css.maxHeight.UsesPercent() && heightAuto))
            resolveConstraintValue(c.MaxHeight, css.maxHeight, p.Height.Value);
    }
    // Both are 0 unless the box uses border-box sizing. Width keeps the full size while
    // RenderWidth and the limits become content sizes: width 200 with padding 10 and borders 1 on
    // each side keeps Width at 200 and sets RenderWidth to 178.
    float extrasX = BoxSizingExtrasX(), extrasY = BoxSizingExtrasY();
    if (c.Width.Kind != kAuto)
        c.RenderWidth.Value = float(double(c.Width.Value) - extrasX);
    if (c.MinWidth.Kind != kNone)
        c.MinWidth.Value = float(double(c.MinWidth.Value) - extrasX);
    if (c.MaxWidth.Kind != kNone)
        c.MaxWidth.Value = float(double(c.MaxWidth.Value) - extrasX);
    if (c.MinHeight.Kind != kNone)
        c.MinHeight.Value = float(double(c.MinHeight.Value) - extrasY);
    if (c.MaxHeight.Kind != kNone)
        c.MaxHeight.Value = float(double(c.MaxHeight.Value) - extrasY);
}

TGlimraPosition TGlimraRenderItem::GetAbsolutePosition() const {
    TGlimraPosition result = Pos;
    for (const TGlimraRenderItem* step = Parent; step; step = step->Parent) {
        // A cell's position already counts from the table, so adding the row would count it twice:
        // with the table at y 50, the row at 20 and the cell at 30, the cell is at 80 and not 100.
        if (isTableRowBox(*step))
            continue;
        result.x = sum(result.x, step->Pos.x);
        result.y = sum(result.y, step->Pos.y);
    }
    return result;
}

void TGlimraRenderItem::SplitAroundBlock(std::unique_ptr<TGlimraRenderItem>& before,
                                         std::unique_ptr<TGlimraRenderItem>& block,
                                         std::unique_ptr<TGlimraRenderItem>& after) {
    before.reset();
    block.reset();
    after.reset();
    for (size_t index = 0; index < Children.size(); ++index) {
        TGlimraRenderItem& child = *Children[index];
        const TGlimraElement* element = child.Element;
        std::unique_ptr<TGlimraRenderItem> innerBefore, innerAfter;
        // Floated and out-of-flow blocks do not cause a split; they move along with their
        // siblings.
        if (element && element->IsBlockLevel() && !element->IsFloated() &&
            element->IsInFlow()) {
            // Parent of the block is not changed here and may point at a nested box freed below,
            // so the caller must attach the block before anything walks up from it.
            block = std::move(Children[index]);
        } else if (element && element->Css().display == cdInline && !child.Children.empty()) {
            // The nested inline box splits itself first. When it finds no block it keeps its
            // children, and the search goes on with the next sibling.
            child.SplitAroundBlock(innerBefore, block, innerAfter);
            if (!block)
                continue;
        } else {
            continue;
        }
        // Both halves are made even when nothing lies on that side, so after a split either may be
        // empty but neither is null.
        before = CloneForElement();
        after = CloneForElement();
        // The order of the calls keeps document order. Children a, span(b, block, c), d become a,
        // span(b) in before and span(c), d in after.
        for (size_t i = 0; i < index; ++i)
            before->AddChild(std::move(Children[i]));
        if (innerBefore)
            before->AddChild(std::move(innerBefore));
        if (innerAfter)
            after->AddChild(std::move(innerAfter));
        for (size_t i = index + 1; i < Children.size(); ++i)
            after->AddChild(std::move(Children[i]));
        Children.clear(); // only the emptied nested box, if any, is freed here
        return;
    }
}

bool TGlimraRenderItem::CanCollapseTopMargin() const {
    if (!Element || !Parent)
        return false;
    const TGlimraCssProperties& css = Element->Css();
    // Any top border or padding stands between this margin and those of the content, and a
    // negative top margin is ruled out as well.
    if (!(Borders().top == 0 && Padding().top == 0 && Margins().top >= 0))
        return false;
    if (!Element->IsInFlow() || Element->IsFloated())
        return false;
    // Margins of flex and grid items do not collapse; a parent box without an element sets no such
    // limit.
    if (Parent->Element) {
        uint8_t parentDisplay = Parent->Element->Css().display;
        if (isFlex(parentDisplay) || parentDisplay == cdGrid || parentDisplay == cdInlineGrid)
            return false;
    }
    return css.overflow != kOverflowHidden && css.overflow != kOverflowScroll &&
           css.overflow != kOverflowAuto;
}

bool TGlimraRenderItem::CanCollapseBottomMargin() const {
    if (!Element || !Parent)
        return false;
    const TGlimraCssProperties& css = Element->Css();
    if (!(Borders().bottom == 0 && Padding().bottom == 0 && Margins().bottom >= 0))
        return false;
    if (!Element->IsInFlow() || Element->IsFloated())
        return false;
    return css.overflow != kOverflowHidden && css.overflow != kOverflowScroll &&
           css.overflow != kOverflowAuto;
}

// Includes the margins, unlike BoxSizingExtrasX, so it is the distance between the content width
// and the margin box.
float TGlimraRenderItem::HorizontalExtras() const {
    return float(double(Margins().left) + Margins().right + Padding().left + Padding().right +
                 Borders().left + Borders().right);
}

float TGlimraRenderItem::VerticalExtras() const {
    return float(double(Margins().top) + Margins().bottom + Padding().top + Padding().bottom +
                 Borders().top + Borders().bottom);
}

// Answers 0 for other box sizings so that callers can subtract it without a test. Margins are left
// out because the border box ends at the border.
float TGlimraRenderItem::BoxSizingExtrasX() const {
    if (!Element || Element->Css().boxSizing != kBorderBox)
        return 0;
    return float(double(Padding().left) + Padding().right + Borders().left + Borders().right);
}

float TGlimraRenderItem::BoxSizingExtrasY() const {
    if (!Element || Element->Css().boxSizing != kBorderBox)
        return 0;
    return float(double(Padding().top) + Padding().bottom + Borders().top + Borders().bottom);
}

// Width 100 with margins of 5, padding of 3 and borders of 1 on each side gives 118.
float TGlimraRenderItem::OuterWidth() const { return sum(Pos.width, HorizontalExtras()); }

float TGlimraRenderItem::OuterHeight() const { return sum(Pos.height, VerticalExtras()); }
