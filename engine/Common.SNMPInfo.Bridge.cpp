// Bridge and Q-bridge forwarding tables, VLAN names and the per-VLAN context reads.

#include "Common.SNMPInfo.h"

using namespace Common::SNMPRecords;
using Common::SNMPInfo::FirstIndexComponent;
using Common::SNMPInfo::LastIndexComponent;
using Common::SNMPInfo::ParseIndexInteger;

namespace {

const char* const kBasePortEntry = "1.3.6.1.2.1.17.1.4.1";
const char* const kQBridgeFdbEntry = "1.3.6.1.2.1.17.7.1.2.2.1";
const char* const kBridgeFdbEntry = "1.3.6.1.2.1.17.4.3.1";
const char* const kVlanCurrentEntry = "1.3.6.1.2.1.17.7.1.4.2.1";
const int32_t kLearned = 3;

const TSNMPValue* firstValue(const TSNMPRow& row) {
    return row.Cells.empty() ? nullptr : &row.Cells.begin()->second;
}

} // namespace

void TSNMPSwitchInfo::ReadFdbVlans(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!WalkTable(kVlanCurrentEntry, {3}, table, cancel))
        return;
    for (const auto& entry : table) {
        const size_t dot = entry.Index.find('.');
        int32_t vlan, fdb;
        if (dot == std::string::npos || !ParseIndexInteger(entry.Index.substr(dot + 1), vlan) ||
            vlan <= 0 || !entry.Row->Has(3) || !(*entry.Row)[3].TryAsInteger(fdb))
            continue;
        auto known = FdbVlans.find(fdb);
        if (known != FdbVlans.end() && known->second != vlan)
            known->second = 0; // a database shared by several VLANs names none
        else
            FdbVlans[fdb] = vlan;
    }
}

int32_t TSNMPSwitchInfo::FdbRowVlan(const std::string& index, bool qBridgeRow) {
    if (!FetchMacVlans)
        return 0;
    if (qBridgeRow) {
        int32_t fdb;
        if (!FirstIndexComponent(index, fdb))
            return 0;
        auto vlan = FdbVlans.find(fdb);
        return vlan == FdbVlans.end() ? 0 : vlan->second;
    }
    if (AuthInfo.VLAN != 0) {
        VlanContextsUsed = true;
        return AuthInfo.VLAN;
    }
    return -1;
}

void TSNMPSwitchInfo::ReadForwardingTables(TSNMPTable& ifTable, const std::atomic<bool>* cancel) {
    TSNMPTable basePorts;
    const bool haveBasePorts = WalkTable(kBasePortEntry, {1, 2}, basePorts, cancel);
    if (haveBasePorts && !isCancelled(cancel)) {
        for (const auto& entry : basePorts) {
            const TSNMPRow& base = *entry.Row;
            int32_t port, ifIndex;
            if (!base.HasColumns({1, 2}) || !base[1].TryAsInteger(port) ||
                !base[2].TryAsInteger(ifIndex))
                continue;
            bool numbered = false;
            for (TSNMPRow* ifRow : ifTable.FindRows(1, ifIndex)) {
                if (ifRow->Has(255))
                    continue; // the first mapping wins, also over per-VLAN runs
                ifRow->Set(255, TSNMPValue(svkInteger, std::to_string(port)));
                numbered = true;
            }
            if (numbered) {
                m_bridgePorts.insert(port);
                m_bridgedInterfaces.insert(ifIndex);
                for (auto& item : Items)
                    if (item->IfIndex == ifIndex)
                        item->PortNumber = port;
            }
        }
        for (auto& item : Items)
            if (!m_bridgedInterfaces.count(item->IfIndex))
                item->PortNumber = fallbackPortNumber(item->IfIndex);
    }

    TSNMPTable qBridgeFdb, bridgeFdb;
    if (WalkTable(kQBridgeFdbEntry, {2, 3}, qBridgeFdb, cancel))
        QBridgeFdbRead = true;
    WalkTable(kBridgeFdbEntry, {2, 3}, bridgeFdb, cancel);

    const struct {
        TSNMPTable* table;
        bool qBridge;
    } kept[] = {{&qBridgeFdb, true}, {&bridgeFdb, false}};
    for (const auto& fdb : kept) {
        if (fdb.table->Empty() || isCancelled(cancel))
            continue;
        AddIndexTailColumn(*fdb.table, {2, 3}, 1, 6);
        for (const auto& entry : *fdb.table) {
            const TSNMPRow& row = *entry.Row;
            int32_t status, port;
            if (!row.HasColumns({1, 2, 3}) || !row[3].TryAsInteger(status) || status != kLearned ||
                !row[2].TryAsInteger(port))
                continue;
            const THWAddr mac = row[1].AsHWAddr();
            auto addOnInterface = [&](int32_t ifIndex) {
                for (TSNMPRow* ifRow : ifTable.FindRows(1, ifIndex))
                    if (ifRow->HasColumns({1, 2, 5, 8, 3}))
                        AddPortMac(*ifRow, mac, FdbRowVlan(entry.Index, fdb.qBridge));
            };
            if (haveBasePorts) {
                for (TSNMPRow* base : basePorts.FindRows(1, port)) {
                    int32_t ifIndex;
                    if (base->HasColumns({1, 2}) && (*base)[2].TryAsInteger(ifIndex))
                        addOnInterface(ifIndex);
                }
            } else {
                addOnInterface(port);
            }
        }
    }
}

