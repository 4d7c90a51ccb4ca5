#include "RegEx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ErrorCase {
    const char* pattern;
    TRegExErrorCode code;
    const char* message;
    TRegExOptions options = 0;
};

void expectError(const ErrorCase& c) {
    SCOPED_TRACE(c.pattern);
    try {
        TRegEx r(c.pattern, c.options);
        ADD_FAILURE() << "compiled";
    } catch (const ERegExBudget&) {
        ADD_FAILURE() << "budget error from the constructor";
    } catch (const ERegExError& e) {
        EXPECT_EQ(e.Code, c.code);
        EXPECT_EQ(e.Message, c.message);
    }
}

} // namespace

TEST(RegExSyntaxTest, ErrorsOutsideGroups) {
    const ErrorCase cases[] = {
        {"a**", reRepeatedQuantifier, "Quantifier after a quantifier at position 3"},
        {"*a", reNothingToRepeat, "Nothing to repeat at position 1"},
        {"^*", reNotQuantifiable, "An assertion or a setting cannot be repeated at position 2"},
        {"(?i)+", reNotQuantifiable, "An assertion or a setting cannot be repeated at position 5"},
        {"a{70000}", reBadRepeat, "Repeat count above 65535 at position 2"},
        {"a{3,2}", reBadRepeat, "Repeat count out of order at position 2"},
        {"ab\\", reUnexpectedEnd, "\\ at end of pattern at position 3"},
        {"\\x", reBadHex, "\\x must be followed by hex digits at position 1"},
        {"\\x{D800}", reBadHex, "A surrogate is not a character at position 1"},
        {"\\x{110000}", reBadHex, "Character code above 10FFFF at position 1"},
        {"\\x{}", reBadHex, "Digits expected at position 1"},
        {"\\x{41", reBadHex, "Character code without its } at position 1"},
        {"\\o7", reBadEscape, "\\o must be followed by { at position 1"},
        {"\\c", reBadEscape, "\\c must be followed by printable ASCII at position 1"},
        {"\\C", reNotSupported, "\\C is not supported at position 1"},
        {"\\N{DIGIT ONE}", reBadEscape, "\\N{name} is not supported at position 1"},
        {"\\y", reBadEscape, "Unknown escape \\y at position 1"},
        {"\\99999999", reUnknownGroup, "Group number too big at position 1"},
        {"(?=a\\K)", reBadEscape, "\\K is not allowed in a lookahead or lookbehind at position 5"},
        {"[a", reUnmatchedBracket, "Unmatched [ at position 1"},
        {"[\\d-z]", reBadRange, "A - after \\d must be last or escaped at position 4"},
        {"[a-\\d]", reBadRange, "A range cannot end in \\d at position 1"},
        {"[z-a]", reBadRange, "Range out of order at position 4"},
        {"[[:foo:]]", reBadClass, "Unknown POSIX class foo at position 1"},
        {"[:alpha:]", reBadClass, "A POSIX class belongs inside brackets: [[:name:]] at position 1"},
        {"[[.a.]]", reBadClass, "POSIX collating elements are not supported at position 1"},
        {"[[:<:]]", reNotSupported, "[[:<:]] and [[:>:]] are not supported at position 1"},
        {"[\\K]", reBadEscape, "\\K is not allowed in a class at position 2"},
        {"[\\N]", reBadEscape, "\\N is not allowed in a class at position 2"},
        {"[\\N{3}]", reBadEscape, "\\N is not allowed in a class at position 2"},
        {"[\\N{DIGIT ONE}]", reBadEscape, "\\N is not allowed in a class at position 2"},
        {"[\\N{U+D800}]", reBadHex, "A surrogate is not a character at position 2"},
        {"[\\N{U+5A}-\\N{U+41}]", reBadRange, "Range out of order at position 11"},
        {"[\\y]", reBadEscape, "Unknown escape \\y at position 2"},
        {"(?#x", reUnmatchedParenthesis, "Comment without its ) at position 1"},
        {"a\xff", reInvalidUtf8, "Ill-formed UTF-8 at position 2"},
    };
    for (const auto& c : cases)
        expectError(c);
}

