/*
 * Feeds short HTML strings to the tokenizer, flattens the resulting tokens into lines of text and
 * compares them with expected lists. Most tests are tables of Case rows that runCases hands to
 * tokenize, which sets the start state and the CDATA flag before it reads the first token. Two
 * tests drive TGlimraTokenizer directly: one has to change the state between tokens, the other
 * keeps reading after the end of input. The last test calls the entity functions without a
 * tokenizer.
 */
#include "Glimra.HtmlTokenizer.h"

#include "Glimra.HtmlEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token as one line; character tokens stay separate so their grouping shows.
std::vector<std::string> tokenize(std::string_view text, int32_t state = tsData,
                                  bool allowCdata = false) {
    TGlimraTokenizer tokenizer(text);
    tokenizer.SetState(state);
    tokenizer.SetAllowCdata(allowCdata);
    std::vector<std::string> lines;
    // One token object serves all calls, so each case below reads only the fields that belong to
    // the current Kind.
    TGlimraToken token;
    // The bound turns a tokenizer that never reports the end of input into a test failure instead
    // of a hang.
    for (int guard = 0; guard < 10000; ++guard) {
        tokenizer.NextToken(token);
        switch (token.Kind) {
        case tkCharacter:
            // The number alone would not show everything, as a token can carry more text than its
            // CodePoint: "&NotEqualTilde;" prints 8770 (U+2242) followed by both U+2242 and
            // U+0338.
            lines.push_back("#" + std::to_string(token.CodePoint) + " " + token.Data);
            break;
        case tkStartTag:
        case tkEndTag: {
            std::string line = (token.Kind == tkStartTag ? "<" : "</") + token.Name;
            // Attributes print in the order the token holds them, and one without a value still
            // gets its "=", as in "<a x=>".
            for (const auto& attribute : token.Attributes)
                line += " " + attribute.Name + "=" + attribute.Value;
            lines.push_back(line + (token.SelfClosing ? "/>" : ">"));
            break;
        }
        case tkComment:
            lines.push_back("<!--" + token.Data + "-->");
            break;
        case tkDoctype:
            // Empty and absent identifiers both print as [], so a row can tell them apart only by
            // the quirks suffix.
            lines.push_back("<!DOCTYPE " + token.Name + " [" + token.PublicId + "] [" +
                            token.SystemId + "]" + (token.ForceQuirks ? " quirks" : "") + ">");
            break;
        case tkEndOfFile:
            lines.push_back("EOF");
            return lines;
        }
    }
    // Reached only when the loop runs out. The lines gathered so far are still returned, so the
    // caller's comparison shows them too.
    ADD_FAILURE() << "no end of file";
    return lines;
}

using Lines = std::vector<std::string>;

// The last two members have defaults, so a row may stop after expected. The input is a std::string
// because some rows contain NUL bytes, which a plain C string would cut off.
struct Case {
    const char* name;
    std::string input;
    Lines expected;
    int32_t state = tsData;
    bool allowCdata = false;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // Names the row in a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokenize(c.input, c.state, c.allowCdata), c.expected);
    }
}

} // namespace

