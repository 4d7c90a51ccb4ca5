/*
 * Drives a TGlimraSvgAnimationSet through its public calls and compares the text it yields with
 * expected strings. The animation tests share one path: source() turns a compact spec into an
 * animation source, AddAnimation ties it to a node, prepare() supplies a colour parser and a
 * base-value lookup, and only then is the set asked for values at a time. Base values come from
 * g_base, which keeps its contents from one test to the next, so a table whose results depend on
 * it assigns it first. The clock, number and list parsers are called directly, and the object from
 * CreateTimeline is asked when the next change is due.
 */
#include "Glimra.SvgAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Glimra::SvgAnimation;

namespace {

// Stands for an indefinite duration in the clock table and for "no further change" in the timeline
// table.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Elements are identities only here.
char g_nodes[4];
// The result may be compared but not dereferenced, since only a char lies behind it. The index
// must be 0 to 3, the size of g_nodes.
const TDOMNode* node(int i) { return reinterpret_cast<const TDOMNode*>(&g_nodes[i]); }

// A source from "name=value" pairs separated by "|", e.g. "from=0|to=10|dur=10s".
TGlimraSvgAnimSource source(uint8_t kind, const std::string& attribute, const std::string& spec) {
    TGlimraSvgAnimSource s;
    // Fields that the spec does not name keep the defaults of TGlimraSvgAnimSource, which is how
    // the tables express an absent attribute.
    s.Kind = kind;
    s.AttributeName = attribute;
    // The pointers aim into the local s, so the map is of use only until s is returned. A further
    // string field needs an entry here before a spec can name it.
    std::map<std::string, std::string*> fields = {
        {"type", &s.Type},         {"values", &s.Values},       {"from", &s.From},
        {"to", &s.To},             {"by", &s.By},               {"dur", &s.Dur},
        {"begin", &s.Begin},       {"end", &s.End},             {"repeatCount", &s.RepeatCount},
        {"repeatDur", &s.RepeatDur}, {"fill", &s.Fill},         {"calcMode", &s.CalcMode},
        {"keyTimes", &s.KeyTimes}, {"keySplines", &s.KeySplines}, {"additive", &s.Additive},
        {"accumulate", &s.Accumulate}};
    std::stringstream in(spec);
    // The separator is "|" because the values themselves contain semicolons, commas and spaces, as
    // in "values=0;10|keySplines=0,0,1,1".
    for (std::string item; std::getline(in, item, '|');) {
        // Only the first "=" splits the item, so a value may contain more of them.
        const size_t eq = item.find('=');
        // An item without "=" is skipped silently, which also lets an empty spec through. An
        // unknown name, by contrast, fails the test, so a misspelt field cannot turn a row into a
        // different case unnoticed.
        if (eq == std::string::npos)
            continue;
        auto found = fields.find(item.substr(0, eq));
        if (found == fields.end())
            ADD_FAILURE() << "unknown field " << item;
        else
            *found->second = item.substr(eq + 1);
    }
    return s;
}

struct TSampled {
    bool active = false;
    std::string value;
};

// Base values by attribute name. The lookup in prepare() ignores the element, so all nodes share
// them.
std::map<std::string, std::string> g_base;

// Called after the last AddAnimation and before groups, values or the timeline are looked at.
void prepare(TGlimraSvgAnimationSet& set) {
    set.Prepare([](std::string_view text, TGlimraWebColor& c) { return TGlimraWebColor::TryParse(text, c); },
                [](const TDOMNode*, std::string_view name) {
                    // A name without an entry gives an empty string, the same answer as an
                    // attribute whose base is empty.
                    auto found = g_base.find(std::string(name));
                    return found == g_base.end() ? std::string() : found->second;
                });
}

// The value of the element's attribute after SetTime(t); "-" when nothing is active.
std::string valueAt(TGlimraSvgAnimationSet& set, const std::string& attribute, double t) {
    // Moves the whole set to t, so the time stays there for later queries. Only node(0) is asked.
    set.SetTime(t);
    std::string value;
    return set.GetAnimatedValue(node(0), attribute, value) ? value : "-";
}

// Picks the numbers out of a result such as "matrix(1 0 0 1 5 10)", here 1, 0, 0, 1, 5 and 10, so
// that they can be compared with a tolerance.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            // strtod consumes the exponent too, so "1e-05" comes out as one number and its "-"
            // does not start a second one.
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

} // namespace

