#pragma once
// The editor of one external application: its name, shortcut and command line.

#include "GUI.BaseDialogWithButtons.h"
#include "GUI.ShortCuts.h"

#include <string>

class QLineEdit;

namespace GUI::FormHtmlView {
class TGlimraHtmlView;
}

class TfmApplicationEdit : public TfmBaseDialogWithButtons {
public:
    explicit TfmApplicationEdit(QWidget* owner = nullptr);

    std::string AppName() const;
    void SetAppName(const std::string& name);
    std::string CmdLine() const;
    void SetCmdLine(const std::string& commandLine);
    // 0 while the shortcut field is empty.
    TShortCut ShortCut() const;
    void SetShortCut(TShortCut shortCut);

    // The name and the command line are required; the shortcut is not.
    void CheckInput() override;

    QLineEdit* edAppName;
    QLineEdit* edShortCut;
    QLineEdit* edCmdLine;
    GUI::FormHtmlView::TGlimraHtmlView* lbParams;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tab moves on, Delete clears, any other key with its modifiers becomes the shortcut.
    bool edShortCutKeyDown(QKeyEvent* event);

    TShortCut m_shortCut = 0;
};
