#include "NetUtil.h"

#include "Exception.h"
#include "HexDigits.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <string_view>

#include <net/if.h>

const THWAddr NetUtil::ZeroMAC = {};
const THWAddr NetUtil::BroadcastMAC = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

static size_t hashBytes(const void* data, size_t size) {
    // FNV-1a over the raw bytes.
    auto bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return static_cast<size_t>(hash);
}

size_t std::hash<TIPAddr>::operator()(const TIPAddr& address) const noexcept {
    return hashBytes(&address, sizeof address);
}

size_t std::hash<THWAddr>::operator()(const THWAddr& address) const noexcept {
    return hashBytes(address.Bytes.data(), address.Bytes.size());
}

void TIPAddrList::AddUnique(const TIPAddr& address) {
    for (const TIPAddr& item : *this)
        if (item == address)
            return;
    push_back(address);
}

namespace NetUtil {

namespace {

bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Drops every character with the Unicode White_Space property; bytes that are not valid UTF-8
// stay (and then fail the parse).
std::string removeWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<uint8_t>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
        char32_t c = lead;
        if (length > 1 && i + length <= text.size()) {
            c = lead & (length == 2 ? 0x1F : 0x0F);
            for (size_t k = 1; k < length; ++k) {
                auto next = static_cast<uint8_t>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    length = 0;
                    break;
                }
                c = (c << 6) | (next & 0x3F);
            }
        } else if (length > 1) {
            length = 0;
        }
        if (length == 0) {
            out += text[i++];
            continue;
        }
        if (!isWhiteSpace(c))
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A group of one to four hex digits.
bool parseHexGroup(std::string_view part, uint16_t& value) {
    if (part.empty() || part.size() > 4)
        return false;
    value = 0;
    for (char c : part) {
        int digit = HexDigits::valueOf(c);
        if (digit < 0)
            return false;
        value = static_cast<uint16_t>((value << 4) | digit);
    }
    return true;
}

// A decimal number of at most max; digits only.
bool parseDecimal(std::string_view part, uint64_t max, uint64_t& value) {
    if (part.empty())
        return false;
    value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > max)
            return false;
    }
    return true;
}

void storeGroup(TIn6_addr& address, int group, uint16_t value) {
    address[2 * group] = static_cast<uint8_t>(value >> 8);
    address[2 * group + 1] = static_cast<uint8_t>(value);
}

uint16_t groupOf(const TIn6_addr& address, int group) {
    return static_cast<uint16_t>((address[2 * group] << 8) | address[2 * group + 1]);
}

bool tryStrToIPv4Clean(std::string_view text, uint32_t& address) {
    auto parts = split(text, '.');
    if (parts.size() != 4)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        uint64_t value;
        if (!parseDecimal(parts[i], 255, value))
            return false;
        bytes[i] = static_cast<uint8_t>(value);
    }
    std::memcpy(&address, bytes, 4);
    return true;
}

bool tryStrToIPv6Clean(std::string_view s, TIn6_addr& address) {
    address = {};
    if (s.size() < 2 || s.find(':') == std::string_view::npos ||
        s.find(":::") != std::string_view::npos)
        return false;
    if ((s[0] == ':' && s[1] != ':') || (s.back() == ':' && s[s.size() - 2] != ':'))
        return false;
    size_t first = s.find("::");
    bool hasDouble = first != std::string_view::npos;
    if (hasDouble && s.find("::", first + 2) != std::string_view::npos)
        return false;
    auto parts = split(s, ':');
    if (hasDouble ? parts.size() > 9 : parts.size() != 8)
        return false;
    size_t part = 0;
    int group = 0;
    for (; part < parts.size() && !parts[part].empty(); ++part, ++group) {
        uint16_t value;
        if (group > 7 || !parseHexGroup(parts[part], value))
            return false;
        storeGroup(address, group, value);
    }
    if (part == parts.size())
        return true;
    if (!hasDouble)
        return false;
    size_t back = parts.size() - 1;
    for (int backGroup = 7; back > part && !parts[back].empty(); --back, --backGroup) {
        uint16_t value;
        if (backGroup < group || !parseHexGroup(parts[back], value))
            return false;
        storeGroup(address, backGroup, value);
    }
    return true;
}

