#include "Common.Reporting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

namespace {

// The 20 key bytes in memory order: GUID as stored (first three fields little-endian), then
// the port, least significant byte first.
std::array<uint8_t, 20> keyBytes(const TLineInfo& key) {
    std::array<uint8_t, 20> bytes{};
    auto putLE = [&bytes](size_t at, uint64_t value, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
    };
    putLE(0, key.Guid.D1, 4);
    putLE(4, key.Guid.D2, 2);
    putLE(6, key.Guid.D3, 2);
    std::memcpy(bytes.data() + 8, key.Guid.D4, 8);
    putLE(16, uint32_t(key.Port), 4);
    return bytes;
}

} // namespace

size_t std::hash<TLineInfo>::operator()(const TLineInfo& key) const noexcept {
    const auto bytes = keyBytes(key);
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return size_t(h);
}

void TMappingItem::SetHWAddrText(const std::string& text) { MAC = NetUtil::StrToMAC(text); }

int32_t TMappingList::IndexOfHWAddr(const THWAddr& mac) const {
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i]->MAC == mac)
            return int32_t(i);
    }
    return -1;
}

void TColumnMapping::Add(int32_t position, int32_t column) {
    if (!m_columns.emplace(position, column).second)
        throw EReportError("Duplicate column position " + std::to_string(position));
}

std::vector<int32_t> TColumnMapping::GetOrderedColumns() const {
    std::vector<int32_t> columns;
    columns.reserve(m_columns.size());
    for (const auto& [position, column] : m_columns)
        columns.push_back(column);
    return columns;
}

TMappingTree::TMappingTree(TMappingItemClass itemClass) : ItemClass(std::move(itemClass)) {}

TMappingTree::~TMappingTree() = default;

TMappingList* TMappingTree::Find(const TLineInfo& key) const {
    const auto found = m_lines.find(key);
    return found == m_lines.end() ? nullptr : found->second.get();
}

TMappingList* TMappingTree::Add(const TLineInfo& key, std::unique_ptr<TMappingList> line) {
    auto [it, added] = m_lines.emplace(key, std::move(line));
    if (!added)
        throw EReportError("Duplicate port in the result");
    return it->second.get();
}

void TMappingTree::AddSwitchResults(TSwitchInfoList& list, const TGUID& guid) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->IfIndex < b->IfIndex; });
    int32_t nextIndex = 0;
    // Rows by MAC per line touched in this call; a port can carry thousands of MACs.
    std::unordered_map<TMappingList*, std::unordered_map<THWAddr, TMappingItem*>> rowsByMac;
    for (const auto& record : list) {
        const TLineInfo key{guid, record->IfIndex};
        TMappingList* line = Find(key);
        if (!line) {
            auto created = std::make_unique<TMappingList>();
            created->Index = nextIndex++;
            line = Add(key, std::move(created));
        }
        line->IfDescr = record->IfDescr;
        line->Speed = record->Speed;
        line->IfAlias = record->IfAlias;
        line->OperStatus = record->OperStatus;
        line->ErrDisableCause = record->ErrDisableCause;
        line->LastChangeTicks = record->LastChangeTicks;
        line->AdminStatus = record->AdminStatus;
        line->Duplex = record->Duplex;
        line->InDiscards = record->InDiscards;
        line->OutDiscards = record->OutDiscards;
        line->InErrors = record->InErrors;
        line->OutErrors = record->OutErrors;
        for (const auto& [number, name] : record->TrunkVlans)
            line->TrunkVlans[number] = name;
        for (const auto& [number, name] : record->PortVlans)
            line->PortVlans[number] = name;
        line->LLDPInfo.Assign(record->LLDPInfo);
        line->CDPInfo.Assign(record->CDPInfo);

        const bool up = line->IsUp();
        const THWAddr mac = up ? record->MAC : NetUtil::ZeroMAC;
        auto [index, fresh] = rowsByMac.try_emplace(line);
        if (fresh) {
            for (const auto& item : line->Items)
                index->second.emplace(item->MAC, item.get()); // keeps the first row of a MAC
        }
        auto& rows = index->second;
        auto row = rows.find(mac);
        if (row == rows.end()) {
            auto item = NewItem();
            item->MAC = mac;
            row = rows.emplace(mac, item.get()).first;
            line->Items.push_back(std::move(item));
        }
        if (up && record->MacVlan > 0)
            row->second->MacVlans[record->MacVlan] = record->MacVlanName;
    }
    for (auto& [key, line] : m_lines) {
        if (key.Guid == guid)
            std::stable_sort(line->Items.begin(), line->Items.end(),
                             [](const auto& a, const auto& b) { return a->MAC < b->MAC; });
    }
}

