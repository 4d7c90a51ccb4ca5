/*
 * Follows a scan result from tree and device list to a finished picture: Build turns them into
 * nodes and links and lays them out, Layout moves the nodes, and SvgText and ExportSvg draw the
 * outcome. Graphs are compared as short texts in build order, so a change in node or link order
 * fails as well as a change in content. Tests of the drawing place their nodes by hand, skipping
 * Build and Layout, so that coordinates can be worked out on paper. The demo result ties the
 * stages together through committed positions and golden files. Tests that feed files to outside
 * programs need those programs installed.
 */
#include "GUI.Topology.h"

#include "Common.Lang.h"
#include "Streams.h"
#include "TestSupport.h"
#include "TopologyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using TopologyFixture::AddDevice;
using TopologyFixture::AddPort;
using TopologyFixture::GuidOf;
using TopologyFixture::NewTree;

namespace {

// Read once at program start. The variable's presence is what counts, so an empty value or "0"
// switches rewriting on as well.
const bool kRebaseline = std::getenv("VELMORA_REBASELINE") != nullptr;

// The path lies in the source tree, so rewriting a golden file changes the committed copy
// directly.
std::string golden(const std::string& name) {
    return TestSupport::SourceDir() + "/tests/gui/data/topology/" + name;
}

// Compares with the committed copy; VELMORA_REBASELINE=1 rewrites the copy.
void expectGolden(const std::string& written, const std::string& name) {
    // Written before the comparison, so a rewriting run compares the new file with itself and
    // passes; the difference then has to be judged in version control.
    if (kRebaseline)
        TestSupport::WriteFile(golden(name), written);
    EXPECT_EQ(written, TestSupport::ReadFile(golden(name))) << "golden file " << name;
}

// Assigned to OnReadIcon to say that there is no icon, which makes the export draw switches as
// boxes.
std::string_view noIcon() {
    return {};
}

// "caption -> caption [local|remote]" for every link, in order.
std::vector<std::string> linkTexts(const TTopologyGraph& graph) {
    std::vector<std::string> texts;
    for (const auto& link : graph.Links)
        texts.push_back(link->Source->Caption + " -> " + link->Target->Caption + " [" +
                        link->LocalPort + "|" + link->RemotePort + "]");
    return texts;
}

// The prefix tells switches ("s") from neighbours ("n"). The key is included because two nodes may
// share a caption.
std::vector<std::string> nodeTexts(const TTopologyGraph& graph) {
    std::vector<std::string> texts;
    for (const auto& node : graph.Nodes)
        texts.push_back((node->IsNeighbour ? "n " : "s ") + node->Key + " " + node->Caption);
    return texts;
}

// The tree and the device list are gone when this returns, so the graph has to hold its own copies
// of the texts it shows. The empty last argument means that no callback is there to name unlisted
// switches.
TTopologyGraph& buildDemo(TTopologyGraph& graph) {
    TDeviceList devices;
    TopologyFixture::DemoDevices(devices);
    graph.Build(*TopologyFixture::DemoTree(), devices, {});
    return graph;
}

// A graph of single nodes placed by hand, for the export's arithmetic.
TTopoNode* place(TTopologyGraph& graph, const std::string& caption, bool neighbour, double x,
                 double y) {
    // The caption doubles as the key, so nodes placed in one graph need captions that differ by
    // more than ASCII case; otherwise AddNode returns the earlier node and this call moves it.
    TTopoNode* node = graph.AddNode(caption, caption, neighbour);
    node->X = x;
    node->Y = y;
    return node;
}

// Each line ends in CR LF, the last one included, as in the exported text.
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items)
        text += std::string(item) + "\r\n";
    return text;
}

} // namespace

TEST(TopologyGraphTest, BuildsNodesAndLinksOfTheDemoResult) {
    TTopologyGraph graph;
    buildDemo(graph);
    // Switches come first, then neighbours in the order they are met. A switch is keyed by its
    // GUID and a neighbour by its identifier, which is also the caption when the neighbour reports
    // no name, as with 10:20:30:40:50:60.
    EXPECT_EQ(nodeTexts(graph), (std::vector<std::string>{
                                    "s {00000001-0000-0000-0000-000000000000} Core",
                                    "s {00000002-0000-0000-0000-000000000000} Access 1",
                                    "s {00000003-0000-0000-0000-000000000000} Access 2",
                                    "n fw-01 Firewall",
                                    "n 10:20:30:40:50:60 10:20:30:40:50:60",
                                    "n phone-7 IP Phone",
                                    "n ap-3 Lobby AP",
                                }));
    // Access 1 reaches Core back by name and sees the phone on two ports (once in capitals):
    // neither adds a link. The neighbour "0.0.0.0" and "0:0:0:0:0:0" ports give no label.
    EXPECT_EQ(linkTexts(graph), (std::vector<std::string>{
                                    "Core -> Access 1 [Gi1/0/1|Gi0/49]",
                                    "Core -> Access 2 [Gi1/0/2|Gi0/49]",
                                    "Core -> Firewall [Gi1/0/3|port1]",
                                    "Core -> 10:20:30:40:50:60 [Gi1/0/4|]",
                                    "Access 1 -> IP Phone [Gi0/5|eth0]",
                                    "Access 2 -> IP Phone [Gi0/7|eth0]",
                                    "Access 2 -> Lobby AP [Gi0/8|]",
                                }));
    EXPECT_EQ(graph.Node(0).DeviceGuid, GuidOf(1));
    // Node 5 is the phone: neighbours are not devices, so their GUID stays zero.
    EXPECT_EQ(graph.Node(5).DeviceGuid, TGUID{});
    EXPECT_EQ(graph.KeyIndex.at("phone-7"), &graph.Node(5));
}

