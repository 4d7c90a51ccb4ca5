// The main window's topology command.

#include "GUI.MainView.h"

#include "GUI.TopologyView.h"

#include <QComboBox>

void TfmMain::acTopologyMapExecute() {
    GUI::TopologyView::OpenTopologyMap(
        this, TopologyWindow, *Results, Common::MainData::MainData().Devices,
        [this](const TLineInfo& key, std::string& name) { name = GetSwitchHost(key); },
        [this](const TGUID& guid) { SelectDeviceByGuid(guid); });
}

void TfmMain::SelectDeviceByGuid(const TGUID& Guid) {
    const TDeviceList& devices = Common::MainData::MainData().Devices;
    for (int i = 0; i < cmbDeviceInfo->count(); ++i) {
        const qlonglong index = cmbDeviceInfo->itemData(i).toLongLong();
        if (index >= 0 && size_t(index) < devices.Count() && devices[size_t(index)].Guid == Guid) {
            cmbDeviceInfo->setCurrentIndex(i);
            UpdateActions();
            return;
        }
    }
}

void TfmMain::CloseTopologyWindow() {
    if (TopologyWindow)
        delete TopologyWindow.data();
}
