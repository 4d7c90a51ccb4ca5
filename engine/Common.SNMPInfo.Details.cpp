// Per-port details: error-disable cause, duplex, LLDP and CDP neighbours, VLAN membership,
// trunk VLANs and the time of the last change.

#include "Common.SNMPInfo.h"

#include "Common.Reporting.h"
#include "RegEx.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

using Common::SNMPInfo::FillIndexColumn;
using Common::SNMPInfo::FirstIndexComponent;
using Common::SNMPInfo::LastIndexComponent;
using Common::SNMPInfo::ParseIndexInteger;
using Common::SNMPInfo::SplitIndex;

namespace {

// An address value as text; false for values that hold no readable address (an odd length,
// binary junk), which are left out rather than ending the query.
bool addressText(const TSNMPValue& value, std::string& text) {
    TIPAddr address;
    if (!value.TryAsIPAddr(address))
        return false;
    text = NetUtil::IPAddrToStr(address);
    return true;
}

std::string joinNames(uint32_t mask, const char* const* names, int count) {
    std::string text;
    for (int bit = 0; bit < count; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        if (!text.empty())
            text += '/';
        text += names[bit];
    }
    return text;
}

std::string macText(const TSNMPValue& value, THWAddr& mac) {
    mac = value.AsHWAddr();
    if (NetUtil::MACToInt64(mac) == 0)
        return value.AsDisplayText();
    // The user's MAC format at the time of the query, as the reports show it.
    return Common::Reporting::FormatHWAddr(mac);
}

std::string inetText(const TSNMPValue& value) {
    const TIPAddr address = value.AsInetAddr();
    return NetUtil::IsEmptyAddr(address) ? value.AsDisplayText() : NetUtil::IPAddrToStr(address);
}

// Bit positions set in a port list or VLAN bitmap: 8 per octet, the high bit first.
std::vector<int32_t> setBits(const std::string& octets) {
    std::vector<int32_t> bits;
    for (size_t i = 0; i < octets.size(); ++i) {
        const auto byte = static_cast<unsigned char>(octets[i]);
        for (int k = 0; k < 8; ++k)
            if (byte & (0x80 >> k))
                bits.push_back(static_cast<int32_t>(i * 8 + k));
    }
    return bits;
}

bool isDigitList(const std::string& octets) {
    if (octets.empty() || !(octets.back() >= '0' && octets.back() <= '9'))
        return false;
    char previous = ',';
    for (char c : octets) {
        if (c == ',') {
            if (previous == ',')
                return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
        previous = c;
    }
    return true;
}

// "prefix<first>-<last>": a lazy prefix and two dash-separated numbers. False for a part the
// expression does not match (or runs out of steps on) and for numbers beyond 32 bits.
bool splitNameRange(const TRegEx& range, const std::string& part, std::string& prefix,
                    int32_t& first, int32_t& last) {
    TRegExMatch match;
    if (range.Exec(part, match, 1) != 0)
        return false;
    prefix = match.Group(1);
    return ParseIndexInteger(match.Group(2), first) && ParseIndexInteger(match.Group(3), last);
}

const char* const kLldpCapabilities[] = {"Station",     "Cable-Device", "Phone",    "Router",
                                         "Wireless-AP", "Bridge",       "Repeater", "Other"};
const char* const kCdpCapabilities[] = {"Router",
                                        "Trans-Bridge",
                                        "Source-Route-Bridge",
                                        "Switch",
                                        "Host",
                                        "IGMP",
                                        "Repeater",
                                        "VoIP-Phone",
                                        "Remotely-Managed-Device",
                                        "Supports-STP-Dispute",
                                        "Two-port-Relay"};

} // namespace

namespace Common::SNMPInfo {

std::vector<std::string> SplitIndex(const std::string& index) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = index.find('.', start);
        parts.push_back(index.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace Common::SNMPInfo

void TSNMPSwitchInfo::ReadErrDisable(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!WalkTable("1.3.6.1.4.1.9.9.548.1.3.1.1", {2}, table, cancel))
        return;
    for (const auto& entry : table) {
        const std::vector<std::string> parts = SplitIndex(entry.Index);
        int32_t ifIndex, cause;
        if (parts.size() != 2 || !ParseIndexInteger(parts[0], ifIndex) || !entry.Row->Has(2) ||
            !(*entry.Row)[2].TryAsInteger(cause))
            continue;
        for (auto& item : Items)
            if (item->IfIndex == ifIndex)
                item->ErrDisableCause = cause;
    }
}

void TSNMPSwitchInfo::ReadDuplex(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    bool found = false;
    if (WalkTable("1.3.6.1.2.1.10.7.2.1", {1, 19}, table, cancel)) {
        for (auto& item : Items) {
            for (TSNMPRow* row : table.FindRows(1, item->IfIndex)) {
                int32_t status;
                if (!row->HasColumns({1, 19}))
                    continue;
                found = true;
                if ((*row)[19].TryAsInteger(status) && status >= 1 && status <= 3)
                    item->Duplex = static_cast<uint8_t>(status);
            }
        }
    }
    if (found || !WalkTable("1.3.6.1.4.1.2272.1.4.10.1.1", {1, 13}, table, cancel))
        return;
    for (const auto& entry : table) {
        const TSNMPRow& row = *entry.Row;
        int32_t port, duplex;
        if (!row.HasColumns({1, 13}) || !row[1].TryAsInteger(port) ||
            !row[13].TryAsInteger(duplex) || (duplex != 1 && duplex != 2))
            continue;
        for (auto& item : Items)
            if (item->IfIndex == port)
                item->Duplex = duplex == 1 ? 2 : 3;
    }
}

void TSNMPSwitchInfo::ReadLldpNeighbours(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!FetchLldp ||
        !WalkTable("1.0.8802.1.1.2.1.4.1.1", {4, 5, 6, 7, 8, 9, 10, 12}, table, cancel))
        return;
    for (const auto& entry : table) {
        const std::vector<std::string> parts = SplitIndex(entry.Index);
        int32_t localPort;
        if (parts.size() != 3 || !ParseIndexInteger(parts[1], localPort))
            continue;
        const TSNMPRow& row = *entry.Row;
        // Some agents number their LLDP local ports by ifIndex rather than bridge port: when
        // no port carries the number, match it against the ifIndex.
        const bool byPortNumber =
            std::any_of(Items.begin(), Items.end(),
                        [&](const auto& item) { return item->PortNumber == localPort; });
        for (auto& item : Items) {
            if ((byPortNumber ? item->PortNumber : item->IfIndex) != localPort)
                continue;
            TNeighInfo& info = item->LLDPInfo;
            std::string chassisText, portText;
            THWAddr chassisMac = NetUtil::ZeroMAC;
            int32_t subtype;
            if (row.HasColumns({4, 5})) {
                const bool known = row[4].TryAsInteger(subtype);
                if (known && subtype == 4)
                    chassisText = macText(row[5], chassisMac);
                else if (known && subtype == 5)
                    chassisText = inetText(row[5]);
                else
                    chassisText = row[5].AsDisplayText();
                info.Add(chassisText);
            }
            if (row.HasColumns({6, 7})) {
                const bool known = row[6].TryAsInteger(subtype);
                if (known && subtype == 3) {
                    THWAddr portMac;
                    portText = macText(row[7], portMac);
                    if (NetUtil::MACToInt64(portMac) != 0)
                        chassisMac = portMac;
                } else if (known && subtype == 4) {
                    portText = inetText(row[7]);
                } else {
                    portText = row[7].AsDisplayText();
                }
                info.Add(portText);
            }
            const std::string systemName = row.ColumnText(9);
            info.Add(systemName);
            info.Add(row.ColumnText(10));
            info.SetIdentity(chassisText, portText, systemName, chassisMac);
            const TSNMPValue* caps = row.Find(12);
            if (caps && caps->Kind == svkOctetString && !caps->Value.empty())
                info.Add(
                    joinNames(static_cast<unsigned char>(caps->Value[0]), kLldpCapabilities, 8));
            info.Add(row.ColumnText(8));
        }
    }
}

void TSNMPSwitchInfo::ReadCdpNeighbours(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!FetchCdp ||
        !WalkTable("1.3.6.1.4.1.9.9.23.1.2.1.1", {6, 7, 8, 9, 17, 19, 20, 23}, table, cancel))
        return;
    for (const auto& entry : table) {
        int32_t ifIndex;
        if (entry.Index.find('.') == std::string::npos ||
            !FirstIndexComponent(entry.Index, ifIndex))
            continue;
        const TSNMPRow& row = *entry.Row;
        for (auto& item : Items) {
            if (item->IfIndex != ifIndex)
                continue;
            TNeighInfo& info = item->CDPInfo;
            const std::string deviceId = row.ColumnText(6);
            const std::string devicePort = row.ColumnText(7);
            const std::string systemName = row.ColumnText(17);
            info.Add(deviceId);
            info.Add(devicePort);
            info.Add(row.ColumnText(8));
            info.Add(systemName);
            info.SetIdentity(deviceId, devicePort, systemName, NetUtil::ZeroMAC);
            const TSNMPValue* caps = row.Find(9);
            if (caps && caps->Kind == svkOctetString && caps->Value.size() >= 4) {
                uint32_t mask = 0;
                for (int i = 0; i < 4; ++i)
                    mask = (mask << 8) | static_cast<unsigned char>(caps->Value[i]);
                info.Add(joinNames(mask, kCdpCapabilities, 11));
            }
            int32_t addressType;
            std::string address;
            if (row.HasColumns({19, 20}) && row[19].TryAsInteger(addressType) && addressType == 1 &&
                addressText(row[20], address) && address != "0.0.0.0")
                info.Add(address);
            info.Add(row.ColumnText(23));
        }
    }
}

