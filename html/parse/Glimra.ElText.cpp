/*
 * Turns a piece of character data into one drawable run and answers layout's questions about it.
 * ComputeStyle does the work in a fixed order: it derives the style record from the parent, builds
 * the displayed text from that style, then measures the result, so each step reads what the one
 * before it stored. Draw later takes the slice of the displayed text that the render item covers
 * and paints highlight, glyphs and decoration lines with the parent's style. Runs share two
 * things: the slot pool they are allocated from and the document's memory of the last style
 * derivation. Mouse events have no handling of their own and go to the parent.
 */
#include "Glimra.ElText.h"

#include "Glimra.Document.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"
#include "Glimra.SlotPool.h"
#include "Glimra.Utf8.h"

#include <algorithm>

namespace {

constexpr uint8_t kWhiteSpaceNormal = 0;
constexpr TGlimraWebColor kSelectionColor = {0x33, 0x99, 0xFF, 0x66};

// Makes line breaks and tabs visible so that a debug name stays on one line; other bytes, quotes
// and backslashes included, pass through unchanged.
std::string escaped(std::string_view text) {
    std::string result;
    for (char code : text) {
        if (code == '\n')
            result += "\\n";
        else if (code == '\r')
            result += "\\r";
        else if (code == '\t')
            result += "\\t";
        else
            result += code;
    }
    return result;
}

// Removes every byte equal to code; true when one was removed.
bool removeAll(std::string& text, char code) {
    // std::remove only moves the kept bytes forward and returns their new end; the erase below
    // cuts off the leftover tail. An unchanged end means that no byte matched.
    auto end = std::remove(text.begin(), text.end(), code);
    if (end == text.end())
        return false;
    text.erase(end, text.end());
    return true;
}

TGlimraSlotPool& textPool() {
    // Never freed: an element may outlive the statics.
    static TGlimraSlotPool* pool = new TGlimraSlotPool(sizeof(TGlimraElText));
    return *pool;
}

} // namespace

// TGlimraElSpace inherits this operator and adds no fields, so its objects fit the same slots. A
// subclass with fields of its own would ask for more than the slot size.
void* TGlimraElText::operator new(size_t size) { return textPool().AllocateSized(size); }

void TGlimraElText::operator delete(void* block, size_t size) {
    textPool().FreeSized(block, size);
}

// Records the line-break properties of the first and last code points once, so that CanMergeWith
// need not decode text again. Positions here are one-based: 1 is the first byte, and size + 1 is
// the end from which StepBack finds the last code point. In a text of one code point both ends
// describe the same one.
TGlimraElText::TGlimraElText(std::string_view text, TGlimraDocument* document)
    : TGlimraElement(document), Text(text) {
    m_css = TGlimraCssPool::InitialText();
    size_t position = 1;
    uint32_t first = Glimra::Utf8::DecodeCodePoint(Text, position);
    FirstBreakClass = uint8_t(Glimra::Utf8::GetCjkBreakClass(first));
    FirstNoBreakBefore = Glimra::Utf8::IsNoBreakBefore(first);
    position = Text.size() + 1;
    Glimra::Utf8::StepBack(Text, position);
    uint32_t last = Glimra::Utf8::DecodeCodePoint(Text, position);
    LastBreakClass = uint8_t(Glimra::Utf8::GetCjkBreakClass(last));
    LastNoBreakAfter = Glimra::Utf8::IsNoBreakAfter(last);
}

// Without a parent there is nothing to inherit, and the earlier style and measurements stay as
// they are.
void TGlimraElText::ComputeStyle(bool) {
    if (!m_parent)
        return;
    deriveCss();
    const TGlimraHtmlTag* tag = TGlimraHtmlTag::From(m_parent);
    TGlimraContainer* container = tag ? tag->GetContainer() : nullptr;
    buildDisplayText(container);

    Width = 0;
    // A kept line feed has neither width nor height here, and so does a run whose style has no
    // font.
    m_hasHeight = !IsLineBreak() && Css().font;
    if (m_hasHeight) {
        const std::string_view measured = DisplayedText();
        // A lone space takes its width from the document, by container and font; other text is
        // measured directly. An empty displayed text keeps the width 0 set above.
        if (measured == " " && container && m_document)
            Width = m_document->SpaceWidth(*container, Css().font);
        else if (!measured.empty() && container)
            Width = container->TextWidth(measured, Css().font);
    }
    // Read by Draw, which skips a collapsible space when the font metrics are not valid.
    DrawSpaces = Css().fontMetrics.Valid;
}

