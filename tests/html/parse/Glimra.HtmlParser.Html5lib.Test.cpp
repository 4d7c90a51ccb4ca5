// Runs the html5lib tree-construction suite. Both trees are printed in the suite's format after
// the same normalisations: no DOCTYPE lines, SVG element names and the four SVG attributes this
// parser keeps in lower case, prefixed foreign attributes as "prefix local", template contents
// as ordinary children and adjacent text merged. Cases that need scripting, a foreign fragment
// context or lone surrogates are skipped; known departures are listed in
// html5lib-tree-expected-fail.txt.

#include "Glimra.HtmlParser.h"

#include "AsciiCase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Common form for both trees: convert fills it from the parser's nodes, parseExpected from the
// suite's lines, and print turns either into text, so the comparison is one of strings. Children
// are held by value, so adding a child may move its siblings in memory.
struct PrintNode {
    enum Kind { Element, Text, Comment } kind = Element;
    std::string name; // "svg x", "math x" or the HTML name
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<PrintNode> children;
};

// Goes by lead bytes: each gives the length of its sequence, and a sequence cut off by the end
// fails. ED A0 80 would be U+D800 and is refused, while ED 9F BF, U+D7FF, passes.
bool isValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = uint8_t(text[i]);
        // Bytes 80 to C1 cannot begin a sequence: they are continuation bytes or the overlong
        // leads C0 and C1. They get length 0, which is refused below before it could leave i
        // standing still.
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC2 ? 2
                                       : 0;
        // Must precede the surrogate test, which reads the byte after the lead.
        if (length == 0 || i + length > text.size())
            return false;
        if (length == 3 && lead == 0xED && uint8_t(text[i + 1]) >= 0xA0)
            return false; // an encoded surrogate
        i += length;
    }
    return true;
}

// The suite writes a namespaced attribute with a space, so xlink:href becomes "xlink href". Only
// the listed names change; another name with a colon, such as xlink:other, stays whole.
std::string foreignAttributeName(const std::string& name) {
    static const std::set<std::string> prefixed = {
        "xlink:actuate", "xlink:arcrole", "xlink:href", "xlink:role", "xlink:show",
        "xlink:title",   "xlink:type",    "xml:lang",   "xml:space",  "xmlns:xlink"};
    if (name == "xmlns")
        return "xmlns xmlns";
    if (prefixed.count(name)) {
        std::string out = name;
        out[out.find(':')] = ' ';
        return out;
    }
    return name;
}

// Text joins the parent's last child when that is text too, so " " followed by "a" becomes one
// node " a". An element or comment between two texts keeps them apart.
void addNode(PrintNode& parent, PrintNode node) {
    if (node.kind == PrintNode::Text && !parent.children.empty() &&
        parent.children.back().kind == PrintNode::Text) {
        parent.children.back().text += node.text;
        return;
    }
    parent.children.push_back(std::move(node));
}

// Adds the children of node to out but not node itself, so the caller passes the document or the
// element that wraps a fragment.
void convert(const TGlimraHtmlNode& node, PrintNode& out) {
    for (const auto& child : node.Children) {
        PrintNode printed;
        switch (child->Kind) {
        // The suite's format has one kind of text, so whitespace nodes become plain text and
        // addNode joins them to their neighbours.
        case nkText:
        case nkWhitespace:
            printed.kind = PrintNode::Text;
            printed.text = child->Data;
            break;
        case nkComment:
            printed.kind = PrintNode::Comment;
            printed.text = child->Data;
            break;
        default:
            printed.name = child->Namespace == nsSvg      ? "svg " + child->Name
                           : child->Namespace == nsMathMl ? "math " + child->Name
                                                          : child->Name;
            // Only elements outside the HTML namespace get the spaced form; xlink:href on an HTML
            // element keeps its colon.
            for (const auto& attribute : child->Attributes)
                printed.attributes.emplace_back(child->Namespace == nsHtml
                                                    ? attribute.Name
                                                    : foreignAttributeName(attribute.Name),
                                                attribute.Value);
            convert(*child, printed);
            break;
        }
        addNode(out, std::move(printed));
    }
}

