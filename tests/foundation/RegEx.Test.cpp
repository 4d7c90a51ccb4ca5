#include "RegEx.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// "start,length" of every group, "-" for no match; "budget" for status 2.
std::string spans(const std::string& pattern, const std::string& subject, TRegExOptions options = 0,
                  int64_t budget = 0) {
    TRegEx r(pattern, options, budget);
    TRegExMatch m;
    const uint8_t status = r.Exec(subject, m);
    if (status == 2)
        return "budget";
    if (status == 1)
        return "-";
    std::string out;
    for (size_t g = 0; g < m.Spans.size(); g++) {
        if (g)
            out += " ";
        out += std::to_string(m.Spans[g].Start) + "," + std::to_string(m.Spans[g].Length);
    }
    return out;
}

struct MatchCase {
    const char* pattern;
    std::string subject;
    const char* expected;
    TRegExOptions options = 0;
};

void runCases(const std::vector<MatchCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
        EXPECT_EQ(spans(c.pattern, c.subject, c.options), c.expected);
    }
}

} // namespace

TEST(RegExTest, PortRangePatternReadsItsGroups) {
    TRegEx r("(.*?)(\\d+)-(\\d+)");
    TRegExMatch m;
    ASSERT_TRUE(r.Match("Gi1/0/1-24", m));
    EXPECT_EQ(m.Group(1), "Gi1/0/");
    EXPECT_EQ(m.Group(2), "1");
    EXPECT_EQ(m.Group(3), "24");
}

TEST(RegExTest, IterationNeverRepeatsAnEmptyMatch) {
    TRegEx r("a*");
    TRegExMatch m;
    std::vector<std::pair<int64_t, int64_t>> seen;
    for (bool ok = r.Match("baa", m); ok; ok = m.NextMatch())
        seen.emplace_back(m.Start(), m.Length());
    EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int64_t>>{{1, 0}, {2, 2}, {4, 0}}));
    EXPECT_FALSE(m.Matched());
    EXPECT_FALSE(m.NextMatch());
}

TEST(RegExTest, IterationOverCrLfAndPlaceholders) {
    TRegEx r("\\[(.+?)\\]");
    TRegExMatch m;
    std::vector<std::string> names;
    for (bool ok = r.Match("ssh [user]@[host] -p [port]", m); ok; ok = m.NextMatch())
        names.push_back(m.Group(1));
    EXPECT_EQ(names, (std::vector<std::string>{"user", "host", "port"}));
    // An empty match after CR moves past the whole CR LF pair.
    TRegEx empty("");
    std::vector<int64_t> starts;
    for (bool ok = empty.Match("a\r\nb", m); ok; ok = m.NextMatch())
        starts.push_back(m.Start());
    EXPECT_EQ(starts, (std::vector<int64_t>{1, 2, 4, 5}));
}

TEST(RegExTest, StartPositionsAndUnsetGroups) {
    TRegEx empty("");
    TRegExMatch m;
    EXPECT_EQ(empty.Exec("ab", m, 3), 0);
    EXPECT_EQ(m.Start(), 3);
    EXPECT_EQ(empty.Exec("ab", m, 4), 1);
    EXPECT_EQ(empty.Exec("ab", m, 0), 1);
    EXPECT_FALSE(m.Matched());

    TRegEx r("(a)|(b)");
    ASSERT_TRUE(r.Match("b", m));
    EXPECT_EQ(m.GetSpan(1).Start, 0);
    EXPECT_EQ(m.GetSpan(1).Length, 0);
    EXPECT_EQ(m.Group(1), "");
    EXPECT_EQ(m.Group(2), "b");
    EXPECT_EQ(m.GetSpan(-1).Start, 0);
    EXPECT_EQ(m.GetSpan(3).Start, 0);
    EXPECT_EQ(m.Group(3), "");
}

TEST(RegExTest, MatchKeepsItsOwnSubject) {
    TRegEx r("b+");
    TRegExMatch m;
    std::string subject = "abbc";
    ASSERT_TRUE(r.Match(subject, m));
    subject = "zzzz";
    EXPECT_EQ(m.Group(0), "bb");
}

TEST(RegExTest, OptionsAsCallersUseThem) {
    EXPECT_TRUE(TRegEx("^[A-Z]+://", roIgnoreCase).IsMatch("https://x"));
    EXPECT_FALSE(TRegEx("^[A-Z]+://").IsMatch("https://x"));
    TRegEx filter("É", roIgnoreCase | roUnicode);
    EXPECT_TRUE(filter.IsMatch("caf\xc3\xa9"));
    runCases({
        {"^b", "a\nb", "3,1", roMultiLine},
        {"a.b", "a\nb", "1,3", roDotAll},
        {"a b # c\n d", "abd", "1,3", roExtended},
        {"a$", "a\n", "-", roDollarEndOnly},
        {"a$", "a\n", "1,1"},
        {"\\w", "\xc3\xa9", "1,2", roUnicode},
        {"\\w", "\xc3\xa9", "-"},
    });
}

