// Where the editor's lines and caret are, how points map to offsets, scrolling and painting.

#include "Glimra.ElTextInput.h"

#include "Glimra.Canvas.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"

#include <algorithm>
#include <cstring>

using namespace Glimra::ElTextInput;

namespace {

constexpr float kStripWidth = 10;
constexpr float kMinThumb = 24;
// Room kept between the caret and the left and right edges of the view when ScrollCaretIntoView
// moves ScrollX.
constexpr float kCaretMargin = 4;
constexpr const char* kBullet = "\xE2\x80\xA2";
// Must stay equal to the byte length of kBullet: OffsetAtPoint and paintSingleLine divide and
// multiply by it to convert between bullet offsets and code points.
constexpr int32_t kBulletBytes = 3;

// Positions in the text-align keyword list.
constexpr uint8_t kAlignRight = 1;
constexpr uint8_t kAlignCenter = 2;
constexpr uint8_t kAlignWebkitCenter = 4;
constexpr uint8_t kAlignWebkitRight = 6;
// Positions in the border-style keyword list.
constexpr uint8_t kBorderNone = 0;
constexpr uint8_t kBorderHidden = 1;

TGlimraWebColor rgb(uint8_t r, uint8_t g, uint8_t b) {
    return TGlimraWebColor::Create(r, g, b, 255);
}

TGlimraBorderRadii allRadii(float radius) {
    return {radius, radius, radius, radius, radius, radius, radius, radius};
}

TGlimraPosition inset(const TGlimraPosition& r, float by) {
    return TGlimraPosition::Create(r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by);
}

// Boxes that report their position relative to the table, not to their parent.
bool skippedInChain(const TGlimraRenderItem& box) {
    return dynamic_cast<const TGlimraRenderTablePart*>(&box) != nullptr ||
           dynamic_cast<const TGlimraRenderTableRow*>(&box) != nullptr;
}

// The sum of the positions of the box and its ancestors, table row groups and rows left out.
void chainOffset(const TGlimraRenderItem* box, float& x, float& y) {
    // Sums in double and rounds to float once at the end, so a deep chain does not gather a
    // rounding error at each step. A null box gives 0, 0.
    double sumX = 0, sumY = 0;
    for (; box; box = box->Parent)
        if (!skippedInChain(*box)) {
            sumX += box->Pos.x;
            sumY += box->Pos.y;
        }
    x = float(sumX);
    y = float(sumY);
}

} // namespace

float TGlimraElTextBase::textWidth(TGlimraCanvas& canvas, std::string_view text) const {
    if (text.empty())
        return 0;
    return canvas.TextWidth(text, Css().font);
}

float TGlimraElTextBase::LineHeightPx() const {
    float used = Css().usedLineHeight;
    return used > 0 ? used : Css().fontMetrics.LineHeight;
}

std::string TGlimraElTextBase::GetDisplayValue() const {
    if (!IsPassword)
        return Value;
    std::string bullets;
    // "aé" has 3 bytes but 2 code points, so it gives 2 bullets, which take 6 bytes. Offsets into
    // the result are therefore not offsets into Value and must be converted.
    int32_t count = Utf8Length(Value);
    bullets.reserve(size_t(count) * kBulletBytes);
    for (int32_t i = 0; i < count; ++i)
        bullets += kBullet;
    return bullets;
}

std::string TGlimraElTextBase::displayPrefix(int32_t offset) const {
    // The clamp keeps substr from throwing on an offset past the end, and a negative offset from
    // becoming a huge size_t. For a password the prefix is then counted in code points: offset 3
    // in "aéb" gives 2 bullets.
    std::string_view prefix =
        std::string_view(Value).substr(0, size_t(std::clamp(offset, 0, int32_t(Value.size()))));
    if (!IsPassword)
        return std::string(prefix);
    std::string bullets;
    for (int32_t i = Utf8Length(prefix); i > 0; --i)
        bullets += kBullet;
    return bullets;
}

float TGlimraElTextBase::AlignOffset(std::string_view text) const {
    TGlimraCanvas* canvas = nativeCanvas();
    const TGlimraRenderItem* box = FirstRenderItem();
    if (!canvas || !box)
        return 0;
    // A text 60 wide in a box 100 wide leaves 40 free: right alignment shifts it by 40, centring
    // by 20. The negated test below also sends a NaN width to 0.
    float free = box->Pos.width - textWidth(*canvas, text);
    if (!(free > 0))
        return 0;
    switch (Css().textAlign) {
    case kAlignRight:
    case kAlignWebkitRight:
        return free;
    case kAlignCenter:
    case kAlignWebkitCenter:
        return free / 2;
    default:
        return 0;
    }
}

