#include "RegEx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int countOps(const TRegExProgram& p, TRegExOp op) {
    int n = 0;
    for (const TRegExInstr& in : p.Code)
        n += in.Op == op;
    return n;
}

} // namespace

TEST(RegExCompileTest, RepeatsUnrollOrLoop) {
    const TRegEx twoToFour("a{2,4}"), thousand("a{1000}");
    EXPECT_EQ(countOps(twoToFour.Program(), opRepeat), 1);
    EXPECT_EQ(countOps(thousand.Program(), opRepeat), 1);
    const TRegEx pairs("(?:ab){2,4}");
    EXPECT_EQ(countOps(pairs.Program(), opBytes), 4);
    EXPECT_EQ(countOps(pairs.Program(), opSplit), 2);
    const TRegEx unrolled("(?:ab){1999}"), looped("(?:ab){2000}");
    EXPECT_EQ(countOps(unrolled.Program(), opBytes), 1999);
    EXPECT_EQ(countOps(unrolled.Program(), opLoopHead), 0);
    EXPECT_EQ(countOps(looped.Program(), opLoopHead), 1);
    EXPECT_EQ(countOps(looped.Program(), opLoopNext), 1);
}

TEST(RegExCompileTest, GuardsOnlyWhereALoopCanMatchEmpty) {
    const TRegEx plain("(?:a|b)*");
    EXPECT_EQ(countOps(plain.Program(), opGuardSet), 0);
    const TRegEx guarded("(?:a?)*");
    EXPECT_EQ(countOps(guarded.Program(), opGuardSet), 1);
    EXPECT_EQ(countOps(guarded.Program(), opGuardCheck), 1);
}

TEST(RegExCompileTest, ZeroRepeatsLeaveCodeOnlyWhenCalled) {
    const TRegEx dropped("(?:x){0}(?<g>y)");
    EXPECT_EQ(countOps(dropped.Program(), opBytes), 1);
    const TRegEx called("(?:(?<g>x)){0}(?&g)");
    EXPECT_EQ(countOps(called.Program(), opBytes), 1);
    EXPECT_EQ(countOps(called.Program(), opJump), 1);
    EXPECT_TRUE(called.IsMatch("x"));
}

TEST(RegExCompileTest, StartFacts) {
    const struct {
        const char* pattern;
        TRegExAnchor anchor;
        const char* prefix;
        const char* required;
    } cases[] = {
        {"^abc", anTextStart, "abc", "abc"},
        {"(?s).*x", anSearchStart, "", "x"},
        {"(?s)(.*)\\1", anNone, "", ""},
        {"(?m)^a", anLineStart, "a", "a"},
        {"a|^b", anNone, "", ""},
        {"abc\\d+xyz1", anNone, "abc", "xyz1"},
        {"(?i)abc", anNone, "", ""},
        {"x\\Ky", anNone, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const TRegEx r(c.pattern);
        const TRegExProgram& p = r.Program();
        EXPECT_EQ(p.Anchor, c.anchor);
        EXPECT_EQ(p.Prefix, c.prefix);
        EXPECT_EQ(p.Required, c.required);
    }
    const TRegEx keepRegEx("x\\Ky"), setRegEx("[a-c]\\d");
    const TRegExProgram& keep = keepRegEx.Program();
    EXPECT_EQ(keep.MinLength, 0);
    EXPECT_FALSE(keep.HasFirstBytes);
    const TRegExProgram& set = setRegEx.Program();
    EXPECT_EQ(set.MinLength, 2);
    ASSERT_TRUE(set.HasFirstBytes);
    EXPECT_TRUE(set.FirstBytes.test('b'));
    EXPECT_FALSE(set.FirstBytes.test('d'));
}
