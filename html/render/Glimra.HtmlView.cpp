/*
 * Hosts an HTML view core in a Qt widget. Qt events are converted to key codes, shift states and
 * client coordinates and passed to m_core, which reaches back through the Host callbacks for
 * repaints, cursor, focus, size, scale and clipboard. Client coordinates start at ClientRect's top
 * left corner: positions lose that offset on the way in, and rectangles gain it on the way out.
 * After key and mouse presses updateInputMethod matches Qt's input method state to the focused
 * field, while the caret anchor reports where the caret is.
 */
#include "Glimra.HtmlView.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QWheelEvent>

#include <cmath>

using GUI::Platform::Qt::KeyToVirtualKey;
using GUI::Platform::Qt::ShiftStateOf;

// --- TGlimraCustomControl ---

TGlimraCustomControl::TGlimraCustomControl(QWidget* parent) : TGlimraControlBase(parent) {
    setFocusPolicy(::Qt::StrongFocus);
}

void TGlimraCustomControl::SetCursorKind(int32_t kind) {
    const ::Qt::CursorShape shape = GUI::Platform::Qt::CursorOfKind(kind);
    // The core may ask for the same kind repeatedly; setCursor runs only when the shape really
    // changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TGlimraCustomControl::leaveEvent(QEvent* event) {
    TGlimraControlBase::leaveEvent(event);
    MouseLeft();
}

// --- TGlimraImeAnchor ---

TGlimraImeAnchor::TGlimraImeAnchor(QWidget* owner, TCaretProvider caret,
                                   std::function<void(const std::string&)> insertText)
    : m_owner(owner), m_caret(std::move(caret)), m_insertText(std::move(insertText)) {}

// Returns false and leaves rect untouched when there is no provider or the provider has no caret
// to report.
bool TGlimraImeAnchor::CaretRect(QRect& rect) const {
    int32_t left, top, right, bottom;
    if (!m_caret || !m_caret(left, top, right, bottom))
        return false;
    // The provider's right and bottom are exclusive, while a QRect made from two points includes
    // both: left 10 and right 12 become columns 10 to 11, width 2.
    rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return true;
}

void TGlimraImeAnchor::Update() {
    QRect rect;
    if (!m_owner || !m_owner->testAttribute(::Qt::WA_WState_Created) || !CaretRect(rect))
        return;
    // The update makes Qt ask the focused widget for ImCursorRectangle again, which the view's
    // inputMethodQuery answers through CaretRect. Without focus the query would go to another
    // widget.
    if (m_owner->hasFocus())
        QGuiApplication::inputMethod()->update(::Qt::ImCursorRectangle);
}

// --- TGlimraHtmlViewBase ---

TGlimraHtmlViewBase::TGlimraHtmlViewBase(QWidget* parent) : TGlimraCustomControl(parent) {
    SetColor(0xFFFFFF);
    resize(400, 300);
    // Without tracking Qt sends move events only while a button is down, and the core would not
    // see the pointer hovering.
    setMouseTracking(true);
    // The base constructor has already made the canvas that the core receives here.
    m_core = std::make_unique<TGlimraHtmlViewCore>(Canvas());
    m_core->Owner = this;
    TGlimraHtmlViewHost& host = m_core->Host;
    host.RepaintAll = [this] { update(); };
    host.RepaintRect = [this](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // Before the native widget exists there is nothing to repaint in part. The core's
        // rectangle is exclusive at right and bottom and in client coordinates: 0, 0, 10, 10 with
        // the client origin at (2, 2) updates pixels 2 to 11 both ways.
        if (testAttribute(::Qt::WA_WState_Created))
            update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
                       .translated(ClientRect().topLeft()));
    };
    host.SetCursorKind = [this](int32_t kind) { SetCursorKind(kind); };
    host.TakeFocus = [this] { setFocus(::Qt::MouseFocusReason); };
    host.ClientWidth = [this] { return int32_t(ClientRect().width()); };
    host.ClientHeight = [this] { return int32_t(ClientRect().height()); };
    host.Scale = [this] { return GetScale(); };
    host.BackgroundColor = [this] {
        TGlimraWebColor color;
        GetPaintColor(color);
        return color;
    };
    host.CopyText = [](const std::string& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(text));
    };
    host.HasFocus = [this] { return hasFocus(); };
    host.RestartCaretBlink = [this] {
        // Restarting gives the caret a full 530 ms before the next tick, however far the running
        // interval had got.
        m_caretTimer.stop();
        m_caretTimer.start();
    };
    host.PlaceImeWindow = [this] {
        // The enabled state goes first, so that the input method is already on or off for the
        // focused field when the caret position is announced.
        updateInputMethod();
        m_imeAnchor->Update();
    };
    m_caretTimer.setInterval(530);
    QObject::connect(&m_caretTimer, &QTimer::timeout, [this] { m_core->CaretTick(); });
    m_caretTimer.start();
    m_imeAnchor = std::make_unique<TGlimraImeAnchor>(
        this,
        [this](int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
            if (!m_core->GetCaretRect(left, top, right, bottom))
                return false;
            // The core reports the caret in client coordinates, but Qt expects widget coordinates,
            // so both corners move by the client origin.
            const QPoint origin = ClientRect().topLeft();
            left += origin.x();
            right += origin.x();
            top += origin.y();
            bottom += origin.y();
            return true;
        },
        [this](const std::string& text) { m_core->TextInput(text); });
    // Comes last because a change of frame width calls m_core->Resize, by which time the core, its
    // callbacks and the anchor are all in place.
    applyBorder();
}

