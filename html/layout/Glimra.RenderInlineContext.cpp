/*
 * Breaks inline content into line boxes. LayoutContent drops the old lines, stores the constraints
 * and float context that the other methods read, and walks the children; AddWalkedItem collapses
 * spaces and AddItem puts each item on the last line or on one made by StartNewLine.
 * FinishLastLine closes a line and hands back items to be carried to the next. FloatPlaced adjusts
 * the last line when a float has changed the room beside it. Vertical alignment and the baselines
 * work from the finished lines.
 */
#include "Glimra.RenderInlineContext.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"
#include "Glimra.RenderTreeWalk.h"

#include <algorithm>
#include <typeinfo>

using namespace Glimra::RenderTreeWalk;

namespace {

constexpr uint8_t kNoWrap = 1, kPre = 2, kPreLine = 3;
constexpr uint8_t kWrapNormal = 0, kWrapAnywhere = 2;
constexpr uint8_t kListInside = 0;
constexpr uint8_t kVaMiddle = 5, kVaBottom = 6;
constexpr int32_t kAutoKeyword = 0;

bool measuring(const TGlimraLayoutConstraints& k) {
    return (k.SizeMode & TGlimraLayoutConstraints::kMeasuring) != 0;
}

bool isTextRun(const TGlimraRenderItem& box) {
    return box.Element && box.Element->Css().display == cdInlineText;
}

// The box as a text run, or nil: the run class has no subclasses, so its class answers what a
// cast would, without walking the class tree for every word.
TGlimraRenderText* asTextRun(TGlimraRenderItem* box) {
    // The box must not be null: typeid on a dereferenced null pointer throws.
    return typeid(*box) == typeid(TGlimraRenderText) ? static_cast<TGlimraRenderText*>(box)
                                                     : nullptr;
}

TGlimraElementClear clearOf(const TGlimraElement* element) {
    // Values above ecBoth are read as ecBoth, and a missing element clears nothing.
    return TGlimraElementClear(element ? std::min<uint8_t>(element->Css().clear, ecBoth) : 0);
}

} // namespace

std::unique_ptr<TGlimraRenderItem> TGlimraRenderInlineContext::CloneForElement() const {
    return std::make_unique<TGlimraRenderInlineContext>(Element);
}

TGlimraLineSlot TGlimraRenderInlineContext::slotAt(float y) const {
    // Starts from the full render width; the float context, if there is one, narrows it.
    // Constraints and Context must already be set.
    TGlimraLineSlot slot{y, y, 0, Constraints.RenderWidth.Value};
    if (Context)
        Context->LineEdgesAt(y, Constraints.RenderWidth.Value, slot.Left, slot.Right);
    return slot;
}

// Room taken at the start of the first line: an inside list marker at font size 16 with an indent
// of 20 gives 36. A percentage indent resolves against Constraints.Width, not against the render
// width that bounds the lines.
float TGlimraRenderInlineContext::firstLineOffsets() const {
    const TGlimraCssProperties& css = Element->Css();
    double offset = 0;
    if (css.listStyleType != 0 && css.listStylePosition == kListInside)
        offset += css.GetFontSize();
    float indent = css.textIndent.Resolve(Constraints.Width.Value);
    if (indent != 0)
        offset += indent;
    return float(offset);
}

void TGlimraRenderInlineContext::ResetContinuations() {
    // Newest first: with ranges [0, 4), [4, 9) and [9, end), the last joins the second, which then
    // joins the first. Each call frees its run, so the list must be emptied afterwards.
    for (auto it = Continuations.rbegin(); it != Continuations.rend(); ++it)
        (*it)->MergeBack();
    Continuations.clear();
}

