#include "GUI.DeviceEdit.h"

#include "Common.SNMPInfo.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.DeviceInfo.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManager.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "General.Lang.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <thread>

using GUI::AppStart::Translate;

namespace {

constexpr int32_t kGlyphChevronLeft = 1;
constexpr int32_t kGlyphChevronRight = 2;
constexpr int32_t kGlyphSettings = 6;

QToolButton* speedButton(QWidget* parent, const char* name, int32_t glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    GUI::AccentGlyphs::SetButtonGlyph(button, glyph);
    return button;
}

// Refills a link combo: the no-link entry, then the lists; selects the one of that GUID.
template <class TList>
void fillLinks(QComboBox* combo, std::vector<TGUID>& guids, const std::string& noLink,
               const TList& lists, const TGUID& selected) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    guids.assign(1, TGUID{});
    combo->addItem(QString::fromStdString(noLink));
    int32_t index = 0;
    for (size_t i = 0; i < lists.Count(); ++i) {
        combo->addItem(QString::fromStdString(lists[i].Name));
        guids.push_back(lists[i].Guid);
        if (!selected.IsEmpty() && lists[i].Guid == selected)
            index = int32_t(guids.size() - 1);
    }
    combo->setCurrentIndex(index);
}

TGUID selectedLink(const QComboBox* combo, const std::vector<TGUID>& guids) {
    const int32_t index = combo->currentIndex();
    if (index <= 0 || size_t(index) >= guids.size())
        return TGUID{};
    return guids[size_t(index)];
}

} // namespace

TfmDeviceEdit::TfmDeviceEdit(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmDeviceEdit");
    setWindowTitle("Add/Edit Device");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* frames = new QHBoxLayout;
    frames->setSpacing(4);
    fmSwitchInfo = new TfmAuthInfo(ClientArea);
    fmSwitchInfo->setObjectName("fmSwitchInfo");
    fmRouterInfo = new TfmAuthInfo(ClientArea);
    fmRouterInfo->setObjectName("fmRouterInfo");
    pnCopy = new QWidget(ClientArea);
    pnCopy->setObjectName("pnCopy");
    auto* copy = new QVBoxLayout(pnCopy);
    copy->setContentsMargins(0, 0, 0, 0);
    copy->addStretch(1);
    sbCopySwitchToRouter = speedButton(pnCopy, "sbCopySwitchToRouter", kGlyphChevronRight);
    sbCopyRouterToSwitch = speedButton(pnCopy, "sbCopyRouterToSwitch", kGlyphChevronLeft);
    copy->addWidget(sbCopySwitchToRouter);
    copy->addWidget(sbCopyRouterToSwitch);
    copy->addStretch(1);
    frames->addWidget(fmSwitchInfo, 1);
    frames->addWidget(pnCopy);
    frames->addWidget(fmRouterInfo, 1);
    layout->addLayout(frames, 1);
    layout->addSpacing(12);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    const auto addLabel = [&](const char* caption, const char* name, int row) {
        auto* label = new QLabel(caption, ClientArea);
        label->setObjectName(name);
        fields->addWidget(label, row, 0, 1, 2);
        return label;
    };
    lbDeviceName = addLabel("Device name", "lbDeviceName", 0);
    edDeviceName = new QLineEdit(ClientArea);
    edDeviceName->setObjectName("edDeviceName");
    lbDeviceName->setBuddy(edDeviceName);
    fields->addWidget(edDeviceName, 1, 0, 1, 2);
    fields->setRowMinimumHeight(2, 4);
    const auto addLink = [&](QComboBox*& combo, QToolButton*& button, const char* comboName,
                             const char* buttonName, int row) {
        combo = new QComboBox(ClientArea);
        combo->setObjectName(comboName);
        combo->setMinimumWidth(GUI::DialogBase::Scale(269, this));
        button = speedButton(ClientArea, buttonName, kGlyphSettings);
        fields->addWidget(combo, row, 0);
        fields->addWidget(button, row, 1);
    };
    lbScanRanges = addLabel("Scan ranges", "lbScanRanges", 3);
    addLink(cmbScanRanges, sbScanRanges, "cmbScanRanges", "sbScanRanges", 4);
    lbScanRanges->setBuddy(cmbScanRanges);
    fields->setRowMinimumHeight(5, 4);
    lbIgnoredPorts = addLabel("Ignored ports", "lbIgnoredPorts", 6);
    addLink(cmbIgnoredPorts, sbIgnoredPorts, "cmbIgnoredPorts", "sbIgnoredPorts", 7);
    lbIgnoredPorts->setBuddy(cmbIgnoredPorts);
    fields->setColumnStretch(0, 1);
    layout->addLayout(fields);

    btTestConnection = bpModalResult->AddButton("Test Connection");
    btTestConnection->setObjectName("btTestConnection");

    connect(btTestConnection, &QPushButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { btTestConnectionClick(); }); });
    connect(sbCopySwitchToRouter, &QToolButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { sbCopySwitchToRouterClick(); }); });
    connect(sbCopyRouterToSwitch, &QToolButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { sbCopyRouterToSwitchClick(); }); });
    connect(sbIgnoredPorts, &QToolButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { sbIgnoredPortsClick(); }); });
    connect(sbScanRanges, &QToolButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { sbScanRangesClick(); }); });
    FormCreate();
    LoadLists(TGUID{}, TGUID{});
}

