#pragma once
// The engine's own text editors: single-line inputs and multi-line text areas. They hold the
// editing model, read it from their attributes, and give its geometry (lines, caret, hit
// testing), lazy scrolling that keeps the caret in view, the thin scrollbar thumb of text areas
// and the painting of face, text, placeholder, selection and caret onto the native container's
// canvas. Without a native canvas nothing is measured or painted beyond the box decoration.

#include "Glimra.ElTextInput.Editing.h"
#include "Glimra.HtmlTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGlimraCanvas;

// The scrollbar of a text area whose lines do not fit, in content coordinates.
struct TGlimraEditorScrollbar {
    float StripX = 0; // left edge of the 10 px strip
    float ThumbTop = 0;
    float ThumbHeight = 0;
    float Track = 0; // how far the thumb can travel
    float MaxScroll = 0;
};

namespace Glimra::ElTextInput {
// The text as a decimal count: the default when it is no number or <= 0, at most 1000.
int32_t ParseCount(std::string_view text, int32_t defaultValue);
} // namespace Glimra::ElTextInput

class TGlimraElTextBase : public TGlimraHtmlTag, public TGlimraTextEditCore {
public:
    explicit TGlimraElTextBase(TGlimraDocument* document);

    bool IsReplaced() const override { return true; }
    // Focuses the editor and places the caret (or grabs the scrollbar thumb) at the press.
    bool OnMouseDown() override;
    // Selects the word at the caret; later drags extend by words.
    bool OnDoubleClick() override;
    // Without a selection anchor the caret goes to the end.
    void OnFocus() override;
    void OnBlur() override;
    bool OnKeyDown(uint16_t keyCode, uint32_t shiftState) override;
    // Printable text only; false for a lone control character.
    bool OnKeyPress(std::string_view text) override;
    bool AcceptsInput() const override;
    // A drag in document coordinates: extends the selection or moves the thumb.
    bool OnMouseMove(float x, float y) override;
    // The arrow over the scrollbar strip, else the computed cursor.
    std::string GetCursor(float x, float y) override;
    // disabled, readonly and maxlength; the subclasses set the value first.
    void ApplyPresentationalAttributes() override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;

    // The used line-height, or the font's line height when that is not positive.
    float LineHeightPx() const;
    // The value, or one bullet per code point for a password.
    std::string GetDisplayValue() const;
    // The text-align shift of a text inside the render box; 0 when it does not fit.
    float AlignOffset(std::string_view text) const;
    // The caret in content coordinates after scrolling; false without a native canvas.
    bool GetCaretOffset(float& x, float& y) const;
    // The caret in document coordinates with the font's height; false without a render box or
    // a native canvas.
    bool GetCaretPosition(float& x, float& y, float& height) const;
    // A document point into content coordinates (unchanged without a render box).
    void ToLocal(float& x, float& y) const;
    // The byte offset at a content point; 0 without a native canvas.
    int32_t OffsetAtPoint(float x, float y) const;
    // Scrolls so the caret is inside a view of that size.
    void ScrollCaretIntoView(float viewWidth, float viewHeight);
    // False for a single-line editor or lines that fit into the box.
    bool GetScrollbar(float boxWidth, float boxHeight, TGlimraEditorScrollbar& bar) const;
    void ScrollToThumb(const TGlimraEditorScrollbar& bar, float thumbTop);
    // Face, text, selection, caret and thumb into the content rectangle r.
    void PaintEditor(TGlimraCanvas& canvas, const TGlimraPosition& r, const TGlimraMargins& padding,
                     bool focused);

protected:
    bool isEditorDisabled() const override { return IsDisabled(); }
    bool canMeasure() const override;
    float measureText(std::string_view text) const override;
    // Takes the value the markup gives, unless the user has edited the value: a restyle
    // re-applies the attributes, and that must not undo what was typed.
    void setMarkupValue(std::string_view value);

private:
    TGlimraCanvas* nativeCanvas() const;
    float textWidth(TGlimraCanvas& canvas, std::string_view text) const;
    // The display bytes before a byte offset of the value (bullets for a password).
    std::string displayPrefix(int32_t offset) const;
    void paintLines(TGlimraCanvas& canvas, const TGlimraPosition& r, bool focused, float v,
                    const TGlimraWebColor& textColor);
    void paintSingleLine(TGlimraCanvas& canvas, const TGlimraPosition& r, bool focused, float v,
                         const TGlimraWebColor& textColor);
    void paintSelection(TGlimraCanvas& canvas, std::string_view text, int32_t from, int32_t to,
                        float left, float top, float extension, float v);
};

class TGlimraElTextInput : public TGlimraElTextBase {
public:
    using TGlimraElTextBase::TGlimraElTextBase;

    // type (password or not), value and placeholder, then the shared attributes.
    void ApplyPresentationalAttributes() override;
    // "size" digits of "0" by the line height.
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    std::string GetDebugName() const override;
};

class TGlimraElTextArea : public TGlimraElTextBase {
public:
    explicit TGlimraElTextArea(TGlimraDocument* document);

    bool OnKeyDown(uint16_t keyCode, uint32_t shiftState) override;
    // Three lines a notch while there is a scrollbar; false otherwise, so the page scrolls.
    bool OnMouseWheel(int32_t delta) override;
    // rows, cols, the children's text as the value, placeholder, then the shared attributes.
    void ApplyPresentationalAttributes() override;
    // Cols digits of "0" by Rows lines.
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    std::string GetDebugName() const override { return "textarea"; }

    int32_t Rows = 2;
    int32_t Cols = 20;
};
