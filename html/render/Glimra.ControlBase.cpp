/*
 * Gives engine controls a canvas, a scale and a resolved background colour. A paint event wraps
 * its QPainter in a device context, keeps both in members while Paint runs and turns exceptions
 * into reports. Paint hands over to the subclass's PaintCanvas, or fills the rectangle when there
 * is no canvas. Colours are looked up on demand by climbing the parents, so a colour change only
 * has to trigger repaints among the children that inherit it.
 */
#include "Glimra.ControlBase.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
#include "Glimra.Engine.h"

#include "GUI.Platform.Qt.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVariant>

#include <stdexcept>

using GUI::Platform::Qt::clDefault;
using GUI::Platform::Qt::clForm;
using GUI::Platform::Qt::clNone;

static constexpr char kPixelsPerInch[] = "PixelsPerInch";
static constexpr char kColorProperty[] = "Color";

float Glimra::ControlBase::GetControlScale(const QWidget* control) {
    if (!control || !control->parentWidget()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? float(screen->logicalDotsPerInch() / 96) : 1.0f;
    }
    const QWidget* window = control->window();
    const QVariant injected = window->property(kPixelsPerInch);
    const int32_t ppi = injected.isValid() ? injected.toInt() : window->logicalDpiX();
    // 96 is scale 1, so a value of 144 gives 1.5. An override that does not convert to a number
    // reads as 0 and falls back to 1.
    return ppi > 0 ? float(ppi) / 96 : 1.0f;
}

void Glimra::ControlBase::SetPixelsPerInch(QWidget* window, int32_t pixelsPerInch) {
    // Storing an invalid QVariant removes the dynamic property, so GetControlScale reads
    // logicalDpiX again.
    if (window)
        window->setProperty(kPixelsPerInch,
                            pixelsPerInch > 0 ? QVariant(pixelsPerInch) : QVariant());
}

bool Glimra::ControlBase::IsDefaultColor(TColor color) {
    return color == clDefault || color == clNone;
}

TColor Glimra::ControlBase::ColorOf(const QWidget* widget) {
    if (auto* control = dynamic_cast<const TGlimraControlBase*>(widget))
        return control->Color();
    const QVariant color = widget->property(kColorProperty);
    return color.isValid() ? TColor(color.toInt()) : clDefault;
}

TGlimraControlBase::TGlimraControlBase(QWidget* parent) : QWidget(parent), m_color(clDefault) {
    ApplyOpaqueStyle();
    // A virtual call in a constructor stops at this class, so a subclass's UseOwnCanvas does not
    // run here.
    UseOwnCanvas();
}

TGlimraControlBase::~TGlimraControlBase() = default;

void TGlimraControlBase::UseOwnCanvas() {
    if (!Glimra::Engine::HasCanvasFactory())
        Glimra::Engine::InstallQtCanvas();
    m_ownCanvas = Glimra::Engine::CreateCanvas();
    m_canvas = m_ownCanvas.get();
    m_ownsCanvas = true;
}

float TGlimraControlBase::GetScale() {
    return Glimra::ControlBase::GetControlScale(this);
}

TColor TGlimraControlBase::ResolvedColor() const {
    TColor color = m_color;
    const QWidget* current = this;
    // The nearest ancestor with a colour wins: clDefault inside a clNone parent inside a 0x0000FF
    // one ends the loop with 0x0000FF.
    while (Glimra::ControlBase::IsDefaultColor(color) && current->parentWidget()) {
        current = current->parentWidget();
        color = Glimra::ControlBase::ColorOf(current);
    }
    if (Glimra::ControlBase::IsDefaultColor(color))
        color = clForm;
    return GUI::Platform::Qt::ColorToRGB(color, palette());
}

void TGlimraControlBase::GetBackgroundColor(TGlimraWebColor& color) {
    const TColor rgb = ResolvedColor();
    // Red is the low byte: 0x00102030 gives red 0x30, green 0x20, blue 0x10.
    color = TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                    uint8_t((rgb >> 16) & 0xFF), 255);
}

void TGlimraControlBase::GetPaintColor(TGlimraWebColor& color) {
    GetBackgroundColor(color);
}

TGlimraDeviceContext* TGlimraControlBase::GetCanvasHandle() {
    return m_deviceContext;
}

void TGlimraControlBase::SetSharedCanvas(bool value) {
    if (value == !m_ownsCanvas)
        return;
    // m_canvas may still point at the object freed here, so both branches below must assign it
    // again before anything draws.
    m_ownCanvas.reset();
    m_ownsCanvas = !value;
    if (value) {
        if (!Glimra::Engine::HasCanvasFactory())
            Glimra::Engine::InstallQtCanvas();
        m_canvas = Glimra::Engine::SharedCanvas();
    } else {
        UseOwnCanvas();
    }
    update();
}

void TGlimraControlBase::ApplyOpaqueStyle() {
    // The control paints every pixel itself: Qt neither erases nor fills behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void TGlimraControlBase::SetColor(TColor color) {
    m_color = color;
    ApplyOpaqueStyle();
    update();
    notifyChildren();
}

void TGlimraControlBase::notifyChildren() {
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TGlimraControlBase*>(child))
            control->ParentColorChanged();
}

void TGlimraControlBase::ParentColorChanged() {
    // A control with its own colour ends the walk: its descendants find that colour before they
    // reach the changed parent.
    if (!Glimra::ControlBase::IsDefaultColor(m_color))
        return;
    update();
    notifyChildren(); // their colour may come through this one
}

void TGlimraControlBase::Paint() {
    if (m_canvas) {
        PaintCanvas();
        return;
    }
    const TColor rgb = ResolvedColor();
    m_painter->fillRect(rect(), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

void TGlimraControlBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TGlimraDeviceContext context(&painter);
    m_deviceContext = &context;
    m_painter = &painter;
    try {
        Paint();
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    } catch (...) {
        GUI::Platform::Qt::ReportException(std::runtime_error("unknown exception while painting"));
    }
    // Both members point at locals of this function. The handlers above fall through to here, so a
    // failed paint clears them too.
    m_deviceContext = nullptr;
    m_painter = nullptr;
}
