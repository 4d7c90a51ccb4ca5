/*
 * Lays out a flex container in steps that build on one another: children become item boxes, items
 * are collected into lines, the lines are measured, spread over the cross axis and finally
 * arranged. CollectLines fills Lines with the sums that measureLines reads, measureLines gives the
 * cross sum from which the free space follows, and placeLines must have set the line offsets
 * before the items are arranged. Lines outlives the layout because the baselines are read from it.
 * Main and cross mean width and height in a row and the reverse in a column.
 */
#include "Glimra.RenderFlex.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"
#include "Glimra.HtmlTag.h"

#include <algorithm>

namespace {

constexpr uint8_t kAutoKind = 2, kNoneKind = 3;
constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kNoWrap = 0, kWrapReverse = 2;
// align-content keywords
constexpr uint8_t acFlexStart = 0, acStart = 1, acFlexEnd = 2, acEnd = 3, acCenter = 4,
                  acSpaceBetween = 5, acSpaceAround = 6, acStretch = 7, acSpaceEvenly = 8;

// Sums run in double and are rounded to float once, here.
float single(double value) { return float(value); }

bool isOutOfFlow(const TGlimraRenderItem& box) {
    return box.Element &&
           (box.Element->Css().position == cpAbsolute || box.Element->Css().position == cpFixed);
}

// Directions 0 and 1 are rows, 2 and 3 columns; the odd value of each pair is the reversed one.
bool isRow(const TGlimraCssProperties& css) { return css.flexDirection <= 1; }

float bordersAndPaddingY(const TGlimraRenderItem& box) {
    return single(double(box.Padding().top) + box.Padding().bottom + box.Borders().top +
                  box.Borders().bottom);
}

using TBoxList = std::vector<std::unique_ptr<TGlimraRenderItem>>;

// Builds the box under the container and appends what takes its place.
void appendBuilt(TGlimraRenderItem& container, TBoxList& list,
                 std::unique_ptr<TGlimraRenderItem> box) {
    // BuildChildren may answer another box that takes this one's place; the old one is then freed
    // on return. The parent is set before the call, for the build, and again after it, because the
    // box in the list may be a new one.
    box->Parent = &container;
    std::unique_ptr<TGlimraRenderItem> built = box->BuildChildren();
    list.push_back(built ? std::move(built) : std::move(box));
    list.back()->Parent = &container;
}

// An anonymous block box whose element inherits from parent, or nullptr without a document.
std::unique_ptr<TGlimraRenderItem> anonymousBlock(TGlimraElement* parent) {
    // The document keeps the anonymous element and the box only points to it, so without a
    // document there is no wrapper and callers must handle nullptr.
    TGlimraDocument* document = parent ? parent->Document() : nullptr;
    if (!document)
        return nullptr;
    std::unique_ptr<TGlimraHtmlTag> tag = TGlimraHtmlTag::CreateAnonymous(parent, "display: block");
    tag->IsAnonymous = true;
    TGlimraElement* element = document->AddElement(std::move(tag));
    return std::make_unique<TGlimraRenderBlock>(element);
}

} // namespace

