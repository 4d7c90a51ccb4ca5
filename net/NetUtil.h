#pragma once
// IP and MAC address values (TIPAddr, TIPAddrPair, THWAddr), their text forms, order and
// classification (pure functions, callable from any thread); and the abstract host objects:
// adapters, routes, neighbour table and ping.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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

template <> struct std::hash<TIPAddr> { size_t operator()(const TIPAddr& address) const noexcept; };
template <> struct std::hash<THWAddr> { size_t operator()(const THWAddr& address) const noexcept; };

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
// "-", "." and ":" are dropped; exactly 12 hex digits must remain, else the all-zero MAC.
THWAddr StrToMAC(const std::string& text);
void StrToMACInto(THWAddr& mac, const std::string& text);
THWBytes MACToBytes(const THWAddr& mac);
// The first min(size, 6) bytes; missing bytes stay zero.
THWAddr BytesToMAC(const std::vector<uint8_t>& bytes);
// index must be 0..5.
uint8_t GetMACByte(const THWAddr& mac, int index);
void SetMACByte(THWAddr& mac, int index, uint8_t value);

} // namespace NetUtil

// ---------------------------------------------------------------------------------------------
// The host's adapters, routes, neighbour table and ping. Abstract objects made by the factories
// below (the platform classes stay inside the platform unit). Each object belongs to the thread
// that made it; none of the operations throws for operating-system failures.

// One network adapter with its addresses, as loaded by TIfList::Update.
class TIfItem {
public:
    virtual ~TIfItem() = default;

    // The system's interface name to index; 0 when unknown.
    static uint32_t NameToIndex(const std::string& name);
    // Index to the system's interface name; empty when unknown.
    static std::string IndexToName(uint32_t index);
    // The name of the wireless network the adapter is on, as raw bytes; empty when not wireless
    // or not known.
    virtual std::string GetNetworkHint() const = 0;
    // DisplayName, or Name when that is empty.
    std::string Caption() const;
    // "<caption> → <hint>" for a wireless adapter with a hint, else the caption.
    virtual std::string ToString() const;

    std::string Name;        // the system's interface name
    std::string DisplayName; // its alias when set, else the name
    uint32_t Index = 0;
    THWAddr MAC;
    bool IsWireless = false;
    uint64_t InOctets = 0;
    uint64_t OutOctets = 0;
    uint64_t InUnicastPackets = 0;
    uint64_t OutUnicastPackets = 0;
    bool HasStatistics = false;           // false, with the counters 0, when they could not be read
    std::vector<uint32_t> IPv4Addresses;  // network byte order
    std::vector<uint32_t> IPv4Masks;      // one per address, same order
    std::vector<TIn6_addr> IPv6Addresses; // without zone
    TIPAddrList Gateways;
    TIPAddrList DnsServers; // filled by TIfList::UpdateDnsServers
};

// The adapters that are up and have a hardware address (never loopback). A snapshot: Update
// rebuilds it with new items.
class TIfList {
public:
    virtual ~TIfList() = default;

    // Clears the list, then loads every adapter; a failed read leaves it empty.
    virtual void Update();
    // Clears every item's DnsServers, then loads them again.
    void UpdateDnsServers();
    // The first item holding the address (IPv6 zone ignored); -1 when none.
    int IndexOfAddress(const TIPAddr& address) const;
    // The item with exactly this name, appended when missing.
    TIfItem& FindOrAdd(const std::string& name);

    std::vector<std::unique_ptr<TIfItem>> Items;

protected:
    virtual void LoadDnsServers() = 0;
    virtual std::unique_ptr<TIfItem> NewItem() = 0;
};

enum TRouteKind : uint8_t { rkLocal = 0, rkOnLink = 1, rkGateway = 2 };

struct TRouteInfo {
    uint8_t Kind = rkLocal; // TRouteKind
    uint32_t InterfaceIndex = 0;
    TIPAddr NextHop;
    TIPAddr Source;
};

class TRoute {
public:
    virtual ~TRoute() = default;
    // The best route to the destination; false when there is none. For one of the host's own
    // addresses: kind local, interface 0, no next hop, the destination as source.
    bool GetRoute(const TIPAddr& destination, TRouteInfo& route);
    virtual bool QueryBestRoute(const TIPAddr& destination, TRouteInfo& route) = 0;
};

