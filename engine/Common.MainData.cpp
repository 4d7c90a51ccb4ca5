#include "Common.MainData.h"

#include "Common.DataProtection.h"
#include "Common.Lang.h"

#include <algorithm>

namespace Protection = Common::DataProtection;

void TNamedGuidItem::AssignTo(TNamedGuidItem& target) const {
    target.Guid = Guid;
    target.Name = Name;
}

void TIgnoredPortsItem::SetMasksText(const std::string& text) {
    Masks = Common::Lang::NormalizeCommaList(text);
}

int32_t TIgnoredPortsItem::GetMaskCount() const {
    return int32_t(Common::Lang::SplitCommaList(Masks).size());
}

void TIgnoredPortsItem::AssignTo(TNamedGuidItem& target) const {
    TNamedGuidItem::AssignTo(target);
    if (auto* ports = dynamic_cast<TIgnoredPortsItem*>(&target))
        ports->SetMasksText(Masks);
}

void TScanRangesItem::AssignTo(TNamedGuidItem& target) const {
    TNamedGuidItem::AssignTo(target);
    if (auto* ranges = dynamic_cast<TScanRangesItem*>(&target))
        ranges->Ranges = Ranges;
}

template <class T> T* TGuidIndexedList<T>::Add(std::unique_ptr<T> item) {
    if (m_uniqueGuids && m_index.count(item->Guid))
        throw EMainDataError("Duplicate device GUID " + Guid::GuidToString(item->Guid));
    T* raw = item.get();
    m_items.push_back(std::move(item));
    m_index[raw->Guid] = raw;
    return raw;
}

template <class T> void TGuidIndexedList<T>::Delete(size_t index) {
    auto it = m_index.find(m_items[index]->Guid);
    if (it != m_index.end() && it->second == m_items[index].get())
        m_index.erase(it);
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
}

template <class T> void TGuidIndexedList<T>::Clear() {
    m_index.clear();
    m_items.clear();
}

template <class T> bool TGuidIndexedList<T>::FindByGuid(const TGUID& guid, T*& item) const {
    auto it = m_index.find(guid);
    item = it == m_index.end() ? nullptr : it->second;
    return item != nullptr;
}

template class TGuidIndexedList<TIgnoredPortsItem>;
template class TGuidIndexedList<TScanRangesItem>;
template class TGuidIndexedList<TDeviceItem>;

static void readGuid(const TCustomIniFile& ini, const std::string& section, const std::string& key,
                     TGUID& guid) {
    TGUID parsed;
    if (Guid::TryStringToGuid(ini.ReadString(section, key, ""), parsed))
        guid = parsed;
}

// ---- ignored ports ----

void TIgnoredPortsList::LoadFromIni(const TCustomIniFile& ini) {
    Clear();
    int32_t count = ini.ReadCount("IgnoredPorts", "Count");
    for (int32_t i = 0; i < count; ++i) {
        std::string list = "List" + std::to_string(i);
        auto item = std::make_unique<TIgnoredPortsItem>();
        item->Name = ini.ReadString("IgnoredPorts", list + "Name", "");
        item->SetMasksText(ini.ReadString("IgnoredPorts", list + "Masks", ""));
        readGuid(ini, "IgnoredPorts", list + "Guid", item->Guid);
        Add(std::move(item));
    }
}

void TIgnoredPortsList::SaveToIni(TCustomIniFile& ini) const {
    ini.EraseSection("IgnoredPorts");
    ini.WriteInteger("IgnoredPorts", "Count", int32_t(Count()));
    for (size_t i = 0; i < Count(); ++i) {
        std::string list = "List" + std::to_string(i);
        ini.WriteString("IgnoredPorts", list + "Guid", Guid::GuidToString((*this)[i].Guid));
        ini.WriteString("IgnoredPorts", list + "Name", (*this)[i].Name);
        ini.WriteString("IgnoredPorts", list + "Masks", (*this)[i].Masks);
    }
}

// ---- scan ranges ----

static bool parseRange(const std::string& text, TIPAddrPair& range) {
    size_t dash = text.find('-');
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos)
        return false;
    uint32_t first, last;
    if (!NetUtil::TryStrToIPv4(text.substr(0, dash), first) ||
        !NetUtil::TryStrToIPv4(text.substr(dash + 1), last))
        return false;
    range = NetUtil::MakeIPv4Range(first, last);
    return true;
}

