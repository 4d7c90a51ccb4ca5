#include "GUI.BaseDialog.h"

#include <QKeyEvent>

TfmBaseDialog::TfmBaseDialog(QWidget* owner) : TDialogBase(owner) {
    setObjectName("fmBaseDialog");
}

void TfmBaseDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !CancelButton()) {
        reject();
        event->accept();
        return;
    }
    TDialogBase::keyPressEvent(event);
}
