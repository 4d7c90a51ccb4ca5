// The functional colour cases of css-parsing-tests (color3.json) and all of color3_hsl.json,
// read in place, through ParseColor. Expected channels are clamped to 0 .. 1 and taken to bytes
// (x 255, half to even) before comparing. The newer colour forms that ParseColor accepts and the
// suite's older rules refuse are listed in data/style-color-suite.departures.

#include "Glimra.CssParser.h"
#include "Glimra.Style.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

namespace {

// Alpha goes through the same scaling as the colour channels. An input of 0.5 becomes 127.5 and
// rounds to 128, the even neighbour, under the default rounding mode.
std::string byteText(double unit) {
    return std::to_string(int(std::nearbyint(std::clamp(unit, 0.0, 1.0) * 255)));
}

// Gives a suite result the same notation as ourText: null as "null", a string as its text, and an
// array as bytes, so [1, 0, 0, 0.5] becomes "255,0,0,128".
std::string expectedText(const TJsonNode* node) {
    if (node->Kind == jnNull)
        return "null";
    if (node->Kind == jnString)
        return node->Text;
    std::string out;
    for (const TJsonNode* child = node->FirstChild(); child; child = child->NextSibling())
        out += (out.empty() ? "" : ",") + byteText(std::strtod(child->Text.c_str(), nullptr));
    return out;
}

std::string ourText(const std::string& css) {
    TGlimraCssTokenList values = Glimra::CssParser::ParseComponentValueList(
        css, Glimra::CssParser::kBuildComponentValues | Glimra::CssParser::kRemoveWhitespace);
    TGlimraWebColor color;
    // Input that is not exactly one component value is refused just like a bad colour, and both
    // read "null".
    if (values.size() != 1 || !Glimra::Style::ParseColor(values[0].get(), color))
        return "null";
    if (color.IsCurrentColor)
        return "currentColor";
    return std::to_string(color.R) + "," + std::to_string(color.G) + "," + std::to_string(color.B) +
           "," + std::to_string(color.A);
}

std::set<std::string> loadDepartures() {
    std::ifstream in(TestSupport::SourceDir() +
                     "/tests/html/css/data/style-color-suite.departures");
    std::set<std::string> keys;
    std::string line;
    // Only the key before the last tab is kept, since the key itself contains a tab after the file
    // name.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            keys.insert(line.substr(0, line.rfind('\t')));
    return keys;
}

void runColorFile(const std::string& file, bool functionalOnly) {
    VELMORA_REQUIRE_TESTDATA("css-parsing-tests/" + file, path);
    std::string json = TestSupport::ReadFile(path);
    TJsonParser parser(json, 64);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    ASSERT_TRUE(root);
    std::set<std::string> departures = loadDepartures();
    int checked = 0;
    // The file is one flat array of input and expected result in turn, so each step skips two
    // nodes. An input without a result after it would break the step.
    for (const TJsonNode* input = root->FirstChild(); input;
         input = input->NextSibling()->NextSibling()) {
        // Leaves out hex colours and plain names, which have no bracket.
        if (functionalOnly && input->Text.find('(') == std::string::npos)
            continue;
        // Entries in the departures file must carry the input in this escaped form to be found.
        std::string key = file + "\t" + XmlJson::Json::EscapeString(input->Text);
        std::string expected = expectedText(input->NextSibling());
        std::string actual = ourText(input->Text);
        bool listed = departures.count(key) > 0;
        if (listed)
            EXPECT_NE(actual, expected) << "listed departure now passes: " << key;
        else
            EXPECT_EQ(actual, expected) << key;
        ++checked;
    }
    // Guards against a run that passes because the file was nearly empty or the filter skipped
    // almost everything.
    EXPECT_GT(checked, 10);
}

} // namespace

TEST(GlimraStyleColorSuiteTest, FunctionalColor3Cases) {
    runColorFile("color3.json", true);
}

TEST(GlimraStyleColorSuiteTest, Color3Hsl) {
    runColorFile("color3_hsl.json", false);
}
