/*
 * Hosts a string tree in a Qt scroll area. Qt events become calls on the tree, and the tree's
 * requests for timers, repaints, cursors and scroll bars become Qt calls, mostly on the viewport,
 * whose coordinates are the tree's client pixels. Mouse presses, moves, releases and double clicks
 * are offered to the header first and reach the tree only when the header does not take them.
 * Handlers that may run the owner's code catch standard exceptions and report them, so these do
 * not escape into Qt's event loop. The constructor makes the canvas before the tree that paints on
 * it, and the destructor takes them apart in reverse.
 */
#include "Arborix.Platform.Qt.h"

#include "Arborix.Keys.h"

#include "GUI.Platform.Qt.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
#include "Glimra.Engine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <chrono>

#include <mutex>

// The window of node hints and cell tooltips: text in the tooltip colours, or the owner's
// drawing through the tree's OnDrawHint.
class TArborixQtTree::THintWindow : public QWidget {
public:
    // The window lies over the cell it names; clicks and moves pass through it to the tree.
    explicit THintWindow(TArborixQtTree& owner)
        : QWidget(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput), m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Space between the window's edge and its text. showHint adds it twice to the measured size,
    // so measuring and painting have to use the same value.
    static constexpr int Margin = 2;
    // Copies the text and layout out of info, so later repaints do not need it. An owner-drawn
    // hint is different: paintEvent reads the tree's HintData each time.
    void Show(const TArborixHintInfo& info, const QFont& font, const QRect& geometry) {
        m_text = QString::fromStdString(info.HintStr);
        m_wrap = info.LineBreakStyle == hlbForceMultiLine;
        m_alignment = info.Alignment == taCenter         ? Qt::AlignHCenter
                      : info.Alignment == taRightJustify ? Qt::AlignRight
                                                         : Qt::AlignLeft;
        m_rightToLeft = info.RightToLeft;
        setFont(font);
        resize(geometry.size());
        move(geometry.topLeft());
        show();
        raise();
        // show() does nothing for a window already visible, so a reused window needs this to paint
        // its new text.
        update();
    }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colors = palette();
        const TArborixHintData& data = m_owner.Tree().HintData();
        if (data.Node && data.HintKind == vhkOwnerDraw) {
            // The owner draws on a bitmap of the window's size, prefilled with the opaque tooltip
            // base colour, and the finished bitmap is then copied to the window.
            TGlimraBitmap bitmap(width(), height(), m_owner.m_canvas.get());
            const QColor base = colors.color(QPalette::ToolTipBase);
            TGlimraDrawingCanvas* canvas = bitmap.BeginDraw(
                {uint8_t(base.red()), uint8_t(base.green()), uint8_t(base.blue()), 255, false});
            if (canvas) {
                try {
                    // An exception is reported here and the bitmap is still painted, with whatever
                    // was drawn before the throw.
                    m_owner.Tree().DrawHint(*canvas, {0, 0, width() - 2, height() - 2});
                } catch (const std::exception& error) {
                    GUI::Platform::Qt::ReportException(error);
                }
                TGlimraDeviceContext dc(&painter);
                bitmap.PaintTo(&dc, 0, 0, width(), height(), true);
            }
            return;
        }
        painter.fillRect(rect(), colors.color(QPalette::ToolTipBase));
        painter.setPen(colors.color(QPalette::ToolTipText));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it is
        // shrunk by 1 to keep the right and bottom edges inside the window.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The alignment is already mirrored for right-to-left text, so it stays absolute.
        painter.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(rect().adjusted(Margin, Margin, -Margin, -Margin),
                         int(m_alignment | Qt::AlignAbsolute) |
                             (m_wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                         m_text);
    }

private:
    TArborixQtTree& m_owner;
    QString m_text;
    bool m_wrap = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_rightToLeft = false;
};

