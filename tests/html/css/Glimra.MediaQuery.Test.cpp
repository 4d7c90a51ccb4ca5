/*
 * Checks media queries from text to result: ParseMediaQueryList turns text into a list of queries,
 * and Matches evaluates that list against a TGlimraMediaValues. Separate tests look at the parsed
 * structure, at a set that remembers its last result and reports changes, and at very deep
 * nesting. The last test compares the results with recorded answers from Chromium.
 */
#include "Glimra.MediaQuery.h"

#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Glimra::MediaQuery::ParseMediaQueryList;

namespace {

TGlimraMediaValues screenValues(float width, float height) {
    // Fields not set below keep their defaults, and the table depends on them: hover is available,
    // the pointer is fine, and the colour scheme is light.
    TGlimraMediaValues values;
    // 3 is the screen type and 2 the print type, as the rows with wide and printer show.
    values.MediaType = 3;
    values.Width = width;
    values.Height = height;
    values.DeviceWidth = width;
    values.DeviceHeight = height;
    // Bits for one colour channel, not for the whole pixel: (min-color: 8) has to match this
    // value.
    values.ColorBits = 8;
    values.Resolution = 96;
    return values;
}

bool matches(const char* text, const TGlimraMediaValues& values) {
    return ParseMediaQueryList(text)->Matches(values);
}

} // namespace

TEST(GlimraMediaQueryTest, MatchesTheTableOfQueries) {
    TGlimraMediaValues wide = screenValues(1024, 768);
    TGlimraMediaValues printer = wide;
    printer.MediaType = 2;
    // Equal sides count as portrait.
    TGlimraMediaValues square = screenValues(500, 500);
    TGlimraMediaValues dark = wide;
    dark.ColorScheme = 1;
    // A height of 0 gives a ratio above 1000000/1 that still does not reach a minimum of 1/0. With
    // both sides 0 the ratio test is plainly false, so its negation matches.
    TGlimraMediaValues flat = screenValues(800, 0);
    TGlimraMediaValues retina = wide;
    // Two dots for each CSS pixel of 1/96 inch: 2 * 96 = 192, which has to match both 2dppx and
    // 2x.
    retina.Resolution = 192;
    TGlimraMediaValues mono = wide;
    mono.ColorBits = 0;
    // A condition that cannot be understood is neither true nor false, so (foo: bar) and not (foo:
    // bar) both fail. Joined by "or" to a true condition it does no harm; joined by "and" it
    // spoils the match. A range whose signs point in different directions, such as 400px < width >
    // 700px, and min- on a feature without a range, such as orientation, behave the same way.
    const struct {
        const char* text;
        // A reference, so rows can share the named values. Temporaries made in the rows live as
        // long as the array, because the braces bind this member directly; giving the struct a
        // constructor would end that.
        const TGlimraMediaValues& values;
        // Near 600 a float cannot hold 599.999996, which rounds to 600 and passes, while 599.9
        // stays below. An em counts as 16px, so 40em is 640, and an inch as 96px. A bare 0 is a
        // valid length, a bare 10 is not.
        bool expected;
    } cases[] = {
        {"", wide, true},
        {"all", wide, true},
        {"screen", wide, true},
        {"SCREEN", wide, true},
        {"print", wide, false},
        {"print", printer, true},
        {"tv", wide, false},
        {"handheld", wide, false},
        {"foo", wide, false},
        {"not print", wide, true},
        {"not screen", wide, false},
        {"only screen", wide, true},
        {"only", wide, false},
        {"not", wide, false},
        {"screen, print", wide, true},
        {"print, foo", wide, false},
        {"screen and (color)", wide, true},
        {"screen and (color)", mono, false},
        {"screen and not (color)", mono, true},
        {"(min-width: 600px)", screenValues(600, 10), true},
        {"(min-width: 600px)", screenValues(599.999996f, 10), true},
        {"(min-width: 600px)", screenValues(599.9f, 10), false},
        {"(max-width: 40em)", screenValues(640, 10), true},
        {"(max-width: 40em)", screenValues(641, 10), false},
        {"(width: 1in)", screenValues(96, 10), true},
        {"(min-width: 0)", wide, true},
        {"(min-width: 10)", wide, false},
        {"(min-width: 10%)", wide, false},
        {"(min-width: 1cqw)", wide, false},
        {"(400px <= width <= 700px)", screenValues(400, 1), true},
        {"(400px <= width <= 700px)", screenValues(700, 1), true},
        {"(400px <= width <= 700px)", screenValues(701, 1), false},
        {"(400px < width < 700px)", screenValues(400, 1), false},
        {"(700px >= width > 400px)", screenValues(500, 1), true},
        {"(width > 400px)", screenValues(500, 1), true},
        {"(400px < width)", screenValues(500, 1), true},
        {"(400px > width)", screenValues(500, 1), false},
        {"(width = 500px)", screenValues(500, 1), true},
        {"(400px < width > 700px)", screenValues(800, 1), false},
        {"not (400px < width > 700px)", screenValues(800, 1), false},
        {"(width < = 600px)", screenValues(500, 1), false},
        {"(width <= 600px)", screenValues(500, 1), true},
        {"(width <=)", screenValues(500, 1), false},
        {"(width <)", screenValues(500, 1), false},
        {"(600px <)", screenValues(500, 1), false},
        {"(0 < width <)", screenValues(500, 1), false},
        {"(aspect-ratio: 16/9)", screenValues(1600, 900), true},
        {"(aspect-ratio: 16/9)", screenValues(1600, 901), false},
        {"(min-aspect-ratio: 1000000/1)", flat, true},
        {"(min-aspect-ratio: 1/0)", flat, false},
        {"(max-aspect-ratio: 1/0)", flat, true},
        {"(max-aspect-ratio: 100)", screenValues(0, 0), false},
        {"not (max-aspect-ratio: 100)", screenValues(0, 0), true},
        {"(orientation: portrait)", square, true},
        {"(orientation: landscape)", wide, true},
        {"(orientation)", wide, true},
        {"(hover)", wide, true},
        {"(hover: hover)", wide, true},
        {"(any-hover: none)", wide, false},
        {"(pointer: fine)", wide, true},
        {"(pointer: coarse)", wide, false},
        {"(prefers-reduced-motion)", wide, false},
        {"(prefers-reduced-motion: no-preference)", wide, true},
        {"(prefers-color-scheme: dark)", wide, false},
        {"(prefers-color-scheme: dark)", dark, true},
        {"(prefers-color-scheme: light)", wide, true},
        {"(prefers-color-scheme: blue)", wide, false},
        {"(min-orientation: portrait)", square, false},
        {"not (min-orientation: portrait)", square, false},
        {"(color)", wide, true},
        {"(color)", mono, false},
        {"(min-color: 8)", wide, true},
        {"(monochrome)", wide, false},
        {"(resolution: 2dppx)", retina, true},
        {"(resolution: 2x)", retina, true},
        {"(min-resolution: 96dpi)", wide, true},
        {"(max-resolution: 1dpcm)", wide, false},
        {"(resolution: infinite)", wide, false},
        {"(device-width: 1024px)", wide, true},
        {"(foo: bar)", wide, false},
        {"not (foo: bar)", wide, false},
        {"(foo: bar) or (width > 0px)", wide, true},
        {"(foo: bar) and (width > 0px)", wide, false},
        {"((width > 0px) and (color))", wide, true},
        {"(not (width > 5000px))", wide, true},
        {"screen and (a) or (b)", wide, false},
        {"(width > 0px) and (color) or (b)", wide, false},
        {"(width > 0px) or (color) and (b)", wide, false},
        {"screen and", wide, false},
        {"screen or (color)", wide, false},
        {"and", wide, false},
        {"layer", wide, false},
        {"foo(bar)", wide, false},
        {"not foo(bar)", wide, false},
        {"(width > 0px) or foo(bar)", wide, true},
        {"(width > 0px) or foo(])", wide, false},
        {"(min-width: 600px), print", screenValues(300, 1), false},
        {"(min-width: 600px), screen", screenValues(300, 1), true},
    };
    // Some rows test the grammar. Mixing "and" with "or" without parentheses makes the whole query
    // fail, even where its first condition is true. foo(bar) is merely unknown, but the unbalanced
    // bracket in foo(]) spoils the true condition beside it too. In a comma list one matching
    // query is enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(matches(c.text, c.values), c.expected);
    }
}

