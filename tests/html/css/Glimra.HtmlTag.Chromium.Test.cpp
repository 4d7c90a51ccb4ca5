// Selector matching checked against goldens from headless Chromium's Element.matches
// (tools/match-goldens) over the fixture trees of data/match-fixtures.txt. Where our rules differ
// on purpose the case is listed, with the rule, in data/match-chromium.departures.

#include "GlimraFixture.h"
#include "Glimra.CssParser.h"
#include "Glimra.CssSelector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// One fixture's goldens. Tags holds the tag names joined by single spaces, and an index is a
// position in that list: with the tags "html body p", index 2 means the p.
struct GoldenTree {
    std::string Tags;
    std::vector<std::pair<std::string, std::string>> Selectors; // selector, indexes
};

std::map<std::string, GoldenTree> readGoldens(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::map<std::string, GoldenTree> trees;
    // Points into the map while the lines are read. std::map does not move its nodes, so the
    // pointer survives later insertions. Until the first fixture line it is null and other lines
    // are passed over.
    GoldenTree* current = nullptr;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("fixture ", 0) == 0) {
            current = &trees[line.substr(8)];
        } else if (line.rfind("tags ", 0) == 0 && current) {
            current->Tags = line.substr(5);
        } else if (current) {
            size_t tab = line.find('\t');
            if (tab == std::string::npos)
                throw std::runtime_error("bad golden line: " + line);
            std::string indexes = line.substr(tab + 1);
            // An invalid selector is stored as an empty index list, the same text ourMatches gives
            // when parsing leaves no selector, so the two compare equal without a special case.
            current->Selectors.push_back({line.substr(0, tab), indexes == "invalid" ? "" : indexes});
        }
    }
    return trees;
}

// fixture TAB selector -> reason
std::map<std::string, std::string> readDepartures(const std::string& path) {
    std::ifstream file(path);
    std::map<std::string, std::string> departures;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t first = line.find('\t');
        // With no tab at all, first + 1 wraps to 0 and this search finds nothing either, so the
        // check below covers both cases.
        size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            throw std::runtime_error("bad departure line: " + line);
        // The key keeps its inner tab, because the test builds its lookup key the same way. A
        // repeated key keeps the last reason.
        departures[line.substr(0, second)] = line.substr(second + 1);
    }
    return departures;
}

// Keeps only the TGlimraHtmlTag elements, in the order of All(). Positions in this vector are the
// indexes compared with the goldens, so dropping or reordering an entry would shift every later
// result.
std::vector<TGlimraHtmlTag*> elementsOf(const TGlimraFixtureTree& tree) {
    std::vector<TGlimraHtmlTag*> elements;
    for (TGlimraElement* element : tree.All())
        if (auto* tag = dynamic_cast<TGlimraHtmlTag*>(element))
            elements.push_back(tag);
    return elements;
}

std::string ourMatches(const std::vector<TGlimraHtmlTag*>& elements, const std::string& selector,
                       int32_t quirksMode) {
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        selector, Glimra::CssParser::kBuildComponentValues);
    TGlimraCssSelectorList list = Glimra::CssSelector::ParseSelectorList(tokens, 0, quirksMode);
    for (auto& entry : list)
        entry->CalcSpecificity();
    std::string indexes;
    if (list.empty())
        return indexes;
    for (size_t i = 0; i < elements.size(); ++i) {
        int32_t result = elements[i]->MatchSelectorList(list, true);
        // 0x10 and 0x20 mark a match on ::before or ::after. Element.matches is about the element
        // itself, so a result of 0x11 is not listed while a plain 1 is.
        if (result != 0 && (result & 0x30) == 0)
            indexes += (indexes.empty() ? "" : " ") + std::to_string(i);
    }
    return indexes;
}

} // namespace

TEST(GlimraHtmlTagChromiumTest, MatchesEqualElementMatches) {
    const std::string dir = GlimraFixtureDir();
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(dir + "/match-fixtures.txt");
    std::map<std::string, GoldenTree> goldens = readGoldens(dir + "/match-chromium.txt");
    std::map<std::string, std::string> departures =
        readDepartures(dir + "/match-chromium.departures");
    ASSERT_EQ(fixtures.size(), goldens.size());
    size_t usedDepartures = 0;
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        ASSERT_TRUE(goldens.count(fixture.Name));
        const GoldenTree& golden = goldens.at(fixture.Name);
        TGlimraFixtureTree tree(fixture);
        std::vector<TGlimraHtmlTag*> elements = elementsOf(tree);
        std::string tags;
        for (const TGlimraHtmlTag* element : elements)
            tags += (tags.empty() ? "" : " ") + element->GetTagName();
        // An assertion, not an expectation: if the parsed tree differs from the golden one, the
        // indexes name other elements and comparing them means nothing.
        ASSERT_EQ(tags, golden.Tags);
        for (const auto& [selector, expected] : golden.Selectors) {
            SCOPED_TRACE(selector);
            std::string ours = ourMatches(elements, selector, tree.Document->QuirksMode);
            auto departure = departures.find(fixture.Name + "\t" + selector);
            if (departure == departures.end()) {
                EXPECT_EQ(ours, expected);
            } else {
                // Counted for the final check: with three departures listed and only two met by a
                // golden case, 2 against 3 fails the test.
                ++usedDepartures;
                EXPECT_NE(ours, expected) << "listed departure now agrees: " << departure->second;
            }
        }
    }
    EXPECT_EQ(usedDepartures, departures.size()) << "a departure names no golden case";
}
