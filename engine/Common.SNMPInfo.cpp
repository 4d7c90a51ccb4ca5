// Query driver, interface step, port records, ignored-port masks and the router query.

#include "Common.SNMPInfo.h"

#include <charconv>

using namespace Common::SNMPRecords;

namespace {

const char* const kIfEntry = "1.3.6.1.2.1.2.2.1";
const char* const kIfXEntry = "1.3.6.1.2.1.31.1.1.1";
const char* const kIpNetToPhysicalEntry = "1.3.6.1.2.1.4.35.1";
const char* const kAtEntry = "1.3.6.1.2.1.3.1.1";
const char* const kIpNetToMediaEntry = "1.3.6.1.2.1.4.22.1";

std::string foldCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// Length of the UTF-8 sequence starting at text[i] (1 for a stray byte).
size_t charLength(const std::string& text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - i);
}

// Iterative wildcard match: on a mismatch only the last "*" is widened, so the cost stays
// bounded by name length times mask length.
bool wildcardMatch(const std::string& mask, const std::string& name) {
    size_t m = 0, n = 0;
    size_t starMask = std::string::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            ++m;
            n += charLength(name, n);
        } else if (m < mask.size() && mask[m] == name[n]) {
            ++m;
            ++n;
        } else if (starMask != std::string::npos) {
            m = starMask + 1;
            starName += charLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// A row whose address does not read (a ten-byte IPv6 index, text junk) is skipped: one bad
// row must not cost the run its other pairs.
void addRouterPairs(TSNMPTable& table, uint32_t macColumn, TRouterInfoList& items) {
    for (const auto& entry : table) {
        const TSNMPRow& row = *entry.Row;
        TIPAddr address;
        if (!row.HasColumns({macColumn, 3}) || !row[3].TryAsIPAddr(address))
            continue;
        items.AddUnique(row[macColumn].AsHWAddr(), address);
    }
}

} // namespace

namespace Common::SNMPInfo {

bool ParseIndexInteger(const std::string& text, int32_t& out) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

bool FirstIndexComponent(const std::string& index, int32_t& out) {
    return ParseIndexInteger(index.substr(0, index.find('.')), out);
}

bool LastIndexComponent(const std::string& index, int32_t& out) {
    const size_t dot = index.rfind('.');
    return ParseIndexInteger(dot == std::string::npos ? index : index.substr(dot + 1), out);
}

bool IsEthernetPort(const TSNMPRow& row) {
    if (!row.HasColumns({1, 3, 8}))
        return false;
    int32_t operStatus, ifType;
    if (!row[8].TryAsInteger(operStatus) || operStatus == 6 || !row[3].TryAsInteger(ifType))
        return false;
    switch (ifType) {
    case 6:
    case 7:
    case 11:
    case 62:
    case 69:
    case 117:
        return true;
    default:
        return false;
    }
}

void FillIndexColumn(TSNMPTable& table, uint32_t column) {
    for (auto& entry : table) {
        if (entry.Row->Has(column))
            continue;
        int32_t number;
        if (ParseIndexInteger(entry.Index, number) || LastIndexComponent(entry.Index, number))
            entry.Row->Set(column, TSNMPValue(svkInteger, std::to_string(number)));
    }
}

std::string NormalizeCommaList(const std::string& text) {
    std::string out, piece;
    auto flush = [&] {
        const std::string item = trim(piece);
        piece.clear();
        if (item.empty())
            return;
        if (!out.empty())
            out += ',';
        out += item;
    };
    for (char c : text) {
        if (c == ',' || c == '\r' || c == '\n')
            flush();
        else
            piece += c;
    }
    flush();
    return out;
}

} // namespace Common::SNMPInfo

