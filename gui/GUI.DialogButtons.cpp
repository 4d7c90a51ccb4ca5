/*
 * Provides push buttons that close their dialog with a result, and a row that places such buttons
 * from its right edge and other widgets from its left. The row creates its standard buttons once
 * and shows or hides them by a bit mask; extra buttons come before them in both placement and tab
 * order. It positions its children itself, without a QLayout, so changes to the children, seen
 * through child events and an event filter, and the row's own events have to trigger a new size
 * hint and placement.
 */
#include "GUI.DialogButtons.h"

#include "GUI.FormTranslator.h"
#include "Glimra.ControlBase.h"

#include <QChildEvent>
#include <QDialog>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

const int32_t kMinButtonWidth = 88;
const int32_t kGap = 8;

int32_t scaled(int32_t pixels, const QWidget* widget) {
    return int32_t(std::lround(pixels * Glimra::ControlBase::GetControlScale(widget)));
}

} // namespace

// ---- Button ----

TDialogButton::TDialogButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    // Qt makes push buttons in a dialog auto-default, which lets Enter press whichever has the
    // focus. With this off, Enter goes to the button marked by SetDefault.
    setAutoDefault(false);
    // Connected in the constructor, so this runs before handlers attached to clicked later: they
    // find the dialog already done. Both ModalResult and the window are looked up at the click, so
    // either may change after construction.
    connect(this, &QPushButton::clicked, this, [this] {
        // A button with mrNone, such as Apply, leaves the dialog open.
        if (ModalResult == mrNone)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->done(ModalResult);
    });
}

void TDialogButton::SetDefault(bool value) {
    setDefault(value);
}

// ---- Row ----

TDialogButtonRow::TDialogButtonRow(QWidget* parent) : QWidget(parent) {
    const struct {
        const char* name;
        const char* caption;
        TModalResult result;
    } kinds[] = {{"OKButton", "OK", mrOK},
                 {"CancelButton", "Cancel", mrCancel},
                 {"CloseButton", "Close", mrClose},
                 {"ApplyButton", "Apply", mrNone}};
    for (int kind = dbOK; kind <= dbApply; ++kind) {
        // The table is indexed by the enumerator, so its lines must stay in the order dbOK to
        // dbApply.
        auto* button = new TDialogButton(
            QString::fromStdString(GUI::FormTranslator::TranslateText(kinds[kind].caption)), this);
        button->setObjectName(kinds[kind].name);
        button->ModalResult = kinds[kind].result;
        m_standard[kind] = button;
    }
    m_showButtons = DialogButtons({dbOK, dbCancel});
    // Needs all the standard buttons to exist, as it uses them without a null test.
    updateStandardButtons();
}

void TDialogButtonRow::SetShowButtons(TDialogButtonKinds kinds) {
    if (kinds == m_showButtons)
        return;
    m_showButtons = kinds;
    updateStandardButtons();
}

TDialogButton* TDialogButtonRow::AddButton(const QString& caption) {
    auto* button = new TDialogButton(caption, this);
    AddExtraButton(button);
    return button;
}

void TDialogButtonRow::AddExtraButton(QPushButton* button) {
    if (button->parentWidget() != this)
        button->setParent(this);
    // A button added twice is kept once; a second entry would reserve space for it again. The call
    // still shows it and renews the tab order.
    if (std::find(m_extra.begin(), m_extra.end(), button) == m_extra.end())
        m_extra.push_back(button);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    button->show();
    renumberTabOrders();
}

std::vector<QPushButton*> TDialogButtonRow::RowButtons() const {
    std::vector<QPushButton*> buttons = m_extra;
    // While the constructor is creating these buttons, each new child already triggers childEvent
    // and a placement, so later entries may still be null.
    for (TDialogButton* button : m_standard)
        if (button)
            buttons.push_back(button);
    return buttons;
}

bool TDialogButtonRow::isRowButton(const QWidget* child) const {
    for (const QPushButton* button : RowButtons())
        if (button == child)
            return true;
    return false;
}

void TDialogButtonRow::updateStandardButtons() {
    for (int kind = dbOK; kind <= dbApply; ++kind) {
        TDialogButton* button = m_standard[kind];
        button->setVisible(m_showButtons & (1u << kind));
        // Both marks are cleared on all standard buttons first, so that a button marked for an
        // earlier selection does not keep them.
        button->SetDefault(false);
        button->Cancel = false;
    }
    const auto shown = [this](TDialogButtonKind kind) {
        return (m_showButtons & (1u << kind)) != 0;
    };
    // Enter goes to OK, else Close; Escape goes to Cancel, else Close, else OK. With Close alone,
    // both keys press it; with Apply alone, neither mark is set.
    if (shown(dbOK))
        OKButton()->SetDefault(true);
    else if (shown(dbClose))
        CloseButton()->SetDefault(true);
    if (shown(dbCancel))
        CancelButton()->Cancel = true;
    else if (shown(dbClose))
        CloseButton()->Cancel = true;
    else if (shown(dbOK))
        OKButton()->Cancel = true;
    renumberTabOrders();
}

