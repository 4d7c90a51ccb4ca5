#pragma once
// The drawing facade: an immediate-mode pen, brush and font surface over an engine canvas, with
// dash styles from line segments, rounded rectangles with a corner mask, text decorations, a
// four-entry font cache, grapheme-safe shortening with "…" and multi-line text layout.
// The offscreen bitmap is Glimra.Bitmap.

#include "Glimra.Canvas.h"
#include "Glimra.Engine.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TGlimraPointF {
    float X = 0;
    float Y = 0;
};

struct TGlimraPen {
    TGlimraWebColor Color = TGlimraWebColor::Black();
    float Width = 1.0f;
    uint8_t Style = 0; // 0 solid, 1 dash, 2 dot, 3 none
};

struct TGlimraBrush {
    TGlimraWebColor Color = TGlimraWebColor::White();
    uint8_t Style = 0; // 0 solid, 1 clear
};

struct TGlimraDrawingFont {
    std::string Family = "sans-serif";
    float Size = 13.0f;
    uint8_t Style = 0; // bold 1, italic 2, underline 4, strike-out 8
    TGlimraWebColor Color = TGlimraWebColor::Black();
};

struct TGlimraTextStyle {
    bool WordWrap = true;
    bool RightToLeft = false;
    uint8_t HorzAlign = 0; // 0 left, 1 right, 2 centre
    uint8_t VertAlign = 3; // 5 centre, 6 bottom, anything else top
    bool EndEllipsis = false;
    bool Clip = true;
};

struct TGlimraTextLayout {
    float Width = 0;  // of the widest line
    float Height = 0; // line count x line height
    float LineHeight = 0;
    float Ascent = 0;
    int32_t LineCount = 0;
    bool Truncated = false; // lines were dropped or shortened with "…"
    bool Overflow = false;  // the text does not fit the box (always without a box)
};

struct TGlimraTextLayoutLine {
    std::string Text; // without trailing spaces and tabs
    float Width = 0;
};
using TGlimraTextLayoutLines = std::vector<TGlimraTextLayoutLine>;

struct TGlimraTextSize {
    float Width = 0;
    float Height = 0;
};

struct TGlimraUsedFont {
    std::string Family;
    float Size = 0;
    uint8_t Flags = 0;
    uint64_t Font = 0;
    TGlimraFontMetrics Metrics;
};

// Immediate-mode drawing over an attached engine canvas (not owned). Every call does nothing
// and every measurement answers 0 while no canvas is attached; nothing raises.
class TGlimraDrawingCanvas {
public:
    TGlimraDrawingCanvas() = default;
    TGlimraDrawingCanvas(const TGlimraDrawingCanvas&) = delete;
    TGlimraDrawingCanvas& operator=(const TGlimraDrawingCanvas&) = delete;

    // Attaches Canvas (nullptr detaches) with logical size 0 x 0 and scale 1.0.
    void Attach(TGlimraCanvas* canvas);
    // The size and scale are only recorded for the painting code. Another canvas than the one
    // the font list was made on empties the list.
    void AttachSized(TGlimraCanvas* canvas, float width, float height, float scale);
    void Detach();
    TGlimraCanvas* Canvas() const { return m_canvas; }

    void Save();
    void Restore();
    // Lasts until the next Restore.
    void ClipRect(float x, float y, float w, float h);
    // Family nullptr or empty gives "sans-serif"; the style becomes bold or nothing.
    void SetFont(const char* family, float size, bool bold, TGlimraWebColor color);
    void SetFillOnly(TGlimraWebColor color);
    void SetStrokeOnly(TGlimraWebColor color, float width, uint8_t style);