// Reads the suite's "| " lines into a tree, dropping DOCTYPEs and dissolving template contents.
PrintNode parseExpected(const std::vector<std::string>& lines) {
    PrintNode root;
    // The open elements with their levels, outermost first. The root stands at -1, below the level
    // of any line, so the stack does not run empty. The pointers lead into children vectors and
    // stay good because a vector grows only after the pointers to its own elements have been
    // popped.
    std::vector<std::pair<int, PrintNode*>> path = {{-1, &root}};
    std::vector<int> dissolved; // depths of "content" lines, which add no level
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!line.starts_with("| "))
            continue;
        // Each depth adds two spaces: a body at column 2 has depth 0, at column 4 depth 1, at
        // column 6 depth 2.
        size_t indent = line.find_first_not_of(' ', 1);
        int depth = int(indent - 2) / 2;
        std::string body = line.substr(indent);
        // A line no deeper than a "content" line has left that template.
        while (!dissolved.empty() && dissolved.back() >= depth)
            dissolved.pop_back();
        // With a template at depth 2, "content" stands at 3 and its first child at 4; one
        // dissolved line makes that level 3, directly under the template.
        int level = depth - int(dissolved.size());
        // Drops finished siblings and their descendants, so the top is the parent of this line.
        while (path.back().first >= level)
            path.pop_back();
        PrintNode& parent = *path.back().second;
        if (body == "content") {
            dissolved.push_back(depth);
            continue;
        }
        // Values may hold line breaks. Following lines are added until one ends with closing, and
        // i moves along so that the outer loop does not read them as nodes of their own.
        auto readUntil = [&](const std::string& opening, const std::string& closing) {
            std::string text = body.substr(opening.size());
            while (!(text.size() >= closing.size() && text.ends_with(closing)) &&
                   i + 1 < lines.size())
                text += "\n" + lines[++i];
            return text.substr(0, text.size() - closing.size());
        };
        // DOCTYPE and comment lines also begin and end with angle brackets, so both tests must
        // come before the one for elements.
        if (body.starts_with("<!DOCTYPE")) {
            continue;
        } else if (body.starts_with("<!-- ")) {
            PrintNode node;
            node.kind = PrintNode::Comment;
            node.text = readUntil("<!-- ", " -->");
            addNode(parent, std::move(node));
        } else if (body.starts_with("\"")) {
            PrintNode node;
            node.kind = PrintNode::Text;
            node.text = readUntil("\"", "\"");
            addNode(parent, std::move(node));
        } else if (body.starts_with("<") && body.ends_with(">")) {
            PrintNode node;
            node.name = body.substr(1, body.size() - 2);
            // The prefix is part of the name: "svg foreignObject" becomes "svg foreignobject",
            // while MathML and HTML names stay as written.
            if (node.name.starts_with("svg "))
                for (char& c : node.name)
                    c = AsciiCase::lower(c);
            // The address is taken only once the node is in place; deeper lines, its attributes
            // among them, then find it as their parent.
            parent.children.push_back(std::move(node));
            path.push_back({level, &parent.children.back()});
        } else {
            size_t equals = body.find("=\"");
            std::string name = body.substr(0, equals);
            std::string value = readUntil(name + "=\"", "\"");
            if (parent.name.starts_with("svg ") &&
                (name == "viewTarget" || name == "xChannelSelector" || name == "yChannelSelector" ||
                 name == "zoomAndPan"))
                for (char& c : name)
                    c = AsciiCase::lower(c);
            parent.attributes.emplace_back(name, value);
        }
    }
    return root;
}

// Writes the children of node, not node itself. Attributes stand one step deeper than their
// element and are sorted in a copy, so their order in the source does not matter.
void print(const PrintNode& node, int depth, std::string& out) {
    for (const auto& child : node.children) {
        std::string indent = "| " + std::string(size_t(depth) * 2, ' ');
        if (child.kind == PrintNode::Text) {
            out += indent + "\"" + child.text + "\"\n";
        } else if (child.kind == PrintNode::Comment) {
            out += indent + "<!-- " + child.text + " -->\n";
        } else {
            out += indent + "<" + child.name + ">\n";
            auto attributes = child.attributes;
            std::sort(attributes.begin(), attributes.end());
            for (const auto& [name, value] : attributes)
                out += indent + "  " + name + "=\"" + value + "\"\n";
            print(child, depth + 1, out);
        }
    }
}

struct TreeCase {
    std::string data;
    // Name of the context element; empty means a whole document is parsed.
    std::string fragment;
    bool scriptOn = false;
    std::vector<std::string> document;
};

