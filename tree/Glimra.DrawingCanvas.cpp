/*
 * Turns drawing calls that rely on a current pen, brush and font into calls on an attached
 * TGlimraCanvas. Shapes are filled with the brush first and outlined with the pen on top, and each
 * half is skipped when its style is switched off. Text passes through a cached font handle, is
 * split into lines by layoutLines, and is then measured or placed line by line. A canvas has to be
 * attached first: without one, drawing does nothing and measuring returns zero sizes.
 */
#include "Glimra.DrawingCanvas.h"

#include "Glimra.Utf8.h"

#include <algorithm>
#include <cmath>

void TGlimraDrawingCanvas::Attach(TGlimraCanvas* canvas) {
    AttachSized(canvas, 0, 0, 1.0f);
}

void TGlimraDrawingCanvas::AttachSized(TGlimraCanvas* canvas, float width, float height,
                                       float scale) {
    // A null canvas detaches. Pen, Brush and Font keep their values, and font() notices the new
    // canvas by its Id.
    m_canvas = canvas;
    Width = width;
    Height = height;
    Scale = scale;
}

void TGlimraDrawingCanvas::Save() {
    if (m_canvas)
        m_canvas->SaveState();
}

void TGlimraDrawingCanvas::Restore() {
    if (m_canvas)
        m_canvas->RestoreState();
}

void TGlimraDrawingCanvas::ClipRect(float x, float y, float w, float h) {
    if (m_canvas)
        m_canvas->PushClipRect(TGlimraPosition::Create(x, y, w, h), TGlimraBorderRadii{});
}

void TGlimraDrawingCanvas::SetFont(const char* family, float size, bool bold,
                                   TGlimraWebColor color) {
    Font.Family = family ? family : "sans-serif";
    Font.Size = size;
    // Overwrites the whole style, so bit 1, which font() reads as the second style flag, is
    // cleared as well.
    Font.Style = bold ? 1 : 0;
    Font.Color = color;
}

void TGlimraDrawingCanvas::SetFillOnly(TGlimraWebColor color) {
    Brush.Color = color;
    Brush.Style = 0;
    // Equals kPenNone below, so shapes drawn afterwards get no outline until the pen style
    // changes.
    Pen.Style = 3;
}

void TGlimraDrawingCanvas::SetStrokeOnly(TGlimraWebColor color, float width, uint8_t style) {
    // Equals kBrushClear below. Brush.Color is kept but unused while the brush is clear.
    Brush.Style = 1;
    Pen.Color = color;
    Pen.Width = width;
    Pen.Style = style;
}

static constexpr uint8_t kPenNone = 3;
static constexpr uint8_t kBrushClear = 1;

void TGlimraDrawingCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    if (!m_canvas || Pen.Style == kPenNone)
        return;
    // Pen dash and dot become the canvas's dashed and dotted line styles.
    const uint8_t style = Pen.Style == 1 ? 3 : Pen.Style == 2 ? 2 : 0;
    // This is the one call that passes on a line style; the outlines of the other shapes use only
    // the pen's color and width, so they ignore dash and dot.
    m_canvas->DrawDecorationLine(x1, y1, x2, y2, Pen.Color, Pen.Width, style);
}

void TGlimraDrawingCanvas::FillRect(float x, float y, float w, float h) {
    if (m_canvas && Brush.Style != kBrushClear)
        m_canvas->FillRect(x, y, w, h, Brush.Color);
}

