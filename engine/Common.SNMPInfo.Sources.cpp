// MAC sources beside the forwarding tables: 802.1X supplicants, client sessions, port
// security, ports without a MAC, and the switch's own address tables.

#include "Common.SNMPInfo.h"

#include <unordered_map>
#include <unordered_set>

using Common::SNMPInfo::FirstIndexComponent;
using Common::SNMPInfo::IsEthernetPort;

namespace {

const char* const kDot1xAuthStatsEntry = "1.0.8802.1.1.1.1.2.2.1";
const char* const kClientSessionEntry = "1.3.6.1.4.1.9.9.656.1.4.1.1";
const char* const kPortSecurityEntry = "1.3.6.1.4.1.9.9.315.1.2.1.1";

bool holdsPortColumns(const TSNMPRow& row) { return row.HasColumns({1, 2, 5, 8}); }

uint64_t macKey(const THWAddr& mac) { return NetUtil::MACToInt64(mac); }

} // namespace

void TSNMPSwitchInfo::ReadDot1xSupplicants(TSNMPTable& ifTable,
                                           const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!WalkTable(kDot1xAuthStatsEntry, {12}, table, cancel))
        return;
    for (const auto& entry : ifTable) {
        const TSNMPRow& ifRow = *entry.Row;
        if (!holdsPortColumns(ifRow))
            continue;
        const TSNMPRow* row = table.FindRow(ifRow[1].AsString());
        if (row && row->Has(12))
            AddPortMac(ifRow, (*row)[12].AsHWAddr(), 0);
    }
}

void TSNMPSwitchInfo::readMacColumnByIfIndex(TSNMPTable& ifTable, const std::string& entryOid,
                                             uint32_t column, const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!WalkTable(entryOid, {column}, table, cancel))
        return;
    std::unordered_map<int32_t, std::vector<const TSNMPRow*>> byIfIndex;
    for (const auto& entry : table) {
        int32_t ifIndex;
        if (FirstIndexComponent(entry.Index, ifIndex) && entry.Row->Has(column))
            byIfIndex[ifIndex].push_back(entry.Row.get());
    }
    for (const auto& entry : ifTable) {
        const TSNMPRow& ifRow = *entry.Row;
        int32_t ifIndex;
        if (!holdsPortColumns(ifRow) || !ifRow[1].TryAsInteger(ifIndex))
            continue;
        auto rows = byIfIndex.find(ifIndex);
        if (rows == byIfIndex.end())
            continue;
        for (const TSNMPRow* row : rows->second)
            AddPortMac(ifRow, (*row)[column].AsHWAddr(), 0);
    }
}

void TSNMPSwitchInfo::ReadClientSessions(TSNMPTable& ifTable, const std::atomic<bool>* cancel) {
    readMacColumnByIfIndex(ifTable, kClientSessionEntry, 2, cancel);
}

void TSNMPSwitchInfo::ReadPortSecurity(TSNMPTable& ifTable, const std::atomic<bool>* cancel) {
    readMacColumnByIfIndex(ifTable, kPortSecurityEntry, 10, cancel);
}

void TSNMPSwitchInfo::AddRemainingPorts(TSNMPTable& ifTable) {
    std::unordered_set<int32_t> withItems;
    for (const auto& item : Items)
        withItems.insert(item->IfIndex);
    for (const auto& entry : ifTable) {
        const TSNMPRow& row = *entry.Row;
        int32_t ifIndex;
        if (!IsEthernetPort(row) || !row.HasColumns({2, 5}) || !row[1].TryAsInteger(ifIndex) ||
            withItems.count(ifIndex))
            continue;
        AddPortMac(row, NetUtil::BroadcastMAC, 0);
        withItems.insert(ifIndex);
    }
}

void TSNMPSwitchInfo::ReadSwitchAddressTables(TSNMPTable& ifTable,
                                              const std::atomic<bool>* cancel) {
    // MAC to ifIndex, the first pair seen for a MAC winning; kept in arrival order.
    std::vector<std::pair<THWAddr, int32_t>> pairs;
    std::unordered_set<uint64_t> seen;
    TSNMPTable table;
    auto collect = [&](const char* entryOid, uint32_t column) {
        if (!WalkTable(entryOid, {column}, table, cancel))
            return false;
        for (const auto& entry : table) {
            int32_t ifIndex;
            if (!entry.Row->Has(column) || !FirstIndexComponent(entry.Index, ifIndex))
                continue;
            for (TSNMPRow* ifRow : ifTable.FindRows(1, ifIndex)) {
                if (!IsEthernetPort(*ifRow))
                    continue;
                const THWAddr mac = (*entry.Row)[column].AsHWAddr();
                if (seen.insert(macKey(mac)).second)
                    pairs.emplace_back(mac, ifIndex);
            }
        }
        return true;
    };
    collect("1.3.6.1.2.1.4.35.1", 4);
    if (!collect("1.3.6.1.2.1.4.22.1", 2))
        collect("1.3.6.1.2.1.3.1.1", 2);
    table.Clear();

    std::unordered_set<uint64_t> known;
    for (const auto& item : Items)
        known.insert(macKey(item->MAC));
    for (const auto& [mac, ifIndex] : pairs) {
        if (macKey(mac) == 0 || known.count(macKey(mac)))
            continue;
        for (TSNMPRow* ifRow : ifTable.FindRows(1, ifIndex))
            if (holdsPortColumns(*ifRow))
                AddPortMac(*ifRow, mac, 0);
    }
}
