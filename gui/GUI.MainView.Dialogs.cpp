// The main window's commands that open dialogs: settings, device information, device and
// list managers, the MAC address database, About and the comment dialog.

#include "GUI.MainView.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Lang.h"
#include "GUI.About.h"
#include "GUI.AppStart.h"
#include "GUI.DeviceManager.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.HWDB.h"
#include "GUI.ListManager.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.Settings.h"
#include "GUI.WaitDialog.h"
#include "Nodique.Core.h"
#include "GUI.TreeFit.h"

#include <QLineEdit>

#include <algorithm>
#include <cctype>

namespace {

bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

// Replaces the comment of Key (any case) or adds one.
void storeComment(TCommentList& comments, const std::string& key, const std::string& text) {
    const std::string line = key + "=" + text;
    for (std::string& existing : comments.Lines) {
        const size_t equals = existing.find('=');
        if (equals != std::string::npos && sameKey(existing.substr(0, equals), key)) {
            existing = line;
            return;
        }
    }
    comments.Lines.push_back(line);
}

// The twelve upper-case hex digits of a MAC.
std::string macKey(const THWAddr& mac) {
    static const char digits[] = "0123456789ABCDEF";
    std::string key;
    for (const uint8_t byte : mac.Bytes) {
        key += digits[byte >> 4];
        key += digits[byte & 15];
    }
    return key;
}

} // namespace

// ---- Settings dialog ---------------------------------------------------------------------

void TfmMain::acSettingsExecute() {
    std::function<bool(TfmSettings&)> show;
    if (OnRunDialog)
        show = [this](TfmSettings& form) { return OnRunDialog(form) == QDialog::Accepted; };
    GUI::Settings::ExecuteSettings(*this, show);
}

// ---- Device information -------------------------------------------------------------------

void TfmMain::acGetInfoExecute() {
    if (IsQuickConnect()) {
        TDeviceItem device;
        // Typed targets carry no version yet, so the query tries SNMPv2c, then SNMPv1.
        const bool typed = fmSwitchInfo->Enabled() && fmRouterInfo->Enabled();
        if (typed) {
            device.Switch.HostName = fmSwitchInfo->GetHostName();
            device.Switch.Community = fmSwitchInfo->GetCommunity();
            device.Router.HostName = fmRouterInfo->GetHostName();
            device.Router.Community = fmRouterInfo->GetCommunity();
        } else {
            device.Switch.Assign(QuickSwitchAuth);
            device.Router.Assign(QuickRouterAuth);
        }
        QueryDeviceInfo(device, typed);
    } else if (TDeviceItem* device = CurrentDevice()) {
        QueryDeviceInfo(*device, false);
    }
}

void TfmMain::acSwitchInfoExecute() {
    PArborixNode node = tree().GetFirstSelected();
    TDeviceItem* device = nullptr;
    if (node && Common::MainData::MainData().Devices.FindByGuid(NodeKey(node).Guid, device))
        QueryDeviceInfo(*device, false);
}

// ---- Device and list managers -------------------------------------------------------------

void TfmMain::acManageDevicesExecute() {
    TfmDeviceManager dialog(this);
    if (TDeviceItem* device = CurrentDevice())
        dialog.SelectDeviceByGuid(device->Guid);
    else if (cmbDeviceInfo->currentIndex() >= 0)
        dialog.SelectGroupByName(DeviceComboText()); // a group line shows the group's name
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    RefreshDeviceCombo();
    if (Settings)
        SaveSettings(*Settings);
}

void TfmMain::acIgnoredPortsExecute() {
    TfmIgnoredPortsManager manager(this);
    if (runDialog(manager) != QDialog::Accepted)
        return;
    manager.SaveLists();
    if (Settings)
        SaveSettings(*Settings);
}

void TfmMain::acScanRangesExecute() {
    TfmScanRangesManager manager(this);
    if (runDialog(manager) != QDialog::Accepted)
        return;
    manager.SaveLists();
    if (Settings)
        SaveSettings(*Settings);
}

// ---- MAC address database, About ----------------------------------------------------------