// Qt reports fractional positions; they are rounded to whole viewport pixels.
static TArborixPoint toPoint(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// The worker reaches the GUI thread through posted calls on the application object.
static void installGuiPoster() {
    // The poster is shared by all trees, so only the first constructor installs it.
    static std::once_flag once;
    std::call_once(once, [] {
        Arborix::Worker::SetGuiPoster([](std::function<void()> call) {
            // The call is queued even when made on the GUI thread, so it never runs inside the
            // poster. Without an application object it is dropped.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        });
    });
}

TArborixQtTree::TArborixQtTree(QWidget* parent) : QAbstractScrollArea(parent) {
    installGuiPoster();
    setFrameShape(QFrame::NoFrame);
    // Both bars start hidden; SetScrollBar shows them when the tree asks for it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is down, and hover effects and hot
    // tracking would get no input.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    Glimra::Engine::InstallQtCanvas();
    m_canvas = Glimra::Engine::CreateCanvas();
    m_tree = std::make_unique<TArborixStringTree>(this, parent != nullptr);
    m_tree->SetPaintCanvas(m_canvas.get());
    m_workerLink = std::make_unique<TArborixWorkerLink>(*m_tree);
    // The starting density; checkPixelDensity rescales the tree only when the current value
    // differs from this one.
    m_layoutPpi = FontPixelsPerInch();
    m_attached = true;
    connectScrollBar(false);
    connectScrollBar(true);
}

// Turns one bar's user actions into the tree's scroll codes. Qt emits actionTriggered for the
// user's steps and drags but not for setValue, so positions written by SetScrollBar do not come
// back as scroll commands.
void TArborixQtTree::connectScrollBar(bool horizontal) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int action) {
        TScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            // Actions without a scroll code are ignored.
            return;
        }
        // The tree writes the bar's value back from its own offsets; a dragged thumb keeps
        // the position Qt gave it.
        m_tree->ScrollBarAction(horizontal, code, bar->sliderPosition());
    });
    // Pressing the thumb reports its position at once, before any move; the release below ends the
    // scroll with scEndScroll.
    connect(bar, &QAbstractSlider::sliderPressed, this, [this, bar, horizontal] {
        m_tree->ScrollBarAction(horizontal, scTrack, bar->sliderPosition());
    });
    connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, horizontal] { m_tree->ScrollBarAction(horizontal, scEndScroll); });
}

int32_t TArborixQtTree::WheelScrollLines() const {
    return QApplication::wheelScrollLines();
}

int32_t TArborixQtTree::HorizontalScrollBarHeight() const {
    return horizontalScrollBar()->sizeHint().height();
}

int32_t TArborixQtTree::VerticalScrollBarWidth() const {
    return verticalScrollBar()->sizeHint().width();
}

uint64_t TArborixQtTree::TickCount() const {
    // The steady clock never runs backwards, but its starting point is arbitrary, so only
    // differences between two values mean something.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void TArborixQtTree::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Sideways only without any vertical part: (120, 0) scrolls sideways by 120, while (30, -120)
    // scrolls vertically by -120 and the 30 is dropped.
    const bool sideways = delta.y() == 0 && delta.x() != 0;
    TShiftState shift;
    if (event->modifiers() & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (event->modifiers() & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (event->modifiers() & Qt::AltModifier)
        shift.Include(ssAlt);
    m_tree->MouseWheel(sideways ? delta.x() : delta.y(), shift, sideways);
    // Accepted even if the tree did not move, so a scrollable parent does not scroll in its place.
    event->accept();
}

// The hint window has no parent, so Qt would not delete it, and its painting reads the tree. The
// worker link refers to the tree and goes before it. The host is cleared so that the tree's own
// destruction cannot call into this widget. Releasing the tree in the body means that m_canvas
// still exists while it goes.
TArborixQtTree::~TArborixQtTree() {
    delete m_hintWindow;
    m_workerLink.reset();
    m_tree->SetHost(nullptr);
    m_attached = false;
    m_tree.reset();
}

bool TArborixQtTree::IsGuiThread() const {
    return QThread::currentThread() == thread();
}

int32_t TArborixQtTree::FontPixelsPerInch() const {
    // A density set through SetPixelsPerInch wins over the screen's.
    return m_ppi ? *m_ppi : logicalDpiY();
}

TArborixRect TArborixQtTree::ClientRect() const {
    const QRect r = viewport()->rect();
    // QRect::right() is left + width - 1, while the tree's rectangles exclude their right and
    // bottom edges. A viewport 800 pixels wide therefore gives Right = 800, not 799.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TArborixQtTree::SetTimer(uint32_t id, uint32_t elapseMs) {
    // Starting a running timer restarts it, which gives the one timer per id that the host
    // interface asks for.
    m_timers[id].start(int(elapseMs), this);
}

void TArborixQtTree::KillTimer(uint32_t id) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.stop();
}

void TArborixQtTree::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : m_timers)
        if (timer.timerId() == event->timerId()) {
            timer.stop(); // the tree's timers are one-shot
            // The timer is stopped before this call, so the tick may set the same id again.
            // Returning straight afterwards keeps the loop off a map that the tick may have
            // extended.
            m_tree->TimerTick(id);
            return;
        }
    // Timers not in the map belong to the base class.
    QAbstractScrollArea::timerEvent(event);
}

