/*
 * Builds a small entry form for a host name and a community, with an optional discovery button
 * inside the host edit. The frame filters the events of both edits, turns Escape and Enter into
 * the codes 27 and 13 and passes them through FieldKeyDown to the owner's handlers. RunDiscovery
 * is shared by all frames; updateButton reads it only from the constructor and SetEnabled, so
 * install it before building a frame, or call SetEnabled afterwards to show the button.
 */
#include "GUI.QuickConnectFrame.h"

#include "GUI.AccentGlyphs.h"
#include "GUI.AppStart.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

std::function<bool(QWidget* Owner, TDeviceList& List)> TfmQuickConnect::RunDiscovery;

TfmQuickConnect::TfmQuickConnect(QWidget* owner) : QFrame(owner) {
    using GUI::AppStart::Translate;
    lbHostName = new QLabel(QString::fromStdString(Translate("%s hostname")), this);
    lbCommunity = new QLabel(QString::fromStdString(Translate("Community string")), this);
    ebHostName = new QLineEdit(this);
    ebHostName->setMinimumWidth(176);
    edCommunity = new QLineEdit(this);
    edCommunity->setMinimumWidth(168);
    lbCommunity->setBuddy(edCommunity);
    HostButton = ebHostName->addAction(QIcon(), QLineEdit::TrailingPosition);
    GUI::AccentGlyphs::SetActionGlyph(HostButton, 10);
    QObject::connect(HostButton, &QAction::triggered, this, [this] { ebHostNameButtonClick(); });
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(3);
    layout->addWidget(lbHostName, 0, 0);
    layout->addWidget(lbCommunity, 0, 1);
    layout->addWidget(ebHostName, 1, 0);
    layout->addWidget(edCommunity, 1, 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ebHostName->installEventFilter(this);
    edCommunity->installEventFilter(this);
    updateButton();
}

std::string TfmQuickConnect::GetHostName() const {
    return ebHostName->text().toStdString();
}

void TfmQuickConnect::SetHostName(const std::string& text) {
    ebHostName->setText(QString::fromStdString(text));
}

std::string TfmQuickConnect::GetCommunity() const {
    return edCommunity->text().toStdString();
}

void TfmQuickConnect::SetCommunity(const std::string& text) {
    edCommunity->setText(QString::fromStdString(text));
}

void TfmQuickConnect::SetHostCaption(const std::string& text) {
    lbHostName->setText(QString::fromStdString(text));
}

// QWidget::setEnabled does not come through here, so a caller that uses it directly leaves
// m_enabled and the button's state unchanged.
void TfmQuickConnect::SetEnabled(bool enabled) {
    m_enabled = enabled;
    QFrame::setEnabled(enabled);
    for (QWidget* control : {static_cast<QWidget*>(lbHostName), static_cast<QWidget*>(ebHostName),
                             static_cast<QWidget*>(lbCommunity),
                             static_cast<QWidget*>(edCommunity)})
        control->setEnabled(enabled);
    updateButton();
}

// Key is a reference so that a handler can set it to 0 to claim the key; the event filter reads it
// back.
void TfmQuickConnect::FieldKeyDown(uint16_t& Key, uint32_t Shift) {
    if (Key == 27) {
        if (OnEscapeKey)
            OnEscapeKey(this, Key, Shift);
    } else if (Key == 13) {
        if (OnEnterKey)
            OnEnterKey(this, Key, Shift);
    }
}

void TfmQuickConnect::ebHostNameButtonClick() {
    if (!RunDiscovery)
        return;
    TDeviceList list;
    // The count is checked even after a true result, because list[0] needs an entry. Further
    // entries are ignored.
    if (RunDiscovery(this, list) && list.Count() > 0) {
        SetHostName(list[0].Switch.HostName);
        SetCommunity(list[0].Switch.Community);
    }
}

// Tells whether the action is set visible, not whether the frame is on screen.
bool TfmQuickConnect::HostButtonVisible() const {
    return HostButton->isVisible();
}

void TfmQuickConnect::updateButton() {
    HostButton->setVisible(m_enabled && RunDiscovery != nullptr);
}

bool TfmQuickConnect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ebHostName || watched == edCommunity)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        uint16_t key = 0;
        if (keyEvent->key() == Qt::Key_Escape)
            key = 27;
        else if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
            key = 13;
        // Returning true keeps the key press from the edit, so it happens only if a handler
        // cleared the key. With no handler, key stays 27 or 13 and the edit gets the event as
        // usual.
        if (key != 0) {
            FieldKeyDown(key, uint32_t(keyEvent->modifiers()));
            return key == 0; // a handler that took the key clears it
        }
    }
    return QFrame::eventFilter(watched, event);
}