uint32_t v4Bytes(const TIPAddr& address) {
    return IPv4ToHostOrder(address.V4);
}

// -1, 0 or 1 by family (IPv4 below IPv6) and number; 2 when either family is unknown.
int compareAddr(const TIPAddr& a, const TIPAddr& b, bool withZone) {
    if (a.AddrType > atIPv6 || b.AddrType > atIPv6)
        return 2;
    if (a.AddrType != b.AddrType)
        return a.AddrType == atIPv4 ? -1 : 1;
    if (a.AddrType == atIPv4) {
        uint32_t x = v4Bytes(a), y = v4Bytes(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    int order = std::memcmp(a.V6.data(), b.V6.data(), 16);
    if (order != 0)
        return order < 0 ? -1 : 1;
    if (!withZone || a.ScopeId == b.ScopeId)
        return 0;
    return a.ScopeId < b.ScopeId ? -1 : 1;
}

} // namespace

uint32_t SwapByteOrder32(uint32_t value) {
    return __builtin_bswap32(value);
}
uint16_t SwapByteOrder16(uint16_t value) {
    return __builtin_bswap16(value);
}

uint32_t IPv4ToHostOrder(uint32_t address) {
    uint8_t bytes[4];
    std::memcpy(bytes, &address, 4);
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           bytes[3];
}

static uint32_t hostToIPv4(uint32_t host) {
    uint8_t bytes[4] = {uint8_t(host >> 24), uint8_t(host >> 16), uint8_t(host >> 8),
                        uint8_t(host)};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

bool TryStrToIPv4(const std::string& text, uint32_t& address) {
    address = 0;
    return tryStrToIPv4Clean(removeWhiteSpace(text), address);
}

uint32_t StrToIPv4(const std::string& text) {
    uint32_t address = 0;
    return TryStrToIPv4(text, address) ? address : 0;
}

std::string IPv4ToStr(uint32_t address) {
    uint8_t bytes[4];
    std::memcpy(bytes, &address, 4);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

bool IsIPv4Str(const std::string& text) {
    uint32_t address;
    return TryStrToIPv4(text, address);
}

bool GetSubnetBounds(uint32_t address, uint32_t mask, uint32_t& network, uint32_t& last) {
    if (address == 0 || mask == 0)
        return false;
    network = address & mask;
    int ones = std::popcount(mask);
    uint32_t span = ones == 32 ? 0 : (uint32_t(1) << (32 - ones)) - 1;
    last = hostToIPv4(IPv4ToHostOrder(network) + span);
    return true;
}

bool TryStrToIPv6(const std::string& text, TIn6_addr& address) {
    return tryStrToIPv6Clean(removeWhiteSpace(text), address);
}

bool IsIPv6Str(const std::string& text) {
    TIn6_addr address;
    return TryStrToIPv6(text, address);
}

std::string IPv6ToStr(const TIn6_addr& address) {
    int bestStart = -1, bestLength = 0;
    for (int start = 0; start < 8; ++start) {
        int length = 0;
        while (start + length < 8 && groupOf(address, start + length) == 0)
            ++length;
        if (length > bestLength) {
            bestStart = start;
            bestLength = length;
        }
    }
    std::string text;
    char buffer[8];
    for (int group = 0; group < 8;) {
        if (group == bestStart) {
            text += group == 0 ? "::" : ":";
            group += bestLength;
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "%x", groupOf(address, group));
        text += buffer;
        if (group != 7)
            text += ':';
        ++group;
    }
    return text;
}

TIPAddr IPv4ToIPAddr(uint32_t address) {
    TIPAddr result{};
    result.AddrType = atIPv4;
    // Through the bytes, so the twelve the IPv4 value leaves free stay zero.
    std::memcpy(result.V6.data(), &address, 4);
    return result;
}

TIPAddr IPv6ToIPAddr(const TIn6_addr& address) {
    TIPAddr result{};
    result.AddrType = atIPv6;
    result.V6 = address;
    return result;
}

bool TryStrToIPAddr(const std::string& text, TIPAddr& address) {
    address = TIPAddr{};
    std::string clean = removeWhiteSpace(text);
    uint32_t v4;
    if (tryStrToIPv4Clean(clean, v4)) {
        address = IPv4ToIPAddr(v4);
        return true;
    }
    if (clean.find(':') == std::string::npos)
        return false;
    std::string_view addressPart = clean;
    uint32_t zone = 0;
    size_t percent = clean.find('%');
    if (percent != std::string::npos) {
        addressPart = std::string_view(clean).substr(0, percent);
        std::string zonePart = clean.substr(percent + 1);
        if (zonePart.empty())
            return false;
        bool numeric = zonePart.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) {
            uint64_t value;
            if (!parseDecimal(zonePart, 0xFFFFFFFFULL, value))
                return false;
            zone = static_cast<uint32_t>(value);
        } else {
            zone = if_nametoindex(zonePart.c_str());
            if (zone == 0)
                return false;
        }
    }
    TIn6_addr v6;
    if (!tryStrToIPv6Clean(addressPart, v6))
        return false;
    address = IPv6ToIPAddr(v6);
    address.ScopeId = zone;
    return true;
}

TIPAddr ParseIPAddr(const std::string& text) {
    TIPAddr address;
    if (!TryStrToIPAddr(text, address))
        throw EConvertError("Unrecoginised IP address format (" + text + ")");
    return address;
}

TIPAddr StrToIPAddr(const std::string& text) {
    return ParseIPAddr(text);
}

std::string IPAddrToStr(const TIPAddr& address) {
    if (address.AddrType == atIPv4)
        return IPv4ToStr(address.V4);
    if (address.AddrType != atIPv6)
        return {};
    std::string text = IPv6ToStr(address.V6);
    if (address.ScopeId != 0)
        text += "%" + std::to_string(address.ScopeId);
    return text;
}

std::vector<uint8_t> IPAddrToBytes(const TIPAddr& address) {
    if (address.AddrType == atIPv4) {
        uint8_t bytes[4];
        std::memcpy(bytes, &address.V4, 4);
        return {bytes, bytes + 4};
    }
    if (address.AddrType == atIPv6)
        return {address.V6.begin(), address.V6.end()};
    return {};
}

bool SameIPAddr(const TIPAddr& a, const TIPAddr& b) {
    return compareAddr(a, b, true) == 0;
}
bool IPAddrGreater(const TIPAddr& a, const TIPAddr& b) {
    return compareAddr(a, b, true) == 1;
}
bool IPAddrLess(const TIPAddr& a, const TIPAddr& b) {
    return compareAddr(a, b, true) == -1;
}

int8_t CompareIPAddr(const TIPAddr& a, const TIPAddr& b) {
    int order = compareAddr(a, b, true);
    return static_cast<int8_t>(order == 2 ? 0 : order);
}

bool IPAddrInRange(const TIPAddr& address, const TIPAddr& first, const TIPAddr& last) {
    if (address.AddrType > atIPv6 || address.AddrType != first.AddrType ||
        address.AddrType != last.AddrType)
        return false;
    return compareAddr(first, address, false) <= 0 && compareAddr(address, last, false) <= 0;
}

bool SamePrefix(const TIPAddr& a, const TIPAddr& b, int prefixLength) {
    if (a.AddrType != b.AddrType || a.AddrType > atIPv6 || prefixLength < 0)
        return false;
    int size = a.AddrType == atIPv4 ? 4 : 16;
    if (prefixLength > 8 * size)
        return false;
    auto x = IPAddrToBytes(a), y = IPAddrToBytes(b);
    for (int i = 0; i < size; ++i) {
        int remaining = prefixLength - 8 * i;
        if (remaining <= 0)
            return true;
        uint8_t mask = remaining >= 8 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - remaining));
        if ((x[i] & mask) != (y[i] & mask))
            return false;
    }
    return true;
}

