#include "Arborix.Painting.h"

#include <algorithm>

TGlimraWebColor Arborix::Painting::ColorToWebColor(TColor color, uint8_t alpha,
                                                   const TArborixTreeHost* host) {
    TColor rgb = color;
    if (IsSystemColor(color) && host)
        rgb = host->SystemColor(color).value_or(color);
    return TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                   uint8_t((rgb >> 16) & 0xFF), alpha);
}

void Arborix::Painting::FillRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect) {
    if (TGlimraCanvas* engine = canvas.Canvas())
        engine->FillRect(float(rect.Left), float(rect.Top), float(rect.Right) - float(rect.Left),
                         float(rect.Bottom) - float(rect.Top), canvas.Brush.Color);
}

void Arborix::Painting::FrameRect(TGlimraDrawingCanvas& canvas, const TArborixRect& rect,
                                  TGlimraWebColor color, bool dotted) {
    const TGlimraPen pen = canvas.Pen;
    const TGlimraBrush brush = canvas.Brush;
    canvas.SetStrokeOnly(color, 1.0f, dotted ? 2 : 0);
    const float width = float(rect.Right) - float(rect.Left);
    const float height = float(rect.Bottom) - float(rect.Top);
    canvas.Rectangle(float(rect.Left) + 0.5f, float(rect.Top) + 0.5f, std::max(0.0f, width - 1),
                     std::max(0.0f, height - 1));
    canvas.Pen = pen;
    canvas.Brush = brush;
}

void Arborix::Painting::InitTextStyle(TGlimraTextStyle& style, uint8_t alignment, bool rightToLeft,
                                      bool wordWrap) {
    Glimra::DrawingCanvas::DefaultTextStyle(style);
    style.HorzAlign = alignment <= 2 ? alignment : 0;
    style.RightToLeft = rightToLeft;
    style.WordWrap = wordWrap;
    style.EndEllipsis = true;
    style.VertAlign = 5;
}