TEST(TopologyGraphTest, ASavedReportGivesTheSameGraph) {
    // The demo result as the program saves it; VELMORA_REBASELINE=1 writes it again.
    if (kRebaseline)
        TestSupport::WriteFile(golden("demo-report.xml"), TopologyFixture::DemoTree()->XMLText());
    auto loaded = NewTree();
    loaded->LoadFromXML(golden("demo-report.xml"));
    TDeviceList devices;
    TopologyFixture::DemoDevices(devices);
    TTopologyGraph fromReport, direct;
    fromReport.Build(*loaded, devices, {});
    buildDemo(direct);
    EXPECT_EQ(nodeTexts(fromReport), nodeTexts(direct));
    EXPECT_EQ(linkTexts(fromReport), linkTexts(direct));
    // The picture contains every coordinate, so equal text also shows that both graphs were laid
    // out alike.
    EXPECT_EQ(fromReport.SvgText(), direct.SvgText());
}

TEST(TopologyGraphTest, SystemNamesMatchSwitchesByNameHostOrCaption) {
    const struct {
        const char* systemName;
        const char* target;
    } cases[] = {
        {"Core [rack 4]", "Core"},   // full device name
        {"CORE", "Core"},            // name before " ["
        {"SW-Core.Example", "Core"}, // switch host, any case
        {"core [rack 5]", "core [rack 5]"},
        {"", "aa:bb"}, // unnamed: never matched, the identifier is the caption
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemName);
        // Built afresh for each name, so a match in one case cannot affect the next.
        TDeviceList devices;
        AddDevice(devices, GuidOf(1), "Core [rack 4]", "sw-core.example");
        AddDevice(devices, GuidOf(2), "Edge", "");
        auto tree = NewTree();
        AddPort(*tree, GuidOf(2), 1, "ge-1", {"aa:bb", "p1", c.systemName});
        // A port without a neighbour still makes its switch a node. That puts "Core" in the graph
        // for every case: a matched name gives two nodes, an unmatched one adds a third.
        AddPort(*tree, GuidOf(1), 1, "Gi1", {});
        TTopologyGraph graph;
        graph.Build(*tree, devices, {});
        ASSERT_EQ(graph.LinkCount(), 1u);
        EXPECT_EQ(graph.Link(0).Source->Caption, "Edge");
        EXPECT_EQ(graph.Link(0).Target->Caption, c.target);
        EXPECT_EQ(graph.NodeCount(), std::string(c.target) == "Core" ? 2u : 3u);
    }
}

TEST(TopologyGraphTest, UnnamedNeighbourWithADeviceNameStaysANeighbour) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "core", "core");
    auto tree = NewTree();
    // Only the system name is matched against switches, so the identifier "core" makes a neighbour
    // next to the switch called "core". The second port's "Core" is the same key in other case and
    // leads to the same node, so its link repeats the pair and is dropped.
    AddPort(*tree, GuidOf(1), 1, "p1", {"core", "x", ""});
    AddPort(*tree, GuidOf(1), 2, "p2", {"Core", "y", ""});
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    EXPECT_EQ(nodeTexts(graph), (std::vector<std::string>{
                                    "s {00000001-0000-0000-0000-000000000000} core",
                                    "n core core",
                                }));
    EXPECT_EQ(linkTexts(graph), (std::vector<std::string>{"core -> core [p1|x]"}));
}

TEST(TopologyGraphTest, DropsSelfLinksAndLinksInTheOtherDirection) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "A", "a.lan");
    AddDevice(devices, GuidOf(2), "B", "b.lan");
    auto tree = NewTree();
    // "a.lan" is the host of A itself, so this port would link A to A.
    AddPort(*tree, GuidOf(1), 1, "a1", {"id-a", "a9", "a.lan"}); // itself
    AddPort(*tree, GuidOf(1), 2, "a2", {"id-b", "b1", "B"});
    AddPort(*tree, GuidOf(1), 3, "a3", {"id-b2", "b2", "b.lan"}); // same pair again
    AddPort(*tree, GuidOf(2), 1, "b1", {"id-a", "a2", "A"});      // other direction
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    // Every neighbour here resolved to a switch by name, so none of the "id-" identifiers became a
    // node.
    EXPECT_EQ(graph.NodeCount(), 2u);
    EXPECT_EQ(linkTexts(graph), (std::vector<std::string>{"A -> B [a2|b1]"}));
    // The link runs from A to B, but the check ignores direction; this is what drops the port that
    // B reports.
    EXPECT_TRUE(graph.LinkExists(&graph.Node(1), &graph.Node(0)));
    EXPECT_FALSE(graph.LinkExists(&graph.Node(0), &graph.Node(0)));
}

