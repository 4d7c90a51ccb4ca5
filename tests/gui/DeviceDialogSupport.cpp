/*
 * Builds test devices and, through a scope object, takes over the process-wide device list, SNMPv3
 * credentials and key folder. While the scope lives, devices handed to it become the global list,
 * and the list can be read back as name and group pairs. Two scopes must not overlap, as they
 * share the same globals.
 */
#include "DeviceDialogSupport.h"

#include "Common.DataProtection.h"
#include "GUI.SNMPv3Frame.h"

namespace DeviceDialogSupport {

std::unique_ptr<TDeviceItem> MakeDevice(const std::string& name, const std::string& group,
                                        const std::string& switchHost,
                                        const std::string& routerHost) {
    auto device = std::make_unique<TDeviceItem>();
    device->Name = name;
    device->Group = group;
    device->Switch.HostName = switchHost;
    device->Switch.Version = snmpV2c;
    device->Switch.Community = "public";
    if (!routerHost.empty()) {
        device->Router.HostName = routerHost;
        device->Router.Version = snmpV2c;
        device->Router.Community = "public";
    }
    return device;
}

// The old key folder is read before the body redirects it. Dir is declared ahead of m_keyFolder,
// so the temporary folder already exists.
TDeviceDataScope::TDeviceDataScope() : m_keyFolder(Common::DataProtection::KeyFolder()) {
    Common::DataProtection::SetKeyFolder(Dir.File("keys"));
    Common::MainData::MainData().Devices.Clear();
    GUI::SNMPv3Frame::SNMPv3Creds().Clear();
}

// Dir is destroyed after this body, so its folder outlasts the redirected key path.
TDeviceDataScope::~TDeviceDataScope() {
    Common::MainData::MainData().Devices.Clear();
    GUI::SNMPv3Frame::SNMPv3Creds().Clear();
    Common::DataProtection::SetKeyFolder(m_keyFolder);
}

void TDeviceDataScope::SetDevices(std::vector<std::unique_ptr<TDeviceItem>> devices) {
    TDeviceList& list = Common::MainData::MainData().Devices;
    list.Clear();
    for (auto& device : devices)
        list.Add(std::move(device));
}

std::vector<std::pair<std::string, std::string>> TDeviceDataScope::DeviceNames() const {
    std::vector<std::pair<std::string, std::string>> names;
    const TDeviceList& list = Common::MainData::MainData().Devices;
    for (size_t i = 0; i < list.Count(); ++i)
        names.emplace_back(list[i].Name, list[i].Group);
    return names;
}

} // namespace DeviceDialogSupport