void TfmDeviceEdit::FormCreate() {
    fmSwitchInfo->SetCaption(Translate("Switch parameters"));
    fmRouterInfo->SetCaption(Translate("Router parameters"));
}

void TfmDeviceEdit::LoadLists(const TGUID& ignoredPorts, const TGUID& scanRanges) {
    const TMainData& data = Common::MainData::MainData();
    fillLinks(cmbIgnoredPorts, m_ignoredPortsGuids, Translate("None"), data.IgnoredPorts,
              ignoredPorts);
    fillLinks(cmbScanRanges, m_scanRangesGuids, Translate("Ask when needed"), data.ScanRanges,
              scanRanges);
}

TGUID TfmDeviceEdit::GetIgnoredPortsLink() const {
    return selectedLink(cmbIgnoredPorts, m_ignoredPortsGuids);
}

TGUID TfmDeviceEdit::GetScanRangesLink() const {
    return selectedLink(cmbScanRanges, m_scanRangesGuids);
}

void TfmDeviceEdit::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    GUI::Types::RequireValue(edDeviceName, lbDeviceName->text().toStdString());
    fmSwitchInfo->CheckInput();
    if (!fmRouterInfo->edHostName->text().isEmpty())
        fmRouterInfo->CheckInput();
}

void TfmDeviceEdit::btTestConnectionClick() {
    CheckInput();
    TSNMPBasicDeviceInfo switchInfo, routerInfo;
    fmSwitchInfo->SaveTo(switchInfo.AuthInfo);
    fmRouterInfo->SaveTo(routerInfo.AuthInfo);
    switchInfo.Client->Port = fmSwitchInfo->AgentPort;
    routerInfo.Client->Port = fmRouterInfo->AgentPort;
    std::exception_ptr failures[2];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        auto query = [&](int32_t index) {
            try {
                TSNMPBasicDeviceInfo* info = nullptr;
                if (index == 0)
                    info = &switchInfo;
                else if (index == 1)
                    info = &routerInfo;
                else
                    throw Exception(General::Lang::Format("Unexpected thread index %d", {index}));
                if (!info->AuthInfo.HostName.empty())
                    info->Query(nullptr);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        };
        std::jthread router(query, 1);
        std::jthread device(query, 0);
    }
    QApplication::restoreOverrideCursor();
    for (const auto& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    if (!switchInfo.HasResults() && !routerInfo.HasResults()) {
        GUI::Common::ShowError(Translate("Unable to connect to the device"));
        return;
    }
    TfmDeviceInfo info(this);
    if (switchInfo.HasResults())
        info.AddSystemInfo(lgSwitch, switchInfo);
    if (routerInfo.HasResults())
        info.AddSystemInfo(lgRouter, routerInfo);
    info.exec();
}

void TfmDeviceEdit::copyCredentials(TfmAuthInfo& source, TfmAuthInfo& target) {
    if (!GUI::Common::AskYesNoFmt(Translate("Copy %s to %s?"),
                                  {source.GetCaption(), target.GetCaption()}, Translate("Copy"),
                                  Translate("Cancel")))
        return;
    TSNMPAuthInfo scratch;
    source.SaveTo(scratch);
    target.LoadFrom(scratch);
}

void TfmDeviceEdit::sbCopySwitchToRouterClick() {
    copyCredentials(*fmSwitchInfo, *fmRouterInfo);
}

void TfmDeviceEdit::sbCopyRouterToSwitchClick() {
    copyCredentials(*fmRouterInfo, *fmSwitchInfo);
}

void TfmDeviceEdit::sbIgnoredPortsClick() {
    const TGUID selected = GetIgnoredPortsLink();
    TfmIgnoredPortsManager manager(this);
    if (manager.exec() != QDialog::Accepted)
        return;
    manager.SaveLists();
    LoadLists(selected, GetScanRangesLink());
}

void TfmDeviceEdit::sbScanRangesClick() {
    const TGUID selected = GetScanRangesLink();
    TfmScanRangesManager manager(this);
    if (manager.exec() != QDialog::Accepted)
        return;
    manager.SaveLists();
    LoadLists(GetIgnoredPortsLink(), selected);
}
