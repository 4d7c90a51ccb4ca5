#pragma once
// A dialog with a button row at the bottom whose OK button asks before it closes the dialog.

#include "GUI.DialogBase.h"

class TDialogButtonRow;

class TButtonDialog : public TDialogBase {
public:
    explicit TButtonDialog(QWidget* owner = nullptr);

    // The OK button's click: closes with mrOK when ConfirmOK leaves the flag set. An
    // exception goes to the application's exception hook and the dialog stays open.
    void OKButtonClick();
    // Sets Accept when the dialog may close with OK; the base always lets it.
    virtual void ConfirmOK(bool& accept) { accept = true; }

    // The dialog's content goes here (it owns no layout yet); the row sits below it.
    QWidget* ClientArea;
    TDialogButtonRow* bpModalResult;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void putRowLastInTabOrder();
    bool m_tabOrderSet = false;
};
