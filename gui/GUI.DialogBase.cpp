/*
 * Gives dialogs a scaled border, a one-time fitting on first show and their own Escape handling,
 * and offers functions that scale pixels and hold a form on its screen. The first show translates
 * the texts before it measures anything, since the widths depend on them. Without AutoSize it then
 * raises the minimum width for visible button rows; with AutoSize it aligns label columns,
 * measures pages, sizes the dialog to its content and centres it. Both ways end by moving the form
 * into the work area, allowing for a window frame that may not be drawn yet.
 */
#include "GUI.DialogBase.h"

#include "GUI.DialogButtons.h"
#include "GUI.FormTranslator.h"
#include "GUI.PixelDensity.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const int32_t kBorderWidth = 20;

QRect workAreaOf(const QWidget* form) {
    const QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The fixed rectangle is used when there is no screen at all, so callers always have an area
    // to calculate with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame the window system has drawn around Window; none before it exists or is framed.
QMargins ownFrameMargins(const QWidget* window) {
    if (!window->testAttribute(Qt::WA_WState_Created))
        return {};
    // With the client area at (108, 131) inside a frame at (100, 100), the left margin is 8 and
    // the top margin 31. Negative differences count as 0.
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {std::max(inner.left() - outer.left(), 0), std::max(inner.top() - outer.top(), 0),
            std::max(outer.right() - inner.right(), 0),
            std::max(outer.bottom() - inner.bottom(), 0)};
}

// The frame Form has or will get: its own once the window manager framed it, else its owner's,
// as one window manager frames a program's windows alike.
QMargins frameMarginsOf(const QWidget* form) {
    const QMargins own = ownFrameMargins(form);
    if (!own.isNull() || form->windowFlags().testFlag(Qt::FramelessWindowHint) ||
        !form->parentWidget())
        return own;
    return ownFrameMargins(form->parentWidget()->window());
}

QSize frameExtent(const QMargins& frame) {
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

QSize preferredSize(const QWidget* widget) {
    // A widget with neither layout nor size hint reports -1, which leaves 0 here when it has no
    // minimum; its current size is taken instead, for width and height separately.
    QSize size =
        widget->sizeHint().expandedTo(widget->minimumSizeHint()).expandedTo(widget->minimumSize());
    if (size.width() < 1)
        size.setWidth(widget->width());
    if (size.height() < 1)
        size.setHeight(widget->height());
    return size;
}

// The two cells of each line of a two-column panel (nullptr for an empty or spanning cell).
std::vector<std::pair<QWidget*, QWidget*>> gridLines(QLayout* layout) {
    std::vector<std::pair<QWidget*, QWidget*>> lines;
    const auto widgetOf = [](QLayoutItem* item) { return item ? item->widget() : nullptr; };
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            lines.emplace_back(widgetOf(form->itemAt(row, QFormLayout::LabelRole)),
                               widgetOf(form->itemAt(row, QFormLayout::FieldRole)));
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int row = 0; row < grid->rowCount(); ++row)
            lines.emplace_back(widgetOf(grid->itemAtPosition(row, 0)),
                               widgetOf(grid->itemAtPosition(row, 1)));
    }
    return lines;
}

bool isTwoColumnPanel(const QWidget* widget) {
    QLayout* layout = widget->layout();
    if (qobject_cast<QFormLayout*>(layout))
        return true;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    return grid && grid->columnCount() == 2;
}

void collectTwoColumnPanels(QWidget* parent, std::vector<QWidget*>& panels) {
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child windows, such as an open sub-dialog, are laid out on their own and do not take
        // part.
        if (!child || child->isWindow())
            continue;
        // The search stops at a panel: one nested inside another is measured as a cell of the
        // outer panel, not as a panel of its own.
        if (isTwoColumnPanel(child))
            panels.push_back(child);
        else
            collectTwoColumnPanels(child, panels);
    }
}

// Makes every page fit: the control's minimum size covers its widest and its tallest page.
void measurePageControl(QWidget* control, int count, const std::function<int()>& current,
                        const std::function<void(int)>& select,
                        const std::function<QWidget*(int)>& page, QTabBar* tabBar) {
    if (count == 0)
        return;
    const int active = current();
    int widest = 0, tallest = 0;
    {
        // Turning the pages must not reach the dialog's handlers for page changes. The blocker
        // lasts until the page that was active is back, so to them nothing happened.
        const QSignalBlocker blocker(control);
        for (int i = 0; i < count; ++i) {
            select(i);
            const QSize size = preferredSize(page(i));
            widest = std::max(widest, size.width());
            tallest = std::max(tallest, size.height());
        }
        select(active);
    }
    // The room the control needs around a page. Before a page has been laid out, the tab bar's
    // height is the estimate; afterwards the real difference is used: a control of 400 x 300
    // showing a page of 390 x 265 gives 10 x 35.
    QSize frame(0, tabBar ? tabBar->sizeHint().height() : 0);
    if (QWidget* shown = page(active); shown && shown->height() > 1)
        frame = (control->size() - shown->size()).expandedTo({0, 0});
    QSize minimum = control->minimumSize();
    if (tabBar)
        minimum.setWidth(std::max(minimum.width(), tabBar->sizeHint().width()));
    // Sizes only grow here, so a larger minimum set by the dialog stays.
    minimum = minimum.expandedTo({widest + frame.width(), tallest + frame.height()});
    control->setMinimumSize(minimum);
    control->resize(control->size().expandedTo(minimum));
}

