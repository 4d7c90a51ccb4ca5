/*
 * Collects boxes and inline-box markers into one line and keeps their positions and total width.
 * CanAdd decides whether an item may join, but AddItem does not ask it, so the caller must do so
 * first. When an item does not fit, BreakAtLastOpportunity looks for boxes that must move along
 * with it, and TakeItemsFrom hands back the tail. An item for a box reads and writes the box's own
 * Pos, while a marker stores its coordinates itself. UsedWidth ties the methods together: it is
 * the offset of the next item and must change with each item added or taken.
 */
#include "Glimra.LineBox.h"

#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"

#include <algorithm>

using namespace Glimra::LineBox;

namespace {

// CanAdd compares these for equality and does not test them as bits, so the argument must hold
// exactly one value.
constexpr uint8_t kNoWrap = 1, kPre = 2, kPreWrap = 4;

float sum(double a, double b) { return float(a + b); }

bool isLineBreak(const TGlimraRenderItem* box) {
    return box && box->Element && box->Element->IsLineBreak();
}

bool isCollapsibleSpace(const TGlimraRenderItem* box) {
    return box && box->Element && box->Element->IsCollapsibleSpace();
}

} // namespace

// The distance from the outer edge, margin included, to the content box that Pos describes.
float Glimra::LineBox::LeftExtras(const TGlimraRenderItem& box) {
    return float(double(box.Margins().left) + box.Padding().left + box.Borders().left);
}

float Glimra::LineBox::RightExtras(const TGlimraRenderItem& box) {
    return float(double(box.Margins().right) + box.Padding().right + box.Borders().right);
}

float Glimra::LineBox::TopExtras(const TGlimraRenderItem& box) { return box.TopExtras(); }

float Glimra::LineBox::BottomExtras(const TGlimraRenderItem& box) {
    return float(double(box.Margins().bottom) + box.Padding().bottom + box.Borders().bottom);
}

bool Glimra::LineBox::IsNonClearingBreak(const TGlimraRenderItem* box) {
    return isLineBreak(box) && box->Element->Css().clear == 0;
}

// --- items ---------------------------------------------------------------------------------

// The kind takes the two low bits of the box pointer.
static_assert(alignof(TGlimraRenderItem) >= 4);

// The pointer's alignment leaves the two low bits zero, so a kind from 0 to 3 can be merged in
// without changing the address.
TGlimraLineBoxItem::TGlimraLineBoxItem(TGlimraRenderItem* inlineBox, int32_t kind)
    : m_bits(reinterpret_cast<uintptr_t>(inlineBox) | uintptr_t(kind)) {}

TGlimraLbiStart::TGlimraLbiStart(TGlimraRenderItem* inlineBox)
    : TGlimraLineBoxItem(inlineBox, kStart) {}

TGlimraLbiEnd::TGlimraLbiEnd(TGlimraRenderItem* inlineBox) : TGlimraLineBoxItem(inlineBox, kEnd) {}

TGlimraLbiContinue::TGlimraLbiContinue(TGlimraRenderItem* inlineBox)
    : TGlimraLineBoxItem(inlineBox, kContinue) {}

float TGlimraLineBoxItem::markerHeight() const {
    return Box()->Element ? Box()->Element->Css().fontMetrics.LineHeight : 0;
}

TGlimraPosition TGlimraLineBoxItem::GetPosition() const {
    return IsMarker() ? TGlimraPosition{m_advanceOrX, m_y, Width(), markerHeight()} : Box()->Pos;
}

// Writes the stored coordinates as they are, without adding extras. It pairs with GetPosition,
// whereas SetPosition starts from the item's outer corner.
void TGlimraLineBoxItem::MoveRectangle(float x, float y) {
    if (!IsMarker()) {
        Box()->Pos.MoveTo(x, y);
        return;
    }
    m_advanceOrX = x;
    m_y = y;
}

// For a box with left extras of 5, an x of 100 is stored as 105. A start marker stores the point
// after its extras and an end marker the point before them, which is why Left and Right correct
// for one kind each.
void TGlimraLineBoxItem::SetPosition(float x, float y) {
    switch (Kind()) {
    case kBox:
        Box()->Pos.x = sum(x, LeftExtras(*Box()));
        Box()->Pos.y = sum(y, TopExtras(*Box()));
        break;
    case kStart:
        m_advanceOrX = sum(x, LeftExtras(*Box()));
        m_y = y;
        break;
    default:
        m_advanceOrX = x;
        m_y = y;
        break;
    }
}

// The two ends of an inline box take up room for its margin, padding and border. A continue marker
// takes none, because the left side was already spent on the line where the box started.
float TGlimraLineBoxItem::Width() const {
    switch (Kind()) {
    case kBox:
        return Box()->OuterWidth();
    case kStart:
        return LeftExtras(*Box());
    case kEnd:
        return RightExtras(*Box());
    default:
        return 0;
    }
}

float TGlimraLineBoxItem::Height() const { return IsMarker() ? markerHeight() : Box()->OuterHeight(); }