TEST(TopologyGraphTest, TakesAllThreeFieldsFromCdpOnlyWithoutAnLldpIdentifier) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "S", "");
    auto tree = NewTree();
    // The LLDP identifier decides for the whole record. It is empty here, so port and name come
    // from CDP too and the LLDP texts are ignored.
    AddPort(*tree, GuidOf(1), 1, "p1", {"", "lldp-port", "LLDP name"}, {"cdp-id", "c1", "CDP"});
    // With an LLDP identifier, nothing is filled in from CDP: the missing name is replaced by
    // "lldp-id", not by "Other".
    AddPort(*tree, GuidOf(1), 2, "p2", {"lldp-id", "l2", ""}, {"cdp-2", "c2", "Other"});
    // Neither protocol gives an identifier, so there is no key for a node and the port adds no
    // link.
    AddPort(*tree, GuidOf(1), 3, "p3", {"", "only-port", "only name"}, {});
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    EXPECT_EQ(linkTexts(graph),
              (std::vector<std::string>{"S -> CDP [p1|c1]", "S -> lldp-id [p2|l2]"}));
}

TEST(TopologyGraphTest, NeighboursWithOneNameButTwoIdentifiersAreTwoNodes) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "S", "");
    auto tree = NewTree();
    // Neighbours are told apart by identifier, so an equal name does not merge them.
    AddPort(*tree, GuidOf(1), 1, "p1", {"id-1", "", "Printer"});
    AddPort(*tree, GuidOf(1), 2, "p2", {"id-2", "", "Printer"});
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    EXPECT_EQ(nodeTexts(graph), (std::vector<std::string>{
                                    "s {00000001-0000-0000-0000-000000000000} S",
                                    "n id-1 Printer",
                                    "n id-2 Printer",
                                }));
}

TEST(TopologyGraphTest, CaptionsOfSwitchesOutsideTheDeviceList) {
    auto tree = NewTree();
    const TGUID quick{}, known = GuidOf(7), unknown = GuidOf(9);
    AddPort(*tree, quick, 1, "p", {});
    AddPort(*tree, known, 1, "p", {});
    AddPort(*tree, unknown, 1, "p", {});
    // Added last, yet it comes before GuidOf(9) in the nodes below: switches follow GUID order,
    // not the order of adding.
    AddPort(*tree, GuidOf(8), 1, "p", {"n1", "x", "Typed.Host"}); // matched by the answer
    TDeviceList devices;
    AddDevice(devices, GuidOf(8), "Listed", "");
    std::vector<TGUID> asked;
    TTopologyGraph graph;
    // Asked once for each switch that the device list does not contain. If it leaves the name
    // empty, as for GuidOf(9), the caption falls back to the GUID text.
    graph.Build(*tree, devices, [&](const TLineInfo& key, std::string& name) {
        asked.push_back(key.Guid);
        if (key.Guid == known)
            name = "typed.host";
    });
    // GuidOf(8) is missing here because the device list already names it.
    EXPECT_EQ(asked, (std::vector<TGUID>{quick, known, unknown}));
    EXPECT_EQ(nodeTexts(graph), (std::vector<std::string>{
                                    "s {00000000-0000-0000-0000-000000000000} " +
                                        Common::Lang::Language().Translate("Switch"),
                                    "s {00000007-0000-0000-0000-000000000000} typed.host",
                                    "s {00000008-0000-0000-0000-000000000000} Listed",
                                    "s {00000009-0000-0000-0000-000000000000} "
                                    "{00000009-0000-0000-0000-000000000000}",
                                }));
    EXPECT_EQ(linkTexts(graph), (std::vector<std::string>{"Listed -> typed.host [p|x]"}));
}

TEST(TopologyGraphTest, FirstDeviceInLineOrderKeepsASharedName) {
    TDeviceList devices;
    // Both devices answer to "Twin" before the bracket and to the same host, and such a shared
    // name belongs to the one that comes first.
    AddDevice(devices, GuidOf(1), "Twin", "shared.host");
    AddDevice(devices, GuidOf(2), "Twin [b]", "shared.host");
    AddDevice(devices, GuidOf(3), "Asker", "");
    auto tree = NewTree();
    AddPort(*tree, GuidOf(1), 1, "p", {});
    AddPort(*tree, GuidOf(2), 1, "p", {});
    AddPort(*tree, GuidOf(3), 1, "q1", {"i1", "", "twin"});
    AddPort(*tree, GuidOf(3), 2, "q2", {"i2", "", "Twin [b]"});
    // The shared host leads to the first Twin, which q1 has linked already, so this port adds
    // nothing and two links remain.
    AddPort(*tree, GuidOf(3), 3, "q3", {"i3", "", "SHARED.HOST"});
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    EXPECT_EQ(linkTexts(graph),
              (std::vector<std::string>{"Asker -> Twin [q1|]", "Asker -> Twin [q2|]"}));
    // Both switches show the caption "Twin", so comparing the node's address is what proves that
    // the full name reached the second one.
    EXPECT_EQ(graph.Link(1).Target, &graph.Node(1));
}

