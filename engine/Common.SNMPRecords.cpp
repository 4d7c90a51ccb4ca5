#include "Common.SNMPRecords.h"

#include <algorithm>
#include <charconv>

namespace {

bool sameTextNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int TNeighInfo::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < Lines.size(); ++i)
        if (sameTextNoCase(Lines[i], text))
            return static_cast<int>(i);
    return -1;
}

int TNeighInfo::Add(const std::string& text) {
    if (text.empty() || IndexOf(text) >= 0)
        return -1;
    Lines.push_back(text);
    return static_cast<int>(Lines.size()) - 1;
}

void TNeighInfo::Clear() {
    Lines.clear();
    ChassisMAC = NetUtil::ZeroMAC;
    ChassisId.clear();
    PortId.clear();
    SystemName.clear();
}

void TNeighInfo::Assign(const TNeighInfo& source) {
    if (&source == this)
        return;
    Clear();
    Lines = source.Lines;
    ChassisMAC = source.ChassisMAC;
    ChassisId = source.ChassisId;
    PortId = source.PortId;
    SystemName = source.SystemName;
}

void TNeighInfo::Assign(const std::vector<std::string>& lines) {
    Clear();
    Lines = lines;
}

std::string TNeighInfo::ToString() const {
    std::string text;
    for (const auto& line : Lines) {
        text += line;
        text += "\r\n";
    }
    // Line breaks inside a line become blanks as well.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void TNeighInfo::SetIdentity(const std::string& chassisId, const std::string& portId,
                             const std::string& systemName, const THWAddr& chassisMAC) {
    if (chassisId.empty() || !ChassisId.empty())
        return;
    ChassisId = chassisId;
    PortId = portId;
    SystemName = systemName;
    ChassisMAC = chassisMAC;
}

namespace {

// The bytes SameMAC and SameIPAddr compare; empty for an address of unknown family, which
// equals no address.
std::string pairKey(const THWAddr& mac, const TIPAddr& ip) {
    std::string key;
    if (ip.AddrType != atIPv4 && ip.AddrType != atIPv6)
        return key;
    key.assign(reinterpret_cast<const char*>(mac.Bytes.data()), mac.Bytes.size());
    key += static_cast<char>(ip.AddrType);
    if (ip.AddrType == atIPv4) {
        key.append(reinterpret_cast<const char*>(&ip.V4), sizeof ip.V4);
    } else {
        key.append(reinterpret_cast<const char*>(ip.V6.data()), ip.V6.size());
        key.append(reinterpret_cast<const char*>(&ip.ScopeId), sizeof ip.ScopeId);
    }
    return key;
}

} // namespace

void TRouterInfoList::syncIndex() const {
    if (m_indexed > Items.size()) {
        m_index.clear();
        m_indexed = 0;
    }
    for (; m_indexed < Items.size(); ++m_indexed) {
        std::string key = pairKey(Items[m_indexed]->MAC, Items[m_indexed]->IPAddr);
        if (!key.empty())
            m_index.insert(std::move(key));
    }
}

bool TRouterInfoList::Contains(const THWAddr& mac, const TIPAddr& ip) const {
    const std::string key = pairKey(mac, ip);
    if (key.empty())
        return false;
    syncIndex();
    return m_index.count(key) != 0;
}

void TRouterInfoList::AddUnique(const THWAddr& mac, const TIPAddr& ip) {
    if (Contains(mac, ip))
        return;
    auto item = std::make_unique<TRouterInfoItem>();
    item->MAC = mac;
    item->IPAddr = ip;
    Items.push_back(std::move(item));
}

namespace Common::SNMPRecords {

bool IndexToBytes(const std::string& index, const TSNMPRow& row,
                  const std::vector<uint32_t>& prefixColumns, uint32_t targetColumn,
                  std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!row.HasColumns(prefixColumns) || row.Has(targetColumn) || index.empty())
        return false;
    size_t start = 0;
    while (true) {
        const size_t dot = index.find('.', start);
        const size_t end = dot == std::string::npos ? index.size() : dot;
        uint64_t component = 0;
        auto [ptr, ec] = std::from_chars(index.data() + start, index.data() + end, component);
        if (ec != std::errc() || ptr != index.data() + end || end == start) {
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(component & 0xFF));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return true;
}

void AddInetAddressColumn(TSNMPTable& table, const std::vector<uint32_t>& prefixColumns,
                          uint32_t targetColumn, size_t skip) {
    std::vector<uint8_t> bytes;
    for (auto& entry : table) {
        if (!IndexToBytes(entry.Index, *entry.Row, prefixColumns, targetColumn, bytes))
            continue;
        // A row whose index ends before the type, the length or the announced address is
        // skipped: one odd row must not cost the other rows their addresses.
        if (bytes.size() < skip + 2)
            continue;
        const uint8_t type = bytes[skip];
        size_t length = bytes[skip + 1];
        size_t cap;
        if (type == 1 || type == 3)
            cap = 4;
        else if (type == 2 || type == 4)
            cap = 16;
        else
            continue;
        const size_t first = skip + 2;
        length = std::min(length, cap);
        if (length > bytes.size() - first)
            continue;
        entry.Row->Set(targetColumn,
                       TSNMPValue(svkOctetString,
                                  std::string(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                                              bytes.begin() +
                                                  static_cast<std::ptrdiff_t>(first + length))));
    }
}

void AddIndexTailColumn(TSNMPTable& table, const std::vector<uint32_t>& prefixColumns,
                        uint32_t targetColumn, size_t count) {
    std::vector<uint8_t> bytes;
    for (auto& entry : table) {
        if (!IndexToBytes(entry.Index, *entry.Row, prefixColumns, targetColumn, bytes) ||
            bytes.size() < count)
            continue;
        entry.Row->Set(targetColumn,
                       TSNMPValue(svkOctetString,
                                  std::string(bytes.end() - static_cast<std::ptrdiff_t>(count),
                                              bytes.end())));
    }
}

} // namespace Common::SNMPRecords