float TGlimraRenderInlineContext::LayoutContent(float, float, bool,
                                                const TGlimraLayoutConstraints& k,
                                                TGlimraFormattingContext* f) {
    // The lines go before the continuations are merged, because their items point to runs that the
    // merge frees.
    LineBoxes.clear();
    ResetContinuations();
    ContentWidth = 0;
    const TGlimraCssProperties& css = Element->Css();
    TGlimraDocument* document = Element->Document();
    const TGlimraElement* parent = Element->Parent();
    QuirksCell = document && document->QuirksMode != 0 &&
                 (css.display == cdTableCell || (parent && parent->Css().display == cdTableCell));
    CollapseSpaces = css.whiteSpace == 0 || css.whiteSpace == kNoWrap || css.whiteSpace == kPreLine;
    // Starting as if after a space drops collapsible spaces at the very beginning of the content.
    AfterSpace = CollapseSpaces;
    // Stored before the walk, since slotAt, AddItem and StartNewLine read both from the members.
    Constraints = k;
    Context = f;

    WalkChildren(*this, true, IsInlineBox, IsLineItem,
                 [this](TGlimraRenderItem& child, int32_t event) { AddWalkedItem(child, event); });
    // Closes the line still open, which the height below depends on.
    FinishLastLine(true);
    Pos.height = LineBoxes.empty() ? 0 : LineBoxes.back()->Bottom();
    return ContentWidth;
}

void TGlimraRenderInlineContext::AddWalkedItem(TGlimraRenderItem& child, int32_t event) {
    if (event == kEnter) {
        // Fragments of the previous layout are dropped before the new lines are built.
        child.ClearFragments();
        AddItem(TGlimraLbiStart(&child), false);
        return;
    }
    if (event == kLeave) {
        AddItem(TGlimraLbiEnd(&child), false);
        return;
    }
    if (CollapseSpaces && child.Element) {
        if (child.Element->IsCollapsibleSpace()) {
            // Of two spaces in a row the first is added and the second excluded. The start and end
            // markers of inline boxes leave AfterSpace alone, so spaces also collapse across the
            // edge of a span.
            if (AfterSpace) {
                child.Excluded = true;
                return;
            }
            AfterSpace = true;
        } else {
            // A line break counts as a space, so a collapsible space right after it is dropped.
            AfterSpace = child.Element->IsLineBreak();
        }
    }
    AddItem(TGlimraLineBoxItem(&child), false);
}