TGlimraHtmlViewBase::~TGlimraHtmlViewBase() {
    m_caretTimer.stop();
    // The timer and the anchor both call into m_core, so they go before it.
    m_imeAnchor.reset();
    m_core.reset();
}

void TGlimraHtmlViewBase::SetHtml(const std::string& html, const std::string& baseUrl) {
    m_core->SetHtml(html, baseUrl);
}

void TGlimraHtmlViewBase::AddImage(const std::string& name, TStream& stream) {
    m_core->Container()->AddImage(name, stream);
}

void TGlimraHtmlViewBase::SetBorderStyle(TBorderStyle style) {
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    applyBorder();
}

void TGlimraHtmlViewBase::applyBorder() {
    int width = 0;
    if (m_borderStyle == bsSingle) {
        QStyleOptionFrame option;
        option.initFrom(this);
        width = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    }
    // Equal margins mean neither the client size nor the frame width changed, which spares a
    // Resize of the core and a repaint on each style change.
    if (contentsMargins() == QMargins(width, width, width, width))
        return;
    setContentsMargins(width, width, width, width);
    if (m_core)
        m_core->Resize();
    update();
}

void TGlimraHtmlViewBase::paintBorder() {
    // A style whose frame width is 0 leaves the contents as large as the widget, so there is no
    // room for a frame even with bsSingle.
    if (m_borderStyle == bsNone || contentsRect() == rect())
        return;
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.frameShape = QFrame::StyledPanel;
    option.state |= QStyle::State_Sunken;
    option.lineWidth = contentsMargins().left();
    option.midLineWidth = 0;
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
}

QPoint TGlimraHtmlViewBase::toClient(const QPointF& position) const {
    // Rounds first, then subtracts: (10.6, 5.2) with the client origin at (2, 2) gives (9, 3).
    return position.toPoint() - ClientRect().topLeft();
}

void TGlimraHtmlViewBase::paintEvent(QPaintEvent* event) {
    // PaintCanvas gets no event, so the dirty rectangle is kept for it here, before the base class
    // starts painting.
    m_paintRect = event->rect();
    TGlimraCustomControl::paintEvent(event);
    // Opens a second QPainter on the widget, which Qt allows only once the base class's painter is
    // gone; hence after the call above.
    paintBorder();
}

void TGlimraHtmlViewBase::PaintCanvas() {
    const QRect client = ClientRect();
    Canvas()->SetTargetSize(client.width(), client.height(), 0);
    // The dirty area is cut to the client area, then made relative to it: a paint rectangle of 0,
    // 0, 50 x 50 over a larger client area at (2, 2) becomes 0, 0, 48 x 48.
    const QRect clip =
        (m_paintRect.isValid() ? m_paintRect & client : client).translated(-client.topLeft());
    TGlimraDeviceContext* context = GetCanvasHandle();
    QPainter* painter = context ? context->Painter : nullptr;
    if (painter) {
        // The core paints in client coordinates.
        painter->save();
        // Set before the translation because client is in widget coordinates. It keeps the page
        // off the border.
        painter->setClipRect(client);
        painter->translate(client.topLeft());
    }
    m_core->Paint(context, TGlimraPosition::Create(float(clip.x()), float(clip.y()),
                                                   float(clip.width()), float(clip.height())));
    if (painter)
        painter->restore();
}

bool TGlimraHtmlViewBase::event(QEvent* event) {
    // A desktop palette change reaches child widgets as a palette change of their own.
    if (event->type() == QEvent::PaletteChange && m_core)
        m_core->PaletteChanged();
    if (event->type() == QEvent::StyleChange)
        applyBorder();
    // Qt hands Tab to the focus chain before keyPressEvent; the page's fields come first.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl or Alt held the key takes Qt's usual route.
        if ((key->key() == ::Qt::Key_Tab || key->key() == ::Qt::Key_Backtab) &&
            !(key->modifiers() & (::Qt::ControlModifier | ::Qt::AltModifier))) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab. The core sees key 9 for both
            // and tells the direction by the shift state.
            const uint32_t shift =
                key->key() == ::Qt::Key_Backtab ? 1u : ShiftStateOf(key->modifiers());
            // When the core declines, the event goes on to the base class, so focus can move out
            // of the view to the next widget.
            if (m_core->KeyDown(9, shift, false)) {
                updateInputMethod();
                key->accept();
                return true;
            }
        }
    }
    return TGlimraCustomControl::event(event);
}

void TGlimraHtmlViewBase::resizeEvent(QResizeEvent* event) {
    TGlimraCustomControl::resizeEvent(event);
    m_core->Resize();
}