// Takes the scroll off but leaves the text-align shift out; PaintEditor adds AlignOffset itself
// when it draws the caret.
bool TGlimraElTextBase::GetCaretOffset(float& x, float& y) const {
    TGlimraCanvas* canvas = nativeCanvas();
    if (!canvas)
        return false;
    if (IsMultiLine) {
        int32_t line = 0, column = 0;
        // The column counts bytes from the start of the line, so Caret - column is the line's
        // first byte. With "ab\ncd" and Caret 4 the line is 1, the column 1, and the measured text
        // is "c".
        GetCaretLineCol(line, column);
        std::string_view before =
            std::string_view(Value).substr(size_t(Caret - column), size_t(column));
        x = textWidth(*canvas, before) - ScrollX;
        y = float(double(line) * LineHeightPx()) - ScrollY;
    } else {
        // Measures the displayed prefix, so a password's caret stands between bullets and not at
        // the width of the hidden characters.
        x = textWidth(*canvas, displayPrefix(Caret)) - ScrollX;
        y = 0;
    }
    return true;
}

bool TGlimraElTextBase::GetCaretPosition(float& x, float& y, float& height) const {
    const TGlimraRenderItem* box = FirstRenderItem();
    if (!box || !GetCaretOffset(x, y))
        return false;
    float boxX = 0, boxY = 0;
    chainOffset(box, boxX, boxY);
    x += boxX;
    y += boxY;
    height = Css().fontMetrics.LineHeight;
    return true;
}

// Subtracts the same chain offset that GetCaretPosition adds. Scrolling is not part of the result:
// OffsetAtPoint adds ScrollX and ScrollY afterwards.
void TGlimraElTextBase::ToLocal(float& x, float& y) const {
    const TGlimraRenderItem* box = FirstRenderItem();
    if (!box)
        return;
    float boxX = 0, boxY = 0;
    chainOffset(box, boxX, boxY);
    x -= boxX;
    y -= boxY;
}

int32_t TGlimraElTextBase::OffsetAtPoint(float x, float y) const {
    TGlimraCanvas* canvas = nativeCanvas();
    if (!canvas)
        return 0;
    auto width = [this, canvas](std::string_view text) { return textWidth(*canvas, text); };
    if (IsMultiLine) {
        float lineHeight = LineHeightPx();
        int32_t line = 0;
        if (lineHeight > 0) {
            double index = (double(ScrollY) + y) / lineHeight;
            line = index > 0 ? int32_t(std::min(index, 2147483647.0)) : 0;
        }
        // A point below the last line hits the last line. The clamp needs LineCount() to be at
        // least 1.
        line = std::clamp(line, 0, LineCount() - 1);
        std::string text = GetLine(line);
        // The line is drawn AlignOffset to the right and ScrollX to the left, so both are undone
        // before the x is matched against the text. The result is relative to the line, hence the
        // added LineStart.
        return LineStart(line) + OffsetAtX(text, ScrollX + x - AlignOffset(text), width);
    }
    std::string text = GetDisplayValue();
    int32_t offset = OffsetAtX(text, ScrollX + x - AlignOffset(text), width);
    if (!IsPassword)
        return offset;
    // The offset counts bytes of the bullet string. Dividing by kBulletBytes gives the code points
    // to step over in Value: for "aéb", offset 6 means 2 code points and ends at byte 3.
    int32_t pos = 0;
    for (int32_t n = offset / kBulletBytes; n > 0; --n)
        pos = Utf8NextPos(Value, pos);
    return pos;
}

