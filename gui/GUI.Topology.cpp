/*
 * Turns switch mapping lines and the neighbours their ports report into a graph of nodes and
 * links, places the nodes by simulated forces and writes the picture as SVG. Build empties the
 * graph, adds the nodes, then the links, and ends with Layout; SvgText and ExportSvg only read the
 * result. The graph owns its nodes, while links and the key index hold plain pointers to them, so
 * those pointers last only until the next clear. The free functions above the class supply the SVG
 * pieces: escaped text, the icon symbol, boxes and port labels.
 */
#include "GUI.Topology.h"

#include "AsciiCase.h"
#include "Common.Lang.h"
#include "RegEx.Unicode.h"
#include "Streams.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace Resources {
std::string_view ROUTER_SVG();
}

namespace {

// Keys and names are folded here both when stored and when looked up, so matching ignores ASCII
// case. A lookup that skipped this would miss entries.
std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = AsciiCase::lower(c);
    return result;
}

// The integer nearest to v, halves to the even neighbour.
int64_t rnd(double v) {
    // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
    return int64_t(std::nearbyint(v));
}

std::string num(int64_t v) {
    return std::to_string(v);
}

// The node's width in the export: icon slot or box.
int64_t exportWidth(const TTopoNode& node, bool hasIcon) {
    // Estimates the caption's width as 0.66 of the 13-pixel font size per byte, so a character of
    // several UTF-8 bytes counts several times. Ten bytes give 10 * 13 * 66 / 100 = 85: an icon
    // slot stays at its minimum of 90, a box becomes 85 + 28 = 113.
    const int64_t e = int64_t(node.Caption.size()) * 13 * 66 / 100;
    if (!node.IsNeighbour && hasIcon)
        return std::max<int64_t>(90, e);
    return std::max<int64_t>(70, e + 28);
}

// Value of name="..." in an opening tag; empty when absent.
std::string attrValue(std::string_view tag, std::string_view name) {
    const std::string needle = std::string(name) + "=\"";
    const size_t at = tag.find(needle);
    if (at == std::string_view::npos)
        return {};
    const size_t start = at + needle.size();
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos)
        return {};
    return std::string(tag.substr(start, end - start));
}

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

const char* const kFont = "Segoe UI, Arial, sans-serif";

// The content is escaped here, so callers pass raw text; size and fill go in unchanged. x is the
// middle of the text and y its baseline.
std::string textElement(int64_t x, int64_t y, const char* size, const char* fill,
                        std::string_view content) {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-family=\"" + kFont +
           "\" font-size=\"" + size + "\" fill=\"" + fill + "\" text-anchor=\"middle\">" +
           GUI::Topology::EscapeXml(content) + "</text>";
}

void appendLinkLabel(std::string& out, const TTopoLink& link, const std::string& label,
                     double fraction) {
    const double sx = link.Source->X, sy = link.Source->Y;
    const double tx = link.Target->X, ty = link.Target->Y;
    // The fraction runs from the source (0) to the target (1): between x = 0 and x = 200, 0.25
    // puts the label at 50 and 0.75 at 150. Subtracting 4 lifts the text above the line.
    appendLine(out, textElement(rnd(sx + (tx - sx) * fraction), rnd(sy + (ty - sy) * fraction) - 4,
                                "11", "#555555", label));
}

