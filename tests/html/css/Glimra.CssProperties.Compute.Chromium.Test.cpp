// Computed styles of the fixture trees in data/computed-style.fixtures against what headless
// Chromium's getComputedStyle gives the same pages (tools/style-goldens/computed.py). Lengths
// are compared only where ours is already px (Chromium answers used values after layout).
// Where our rules differ on purpose the case is listed, with the rule, in
// data/computed-style-chromium.departures.

#include "Glimra.CssProperties.h"

#include "GlimraChromiumStyle.h"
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

using namespace GlimraChromiumStyle;

// Bit 0 is underline, bit 1 overline and bit 2 line-through, so 3 gives "underline overline" and 0
// gives "none".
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
    // The display value is used as an index into this list, so its order has to follow the
    // numbering of the display constants. A keyword inserted in the middle would shift the names
    // of those after it.
    constexpr std::string_view kDisplay =
        "none;block;inline;inline-block;inline-table;list-item;table;table-caption;table-cell;"
        "table-column;table-column-group;table-footer-group;table-header-group;table-row;"
        "table-row-group;inline-text;flex;inline-flex;grid;inline-grid;flow-root";
    if (name == "display")
        return KeywordAt(kDisplay, p.display);
    // Also read by index: 0 is none, 1 left and 2 right.
    if (name == "float")
        return KeywordAt("none;left;right", p.floating);
    if (name == "position")
        return KeywordAt("static;relative;absolute;fixed;sticky", p.position);
    if (name == "color")
        return Rgb(p.color);
    if (name == "font-size")
        return Px(p.GetFontSize());
    // "%g" prints a whole weight without decimals, 400 rather than 400.000000, which matters
    // because the comparison is between strings.
    if (name == "font-weight") {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", p.fontWeight.Value);
        return std::string(buf);
    }
    if (name == "font-style")
        return KeywordAt("normal;italic", p.fontStyle);
    // "normal" stays a keyword; otherwise the used height is compared, not the value as written: a
    // factor of 1.5 on a 20px font is reported as 30px.
    if (name == "line-height")
        return p.lineHeight.IsPredefined ? std::string("normal") : Px(p.usedLineHeight);
    // The maps hold pointers into p, so nothing is copied and they are valid only for this call.
    const std::map<std::string, const TGlimraCssBorderSide*> sides = {
        {"left", &p.borderLeft}, {"top", &p.borderTop}, {"right", &p.borderRight},
        {"bottom", &p.borderBottom}};
    // The property name is rebuilt for each side, so one loop answers names such as
    // "border-left-width" and "border-top-color".
    for (const auto& [side, border] : sides) {
        if (name == "border-" + side + "-width")
            return Px(border->width.Value);
        if (name == "border-" + side + "-color")
            return Rgb(border->color);
    }
    // Chromium keeps the specified outline width when there is no outline; ours is then 0.
    if (name == "outline-width")
        return p.outlineStyle > 1 ? std::optional(Px(p.outlineWidth)) : std::nullopt;
    if (name == "outline-color")
        return Rgb(p.outlineColor);
    const std::map<std::string, const TGlimraCssLength*> lengths = {
        {"width", &p.width},          {"height", &p.height},
        {"margin-left", &p.marginLeft}, {"margin-top", &p.marginTop},
        {"padding-left", &p.paddingLeft}, {"padding-top", &p.paddingTop},
        {"padding-right", &p.paddingRight}, {"padding-bottom", &p.paddingBottom},
        {"left", &p.left},            {"top", &p.top}};
    // Finding the name is not enough for a comparison: PxLength still decides whether the length
    // can be written as pixels.
    if (auto found = lengths.find(name); found != lengths.end())
        return PxLength(*found->second);
    // Our bits already include the lines propagated from ancestors, so they correspond to the
    // decorations in effect and not to what the element itself declares.
    if (name == "-webkit-text-decorations-in-effect")
        return decorations(p.textDecorationLine);
    // With no line set the colour is left uncompared.
    if (name == "text-decoration-color")
        return p.textDecorationLine ? std::optional(Rgb(p.textDecorationColor)) : std::nullopt;
    if (name == "z-index")
        return p.zIndex.IsPredefined ? std::string("auto") : std::to_string(p.GetZIndex());
    // A property not handled above yields no value and is left out of the comparison instead of
    // counting as a mismatch.
    return std::nullopt;
}

// "case|id|property" lines; "#" starts a comment.
TEST(GlimraCssPropertiesChromiumTest, ComputedStylesMatchChromium) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/css/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "computed-style.fixtures");
    std::string json = TestSupport::ReadFile(data + "computed-style-chromium.json");
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* cases = root->FindMember("cases");
    // One comparison serves every fixture, so its completeness check has to wait until the loop
    // has ended.
    GlimraChromiumStyle::TComparison comparison(data + "computed-style-chromium.departures");
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        const TJsonNode* golden = cases->FindMember(fixture.Name);
        ASSERT_NE(golden, nullptr) << "no golden; run tools/style-goldens/computed.py";
        TGlimraFixtureTree tree(fixture);
        // The golden drives the loop: each of its members is named after an element id, and that
        // id must exist in the fixture tree because the lookup is dereferenced at once.
        for (const TJsonNode* element = golden->FirstChild(); element;
             element = element->NextSibling()) {
            const TGlimraCssProperties& p = tree.ById(element->Name)->Css();
            // The callback refers to p and runs only while this element is being compared, with
            // the tree still alive.
            comparison.CompareElement(fixture.Name, *element,
                                      [&](const std::string& name) { return ours(p, name); });
        }
    }
    comparison.ExpectComplete();
}

} // namespace
