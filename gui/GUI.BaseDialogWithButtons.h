#pragma once
// The dialog with buttons whose OK runs CheckInput: a check that raises keeps the dialog open
// and its message reaches the user through the application's exception hook.

#include "GUI.ButtonDialog.h"

class TfmBaseDialogWithButtons : public TButtonDialog {
public:
    explicit TfmBaseDialogWithButtons(QWidget* owner = nullptr);

    // Clears Accept, runs CheckInput, sets Accept; what CheckInput raises travels on.
    void ConfirmOK(bool& accept) override;
    // Empty here; dialogs call the inherited check and raise EInputFailed or EValueNeeded
    // to refuse.
    virtual void CheckInput() {}
};