// A name matches as far as it can: "&notin;" is one character, but "&notit;" falls back to the
// legacy name "not", giving U+00AC and then "it;" as text. Zero, surrogates and values above
// 0x10FFFF become U+FFFD; twenty nines do not fit in 64 bits, so the digits must not wrap round to
// a valid value. In attributes a legacy name without a semicolon stays literal before a letter or
// "=", so "&ampx" and "&amp=" are kept while "&lt&" yields "<".
TEST(GlimraHtmlTokenizerTest, ReadsCharacterReferences) {
    runCases({
        {"longest name", "&CounterClockwiseContourIntegral;", {"#8755 \u2233", "EOF"}},
        {"two code points in one token", "&NotEqualTilde;", {"#8770 \u2242\u0338", "EOF"}},
        {"legacy prefix of an unknown name",
         "&notit;",
         {"#172 \u00ac", "#105 i", "#116 t", "#59 ;", "EOF"}},
        {"longer name wins over legacy prefix", "&notin;", {"#8713 \u2209", "EOF"}},
        {"AMP in capitals", "&AMP;", {"#38 &", "EOF"}},
        {"case matters", "&Amp;", {"#38 &", "#65 A", "#109 m", "#112 p", "#59 ;", "EOF"}},
        {"legacy without semicolon in text", "&ampx", {"#38 &", "#120 x", "EOF"}},
        {"hexadecimal", "&#x41;", {"#65 A", "EOF"}},
        {"decimal without semicolon", "&#65", {"#65 A", "EOF"}},
        {"no hex digit", "&#x;", {"#38 &", "#35 #", "#120 x", "#59 ;", "EOF"}},
        {"no digit", "&#;", {"#38 &", "#35 #", "#59 ;", "EOF"}},
        {"C1 value through Windows-1252", "&#128;", {"#8364 \u20ac", "EOF"}},
        {"zero", "&#0;", {"#65533 \ufffd", "EOF"}},
        {"surrogate", "&#xD800;", {"#65533 \ufffd", "EOF"}},
        {"above the last code point", "&#x110000;", {"#65533 \ufffd", "EOF"}},
        {"twenty nines", "&#99999999999999999999;", {"#65533 \ufffd", "EOF"}},
        {"carriage return stays", "&#13;", {"#13 \r", "EOF"}},
        {"before a space", "& x", {"#38 &", "#32  ", "#120 x", "EOF"}},
        {"before a tag", "&<b>", {"#38 &", "<b>", "EOF"}},
        {"at the end", "&", {"#38 &", "EOF"}},
        {"in RCDATA", "&lt;", {"#60 <", "EOF"}, tsRcdata},
        {"not in RAWTEXT", "&lt;", {"#38 &", "#108 l", "#116 t", "#59 ;", "EOF"}, tsRawtext},
        {"in attributes",
         "<a b='&amp;&ampx&amp=&lt&notit;&#x41'>",
         {"<a b=&&ampx&amp=<&notit;A>", "EOF"}},
        {"unquoted attribute", "<a b=&gt>", {"<a b=>>", "EOF"}},
    });
}

// Strings with NUL bytes give their length explicitly, since the literal alone would end at the
// first NUL. NUL survives only in plain data, where it prints as "#0 " with empty Data; in the
// other states listed and in names and values it becomes U+FFFD. A broken UTF-8 sequence costs one
// U+FFFD and does not swallow what follows: after \xC3 the "(" is still read, and the cut-off
// \xE2\x82 gives one replacement, not two.
TEST(GlimraHtmlTokenizerTest, HandlesInputBytes) {
    runCases({
        {"CR LF and CR become LF",
         "a\r\nb\rc",
         {"#97 a", "#10 \n", "#98 b", "#10 \n", "#99 c", "EOF"}},
        {"CR LF in an attribute", "<a b='1\r\n2\r3'>", {"<a b=1\n2\n3>", "EOF"}},
        {"NUL in data", std::string("a\0b", 3), {"#97 a", "#0 ", "#98 b", "EOF"}},
        {"NUL in RCDATA", std::string("\0", 1), {"#65533 \ufffd", "EOF"}, tsRcdata},
        {"NUL in RAWTEXT", std::string("\0", 1), {"#65533 \ufffd", "EOF"}, tsRawtext},
        {"NUL in script data", std::string("\0", 1), {"#65533 \ufffd", "EOF"}, tsScriptData},
        {"NUL in PLAINTEXT", std::string("\0", 1), {"#65533 \ufffd", "EOF"}, tsPlaintext},
        {"NUL in names and values",
         std::string("<a\0 b\0='\0'>", 11),
         {"<a\ufffd b\ufffd=\ufffd>", "EOF"}},
        {"invalid UTF-8", "\xC3(\xE2\x82", {"#65533 \ufffd", "#40 (", "#65533 \ufffd", "EOF"}},
        {"byte-order mark is a character", "\xEF\xBB\xBFx", {"#65279 \ufeff", "#120 x", "EOF"}},
        {"upper-case names", "<DiV ClAsS=X>", {"<div class=X>", "EOF"}},
    });
}

