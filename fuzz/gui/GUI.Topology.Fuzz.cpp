// A topology graph built from neighbour texts as switches report them (any bytes): the graph
// keeps its invariants and the SVG export is well-formed XML.

#include "GUI.Topology.h"
#include "XmlJson.Xml.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

class TFuzzMappingItem : public TMappingItem {
public:
    TDeviceDesc GetDeviceDesc() const override { return DeviceDesc; }
};

// The input's fields, split at line feeds.
std::vector<std::string> fields(const uint8_t* data, size_t size) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            out.emplace_back();
        else
            out.back() += char(data[i]);
    }
    return out;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fields(data, size);
    auto field = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    // Two configured switches (name, host), then per port: switch (first byte), identifier,
    // port, system name and whether the neighbour is a CDP one.
    TDeviceList devices;
    for (uint32_t n = 1; n <= 2; ++n) {
        auto device = std::make_unique<TDeviceItem>();
        device->Guid = TGUID{n, 0, 0, {}};
        device->Name = field(n * 2 - 2);
        device->Switch.HostName = field(n * 2 - 1);
        devices.Add(std::move(device));
    }
    TMappingTree tree(MappingItemClass<TFuzzMappingItem>());
    int32_t port = 0;
    for (size_t i = 4; i + 3 < parts.size() && port < 60; i += 4) {
        const uint32_t owner = parts[i].empty() ? 0 : uint8_t(parts[i][0]) % 4;
        auto line = std::make_unique<TMappingList>();
        line->IfDescr = parts[i];
        const bool cdp = !parts[i].empty() && (uint8_t(parts[i][0]) & 0x10);
        TNeighInfo& neighbour = cdp ? line->CDPInfo : line->LLDPInfo;
        neighbour.ChassisId = parts[i + 1];
        neighbour.PortId = parts[i + 2];
        neighbour.SystemName = parts[i + 3];
        tree.Add(TLineInfo{TGUID{owner, 0, 0, {}}, ++port}, std::move(line));
    }
    TTopologyGraph graph;
    graph.Build(tree, devices, [&](const TLineInfo&, std::string& name) { name = field(1); });
    for (const auto& link : graph.Links) {
        check(link->Source != link->Target);
        for (const auto& other : graph.Links)
            check(other == link ||
                  !((other->Source == link->Source && other->Target == link->Target) ||
                    (other->Source == link->Target && other->Target == link->Source)));
    }
    for (const auto& node : graph.Nodes)
        check(std::isfinite(node->X) && std::isfinite(node->Y));
    for (bool icon : {true, false}) {
        if (!icon)
            graph.OnReadIcon = [] { return std::string_view(); };
        const std::string svg = graph.SvgText();
        check(svg.empty() == graph.Nodes.empty());
        if (svg.empty())
            continue;
        try {
            TXmlParser parser(svg, 64, true);
            (void)parser.ParseDocument();
        } catch (const Exception&) {
            std::abort(); // every caption and label must be escaped
        }
    }
    return 0;
}
