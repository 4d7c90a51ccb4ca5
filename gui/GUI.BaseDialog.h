#pragma once
// The dialog without a button row: information windows close with their own controls.

#include "GUI.DialogBase.h"

class TfmBaseDialog : public TDialogBase {
public:
    explicit TfmBaseDialog(QWidget* owner = nullptr);
};