void TGlimraDrawingCanvas::Rectangle(float x, float y, float w, float h) {
    if (!m_canvas)
        return;
    // FillRect tests the brush itself. It runs first so that the fill does not cover the outline.
    FillRect(x, y, w, h);
    if (Pen.Style != kPenNone)
        m_canvas->DrawRectangle(x, y, w, h, Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::RoundRect(float x, float y, float w, float h, float radius) {
    if (!m_canvas)
        return;
    if (Brush.Style != kBrushClear)
        m_canvas->FillRoundRect(x, y, w, h, radius, Brush.Color);
    // Written as !(w > 0) so that NaN is rejected too. It also keeps the upper limit of the clamp
    // below from being negative, which std::clamp does not allow.
    if (Pen.Style == kPenNone || !(w > 0) || !(h > 0))
        return;
    // At most half the shorter side, so opposite corners cannot overlap: a 100 by 20 box with
    // radius 30 gets r = 10.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    // The factor is 1 - 0.55228475, the usual Bezier approximation of a quarter circle, measured
    // from the box's corner. For r = 10, k is about 4.48.
    const float k = r * 0.44771525f; // the control distance of a quarter circle, from its end
    m_canvas->BeginPath();
    m_canvas->MoveTo(x + r, y);
    m_canvas->LineTo(x + w - r, y);
    // The path runs clockwise from the top edge. For a 100 by 20 box at the origin with r = 10,
    // this corner goes from (90, 0) to (100, 10) with control points near (95.5, 0) and (100,
    // 4.5).
    m_canvas->BezierTo(x + w - k, y, x + w, y + k, x + w, y + r);
    m_canvas->LineTo(x + w, y + h - r);
    m_canvas->BezierTo(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h);
    m_canvas->LineTo(x + r, y + h);
    m_canvas->BezierTo(x + k, y + h, x, y + h - k, x, y + h - r);
    m_canvas->LineTo(x, y + r);
    m_canvas->BezierTo(x, y + k, x + k, y, x + r, y);
    m_canvas->ClosePath();
    m_canvas->StrokePath(Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::Circle(float cx, float cy, float r) {
    if (!m_canvas)
        return;
    // The ellipse is given by its bounding box: center 50 and radius 10 become left 40 and size
    // 20.
    if (Brush.Style != kBrushClear)
        m_canvas->FillEllipse(cx - r, cy - r, 2 * r, 2 * r, Brush.Color);
    if (Pen.Style != kPenNone)
        m_canvas->DrawEllipse(cx - r, cy - r, 2 * r, 2 * r, Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::Polygon(const TGlimraPointF* points, int32_t count) {
    if (!m_canvas || !points || count < 2)
        return;
    const bool fill = Brush.Style != kBrushClear, stroke = Pen.Style != kPenNone;
    // Leaves before BeginPath, so the canvas's path is not touched when there is nothing to draw.
    if (!fill && !stroke)
        return;
    m_canvas->BeginPath();
    m_canvas->MoveTo(points[0].X, points[0].Y);
    for (int32_t i = 1; i < count; ++i)
        m_canvas->LineTo(points[i].X, points[i].Y);
    m_canvas->ClosePath();
    if (fill && stroke)
        m_canvas->FillAndStrokePath(Brush.Color, Pen.Color, Pen.Width, 0);
    else if (fill)
        m_canvas->FillPath(Brush.Color, 0);
    else
        m_canvas->StrokePath(Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::Polyline(const TGlimraPointF* points, int32_t count) {
    if (!m_canvas || !points || count < 2 || Pen.Style == kPenNone)
        return;
    // The points are flattened to x, y pairs, so three points become six floats. The line stays
    // open and the brush is not used.
    std::vector<float> xy;
    xy.reserve(size_t(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        xy.push_back(points[i].X);
        xy.push_back(points[i].Y);
    }
    m_canvas->DrawPolyline(xy, Pen.Color, Pen.Width);
}

uint64_t TGlimraDrawingCanvas::font() {
    if (!m_canvas)
        return 0;
    // Looks the font up again when family, size, style or canvas changed, or while the handle is
    // 0. Color is left out of the test because it is passed with each text run. Comparing the Id
    // rather than the pointer also catches a new canvas at an old address.
    if (m_font == 0 || m_fontCanvasId != m_canvas->Id || m_fontFor.Family != Font.Family ||
        m_fontFor.Size != Font.Size || m_fontFor.Style != Font.Style) {
        TGlimraFontDescription description;
        description.Family = Font.Family;
        description.Size = Font.Size;
        // Style bit 0 selects weight 700 and bit 1 sets the description's style, so a Style of 3
        // asks for both.
        description.Weight = (Font.Style & 1) ? 700 : 400;
        description.Style = (Font.Style & 2) ? 1 : 0;
        m_font = m_canvas->GetFont(description, m_fontMetrics);
        m_fontCanvasId = m_canvas->Id;
        m_fontFor = Font;
    }
    return m_font;
}

const TGlimraFontMetrics& TGlimraDrawingCanvas::fontMetrics() {
    // Called for its side effect: it refreshes m_fontMetrics if the font or canvas has changed.
    font();
    return m_fontMetrics;
}

float TGlimraDrawingCanvas::TextWidth(const std::string& text) {
    if (!m_canvas)
        return 0;
    return m_canvas->TextWidth(text, font());
}

float TGlimraDrawingCanvas::TextHeight() {
    if (!m_canvas)
        return 0;
    return fontMetrics().LineHeight;
}

// Lines at the line breaks of the text and, with word wrap and a limit, where the canvas wraps
// them; trailing spaces and breaks are not part of a line.
void TGlimraDrawingCanvas::layoutLines(const std::string& text, float widthLimit,
                                       const TGlimraTextStyle& style,
                                       std::vector<std::string>& lines) {
    // Callers must have checked m_canvas, which is used below without a test. Even empty text
    // yields one empty line, and "a\n" yields two.
    lines.clear();
    auto addLine = [&](std::string line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(std::move(line));
    };
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<int32_t> ends;
        if (style.WordWrap && widthLimit > 0 &&
            m_canvas->BreakLines(paragraph, font(), widthLimit, style.RightToLeft, ends) &&
            !ends.empty()) {
            size_t from = 0;
            for (int32_t lineEnd : ends) {
                // Line ends are used as byte offsets into the paragraph and limited to its size;
                // one that goes backwards is skipped. For "ab cd" with ends 3 and 5 the lines are
                // "ab", its space trimmed, and "cd".
                const size_t to = std::min(paragraph.size(), size_t(std::max(lineEnd, 0)));
                if (to < from)
                    continue;
                addLine(paragraph.substr(from, to - from));
                from = to;
            }
            // Text beyond the last reported end becomes a line of its own instead of being lost.
            if (from < paragraph.size())
                addLine(paragraph.substr(from));
        } else {
            addLine(paragraph);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

TGlimraTextSize TGlimraDrawingCanvas::MeasureText(const std::string& text, float widthLimit,
                                                  const TGlimraTextStyle& style) {
    if (!m_canvas)
        return {};
    std::vector<std::string> lines;
    layoutLines(text, widthLimit, style, lines);
    TGlimraTextSize size;
    for (const std::string& line : lines)
        size.Width = std::max(size.Width, TextWidth(line));
    // Empty lines count toward the height, so empty text measures one line high and zero wide.
    size.Height = float(lines.size()) * TextHeight();
    return size;
}

void TGlimraDrawingCanvas::TextRect(float x, float y, float w, float h, const std::string& text,
                                    const TGlimraTextStyle& style) {
    if (!m_canvas || text.empty())
        return;
    std::vector<std::string> lines;
    layoutLines(text, w, style, lines);
    const float lineHeight = TextHeight();
    const float total = float(lines.size()) * lineHeight;
    // With h = 100 and two lines of 20, the text starts 30 below y for 5, 60 below for 6, and at y
    // otherwise. Text taller than the box starts above it in the first two cases.
    float lineY = style.VertAlign == 5 ? y + (h - total) / 2
                  : style.VertAlign == 6 ? y + h - total
                                         : y;
    if (style.Clip) {
        Save();
        ClipRect(x, y, w, h);
    }
    const uint64_t handle = font();
    for (std::string& line : lines) {
        // Shortened before it is measured, so alignment uses the width actually drawn.
        if (style.EndEllipsis)
            line = Ellipsize(line, w);
        const float lineWidth = TextWidth(line);
        // Uses the numbering of TAlignment: 1 is right and 2 is centered.
        const float lineX = style.HorzAlign == 1 ? x + w - lineWidth
                            : style.HorzAlign == 2 ? x + (w - lineWidth) / 2
                                                   : x;
        if (!line.empty())
            m_canvas->DrawTextRun(line, handle, Font.Color, lineX, lineY, style.RightToLeft);
        // Advances for empty lines too, which keeps blank lines visible as gaps.
        lineY += lineHeight;
    }
    if (style.Clip)
        Restore();
}

std::string TGlimraDrawingCanvas::Ellipsize(const std::string& text, float width) {
    if (!m_canvas || TextWidth(text) <= width)
        return text;
    static const std::string ellipsis = "\xE2\x80\xA6";
    size_t fits = 0; // bytes of the longest prefix that fits with the ellipsis
    // position counts from 1, so next - 1 is the byte length of the prefix ending before next. If
    // the first boundary after 1 is 4, the prefix tried is 3 bytes long. Moving by whole graphemes
    // avoids cutting a character apart.
    for (size_t position = 1; position <= text.size();) {
        const size_t next = Glimra::Utf8::NextGraphemeBoundary(text, position);
        // Ends the loop if the boundary does not advance; otherwise it would never finish.
        if (next <= position)
            break;
        if (TextWidth(text.substr(0, next - 1) + ellipsis) > width)
            break;
        fits = next - 1;
        position = next;
    }
    // If not even one grapheme fits, fits is 0 and the ellipsis alone is returned, even when it is
    // wider than width.
    return text.substr(0, fits) + ellipsis;
}

void TGlimraDrawingCanvas::DrawImage(TGlimraImage* image, float x, float y, float w, float h) {
    if (m_canvas && image)
        m_canvas->DrawImage(image, x, y, w, h);
}

void Glimra::DrawingCanvas::DefaultTextStyle(TGlimraTextStyle& style) {
    // Resets the whole style, so settings made earlier by the caller are lost.
    style = {};
}
