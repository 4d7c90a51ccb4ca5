// Values, rows and walked tables.

#include "Common.SNMPCore.h"

#include "Corvane.Snmp.Protocol.h"

#include <charconv>
#include <cstring>
#include <cstdio>

namespace {

bool isValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (extra > n - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

template <typename T> bool parseDecimal(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

[[noreturn]] void throwNotInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::string fillCount(const std::string& format, uint64_t count) {
    std::string out;
    const std::string number = std::to_string(count);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            out += number;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

TIPAddr ipv4FromBytes(const uint8_t* bytes) {
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return NetUtil::IPv4ToIPAddr(address);
}

TIPAddr ipv6FromBytes(const uint8_t* bytes) {
    TIn6_addr address;
    std::memcpy(address.data(), bytes, address.size());
    return NetUtil::IPv6ToIPAddr(address);
}

} // namespace

bool TSNMPValue::SetFromVarBind(const TCorvaneSnmpVarBind& varBind) {
    OID = varBind.Oid;
    Value.clear();
    Kind = svkNone;
    const std::string raw(varBind.Value.begin(), varBind.Value.end());
    switch (varBind.ValueType) {
    case 0x02:
        Kind = svkInteger;
        Value = std::to_string(varBind.AsInt64(0));
        return true;
    case 0x04:
        Kind = svkOctetString;
        Value = raw;
        return true;
    case 0x05:
        Kind = svkNull;
        return true;
    case 0x06:
        Kind = svkOid;
        Value = varBind.AsOid();
        return true;
    case 0x0A:
        Kind = svkEnumerated;
        Value = std::to_string(varBind.AsInt64(0));
        return true;
    case 0x30:
        Kind = svkSequence;
        Value = raw;
        return true;
    case 0x31:
        Kind = svkSet;
        Value = raw;
        return true;
    case 0x40:
        Kind = svkIpAddress;
        Value = varBind.AsIpAddress();
        return true;
    case 0x41:
    case 0x46:
        Kind = svkCounter;
        Value = std::to_string(varBind.AsUInt64(0));
        return true;
    case 0x42:
        Kind = svkGauge;
        Value = std::to_string(varBind.AsUInt64(0));
        return true;
    case 0x43:
        Kind = svkTimeTicks;
        Value = std::to_string(varBind.AsUInt64(0));
        return true;
    case 0x44:
        Kind = svkOpaque;
        Value = raw;
        return true;
    default:
        // Exception values, and types such as NsapAddress or UInteger32 that no table read
        // here carries: the binding is dropped rather than ending the whole query.
        return false;
    }
}

std::string TSNMPValue::AsString() const {
    return isValidUtf8(Value) ? Value : AsHexText();
}

std::string TSNMPValue::AsHexText() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(Value.size() * 2);
    for (unsigned char c : Value) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

std::string TSNMPValue::AsDisplayText() const {
    size_t end = Value.size();
    while (end > 0 && (Value[end - 1] == '\0' || Value[end - 1] == ' '))
        --end;
    if (end == 0)
        return {};
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(Value[i]);
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            return AsHexText();
    }
    const std::string text = AsString();
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    if (first == last)
        return AsHexText();
    return text.substr(first, last - first);
}

bool TSNMPValue::TryAsInteger(int32_t& out) const { return parseDecimal(AsString(), out); }

bool TSNMPValue::TryAsInt64(int64_t& out) const { return parseDecimal(AsString(), out); }

int32_t TSNMPValue::AsInteger() const {
    int32_t out = 0;
    if (!TryAsInteger(out))
        throwNotInteger(AsString());
    return out;
}

int64_t TSNMPValue::AsInt64() const {
    int64_t out = 0;
    const std::string text = AsString();
    if (!parseDecimal(text, out))
        throwNotInteger(text);
    return out;
}

uint32_t TSNMPValue::AsLongWord() const { return static_cast<uint32_t>(AsInt64()); }

std::string TSNMPValue::AsUptimeText() const { return FormatUptime("%dd", "%dh", "%dm", "%ds"); }

std::string TSNMPValue::FormatUptime(const std::string& dayFormat, const std::string& hourFormat,
                                     const std::string& minuteFormat,
                                     const std::string& secondFormat) const {
    uint64_t hundredths = 0;
    const std::string text = AsString();
    if (!parseDecimal(text, hundredths))
        throwNotInteger(text);
    if (hundredths == 0)
        return {};
    // Split in hundredths first: a Counter64 count times 10 would overflow.
    const uint64_t dayHundredths = 8640000;
    const uint16_t days = static_cast<uint16_t>(hundredths / dayHundredths);
    const uint64_t rest = hundredths % dayHundredths * 10; // milliseconds into the day
    const uint64_t parts[] = {days, rest / 3600000, rest / 60000 % 60, rest / 1000 % 60};
    const std::string* formats[] = {&dayFormat, &hourFormat, &minuteFormat, &secondFormat};
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if (parts[i] == 0)
            continue;
        if (!out.empty())
            out += ' ';
        out += fillCount(*formats[i], parts[i]);
    }
    return out;
}

TIPAddr TSNMPValue::AsIPAddr() const {
    if (Kind != svkOctetString && Kind != svkIpAddress)
        throw EConvertError("Unexpected SNMP value type " + std::to_string(Kind));
    const auto* bytes = reinterpret_cast<const uint8_t*>(Value.data());
    if (Value.size() == 4)
        return ipv4FromBytes(bytes);
    if (Value.size() == 16)
        return ipv6FromBytes(bytes);
    return NetUtil::ParseIPAddr(Value);
}

bool TSNMPValue::TryAsIPAddr(TIPAddr& out) const {
    if (Kind != svkOctetString && Kind != svkIpAddress)
        return false;
    if (Value.size() == 4 || Value.size() == 16) {
        out = AsIPAddr();
        return true;
    }
    return NetUtil::TryStrToIPAddr(Value, out);
}

TIPAddr TSNMPValue::AsInetAddr() const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(Value.data());
    if (Kind == svkOctetString && Value.size() >= 2) {
        if (bytes[0] == 1 && Value.size() >= 5)
            return ipv4FromBytes(bytes + 1);
        if (bytes[0] == 2 && Value.size() >= 17)
            return ipv6FromBytes(bytes + 1);
        if (bytes[0] == 2 && Value.size() == 5)
            return ipv4FromBytes(bytes + 1);
    }
    return NetUtil::IPv4ToIPAddr(0);
}

