/*
 * Feeds short CSS strings through the tokenizer and parser and checks the resulting rules,
 * declarations and component values. Most checks go through text: small helpers flatten a parse
 * result into one string, so a case is an input beside its expected rendering. Rule tests parse a
 * flat token list, while declaration tests run on flat tokens and on nested component values and
 * expect the same answer from both. The last tests cover the list helpers, the check of custom
 * property values, and very large input that must not exhaust the stack.
 */
#include "Glimra.CssParser.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Glimra::CssParser;
using namespace Glimra::CssTokenizer;

namespace {

// Start 0 and count -1 take the whole list; the last argument leaves out the extra spaces between
// tokens that ToText(true) adds.
std::string text(const TGlimraCssTokenList& tokens) { return TokensToText(tokens, 0, -1, false); }

// Gives one line per rule, with the prelude in brackets so that its spaces stay visible: "@import
// 'x'" becomes "@import [ 'x'] no-block".
std::string describeRules(const TGlimraCssRawRuleList& rules) {
    std::string out;
    for (const auto& rule : rules) {
        out += rule->IsAtRule ? "@" + rule->Name : std::string("qualified");
        out += " [" + text(rule->Prelude) + "]";
        // A null block and an empty one have to look different: "a{}" ends in "{}", while an
        // at-rule ended by ";" or by the end of input has no block at all.
        out += rule->Block ? " " + rule->Block->ToText(false) : std::string(" no-block");
        out += "\n";
    }
    return out;
}

// Counts functions and blocks on the deepest path: a plain token gives 0 and "f([b])" gives 2. It
// recurses once per level, so it relies on the parser's depth cap to stay shallow itself.
int nestingDepth(const TGlimraCssToken& token) {
    int depth = 0;
    for (const auto& child : token.Children)
        depth = std::max(depth, nestingDepth(*child));
    return token.IsFunctionOrBlock() ? depth + 1 : depth;
}

} // namespace

