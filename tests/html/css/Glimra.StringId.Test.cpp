/*
 * Checks the table that gives each name a number: fixed names, names added at run time, property
 * names and ids outside the table. The table is shared by the whole process and these tests add to
 * it, so the id of a new name depends on what ran before. Apart from the first test, new names are
 * therefore compared with one another and not with fixed numbers.
 */
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

using namespace Glimra::StringId;

TEST(GlimraStringIdTest, FirstRunTimeNameFollowsTheTwoStartUpNames) {
    // Id 383 is the first one free after start-up. If it already has a name, an earlier test added
    // one and the exact ids below cannot hold.
    if (!IdToString(383).empty())
        GTEST_SKIP() << "the name table was already extended in this process";
    EXPECT_EQ(EmptyNameId(), 381);
    EXPECT_EQ(UniversalId(), 382);
    EXPECT_EQ(IdToString(381), "");
    EXPECT_EQ(IdToString(382), "*");
    EXPECT_EQ(StringToId("x-first-unknown"), 383);
    // The capitals are folded before the lookup, so this finds 383 again and leaves 384 for the
    // next name.
    EXPECT_EQ(StringToId("X-FIRST-UNKNOWN"), 383);
    EXPECT_EQ(InternName("x-second"), 384);
}

TEST(GlimraStringIdTest, FixedNamesKeepTheirIds) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"a", 0},
        {"div", 37},
        {"DIV", 37},
        {"annotation-xml", 151},
        {"-tag-before", 152},
        {"-tag-after", 153},
        {"before", 154},
        {"empty", 177},
        {"background", 178},
        {"-glimra-border-spacing-x", 196},
        {"Color", 268},
        {"counter-increment", 338},
        {"deg", 339},
        {"repeating-conic-gradient", 351},
        {"charset", 352},
        {"supports", 357},
        {"and", 358},
        {"aspect-ratio", 377},
        {"monochrome", 380},
        {"", 381},
        {"*", 382},
    };
    // Neighbouring ids such as 177 and 178 or 351 and 352 make a name added or lost earlier in the
    // table show up as a shift.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringToId(c.name), c.id);
    }
    EXPECT_EQ(IdToString(sidTagBefore), "-tag-before");
    EXPECT_EQ(IdToString(sidGlimraBorderSpacingX), "-glimra-border-spacing-x");
}

TEST(GlimraStringIdTest, CaseFoldingOnlyForAsciiAndNotForCustomProperties) {
    // InternName is exact: only the lower-case spelling is the fixed tag.
    EXPECT_EQ(InternName("div"), 37);
    int32_t upper = InternName("DIV");
    // Ids up to 382 are taken at start-up, so a larger one proves that "DIV" was added as a name
    // of its own.
    EXPECT_GT(upper, 382);
    EXPECT_EQ(IdToString(upper), "DIV");
    EXPECT_EQ(InternName("DIV"), upper);

    // Custom properties keep their case; "--" alone is an ordinary name and is lowered.
    int32_t mainUpper = StringToId("--Main");
    int32_t mainLower = StringToId("--main");
    EXPECT_NE(mainUpper, mainLower);
    EXPECT_EQ(IdToString(mainUpper), "--Main");
    EXPECT_EQ(StringToId("--"), InternName("--"));

    // Only A-Z are lowered: a capital E with acute (C3 89) stays apart from the small one (C3 A9).
    int32_t capital = StringToId("\xC3\x89t\xC3\xA9");
    // A hex escape runs on over any hex digits that follow. The t ends it here, but a letter from
    // a to f would be read as part of it.
    int32_t small = StringToId("\xC3\xA9t\xC3\xA9");
    EXPECT_NE(capital, small);
    // Only the T is lowered, which gives exactly the bytes of the first name and so the same id.
    EXPECT_EQ(StringToId("\xC3\x89T\xC3\xA9"), capital);
}

TEST(GlimraStringIdTest, IsPropertyNameNeverAddsAName) {
    const struct {
        const char* name;
        bool property;
    } cases[] = {
        {"color", true},
        {"COLOR", true},
        {"background", true},
        {"counter-increment", true},
        {"list-style-image-baseurl", true},
        {"--x", true},
        {"--never-seen-Custom", true},
        {"--", false},
        {"deg", false},
        {"aspect-ratio", false},
        {"empty", false},
        {"no-such-property", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Being in the table is not enough: deg and aspect-ratio have fixed ids but are no
        // properties. Custom properties are accepted by their "--" prefix, provided something
        // follows it.
        EXPECT_EQ(IsPropertyName(c.name), c.property);
    }
    // None of the unknown names above was added: the next name still gets the next free id.
    int32_t next = InternName("after-property-checks");
    // This holds as long as neither name was interned earlier in the process.
    EXPECT_EQ(InternName("no-such-property"), next + 1);
}

TEST(GlimraStringIdTest, IdToStringOutsideTheTableIsEmpty) {
    int32_t last = InternName("last-name-so-far");
    EXPECT_EQ(IdToString(last), "last-name-so-far");
    // The newest name has the highest id, so the next id is the first one past the end.
    EXPECT_EQ(IdToString(last + 1), "");
    EXPECT_EQ(IdToString(-1), "");
    EXPECT_EQ(IdToString(INT32_MIN), "");
}
