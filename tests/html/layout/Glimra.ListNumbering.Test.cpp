/*
 * Compares the text of list markers with a table of numbers and styles, then tries the ends of the
 * 32-bit range, and last checks who owns the children of a render item. For each row of the table
 * all 256 values of the style byte are formatted, and markerColumn tells which column holds the
 * text wanted for that byte.
 */
#include "Glimra.ListNumbering.h"

#include "Glimra.RenderItem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The column of data/list-markers.txt each list-style-type position formats with.
int markerColumn(int styleIndex) {
    // The enumerators count from 0 in the order of the table's columns and are used as indexes
    // into a row, so both orders have to change together.
    enum { kDecimal, kLeadingZero, kLowerAlpha, kUpperAlpha, kLowerGreek, kLowerRoman, kUpperRoman };
    switch (styleIndex) {
    case 7: return kLeadingZero;
    case 14: case 16: return kLowerAlpha;
    case 15: return kLowerGreek;
    case 17: return kLowerRoman;
    case 18: case 19: return kUpperAlpha;
    case 20: return kUpperRoman;
    default: return kDecimal; // the 21 keywords without a rule, and every other byte
    }
}

} // namespace

TEST(GlimraListNumberingTest, EveryStyleMatchesTheCounterStyleTable) {
    // tools/list-markers/generate.py writes the table from the counter-style definitions.
    std::istringstream table(
        TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/html/layout/data/list-markers.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        int32_t number = 0;
        // Seven columns, one for each enumerator of markerColumn, whose result indexes this vector
        // without a range check.
        std::vector<std::string> columns(7);
        words >> number;
        for (std::string& column : columns)
            words >> column;
        ++rows;
        for (int style = 0; style < 256; ++style) {
            const std::string& want = columns[size_t(markerColumn(style))];
            const std::string got = Glimra::ListNumbering::GetListMarkerText(number, uint8_t(style));
            if (got != want) {
                ADD_FAILURE() << number << " in style " << style << ": " << got << " not " << want;
                // Leaving at the first mismatch keeps one broken style from being reported again
                // for thousands of rows.
                return;
            }
        }
    }
    // Without this count an empty table would pass, as the loop above would compare nothing. 5
    // negative numbers, zero and 4000 positive ones make 4006.
    EXPECT_EQ(rows, 4006) << "the table covers -5 to 4000";
}

TEST(GlimraListNumberingTest, ExtremeNumbersStayBounded) {
    // Alphabetic styles grow longer without an upper limit but turn to decimal for negative
    // numbers, while Roman ones turn to decimal at both ends. Leading zeros pad 9 to 09 and leave
    // -5 alone.
    struct Case {
        int32_t number;
        uint8_t style;
        const char* text;
    } cases[] = {
        {INT32_MIN, 7, "-2147483648"},  {INT32_MIN, 14, "-2147483648"},
        {INT32_MAX, 14, "fxshrxw"},     {INT32_MAX, 18, "FXSHRXW"},
        {INT32_MAX, 17, "2147483647"},  {INT32_MIN, 20, "-2147483648"},
        {-5, 7, "-5"},                  {9, 7, "09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " in " + std::to_string(c.style));
        EXPECT_EQ(Glimra::ListNumbering::GetListMarkerText(c.number, c.style), c.text);
    }
    // 2147483647 in 24 Greek letters takes seven of them.
    std::string greek = Glimra::ListNumbering::GetListMarkerText(INT32_MAX, 15);
    // Each of these Greek letters takes two bytes in UTF-8, so seven letters are 14 bytes.
    EXPECT_EQ(greek.size(), 14u);
}

TEST(GlimraRenderItemTest, ChildrenAreOwnedUnlessSwitchedOff) {
    auto parent = std::make_unique<TGlimraRenderBlock>(nullptr);
    // AddChild takes the box over and returns a plain pointer to it, which stays valid as long as
    // the parent owns the child.
    TGlimraRenderItem* child = parent->AddChild(std::make_unique<TGlimraRenderInline>(nullptr));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent, parent.get());
    // A null child is refused and not stored: the count below is still 1.
    EXPECT_EQ(parent->AddChild(nullptr), nullptr);
    EXPECT_EQ(parent->Children.size(), 1u);

    // With ownership off the children outlive their parent.
    auto keeper = std::make_unique<TGlimraRenderBlock>(nullptr);
    TGlimraRenderItem* kept = keeper->AddChild(std::make_unique<TGlimraRenderText>(nullptr));
    // Once the flag is cleared, destroying keeper leaves the child alive. Somebody else then has
    // to delete it, here the unique_ptr that adopts the plain pointer.
    keeper->OwnsChildren = false;
    keeper.reset();
    std::unique_ptr<TGlimraRenderItem> adopted(kept);
    EXPECT_EQ(adopted->Children.size(), 0u);
}
