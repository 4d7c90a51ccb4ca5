/*
 * Connects the text editing core to the element tree: events, attributes and layout arrive here
 * and are turned into calls on the editing model. Mouse points are first made local to the box,
 * then go either to the scrollbar thumb or, as byte offsets, to the caret and selection. A press
 * decides which of the two a drag moves, through ThumbDrag and ThumbGrab. Each subclass reads its
 * own attributes and the value before the shared ones. Measuring depends on a native canvas, and
 * the content sizes fall back to font metrics without one.
 */
#include "Glimra.ElTextInput.h"

#include "Glimra.Canvas.h"
#include "Glimra.Document.h"
#include "Glimra.ElInput.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>

using namespace Glimra::ElTextInput;

namespace {
// Also bounds the string of zeros that the GetContentSize methods build and measure.
constexpr int32_t kMaxCount = 1000;

// Tests presence alone, so an attribute with an empty value, such as a bare "disabled", counts as
// set.
bool hasAttribute(const TGlimraHtmlTag& element, const char* name) {
    return element.Attributes.count(name) != 0;
}
} // namespace

int32_t Glimra::ElTextInput::ParseCount(std::string_view text, int32_t defaultValue) {
    std::string digits =
        Glimra::TextUtils::LeadingDigits(Glimra::TextUtils::TrimChars(text, " \t\n\f\r"));
    if (digits.empty())
        return defaultValue;
    int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves value at 0, which the next test would turn into the default.
    // Checking first makes "99999999999" give 1000, just as "5000" does through the final min.
    if (error == std::errc::result_out_of_range)
        return kMaxCount;
    if (error != std::errc() || value <= 0)
        return defaultValue;
    return std::min(value, kMaxCount);
}

TGlimraElTextBase::TGlimraElTextBase(TGlimraDocument* document) : TGlimraHtmlTag(document) {}

TGlimraCanvas* TGlimraElTextBase::nativeCanvas() const {
    return Glimra::ElInput::GetNativeCanvas(*this);
}

bool TGlimraElTextBase::canMeasure() const {
    return nativeCanvas() != nullptr;
}

// Gives 0 without a canvas; canMeasure tells that case from a text that really has no width.
float TGlimraElTextBase::measureText(std::string_view text) const {
    TGlimraCanvas* canvas = nativeCanvas();
    return canvas ? textWidth(*canvas, text) : 0;
}

bool TGlimraElTextBase::OnMouseDown() {
    bool result = TGlimraHtmlTag::OnMouseDown();
    if (IsDisabled())
        return result;
    WordDrag = false;
    ThumbDrag = false;
    // Focus comes before BeginPress because OnFocus may send the caret to the end; the pressed
    // offset must be applied after that.
    if (m_document)
        m_document->SetFocusedElement(this);
    float x = m_document ? m_document->MouseDownX : 0;
    float y = m_document ? m_document->MouseDownY : 0;
    ToLocal(x, y);
    TGlimraEditorScrollbar bar;
    const TGlimraRenderItem* box = FirstRenderItem();
    if (box && GetScrollbar(box->Pos.width, box->Pos.height, bar) && x >= bar.StripX) {
        ThumbDrag = true;
        bool onThumb = y >= bar.ThumbTop && y < bar.ThumbTop + bar.ThumbHeight;
        // Remembers where the thumb was gripped. A press at y 50 on a thumb whose top is 40 keeps
        // 10, so nothing jumps; a press elsewhere in the strip centres the thumb on the pointer.
        ThumbGrab = onThumb ? y - bar.ThumbTop : bar.ThumbHeight / 2;
        ScrollToThumb(bar, y - ThumbGrab);
        return true;
    }
    BeginPress(OffsetAtPoint(x, y));
    return true;
}

bool TGlimraElTextBase::OnDoubleClick() {
    if (IsDisabled())
        return false;
    return SelectWordForDrag();
}

void TGlimraElTextBase::OnFocus() {
    if (SelAnchor < 0) {
        Caret = int32_t(Value.size());
        // Only requests the scroll; PaintEditor carries it out once it has the size of the view.
        ScrollPending = true;
    }
}

void TGlimraElTextBase::OnBlur() {
    ClearSelection();
}

bool TGlimraElTextBase::OnKeyDown(uint16_t keyCode, uint32_t shiftState) {
    return HandleEditKey(keyCode, shiftState);
}

bool TGlimraElTextBase::OnKeyPress(std::string_view text) {
    if (IsDisabled() || ReadOnly)
        return false;
    // The cast matters where char is signed: bytes from 128 up would be negative there and pass
    // for control characters. 127 is the delete character.
    if (text.size() == 1 && (static_cast<unsigned char>(text[0]) <= 31 || text[0] == 127))
        return false;
    InsertText(text);
    return true;
}

bool TGlimraElTextBase::AcceptsInput() const {
    return !IsDisabled();
}