TEST(GlimraMediaQueryTest, KeepsTheParsedShape) {
    auto list = ParseMediaQueryList("not screen and (400px <= width < 700px), only print, bogus");
    ASSERT_EQ(list->Queries.size(), 3u);
    // This reference and the one to the feature point into list, so they are valid only until list
    // is assigned again.
    const TGlimraMediaQuery& first = list->Queries[0];
    EXPECT_TRUE(first.IsNot);
    EXPECT_EQ(first.MediaType, 3);
    ASSERT_TRUE(first.Condition);
    ASSERT_EQ(first.Condition->Items.size(), 1u);
    const TGlimraMediaFeature& feature = first.Condition->Items[0].Feature;
    EXPECT_EQ(feature.Name, "width");
    // A double range is kept in source order: the left bound with its operator, then the right
    // one. Thus 400px <= width < 700px gives 400 and kLessEqual, then 700 and '<'.
    EXPECT_EQ(feature.Value, 400);
    EXPECT_EQ(feature.Operator, Glimra::MediaQuery::kLessEqual);
    EXPECT_EQ(feature.Value2, 700);
    EXPECT_EQ(feature.Operator2, '<');
    // "only" leaves no trace in the parsed query; just "not" sets the flag.
    EXPECT_FALSE(list->Queries[1].IsNot);
    EXPECT_EQ(list->Queries[1].MediaType, 2);
    // An unknown media type still takes its place in the list, with type 0.
    EXPECT_EQ(list->Queries[2].MediaType, 0);

    list = ParseMediaQueryList("screen and (a) or (b)");
    ASSERT_EQ(list->Queries.size(), 1u);
    // A query with broken syntax is not dropped. It becomes a negated query of type 1 without a
    // condition, which is why the same text comes out false in the table.
    EXPECT_TRUE(list->Queries[0].IsNot);
    EXPECT_EQ(list->Queries[0].MediaType, 1);
    EXPECT_FALSE(list->Queries[0].Condition);

    list = ParseMediaQueryList("(width < = 600px)");
    ASSERT_EQ(list->Queries.size(), 1u);
    ASSERT_TRUE(list->Queries[0].Condition);
    // A bad range inside intact parentheses costs just that condition: the query stays, and the
    // item is marked with kind 2 instead of being read as a feature.
    EXPECT_EQ(list->Queries[0].Condition->Items.at(0).Kind, 2);

    // Blank text gives a list without queries, and the table shows that an empty text matches.
    EXPECT_TRUE(ParseMediaQueryList("  ")->Queries.empty());
}

