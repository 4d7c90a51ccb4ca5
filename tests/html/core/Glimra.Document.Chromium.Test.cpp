// Documents built with the built-in user-agent sheet against what headless Chromium's
// getComputedStyle gives the same pages (tools/style-goldens/document.py). Lengths are compared
// where ours is px already. Where our sheet or cascade differs on purpose the value is listed,
// with the rule, in data/document-style-chromium.departures.

#include "Glimra.Document.h"

#include "GlimraChromiumStyle.h"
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

using namespace GlimraChromiumStyle;

// Our value in Chromium's serialisation; nullopt where it cannot be compared.
std::optional<std::string> ours(const TGlimraCssProperties& p, const std::string& name) {
    // The enum's number selects the keyword from the list, so the order here must match the order
    // of the enum's values; a value added in the middle of the enum shifts all the names after it.
    if (name == "display")
        return KeywordAt("none;block;inline;inline-block;inline-table;list-item;table;"
                         "table-caption;table-cell;table-column;table-column-group;"
                         "table-footer-group;table-header-group;table-row;table-row-group;"
                         "inline-text;flex;inline-flex;grid;inline-grid;flow-root",
                         p.display);
    if (name == "color")
        return Rgb(p.color);
    if (name == "font-size")
        return Px(p.GetFontSize());
    // The weight is stored as a length value, and %g prints it without trailing zeros: 700 gives
    // "700", where std::to_string would give "700.000000".
    if (name == "font-weight") {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%g", p.fontWeight.Value);
        return std::string(buf);
    }
    if (name == "font-style")
        return KeywordAt("normal;italic", p.fontStyle);
    if (name == "border-top-width")
        return Px(p.borderTop.width.Value);
    if (name == "white-space")
        return KeywordAt("normal;nowrap;pre;pre-line;pre-wrap;break-spaces", p.whiteSpace);
    if (name == "-webkit-text-decorations-in-effect") {
        std::string out;
        const char* const names[] = {"underline", "overline", "line-through"};
        // Bit i of the mask stands for names[i], and names are joined with spaces in that order. A
        // mask of 5 has bits 0 and 2 set and gives "underline line-through"; a mask without these
        // bits gives "none".
        for (int i = 0; i < 3; ++i)
            if (p.textDecorationLine & (1 << i))
                out += (out.empty() ? "" : " ") + std::string(names[i]);
        return out.empty() ? "none" : out;
    }
    // The map is rebuilt on each call because it points into the properties passed in. A property
    // found neither here nor above falls through to nullopt.
    const std::map<std::string, const TGlimraCssLength*> lengths = {
        {"margin-left", &p.marginLeft},     {"margin-top", &p.marginTop},
        {"margin-right", &p.marginRight},   {"margin-bottom", &p.marginBottom},
        {"padding-left", &p.paddingLeft},   {"padding-top", &p.paddingTop}};
    if (auto found = lengths.find(name); found != lengths.end())
        return PxLength(*found->second);
    return std::nullopt;
}

// Fixtures are matched to goldens by case name, then elements by id. The inner loop follows the
// golden's elements, so an element that only the fixture has is not compared.
TEST(GlimraDocumentChromiumTest, BuiltInSheetMatchesChromium) {
    const std::string data = TestSupport::SourceDir() + "/tests/html/core/data/";
    std::vector<TGlimraFixtureCase> fixtures = LoadGlimraFixtures(data + "document-style.fixtures");
    std::string json = TestSupport::ReadFile(data + "document-style-chromium.json");
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* cases = root->FindMember("cases");
    GlimraChromiumStyle::TComparison comparison(data + "document-style-chromium.departures");
    for (const TGlimraFixtureCase& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        const TJsonNode* golden = cases->FindMember(fixture.Name);
        // An assertion, not an expectation: the golden is dereferenced just below, so a missing
        // one must end the test here.
        ASSERT_NE(golden, nullptr) << "no golden; run tools/style-goldens/document.py";
        // Declared before the document, which is given its address, so that it is destroyed after
        // it.
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            "<!DOCTYPE html><style>" + fixture.Css + "</style>" + fixture.Html, &container, "",
            "");
        for (const TJsonNode* element = golden->FirstChild(); element;
             element = element->NextSibling()) {
            // The golden's member names are element ids, so an element needs an id in the fixture
            // to be compared.
            TGlimraElement* mineElement = document->GetElementById(element->Name);
            ASSERT_NE(mineElement, nullptr) << element->Name;
            // The comparison asks for our values by property name, one at a time, through this
            // lambda.
            comparison.CompareElement(fixture.Name, *element, [&](const std::string& name) {
                return ours(mineElement->Css(), name);
            });
        }
    }
    // Comes after the loop because completeness can be judged only once every fixture has been
    // compared. A failed assertion above returns before it.
    comparison.ExpectComplete();
}

} // namespace