TEST(GlimraSvgAnimationTest, ParsesClockValues) {
    // Colon forms add up: "1:30" is 60 + 30 = 90, and "01:00:00.5" is 3600.5. A fraction may stand
    // only in the last field, so "1.5:30" fails. Units ignore case, outer blanks are accepted but
    // one before the unit is not, and finite results are limited to 1e7 either way, as "1e400" and
    // "-1e9s" show.
    const struct {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"2", true, 2},           {"1:30", true, 90},        {"01:00:00.5", true, 3600.5},
        {"1.5:30", false, 0},     {"1:2:3:4", false, 0},     {"1:30.", false, 0},
        {"0.5ms", true, 0.0005},  {"500MS", true, 0.5},      {"2min", true, 120},
        {"1h", true, 3600},       {"1.5s", true, 1.5},       {" +3s ", true, 3},
        {"-2s", true, -2},        {"+-1s", false, 0},        {"s", false, 0},
        {"Indefinite", true, kInf}, {"1e400", true, 1e7},    {"-1e9s", true, -1e7},
        {"2 s", false, 0},        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a parser that reports success without writing its result is
        // caught.
        double seconds = -99;
        EXPECT_EQ(ParseClockValue(c.text, seconds), c.ok);
        // After a refusal the output value is left unchecked; the table makes no promise about it.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(seconds, c.seconds);
        }
    }
}

TEST(GlimraSvgAnimationTest, ParsesNumbersListsAndPrintsNumbers) {
    // Large values are limited to 1e15 rather than refused, yet "1e+1000" fails. Unlike a clock
    // value, a number accepts no blank around it. The two long rows differ by one leading zero and
    // mark the two sides of the length limit.
    const struct {
        const char* text;
        bool ok;
        double value;
    } numbers[] = {
        {".5", true, 0.5},      {"5.", true, 5},         {"-1.5e2", true, -150},
        {"1e400", true, 1e15},  {"-1e400", true, -1e15}, {"1e-400", true, 0},
        {"1e+1000", false, 0},  {"e5", false, 0},        {"1e", false, 0},
        {"1 ", false, 0},       {"+.", false, 0},
        {"0000000000000000000000000000000000000000000000000000000000000001", true, 1},
        {"00000000000000000000000000000000000000000000000000000000000000001", false, 0},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.text);
        double value = -99;
        EXPECT_EQ(ParseNumber(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }

    // All items of a list must share one unit, which is reported in lower case; "10px 20" fails
    // because the second item has none. In "1e2em" the first e belongs to the exponent and "em" is
    // the unit. A sign can start the next item without a separator, so "1-2" is two numbers.
    const struct {
        const char* text;
        bool ok;
        size_t count;
        const char* unit;
    } lists[] = {
        {"10px 20PX", true, 2, "px"}, {"1,2  3\t4", true, 4, ""}, {"10px 20", false, 0, ""},
        {"3em 1e2em", true, 2, "em"}, {"50% 1%", true, 2, "%"},  {"3furlongs", false, 0, ""},
        {"", false, 0, ""},           {"1-2", true, 2, ""},      {"a", false, 0, ""},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.text);
        std::vector<double> values;
        std::string unit;
        EXPECT_EQ(ParseValueList(c.text, values, unit), c.ok);
        if (c.ok) {
            EXPECT_EQ(values.size(), c.count);
            EXPECT_EQ(unit, c.unit);
        }
    }
    // Each item takes two characters, so substr(2) drops exactly one: 4,097 items are refused and
    // 4,096 accepted.
    std::string many;
    for (int i = 0; i < 4097; ++i)
        many += "1 ";
    std::vector<double> values;
    std::string unit;
    EXPECT_FALSE(ParseValueList(many, values, unit));
    EXPECT_TRUE(ParseValueList(many.substr(2), values, unit));

    // The result is sorted, and the entries "indefinite" and "bogus" are dropped without spoiling
    // the rest.
    EXPECT_EQ(ParseTimeList("3s;1s;indefinite;bogus"), (std::vector<double>{1, 3}));
    // The times are written from 17 down to 1. Ending up with 16 entries of which the last is 16
    // shows that the list is sorted before it is cut; cutting first would keep 17 and lose 1.
    std::string seventeen, tooMany;
    for (int i = 17; i > 0; --i)
        seventeen += std::to_string(i) + ";";
    EXPECT_EQ(ParseTimeList(seventeen).size(), 16u);
    EXPECT_EQ(ParseTimeList(seventeen).back(), 16);
    for (int i = 0; i < 1023; ++i)
        tooMany += "1;";
    // 1,023 items plus one without a trailing semicolon make 1,024, the most that is accepted.
    EXPECT_EQ(SplitSemicolons(tooMany + "1").size(), 1024u);
    EXPECT_TRUE(SplitSemicolons(tooMany + "1;").empty()); // 1,025 items before the empty one goes
    // Items are trimmed, and just one empty item at the end is removed: the text splits into "a",
    // "b", "" and "", of which the last goes.
    EXPECT_EQ(SplitSemicolons(" a ; b;;"), (std::vector<std::string>{"a", "b", ""}));

    // Nine significant digits are printed, so 0.1 + 0.2 loses its rounding error and 123456789.4
    // its fraction. Tiny values and negative zero both print as "0", without a sign.
    const struct {
        double value;
        const char* text;
    } printed[] = {{5, "5"},           {-0.25, "-0.25"}, {1e-10, "0"}, {-0.0, "0"},
                   {0.1 + 0.2, "0.3"}, {123456789.4, "123456789"}, {1e15, "1e+15"}};
    for (const auto& c : printed)
        EXPECT_EQ(FormatNumber(c.value), c.text);
}