bool IsEmptyAddr(const TIPAddr& address) {
    if (address.AddrType == atIPv4)
        return address.V4 == 0;
    if (address.AddrType == atIPv6)
        return address.V6 == TIn6_addr{};
    return false;
}

bool IsLoopbackAddr(const TIPAddr& address) {
    if (address.AddrType == atIPv4)
        return IPv4ToHostOrder(address.V4) == 0x7F000001;
    if (address.AddrType == atIPv6) {
        TIn6_addr loopback{};
        loopback[15] = 1;
        return address.V6 == loopback;
    }
    return false;
}

bool IsLinkLocalAddr(const TIPAddr& address) {
    if (address.AddrType == atIPv4) {
        uint32_t host = IPv4ToHostOrder(address.V4);
        return host >= 0xA9FE0100 && host <= 0xA9FEFEFF;
    }
    if (address.AddrType == atIPv6)
        return address.V6[0] == 0xFE && (address.V6[1] & 0xC0) == 0x80;
    return false;
}

bool IsBroadcastAddr(const TIPAddr& address) {
    if (address.AddrType == atIPv4)
        return (IPv4ToHostOrder(address.V4) & 0xFF) == 0xFF;
    if (address.AddrType == atIPv6)
        return address.V6[0] == 0xFF && address.V6[1] == 0x02 && address.V6[15] == 0x01;
    return false;
}