void TSNMPSwitchInfo::addVlan(TIntStrMap TSwitchInfoItem::*target, bool byIfIndex, int32_t key,
                              int32_t vlan) {
    auto name = VlanNames.find(vlan);
    const std::string text = name == VlanNames.end() ? "Default" : name->second;
    for (auto& item : Items)
        if ((byIfIndex ? item->IfIndex : item->PortNumber) == key)
            ((*item).*target)[vlan] = text;
}

void TSNMPSwitchInfo::AddPortVlanByIfIndex(int32_t ifIndex, int32_t vlan) {
    addVlan(&TSwitchInfoItem::PortVlans, true, ifIndex, vlan);
}

void TSNMPSwitchInfo::AddPortVlanByPort(int32_t port, int32_t vlan) {
    addVlan(&TSwitchInfoItem::PortVlans, false, port, vlan);
}

void TSNMPSwitchInfo::AddTrunkVlanByIfIndex(int32_t ifIndex, int32_t vlan) {
    addVlan(&TSwitchInfoItem::TrunkVlans, true, ifIndex, vlan);
}

void TSNMPSwitchInfo::ReadPortVlans(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (WalkTable("1.3.6.1.4.1.9.9.68.1.2.2.1", {2}, table, cancel)) {
        FillIndexColumn(table, 1);
        for (const auto& entry : table) {
            int32_t ifIndex, vlan;
            if (entry.Row->HasColumns({1, 2}) && (*entry.Row)[1].TryAsInteger(ifIndex) &&
                (*entry.Row)[2].TryAsInteger(vlan))
                AddPortVlanByIfIndex(ifIndex, vlan);
        }
        return;
    }
    const struct {
        const char* entry;
        uint32_t column;
        bool digitLists;
    } bitmapSources[] = {
        {"1.3.6.1.2.1.17.7.1.4.2.1", 4, false},
        {"1.3.6.1.2.1.17.7.1.4.3.1", 2, true},
        {"1.3.111.2.802.1.1.4.1.4.2.1", 5, false},
    };
    for (const auto& source : bitmapSources) {
        if (!WalkTable(source.entry, {source.column}, table, cancel))
            continue;
        for (const auto& entry : table) {
            int32_t vlan;
            const TSNMPValue* ports = entry.Row->Find(source.column);
            if (!ports || !LastIndexComponent(entry.Index, vlan))
                continue;
            if (source.digitLists && isDigitList(ports->Value)) {
                std::string text = ports->AsString();
                for (char& c : text)
                    if (c == ',')
                        c = '.';
                for (const std::string& part : SplitIndex(text)) {
                    int32_t port;
                    if (ParseIndexInteger(part, port))
                        AddPortVlanByPort(port, vlan);
                }
            } else {
                for (int32_t bit : setBits(ports->Value))
                    AddPortVlanByPort(bit + 1, vlan);
            }
        }
        return;
    }
    if (WalkTable("1.0.8802.1.1.2.1.5.32962.1.2.3.1", {2}, table, cancel)) {
        for (const auto& entry : table) {
            const std::vector<std::string> parts = SplitIndex(entry.Index);
            int32_t port, vlan;
            if (parts.size() != 2 || !ParseIndexInteger(parts[0], port) ||
                !ParseIndexInteger(parts[1], vlan))
                continue;
            VlanNames[vlan] = entry.Row->ColumnText(2);
            AddPortVlanByPort(port, vlan);
        }
        return;
    }
    readEnterprisePortVlans(cancel);
}