TEST(RegExSyntaxTest, ErrorsOfGroupsAndReferences) {
    const ErrorCase cases[] = {
        {"a(", reUnmatchedParenthesis, "Unmatched ( at position 2"},
        {"a)", reUnmatchedParenthesis, "Unmatched ) at position 2"},
        {"(a)\\2", reUnknownGroup, "Reference to a group that does not exist at position 4"},
        {"(?<a>x)(?<a>y)", reDuplicateName, "Group name a used twice at position 8"},
        {"(?<1a>x)", reBadName, "A group name must not start with a digit at position 4"},
        {"(?<>x)", reBadName, "Group name expected at position 4"},
        {"(?<a-b>x)", reBadName, "Group name without its > at position 5"},
        {"\\k<zz>", reUnknownGroup, "No group named zz at position 1"},
        {"\\kx", reBadEscape, "\\k must be followed by <name>, 'name' or {name} at position 1"},
        {"\\g", reBadEscape, "\\g must be followed by a group at position 1"},
        {"\\g{1", reBadEscape, "\\g without its } at position 1"},
        {"(a)\\g0", reUnknownGroup, "Reference to a group that does not exist at position 4"},
        {"(a)\\g{-0}", reUnknownGroup, "A relative reference must not be 0 at position 7"},
        {"(a)\\g{-2}", reUnknownGroup, "Reference to a group that does not exist at position 7"},
        {"(?+)", reBadGroup, "Group number expected at position 1"},
        {"(?1", reBadGroup, "Call without its ) at position 1"},
        {"(?Px)", reBadGroup, "(?P must be followed by <, = or > at position 1"},
        {"(?", reUnmatchedParenthesis, "Unmatched ( at position 1"},
        {"(?i-m-s)", reBadModifier, "Two - in one setting at position 6"},
        {"(?xx)", reNotSupported, "(?xx) is not supported at position 4"},
        {"(?J)", reNotSupported, "The modifier J is not supported at position 3"},
        {"(?q)", reBadModifier, "Unknown modifier q at position 3"},
        {"(?i", reUnmatchedParenthesis, "Unmatched ( at position 1"},
        {"(?|a)", reNotSupported, "Branch reset groups (?| are not supported at position 1"},
        {"(?(1)a)", reNotSupported, "Conditional groups are not supported at position 1"},
        {"(?C1)", reNotSupported, "Callouts are not supported at position 1"},
        {"(?*a)", reNotSupported, "Non-atomic lookarounds are not supported at position 1"},
        {"(?<*a)", reNotSupported, "Non-atomic lookarounds are not supported at position 1"},
        {"(?[a])", reNotSupported, "Extended classes (?[ are not supported at position 1"},
        {"(?^i)", reNotSupported, "(?^ is not supported at position 1"},
        {"(*SKIP)", reNotSupported, "(*SKIP) is not supported at position 1"},
        {"a(*ACCEPT)", reNotSupported, "(*ACCEPT) is not supported at position 2"},
        {"(?<=a+)x", reBadLookbehind, "Lookbehind without a limit to its length at position 1"},
        {"(?<=a{1,300})x", reBadLookbehind,
         "Lookbehind of varying length longer than 255 characters at position 1"},
        {"(?<=\\X)", reBadLookbehind, "Lookbehind without a limit to its length at position 1"},
        {"(a(?<=\\1))", reBadLookbehind, "Lookbehind without a limit to its length at position 3"},
        {"(?=(?1))(a\\Kb)", reNotSupported,
         "\\K reached from a lookaround through a call is not supported at position 4"},
        {"\\p", reBadProperty, "Unknown property at position 1"},
        {"\\p{Greek", reBadProperty, "Property without its } at position 1"},
        {"\\p1", reBadProperty, "Unknown property at position 1"},
        {"\\p{gc=Lu}", reBadProperty, "Unknown property at position 1"},
        {"\\p{Letter}", reBadProperty, "Unknown property at position 1"},
        {"\\p{bc=L}", reNotSupported, "Bidi_Class and Bidi_Mirrored are not supported at position 1"},
        {"\\p{Bidi_M}", reNotSupported, "Bidi_Class and Bidi_Mirrored are not supported at position 1"},
    };
    for (const auto& c : cases)
        expectError(c);
}

TEST(RegExSyntaxTest, NestingLimit) {
    std::string ok, deep;
    for (int i = 0; i < 250; i++)
        ok += "(?:";
    ok += "a" + std::string(250, ')');
    EXPECT_NO_THROW(TRegEx r(ok));
    for (int i = 0; i < 251; i++)
        deep += "(?:";
    deep += "a" + std::string(251, ')');
    expectError({deep.c_str(), reTooDeep, "Parentheses nested deeper than 250 at position 751"});
}