void TSNMPSwitchInfo::ReadVlanNames(const std::atomic<bool>* cancel) {
    VlanNames.clear();
    TSNMPTable table;
    enum class Number { Column1, Index, LastComponent };
    enum class Name { Column, FirstValue, EntLogical };
    const struct {
        const char* entry;
        std::vector<uint32_t> columns;
        Number number;
        Name name;
        uint32_t nameColumn;
    } sources[] = {
        {"1.3.6.1.4.1.9.9.46.1.3.1.1", {4}, Number::Column1, Name::Column, 4},
        {"1.3.6.1.2.1.17.7.1.4.3.1", {1}, Number::Index, Name::Column, 1},
        {"1.3.6.1.2.1.47.1.2.1.1", {3, 2}, Number::Index, Name::EntLogical, 2},
        {"1.3.6.1.4.1.11863.6.14.1.2.1.1", {2}, Number::Index, Name::FirstValue, 0},
        {"1.3.111.2.802.1.1.4.1.4.3.1", {3}, Number::LastComponent, Name::FirstValue, 0},
    };
    for (const auto& source : sources) {
        if (!WalkTable(source.entry, source.columns, table, cancel))
            continue;
        if (source.number == Number::Column1)
            Common::SNMPInfo::FillIndexColumn(table, 1);
        for (const auto& entry : table) {
            const TSNMPRow& row = *entry.Row;
            int32_t vlan;
            bool haveNumber;
            switch (source.number) {
            case Number::Column1:
                haveNumber = row.Has(1) && row[1].TryAsInteger(vlan);
                break;
            case Number::Index:
                haveNumber = ParseIndexInteger(entry.Index, vlan);
                break;
            case Number::LastComponent:
            default:
                haveNumber = LastIndexComponent(entry.Index, vlan);
                break;
            }
            if (!haveNumber)
                continue;
            const TSNMPValue* name = nullptr;
            switch (source.name) {
            case Name::Column:
                name = row.Find(source.nameColumn);
                break;
            case Name::FirstValue:
                name = firstValue(row);
                break;
            case Name::EntLogical:
                if (row.HasColumns({2, 3}) && row[3].Kind == svkOid &&
                    row[3].Value == "1.3.6.1.2.1.17")
                    name = row.Find(2);
                break;
            }
            if (name)
                VlanNames[vlan] = name->AsString();
        }
        return;
    }
}

void TSNMPSwitchInfo::ReadVlanContexts(TSNMPTable& ifTable, const std::atomic<bool>* cancel) {
    struct DefaultContextOnExit {
        TSNMPAuthInfo& info;
        ~DefaultContextOnExit() { info.VLAN = 0; }
    } restore{AuthInfo};

    std::vector<int32_t> candidates;
    for (const auto& [vlan, name] : VlanNames)
        if (vlan >= 2 && vlan <= 4094)
            candidates.push_back(vlan);

    std::vector<int32_t> toRead;
    if (AuthInfo.Version == snmpV3) {
        toRead = candidates;
    } else if (!candidates.empty()) {
        DoStep("VLAN probe (" + std::to_string(candidates.size()) + " VLANs)");
        std::vector<int32_t> silent;
        ProbeIndexes(candidates, cancel, toRead, silent);
        if (!toRead.empty())
            VlanContextsUsed = true;
        if (!silent.empty()) {
            std::string text = "VLANs not answering: ";
            for (size_t i = 0; i < silent.size(); ++i)
                text += (i ? ", " : "") + std::to_string(silent[i]);
            DoStep(text);
        }
    }
    for (int32_t vlan : toRead) {
        AuthInfo.VLAN = vlan;
        DoStep("VLAN " + std::to_string(vlan) + " MIB");
        ReadForwardingTables(ifTable, cancel);
    }
}
