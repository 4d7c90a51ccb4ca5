/*
 * Turns fixture text into cases, and a case into a styled element tree. The tree is built first,
 * since styling needs its root and the quirks mode found by the HTML parser; the sheets are then
 * parsed, matched and computed. The lookups walk the finished tree anew on every call, so they see
 * its current children.
 */
#include "GlimraFixture.h"

#include "Glimra.ElText.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.StringId.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The whole line must match, so a marker with a trailing space counts as content; null means the
// line is content.
std::string* sectionFor(TGlimraFixtureCase& fixture, std::string_view line) {
    if (line == "--- css")
        return &fixture.Css;
    if (line == "--- ua")
        return &fixture.UserAgentCss;
    return nullptr;
}

} // namespace

std::vector<TGlimraFixtureCase> ParseGlimraFixtures(std::string_view text) {
    std::vector<TGlimraFixtureCase> cases;
    // Points into the last case. Adding a case may move the vector's storage, so it is set again
    // right after each push_back.
    std::string* target = nullptr;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("=== ", 0) == 0) {
            cases.push_back({line.substr(4), {}, {}, {}});
            target = &cases.back().Html;
            continue;
        }
        // Only blank lines and "#" lines may come before the first case; after it, a "#" line is
        // content, as CSS id selectors need.
        if (cases.empty()) {
            if (line.empty() || line[0] == '#')
                continue;
            throw std::runtime_error("fixture text before the first case: " + line);
        }
        // A marker seen twice in one case continues the same section, because lines are appended.
        if (std::string* section = sectionFor(cases.back(), line)) {
            target = section;
            continue;
        }
        *target += line;
        *target += '\n';
    }
    return cases;
}

std::vector<TGlimraFixtureCase> LoadGlimraFixtures(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read fixture file " + path);
    std::stringstream content;
    content << file.rdbuf();
    return ParseGlimraFixtures(content.str());
}

TGlimraFixtureTree::TGlimraFixtureTree(const TGlimraFixtureCase& fixture,
                                       TGlimraFixtureFactory factory)
    : TGlimraFixtureTree(fixture.Html, fixture.Css, fixture.UserAgentCss, std::move(factory)) {}

// The document gets the container's address; Container is declared before Document, so it is
// constructed first and destroyed last.
TGlimraFixtureTree::TGlimraFixtureTree(std::string_view html, std::string_view css,
                                       std::string_view userAgentCss,
                                       TGlimraFixtureFactory factory)
    : Document(std::make_unique<TGlimraDocument>(&Container)) {
    build(html, std::move(factory));
    style(css, userAgentCss);
}

void TGlimraFixtureTree::build(std::string_view html, TGlimraFixtureFactory factory) {
    std::unique_ptr<TGlimraHtmlNode> root = Glimra::HtmlParser::ParseDocument(html);
    // Must be set before style(), which passes it to both sheet parsers.
    Document->QuirksMode = root->QuirksMode;
    // An explicit stack: fixtures may nest deeper than recursion should go.
    std::vector<std::pair<const TGlimraHtmlNode*, TGlimraElement*>> pending;
    // Pushed in reverse so that the first child is popped first: for children a and b, b goes in
    // before a, and a with all its descendants is added before b.
    for (auto it = root->Children.rbegin(); it != root->Children.rend(); ++it)
        pending.push_back({it->get(), nullptr});
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        std::unique_ptr<TGlimraElement> element;
        switch (node->Kind) {
        case nkElement:
            // A factory may return null for tags it does not care about; those become plain tags.
            element = factory ? factory(node->Name, Document.get()) : nullptr;
            if (!element)
                element = std::make_unique<TGlimraHtmlTag>(Document.get());
            element->SetTagName(node->Name);
            for (const TGlimraHtmlAttribute& attribute : node->Attributes)
                element->SetAttribute(attribute.Name, attribute.Value);
            break;
        case nkText:
            element = std::make_unique<TGlimraElText>(node->Data, Document.get());
            break;
        case nkWhitespace:
            element = std::make_unique<TGlimraElSpace>(node->Data, Document.get());
            break;
        case nkComment:
            element = std::make_unique<TGlimraElComment>(Document.get());
            element->AppendData(node->Data);
            break;
        // Other node kinds make no element, and their children are not visited.
        default:
            continue;
        }
        // Ownership moves to the document; the raw pointer serves to link the children that are
        // pushed below.
        TGlimraElement* added = Document->AddElement(std::move(element));
        if (parent)
            parent->AppendChild(added);
        else
            Document->Root = added;
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            pending.push_back({it->get(), added});
    }
}

void TGlimraFixtureTree::style(std::string_view css, std::string_view userAgentCss) {
    TGlimraElement* root = Document->Root;
    if (!root)
        return;
    // Set before any matching so that :root rules can apply.
    root->SetPseudoClassState(sidRoot, true);
    UserAgentSheet.ParseText(userAgentCss, "", Document->QuirksMode, nullptr, true);
    UserAgentSheet.Finalize();
    AuthorSheet.ParseText(css, "", Document->QuirksMode, nullptr, true);
    AuthorSheet.Finalize();
    // The order is the cascade: presentational attributes come after user-agent rules and before
    // author rules, and styles are computed once all three are in.
    root->MatchStylesheet(UserAgentSheet);
    root->ApplyPresentationalAttributes();
    root->MatchStylesheet(AuthorSheet);
    root->ComputeStyle(true);
}

// Preorder walk with an explicit stack; children are pushed in reverse, so a parent comes first,
// then its first child's whole subtree.
std::vector<TGlimraElement*> TGlimraFixtureTree::All() const {
    std::vector<TGlimraElement*> result;
    std::vector<TGlimraElement*> pending;
    if (Document->Root)
        pending.push_back(Document->Root);
    while (!pending.empty()) {
        TGlimraElement* element = pending.back();
        pending.pop_back();
        result.push_back(element);
        const auto& children = element->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    return result;
}

TGlimraHtmlTag* TGlimraFixtureTree::ById(std::string_view id) const {
    // Text, comment and other elements that are not TGlimraHtmlTag are passed over, including
    // those a factory makes from another class.
    for (TGlimraElement* element : All())
        if (auto* tag = dynamic_cast<TGlimraHtmlTag*>(element))
            if (tag->Attributes.count("id") && tag->Attributes.at("id") == id)
                return tag;
    throw std::runtime_error("no element with id " + std::string(id));
}

TGlimraHtmlTag* TGlimraFixtureTree::First(std::string_view tag) const {
    for (TGlimraElement* element : All())
        if (auto* html = dynamic_cast<TGlimraHtmlTag*>(element))
            if (html->GetTagName() == tag)
                return html;
    throw std::runtime_error("no element " + std::string(tag));
}

bool TGlimraFixtureTree::Restyle() {
    // An empty tree has no root and reports no change.
    return Document->Root && Document->Root->UpdateStateStyles();
}

std::string GlimraFixtureDir() { return std::string(VELMORA_SOURCE_DIR) + "/tests/html/css/data"; }
