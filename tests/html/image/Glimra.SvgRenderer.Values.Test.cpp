/*
 * Tests the functions that turn SVG text into values: detection of SVG data, numbers, lengths,
 * lists, colours and attribute lookup. They are mostly called directly with tables of input and
 * expected result, and no document is rendered. Many rows pin what happens with malformed or
 * extreme input, as other parsing builds on these results.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Glimra::SvgRenderer::IsSvgText;
using Glimra::SvgRenderer::SvgParseNumber;

namespace {

// Prints a list as one string, so a wrong count and a wrong value both show in one comparison.
std::string joined(const std::vector<float>& values) {
    std::string out;
    for (float v : values)
        out += (out.empty() ? "" : " ") + TSvgRecorder::Num(v);
    return out;
}

} // namespace

TEST(GlimraSvgRendererValuesTest, RecognisesSvgText) {
    // A byte order mark, declaration, comments and DOCTYPE may come before the root. A '>' inside
    // a quoted entity value and a ']' inside a comment must not end the DOCTYPE early. Only the
    // start '<svg' is compared, so '<svgx' passes too, while an svg nested in html does not.
    const struct {
        const char* name;
        std::string text;
        bool svg;
    } cases[] = {
        {"prolog", "\xEF\xBB\xBF<?xml version='1.0'?><!-- a --><!-- b -->"
                   "<!DOCTYPE svg [<!ENTITY e \"a>b\"> <!-- ] > -->]>   <svg",
         true},
        {"upper case", "<SVG>", true},
        {"longer name", "<svgx", true},
        {"html", "<html><svg/></html>", false},
        {"too short", "<sv", false},
        {"text first", "x<svg", false},
        {"unterminated comment", "<!-- <svg", false},
        {"unterminated doctype", "<!DOCTYPE svg '<svg>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSvgText(c.text), c.svg);
    }
    std::string longComment = "<!--" + std::string(5000, 'x') + "--><svg/>";
    EXPECT_TRUE(IsSvgText(longComment));
    // The same text that IsSvgText accepts is refused here: the stream check does not get past a
    // comment of 5000 characters.
    EXPECT_FALSE(Glimra::SvgRenderer::IsSvgStream(
        reinterpret_cast<const uint8_t*>(longComment.data()),
        static_cast<int32_t>(longComment.size())));
    // A null pointer is refused even when a length is given.
    EXPECT_FALSE(Glimra::SvgRenderer::IsSvgStream(nullptr, 10));
    // Exactly four bytes with no terminator: the check has to stay within the given length.
    const uint8_t bytes[] = {'<', 's', 'v', 'g'};
    EXPECT_TRUE(Glimra::SvgRenderer::IsSvgStream(bytes, 4));
    EXPECT_FALSE(Glimra::SvgRenderer::IsSvgStream(bytes, 0));
}

TEST(GlimraSvgRendererValuesTest, ImageCacheKeyShortensLongDataHrefs) {
    const std::string longData = "data:" + std::string(300, 'A');
    // A long data href is replaced by its whole length, 5 + 300 = 305, and 16 hex digits derived
    // from it.
    EXPECT_EQ(Glimra::SvgRenderer::SvgImageCacheKey(longData), "data:305:4BB026C919E3B165");
    // 5 + 251 = 256 characters are still kept whole.
    const std::string shortData = "data:" + std::string(251, 'A');
    EXPECT_EQ(Glimra::SvgRenderer::SvgImageCacheKey(shortData), shortData);
    // Only hrefs that start with a lower-case 'data:' are shortened; others serve as the key at
    // any length.
    const std::string longFile = "file:" + std::string(300, 'A');
    EXPECT_EQ(Glimra::SvgRenderer::SvgImageCacheKey(longFile), longFile);
    const std::string upperData = "DATA:" + std::string(300, 'A');
    EXPECT_EQ(Glimra::SvgRenderer::SvgImageCacheKey(upperData), upperData);
}

TEST(GlimraSvgRendererValuesTest, ParsesNumbersWithGuards) {
    // Results are capped at 1e15 in both directions, tiny values become 0, and so does text that
    // is not a number from end to end, such as '12px' or 'inf'.
    const struct {
        const char* text;
        float value;
    } cases[] = {{"12", 12},       {"1e3", 1000},    {"1e400", 1e15f},  {"-1e400", -1e15f},
                 {"0e400", 0},     {"1e-70", 0},     {"12px", 0},       {"-.5", -0.5f},
                 {"+2.5", 2.5f},   {"", 0},          {"inf", 0},        {"nan", 0},
                 {"99999999999999999999999999999999", 1e15f},
                 {"0000000000000000000000000000000001", 1e15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SvgParseNumber(c.text), c.value);
    }
}

TEST(GlimraSvgRendererValuesTest, ParsesLengths) {
    // Absolute units use 96 per inch: 12pt is 12 * 96 / 72 = 16. Relative ones come back as a bare
    // factor, 2 for 2em and 0.5 for 50%, which the caller has to multiply by its base. The cap
    // also holds after the unit is applied, so 1e400in stays 1e15.
    const struct {
        const char* text;
        float value;
    } cases[] = {{"2.54cm", 96},  {"1in", 96},   {"12pt", 16},    {"1pc", 16},   {"2em", 2},
                 {"2rem", 2},     {"50%", 0.5f}, {"3ex", 0},      {" 10 ", 10},  {"10px", 10},
                 {"10mm", 37.795277f}, {"", 0},  {"%", 0},        {"px", 0},     {"1e400in", 1e15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(TGlimraSvgRendererBase::ParseLength(c.text), c.value);
    }
    // Here the base is given, so the percentage is multiplied out; an absolute length ignores it.
    EXPECT_FLOAT_EQ(TGlimraSvgRendererBase::ResolveLength("50%", 200), 100);
    EXPECT_FLOAT_EQ(TGlimraSvgRendererBase::ResolveLength(" 1in ", 200), 96);

    // Starts at a value no case yields, so that a write is noticed. A failed parse sets 0 and does
    // not keep the earlier 0.5.
    float value = -1;
    EXPECT_TRUE(TGlimraSvgRendererBase::TryParseLength("  50%", value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(TGlimraSvgRendererBase::TryParseLength("auto", value));
    EXPECT_EQ(value, 0);

    // em, rem and % all scale the size passed in, here 16.
    const struct {
        const char* text;
        float value;
    } fontSizes[] = {{"150%", 24}, {"2em", 32}, {"2rem", 32}, {"2em ", 32}, {"10px", 10},
                     {"12", 12}};
    for (const auto& c : fontSizes) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(TGlimraSvgRendererBase::ParseFontSizeValue(c.text, 16), c.value);
    }

    TSvgRecorder recorder;
    recorder.ViewportWidth = 300;
    recorder.ViewportHeight = 400;
    // sqrt((300² + 400²) / 2), the base for lengths that are neither horizontal nor vertical.
    EXPECT_FLOAT_EQ(recorder.ViewportDiagonal(), 353.55339f);
}

TEST(GlimraSvgRendererValuesTest, ParsesNumberListsViewBoxesAndDashes) {
    // A sign or a second point starts a new number, so '30-40' and '0.5.5' give two each. An
    // exponent takes whole digits only, which splits '1e5.5' into 100000 and 0.5, and an 'e'
    // without digits is dropped. Lone signs and points are skipped.
    const struct {
        const char* text;
        const char* values;
    } lists[] = {{"10,20 30-40", "10 20 30 -40"}, {"1e5.5", "100000 0.5"},
                 {"0.5.5", "0.5 0.5"},          {"+ - . 3", "3"},
                 {"1e 2", "1 2"},               {"1e-2x5", "0.01 5"},
                 {"", ""},                      {"1,2,3,4,5,6,7,8,9,10", "1 2 3 4 5 6 7 8 9 10"}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.text);
        // The leftover 99 shows that the list is cleared before it is filled.
        std::vector<float> values{99};
        TGlimraSvgRendererBase::ParseNumberList(values, c.text);
        EXPECT_EQ(joined(values), c.values);
    }

    // An odd list is repeated to make pairs of dash and gap. A negative entry or a sum of zero
    // empties it, which means a solid line.
    const struct {
        const char* text;
        const char* values;
    } dashes[] = {{"5", "5 5"}, {"1 2 3", "1 2 3 1 2 3"}, {"0 0", ""}, {"4 -1", ""}, {"", ""}};
    for (const auto& c : dashes) {
        SCOPED_TRACE(c.text);
        std::vector<float> values;
        TGlimraSvgRendererBase::ParseDashArray(values, c.text);
        EXPECT_EQ(joined(values), c.values);
    }

    float x, y, w, h;
    TGlimraSvgRendererBase::ParseViewBox("1,2 30 40 50", x, y, w, h);
    EXPECT_EQ(joined({x, y, w, h}), "1 2 30 40");
    // Reuses the variables of the call before: missing numbers must overwrite the old 30 and 40
    // with 0. A fifth number, as above, is ignored.
    TGlimraSvgRendererBase::ParseViewBox(" 5 6", x, y, w, h);
    EXPECT_EQ(joined({x, y, w, h}), "5 6 0 0");
}

TEST(GlimraSvgRendererValuesTest, ParsesColours) {
    // Channels are clamped to 0 and 255, and halves round to the even neighbour: 0.5, 1.5 and 2.5
    // give 0, 2 and 2. An alpha of 50% becomes 80 in hex. var() yields its fallback, nested ones
    // included, and no colour without one. The 'cc' after the digits is how the recorder marks
    // currentColor.
    const struct {
        const char* text;
        const char* color; // nullptr: no colour
    } cases[] = {
        {"rgb(255, 0, 0)", "#FF0000FF"},
        {"rgba(0 0 255 / 50%)", "#0000FF80"},
        {"rgb(100%,0%,0%)", "#FF0000FF"},
        {"rgb(300,-5,0)", "#FF0000FF"},
        {"rgba(0,0,0,0.5)", "#00000080"},
        {"rgb(0.5, 1.5, 2.5)", "#000202FF"},
        {"rgb(1,2)", nullptr},
        {"var(--x, #00ff00)", "#00FF00FF"},
        {"var(--x)", nullptr},
        {"var(--a, var(--b, blue))", "#0000FFFF"},
        {"VAR(--a, red)", "#FF0000FF"},
        {"none", nullptr},
        {"  ", nullptr},
        {"currentColor", "#000000FFcc"},
        {"#abc", "#AABBCCFF"},
        {"#11223344", "#11223344"},
        {"teal", "#008080FF"},
        {"notacolour", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognisable start value proves that a failed parse leaves the output colour
        // untouched.
        TGlimraWebColor color = TGlimraWebColor::Create(1, 2, 3, 4);
        bool ok = TGlimraSvgRendererBase::ParseColor(c.text, color);
        EXPECT_EQ(ok, c.color != nullptr);
        EXPECT_EQ(TSvgRecorder::Color(color), c.color ? c.color : "#01020304");
    }
}

TEST(GlimraSvgRendererValuesTest, GetAttrFallsBackToDefault) {
    auto document = Glimra::SimpleXml::ParseXml("<a xlink:href='#t' x='' y='3'/>");
    ASSERT_TRUE(document);
    TSvgRecorder recorder;
    const TDOMElement* a = document->DocumentElement.get();
    EXPECT_EQ(recorder.GetAttr(a, "y", "0"), "3");
    // An empty attribute counts as absent, so the default is returned.
    EXPECT_EQ(recorder.GetAttr(a, "x", "0"), "0");
    EXPECT_EQ(recorder.GetAttr(a, "z", "d"), "d");
    // A null element is allowed and gives the default.
    EXPECT_EQ(recorder.GetAttr(nullptr, "y", "d"), "d");
    EXPECT_EQ(recorder.GetHref(a), "#t");
}
