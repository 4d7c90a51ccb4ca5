#pragma once
// Device queries on the session engine: a switch interrogated in a fixed order of captioned
// steps into one record per port and learned MAC, and a router's address tables into IP/MAC
// pairs.

#include "Common.SNMPEngine.h"
#include "Common.SNMPRecords.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// (host name, caption) when a step begins or the query ends. Called on the query's thread;
// it must only hand the caption over.
using TSNMPStepEvent = std::function<void(const std::string&, const std::string&)>;

// Comma-separated port-name masks: "*" any run, "?" one character, whole name, any letter case.
class TIgnoredMasks {
public:
    explicit TIgnoredMasks(const std::string& normalizedList);
    bool Matches(const std::string& portName) const;

private:
    std::vector<std::string> m_masks; // folded to lower case
};

class TSNMPInfo : public TSNMPEngine {
public:
    virtual bool HasResults() const = 0;
    // The base only leaves the default context; device queries replace it.
    virtual void Query(const std::atomic<bool>* cancel) {
        (void)cancel;
        AuthInfo.VLAN = 0;
    }

    TSNMPStepEvent OnStep;

protected:
    void DoStep(const std::string& caption);
};

class TSNMPSwitchInfo : public TSNMPInfo {
public:
    // Runs every step; the cancel flag (may be null) is read by the steps between requests.
    // Errors the engine passes through end the query.
    void Query(const std::atomic<bool>* cancel) override;
    bool HasResults() const override { return !Items.empty(); }
    // Stores the mask text (comma and line-break separated) and compiles it.
    void SetIgnoredPorts(const std::string& text);

    // Turns a MAC seen on an interface row into records: the first MAC of an announced port
    // fills its placeholder, every further MAC gets a record; FF-FF-FF-FF-FF-FF announces the
    // port itself. Ignored ports and the zero MAC give nothing. The row must hold the columns
    // 1, 2, 5 and 8.
    void AddPortMac(const TSNMPRow& row, const THWAddr& mac, int32_t vlan);
    // Settles MacVlan -1 (1 when VLAN contexts were read, else 0) and attaches VLAN names.
    void ResolveRecordVlans();

    TSwitchInfoRefList PendingPorts; // records of Items still waiting for a first MAC
    TSwitchInfoList Items;
    TIntStrMap VlanNames; // not cleared by Query
    TIntIntMap FdbVlans;
    bool QBridgeFdbRead = false;
    bool VlanContextsUsed = false;
    std::string IgnoredPorts;
    std::unique_ptr<TIgnoredMasks> IgnoredMasks; // absent when the text is empty

    bool FetchDuplex = false;
    bool FetchVlans = false;
    bool FetchMacVlans = false;
    bool FetchLldp = false;
    bool FetchCdp = false;