void TArborixQtTree::InvalidateRect(const TArborixRect* rect) {
    // Requests made while suspended are not remembered, so nothing is repainted for them later.
    if (m_repaintSuspensions > 0)
        return;
    if (rect)
        viewport()->update(
            QRect(rect->Left, rect->Top, rect->Right - rect->Left, rect->Bottom - rect->Top));
    else
        viewport()->update();
}

void TArborixQtTree::SetRedraw(bool enabled) {
    viewport()->setUpdatesEnabled(enabled);
}

void TArborixQtTree::ShowCursor(TArborixCursor cursor) {
    // Built once on first use. Several tree cursors share a Qt shape, such as crNo and crNoDrop.
    static const std::map<TArborixCursor, Qt::CursorShape> shapes = {
        {crNone, Qt::BlankCursor},         {crArrow, Qt::ArrowCursor},
        {crCross, Qt::CrossCursor},        {crIBeam, Qt::IBeamCursor},
        {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},
        {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor},
        {crUpArrow, Qt::UpArrowCursor},    {crHourGlass, Qt::WaitCursor},
        {crDrag, Qt::ClosedHandCursor},    {crNoDrop, Qt::ForbiddenCursor},
        {crHSplit, Qt::SplitHCursor},      {crVSplit, Qt::SplitVCursor},
        {crMultiDrag, Qt::DragCopyCursor}, {crSQLWait, Qt::BusyCursor},
        {crNo, Qt::ForbiddenCursor},       {crAppStart, Qt::BusyCursor},
        {crHelp, Qt::WhatsThisCursor},     {crHandPoint, Qt::PointingHandCursor},
        {crSizeAll, Qt::SizeAllCursor},
    };
    const auto shape = shapes.find(cursor);
    // A cursor outside the table removes the viewport's own, which then shows its parent's.
    if (shape == shapes.end())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(shape->second);
}

int32_t TArborixQtTree::ThemeCheckBoxSize(int32_t ppi) const {
    // The style's size is taken to be for the screen's density and scaled to ppi: 16 pixels on a
    // 96 ppi screen give 24 for 144. The product is computed in 64 bits, and the density is kept
    // at 1 or more to rule out a division by zero.
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int screenPpi = std::max(1, logicalDpiY());
    return size > 0 ? int32_t(int64_t(size) * ppi / screenPpi) : 0;
}

std::optional<int32_t> TArborixQtTree::SystemColor(int32_t color) const {
    return GUI::Platform::Qt::SystemColorValue(color, palette());
}

bool TArborixQtTree::PopupHeaderMenu(int32_t column, int32_t x, int32_t y) {
    // HeaderPopupMenu takes precedence; the callback is asked only when it is not set and may
    // return null for no menu.
    QMenu* menu = HeaderPopupMenu;
    if (!menu && OnGetHeaderPopupMenu)
        menu = OnGetHeaderPopupMenu(this, column);
    if (!menu)
        return false;
    // popup() returns at once, so true means that the menu was opened, not that a choice was made.
    menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
    return true;
}

