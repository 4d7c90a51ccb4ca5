#pragma once
// The quick-connect entry: a host name and a community, so a switch can be mapped without a
// device entry. The main window shows one for the switch and one for the router.

#include "Common.MainData.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;

class TfmQuickConnect : public QFrame {
public:
    using TKeyEvent = std::function<void(TfmQuickConnect* Sender, uint16_t& Key, uint32_t Shift)>;

    explicit TfmQuickConnect(QWidget* owner = nullptr);

    std::string GetHostName() const;
    void SetHostName(const std::string& text);
    std::string GetCommunity() const;
    void SetCommunity(const std::string& text);
    // The host label's caption ("Switch hostname").
    void SetHostCaption(const std::string& text);
    // Enables or disables the labels and edits together; the host edit's button shows only
    // while enabled.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    // Escape (27) calls OnEscapeKey, Enter (13) OnEnterKey; other keys nothing.
    void FieldKeyDown(uint16_t& Key, uint32_t Shift);
    // Runs the switch discovery in single-selection mode; on success the edits take the first
    // found entry's switch host and community. Cancelling changes nothing.
    void ebHostNameButtonClick();
    bool HostButtonVisible() const;

    QLabel* lbHostName = nullptr;
    QLabel* lbCommunity = nullptr;
    QLineEdit* ebHostName = nullptr;
    QLineEdit* edCommunity = nullptr;
    QAction* HostButton = nullptr;

    TKeyEvent OnEscapeKey;
    TKeyEvent OnEnterKey;

    // The switch discovery (fills List, true on OK); the host button is offered only while
    // one is installed.
    static std::function<bool(QWidget* Owner, TDeviceList& List)> RunDiscovery;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButton();
    bool m_enabled = true;
};
