/*
 * Checks colour parsing, formatting, mixing and HSL conversion against known channel values. Most
 * comparisons go through one helper that turns a colour into decimal text, so a failure shows the
 * channels and the current-colour flag together. Named colours are also read from a JSON test
 * suite and compared row by row.
 */
#include "Glimra.WebColor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string rgba(const TGlimraWebColor& c) {
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + "," +
           std::to_string(c.A) + (c.IsCurrentColor ? " current" : "");
}

} // namespace

TEST(GlimraWebColorTest, ParsersReadHexNamesAndCurrentColor) {
    // The # is optional and 3, 4, 6 or 8 digits are accepted. Short forms double each digit: a
    // becomes aa = 170 and d becomes dd = 221.
    const struct {
        const char* text;
        const char* color; // nullptr: not a colour
    } hex[] = {
        {"#abc", "170,187,204,255"}, {"#abcd", "170,187,204,221"}, {"abc", "170,187,204,255"},
        {"#FF8000", "255,128,0,255"}, {"#ff800080", "255,128,0,128"}, {"#abcde", nullptr},
        {"#abg", nullptr},            {"#", nullptr},                 {"##abc", nullptr},
    };
    for (const auto& c : hex) {
        SCOPED_TRACE(c.text);
        TGlimraWebColor color;
        ASSERT_EQ(TGlimraWebColor::TryParseHex(c.text, color), c.color != nullptr);
        if (c.color) {
            EXPECT_EQ(rgba(color), c.color);
        }
    }
    // Surrounding white space and letter case don't matter, but the whole word must match, so
    // reddish fails. CurrentColor parses as opaque black plus a flag.
    const struct {
        const char* text;
        const char* color;
    } general[] = {
        {"  CurrentColor\n", "0,0,0,255 current"},
        {"RED", "255,0,0,255"},
        {"bad", "187,170,221,255"}, // hexadecimal wins over names
        {"transparent", "0,0,0,0"},
        {"MediumPurple", "147,112,219,255"},
        {"rebeccapurple", "102,51,153,255"},
        {"\t#0f0 ", "0,255,0,255"},
        {"", nullptr},
        {" \t ", nullptr},
        {"reddish", nullptr},
    };
    for (const auto& c : general) {
        SCOPED_TRACE(c.text);
        TGlimraWebColor color;
        ASSERT_EQ(TGlimraWebColor::TryParse(c.text, color), c.color != nullptr);
        if (c.color) {
            EXPECT_EQ(rgba(color), c.color);
        }
    }
}

// Every CSS 3 keyword of the public colour suite by name (escaped spellings are the
// tokenizer's business and are covered with it).
TEST(GlimraWebColorTest, NamedColoursMatchTheColorSuite) {
    VELMORA_REQUIRE_TESTDATA("css-parsing-tests/color3_keywords.json", path);
    std::string json = TestSupport::ReadFile(path);
    // Rows look like: "name", [r, g, b, a],   or   "name", null,
    size_t at = 0;
    int checked = 0;
    // Each turn starts at the quote that opens a name and must leave the position behind that
    // row's value.
    while ((at = json.find('"', at)) != std::string::npos) {
        size_t end = json.find('"', at + 1);
        std::string name = json.substr(at + 1, end - at - 1);
        size_t value = json.find_first_not_of(", \n", end + 1);
        // Moves past the closing bracket, or past the first l of null, before any row is skipped;
        // otherwise the continue below would read the same row forever.
        at = json.find_first_of("]l", value) + 1;
        if (name.find('\\') != std::string::npos || json[value] != '[')
            continue;
        int r, g, b;
        double a;
        ASSERT_EQ(std::sscanf(json.c_str() + value, "[%d, %d, %d, %lf]", &r, &g, &b, &a), 4);
        SCOPED_TRACE(name);
        TGlimraWebColor color;
        ASSERT_TRUE(TGlimraWebColor::TryParseName(name, color));
        // The suite gives alpha from 0 to 1, so 1 becomes 255.
        EXPECT_EQ(rgba(color), std::to_string(r) + "," + std::to_string(g) + "," +
                                   std::to_string(b) + "," + std::to_string(int(a * 255)));
        ++checked;
    }
    // Guards against passing without having compared anything, for instance if the row layout no
    // longer matched the scan.
    EXPECT_GT(checked, 140);
}

