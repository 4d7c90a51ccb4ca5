/*
 * Turns the current pen, brush and font settings into calls on the attached engine canvas. A
 * caller attaches a canvas, sets the styles and then draws; the styles stay in force until
 * changed, also across Detach. Closed shapes are filled with the brush before the pen strokes
 * them, so the outline lies on top. Dash and dot patterns come from DrawLine alone, which is why
 * straight-edged frames and polylines are split into segments for them, while curved outlines and
 * polygons are stroked solid. Without a canvas the drawing calls return at once.
 */
#include "Glimra.DrawingCanvas.h"

#include <algorithm>
#include <cmath>

// Values of Pen.Style; any value other than these three draws solid.
static constexpr uint8_t kPenDash = 1;
static constexpr uint8_t kPenDot = 2;
static constexpr uint8_t kPenNone = 3;
// The one Brush.Style that suppresses filling; every other value fills.
static constexpr uint8_t kBrushClear = 1;

void TGlimraDrawingCanvas::Attach(TGlimraCanvas* canvas) {
    AttachSized(canvas, 0, 0, 1.0f);
}

void TGlimraDrawingCanvas::AttachSized(TGlimraCanvas* canvas, float width, float height,
                                       float scale) {
    Width = width;
    Height = height;
    Scale = scale;
    // Font handles belong to one canvas.
    if (canvas && canvas->Id != m_usedCanvasId) {
        // Canvases are told apart by Id and not by address, since a new canvas may be given the
        // address of a destroyed one. Attaching the same canvas again keeps the list.
        m_usedCount = 0;
        m_usedNext = 0;
        // Without this, resolveFont's quick comparison with the last key would return a handle of
        // the previous canvas.
        m_font = 0;
        m_usedCanvasId = canvas->Id;
    }
    m_canvas = canvas;
}

void TGlimraDrawingCanvas::Detach() {
    // The fonts stay listed, so attaching the same canvas later finds them again.
    m_canvas = nullptr;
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
    Font.Family = family && *family ? family : "sans-serif";
    Font.Size = size;
    Font.Style = bold ? 1 : 0;
    Font.Color = color;
}

void TGlimraDrawingCanvas::SetFillOnly(TGlimraWebColor color) {
    Brush.Color = color;
    Brush.Style = 0;
    // Only the style is switched off; the pen's colour and width remain for when it is turned on
    // again.
    Pen.Style = kPenNone;
}

void TGlimraDrawingCanvas::SetStrokeOnly(TGlimraWebColor color, float width, uint8_t style) {
    Brush.Style = kBrushClear;
    Pen.Color = color;
    Pen.Width = width;
    Pen.Style = style;
}

void TGlimraDrawingCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    if (!m_canvas || Pen.Style == kPenNone)
        return;
    // Pen dash and dot become the canvas's dashed and dotted line styles.
    const uint8_t style = Pen.Style == kPenDash ? 3 : Pen.Style == kPenDot ? 2 : 0;
    m_canvas->DrawDecorationLine(x1, y1, x2, y2, Pen.Color, Pen.Width, style);
}

void TGlimraDrawingCanvas::FillRect(float x, float y, float w, float h) {
    if (m_canvas && Brush.Style != kBrushClear)
        m_canvas->FillRect(x, y, w, h, Brush.Color);
}

