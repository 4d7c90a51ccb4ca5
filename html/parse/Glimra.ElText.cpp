#include "Glimra.ElText.h"

#include "Glimra.Document.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"
#include "Glimra.Utf8.h"

#include <algorithm>

namespace {

constexpr uint8_t kWhiteSpaceNormal = 0;
constexpr TGlimraWebColor kSelectionColor = {0x33, 0x99, 0xFF, 0x66};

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
    auto end = std::remove(text.begin(), text.end(), code);
    if (end == text.end())
        return false;
    text.erase(end, text.end());
    return true;
}

} // namespace

TGlimraElText::TGlimraElText(std::string_view text, TGlimraDocument* document)
    : TGlimraElement(document), Text(text) {
    m_css.display = cdInlineText;
    // Borders without a style are 0 wide once computed; text is never computed from a sheet.
    for (TGlimraCssBorderSide* side :
         {&m_css.borderLeft, &m_css.borderTop, &m_css.borderRight, &m_css.borderBottom})
        side->width = TGlimraCssLength::Create(0, cssUnitsPx);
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

void TGlimraElText::ComputeStyle(bool) {
    if (!m_parent)
        return;
    const TGlimraCssProperties& parent = m_parent->Css();
    m_css.lineHeight = parent.lineHeight;
    m_css.usedLineHeight = parent.usedLineHeight;
    m_css.font = parent.font;
    m_css.fontMetrics = parent.fontMetrics;
    m_css.whiteSpace = parent.whiteSpace;
    m_css.overflowWrap = parent.overflowWrap;
    m_css.textTransform = parent.textTransform;
    m_css.fontSize = parent.fontSize;
    m_css.userSelect = parent.userSelect;
    m_css.cursor = parent.cursor;
    m_css.display = cdInlineText;

    auto* tag = dynamic_cast<TGlimraHtmlTag*>(m_parent);
    TGlimraContainer* container = tag ? tag->GetContainer() : nullptr;
    buildDisplayText(container);

    if (parent.position == cpRelative) {
        m_css.position = cpRelative;
        m_css.left = parent.left;
        m_css.top = parent.top;
        m_css.right = parent.right;
        m_css.bottom = parent.bottom;
    } else {
        m_css.position = cpStatic;
    }

    Width = 0;
    Height = 0;
    if (!IsLineBreak() && m_css.font) {
        Height = m_css.fontMetrics.LineHeight;
        const std::string& measured = DisplayedText();
        if (!measured.empty() && container)
            Width = container->TextWidth(measured, m_css.font);
    }
    DrawSpaces = m_css.fontMetrics.Valid;
}

void TGlimraElText::buildDisplayText(TGlimraContainer* container) {
    if (m_css.textTransform != 0) {
        DisplayText = Text;
        if (container)
            container->TransformText(DisplayText, m_css.textTransform);
        UseDisplayText = true;
    } else {
        UseDisplayText = false;
    }
    if (IsCollapsibleSpace()) {
        DisplayText = " ";
        UseDisplayText = true;
        return;
    }
    if (!UseDisplayText)
        DisplayText = Text;
    if (DisplayText.find('\t') != std::string::npos) {
        std::string expanded;
        expanded.reserve(DisplayText.size() + 8);
        for (char code : DisplayText)
            expanded += code == '\t' ? std::string_view("    ") : std::string_view(&code, 1);
        DisplayText = std::move(expanded);
        UseDisplayText = true;
    }
    if (m_css.whiteSpace == kWhiteSpaceNormal) {
        if (removeAll(DisplayText, '\n'))
            UseDisplayText = true;
        if (removeAll(DisplayText, '\r'))
            UseDisplayText = true;
    }
    if (!UseDisplayText)
        DisplayText.clear(); // Text stands for itself; no second copy
}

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

void TGlimraElText::GetContentSize(TGlimraSize& size, float) { size = {Width, Height}; }

void TGlimraElText::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                         TGlimraRenderItem* item) {
    auto* run = dynamic_cast<TGlimraRenderText*>(item);
    if (!run || (IsCollapsibleSpace() && !DrawSpaces))
        return;
    TGlimraPosition rect = run->Pos;
    rect.x += x;
    rect.y += y;
    rect.RoundToPixels();
    if (clip && !rect.Intersects(*clip))
        return;
    if (!m_parent || !m_parent->Css().font || !m_document || !m_document->Container)
        return;
    TGlimraContainer& container = *m_document->Container;
    const TGlimraCssProperties& parent = m_parent->Css();
    std::string_view text = run->TextIn(DisplayedText());
    int32_t offset = run->GetTextStart();

    int32_t start = 0, end = 0;
    if (!IsWhiteSpace() && m_document->GetSelectionRange(this, start, end)) {
        start = std::max(0, start - offset);
        end = int32_t(std::min<int64_t>(int64_t(end) - offset, int64_t(text.size())));
        if (start < end) {
            if (start == 0 && size_t(end) == text.size()) {
                container.FillRect(handle, rect, kSelectionColor);
            } else {
                float w1 = start == 0 ? 0 : container.TextWidth(text.substr(0, size_t(start)),
                                                                parent.font);
                float w2 = container.TextWidth(text.substr(0, size_t(end)), parent.font);
                container.FillRect(handle, {rect.x + w1, rect.y, w2 - w1, rect.height},
                                   kSelectionColor);
            }
        }
    }

    container.DrawText(handle, text, parent.font, parent.color, rect);

    if (parent.display == cdInline || parent.textDecorationLine == 0)
        return;
    TGlimraWebColor color =
        parent.textDecorationColor.IsCurrentColor ? parent.color : parent.textDecorationColor;
    const TGlimraFontMetrics& metrics = parent.fontMetrics;
    int32_t style = parent.textDecorationStyle;
    const float lineY[] = {rect.y + metrics.Ascent + 2, rect.y,
                           rect.y + metrics.Ascent - 0.5f * metrics.XHeight};
    for (int32_t i = 0; i < 3; ++i)
        if (parent.textDecorationLine & (1 << i))
            container.DrawDecorationLine(handle, {rect.x, lineY[i]}, rect.width, color, 1,
                                         style);
}

std::string TGlimraElText::GetDebugName() const { return "text: \"" + escaped(Text) + "\""; }

std::string TGlimraElSpace::GetDebugName() const { return "space: \"" + escaped(Text) + "\""; }
