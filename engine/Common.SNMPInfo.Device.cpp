// Device information (system group, chassis entities) and neighbour addresses for discovery.

#include "Common.SNMPInfo.h"

#include <algorithm>

using Common::SNMPInfo::AddNeighbourAddress;
using Common::SNMPInfo::SplitIndex;

namespace {

int32_t componentOrZero(const std::string& text) {
    int32_t number;
    return Common::SNMPInfo::ParseIndexInteger(text, number) ? number : 0;
}

} // namespace

void TSNMPBasicDeviceInfo::Query(const std::atomic<bool>* cancel) {
    ResetSession();
    SystemRead = false;
    const struct {
        const char* oid;
        TSNMPValue* value;
    } objects[] = {{"1.3.6.1.2.1.1.1.0", &SysDescr},
                   {"1.3.6.1.2.1.1.3.0", &SysUpTime},
                   {"1.3.6.1.2.1.1.4.0", &SysContact},
                   {"1.3.6.1.2.1.1.5.0", &SysName},
                   {"1.3.6.1.2.1.1.6.0", &SysLocation}};
    for (const auto& object : objects)
        if (isCancelled(cancel) || !Get(object.oid, *object.value))
            return;
    SystemRead = true;
}

bool TSNMPBasicDeviceInfo::HasResults() const {
    if (!SystemRead)
        return false;
    // What counts is the uptime text: below one second there is none.
    int64_t ticks;
    const bool uptime =
        SysUpTime.TryAsInt64(ticks) && ticks > 0 && !SysUpTime.AsUptimeText().empty();
    return uptime || !SysDescr.AsString().empty() || !SysContact.AsString().empty() ||
           !SysName.AsString().empty() || !SysLocation.AsString().empty();
}

void TSNMPExtraDeviceInfo::Query(const std::atomic<bool>* cancel) {
    // A second query must not list every chassis twice.
    Entities.clear();
    TSNMPBasicDeviceInfo::Query(cancel);
    if (!SystemRead)
        return;
    TSNMPTable table;
    if (!WalkTable("1.3.6.1.2.1.47.1.1.1.1", {5, 7, 11, 12, 13}, table, cancel))
        return;
    for (const auto& entry : table) {
        const TSNMPRow& row = *entry.Row;
        int32_t physicalClass;
        if (!row.Has(5) || !row[5].TryAsInteger(physicalClass) || (physicalClass & 0xFF) != 3)
            continue;
        auto item = std::make_unique<TentPhysicalItem>();
        item->PhysicalClass = static_cast<uint8_t>(physicalClass);
        item->PhysicalName = row.ColumnText(7);
        item->SerialNum = row.ColumnText(11);
        item->MfgName = row.ColumnText(12);
        item->ModelName = row.ColumnText(13);
        Entities.push_back(std::move(item));
    }
}

namespace Common::SNMPInfo {

void AddNeighbourAddress(std::vector<std::string>& list, const TIPAddr& address) {
    if (NetUtil::IsEmptyAddr(address) || NetUtil::IsBroadcastAddr(address) ||
        NetUtil::IsLinkLocalAddr(address))
        return;
    const std::string text = NetUtil::IPAddrToStr(address);
    auto at = std::lower_bound(list.begin(), list.end(), text);
    if (at == list.end() || *at != text)
        list.insert(at, text);
}

std::vector<std::string> GetNeighbourAddresses(const TSNMPAuthInfo& credentials,
                                               const std::atomic<bool>* cancel, uint16_t port) {
    std::vector<std::string> list;
    TSNMPEngine engine;
    engine.AuthInfo.Assign(credentials);
    engine.Client->Port = port;
    auto isCancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };

    TSNMPTable cdp;
    if (engine.WalkTable("1.3.6.1.4.1.9.9.23.1.2.1.1", {3, 4, 19, 20}, cdp, cancel)) {
        for (const auto& entry : cdp) {
            const TSNMPRow& row = *entry.Row;
            int32_t type;
            TIPAddr address;
            if (row.HasColumns({19, 20}) && row[19].TryAsInteger(type) && type == 1 &&
                row[20].TryAsIPAddr(address))
                AddNeighbourAddress(list, address);
            if (row.HasColumns({3, 4}) && row[3].TryAsInteger(type) && type == 1 &&
                row[4].TryAsIPAddr(address))
                AddNeighbourAddress(list, address);
        }
    }

    TSNMPTable manAddr;
    if (!isCancelled() && engine.WalkTable("1.0.8802.1.1.2.1.4.2.1", {3}, manAddr, cancel)) {
        for (const auto& entry : manAddr) {
            const std::vector<std::string> parts = SplitIndex(entry.Index);
            if (parts.size() < 9 || componentOrZero(parts[3]) != 1 ||
                componentOrZero(parts[4]) != 4)
                continue;
            TIPAddr address;
            if (NetUtil::TryStrToIPAddr(parts[5] + "." + parts[6] + "." + parts[7] + "." + parts[8],
                                        address))
                AddNeighbourAddress(list, address);
        }
    }

    if (!isCancelled() && list.empty()) {
        TSNMPTable arp, lldp;
        if (engine.WalkTable("1.3.6.1.2.1.4.22.1", {2, 3}, arp, cancel) &&
            engine.WalkTable("1.0.8802.1.1.2.1.4.1.1", {4, 5}, lldp, cancel)) {
            for (const auto& neighbour : lldp) {
                const TSNMPRow& row = *neighbour.Row;
                int32_t subtype;
                if (!row.HasColumns({4, 5}) || !row[4].TryAsInteger(subtype) || subtype != 4)
                    continue;
                const THWAddr chassis = row[5].AsHWAddr();
                for (const auto& entry : arp) {
                    const TSNMPRow& arpRow = *entry.Row;
                    TIPAddr address;
                    if (arpRow.HasColumns({2, 3}) &&
                        NetUtil::SameMAC(arpRow[2].AsHWAddr(), chassis) &&
                        arpRow[3].TryAsIPAddr(address))
                        AddNeighbourAddress(list, address);
                }
            }
        }
    }
    return list;
}

} // namespace Common::SNMPInfo