void TGlimraElTextBase::ScrollCaretIntoView(float viewWidth, float viewHeight) {
    float cx = 0, cy = 0;
    if (!GetCaretOffset(cx, cy))
        return;
    // The scroll is already subtracted from cx, so the distance past the edge is what ScrollX has
    // to grow by. In a view 100 wide, cx 120 adds 24 and leaves the caret at 96.
    if (cx > viewWidth - kCaretMargin)
        ScrollX += cx - viewWidth + kCaretMargin;
    if (cx < kCaretMargin)
        ScrollX += cx - kCaretMargin;
    // With the caret at offset 0, cx is -ScrollX, so the step above ends at -4; this brings it
    // back to 0.
    ScrollX = std::max(ScrollX, 0.0f);
    if (!IsMultiLine)
        return;
    float lineHeight = LineHeightPx();
    if (cy < 0)
        ScrollY += cy;
    if (cy + lineHeight > viewHeight)
        ScrollY += cy + lineHeight - viewHeight;
    // The order of the two bounds matters. When the lines fit, the first is negative (2 lines of
    // 20 in a height of 100 give -60), and the second then restores 0.
    ScrollY = std::min(ScrollY, float(double(LineCount()) * lineHeight - viewHeight));
    ScrollY = std::max(ScrollY, 0.0f);
}

bool TGlimraElTextBase::GetScrollbar(float boxWidth, float boxHeight,
                                     TGlimraEditorScrollbar& bar) const {
    if (!IsMultiLine)
        return false;
    double contentHeight = double(LineHeightPx()) * LineCount();
    // Twenty lines of 20 in a box 100 high give a content height of 400 and a MaxScroll of 300.
    // The thumb is 100 * 100 / 400 = 25 high and can travel 75, so ScrollY 150 puts its top at
    // 37.5.
    double maxScroll = contentHeight - boxHeight;
    if (!(maxScroll > 0))
        return false;
    bar.MaxScroll = float(maxScroll);
    bar.StripX = boxWidth - kStripWidth;
    double thumb = double(boxHeight) * boxHeight / contentHeight;
    // The box height is applied last, so a box lower than kMinThumb gets a thumb of its own
    // height. Track is then 0, which is why the divisions by it here and in ScrollToThumb are
    // guarded.
    bar.ThumbHeight = float(std::min(std::max(thumb, double(kMinThumb)), double(boxHeight)));
    bar.Track = boxHeight - bar.ThumbHeight;
    bar.ThumbTop = bar.Track > 0 ? float(double(bar.Track) * ScrollY / maxScroll) : 0;
    return true;
}

// The inverse of the ThumbTop formula in GetScrollbar: with MaxScroll 300 and Track 75, a top of
// 37.5 gives ScrollY 150. A thumb dragged past either end is held by the clamp.
void TGlimraElTextBase::ScrollToThumb(const TGlimraEditorScrollbar& bar, float thumbTop) {
    float scroll = bar.Track > 0 ? float(double(bar.MaxScroll) * thumbTop / bar.Track) : 0;
    ScrollY = std::clamp(scroll, 0.0f, bar.MaxScroll);
}

void TGlimraElTextBase::Draw(TGlimraDrawHandle handle, float x, float y,
                             const TGlimraPosition* clip, TGlimraRenderItem* item) {
    // The base class draws first, so that the editor's face and text lie on top of the box
    // decoration.
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = nativeCanvas();
    if (!canvas || !item)
        return;
    const TGlimraPosition r = TGlimraPosition::Create(item->Pos.x + x, item->Pos.y + y,
                                                      item->Pos.width, item->Pos.height);
    if ((clip && !r.Intersects(*clip)) || !(r.width > 0) || !(r.height > 0))
        return;
    PaintEditor(*canvas, r, item->Padding(), HasState(sidFocus));
}

