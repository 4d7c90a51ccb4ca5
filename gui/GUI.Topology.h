#pragma once
// The topology of a mapping result: mapped switches and their LLDP/CDP neighbours as a graph, a
// fixed-step force-directed layout and the map as a standalone SVG file.

#include "Common.MainData.h"
#include "Common.Reporting.h"
#include "Guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TTopoNode {
    std::string Key;
    std::string Caption;
    TGUID DeviceGuid; // all zero for neighbours
    bool IsNeighbour = false;
    double X = 0;
    double Y = 0;
    double VX = 0;
    double VY = 0;
    bool Pinned = false; // the layout leaves a pinned node where it is
};

struct TTopoLink {
    TTopoNode* Source = nullptr;
    TTopoNode* Target = nullptr;
    std::string LocalPort;
    std::string RemotePort; // empty when the neighbour gave none or only an empty address
};

// Asked for a display name of a switch that the device list does not hold; empty when none.
using TTopoNameOf = std::function<void(const TLineInfo& key, std::string& name)>;

class TTopologyGraph {
public:
    TTopologyGraph() = default;
    ~TTopologyGraph();
    TTopologyGraph(const TTopologyGraph&) = delete;
    TTopologyGraph& operator=(const TTopologyGraph&) = delete;

    // Replaces the whole graph with the one of Tree and lays it out with 100 iterations.
    // NameOf may be empty.
    void Build(const TMappingTree& tree, const TDeviceList& devices, const TTopoNameOf& nameOf);
    // The node whose key equals Key apart from ASCII case, else a new one at (0, 0).
    TTopoNode* AddNode(const std::string& key, const std::string& caption, bool isNeighbour);
    // True when a link joins A and B in either direction.
    bool LinkExists(const TTopoNode* a, const TTopoNode* b) const;
    // Restarts the unpinned nodes on the circle and runs the given number of steps.
    void Layout(int32_t iterations);
    void UnpinAll();
    // Writes the map (UTF-8, CR LF lines) through a temporary file renamed over FileName; writes
    // nothing for an empty graph. File errors come out as EStreamError.
    void ExportSvg(const std::string& fileName) const;
    // The document ExportSvg writes; empty for an empty graph.
    std::string SvgText() const;

    size_t NodeCount() const { return Nodes.size(); }
    size_t LinkCount() const { return Links.size(); }
    TTopoNode& Node(size_t index) const { return *Nodes[index]; }
    const TTopoLink& Link(size_t index) const { return *Links[index]; }

    std::vector<std::unique_ptr<TTopoNode>> Nodes;
    std::vector<std::unique_ptr<TTopoLink>> Links;
    std::unordered_map<std::string, TTopoNode*> KeyIndex; // by ASCII lower-cased key

    // The raw switch drawing for the export's symbol; empty means none. Defaults to ROUTER_SVG.
    std::function<std::string_view()> OnReadIcon;

private:
    void clear();
};

namespace GUI::Topology {

// The switch icon's symbol parts, found in raw SVG data.
struct TSvgSymbol {
    std::string ViewBox;
    std::string Inner;
};
// False when the data has no "<svg ...>" with content before "</svg>" or no usable view box.
bool ReadSvgSymbol(std::string_view data, TSvgSymbol& symbol);
// Text content for the map's XML: the five markup characters as entities; line breaks and tabs
// as character references; other control characters, non-characters and broken UTF-8 as U+FFFD.
std::string EscapeXml(std::string_view text);
// The resource ROUTER_SVG.
std::string_view RouterSvg();

} // namespace GUI::Topology