// section holds the last header seen and decides where a line goes; lines under the error headers
// match no branch and are dropped. Anything before the first "#data" is ignored.
std::vector<TreeCase> readCases(const std::string& path) {
    std::istringstream in(TestSupport::ReadFile(path));
    std::vector<TreeCase> cases;
    std::string line, section;
    while (std::getline(in, line)) {
        if (line == "#data") {
            cases.emplace_back();
            section = line;
            continue;
        }
        if (cases.empty())
            continue;
        TreeCase& c = cases.back();
        // Only these exact words are headers, so other markup that begins with '#' stays part of
        // the data.
        if (line.starts_with('#') &&
            (line == "#errors" || line == "#new-errors" || line == "#document-fragment" ||
             line == "#document" || line == "#script-on" || line == "#script-off")) {
            section = line;
            // Or-ed in, because later headers of the same case must not clear it.
            c.scriptOn |= line == "#script-on";
            continue;
        }
        if (section == "#data")
            c.data += line + "\n";
        else if (section == "#document-fragment")
            c.fragment = line;
        else if (section == "#document")
            c.document.push_back(line);
    }
    for (auto& c : cases) {
        if (!c.data.empty())
            c.data.pop_back(); // the line break before "#errors"
        // The blank line between two cases lands in the document of the earlier one.
        while (!c.document.empty() && c.document.back().empty())
            c.document.pop_back();
    }
    return cases;
}

// An id runs up to the first space, so the rest of a line is free for a note.
std::set<std::string> expectedFailures() {
    std::set<std::string> ids;
    std::istringstream in(TestSupport::ReadFile(
        TestSupport::SourceDir() + "/tests/html/parse/html5lib-tree-expected-fail.txt"));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            ids.insert(line.substr(0, line.find(' ')));
    return ids;
}

} // namespace

TEST(GlimraHtmlParserHtml5libTest, PassesTreeConstructionSuite) {
    VELMORA_REQUIRE_TESTDATA("html5lib-tests/tree-construction", folder);
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.ends_with(".dat"))
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::set<std::string> known = expectedFailures();
    // Starts as the full list and loses each id whose case still differs. What remains at the end
    // is reported, which covers listed ids whose case did not run.
    std::set<std::string> unexpectedPasses = known;
    int run = 0, failedAsKnown = 0;
    for (const auto& file : files) {
        std::vector<TreeCase> cases = readCases(folder + "/" + file);
        for (size_t index = 0; index < cases.size(); ++index) {
            const TreeCase& c = cases[index];
            if (c.scriptOn || c.fragment.find(' ') != std::string::npos || !isValidUtf8(c.data))
                continue;
            // Numbered from 1 by position in the file, skipped cases included, so the filter above
            // does not shift the ids in the list.
            std::string id = file + ":" + std::to_string(index + 1);
            std::string expected;
            print(parseExpected(c.document), 0, expected);
            std::unique_ptr<TGlimraHtmlNode> tree =
                c.fragment.empty() ? Glimra::HtmlParser::ParseDocument(c.data)
                                   : Glimra::HtmlParser::ParseFragment(c.data, c.fragment);
            PrintNode root;
            // A parsed fragment sits under one wrapping element that the suite does not print, so
            // conversion starts below it.
            if (c.fragment.empty())
                convert(*tree, root);
            else if (!tree->Children.empty())
                convert(*tree->Children.front(), root);
            std::string actual;
            print(root, 0, actual);
            ++run;
            bool listed = known.count(id) != 0;
            // A matching case erases an empty string, which is no case's id, so its own id stays
            // in the set.
            unexpectedPasses.erase(actual == expected ? std::string() : id);
            if (listed && actual != expected) {
                ++failedAsKnown;
                continue;
            }
            if (actual != expected)
                ADD_FAILURE() << "case " << id << "\n#data\n"
                              << c.data << "\n#fragment " << c.fragment << "\n#expected\n"
                              << expected << "#actual\n"
                              << actual;
        }
    }
    for (const auto& id : known)
        if (unexpectedPasses.count(id))
            ADD_FAILURE() << id << " is listed as failing but passes";
    std::printf("html5lib tree construction: %d cases run, %d known departures\n", run,
                failedAsKnown);
}
