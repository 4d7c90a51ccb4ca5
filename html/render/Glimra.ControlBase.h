#pragma once
// The base of every engine control: a widget that paints through a canvas backend (its own, or
// the thread's shared one), with its DPI scale and a background colour inherited from its
// parents.

#include "Glimra.Canvas.h"
#include "Glimra.WebColor.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QPaintEvent;
class TGlimraDeviceContext;

using TColor = int32_t;

namespace Glimra::ControlBase {

// The top-level window's pixels per inch / 96; a control without a parent uses the primary
// screen's. A window's value can be set for tests with SetPixelsPerInch.
float GetControlScale(const QWidget* control);
// Overrides the pixels per inch of a top-level window; 0 goes back to the window's own.
void SetPixelsPerInch(QWidget* window, int32_t pixelsPerInch);
// True for clDefault and clNone.
bool IsDefaultColor(TColor color);
// The LCL colour of any widget: an engine control's Color, another widget's "Color" property
// when it holds one, else clDefault.
TColor ColorOf(const QWidget* widget);

} // namespace Glimra::ControlBase

// Paints only through PaintCanvas, which must not throw: what does is caught at the paint
// event and reported, so nothing unwinds through Qt.
class TGlimraControlBase : public QWidget {
public:
    // Starts with a backend of its own.
    explicit TGlimraControlBase(QWidget* parent = nullptr);
    ~TGlimraControlBase() override;
    TGlimraControlBase(const TGlimraControlBase&) = delete;
    TGlimraControlBase& operator=(const TGlimraControlBase&) = delete;

    // Makes a private backend with Glimra::Engine::CreateCanvas and owns it; installs the Qt
    // canvas as the backend when none is installed yet.
    virtual void UseOwnCanvas();
    virtual float GetScale();
    // The resolved colour, opaque.
    virtual void GetBackgroundColor(TGlimraWebColor& color);
    // The paint event's painter, valid only inside PaintCanvas; nullptr elsewhere.
    virtual TGlimraDeviceContext* GetCanvasHandle();
    // Sets the backend's target size and scale, BeginDraw with GetCanvasHandle, draws, EndDraw.
    virtual void PaintCanvas() = 0;

    // The effective colour as RGB (0x00BBGGRR): default colours come from the parents, then
    // clForm; system colours are resolved through the control's palette.
    TColor ResolvedColor() const;
    // The colour descendants fill their background with: always GetBackgroundColor.
    void GetPaintColor(TGlimraWebColor& color);
    // True: the thread's shared backend (never freed by the control); False: an own backend.
    // Asking for the kind already in use does nothing, not even a repaint.
    void SetSharedCanvas(bool value);
    void ApplyOpaqueStyle();

    TColor Color() const { return m_color; }
    virtual void SetColor(TColor color);
    TGlimraCanvas* Canvas() const { return m_canvas; }
    bool OwnsCanvas() const { return m_ownsCanvas; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The LCL paint handler: PaintCanvas with a backend, else a fill in the resolved colour.
    virtual void Paint();
    // A parent's colour changed: repaints when this control's colour comes from it.
    virtual void ParentColorChanged();

    std::unique_ptr<TGlimraCanvas> m_ownCanvas;
    TGlimraCanvas* m_canvas = nullptr;
    bool m_ownsCanvas = false;

private:
    void notifyChildren();

    TColor m_color;
    TGlimraDeviceContext* m_deviceContext = nullptr;
    QPainter* m_painter = nullptr;
};
