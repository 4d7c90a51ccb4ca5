/*
 * Sizes and places the items of one flex line, in a row or a column. Unless told to skip flexing,
 * Measure settles the target main sizes through flex, which shares out free space in passes that
 * FixViolations checks against the limits. It then lays the boxes out at those sizes and records
 * the line's MainSize, CrossSize and Baseline. Arrange has to come after it, because it derives
 * the free space from that MainSize, gives it to auto margins or to the justification, and lets
 * the items place themselves.
 */
#include "Glimra.FlexItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint8_t kAutoKind = 2, kNoneKind = 3;
constexpr uint8_t kBorderBox = 1;

float single(double value) { return float(value); }

} // namespace

float TGlimraFlexLine::GapTotal() const {
    if (!(MainGap > 0) || Items.size() < 2)
        return 0;
    return single(double(Items.size() - 1) * MainGap);
}

void TGlimraFlexLine::Measure(float availableMain, bool skipFlexing, bool row,
                              const TGlimraLayoutConstraints& k,
                              TGlimraFormattingContext* context) {
    if (!skipFlexing)
        ResolveFlexibleLengths(single(double(availableMain) - GapTotal()));
    double main = 0;
    float cross = 0;
    Baseline = {};
    std::optional<float> limit;
    if (row) {
        // The container's height is lowered by its maximum, then raised by its minimum, to cap the
        // line: 300 with maximum 200 and minimum 250 gives 250. A minimum alone sets no cap.
        if (k.Height.Kind != kAutoKind)
            limit = k.Height.Value;
        if (k.MaxHeight.Kind != kNoneKind)
            limit = limit ? std::min(*limit, k.MaxHeight.Value) : k.MaxHeight.Value;
        if (limit && k.MinHeight.Kind != kNoneKind)
            limit = std::max(*limit, k.MinHeight.Value);
        float ascent = 0, descent = 0;
        bool baseline = false;
        for (const auto& item : Items) {
            TGlimraRenderItem& box = *item->Box;
            // The target is an outer size, margins included. A target of 200 with margins of 10 a
            // side lays a border-box item out at 180, and a content-box item with 6 of border and
            // padding a side at 168.
            double width = double(item->TargetMainSize) - box.Margins().left - box.Margins().right;
            if (box.Element->Css().boxSizing != kBorderBox)
                width -= double(box.Borders().left) + box.Borders().right + box.Padding().left +
                         box.Padding().right;
            box.Layout(0, 0, TGlimraLayoutConstraints::WithWidth(k, single(width), 1), context,
                       false);
            float outerHeight = box.OuterHeight();
            if (item->Alignment == faBaseline) {
                baseline = true;
                // The largest parts above and below the shared baseline are kept apart. Heights 30
                // and 40 with baselines at 20 and 12 give ascent 20, descent 28 and a line of 48,
                // taller than either item.
                float a = box.FirstBaseline();
                ascent = std::max(ascent, a);
                descent = std::max(descent, single(double(outerHeight) - a));
            } else {
                cross = std::max(cross, outerHeight);
            }
            main += box.OuterWidth();
        }
        cross = std::max(single(double(ascent) + descent), cross);
        if (baseline)
            Baseline = WrapReverse ? TGlimraFlexLimit::Create(descent, 2)
                                   : TGlimraFlexLimit::Create(ascent, 1);
    } else {
        if (k.Width.Kind != kAutoKind)
            limit = k.Width.Value;
        if (k.MaxWidth.Kind != kNoneKind)
            limit = limit ? std::min(*limit, k.MaxWidth.Value) : k.MaxWidth.Value;
        for (const auto& item : Items) {
            TGlimraRenderItem& box = *item->Box;
            // The first layout finds the item's own width under the container's constraints; the
            // second keeps that width and forces the flexed height.
            float outerWidth = box.Layout(0, 0, k, context, false);
            // Forced sizes are border-box sizes for a border-box item.
            const bool borderBox = box.Element->Css().boxSizing == kBorderBox;
            double width = double(outerWidth) - box.Margins().left - box.Margins().right;
            double height = double(item->TargetMainSize) - box.Margins().top - box.Margins().bottom;
            if (!borderBox) {
                width -= double(box.Borders().left) + box.Borders().right + box.Padding().left +
                         box.Padding().right;
                height -= double(box.Borders().top) + box.Borders().bottom + box.Padding().top +
                          box.Padding().bottom;
            }
            box.Layout(0, 0,
                       TGlimraLayoutConstraints::WithSize(k, single(width), single(height), 3),
                       context, false);
            main += box.OuterHeight();
            cross = std::max(cross, box.OuterWidth());
        }
    }
    if (limit && *limit < cross)
        cross = *limit;
    // The gaps are not in this sum, so Arrange takes GapTotal off separately.
    MainSize = single(main);
    CrossSize = cross;
}