void TArborixQtTree::paintEvent(QPaintEvent* event) {
    m_lastWindowColor = GUI::Platform::Qt::ToQColor(m_tree->ResolveColor(m_tree->Color), palette());
    QPainter painter(viewport());
    TGlimraDeviceContext dc(&painter);
    const QRect r = event->rect();
    // Must come before Paint, which gets only the device context. The area is the bounding
    // rectangle of the update region, with exclusive right and bottom edges.
    m_tree->SetUpdateRect({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    m_tree->Paint(&dc);
}

namespace {

// Collects the modifier keys only; the buttons held are not part of the result.
TShiftState mouseShift(const QMouseEvent* event) {
    TShiftState shift;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (modifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (modifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    return shift;
}

// No value for other buttons, such as back and forward; the handlers then leave the event to the
// base class.
std::optional<TMouseButton> treeButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
    }
}

} // namespace

void TArborixQtTree::mousePressEvent(QMouseEvent* event) {
    const std::optional<TMouseButton> button = treeButton(event->button());
    if (!button) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const TArborixPoint p = toPoint(event);
    // A left press that the header takes ends here. Other buttons are only announced to the header
    // and still go on to the tree.
    if (*button == mbLeft && m_tree->Header().MouseDown(p))
        return;
    if (*button != mbLeft)
        m_tree->Header().OtherMouseDown(p, *button);
    // Cleared before the tree sees the press, because the tree may call BeginDrag from within
    // MouseDown and set it again.
    m_dragPending = false;
    HideHint();
    try {
        m_tree->MouseDown(*button, p, mouseShift(event));
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    // Where the drag distance is measured from in mouseMoveEvent.
    m_pressPoint = event->position().toPoint();
    event->accept();
}

void TArborixQtTree::mouseMoveEvent(QMouseEvent* event) {
    if (m_tree->Header().MouseMove(toPoint(event)))
        return;
    // The distance is the sum of both axes: with a threshold of 10, a move by (6, 4) starts the
    // drag.
    if (m_dragPending && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared first, because startDrag runs its own event loop and must not be entered again
        // from there.
        m_dragPending = false;
        startDrag();
        return;
    }
    try {
        m_tree->MouseMove(toPoint(event), mouseShift(event));
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    event->accept();
}

void TArborixQtTree::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<TMouseButton> button = treeButton(event->button());
    if (!button) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const TArborixPoint p = toPoint(event);
    if (*button == mbLeft && m_tree->Header().MouseUp(p))
        return;
    if (*button == mbRight && m_tree->Header().RightMouseUp(p))
        return;
    if (*button == mbMiddle && m_tree->Header().MiddleMouseUp(p))
        return;
    // The button came up before the mouse had moved far enough, so this is a click and no drag
    // follows.
    m_dragPending = false;
    try {
        m_tree->MouseUp(*button, p, mouseShift(event));
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    event->accept();
}

void TArborixQtTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const std::optional<TMouseButton> button = treeButton(event->button());
    if (!button) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    if (m_tree->Header().DoubleClick(toPoint(event), *button))
        return;
    try {
        m_tree->MouseDoubleClick(*button, toPoint(event), mouseShift(event));
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    event->accept();
}

void TArborixQtTree::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint p = viewport()->mapFromGlobal(event->globalPos());
    // The tree is asked first, even without a menu, and PopupMenu opens only when it agrees. The
    // event is accepted either way, so no parent shows its own menu.
    if (m_tree->ContextMenuRequested({p.x(), p.y()}) && m_tree->PopupMenu)
        m_tree->PopupMenu->popup(event->globalPos());
    event->accept();
}

void TArborixQtTree::enterEvent(QEnterEvent* event) {
    m_tree->MouseEnter();
    QAbstractScrollArea::enterEvent(event);
}

// Drag and drop ------------------------------------------------------------------------------

const char* const TArborixQtTree::DragMimeType = "application/x-velmora-tree-nodes";

void TArborixQtTree::startDrag() {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // In-process only: the payload names nothing; the source tree is the drag's source.
    data->setData(QString::fromLatin1(DragMimeType), QByteArray());
    drag->setMimeData(data);
    m_tree->DragStarted(false);
    // Blocks in a nested event loop until the drop or a cancel, with the drag events below
    // arriving meanwhile. FinishDrag follows whatever the outcome.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    m_tree->FinishDrag();
    // The drag took the release; a drag that never reached a tree still owes it.
    if (m_tree->TreeStates().Contains(tsLeftButtonDown))
        m_tree->MouseUp(mbLeft, CursorPos(), {});
}

// For a drag begun here the result is the tree, converted to TCustomArborixTree first: a void
// pointer loses its type, and the address of a base class may differ from that of the object. Any
// other source keeps its QObject address, which is null for a drag from another application.
void* TArborixQtTree::dragSource(const QDropEvent* event) {
    QObject* source = event->source();
    if (source == this)
        return static_cast<TCustomArborixTree*>(m_tree.get());
    return source;
}

void TArborixQtTree::dragEnterEvent(QDragEnterEvent* event) {
    const QPoint p = event->position().toPoint();
    m_tree->DragEnter(dragSource(event), {p.x(), p.y()});
    // Taken in any case, so the moves that decide arrive.
    event->acceptProposedAction();
}

void TArborixQtTree::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint p = event->position().toPoint();
    // The answer may change with every move; ignoring one shows the drop as refused at this place,
    // and later moves are still delivered.
    if (m_tree->DragMove(dragSource(event), {p.x(), p.y()}))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TArborixQtTree::dragLeaveEvent(QDragLeaveEvent* event) {
    // A leave event carries no position, so the cursor's current one is used.
    m_tree->DragLeave(nullptr, CursorPos());
    event->accept();
}

void TArborixQtTree::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    m_tree->DragDrop(dragSource(event), {p.x(), p.y()});
    event->acceptProposedAction();
}

void TArborixQtTree::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_tree->Header().WindowResized();
    m_tree->WindowResized();
}

namespace {

// The tree's virtual key for a Qt key; 0 for keys the tree does not know. "*", "+", "-" and
// "/" become the numeric-pad keys wherever they were typed.
uint16_t virtualKey(int key) {
    using namespace Arborix::Keys;
    switch (key) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return vkPrior;
    case Qt::Key_PageDown: return vkNext;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Menu: return vkApps;
    case Qt::Key_Asterisk: return vkMultiply;
    case Qt::Key_Plus: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    case Qt::Key_Slash: return vkDivide;
    default: break;
    }
    // Qt's codes for digits and capital letters equal the virtual key codes; Key_A is 65, the same
    // as vkA.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return uint16_t(key);
    // Both ranges are consecutive: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return uint16_t(vkF1 + (key - Qt::Key_F1));
    // Other printable keys only start a search.
    if (key > 32 && key < 0x2000)
        return 0xBA;
    // Makes keyPressEvent hand the key to the base class.
    return 0;
}

TShiftState shiftOf(Qt::KeyboardModifiers modifiers) {
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (modifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (modifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    return shift;
}

} // namespace

void TArborixQtTree::keyPressEvent(QKeyEvent* event) {
    // While a header operation is being tracked, Escape cancels it and goes no further.
    if (event->key() == Qt::Key_Escape && m_tree->Header().CancelTracking())
        return;
    // An Escape that cancels nothing here goes on to the window (a dialog's cancel button).
    const bool passOn = event->key() == Qt::Key_Escape && !m_tree->RubberBandActive();
    const uint16_t key = virtualKey(event->key());
    if (key == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    try {
        // One Qt event carries key and text: the key step, then the character step.
        if (m_tree->KeyDown(key, shiftOf(event->modifiers()))) {
            // Reached only when KeyDown returns true; otherwise the character step is skipped.
            const QString text = event->text();
            char32_t typed = 0;
            if (!text.isEmpty()) {
                // Joins surrogate pairs, so a character outside the 16-bit range arrives as one
                // code point. Only the first code point is passed on, and a key without text sends
                // 0.
                const QList<uint> codes = text.toUcs4();
                typed = codes.isEmpty() ? 0 : char32_t(codes.front());
            }
            m_tree->KeyChar(typed);
        }
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    // passOn was determined before KeyDown ran, so a rubber band ended by that call still counts
    // as something this Escape cancelled.
    event->setAccepted(!passOn);
}

void TArborixQtTree::keyReleaseEvent(QKeyEvent* event) {
    // A held key makes Qt send repeated releases; only the real one may reach the tree.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    try {
        m_tree->KeyUp(virtualKey(event->key()));
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TArborixQtTree::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_tree->FocusGained();
    m_tree->KeepSomethingSelected();
}

void TArborixQtTree::focusOutEvent(QFocusEvent* event) {
    // Ends a header operation in progress before the tree hears that the focus is gone.
    m_tree->Header().CancelTracking();
    QAbstractScrollArea::focusOutEvent(event);
    m_tree->FocusLost();
    // Losing the focus also ends any modal state of the tree.
    m_tree->CancelMode();
}

bool TArborixQtTree::focusNextPrevChild(bool next) {
    // With WantTabs the Tab keys reach keyPressEvent.
    if (m_tree->WantTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TArborixQtTree::leaveEvent(QEvent* event) {
    // A cell tooltip shown under the pointer makes the window system report a leave while the
    // pointer is still over the tree; only a real leave ends hot tracking and the hint.
    const bool hintUnderPointer = m_hintWindow && m_hintWindow->isVisible() &&
                                  rect().contains(mapFromGlobal(QCursor::pos()));
    if (!hintUnderPointer) {
        m_tree->Header().MouseLeave();
        m_tree->MouseLeave();
        HideHint();
    }
    QAbstractScrollArea::leaveEvent(event);
}

// Makes the new density the baseline without rescaling the tree, so checkPixelDensity reacts only
// to later changes. No value returns to the screen's density.
void TArborixQtTree::SetPixelsPerInch(std::optional<int32_t> ppi) {
    m_ppi = ppi;
    m_layoutPpi = FontPixelsPerInch();
}

void TArborixQtTree::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // The native window handle may not exist before the first show, so the screen can't be watched
    // from the constructor.
    watchScreen();
    checkPixelDensity();
}

void TArborixQtTree::watchScreen() {
    QWindow* handle = window()->windowHandle();
    // Showing the widget again in the same window must not connect the signal a second time.
    if (!handle || handle == m_watchedWindow)
        return;
    m_watchedWindow = handle;
    connect(handle, &QWindow::screenChanged, this, &TArborixQtTree::onScreenChanged);
    onScreenChanged(handle->screen());
}

void TArborixQtTree::onScreenChanged(QScreen* screen) {
    // Drops the watch on the previous screen, so only the current one can trigger a rescale. With
    // a null screen nothing is watched, but the density is still checked.
    disconnect(m_screenWatch);
    if (screen)
        m_screenWatch = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                [this] { checkPixelDensity(); });
    checkPixelDensity();
}

void TArborixQtTree::checkPixelDensity() {
    const int32_t ppi = FontPixelsPerInch();
    // Several signals may report the same change; once the layout has the new density, the repeats
    // end here.
    if (ppi <= 0 || ppi == m_layoutPpi)
        return;
    const int32_t oldPpi = m_layoutPpi > 0 ? m_layoutPpi : ppi;
    // Stored before the tree adapts, so a check that happens during that call finds no difference.
    // Going from 96 to 144 calls AdaptToResolution(96, 144) once.
    m_layoutPpi = ppi;
    m_tree->AdaptToResolution(oldPpi, ppi);
}

// A palette change needs only a repaint, because SystemColor reads the palette whenever it is
// asked. Losing the active window ends the tree's modal states, as losing the focus does.
void TArborixQtTree::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_tree->FontChanged();
    else if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_tree->CancelMode();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
    else if (event->type() == QEvent::StyleChange)
        m_tree->StyleChanged();
}

std::string TArborixQtTree::SystemFontFace() const {
    // QFontInfo names the font actually in use, which may differ from the family asked for.
    return QFontInfo(font()).family().toStdString();
}

int32_t TArborixQtTree::SystemFontPixelSize() const {
    // Works for fonts set in points too, where QFont::pixelSize() would return -1.
    return QFontInfo(font()).pixelSize();
}

bool TArborixQtTree::LeftMouseButtonDown() const {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

TArborixTreeHost::TModifierKeys TArborixQtTree::ModifierKeys() const {
    // Asks the window system for the current keys; keyboardModifiers() would give the state as of
    // the last event.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    TModifierKeys result;
    result.Shift = keys & Qt::ShiftModifier;
    result.Alt = keys & Qt::AltModifier;
    result.Ctrl = keys & Qt::ControlModifier;
    result.Meta = keys & Qt::MetaModifier;
    return result;
}

int32_t TArborixQtTree::DragThreshold() const {
    return QApplication::startDragDistance();
}

TArborixPoint TArborixQtTree::ClientToScreen(TArborixPoint p) const {
    const QPoint global = viewport()->mapToGlobal(QPoint(p.X, p.Y));
    return {global.x(), global.y()};
}

TArborixPoint TArborixQtTree::ScreenToClient(TArborixPoint p) const {
    const QPoint local = viewport()->mapFromGlobal(QPoint(p.X, p.Y));
    return {local.x(), local.y()};
}

void TArborixQtTree::ScrollClient(int32_t dx, int32_t dy, const TArborixRect* rect) {
    if (rect)
        viewport()->scroll(
            dx, dy,
            QRect(rect->Left, rect->Top, rect->Right - rect->Left, rect->Bottom - rect->Top));
    else
        viewport()->scroll(dx, dy);
}

// No native window is recreated here; refreshing the scroll bars and repainting everything do the
// work.
void TArborixQtTree::RecreateWindow() {
    m_tree->RefreshScrollBars(true);
    viewport()->update();
}

// Copies the tree's scroll state into the Qt bar. With Min 0, Max 1000 and Page 200 the range
// becomes 0 to 800; content smaller than a page gives 0 to 0.
void TArborixQtTree::SetScrollBar(bool horizontal, const TScrollBarState& state) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The tree keeps its own offsets; the bar only shows them.
    const QSignalBlocker quiet(bar);
    // Max is the content's extent: the last page starts at Max - Page.
    bar->setRange(state.Min, std::max(state.Min, state.Max - std::max(0, state.Page)));
    bar->setPageStep(std::max(1, state.Page));
    // Set after the range, because Qt limits the value to the range in force at that moment.
    bar->setValue(state.Position);
    bar->setEnabled(state.Enabled);
    // AlwaysOn keeps a disabled bar visible. A change of policy can resize the viewport and so
    // lead to resizeEvent.
    const Qt::ScrollBarPolicy policy =
        state.Visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

void TArborixQtTree::Beep() {
    QApplication::beep();
}

// True means that the focus was requested; whether it arrived is not checked.
bool TArborixQtTree::TakeFocus() {
    if (focusPolicy() == Qt::NoFocus || !isEnabled())
        return false;
    setFocus(Qt::MouseFocusReason);
    return true;
}

void TArborixQtTree::ShowPopupMenu(TPopupMenu* menu, TArborixPoint p) {
    if (menu)
        menu->popup(QPoint(p.X, p.Y));
}

void TArborixQtTree::BeginDrag() {
    // Only arms the drag. mouseMoveEvent starts it once the left button has been held over the
    // drag distance, and a press or release that reaches the tree disarms it.
    m_dragPending = true;
}

TArborixPoint TArborixQtTree::CursorPos() const {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

bool TArborixQtTree::MouseCaptured() const {
    QWidget* grabber = QWidget::mouseGrabber();
    // A grab by this widget or its viewport does not count, only one by another widget of the
    // application.
    return grabber && grabber != viewport() && grabber != this;
}

bool TArborixQtTree::ApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive || isActiveWindow();
}

// Hints --------------------------------------------------------------------------------------

bool TArborixQtTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        try {
            showHint(static_cast<QHelpEvent*>(event));
        } catch (const std::exception& error) {
            GUI::Platform::Qt::ReportException(error);
        }
        // The event counts as handled even when no hint was shown or showing it failed, so Qt adds
        // no tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Asks the tree for a hint at the pointer and shows it in one of two ways: as a plain Qt tooltip
// when info has no data, else in the hint window. Showing one kind hides the other. The result
// tells whether a hint was shown by this call.
bool TArborixQtTree::showHint(const QHelpEvent* event) {
    TCustomArborixTree& tree = *m_tree;
    TArborixHintInfo info;
    info.CursorPos = {event->pos().x(), event->pos().y()};
    // Plain hints sit below the cursor.
    info.HintPos = {event->globalPos().x(), event->globalPos().y() + 20};
    // Copied before HintRequest, which may change the tree's value.
    const TArborixRect shownCell = tree.HintCellRect;
    if (!tree.HintRequest(info)) {
        const TArborixPoint p = info.CursorPos;
        const bool sameCell = p.X >= shownCell.Left && p.X < shownCell.Right &&
                              p.Y >= shownCell.Top && p.Y < shownCell.Bottom;
        // With no new hint, one already shown stays while the pointer is inside its cell.
        if (!sameCell)
            HideHint();
        return false;
    }
    const QString text = QString::fromStdString(info.HintStr);
    if (!info.HasData) {
        if (m_hintWindow)
            m_hintWindow->hide();
        const TArborixRect& r = info.CursorRect;
        // Takes back the 20 pixels added above, since QToolTip applies its own offset from the
        // cursor. Qt hides the tip once the pointer leaves the given rectangle.
        QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y - 20), text, viewport(),
                           QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
        return true;
    }
    QToolTip::hideText();
    if (!m_hintWindow)
        m_hintWindow = new THintWindow(*this);
    // A cell tooltip lies over its cell, so it uses the cell's font to match the text below it.
    const bool tooltip = tree.HintMode == hmTooltip;
    const QFont font = tooltip ? cellFont(tree.HintData().Node, tree.HintData().Column)
                               : QToolTip::font();
    const QFontMetrics metrics(font);
    // Without a limit from the tree, 4096 pixels bound the text.
    const int maxWidth = info.HintMaxWidth > 0 ? info.HintMaxWidth : 4096;
    const int flags = info.LineBreakStyle == hlbForceMultiLine ? Qt::TextWordWrap
                                                                : Qt::TextSingleLine;
    const QRect measured = metrics.boundingRect(QRect(0, 0, maxWidth, 4096), flags, text);
    const int m = THintWindow::Margin;
    // Text measured at 100 x 16 proposes 105 x 20. The tree has the last word on the size, and an
    // empty result shows nothing.
    const TArborixRect r = tree.CalcHintRect(
        {0, 0, measured.width() + 2 * m + 1, measured.height() + 2 * m}, info);
    if (r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0)
        return false;
    m_hintWindow->Show(info, font,
                       QRect(info.HintPos.X, info.HintPos.Y, r.Right - r.Left, r.Bottom - r.Top));
    return true;
}

QFont TArborixQtTree::cellFont(PArborixNode node, TColumnIndex column) {
    // The font the cell's text is painted with, the owner's OnPaintText included.
    TArborixFont cell = m_tree->Font;
    TArborixRect unused;
    // The cell's font is changed in place, starting from the tree's; the rectangle is required by
    // the call but not used.
    m_tree->CellTextInfo(node, column, cell, unused);
    QFont result = font();
    if (!cell.Name.empty() && cell.Name != "default")
        result.setFamily(QString::fromStdString(cell.Name));
    // The sign is dropped, so -15 and 15 both give 15 pixels; 0 keeps the size of the widget's
    // font.
    if (cell.Height != 0)
        result.setPixelSize(std::abs(cell.Height));
    result.setBold(cell.Style.Contains(fsBold));
    result.setItalic(cell.Style.Contains(fsItalic));
    result.setUnderline(cell.Style.Contains(fsUnderline));
    result.setStrikeOut(cell.Style.Contains(fsStrikeOut));
    return result;
}

// Hides both kinds of hint. The hint window is kept for reuse, and its last text stays readable
// through HintWindowText.
void TArborixQtTree::HideHint() {
    QToolTip::hideText();
    if (m_hintWindow)
        m_hintWindow->hide();
}

QWidget* TArborixQtTree::HintWindow() const {
    return m_hintWindow;
}

QString TArborixQtTree::HintWindowText() const {
    return m_hintWindow ? m_hintWindow->Text() : QString();
}
