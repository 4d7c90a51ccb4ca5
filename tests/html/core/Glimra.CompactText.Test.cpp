/*
 * Checks a compact string type against the std::string it was built from. One parameterised test
 * chains copies, moves and assignments over the same few objects, so a step starts from what the
 * earlier ones left and their order matters.
 */
#include "Glimra.CompactText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

// Texts on both sides of the in-place limit, with a NUL byte inside: each survives copies,
// moves and assignments, including one from its own bytes.
class GlimraCompactTextTest : public testing::TestWithParam<size_t> {};

TEST_P(GlimraCompactTextTest, KeepsItsBytesThroughCopiesAndMoves) {
    std::string source;
    // The NUL lands at index 3, so lengths 0 and 1 run without one; from 14 up, a copy that
    // stopped at a terminator would keep only "abc".
    for (size_t i = 0; i < GetParam(); ++i)
        source += char(i == 3 ? 0 : 'a' + i % 26);
    TGlimraCompactText text(source);
    EXPECT_EQ(text.view(), source);
    EXPECT_EQ(text.size(), source.size());
    EXPECT_EQ(text.empty(), source.empty());

    TGlimraCompactText copy = text;
    TGlimraCompactText moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved, text);
    TGlimraCompactText& same = moved;
    moved = same;
    moved = std::move(same);
    EXPECT_EQ(moved.view(), source);

    const size_t skip = source.empty() ? 0 : 1;
    // The view points into moved's own storage, one byte in, so the assignment must not free or
    // overwrite those bytes before it has read them.
    moved = moved.view().substr(skip); // from its own bytes
    EXPECT_EQ(moved.view(), std::string_view(source).substr(skip));
    moved = text;
    copy = std::move(moved);
    EXPECT_EQ(copy.str(), source);
    moved = "x";
    EXPECT_EQ(moved, "x");

    std::string appended = "<";
    appended += text;
    EXPECT_EQ(appended, "<" + source);
    std::ostringstream out;
    out << text;
    EXPECT_EQ(out.str(), source);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GlimraCompactTextTest,
                         testing::Values(size_t(0), size_t(1), size_t(14), size_t(15),
                                         size_t(16), size_t(200)));

TEST(GlimraCompactTextSizeTest, TakesSixteenBytes) {
    EXPECT_EQ(sizeof(TGlimraCompactText), 16u);
}