void TGlimraFlexLine::ResolveFlexibleLengths(float space) {
    if (space > single(double(MainSize) - GapTotal()))
        Grow(space);
    else
        Shrink(space);
}

void TGlimraFlexLine::Grow(float space) { flex(space, true); }

void TGlimraFlexLine::Shrink(float space) { flex(space, false); }

void TGlimraFlexLine::flex(float space, bool growing) {
    double initialFree = space;
    size_t unfrozen = 0;
    for (const auto& item : Items) {
        // An item sits out at its hypothetical size when its factor is 0 or a limit already pulls
        // it the other way: one whose maximum lies below its base size can't grow, one whose
        // minimum lies above it can't shrink.
        bool flexible = growing
                            ? item->GrowFactor != 0 && item->FlexBaseSize <= item->HypotheticalMainSize
                            : item->ShrinkFactor != 0 &&
                                  item->FlexBaseSize >= item->HypotheticalMainSize;
        item->Frozen = !flexible;
        item->Violation = flexible ? 0 : 1;
        if (flexible) {
            initialFree -= item->FlexBaseSize;
            ++unfrozen;
        } else {
            item->TargetMainSize = item->HypotheticalMainSize;
            initialFree -= item->HypotheticalMainSize;
        }
    }
    if (unfrozen == 0)
        return;
    // Every pass but the last freezes an item; the bound only guards against NaN sizes.
    for (size_t pass = 0; pass <= Items.size(); ++pass) {
        double used = 0, scaledSum = 0;
        int64_t factorSum = 0;
        for (const auto& item : Items) {
            if (item->Frozen) {
                used += item->TargetMainSize;
                continue;
            }
            used += item->FlexBaseSize;
            factorSum += growing ? item->GrowFactor : item->ShrinkFactor;
            scaledSum += item->ScaledShrinkFactor;
        }
        double remaining = double(space) - used;
        // Factors are in thousandths, so a sum below 1000 hands out just that fraction of the
        // initial free space. One item of base 100 and factor 500 in a space of 300 gets 200 * 500
        // / 1000 = 100 and ends at 200.
        if (factorSum < 1000) {
            double share = initialFree * double(factorSum) / 1000.0;
            if (growing ? share < remaining : share > remaining)
                remaining = share;
        }
        if (remaining != 0 && factorSum > 0 && (growing || scaledSum != 0)) {
            for (const auto& item : Items) {
                if (item->Frozen)
                    continue;
                // Growth goes by factor alone, shrinking by factor times inner base size. Bases of
                // 300 and 100 with equal shrink factors of 1000 and no edges, in a space of 200,
                // lose 150 and 50.
                double part = growing ? remaining * item->GrowFactor / double(factorSum)
                                      : remaining * item->ScaledShrinkFactor / scaledSum;
                item->TargetMainSize = single(double(item->FlexBaseSize) + part);
            }
        }
        if (FixViolations())
            return;
    }
    for (const auto& item : Items)
        item->Frozen = true;
}

