/*
 * Checks how style sheet text becomes selectors, shared style blocks, media sets and font faces,
 * and how selectors are then indexed for lookup. ParseText may be called repeatedly and adds to
 * the same sheet. Finalize has to run before the index is queried, and ApplyMediaFeatures before a
 * media set is asked whether it matches. The helpers ask where a selector was filed and how many
 * selectors a piece of CSS leaves.
 */
#include "Glimra.Stylesheet.h"

#include "Glimra.StringId.h"

#include <gtest/gtest.h>

using Glimra::StringId::InternName;
using Glimra::StringId::StringToId;

namespace {

// Everything but the width is fixed, so two results from this helper can differ only because of
// the width.
TGlimraMediaValues screenValues(float width) {
    TGlimraMediaValues values;
    values.MediaType = 3;
    values.Width = width;
    values.Height = 600;
    values.ColorBits = 8;
    values.Resolution = 96;
    return values;
}

// Where the selector with the given order was filed.
std::string filedUnder(const TGlimraStylesheet& sheet, int32_t order) {
    // The lists are searched from id to class to tag to universal and the first hit is reported. A
    // sheet that was not finalized would give "nowhere".
    auto holds = [&](const TGlimraSelectorRefs& list) {
        for (const TGlimraCssSelector* s : list)
            if (s->Order == order)
                return true;
        return false;
    };
    for (const auto& [id, list] : sheet.IdIndex)
        if (holds(list))
            return "id " + Glimra::StringId::IdToString(id);
    for (const auto& [id, list] : sheet.ClassIndex)
        if (holds(list))
            return "class " + Glimra::StringId::IdToString(id);
    for (const auto& [id, list] : sheet.TagIndex)
        if (holds(list))
            return "tag " + Glimra::StringId::IdToString(id);
    return holds(sheet.Universal) ? "universal" : "nowhere";
}

size_t ruleCount(const std::string& css) {
    TGlimraStylesheet sheet;
    sheet.ParseText(css, "", 0, nullptr, true);
    return sheet.Selectors.size();
}

} // namespace

// One unknown pseudo-class discards the whole first rule, including its valid selector a. The
// dropped rule uses up no order number, so the next one starts at 0. An empty block is kept, with
// a style that has no properties.
TEST(GlimraStylesheetTest, DropsInvalidRulesWhole) {
    TGlimraStylesheet sheet;
    sheet.ParseText("a, b:foo { color: red } a { color: red } b { }", "", 0, nullptr, true);
    ASSERT_EQ(sheet.Selectors.size(), 2u);
    ASSERT_EQ(sheet.Styles.size(), 2u);
    EXPECT_EQ(sheet.Selectors[0]->Order, 0);
    EXPECT_EQ(sheet.Selectors[1]->Order, 1);
    EXPECT_EQ(sheet.Selectors[0]->Style, sheet.Styles[0].get());
    EXPECT_FALSE(sheet.Styles[0]->Properties().empty());
    EXPECT_TRUE(sheet.Styles[1]->Properties().empty());
    EXPECT_EQ(sheet.NextOrder, 2);
}

// The key is taken from the last compound, the one that must match the element itself: "#x.y p.z"
// goes under class z and not under id x. Within it an id beats a class and a class beats a tag,
// and .a.b uses its first class. Selectors with none of these end up in the universal list.
TEST(GlimraStylesheetTest, FilesEachSelectorUnderItsMostSelectiveKey) {
    TGlimraStylesheet sheet;
    sheet.ParseText("#x.y p.z {} p#x.y {} p:hover {} .a.b {} *:hover {} [title] {} ::before {} "
                    "div > P {}",
                    "", 0, nullptr, true);
    sheet.Finalize();
    EXPECT_TRUE(sheet.IsIndexed);
    const char* expected[] = {"class z",   "id x",      "tag p",     "class a",
                              "universal", "universal", "universal", "tag p"};
    for (int32_t order = 0; order < 8; ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(filedUnder(sheet, order), expected[order]);
    }
    const TGlimraSelectorRefs* tagP = sheet.SelectorsForTag(StringToId("p"));
    ASSERT_TRUE(tagP);
    ASSERT_EQ(tagP->size(), 2u);
    // Cascade order inside a key: "div > P" (0,0,0,2) before "p:hover" (0,0,1,1).
    EXPECT_EQ((*tagP)[0]->Order, 7);
    EXPECT_EQ((*tagP)[1]->Order, 2);
    EXPECT_TRUE(sheet.SelectorsForId(InternName("x")));
    // The name y occurs in two selectors but is the key of neither, so both lookups find nothing.
    EXPECT_FALSE(sheet.SelectorsForId(InternName("y")));
    EXPECT_FALSE(sheet.SelectorsForClass(InternName("y")));
    EXPECT_EQ(sheet.UniversalSelectors().size(), 3u);

    // Finalize again after more text rebuilds the index.
    sheet.ParseText("p {}", "", 0, nullptr, true);
    sheet.Finalize();
    // Two earlier selectors and the new one. A rebuild that did not clear the old index would
    // count the first two twice.
    EXPECT_EQ(sheet.SelectorsForTag(StringToId("p"))->size(), 3u);
}

