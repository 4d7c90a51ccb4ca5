#pragma once
// Collection results: one record per switch port and learned MAC, router IP/MAC pairs,
// discovery-protocol neighbours; and the address columns read out of row indexes.

#include "Common.SNMPCore.h"
#include "NetUtil.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// VLAN number to name. Ordered, so that texts built from it come out the same every run.
using TIntStrMap = std::map<int32_t, std::string>;
// Q-bridge filtering-database number to VLAN number.
using TIntIntMap = std::map<int32_t, int32_t>;

// What one port learned about its neighbour over LLDP or CDP: plain text lines, no labels,
// each distinct value once (compared without letter case), and the neighbour's identity.
class TNeighInfo {
public:
    // Appends the line; -1 without adding when it is empty or already present (any case).
    int Add(const std::string& text);
    // Appends the line as it is (restoring stored lines).
    void AddUnchecked(const std::string& text) { Lines.push_back(text); }
    // Removes the lines and resets the identity.
    void Clear();
    // An exact copy of another record.
    void Assign(const TNeighInfo& source);
    // The lines of a plain list, repeats included; the identity is reset.
    void Assign(const std::vector<std::string>& lines);
    // Lines joined by blanks, each followed by one (the last too); empty without lines.
    std::string ToString() const;
    // Sets the identity once: ignored for an empty chassisId or when one is already set.
    void SetIdentity(const std::string& chassisId, const std::string& portId,
                     const std::string& systemName, const THWAddr& chassisMAC);
    int Count() const { return static_cast<int>(Lines.size()); }
    // Index of the line equal to the text without regard to case, or -1.
    int IndexOf(const std::string& text) const;

    std::vector<std::string> Lines;
    THWAddr ChassisMAC{};
    std::string ChassisId;
    std::string PortId;
    std::string SystemName;
};

// One switch port with (at most) one learned MAC address; a copy of the port's interface data.
struct TSwitchInfoItem {
    int32_t IfIndex = 0;
    std::string IfDescr;
    int32_t PortNumber = 0; // bridge port number, else IfIndex; LLDP and port lists match it
    int64_t Speed = 0;      // bit/s
    int32_t OperStatus = 0;
    int32_t ErrDisableCause = 0; // 0: not error-disabled
    uint32_t LastChangeTicks = 0; // hundredths of a second since the last change; 0 unknown
    int32_t AdminStatus = 0;      // 0 when the switch gave none
    THWAddr MAC{}; // zero: a port without a device yet
    int32_t MacVlan = 0; // 0 none; -1 learned in the default context, settled after the VLAN steps
    std::string MacVlanName;
    uint32_t InErrors = 0;
    uint32_t OutErrors = 0;
    uint32_t InDiscards = 0;
    uint32_t OutDiscards = 0;
    uint8_t Duplex = 0; // 0 not read, 1 unknown, 2 half, 3 full
    TIntStrMap TrunkVlans; // only when the trunk does not carry every VLAN
    TIntStrMap PortVlans;
    TNeighInfo LLDPInfo;
    TNeighInfo CDPInfo;
    std::string IfAlias;
};

// Owns its records, in the order of creation.
using TSwitchInfoList = std::vector<std::unique_ptr<TSwitchInfoItem>>;
// Records owned elsewhere.
using TSwitchInfoRefList = std::vector<TSwitchInfoItem*>;

// One IP/MAC pair from a router's address tables.
struct TRouterInfoItem {
    THWAddr MAC{};
    TIPAddr IPAddr{};
};

// Owns its pairs; no pair (same MAC, same address) is listed twice. A router's tables can
// hold tens of thousands of pairs, so lookups go through a hash index of the listed pairs.
class TRouterInfoList {
public:
    bool Contains(const THWAddr& mac, const TIPAddr& ip) const;
    // Adds the pair unless Contains.
    void AddUnique(const THWAddr& mac, const TIPAddr& ip);
    size_t Count() const { return Items.size(); }
    bool Empty() const { return Items.empty(); }
    void Clear() { Items.clear(); }

    std::vector<std::unique_ptr<TRouterInfoItem>> Items;

private:
    // Brings the index up to Items: rebuilt when Items shrank, else the new tail added.
    void syncIndex() const;

    mutable std::unordered_set<std::string> m_index;
    mutable size_t m_indexed = 0;
};

namespace Common::SNMPRecords {

// The index split at "." with each component's low 8 bits as one byte. False (no bytes) when
// the row lacks a prefix column, already holds the target column, or the index is empty or
// holds a component that is not a decimal number.
bool IndexToBytes(const std::string& index, const TSNMPRow& row,
                  const std::vector<uint32_t>& prefixColumns, uint32_t targetColumn,
                  std::vector<uint8_t>& bytes);

// Adds the address behind an InetAddressType and a length in the index (after `skip` bytes) as
// an octet-string column. Rows with another type, or whose index ends early, stay unchanged.
void AddInetAddressColumn(TSNMPTable& table, const std::vector<uint32_t>& prefixColumns,
                          uint32_t targetColumn, size_t skip);

// Adds the last `count` index bytes as an octet-string column; shorter indexes are skipped.
void AddIndexTailColumn(TSNMPTable& table, const std::vector<uint32_t>& prefixColumns,
                        uint32_t targetColumn, size_t count);

} // namespace Common::SNMPRecords
