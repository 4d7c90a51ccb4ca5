/*
 * Tests how a container cuts text into break pieces, how it maps an x position to a byte offset,
 * and what it answers for images by default. The tests go through a fake container, and the split
 * helper turns its callback interface into a vector that can be compared with a table of expected
 * pieces.
 */
#include "Glimra.Container.h"

#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Piece {
    std::string Text;
    bool IsWhiteSpace;
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages; the
// quotes make pieces of pure white space visible.
void PrintTo(const Piece& piece, std::ostream* out) {
    *out << (piece.IsWhiteSpace ? "ws'" : "text'") << piece.Text << "'";
}

std::vector<Piece> split(std::string_view text) {
    std::vector<Piece> pieces;
    TGlimraFakeContainer container;
    // The lambda captures nothing, so the vector reaches it through the void pointer. Each view is
    // copied into a std::string, so the pieces stay valid after the call.
    container.SplitText(
        text,
        [](std::string_view piece, bool isWhiteSpace, void* data) {
            static_cast<std::vector<Piece>*>(data)->push_back({std::string(piece), isWhiteSpace});
        },
        &pieces);
    return pieces;
}

} // namespace

TEST(GlimraContainerTest, SplitsTextIntoBreakPieces) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Piece> pieces;
    };
    // Spaces and tabs gather into one white-space piece, while \n, \r and \f stand alone: "\r\r\f"
    // gives three pieces. U+200B stays at the end of the text piece before it and is not flagged
    // as white space.
    const std::vector<Case> cases = {
        {"words and a space run", "Hello,  world",
         {{"Hello,", false}, {"  ", true}, {"world", false}}},
        {"line feed alone, spaces together", "\n  ", {{"\n", true}, {"  ", true}}},
        {"tabs join spaces", "a \t b", {{"a", false}, {" \t ", true}, {"b", false}}},
        {"carriage return and form feed alone", "\r\r\f", {{"\r", true}, {"\r", true}, {"\f", true}}},
        {"ideographs break apart", "日本語", {{"日", false}, {"本", false}, {"語", false}}},
        {"closing punctuation stays with the ideograph", "日。本",
         {{"日。", false}, {"本", false}}},
        {"opening bracket stays with what follows", "日「本」",
         {{"日", false}, {"「本」", false}}},
        {"script change", "abc日本", {{"abc", false}, {"日", false}, {"本", false}}},
        {"ideograph then latin", "日abc", {{"日", false}, {"abc", false}}},
        {"zero-width space ends the piece", "ab\u200b" "cd", {{"ab\u200b", false}, {"cd", false}}},
        {"no-break space is part of a word", "a\u00a0b", {{"a\u00a0b", false}}},
        {"korean syllables apart", "한국", {{"한", false}, {"국", false}}},
        {"conjoining jamo make one block", "\u1112\u1161\u11ab", {{"\u1112\u1161\u11ab", false}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Piece> pieces = split(c.text);
        EXPECT_EQ(pieces, c.pieces);
        std::string joined;
        for (const Piece& piece : pieces)
            joined += piece.Text;
        EXPECT_EQ(joined, c.text);
    }
}

TEST(GlimraContainerTest, SplitsInvalidUtf8WithoutLosingBytes) {
    // 0xff and 0xfe never occur in UTF-8, and the last two bytes begin a three-byte sequence that
    // is cut off. Only the joined bytes are compared, so the break positions are left open here.
    std::string text = "a\xff\xfe b\xe6\x97";
    std::string joined;
    for (const Piece& piece : split(text))
        joined += piece.Text;
    EXPECT_EQ(joined, text);
}

TEST(GlimraContainerTest, OffsetAtXPicksTheNearestPrefix) {
    TGlimraFakeContainer container; // 10 px per byte
    struct Case {
        std::string text;
        float x;
        int32_t offset;
    };
    // At 10 px per byte the prefixes of the accented text end at 0, 20, 30 and 50 px; 11 is nearer
    // to 20 than to 0, which gives offset 2.
    const std::vector<Case> cases = {
        {"hello", 0, 0},
        {"hello", 1000, 5},
        {"hello", 24, 2},
        {"hello", 25, 2}, // a tie: the shorter prefix wins
        {"hello", 26, 3},
        {"hello", -30, 0},
        {"\xc3\xa9t\xc3\xa9", 11, 2}, // never inside a code point: 0, 2, 3 or 5 bytes
        {"", 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.x));
        EXPECT_EQ(TGlimraContainer::OffsetAtX(container, c.text, 0, c.x), c.offset);
    }
}

TEST(GlimraContainerTest, BaseDefaultsAnswerNothing) {
    TGlimraFakeContainer container;
    // The outputs start at values other than the expected ones, so the checks show that the call
    // resets the ratio and its flag even though it returns false.
    TGlimraSize size{5, 5};
    bool hasRatio = true;
    float ratio = 3;
    EXPECT_FALSE(container.GetImageIntrinsics("a.png", "", size, hasRatio, ratio));
    EXPECT_FALSE(hasRatio);
    EXPECT_EQ(ratio, 0);
    EXPECT_EQ(container.GetAnimatedImage("a.gif", ""), nullptr);
    EXPECT_EQ(container.CreateSvgTimeline("a.svg", ""), nullptr);
    EXPECT_EQ(container.ClickTrigger, ctOnRelease);
}
