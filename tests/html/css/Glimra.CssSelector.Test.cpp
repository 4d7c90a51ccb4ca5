/*
 * Checks the selector parser from text to the finished selector: which lists are accepted, how
 * compounds are linked, what their parts store, and how specificity and cascade order come out.
 * Most tests go through the parse helper, which tokenizes, parses and computes specificity, and
 * then inspect the resulting list, where an empty list stands for refusal. Two tests compare
 * against outside references, a JSON suite and the cssselect package. The last one feeds in
 * extreme sizes.
 */
#include "Glimra.CssSelector.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace Glimra::CssSelector;
using Glimra::StringId::IdToString;
using Glimra::StringId::UniversalId;

namespace {

// Flags default to strict parsing, and quirks to 0, which keeps the case of class and id names.
TGlimraCssSelectorList parse(const std::string& text, uint32_t flags = 0, int32_t quirks = 0) {
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        text, Glimra::CssParser::kBuildComponentValues);
    TGlimraCssSelectorList list = ParseSelectorList(tokens, flags, quirks);
    // Run on every selector here, so tests can compare Specificity without a step of their own.
    for (auto& selector : list)
        selector->CalcSpecificity();
    return list;
}

// From left to right after the leading 0: ids, then classes, attributes and pseudo-classes, then
// types and pseudo-elements. For example "#a.b c::before" gives 0,1,1,2.
std::string specificityText(const TGlimraSpecificity& s) {
    std::ostringstream out;
    out << s[0] << "," << s[1] << "," << s[2] << "," << s[3];
    return out.str();
}

} // namespace

TEST(GlimraCssSelectorTest, AcceptsAndRejectsLists) {
    // One bad selector empties a strict list, whereas kForgiving drops just that one. The
    // arguments of :is() and the list after "of" in :nth-child() are forgiving even in a strict
    // parse, but those of :not() are not. A trailing space is no combinator, so "div " is accepted
    // while "div >" is refused.
    const struct {
        const char* text;
        uint32_t flags;
        // The number of selectors that survive; 0 means the whole list was refused.
        size_t count;
    } cases[] = {
        {"a, b:hover", 0, 2},
        {"a, b:foo", 0, 0},
        {"a, b:foo", kForgiving, 1},
        {":is(a, b:foo)", 0, 1},
        {"div >", 0, 0},
        {"> p", 0, 0},
        {"div ~", 0, 0},
        {"div ", 0, 1},
        {"a,", 0, 0},
        {"", 0, 0},
        {"p::before:hover", 0, 1},
        {"p::first-line", 0, 0},
        {"p:before", 0, 1},
        {"p::before", kNoPseudoElements, 0},
        {"p::before, a", kNoPseudoElements | kForgiving, 1},
        {"p::before.x", 0, 0},
        {"#1", 0, 0},
        {"#a1", 0, 1},
        {":not(:foo)", 0, 0},
        {":is(:foo)", 0, 1},
        {":not(::before)", 0, 0},
        {":is(::before)", 0, 1},
        {":bogus(a)", 0, 0},
        {":HOVER", 0, 1},
        {"a:hover:foo", 0, 0},
        {".", 0, 0},
        {"a.", 0, 0},
        {"|a", 0, 1},
        {"*|*", 0, 1},
        {"ns|", 0, 0},
        {"[x=y z]", 0, 0},
        {"[x~y]", 0, 0},
        {"[x]", 0, 1},
        {"[]", 0, 0},
        {"[x=]", 0, 0},
        {"[x=1]", 0, 0},
        {"[x=y i s]", 0, 0},
        {"[ns|x='v' I]", 0, 1},
        {":nth-child(2n+)", 0, 0},
        {":nth-of-type(2n of a)", 0, 0},
        {":nth-child(2n of a, b:foo)", 0, 1},
        {":lang(en-US)", 0, 1},
        {"a b > c + d ~ e", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text, c.flags).size(), c.count);
    }
}