// Places one item: a float goes beside the lines, anything else is sized first and then put on the
// last line, on that line moved down, or on a new one. With forcedNewLine the last line is not
// tried at all. It calls itself for items taken back from a line.
void TGlimraRenderInlineContext::AddItem(TGlimraLineBoxItem item, bool forcedNewLine) {
    TGlimraRenderItem& box = *item.Box();
    const TGlimraElement* element = box.Element;
    if (!element || element->Css().display == cdNone)
        return;
    const TGlimraLayoutConstraints& k = Constraints;
    const float r = k.RenderWidth.Value;
    if (!item.IsMarker() && element->IsFloated()) {
        float y = 0;
        if (!LineBoxes.empty()) {
            const TGlimraLineBox& last = *LineBoxes.back();
            // A float starts level with the last line, unless that line was ended by a break that
            // clears nothing; then it starts below.
            y = last.EndsWithNonClearingBreak() ? last.Bottom() : last.Top;
        }
        float w = PlaceFloat(this, &box, y, k, Context);
        ContentWidth = std::max(ContentWidth, w);
        return;
    }

    TGlimraLineSlot slot = slotAt(LineBoxes.empty() ? 0 : LineBoxes.back()->Top);
    if (!item.IsMarker()) {
        if (!isTextRun(box)) {
            float w = box.Layout(slot.Left, slot.Top, TGlimraLayoutConstraints::WithWidth(k, slot.Right, 0),
                                 Context, false);
            const TGlimraCssLength& width = element->Css().width;
            // A box of auto width that came out wider than the width its content returned is laid
            // out again at that width, so that it shrinks to fit.
            if (box.OuterWidth() > w && width.IsPredefined && width.Keyword == kAutoKeyword)
                box.Layout(slot.Left, slot.Top, TGlimraLayoutConstraints::WithWidth(k, w, 0),
                           Context, false);
            item.SetAdvance(w);
        } else if (auto* run = asTextRun(&box); run && run->IsWhole()) {
            // Only uncut runs are measured here. A cut run keeps the width SplitRun gave it, since
            // the element's content size covers the whole text.
            TGlimraSize size;
            box.Element->GetContentSize(size, slot.Right);
            box.Pos.width = size.width;
            box.Pos.height = size.height;
            box.RelativeApplied = false; // runs are not laid out: the offset is applied anew
            item.SetAdvance(size.width);
        }
    }

    bool newLine = true;
    if (!forcedNewLine && !LineBoxes.empty()) {
        TGlimraLineBox& line = *LineBoxes.back();
        TGlimraLineItems moved;
        if (line.CanAdd(item, Element->Css().whiteSpace)) {
            newLine = false;
        } else if (line.BreakAtLastOpportunity(item, moved)) {
            if (!moved.empty()) {
                // The first item moved off the line is forced onto a new one, or the line it just
                // left might take it back. The rest follow it, and the current item is then
                // offered afresh.
                AddItem(moved.front(), true);
                for (size_t i = 1; i < moved.size(); ++i)
                    AddItem(moved[i], false);
                AddItem(item, false);
                return;
            }
            float used = float(double(line.UsedWidth) + item.Width());
            if (measuring(k) && !CanBreakInsideWord(item)) {
                newLine = false; // overflows the line
            } else if (used <= r) {
                // The content would fit the full width but not the room between the floats, so the
                // whole line moves down to where it fits.
                float y = Context->FindSpaceY(line.Top, used, r);
                if (y > line.Top) {
                    TGlimraLineSlot below = slotAt(y);
                    // The line keeps its distance from the slot's left edge: a line at 30 in a
                    // slot starting at 10 moves to 20 in a slot starting at 0.
                    line.Reposition(y, float(double(below.Left) + line.Left - slot.Left),
                                    below.Right);
                    newLine = false;
                }
            }
        }
        // A box with its own block context is not left on a line narrower than itself, even if the
        // tests above accepted it.
        if (!newLine && element->EstablishesBlockContext() &&
            item.Advance() > double(line.Right) - line.Left)
            newLine = true;
    }
    if (newLine)
        StartNewLine(item);

    // The cut comes before the item is added, because it changes the item's advance and is only
    // made while the line has no first item box.
    std::optional<TGlimraLineBoxItem> rest = TrySplitText(item, *LineBoxes.back());
    LineBoxes.back()->AddItem(item);
    // Each remainder opens a line of its own and may be cut again. Each cut keeps at least one
    // cluster on its line, so a long word is used up in the end.
    while (rest) {
        StartNewLine(*rest);
        std::optional<TGlimraLineBoxItem> next = TrySplitText(*rest, *LineBoxes.back());
        LineBoxes.back()->AddItem(*rest);
        rest = next;
    }
}

float TGlimraRenderInlineContext::StartNewLine(TGlimraLineBoxItem& item) {
    const TGlimraLayoutConstraints& k = Constraints;
    const float r = k.RenderWidth.Value;
    TGlimraRenderItem& box = *item.Box();
    const TGlimraElement* element = box.Element;
    // A break that clears floats marks the previous line as ended by force; this is done before
    // that line is finished below.
    if (!LineBoxes.empty() && !item.IsMarker() && element && element->IsLineBreak() &&
        element->Css().clear != 0)
        LineBoxes.back()->EndedByForcedBreak = true;
    // The previous line is closed first, so that the new one can start at its bottom. Items it
    // hands on are put at the front of the new line, ahead of the caller's item.
    TGlimraLineItems carried = FinishLastLine(false);

    float y = LineBoxes.empty() ? 0 : LineBoxes.back()->Bottom();
    TGlimraElementClear clear = item.IsMarker() ? ecNone : clearOf(element);
    TGlimraLineSlot slot = slotAt(Context ? Context->ClearPosition(clear, efNone, y) : y);
    if (element && (element->IsInlineLevel() || element->EstablishesBlockContext())) {
        float need = std::max(item.Width(), item.Advance());
        auto* run = asTextRun(&box);
        // A word that may be cut needs room for its first cluster only: a word 300 wide in a slot
        // of 120 stays here if that cluster is 9 wide.
        if (need > slot.Width() && run && CanBreakInsideWord(item))
            need = std::min(need, run->FirstClusterWidth());
        if (need > slot.Width() && Context) {
            // Moves down to the first place where the floats leave enough room. A box with its own
            // block context is then laid out again for the width found there.
            slot = slotAt(Context->FindSpaceY(slot.Top, need, r));
            if (!item.IsMarker() && element->EstablishesBlockContext())
                box.Layout(slot.Left, slot.Top, TGlimraLayoutConstraints::WithWidth(k, slot.Width(), 0),
                           Context, false);
        }
    }
    // Computed before the new line is appended: an empty list is what identifies the first line.
    float offsets = LineBoxes.empty() ? firstLineOffsets() : 0;
    const TGlimraCssProperties& css = Element->Css();
    // A line holds about as many items as the one before: room for them at once, not by
    // doubling.
    const size_t expected = LineBoxes.empty() ? 0 : LineBoxes.back()->Items.size();
    LineBoxes.push_back(std::make_unique<TGlimraLineBox>(
        slot.Top, float(double(slot.Left) + offsets), slot.Right, css.lineHeight,
        css.usedLineHeight, css.fontMetrics, css.textAlign, QuirksCell));
    LineBoxes.back()->Items.reserve(std::max(expected + expected / 4, carried.size()));
    for (const TGlimraLineBoxItem& moved : carried)
        LineBoxes.back()->AddItem(moved);
    return slot.Top;
}