TEST(GlimraSvgAnimationTest, SamplesTimingAndInterpolation) {
    // Some rows worked out: "accumulating second iteration" adds the 10 of the finished iteration
    // to the 5 of the current one. "paced" covers distances 10 and 20, so half of the 30 is 15.
    // "later begin restarts" is one second into the begin at 2s, so 10 * 1 / 5 = 2. Colour
    // channels round to whole steps of 255: alpha 127.5 becomes 128, and 128 / 255 prints as
    // 0.501960784.
    const struct {
        const char* name;
        // Kind 1 rows produce transform matrices, kind 2 rows hold their "to" value unchanged, and
        // kind 0 rows interpolate or switch between values.
        uint8_t kind;
        const char* attribute;
        const char* spec;
        // Intervals include their begin but not their end: "set for a while" with dur=1s is
        // already inactive at exactly 1, unless fill=freeze holds the last value.
        double t;
        const char* value; // "-": inactive; "~n": the first number is about n
    } cases[] = {
        {"halfway", 0, "x", "from=0|to=10|dur=10s", 5, "5"},
        {"frozen after the end", 0, "x", "from=0|to=10|dur=10s|fill=freeze", 12, "10"},
        {"removed after the end", 0, "x", "from=0|to=10|dur=10s", 12, "-"},
        {"before the begin", 0, "x", "from=0|to=10|dur=10s|begin=1s", 0.5, "-"},
        {"accumulating second iteration", 0, "x",
         "from=0|to=10|dur=1s|repeatCount=2|accumulate=sum", 1.5, "15"},
        {"accumulated and frozen", 0, "x",
         "from=0|to=10|dur=1s|repeatCount=2|accumulate=sum|fill=freeze", 3, "20"},
        {"repeat without accumulation", 0, "x", "from=0|to=10|dur=1s|repeatCount=3", 2.25,
         "2.5"},
        {"repeatDur cuts an indefinite repeat", 0, "x",
         "from=0|to=10|dur=1s|repeatCount=indefinite|repeatDur=2.5", 2.6, "-"},
        {"repeatDur frozen mid-iteration", 0, "x",
         "from=0|to=10|dur=1s|repeatCount=indefinite|repeatDur=2.5|fill=freeze", 9, "5"},
        {"key times", 0, "x", "values=0;10;0|keyTimes=0;0.2;1|dur=1s", 0.1, "5"},
        {"units kept", 0, "width", "from=10px|to=20px|dur=2s", 1, "15px"},
        {"lists interpolate element-wise", 0, "points", "values=0 0 4;10 20 8|dur=1s", 0.5,
         "5 10 6"},
        {"discrete text before the switch", 0, "visibility", "values=visible;hidden|dur=2s",
         0.99, "visible"},
        {"discrete text at half the duration", 0, "visibility", "values=visible;hidden|dur=2s",
         1, "hidden"},
        {"discrete numbers", 0, "x", "values=1;2;3|calcMode=discrete|dur=3s", 2.5, "3"},
        {"paced", 0, "x", "values=0;10;30|calcMode=paced|dur=3s", 1.5, "15"},
        {"spline ease-in", 0, "x", "values=0;10|calcMode=spline|keySplines=0.42 0 1 1|dur=1s",
         0.5, "~3.15357"},
        {"spline with commas", 0, "x",
         "values=0;10;20|calcMode=spline|keySplines=0,0,1,1;0.42 0 1 1|dur=2s", 0.5, "~5"},
        {"invalid dur stays indefinite", 0, "x", "from=0|to=10|dur=1.5:30", 100, "0"},
        {"indefinite dur", 0, "x", "from=3|to=10", 1e6, "3"},
        {"later begin restarts", 0, "x", "from=0|to=10|dur=5s|begin=0s;2s", 3, "2"},
        {"end cuts the interval", 0, "x", "from=0|to=10|dur=5s|begin=1s;3s|end=1.5s", 1.6, "-"},
        {"a later begin past the end", 0, "x", "from=0|to=10|dur=5s|begin=1s;3s|end=1.5s", 3.5,
         "1"},
        {"to without from starts at the base", 0, "x", "to=8|dur=4s", 1, "5"},
        {"to without from, base of another length", 0, "x", "to=8 8|dur=4s", 1, "2 2"},
        {"by without from adds to the base", 0, "x", "by=10|dur=10s", 5, "105"},
        {"from and by", 0, "x", "from=2|by=3|dur=1s|fill=freeze", 5, "5"},
        {"colour halfway", 0, "fill", "from=red|to=blue|dur=2s", 1, "rgba(128,0,128,1)"},
        {"colour alpha", 0, "fill", "from=#FF000000|to=#FF0000FF|dur=2s", 1,
         "rgba(255,0,0,0.501960784)"},
        {"colour by without from saturates", 0, "fill", "by=#808080|dur=1s|fill=freeze", 2,
         "rgba(255,128,128,1)"},
        {"not a colour attribute", 0, "x", "from=red|to=blue|dur=2s", 1.5, "blue"},
        {"set", 2, "visibility", "to=hidden|begin=1s", 2, "hidden"},
        {"set before its begin", 2, "visibility", "to=hidden|begin=1s", 0.5, "-"},
        {"set for a while", 2, "visibility", "to=hidden|dur=1s", 1, "-"},
        {"translate", 1, "transform", "from=0 0|to=10 20|dur=2s", 1, "matrix(1 0 0 1 5 10)"},
        {"type absent is translate", 1, "transform", "from=0|to=10|dur=2s", 1,
         "matrix(1 0 0 1 5 0)"},
        {"scale to without from starts at 1", 1, "transform", "type=scale|to=3|dur=2s", 1,
         "matrix(2 0 0 2 0 0)"},
        {"scale by without from starts at 0", 1, "transform", "type=scale|by=3|dur=2s", 1,
         "translate(7 7) matrix(1.5 0 0 1.5 0 0)"},
        {"skewX", 1, "transform", "type=skewX|from=0|to=90|dur=2s", 1, "matrix(1 0 1 1 0 0)"},
        {"additive transform after the base", 1, "transform",
         "from=0 0|to=10 0|dur=1s|additive=sum|fill=freeze", 5,
         "translate(7 7) matrix(1 0 0 1 10 0)"},
        {"gradientTransform", 1, "gradientTransform", "type=skewY|from=0|to=90|dur=2s", 1,
         "matrix(1 1 0 1 0 0)"},
    };
    // A base matters where a row lacks "from" or is additive: "to=8" starts at 4, so a quarter of
    // the way gives 4 + 4 / 4 = 5. With "to=8 8" the single base number does not fit, the start is
    // zero for both and the result is "2 2". An additive transform is written behind the base
    // "translate(7 7)".
    g_base = {{"x", "4"}, {"transform", "translate(7 7)"}, {"fill", "red"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraSvgAnimationSet set;
        ASSERT_NE(set.AddAnimation(node(0), "", source(c.kind, c.attribute, c.spec)), nullptr);
        // The base is read during Prepare and kept. g_base is back at 4 before the value is
        // sampled, yet this row expects 100 + 10 * 5 / 10 = 105.
        if (c.name == std::string("by without from adds to the base"))
            g_base["x"] = "100";
        prepare(set);
        g_base["x"] = "4";
        // Without this check, an animation dropped by Prepare would look the same as an inactive
        // one, and the rows expecting "-" would pass for the wrong reason.
        ASSERT_TRUE(set.IsAnimated(node(0)));
        const std::string value = valueAt(set, c.attribute, c.t);
        // The mark is skipped with c.value + 1, and only the first number is compared. Spline
        // results need the tolerance because the table gives them to a few digits.
        if (c.value[0] == '~') {
            const std::vector<double> got = numbersIn(value);
            ASSERT_FALSE(got.empty()) << value;
            EXPECT_NEAR(got[0], std::atof(c.value + 1), 1e-4) << value;
        } else {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(GlimraSvgAnimationTest, RotatesAboutACentre) {
    TGlimraSvgAnimationSet set;
    // Halfway from 0 to 90 degrees is 45, so the first four entries are plus or minus 0.7071.
    // Turning about (50, 50) gives the offsets 50 - 35.355 + 35.355 = 50 and 50 - 35.355 - 35.355
    // = -20.71.
    set.AddAnimation(node(0), "",
                     source(1, "transform", "type=rotate|from=0 50 50|to=90 50 50|dur=2s"));
    prepare(set);
    const std::vector<double> m = numbersIn(valueAt(set, "transform", 1));
    // Has to stop the test on a mismatch, because the loop below indexes six entries.
    ASSERT_EQ(m.size(), 6u);
    const double expected[] = {0.70710678, 0.70710678, -0.70710678, 0.70710678, 50, -20.7106781};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-4) << "entry " << "abcdef"[i];
}

TEST(GlimraSvgAnimationTest, DropsInvalidAnimations) {
    // Rules behind the rows: some attribute names are refused whatever their case, "transform"
    // needs kind 1, and kind 1 refuses "fill". Key times must match the values in number, start at
    // 0, not go back and, for these non-discrete rows, end at 1. A negative or very short dur
    // drops the animation, whereas an unreadable one, as the sampling table shows, merely counts
    // as indefinite.
    const struct {
        uint8_t kind;
        const char* attribute;
        const char* spec;
    } cases[] = {
        {0, "id", "from=0|to=1|dur=1s"},
        {0, "CLASS", "from=0|to=1|dur=1s"},
        {0, "href", "from=0|to=1|dur=1s"},
        {0, "onclick", "from=0|to=1|dur=1s"},
        {0, "", "from=0|to=1|dur=1s"},
        {0, "transform", "from=0|to=1|dur=1s"},
        {1, "fill", "from=0|to=1|dur=1s"},
        {1, "transform", "type=spin|from=0|to=1|dur=1s"},
        {0, "x", "from=0|to=1|dur=0.5ms"},
        {0, "x", "from=0|to=1|dur=-1s"},
        {0, "x", "from=0|to=1|dur=1s|begin=indefinite"},
        {0, "x", "from=0|to=1|dur=1s|repeatCount=0"},
        {0, "x", "from=0|to=1|dur=1s|repeatCount=abc"},
        {0, "x", "from=0|to=1|dur=1s|repeatDur=0s"},
        {2, "x", "from=0|dur=1s"},
        {0, "x", "from=0|dur=1s"},
        {0, "x", "values=0;1|keyTimes=0|dur=1s"},
        {0, "x", "values=0;1|keyTimes=0.1;1|dur=1s"},
        {0, "x", "values=0;1|keyTimes=0;0.9|dur=1s"},
        {0, "x", "values=0;1;2|keyTimes=0;0.6;0.5|dur=1s"},
        {0, "x", "values=0;1|keyTimes=0;2|dur=1s"},
        {0, "x", "values=0;1|calcMode=spline|dur=1s"},
        {0, "x", "values=0;1|calcMode=spline|keySplines=0 0 1|dur=1s"},
        {0, "x", "values=0;1|calcMode=spline|keySplines=0 0 1 1px|dur=1s"},
        {0, "fill", "from=red|by=blue|dur=1s"},
        {0, "x", "by=a|dur=1s"},
        {1, "transform", "from=a|to=1|dur=1s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.spec);
        TGlimraSvgAnimationSet set;
        // The return value is ignored here; what counts is that no group is left after Prepare.
        set.AddAnimation(node(0), "", source(c.kind, c.attribute, c.spec));
        prepare(set);
        EXPECT_TRUE(set.Groups().empty());
        EXPECT_FALSE(set.IsAnimated(node(0)));
    }
    // Without a target element, and past the limit.
    TGlimraSvgAnimationSet set;
    set.AddAnimation(nullptr, "a", source(0, "x", "from=0|to=1|dur=1s"));
    prepare(set);
    EXPECT_TRUE(set.Groups().empty());
    TGlimraSvgAnimationSet full;
    // Every addition up to the limit must succeed. The one after it returns null and leaves the
    // stored count unchanged.
    for (size_t i = 0; i < TGlimraSvgAnimationSet::kMaxAnimations; ++i)
        ASSERT_NE(full.AddAnimation(node(0), "", source(0, "x", "to=1")), nullptr);
    EXPECT_EQ(full.AddAnimation(node(0), "", source(0, "x", "to=1")), nullptr);
    EXPECT_EQ(full.Animations().size(), TGlimraSvgAnimationSet::kMaxAnimations);
    // Discrete key times need not end at 1.
    TGlimraSvgAnimationSet discrete;
    // The second value holds from 0.5 onwards, so 0.75 gives 2. In the table above, key times
    // "0;0.9" without the discrete mode drop the animation.
    discrete.AddAnimation(node(0), "",
                          source(0, "x", "values=1;2|keyTimes=0;0.5|calcMode=discrete|dur=1s"));
    prepare(discrete);
    EXPECT_EQ(valueAt(discrete, "x", 0.75), "2");
}

TEST(GlimraSvgAnimationTest, StopsPreparingAtTheNumberBudget) {
    std::string list;
    // 4,000 numbers stay below the 4,096 that one list may hold, so only the total across
    // animations can stop the preparation.
    for (int i = 0; i < 4000; ++i)
        list += "1 ";
    const std::string values = "values=" + list + ";" + list + "|dur=1s";
    TGlimraSvgAnimationSet set;
    // 8,000 numbers each: the 125th animation is the last one within 1,000,000.
    for (int i = 0; i < 130; ++i)
        set.AddAnimation(node(i % 2), "", source(0, i % 2 ? "y" : "x", values));
    prepare(set);
    size_t prepared = 0;
    for (const auto& group : set.Groups())
        prepared += group->Animations.size();
    EXPECT_EQ(prepared, 125u);
}

TEST(GlimraSvgAnimationTest, CombinesTheAnimationsOfAGroup) {
    // At 3 the first animation of the opening row gives 3 and the second, half done, gives 150: it
    // replaces the 3, or with additive=sum makes 153. When the other animation has not begun, the
    // sum goes onto the base: 4 + 150 = 154. In the sorting row the animation added first begins
    // later, so its 100 + 100 / 20 = 105 wins.
    const struct {
        const char* name;
        const char* first;
        const char* second;
        double t;
        const char* value;
    } cases[] = {
        {"the later begin overrides while active", "from=0|to=10|dur=10s",
         "from=100|to=200|dur=2s|begin=2s", 3, "150"},
        {"and lets go afterwards", "from=0|to=10|dur=10s", "from=100|to=200|dur=2s|begin=2s", 5,
         "5"},
        {"additive sums onto the earlier value", "from=0|to=10|dur=10s",
         "from=100|to=200|dur=2s|begin=2s|additive=sum", 3, "153"},
        {"additive first sums onto the base", "from=100|to=200|dur=2s|begin=2s|additive=sum",
         "from=0|to=10|dur=10s|begin=5s", 3, "154"},
        {"sorted by first begin, not document order", "from=100|to=200|dur=20s|begin=2s",
         "from=0|to=10|dur=10s", 3, "105"},
        {"different lengths replace", "from=0|to=10|dur=10s",
         "from=1 1|to=1 1|dur=10s|additive=sum", 3, "1 1"},
    };
    g_base = {{"x", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraSvgAnimationSet set;
        set.AddAnimation(node(0), "", source(0, "x", c.first));
        set.AddAnimation(node(0), "", source(0, "x", c.second));
        prepare(set);
        // Both animations target the same element and attribute, so they must share one group.
        ASSERT_EQ(set.Groups().size(), 1u);
        EXPECT_EQ(valueAt(set, "x", c.t), c.value);
    }

    // Transforms: an additive one multiplies onto the value so far, applied first.
    g_base = {{"transform", ""}};
    TGlimraSvgAnimationSet transforms;
    transforms.AddAnimation(node(0), "",
                            source(1, "transform", "from=10 0|to=10 0|dur=10s"));
    transforms.AddAnimation(node(0), "",
                            source(1, "transform", "type=scale|from=2|to=2|dur=10s|additive=sum"));
    prepare(transforms);
    // The scale acts on the coordinates before the translation, so the offset stays 10. In the
    // opposite order it would be 20.
    EXPECT_EQ(valueAt(transforms, "transform", 1), "matrix(2 0 0 2 10 0)");

    // Per element and attribute; the values go in under lower-case names.
    TGlimraSvgAnimationSet set;
    set.AddAnimation(node(0), "", source(0, "Fill", "from=red|to=red|dur=10s"));
    set.AddAnimation(node(0), "", source(0, "opacity", "from=0|to=1|dur=10s|begin=5s"));
    set.AddAnimation(node(1), "", source(0, "x", "from=0|to=1|dur=10s"));
    prepare(set);
    // Node 0 has "Fill" and "opacity", node 1 has "x".
    EXPECT_EQ(set.Groups().size(), 3u);
    EXPECT_FALSE(set.IsAnimated(node(2)));
    set.SetTime(1);
    std::string value;
    EXPECT_TRUE(set.GetAnimatedValue(node(0), "Fill", value));
    EXPECT_EQ(value, "rgba(255,0,0,1)");
    // Lookups use the name as it was given to AddAnimation, so the lower-case form finds nothing,
    // although ApplyAnimatedValues writes to "fill".
    EXPECT_FALSE(set.GetAnimatedValue(node(0), "fill", value));
    EXPECT_FALSE(set.GetAnimatedValue(node(0), "opacity", value));
    std::unordered_map<std::string, std::string> attributes = {{"fill", "blue"},
                                                               {"opacity", "0.3"}};
    set.ApplyAnimatedValues(node(0), attributes);
    EXPECT_EQ(attributes["fill"], "rgba(255,0,0,1)");
    // The opacity animation begins at 5 and the time is 1, so the existing value must survive.
    EXPECT_EQ(attributes["opacity"], "0.3");
    // A third entry would mean that "Fill" was added next to "fill".
    EXPECT_EQ(attributes.size(), 2u);
}

TEST(GlimraSvgAnimationTest, TimelineTellsTheNextChange) {
    // The expected time is that of the next visible change. Values "0;0;10" over 3s hold through
    // the first segment, until 1.5. "1;2;1" ends an iteration with the value that starts the next,
    // so from 2.5 nothing changes at 3 and the switch comes at 3 + 1 = 4. "1;2" does jump back at
    // its boundary.
    const struct {
        const char* name;
        uint8_t kind;
        const char* spec;
        double t;
        double next;
    } cases[] = {
        {"constant discrete segment", 0, "values=1;2|calcMode=discrete|dur=2s", 0.3, 1},
        {"last discrete segment ends with the interval", 0,
         "values=1;2|calcMode=discrete|dur=2s", 1.5, 2},
        {"after the end", 0, "values=1;2|calcMode=discrete|dur=2s", 2.5, kInf},
        {"after the end, frozen", 0, "values=1;2|calcMode=discrete|dur=2s|fill=freeze", 2.5,
         kInf},
        {"changing now", 0, "from=0|to=10|dur=2s", 0.5, 0.5},
        {"before the begin", 0, "from=0|to=10|dur=2s|begin=5s", 1, 5},
        {"equal neighbours hold", 0, "values=0;0;10|dur=3s", 0.5, 1.5},
        {"equal discrete values merge", 0, "values=1;1;2|calcMode=discrete|dur=3s", 0.5, 2},
        {"constant across the iteration boundary", 0,
         "values=1;2;1|calcMode=discrete|dur=3s|repeatCount=indefinite", 2.5, 4},
        {"a repeat jumps back at the boundary", 0,
         "values=1;2|calcMode=discrete|dur=2s|repeatCount=3", 3.5, 4},
        {"set waits for its begin", 2, "to=a|begin=1s", 0, 1},
        {"set holds for ever", 2, "to=a|begin=1s", 2, kInf},
        {"indefinite animation holds until its end", 0, "from=0|to=1|end=7s", 2, 7},
        {"next begin after the span", 0, "from=0|to=1|dur=1s|begin=0s;5s", 2, 5},
        {"whole iteration constant", 0,
         "values=3;3|dur=1s|repeatCount=indefinite|repeatDur=10s", 2.5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TGlimraSvgAnimTimeline> timeline;
        {
            // The set is destroyed at the end of this block, so the timeline has to work without
            // it.
            TGlimraSvgAnimationSet set;
            set.AddAnimation(node(0), "", source(c.kind, "x", c.spec));
            prepare(set);
            timeline = set.CreateTimeline();
        }
        ASSERT_EQ(timeline->Timings.size(), 1u);
        const double next = timeline->NextEventTime(c.t);
        // Infinity needs its own branch, because the difference of two infinities is not a number
        // and no tolerance can judge it.
        if (std::isinf(c.next))
            EXPECT_TRUE(std::isinf(next)) << next;
        else if (c.next == c.t)
            EXPECT_EQ(next, c.t);
        else
            EXPECT_NEAR(next, c.next - 1e-6, 1e-9);
    }

    // The soonest of several; a change closer than a microsecond is now.
    TGlimraSvgAnimationSet set;
    set.AddAnimation(node(0), "", source(0, "x", "values=1;2|calcMode=discrete|dur=4s"));
    set.AddAnimation(node(1), "", source(0, "x", "values=1;2|calcMode=discrete|dur=2s"));
    prepare(set);
    const auto timeline = set.CreateTimeline();
    // Node 0 switches at 2 and node 1 at 1, so the earlier one decides.
    EXPECT_NEAR(timeline->NextEventTime(0.5), 1 - 1e-6, 1e-9);
    // One microsecond before the change already lies before the time asked about, so that time
    // itself is returned and never an earlier one.
    EXPECT_EQ(timeline->NextEventTime(1 - 5e-7), 1 - 5e-7);
    // A timeline without timings has nothing to wait for.
    EXPECT_TRUE(std::isinf(TGlimraSvgAnimTimeline().NextEventTime(0)));
}