void TScanRangesList::LoadFromIni(const TCustomIniFile& ini) {
    Clear();
    int32_t count = ini.ReadCount("ScanRanges", "Count");
    for (int32_t i = 0; i < count; ++i) {
        std::string list = "List" + std::to_string(i);
        auto item = std::make_unique<TScanRangesItem>();
        item->Name = ini.ReadString("ScanRanges", list + "Name", "");
        readGuid(ini, "ScanRanges", list + "Guid", item->Guid);
        int32_t ranges = ini.ReadCount("ScanRanges", list + "RangeCount");
        for (int32_t k = 0; k < ranges; ++k) {
            TIPAddrPair range;
            if (parseRange(ini.ReadString("ScanRanges", list + "Range" + std::to_string(k), ""),
                           range))
                item->Ranges.push_back(range);
        }
        Add(std::move(item));
    }
}

void TScanRangesList::SaveToIni(TCustomIniFile& ini) const {
    ini.EraseSection("ScanRanges");
    ini.WriteInteger("ScanRanges", "Count", int32_t(Count()));
    for (size_t i = 0; i < Count(); ++i) {
        const TScanRangesItem& item = (*this)[i];
        std::string list = "List" + std::to_string(i);
        ini.WriteString("ScanRanges", list + "Guid", Guid::GuidToString(item.Guid));
        ini.WriteString("ScanRanges", list + "Name", item.Name);
        ini.WriteInteger("ScanRanges", list + "RangeCount", int32_t(item.Ranges.size()));
        for (size_t k = 0; k < item.Ranges.size(); ++k)
            ini.WriteString("ScanRanges", list + "Range" + std::to_string(k),
                            NetUtil::IPAddrToStr(item.Ranges[k].First) + "-" +
                                NetUtil::IPAddrToStr(item.Ranges[k].Last));
    }
}

// ---- devices ----

TDeviceItem::TDeviceItem() {
    for (TSNMPAuthInfo* target : {&Switch, &Router}) {
        target->AuthType = snmpAuthAuto;
        target->PrivType = snmpPrivAuto;
    }
}

std::string TDeviceItem::ToString() const {
    std::string text = Name + " [" + Switch.HostName;
    if (!Router.HostName.empty())
        text += " / " + Router.HostName;
    return text + "]";
}

void TDeviceItem::AssignTo(TDeviceItem& target) const {
    target.Guid = Guid;
    target.Name = Name;
    target.Group = Group;
    target.IgnoredPorts = IgnoredPorts;
    target.ScanRanges = ScanRanges;
    target.Switch.Assign(Switch);
    target.Router.Assign(Router);
    target.KeptSecrets = KeptSecrets;
}

namespace {

void readTarget(const TCustomIniFile& ini, const std::string& prefix, const std::string& role,
                int32_t version, TSNMPAuthInfo& target, TDeviceItem& device,
                std::vector<std::string>& warnings) {
    auto key = [&](const char* name) { return prefix + role + name; };
    auto readSecret = [&](const char* name, std::string& value) {
        std::string stored = ini.ReadString("Devices", key(name), "");
        if (Protection::UnprotectText(stored, value) == Protection::urDamaged) {
            device.KeptSecrets[role + name] = stored;
            warnings.push_back("The stored " + role + name + " of device \"" + device.Name +
                               "\" cannot be decrypted and is not used");
        }
    };
    target.Version = TSNMPVersion(ini.ReadInteger("Devices", key("Ver"), 0));
    readSecret("Comm", target.Community);
    target.SecLevel = TSNMPSecLevel(ini.ReadInteger("Devices", key("SecLevel"), 0));
    if (version != 0) {
        target.AuthType = TSNMPAuthType(ini.ReadInteger("Devices", key("AuthType"), 0));
        target.PrivType = TSNMPPrivType(ini.ReadInteger("Devices", key("PrivType"), 0));
    } else {
        static const std::pair<TSNMPAuthType, TSNMPPrivType> kEncTypes[] = {
            {snmpAuthMD5, snmpPrivDES},  {snmpAuthMD5, snmpPriv3DES},  {snmpAuthMD5, snmpPrivAES},
            {snmpAuthSHA1, snmpPrivDES}, {snmpAuthSHA1, snmpPriv3DES}, {snmpAuthSHA1, snmpPrivAES},
        };
        int32_t encType = ini.ReadInteger("Devices", key("EncType"), 0);
        if (encType >= 0 && encType < 6) {
            target.AuthType = kEncTypes[encType].first;
            target.PrivType = kEncTypes[encType].second;
        } else {
            target.AuthType = snmpAuthAuto;
            target.PrivType = snmpPrivAuto;
        }
    }
    target.UserName = ini.ReadString("Devices", key("UserName"), "");
    readSecret("AuthPass", target.AuthPass);
    readSecret("DataPass", target.PrivPass);
    target.ContextName = ini.ReadString("Devices", key("ContName"), "");
    target.HostName = ini.ReadString("Devices", key("HostName"), "");
}

void writeTarget(TCustomIniFile& ini, const std::string& prefix, const std::string& role,
                 const TSNMPAuthInfo& target, const TDeviceItem& device) {
    auto key = [&](const char* name) { return prefix + role + name; };
    auto writeSecret = [&](const char* name, const std::string& value) {
        auto kept = device.KeptSecrets.find(role + name);
        std::string stored;
        if (value.empty() && kept != device.KeptSecrets.end())
            stored = kept->second; // undecryptable: keep it for the key that can read it
        else if (!value.empty())
            stored = Protection::ProtectText(value);
        ini.WriteString("Devices", key(name), stored);
    };
    ini.WriteInteger("Devices", key("Ver"), target.Version);
    writeSecret("Comm", target.Community);
    ini.WriteInteger("Devices", key("SecLevel"), target.SecLevel);
    ini.WriteInteger("Devices", key("AuthType"), target.AuthType);
    ini.WriteInteger("Devices", key("PrivType"), target.PrivType);
    ini.WriteString("Devices", key("UserName"), target.UserName);
    writeSecret("AuthPass", target.AuthPass);
    writeSecret("DataPass", target.PrivPass);
    ini.WriteString("Devices", key("ContName"), target.ContextName);
    ini.WriteString("Devices", key("HostName"), target.HostName);
}

} // namespace