TEST(TopologyGraphTest, RebuildReplacesEverythingAndAnEmptyResultGivesNothing) {
    TTopologyGraph graph;
    buildDemo(graph);
    // The graph is used and pinned before the rebuild, so leftovers from the first build would
    // show in the counts below.
    graph.Node(0).Pinned = true;
    TDeviceList devices;
    graph.Build(*NewTree(), devices, {});
    EXPECT_EQ(graph.NodeCount(), 0u);
    EXPECT_EQ(graph.LinkCount(), 0u);
    EXPECT_TRUE(graph.KeyIndex.empty());
    // The starting circle is divided by the number of nodes, so an empty graph has to pass through
    // Layout without that step.
    graph.Layout(100);
    EXPECT_EQ(graph.SvgText(), "");
    TestSupport::TTempDir dir;
    // An empty graph writes no file at all, rather than an empty one.
    graph.ExportSvg(dir.File("map.svg"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("map.svg")));
}

TEST(TopologyGraphTest, AddNodeFindsKeysRegardlessOfAsciiCase) {
    TTopologyGraph graph;
    TTopoNode* first = graph.AddNode("Ab-Ä", "first", true);
    // A known key returns the existing node, and the new caption is dropped.
    EXPECT_EQ(graph.AddNode("aB-Ä", "second", false), first);
    EXPECT_NE(graph.AddNode("ab-ä", "third", false), first); // only ASCII letters fold
    EXPECT_EQ(first->Caption, "first");
    EXPECT_EQ(graph.NodeCount(), 2u);
}

// Positions of the demo graph after its build, committed when the layout was written.
TEST(TopologyLayoutTest, DemoPositionsAreTheCommittedOnes) {
    const double expected[][2] = {
        {-165.97241070094526, 50.765928043410007},  {319.98296875779329, 104.85642939892696},
        {116.70380851045333, 151.93268901528299},   {-426.47361897288596, 309.75074333854758},
        {-420.54861249267844, -257.84503104016193}, {123.40225340026298, -191.09775232145037},
        {452.90561149800044, -168.36300643455516},
    };
    // The first round checks the layout that Build runs by itself, the second an explicit
    // Layout(100) on top of it. Equal results show that Layout starts over from the circle and
    // does not continue from the current positions.
    for (int run = 0; run < 2; ++run) {
        TTopologyGraph graph;
        buildDemo(graph);
        if (run == 1)
            graph.Layout(100); // again from the circle
        // Fatal on purpose: with another count the loop would index past the nodes or the table.
        ASSERT_EQ(graph.NodeCount(), std::size(expected));
        for (size_t i = 0; i < graph.NodeCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(graph.Node(i).X, expected[i][0], 1e-9);
            EXPECT_NEAR(graph.Node(i).Y, expected[i][1], 1e-9);
        }
    }
}

TEST(TopologyLayoutTest, StartsFromTheCircle) {
    const struct {
        // The radius is 80 per node but at least 250: 3 nodes would give 240 and are raised to
        // 250, 4 give 320 and 10 give 800.
        size_t nodes;
        double radius;
    } cases[] = {{1, 250}, {3, 250}, {4, 320}, {10, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes);
        TTopologyGraph graph;
        // The speed is set to a leftover value that Layout has to clear, or a repeated layout
        // would start in motion.
        for (size_t i = 0; i < c.nodes; ++i)
            graph.AddNode("n" + std::to_string(i), "", true)->VX = 5;
        // Zero steps leave the nodes at their starting points.
        graph.Layout(0);
        for (size_t i = 0; i < c.nodes; ++i) {
            // Node i stands at i / n of a full turn from the positive x axis, so node 0 is at
            // (radius, 0).
            const double angle = double(i) * 2 * M_PI / double(c.nodes);
            EXPECT_DOUBLE_EQ(graph.Node(i).X, c.radius * std::cos(angle));
            EXPECT_DOUBLE_EQ(graph.Node(i).Y, c.radius * std::sin(angle));
            EXPECT_EQ(graph.Node(i).VX, 0);
        }
    }
}

TEST(TopologyLayoutTest, ASingleNodeStaysAt250) {
    TTopologyGraph graph;
    graph.AddNode("only", "only", false);
    // The only node starts at (250, 0). Without a partner nothing pushes or pulls it, and nothing
    // draws it to the centre either, so exact equality holds.
    graph.Layout(100);
    EXPECT_EQ(graph.Node(0).X, 250);
    EXPECT_EQ(graph.Node(0).Y, 0);
}

