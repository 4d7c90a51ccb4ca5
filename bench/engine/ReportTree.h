#pragma once
// A mapping result of a switch with many learned MAC addresses, one per port, each with a VLAN
// and a router's IP address: the input of the report benchmarks.

#include "Common.Reporting.h"

#include <memory>

namespace ReportTree {

class TBenchItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

inline THWAddr macOf(uint32_t n) {
    THWAddr mac;
    mac.Bytes = {0x02, 0x42, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    return mac;
}

// `devices` records over `ports` ports (so uplinks carry many MACs), each up with a VLAN.
inline TSwitchInfoList makeRecords(uint32_t devices, uint32_t ports) {
    TSwitchInfoList list;
    for (uint32_t i = 0; i < devices; ++i) {
        auto item = std::make_unique<TSwitchInfoItem>();
        item->IfIndex = int32_t(1 + i % ports);
        item->IfDescr = "GigabitEthernet1/0/" + std::to_string(item->IfIndex);
        item->OperStatus = 1;
        item->AdminStatus = 1;
        item->Speed = 1000000000;
        item->MAC = macOf(i);
        item->MacVlan = int32_t(1 + i % 4);
        item->PortVlans = {{1, "default"}, {10, "office"}};
        list.push_back(std::move(item));
    }
    return list;
}

inline TRouterInfoList makePairs(uint32_t count) {
    TRouterInfoList pairs;
    for (uint32_t i = 0; i < count; ++i)
        pairs.AddUnique(macOf(i), NetUtil::IPv4ToIPAddr(NetUtil::SwapByteOrder32(0x0A000000 + i)));
    return pairs;
}

// One row per port with every column accepted.
inline std::unique_ptr<TMappingTree> makeTree(uint32_t ports) {
    auto tree = std::make_unique<TMappingTree>(MappingItemClass<TBenchItem>());
    TSwitchInfoList list = makeRecords(ports, ports);
    tree->AddSwitchResults(list, TGUID{});
    tree->ResolveAddresses(makePairs(ports));
    tree->OnAcceptColumn = [](const std::string&, int32_t&) { return true; };
    return tree;
}

} // namespace ReportTree
