/*
 * Pins the ASCII text helpers with literal inputs and exact results. The larger tests walk tables
 * whose rows pair arguments with one expected outcome, and SCOPED_TRACE names the failing row.
 * Positions count from 1, and case folding leaves bytes outside A to Z alone.
 */
#include "Glimra.TextUtils.h"

#include <gtest/gtest.h>

using namespace Glimra::TextUtils;

TEST(GlimraTextUtilsTest, TrimAndCaseFolding) {
    EXPECT_EQ(TrimChars(" \t a b \t ", " \t"), "a b");
    EXPECT_EQ(TrimChars("xxxx", "x"), "");
    EXPECT_EQ(TrimChars("", "x"), "");
    EXPECT_EQ(LowerAscii("AbC\xC3\x89Z"), "abc\xC3\x89z");
    EXPECT_EQ(LowerAsciiChar('Q'), 'q');
    EXPECT_EQ(LowerAsciiChar('@'), '@');
    EXPECT_EQ(LowerAsciiChar('['), '[');
    EXPECT_TRUE(SameTextAscii("Color", "cOLOR"));
    EXPECT_FALSE(SameTextAscii("Color", "Colors"));
    EXPECT_FALSE(SameTextAscii("\xC3\x89", "\xC3\xA9"));
    // Only the first argument is folded; the second must already be lower case, so the swapped
    // call fails.
    EXPECT_TRUE(EqualsLowerAscii("DIV", "div"));
    EXPECT_FALSE(EqualsLowerAscii("div", "DIV"));
}

TEST(GlimraTextUtilsTest, MatchAtAndCompareAt) {
    // Negative positions count back from the end: in "abcdef" -1 is f, -3 starts def, and -7 is
    // out of range even for an empty word. Position 7, one past the end, still accepts the empty
    // word; 8 does not.
    const struct {
        const char* text;
        int32_t position;
        const char* word;
        bool match;
    } cases[] = {
        {"abcdef", 1, "abc", true},   {"abcdef", 4, "def", true},  {"abcdef", 5, "def", false},
        {"abcdef", 0, "", true},      {"abcdef", 0, "f", false},   {"abcdef", -3, "def", true},
        {"abcdef", -1, "f", true},    {"abcdef", -6, "abcdef", true}, {"abcdef", -7, "", false},
        {"abcdef", 7, "", true},      {"abcdef", 8, "", false},    {"", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.position) + " " + c.word);
        EXPECT_EQ(MatchAt(c.text, c.position, c.word), c.match);
    }
    // Position 6 and length 4 select exactly auto. Length 3 selects aut, and from 8 only two
    // characters are left, so both of those fail.
    EXPECT_TRUE(CompareAt("none;auto;inherit", 6, 4, "auto"));
    EXPECT_FALSE(CompareAt("none;auto;inherit", 6, 3, "auto"));
    EXPECT_FALSE(CompareAt("none;auto", 8, 4, "auto"));
}

TEST(GlimraTextUtilsTest, KeywordLists) {
    // -5 is the caller's own value for a miss. An empty item still takes up an index, so b in a;;b
    // is 2, yet the empty word is not found there.
    const struct {
        const char* word;
        const char* list;
        int32_t index;
    } cases[] = {
        {"none", "none;hidden;dotted", 0}, {"dotted", "none;hidden;dotted", 2},
        {"Dotted", "none;hidden;dotted", -5}, {"dot", "none;hidden;dotted", -5},
        {"", "a;;b", -5},                 {"b", "a;;b", 2},
        {"a", "", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " in " + c.list);
        EXPECT_EQ(IndexInList(c.word, c.list, -5, ';'), c.index);
        EXPECT_EQ(InList(c.word, c.list, ';'), c.index >= 0);
    }
}

TEST(GlimraTextUtilsTest, FindClosingCountsNesting) {
    // The bracket at 2 opens the outer level and the one at 4 an inner one, so the ) at 6 is
    // passed over and 8 is returned. 0 means no match, also for a start outside the text.
    EXPECT_EQ(FindClosing("f(a(b)c)d", 2, '(', ')'), 8);
    EXPECT_EQ(FindClosing("f(a(b)c", 2, '(', ')'), 0);
    EXPECT_EQ(FindClosing("(x)", 4, '(', ')'), 0);
    EXPECT_EQ(FindClosing("(x)", 0, '(', ')'), 0);
}

TEST(GlimraTextUtilsTest, SplitTokensKeepsQuotedRuns) {
    // Dropped delimiters vanish and never yield empty items, kept ones become items themselves. A
    // quoted or bracketed run hides delimiters until it closes, or up to the end of the text if it
    // never does.
    const struct {
        const char* name;
        const char* text;
        const char* dropped;
        const char* kept;
        const char* quotes;
        std::vector<std::string> items;
    } cases[] = {
        {"two spaces", "one  two", " \n\r\t\f", "", "\"", {"one", "two"}},
        {"leading and trailing", "  one two  ", " ", "", "\"", {"one", "two"}},
        {"quoted spaces", "a \"b c\" d", " ", "", "\"", {"a", "\"b c\"", "d"}},
        {"quote inside a token", "x\"b c\"y z", " ", "", "\"", {"x\"b c\"y", "z"}},
        {"unterminated quote", "a \"b c d", " ", "", "\"", {"a", "\"b c d"}},
        {"comma list", "a,\"b,c\",,d,", ",", "", "\"", {"a", "\"b,c\"", "d"}},
        {"kept delimiters", "a+b + c", " ", "+", "", {"a", "+", "b", "+", "c"}},
        {"brackets", "f(a, g(b, c)), d", ", ", "", "(", {"f(a, g(b, c))", "d"}},
        {"unclosed bracket", "f(a, b", ", ", "", "(", {"f(a, b"}},
        {"no delimiters", "a b", "", "", "\"", {}},
        {"empty", "", " ", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> items;
        SplitTokens(c.text, items, c.dropped, c.kept, c.quotes);
        EXPECT_EQ(items, c.items);
    }
}

TEST(GlimraTextUtilsTest, LeadingNumbersAndLegacyColors) {
    EXPECT_EQ(LeadingDigits("12px"), "12");
    EXPECT_EQ(LeadingDigits("123"), "123");
    EXPECT_EQ(LeadingDigits("px12"), "");
    EXPECT_EQ(LeadingNumber("1.5em"), "1.5");
    EXPECT_EQ(LeadingNumber(".5"), ".5");
    // Three hex digits become three bytes of the same value, not doubled digits: abc gives 0a0b0c,
    // where CSS shorthand means aabbcc. The rows without three or six bare hex digits are only
    // trimmed.
    const struct {
        const char* text;
        const char* normalized;
    } colors[] = {
        {"  ff0000\t", "#ff0000"}, {"abc", "#0a0b0c"}, {"f00", "#0f0000"},
        {"red", "red"},            {" 12345 ", "12345"}, {"#abc", "#abc"},
        {"abg", "abg"},            {"", ""},
    };
    for (const auto& c : colors) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NormalizeLegacyColor(c.text), c.normalized);
    }
}