float TGlimraLineBoxItem::Top() const {
    return IsMarker() ? m_y : float(double(Box()->Pos.y) - TopExtras(*Box()));
}

float TGlimraLineBoxItem::Bottom() const {
    return IsMarker() ? m_y + markerHeight() : sum(Top(), Box()->OuterHeight());
}

float TGlimraLineBoxItem::Left() const {
    switch (Kind()) {
    case kBox:
        return float(double(Box()->Pos.x) - LeftExtras(*Box()));
    case kStart:
        return float(double(m_advanceOrX) - LeftExtras(*Box()));
    default:
        return m_advanceOrX;
    }
}

float TGlimraLineBoxItem::Right() const {
    switch (Kind()) {
    case kBox:
        return sum(Left(), Box()->OuterWidth());
    case kEnd:
        return m_advanceOrX + RightExtras(*Box());
    default:
        return m_advanceOrX;
    }
}

void TGlimraLineBoxItem::ShiftY(float dy) {
    switch (Kind()) {
    case kBox:
        Box()->ShiftY(dy);
        break;
    case kEnd:
        break;
    default:
        m_y += dy;
        break;
    }
}

float TGlimraLineBoxItem::MinWidth() const {
    return IsMarker() ? Advance() : Box()->PreferredWidth();
}

// --- the line ------------------------------------------------------------------------------

TGlimraLineBox::TGlimraLineBox(float top, float left, float right,
                               const TGlimraCssLength& lineHeight, float computedLineHeight,
                               const TGlimraFontMetrics& metrics, uint8_t textAlign,
                               bool quirksCell)
    : Top(top), Left(left), Right(right), LineHeight(lineHeight),
      ComputedLineHeight(computedLineHeight), Metrics(metrics), TextAlign(textAlign),
      QuirksCell(quirksCell) {}

float TGlimraLineBox::SumOfMinWidths() const {
    double total = 0;
    for (const auto& item : Items)
        total += item.MinWidth();
    return float(total);
}

TGlimraRenderItem* TGlimraLineBox::FirstItemBox() const {
    for (const auto& item : Items)
        if (!item.IsMarker())
            return item.Box();
    return nullptr;
}

TGlimraRenderItem* TGlimraLineBox::LastItemBox() const {
    for (auto it = Items.rbegin(); it != Items.rend(); ++it)
        if (!it->IsMarker())
            return it->Box();
    return nullptr;
}

// Markers, excluded boxes and line breaks do not count as content, so a line holding only a break
// is still empty.
bool TGlimraLineBox::IsEmpty() const {
    for (const auto& item : Items)
        if (!item.IsMarker() && !item.Box()->Excluded && !isLineBreak(item.Box()))
            return false;
    return true;
}

bool TGlimraLineBox::EndsWithSpaceOrBreak() const {
    TGlimraRenderItem* last = LastItemBox();
    return isCollapsibleSpace(last) || isLineBreak(last);
}

// Unlike IsEmpty, this needs at least one break: a line with no items is empty but gives false
// here.
bool TGlimraLineBox::HoldsOnlyBreaks() const {
    bool anyBreak = false;
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
        if (it->IsMarker())
            continue;
        if (isLineBreak(it->Box()))
            anyBreak = true;
        else if (!it->Box()->Excluded)
            return false;
    }
    return anyBreak;
}

bool TGlimraLineBox::EndsWithNonClearingBreak() const { return IsNonClearingBreak(LastItemBox()); }

void TGlimraLineBox::AddItem(const TGlimraLineBoxItem& item) {
    // The flag may be left from an earlier placement of the same box, so it is cleared before the
    // new decision.
    item.Box()->Excluded = false;
    // A collapsible space at the start of a line, or after another space or a break, is not stored
    // and adds no width.
    if (!item.IsMarker() && isCollapsibleSpace(item.Box()) &&
        (IsEmpty() || EndsWithSpaceOrBreak())) {
        item.Box()->Excluded = true; // collapsed
        return;
    }
    TGlimraLineBoxItem& added = Items.emplace_back(item);
    // The position uses UsedWidth before it grows: with Left 10 and UsedWidth 40 the item's outer
    // edge is at 50.
    added.SetPosition(sum(Left, UsedWidth), Top);
    UsedWidth = sum(UsedWidth, added.Width());
    // A provisional height; Finish replaces it with the one computed from alignment and line
    // height.
    Height = std::max(Height, added.Box()->OuterHeight());
}

