#pragma once
// Hand-made mapping results and device lists for the topology tests.

#include "Common.MainData.h"
#include "Common.Reporting.h"

#include <memory>
#include <string>

namespace TopologyFixture {

// A device GUID whose first field is n, the rest zero.
TGUID GuidOf(uint32_t n);
std::unique_ptr<TMappingTree> NewTree();

struct TNeighbour {
    std::string Id;
    std::string Port;
    std::string SystemName;
};
// Adds a port line under guid with the port's description and its LLDP and CDP neighbours.
void AddPort(TMappingTree& tree, const TGUID& guid, int32_t port, const std::string& descr,
             const TNeighbour& lldp, const TNeighbour& cdp = {});
TDeviceItem* AddDevice(TDeviceList& devices, const TGUID& guid, const std::string& name,
                       const std::string& host);

// Three switches (core, two access) and their neighbours: links between switches by name and
// host, a shared phone seen twice, CDP-only and unnamed neighbours, a quick-connect line.
std::unique_ptr<TMappingTree> DemoTree();
void DemoDevices(TDeviceList& devices);

} // namespace TopologyFixture