// The first spelling wins regardless of case, even when it has no value: "x x=2" keeps the empty
// x.
TEST(GlimraHtmlTokenizerTest, KeepsFirstOfRepeatedAttributes) {
    runCases({
        {"three spellings", "<a href=1 HREF=2 href=3>", {"<a href=1>", "EOF"}},
        {"valueless repeat", "<a x x=2 x>", {"<a x=>", "EOF"}},
        {"end tag attributes", "</a x=1 x=2>", {"</a x=1>", "EOF"}},
    });
    // Past 16 attributes the check switches to a hash set; names seen before it must count.
    std::string many = "<p";
    std::string expected = "<p";
    // Builds 40 distinct attributes and slips in repeats that must vanish, so expected receives
    // just the first of each.
    for (int i = 1; i <= 40; ++i) {
        many += " a" + std::to_string(i) + "=" + std::to_string(i);
        expected += " a" + std::to_string(i) + "=" + std::to_string(i);
        // This repeat comes while the list is still short, before the switch.
        if (i == 10)
            many += " a3=x";
        // At this point a15 was stored before the switch and a20 after it, so both kinds of
        // earlier name are looked up.
        if (i == 20)
            many += " a15=x a20=y";
    }
    // Repeats the oldest and the newest name, then adds a fresh one to show that dropping repeats
    // does not block new names.
    many += " a1=again a40=again a41=new>";
    expected += " a41=new>";
    EXPECT_EQ(tokenize(many), (Lines{expected, "EOF"}));
}

// An end tag leaves RCDATA only if its name equals that of the last start tag, ignoring case. So
// "</titlex>" comes out as the text "</titlex" and ">", while "</TITLE >" closes the element.
TEST(GlimraHtmlTokenizerTest, EndsRawTextOnlyAtAppropriateEndTag) {
    TGlimraTokenizer tokenizer("<title>a</titlex></TITLE >b");
    TGlimraToken token;
    std::vector<std::string> lines;
    // The comma operator fetches a token before testing it, so the end of file ends the loop
    // without being recorded.
    while (tokenizer.NextToken(token), token.Kind != tkEndOfFile) {
        // The state has to change after the start tag is returned and before the next call, or
        // "a</titlex>" would be read as ordinary data.
        if (token.Kind == tkStartTag)
            tokenizer.SetState(tsRcdata);
        // Prints the numeric Kind: 1 is a start tag, 2 an end tag, 4 a character. Joining Name and
        // Data also proves that the reused token is cleared, since "4:a" would otherwise still
        // show "title".
        lines.push_back(std::to_string(token.Kind) + ":" + token.Name + token.Data);
    }
    EXPECT_EQ(lines, (Lines{"1:title", "4:a", "4:</titlex", "4:>", "2:title", "4:b"}));

    // Without a start tag no end tag is appropriate.
    EXPECT_EQ(tokenize("</x>", tsRawtext), (Lines{"#60 </x", "#62 >", "EOF"}));
}

// At the end of input an open comment is still delivered, but an unfinished start tag is dropped
// entirely. "</>" yields no token. "<![CDATA[" opens a CDATA section only with allowCdata set and
// is a comment otherwise; in "x]]]>" the last two brackets belong to the terminator and the first
// is text.
TEST(GlimraHtmlTokenizerTest, ReadsCommentsCdataAndEndOfInput) {
    runCases({
        {"empty comment", "<!-->", {"<!---->", "EOF"}},
        {"empty comment with dash", "<!--->", {"<!---->", "EOF"}},
        {"closed by bang", "<!--a--!>", {"<!--a-->", "EOF"}},
        {"bang inside", "<!--a--!b-->", {"<!--a--!b-->", "EOF"}},
        {"NUL after one dash", std::string("<!---\0-->", 9), {"<!---\ufffd-->", "EOF"}},
        {"nested opener is text", "<!-- <!-- x -->", {"<!-- <!-- x -->", "EOF"}},
        {"unclosed comment", "<!--ab", {"<!--ab-->", "EOF"}},
        {"processing instruction", "<?xml v?>", {"<!--?xml v?-->", "EOF"}},
        {"bogus declaration", "<!x>", {"<!--x-->", "EOF"}},
        {"CDATA in HTML content", "<![CDATA[x]]>", {"<!--[CDATA[x]]-->", "EOF"}},
        {"CDATA in foreign content", "<![CDATA[x]]]>", {"#120 x", "#93 ]", "EOF"}, tsData, true},
        {"unclosed CDATA", "<![CDATA[x", {"#120 x", "EOF"}, tsData, true},
        {"end tag open then >", "a</>b", {"#97 a", "#98 b", "EOF"}},
        {"end tag open at the end", "</", {"#60 </", "EOF"}},
        {"tag open at the end", "<", {"#60 <", "EOF"}},
        {"start tag cut short", "<a b=c", {"EOF"}},
        {"quoted value cut short", "<a b='c", {"EOF"}},
        {"self-closing", "<br/>", {"<br/>", "EOF"}},
    });
}