bool IsMulticastAddr(const TIPAddr& address) {
    if (address.AddrType == atIPv4) {
        uint32_t top = IPv4ToHostOrder(address.V4) >> 24;
        return top >= 224 && top <= 239;
    }
    if (address.AddrType == atIPv6)
        return address.V6[0] == 0xFF;
    return false;
}

TIPAddrPair MakeIPv4Range(uint32_t first, uint32_t last) {
    TIPAddrPair range{};
    range.First = IPv4ToIPAddr(first);
    range.Last = IPv4ToIPAddr(last);
    return range;
}

bool IsValidRange(const TIPAddrPair& range) {
    if (IsEmptyAddr(range.First) || IsEmptyAddr(range.Last))
        return false;
    return IPAddrLess(range.First, range.Last) || SameIPAddr(range.First, range.Last);
}

uint64_t MACToInt64(const THWAddr& mac) {
    uint64_t value = 0;
    for (uint8_t byte : mac.Bytes)
        value = (value << 8) | byte;
    return value;
}

bool IsEmptyMAC(const THWAddr& mac) {
    return MACToInt64(mac) == 0;
}
bool SameMAC(const THWAddr& a, const THWAddr& b) {
    return MACToInt64(a) == MACToInt64(b);
}

int8_t CompareMAC(const THWAddr& a, const THWAddr& b) {
    uint64_t x = MACToInt64(a), y = MACToInt64(b);
    return static_cast<int8_t>(x > y ? 1 : x < y ? -1 : 0);
}

std::string MACToStrSep(const THWAddr& mac, char separator) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < mac.Bytes.size(); ++i) {
        if (i > 0 && separator != '\0')
            text += separator;
        text += kDigits[mac.Bytes[i] >> 4];
        text += kDigits[mac.Bytes[i] & 0x0F];
    }
    return text;
}

std::string MACToStr(const THWAddr& mac) {
    return MACToStrSep(mac, '\0');
}

THWAddr StrToMAC(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != '-' && c != '.' && c != ':')
            digits += c;
    THWAddr mac{};
    if (digits.size() != 12)
        return mac;
    for (int i = 0; i < 6; ++i) {
        int high = HexDigits::valueOf(digits[2 * i]), low = HexDigits::valueOf(digits[2 * i + 1]);
        // One damaged pair makes the whole text no MAC: keeping the other bytes would hand out
        // a different, real-looking address.
        if (high < 0 || low < 0)
            return ZeroMAC;
        mac.Bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return mac;
}

void StrToMACInto(THWAddr& mac, const std::string& text) {
    mac = StrToMAC(text);
}

THWBytes MACToBytes(const THWAddr& mac) {
    return {mac.Bytes.begin(), mac.Bytes.end()};
}

THWAddr BytesToMAC(const std::vector<uint8_t>& bytes) {
    THWAddr mac{};
    if (!bytes.empty())
        std::memcpy(mac.Bytes.data(), bytes.data(), std::min<size_t>(bytes.size(), 6));
    return mac;
}

uint8_t GetMACByte(const THWAddr& mac, int index) {
    assert(index >= 0 && index < 6 && "MAC byte index out of range");
    return mac.Bytes[static_cast<size_t>(index)];
}

void SetMACByte(THWAddr& mac, int index, uint8_t value) {
    assert(index >= 0 && index < 6 && "MAC byte index out of range");
    mac.Bytes[static_cast<size_t>(index)] = value;
}

} // namespace NetUtil