void TDeviceList::LoadFromIni(const TCustomIniFile& ini) {
    Clear();
    LoadWarnings.clear();
    int32_t count = ini.ReadCount("Devices", "Count");
    int32_t version = ini.ReadInteger("Devices", "Version", 0);
    for (int32_t i = 0; i < count; ++i) {
        std::string prefix = "Device" + std::to_string(i);
        auto item = std::make_unique<TDeviceItem>();
        item->Name = ini.ReadString("Devices", prefix + "Name", "");
        item->Group = ini.ReadString("Devices", prefix + "Group", "");
        readGuid(ini, "Devices", prefix + "Guid", item->Guid);
        readTarget(ini, prefix, "Switch", version, item->Switch, *item, LoadWarnings);
        readTarget(ini, prefix, "Router", version, item->Router, *item, LoadWarnings);
        Add(std::move(item));
    }
    int32_t links = ini.ReadCount("DeviceLists", "Count");
    for (int32_t k = 0; k < links; ++k) {
        std::string link = "Link" + std::to_string(k);
        TGUID guid;
        TDeviceItem* device;
        if (!Guid::TryStringToGuid(ini.ReadString("DeviceLists", link + "Device", ""), guid) ||
            !FindByGuid(guid, device))
            continue;
        readGuid(ini, "DeviceLists", link + "IgnoredPorts", device->IgnoredPorts);
        readGuid(ini, "DeviceLists", link + "ScanRanges", device->ScanRanges);
    }
}

void TDeviceList::SaveToIni(TCustomIniFile& ini) const {
    ini.EraseSection("Devices");
    ini.WriteInteger("Devices", "Count", int32_t(Count()));
    for (size_t i = 0; i < Count(); ++i) {
        const TDeviceItem& device = (*this)[i];
        std::string prefix = "Device" + std::to_string(i);
        ini.WriteInteger("Devices", "Version", 1);
        ini.WriteString("Devices", prefix + "Name", device.Name);
        ini.WriteString("Devices", prefix + "Group", device.Group);
        ini.WriteString("Devices", prefix + "Guid", Guid::GuidToString(device.Guid));
        writeTarget(ini, prefix, "Switch", device.Switch, device);
        writeTarget(ini, prefix, "Router", device.Router, device);
    }
    ini.EraseSection("DeviceLists");
    int32_t k = 0;
    for (size_t i = 0; i < Count(); ++i) {
        const TDeviceItem& device = (*this)[i];
        if (device.IgnoredPorts.IsEmpty() && device.ScanRanges.IsEmpty())
            continue;
        std::string link = "Link" + std::to_string(k++);
        ini.WriteString("DeviceLists", link + "Device", Guid::GuidToString(device.Guid));
        if (!device.IgnoredPorts.IsEmpty())
            ini.WriteString("DeviceLists", link + "IgnoredPorts",
                            Guid::GuidToString(device.IgnoredPorts));
        if (!device.ScanRanges.IsEmpty())
            ini.WriteString("DeviceLists", link + "ScanRanges",
                            Guid::GuidToString(device.ScanRanges));
    }
    ini.WriteInteger("DeviceLists", "Count", k);
}

namespace Common::MainData {

TMainData& MainData() {
    static TMainData data;
    return data;
}

} // namespace Common::MainData
