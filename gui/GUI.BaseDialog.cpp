#include "GUI.BaseDialog.h"

TfmBaseDialog::TfmBaseDialog(QWidget* owner) : TDialogBase(owner) {
    setObjectName("fmBaseDialog");
}
