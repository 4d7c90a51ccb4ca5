#pragma once
// The drawing facade as the tree control uses it (the offscreen bitmap is Glimra.Bitmap).

#include "Glimra.Canvas.h"
#include "Glimra.Engine.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
    uint8_t VertAlign = 0; // 5 centre, 6 bottom, anything else top
    bool EndEllipsis = false;
    bool Clip = true;
};

struct TGlimraTextSize {
    float Width = 0;
    float Height = 0;
};

// Immediate-mode drawing over an attached engine canvas (not owned). Every drawing call does
// nothing while no canvas is attached.
class TGlimraDrawingCanvas {
public:
    TGlimraDrawingCanvas() = default;

    // Attaches Canvas (nullptr detaches) with logical size 0 x 0 and scale 1.0.
    void Attach(TGlimraCanvas* canvas);
    void AttachSized(TGlimraCanvas* canvas, float width, float height, float scale);
    TGlimraCanvas* Canvas() const { return m_canvas; }

    void Save();
    void Restore();
    void ClipRect(float x, float y, float w, float h);
    // Family nullptr gives "sans-serif"; the style becomes bold or nothing.
    void SetFont(const char* family, float size, bool bold, TGlimraWebColor color);
    void SetFillOnly(TGlimraWebColor color);
    void SetStrokeOnly(TGlimraWebColor color, float width, uint8_t style);
    void DrawLine(float x1, float y1, float x2, float y2);
    void FillRect(float x, float y, float w, float h);
    void Rectangle(float x, float y, float w, float h);
    void RoundRect(float x, float y, float w, float h, float radius);
    void Circle(float cx, float cy, float r);
    void Polygon(const TGlimraPointF* points, int32_t count);
    void Polyline(const TGlimraPointF* points, int32_t count);
    // 0 without an attached canvas.
    float TextWidth(const std::string& text);
    float TextHeight();
    TGlimraTextSize MeasureText(const std::string& text, float widthLimit,
                                const TGlimraTextStyle& style);
    void TextRect(float x, float y, float w, float h, const std::string& text,
                  const TGlimraTextStyle& style);
    // The text when it fits Width, else cut at a grapheme boundary with "…" appended.
    std::string Ellipsize(const std::string& text, float width);
    void DrawImage(TGlimraImage* image, float x, float y, float w, float h);

    float Width = 0;
    float Height = 0;
    float Scale = 1.0f;
    TGlimraPen Pen;
    TGlimraBrush Brush;
    TGlimraDrawingFont Font;

private:
    uint64_t font();
    const TGlimraFontMetrics& fontMetrics();
    void layoutLines(const std::string& text, float widthLimit, const TGlimraTextStyle& style,
                     std::vector<std::string>& lines);

    TGlimraCanvas* m_canvas = nullptr;
    // The font handle of the attached canvas for the font it was made for.
    uint64_t m_font = 0;
    int32_t m_fontCanvasId = 0;
    TGlimraDrawingFont m_fontFor;
    TGlimraFontMetrics m_fontMetrics;
};

namespace Glimra::DrawingCanvas {
void DefaultTextStyle(TGlimraTextStyle& style);
}