void TSNMPSwitchInfo::readEnterprisePortVlans(const std::atomic<bool>* cancel) {
    TSNMPTable ports;
    if (!WalkTable("1.3.6.1.4.1.11863.6.15.1.2.1.1", {1}, ports, cancel))
        return;
    std::unordered_map<std::string, int32_t> portByName;
    for (const auto& entry : ports) {
        int32_t port;
        if (!ParseIndexInteger(entry.Index, port) || entry.Row->Cells.empty())
            continue;
        // A name listed twice keeps its first port rather than ending the query.
        portByName.emplace(entry.Row->Cells.begin()->second.AsString(), port);
    }
    TSNMPTable vlans;
    if (!WalkTable("1.3.6.1.4.1.11863.6.14.1.2.1.1", {3, 4}, vlans, cancel))
        return;
    const TRegEx range("(.*?)(\\d+)-(\\d+)");
    auto addByName = [&](const std::string& name, int32_t vlan) {
        auto hit = portByName.find(name);
        if (hit != portByName.end())
            AddPortVlanByPort(hit->second, vlan);
    };
    for (const auto& entry : vlans) {
        int32_t vlan;
        if (!ParseIndexInteger(entry.Index, vlan))
            continue;
        for (const auto& [column, value] : entry.Row->Cells) {
            const std::string text = value.AsString();
            size_t start = 0;
            while (start <= text.size()) {
                if (isCancelled(cancel))
                    return;
                const size_t comma = text.find(',', start);
                const std::string part =
                    text.substr(start, comma == std::string::npos ? comma : comma - start);
                start = comma == std::string::npos ? text.size() + 1 : comma + 1;
                if (part.find('-') == std::string::npos) {
                    addByName(part, vlan);
                    continue;
                }
                std::string prefix;
                int32_t first, last;
                if (!splitNameRange(range, part, prefix, first, last) || last < first)
                    continue;
                // Only names that exist can match, so a huge range costs no more than the map.
                if (static_cast<int64_t>(last) - first < static_cast<int64_t>(portByName.size())) {
                    for (int64_t n = first; n <= last; ++n)
                        addByName(prefix + std::to_string(n), vlan);
                } else {
                    std::vector<std::pair<int32_t, int32_t>> hits;
                    for (const auto& [name, port] : portByName) {
                        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix))
                            continue;
                        const std::string digits = name.substr(prefix.size());
                        int32_t n;
                        if (ParseIndexInteger(digits, n) && std::to_string(n) == digits &&
                            n >= first && n <= last)
                            hits.emplace_back(n, port);
                    }
                    std::sort(hits.begin(), hits.end());
                    for (const auto& [n, port] : hits)
                        AddPortVlanByPort(port, vlan);
                }
            }
        }
    }
}