TEST(GlimraMediaQueryTest, TellsWhenASetChangesItsResult) {
    auto narrow = ParseMediaQueryList("(max-width: 600px)");
    auto screen = ParseMediaQueryList("screen");
    TGlimraMediaQueryListList set;
    // Passed as a raw pointer, this list stays owned by the test and has to outlive the set's use
    // of it. The next one is moved in and belongs to the set.
    set.Add(narrow.get());
    set.Add(std::move(screen));
    // Before any values are applied the set counts as not matched, so the first match is reported
    // as a change.
    EXPECT_FALSE(set.IsMatched());
    EXPECT_TRUE(set.ApplyMediaFeatures(screenValues(500, 10)));
    EXPECT_TRUE(set.IsMatched());
    // The return value tells whether the result changed, not whether it matches: at 400 the set
    // still matches, so the answer is false.
    EXPECT_FALSE(set.ApplyMediaFeatures(screenValues(400, 10)));
    EXPECT_TRUE(set.ApplyMediaFeatures(screenValues(700, 10)));
    // "screen" still matches at a width of 700, so the set needs all its lists to match and not
    // just one.
    EXPECT_FALSE(set.IsMatched());
    // Only the list that was moved in is handed back; the borrowed one is not. Releasing does not
    // shorten Lists.
    EXPECT_EQ(set.ReleaseLists().size(), 1u);
    EXPECT_EQ(set.Lists().size(), 2u);
}

TEST(GlimraMediaQueryTest, SurvivesDeepNesting) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "(not ";
    // None of the 10000 parentheses is closed. The point is that the parser returns at all instead
    // of using up the stack, and that such text does not match.
    EXPECT_FALSE(matches(text.c_str(), screenValues(1, 1)));
}

// Goldens written by tools/media-goldens/generate.py from headless Chromium's matchMedia at three
// window sizes; each run's recorded viewport, screen and colour depth are the media values.
// Headless Chromium answers hover, pointer and prefers-* from its own setup, so those rows are
// left out.
TEST(GlimraMediaQueryTest, AgreesWithChromiumGoldens) {
    std::string json =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/html/css/data/media-chromium.json");
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* queries = root->FindMember("queries");
    const TJsonNode* runs = root->FindMember("runs");
    // Without both lists the loops would have nothing to walk, so the test stops here.
    ASSERT_TRUE(queries && runs);
    int compared = 0;
    for (const TJsonNode* run = runs->FirstChild(); run; run = run->NextSibling()) {
        auto number = [&](const char* name) {
            return std::strtod(run->FindMember(name)->Text.c_str(), nullptr);
        };
        TGlimraMediaValues values;
        values.MediaType = 3;
        values.Width = float(number("innerWidth"));
        values.Height = float(number("innerHeight"));
        values.DeviceWidth = float(number("screenWidth"));
        values.DeviceHeight = float(number("screenHeight"));
        // The recorded depth covers three channels, while ColorBits holds one: 24 / 3 = 8.
        values.ColorBits = int32_t(number("colorDepth")) / 3;
        values.Resolution = float(96 * number("devicePixelRatio"));
        const TJsonNode* match = run->FindMember("matches")->FirstChild();
        // Queries and recorded answers are matched by position, so both lists advance together.
        for (const TJsonNode* query = queries->FirstChild(); query && match;
             query = query->NextSibling(), match = match->NextSibling()) {
            const std::string& text = query->Text;
            // The continue still runs the step of the loop, so a skipped query also skips its
            // recorded answer and the pairs stay aligned.
            if (text.find("hover") != std::string::npos ||
                text.find("pointer") != std::string::npos ||
                text.find("prefers-") != std::string::npos)
                continue;
            SCOPED_TRACE(text + " at " + std::to_string(int(values.Width)) + "x" +
                         std::to_string(int(values.Height)));
            EXPECT_EQ(ParseMediaQueryList(text)->Matches(values), match->Text == "true");
            ++compared;
        }
    }
    // Without this the test would pass even if the data held no runs or every query were skipped.
    EXPECT_GT(compared, 0);
}