TEST(TopologyLayoutTest, TwoNodesSettleWhereSpringAndRepulsionBalance) {
    // Linked pair: each step pushes by 50000 / d^2 and pulls by (d - 250) * 0.005, so the
    // distance settles where both are equal: d = 250 + 1e7 / d^2, about 374.
    TTopologyGraph graph;
    TTopoNode* a = graph.AddNode("a", "a", false);
    TTopoNode* b = graph.AddNode("b", "b", true);
    // Added straight to Links without Build. The link holds plain pointers to nodes that the graph
    // owns, so both nodes must exist first.
    graph.Links.push_back(std::make_unique<TTopoLink>(TTopoLink{a, b, "", ""}));
    // The pair starts on opposite sides of the circle, 500 apart, and closes in. A tolerance of
    // 1e-6 needs far more steps than the 100 used elsewhere.
    graph.Layout(2000);
    const double d = std::hypot(a->X - b->X, a->Y - b->Y);
    EXPECT_NEAR(d, 250 + 1e7 / (d * d), 1e-6);
    EXPECT_NEAR(a->X, -b->X, 1e-9); // symmetric about the centre
}

TEST(TopologyLayoutTest, APinnedNodeStaysPutYetRepelsAndPulls) {
    // Returns bare coordinates because the graph and its nodes end with the call.
    auto run = [](bool linked) {
        TTopologyGraph graph;
        TTopoNode* anchor = graph.AddNode("anchor", "anchor", false);
        TTopoNode* free = graph.AddNode("free", "free", true);
        if (linked)
            graph.Links.push_back(std::make_unique<TTopoLink>(TTopoLink{anchor, free, "", ""}));
        anchor->X = 1000;
        anchor->Y = 500;
        // A pinned node must ignore speed as well as forces, so it gets some before the layout.
        anchor->VX = 3;
        anchor->Pinned = true;
        graph.Layout(100);
        return std::array<double, 4>{anchor->X, anchor->Y, free->X, free->Y};
    };
    const auto repelled = run(false);
    EXPECT_EQ(repelled[0], 1000);
    EXPECT_EQ(repelled[1], 500);
    // The free node starts at (-250, 0) and is pushed straight away from the anchor.
    EXPECT_LT(repelled[2], -250);
    EXPECT_LT(repelled[3], 0);
    // Repulsion acts along the line between the two nodes, so the slope from the anchor keeps its
    // starting value: (0 - 500) / (-250 - 1000) = 0.4.
    EXPECT_NEAR((repelled[3] - 500) / (repelled[2] - 1000), 500.0 / 1250.0, 1e-9);
    const auto pulled = run(true);
    EXPECT_EQ(pulled[0], 1000);
    EXPECT_EQ(pulled[1], 500);
    const double d = std::hypot(pulled[2] - 1000, pulled[3] - 500);
    EXPECT_LT(d, 600); // from about 1270 most of the way to the balance near 374
    EXPECT_GT(d, 300);
}

TEST(TopologyLayoutTest, UnpinAllLetsTheNextLayoutRestartEveryNode) {
    TTopologyGraph graph;
    buildDemo(graph);
    // An untouched graph from the same data supplies the positions expected after unpinning.
    TTopologyGraph reference;
    buildDemo(reference);
    graph.Node(2).X = 9999;
    graph.Node(2).Pinned = true;
    graph.Layout(100);
    EXPECT_EQ(graph.Node(2).X, 9999);
    // The pinned node acts on the others from its new place, so they settle elsewhere too.
    EXPECT_NE(graph.Node(0).X, reference.Node(0).X);
    graph.UnpinAll();
    graph.Layout(100);
    for (size_t i = 0; i < graph.NodeCount(); ++i) {
        EXPECT_FALSE(graph.Node(i).Pinned);
        // Exact equality is possible because the layout restarts from the circle with cleared
        // speeds and repeats the same arithmetic.
        EXPECT_EQ(graph.Node(i).X, reference.Node(i).X);
        EXPECT_EQ(graph.Node(i).Y, reference.Node(i).Y);
    }
}

TEST(TopologyLayoutTest, CoincidentNodesDoNotPushEachOther) {
    TTopologyGraph graph;
    for (int i = 0; i < 3; ++i)
        graph.AddNode("p" + std::to_string(i), "", true);
    // Run without steps just to learn where node 2 starts. The other two are then pinned on that
    // very point, so every distance is zero when the next layout begins.
    graph.Layout(0);
    const double x = graph.Node(2).X, y = graph.Node(2).Y;
    for (int i = 0; i < 2; ++i) {
        graph.Node(i).X = x;
        graph.Node(i).Y = y;
        graph.Node(i).Pinned = true;
    }
    graph.Layout(100);
    // Node 2 is free to move. At distance zero a push has no direction and dividing by the
    // distance would give no usable number, so the pair has to be skipped.
    EXPECT_EQ(graph.Node(2).X, x);
    EXPECT_EQ(graph.Node(2).Y, y);
}

TEST(TopologyLayoutTest, TwoThousandNeighboursLayOut) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "hub", "");
    auto tree = NewTree();
    for (int i = 0; i < 2000; ++i)
        AddPort(*tree, GuidOf(1), i + 1, "p" + std::to_string(i),
                {"id-" + std::to_string(i), "", ""});
    TTopologyGraph graph;
    graph.Build(*tree, devices, {});
    // The hub and its 2000 neighbours, none merged, because every identifier differs.
    EXPECT_EQ(graph.NodeCount(), 2001u);
    EXPECT_EQ(graph.LinkCount(), 2000u);
    // Any division by zero or overflow among this many nodes would spread into the coordinates as
    // NaN or infinity. The check is fatal so that one bad layout does not report 2001 failures.
    for (const auto& node : graph.Nodes)
        ASSERT_TRUE(std::isfinite(node->X) && std::isfinite(node->Y)) << node->Key;
}