void TMappingTree::ResolveAddresses(const TRouterInfoList& pairs) {
    // Per MAC: the first pair (for the LLDP neighbour), the first IPv4 and the last IPv6 pair.
    struct Found {
        const TRouterInfoItem* first = nullptr;
        const TRouterInfoItem* firstV4 = nullptr;
        const TRouterInfoItem* lastV6 = nullptr;
    };
    std::unordered_map<THWAddr, Found> byMac;
    byMac.reserve(pairs.Items.size());
    for (const auto& pair : pairs.Items) {
        Found& found = byMac[pair->MAC];
        if (!found.first)
            found.first = pair.get();
        if (pair->IPAddr.AddrType == atIPv4) {
            if (!found.firstV4)
                found.firstV4 = pair.get();
        } else {
            found.lastV6 = pair.get();
        }
    }
    for (const auto& [key, line] : GetSortedLines()) {
        if (line->LLDPInfo.ChassisMAC != NetUtil::ZeroMAC) {
            const auto found = byMac.find(line->LLDPInfo.ChassisMAC);
            if (found != byMac.end()) {
                const std::string text = NetUtil::IPAddrToStr(found->second.first->IPAddr);
                if (line->LLDPInfo.IndexOf(text) < 0)
                    line->LLDPInfo.AddUnchecked(text);
            }
        }
        for (const auto& item : line->Items) {
            if (item->MAC == NetUtil::ZeroMAC)
                continue;
            const auto found = byMac.find(item->MAC);
            if (found == byMac.end())
                continue;
            if (found->second.firstV4)
                item->IPAddr = found->second.firstV4->IPAddr;
            else if (found->second.lastV6)
                item->IPAddr = found->second.lastV6->IPAddr;
        }
    }
}

std::vector<TMappingLinePair> TMappingTree::GetSortedLines() const {
    std::vector<std::pair<std::array<uint8_t, 20>, TMappingLinePair>> keyed;
    keyed.reserve(m_lines.size());
    for (const auto& [key, line] : m_lines)
        keyed.push_back({keyBytes(key), {key, line.get()}});
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TMappingLinePair> lines;
    lines.reserve(keyed.size());
    for (auto& entry : keyed)
        lines.push_back(entry.second);
    return lines;
}

int32_t TMappingTree::CountPortsWithStatus(int32_t status) const {
    int32_t count = 0;
    for (const auto& [key, line] : m_lines)
        count += line->OperStatus == status;
    return count;
}

int32_t TMappingTree::CountUniqueHWAddrs() const {
    std::unordered_set<THWAddr> macs;
    for (const auto& [key, line] : m_lines) {
        for (const auto& item : line->Items) {
            if (item->MAC != NetUtil::ZeroMAC)
                macs.insert(item->MAC);
        }
    }
    return int32_t(macs.size());
}

void TMappingTree::ForEachItem(
    const std::function<bool(const TMappingItem&)>& filter,
    const std::function<void(const TMappingLinePair&, TMappingItem&)>& action) {
    for (const TMappingLinePair& line : GetSortedLines()) {
        for (const auto& item : line.second->Items) {
            if (filter(*item))
                action(line, *item);
        }
    }
}
