/*
 * Checks a table that keeps a float per text, where the caller supplies the hash with each Find
 * and Add. Because the hash is an argument, the tests can force collisions at will and show that
 * the text itself decides a match.
 */
#include "Glimra.TextWidths.h"

#include <gtest/gtest.h>

#include <string>

// Hashes chosen to fall on the same slots make the probes run past other texts.
TEST(GlimraTextWidthsTest, FindsEveryTextKeptThroughCollisionsAndGrowth) {
    const struct {
        const char* name;
        int count;
        uint64_t (*hash)(int i);
    } cases[] = {
        {"one slot for all", 300, [](int) { return uint64_t(7); }},
        {"hashes apart by the table size", 300, [](int i) { return uint64_t(i) << 20; }},
        {"neighbouring hashes", 300, [](int i) { return uint64_t(1000 + i); }},
        {"real hashes", 5000,
         [](int i) { return TGlimraTextWidths::Hash("w" + std::to_string(i)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraTextWidths widths;
        for (int i = 0; i < c.count; ++i) {
            const std::string text = "w" + std::to_string(i);
            // Each text must miss before it is added, even when all the earlier ones share its
            // hash.
            ASSERT_EQ(widths.Find(text, c.hash(i)), nullptr);
            widths.Add(text, c.hash(i), float(i) + 0.5f);
        }
        EXPECT_EQ(widths.size(), size_t(c.count));
        // A second pass after all the adds shows that later insertions lost no entry and changed
        // no width. The halves are exact in a float, so plain equality works.
        for (int i = 0; i < c.count; ++i) {
            const float* found = widths.Find("w" + std::to_string(i), c.hash(i));
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, float(i) + 0.5f);
        }
        // The same hash with another text, and a prefix of a kept text, are not found.
        EXPECT_EQ(widths.Find("other", c.hash(0)), nullptr);
        EXPECT_EQ(widths.Find("w", c.hash(0)), nullptr);
    }
}

TEST(GlimraTextWidthsTest, ClearForgetsAndTheTableFillsAgain) {
    TGlimraTextWidths widths;
    EXPECT_EQ(widths.Find("", 0), nullptr);
    for (int i = 0; i < 100; ++i)
        widths.Add(std::to_string(i), 3, float(i));
    widths.clear();
    EXPECT_EQ(widths.size(), 0u);
    EXPECT_EQ(widths.Find("5", 3), nullptr);
    // Text 5 returns with another width, so an entry surviving the clear would show up as 5
    // instead of 55.
    widths.Add("5", 3, 55);
    widths.Add("", TGlimraTextWidths::Hash(""), 1);
    EXPECT_EQ(*widths.Find("5", 3), 55);
    EXPECT_EQ(*widths.Find("", TGlimraTextWidths::Hash("")), 1);
    EXPECT_EQ(widths.Find("6", 3), nullptr);
    EXPECT_EQ(widths.size(), 2u);
}