TEST(RegExSyntaxTest, TooManyInstructions) {
    // Each (?:a|b) is four instructions; repeated copies cannot be folded into a loop when
    // they differ, so a long alternation chain passes the limit.
    std::string pattern;
    for (int i = 0; i < 34000; i++)
        pattern += "(?:a|b)";
    try {
        TRegEx r(pattern);
        ADD_FAILURE() << "compiled";
    } catch (const ERegExError& e) {
        EXPECT_EQ(e.Code, reTooLarge);
        EXPECT_EQ(e.Message, "Pattern too large: more than 100,000 instructions");
        EXPECT_EQ(e.Position, 0);
    }
}

TEST(RegExSyntaxTest, ValidConstructs) {
    const char* const valid[] = {
        "",  "(a)(?<n>b)\\k<n>\\2\\g{-1}", "\\2(a)(b)", "(?<=ab|c)x", "(?<=a{300})x",
        "a{,}", "a{x}", "\\8(a)(b)(c)(d)(e)(f)(g)(h)", "(?P<n>a)(?P=n)(?P>n)(?&n)",
        "(*UCP)(*UTF)\\w", "[]a]", "[a-]", "\\Qa(b\\E", "\\E", "(?#comment)a", "\\N{U+263A}",
        "(?R)?", "[\\Q]\\E]",
    };
    for (const char* p : valid) {
        SCOPED_TRACE(p);
        EXPECT_NO_THROW(TRegEx r(p));
    }
}

TEST(RegExSyntaxTest, ConstructsMeanWhatTheySay) {
    const struct {
        const char* pattern;
        const char* subject;
        const char* match; // whole match, or nullptr for none
    } cases[] = {
        {"^a{,3}$", "aaa", "aaa"},
        {"^a{,3}$", "aaaa", nullptr},
        {"a{,}", "a{,}", "a{,}"},
        {"a{x}", "a{x}", "a{x}"},
        {"^a{ 2 , 3 }$", "aaa", "aaa"},
        {"(a)(b)(c)\\3", "abcc", "abcc"},
        {"(a)(b)(c)\\12", "abc\n", "abc\n"},
        {"\\ca", "\x01", "\x01"},
        {"\\x{ 41 }", "A", "A"},
        {"\\N{U+263A}", "\xe2\x98\xba", "\xe2\x98\xba"},
        {"[\\N{U+263A}]", "a\xe2\x98\xba", "\xe2\x98\xba"},
        {"[\\N{U+41}-\\N{U+5A}]+", "hello WORLD", "WORLD"},
        {"[a-\\N{U+63}]+", "xcab", "cab"},
        {"[^\\N{ U+61 }]+", "aab", "b"},
        {"\\o{101}", "A", "A"},
        {"\\101", "A", "A"},
        {"(?x)a b # c\nd", "abd", "abd"},
        {"(?x)a\\ b", "a b", "a b"},
        {"(?x)[ ]", " ", " "},
        {"\\Qa.b\\E", "axb a.b", "a.b"},
        {"\\Qa|b", "a|b", "a|b"},
        {"a\\E", "a", "a"},
        {"[]a]+", "a]a", "a]a"},
        {"[a-]+", "-a-", "-a-"},
        {"[\\Q]\\E]", "]", "]"},
        {"(?i)a|b", "B", "B"},
        {"(a(?i)b)c", "aBc", "aBc"},
        {"(a(?i)b)c", "aBC", nullptr},
        {"(?i:a)b", "Ab", "Ab"},
        {"(?i:a)b", "AB", nullptr},
        {"(?i)a(?-i)b", "Ab", "Ab"},
        {"(?i)a(?-i)b", "AB", nullptr},
        {"(?i)(a|(?-i)b)c", "BC", nullptr},
        {"(?s:.)", "\n", "\n"},
        {"\\N+", "ab\ncd", "ab"},
        {"(?m)a$\\n^b", "a\nb", "a\nb"},
        {"[[:^digit:]]+", "ab1", "ab"},
        {"\\g{1}(a)|b", "b", "b"},
        {"(a)\\g1", "aa", "aa"},
        {"(a)\\g{-1}", "aa", "aa"},
        {"(a)(?-1)", "aa", "aa"},
        {"(?+1)(a)", "aa", "aa"},
        {"\\g<1>(a)", "aa", "aa"},
        {"(?<n>a)\\g{n}", "aa", "aa"},
        {"(?'n'a)\\k'n'", "aa", "aa"},
        {"(?<n>a)\\k{n}", "aa", "aa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        TRegEx r(c.pattern);
        TRegExMatch m;
        if (c.match) {
            ASSERT_TRUE(r.Match(c.subject, m));
            EXPECT_EQ(m.Group(0), c.match);
        } else {
            EXPECT_FALSE(r.Match(c.subject, m));
        }
    }
}