void appendNode(std::string& out, const TTopoNode& node, bool hasIcon) {
    const int64_t cx = rnd(node.X), cy = rnd(node.Y);
    // Only the graph's own switches get the icon. It spans cy - 26 to cy + 9, which leaves room
    // for the caption's baseline at cy + 22. Neighbours, and switches when no icon could be read,
    // fall through to the box.
    if (!node.IsNeighbour && hasIcon) {
        appendLine(out, "<use xlink:href=\"#switch-icon\" href=\"#switch-icon\" x=\"" +
                            num(cx - 45) + "\" y=\"" + num(cy - 26) +
                            "\" width=\"90\" height=\"35\"/>");
        appendLine(out, textElement(cx, cy + 22, "13", "#222222", node.Caption));
        return;
    }
    const char* fill = node.IsNeighbour ? "#eef0f2" : "#2a82da";
    const char* stroke = node.IsNeighbour ? "#b8bcc2" : "#1c5fa5";
    const char* text = node.IsNeighbour ? "#222222" : "#ffffff";
    const int64_t width = exportWidth(node, hasIcon);
    // The box is centred on the node and 44 high, from cy - 22 to cy + 22. Its width must come
    // from exportWidth, which SvgText also uses to size the picture.
    appendLine(out, "<rect x=\"" + num(cx - width / 2) + "\" y=\"" + num(cy - 22) + "\" width=\"" +
                        num(width) + "\" height=\"44\" rx=\"8\" ry=\"8\" fill=\"" + fill +
                        "\" stroke=\"" + stroke + "\" stroke-width=\"1.5\"/>");
    appendLine(out, textElement(cx, cy + 5, "13", text, node.Caption));
}

} // namespace

namespace GUI::Topology {

std::string_view RouterSvg() {
    return Resources::ROUTER_SVG();
}

// Finds the parts by plain text search, not by parsing XML: the first svg opening tag and the
// first closing tag after it. On failure the symbol is left empty.
bool ReadSvgSymbol(std::string_view data, TSvgSymbol& symbol) {
    symbol = {};
    const size_t open = data.find("<svg");
    if (open == std::string_view::npos)
        return false;
    const size_t close = data.find('>', open);
    if (close == std::string_view::npos)
        return false;
    const size_t end = data.find("</svg>", close + 1);
    if (end == std::string_view::npos)
        return false;
    const std::string_view tag = data.substr(open, close - open);
    std::string_view inner = data.substr(close + 1, end - close - 1);
    while (!inner.empty() && uint8_t(inner.front()) < 33)
        inner.remove_prefix(1);
    while (!inner.empty() && uint8_t(inner.back()) < 33)
        inner.remove_suffix(1);
    std::string viewBox = attrValue(tag, "viewBox");
    // A symbol needs a viewBox to scale. Without one it is made from the size: width 48 and height
    // 24 give "0 0 48 24".
    if (viewBox.empty()) {
        const std::string width = attrValue(tag, "width");
        const std::string height = attrValue(tag, "height");
        if (!width.empty() && !height.empty())
            viewBox = "0 0 " + width + " " + height;
    }
    if (inner.empty() || viewBox.empty())
        return false;
    symbol.ViewBox = std::move(viewBox);
    symbol.Inner = std::string(inner);
    return true;
}

std::string EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto* e = p + text.size();
    while (p < e) {
        uint32_t cp;
        // Yields the code point and the number of bytes it took; the loop advances by that length,
        // so the original bytes can be copied unchanged.
        const int length = RegEx::Unicode::DecodeUtf8(p, e, cp);
        switch (cp) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // Written as character references, since an XML reader would turn a literal tab or line
        // break in an attribute into a space, and a literal CR into a line feed.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        // Whatever XML cannot carry becomes U+FFFD (bytes EF BF BD), so one bad byte in a device
        // name does not make the whole document unreadable.
        default:
            // XML has no way to write these: C0 controls, U+FFFE, U+FFFF, broken sequences.
            if (cp < 0x20 || cp == 0xFFFE || cp == 0xFFFF || cp >= RegEx::Unicode::kBadByteBase)
                out += "\xEF\xBF\xBD";
            else
                out.append(reinterpret_cast<const char*>(p), size_t(length));
        }
        p += length;
    }
    return out;
}

} // namespace GUI::Topology

TTopologyGraph::~TTopologyGraph() {
    clear();
}

// The index and the links point into Nodes, so they go first and never refer to a destroyed node.
void TTopologyGraph::clear() {
    KeyIndex.clear();
    Links.clear();
    Nodes.clear();
}