// Clamps the unfrozen items and freezes some or all of them; true means the line is settled. Three
// items of base 0 with equal grow factors in a space of 300 get 100 each. If one has a minimum of
// 150, the total is +50, that item is frozen, and the next pass gives the others 75 each.
bool TGlimraFlexLine::FixViolations() {
    double total = 0;
    for (const auto& item : Items) {
        if (item->Frozen)
            continue;
        // Clamped by the maximum, then the minimum: a minimum above the maximum wins.
        float clamped = item->TargetMainSize;
        if (item->MaxMainSize && clamped > *item->MaxMainSize)
            clamped = *item->MaxMainSize;
        if (item->MinMainSize > clamped)
            clamped = item->MinMainSize;
        if (clamped == item->TargetMainSize)
            continue;
        item->Violation = clamped > item->TargetMainSize ? 2 : 3;
        total += double(clamped) - item->TargetMainSize;
        item->TargetMainSize = clamped;
    }
    if (total == 0) {
        for (const auto& item : Items)
            item->Frozen = true;
        return true;
    }
    // A positive total means the minimums took more than the maximums gave back, so the raised
    // items (2) are frozen; otherwise the lowered ones (3) are. The rest are sized again from
    // their base in the next pass.
    uint8_t kind = total > 0 ? 2 : 3;
    for (const auto& item : Items) {
        if (item->Frozen)
            continue;
        if (item->Violation == kind)
            item->Frozen = true;
        else
            item->Violation = 0;
    }
    return false;
}

// Splits positive free space evenly, so 90 over three auto margins is 30 each. Targets and
// MainSize grow along with it, which leaves Arrange about 0 to justify. The boxes get their shares
// later, in ApplyMainAutoMargins.
bool TGlimraFlexLine::DistributeAutoMargins(float free) {
    int32_t count = MainStartAutoCount + MainEndAutoCount;
    if (!(free > 0) || count == 0)
        return false;
    float share = single(double(free) / count);
    for (const auto& item : Items) {
        if (item->MainStartAuto) {
            *item->MainStartAuto = share;
            item->TargetMainSize = single(double(item->TargetMainSize) + share);
        }
        if (item->MainEndAuto) {
            *item->MainEndAuto = share;
            item->TargetMainSize = single(double(item->TargetMainSize) + share);
        }
    }
    MainSize = single(double(MainSize) + free);
    return true;
}

float TGlimraFlexLine::Arrange(float availableMain, uint8_t justify, bool row,
                               const TGlimraLayoutConstraints& k,
                               TGlimraFormattingContext* context) {
    auto freeSpace = [&] { return single(double(availableMain) - MainSize - GapTotal()); };
    DistributeAutoMargins(freeSpace());
    const float free = freeSpace();
    const size_t n = Items.size();
    // A single item or an overflow leaves nothing to spread. Space-between then acts as
    // flex-start, the two below as center, where an overflow of 40 sticks out by 20 at both ends.
    if (justify == jcSpaceBetween && (n == 1 || free < 0))
        justify = jcFlexStart;
    if ((justify == jcSpaceAround || justify == jcSpaceEvenly) && (n == 1 || free < 0))
        justify = jcCenter;
    if (!row && (justify == jcLeft || justify == jcRight))
        justify = jcStart;
    double offset = 0, lead = 0, between = 0;
    switch (justify) {
    case jcNormal:
    case jcFlexStart:
    case jcStretch:
        offset = Reversed ? free : 0;
        break;
    case jcFlexEnd:
        offset = Reversed ? 0 : free;
        break;
    case jcCenter:
        offset = double(free) * 0.5;
        break;
    case jcSpaceBetween:
        between = n > 1 ? double(free) / double(n - 1) : 0;
        break;
    case jcSpaceAround:
        // The lead comes before each item and this after it, so 60 free over 3 items leaves 10 at
        // the ends and 20 between neighbours.
        between = lead = double(free) / double(2 * n);
        break;
    case jcEnd:
    case jcRight:
        offset = free;
        break;
    case jcSpaceEvenly:
        // The lead alone is enough, as the last share stays behind the last item: 60 over 3 items
        // makes four spaces of 15.
        lead = double(free) / double(n + 1);
        break;
    default: // start, left
        break;
    }
    double position = offset;
    float bottom = 0;
    for (size_t i = 0; i < n; ++i) {
        TGlimraFlexItem& item = *Items[i];
        position += lead;
        if (i > 0 && MainGap > 0)
            position += MainGap;
        item.Place(*this, single(position), k, context);
        // Read after Place, which can change the margins or lay the box out again.
        position += double(item.OuterMainSize()) + between;
        const TGlimraRenderItem& box = *item.Box;
        bottom = std::max(bottom,
                          single(double(box.Pos.y) - box.TopExtras() + box.OuterHeight()));
    }
    return bottom;
}