void TGlimraElTextBase::PaintEditor(TGlimraCanvas& canvas, const TGlimraPosition& r,
                                    const TGlimraMargins& padding, bool focused) {
    const float lineHeight = LineHeightPx();
    // Half the space the line height leaves around the font's own height: 24 against 16 moves text
    // and caret down by 4. It is negative when the line height is the smaller one.
    const float v = (lineHeight - Css().fontMetrics.LineHeight) / 2;
    // The face covers the padding as well, so r is widened by it on all four sides. Text, caret
    // and thumb stay inside r.
    const TGlimraPosition p =
        TGlimraPosition::Create(r.x - padding.left, r.y - padding.top,
                                float(double(r.width) + padding.left + padding.right),
                                float(double(r.height) + padding.top + padding.bottom));
    // The left edge stands for the whole border. A border-left-style found in Style counts even if
    // the computed style draws nothing, so a declared "none" also turns the built-in face off.
    const bool authorBorder =
        (Css().borderLeft.style != kBorderNone && Css().borderLeft.style != kBorderHidden) ||
        Style.GetProperty(sidBorderLeftStyle).Kind != pvkNone;
    const bool authorBackground = (Css().background && Css().background->Color.A != 0) ||
                                  Style.GetProperty(sidBackgroundColor).Kind != pvkNone;
    const bool disabled = IsDisabled();
    const TGlimraWebColor background =
        authorBackground
            ? (Css().background ? Css().background->Color : TGlimraWebColor::Transparent())
        : disabled ? rgb(245, 245, 245)
                   : rgb(255, 255, 255);
    const TGlimraWebColor outline = authorBorder ? Css().borderLeft.color
                                    : disabled   ? rgb(204, 204, 204)
                                                 : rgb(153, 153, 153);
    const TGlimraWebColor textColor = disabled ? rgb(153, 153, 153) : Css().color;

    // A disabled editor always gets the face, in the author's border and background colours where
    // they exist. Otherwise either one suppresses it, so the focus ring below appears only on
    // editors with neither.
    if (disabled || (!authorBorder && !authorBackground)) {
        TGlimraBorderRadii radii;
        if (Css().cornerRadii[0].IsPredefined) {
            radii = allRadii(3);
        } else {
            const TGlimraCssLength* c = Css().cornerRadii;
            // The radii come in pairs: even entries resolve against the width, odd ones against
            // the height.
            radii = {c[0].Resolve(p.width),  c[1].Resolve(p.height), c[2].Resolve(p.width),
                     c[3].Resolve(p.height), c[4].Resolve(p.width),  c[5].Resolve(p.height),
                     c[6].Resolve(p.width),  c[7].Resolve(p.height)};
        }
        const float outlineWidth =
            authorBorder ? std::max(1.0f, Css().borderLeft.width.GetValue()) : 1.0f;
        if (focused && !disabled) {
            // The outer shape is filled first and the inset one over it, which leaves a ring 2 px
            // wide.
            canvas.FillRoundedRect(p.x, p.y, p.width, p.height, radii, rgb(0, 112, 201));
            const TGlimraPosition in = inset(p, 2);
            canvas.FillRoundedRect(in.x, in.y, in.width, in.height, radii, background);
        } else {
            canvas.FillRoundedRect(p.x, p.y, p.width, p.height, radii, outline);
            const TGlimraPosition in = inset(p, outlineWidth);
            canvas.FillRoundedRect(in.x, in.y, in.width, in.height, radii, background);
        }
    }

    // Scrolling waits for painting, where the size of the view is known. It has to come before the
    // text, the caret and the thumb, which all read ScrollX and ScrollY.
    if (ScrollPending) {
        ScrollCaretIntoView(r.width, r.height);
        ScrollPending = false;
    }
    canvas.SaveState();
    // Cuts off scrolled text and the overlong widths passed to DrawText. It holds until
    // RestoreState, so an early return in between would leave the clip in place.
    canvas.PushClipRect(r, TGlimraBorderRadii());
    if (IsMultiLine)
        paintLines(canvas, r, focused, v, textColor);
    else
        paintSingleLine(canvas, r, focused, v, textColor);

    auto* native = dynamic_cast<TGlimraNativeContainer*>(GetContainer());
    float cx = 0, cy = 0;
    if (focused && !disabled && native && native->CaretVisible && GetCaretOffset(cx, cy)) {
        int32_t line = 0, column = 0;
        GetCaretLineCol(line, column);
        const float caretX =
            r.x + cx + AlignOffset(IsMultiLine ? GetLine(line) : GetDisplayValue());
        const float top = r.y + cy + v;
        canvas.DrawDecorationLine(caretX, top + 1, caretX, top + Css().fontMetrics.LineHeight - 1,
                                  textColor, 1, 0);
    }

    TGlimraEditorScrollbar bar;
    if (GetScrollbar(r.width, r.height, bar))
        canvas.FillRoundedRect(r.x + bar.StripX + 2, r.y + bar.ThumbTop, kStripWidth - 4,
                               bar.ThumbHeight, allRadii((kStripWidth - 4) / 2),
                               rgb(160, 160, 160));
    canvas.RestoreState();
}