// Keywords and the name are read in any case and the name is lowered. Junk after PUBLIC forces
// quirks and loses the identifier, but junk after a complete system identifier is ignored without
// forcing quirks. A doctype cut short is still delivered, with quirks.
TEST(GlimraHtmlTokenizerTest, ReadsDoctypes) {
    runCases({
        {"plain", "<!DOCTYPE html>", {"<!DOCTYPE html [] []>", "EOF"}},
        {"PUBLIC without identifier",
         "<!DOCTYPE html PUBLIC>",
         {"<!DOCTYPE html [] [] quirks>", "EOF"}},
        {"stray letter after system identifier",
         "<!doctype html SYSTEM \"about:x\" y>",
         {"<!DOCTYPE html [] [about:x]>", "EOF"}},
        {"stray letter after PUBLIC",
         "<!DOCTYPE html PUBLIC x \"a\">",
         {"<!DOCTYPE html [] [] quirks>", "EOF"}},
        {"both identifiers",
         "<!DocType HTML public '-//W3C//DTD' 'http://x'>",
         {"<!DOCTYPE html [-//W3C//DTD] [http://x]>", "EOF"}},
        {"cut short", "<!DOCTYPE html", {"<!DOCTYPE html [] [] quirks>", "EOF"}},
        {"no name", "<!DOCTYPE>", {"<!DOCTYPE  [] [] quirks>", "EOF"}},
    });
}

TEST(GlimraHtmlTokenizerTest, RepeatsEndOfFile) {
    TGlimraTokenizer tokenizer("<!--x");
    TGlimraToken token;
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i) {
        // NextToken returns true even at the end of input, so a reading loop has to stop on Kind
        // and not on the result.
        EXPECT_TRUE(tokenizer.NextToken(token));
        kinds.push_back(token.Kind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{tkComment, tkEndOfFile, tkEndOfFile, tkEndOfFile}));
}

// Names are passed without "&" and ";" and are case-sensitive. A CodePoint2 of 0 means that the
// entity has a single code point.
TEST(GlimraHtmlEntitiesTest, LooksUpNamesAndLegacySet) {
    TGlimraEntityData data;
    ASSERT_TRUE(Glimra::HtmlEntities::LookupEntity("amp", data));
    EXPECT_EQ(data.CodePoint1, 0x26u);
    EXPECT_EQ(data.CodePoint2, 0u);
    EXPECT_FALSE(Glimra::HtmlEntities::LookupEntity("amp;", data));
    EXPECT_FALSE(Glimra::HtmlEntities::LookupEntity("Amp", data));
    EXPECT_TRUE(Glimra::HtmlEntities::IsLegacyEntity("yuml"));
    EXPECT_FALSE(Glimra::HtmlEntities::IsLegacyEntity("notin"));
    // 0x80 is remapped to U+20AC, but 0x81 has no replacement and passes through, as does the
    // noncharacter 0xFDD0. The surrogate 0xDFFF and the negative value give U+FFFD.
    const struct {
        int64_t value;
        uint32_t codePoint;
    } numeric[] = {{0x80, 0x20AC},   {0x81, 0x81},     {0x9F, 0x178},        {0x7F, 0x7F},
                   {0xFDD0, 0xFDD0}, {0xDFFF, 0xFFFD}, {0x10FFFF, 0x10FFFF}, {-1, 0xFFFD}};
    for (const auto& n : numeric) {
        SCOPED_TRACE(n.value);
        EXPECT_EQ(Glimra::HtmlEntities::MapNumericReference(n.value), n.codePoint);
    }
}
