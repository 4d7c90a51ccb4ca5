// Computed styles of the fixture trees in data/computed-style.fixtures against what headless
// Chromium's getComputedStyle gives the same pages (tools/style-goldens/computed.py). Lengths
// are compared only where ours is already px (Chromium answers used values after layout).
// Where our rules differ on purpose the case is listed, with the rule, in
// data/computed-style-chromium.departures.

#include "Glimra.CssProperties.h"

#include "GlimraFixture.h"
#include "Glimra.TextUtils.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
    if (c.A == 255)
        std::snprintf(buf, sizeof buf, "rgb(%d, %d, %d)", c.R, c.G, c.B);
    else
        std::snprintf(buf, sizeof buf, "rgba(%d, %d, %d, %g)", c.R, c.G, c.B, c.A / 255.0);
    return buf;
}

// A length only when it is px already; used values of anything else need layout.
std::optional<std::string> pxLength(const TGlimraCssLength& length) {
    if (length.IsPredefined || length.Units != cssUnitsPx)
        return std::nullopt;
    return px(length.Value);
}

std::string decorations(int32_t bits) {
    std::string out;
    const char* const names[] = {"underline", "overline", "line-through"};
    for (int i = 0; i < 3; ++i)
        if (bits & (1 << i))
            out += (out.empty() ? "" : " ") + std::string(names[i]);
    return out.empty() ? "none" : out;
}

// Our value of a property in Chromium's serialisation; nullopt where it cannot be compared.
std::optional<std::string> ours(const TGlimraCssProperties& p, const std::string& name) {
    constexpr std::string_view kDisplay =
        "none;block;inline;inline-block;inline-table;list-item;table;table-caption;table-cell;"
        "table-column;table-column-group;table-footer-group;table-header-group;table-row;"
        "table-row-group;inline-text;flex;inline-flex;grid;inline-grid;flow-root";
    if (name == "display")
        return keywordAt(kDisplay, p.display);
    if (name == "float")
        return keywordAt("none;left;right", p.floating);
    if (name == "position")
        return keywordAt("static;relative;absolute;fixed;sticky", p.position);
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
    if (name == "line-height")
        return p.lineHeight.IsPredefined ? std::string("normal") : px(p.usedLineHeight);
    const std::map<std::string, const TGlimraCssBorderSide*> sides = {
        {"left", &p.borderLeft}, {"top", &p.borderTop}, {"right", &p.borderRight},
        {"bottom", &p.borderBottom}};
    for (const auto& [side, border] : sides) {
        if (name == "border-" + side + "-width")
            return px(border->width.Value);
        if (name == "border-" + side + "-color")
            return rgb(border->color);
    }
    // Chromium keeps the specified outline width when there is no outline; ours is then 0.
    if (name == "outline-width")
        return p.outlineStyle > 1 ? std::optional(px(p.outlineWidth)) : std::nullopt;
    if (name == "outline-color")
        return rgb(p.outlineColor);
    const std::map<std::string, const TGlimraCssLength*> lengths = {
        {"width", &p.width},          {"height", &p.height},
        {"margin-left", &p.marginLeft}, {"margin-top", &p.marginTop},
        {"padding-left", &p.paddingLeft}, {"padding-top", &p.paddingTop},
        {"padding-right", &p.paddingRight}, {"padding-bottom", &p.paddingBottom},
        {"left", &p.left},            {"top", &p.top}};
    if (auto found = lengths.find(name); found != lengths.end())
        return pxLength(*found->second);
    if (name == "-webkit-text-decorations-in-effect")
        return decorations(p.textDecorationLine);
    if (name == "text-decoration-color")
        return p.textDecorationLine ? std::optional(rgb(p.textDecorationColor)) : std::nullopt;
    if (name == "z-index")
        return p.zIndex.IsPredefined ? std::string("auto") : std::to_string(p.GetZIndex());
    return std::nullopt;
}

// "case|id|property" lines; "#" starts a comment.
std::set<std::string> readDepartures(const std::string& path) {
    std::set<std::string> departures;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        line = Glimra::TextUtils::TrimChars(line.substr(0, line.find('#')), " \t");
        if (!line.empty())
            departures.insert(line);
    }
    return departures;
}

TEST(GlimraCssPropertiesChromiumTest, ComputedStylesMatchChromium) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/css/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "computed-style.fixtures");
    std::string json = TestSupport::ReadFile(data + "computed-style-chromium.json");
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* cases = root->FindMember("cases");
    std::set<std::string> departures = readDepartures(data + "computed-style-chromium.departures");
    std::set<std::string> used;
    size_t compared = 0;
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        const TJsonNode* golden = cases->FindMember(fixture.Name);
        ASSERT_NE(golden, nullptr) << "no golden; run tools/style-goldens/computed.py";
        TGlimraFixtureTree tree(fixture);
        for (const TJsonNode* element = golden->FirstChild(); element;
             element = element->NextSibling()) {
            const TGlimraCssProperties& p = tree.ById(element->Name)->Css();
            for (const TJsonNode* value = element->FirstChild(); value;
                 value = value->NextSibling()) {
                std::optional<std::string> mine = ours(p, value->Name);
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