    void DrawLine(float x1, float y1, float x2, float y2);
    void FillRect(float x, float y, float w, float h);
    // A dash or dot pen frames with four lines: top, right, bottom, left.
    void Rectangle(float x, float y, float w, float h);
    void RoundRect(float x, float y, float w, float h, float radius);
    // Mask bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left. The outline is solid.
    void RoundRectCorners(float x, float y, float w, float h, float radius, uint8_t mask);
    // The outline is solid for every pen but none.
    void Ellipse(float x, float y, float w, float h);
    void Circle(float cx, float cy, float r);
    // Closed; nothing below two points.
    void Polygon(const TGlimraPointF* points, int32_t count);
    // With a dash or dot pen one line per segment.
    void Polyline(const TGlimraPointF* points, int32_t count);
    void DrawImage(TGlimraImage* image, float x, float y, float w, float h);

    // The text's top-left corner at (x, y), then its underline and strike-out.
    void TextOut(float x, float y, const std::string& text);
    // 0 without a canvas or a font.
    float TextWidth(std::string_view text);
    float TextHeight();
    // The end (0-based) of the longest run of whole grapheme clusters of text[start, end) that
    // fits maxWidth with the suffix after it; start when not one cluster fits. Looks at the
    // first 4096 clusters only.
    size_t FitPrefix(std::string_view text, size_t start, size_t end, float maxWidth,
                     std::string_view suffix);
    // The text when it fits, else cut at a grapheme boundary with "…" after it. Force always
    // ends the text with "…".
    std::string EllipsizeEx(const std::string& text, float maxWidth, bool force);
    std::string Ellipsize(const std::string& text, float maxWidth);
    // A width or height of 0 or less (NaN too) is no limit.
    void LayoutText(TGlimraTextLayout& layout, const std::string& text, float width, float height,
                    const TGlimraTextStyle& style, TGlimraTextLayoutLines& lines);
    void MeasureText(TGlimraTextLayout& layout, const std::string& text, float width,
                     float height, const TGlimraTextStyle& style);
    // The size of the text's lines wrapped at widthLimit (0: only at line breaks).
    TGlimraTextSize MeasureText(const std::string& text, float widthLimit,
                                const TGlimraTextStyle& style);
    void TextRect(TGlimraTextLayout& layout, float x, float y, float w, float h,
                  const std::string& text, const TGlimraTextStyle& style);
    void TextRect(float x, float y, float w, float h, const std::string& text,
                  const TGlimraTextStyle& style);

    float Width = 0;
    float Height = 0;
    float Scale = 1.0f;
    TGlimraPen Pen;
    TGlimraBrush Brush;
    TGlimraDrawingFont Font;

private:
    // The font handle for Font (0 when the canvas cannot make it); metrics in m_fontMetrics.
    uint64_t resolveFont();
    void decorate(float x, float y, float width);
    void strokeOutline(float x, float y, float w, float h, float a, float b, float c, float d);
    // knownWidth: the width of the text without trailing blanks, when measured already.
    void addLine(TGlimraTextLayoutLines& lines, std::string_view text, float knownWidth = -1);
    void wrapParagraph(std::string_view paragraph, float width, const TGlimraTextStyle& style,
                       size_t maxLines, TGlimraTextLayoutLines& lines);
    // wrapParagraph with the line ends and widths the canvas measured together.
    void wrapMeasured(std::string_view paragraph, float width, size_t maxLines,
                      const std::vector<int32_t>& ends, const std::vector<float>& widths,
                      TGlimraTextLayoutLines& lines);
    void wrapGreedy(std::string_view paragraph, size_t from, float width, size_t maxLines,
                    TGlimraTextLayoutLines& lines);

    TGlimraCanvas* m_canvas = nullptr;
    uint64_t m_font = 0;
    TGlimraFontMetrics m_fontMetrics;
    std::string m_keyFamily;
    float m_keySize = 0;
    uint8_t m_keyFlags = 0;
    TGlimraUsedFont m_usedFonts[4];
    int32_t m_usedCount = 0;
    int32_t m_usedNext = 0;
    int32_t m_usedCanvasId = 0;
};

namespace Glimra::DrawingCanvas {
void DefaultTextStyle(TGlimraTextStyle& style);
}
