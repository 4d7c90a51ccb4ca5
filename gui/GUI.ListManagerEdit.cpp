#include "GUI.ListManagerEdit.h"

#include "Common.Lang.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.Types.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

std::string trimmedText(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

QLineEdit* addNameField(QVBoxLayout* layout) {
    auto* label = new QLabel("List name");
    label->setObjectName("lbListName");
    auto* edit = new QLineEdit;
    edit->setObjectName("edListName");
    edit->setMinimumWidth(472);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addSpacing(8);
    return edit;
}

} // namespace

// ---- Ignored ports ----

TfmIgnoredPortsEdit::TfmIgnoredPortsEdit(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmIgnoredPortsEdit");
    setWindowTitle("Ignored Port List");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edListName = addNameField(layout);
    auto* lbMasks = new QLabel("Ignore ports whose name matches");
    lbMasks->setObjectName("lbMasks");
    meMasks = new QPlainTextEdit;
    meMasks->setObjectName("meMasks");
    meMasks->setLineWrapMode(QPlainTextEdit::NoWrap);
    meMasks->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meMasks->setMinimumHeight(136);
    lbMasks->setBuddy(meMasks);
    layout->addWidget(lbMasks);
    layout->addWidget(meMasks);
    lbHint = new GUI::FormHtmlView::TGlimraHtmlView;
    lbHint->setObjectName("lbHint");
    lbHint->SetAutoSize(true);
    // HTML labels are not translated with the form.
    lbHint->SetCaption(GUI::FormHtmlView::TextToHtml(
        translate("One mask per line, wildcards are supported, case is ignored. Example: wan*")));
    layout->addWidget(lbHint);
}

void TfmIgnoredPortsEdit::LoadFrom(const TIgnoredPortsItem& item) {
    edListName->setText(QString::fromStdString(item.Name));
    std::string lines;
    for (const std::string& mask : Common::Lang::SplitCommaList(item.Masks)) {
        if (!lines.empty())
            lines += "\n";
        lines += mask;
    }
    meMasks->setPlainText(QString::fromStdString(lines));
}

void TfmIgnoredPortsEdit::SaveTo(TIgnoredPortsItem& item) const {
    item.Name = trimmedText(edListName);
    item.SetMasksText(meMasks->toPlainText().toStdString());
}

void TfmIgnoredPortsEdit::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    GUI::Types::RequireValue(edListName, translate("List name"));
    if (meMasks->toPlainText().trimmed().isEmpty())
        throw EInputFailed(translate("Add at least one mask"));
}

// ---- Scan ranges ----

TfmScanRangesEdit::TfmScanRangesEdit(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmScanRangesEdit");
    setWindowTitle("Scan Range List");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edListName = addNameField(layout);
    fmRanges = new TfmRangeInput;
    layout->addWidget(fmRanges);
    layout->addSpacing(8);
    acAddRange = new QAction("Add", this);
    acAddRange->setObjectName("acAddRange");
    acRemoveRange = new QAction("Remove", this);
    acRemoveRange->setObjectName("acRemoveRange");
    const auto row = GUI::ScanRangeInput::AddRangeListRow(layout, acAddRange, acRemoveRange);
    lbRanges = row.List;
    btnAdd = row.Add;
    btnRemove = row.Remove;

    connect(acAddRange, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acAddRangeExecute(); }); });
    connect(acRemoveRange, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acRemoveRangeExecute(); }); });
    connect(lbRanges, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    fmRanges->OnRangeChanged = [this] { UpdateActions(); };
    fmRanges->LoadChoices("");
    UpdateActions();
}

void TfmScanRangesEdit::LoadFrom(const TScanRangesItem& item) {
    edListName->setText(QString::fromStdString(item.Name));
    Ranges = item.Ranges;
    RefreshRanges();
}

void TfmScanRangesEdit::SaveTo(TScanRangesItem& item) const {
    item.Name = trimmedText(edListName);
    item.Ranges = Ranges;
}

void TfmScanRangesEdit::RefreshRanges() {
    lbRanges->clear();
    for (const TIPAddrPair& range : Ranges)
        lbRanges->addItem(QString::fromStdString(GUI::ScanRangeInput::RangeText(range)));
    UpdateActions();
}

void TfmScanRangesEdit::acAddRangeExecute() {
    fmRanges->AddRangeTo(Ranges);
    RefreshRanges();
}

void TfmScanRangesEdit::acRemoveRangeExecute() {
    const int index = lbRanges->currentRow();
    if (index < 0 || size_t(index) >= Ranges.size())
        return;
    Ranges.erase(Ranges.begin() + index);
    RefreshRanges();
}

void TfmScanRangesEdit::UpdateActions() {
    acAddRange->setEnabled(fmRanges->CanAddRange(Ranges));
    acRemoveRange->setEnabled(lbRanges->currentRow() >= 0);
}

void TfmScanRangesEdit::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    GUI::Types::RequireValue(edListName, translate("List name"));
    if (fmRanges->CanAddRange(Ranges)) {
        fmRanges->AddRangeTo(Ranges);
        RefreshRanges();
    }
    if (Ranges.empty())
        throw EInputFailed(translate("Add at least one IP address range"));
}