// The children of Parent that are really of type T. The button classes carry no meta-object of
// their own, so findChildren<T*> would take any push button or widget for one; the C++ type
// decides here.
template <class T, class TQtBase>
std::vector<T*> childrenOfType(const QObject* parent) {
    std::vector<T*> result;
    for (TQtBase* child : parent->findChildren<TQtBase*>())
        if (auto* typed = dynamic_cast<T*>(child))
            result.push_back(typed);
    return result;
}

} // namespace

TDialogBase::TDialogBase(QWidget* owner)
    : QDialog(owner), m_borderWidth(GUI::DialogBase::Scale(kBorderWidth, this)) {
    setContentsMargins(m_borderWidth, m_borderWidth, m_borderWidth, m_borderWidth);
}

void TDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored, and must not fit the dialog again.
    if (m_shown || event->spontaneous())
        return;
    // Set before the call, so a show event raised during the fitting cannot start it a second
    // time.
    m_shown = true;
    firstShow();
}

void TDialogBase::firstShow() {
    GUI::FormTranslator::TranslateForm(this);
    if (!AutoSize) {
        int32_t minWidth = minimumWidth();
        bool rowFound = false;
        for (const TDialogButtonRow* row : childrenOfType<TDialogButtonRow, QWidget>(this)) {
            if (row->isHidden())
                continue;
            // The row lies between the two borders: two buttons of 88 with a gap of 8 make 184,
            // and with borders of 20 the form needs 224.
            minWidth = std::max(minWidth, row->sizeHint().width() + 2 * m_borderWidth);
            rowFound = true;
        }
        if (rowFound)
            GUI::DialogBase::SetMinFormWidth(this, minWidth);
        GUI::DialogBase::KeepInWorkArea(this, false);
        return;
    }
    // The order matters: aligning the grids raises the cells' minimum widths, which the page
    // measurement then has to include, and AdjustLayout comes last so that a derived dialog finds
    // both done.
    measureAlignedGrids();
    measurePages();
    AdjustLayout();
    // The sections' layouts take the new minimum widths before the form measures them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    adjustSize();
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : workAreaOf(this);
    // Centred on the owner's window, or on the screen without one. This may put part of the dialog
    // off screen, which the next call corrects.
    move(area.center() - QPoint(width() / 2, height() / 2));
    GUI::DialogBase::KeepInWorkArea(this, true);
}

void TDialogBase::measureAlignedGrids() {
    std::vector<QWidget*> panels;
    collectTwoColumnPanels(this, panels);
    // A single panel needs no help, as its own layout already aligns its lines.
    if (panels.size() < 2)
        return;
    std::vector<QWidget*> columns[2];
    int32_t widest[2] = {0, 0};
    for (QWidget* panel : panels) {
        for (const auto& [first, second] : gridLines(panel->layout())) {
            // A second cell of fixed width neither widens the column nor gets widened with it.
            const bool fills =
                second && second->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed;
            QWidget* cells[2] = {first, fills ? second : nullptr};
            for (int column = 0; column < 2; ++column) {
                QWidget* cell = cells[column];
                if (!cell || cell->isHidden())
                    continue;
                const int32_t width = std::max(preferredSize(cell).width(), cell->minimumWidth());
                widest[column] = std::max(widest[column], width);
                columns[column].push_back(cell);
            }
        }
    }
    // Applied only after all panels are measured. If the widest first cell is 80 in one panel and
    // 130 in another, the first cells of both get 130, and the second columns line up across
    // sections.
    for (int column = 0; column < 2; ++column)
        for (QWidget* cell : columns[column])
            cell->setMinimumWidth(widest[column]);
}