TEST(TopologySvgTest, OneBoxWrittenByHand) {
    TTopologyGraph graph;
    graph.OnReadIcon = noIcon;
    // The caption fits the smallest box, 70 wide, so its left edge is 250 - 35 = 215. A margin of
    // 60 puts the picture's edge at 155 and makes it 70 + 120 = 190 wide; vertically it reaches 90
    // above and below the centre.
    place(graph, "sw1", false, 250, 0);
    EXPECT_EQ(
        graph.SvgText(),
        lines({
            R"(<?xml version="1.0" encoding="UTF-8"?>)",
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="190" height="180" viewBox="155 -90 190 180">)",
            R"(<rect x="155" y="-90" width="190" height="180" fill="#ffffff"/>)",
            R"(<rect x="215" y="-22" width="70" height="44" rx="8" ry="8" fill="#2a82da" stroke="#1c5fa5" stroke-width="1.5"/>)",
            R"(<text x="250" y="5" font-family="Segoe UI, Arial, sans-serif" font-size="13" fill="#ffffff" text-anchor="middle">sw1</text>)",
            "</svg>",
        }));
}

TEST(TopologySvgTest, LinkLabelsAndIconWrittenByHand) {
    TTopologyGraph graph;
    // The icon has no viewBox, so the symbol takes "0 0 4 2" from width and height. The XML
    // declaration and the white space around the content are dropped.
    graph.OnReadIcon = [] {
        return std::string_view("<?xml?>\n<svg width=\"4\" height=\"2\">\n <b/>\n</svg>\n");
    };
    // Coordinates with halves show the rounding: -0.5 becomes 0, 10.5 becomes 10 and 1.5 becomes
    // 2.
    TTopoNode* a = place(graph, "A", false, -0.5, 10.5);
    TTopoNode* b = place(graph, "B", true, 1.5, 101);
    // A port label sits a quarter of the way from its own end and 4 above the line. For "p&1" that
    // is 10.5 + 90.5 / 4 - 4 = 29.125, written as 29; for "p2" it is 74.375, written as 74.
    graph.Links.push_back(std::make_unique<TTopoLink>(TTopoLink{a, b, "p&1", "p2"}));
    // The export draws whatever Links holds, even a reversed pair that Build would drop. The empty
    // local port gives no text element, so this line carries one label.
    graph.Links.push_back(std::make_unique<TTopoLink>(TTopoLink{b, a, "", "back"}));
    // Bounds: A's icon slot is 90 wide, B's box 70: x from -45.5 to 44.5, y from 10.5 to 101;
    // halves round to even.
    EXPECT_EQ(
        graph.SvgText(),
        lines({
            R"(<?xml version="1.0" encoding="UTF-8"?>)",
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="210" height="270" viewBox="-106 -80 210 270">)",
            R"(<rect x="-106" y="-80" width="210" height="270" fill="#ffffff"/>)",
            "<defs>",
            R"(<symbol id="switch-icon" viewBox="0 0 4 2" preserveAspectRatio="xMidYMid meet">)",
            "<b/>",
            "</symbol>",
            "</defs>",
            R"(<line x1="0" y1="10" x2="2" y2="101" stroke="#9aa0a6" stroke-width="1.5"/>)",
            R"(<text x="0" y="29" font-family="Segoe UI, Arial, sans-serif" font-size="11" fill="#555555" text-anchor="middle">p&amp;1</text>)",
            R"(<text x="1" y="74" font-family="Segoe UI, Arial, sans-serif" font-size="11" fill="#555555" text-anchor="middle">p2</text>)",
            R"(<line x1="2" y1="101" x2="0" y2="10" stroke="#9aa0a6" stroke-width="1.5"/>)",
            R"(<text x="0" y="29" font-family="Segoe UI, Arial, sans-serif" font-size="11" fill="#555555" text-anchor="middle">back</text>)",
            R"(<use xlink:href="#switch-icon" href="#switch-icon" x="-45" y="-16" width="90" height="35"/>)",
            R"(<text x="0" y="32" font-family="Segoe UI, Arial, sans-serif" font-size="13" fill="#222222" text-anchor="middle">A</text>)",
            R"(<rect x="-33" y="79" width="70" height="44" rx="8" ry="8" fill="#eef0f2" stroke="#b8bcc2" stroke-width="1.5"/>)",
            R"(<text x="2" y="106" font-family="Segoe UI, Arial, sans-serif" font-size="13" fill="#222222" text-anchor="middle">B</text>)",
            "</svg>",
        }));
}