// A nested block gets a set with the lists of all the blocks around it, so b carries both screen
// and the minimum width. That makes three sets (print, screen, and screen with the width) built
// from three lists. The @media without a block adds neither.
TEST(GlimraStylesheetTest, CombinesNestedMediaBlocks) {
    TGlimraStylesheet sheet;
    sheet.ParseText("@media print { a {} } "
                    "@media screen { @media (min-width: 600px) { b {} } } c {} @media screen;",
                    "", 0, nullptr, true);
    ASSERT_EQ(sheet.Selectors.size(), 3u);
    TGlimraMediaQueryListList* printSet = sheet.Selectors[0]->Media;
    TGlimraMediaQueryListList* innerSet = sheet.Selectors[1]->Media;
    ASSERT_TRUE(printSet && innerSet);
    EXPECT_EQ(printSet->Lists().size(), 1u);
    EXPECT_EQ(innerSet->Lists().size(), 2u);
    EXPECT_FALSE(sheet.Selectors[2]->Media);
    EXPECT_EQ(sheet.MediaSets.size(), 3u);
    EXPECT_EQ(sheet.MediaLists.size(), 3u);

    sheet.ApplyMediaFeatures(screenValues(800));
    EXPECT_FALSE(printSet->IsMatched());
    EXPECT_TRUE(innerSet->IsMatched());
    // At 500 pixels the screen list still matches, but the minimum of 600 does not, and one
    // failing list is enough to switch the set off.
    sheet.ApplyMediaFeatures(screenValues(500));
    EXPECT_FALSE(innerSet->IsMatched());

    // A change counts only if it alters the result of a query in the sheet. Going from 500 to 800
    // crosses the limit of 600, while 700 to 800 does not, and no query here asks for the colour
    // scheme.
    EXPECT_TRUE(sheet.MediaChanged(screenValues(500), screenValues(800)));
    EXPECT_FALSE(sheet.MediaChanged(screenValues(700), screenValues(800)));
    TGlimraMediaValues dark = screenValues(800);
    dark.ColorScheme = 1;
    EXPECT_FALSE(sheet.MediaChanged(screenValues(800), dark));
}

// The sheet takes ownership of the set and hands back a plain pointer, which later ParseText calls
// may use as the outer condition. Both parses share it, so only the nested @media adds a set and a
// list.
TEST(GlimraStylesheetTest, AdoptsAGuardingMediaSetOnce) {
    TGlimraStylesheet sheet;
    auto set = std::make_unique<TGlimraMediaQueryListList>();
    set->Add(Glimra::MediaQuery::ParseMediaQueryList("screen"));
    TGlimraMediaQueryListList* adopted = sheet.AdoptMediaSet(std::move(set));
    sheet.ParseText("a {} @media (min-width: 1px) { b {} }", "", 0, adopted, true);
    sheet.ParseText("c {}", "", 0, adopted, true);
    EXPECT_EQ(sheet.MediaSets.size(), 2u);
    EXPECT_EQ(sheet.MediaLists.size(), 2u);
    ASSERT_EQ(sheet.Selectors.size(), 3u);
    EXPECT_EQ(sheet.Selectors[0]->Media, adopted);
    EXPECT_EQ(sheet.Selectors[1]->Media->Lists().size(), 2u);
    EXPECT_EQ(sheet.Selectors[2]->Media, adopted);
}

