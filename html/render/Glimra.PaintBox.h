#pragma once
// A plain engine control whose owner draws it in OnPaint through the drawing facade, in logical
// pixels at the control's DPI scale, directly or through an offscreen buffer.

#include "Glimra.Bitmap.h"
#include "Glimra.ControlBase.h"
#include "Glimra.DrawingCanvas.h"

#include <functional>
#include <memory>

class QResizeEvent;
class TGlimraPaintBox;

using TGlimraPaintEvent =
    std::function<void(TGlimraPaintBox* sender, TGlimraDrawingCanvas* canvas)>;

class TGlimraPaintBox : public TGlimraControlBase {
public:
    // White, 200 x 150, on a backend of its own.
    explicit TGlimraPaintBox(QWidget* parent = nullptr);
    ~TGlimraPaintBox() override;

    bool Buffered() const { return m_buffer != nullptr; }
    // On: the thread's shared backend and a buffer on it; off: a backend of its own, no buffer.
    void SetBuffered(bool value);
    // Present exactly while buffered.
    TGlimraBitmap* Buffer() const { return m_buffer.get(); }
    // Fills with the background, then OnPaint draws. A handler's exception comes out of here
    // only after drawing has ended and the canvas scale is back.
    void PaintCanvas() override;

    TGlimraPaintEvent OnPaint;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool paintBuffered(float scale, int32_t width, int32_t height,
                       const TGlimraWebColor& background);
    void paintDirect(float scale, int32_t width, int32_t height,
                     const TGlimraWebColor& background);

    std::unique_ptr<TGlimraDrawingCanvas> m_facade;
    std::unique_ptr<TGlimraBitmap> m_buffer;
};