    // Steps, in the order Query runs them; each may be run alone by a caller that has set up
    // the state it reads.
    bool QueryInterfaces(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadFdbVlans(const std::atomic<bool>* cancel);
    void ReadForwardingTables(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadDot1xSupplicants(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadClientSessions(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadPortSecurity(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void AddRemainingPorts(TSNMPTable& ifTable);
    void ReadVlanNames(const std::atomic<bool>* cancel);
    void ReadVlanContexts(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadSwitchAddressTables(TSNMPTable& ifTable, const std::atomic<bool>* cancel);
    void ReadErrDisable(const std::atomic<bool>* cancel);
    void ReadDuplex(const std::atomic<bool>* cancel);
    void ReadLldpNeighbours(const std::atomic<bool>* cancel);
    void ReadCdpNeighbours(const std::atomic<bool>* cancel);
    void ReadPortVlans(const std::atomic<bool>* cancel);
    void ReadTrunkVlans(const std::atomic<bool>* cancel);
    void ReadLastChange(TSNMPTable& ifTable);

    // VLAN entries (named from VlanNames, else "Default") on every record of a port.
    void AddPortVlanByIfIndex(int32_t ifIndex, int32_t vlan);
    void AddPortVlanByPort(int32_t port, int32_t vlan);
    void AddTrunkVlanByIfIndex(int32_t ifIndex, int32_t vlan);
    // The VLAN of a forwarding-table row: from the database map (Q-bridge), the context being
    // read, or -1 for the default context; 0 without FetchMacVlans.
    int32_t FdbRowVlan(const std::string& index, bool qBridgeRow);

private:
    void readMacColumnByIfIndex(TSNMPTable& ifTable, const std::string& entryOid, uint32_t column,
                                const std::atomic<bool>* cancel);
    void addVlan(TIntStrMap TSwitchInfoItem::*target, bool byIfIndex, int32_t key, int32_t vlan);
    void readEnterprisePortVlans(const std::atomic<bool>* cancel);
    // The port number of an interface without a bridge port: its ifIndex, unless that number
    // is another interface's bridge port, where it would pick up that port's lists.
    int32_t fallbackPortNumber(int32_t ifIndex) const;

    std::set<int32_t> m_bridgePorts;       // bridge port numbers given to interfaces
    std::set<int32_t> m_bridgedInterfaces; // ifIndexes that have a bridge port
};

class TSNMPRouterInfo : public TSNMPInfo {
public:
    // Reads ipNetToPhysicalTable, atTable and ipNetToMediaTable into Items. Without a host
    // name it returns at once, with no caption.
    void Query(const std::atomic<bool>* cancel) override;
    bool HasResults() const override { return !Items.Empty(); }

    TRouterInfoList Items;
};

namespace Common::SNMPInfo {
// An interface-table row of an Ethernet-like port that is present.
bool IsEthernetPort(const TSNMPRow& row);
// The text before the first "." (the whole text without one) as a decimal integer.
bool FirstIndexComponent(const std::string& index, int32_t& out);
// The text after the last "." (the whole text without one) as a decimal integer.
bool LastIndexComponent(const std::string& index, int32_t& out);
// The whole text as a decimal integer.
bool ParseIndexInteger(const std::string& text, int32_t& out);
// Rows lacking the column get the index read as an integer (the whole index, else its last
// component) as an INTEGER value under that column.
void FillIndexColumn(TSNMPTable& table, uint32_t column);
// Comma list: split at commas and line breaks, trimmed, empty pieces dropped, joined by ",".
std::string NormalizeCommaList(const std::string& text);
// The parts of a row index between its dots (one part for a text without a dot).
std::vector<std::string> SplitIndex(const std::string& index);
} // namespace Common::SNMPInfo

// The five system-group objects of a device.
class TSNMPBasicDeviceInfo : public TSNMPInfo {
public:
    // Reads sysDescr, sysUpTime, sysContact, sysName and sysLocation in turn; the first failure
    // or a set cancel flag ends the sequence with SystemRead false.
    void Query(const std::atomic<bool>* cancel) override;
    // SystemRead and at least one non-empty text.
    bool HasResults() const override;

    bool SystemRead = false;
    TSNMPValue SysUpTime;
    TSNMPValue SysDescr;
    TSNMPValue SysContact;
    TSNMPValue SysName;
    TSNMPValue SysLocation;
};

// The system group plus the chassis entries of the entity MIB.
class TSNMPExtraDeviceInfo : public TSNMPBasicDeviceInfo {
public:
    struct TentPhysicalItem {
        uint8_t PhysicalClass = 0;
        std::string PhysicalName;
        std::string SerialNum;
        std::string MfgName;
        std::string ModelName;
    };

    // Each query lists the chassis afresh.
    void Query(const std::atomic<bool>* cancel) override;

    std::vector<std::unique_ptr<TentPhysicalItem>> Entities;
};

namespace Common::SNMPInfo {
// The addresses of a device's CDP and LLDP neighbours (LLDP chassis MACs joined with its ARP
// table when neither gave one), sorted as text, without repeats, without empty, broadcast and
// link-local addresses. Values that hold no readable address are left out.
// The port is the agent's UDP port (161 for real devices).
std::vector<std::string> GetNeighbourAddresses(const TSNMPAuthInfo& credentials,
                                               const std::atomic<bool>* cancel,
                                               uint16_t port = 161);
// Adds the address text unless the address is empty, broadcast or link-local.
void AddNeighbourAddress(std::vector<std::string>& list, const TIPAddr& address);
} // namespace Common::SNMPInfo
