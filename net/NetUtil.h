#pragma once
// IP and MAC address values (TIPAddr, TIPAddrPair, THWAddr), their text forms, order and
// classification. Pure functions, callable from any thread.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

enum TAddrType : uint8_t { atIPv4 = 0, atIPv6 = 1 };

// An IPv6 address in network byte order.
using TIn6_addr = std::array<uint8_t, 16>;

// An IPv4 or IPv6 address with an optional IPv6 zone. Every routine that makes one clears all of
// its bytes first, so equal addresses are equal byte for byte (operator== and std::hash rely on
// that; keep it when filling one by hand).
struct TIPAddr {
    TAddrType AddrType = atIPv4;
    uint8_t Reserved[3] = {};
    union {
        uint32_t V4; // network byte order: 127.0.0.1 is the bytes 127, 0, 0, 1
        TIn6_addr V6 = {};
    };
    uint32_t ScopeId = 0; // IPv6 interface index, 0 for none; always 0 for IPv4

    bool operator==(const TIPAddr& other) const {
        return std::memcmp(this, &other, sizeof *this) == 0;
    }
};
static_assert(sizeof(TIPAddr) == 24);

// An inclusive address range.
struct TIPAddrPair {
    TIPAddr First;
    TIPAddr Last;

    bool operator==(const TIPAddrPair&) const = default;
};

// A MAC address, bytes in transmission order. Ordered as a 48-bit number, first byte most
// significant.
struct THWAddr {
    std::array<uint8_t, 6> Bytes = {};

    auto operator<=>(const THWAddr&) const = default;
};
using THWBytes = std::vector<uint8_t>;

class TIPAddrList : public std::vector<TIPAddr> {
public:
    using std::vector<TIPAddr>::vector;
    // Appends the address unless an equal one is already in the list.
    void AddUnique(const TIPAddr& address);
};
using TIPAddrPairList = std::vector<TIPAddrPair>;

template <> struct std::hash<TIPAddr> {
    size_t operator()(const TIPAddr& address) const noexcept;
};
template <> struct std::hash<THWAddr> {
    size_t operator()(const THWAddr& address) const noexcept;
};

namespace NetUtil {

extern const THWAddr ZeroMAC;      // 00:00:00:00:00:00, "no MAC"
extern const THWAddr BroadcastMAC; // FF:FF:FF:FF:FF:FF

uint32_t SwapByteOrder32(uint32_t value);
uint16_t SwapByteOrder16(uint16_t value);
// The host-order number of a network-order IPv4 value, for arithmetic and ordering.
uint32_t IPv4ToHostOrder(uint32_t address);

// Dotted decimal text (white space anywhere is ignored) to a network-order value.
bool TryStrToIPv4(const std::string& text, uint32_t& address);
// 0 (0.0.0.0) when the text is not an address.
uint32_t StrToIPv4(const std::string& text);
std::string IPv4ToStr(uint32_t address);
bool IsIPv4Str(const std::string& text);
// Network and last address of the subnet (network order); false when address or mask is 0.
bool GetSubnetBounds(uint32_t address, uint32_t mask, uint32_t& network, uint32_t& last);

// IPv6 text in colon-hex form (no dotted IPv4 tail, no zone).
bool TryStrToIPv6(const std::string& text, TIn6_addr& address);
bool IsIPv6Str(const std::string& text);
// Lower-case hex; the first longest run of zero groups (even a single one) becomes "::".
std::string IPv6ToStr(const TIn6_addr& address);

TIPAddr IPv4ToIPAddr(uint32_t address);
TIPAddr IPv6ToIPAddr(const TIn6_addr& address);
// IPv4, or IPv6 with an optional "%zone" (a number, or an interface name); out is cleared.
bool TryStrToIPAddr(const std::string& text, TIPAddr& address);
// As TryStrToIPAddr; throws EConvertError "Unrecoginised IP address format (<text>)".
TIPAddr ParseIPAddr(const std::string& text);
TIPAddr StrToIPAddr(const std::string& text);
// IPv6 zones are written as "%<id>"; an unknown family gives empty text.
std::string IPAddrToStr(const TIPAddr& address);
// The 4 or 16 address bytes; empty for an unknown family.
std::vector<uint8_t> IPAddrToBytes(const TIPAddr& address);
bool SameIPAddr(const TIPAddr& a, const TIPAddr& b);
// Every IPv4 address orders below every IPv6 address; IPv6 zones break ties.
bool IPAddrGreater(const TIPAddr& a, const TIPAddr& b);
bool IPAddrLess(const TIPAddr& a, const TIPAddr& b);
int8_t CompareIPAddr(const TIPAddr& a, const TIPAddr& b);
// All three of one family and first <= address <= last; the zone is ignored.
bool IPAddrInRange(const TIPAddr& address, const TIPAddr& first, const TIPAddr& last);
bool SamePrefix(const TIPAddr& a, const TIPAddr& b, int prefixLength);

bool IsEmptyAddr(const TIPAddr& address);
bool IsLoopbackAddr(const TIPAddr& address);
bool IsLinkLocalAddr(const TIPAddr& address);
bool IsBroadcastAddr(const TIPAddr& address);
bool IsMulticastAddr(const TIPAddr& address);

TIPAddrPair MakeIPv4Range(uint32_t first, uint32_t last);
bool IsValidRange(const TIPAddrPair& range);

uint64_t MACToInt64(const THWAddr& mac);
bool IsEmptyMAC(const THWAddr& mac);
bool SameMAC(const THWAddr& a, const THWAddr& b);
int8_t CompareMAC(const THWAddr& a, const THWAddr& b);
// Upper-case hex pairs; a separator other than '\0' goes between them.
std::string MACToStrSep(const THWAddr& mac, char separator);
std::string MACToStr(const THWAddr& mac);
// "-", "." and ":" are dropped; exactly 12 hex digits must remain, else the all-zero MAC. A pair
// that is not hex gives 0 for that byte only.
THWAddr StrToMAC(const std::string& text);
void StrToMACInto(THWAddr& mac, const std::string& text);
THWBytes MACToBytes(const THWAddr& mac);
// The first min(size, 6) bytes; missing bytes stay zero.
THWAddr BytesToMAC(const std::vector<uint8_t>& bytes);
// index must be 0..5.
uint8_t GetMACByte(const THWAddr& mac, int index);
void SetMACByte(THWAddr& mac, int index, uint8_t value);

} // namespace NetUtil
