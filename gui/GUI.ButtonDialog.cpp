#include "GUI.ButtonDialog.h"

#include "GUI.DialogButtons.h"
#include "GUI.Platform.Qt.h"

#include <QVBoxLayout>

namespace {
const int32_t kRowTopSpacing = 18;
} // namespace

TButtonDialog::TButtonDialog(QWidget* owner) : TDialogBase(owner) {
    setObjectName("fmButtonDialog");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ClientArea = new QWidget(this);
    layout->addWidget(ClientArea, 1);
    layout->addSpacing(GUI::DialogBase::Scale(kRowTopSpacing, this));
    bpModalResult = new TDialogButtonRow(this);
    bpModalResult->setObjectName("bpModalResult");
    layout->addWidget(bpModalResult);
    bpModalResult->OKButton()->ModalResult = mrNone; // a click alone never closes
    connect(bpModalResult->OKButton(), &QPushButton::clicked, this, [this] { OKButtonClick(); });
    resize(256 + 2 * BorderWidth(), 192 + 2 * BorderWidth());
}

void TButtonDialog::OKButtonClick() {
    try {
        bool accept = true;
        ConfirmOK(accept);
        if (accept)
            done(mrOK);
    } catch (const std::exception& error) {
        GUI::Platform::Qt::ReportException(error);
    }
}

void TButtonDialog::showEvent(QShowEvent* event) {
    if (!m_tabOrderSet) {
        m_tabOrderSet = true;
        putRowLastInTabOrder();
    }
    TDialogBase::showEvent(event);
}

void TButtonDialog::putRowLastInTabOrder() {
    QWidget* previous = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w != bpModalResult && !bpModalResult->isAncestorOf(w))
            previous = w;
    for (QWidget* child : bpModalResult->TabChain()) {
        if (previous)
            QWidget::setTabOrder(previous, child);
        previous = child;
    }
}
