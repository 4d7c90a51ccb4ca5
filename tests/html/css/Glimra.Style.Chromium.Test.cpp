// Declarations checked against goldens from headless Chromium (tools/style-goldens): whether a
// declaration is kept, and the specified value of each longhand, through a small serialiser of
// our stored values. Where our rules differ on purpose the case is listed, with the rule, in
// data/style-chromium.departures.

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"
#include "Glimra.TextUtils.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace {

// Six significant digits with trailing zeros dropped, so 1.50 becomes "1.5" and 10.0 becomes "10".
// Float rounding noise past the sixth digit therefore never reaches a comparison.
std::string number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// A position outside the list comes back as text such as "?7". The mismatch then shows up in the
// test output instead of reading past the vector.
std::string keywordAt(std::string_view list, int32_t position) {
    std::vector<std::string> items;
    Glimra::TextUtils::SplitTokens(list, items, ";", "", "");
    return position >= 0 && size_t(position) < items.size() ? items[size_t(position)]
                                                            : "?" + std::to_string(position);
}

// The keywords of the length-valued properties in the fixture.
std::string_view lengthKeywords(const std::string& name) {
    // Order matters here: the stored Keyword is used as a position in these lists, so for width 0
    // is auto and 1 is fit-content. A new entry must follow the order in which the parser numbers
    // that property's keywords.
    static const std::map<std::string, std::string_view> table = {
        {"width", "auto;fit-content;min-content;max-content"},
        {"height", "auto;fit-content;min-content;max-content"},
        {"min-width", "auto;fit-content;min-content;max-content"},
        {"max-width", "none;fit-content;min-content;max-content"},
        {"max-height", "none;fit-content;min-content;max-content"},
        {"margin-top", "auto"},
        {"margin-right", "auto"},
        {"margin-bottom", "auto"},
        {"margin-left", "auto"},
        {"top", "auto"},
        {"line-height", "normal"},
        {"font-size", "xx-small;x-small;small;medium;large;x-large;xx-large;smaller;larger"},
        {"font-weight", "normal;bold;bolder;lighter"},
        {"flex-basis", "auto;content;fit-content;min-content;max-content"},
        {"row-gap", "normal"},
        {"column-gap", "normal"},
        {"z-index", "auto"},
        {"grid-column-start", "auto"},
        {"grid-column-end", "auto"},
        {"grid-row-start", "auto"},
        {"grid-row-end", "auto"},
    };
    auto found = table.find(name);
    return found == table.end() ? std::string_view() : found->second;
}

std::string colorBytes(TGlimraWebColor c) {
    // This has to be tested before the channels, since currentcolor is compared by name and not by
    // bytes.
    if (c.IsCurrentColor)
        return "currentcolor";
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + "," +
           std::to_string(c.A);
}

std::string lengthCss(const std::string& name, const TGlimraCssLength& l) {
    // Indexed directly by the unit enum, so the entries must stay in its order. Entry 0 is the
    // unitless number.
    static const char* const kUnits[] = {"",   "%",   "in",  "cm",  "mm",   "em",    "ex",   "pt",
                                         "pc", "px",  "vw",  "vh",  "vmin", "vmax",  "rem",  "ch",
                                         "fr", "cqw", "cqh", "cqi", "cqb",  "cqmin", "cqmax"};
    if (l.IsPredefined)
        return keywordAt(lengthKeywords(name), l.Keyword);
    // Grid lines reuse the length record. With the fr unit the value is a plain line number,
    // negative ones included; with another unit a negative value is a span, so -2 gives "span 2".
    // The branch comes before the general cases because no unit may be printed for a line.
    if (name.compare(0, 5, "grid-") == 0)
        return l.Units == cssUnitsFr ? number(l.Value)
                                     : (l.Value < 0 ? "span " + number(-l.Value) : number(l.Value));
    // The percentage goes first and the sign is written apart from the pixels: Percent 50 with
    // Value -10 gives "calc(50% - 10px)".
    if (l.IsCalc())
        return "calc(" + number(l.Percent) + "% " + (l.Value < 0 ? "- " : "+ ") +
               number(std::abs(l.Value)) + "px)";
    if (l.IsMath()) {
        // Each argument is a pixel part plus a percentage part. A zero percentage prints pixels
        // alone, so an argument that is zero in both reads "0px"; a calc() is written just when
        // both parts are non-zero.
        auto part = [](float px, float pct) {
            return pct == 0 ? number(px) + "px"
                            : (px == 0 ? number(pct) + "%"
                                       : "calc(" + number(pct) + "% + " + number(px) + "px)");
        };
        static const char* const kKinds[] = {"", "min", "max", "clamp"};
        std::string out = std::string(kKinds[l.MathKind]) + "(" + part(l.Value, l.Percent);
        if (l.ArgCount >= 2)
            out += ", " + part(l.Arg2Value, l.Arg2Percent);
        if (l.ArgCount >= 3)
            out += ", " + part(l.Arg3Value, l.Arg3Percent);
        return out + ")";
    }
    // The bound keeps a unit beyond the table from indexing past its end; such a value prints as
    // "?" after the number.
    return number(l.Value) + (l.Units <= cssUnitsCqmax ? kUnits[l.Units] : "?");
}

