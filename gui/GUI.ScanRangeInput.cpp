#include "GUI.ScanRangeInput.h"

#include "Common.Lang.h"
#include "GUI.ListManager.h"
#include "GUI.Types.h"
#include "IPEdit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

std::vector<TLocalSubnet> readAdapterSubnets() {
    std::vector<TLocalSubnet> subnets;
    const std::unique_ptr<TIfList> adapters = NetUtil::CreateIfList();
    for (const auto& adapter : adapters->Items) {
        const size_t count = std::min(adapter->IPv4Addresses.size(), adapter->IPv4Masks.size());
        for (size_t i = 0; i < count; ++i)
            subnets.emplace_back(adapter->IPv4Addresses[i], adapter->IPv4Masks[i]);
    }
    return subnets;
}

// Only ranges that can be swept become choices.
bool addChoice(uint32_t first, uint32_t last, TIPAddrPairList& choices,
               std::vector<std::string>& items) {
    const TIPAddrPair range = NetUtil::MakeIPv4Range(first, last);
    if (!Common::NetScan::IsValidScanRange(range))
        return false;
    choices.push_back(range);
    items.push_back(GUI::ScanRangeInput::RangeText(range));
    return true;
}

} // namespace

namespace GUI::ScanRangeInput {

int32_t LastChoice = 0;

std::function<std::vector<TLocalSubnet>()> LocalSubnets = readAdapterSubnets;

std::string RangeText(const TIPAddrPair& range) {
    return NetUtil::IPAddrToStr(range.First) + " - " + NetUtil::IPAddrToStr(range.Last);
}

TRangeListRow AddRangeListRow(QBoxLayout* layout, QAction* add, QAction* remove) {
    auto* row = new QHBoxLayout;
    TRangeListRow made{new QListWidget, new QPushButton("Add"), new QPushButton("Remove")};
    made.List->setObjectName("lbRanges");
    made.List->setToolTip("Ranges to scan");
    made.List->setMinimumHeight(104);
    row->addWidget(made.List, 1);
    auto* buttons = new QVBoxLayout;
    made.Add->setObjectName("btnAdd");
    made.Remove->setObjectName("btnRemove");
    for (auto [button, action] : {std::pair{made.Add, add}, {made.Remove, remove}}) {
        button->setMinimumWidth(80);
        GUI::ListManager::BindButton(button, action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    return made;
}

void FillRangeChoices(const std::string& text, TIPAddrPairList& choices,
                      std::vector<std::string>& items, int32_t& index) {
    index = -1;
    choices.clear();
    items.clear();
    for (const auto& [address, mask] : LocalSubnets()) {
        uint32_t network = 0;
        uint32_t broadcast = 0;
        if (!Common::NetScan::IsUsableHostAddress(address) ||
            !NetUtil::GetSubnetBounds(address, mask, network, broadcast))
            continue;
        uint32_t first = NetUtil::IPv4ToHostOrder(network);
        uint32_t last = NetUtil::IPv4ToHostOrder(broadcast);
        if (first < last) {
            ++first;
            --last;
        }
        if (first <= last)
            addChoice(NetUtil::IPv4ToHostOrder(first), NetUtil::IPv4ToHostOrder(last), choices,
                      items);
    }
    uint32_t host = 0;
    if (!NetUtil::TryStrToIPv4(text, host))
        return;
    const TIPAddr address = NetUtil::IPv4ToIPAddr(host);
    for (size_t i = 0; i < choices.size(); ++i) {
        if (NetUtil::IPAddrInRange(address, choices[i].First, choices[i].Last)) {
            index = int32_t(i);
            return;
        }
    }
    const uint32_t net24 = NetUtil::IPv4ToHostOrder(host) & 0xFFFFFF00u;
    if (addChoice(NetUtil::IPv4ToHostOrder(net24 | 1), NetUtil::IPv4ToHostOrder(net24 | 254),
                  choices, items))
        index = int32_t(choices.size() - 1);
}

} // namespace GUI::ScanRangeInput

using GUI::ScanRangeInput::LastChoice;

TfmRangeInput::TfmRangeInput(QWidget* owner) : QFrame(owner) {
    setObjectName("fmRanges");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbIPFrom = new QLabel("Start IP", this);
    lbIPFrom->setObjectName("lbIPFrom");
    lbIPTo = new QLabel("End IP", this);
    lbIPTo->setObjectName("lbIPTo");
    meAddrLo = new TIPv4Edit(this);
    meAddrLo->setObjectName("meAddrLo");
    meAddrHi = new TIPv4Edit(this);
    meAddrHi->setObjectName("meAddrHi");
    lbIPFrom->setBuddy(meAddrLo);
    lbIPTo->setBuddy(meAddrHi);
    cmbIPInfo = new QComboBox(this);
    cmbIPInfo->setObjectName("cmbIPInfo");
    cmbIPInfo->setMinimumWidth(336);
    layout->addWidget(lbIPFrom, 0, 0);
    layout->addWidget(lbIPTo, 0, 1);
    layout->addWidget(meAddrLo, 1, 0);
    layout->addWidget(meAddrHi, 1, 1);
    layout->addWidget(cmbIPInfo, 2, 0, 1, 2);
    // Only a pick by the user runs the change handler; LoadChoices runs it itself.
    connect(cmbIPInfo, &QComboBox::activated, this, [this] { cmbIPInfoChange(); });
    for (TIPv4Edit* edit : {meAddrLo, meAddrHi})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (OnRangeChanged)
                OnRangeChanged();
        });
}

void TfmRangeInput::LoadChoices(const std::string& text) {
    std::vector<std::string> items;
    int32_t index = -1;
    GUI::ScanRangeInput::FillRangeChoices(text, Choices, items, index);
    cmbIPInfo->clear();
    for (const std::string& item : items)
        cmbIPInfo->addItem(QString::fromStdString(item));
    if (index >= 0)
        cmbIPInfo->setCurrentIndex(index);
    else if (LastChoice >= 0 && LastChoice < cmbIPInfo->count())
        cmbIPInfo->setCurrentIndex(LastChoice);
    else
        cmbIPInfo->setCurrentIndex(-1);
    cmbIPInfoChange();
}

void TfmRangeInput::cmbIPInfoChange() {
    const int index = cmbIPInfo->currentIndex();
    if (index >= 0 && size_t(index) < Choices.size()) {
        LastChoice = index;
        meAddrLo->SetIPAddr(Choices[size_t(index)].First);
        meAddrHi->SetIPAddr(Choices[size_t(index)].Last);
    } else {
        meAddrLo->clear();
        meAddrHi->clear();
    }
}

bool TfmRangeInput::CanAddRange(const TIPAddrPairList& list) const {
    if (meAddrLo->IsEmpty() || meAddrHi->IsEmpty())
        return false;
    const TIPAddrPair range = {meAddrLo->GetIPAddr(), meAddrHi->GetIPAddr()};
    if (NetUtil::IPAddrGreater(range.First, range.Last))
        return false;
    return std::find(list.begin(), list.end(), range) == list.end();
}

void TfmRangeInput::AddRangeTo(TIPAddrPairList& list) const {
    if (meAddrLo->IsEmpty())
        throw EValueNeeded(translate("Start IP"));
    if (meAddrHi->IsEmpty())
        throw EValueNeeded(translate("End IP"));
    const TIPAddrPair range = {meAddrLo->GetIPAddr(), meAddrHi->GetIPAddr()};
    if (!Common::NetScan::IsValidScanRange(range))
        throw EInputFailed(translate("Incorrect IP address range"));
    list.push_back(range);
}