// The record from the parent's text properties. Every run of one parent ends with the same
// record, so the document remembers the last derivation and the next run takes its result.
void TGlimraElText::deriveCss() {
    TGlimraCssPool::TDerived* last = m_document ? &m_document->CssPool.LastText : nullptr;
    // The result depends only on the parent's record and this run's record before the derivation,
    // so a match on both may reuse it. A new input to the derivation would have to join this test.
    if (last && last->Parent == m_parent->CssBlock() && last->Before == m_css) {
        m_css = last->After;
        return;
    }
    const TGlimraCssProperties& parent = m_parent->Css();
    // Starts from a copy of the run's own record, so properties not assigned below keep their
    // values.
    TGlimraCssProperties css = Css();
    css.lineHeight = parent.lineHeight;
    css.usedLineHeight = parent.usedLineHeight;
    css.font = parent.font;
    css.fontMetrics = parent.fontMetrics;
    css.whiteSpace = parent.whiteSpace;
    css.overflowWrap = parent.overflowWrap;
    css.textTransform = parent.textTransform;
    css.fontSize = parent.fontSize;
    css.userSelect = parent.userSelect;
    css.cursor = parent.cursor;
    css.display = cdInlineText;
    // The run takes over a relative parent's offsets together with its position; under a parent
    // with another position it is static.
    if (parent.position == cpRelative) {
        css.position = cpRelative;
        css.left = parent.left;
        css.top = parent.top;
        css.right = parent.right;
        css.bottom = parent.bottom;
    } else {
        css.position = cpStatic;
    }
    // Kept before shareCss replaces m_css, because the old record is half of the key for the next
    // run.
    TGlimraCssBlock before = m_css;
    shareCss(std::move(css));
    if (last)
        *last = {m_parent->CssBlock(), std::move(before), m_css};
}

// The reference points to a static string or to the rare record, so it must not be held across the
// next ComputeStyle, which rebuilds that record.
const std::string& TGlimraElText::DisplayText() const {
    static const std::string space = " ", empty;
    if (m_displaySpace)
        return space;
    const std::string* display = rareDisplayText();
    return display ? *display : empty;
}

// Clears the previous result first, since a changed style may no longer need a display text. A
// text transform sets UseDisplayText even if the transformed text equals the original.
void TGlimraElText::buildDisplayText(TGlimraContainer* container) {
    m_displaySpace = false;
    setRareDisplayText({});
    std::string display;
    if (Css().textTransform != 0) {
        display = Text;
        if (container)
            container->TransformText(display, Css().textTransform);
        UseDisplayText = true;
    } else {
        UseDisplayText = false;
    }
    // The whole run collapses, so a line feed followed by three spaces is shown as one space. The
    // flag stands in for a stored string, and any transformed copy is dropped.
    if (IsCollapsibleSpace()) {
        m_displaySpace = true;
        UseDisplayText = true;
        return;
    }
    // Only a text that differs from Text is kept; Text stands for itself otherwise.
    const bool changes = UseDisplayText || Text.view().find_first_of(
        Css().whiteSpace == kWhiteSpaceNormal ? std::string_view("\t\n\r", 3)
                                              : std::string_view("\t", 1)) != std::string::npos;
    if (!changes)
        return;
    // After a transform display already holds the text; copying Text here would undo it.
    if (!UseDisplayText)
        display = Text;
    // Each tab becomes four spaces whatever its column: "a", tab, "b" grows from 3 bytes to 6.
    if (display.find('\t') != std::string::npos) {
        std::string expanded;
        expanded.reserve(display.size() + 8);
        for (char code : display)
            expanded += code == '\t' ? std::string_view("    ") : std::string_view(&code, 1);
        display = std::move(expanded);
        UseDisplayText = true;
    }
    // With normal white space, line breaks inside the text vanish without a space in their place;
    // with other values they stay.
    if (Css().whiteSpace == kWhiteSpaceNormal) {
        if (removeAll(display, '\n'))
            UseDisplayText = true;
        if (removeAll(display, '\r'))
            UseDisplayText = true;
    }
    if (UseDisplayText)
        setRareDisplayText(std::move(display));
}