// Returns the existing node when the key is known, ignoring ASCII case; its caption and neighbour
// flag then stay as first set. Each node is allocated on its own, so the returned pointer stays
// valid while Nodes grows.
TTopoNode* TTopologyGraph::AddNode(const std::string& key, const std::string& caption,
                                   bool isNeighbour) {
    const std::string folded = lowerAscii(key);
    if (const auto found = KeyIndex.find(folded); found != KeyIndex.end())
        return found->second;
    auto node = std::make_unique<TTopoNode>();
    node->Key = key;
    node->Caption = caption;
    node->IsNeighbour = isNeighbour;
    TTopoNode* result = node.get();
    Nodes.push_back(std::move(node));
    KeyIndex.emplace(folded, result);
    return result;
}

// Links have no direction here: A to B also counts as B to A. Nodes are compared by address, which
// works because AddNode keeps one node per key.
bool TTopologyGraph::LinkExists(const TTopoNode* a, const TTopoNode* b) const {
    for (const auto& link : Links)
        if ((link->Source == a && link->Target == b) || (link->Source == b && link->Target == a))
            return true;
    return false;
}

// Clears the flags only. The nodes stay where they are until the next Layout places them anew.
void TTopologyGraph::UnpinAll() {
    for (auto& node : Nodes)
        node->Pinned = false;
}

// Works in two passes over the same sorted lines. All devices must have nodes and names before the
// first link is made, or a neighbour that is itself a listed switch would get a second node.
// Earlier nodes are destroyed, and their positions and pins with them.
void TTopologyGraph::Build(const TMappingTree& tree, const TDeviceList& devices,
                           const TTopoNameOf& nameOf) {
    clear();
    std::map<TGUID, bool> seen;
    std::unordered_map<std::string, TTopoNode*> nameIndex;
    auto addName = [&nameIndex](const std::string& name, TTopoNode* node) {
        // emplace keeps an existing entry, so when two devices share a name, the first in line
        // order keeps it.
        nameIndex.emplace(lowerAscii(name), node);
    };
    const std::vector<TMappingLinePair> lines = tree.GetSortedLines();

    for (const auto& [key, list] : lines) {
        // A device may have many lines, but needs only one node.
        if (seen.contains(key.Guid))
            continue;
        const std::string guidText = Guid::GuidToString(key.Guid);
        TTopoNode* node;
        TDeviceItem* device = nullptr;
        if (devices.FindByGuid(key.Guid, device)) {
            // Cuts a bracketed suffix off the caption: "SW1 [lab]" becomes "SW1". Without " [" the
            // position is npos and substr keeps the whole name.
            const size_t cut = device->Name.find(" [");
            node = AddNode(guidText, device->Name.substr(0, cut), false);
            // A neighbour may report any of these names, so the short, the full and the host name
            // all lead to this node.
            addName(node->Caption, node);
            addName(device->Name, node);
            if (!device->Switch.HostName.empty())
                addName(device->Switch.HostName, node);
        } else {
            std::string name;
            if (nameOf)
                nameOf(key, name);
            if (!name.empty()) {
                node = AddNode(guidText, name, false);
                addName(name, node);
            } else if (key.Guid.IsEmpty()) {
                node = AddNode(guidText, Common::Lang::Language().Translate("Switch"), false);
            } else {
                node = AddNode(guidText, guidText, false);
            }
        }
        node->DeviceGuid = key.Guid;
        node->IsNeighbour = false;
        seen[key.Guid] = true;
    }

    for (const auto& [key, list] : lines) {
        const auto found = KeyIndex.find(lowerAscii(Guid::GuidToString(key.Guid)));
        if (found == KeyIndex.end())
            continue;
        TTopoNode* source = found->second;
        const TNeighInfo* neighbour = &list->LLDPInfo;
        // LLDP data is preferred; CDP is used only when LLDP gives no chassis ID. With neither,
        // the line makes no link.
        if (neighbour->ChassisId.empty())
            neighbour = &list->CDPInfo;
        const std::string& identifier = neighbour->ChassisId;
        const std::string& port = neighbour->PortId;
        const std::string& systemName = neighbour->SystemName;
        if (identifier.empty())
            continue;
        TTopoNode* target;
        if (systemName.empty()) {
            target = AddNode(identifier, identifier, true);
        } else if (const auto named = nameIndex.find(lowerAscii(systemName));
                   named != nameIndex.end()) {
            // The reported name belongs to a device of the first pass, so the link joins the two
            // switches directly. Otherwise the chassis ID is the key, and ports that report the
            // same chassis share one neighbour node.
            target = named->second;
        } else {
            target = AddNode(identifier, systemName, true);
        }
        // Both ends of a cable may report each other, and two switches may have several cables.
        // Only the first report makes a link, and its port names are the ones shown.
        if (target == source || LinkExists(source, target))
            continue;
        auto link = std::make_unique<TTopoLink>();
        link->Source = source;
        link->Target = target;
        link->LocalPort = list->IfDescr;
        // These all-zero addresses name no port, so no remote label is set for them.
        if (port != "0.0.0.0" && port != "0:0:0:0:0:0")
            link->RemotePort = port;
        Links.push_back(std::move(link));
    }
    Layout(100);
}