// Other widgets come first, in child order, then the row buttons. Hidden ones are included, so
// showing a button later does not upset the tab order.
std::vector<QWidget*> TDialogButtonRow::TabChain() const {
    std::vector<QWidget*> order;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !isRowButton(child))
            order.push_back(child);
    }
    for (QPushButton* button : RowButtons())
        order.push_back(button);
    return order;
}

void TDialogButtonRow::renumberTabOrders() {
    const std::vector<QWidget*> order = TabChain();
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    updateGeometry();
    placeChildren();
}

int32_t TDialogButtonRow::gap() const {
    return scaled(kGap, this);
}

QSize TDialogButtonRow::childSize(const QWidget* child) const {
    QSize size = child->sizeHint();
    if (size.width() < 1)
        size.setWidth(child->width());
    if (size.height() < 1)
        size.setHeight(child->height());
    // Only push buttons get the minimum width: a short caption such as "OK" still takes 88 pixels
    // at scale 1 and 132 at 1.5.
    if (qobject_cast<const QPushButton*>(child))
        size.setWidth(std::max(size.width(), scaled(kMinButtonWidth, this)));
    return size;
}

std::vector<QWidget*> TDialogButtonRow::visibleChildren() const {
    std::vector<QWidget*> result;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // isHidden() is asked, not isVisible(): children of a row that is not on screen yet are
        // not visible, but must count when the dialog measures the row.
        if (child && !child->isWindow() && !child->isHidden())
            result.push_back(child);
    }
    return result;
}

QSize TDialogButtonRow::sizeHint() const {
    int32_t width = 0, height = 0, count = 0;
    for (const QWidget* child : visibleChildren()) {
        const QSize size = childSize(child);
        width += size.width();
        height = std::max(height, size.height());
        ++count;
    }
    // Gaps stand only between children: three buttons of 88 with gaps of 8 need 280. An empty row
    // asks for no room.
    if (count > 1)
        width += gap() * (count - 1);
    return {width, height};
}

void TDialogButtonRow::placeChildren() {
    const std::vector<QWidget*> visible = visibleChildren();
    int32_t tallest = 0;
    for (const QWidget* child : visible)
        tallest = std::max(tallest, childSize(child).height());
    int32_t left = 0;
    for (QWidget* child : visible) {
        if (isRowButton(child))
            continue;
        const QSize size = childSize(child);
        // Other widgets keep their own height and are centred against the tallest child, while the
        // row buttons below all take that full height.
        child->setGeometry(left, (tallest - size.height()) / 2, size.width(), size.height());
        left += size.width() + gap();
    }
    // Row buttons from the right edge: the last visible one in button order is flush right.
    int32_t right = width();
    const std::vector<QPushButton*> buttons = RowButtons();
    // In a row 300 wide holding OK and Cancel, each 88 wide with a gap of 8, Cancel starts at 212
    // and OK at 116. Hidden buttons leave no hole.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        QPushButton* button = *it;
        if (button->isHidden())
            continue;
        const int32_t buttonWidth = childSize(button).width();
        button->setGeometry(right - buttonWidth, 0, buttonWidth, tallest);
        right -= buttonWidth + gap();
    }
}

void TDialogButtonRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void TDialogButtonRow::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // The filter lets the row notice when a child is shown, hidden or laid out anew.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    if (event->removed())
        std::erase_if(m_extra, [event](QPushButton* button) {
            // Only addresses are compared. A child that is being deleted is no longer a
            // QPushButton at this point, so casting it down would fail.
            return static_cast<QObject*>(button) == event->child();
        });
    if (event->polished())
        renumberTabOrders(); // a child placed in the row is complete only now
    else if (event->added() || event->removed()) {
        updateGeometry();
        placeChildren();
    }
}

bool TDialogButtonRow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // These arrive when a child is explicitly shown or hidden, which changes both the width needed
    // and the positions.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
        updateGeometry();
        placeChildren();
        break;
    default:
        break;
    }
    // The base filter lets the event pass, so the child still handles it itself.
    return QWidget::eventFilter(watched, event);
}

bool TDialogButtonRow::event(QEvent* event) {
    switch (event->type()) {
    // A child's new caption posts LayoutRequest to the row while it is visible; a caption
    // changed while hidden is seen when the row shows.
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        updateGeometry();
        placeChildren();
        break;
    default:
        break;
    }
    // The events are only watched for above; QWidget still has to do its normal work for each of
    // them.
    return QWidget::event(event);
}
