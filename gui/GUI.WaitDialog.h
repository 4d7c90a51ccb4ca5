#pragma once
// Runs a piece of work on its own thread behind a small modal window with an hourglass and a
// text, shown for at least half a second; the work's exception is shown after it closed.

#include "GUI.DialogBase.h"
#include "GUI.Types.h"

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QSpacerItem;
class TDialogButton;
namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}
class QWidget;
class TWaitDialog;
class TWaitThread;

// The window: hourglass and HTML text side by side, a hidden Cancel row below.
class TfmWait : public TDialogBase {
public:
    explicit TfmWait(QWidget* owner);

    // The text (HTML) replaces the shown one and the layout follows.
    void SetInfo(const std::string& html);
    const std::string& Info() const { return m_info; }
    // Centres hourglass and text vertically against each other.
    void AdjustLayout() override;

    QWidget* pnTop;
    QLabel* pbHourglass;
    GUI::FormHtmlView::TGlimraHtmlView* lbInfo;
    QWidget* pnCancel;
    TDialogButton* btCancel;
    // Asked before the window may close; without it the window closes.
    std::function<bool()> OnCloseQuery;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::string m_info;
    QSpacerItem* m_infoTop; // the text's top spacing
};

// The work is called on this thread with the thread, for SetInfo and IsTerminated.
using TWaitWork = std::function<void(TWaitThread&)>;

class TWaitThread : public TPlatformThread {
public:
    TWaitThread(TWaitDialog& dialog, TWaitWork work);
    ~TWaitThread() override { WaitFor(); }

    // Shows Text (HTML) in the window; waits until the GUI thread did it.
    void SetInfo(const std::string& text);
    // Set by Cancel; loops of the work look at it.
    bool IsTerminated() const { return Terminated(); }

    TWaitDialog& Dialog;
    TWaitWork Work;
    std::string InfoText;

protected:
    void Execute() override;
};

class TWaitDialog {
public:
    // The window belongs to the active window; InfoText is HTML (translated by the caller).
    TWaitDialog(TWaitWork work, const std::string& infoText);
    // Waits for the thread to end.
    ~TWaitDialog();
    TWaitDialog(const TWaitDialog&) = delete;
    TWaitDialog& operator=(const TWaitDialog&) = delete;

    // Shows the Cancel row and makes its button the window's cancel button (Escape).
    void ShowCancel();
    // Starts the work and shows the window modally until the work has ended, then shows the
    // work's exception, if any, in an error box. Returns normally either way.
    void Execute();

    bool Done = false;
    std::unique_ptr<TfmWait> Form;
    std::unique_ptr<TWaitThread> Thread;

private:
    void cancelClick();
    void threadTerminated();
};

namespace GUI::WaitDialog {
// The shortest time the window stays up, in milliseconds.
constexpr int kMinimumShowMs = 500;
} // namespace GUI::WaitDialog