void Glimra::RenderFlex::BuildItemBoxes(TGlimraRenderItem& container) {
    // The children move into a local list, as the container's list is rebuilt from scratch with
    // wrappers and replaced boxes.
    TBoxList children = std::move(container.Children);
    container.Children.clear();
    TBoxList result, run;
    auto closeRun = [&] {
        // White space at the end of a run is dropped here and collapsible space at its start in
        // the loop below, while spaces between texts stay. A run of nothing but white space
        // therefore makes no item.
        while (!run.empty() && run.back()->Element && run.back()->Element->IsWhiteSpace())
            run.pop_back();
        if (run.empty())
            return;
        std::unique_ptr<TGlimraRenderItem> wrapper = anonymousBlock(container.Element);
        if (!wrapper) { // nowhere to keep an anonymous element
            for (auto& box : run)
                appendBuilt(container, result, std::move(box));
        } else {
            for (auto& box : run)
                wrapper->AddChild(std::move(box));
            appendBuilt(container, result, std::move(wrapper));
        }
        // The boxes have been moved out, so the run holds only null pointers and must be emptied
        // before the next text is added.
        run.clear();
    };
    for (auto& child : children) {
        const TGlimraElement* element = child->Element;
        if (element && element->Css().display == cdInlineText) {
            if (run.empty() && element->IsCollapsibleSpace())
                continue; // freed
            run.push_back(std::move(child));
            continue;
        }
        // Any box that is not text ends the run first, which keeps the items in source order.
        closeRun();
        if (!element || element->IsBlockLevel()) {
            appendBuilt(container, result, std::move(child));
            continue;
        }
        // This wrapper inherits from the child's own element, whereas the wrapper of a text run
        // inherits from the container.
        std::unique_ptr<TGlimraRenderItem> wrapper = anonymousBlock(child->Element);
        if (!wrapper) {
            appendBuilt(container, result, std::move(child));
            continue;
        }
        wrapper->AddChild(std::move(child));
        appendBuilt(container, result, std::move(wrapper));
    }
    closeRun();
    container.Children = std::move(result);
    if (container.Element)
        container.Element->AddRenderItem(&container);
}

float Glimra::RenderFlex::GapValue(const TGlimraCssLength& gap) {
    // Written as a negated comparison so that a NaN gives 0 as well.
    if (gap.IsPredefined || !(gap.Value > 0))
        return 0;
    return gap.Value;
}

TGlimraRenderFlex::~TGlimraRenderFlex() = default;

std::unique_ptr<TGlimraRenderItem> TGlimraRenderFlex::BuildChildren() {
    Glimra::RenderFlex::BuildItemBoxes(*this);
    // nullptr tells the caller that this box stays in its place.
    return nullptr;
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderFlex::CloneForElement() const {
    return std::make_unique<TGlimraRenderFlex>(Element);
}

// The minimum is applied last and wins a conflict: height 200 with a maximum of 100 and a minimum
// of 150 gives 150.
float TGlimraRenderFlex::ClampHeight(float height, const TGlimraLayoutConstraints& k) {
    if (k.MaxHeight.Kind != kNoneKind && k.MaxHeight.Value < height)
        height = k.MaxHeight.Value;
    if (k.MinHeight.Kind != kNoneKind && k.MinHeight.Value > height)
        height = k.MinHeight.Value;
    return height;
}

// Makes the items and breaks them into lines by their hypothetical main sizes, before any flexing.
// The items point to the child boxes, which Children goes on owning. Boxes without an element and
// out-of-flow boxes get no item.
std::vector<std::unique_ptr<TGlimraFlexLine>> TGlimraRenderFlex::CollectLines(
    const TGlimraLayoutConstraints& k, TGlimraFormattingContext* context, bool row,
    float availableMain, bool singleLine) {
    const TGlimraCssProperties& css = Element->Css();
    const bool reversed = css.flexDirection == 1 || css.flexDirection == 3;
    const bool wrapReverse = css.flexWrap == kWrapReverse;
    const float gap = Glimra::RenderFlex::GapValue(row ? css.columnGap : css.rowGap);

    std::vector<std::unique_ptr<TGlimraFlexItem>> items;
    for (const auto& child : Children) {
        if (!child->Element || isOutOfFlow(*child))
            continue;
        std::unique_ptr<TGlimraFlexItem> item;
        if (row)
            item = std::make_unique<TGlimraFlexItemRow>(child.get());
        else
            item = std::make_unique<TGlimraFlexItemColumn>(child.get());
        item->Init(k, context, css.alignItems);
        // Index records the source position and has to be set before the sort, which changes the
        // places in the vector.
        item->Index = int32_t(items.size());
        items.push_back(std::move(item));
    }
    // Sorting is needed only when the orders differ. std::sort does not keep equal elements in
    // sequence, so OrderCompare has to settle ties itself. With no items the lambda is not called
    // and items[0] is not touched.
    bool mixed = std::any_of(items.begin(), items.end(),
                             [&](const auto& item) { return item->Order != items[0]->Order; });
    if (mixed)
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return TGlimraFlexItem::OrderCompare(*a, *b) < 0;
        });

    std::vector<std::unique_ptr<TGlimraFlexLine>> lines;
    auto newLine = [&] {
        auto line = std::make_unique<TGlimraFlexLine>(reversed, wrapReverse);
        line->MainGap = gap;
        return line;
    };
    std::unique_ptr<TGlimraFlexLine> line = newLine();
    for (auto& item : items) {
        // A line break ends the current line even in a single-line container, but makes no item
        // itself. Breaks in a row or at the start add no empty lines.
        if (item->Box->Element->IsLineBreak()) {
            if (!line->Items.empty()) {
                lines.push_back(std::move(line));
                line = newLine();
            }
            continue;
        }
        const float size = item->HypotheticalMainSize;
        // With 300 available, a gap of 10 and items of 100, two items take 210 and the third would
        // reach 320, so it opens a new line. The first item is taken however large it is, so no
        // line stays empty. The 0.01 keeps rounding errors from wrapping a line that just fits.
        if (!singleLine && !line->Items.empty() &&
            double(line->MainSize) + gap + size > double(availableMain) + 0.01) {
            lines.push_back(std::move(line));
            line = newLine();
        }
        // The gap counts from the second item on and goes into both sums, so later steps must not
        // add it to them again.
        if (!line->Items.empty()) {
            line->MainSize = single(double(line->MainSize) + gap);
            line->BaseSizeSum = single(double(line->BaseSizeSum) + gap);
        }
        line->MainSize = single(double(line->MainSize) + size);
        line->BaseSizeSum = single(double(line->BaseSizeSum) + item->FlexBaseSize);
        line->MainStartAutoCount += item->MainStartAuto ? 1 : 0;
        line->MainEndAutoCount += item->MainEndAuto ? 1 : 0;
        // The item belongs to the line from here on and must not be used through this variable any
        // more.
        line->Items.push_back(std::move(item));
    }
    if (!line->Items.empty())
        lines.push_back(std::move(line));
    return lines;
}

