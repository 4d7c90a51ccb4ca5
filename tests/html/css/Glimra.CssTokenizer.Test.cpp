/*
 * Checks the CSS tokenizer against results written out by hand. The table test runs Tokenize on
 * each input and passes the list through describe, so one string states the kinds, values and
 * order of the tokens together. The other tests look at what that string leaves out: the raw
 * source slice of a token, exact float conversion, joining tokens back into text, lower-cased
 * names, and reading token by token past the end.
 */
#include "Glimra.CssTokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Glimra::CssTokenizer;

namespace {

// One line per token: kind, then the fields that kind uses.
std::string describe(const TGlimraCssTokenList& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        if (!out.empty())
            out += " | ";
        // Formatted for every token, although the numeric kinds alone print it. %g drops a
        // trailing ".0", so the value of 1.0em prints as 1 and the IsFloat prefix is what tells it
        // from 1em.
        char number[32];
        std::snprintf(number, sizeof number, "%g", double(t->Number));
        switch (t->Kind) {
        case kIdent:
            out += "ident " + t->Name;
            break;
        case kFunction:
            out += "function " + t->Name;
            break;
        case kAtKeyword:
            out += "at " + t->Name;
            break;
        case kHash:
            out += std::string(t->IsIdHash ? "id-hash " : "hash ") + t->Name;
            break;
        case kString:
            out += "string " + t->Name;
            break;
        case kBadString:
            out += "bad-string";
            break;
        case kUrl:
            out += "url " + t->Name;
            break;
        case kBadUrl:
            out += "bad-url";
            break;
        case kNumber:
            // The std::string wrapper is needed: without it the line would add a pointer to a char
            // array, which does not compile.
            out += std::string(t->IsFloat ? "float " : "int ") + number;
            break;
        case kPercentage:
            out += std::string(t->IsFloat ? "float% " : "pct ") + number;
            break;
        case kDimension:
            out += std::string(t->IsFloat ? "float-dim " : "dim ") + number + " " + t->Name;
            break;
        case kCDO:
            out += "CDO";
            break;
        case kCDC:
            out += "CDC";
            break;
        case kWhitespace:
            out += "ws";
            break;
        // A delimiter has its character code as its kind, so ")" prints as "delim 41". An end
        // token in the list would also land here, so the empty row at the end of the table shows
        // that Tokenize adds none.
        default:
            out += "delim " + std::to_string(t->Kind);
        }
    }
    return out;
}

} // namespace