// Our stored value of the longhand as Chromium would write it.
std::string ours(const TGlimraStyle& style, const std::string& name) {
    // A corner radius is stored as its -x and -y halves.
    if (name.size() > 7 && name.compare(name.size() - 7, 7, "-radius") == 0) {
        // The longer names end in -x and -y and no longer match the -radius test, so the recursion
        // goes one level deep. Equal halves collapse to one value: 4px and 4px give "4px", while
        // 4px and 8px give "4px 8px".
        std::string x = ours(style, name + "-x"), y = ours(style, name + "-y");
        return x == y ? x : x + " " + y;
    }
    // Two longhands of the goldens are read from a property we store under another name:
    // overflow-y from overflow, and font-variant-caps from font-variant.
    int32_t id = name == "overflow-y"          ? int32_t(sidOverflow)
                 : name == "font-variant-caps" ? int32_t(sidFontVariant)
                                               : Glimra::StringId::StringToId(name);
    const TGlimraPropertyValue& v = style.GetProperty(id);
    switch (v.Kind) {
    // The brackets keep an absent property apart from the keyword none, so a missing value cannot
    // pass for a golden that says "none".
    case pvkNone:
        return "(none)";
    case pvkInherit:
        return "inherit";
    case pvkInteger:
        // A bit set and not a keyword position: 1 is underline, 2 overline, 4 line-through. The
        // value 5 gives "underline line-through", and 0 gives "none".
        if (id == sidTextDecorationLine) {
            std::string out;
            for (int bit = 0; bit < 3; ++bit)
                if (v.IntValue & (1 << bit))
                    out += (out.empty() ? "" : " ") +
                           keywordAt("underline;overline;line-through", bit);
            return out.empty() ? "none" : out;
        }
        if (id == sidOrder)
            return std::to_string(v.IntValue);
        // The low eight bits hold the keyword position and the higher bits a modifier. For example
        // 512 + 3 reads as "last " followed by keyword 3 of the property's list.
        if (id == sidAlignItems || id == sidAlignSelf || id == sidJustifyItems ||
            id == sidJustifySelf) {
            // Chromium writes first baseline as plain baseline.
            std::string keyword = keywordAt(Glimra::Style::KeywordList(id), v.IntValue & 255);
            if (v.IntValue & 512)
                return "last " + keyword;
            if (v.IntValue & 2048)
                return "safe " + keyword;
            if (v.IntValue & 1024)
                return "unsafe " + keyword;
            return keyword;
        }
        return keywordAt(Glimra::Style::KeywordList(id), v.IntValue);
    case pvkLength:
        return lengthCss(name, v.Length);
    case pvkNumber:
        return number(v.NumberValue);
    case pvkColor:
        return colorBytes(v.Color);
    case pvkText: {
        std::string out;
        for (char c : v.Text)
            if (c != '"')
                out += c;
        return out;
    }
    // List and token kinds have no notation here. Printing the kind number makes such a value fail
    // with a hint of what was stored.
    default:
        return "(kind " + std::to_string(v.Kind) + ")";
    }
}