// Settles the main size first, then the lines, the cross space and the positions. A row takes its
// main size from the width, a column from its height or, when that is auto, from its content.
float TGlimraRenderFlex::LayoutContent(float x, float y, bool, const TGlimraLayoutConstraints& k,
                                       TGlimraFormattingContext* context) {
    const TGlimraCssProperties& css = Element->Css();
    const bool row = isRow(css);
    bool singleLine = css.flexWrap == kNoWrap;
    float available = 0;
    bool fromContent = false;
    if (row) {
        available = k.RenderWidth.Value;
    } else if (k.Height.Kind != kAutoKind) {
        // A border-box height of 200 with 30 of vertical padding and borders leaves 170 for the
        // items.
        available = ClampHeight(single(double(k.Height.Value) - ownExtrasY()), k);
    } else {
        // The main size comes from the content; without a max-height nothing wraps.
        fromContent = true;
        // A wrapping column with an auto height breaks its lines at the max-height, raised to the
        // min-height if that is larger. The value serves only for the breaking and is replaced by
        // the longest line below.
        if (singleLine || k.MaxHeight.Kind == kNoneKind)
            singleLine = true;
        else
            available = ClampHeight(k.MaxHeight.Value, k);
        if (singleLine)
            available = 0;
    }

    // The old lines and their items go before new items are made for the same boxes.
    Lines.clear();
    Lines = CollectLines(k, context, row, available, singleLine);
    if (fromContent) {
        float largest = 0;
        for (const auto& line : Lines)
            largest = std::max(largest, line->MainSize);
        // Lines broken at a max-height of 300 whose longest is 260 give a main size of 260, unless
        // the min-height raises it.
        available = ClampHeight(largest, k);
    }

    // A row's width is its items' base sizes: where nothing else is read, the items need no
    // layout of their own.
    const bool widthAlone = row && widthOnlyKind() == kWidthAlone;
    double crossSum = 0;
    double result = measureLines(k, context, row, fromContent, !widthAlone, available, crossSum);
    if (widthAlone) {
        // The lines have been neither measured nor placed on this path, so the height is a plain 0
        // and only the returned width has meaning.
        Pos.height = 0;
        Pos.x = single(double(x) + Margins().left + Borders().left + Padding().left);
        Pos.y = single(double(y) + TopExtras());
        return single(result);
    }
    double free = 0;
    // A set height can make the free space negative when the lines overflow. With an auto height
    // only the min-height leaves any: a minimum of 200 over lines of 150 gives 50.
    if (row && k.Height.Kind != kAutoKind) {
        free = double(ClampHeight(single(double(k.Height.Value) - ownExtrasY()), k)) - crossSum;
    } else if (row) {
        if (k.MinHeight.Kind != kNoneKind && crossSum < k.MinHeight.Value)
            free = double(k.MinHeight.Value) - crossSum;
    } else {
        // A column spreads its lines over the width, and the width it needs is their cross sum;
        // measureLines adds up base sizes for rows only.
        free = double(k.RenderWidth.Value) - crossSum;
        result = crossSum;
    }
    // This may change the line sizes and reverse Lines, so it comes before the items are arranged.
    placeLines(free);

    uint8_t justify = css.justifyContent;
    // Left and right name no side of a vertical main axis, so a column treats them as start.
    if (!row && (justify == jcLeft || justify == jcRight))
        justify = jcStart;
    // The largest answer of the lines becomes the height, not their sum; without lines it is 0.
    float height = 0;
    for (const auto& line : Lines)
        height = std::max(height, line->Arrange(available, justify, row, k, context));
    Pos.height = height;

    // Out-of-flow children had no part in the lines and are laid out once the height is set.
    for (const auto& child : Children)
        if (isOutOfFlow(*child))
            child->Layout(0, 0, k, context, false);

    Pos.x = single(double(x) + Margins().left + Borders().left + Padding().left);
    Pos.y = single(double(y) + TopExtras());
    return single(result);
}