enum TPhysMapKind : uint8_t { pmkReachable = 1, pmkStale = 2, pmkPermanent = 3 };

struct TPhysMapItem {
    TIPAddr IP;
    THWAddr MAC;
    uint32_t InterfaceIndex = 0;
    int32_t Age = 0;  // ms since last reachable; 0 permanent; -1 unreachable
    uint8_t Kind = 0; // TPhysMapKind: reachable; probe, delay or stale; permanent
};

// The system's neighbour table (ARP for IPv4, neighbour discovery for IPv6) of one family.
class TPhysMap {
public:
    virtual ~TPhysMap() = default;
    // Clears the list, then loads the table of Family; a failed read leaves it empty.
    void Update();
    // Ignored for an empty address or an all-zero MAC.
    void AddItem(const TIPAddr& ip, const THWAddr& mac, uint32_t interfaceIndex, int32_t age,
                 uint8_t kind);
    virtual void Load() = 0;

    TAddrType Family = atIPv4;
    std::vector<TPhysMapItem> Items;
};

enum TPingStatus : uint8_t { psNotSent = 0, psReply = 1, psNoReply = 2, psAccessDenied = 3 };

struct TPingResult {
    uint8_t Status = psNotSent; // TPingStatus
    double RoundTripTime = 0;   // milliseconds
    int32_t TTL = 0;            // IPv4 only
};

// Results of TPing::ResolveNeighbour.
enum TNeighbourResult : uint8_t {
    nrResolved = 0,
    nrTimedOut = 1,
    nrAccessDenied = 2,
    nrNotSupported = 3,
    nrNoRoute = 4,
    nrInvalidAddress = 5,
    nrError = 6,
};

// ICMP/ICMPv6 echo with a 32-byte payload, and MAC resolution of one neighbour. Calls block for
// up to their timeout (milliseconds).
class TPing {
public:
    virtual ~TPing() = default;
    // Clears the result and echoes by family; true when a reply came.
    bool Echo(const TIPAddr& address, uint32_t timeout, TPingResult& result);
    // Echo with the round trip rounded to whole milliseconds.
    bool Ping(const TIPAddr& address, uint32_t timeout, uint32_t& roundTrip, int32_t& ttl);
    virtual void EchoIPv4(uint32_t address, uint32_t timeout, TPingResult& result) = 0;
    // With a zone, the echo goes out from that interface's link-local address; an interface
    // without one means nothing is sent (psNotSent).
    virtual void EchoIPv6(const TIn6_addr& address, uint32_t zone, uint32_t timeout,
                          TPingResult& result) = 0;
    // True with the MAC when the neighbour could be resolved. The default sends one datagram to
    // the discard port and watches the neighbour table for a second.
    virtual bool ResolveMAC(const TIPAddr& address, uint32_t interfaceIndex, THWAddr& mac);
    // A TNeighbourResult; mac is set only for nrResolved.
    virtual uint8_t ResolveNeighbour(const TIPAddr& address, uint32_t timeout, THWAddr& mac) = 0;
};

namespace NetUtil {

// The platform objects; CreateIfList loads the list at once, CreatePhysMap returns it empty.
std::unique_ptr<TIfList> CreateIfList();
std::unique_ptr<TRoute> CreateRoute();
std::unique_ptr<TPhysMap> CreatePhysMap();
std::unique_ptr<TPing> CreatePing();

// The one MAC the table holds for the address (IPv6 by the 16 bytes), on the interface when
// interfaceIndex (or the address's zone) is not 0. False, with the all-zero MAC, age -1 and kind
// 0, when there is none or the answer is ambiguous (several interfaces or MACs).
bool FindNeighbour(const TPhysMap& map, const TIPAddr& address, uint32_t interfaceIndex,
                   THWAddr& mac, int32_t& age, uint8_t& kind);
bool Ping(const TIPAddr& address, uint32_t timeout, uint32_t& roundTrip, int32_t& ttl);
bool PingHost(const TIPAddr& address, uint32_t timeout);

} // namespace NetUtil