// Starts the free nodes on a circle and then runs the given number of steps: all nodes repel each
// other, links act as springs, and damping calms the motion. There is no randomness, so the same
// graph gives the same picture. Each step compares every pair of nodes, so the time grows with the
// square of their number.
void TTopologyGraph::Layout(int32_t iterations) {
    if (Nodes.empty())
        return;
    const size_t count = Nodes.size();
    // Up to three nodes share the minimum radius of 250; from four on it grows by 80 per node, so
    // four get 320.
    const double radius = double(std::max(250.0f, 80.0f * float(count)));
    for (size_t i = 0; i < count; ++i) {
        TTopoNode& node = *Nodes[i];
        // A pinned node keeps its position and is not moved below, but it still pushes and pulls
        // the others.
        if (node.Pinned)
            continue;
        const double angle = double(i) * 2.0 * std::numbers::pi / double(count);
        node.X = radius * std::cos(angle);
        node.Y = radius * std::sin(angle);
        node.VX = 0;
        node.VY = 0;
    }
    // Repulsion reads the positions of the step before; a flat copy keeps the inner loop fast.
    std::vector<double> xs(count), ys(count);
    for (int32_t step = 0; step < iterations; ++step) {
        for (size_t i = 0; i < count; ++i) {
            xs[i] = Nodes[i]->X;
            ys[i] = Nodes[i]->Y;
        }
        for (size_t i = 0; i < count; ++i) {
            TTopoNode& node = *Nodes[i];
            if (node.Pinned)
                continue;
            double vx = node.VX, vy = node.VY;
            for (size_t k = 0; k < count; ++k) {
                if (k == i)
                    continue;
                const double dx = xs[i] - xs[k], dy = ys[i] - ys[k];
                // The floor of 1 prevents a division by zero for nodes at the same point and
                // limits the push to 50000. The force falls with the square of the distance: at
                // 100 it is 50000 / 10000 = 5.
                const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy));
                const double force = 50000.0 / (d * d);
                vx += dx / d * force;
                vy += dy / d * force;
            }
            node.VX = vx;
            node.VY = vy;
        }
        for (const auto& link : Links) {
            TTopoNode& source = *link->Source;
            TTopoNode& target = *link->Target;
            const double dx = target.X - source.X, dy = target.Y - source.Y;
            const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy));
            // The spring rests at a length of 250. At 450 the pull is 200 * 0.005 = 1 and draws
            // the ends together; at 50 it is -1 and pushes them apart.
            const double pull = (d - 250.0) * 0.005;
            if (!source.Pinned) {
                source.VX += dx / d * pull;
                source.VY += dy / d * pull;
            }
            if (!target.Pinned) {
                target.VX -= dx / d * pull;
                target.VY -= dy / d * pull;
            }
        }
        // Nodes move only after all forces of the step are summed, so every link saw the same
        // positions. The factor 0.85 takes away part of the speed in each step; without it the
        // nodes would keep swinging.
        for (auto& node : Nodes) {
            if (node->Pinned)
                continue;
            node->VX *= 0.85;
            node->VY *= 0.85;
            node->X += node->VX;
            node->Y += node->VY;
        }
    }
}