// A condition that is false and one that does not parse both drop the block. Mixing "and" with
// "or" needs brackets: "(display: flex) and (x: y) or (z: w)" is refused, while "((display: flex)
// or (foo: bar))" holds. A custom property accepts any value here.
TEST(GlimraStylesheetTest, EvaluatesSupportsConditions) {
    const struct {
        const char* condition;
        bool kept;
    } cases[] = {
        {"(display: flex)", true},
        {"not (foo: bar)", true},
        {"not (display: flex)", false},
        {"(display: flex) and (foo: bar)", false},
        {"(a: b) or (display: grid)", true},
        {"(display: flex) and (x: y) or (z: w)", false},
        {"(display: flex) AND (color: red)", true},
        {"(display: flex) (color: red)", false},
        {"(display: flex) and", false},
        {"selector(a > b)", true},
        {"selector(a:foo)", false},
        {"SELECTOR(p::before)", true},
        {"(display: banana)", false},
        {"(--custom: anything)", true},
        {"((display: flex) or (foo: bar))", true},
        {"(( ))", false},
        {"( )", false},
        {"", false},
        {"display: flex", false},
        {"not selector(a)", false},
        {"not", false},
        {"foo(display: flex)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(ruleCount(std::string("@supports ") + c.condition + " { a {} }"),
                  c.kept ? 1u : 0u);
    }
    // Two thousand open brackets must end in a refusal and not in exhausted stack space.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "(";
    EXPECT_EQ(ruleCount("@supports " + deep + " { a {} }"), 0u);
}

// The count shows which blocks are entered. Rules inside @layer and @media are collected, whereas
// the from and to of @keyframes are no selectors and an unknown at-rule takes its content with it.
// At-rule names are matched without regard to case.
TEST(GlimraStylesheetTest, HandlesOtherAtRules) {
    const struct {
        const char* css;
        size_t selectors;
    } cases[] = {
        {"@layer base { a {} }", 1},
        {"@layer base;", 0},
        {"@layer { @media screen { a {} } b {} }", 2},
        {"@import url(x.css); a {}", 1},
        {"@charset \"utf-8\"; a {}", 1},
        {"@keyframes k { from { color: red } to { color: blue } }", 0},
        {"@unknown { a {} }", 0},
        {"@MEDIA screen { a {} }", 1},
        {"@font-face { font-family: x; src: url(x.ttf) }", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(ruleCount(c.css), c.selectors);
    }
}

TEST(GlimraStylesheetTest, CollectsFontFacesOnlyWithARegistry) {
    const std::string css = "@font-face { font-family: 'A'; src: url(a.ttf) } "
                            "@font-face { font-family: B } "
                            "@media screen { @font-face { font-family: C; src: url(c.ttf) } }";
    TGlimraStylesheet without;
    without.ParseText(css, "http://x.test/", 0, nullptr, true);
    EXPECT_TRUE(without.Selectors.empty());

    // The sheet only points to the registry, so the registry is declared first and outlives it.
    TGlimraFontFaceRegistry registry;
    TGlimraStylesheet sheet;
    sheet.FontFaces = &registry;
    sheet.ParseText(css, "http://x.test/", 0, nullptr, true);
    // B is left out because it has no src. C is registered although it stands inside @media and no
    // media values have been applied.
    ASSERT_EQ(registry.size(), 2u);
    EXPECT_EQ(registry[0]->Family, "A");
    EXPECT_EQ(registry[0]->BaseUrl, "http://x.test/");
    EXPECT_EQ(registry[1]->Family, "C");
}

// The 1 turns quirks mode on, in which class names ignore case: .Foo is filed under foo, and a
// lookup with the original spelling finds nothing.
TEST(GlimraStylesheetTest, PassesQuirksModeAndBaseUrlOn) {
    TGlimraStylesheet sheet;
    sheet.ParseText(".Foo { color: red }", "", 1, nullptr, true);
    sheet.Finalize();
    EXPECT_TRUE(sheet.SelectorsForClass(InternName("foo")));
    EXPECT_FALSE(sheet.SelectorsForClass(InternName("Foo")));
}