TIgnoredMasks::TIgnoredMasks(const std::string& normalizedList) {
    size_t start = 0;
    while (start <= normalizedList.size()) {
        const size_t comma = normalizedList.find(',', start);
        const size_t end = comma == std::string::npos ? normalizedList.size() : comma;
        if (end > start)
            m_masks.push_back(foldCase(normalizedList.substr(start, end - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

bool TIgnoredMasks::Matches(const std::string& portName) const {
    const std::string name = foldCase(portName);
    for (const auto& mask : m_masks)
        if (wildcardMatch(mask, name))
            return true;
    return false;
}

void TSNMPInfo::DoStep(const std::string& caption) {
    if (OnStep)
        OnStep(AuthInfo.HostName, caption);
}

void TSNMPSwitchInfo::SetIgnoredPorts(const std::string& text) {
    if (text == IgnoredPorts)
        return;
    IgnoredPorts = text;
    IgnoredMasks.reset();
    const std::string normalized = Common::SNMPInfo::NormalizeCommaList(text);
    if (!normalized.empty())
        IgnoredMasks = std::make_unique<TIgnoredMasks>(normalized);
}

void TSNMPSwitchInfo::Query(const std::atomic<bool>* cancel) {
    PendingPorts.clear();
    Items.clear();
    m_bridgePorts.clear();
    m_bridgedInterfaces.clear();
    FdbVlans.clear();
    QBridgeFdbRead = false;
    VlanContextsUsed = false;
    ResetSession();
    PingAgent();

    TSNMPTable ifTable;
    DoStep("ifTable");
    if (!QueryInterfaces(ifTable, cancel))
        return;
    if (FetchMacVlans)
        ReadFdbVlans(cancel);
    DoStep("dot1dBasePortTable / dot1qTpFdbTable");
    ReadForwardingTables(ifTable, cancel);
    DoStep("dot1xAuthSessionStatsTable");
    ReadDot1xSupplicants(ifTable, cancel);
    DoStep("csmSessionTable");
    ReadClientSessions(ifTable, cancel);
    DoStep("cpsIfConfigTable");
    ReadPortSecurity(ifTable, cancel);
    DoStep("ifTable (remaining)");
    AddRemainingPorts(ifTable);
    DoStep("vtpVlanTable / dot1qVlanStaticTable / entLogicalTable");
    if (FetchVlans || FetchMacVlans)
        ReadVlanNames(cancel);
    if (FetchVlans || (FetchMacVlans && !QBridgeFdbRead)) {
        DoStep("dot1qTpFdbTable (per-VLAN)");
        ReadVlanContexts(ifTable, cancel);
    }
    DoStep("ipNetToPhysicalTable");
    ReadSwitchAddressTables(ifTable, cancel);
    DoStep("cErrDisableIfStatusTable");
    ReadErrDisable(cancel);
    DoStep("dot3StatsTable / rcPortTable");
    if (FetchDuplex)
        ReadDuplex(cancel);
    DoStep("lldpRemTable");
    ReadLldpNeighbours(cancel);
    DoStep("cdpCacheTable");
    ReadCdpNeighbours(cancel);
    DoStep("vmMembershipTable / dot1qVlanCurrentTable / dot1qVlanStaticTable / "
           "ieee8021QBridgeVlanStaticTable / lldpXdot1LocVlanNameTable");
    if (FetchVlans)
        ReadPortVlans(cancel);
    DoStep("vlanTrunkPortTable");
    if (FetchVlans)
        ReadTrunkVlans(cancel);
    ResolveRecordVlans();
    DoStep("ifLastChange / sysUpTime");
    ReadLastChange(ifTable);
    DoStep(StoppedResponding() ? "Stopped responding" : "OK");
}

bool TSNMPSwitchInfo::QueryInterfaces(TSNMPTable& ifTable, const std::atomic<bool>* cancel) {
    if (!WalkTable(kIfEntry, {1, 2, 5, 8, 7, 3, 13, 19, 14, 20, 9}, ifTable, cancel) ||
        isCancelled(cancel)) {
        // The query maps nothing without the interfaces: an agent that left the walk
        // unanswered ends it as one that stopped responding, not as a switch without ports.
        if (WalkUnanswered() && !isCancelled(cancel))
            Lost = true;
        return false;
    }
    TSNMPTable ifXTable;
    if (!WalkTable(kIfXEntry, {15, 18}, ifXTable, cancel))
        return true;
    for (auto& entry : ifTable) {
        TSNMPRow& row = *entry.Row;
        if (!row.Has(1))
            continue;
        const TSNMPRow* xRow = ifXTable.FindRow(row[1].AsString());
        if (!xRow)
            continue;
        int64_t highSpeed;
        if (row.Has(5) && xRow->Has(15)) {
            highSpeed = (*xRow)[15].AsInt64();
            row.Set(5, TSNMPValue(svkInteger, std::to_string(highSpeed * 1000000)));
        }
        if (xRow->Has(18))
            row.Set(18, TSNMPValue(svkOctetString, (*xRow)[18].Value));
    }
    return true;
}

int32_t TSNMPSwitchInfo::fallbackPortNumber(int32_t ifIndex) const {
    return m_bridgePorts.count(ifIndex) ? 0 : ifIndex;
}

void TSNMPSwitchInfo::AddPortMac(const TSNMPRow& row, const THWAddr& mac, int32_t vlan) {
    if (IgnoredMasks && row.Has(2) && IgnoredMasks->Matches(row[2].AsString()))
        return;
    if (NetUtil::MACToInt64(mac) == 0)
        return;
    const int32_t ifIndex = row[1].AsInteger();
    const bool announcesPort = NetUtil::SameMAC(mac, NetUtil::BroadcastMAC);
    if (!announcesPort) {
        for (auto it = PendingPorts.begin(); it != PendingPorts.end(); ++it) {
            TSwitchInfoItem* pending = *it;
            if (pending->IfIndex == ifIndex && NetUtil::MACToInt64(pending->MAC) == 0) {
                PendingPorts.erase(it);
                pending->MAC = mac;
                pending->MacVlan = vlan;
                return;
            }
        }
    }
    auto item = std::make_unique<TSwitchInfoItem>();
    item->IfIndex = ifIndex;
    item->IfDescr = row[2].AsString();
    item->Speed = row[5].AsInt64();
    item->OperStatus = row[8].AsInteger();
    item->PortNumber = row.Has(255) ? row[255].AsInteger() : fallbackPortNumber(ifIndex);
    if (row.Has(7))
        item->AdminStatus = row[7].AsInteger();
    if (row.Has(13))
        item->InDiscards = row[13].AsLongWord();
    if (row.Has(19))
        item->OutDiscards = row[19].AsLongWord();
    if (row.Has(14))
        item->InErrors = row[14].AsLongWord();
    if (row.Has(20))
        item->OutErrors = row[20].AsLongWord();
    if (row.Has(18))
        item->IfAlias = row[18].AsString();
    if (announcesPort) {
        PendingPorts.push_back(item.get());
    } else {
        item->MAC = mac;
        item->MacVlan = vlan;
    }
    Items.push_back(std::move(item));
}

void TSNMPSwitchInfo::ResolveRecordVlans() {
    for (auto& item : Items) {
        if (item->MacVlan == -1)
            item->MacVlan = VlanContextsUsed ? 1 : 0;
        if (item->MacVlan > 0) {
            auto name = VlanNames.find(item->MacVlan);
            if (name != VlanNames.end())
                item->MacVlanName = name->second;
        }
    }
}

void TSNMPRouterInfo::Query(const std::atomic<bool>* cancel) {
    Items.Clear();
    ResetSession();
    if (AuthInfo.HostName.empty())
        return;
    PingAgent();
    TSNMPTable table;
    DoStep("ipNetToPhysicalTable");
    if (WalkTable(kIpNetToPhysicalEntry, {4}, table, cancel)) {
        AddInetAddressColumn(table, {4}, 3, 1);
        addRouterPairs(table, 4, Items);
    }
    DoStep("atTable");
    if (WalkTable(kAtEntry, {2}, table, cancel)) {
        AddIndexTailColumn(table, {2}, 3, 4);
        addRouterPairs(table, 2, Items);
    }
    DoStep("ipNetToMediaTable");
    if (WalkTable(kIpNetToMediaEntry, {2}, table, cancel)) {
        AddIndexTailColumn(table, {2}, 3, 4);
        addRouterPairs(table, 2, Items);
    }
    if (StoppedResponding())
        DoStep("Stopped responding");
}