float TGlimraRenderFlex::ownExtrasY() const {
    return Element->Css().boxSizing == kBorderBox ? bordersAndPaddingY(*this) : 0.0f;
}

double TGlimraRenderFlex::measureLines(const TGlimraLayoutConstraints& k,
                                       TGlimraFormattingContext* context, bool row,
                                       bool fromContent, bool layItems, float& available,
                                       double& crossSum) {
    const TGlimraCssProperties& css = Element->Css();
    const bool reversed = css.flexDirection == 1 || css.flexDirection == 3;
    SetPreferredWidthValue(0);
    double result = 0;
    float largestMain = 0;
    for (const auto& line : Lines) {
        if (row) {
            // The base sums of all lines are added up, since the preferred width of a row is the
            // one that would hold its items side by side.
            result += line->BaseSizeSum;
            double minimum = 0;
            for (const auto& item : line->Items)
                minimum = css.flexWrap == kNoWrap ? minimum + item->MinMainSize
                                                  : std::max(minimum, double(item->MinMainSize));
            if (css.flexWrap == kNoWrap)
                minimum += line->GapTotal();
            SetPreferredWidthValue(std::max(PreferredWidthValue(), single(minimum)));
        }
        if (!layItems)
            continue;
        // In a content-sized column the longest line already equals the main size. The exact
        // comparison works because available was taken from these same sums, unless a clamp
        // changed it.
        const bool skip = fromContent && available == line->MainSize;
        line->Measure(available, skip, row, k, context);
        crossSum += line->CrossSize;
        largestMain = std::max(largestMain, line->MainSize);
        // The items are turned round only after measuring and before LayoutContent arranges them.
        if (reversed)
            std::reverse(line->Items.begin(), line->Items.end());
    }
    if (available == 0)
        available = largestMain;
    const float crossGap = Glimra::RenderFlex::GapValue(row ? css.rowGap : css.columnGap);
    // Three lines with a gap of 10 add 20, so the free space worked out from crossSum has the gaps
    // taken off already.
    if (Lines.size() > 1)
        crossSum += double(Lines.size() - 1) * crossGap;
    return result;
}