TGlimraLineItems TGlimraRenderInlineContext::FinishLastLine(bool lastLine) {
    if (LineBoxes.empty())
        return {};
    TGlimraLineBox& line = *LineBoxes.back();
    TGlimraLineItems carried = line.Finish(lastLine, Constraints);
    // A last line with neither content nor breaks is removed, so it adds no height.
    if (lastLine && line.IsEmpty() && !line.HoldsOnlyBreaks()) {
        LineBoxes.pop_back();
    } else {
        // Tracks the furthest right end of the content over the lines, including the left offset
        // made by floats, indent or list marker.
        ContentWidth = std::max(ContentWidth, float(double(line.Left) + line.ContentWidth));
        line.Items.shrink_to_fit(); // the line keeps its items until the next layout
    }
    return carried;
}

bool TGlimraRenderInlineContext::CanBreakInsideWord(const TGlimraLineBoxItem& item) const {
    if (item.IsMarker() || !isTextRun(*item.Box()))
        return false;
    const TGlimraElement& element = *item.Box()->Element;
    const TGlimraCssProperties& css = element.Css();
    // Spaces are not cut, nor is text whose white-space mode forbids wrapping.
    if (css.overflowWrap == kWrapNormal || element.IsWhiteSpace() || css.whiteSpace == kNoWrap ||
        css.whiteSpace == kPre)
        return false;
    // Other wrapping values cut words only in real layout, so that while measuring a word keeps
    // its full width; kWrapAnywhere allows the cut in both.
    return css.overflowWrap == kWrapAnywhere || !measuring(Constraints);
}

std::optional<TGlimraLineBoxItem> TGlimraRenderInlineContext::TrySplitText(
    TGlimraLineBoxItem& item, TGlimraLineBox& line) {
    if (!CanBreakInsideWord(item))
        return std::nullopt;
    auto* run = asTextRun(item.Box());
    // An uncut word that fits stays whole, and no word is cut behind other content. A continuation
    // goes on to SplitRun even if it fits, because its width was only derived by subtraction and
    // is measured there.
    if (!run || (run->IsWhole() && line.Fits(item.Width())) || line.FirstItemBox())
        return std::nullopt;
    TGlimraRenderText* rest = run->SplitRun(line.FreeWidth());
    // Needed even when nothing was cut, as SplitRun may have replaced the run's width.
    item.SetAdvance(run->OuterWidth());
    if (!rest)
        return std::nullopt;
    // Remembered so that ResetContinuations can join the text again before the next layout.
    Continuations.push_back(rest);
    TGlimraLineBoxItem restItem(rest);
    restItem.SetAdvance(rest->OuterWidth());
    return restItem;
}