void TGlimraHtmlViewBase::keyPressEvent(QKeyEvent* event) {
    const uint16_t vk = KeyToVirtualKey(event->key());
    const uint32_t shift = ShiftStateOf(event->modifiers());
    const bool ctrl = event->modifiers() & ::Qt::ControlModifier;
    // Keys come before text: only a key without a virtual key code, or one the core declines, is
    // tried as typed text. Enter, whose text is 0x0D, is never inserted that way.
    bool handled = vk != 0 && m_core->KeyDown(vk, shift, ctrl);
    if (!handled) {
        // The typed character, as the LCL's UTF-8 key press; control characters came as keys.
        const QString text = event->text();
        if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F)
            handled = m_core->TextInput(text.toStdString());
    }
    // The key may have moved focus into or out of an input field, so this runs whether or not it
    // was handled.
    updateInputMethod();
    if (handled)
        event->accept();
    else
        TGlimraCustomControl::keyPressEvent(event);
}

void TGlimraHtmlViewBase::press(QMouseEvent* event) {
    const QPoint p = toClient(event->position());
    const int32_t count = m_clicks.Press(event->timestamp(), p,
                                         QGuiApplication::styleHints()->mouseDoubleClickInterval());
    bool doubleClick = count == 2;
    // Four quick presses counted 1, 2, 3, 4 are double clicks from the second on with ctOnPress;
    // otherwise only the one counted 2 is.
    if (ClickTrigger() == ctOnPress && count >= 3)
        doubleClick = true;
    m_core->MouseDown(event->button() == ::Qt::LeftButton, doubleClick, p.x(), p.y());
    updateInputMethod();
}

void TGlimraHtmlViewBase::mousePressEvent(QMouseEvent* event) {
    TGlimraCustomControl::mousePressEvent(event);
    press(event);
}

void TGlimraHtmlViewBase::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's second press; the counter decides what it is.
    press(event);
}

void TGlimraHtmlViewBase::mouseMoveEvent(QMouseEvent* event) {
    TGlimraCustomControl::mouseMoveEvent(event);
    const QPoint p = toClient(event->position());
    m_core->MouseMove(p.x(), p.y());
}

void TGlimraHtmlViewBase::mouseReleaseEvent(QMouseEvent* event) {
    TGlimraCustomControl::mouseReleaseEvent(event);
    const QPoint p = toClient(event->position());
    m_core->MouseUp(event->button() == ::Qt::LeftButton, p.x(), p.y());
}

void TGlimraHtmlViewBase::wheelEvent(QWheelEvent* event) {
    const QPoint p = toClient(event->position());
    const bool ctrl = event->modifiers() & ::Qt::ControlModifier;
    // An event the core does not use goes to the base class, which ignores it, so a scrolling
    // parent can take the wheel.
    if (m_core->MouseWheel(event->angleDelta().y(), ctrl, p.x(), p.y()))
        event->accept();
    else
        TGlimraCustomControl::wheelEvent(event);
}

void TGlimraHtmlViewBase::inputMethodEvent(QInputMethodEvent* event) {
    // Only the committed text matters; the preedit stays with the input method's window,
    // which a starting composition places at the caret.
    if (!event->commitString().isEmpty())
        m_core->TextInput(event->commitString().toStdString());
    else if (!event->preeditString().isEmpty())
        m_imeAnchor->Update();
    event->accept();
}

QVariant TGlimraHtmlViewBase::inputMethodQuery(::Qt::InputMethodQuery query) const {
    switch (query) {
    case ::Qt::ImEnabled:
        return m_core->FocusedAcceptsInput();
    case ::Qt::ImCursorRectangle: {
        QRect rect;
        // Without a caret the answer is an empty rectangle. Otherwise it is in widget coordinates,
        // as the anchor's provider has added the client origin.
        return m_imeAnchor->CaretRect(rect) ? QVariant(rect) : QVariant(QRect());
    }
    default:
        return TGlimraCustomControl::inputMethodQuery(query);
    }
}

void TGlimraHtmlViewBase::updateInputMethod() {
    const bool enabled = m_core->FocusedAcceptsInput();
    // Called after every key and mouse press, so it does nothing unless the state really changes.
    if (testAttribute(::Qt::WA_InputMethodEnabled) == enabled)
        return;
    setAttribute(::Qt::WA_InputMethodEnabled, enabled);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(::Qt::ImEnabled);
}

void TGlimraHtmlViewBase::showEvent(QShowEvent* event) {
    TGlimraCustomControl::showEvent(event);
    m_core->ResumeAnimations();
    // The constructor already started the timer, so on a first show it may be running; only one
    // stopped by hideEvent needs a start.
    if (!m_caretTimer.isActive())
        m_caretTimer.start();
}

void TGlimraHtmlViewBase::hideEvent(QHideEvent* event) {
    TGlimraCustomControl::hideEvent(event);
    m_core->PauseAnimations();
    m_caretTimer.stop(); // a hidden view runs no timer
}

// Reached from leaveEvent, so the core learns that the pointer is gone, which no move event would
// tell it.
void TGlimraHtmlViewBase::MouseLeft() {
    m_core->MouseLeave();
}