TEST(GlimraCssParserTest, RuleLists) {
    const struct {
        const char* css;
        // At top level "<!--" and "-->" are dropped. Elsewhere they are ordinary tokens, so the
        // first joins the prelude of "a" and the last starts a rule that never gets a block and
        // vanishes.
        bool topLevel;
        // The end of input closes an open block, so "a{color:red" still gives a rule. It also ends
        // an at-rule without a block, but a qualified rule that reaches the end without a block is
        // dropped, as "a" shows. A stray "}" at top level becomes part of the next prelude.
        const char* rules;
    } cases[] = {
        {"<!-- a{} -->", true, "qualified [a] {}\n"},
        {"<!-- a{} -->", false, "qualified [<!-- a] {}\n"},
        {"a{color:red", true, "qualified [a] {color:red}\n"},
        {"a", true, ""},
        {"@import 'x'", true, "@import [ 'x'] no-block\n"},
        {"@import 'x'; b {}", true, "@import [ 'x'] no-block\nqualified [b ] {}\n"},
        {"@media screen{}", true, "@media [ screen] {}\n"},
        {"@MEDIA x { a { } }", true, "@MEDIA [ x ] { a { } }\n"},
        {"a { } } b { }", true, "qualified [a ] { }\nqualified [} b ] { }\n"},
        {"f(x{) {}", true, ""}, // the "{" inside f( swallows the rest
        {"  ", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(describeRules(ParseRuleList(Tokenize(c.css), c.topLevel)), c.rules);
    }
}

TEST(GlimraCssParserTest, DeclarationLists) {
    const struct {
        const char* css;
        // One "name=value" line per declaration, with "!" added when it is important. Names are
        // lowercased except those starting with "--", and values keep their case. "!important"
        // counts only at the end of the value: followed by "y" it stays in the text.
        const char* declarations;
        // "& > b {...}" becomes a nested rule, but "b {...}" starts like a declaration and is
        // discarded up to the next ";". That takes "color: red" with it, so only the width
        // survives. An at-rule ends at its block, so "c: d" right after it is kept.
        const char* nested;
    } cases[] = {
        {"color: red !IMPORTANT ; --x: 1; margin", "color=red!\n--x=1\n", ""},
        {"COLOR: Red", "color=Red\n", ""},
        {"--Main: 1", "--Main=1\n", ""},
        {"a: !important", "a=!\n", ""},
        {"a: important", "a=important\n", ""},
        {"a: x ! important", "a=x!\n", ""},
        {"a: x !important y", "a=x !important y\n", ""},
        {"a:;b:2", "a=\nb=2\n", ""},
        {"color: red; & > b { color: blue }", "color=red\n", "qualified [& > b ] { color: blue }\n"},
        {"b { color: blue } color: red; width: 1px", "width=1px\n", ""},
        {"@media x { a: b } c: d", "c=d\n", "@media [ x ] { a: b }\n"},
        {"12: x; y: f(a;b); z: 3", "y=f(a;b)\nz=3\n", ""},
        {"a: {x;y}; b: 1", "a={x;y}\nb=1\n", ""},
        {"A /**/ : b ; c d: e; f: ; g:h", "a=b\nf=\ng=h\n", ""},
        {"x: rgb(1, 2; 3) 4 ! important; y: [a;b] 2", "x=rgb(1, 2; 3) 4!\ny=[a;b] 2\n", ""},
        {"a: 1 2 3 4 5 6 7 8 9 10 11 12", "a=1 2 3 4 5 6 7 8 9 10 11 12\n", ""},
    };
    // Flat tokens and component values, read from a kept list or moved out of it.
    for (const auto& c : cases) {
        // The two halves of way are independent: 0 and 1 use flat tokens, 2 and 3 component
        // values; even ways read a const list, odd ways move it.
        for (int way = 0; way < 4; ++way) {
            SCOPED_TRACE(std::string(c.css) + " way " + std::to_string(way));
            TGlimraCssTokenList tokens = ParseComponentValueList(
                c.css, way < 2 ? 0 : kBuildComponentValues);
            // Taken before parsing, because the const overload must leave the caller's tokens as
            // they were.
            const std::string before = TokensToText(tokens, 0, -1, true);
            TGlimraCssRawDeclarationList declarations;
            TGlimraCssRawRuleList nested;
            if (way % 2 == 0) {
                // as_const selects the reading overload; a plain non-const argument would not
                // state which of the two is under test.
                ParseDeclarationList(std::as_const(tokens), declarations, nested);
                EXPECT_EQ(TokensToText(tokens, 0, -1, true), before);
            } else {
                ParseDeclarationList(std::move(tokens), declarations, nested);
                EXPECT_TRUE(tokens.empty());
            }
            std::string out;
            for (const auto& d : declarations)
                out += d.Name + "=" + text(d.Value) + (d.Important ? "!" : "") + "\n";
            EXPECT_EQ(out, c.declarations);
            EXPECT_EQ(describeRules(nested), c.nested);
        }
    }
}

TEST(GlimraCssParserTest, DeepNestingIsCutAt256Levels) {
    // The "x" shows where skipping stops: had the parser lost count of the closers beyond the cap,
    // it would end up inside the block or extra ")" tokens would precede it.
    std::string css = std::string(300, '(') + std::string(300, ')') + "x";
    TGlimraCssTokenList values = ParseComponentValueList(css, kBuildComponentValues);
    ASSERT_EQ(values.size(), 2u);
    // 256 levels plus the block at which the parser stops descending. That block is kept but left
    // empty, so of the 300 opened here the inner 43 are gone.
    EXPECT_EQ(nestingDepth(*values[0]), 257);
    const TGlimraCssToken* innermost = values[0].get();
    while (!innermost->Children.empty())
        innermost = innermost->Children[0].get();
    EXPECT_EQ(innermost->Kind, kParenBlock);
    EXPECT_EQ(values[1]->Kind, kIdent);

    // The same with functions and mixed brackets: the skipped part ends at its own closer.
    css = "";
    // Even steps open "[" and odd ones "f(". The closers are added in reverse from 259, so each
    // bracket meets its own kind.
    for (int i = 0; i < 260; ++i)
        css += i % 2 ? "f(" : "[";
    for (int i = 259; i >= 0; --i)
        css += i % 2 ? ")" : "]";
    css += ";";
    values = ParseComponentValueList(css, kBuildComponentValues);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(nestingDepth(*values[0]), 257);
    EXPECT_EQ(values[1]->Kind, ';');
}

TEST(GlimraCssParserTest, ComponentValuesAndText) {
    TGlimraCssTokenList values =
        ParseComponentValueList("a f( 1 , [b] ) {c} ) url(x)", kBuildComponentValues);
    std::string kinds;
    for (const auto& v : values)
        kinds += std::to_string(v->Kind) + " ";
    // Kinds in source order. A single-character token has its character code as its kind, so 32 is
    // a space and 41 the ")" that closes nothing and stays an ordinary token. The negative kinds
    // belong to "a", "f(...)", "{c}" and "url(x)".
    EXPECT_EQ(kinds, "-20 32 -100 32 -223 32 41 32 -14 ");
    EXPECT_EQ(values[2]->Name, "f");
    EXPECT_EQ(TokensToText(values, 0, -1, false), "a f( 1 , [b] ) {c} ) url(x)");
    // With true, one space goes between neighbouring children. The input's own space tokens
    // remain, so "1" and "," end up three spaces apart.
    EXPECT_EQ(values[2]->ToText(true), "f(  1   ,   [b]  )");

    TGlimraCssTokenList trimmed = ParseComponentValueList(
        " a  f( 1 , 2 ) ", kBuildComponentValues | kRemoveWhitespace,
        [](const TGlimraCssToken* before, const TGlimraCssToken* after) {
            // Returning true keeps the whitespace token. A neighbour is null at either end of a
            // list, including the child list of a function, which is why the space after "f(" goes
            // while the one before "f" stays.
            return before && after && before->Kind != ',' && after->Kind != ',';
        });
    EXPECT_EQ(TokensToText(trimmed, 0, -1, false), "a  f(1,2)");
    // Without a callback every whitespace token is removed, even the one separating "a" from "f(".
    TGlimraCssTokenList all = ParseComponentValueList(" a  f( 1 , 2 ) ", 3);
    EXPECT_EQ(TokensToText(all, 0, -1, false), "af(1,2)");

    // Long lists take the rebuilding path; the decisions use the unchanged neighbours.
    std::string longCss;
    for (int i = 0; i < 60; ++i)
        longCss += "a , ";
    TGlimraCssTokenList longList = ParseComponentValueList(
        longCss, 3, [](const TGlimraCssToken* before, const TGlimraCssToken* after) {
            return before && after && before->Kind == kIdent && after->Kind == ',';
        });
    // Each round yields four tokens and keeps three: the space between "a" and "," stays, while
    // the one after "," is removed.
    EXPECT_EQ(longList.size(), 60u * 3);
    EXPECT_EQ(TokensToText(longList, 0, 3, false), "a ,");
}

TEST(GlimraCssParserTest, ListUtilities) {
    TGlimraCssTokenList tokens = Tokenize("a, b");
    // Whitespace after a comma stays in the following group. The number of groups is the number of
    // commas plus one, so a trailing comma adds an empty group and an empty list still gives one.
    auto groups = SplitByComma(tokens);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[0][0]->Name, "a");
    ASSERT_EQ(groups[1].size(), 2u);
    EXPECT_EQ(groups[1][0]->Kind, kWhitespace);
    EXPECT_EQ(groups[1][1]->Name, "b");
    EXPECT_EQ(SplitByComma(Tokenize("a,")).size(), 2u);
    EXPECT_EQ(SplitByComma(Tokenize("a,"))[1].size(), 0u);
    EXPECT_EQ(SplitByComma(TGlimraCssTokenList()).size(), 1u);

    tokens = Tokenize("  a b c  ");
    // A negative index counts back from the end, and out of range in either direction gives null.
    EXPECT_EQ(TokenAt(tokens, -1)->Kind, kWhitespace);
    EXPECT_EQ(TokenAt(tokens, 1)->Name, "a");
    EXPECT_EQ(TokenAt(tokens, 99), nullptr);
    EXPECT_EQ(TokenAt(tokens, -99), nullptr);
    size_t index = 0;
    // The result tells whether the index moved, so a second call standing on "a" returns false and
    // leaves it at 1.
    EXPECT_TRUE(SkipWhitespace(tokens, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(SkipWhitespace(tokens, index));
    TrimWhitespace(tokens);
    EXPECT_EQ(text(tokens), "a b c");
    // "a b c" is five tokens, so -2 is the space before "c", and the count of 99 is cut to the two
    // tokens left.
    DeleteTokens(tokens, -2, 99);
    EXPECT_EQ(text(tokens), "a b");
    // A start past the end and a count of zero both leave the list unchanged.
    DeleteTokens(tokens, 9, 1);
    DeleteTokens(tokens, 0, 0);
    EXPECT_EQ(text(tokens), "a b");
    DeleteTokens(tokens, 1, 1);
    EXPECT_EQ(text(tokens), "ab");

    TGlimraCssTokenList copy;
    TGlimraCssTokenList source = ParseComponentValueList("f(a [b])", kBuildComponentValues);
    CopyTokens(source, copy);
    // The second call appends to the target instead of replacing it.
    CopyTokens(source, copy);
    EXPECT_EQ(text(copy), "f(a [b])f(a [b])");
    // The copy is deep: nested children are new objects, not shared with the source.
    EXPECT_NE(copy[0]->Children[0].get(), source[0]->Children[0].get());
}

TEST(GlimraCssParserTest, ValidCustomPropertyValues) {
    const struct {
        const char* css;
        // Index of the first token to check. "; a" passes from 1 because the ";" lies before it,
        // and "a" fails from 1 because nothing is left.
        size_t start;
        // ";" and "!" spoil a value only outside brackets, so "foo(a;b)" and "[!]" pass. An empty
        // function fails even when nested, as g() does.
        bool valid;
    } cases[] = {
        {"", 0, false},       {"a", 1, false},           {"a ! b", 0, false},
        {"a;b", 0, false},    {"foo()", 0, false},       {"foo(a;b)", 0, true},
        {"[!]", 0, true},     {"x ]", 0, false},         {"f(a, g())", 0, false},
        {"'a\n", 0, false},   {"url(a b)", 0, false},    {"{ ( a ) }", 0, true},
        {"; a", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        TGlimraCssTokenList values = ParseComponentValueList(c.css, kBuildComponentValues);
        EXPECT_EQ(IsValidValue(values, c.start), c.valid);
    }
}

// Ten megabytes of hostile input: the depth cap keeps recursion at 256 levels and the skipped
// part is scanned once.
TEST(GlimraCssParserTest, TenMegabytesOfOpenBracketsOrAnOpenComment) {
    const size_t size = 10 * 1024 * 1024;
    std::string brackets(size, '(');
    TGlimraCssTokenList values = ParseComponentValueList(brackets, kBuildComponentValues);
    // Nothing closes the brackets, so the end of input does, and the whole string becomes one
    // value.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(nestingDepth(*values[0]), 257);
    values.clear();
    brackets.resize(size / 10);
    // The flat token list holds no "{", so the single qualified rule runs to the end and is
    // dropped.
    EXPECT_TRUE(ParseRuleList(Tokenize(brackets), true).empty());

    std::string comment = "a /*" + std::string(size, '*');
    // The unclosed comment extends to the end of input and leaves no token, so only "a" and the
    // space remain.
    EXPECT_EQ(Tokenize(comment).size(), 2u);
}