THWAddr TSNMPValue::AsHWAddr() const {
    if (Kind == svkOctetString) {
        if (Value.size() == 6)
            return NetUtil::BytesToMAC(AsBytes());
        if (Value.size() == 17)
            return NetUtil::StrToMAC(Value);
    }
    return NetUtil::ZeroMAC;
}

const TSNMPValue* TSNMPRow::Find(uint32_t column) const {
    auto it = Cells.find(column);
    return it == Cells.end() ? nullptr : &it->second;
}

TSNMPValue* TSNMPRow::Find(uint32_t column) {
    auto it = Cells.find(column);
    return it == Cells.end() ? nullptr : &it->second;
}

const TSNMPValue& TSNMPRow::operator[](uint32_t column) const {
    static const TSNMPValue missing;
    const TSNMPValue* value = Find(column);
    return value ? *value : missing;
}

bool TSNMPRow::HasColumns(std::initializer_list<uint32_t> columns) const {
    for (uint32_t column : columns)
        if (!Has(column))
            return false;
    return true;
}

bool TSNMPRow::HasColumns(const std::vector<uint32_t>& columns) const {
    for (uint32_t column : columns)
        if (!Has(column))
            return false;
    return true;
}

std::string TSNMPRow::ColumnText(uint32_t column) const {
    const TSNMPValue* value = Find(column);
    return value ? value->AsDisplayText() : std::string();
}

TSNMPRow* TSNMPTable::FindRow(const std::string& index) {
    auto it = m_byIndex.find(index);
    return it == m_byIndex.end() ? nullptr : m_entries[it->second].Row.get();
}

const TSNMPRow* TSNMPTable::FindRow(const std::string& index) const {
    auto it = m_byIndex.find(index);
    return it == m_byIndex.end() ? nullptr : m_entries[it->second].Row.get();
}

TSNMPRow& TSNMPTable::AddRow(const std::string& index) {
    if (TSNMPRow* row = FindRow(index))
        return *row;
    m_lookup.clear();
    m_byIndex.emplace(index, m_entries.size());
    m_entries.push_back({index, std::make_unique<TSNMPRow>()});
    return *m_entries.back().Row;
}

void TSNMPTable::RemoveRow(const std::string& index) {
    auto it = m_byIndex.find(index);
    if (it == m_byIndex.end())
        return;
    m_lookup.clear();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    m_byIndex.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_byIndex.emplace(m_entries[i].Index, i);
}

void TSNMPTable::Clear() {
    m_lookup.clear();
    m_byIndex.clear();
    m_entries.clear();
}

const TSNMPRowArray& TSNMPTable::FindRows(uint32_t column, int32_t value) {
    const auto key = std::make_pair(column, value);
    auto it = m_lookup.find(key);
    if (it != m_lookup.end())
        return it->second;
    TSNMPRowArray& rows = m_lookup[key];
    for (auto& entry : m_entries) {
        const TSNMPValue* cell = entry.Row->Find(column);
        int32_t cellValue;
        if (cell && cell->TryAsInteger(cellValue) && cellValue == value)
            rows.push_back(entry.Row.get());
    }
    return rows;
}
