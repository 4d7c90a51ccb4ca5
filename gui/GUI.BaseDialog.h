#pragma once
// The dialog without a button row: information windows close with their own controls.

#include "GUI.DialogBase.h"

class TfmBaseDialog : public TDialogBase {
public:
    explicit TfmBaseDialog(QWidget* owner = nullptr);

protected:
    // Escape closes a window without a cancel button of its own with mrCancel.
    void keyPressEvent(QKeyEvent* event) override;
};