TEST(TopologySvgTest, WidthsFollowTheCaptionsUtf8Length) {
    // The picture is 2 x (node width div 2) + 120 wide around one node at the origin.
    const struct {
        const char* caption;
        bool neighbour;
        bool icon;
        int64_t node;
        // Halving drops the remainder: a node 113 wide counts as 2 x 56 = 112, so the picture is
        // 232 wide and not 233.
        int64_t picture;
    } cases[] = {
        {"0123456789", false, true, 90, 210},   // 85 wide: the 90 slot
        {"0123456789", false, false, 113, 232}, // 85 + 28
        {"0123456789", true, true, 113, 232},   // neighbours never use the icon
        {"x", true, false, 70, 190},
        {"Ünïcödé", true, false, 122, 242},    // 11 bytes: 94 + 28
        {"ÜÜÜÜÜÜÜÜÜÜ", false, true, 171, 290}, // 20 bytes: 171
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TTopologyGraph graph;
        // With OnReadIcon left unset the graph uses its built-in icon.
        if (!c.icon)
            graph.OnReadIcon = noIcon;
        place(graph, c.caption, c.neighbour, 0, 0);
        const std::string text = graph.SvgText();
        EXPECT_NE(text.find(" width=\"" + std::to_string(c.picture) + "\" height=\"180\""),
                  std::string::npos)
            << text;
        const bool box = c.neighbour || !c.icon;
        // A width next to height 44 is written for boxes alone, so finding it tells a box from an
        // icon. In the icon cases the node's width still shapes the picture but must not appear in
        // this form.
        EXPECT_EQ(text.find(" width=\"" + std::to_string(c.node) + "\" height=\"44\"") !=
                      std::string::npos,
                  box);
    }
}

TEST(TopologySvgTest, EscapesMarkupInCaptionsAndLabels) {
    // Escaping is a single pass that does not recognise existing entities, so "&amp;" is escaped
    // again. Tab, CR and LF become character references, because an XML parser would otherwise
    // normalise them. Characters that XML 1.0 forbids, such as \x07 and U+FFFF, and broken UTF-8
    // bytes each become U+FFFD, while the valid "(" after a broken byte is kept.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"A&B <core> \"x\" 'y'", "A&amp;B &lt;core&gt; &quot;x&quot; &apos;y&apos;"},
        {"&amp;", "&amp;amp;"},
        {"tab\tline\r\nend", "tab&#9;line&#13;&#10;end"},
        {"bell\x07nul", "bell\xEF\xBF\xBDnul"},
        {"bad \xC3( \xFF end", "bad \xEF\xBF\xBD( \xEF\xBF\xBD end"},
        {"\xEF\xBF\xBF!", "\xEF\xBF\xBD!"},
        {"Grüße ☃ \xF0\x9F\x98\x80", "Grüße ☃ \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GUI::Topology::EscapeXml(c.text), c.escaped);
    }
}

TEST(TopologySvgTest, ReadsTheSymbolOfSvgData) {
    // A viewBox wins over width and height, as the first case with its stray width shows; without
    // one, both sizes are needed. A blank body, a missing end tag or an unfinished start tag
    // counts as no symbol.
    const struct {
        const char* data;
        bool found;
        const char* viewBox;
        const char* inner;
    } cases[] = {
        {R"(<svg viewBox="0 256 512 200" width="9"> <g/> </svg>)", true, "0 256 512 200", "<g/>"},
        {R"(<svg width="64" height="32"><g/></svg>)", true, "0 0 64 32", "<g/>"},
        {R"(<svg width="64"><g/></svg>)", false, "", ""},
        {R"(<svg viewBox="0 0 1 1">  </svg>)", false, "", ""},
        {R"(<svg viewBox="0 0 1 1"><g/>)", false, "", ""},
        {R"(<svg viewBox="0 0 1 1")", false, "", ""},
        {"", false, "", ""},
        {R"(<?xml?><!-- x --><svg viewBox="1 2 3 4">
<path d="M0 0"/>
<g/>
</svg>)",
         true, "1 2 3 4", "<path d=\"M0 0\"/>\n<g/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // New for each case, so a failed read is seen to leave both fields empty.
        GUI::Topology::TSvgSymbol symbol;
        EXPECT_EQ(GUI::Topology::ReadSvgSymbol(c.data, symbol), c.found);
        EXPECT_EQ(symbol.ViewBox, c.viewBox);
        EXPECT_EQ(symbol.Inner, c.inner);
    }
}

TEST(TopologySvgTest, TheRouterResourceIsAUsableSymbol) {
    GUI::Topology::TSvgSymbol symbol;
    ASSERT_TRUE(GUI::Topology::ReadSvgSymbol(GUI::Topology::RouterSvg(), symbol));
    EXPECT_EQ(symbol.ViewBox, "0 256 512 200");
}

TEST(TopologySvgTest, DemoExportsEqualTheGoldens) {
    TestSupport::TTempDir dir;
    TTopologyGraph graph;
    buildDemo(graph);
    graph.ExportSvg(dir.File("icon.svg"));
    // Changed between two exports of one graph: the icon is read at export time, and the positions
    // stay the same in both pictures.
    graph.OnReadIcon = noIcon;
    graph.ExportSvg(dir.File("boxes.svg"));
    expectGolden(TestSupport::ReadFile(dir.File("icon.svg")), "demo.svg");
    expectGolden(TestSupport::ReadFile(dir.File("boxes.svg")), "demo-boxes.svg");
}

