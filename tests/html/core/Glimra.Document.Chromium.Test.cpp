// Documents built with the built-in user-agent sheet against what headless Chromium's
// getComputedStyle gives the same pages (tools/style-goldens/document.py). Lengths are compared
// where ours is px already. Where our sheet or cascade differs on purpose the value is listed,
// with the rule, in data/document-style-chromium.departures.

#include "Glimra.Document.h"

#include "GlimraFakeContainer.h"
#include "GlimraFixture.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.TextUtils.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

std::string keywordAt(std::string_view list, int32_t position) {
    std::vector<std::string> items;
    Glimra::TextUtils::SplitTokens(list, items, ";", "", "");
    return position >= 0 && size_t(position) < items.size() ? items[size_t(position)] : "?";
}

std::string px(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%gpx", value);
    return buf;
}

std::string rgb(TGlimraWebColor c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "rgb(%d, %d, %d)", c.R, c.G, c.B);
    return buf;
}

std::optional<std::string> pxLength(const TGlimraCssLength& length) {
    if (length.IsPredefined || length.Units != cssUnitsPx)
        return std::nullopt;
    return px(length.Value);
}

// Our value in Chromium's serialisation; nullopt where it cannot be compared.
std::optional<std::string> ours(const TGlimraCssProperties& p, const std::string& name) {
    if (name == "display")
        return keywordAt("none;block;inline;inline-block;inline-table;list-item;table;"
                         "table-caption;table-cell;table-column;table-column-group;"
                         "table-footer-group;table-header-group;table-row;table-row-group;"
                         "inline-text;flex;inline-flex;grid;inline-grid;flow-root",
                         p.display);
    if (name == "color")
        return rgb(p.color);
    if (name == "font-size")
        return px(p.GetFontSize());
    if (name == "font-weight") {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", p.fontWeight.Value);
        return std::string(buf);
    }
    if (name == "font-style")
        return keywordAt("normal;italic", p.fontStyle);
    if (name == "border-top-width")
        return px(p.borderTop.width.Value);
    if (name == "white-space")
        return keywordAt("normal;nowrap;pre;pre-line;pre-wrap;break-spaces", p.whiteSpace);
    if (name == "-webkit-text-decorations-in-effect") {
        std::string out;
        const char* const names[] = {"underline", "overline", "line-through"};
        for (int i = 0; i < 3; ++i)
            if (p.textDecorationLine & (1 << i))
                out += (out.empty() ? "" : " ") + std::string(names[i]);
        return out.empty() ? "none" : out;
    }
    const std::map<std::string, const TGlimraCssLength*> lengths = {
        {"margin-left", &p.marginLeft},     {"margin-top", &p.marginTop},
        {"margin-right", &p.marginRight},   {"margin-bottom", &p.marginBottom},
        {"padding-left", &p.paddingLeft},   {"padding-top", &p.paddingTop}};
    if (auto found = lengths.find(name); found != lengths.end())
        return pxLength(*found->second);
    return std::nullopt;
}

std::set<std::string> readDepartures(const std::string& path) {
    std::set<std::string> departures;
    std::istringstream lines(TestSupport::ReadFile(path));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#')
            departures.insert(line);
    return departures;
}

TEST(GlimraDocumentChromiumTest, BuiltInSheetMatchesChromium) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/core/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "document-style.fixtures");
    std::string json = TestSupport::ReadFile(data + "document-style-chromium.json");
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* cases = root->FindMember("cases");
    std::set<std::string> departures = readDepartures(data + "document-style-chromium.departures");
    std::set<std::string> used;
    size_t compared = 0;
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        const TJsonNode* golden = cases->FindMember(fixture.Name);
        ASSERT_NE(golden, nullptr) << "no golden; run tools/style-goldens/document.py";
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            "<!DOCTYPE html><style>" + fixture.Css + "</style>" + fixture.Html, &container, "",
            "");
        for (const TJsonNode* element = golden->FirstChild(); element;
             element = element->NextSibling()) {
            TGlimraElement* mineElement = document->GetElementById(element->Name);
            ASSERT_NE(mineElement, nullptr) << element->Name;
            for (const TJsonNode* value = element->FirstChild(); value;
                 value = value->NextSibling()) {
                std::optional<std::string> mine = ours(mineElement->Css(), value->Name);
                if (!mine)
                    continue;
                std::string key = fixture.Name + "|" + element->Name + "|" + value->Name;
                if (departures.count(key)) {
                    used.insert(key);
                    EXPECT_NE(*mine, value->GetString()) << key << " departs but agrees";
                    continue;
                }
                ++compared;
                EXPECT_EQ(*mine, value->GetString()) << key;
            }
        }
    }
    EXPECT_GT(compared, 0u);
    for (const std::string& key : departures)
        EXPECT_TRUE(used.count(key)) << "departure not met: " << key;
}

} // namespace