void TGlimraRenderInlineContext::FloatPlaced(uint8_t side, const TGlimraLayoutConstraints&,
                                             TGlimraFormattingContext*) {
    if (LineBoxes.empty() || !Context)
        return;
    TGlimraLineBox& line = *LineBoxes.back();
    float newLeft = 0, newRight = 0;
    Context->LineEdgesAt(line.Top, Constraints.RenderWidth.Value, newLeft, newRight);
    // The first line's left edge includes the indent and marker offset, which must be taken off
    // before comparing it with the float edges.
    float offsets = LineBoxes.size() == 1 ? firstLineOffsets() : 0;
    if (double(line.Left) - offsets >= newLeft && line.Right <= newRight)
        return;
    // The items still fit beside the float, so they stay and only the right edge moves in. With
    // the left edge at 0 and 150 of content, a new right edge of 200 is enough.
    if (newLeft <= line.Left && double(line.Left) + line.SumOfMinWidths() <= newRight) {
        line.Right = std::min(line.Right, newRight); // later items keep clear of the float
        return;
    }
    TGlimraRenderItem* first = line.FirstItemBox();
    TGlimraElementClear clear = first ? clearOf(first->Element) : ecNone;
    if (clear == ecBoth || (side == efLeft && clear == ecLeft) ||
        (side == efRight && clear == ecRight)) {
        // The first item clears the float's side, so the line is kept and refilled between the new
        // edges instead of being removed.
        TGlimraLineItems taken = line.Reflow(float(double(newLeft) + offsets), newRight);
        for (const TGlimraLineBoxItem& item : taken)
            AddItem(item, false);
        return;
    }
    TGlimraLineItems items;
    // The items are moved out first, because removing the line destroys whatever it still holds.
    items.swap(line.Items);
    LineBoxes.pop_back(); // frees the line, which no longer holds items
    // The line's continue markers stood for inline boxes the line before left open; that line
    // still holds them open and hands out new markers when it is finished again, so placing
    // these as well would open the boxes twice, and double them at every float.
    for (const TGlimraLineBoxItem& item : items)
        if (item.Kind() != TGlimraLineBoxItem::kContinue)
            AddItem(item, false);
}

void TGlimraRenderInlineContext::AlignContentVertically() {
    SettleLayout();
    if (LineBoxes.empty())
        return;
    float bottom = LineBoxes.back()->Bottom();
    // Only spare height is shared out; content that fills or overflows the box stays at the top.
    if (!(bottom < Pos.height))
        return;
    uint8_t align = Element->Css().verticalAlign;
    float shift = 0;
    // With a height of 100 and lines ending at 60, middle shifts by 20 and bottom by 40.
    if (align == kVaMiddle)
        shift = float((double(Pos.height) - bottom) * 0.5);
    else if (align == kVaBottom)
        shift = float(double(Pos.height) - bottom);
    if (shift == 0)
        return;
    for (auto& line : LineBoxes)
        line->ShiftY(shift);
    // Nested inline boxes keep fragments of their own, so they are moved in addition to the lines.
    ShiftInlineBoxes(*this, shift);
    forgetLayoutState();
}

// Walks with an explicit stack, so deep nesting does not use the call stack. The box passed in is
// not shifted itself.
void TGlimraRenderInlineContext::ShiftInlineBoxes(TGlimraRenderItem& box, float dy) {
    std::vector<TGlimraRenderItem*> pending{&box};
    while (!pending.empty()) {
        TGlimraRenderItem* current = pending.back();
        pending.pop_back();
        for (auto& child : current->Children) {
            // A child that is not a plain inline box is skipped together with its whole subtree.
            if (!child->Element || child->Element->Css().display != cdInline)
                continue;
            child->ShiftY(dy);
            pending.push_back(child.get());
        }
    }
}

float TGlimraRenderInlineContext::FirstBaseline() const {
    SettleLayout();
    // Without lines the baseline is the bottom border edge: the outer height less the bottom
    // margin.
    if (LineBoxes.empty())
        return float(double(OuterHeight()) - Margins().bottom);
    const TGlimraLineBox& line = *LineBoxes.front();
    // With top extras of 10, a line bottom of 20 and 5 from baseline to bottom, the result is 25,
    // counted from the outer top edge.
    return float(double(TopExtras()) + line.Bottom() - line.BaselineToBottom);
}

float TGlimraRenderInlineContext::LastBaseline() const {
    SettleLayout();
    // Unlike FirstBaseline, an empty box answers with its full outer height, bottom margin
    // included.
    if (LineBoxes.empty())
        return OuterHeight();
    const TGlimraLineBox& line = *LineBoxes.back();
    return float(double(TopExtras()) + line.Bottom() - line.BaselineToBottom);
}
