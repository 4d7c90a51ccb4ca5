/*
 * Lets the user put together a list of IP ranges, taken from the local subnets or from the
 * configured scan-range lists, in a modal dialog. The mode switch decides what FillSource puts
 * into the combo box, and AddSelection merges the selected entry into Chosen. Chosen is the real
 * result; the list box is only a picture of it, redrawn by FillRanges after a change. Both fill
 * methods end in UpdateActions, which sets the Add and Remove actions to match the current state.
 * Callers reach the dialog through the ChooseRanges variable, so another function can take its
 * place.
 */
#include "GUI.NetworkScanning.h"

#include "Common.Lang.h"
#include "Common.MainData.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.DialogButtons.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.FormHtmlView.h"
#include "GUI.ListManager.h"
#include "GUI.Platform.Qt.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.SegmentedSwitch.h"
#include "GUI.Types.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// On Cancel the caller's chosen list keeps its old content, while remember is written either way.
bool chooseWithDialog(QWidget* owner, const std::string& host, TIPAddrPairList& chosen,
                      bool& remember) {
    TfmNetworkScanning form(owner, host);
    const bool accepted = form.exec() == mrOK;
    remember = form.RememberChoice();
    if (accepted)
        chosen = form.GetChosen();
    return accepted;
}

} // namespace

GUI::NetworkScanning::TChooseRanges GUI::NetworkScanning::ChooseRanges = chooseWithDialog;

TfmNetworkScanning::TfmNetworkScanning(QWidget* owner, std::string host)
    : TfmBaseDialogWithButtons(owner), Host(std::move(host)) {
    setObjectName("fmNetworkScanning");
    setWindowTitle("Network Scanning");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lbInfo = new GUI::FormHtmlView::TGlimraHtmlView;
    lbInfo->setObjectName("lbInfo");
    lbInfo->setMinimumWidth(336);
    lbInfo->SetAutoSize(true);
    // HTML labels are not translated with the form.
    lbInfo->SetCaption(GUI::FormHtmlView::TextToHtml(
        translate("Choose one or more IP address ranges to scan and match MAC addresses to IP "
                  "addresses.")));
    layout->addWidget(lbInfo);

    swMode = new GUI::SegmentedSwitch::TGlimraSegmentedSwitch;
    swMode->setObjectName("swMode");
    swMode->SetItems({translate("Local ranges"), translate("Configured ranges")});
    layout->addWidget(swMode);

    auto* source = new QHBoxLayout;
    cmbSource = new QComboBox;
    cmbSource->setObjectName("cmbSource");
    sbScanRanges = new QToolButton;
    sbScanRanges->setObjectName("sbScanRanges");
    sbScanRanges->setAutoRaise(true);
    GUI::AccentGlyphs::SetButtonGlyph(sbScanRanges, 6);
    source->addWidget(cmbSource, 1);
    source->addWidget(sbScanRanges);
    layout->addLayout(source);

    acAdd = new QAction("Add", this);
    acAdd->setObjectName("acAdd");
    acRemove = new QAction("Remove", this);
    acRemove->setObjectName("acRemove");
    const auto row = GUI::ScanRangeInput::AddRangeListRow(layout, acAdd, acRemove);
    lbRanges = row.List;
    btnAdd = row.Add;
    btnRemove = row.Remove;
    cbRememberChoice = new QCheckBox("Remember my choice for this session");
    cbRememberChoice->setObjectName("cbRememberChoice");
    layout->addWidget(cbRememberChoice);

    connect(acAdd, &QAction::triggered, this, [this] { GUI::Platform::Qt::Guarded([this] { acAddExecute(); }); });
    connect(acRemove, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acRemoveExecute(); }); });
    swMode->OnChange = [this](void*) { GUI::Platform::Qt::Guarded([this] { FillSource(); }); };
    connect(sbScanRanges, &QToolButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { sbScanRangesClick(); }); });
    connect(cmbSource, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    connect(lbRanges, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });

    // Starts on the configured lists as soon as one exists. FillSource is called explicitly
    // afterwards, so the combo box gets filled even when this leaves the switch where it was.
    SetMode(Common::MainData::MainData().ScanRanges.Count() > 0 ? smConfiguredRanges
                                                                : smLocalRanges);
    FillSource();
    FillRanges();
}

TfmNetworkScanning::~TfmNetworkScanning() = default;

int32_t TfmNetworkScanning::Mode() const {
    // An item index other than the configured one, such as -1 for no selection, counts as local
    // ranges.
    return swMode->ItemIndex() == smConfiguredRanges ? smConfiguredRanges : smLocalRanges;
}

void TfmNetworkScanning::SetMode(int32_t mode) {
    swMode->SetItemIndex(mode == smConfiguredRanges ? smConfiguredRanges : smLocalRanges);
}

bool TfmNetworkScanning::RememberChoice() const {
    return cbRememberChoice->isChecked();
}

