/*
 * Keeps an offscreen surface together with the facade that draws into it, and one flag, m_drawing,
 * for whether the canvas is redirected there. The begin methods funnel into BeginDrawCore, which
 * redirects the canvas and then attaches the facade; EndDraw undoes both, and a change of size,
 * PaintTo and destruction run it first. The size is read from the surface itself, so a refused
 * surface shows as 0 x 0 and not as the size that was asked for.
 */
#include "Glimra.Bitmap.h"

#include "Glimra.Engine.h"

#include <cmath>

static float withinScaleRange(float scale) {
    return scale >= 0.1f && scale <= 16.0f ? scale : 1.0f;
}

TGlimraBitmap::TGlimraBitmap(TGlimraCanvas* canvas)
    : m_canvas(canvas ? canvas : Glimra::Engine::SharedCanvas()) {}

TGlimraBitmap::TGlimraBitmap(int32_t width, int32_t height, TGlimraCanvas* canvas)
    : TGlimraBitmap(canvas) {
    SetSize(width, height);
}

TGlimraBitmap::~TGlimraBitmap() {
    EndDraw();
}

void TGlimraBitmap::SetSize(int32_t width, int32_t height) {
    if (width == Width() && height == Height())
        return;
    EndDraw();
    // Frees the old pixels before the new ones are requested; a plain assignment would hold both
    // surfaces at once.
    m_surface.reset();
    m_surface = m_canvas->CreateBitmap(width, height);
}

TGlimraDrawingCanvas* TGlimraBitmap::BeginDrawCore() {
    if (m_drawing || !m_surface || !(Scale > 0) || !std::isfinite(Scale) ||
        !m_canvas->BeginBitmapDraw(m_surface.get(), Scale))
        return nullptr;
    // The facade works in logical units: a surface 300 pixels wide at Scale 1.5 is 200 wide to the
    // drawing code.
    m_facade.AttachSized(m_canvas, float(Width()) / Scale, float(Height()) / Scale, Scale);
    m_drawing = true;
    return &m_facade;
}

TGlimraDrawingCanvas* TGlimraBitmap::BeginDraw(const TGlimraWebColor& color) {
    TGlimraDrawingCanvas* facade = BeginDrawCore();
    if (facade)
        m_canvas->Clear(color);
    return facade;
}

TGlimraDrawingCanvas* TGlimraBitmap::BeginDrawScaled(TGlimraDeviceContext*, int32_t width,
                                                     int32_t height, const TGlimraWebColor& color,
                                                     float extraScale) {
    if (m_drawing)
        return nullptr;
    const float deviceScale = withinScaleRange(m_canvas->GetDeviceScale());
    // The product is a double so that a size beyond int32_t is refused below instead of
    // overflowing in the cast. 101 logical pixels at 1.25 give 126.25, hence 126.
    const double pixelWidth = std::nearbyint(double(width) * deviceScale);
    const double pixelHeight = std::nearbyint(double(height) * deviceScale);
    if (!(pixelWidth > 0) || !(pixelHeight > 0) || pixelWidth > INT32_MAX ||
        pixelHeight > INT32_MAX)
        return nullptr;
    SetSize(int32_t(pixelWidth), int32_t(pixelHeight));
    const float remembered = Scale;
    // BeginDrawCore reads Scale, so it is swapped only around that call. With device scale 2,
    // extra scale 1.5 and width 100 the surface has 200 pixels, Scale is 3 and the facade is about
    // 66.7 wide.
    Scale = withinScaleRange(extraScale) * deviceScale;
    TGlimraDrawingCanvas* facade = BeginDraw(color);
    Scale = remembered;
    return facade;
}

void TGlimraBitmap::EndDraw() {
    if (!m_drawing)
        return;
    m_facade.Attach(nullptr);
    m_drawing = false;
    m_canvas->EndBitmapDraw();
}

void TGlimraBitmap::PaintTo(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t w, int32_t h,
                            bool opaque) {
    EndDraw();
    Blit(dc, x, y, w, h, opaque);
}

void TGlimraBitmap::Blit(TGlimraDeviceContext* dc, int32_t x, int32_t y, int32_t w, int32_t h,
                         bool opaque) {
    if (m_surface)
        m_surface->BlitTo(dc, x, y, w, h, opaque);
}

void TGlimraBitmap::DrawToCanvas(TGlimraCanvas* target, float x, float y, float w, float h,
                                 float opacity) {
    if (m_surface && target)
        target->DrawSurface(m_surface.get(), x, y, w, h, opacity);
}

int32_t TGlimraBitmap::Width() const {
    return m_surface ? m_surface->Width : 0;
}

int32_t TGlimraBitmap::Height() const {
    return m_surface ? m_surface->Height : 0;
}

int32_t TGlimraBitmap::Stride() const {
    return m_surface ? m_surface->Stride : 0;
}

uint8_t* TGlimraBitmap::Bits() const {
    return m_surface ? m_surface->Bits() : nullptr;
}

uint8_t* TGlimraBitmap::ScanLine(int32_t row) const {
    uint8_t* bits = Bits();
    if (!bits || row < 0 || row >= Height())
        return nullptr;
    return bits + size_t(row) * size_t(Stride());
}
