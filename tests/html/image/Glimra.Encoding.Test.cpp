/*
 * Checks two ways of inflating zlib data: InflateBytes for a whole buffer and TGlimraInflateRows
 * for a stream arriving in pieces. The inputs are made by deflate from the repeatable text of
 * sample, some of them then damaged or cut. Both must deliver exactly the size asked for, ignore
 * what the stream holds beyond it and refuse when it holds less. The helper inflateRows joins the
 * rows into one string, so the last test can compare the two results directly.
 */
#include "Glimra.Encoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> deflate(const std::string& text, int level) {
    uLongf size = compressBound(uLong(text.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
              level);
    out.resize(size);
    return out;
}

// The text is the same on every run and begins "row 0;row 919;row 838;". A shorter sample is the
// start of a longer one, which the "100 of 150" case relies on.
std::string sample(size_t length) {
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += "row " + std::to_string(i * 7919 % 1000) + ";";
    text.resize(length);
    return text;
}

} // namespace

TEST(GlimraEncodingTest, InflatesEveryLevelToTheExactSize) {
    // At level 0 the text is stored uncompressed, and 100000 bytes exceed the 65535 a stored block
    // can hold, so joining several blocks is covered too.
    const std::string text = sample(100000);
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        std::vector<uint8_t> out;
        ASSERT_TRUE(Glimra::Encoding::InflateBytes(deflate(text, level), out, text.size()));
        EXPECT_EQ(std::string(out.begin(), out.end()), text);
    }
}

TEST(GlimraEncodingTest, ExpectedSizeAgainstWhatTheStreamHolds) {
    const std::vector<uint8_t> sixty = deflate(sample(60), 6);
    const std::vector<uint8_t> oneFifty = deflate(sample(150), 6);
    std::vector<uint8_t> damaged = deflate(sample(5000), 6);
    // Bytes 0 and 1 are the zlib header, so byte 2 begins the first block.
    damaged[2] = 0x07; // a final block of the reserved type
    std::vector<uint8_t> cut = deflate(sample(5000), 6);
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        std::vector<uint8_t> input;
        size_t expected;
        std::string result; // empty: refused
    } cases[] = {
        {"100 of 60", sixty, 100, ""},
        {"100 of 150", oneFifty, 100, sample(100)},
        {"60 of 60", sixty, 60, sample(60)},
        {"empty input", {}, 10, ""},
        {"expected size 0", sixty, 0, ""},
        {"damaged", damaged, 5000, ""},
        {"cut short", cut, 5000, ""},
        {"not zlib", {1, 2, 3, 4, 5, 6}, 4, ""},
        {"a tiny stream claiming 512 MiB", sixty, size_t(1) << 29, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty because a refusal must also clear the output, not just return false.
        std::vector<uint8_t> out = {9, 9};
        EXPECT_EQ(Glimra::Encoding::InflateBytes(c.input, out, c.expected), !c.result.empty());
        EXPECT_EQ(std::string(out.begin(), out.end()), c.result);
    }
}

namespace {

// The rows of a stream fed in pieces of the given size; empty when refused or incomplete.
std::string inflateRows(const std::vector<uint8_t>& input, size_t piece, size_t rowSize,
                        size_t rows) {
    std::string out;
    Glimra::Encoding::TGlimraInflateRows inflater(
        rowSize, rows, [&](uint8_t* row, const uint8_t* previous) {
            // The row before must be the one handed out last (zeros first).
            const std::string before = out.size() >= rowSize ? out.substr(out.size() - rowSize)
                                                             : std::string(rowSize, '\0');
            // Returning false makes the feed fail and the helper return an empty string, so a
            // wrong previous row shows up as a mismatch in the test.
            if (std::string(previous, previous + rowSize) != before)
                return false;
            out.append(row, row + rowSize);
            return true;
        });
    for (size_t pos = 0; pos < input.size(); pos += piece)
        if (!inflater.Feed({input.data() + pos, std::min(piece, input.size() - pos)}))
            return "";
    // A stream that simply stops may not have failed any Feed; Complete tells whether all rows
    // came.
    return inflater.Complete() ? out : "";
}

} // namespace

// Rows as InflateBytes gives them, whatever the pieces the stream arrives in.
TEST(GlimraEncodingTest, InflatesRowsFromPiecesAsAWhole) {
    const std::string text = sample(60000);
    std::vector<uint8_t> damagedAfter = deflate(text, 0); // stored blocks
    // Stored data ends right before the four checksum bytes, so all 60 rows of 1000 are still
    // there.
    damagedAfter.resize(damagedAfter.size() - 4);         // the checksum is never reached
    std::vector<uint8_t> cut = deflate(text, 6);
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        std::vector<uint8_t> input;
        size_t rowSize, rows;
        bool inflates;
    } cases[] = {
        {"whole rows of the whole stream", deflate(text, 6), 600, 100, true},
        {"fewer rows than the stream holds", deflate(text, 9), 333, 7, true},
        {"more rows than the stream holds", deflate(text, 6), 600, 101, false},
        {"the checksum missing after the last row", damagedAfter, 1000, 60, true},
        {"cut short", cut, 600, 100, false},
        {"not zlib", {1, 2, 3, 4, 5, 6}, 4, 1, false},
    };
    for (const auto& c : cases)
        for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(1) << 20}) {
            // Single bytes split the header and every code, while 1 MiB takes the input in one go.
            // With fewer rows wanted than present, 333 * 7 = 2331 of 60000 bytes, Feed is still
            // called after the last row and must keep accepting.
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            std::vector<uint8_t> whole;
            const bool expected =
                Glimra::Encoding::InflateBytes(c.input, whole, c.rowSize * c.rows);
            ASSERT_EQ(expected, c.inflates);
            // For refused input whole is empty, so this one comparison covers success and refusal
            // alike.
            EXPECT_EQ(inflateRows(c.input, piece, c.rowSize, c.rows),
                      std::string(whole.begin(), whole.end()));
        }
}