void TGlimraDrawingCanvas::Rectangle(float x, float y, float w, float h) {
    if (!m_canvas)
        return;
    FillRect(x, y, w, h);
    if (Pen.Style == kPenNone)
        return;
    if (Pen.Style == kPenDash || Pen.Style == kPenDot) {
        // Each side starts the pattern afresh at its own corner, going clockwise.
        DrawLine(x, y, x + w, y);
        DrawLine(x + w, y, x + w, y + h);
        DrawLine(x + w, y + h, x, y + h);
        DrawLine(x, y + h, x, y);
        return;
    }
    m_canvas->DrawRectangle(x, y, w, h, Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::RoundRect(float x, float y, float w, float h, float radius) {
    RoundRectCorners(x, y, w, h, radius, 15);
}

void TGlimraDrawingCanvas::RoundRectCorners(float x, float y, float w, float h, float radius,
                                            uint8_t mask) {
    if (!m_canvas)
        return;
    // At most half the shorter side, so that neighbouring corners cannot overlap: a radius of 30
    // on 100 x 40 becomes 20.
    const float r = std::min(radius, 0.5f * std::min(w, h));
    // Also catches a negative or NaN radius. Square corners go through Rectangle, where a dash or
    // dot pen keeps its pattern.
    if (!(r > 0) || mask == 0) {
        Rectangle(x, y, w, h);
        return;
    }
    const float a = (mask & 1) ? r : 0, b = (mask & 2) ? r : 0, c = (mask & 4) ? r : 0,
                d = (mask & 8) ? r : 0;
    if (Brush.Style != kBrushClear) {
        TGlimraBorderRadii radii;
        radii.topLeftX = radii.topLeftY = a;
        radii.topRightX = radii.topRightY = b;
        radii.bottomRightX = radii.bottomRightY = c;
        radii.bottomLeftX = radii.bottomLeftY = d;
        m_canvas->FillRoundedRect(x, y, w, h, radii, Brush.Color);
    }
    if (Pen.Style != kPenNone)
        strokeOutline(x, y, w, h, a, b, c, d);
}

// Corner radii a, b, c, d clockwise from the top left; quarter circles as cubic Béziers.
void TGlimraDrawingCanvas::strokeOutline(float x, float y, float w, float h, float a, float b,
                                         float c, float d) {
    // Each control point lies k times the radius from the corner, on the edge: 4.48 for a radius
    // of 10.
    constexpr float k = 0.44771525f; // 1 minus the circle constant
    m_canvas->BeginPath();
    // Starts just after the top-left corner. Where a radius is 0, the line before it already ends
    // in the corner itself, so the curve is left out.
    m_canvas->MoveTo(x + a, y);
    m_canvas->LineTo(x + w - b, y);
    if (b > 0)
        m_canvas->BezierTo(x + w - k * b, y, x + w, y + k * b, x + w, y + b);
    m_canvas->LineTo(x + w, y + h - c);
    if (c > 0)
        m_canvas->BezierTo(x + w, y + h - k * c, x + w - k * c, y + h, x + w - c, y + h);
    m_canvas->LineTo(x + d, y + h);
    if (d > 0)
        m_canvas->BezierTo(x + k * d, y + h, x, y + h - k * d, x, y + h - d);
    m_canvas->LineTo(x, y + a);
    if (a > 0)
        m_canvas->BezierTo(x, y + k * a, x + k * a, y, x + a, y);
    m_canvas->ClosePath();
    m_canvas->StrokePath(Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::Ellipse(float x, float y, float w, float h) {
    if (!m_canvas)
        return;
    if (Brush.Style != kBrushClear)
        m_canvas->FillEllipse(x, y, w, h, Brush.Color);
    if (Pen.Style != kPenNone)
        m_canvas->DrawEllipse(x, y, w, h, Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::Circle(float cx, float cy, float r) {
    Ellipse(cx - r, cy - r, 2 * r, 2 * r);
}

void TGlimraDrawingCanvas::Polygon(const TGlimraPointF* points, int32_t count) {
    if (!m_canvas || !points || count < 2)
        return;
    const bool fill = Brush.Style != kBrushClear, stroke = Pen.Style != kPenNone;
    // Returns before BeginPath, so no path is built that nothing would paint.
    if (!fill && !stroke)
        return;
    m_canvas->BeginPath();
    m_canvas->MoveTo(points[0].X, points[0].Y);
    for (int32_t i = 1; i < count; ++i)
        m_canvas->LineTo(points[i].X, points[i].Y);
    m_canvas->ClosePath();
    // One call paints both, so the path is built only once.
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
    if (Pen.Style == kPenDash || Pen.Style == kPenDot) {
        // The pattern starts again at every vertex.
        for (int32_t i = 1; i < count; ++i)
            DrawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
        return;
    }
    std::vector<float> xy;
    // Holds x and y in turn, two floats a point; widening count before doubling keeps the product
    // from overflowing int32_t.
    xy.reserve(size_t(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        xy.push_back(points[i].X);
        xy.push_back(points[i].Y);
    }
    m_canvas->DrawPolyline(xy, Pen.Color, Pen.Width);
}

void TGlimraDrawingCanvas::DrawImage(TGlimraImage* image, float x, float y, float w, float h) {
    if (m_canvas && image)
        m_canvas->DrawImage(image, x, y, w, h);
}

void Glimra::DrawingCanvas::DefaultTextStyle(TGlimraTextStyle& style) {
    // Puts every field back to its default: word wrap and clipping on, left and top aligned, no
    // ellipsis.
    style = {};
}