// True keeps the two runs together on a line. White space on either side always allows the break,
// and so does a previous element that is not text. Otherwise a no-break flag on either side of the
// seam decides first; without one, both classes must differ from 1, so 0 next to 0 merges and 0
// next to 1 does not.
bool TGlimraElText::CanMergeWith(const TGlimraElement* previous) const {
    auto* before = dynamic_cast<const TGlimraElText*>(previous);
    if (!before || IsWhiteSpace() || before->IsWhiteSpace())
        return false;
    return FirstNoBreakBefore || before->LastNoBreakAfter ||
           (FirstBreakClass != 1 && before->LastBreakClass != 1);
}

bool TGlimraElText::OnMouseDown() { return m_parent && m_parent->OnMouseDown(); }

bool TGlimraElText::OnMouseUp(bool click) { return m_parent && m_parent->OnMouseUp(click); }

bool TGlimraElText::OnClick() { return m_parent && m_parent->OnClick(); }

void TGlimraElText::GetContentSize(TGlimraSize& size, float) { size = {Width, Height()}; }

void TGlimraElText::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                         TGlimraRenderItem* item) {
    auto* run = dynamic_cast<TGlimraRenderText*>(item);
    if (!run || (IsCollapsibleSpace() && !DrawSpaces))
        return;
    TGlimraPosition rect = run->Pos;
    rect.x += x;
    rect.y += y;
    // Rounded before the clip test, so the test, the highlight and the text use the same
    // rectangle.
    rect.RoundToPixels();
    if (clip && !rect.Intersects(*clip))
        return;
    if (!m_parent || !m_parent->Css().font || !m_document || !m_document->Container)
        return;
    TGlimraContainer& container = *m_document->Container;
    const TGlimraCssProperties& parent = m_parent->Css();
    // The run may show only a part of the element's text, while the selection range counts from
    // the start of the whole text; offset converts between them.
    std::string_view text = run->TextIn(DisplayedText());
    int32_t offset = run->GetTextStart();

    int32_t start = 0, end = 0;
    if (!IsWhiteSpace() && m_document->GetSelectionRange(this, start, end)) {
        // Clips the selection to this run. With a selection of 3 to 8 and a run of 4 bytes
        // starting at 5, start becomes 0 and end 3, so its first three bytes are highlighted. A
        // selection wholly outside gives start >= end and no fill.
        start = std::max(0, start - offset);
        end = int32_t(std::min<int64_t>(int64_t(end) - offset, int64_t(text.size())));
        if (start < end) {
            if (start == 0 && size_t(end) == text.size()) {
                container.FillRect(handle, rect, kSelectionColor);
            } else {
                // Both edges are widths of prefixes measured from the run's start, so the
                // highlight begins and ends where those prefixes do.
                float w1 = start == 0 ? 0 : container.TextWidth(text.substr(0, size_t(start)),
                                                                parent.font);
                float w2 = container.TextWidth(text.substr(0, size_t(end)), parent.font);
                container.FillRect(handle, {rect.x + w1, rect.y, w2 - w1, rect.height},
                                   kSelectionColor);
            }
        }
    }

    // Drawn after the highlight so that the glyphs lie on top of it.
    container.DrawText(handle, text, parent.font, parent.color, rect);

    if (parent.display == cdInline || parent.textDecorationLine == 0)
        return;
    TGlimraWebColor color =
        parent.textDecorationColor.IsCurrentColor ? parent.color : parent.textDecorationColor;
    const TGlimraFontMetrics& metrics = parent.fontMetrics;
    int32_t style = parent.textDecorationStyle;
    // The index is the bit number in textDecorationLine: bit 0 below the baseline, bit 1 at the
    // top, bit 2 through the letters. With y 100, Ascent 12 and XHeight 6 the lines lie at 114,
    // 100 and 109.
    const float lineY[] = {rect.y + metrics.Ascent + 2, rect.y,
                           rect.y + metrics.Ascent - 0.5f * metrics.XHeight};
    for (int32_t i = 0; i < 3; ++i)
        if (parent.textDecorationLine & (1 << i))
            container.DrawDecorationLine(handle, {rect.x, lineY[i]}, rect.width, color, 1,
                                         style);
}

std::string TGlimraElText::GetDebugName() const { return "text: \"" + escaped(Text) + "\""; }

std::string TGlimraElSpace::GetDebugName() const { return "space: \"" + escaped(Text) + "\""; }
