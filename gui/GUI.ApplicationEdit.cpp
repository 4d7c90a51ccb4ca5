#include "GUI.ApplicationEdit.h"

#include "GUI.AppStart.h"
#include "GUI.FormHtmlView.h"
#include "GUI.Types.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using GUI::AppStart::Translate;

TfmApplicationEdit::TfmApplicationEdit(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmApplicationEdit");
    setWindowTitle("Add/Edit Application");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto addField = [&](const char* caption, QLineEdit* edit, const char* name) {
        auto* label = new QLabel(caption);
        label->setBuddy(edit);
        edit->setObjectName(name);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addSpacing(8);
    };
    edAppName = new QLineEdit;
    edAppName->setMinimumWidth(GUI::DialogBase::Scale(360, this));
    addField("Application name", edAppName, "edAppName");
    edShortCut = new QLineEdit;
    edShortCut->setReadOnly(true);
    edShortCut->installEventFilter(this);
    addField("Shortcut", edShortCut, "edShortCut");
    edCmdLine = new QLineEdit;
    addField("Command line", edCmdLine, "edCmdLine");
    lbParams = new GUI::FormHtmlView::TGlimraHtmlView;
    lbParams->setObjectName("lbParams");
    lbParams->SetAutoSize(true);
    // HTML labels are not translated with the form, so their text is translated here.
    lbParams->SetCaption(GUI::AppStart::Translate(
        "Use %0 as IP address or [Column name] to refer to any column. Use "
        "{Param name} for user prompt."));
    layout->addWidget(lbParams);
}

std::string TfmApplicationEdit::AppName() const {
    return edAppName->text().toStdString();
}

void TfmApplicationEdit::SetAppName(const std::string& name) {
    edAppName->setText(QString::fromStdString(name));
}

std::string TfmApplicationEdit::CmdLine() const {
    return edCmdLine->text().toStdString();
}

void TfmApplicationEdit::SetCmdLine(const std::string& commandLine) {
    edCmdLine->setText(QString::fromStdString(commandLine));
}

TShortCut TfmApplicationEdit::ShortCut() const {
    return edShortCut->text().isEmpty() ? 0 : m_shortCut;
}

void TfmApplicationEdit::SetShortCut(TShortCut shortCut) {
    m_shortCut = shortCut;
    edShortCut->setText(QString::fromStdString(GUI::ShortCuts::ShortCutToText(shortCut)));
}

void TfmApplicationEdit::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    GUI::Types::RequireValue(edAppName, Translate("Application name"));
    GUI::Types::RequireValue(edCmdLine, Translate("Command line"));
}

bool TfmApplicationEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edShortCut && event->type() == QEvent::KeyPress)
        return edShortCutKeyDown(static_cast<QKeyEvent*>(event));
    return TfmBaseDialogWithButtons::eventFilter(watched, event);
}

bool TfmApplicationEdit::edShortCutKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false; // the focus moves on
    case Qt::Key_Delete:
        SetShortCut(0);
        return true;
    default:
        SetShortCut(GUI::ShortCuts::ShortCutOf(event->key(), event->modifiers()));
        return true;
    }
}