// The order of the tests matters: markers pass before any look at breaks or width, and the width
// is checked only when no earlier rule has decided.
bool TGlimraLineBox::CanAdd(const TGlimraLineBoxItem& item, uint8_t whiteSpace) const {
    const TGlimraElement* element = item.Box()->Element;
    if (!element || !element->IsInlineLevel())
        return false;
    if (item.IsMarker())
        return true;
    if (element->IsLineBreak() && element->Css().clear != 0)
        return false;
    TGlimraRenderItem* last = LastItemBox();
    // The first box is accepted whatever its width; a box wider than the line would otherwise
    // never find a place.
    if (!last)
        return true;
    // After a plain break only markers may still join the line.
    if (IsNonClearingBreak(last))
        return false;
    if (element->IsLineBreak())
        return true;
    if (whiteSpace == kNoWrap || whiteSpace == kPre)
        return true;
    // Preserved white space may run past the right edge instead of starting a new line.
    if (whiteSpace == kPreWrap && element->IsWhiteSpace())
        return true;
    return Fits(item.Width());
}

// Finds the boxes at the end of the line that must not be parted from the new item. False means
// there are none. True with items in out means these leave the line, and true with out empty means
// the run cannot move. For a word, a space and a word B, with a new item that merges with B only,
// out receives B.
bool TGlimraLineBox::BreakAtLastOpportunity(const TGlimraLineBoxItem& item,
                                            TGlimraLineItems& out) {
    out.clear();
    if (item.IsMarker())
        return false;
    const TGlimraElement* r = item.Box()->Element;
    bool found = false, stopped = false;
    size_t c = 0;
    // The comparison happens before the decrement, so the item at BreakFloor itself is still
    // visited.
    for (size_t i = Items.size(); i-- > BreakFloor;) {
        const TGlimraLineBoxItem& previous = Items[i];
        const TGlimraElement* element = previous.Box()->Element;
        if (previous.IsMarker()) {
            // A wbr marker is a place to break, so it ends the run; other markers are passed over
            // and do not part the boxes around them.
            if (element && element->GetTagId() == sidWbr) {
                stopped = true;
                break;
            }
            continue;
        }
        if (!r || !r->CanMergeWith(element)) {
            stopped = true;
            break;
        }
        found = true;
        c = i;
        // Each box is tested against its right-hand neighbour, not against the new item, so the
        // run grows link by link.
        r = element;
    }
    if (!found)
        return false;
    // At least one box must stay in front of the cut. Otherwise the whole content would move to
    // the next line and meet the same problem there.
    bool boxBefore = false;
    for (size_t i = 0; i < c && !boxBefore; ++i)
        boxBefore = !Items[i].IsMarker();
    if (!stopped || !boxBefore) {
        BreakFloor = Items.size(); // the glued run starts the line and stays
        return true;
    }
    // The cut falls at a box, so a start marker just before it stays at the end of the line, where
    // the trimming in Finish can carry it over.
    TakeItemsFrom(c, out);
    return true;
}

void TGlimraLineBox::TakeItemsFrom(size_t index, TGlimraLineItems& out) {
    // An index past the end takes nothing. The taken items are appended to out, which is not
    // cleared here.
    index = std::min(index, Items.size());
    for (size_t i = index; i < Items.size(); ++i) {
        UsedWidth = float(double(UsedWidth) - Items[i].Width());
        out.push_back(Items[i]);
    }
    Items.erase(Items.begin() + ptrdiff_t(index), Items.end());
    // The floor is an index into the old list and means nothing after items have been cut off.
    BreakFloor = 0;
}

// Lays the items out again from the new left edge and sets each y from the line's top, which
// overwrites any alignment Finish gave them. UsedWidth stays, since the widths do not change.
void TGlimraLineBox::Reposition(float top, float left, float right) {
    Top = top;
    Left = left;
    Right = right;
    double x = left;
    for (auto& item : Items) {
        item.SetPosition(float(x), top);
        x += item.Width();
    }
}

// Moves the line to new edges and returns the items that no longer fit. Kept items shift by the
// difference, so a move from 0 to 30 takes an item at 12 to 42; the returned ones keep their old
// positions.
TGlimraLineItems TGlimraLineBox::Reflow(float left, float right) {
    TGlimraLineItems out;
    if (left == Left)
        return out;
    float dx = float(double(left) - Left);
    Left = left;
    Right = right;
    // Counted again from zero, so that Fits weighs each item against those already kept.
    UsedWidth = 0;
    bool first = true;
    for (size_t i = 0; i < Items.size(); ++i) {
        TGlimraLineBoxItem& item = Items[i];
        if (!item.IsMarker() && item.Box()->Excluded)
            continue;
        float width = item.IsMarker() ? item.Width() : item.Box()->OuterWidth();
        // The first item that is not excluded stays even if it is too wide, so the line does not
        // give everything away.
        if (!first && !Fits(width)) {
            out.assign(Items.begin() + ptrdiff_t(i), Items.end());
            Items.erase(Items.begin() + ptrdiff_t(i), Items.end());
            break;
        }
        TGlimraPosition rect = item.GetPosition();
        item.MoveRectangle(sum(rect.x, dx), rect.y);
        UsedWidth = sum(UsedWidth, width);
        first = false;
    }
    return out;
}

void TGlimraLineBox::ShiftY(float dy) {
    Top = sum(Top, dy);
    for (auto& item : Items)
        item.ShiftY(dy);
}
