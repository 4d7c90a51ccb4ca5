#pragma once
// The tree control as a Qt widget: a scroll area whose viewport is the client area, header band
// included. It hosts one TCustomArborixTree, keeps one timer per tree timer id, forwards the
// mouse to the header and resolves system colours from its palette. The hosted tree is a text
// tree; one created inside a parent widget starts with an empty DefaultText.

#include "Arborix.Host.h"
#include "Arborix.StringTree.h"
#include "Arborix.Tree.h"
#include "Arborix.Worker.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QMenu>
#include <QPointer>
#include <QWindow>

class QHelpEvent;

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The context menu the tree's OnGetPopupMenu hands out.
class TPopupMenu : public QMenu {
public:
    using QMenu::QMenu;
};

class TArborixQtTree : public QAbstractScrollArea, public TArborixTreeHost {
public:
    explicit TArborixQtTree(QWidget* parent = nullptr);
    ~TArborixQtTree() override;

    TArborixStringTree& Tree() { return *m_tree; }
    // Overrides the font resolution (logicalDpiY() otherwise); for tests. The tree's sizes
    // are taken as made for it: only a change of the screen's resolution rescales them.
    void SetPixelsPerInch(std::optional<int32_t> ppi);
    // The node hint window when one was made, and the text it shows.
    QWidget* HintWindow() const;
    QString HintWindowText() const;
    // The window colour the last paint filled the rows with.
    QColor LastPaintedWindowColor() const { return m_lastWindowColor; }

    // Host --------------------------------------------------------------------------------
    bool WindowExists() const override { return m_attached; }
    bool IsGuiThread() const override;
    int32_t FontPixelsPerInch() const override;
    TArborixRect ClientRect() const override;
    void SetTimer(uint32_t id, uint32_t elapseMs) override;
    void KillTimer(uint32_t id) override;
    void InvalidateRect(const TArborixRect* rect) override;
    void SetRedraw(bool enabled) override;
    void SuspendRepaints(bool suspend) override { m_repaintSuspensions += suspend ? 1 : -1; }
    void RedrawFrame() override { update(); }
    // Qt changes the bars in place: they are applied again from the tree's settings.
    void RecreateWindow() override;
    void ShowCursor(TArborixCursor cursor) override;
    // The style's check indicator, scaled from the screen's resolution to Ppi.
    int32_t ThemeCheckBoxSize(int32_t ppi) const override;
    std::optional<int32_t> SystemColor(int32_t color) const override;
    bool PopupHeaderMenu(int32_t column, int32_t x, int32_t y) override;
    std::string SystemFontFace() const override;
    int32_t SystemFontPixelSize() const override;
    bool ControlFocused() const override { return hasFocus(); }
    bool ControlEnabled() const override { return isEnabled(); }
    bool LeftMouseButtonDown() const override;
    TModifierKeys ModifierKeys() const override;
    int32_t DragThreshold() const override;
    TArborixPoint ClientToScreen(TArborixPoint p) const override;
    TArborixPoint ScreenToClient(TArborixPoint p) const override;
    void ScrollClient(int32_t dx, int32_t dy, const TArborixRect* rect) override;
    void UpdateWindow() override { viewport()->repaint(); }
    void SetScrollBar(bool horizontal, const TScrollBarState& state) override;
    int32_t WheelScrollLines() const override;
    int32_t HorizontalScrollBarHeight() const override;
    int32_t VerticalScrollBarWidth() const override;
    uint64_t TickCount() const override;
    void Beep() override;
    bool TakeFocus() override;
    void ShowPopupMenu(TPopupMenu* menu, TArborixPoint p) override;
    void BeginDrag() override;
    TArborixPoint CursorPos() const override;
    bool MouseCaptured() const override;
    bool ApplicationActive() const override;
    void HideHint() override;

    // The MIME type of a drag that starts on a tree; it never leaves the process.
    static const char* const DragMimeType;

    // The header's context menu; without one OnGetHeaderPopupMenu may answer per column.
    QMenu* HeaderPopupMenu = nullptr;
    std::function<QMenu*(TArborixQtTree* Sender, TColumnIndex Column)> OnGetHeaderPopupMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void connectScrollBar(bool horizontal);
    // Follows the logical resolution of the window's screen: a change rescales the tree.
    void watchScreen();
    void checkPixelDensity();
    void onScreenChanged(QScreen* screen);
    void startDrag();
    void* dragSource(const QDropEvent* event);
    bool showHint(const QHelpEvent* event);
    QFont cellFont(PArborixNode node, TColumnIndex column);
    bool m_dragPending = false;
    QPoint m_pressPoint;
    class THintWindow;
    THintWindow* m_hintWindow = nullptr;
    // The Qt canvas the tree paints on; it outlives the tree.
    std::unique_ptr<TGlimraCanvas> m_canvas;
    std::unique_ptr<TArborixStringTree> m_tree;
    std::unique_ptr<TArborixWorkerLink> m_workerLink;
    std::map<uint32_t, QBasicTimer> m_timers;
    std::optional<int32_t> m_ppi;
    QColor m_lastWindowColor;
    bool m_attached = false;
    int m_repaintSuspensions = 0;
    int32_t m_layoutPpi = 0; // the resolution the tree's sizes are for
    QPointer<QWindow> m_watchedWindow;
    QMetaObject::Connection m_screenWatch;
};
