/*
 * Paints a control by filling its background and handing a drawing facade to the owner's OnPaint
 * handler. Each paint tries the offscreen buffer first, if there is one, and falls back to drawing
 * straight on the canvas when the buffer cannot start. Both paths use a scope guard, so drawing
 * ends even when the handler throws.
 */
#include "Glimra.PaintBox.h"

#include <QResizeEvent>

TGlimraPaintBox::TGlimraPaintBox(QWidget* parent)
    : TGlimraControlBase(parent), m_facade(std::make_unique<TGlimraDrawingCanvas>()) {
    SetColor(0xFFFFFF);
    resize(200, 150);
}

TGlimraPaintBox::~TGlimraPaintBox() {
    m_buffer.reset();
    m_facade.reset();
}

void TGlimraPaintBox::SetBuffered(bool value) {
    if (value == Buffered())
        return;
    // The old buffer was built on the current canvas, so it goes before the canvas is switched;
    // the new one is built only after the switch.
    m_buffer.reset();
    SetSharedCanvas(value);
    if (value)
        m_buffer = std::make_unique<TGlimraBitmap>(Canvas());
}

void TGlimraPaintBox::resizeEvent(QResizeEvent* event) {
    TGlimraControlBase::resizeEvent(event);
    update();
}

void TGlimraPaintBox::PaintCanvas() {
    const float scale = GetScale();
    TGlimraWebColor background;
    GetPaintColor(background);
    if (m_buffer && paintBuffered(scale, width(), height(), background))
        return;
    paintDirect(scale, width(), height(), background);
}

bool TGlimraPaintBox::paintBuffered(float scale, int32_t width, int32_t height,
                                    const TGlimraWebColor& background) {
    TGlimraDrawingCanvas* facade =
        m_buffer->BeginDrawScaled(GetCanvasHandle(), width, height, background, scale);
    // Nothing has been drawn yet, so the caller can still paint directly in the same pass.
    if (!facade)
        return false;
    struct TEnd {
        TGlimraBitmap* Buffer;
        ~TEnd() { Buffer->EndDraw(); } // after a throwing handler; nothing once copied
    } end{m_buffer.get()};
    if (OnPaint)
        OnPaint(this, facade);
    m_buffer->PaintTo(GetCanvasHandle(), 0, 0, width, height, background.A == 255);
    return true;
}

void TGlimraPaintBox::paintDirect(float scale, int32_t width, int32_t height,
                                  const TGlimraWebColor& background) {
    TGlimraCanvas* canvas = Canvas();
    // Read before SetTargetSize gets the new scale, so that the guard can put it back.
    const float remembered = canvas->Scale;
    canvas->SetTargetSize(width, height, scale);
    canvas->BeginDraw(GetCanvasHandle());
    struct TEnd {
        TGlimraCanvas* Canvas;
        TGlimraDrawingCanvas* Facade;
        float Scale;
        ~TEnd() {
            Facade->Detach();
            Canvas->EndDraw();
            Canvas->SetScale(Scale);
        }
    } end{canvas, m_facade.get(), remembered};
    // At scale 1.5 a control 300 wide gives the handler 200 logical pixels.
    const float logicalWidth = float(width) / scale, logicalHeight = float(height) / scale;
    canvas->FillRect(0, 0, logicalWidth, logicalHeight, background);
    if (OnPaint) {
        m_facade->AttachSized(canvas, logicalWidth, logicalHeight,
                              canvas->GetDeviceScale() * scale);
        OnPaint(this, m_facade.get());
    }
}