TEST(TopologySvgTest, ExportReplacesAFileAndReportsAFolderThatIsMissing) {
    TestSupport::TTempDir dir;
    TTopologyGraph graph;
    buildDemo(graph);
    // Existing content must be replaced as a whole, with nothing of it left in the result.
    TestSupport::WriteFile(dir.File("map.svg"), "old");
    graph.ExportSvg(dir.File("map.svg"));
    const std::string written = TestSupport::ReadFile(dir.File("map.svg"));
    EXPECT_EQ(written, graph.SvgText());
    EXPECT_EQ(written.substr(0, 5), "<?xml"); // no byte-order mark
    EXPECT_EQ(written.substr(written.size() - 8), "</svg>\r\n");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "map.svg");
    // The export does not create missing folders; it raises an error that carries the path and the
    // system's reason.
    const std::string missing = dir.File("gone/map.svg");
    try {
        graph.ExportSvg(missing);
        // Reached when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const EStreamError& error) {
        EXPECT_EQ(error.Message, "Cannot open file \"" + missing + "\": No such file or directory");
    }
}

namespace {
// A switch and neighbours whose names carry markup, quotes, control characters, broken UTF-8
// and (when long) 10,000 characters, in captions and both port labels.
void buildHostile(TTopologyGraph& graph, bool withLongName) {
    TDeviceList devices;
    // The caption ends before " [", so the expected text further down stops after the quoted "Co".
    AddDevice(devices, GuidOf(1), "<b>Core</b> & \"Co\" [x]", "");
    auto tree = NewTree();
    std::vector<std::string> nasty = {
        "</text><script>alert(1)</script>",
        "quote\" onload=\"x",
        "ctl\x01\x1b[31m\x7f",
        "broken \xC3\x28 \xED\xA0\x80",
        "]]><!--",
    };
    if (withLongName)
        nasty.push_back(std::string(10000, 'W'));
    // Each name is used in all three visible places, while the plain "id" numbers keep the
    // neighbours apart, so each name gets a link of its own.
    for (size_t i = 0; i < nasty.size(); ++i)
        AddPort(*tree, GuidOf(1), int32_t(i + 1), nasty[i] + "-local",
                {"id" + std::to_string(i), nasty[i] + "-port", nasty[i]});
    graph.Build(*tree, devices, {});
    ASSERT_EQ(graph.LinkCount(), nasty.size());
}
} // namespace

TEST(TopologySvgTest, HostileNamesGiveAWellFormedFile) {
    // FindProgram gives an empty string when the program is not installed, which the next line
    // turns into a requirement.
    const std::string xmllint = TestSupport::FindProgram("xmllint");
    VELMORA_REQUIRE_PACKAGE(!xmllint.empty(), "xmllint (libxml2-utils) is not installed");
    TTopologyGraph graph;
    buildHostile(graph, true);
    TestSupport::TTempDir dir;
    // The icon round must come first, because noIcon stays set on the graph once assigned.
    for (bool icon : {true, false}) {
        SCOPED_TRACE(icon);
        if (!icon)
            graph.OnReadIcon = noIcon;
        const std::string file = dir.File(icon ? "icon.svg" : "boxes.svg");
        graph.ExportSvg(file);
        std::string out;
        // xmllint parses the file and exits with 0 if it is well formed; its messages are shown
        // when it does not.
        EXPECT_EQ(TestSupport::RunCommand({xmllint, "--noout", file}, &out), 0) << out;
        const std::string text = TestSupport::ReadFile(file);
        // The long caption must arrive uncut, from the end of its opening tag to its closing one.
        EXPECT_NE(text.find(">" + std::string(10000, 'W') + "</text>"), std::string::npos);
        // The name itself contains this tag, so finding it raw would mean that a caption or label
        // had become markup.
        EXPECT_EQ(text.find("<script>"), std::string::npos);
        EXPECT_NE(text.find("&lt;b&gt;Core&lt;/b&gt; &amp; &quot;Co&quot;</text>"),
                  std::string::npos);
    }
}

TEST(TopologySvgTest, HostileNamesRender) {
    const std::string rsvg = TestSupport::FindProgram("rsvg-convert");
    VELMORA_REQUIRE_PACKAGE(!rsvg.empty(), "rsvg-convert (librsvg2-bin) is not installed");
    TTopologyGraph graph;
    // Built without the 10,000 character name, which the well-formedness test covers.
    buildHostile(graph, false);
    TestSupport::TTempDir dir;
    for (bool icon : {true, false}) {
        SCOPED_TRACE(icon);
        if (!icon)
            graph.OnReadIcon = noIcon;
        graph.ExportSvg(dir.File("map.svg"));
        std::string out;
        // Goes a step past parsing: the renderer has to accept the file and draw it to a PNG.
        EXPECT_EQ(
            TestSupport::RunCommand({rsvg, "-o", dir.File("map.png"), dir.File("map.svg")}, &out),
            0);
        // std::filesystem::file_size throws if the file does not exist, so a missing picture fails
        // here as well as an empty one.
        EXPECT_GT(std::filesystem::file_size(dir.File("map.png")), 0u);
    }
}