void TSNMPSwitchInfo::ReadTrunkVlans(const std::atomic<bool>* cancel) {
    TSNMPTable table;
    if (!WalkTable("1.3.6.1.4.1.9.9.46.1.6.1.1", {4, 17, 18, 19}, table, cancel))
        return;
    FillIndexColumn(table, 1);
    for (const auto& entry : table) {
        const TSNMPRow& row = *entry.Row;
        int32_t ifIndex;
        if (!row.Has(1) || !row[1].TryAsInteger(ifIndex))
            continue;
        std::string bitmap;
        for (uint32_t column : {4u, 17u, 18u, 19u}) {
            const TSNMPValue* part = row.Find(column);
            if (!part)
                break;
            bitmap += part->Value;
        }
        const int64_t n = static_cast<int64_t>(bitmap.size()) * 8 - 2;
        if (n < 1)
            continue;
        std::vector<int32_t> carried;
        for (int32_t bit : setBits(bitmap))
            if (bit >= 1 && bit <= n)
                carried.push_back(bit);
        if (static_cast<int64_t>(carried.size()) >= n)
            continue; // carries every VLAN: not shown as a trunk list
        for (int32_t vlan : carried)
            AddTrunkVlanByIfIndex(ifIndex, vlan);
    }
}

void TSNMPSwitchInfo::ReadLastChange(TSNMPTable& ifTable) {
    TSNMPValue uptimeValue;
    if (!Get("1.3.6.1.2.1.1.3.0", uptimeValue))
        return;
    int64_t uptimeNumber;
    if (!uptimeValue.TryAsInt64(uptimeNumber))
        return;
    const uint32_t uptime = static_cast<uint32_t>(uptimeNumber);
    if (uptime == 0)
        return;
    for (auto& item : Items) {
        for (TSNMPRow* row : ifTable.FindRows(1, item->IfIndex)) {
            if (!row->HasColumns({1, 9}))
                continue;
            const uint32_t lastChange = (*row)[9].AsLongWord();
            if (lastChange != 0 && lastChange < uptime)
                item->LastChangeTicks = uptime - lastChange;
        }
    }
}