TEST(GlimraCssTokenizerTest, TokenTable) {
    // Some rows show a rule by what is left over. In 'ab\ncd' the line feed ends the bad string
    // but stays as whitespace, and the last quote opens an empty string that the end of input
    // closes. In "1e+" no digit follows the exponent, so e becomes the unit and + a delimiter. An
    // escape swallows one space after it, so "\41 B" is one identifier and "\41  B" is two.
    const struct {
        // A std::string rather than a char pointer, because two rows hold a zero byte and give
        // their length explicitly; a pointer would end the text there.
        std::string css;
        // Where a letter follows a hex escape the literal is split, as in "\xBD" "b", because a
        // hex escape takes in all the hex digits after it and b would become part of the number.
        const char* tokens;
    } cases[] = {
        {"a/**/b", "ident a | ident b"},
        {"a /* open", "ident a | ws"},
        {"'ab\ncd'", "bad-string | ws | ident cd | string "},
        {"\"open", "string open"},
        {"'a\\\nb\\'c\\", "string ab'c"},
        {"url(  'x.png' )", "function url | ws | string x.png | ws | delim 41"},
        {"url( x.png )", "url x.png"},
        {"url(x y)", "bad-url"},
        {"url(x y) z", "bad-url | ws | ident z"},
        {"URL(x)", "url x"},
        {"url(a\\)b)", "url a)b"},
        {"url(a(b)", "bad-url"},
        {"url(open", "url open"},
        {"uRl(\"q\")", "function uRl | string q | delim 41"},
        {"#1a", "hash 1a"},
        {"#a1", "id-hash a1"},
        {"#-x #--x #-1", "id-hash -x | ws | id-hash --x | ws | hash -1"},
        {"#", "delim 35"},
        {"1e3", "float 1000"},
        {"1e", "dim 1 e"},
        {"1e+", "dim 1 e | delim 43"},
        {"3.px", "int 3 | delim 46 | ident px"},
        {"+.5", "float 0.5"},
        {"-.5e-1", "float -0.05"},
        {"50%", "pct 50"},
        {"2.5%", "pct 2.5"},
        {"10px", "dim 10 px"},
        {"1.0em", "float-dim 1 em"},
        {"1e31 9e30 -1e31 1e-61", "float 1e+30 | ws | float 1e+30 | ws | float -1e+30 | ws | float 0"},
        {"-0", "int 0"},
        {"-->", "CDC"},
        {"--x", "ident --x"},
        {"-x", "ident -x"},
        {"- x", "delim 45 | ws | ident x"},
        {"-\\41", "ident -A"},
        {"<!--", "CDO"},
        {"<!-", "delim 60 | delim 33 | delim 45"},
        {"@media", "at media"},
        {"@-x @1", "at -x | ws | delim 64 | int 1"},
        {"\\", "ident \xEF\xBF\xBD"},
        {"\\\n", "delim 92 | ws"},
        {"a\\0 b\\D800 c\\110000 d", "ident a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d"},
        {"\\41 B", "ident AB"},
        {"\\41  B", "ident A | ws | ident B"},
        {std::string("a\0b", 3), "ident a\xEF\xBF\xBD" "b"},
        {std::string("\0", 1), "ident \xEF\xBF\xBD"},
        {"a\r\nb\rc\fd", "ident a | ws | ident b | ws | ident c | ws | ident d"},
        {"r\xC3\xAA" "d \xC3(", "ident r\xC3\xAA" "d | ws | function \xEF\xBF\xBD"},
        {"x\x80y", "ident x\xEF\xBF\xBD" "y"},
        {" \x80", "ws | ident \xEF\xBF\xBD"},
        {"U+0-7F", "ident U | int 0 | dim -7 F"},
        {"f(a,b):;[]{}", "function f | ident a | delim 44 | ident b | delim 41 | delim 58 | "
                         "delim 59 | delim 91 | delim 93 | delim 123 | delim 125"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(describe(Tokenize(c.css)), c.tokens);
    }
}

TEST(GlimraCssTokenizerTest, SourceTextIsTheExactSlice) {
    // The comment yields no token, so its text is in none of the slices and the whitespace after
    // it starts a slice of its own.
    TGlimraCssTokenList tokens = Tokenize("a/* c */  \t\n'x\\41'#id 1.5e2px url( y )");
    std::vector<std::string> slices;
    for (const auto& t : tokens)
        slices.push_back(t->SourceText);
    // Slices keep quotes, the hash sign and undecoded escapes, so the string token gives back
    // '\x41' here while its Name would hold the decoded text.
    EXPECT_EQ(slices, (std::vector<std::string>{"a", "  \t\n", "'x\\41'", "#id", " ", "1.5e2px",
                                                " ", "url( y )"}));
    // After preprocessing: CR LF is one line feed.
    EXPECT_EQ(Tokenize("\r\n")[0]->SourceText, "\n");
}

TEST(GlimraCssTokenizerTest, NumberConversion) {
    // Values are limited to 1e30, so an exponent of 99999999 gives 1e30 rather than infinity, and
    // results too small for a float become 0. 1e-40 is below the normal float range but must
    // survive as a subnormal.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0", 0},
        {"-0", 0},
        {"12", 12},
        {"0.1", 0.1f},
        {"000000000000000000000000000001", 1},
        {"1234567890123456789012345", 1.23456789012345678e24f},
        {"0.000000000000000000001", 1e-21f},
        {"1e30", 1e30f},
        {"1e-40", 1e-40f},
        {"1e-61", 0},
        {"100e-62", 0},
        {"1e99999999", 1e30f},
        {"1e-99999999", 0},
        {"-5.5E+2", -550},
        {"+7", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float value = ConvertNumber(c.text);
        EXPECT_EQ(value, c.value);
        // -0 compares equal to 0, so the check above cannot see the sign and signbit has to be
        // asked separately.
        EXPECT_FALSE(std::signbit(value) && value == 0) << "zero is +0";
    }
}

TEST(GlimraCssTokenizerTest, TokensToTextWithAndWithoutSpaces) {
    TGlimraCssTokenList tokens = Tokenize("a , b");
    // The list is a, space, comma, space, b. With the flag set a space goes between neighbouring
    // tokens too, so each whitespace token grows to three spaces.
    EXPECT_EQ(TokensToText(tokens, 0, -1, true), "a   ,   b");
    EXPECT_EQ(TokensToText(tokens, 0, -1, false), "a , b");
    // The two numbers are a start index and a count. A count of -1 runs to the end, one that is
    // too large stops at the last token, and a start past the end gives empty text.
    EXPECT_EQ(TokensToText(tokens, 2, 1, false), ",");
    EXPECT_EQ(TokensToText(tokens, 3, 99, true), "  b");
    EXPECT_EQ(TokensToText(tokens, 9, -1, true), "");
}

TEST(GlimraCssTokenizerTest, IdentNamesAndEndOfInput) {
    TGlimraCssTokenList tokens = Tokenize("COLOR --Main -- #Hash");
    // Odd indexes are whitespace tokens. Names are lower-cased unless they start with two dashes,
    // which keep their case, and a hash token has no identifier name.
    EXPECT_EQ(tokens[0]->GetIdentName(), "color");
    EXPECT_EQ(tokens[2]->GetIdentName(), "--Main");
    EXPECT_EQ(tokens[4]->GetIdentName(), "--");
    EXPECT_EQ(tokens[6]->GetIdentName(), "");

    TGlimraCssTokenizer tokenizer("x");
    EXPECT_EQ(tokenizer.ConsumeToken()->Kind, kIdent);
    EXPECT_EQ(tokenizer.ConsumeToken()->Kind, kEndOfInput);
    // The end token comes back on every further call, so a caller may read past the end without
    // keeping count.
    EXPECT_EQ(tokenizer.ConsumeToken()->Kind, kEndOfInput);
}