void TfmNetworkScanning::FillSource() {
    int32_t index = -1;
    {
        // Clearing and refilling would emit currentIndexChanged and run UpdateActions against a
        // half-filled combo box. Signals stay blocked until the index is set, then UpdateActions
        // runs once at the end.
        const QSignalBlocker blocker(cmbSource);
        cmbSource->clear();
        if (Mode() == smLocalRanges) {
            std::vector<std::string> items;
            // Row i of the combo box stands for LocalRanges[i]; AddSelection relies on that, so
            // items must be added in this order with none skipped.
            GUI::ScanRangeInput::FillRangeChoices(Host, LocalRanges, items, index);
            for (const std::string& item : items)
                cmbSource->addItem(qs(item));
        } else {
            const TScanRangesList& lists = Common::MainData::MainData().ScanRanges;
            // The GUID travels as item data, so AddSelection finds the list again by identity and
            // not by its name or position.
            for (size_t i = 0; i < lists.Count(); ++i)
                cmbSource->addItem(qs(lists[i].Name), qs(Guid::GuidToString(lists[i].Guid)));
        }
        const bool configured = Mode() == smConfiguredRanges;
        // The enabled state is taken before the hint row is added. With no lists the count is 0,
        // the box is disabled, and only then does it get its one row; AddSelection checks
        // isEnabled, so the hint can't be taken for a list.
        cmbSource->setEnabled(cmbSource->count() > 0);
        sbScanRanges->setEnabled(configured);
        if (configured && !cmbSource->isEnabled())
            cmbSource->addItem(qs(translate("No lists defined - add them in Scan Ranges")));
        cmbSource->setCurrentIndex(index >= 0 ? index : 0);
    }
    UpdateActions();
}

// Row i must stay Chosen[i], because acRemoveExecute erases by row number.
void TfmNetworkScanning::FillRanges() {
    lbRanges->clear();
    for (const TIPAddrPair& range : Chosen)
        lbRanges->addItem(qs(GUI::ScanRangeInput::RangeText(range)));
    UpdateActions();
}

// With doAdd false this is a dry run that changes nothing, which UpdateActions uses to decide
// whether Add makes sense. Example: with A chosen and a list of A and B selected, both calls
// return true, but only doAdd true appends B; after that both return false.
bool TfmNetworkScanning::AddSelection(bool doAdd) {
    const int index = cmbSource->currentIndex();
    if (!cmbSource->isEnabled() || index < 0)
        return false;
    TIPAddrPairList selected;
    if (Mode() == smLocalRanges) {
        if (size_t(index) < LocalRanges.size())
            selected.push_back(LocalRanges[size_t(index)]);
    } else {
        TScanRangesItem* list = nullptr;
        const TGUID guid = Guid::StringToGuid(cmbSource->itemData(index).toString().toStdString());
        // A GUID that is no longer found leaves selected empty, so the result is false.
        if (Common::MainData::MainData().ScanRanges.FindByGuid(guid, list))
            selected = list->Ranges;
    }
    bool added = false;
    for (const TIPAddrPair& range : selected) {
        if (std::find(Chosen.begin(), Chosen.end(), range) != Chosen.end())
            continue;
        added = true;
        if (doAdd)
            Chosen.push_back(range);
    }
    return added;
}

void TfmNetworkScanning::acAddExecute() {
    if (AddSelection(true))
        FillRanges();
}

void TfmNetworkScanning::acRemoveExecute() {
    const int index = lbRanges->currentRow();
    if (index < 0 || size_t(index) >= Chosen.size())
        return;
    Chosen.erase(Chosen.begin() + index);
    FillRanges();
}

// Cancelling the manager changes nothing here. After OK the lists are saved first, then the source
// is refilled even if the mode stays the same, since names and entries may differ. Ranges already
// in Chosen are copies and don't follow edits to their list.
void TfmNetworkScanning::sbScanRangesClick() {
    TfmScanRangesManager manager(this);
    if (manager.exec() != mrOK)
        return;
    manager.SaveLists();
    if (Common::MainData::MainData().ScanRanges.Count() > 0)
        SetMode(smConfiguredRanges);
    FillSource();
}

// Needs the combo box, the list box and both actions to exist, so the constructor creates them
// before the first fill.
void TfmNetworkScanning::UpdateActions() {
    acAdd->setEnabled(AddSelection(false));
    acRemove->setEnabled(lbRanges->currentRow() >= 0);
}

// The combo box entry is taken only when Chosen is empty, so a user can pick one entry and press
// OK without Add. Once something was added, an entry that is merely selected is left out. The
// exception is thrown when that fallback yields nothing either, for example with the combo box
// disabled.
void TfmNetworkScanning::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    if (Chosen.empty())
        AddSelection(true);
    if (Chosen.empty())
        throw EInputFailed(translate("Choose at least one IP address range"));
}