// from and to are byte offsets into text, not into Value. The selected part is drawn again in
// white over the blue fill, and both edges are measured from the start of the text to line up with
// the first drawing.
void TGlimraElTextBase::paintSelection(TGlimraCanvas& canvas, std::string_view text, int32_t from,
                                       int32_t to, float left, float top, float extension,
                                       float v) {
    const float w1 = textWidth(canvas, text.substr(0, size_t(from)));
    const float w2 = textWidth(canvas, text.substr(0, size_t(to))) + extension;
    const float x = left + w1;
    const float lineHeight = LineHeightPx();
    canvas.FillRect(x, top, w2 - w1, lineHeight, rgb(51, 102, 204));
    canvas.DrawText(std::string(text.substr(size_t(from), size_t(to - from))), Css().font,
                    rgb(255, 255, 255), x, top + v, w2 - w1 + 100, lineHeight);
}

void TGlimraElTextBase::paintLines(TGlimraCanvas& canvas, const TGlimraPosition& r, bool focused,
                                   float v, const TGlimraWebColor& textColor) {
    const float lineHeight = LineHeightPx();
    if (Value.empty() && !Placeholder.empty()) {
        canvas.DrawText(Placeholder, Css().font, rgb(153, 153, 153), r.x + AlignOffset(Placeholder),
                        r.y + v, r.width, lineHeight);
        return;
    }
    const bool selecting = focused && HasSelection();
    const int32_t selFrom = std::min(SelAnchor, SelEnd), selTo = std::max(SelAnchor, SelEnd);
    const char* data = Value.data();
    const size_t size = Value.size();
    size_t start = 0;
    for (int32_t line = 0;; ++line) {
        // On the last line nothing is found and the line runs to the end. A value ending in a
        // newline gets one more, empty line, since start then equals size and the search covers 0
        // bytes.
        const void* found = std::memchr(data + start, '\n', size - start);
        const size_t end = found ? size_t(static_cast<const char*>(found) - data) : size;
        const float top = float(double(r.y) + double(line) * lineHeight - ScrollY);
        if (top > r.y + r.height)
            break;
        // Lines above the view are not drawn but still have to be scanned, because each one's end
        // gives the next one's start.
        if (top + lineHeight >= r.y) {
            const std::string_view text(data + start, end - start);
            const float left = r.x - ScrollX + AlignOffset(text);
            // The text begins ScrollX left of the box, so the width must include ScrollX to reach
            // the right edge.
            canvas.DrawText(std::string(text), Css().font, textColor, left, top + v,
                            ScrollX + r.width + 100, lineHeight);
            if (selecting && selFrom < int32_t(end) && selTo > int32_t(start)) {
                const int32_t a = std::max(selFrom, int32_t(start)) - int32_t(start);
                const int32_t b = std::min(selTo, int32_t(end)) - int32_t(start);
                // A selection that goes on past the line's end includes its newline, shown as an
                // extra half character width.
                const float extension = selTo > int32_t(end) ? Css().fontMetrics.ChWidth / 2 : 0.0f;
                paintSelection(canvas, text, a, b, left, top, extension, v);
            }
        }
        if (!found)
            break;
        start = end + 1;
    }
}

void TGlimraElTextBase::paintSingleLine(TGlimraCanvas& canvas, const TGlimraPosition& r,
                                        bool focused, float v, const TGlimraWebColor& textColor) {
    const float lineHeight = LineHeightPx();
    const std::string text = GetDisplayValue();
    if (text.empty()) {
        if (!Placeholder.empty())
            canvas.DrawText(Placeholder, Css().font, rgb(153, 153, 153),
                            r.x + AlignOffset(Placeholder), r.y + v, r.width, lineHeight);
        return;
    }
    const float left = r.x - ScrollX + AlignOffset(text);
    canvas.DrawText(text, Css().font, textColor, left, r.y + v, ScrollX + r.width + 100,
                    lineHeight);
    if (!focused || !HasSelection())
        return;
    int32_t from = std::min(SelAnchor, SelEnd), to = std::max(SelAnchor, SelEnd);
    if (IsPassword) {
        // The selection is in bytes of Value, but the text drawn is bullets. In "aé" the offsets 1
        // and 3 become 3 and 6.
        from = kBulletBytes * Utf8Length(std::string_view(Value).substr(0, size_t(from)));
        to = kBulletBytes * Utf8Length(std::string_view(Value).substr(0, size_t(to)));
    }
    paintSelection(canvas, text, from, to, left, r.y, 0, v);
}