std::string TTopologyGraph::SvgText() const {
    if (Nodes.empty())
        return {};
    GUI::Topology::TSvgSymbol symbol;
    // OnReadIcon, when set, replaces the built-in icon. If the text gives no usable symbol, the
    // export goes on with boxes for the switches.
    const bool hasIcon = GUI::Topology::ReadSvgSymbol(
        OnReadIcon ? OnReadIcon() : GUI::Topology::RouterSvg(), symbol);

    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < Nodes.size(); ++i) {
        const TTopoNode& node = *Nodes[i];
        const double half = double(exportWidth(node, hasIcon) / 2);
        // The first node sets all four limits; starting from the zeros alone would always stretch
        // the picture to include the origin.
        if (i == 0 || node.X - half < minX)
            minX = node.X - half;
        if (i == 0 || node.X + half > maxX)
            maxX = node.X + half;
        if (i == 0 || node.Y < minY)
            minY = node.Y;
        if (i == 0 || node.Y > maxY)
            maxY = node.Y;
    }
    // Adds a margin of 60 at the left and right and 90 above and below. For x from -100 to 100 the
    // picture starts at -160 and is 320 wide. The vertical limits are node centres, so the 90 must
    // also cover half the height of an icon or box.
    const int64_t x0 = rnd(minX) - 60, y0 = rnd(minY) - 90;
    const int64_t width = rnd(maxX - minX) + 120, height = rnd(maxY - minY) + 180;

    std::string out;
    appendLine(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    appendLine(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
                        num(width) + "\" height=\"" + num(height) + "\" viewBox=\"" + num(x0) +
                        " " + num(y0) + " " + num(width) + " " + num(height) + "\">");
    appendLine(out, "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(width) +
                        "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>");
    // The icon is defined once, and appendNode refers to it by the id "switch-icon"; the id must
    // be the same in both places.
    if (hasIcon) {
        appendLine(out, "<defs>");
        appendLine(out, "<symbol id=\"switch-icon\" viewBox=\"" + symbol.ViewBox +
                            "\" preserveAspectRatio=\"xMidYMid meet\">");
        appendLine(out, symbol.Inner);
        appendLine(out, "</symbol>");
        appendLine(out, "</defs>");
    }
    // Links are written before the nodes because SVG paints in document order, so the nodes cover
    // the line ends.
    for (const auto& link : Links) {
        appendLine(out, "<line x1=\"" + num(rnd(link->Source->X)) + "\" y1=\"" +
                            num(rnd(link->Source->Y)) + "\" x2=\"" + num(rnd(link->Target->X)) +
                            "\" y2=\"" + num(rnd(link->Target->Y)) +
                            "\" stroke=\"#9aa0a6\" stroke-width=\"1.5\"/>");
        if (!link->LocalPort.empty())
            appendLinkLabel(out, *link, link->LocalPort, 0.25);
        if (!link->RemotePort.empty())
            appendLinkLabel(out, *link, link->RemotePort, 0.75);
    }
    for (const auto& node : Nodes)
        appendNode(out, *node, hasIcon);
    appendLine(out, "</svg>");
    return out;
}

void TTopologyGraph::ExportSvg(const std::string& fileName) const {
    // An empty graph writes nothing, so an existing file of that name stays as it is.
    if (Nodes.empty())
        return;
    Streams::SaveFileAtomically(fileName, SvgText());
}