TEST(GlimraCssSelectorTest, ComputesSpecificityAndDynamicState) {
    // :is() and :not() count as their most specific argument, and :where() counts as nothing.
    // :nth-child() adds its "of" argument to its own 1, so "2n+1 of .a" gives 0,0,2,0. An argument
    // list emptied by forgiving adds 0.
    const struct {
        const char* text;
        const char* specificity;
        // True when a state such as :hover or :focus occurs anywhere, including left of a
        // combinator or inside :is() and :where(). Structural classes such as :first-child leave
        // it false.
        bool dynamic;
    } cases[] = {
        {".x", "0,0,1,0", false},
        {"*.x", "0,0,1,0", false},
        {"div.x", "0,0,1,1", false},
        {"#a.b c::before", "0,1,1,2", false},
        {":is(#a, .b) c", "0,1,0,1", false},
        {":where(#a) c", "0,0,0,1", false},
        {":not(.a, #b)", "0,1,0,0", false},
        {":nth-child(2n+1 of .a)", "0,0,2,0", false},
        {":nth-child(2n+1)", "0,0,1,0", false},
        {":is(:foo)", "0,0,0,0", false},
        {"a:hover", "0,0,1,1", true},
        {"a:hover b", "0,0,1,2", true},
        {":is(a:hover) b", "0,0,1,2", true},
        {":where(:focus)", "0,0,0,0", true},
        {":root:empty:first-child:lang(x)", "0,0,4,0", false},
        {":any-link", "0,0,1,0", true},
        {"[x][y=z]", "0,0,2,0", false},
        {"p:before", "0,0,0,2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraCssSelectorList list = parse(c.text);
        // An assertion that stops the test, because the lines below index the list and an empty
        // one has no first element.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(specificityText(list[0]->Specificity), c.specificity);
        EXPECT_EQ(list[0]->IsDynamic, c.dynamic);
    }
}

TEST(GlimraCssSelectorTest, LinksCompoundsRightToLeft) {
    const struct {
        const char* text;
        int32_t combinator;
    } cases[] = {{"div > p", '>'}, {"div  >  p", '>'}, {"div p", ' '}, {"div+p", '+'},
                 {"div ~p", '~'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraCssSelectorList list = parse(c.text);
        ASSERT_EQ(list.size(), 1u);
        // The list holds the rightmost compound, which owns the chain to its left. The combinator
        // sits on the right-hand side of its pair, so for "div > p" it is stored with p.
        const TGlimraCssSelector& p = *list[0];
        EXPECT_EQ(IdToString(p.Compound.TagId), "p");
        EXPECT_EQ(p.Combinator, c.combinator);
        ASSERT_TRUE(p.Left);
        EXPECT_EQ(IdToString(p.Left->Compound.TagId), "div");
        // The leftmost compound ends the chain with a null Left.
        EXPECT_FALSE(p.Left->Left);
    }
    // Type names are lowered, and an explicit "*|" stores the universal namespace. Without a
    // prefix the namespace is the empty name instead, so the two spellings remain distinguishable.
    TGlimraCssSelectorList list = parse("*|A.x");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Compound.NamespaceId, UniversalId());
    EXPECT_EQ(IdToString(list[0]->Compound.TagId), "a");
    list = parse(".x");
    EXPECT_EQ(list[0]->Compound.TagId, UniversalId());
    EXPECT_EQ(list[0]->Compound.NamespaceId, Glimra::StringId::EmptyNameId());
}

TEST(GlimraCssSelectorTest, LowersClassAndIdNamesOnlyInQuirksMode) {
    // Only the value 1 lowers the names; 2 behaves like 0 here.
    for (int32_t quirks : {0, 1, 2}) {
        SCOPED_TRACE(quirks);
        TGlimraCssSelectorList list = parse(".Foo#Bar", 0, quirks);
        ASSERT_EQ(list.size(), 1u);
        const auto& parts = list[0]->Compound.Parts;
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].Kind, kClass);
        EXPECT_EQ(parts[0].Value, quirks == 1 ? "foo" : "Foo");
        // The id and the text have to be made from the same spelling, so lowering must reach both.
        EXPECT_EQ(IdToString(parts[0].NameId), parts[0].Value);
        EXPECT_EQ(parts[1].Kind, kId);
        EXPECT_EQ(parts[1].Value, quirks == 1 ? "bar" : "Bar");
        EXPECT_EQ(IdToString(parts[1].NameId), parts[1].Value);
    }
}

