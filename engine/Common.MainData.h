#pragma once
// The user's network as the GUI keeps it: the device list (switch/router pairs with their
// credentials), named ignored-port lists and named IPv4 scan-range lists, stored in the
// settings file with communities and passwords protected.

#include "Common.Config.h"
#include "Common.SNMPCore.h"
#include "Guid.h"
#include "NetUtil.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class EMainDataError : public Exception {
public:
    using Exception::Exception;
};

class TNamedGuidItem {
public:
    virtual ~TNamedGuidItem() = default;
    // Copies Guid and Name, so a copy keeps the identity of its source.
    virtual void AssignTo(TNamedGuidItem& target) const;

    TGUID Guid = Guid::NewGuid();
    std::string Name;
};

class TIgnoredPortsItem : public TNamedGuidItem {
public:
    // Stores the masks split at commas and line ends, trimmed, empty ones dropped, joined by ",".
    void SetMasksText(const std::string& text);
    int32_t GetMaskCount() const;
    void AssignTo(TNamedGuidItem& target) const override;

    std::string Masks;
};

class TScanRangesItem : public TNamedGuidItem {
public:
    void AssignTo(TNamedGuidItem& target) const override;

    TIPAddrPairList Ranges; // IPv4, first and last address
};

// An owning list with an index by GUID. Adding an item whose GUID is indexed replaces the
// index entry (the lists of names) or throws (the device list).
template <class T> class TGuidIndexedList {
public:
    T* Add(std::unique_ptr<T> item);
    // Removes and frees the item at index.
    void Delete(size_t index);
    void Clear();
    bool FindByGuid(const TGUID& guid, T*& item) const;
    size_t Count() const { return m_items.size(); }
    T& operator[](size_t index) const { return *m_items[index]; }

protected:
    bool m_uniqueGuids = false;

private:
    std::vector<std::unique_ptr<T>> m_items;
    std::map<TGUID, T*> m_index;
};

class TIgnoredPortsList : public TGuidIndexedList<TIgnoredPortsItem> {
public:
    void LoadFromIni(const TCustomIniFile& ini);
    void SaveToIni(TCustomIniFile& ini) const;
};

class TScanRangesList : public TGuidIndexedList<TScanRangesItem> {
public:
    void LoadFromIni(const TCustomIniFile& ini);
    void SaveToIni(TCustomIniFile& ini) const;
};

class TDeviceItem {
public:
    TDeviceItem();
    virtual ~TDeviceItem() = default;
    // Name [switch host / router host]; the router part only when it has a host.
    virtual std::string ToString() const;
    virtual void AssignTo(TDeviceItem& target) const;

    TGUID Guid = Guid::NewGuid();
    std::string Name;
    std::string Group;
    TGUID IgnoredPorts; // all zero: none
    TGUID ScanRanges;
    TSNMPAuthInfo Switch;
    TSNMPAuthInfo Router;
    // Stored secrets that could not be decrypted, by key suffix ("SwitchComm"). They are never
    // used as credentials and are written back unchanged while the field stays empty.
    std::map<std::string, std::string> KeptSecrets;
};

class TDeviceList : public TGuidIndexedList<TDeviceItem> {
public:
    TDeviceList() { m_uniqueGuids = true; }
    // Throws EMainDataError for a device GUID that occurs twice (devices before it stay).
    void LoadFromIni(const TCustomIniFile& ini);
    void SaveToIni(TCustomIniFile& ini) const;

    // One text per stored secret that could not be decrypted by the last load.
    std::vector<std::string> LoadWarnings;
};

class TMainData {
public:
    TDeviceList Devices;
    TIgnoredPortsList IgnoredPorts;
    TScanRangesList ScanRanges;
};

namespace Common::MainData {
// The program's one device data, created on first use.
TMainData& MainData();
} // namespace Common::MainData
