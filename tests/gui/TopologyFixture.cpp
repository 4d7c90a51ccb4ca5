/*
 * Builds a small network for topology tests: a tree of switch ports with the LLDP and CDP
 * neighbours seen on them, and the matching device list. DemoTree and DemoDevices belong together,
 * because both take their identifiers from GuidOf with the same numbers.
 */
#include "TopologyFixture.h"

namespace TopologyFixture {

namespace {
// Hands back the stored description, so a test needs no real device behind an item.
class TTestItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

void setNeighbour(TNeighInfo& info, const TNeighbour& neighbour) {
    info.ChassisId = neighbour.Id;
    info.PortId = neighbour.Port;
    info.SystemName = neighbour.SystemName;
    // The lines a query would have shown for it.
    for (const std::string& line : {neighbour.Id, neighbour.Port, neighbour.SystemName})
        if (!line.empty())
            info.Lines.push_back(line);
}
} // namespace

TGUID GuidOf(uint32_t n) {
    TGUID guid;
    guid.D1 = n;
    return guid;
}

std::unique_ptr<TMappingTree> NewTree() {
    return std::make_unique<TMappingTree>(MappingItemClass<TTestItem>());
}

void AddPort(TMappingTree& tree, const TGUID& guid, int32_t port, const std::string& descr,
             const TNeighbour& lldp, const TNeighbour& cdp) {
    auto line = std::make_unique<TMappingList>();
    line->IfDescr = descr;
    setNeighbour(line->LLDPInfo, lldp);
    setNeighbour(line->CDPInfo, cdp);
    tree.Add(TLineInfo{guid, port}, std::move(line));
}

TDeviceItem* AddDevice(TDeviceList& devices, const TGUID& guid, const std::string& name,
                       const std::string& host) {
    auto device = std::make_unique<TDeviceItem>();
    device->Guid = guid;
    device->Name = name;
    device->Switch.HostName = host;
    // The list owns the device; the returned pointer is only for further changes.
    return devices.Add(std::move(device));
}

// The link between core and access1 is reported from both ends, the one to access2 only by core.
// The firewall is known through CDP alone. phone-7 turns up on two switches and once in capitals,
// and ACCESS-2.lan differs in case from the host name in DemoDevices.
std::unique_ptr<TMappingTree> DemoTree() {
    auto tree = NewTree();
    const TGUID core = GuidOf(1), access1 = GuidOf(2), access2 = GuidOf(3);
    AddPort(*tree, core, 1, "Gi1/0/1", {"00:11:22:00:00:02", "Gi0/49", "access-1"});
    AddPort(*tree, core, 2, "Gi1/0/2", {"00:11:22:00:00:03", "Gi0/49", "ACCESS-2.lan"});
    AddPort(*tree, core, 3, "Gi1/0/3", {}, {"fw-01", "port1", "Firewall"});
    AddPort(*tree, core, 4, "Gi1/0/4", {"10:20:30:40:50:60", "0.0.0.0", ""});
    AddPort(*tree, access1, 49, "Gi0/49", {"00:11:22:00:00:01", "Gi1/0/1", "core"});
    AddPort(*tree, access1, 5, "Gi0/5", {"phone-7", "eth0", "IP Phone"});
    AddPort(*tree, access1, 6, "Gi0/6", {"PHONE-7", "eth1", "IP Phone"});
    AddPort(*tree, access2, 7, "Gi0/7", {"phone-7", "eth0", "IP Phone"});
    AddPort(*tree, access2, 8, "Gi0/8", {"ap-3", "0:0:0:0:0:0", "Lobby AP"});
    return tree;
}

void DemoDevices(TDeviceList& devices) {
    AddDevice(devices, GuidOf(1), "Core [rack 4]", "10.0.0.1");
    AddDevice(devices, GuidOf(2), "Access 1", "access-1");
    AddDevice(devices, GuidOf(3), "Access 2", "access-2.lan");
}

} // namespace TopologyFixture
