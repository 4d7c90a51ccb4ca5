#include "GUI.BaseDialogWithButtons.h"

TfmBaseDialogWithButtons::TfmBaseDialogWithButtons(QWidget* owner) : TButtonDialog(owner) {
    setObjectName("fmBaseDialogWithButtons");
}

void TfmBaseDialogWithButtons::ConfirmOK(bool& accept) {
    accept = false;
    CheckInput();
    accept = true;
}