void TGlimraRenderFlex::placeLines(double free) {
    const TGlimraCssProperties& css = Element->Css();
    const bool wrapReverse = css.flexWrap == kWrapReverse;
    const float crossGap = Glimra::RenderFlex::GapValue(isRow(css) ? css.rowGap : css.columnGap);
    const size_t n = Lines.size();
    if (n == 0)
        return;
    uint8_t ac = css.alignContent;
    // The only line of a container that does not wrap takes the whole cross size, whatever
    // align-content says.
    if (css.flexWrap == kNoWrap && n == 1)
        ac = acStretch;
    // A single line or a negative free space leaves nothing to share out, so the spacing values
    // fall back to one side or to the center. This also keeps the gaps computed below from going
    // negative.
    if (ac == acSpaceBetween && (n == 1 || free < 0))
        ac = acFlexStart;
    if ((ac == acSpaceAround || ac == acSpaceEvenly) && (n == 1 || free < 0))
        ac = acCenter;
    // Three lines with 60 free grow by 20 each. The space is then used up and must not shift the
    // lines as well.
    if (ac == acStretch && free > 0) {
        for (const auto& line : Lines)
            line->CrossSize = single(double(line->CrossSize) + free / double(n));
        free = 0;
    }
    // Positions below run from the cross start down the list, so reversed lines are reversed here
    // once. This is also why flex-start and flex-end swap their leading space in the switch.
    if (wrapReverse)
        std::reverse(Lines.begin(), Lines.end());
    double leading = 0, around = 0, between = 0;
    switch (ac) {
    case acFlexStart:
    case acStart:
    case acStretch:
        leading = wrapReverse ? free : 0;
        break;
    case acFlexEnd:
        leading = wrapReverse ? 0 : free;
        break;
    case acEnd:
        leading = free;
        break;
    case acCenter:
        leading = free * 0.5;
        break;
    case acSpaceBetween:
        between = n >= 2 ? free / double(n - 1) : 0;
        break;
    case acSpaceAround:
        around = between = free / double(2 * n);
        break;
    case acSpaceEvenly:
        // With 60 free and three lines, 15 goes before each line and the last 15 remains after
        // them.
        around = free / double(n + 1);
        break;
    default:
        break;
    }
    double position = leading;
    for (size_t i = 0; i < n; ++i) {
        TGlimraFlexLine& line = *Lines[i];
        position += around;
        if (i > 0 && crossGap > 0)
            position += crossGap;
        line.CrossOffset = single(position);
        position += double(line.CrossSize) + between;
    }
}

// The front line is the first after any wrap-reverse turn. If it is a row with a baseline, first
// and last give the same answer; otherwise its first item is asked, and only there does the flag
// matter. A container without lines answers its outer height.
float TGlimraRenderFlex::baseline(bool first) const {
    SettleLayout();
    if (!Lines.empty()) {
        const TGlimraFlexLine& line = *Lines.front();
        if (isRow(Element->Css()) && line.HasBaseline())
            return single(double(TopExtras()) + line.CrossOffset + line.ResolvedBaseline());
        if (!line.Items.empty()) {
            const TGlimraRenderItem& box = *line.Items.front()->Box;
            return single(double(TopExtras()) +
                          (first ? box.FirstBaseline() : box.LastBaseline()));
        }
    }
    return OuterHeight();
}

float TGlimraRenderFlex::FirstBaseline() const { return baseline(true); }

float TGlimraRenderFlex::LastBaseline() const { return baseline(false); }