TEST(GlimraWebColorTest, FormattingComparisonAndInterpolation) {
    EXPECT_EQ(TGlimraWebColor::ToHex(TGlimraWebColor::Create(255, 0, 0)), "FF0000FF");
    // Transparent is written with six digits and no alpha, unlike the eight digits of the other
    // colours here.
    EXPECT_EQ(TGlimraWebColor::ToHex(TGlimraWebColor::Transparent()), "000000");
    EXPECT_EQ(TGlimraWebColor::ToHex(TGlimraWebColor::Create(1, 0xAB, 0xCD, 0x0E)), "01ABCD0E");
    // Equality looks at the channels and ignores the current-colour flag, which WithAlpha also
    // drops below.
    EXPECT_TRUE(TGlimraWebColor::Equal(TGlimraWebColor::CurrentColor(), TGlimraWebColor::Black()));
    EXPECT_TRUE(TGlimraWebColor::NotEqual(TGlimraWebColor::Black(), TGlimraWebColor::White()));
    TGlimraWebColor half = TGlimraWebColor::WithAlpha(TGlimraWebColor::CurrentColor(), 128);
    EXPECT_EQ(rgba(half), "0,0,0,128");

    // Factors are held to 0 to 1 and NaN counts as 0. At 0.25 the channel is 63.75, which rounds
    // to 64.
    const struct {
        float factor;
        const char* color;
    } mixes[] = {{0.5f, "128,128,128,255"}, {-1.0f, "0,0,0,255"}, {2.0f, "255,255,255,255"},
                 {0.25f, "64,64,64,255"}, {NAN, "0,0,0,255"}};
    for (const auto& m : mixes) {
        SCOPED_TRACE(m.factor);
        EXPECT_EQ(rgba(TGlimraWebColor::Interpolate(TGlimraWebColor::Black(),
                                                    TGlimraWebColor::White(), m.factor)),
                  m.color);
    }
    // 127.5 is a tie and goes to the even neighbour (128); 126.5 goes to 126.
    EXPECT_EQ(TGlimraWebColor::Interpolate(TGlimraWebColor::Create(0, 0, 0, 0),
                                           TGlimraWebColor::Create(253, 0, 0, 0), 0.5f)
                  .R,
              126);
    EXPECT_FLOAT_EQ(TGlimraWebColor::Luminance(TGlimraWebColor::White()), 1.0f);
    EXPECT_FLOAT_EQ(TGlimraWebColor::Luminance(TGlimraWebColor::Black()), 0.0f);
}

TEST(GlimraWebColorTest, HslToRgbReducesTheHue) {
    // Hue is in degrees, the other two in percent, and results run from 0 to 1. 480 and -240 both
    // reduce to 120, while 200 and 150 percent are capped at 100. NaN and 2e9 fall back to hue 0,
    // that is red; plain reduction of 2e9 would leave 200.
    const struct {
        double h, s, l;
        double r, g, b;
    } cases[] = {
        {120, 100, 50, 0, 1, 0},   {480, 100, 50, 0, 1, 0}, {-240, 100, 50, 0, 1, 0},
        {0, 100, 50, 1, 0, 0},     {240, 100, 25, 0, 0, 0.5}, {0, 0, 50, 0.5, 0.5, 0.5},
        {60, 200, 150, 1, 1, 1},   {NAN, 100, 50, 1, 0, 0},  {2e9, 100, 50, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.s) + " " + std::to_string(c.l));
        double r, g, b;
        TGlimraWebColor::HslToRgb(c.h, c.s, c.l, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-12);
        EXPECT_NEAR(g, c.g, 1e-12);
        EXPECT_NEAR(b, c.b, 1e-12);
    }
}