// Chromium's specified value in the same notation: colours as bytes, family lists unquoted,
// and border-width keywords as the pixels they stand for.
std::string theirs(const std::string& name, const std::string& value) {
    // Both sides end up as bytes, so it does not matter whether the golden spells a colour as a
    // name, hex or rgb(). Building component values turns a function call into a single item,
    // hence the size test. Text that is no colour, such as inherit, is compared as it stands.
    if (name.find("color") != std::string::npos) {
        TGlimraCssTokenList values = Glimra::CssParser::ParseComponentValueList(
            value, Glimra::CssParser::kBuildComponentValues | Glimra::CssParser::kRemoveWhitespace);
        TGlimraWebColor color;
        if (values.size() == 1 && Glimra::Style::ParseColor(values[0].get(), color))
            return colorBytes(color);
        return value;
    }
    // Quotes go, and so does a space directly after a comma: "A B", serif becomes A B,serif.
    // Spaces inside a family name stay.
    if (name == "font-family") {
        std::string out;
        for (size_t i = 0; i < value.size(); ++i)
            if (value[i] != '"' && !(value[i] == ' ' && i > 0 && value[i - 1] == ','))
                out += value[i];
        return out;
    }
    // Plain width has no hyphen and does not match, but min-width and max-width would, so they are
    // excluded by name. Positions 0, 1 and 2 map to 1px, 3px and 5px.
    if (name.find("-width") != std::string::npos && name != "min-width" && name != "max-width") {
        int32_t keyword = Glimra::TextUtils::IndexInList(value, "thin;medium;thick", -1, ';');
        if (keyword >= 0)
            return number(keyword * 2 + 1) + "px";
    }
    return value;
}

// The last tab of a line separates the key from the rule. The key holds a tab of its own, between
// the declaration and the checked name, so searching from the front would cut it short.
std::map<std::string, std::string> loadDepartures() {
    std::ifstream in(TestSupport::SourceDir() + "/tests/html/css/data/style-chromium.departures");
    std::map<std::string, std::string> departures;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            departures[line.substr(0, line.rfind('\t'))] = line.substr(line.rfind('\t') + 1);
    return departures;
}

} // namespace

TEST(GlimraStyleChromiumTest, DeclarationsMatchTheGoldens) {
    std::string json = TestSupport::ReadFile(TestSupport::SourceDir() +
                                             "/tests/html/css/data/style-chromium.json");
    TJsonParser parser(json, 64);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    ASSERT_TRUE(root);
    const TJsonNode* cases = nullptr;
    for (const TJsonNode* child = root->FirstChild(); child; child = child->NextSibling())
        if (child->Name == "cases")
            cases = child;
    ASSERT_TRUE(cases);
    std::map<std::string, std::string> departures = loadDepartures();
    std::set<std::string> used;
    // The fields are gathered first and checked afterwards, so their order within a case does not
    // matter.
    for (const TJsonNode* c = cases->FirstChild(); c; c = c->NextSibling()) {
        std::string declaration;
        bool kept = false;
        const TJsonNode* longhands = nullptr;
        for (const TJsonNode* field = c->FirstChild(); field; field = field->NextSibling()) {
            if (field->Name == "declaration")
                declaration = field->Text;
            else if (field->Name == "kept")
                kept = field->Text == "true";
            else if (field->Name == "longhands")
                longhands = field;
        }
        SCOPED_TRACE(declaration);
        TGlimraStyle style;
        style.Parse(declaration, "");
        auto check = [&](const std::string& what, const std::string& expected,
                         const std::string& actual) {
            // The key must be built just as the departures file writes it: the declaration, a tab,
            // then "kept" or the longhand name.
            std::string key = declaration + "\t" + what;
            if (departures.count(key)) {
                used.insert(key);
                // A listed departure has to differ. Once our result agrees with Chromium the stale
                // entry fails the test and must be removed from the list.
                EXPECT_NE(actual, expected) << "listed departure now matches: " << key;
            } else {
                EXPECT_EQ(actual, expected) << key;
            }
        };
        // A declaration counts as kept when it left at least one stored property.
        check("kept", kept ? "kept" : "dropped", style.Properties().empty() ? "dropped" : "kept");
        // Longhands are compared only when both sides kept the declaration. A case marked as kept
        // therefore needs a longhands field, because the loop below dereferences it.
        if (!kept || style.Properties().empty())
            continue;
        for (const TJsonNode* l = longhands->FirstChild(); l; l = l->NextSibling())
            check(l->Name, theirs(l->Name, l->Text), ours(style, l->Name));
    }
    // Catches entries whose key was never checked, for instance after a typing error or when the
    // goldens lost the case. A longhand entry for a declaration that we drop is reported here too.
    for (const auto& [key, rule] : departures)
        EXPECT_TRUE(used.count(key)) << "departure without a case: " << key;
}
