// Stand-ins that keep the window usable until the mapping run control lands in this file:
// Go/Stop only moves the run state, and quick connect is read from the frames.

#include "GUI.MainView.h"

#include "GUI.QuickConnectFrame.h"

#include <QComboBox>

void TfmMain::acStartStopExecute() {
    if (RunState == rsRunning) {
        RunState = rsStopping;
        UpdateStatus();
    }
}

bool TfmMain::IsQuickConnect() {
    return pnQuickConnect->isVisible() && !fmSwitchInfo->GetHostName().empty() &&
           (!fmSwitchInfo->GetCommunity().empty() ||
            (!fmSwitchInfo->Enabled() && QuickSwitchAuth.Version == snmpV3 &&
             !QuickSwitchAuth.NeedsAlgorithmProbe() && !QuickRouterAuth.NeedsAlgorithmProbe()));
}

TDeviceItem* TfmMain::CurrentDevice() {
    const int index = cmbDeviceInfo->currentIndex();
    if (index < 0)
        return nullptr;
    const qlonglong device = cmbDeviceInfo->itemData(index).toLongLong();
    TDeviceList& devices = Common::MainData::MainData().Devices;
    if (device < 0 || size_t(device) >= devices.Count())
        return nullptr;
    return &devices[size_t(device)];
}

std::string TfmMain::DeviceComboText() {
    return cmbDeviceInfo->currentText().toStdString();
}

// Until the command line is wired in: the program starts without options.
void TfmMain::ProcessCommandLine() {}