TEST(GlimraCssSelectorTest, ReadsAttributeSelectors) {
    // Values of lang and type ignore case by default, and the flags i and s override the default.
    // When case is ignored the stored value is already lowered, so "EN" becomes "en"; otherwise it
    // is kept as written.
    const struct {
        const char* text;
        const char* name;
        // The first character of the operator, so "~=" is stored as '~'. A bare attribute name has
        // 0.
        int32_t op;
        const char* value;
        bool ignoreCase;
    } cases[] = {
        {"[lang=EN]", "lang", '=', "en", true},
        {"[data-x=EN]", "data-x", '=', "EN", false},
        {"[data-x=EN i]", "data-x", '=', "en", true},
        {"[type=a s]", "type", '=', "a", false},
        {"[TYPE=A]", "type", '=', "a", true},
        {"[ x ~= 'A b' ]", "x", '~', "A b", false},
        {"[x|=a]", "x", '|', "a", false},
        {"[x^=a]", "x", '^', "a", false},
        {"[x$=a]", "x", '$', "a", false},
        {"[x*=a]", "x", '*', "a", false},
        {"[title]", "title", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraCssSelectorList list = parse(c.text);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0]->Compound.Parts.size(), 1u);
        const TGlimraAttrSelector& part = list[0]->Compound.Parts[0];
        EXPECT_EQ(part.Kind, kAttribute);
        EXPECT_EQ(IdToString(part.NameId), c.name);
        EXPECT_EQ(part.Operator, c.op);
        EXPECT_EQ(part.Value, c.value);
        EXPECT_EQ(part.IgnoreCase, c.ignoreCase);
    }
    // The namespace prefix is lowered just like the attribute name.
    TGlimraCssSelectorList list = parse("[NS|x]");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(IdToString(list[0]->Compound.Parts[0].NamespaceId), "ns");
}