bool TGlimraElTextBase::OnMouseMove(float x, float y) {
    if (IsDisabled())
        return false;
    ToLocal(x, y);
    if (ThumbDrag) {
        TGlimraEditorScrollbar bar;
        const TGlimraRenderItem* box = FirstRenderItem();
        // The scrollbar is worked out anew on each move, since its geometry follows the current
        // text and box. The drag is consumed even if there is no scrollbar any more.
        if (box && GetScrollbar(box->Pos.width, box->Pos.height, bar))
            ScrollToThumb(bar, y - ThumbGrab);
        return true;
    }
    return DragTo(OffsetAtPoint(x, y));
}

std::string TGlimraElTextBase::GetCursor(float x, float y) {
    TGlimraEditorScrollbar bar;
    const TGlimraRenderItem* box = FirstRenderItem();
    ToLocal(x, y);
    if (box && GetScrollbar(box->Pos.width, box->Pos.height, bar) && x >= bar.StripX)
        return "default";
    return TGlimraHtmlTag::GetCursor(x, y);
}

void TGlimraElTextBase::setMarkupValue(std::string_view value) {
    if (dirtyValue)
        return;
    // Depends on IsMultiLine, so that must be set before this call: the text area does it in its
    // constructor, the input in ApplyPresentationalAttributes.
    std::string normalised = NormalizeNewlines(value, IsMultiLine, "");
    // An unchanged value ends here, so a restyle does not run NormalizeValue again.
    if (normalised == Value)
        return;
    Value = std::move(normalised);
    NormalizeValue();
}

void TGlimraElTextBase::ApplyPresentationalAttributes() {
    if (hasAttribute(*this, "disabled"))
        SetPseudoClassState(sidDisabled, true);
    ReadOnly = hasAttribute(*this, "readonly");
    int32_t maxLength = -1;
    if (!ParseIntegerAttribute(GetAttribute("maxlength", ""), maxLength))
        maxLength = -1;
    MaxLength = maxLength;
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

std::unique_ptr<TGlimraRenderItem> TGlimraElTextBase::CreateRenderItem(TGlimraRenderItem* parent) {
    return Glimra::ElInput::CreateControlBox(this, parent);
}

void TGlimraElTextInput::ApplyPresentationalAttributes() {
    IsPassword = Glimra::TextUtils::LowerAscii(GetAttribute("type", "text")) == "password";
    IsMultiLine = false;
    Placeholder = GetAttribute("placeholder", "");
    setMarkupValue(GetAttribute("value", ""));
    TGlimraElTextBase::ApplyPresentationalAttributes();
}

void TGlimraElTextInput::GetContentSize(TGlimraSize& size, float) {
    int32_t count = ParseCount(GetAttribute("size", ""), 20);
    float width = 0;
    if (TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this))
        width = canvas->TextWidth(std::string(size_t(count), '0'), Css().font);
    else
        width = float(double(count) * Css().fontMetrics.ChWidth);
    size = TGlimraSize::Create(width, Css().GetLineHeight());
}

std::string TGlimraElTextInput::GetDebugName() const {
    return IsPassword ? "input type=\"password\"" : "input type=\"text\"";
}

TGlimraElTextArea::TGlimraElTextArea(TGlimraDocument* document) : TGlimraElTextBase(document) {
    IsMultiLine = true;
}

bool TGlimraElTextArea::OnKeyDown(uint16_t keyCode, uint32_t shiftState) {
    return HandleTextAreaKey(keyCode, shiftState);
}

bool TGlimraElTextArea::OnMouseWheel(int32_t delta) {
    TGlimraEditorScrollbar bar;
    const TGlimraRenderItem* box = FirstRenderItem();
    if (!box || !GetScrollbar(box->Pos.width, box->Pos.height, bar))
        return false;
    float step = 3 * LineHeightPx();
    // A positive delta scrolls up. With lines of 20 the step is 60, so ScrollY 30 would become -30
    // and is held at 0. GetScrollbar returned true, so MaxScroll is above 0 and the clamp's bounds
    // are in order.
    ScrollY = std::clamp(delta > 0 ? ScrollY - step : ScrollY + step, 0.0f, bar.MaxScroll);
    return true;
}

void TGlimraElTextArea::ApplyPresentationalAttributes() {
    if (hasAttribute(*this, "rows"))
        Rows = ParseCount(GetAttribute("rows", ""), 2);
    if (hasAttribute(*this, "cols"))
        Cols = ParseCount(GetAttribute("cols", ""), 20);
    std::string text;
    for (TGlimraElement* child : m_children)
        child->GetText(text);
    Placeholder = GetAttribute("placeholder", "");
    setMarkupValue(text);
    TGlimraElTextBase::ApplyPresentationalAttributes();
}

void TGlimraElTextArea::GetContentSize(TGlimraSize& size, float) {
    float width = 0;
    if (TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this))
        width = canvas->TextWidth(std::string(size_t(Cols), '0'), Css().font);
    else
        width = float(double(Cols) * Css().fontMetrics.ChWidth);
    size = TGlimraSize::Create(width, float(double(Rows) * LineHeightPx()));
}
