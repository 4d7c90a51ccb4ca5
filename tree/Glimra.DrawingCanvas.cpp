#include "Glimra.DrawingCanvas.h"

#include <atomic>

static std::atomic<int32_t> canvasIdCounter{0};

TGlimraCanvas::TGlimraCanvas() : m_id(canvasIdCounter.fetch_add(1) + 1) {}

void TGlimraDrawingCanvas::Attach(TGlimraCanvas* canvas) {
    AttachSized(canvas, 0, 0, 1.0f);
}

void TGlimraDrawingCanvas::AttachSized(TGlimraCanvas* canvas, float width, float height,
                                       float scale) {
    m_canvas = canvas;
    Width = width;
    Height = height;
    Scale = scale;
}

// FIXME: the drawing calls below reach no engine canvas yet; they only keep the facade's state.
void TGlimraDrawingCanvas::Save() {}
void TGlimraDrawingCanvas::Restore() {}
void TGlimraDrawingCanvas::ClipRect(float, float, float, float) {}

void TGlimraDrawingCanvas::SetFont(const char* family, float size, bool bold,
                                   TGlimraWebColor color) {
    Font.Family = family ? family : "sans-serif";
    Font.Size = size;
    Font.Style = bold ? 1 : 0;
    Font.Color = color;
}

void TGlimraDrawingCanvas::SetFillOnly(TGlimraWebColor color) {
    Brush.Color = color;
    Brush.Style = 0;
    Pen.Style = 3;
}

void TGlimraDrawingCanvas::SetStrokeOnly(TGlimraWebColor color, float width, uint8_t style) {
    Brush.Style = 1;
    Pen.Color = color;
    Pen.Width = width;
    Pen.Style = style;
}

void TGlimraDrawingCanvas::DrawLine(float, float, float, float) {}
void TGlimraDrawingCanvas::FillRect(float, float, float, float) {}
void TGlimraDrawingCanvas::Rectangle(float, float, float, float) {}
void TGlimraDrawingCanvas::RoundRect(float, float, float, float, float) {}
void TGlimraDrawingCanvas::Circle(float, float, float) {}
void TGlimraDrawingCanvas::Polygon(const TGlimraPointF*, int32_t) {}
void TGlimraDrawingCanvas::Polyline(const TGlimraPointF*, int32_t) {}
float TGlimraDrawingCanvas::TextWidth(const std::string&) {
    return 0;
}
float TGlimraDrawingCanvas::TextHeight() {
    return 0;
}

TGlimraTextSize TGlimraDrawingCanvas::MeasureText(const std::string&, float,
                                                  const TGlimraTextStyle&) {
    return {};
}

void TGlimraDrawingCanvas::TextRect(float, float, float, float, const std::string&,
                                    const TGlimraTextStyle&) {}

std::string TGlimraDrawingCanvas::Ellipsize(const std::string& text, float) {
    return text;
}

void TGlimraDrawingCanvas::DrawImage(const TGlimraImage*, float, float, float, float) {}

TGlimraBitmap::TGlimraBitmap(TGlimraCanvas* canvas)
    : m_canvas(canvas ? canvas : Glimra::Engine::SharedCanvas()) {}

TGlimraBitmap::~TGlimraBitmap() {
    EndDraw();
}

TGlimraDrawingCanvas* TGlimraBitmap::BeginDrawScaled(TGlimraDeviceContext*, int32_t w, int32_t h,
                                                     TGlimraWebColor, float extraScale) {
    if (m_drawing || !(extraScale > 0))
        return nullptr;
    m_drawing = true;
    m_facade.AttachSized(m_canvas, float(w), float(h), Scale * extraScale);
    return &m_facade;
}

void TGlimraBitmap::EndDraw() {
    if (!m_drawing)
        return;
    m_facade.Attach(nullptr);
    m_drawing = false;
}

void TGlimraBitmap::Blit(TGlimraDeviceContext*, int32_t, int32_t, int32_t, int32_t, bool) {}

void Glimra::DrawingCanvas::DefaultTextStyle(TGlimraTextStyle& style) {
    style = {};
}

static Glimra::Engine::TCanvasFactory& canvasFactory() {
    static Glimra::Engine::TCanvasFactory factory;
    return factory;
}

std::unique_ptr<TGlimraCanvas> Glimra::Engine::CreateCanvas() {
    if (canvasFactory())
        return canvasFactory()();
    return std::make_unique<TGlimraCanvas>();
}

void Glimra::Engine::SetCanvasFactory(TCanvasFactory factory) {
    canvasFactory() = std::move(factory);
}

TGlimraCanvas* Glimra::Engine::SharedCanvas() {
    thread_local std::unique_ptr<TGlimraCanvas> shared = CreateCanvas();
    return shared.get();
}