TEST(RegExTest, BudgetStatusAndException) {
    TRegEx tight("a+b", 0, 1);
    TRegExMatch m;
    EXPECT_EQ(tight.Exec("aaaa", m), 2);
    EXPECT_THROW(tight.Match("aaaa", m), ERegExBudget);
    EXPECT_THROW(tight.IsMatch("aaaa"), ERegExBudget);
    try {
        tight.IsMatch("aaaa");
    } catch (const ERegExBudget& e) {
        EXPECT_EQ(e.Code, reBudget);
        EXPECT_EQ(e.Message, "Pattern too complex for this text");
    }
    // The subject holds the required c, so the search cannot be cut short before running.
    std::string ab;
    for (int i = 0; i < 200; i++)
        ab += "ab";
    EXPECT_EQ(spans("(a|b|ab)*c", ab + "xc", 0, 100), "budget");
    EXPECT_EQ(spans("(a|b|ab)*c", ab + "xc"), "402,1 0,0");
    // Without a limit a heavy search runs to its end.
    TRegEx unlimited("(a|aa)*c", 0, -1);
    EXPECT_FALSE(unlimited.IsMatch(std::string(40, 'a')));
}

TEST(RegExTest, CatastrophicPatternsEndQuickly) {
    runCases({
        {"(a+)+b", std::string(30, 'a'), "-"},
        {"(a*)*b", std::string(30, 'a'), "-"},
        {"(?:a|a)*b", std::string(40, 'a'), "-"},
        {"(x+x+)+y", std::string(40, 'x'), "-"},
    });
}

TEST(RegExTest, MatcherBehaviours) {
    runCases({
        {"(?<=ab|b)c", "abc", "3,1"},
        {"(?<!a)b", "ab", "-"},
        {"(?<!a)b", "cb", "2,1"},
        {"(?m)^", "a\r\nb", "1,0"},
        {"(?m)a^", "a\r\nb", "-"},
        {"(?m)\\n^b", "a\r\nb", "3,2"},
        {"(?m)\\n^", "a\n", "-"},
        {"a$", "a\r\n", "1,1"},
        {"\\b\xc3\xa9", "x\xc3\xa9", "2,2"},
        {"\\b\xc3\xa9", "x\xc3\xa9", "-", roUnicode},
        {"(?>a+)ab", "aaab", "-"},
        {"a++b", "aaab", "1,4"},
        {"(a)(?1)", "aa", "1,2 1,1"},
        {"(a|(?R)b)", "b", "budget"},
        {"\\X", "\r\n", "1,2"},
        {"\\X", "e\xcc\x81\xcc\x82", "1,5"},
        {"\\X", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", "1,11"},
        {"\\X\\X", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa\xf0\x9f\x87\xab", "1,12"},
        {"^\\X$", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa\xf0\x9f\x87\xab", "-"},
        {".", "\xff", "1,1"},
        {"[^a]", "\xff", "1,1"},
        {"\\xFF", "\xff", "-"},
        {"\\xFF", "\xc3\xbf", "1,2"},
        {"x\\Ky", "xy", "2,1"},
        {"(a)|b", "b", "1,1 0,0"},
        {"(?i)k", "\xe2\x84\xaa", "1,3"},
        {"(?ir)k", "\xe2\x84\xaa", "-"},
        {"(a*)+", "b", "1,0 1,0"},
        {"(?:a?)*?b", "aab", "1,3"},
        {"(a)\\1", "aA", "-"},
        {"(?i)(a)\\1", "aA", "1,2 1,1"},
        {"(?:ab){2,4}", "abababababab", "1,8"},
        {"(?:ab){2000}", std::string(4000, 'a'), "-"},
        {"(?:ab){1999,2001}c", [] { std::string s; for (int i = 0; i < 2000; i++) s += "ab"; return s + "c"; }(), "1,4001"},
        {"a{2,3}?", "aaa", "1,2"},
        {"(?U)a+", "aaa", "1,1"},
        {"(?U)a+?", "aaa", "1,3"},
        {"\\Gab", "xab", "-"},
        {"\\R", "\r\n", "1,2"},
        {"\\d+(?=x)", "12y34x", "4,2"},
        {"(?=(\\w+))\\w", "ab", "1,1 1,2"},
        {"(?<n>a)\\k<n>", "aa", "1,2 1,1"},
        {"\\bfoo\\b", "a foo b", "3,3"},
        {"\\Bo", "foo", "2,1"},
        {"a\\z", "a\n", "-"},
        {"a\\Z", "a\n", "1,1"},
        {"(?s).*x", "abx", "1,3"},
        {"(.*)\\1", "abab", "1,4 1,2"},
    });
}

TEST(RegExTest, TwoThreadsShareOneRegEx) {
    TRegEx r("(\\w+)@(\\w+)\\.com");
    const std::string hit = "mail bob@example.com now", miss = "no address here at all";
    auto work = [&](bool& ok) {
        ok = true;
        for (int i = 0; i < 2000; i++) {
            ok &= r.IsMatch(hit);
            ok &= !r.IsMatch(miss);
            TRegExMatch m;
            ok &= r.Match(hit, m) && m.Group(2) == "example";
        }
    };
    bool a = false, b = false;
    {
        std::jthread t1(work, std::ref(a));
        std::jthread t2(work, std::ref(b));
    }
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}
