/*
 * Works out the sizes of one flex item and positions it in its line, with the axis-dependent parts
 * split between a row and a column class. Init resolves the edges and flex factors, then InitSizes
 * finds the limits and the base size, from which the hypothetical and first target sizes follow.
 * The line adjusts the target and the auto margins, and Place then writes margins and positions
 * into the box, laying it out again where the alignment needs it. Main sizes are outer sizes,
 * while the box's Pos is its content corner.
 */
#include "Glimra.FlexItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"
#include "Glimra.RenderItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAutoKeyword = 0;
constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kAutoKind = 2;
// flex-basis keywords
constexpr int32_t kBasisAuto = 0, kBasisContent = 1, kBasisFitContent = 2, kBasisMinContent = 3,
                  kBasisMaxContent = 4;
constexpr int32_t kBasisLength = -1;
constexpr int32_t kMeasure = TGlimraLayoutConstraints::kMeasuring;

float single(double value) { return float(value); }

bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

// A factor in thousandths, rounded half to even; NaN gives 0.
int32_t thousandths(float factor) {
    double scaled = std::nearbyint(double(factor) * 1000.0);
    if (!(scaled == scaled))
        return 0;
    // Clamped before the cast, since converting a double outside the int32_t range is undefined. A
    // factor of 0.0004 becomes 0, so that item doesn't flex.
    return int32_t(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

bool isBorderBox(const TGlimraRenderItem& box) {
    return box.Element && box.Element->Css().boxSizing == kBorderBox;
}

float bordersAndPaddingX(const TGlimraRenderItem& box) {
    return single(double(box.Padding().left) + box.Padding().right + box.Borders().left +
                  box.Borders().right);
}

float bordersAndPaddingY(const TGlimraRenderItem& box) {
    return single(double(box.Padding().top) + box.Padding().bottom + box.Borders().top +
                  box.Borders().bottom);
}

float leftExtras(const TGlimraRenderItem& box) {
    return single(double(box.Margins().left) + box.Borders().left + box.Padding().left);
}

// Measuring layouts resolve the edges against 0; the item keeps the container-based ones.
void measure(TGlimraRenderItem& box, const TGlimraLayoutConstraints& constraints,
             TGlimraFormattingContext* context, float containingWidth) {
    box.Layout(0, 0, constraints, context, false);
    box.ResolveBoxEdges(containingWidth);
}

} // namespace

// --- item ------------------------------------------------------------------------------------

float TGlimraFlexItem::BoxSizingEdgesX() const {
    // What has to be added to a CSS width to get an outer width. A border-box width already holds
    // borders and padding, so just the margins count: 100 with margins of 10 a side gives 120.
    return isBorderBox(*Box) ? single(double(Box->Margins().left) + Box->Margins().right)
                             : Box->HorizontalExtras();
}

float TGlimraFlexItem::BoxSizingEdgesY() const {
    return isBorderBox(*Box) ? single(double(Box->Margins().top) + Box->Margins().bottom)
                             : Box->VerticalExtras();
}

void TGlimraFlexItem::Init(const TGlimraLayoutConstraints& constraints,
                           TGlimraFormattingContext* context, uint8_t containerAlignItems) {
    const TGlimraCssProperties& css = Box->Element->Css();
    GrowFactor = thousandths(css.flexGrow);
    if (GrowFactor < 0)
        GrowFactor = 0;
    ShrinkFactor = thousandths(css.flexShrink);
    if (ShrinkFactor < 0)
        ShrinkFactor = 1000;
    // The edges and ShrinkFactor must be settled before InitSizes, which puts the edges into its
    // sizes and the factor into its result.
    Box->ResolveBoxEdges(constraints.RenderWidth.Value);
    Order = css.order;
    ScaledShrinkFactor = InitSizes(constraints, context);
    Alignment = css.alignSelf != faAuto ? css.alignSelf : containerAlignItems;
    // The minimum is tested first, so it wins over a smaller maximum, as it does in FixViolations.
    if (MinMainSize > FlexBaseSize)
        HypotheticalMainSize = MinMainSize;
    else if (MaxMainSize && *MaxMainSize < FlexBaseSize)
        HypotheticalMainSize = *MaxMainSize;
    else
        HypotheticalMainSize = FlexBaseSize;
    TargetMainSize = HypotheticalMainSize;
    Frozen = false;
    Violation = 0;
}

// Equal orders fall back to Index, so such items keep their index order even under an unstable
// sort.
int32_t TGlimraFlexItem::OrderCompare(const TGlimraFlexItem& a, const TGlimraFlexItem& b) {
    if (a.Order != b.Order)
        return a.Order < b.Order ? -1 : 1;
    if (a.Index != b.Index)
        return a.Index < b.Index ? -1 : 1;
    return 0;
}

void TGlimraFlexItem::Place(const TGlimraFlexLine& line, float mainPosition,
                            const TGlimraLayoutConstraints& constraints,
                            TGlimraFormattingContext* context) {
    // The margins have to be in the box before SetMainPosition, which adds the start margin to the
    // position.
    ApplyMainAutoMargins();
    SetMainPosition(mainPosition);
    // Auto margins across the line take up its free space, so the alignment is not used.
    if (ApplyCrossAutoMargins(line.CrossOffset, line.CrossSize))
        return;
    const float start = line.CrossOffset;
    // A lambda, so that OuterCrossSize is read after prepare, which may lay a column item out
    // again at another size.
    auto end = [&] {
        return single(double(line.CrossOffset) + line.CrossSize - OuterCrossSize());
    };
    auto prepare = [&] { PrepareCrossAlignment(line, constraints, context); };
    switch (Alignment) {
    case faBaseline:
        prepare();
        SetCrossPosition(AlignBaseline(line));
        break;
    case faCenter:
        prepare();
        SetCrossPosition(single(double(line.CrossOffset) + double(line.CrossSize) * 0.5 -
                                double(OuterCrossSize()) * 0.5));
        break;
    case faStart:
        prepare();
        SetCrossPosition(start);
        break;
    case faEnd:
        prepare();
        SetCrossPosition(end());
        break;
    case faFlexStart:
        prepare();
        SetCrossPosition(line.WrapReverse ? end() : start);
        break;
    case faFlexEnd:
        prepare();
        SetCrossPosition(line.WrapReverse ? start : end());
        break;
    default:
        // Any value not listed above stretches.
        Stretch(line, constraints, context);
        break;
    }
}

// --- row items -------------------------------------------------------------------------------

void TGlimraFlexItemRow::ApplyMainAutoMargins() {
    if (MainStartAuto) {
        // Moves the box by the change in the margin, so a repeated call moves nothing. Stretch
        // applies the margins a second time, after its new layout.
        Box->Pos.x = single(double(Box->Pos.x) + (double(*MainStartAuto) - Box->Margins().left));
        Box->EditMargins().left = *MainStartAuto;
    }
    if (MainEndAuto)
        Box->EditMargins().right = *MainEndAuto;
}

bool TGlimraFlexItemRow::ApplyCrossAutoMargins(float lineOffset, float lineSize) {
    int32_t count = int32_t(CrossStartAuto) + int32_t(CrossEndAuto);
    if (count == 0)
        return false;
    // The outer size is read before the margins change. In a line of 100 an item of 40 gets 30 on
    // both sides, or 60 on a single auto side; an item larger than the line gets 0.
    float share = std::max(single((double(lineSize) - OuterCrossSize()) / count), 0.0f);
    if (CrossStartAuto)
        Box->EditMargins().top = share;
    if (CrossEndAuto)
        Box->EditMargins().bottom = share;
    Box->Pos.y = single(double(lineOffset) + Box->TopExtras());
    return true;
}

void TGlimraFlexItemRow::SetMainPosition(float position) {
    Box->Pos.x = single(double(position) + leftExtras(*Box));
}

void TGlimraFlexItemRow::SetCrossPosition(float position) {
    Box->Pos.y = single(double(position) + Box->TopExtras());
}

float TGlimraFlexItemRow::OuterMainSize() const { return Box->OuterWidth(); }

float TGlimraFlexItemRow::OuterCrossSize() const { return Box->OuterHeight(); }

float TGlimraFlexItemRow::InitSizes(const TGlimraLayoutConstraints& k,
                                    TGlimraFormattingContext* context) {
    const TGlimraCssProperties& css = Box->Element->Css();
    MainStartAuto.reset();
    MainEndAuto.reset();
    // Holding a value is what marks the margin as auto; it stays 0 until DistributeAutoMargins
    // fills in the share. The resets above drop a share from an earlier run.
    if (isAuto(css.marginLeft))
        MainStartAuto = 0.0f;
    if (isAuto(css.marginRight))
        MainEndAuto = 0.0f;
    CrossStartAuto = isAuto(css.marginTop);
    CrossEndAuto = isAuto(css.marginBottom);

    const float r = k.RenderWidth.Value;
    const TGlimraElement* parent = Box->Parent ? Box->Parent->Element : nullptr;
    // While the flex container itself is being measured, percentages may have no settled width to
    // refer to. Below, such a minimum adds nothing to the edges, such a maximum is dropped, and
    // such a basis or width gives way to the content.
    const bool indefinite = (k.SizeMode & kMeasure) && k.Width.Kind != 0 && parent &&
                            (parent->Css().display == cdFlex ||
                             parent->Css().display == cdInlineFlex);
    std::optional<float> minContent;
    auto measureMinContent = [&] {
        // Lays the box out in a width that covers just its edges, so the preferred width found is
        // that of the content squeezed together. The result is kept because the minimum and the
        // basis may both ask for it.
        if (!minContent) {
            float edges = Box->HorizontalExtras();
            measure(*Box, TGlimraLayoutConstraints::WithWidth(k, edges, kMeasure), context, r);
            minContent = single(double(Box->HorizontalExtras()) + Box->PreferredWidth());
        }
        return *minContent;
    };

    if (css.minWidth.IsPredefined)
        MinMainSize = measureMinContent();
    else if (indefinite && css.minWidth.UsesPercent())
        MinMainSize = BoxSizingEdgesX();
    else
        MinMainSize = single(double(BoxSizingEdgesX()) + css.minWidth.Resolve(r));

    MaxMainSize.reset();
    if (!css.maxWidth.IsPredefined && !(indefinite && css.maxWidth.UsesPercent()))
        MaxMainSize = single(double(BoxSizingEdgesX()) + css.maxWidth.Resolve(r));
    // Just an auto minimum gives way to the maximum: content of 150 under a maximum of 100 gives
    // 100. A minimum set as a length stays and wins.
    if (isAuto(css.minWidth) && MaxMainSize && *MaxMainSize < MinMainSize)
        MinMainSize = *MaxMainSize;

    const TGlimraCssLength& basis = css.flexBasis;
    int32_t kind = basis.IsPredefined ? basis.Keyword : kBasisLength;
    // The two fallbacks chain: a 50% basis that can't be resolved becomes auto, and if the width
    // is a keyword, auto in turn becomes max-content.
    if (kind == kBasisLength && (basis.Value < 0 || (indefinite && basis.UsesPercent())))
        kind = kBasisAuto;
    if (kind == kBasisAuto && (css.width.IsPredefined || (indefinite && css.width.UsesPercent())))
        kind = kBasisMaxContent;
    switch (kind) {
    case kBasisAuto:
        FlexBaseSize = single(double(BoxSizingEdgesX()) + css.width.Resolve(r));
        break;
    case kBasisContent:
    case kBasisFitContent:
    case kBasisMinContent:
        FlexBaseSize = measureMinContent();
        break;
    case kBasisMaxContent:
        // Only the width is taken; the lines lay the item out again.
        Box->LayoutForWidth(0, 0, TGlimraLayoutConstraints::WithWidth(k, r, kMeasure), context);
        Box->ResolveBoxEdges(r);
        FlexBaseSize = single(double(Box->Pos.width) + Box->HorizontalExtras());
        break;
    case kBasisLength:
        FlexBaseSize = single(double(BoxSizingEdgesX()) + basis.Resolve(r));
        break;
    default:
        FlexBaseSize = 0;
        break;
    }
    // The weight for shrinking is the factor times the base size without the edges: a factor of
    // 1000, an outer base of 220 and edges of 20 give 200000.
    return single(double(ShrinkFactor) * (double(FlexBaseSize) - BoxSizingEdgesX()));
}

void TGlimraFlexItemRow::Stretch(const TGlimraFlexLine& line, const TGlimraLayoutConstraints& k,
                                 TGlimraFormattingContext* context) {
    SetCrossPosition(line.CrossOffset);
    // An item with a height of its own isn't stretched; it stays at the line's start.
    if (!Box->Element->Css().height.IsPredefined)
        return;
    const bool borderBox = isBorderBox(*Box);
    double width = double(Box->Pos.width) + (borderBox ? bordersAndPaddingX(*Box) : 0.0f);
    // Taking off the extras leaves the content height; a border-box item gets borders and padding
    // back, as its forced size includes them. A line of 100 with margins of 5 and borders and
    // padding of 6 a side gives 78, or 90 for border-box.
    double height = double(line.CrossSize) - Box->VerticalExtras() +
                    (borderBox ? bordersAndPaddingY(*Box) : 0.0f);
    float x = single(double(Box->Pos.x) - leftExtras(*Box));
    float y = single(double(Box->Pos.y) - Box->TopExtras());
    Box->Layout(x, y, TGlimraLayoutConstraints::WithSize(k, single(width), single(height), 3),
                context, false);
    ApplyMainAutoMargins();
}

float TGlimraFlexItemRow::AlignBaseline(const TGlimraFlexLine& line) {
    // Shifts the item until its first baseline meets the line's: with the line's at 20 and its own
    // at 12, it starts 8 past the line's offset.
    return single(double(line.CrossOffset) + line.ResolvedBaseline() - Box->FirstBaseline());
}

// --- column items ----------------------------------------------------------------------------

void TGlimraFlexItemColumn::ApplyMainAutoMargins() {
    if (MainStartAuto) {
        Box->Pos.y = single(double(Box->Pos.y) + (double(*MainStartAuto) - Box->Margins().top));
        Box->EditMargins().top = *MainStartAuto;
    }
    if (MainEndAuto)
        Box->EditMargins().bottom = *MainEndAuto;
}

bool TGlimraFlexItemColumn::ApplyCrossAutoMargins(float lineOffset, float lineSize) {
    int32_t count = int32_t(CrossStartAuto) + int32_t(CrossEndAuto);
    if (count == 0)
        return false;
    float share = std::max(single((double(lineSize) - OuterCrossSize()) / count), 0.0f);
    if (CrossStartAuto)
        Box->EditMargins().left = share;
    if (CrossEndAuto)
        Box->EditMargins().right = share;
    Box->Pos.x = single(double(lineOffset) + leftExtras(*Box));
    return true;
}

void TGlimraFlexItemColumn::SetMainPosition(float position) {
    Box->Pos.y = single(double(position) + Box->TopExtras());
}

void TGlimraFlexItemColumn::SetCrossPosition(float position) {
    Box->Pos.x = single(double(position) + leftExtras(*Box));
}

float TGlimraFlexItemColumn::OuterMainSize() const { return Box->OuterHeight(); }

float TGlimraFlexItemColumn::OuterCrossSize() const { return Box->OuterWidth(); }

float TGlimraFlexItemColumn::InitSizes(const TGlimraLayoutConstraints& k,
                                       TGlimraFormattingContext* context) {
    const TGlimraCssProperties& css = Box->Element->Css();
    MainStartAuto.reset();
    MainEndAuto.reset();
    if (isAuto(css.marginTop))
        MainStartAuto = 0.0f;
    if (isAuto(css.marginBottom))
        MainEndAuto = 0.0f;
    CrossStartAuto = isAuto(css.marginLeft);
    CrossEndAuto = isAuto(css.marginRight);

    const float r = k.RenderWidth.Value;
    const float h = k.Height.Value;
    const bool heightAuto = k.Height.Kind == kAutoKind;
    if (css.minHeight.IsPredefined) {
        measure(*Box, TGlimraLayoutConstraints::WithWidth(k, r, kMeasure), context, r);
        MinMainSize = single(double(Box->Pos.height) + Box->VerticalExtras());
    } else {
        MinMainSize = single(double(BoxSizingEdgesY()) + css.minHeight.Resolve(h));
    }
    MaxMainSize.reset();
    // A percentage of an auto height has nothing to refer to, so it sets no maximum.
    if (!css.maxHeight.IsPredefined && (!css.maxHeight.UsesPercent() || !heightAuto))
        MaxMainSize = single(double(BoxSizingEdgesY()) + css.maxHeight.Resolve(h));
    if (isAuto(css.minHeight) && MaxMainSize && *MaxMainSize < MinMainSize)
        MinMainSize = *MaxMainSize;

    const TGlimraCssLength& basis = css.flexBasis;
    int32_t kind = basis.IsPredefined ? basis.Keyword : kBasisLength;
    // A negative basis counts as auto. In a container of auto height, a zero or percentage basis
    // takes the content height instead, so an item with basis 0 doesn't collapse there.
    if (kind == kBasisLength && basis.Value < 0)
        kind = kBasisAuto;
    else if (kind == kBasisLength && heightAuto && (basis.UsesPercent() || basis.Value == 0))
        kind = kBasisFitContent;
    if (kind == kBasisAuto &&
        (css.height.IsPredefined || (css.height.UsesPercent() && heightAuto)))
        kind = kBasisFitContent;
    switch (kind) {
    case kBasisAuto:
        FlexBaseSize = single(double(BoxSizingEdgesY()) + css.height.Resolve(h));
        break;
    case kBasisFitContent:
    case kBasisMaxContent:
        measure(*Box, k, context, r);
        FlexBaseSize = single(double(Box->Pos.height) + Box->VerticalExtras());
        break;
    case kBasisMinContent:
        FlexBaseSize = MinMainSize;
        break;
    case kBasisLength:
        // Plain lengths are rounded to whole pixels, halves to even in the default rounding mode,
        // so 10.5 gives 10; percentages keep their fraction.
        if (basis.UsesPercent())
            FlexBaseSize = single(double(BoxSizingEdgesY()) + basis.Resolve(h));
        else
            FlexBaseSize = single(double(BoxSizingEdgesY()) + std::nearbyint(basis.Resolve(h)));
        break;
    default: // content and unknown keywords
        FlexBaseSize = 0;
        break;
    }
    return single(double(ShrinkFactor) * (double(FlexBaseSize) - BoxSizingEdgesY()));
}

// Takes crossLeft as the outer left edge and width as a content width. Auto margin shares are part
// of TargetMainSize, but Place has already written them into the box's margins, so they cancel
// out: a target of 80 with an auto top margin of 30 and no other edges leaves a height of 50.
void TGlimraFlexItemColumn::layoutAtTarget(float crossLeft, float width, int32_t mode,
                                           const TGlimraLayoutConstraints& k,
                                           TGlimraFormattingContext* context) {
    const bool borderBox = isBorderBox(*Box);
    double height = double(TargetMainSize) - Box->VerticalExtras() +
                    (borderBox ? bordersAndPaddingY(*Box) : 0.0f);
    double w = double(width) + (borderBox ? bordersAndPaddingX(*Box) : 0.0f);
    float top = single(double(Box->Pos.y) - Box->TopExtras());
    Box->Layout(crossLeft, top, TGlimraLayoutConstraints::WithSize(k, single(w), single(height),
                                                                   mode),
                context, false);
}

void TGlimraFlexItemColumn::Stretch(const TGlimraFlexLine& line,
                                    const TGlimraLayoutConstraints& k,
                                    TGlimraFormattingContext* context) {
    float width = single(double(line.CrossSize) - Box->HorizontalExtras());
    // A keyword width gets mode 3, the one Measure uses to force both sizes; a box with a width of
    // its own gets 2.
    int32_t mode = Box->Element->Css().width.IsPredefined ? 3 : 2;
    layoutAtTarget(line.CrossOffset, width, mode, k, context);
    ApplyMainAutoMargins();
}

void TGlimraFlexItemColumn::PrepareCrossAlignment(const TGlimraFlexLine& line,
                                                  const TGlimraLayoutConstraints& k,
                                                  TGlimraFormattingContext* context) {
    if (Box->Element->Css().width.IsPredefined)
        return;
    float width = single(double(line.CrossSize) - Box->HorizontalExtras());
    float left = single(double(Box->Pos.x) - leftExtras(*Box));
    layoutAtTarget(left, width, 2, k, context);
}

// Column items are not lined up by baseline: they go to the line's start edge, or to its end edge
// under wrap-reverse.
float TGlimraFlexItemColumn::AlignBaseline(const TGlimraFlexLine& line) {
    if (line.WrapReverse)
        return single(double(line.CrossOffset) + line.CrossSize - OuterCrossSize());
    return line.CrossOffset;
}