TEST(GlimraCssSelectorTest, StoresPseudoNamesWithTheirAliases) {
    // Aliases are stored under one name, so :where() carries the name of :is() although its
    // specificity differs; code that needs the difference cannot rely on NameId alone. The
    // single-colon :before is stored as a pseudo-element.
    const struct {
        const char* text;
        uint8_t kind;
        const char* name;
    } cases[] = {{":any-link", kPseudoClass, "link"},   {":focus-visible", kPseudoClass, "focus"},
                 {":where(a)", kPseudoClass, "is"},     {":NOT(a)", kPseudoClass, "not"},
                 {"::AFTER", kPseudoElement, "after"}, {":before", kPseudoElement, "before"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraCssSelectorList list = parse(c.text);
        ASSERT_EQ(list.size(), 1u);
        const TGlimraAttrSelector& part = list[0]->Compound.Parts.at(0);
        EXPECT_EQ(part.Kind, c.kind);
        EXPECT_EQ(IdToString(part.NameId), c.name);
    }
    // The argument of :lang() keeps its case and its surrounding spaces, so whoever reads Value
    // has to expect both.
    TGlimraCssSelectorList list = parse(":lang( en-US )");
    EXPECT_EQ(list[0]->Compound.Parts[0].Value, " en-US ");
    list = parse("a:hover b::before");
    // The search covers the whole chain, as :hover belongs to the left compound here, and it
    // ignores the case of the name. Without a name, any pseudo of the given kind matches.
    EXPECT_TRUE(ContainsPseudo(*list[0], kPseudoClass, "HOVER"));
    EXPECT_TRUE(ContainsPseudo(*list[0], kPseudoElement));
    EXPECT_FALSE(ContainsPseudo(*list[0], kPseudoClass, "focus"));
}

TEST(GlimraCssSelectorTest, ReadsAnPlusB) {
    // Space is allowed around the sign between the two terms but not after a leading sign, so "2n
    // - 1" is read and "+ 5" is refused. A number outside int32_t refuses the selector instead of
    // being clamped: 2147483648 is one too large, while -2147483648 just fits.
    const struct {
        const char* argument;
        bool valid;
        int32_t a;
        int32_t b;
    } cases[] = {
        {"odd", true, 2, 1},     {"EVEN", true, 2, 0},   {"-n+3", true, -1, 3},
        {"+ 5", false, 0, 0},    {"2n - 1", true, 2, -1}, {"n", true, 1, 0},
        {"3", true, 0, 3},       {"2n+", false, 0, 0},   {"-n", true, -1, 0},
        {" +n ", true, 1, 0},    {"2n+-1", false, 0, 0}, {"2147483648", false, 0, 0},
        {"-2147483648", true, 0, INT32_MIN},             {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        TGlimraCssSelectorList list = parse(std::string(":nth-child(") + c.argument + ")");
        ASSERT_EQ(list.size(), c.valid ? 1u : 0u);
        // A refused argument leaves the list empty, so there is no part to look at.
        if (!c.valid)
            continue;
        const TGlimraAttrSelector& part = list[0]->Compound.Parts.at(0);
        EXPECT_EQ(part.NthA, c.a);
        EXPECT_EQ(part.NthB, c.b);
    }
}

// Every row of the suite passes: the copy in use has no escaped "n" or "-", which this parser,
// reading the argument's source text back, would refuse.
TEST(GlimraCssSelectorTest, PassesTheAnPlusBSuite) {
    VELMORA_REQUIRE_TESTDATA("css-parsing-tests/An+B.json", path);
    std::string json = TestSupport::ReadFile(path);
    TJsonParser parser(json, 64);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    ASSERT_TRUE(root);
    // The suite is one flat array in which inputs and expected results alternate, hence the step
    // of two siblings. The loop ends when an input has no partner.
    for (const TJsonNode* input = root->FirstChild(); input && input->NextSibling();
         input = input->NextSibling()->NextSibling()) {
        const TJsonNode* expected = input->NextSibling();
        TGlimraCssSelectorList list = parse(":nth-child(" + input->Text + ")");
        // Refusal is written as "null", the same text used below for an expected result that is
        // not an array, so both outcomes compare as strings.
        std::string ours = "null";
        if (!list.empty()) {
            const TGlimraAttrSelector& part = list[0]->Compound.Parts.at(0);
            ours = "[" + std::to_string(part.NthA) + "," + std::to_string(part.NthB) + "]";
        }
        std::string theirs = "null";
        if (expected->Kind == jnArray)
            theirs = "[" + expected->FirstChild()->Text + "," +
                     expected->FirstChild()->NextSibling()->Text + "]";
        EXPECT_EQ(ours, theirs) << "An+B " << input->Text;
    }
}

TEST(GlimraCssSelectorTest, SortsIntoStableCascadeOrder) {
    TGlimraCssSelectorList list;
    // Specificity decides first, then Order, and full ties keep their sequence. The entries
    // therefore come out as 3, 3, 1, 5, 0: the id selector goes last despite having the lowest
    // Order.
    const struct {
        TGlimraSpecificity specificity;
        int32_t order;
    } entries[] = {{{0, 0, 1, 0}, 5}, {{0, 0, 0, 1}, 3}, {{0, 0, 1, 0}, 1}, {{0, 1, 0, 0}, 0},
                   {{0, 0, 0, 1}, 3}};
    for (const auto& e : entries) {
        list.push_back(std::make_unique<TGlimraCssSelector>());
        list.back()->Specificity = e.specificity;
        list.back()->Order = e.order;
    }
    // Sorting moves the owning pointers but not the selectors, so these addresses still identify
    // the two equal entries afterwards.
    const TGlimraCssSelector* firstOrder3 = list[1].get();
    const TGlimraCssSelector* secondOrder3 = list[4].get();
    SortSelectors(list);
    std::vector<int32_t> orders;
    for (const auto& selector : list)
        orders.push_back(selector->Order);
    EXPECT_EQ(orders, (std::vector<int32_t>{3, 3, 1, 5, 0}));
    EXPECT_EQ(list[0].get(), firstOrder3);
    EXPECT_EQ(list[1].get(), secondOrder3);
}

// python3-cssselect is the oracle; it knows neither :not() lists, "of S" nor attribute flags,
// so the corpus keeps to what it parses.
TEST(GlimraCssSelectorTest, SpecificityEqualsCssselect) {
    const std::string python = "/usr/bin/python3";
    std::string probe;
    // An exit code of 0 from the import shows that both the interpreter and the package are there.
    bool present = TestSupport::RunCommand({python, "-c", "import cssselect"}, &probe) == 0;
    VELMORA_REQUIRE_PACKAGE(present, "python3-cssselect is not installed");
    // Selectors are sent one per line and matched with the answers by position, so an entry must
    // not be empty or contain a line break. Each must also parse to exactly one selector.
    const std::vector<std::string> corpus = {
        "a", "*", "#a.b c::before", ":not(.a)", ":is(#a, .b) c", ":where(#a) c",
        ":nth-child(2n+1)", "li:nth-last-child(odd)", "*|a", "ns|a[ns|x]", "p:before",
        "a:hover > b + c ~ d", ":lang(en)", "ul li.x#y:first-child", "[href^='http']",
        "html body div#main > ul.nav li:nth-of-type(3) a[href]:hover::after",
        ":not(#x) :not(.y)", "a.b.c.d.e.f.g.h.i.j.k", "#a #b #c", ":root", "div:empty",
        ":where(.x) .y", "input[type=checkbox]:checked + label",
        "tr:nth-child(even) td", "p::after", ":not(a.b.c)", "*.a", "*|*.a", "|b",
    };
    std::string input;
    for (const std::string& selector : corpus)
        input += selector + "\n";
    // cssselect reports three numbers, and the script puts a 0 in front to match the four that
    // specificityText prints.
    const char* script =
        "import sys, cssselect\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if line:\n"
        "        s = cssselect.parse(line)[0].specificity()\n"
        "        print('0,%d,%d,%d' % s)\n";
    std::string output;
    ASSERT_EQ(TestSupport::RunCommand({python, "-c", script}, &output, input), 0);
    std::istringstream lines(output);
    for (const std::string& selector : corpus) {
        SCOPED_TRACE(selector);
        std::string expected;
        // If the output is too short, expected stays empty and the comparison below fails.
        std::getline(lines, expected);
        TGlimraCssSelectorList list = parse(selector);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(specificityText(list[0]->Specificity), expected);
    }
}

TEST(GlimraCssSelectorTest, SurvivesDeepNestingAndLongChains) {
    // The parentheses are never closed. Either outcome, one selector or none, is accepted; what
    // matters is that parsing 10000 levels returns at all.
    std::string nested;
    for (int i = 0; i < 10000; ++i)
        nested += ":is(";
    nested += "a";
    TGlimraCssSelectorList list = parse(nested);
    EXPECT_LE(list.size(), 1u);

    // This builds a chain of 200000 compounds linked through Left, so any walk or destructor that
    // recursed once per link would need that many stack frames.
    std::string chain;
    for (int i = 0; i < 200000; ++i)
        chain += "a ";
    list = parse(chain);
    ASSERT_EQ(list.size(), 1u);
    // The count is exact: a large number of types neither stops at a limit nor carries over into
    // the class column.
    EXPECT_EQ(list[0]->Specificity[3], 200000);
}