void TfmMain::acHWDBExecute() {
    TfmHWDB dialog(this);
    runDialog(dialog);
}

void TfmMain::acHWHistoryExecute() {
    const std::vector<TMappingItem*> items =
        SelectedItems([](const TMappingItem& item) { return item.MAC != THWAddr(); });
    if (items.empty())
        return;
    TfmHWDB dialog(this);
    if (OnRunDialog) {
        dialog.edMac->setText(
            QString::fromStdString(Common::Reporting::FormatHWAddr(items.front()->MAC)));
        dialog.FilterMacs(dialog.edMac->text().toStdString());
        OnRunDialog(dialog);
        return;
    }
    dialog.ShowForMac(items.front()->MAC);
}

void TfmMain::acAboutExecute() {
    TfmAbout dialog(this);
    runDialog(dialog);
}

// ---- Comments -----------------------------------------------------------------------------

void TfmMain::acAddCommentExecute() {
    TArborixStringTree& tree = this->tree();
    const size_t selected = selectedRows();
    if (selected == 0)
        return;
    TSelectedCommentList ports, macs, addresses;
    std::vector<std::string> portTexts, macTexts, addressTexts;
    ports.Kind = 0;
    macs.Kind = 1;
    addresses.Kind = 2;
    for (PArborixNode node = tree.GetFirstSelected(); node; node = tree.GetNextSelected(node)) {
        if (!IsPortNode(node))
            continue;
        const TLineInfo key = NodeKey(node);
        portTexts.push_back(NodeList(node)->IfDescr);
        ports.Keys.push_back(std::to_string(uint32_t(key.Port)) + "@" +
                             GetSwitchHostForGuid(key.Guid));
    }
    for (TMappingItem* item : SelectedItems()) {
        if (item->MAC != THWAddr()) {
            macTexts.push_back(item->GetHWAddrText());
            macs.Keys.push_back(macKey(item->MAC));
        }
        if (!NetUtil::IsEmptyAddr(item->IPAddr)) {
            addressTexts.push_back(NetUtil::IPAddrToStr(item->IPAddr));
            addresses.Keys.push_back(addressTexts.back());
        }
    }
    TfmAddComment dialog(this);
    TCommentList& comments = Common::Reporting::Comments();
    bool offered = false;
    for (const auto& choice : {std::pair{&ports, &portTexts}, std::pair{&macs, &macTexts},
                               std::pair{&addresses, &addressTexts}}) {
        TSelectedCommentList& list = *choice.first;
        if (list.Keys.size() != selected)
            continue;
        if (list.Keys.size() == 1)
            list.Comment = comments.Value(list.Keys.front());
        dialog.AddChoice(Common::Lang::JoinWithBullets(*choice.second), list);
        offered = true;
    }
    if (!offered)
        return;
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const TSelectedCommentList* target = dialog.SelectedTarget();
    if (!target)
        return;
    const std::string text = dialog.CommentText();
    for (const std::string& key : target->Keys)
        storeComment(comments, key, text);
    if (Settings)
        SaveSettings(*Settings);
    stMainView->viewport()->update();
}

// ---- Online device recognition ------------------------------------------------------------

void TfmMain::RecogniseDevices() {
    TNodique* client = GUI::MainView::Identification();
    if (!client)
        return;
    TBatchList batch;
    TArborixStringTree& tree = this->tree();
    // Device rows and the single device of port rows, in the tree's order.
    for (PArborixNode node = tree.GetFirst(); node; node = node->NextSibling) {
        const TMappingList* list = NodeList(node);
        for (const auto& item : list->Items)
            if (item->MAC != THWAddr())
                batch.Add(std::make_unique<TBatchItem>(item->MAC, item->IPAddr, item->Name));
    }
    if (batch.Count() == 0)
        return;
    TWaitDialog wait([client, &batch](TWaitThread&) { client->Identify(batch); },
                     GUI::FormHtmlView::TextToHtml(
                         GUI::AppStart::Translate("Online device recognition...")));
    wait.Execute();
    stMainView->viewport()->update();
}