void TDialogBase::measurePages() {
    for (QTabWidget* tabs : findChildren<QTabWidget*>())
        measurePageControl(
            tabs, tabs->count(), [tabs] { return tabs->currentIndex(); },
            [tabs](int i) { tabs->setCurrentIndex(i); }, [tabs](int i) { return tabs->widget(i); },
            tabs->tabBar());
    for (QStackedWidget* stack : findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(stack->parentWidget()))
            continue; // a tab widget's own stack, measured above
        measurePageControl(
            stack, stack->count(), [stack] { return stack->currentIndex(); },
            [stack](int i) { stack->setCurrentIndex(i); },
            [stack](int i) { return stack->widget(i); }, nullptr);
    }
}

void TDialogBase::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape is handled here; with a modifier it goes to QDialog like other keys.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (TDialogButton* button = CancelButton())
        button->click();
    // Accepted even when no cancel button was found, so Escape then does nothing instead of
    // closing the dialog.
    event->accept();
}

TDialogButton* TDialogBase::CancelButton() const {
    // The search goes through the whole object tree, so it also meets the buttons of child
    // dialogs; the window test leaves those out.
    for (TDialogButton* button : childrenOfType<TDialogButton, QPushButton>(this))
        if (button->Cancel && button->isVisible() && button->isEnabled() &&
            button->window() == this)
            return button;
    return nullptr;
}

// QDialog calls this for the close box too. Closing with mrCancel gives the caller the same result
// as the standard Cancel button.
void TDialogBase::reject() {
    done(mrCancel);
}

namespace GUI::DialogBase {

float FormScale(const QWidget* widget) {
    const int32_t ppi = GUI::PixelDensity::WindowPixelsPerInch(widget);
    // Without a usable density the scale is 1. At 120 pixels per inch it is 1.25, which turns a
    // border of 20 into 25.
    return ppi > 0 ? float(ppi) / 96 : 1.0f;
}

int32_t Scale(int32_t pixels, const QWidget* widget) {
    return int32_t(std::lround(pixels * FormScale(widget)));
}

void SetMinFormWidth(QWidget* form, int32_t width) {
    const int32_t largest = workAreaOf(form).width() - frameExtent(frameMarginsOf(form)).width();
    width = std::min(width, largest);
    // Read before the minimum changes, because raising the minimum can already widen the form.
    const int32_t oldWidth = form->width();
    form->setMinimumWidth(width);
    if (form->width() < width)
        form->resize(width, form->height());
    // Half of the growth goes to each side: from 300 to 400 wide, the form moves 50 to the left.
    form->move(form->x() - (form->width() - oldWidth) / 2, form->y());
    const auto* dialog = dynamic_cast<const TDialogBase*>(form);
    KeepInWorkArea(form, dialog && dialog->AutoSize);
}

void FitToolBarWidth(QWidget* form, QToolBar* toolBar) {
    if (toolBar->actions().isEmpty())
        return;
    const auto* dialog = dynamic_cast<const TDialogBase*>(form);
    const int32_t border = dialog ? dialog->BorderWidth() : 0;
    SetMinFormWidth(form, toolBar->sizeHint().width() + toolBar->x() + 2 * border);
}

void KeepInWorkArea(QWidget* form, bool autoSize) {
    const QRect work = workAreaOf(form);
    const QMargins frame = frameMarginsOf(form);
    // At least 1 x 1, so the limits stay valid even if the frame is larger than the work area.
    const QSize largest = (work.size() - frameExtent(frame)).expandedTo({1, 1});
    // The minimum is lowered first; otherwise it would keep the resize below from shrinking the
    // form.
    form->setMinimumSize(form->minimumSize().boundedTo(largest));
    // Until the window manager has framed a created window, a move places its client area, so
    // the frame it is about to get lies above and left of that corner.
    const QPoint byClient = form->testAttribute(Qt::WA_WState_Created) &&
                                    ownFrameMargins(form).isNull()
                                ? QPoint(frame.left(), frame.top())
                                : QPoint();
    // From here the whole framed window is placed, not just its client area; byClient is added
    // back in the final move.
    QRect outer(form->pos() - byClient, form->size().grownBy(frame));
    if (autoSize) {
        form->setMaximumSize(largest);
    } else if (form->width() > largest.width() || form->height() > largest.height()) {
        form->resize(form->size().boundedTo(largest));
        outer.setSize(form->size().grownBy(frame));
        outer.moveCenter(work.center());
    }
    // Inside the work area; the left and top edges win when it does not fit.
    outer.moveLeft(std::max(work.left(), std::min(outer.left(), work.right() + 1 - outer.width())));
    // QRect::bottom() is the last row inside, hence the + 1. In an area of rows 0 to 1039, a
    // window 600 high at 700 moves up to 440; one 1200 high would come to -160 and is held at 0.
    outer.moveTop(std::max(work.top(), std::min(outer.top(), work.bottom() + 1 - outer.height())));
    form->move(outer.topLeft() + byClient);
}

} // namespace GUI::DialogBase
