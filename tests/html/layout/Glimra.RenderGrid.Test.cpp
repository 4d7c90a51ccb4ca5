#include "Glimra.RenderGrid.h"

#include "InlineFixture.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns a reference to the page's own box, not a copy. A null box also ends in the throw,
// because dynamic_cast of a null pointer gives null, so a mistyped id cannot lead to a null
// dereference.
const TGlimraRenderGrid& gridBox(const TLayoutPage& page, std::string_view id) {
    auto* grid = dynamic_cast<const TGlimraRenderGrid*>(page.Box(id));
    if (!grid)
        throw std::runtime_error("not a grid box");
    return *grid;
}

// Expected position and size of one track along its axis, in pixels. The same pair serves columns
// and rows.
struct TTrack {
    float position, size;
};

void expectTracks(const std::vector<TGlimraGridTrack>& tracks, const std::vector<TTrack>& want) {
    // The sizes must match before the loop, which indexes both vectors by the expected count. A
    // fatal assertion returns only from this helper, so the calling test goes on with its later
    // checks.
    ASSERT_EQ(tracks.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // The tolerance is needed because expected values such as 93.333 are thirds rounded to
        // three decimals.
        EXPECT_NEAR(tracks[i].Position, want[i].position, 0.01);
        EXPECT_NEAR(tracks[i].BaseSize, want[i].size, 0.01);
    }
}

// Line codes of one item: row start, row end, column start, column end.
struct TArea {
    int32_t rowStart, rowEnd, columnStart, columnEnd;
};

// Finds the item by the address of its box, so the result does not depend on the order of Items,
// which placement might not keep equal to document order. Throws when no item has that box.
TArea areaOf(const TGlimraRenderGrid& grid, const TGlimraRenderItem* box) {
    for (const auto& item : grid.Items)
        if (item->Box == box)
            return {item->RowStart, item->RowEnd, item->ColumnStart, item->ColumnEnd};
    throw std::runtime_error("not an item");
}

} // namespace

TEST(GlimraRenderGridTest, DisplayGridMakesAGridBox) {
    TLayoutPage page("<!DOCTYPE html><div id=g><div id=a></div></div>",
                     "#g { display: grid } #a { height: 10px }");
    // The helper throws for any other box type, so the absence of an exception is the type check.
    EXPECT_NO_THROW(gridBox(page, "g"));
    // The page is 300 wide when a test passes no width, and the lone implicit column stretches
    // over all of it. Later expectations without an explicit width rest on this 300.
    EXPECT_EQ(page.Border("a").width, 300);
}

TEST(GlimraRenderGridTest, ColumnTracks) {
    struct Case {
        const char* css;
        std::vector<TTrack> columns;
    };
    // The container is 400 wide. In the first case 400 - 100 - 2 * 10 leaves 280 for three fr, so
    // 1fr is 93.333 and the third column starts at 110 + 93.333 + 10 = 213.333. The alignment
    // cases have 200 left over: space-around puts 50 at each edge and 100 between, space-evenly
    // puts 66.667 in all three gaps. With two minimums of 250 nothing is left to grow into, so the
    // columns overflow at 500.
    for (const Case& c : std::vector<Case>{
             {"#g { grid-template-columns: 100px 1fr 2fr; column-gap: 10px }",
              {{0, 100}, {110, 93.333}, {213.333, 186.667}}},
             {"#g { grid-template-columns: 50% 1fr }", {{0, 200}, {200, 200}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: center }",
              {{100, 100}, {200, 100}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: end }",
              {{200, 100}, {300, 100}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: space-between }",
              {{0, 100}, {300, 100}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: space-around }",
              {{50, 100}, {250, 100}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: space-evenly }",
              {{66.667, 100}, {233.333, 100}}},
             {"#g { grid-template-columns: 100px 100px; justify-content: stretch }",
              {{0, 100}, {100, 100}}},
             {"#g { grid-template-columns: minmax(10px, 1fr) 100px }", {{0, 300}, {300, 100}}},
             {"#g { grid-template-columns: minmax(50px, 100px) minmax(50px, 150px) }",
              {{0, 100}, {100, 150}}},
             {"#g { grid-template-columns: minmax(250px, 300px) minmax(250px, 300px) }",
              {{0, 250}, {250, 250}}},
             // Auto columns share the stretch; px columns keep their size.
             {"#g { grid-template-columns: auto 100px auto }", {{0, 150}, {150, 100}, {250, 150}}},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=g></div>",
                         std::string("#g { display: grid } ") + c.css, 400);
        expectTracks(gridBox(page, "g").Columns, c.columns);
    }
}

TEST(GlimraRenderGridTest, ColumnsFromItemContent) {
    struct Case {
        const char* css;
        std::vector<TTrack> columns;
        // Expected border box of the item on the horizontal axis. It should fill the first column,
        // so these repeat that column's position and size.
        float aX, aWidth;
    };
    const char* html = "<!DOCTYPE html><div id=g><div id=a><div id=w></div></div></div>";
    // The container is 300 wide. With 200px content, an equal split of 150 each would be too small
    // for the first column, so it is held at 200 and the other fr column gets the remaining 100.
    // With 100px content the split of 150 is enough. Centering an auto column stops it from
    // stretching: it stays at 80 and starts at (300 - 80) / 2 = 110.
    for (const Case& c : std::vector<Case>{
             // A min-content item makes its 1fr column inflexible.
             {"#g { grid-template-columns: 1fr 1fr } #w { width: 200px }",
              {{0, 200}, {200, 100}}, 0, 200},
             {"#g { grid-template-columns: 1fr 1fr } #w { width: 100px }",
              {{0, 150}, {150, 150}}, 0, 150},
             {"#g { grid-template-columns: auto } #w { width: 80px }", {{0, 300}}, 0, 300},
             {"#g { grid-template-columns: auto; justify-content: center } #w { width: 80px }",
              {{110, 80}}, 110, 80},
             {"#g { grid-template-columns: max-content 1fr } #w { width: 80px }",
              {{0, 80}, {80, 220}}, 0, 80},
             {"#g { grid-template-columns: min-content 1fr } #w { width: 80px }",
              {{0, 80}, {80, 220}}, 0, 80},
             {"#g { grid-template-columns: auto auto; justify-content: start }"
              " #w { width: 80px }",
              {{0, 80}, {80, 0}}, 0, 80},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(html, std::string("#g { display: grid } #w { height: 10px } ") + c.css);
        expectTracks(gridBox(page, "g").Columns, c.columns);
        EXPECT_NEAR(page.Border("a").x, c.aX, 0.01);
        EXPECT_NEAR(page.Border("a").width, c.aWidth, 0.01);
    }
}

TEST(GlimraRenderGridTest, RowTracks) {
    struct Case {
        const char* css;
        std::vector<TTrack> rows;
        float height; // the container's content height
    };
    const char* html = "<!DOCTYPE html><div id=g><div id=a></div><div id=b></div></div>";
    // The items are 30 and 50 high, one per row. For 1fr 2fr without a definite height, the items
    // ask for 30 / 1 = 30 and 50 / 2 = 25 per fr; the larger wins, giving rows of 30 and 60. A
    // min-height of 300 gives the same template 100 per fr instead. Percentage rows need a
    // definite height: without one they size to content, with 100px they become 50 each.
    for (const Case& c : std::vector<Case>{
             {"", {{0, 30}, {30, 50}}, 80},
             {"#g { row-gap: 5px }", {{0, 30}, {35, 50}}, 85},
             // Auto rows keep their content height in a definite container; fr rows take the rest.
             {"#g { height: 200px }", {{0, 30}, {30, 50}}, 200},
             {"#g { height: 200px; grid-template-rows: auto 1fr }", {{0, 30}, {30, 170}}, 200},
             {"#g { min-height: 300px; grid-template-rows: 1fr 2fr }", {{0, 100}, {100, 200}},
              300},
             // Indefinite fr rows grow to the largest content per fr.
             {"#g { grid-template-rows: 1fr 2fr }", {{0, 30}, {30, 60}}, 90},
             {"#g { grid-template-rows: 20px 20px }", {{0, 20}, {20, 20}}, 40},
             {"#g { grid-template-rows: 50% 50% }", {{0, 30}, {30, 50}}, 80},
             {"#g { height: 100px; grid-template-rows: 50% 50% }", {{0, 50}, {50, 50}}, 100},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(html, std::string("#g { display: grid } #a { height: 30px }"
                                           " #b { height: 50px } ") +
                                   c.css);
        const TGlimraRenderGrid& grid = gridBox(page, "g");
        expectTracks(grid.Rows, c.rows);
        // Checked apart from the rows because the container can be taller than its tracks: with a
        // height of 200 the auto rows end at 80.
        EXPECT_NEAR(grid.Pos.height, c.height, 0.01);
    }
}

TEST(GlimraRenderGridTest, LinePlacement) {
    struct Case {
        const char* css;
        TArea area;
    };
    for (const Case& c : std::vector<Case>{
             {"", {0, 1, 0, 1}},
             {"#a { grid-column-start: 2; grid-column-end: 4 }", {0, 1, 1, 3}},
             {"#a { grid-column-start: 1; grid-column-end: -1 }", {0, 1, 0, 3}},
             {"#a { grid-column-start: -10; grid-column-end: 2 }", {0, 1, 0, 1}},
             {"#a { grid-column-start: -2 }", {0, 1, 2, 3}},
             {"#a { grid-column-start: 3; grid-column-end: 1 }", {0, 1, 0, 2}},
             {"#a { grid-column-start: 5; grid-column-end: 5 }", {0, 1, 4, 5}},
             {"#a { grid-column-start: span 2 }", {0, 1, 0, 2}},
             {"#a { grid-column-start: 2; grid-column-end: span 2 }", {0, 1, 1, 3}},
             {"#a { grid-column-start: span 2; grid-column-end: 4 }", {0, 1, 1, 3}},
             {"#a { grid-row-start: 3; grid-column-start: 2 }", {2, 3, 1, 2}},
             {"#a { grid-row-start: 2; grid-row-end: span 3 }", {1, 4, 0, 1}},
             // Bounds: lines clamp to 1001, spans to 1000.
             {"#a { grid-column-start: 1000000000 }", {0, 1, 999, 1000}},
             {"#a { grid-column-start: -1000000000; grid-column-end: 2 }", {0, 1, 0, 1}},
             {"#a { grid-column-start: span 1000000000 }", {0, 1, 0, 1000}},
             {"#a { grid-column-start: 999; grid-column-end: span 5 }", {0, 1, 998, 1000}},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=g><div id=a></div></div>",
                         std::string("#g { display: grid;"
                                     " grid-template-columns: 10px 10px 10px } ") +
                             c.css);
        const TGlimraRenderGrid& grid = gridBox(page, "g");
        TArea area = areaOf(grid, page.Box("a"));
        EXPECT_EQ(area.rowStart, c.area.rowStart);
        EXPECT_EQ(area.rowEnd, c.area.rowEnd);
        EXPECT_EQ(area.columnStart, c.area.columnStart);
        EXPECT_EQ(area.columnEnd, c.area.columnEnd);
        // Columns must exist up to the item's end even past the template. The count may be larger,
        // since the three explicit columns are there even when the item covers only the first.
        EXPECT_GE(grid.Columns.size(), size_t(c.area.columnEnd));
    }
}

TEST(GlimraRenderGridTest, AutoPlacement) {
    struct Case {
        const char* css;
        std::vector<TArea> areas; // a, b, c
    };
    // The grid has two explicit columns and flows by row. Items with a fixed row are placed before
    // the others, whatever their document order: with c in row 1 it takes column 0, then a takes
    // column 1 and b moves to the next row. The cursor only moves forward: when b is fixed to
    // column 1 it goes to the second row, and c follows it there, leaving the hole beside a empty.
    // When all three are fixed to row 1, the third gets an implicit column.
    for (const Case& c : std::vector<Case>{
             {"", {{0, 1, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}}},
             {"#c { grid-row-start: 1; grid-column-start: 2 }",
              {{0, 1, 0, 1}, {1, 2, 0, 1}, {0, 1, 1, 2}}},
             {"#a { grid-column-start: span 2 }", {{0, 1, 0, 2}, {1, 2, 0, 1}, {1, 2, 1, 2}}},
             {"#b { grid-column-start: span 1 }", {{0, 1, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}}},
             // A fixed row with an auto column takes its first free column from the left.
             {"#c { grid-row-start: 1 }", {{0, 1, 1, 2}, {1, 2, 0, 1}, {0, 1, 0, 1}}},
             {"#b { grid-row-start: 1 } #c { grid-row-start: 1 }",
              {{1, 2, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 2}}},
             {"#a, #b, #c { grid-row-start: 1 }", {{0, 1, 0, 1}, {0, 1, 1, 2}, {0, 1, 2, 3}}},
             // A fixed column left of the cursor moves to the next row.
             {"#c { grid-column-start: 1 }", {{0, 1, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}}},
             {"#b { grid-column-start: 1 }", {{0, 1, 0, 1}, {1, 2, 0, 1}, {1, 2, 1, 2}}},
             {"#a { grid-row-start: span 2 }", {{0, 2, 0, 1}, {0, 1, 1, 2}, {1, 2, 1, 2}}},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=g><div id=a></div><div id=b></div>"
                         "<div id=c></div></div>",
                         std::string("#g { display: grid; grid-template-columns: 50px 50px } ") +
                             c.css);
        const TGlimraRenderGrid& grid = gridBox(page, "g");
        const char* ids[] = {"a", "b", "c"};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(ids[i]);
            TArea area = areaOf(grid, page.Box(ids[i]));
            EXPECT_EQ(area.rowStart, c.areas[i].rowStart);
            EXPECT_EQ(area.rowEnd, c.areas[i].rowEnd);
            EXPECT_EQ(area.columnStart, c.areas[i].columnStart);
            EXPECT_EQ(area.columnEnd, c.areas[i].columnEnd);
        }
    }
}

// The first part covers a column created by placement, the second the number of tracks a template
// expands to.
TEST(GlimraRenderGridTest, ImplicitColumnsAndTemplates) {
    // Every fixed-row item fills its row, the last one past the explicit columns.
    TLayoutPage page("<!DOCTYPE html><div id=g><div id=a></div><div id=b></div>"
                     "<div id=c></div></div>",
                     "#g { display: grid; grid-template-columns: 50px 50px;"
                     " justify-content: start }"
                     " #a, #b, #c { grid-row-start: 1 } #c { width: 30px }");
    const TGlimraRenderGrid& grid = gridBox(page, "g");
    ASSERT_EQ(grid.Columns.size(), 3u);
    EXPECT_TRUE(grid.Columns[2].Size.IsPredefined);
    // The implicit column takes its width from c's 30px content. Without justify-content: start it
    // would stretch over the 200 left beside the two 50px columns.
    EXPECT_EQ(grid.Columns[2].BaseSize, 30);
    EXPECT_EQ(page.Border("c").x, 100);

    struct Case {
        const char* columns;
        size_t tracks;
    };
    // Expansion stops at 1000 tracks, even inside a repeat: 600 pairs would make 1200. In the last
    // case a plain track, a minmax and three repeated autos give 1 + 1 + 3 = 5.
    for (const Case& c : std::vector<Case>{
             {"repeat(600, 1px 2px)", 1000},
             {"repeat(1000000, 1px)", 1000},
             {"minmax(10px, 1fr)", 1},
             {"10px minmax(10px, 1fr) repeat(3, auto)", 5},
         }) {
        SCOPED_TRACE(c.columns);
        TLayoutPage tracks("<!DOCTYPE html><div id=g></div>",
                           std::string("#g { display: grid; grid-template-columns: ") +
                               c.columns + " }");
        EXPECT_EQ(gridBox(tracks, "g").Columns.size(), c.tracks);
    }
}

TEST(GlimraRenderGridTest, SelfAlignment) {
    struct Case {
        const char* css;
        float x, y, width, height;
    };
    // The grid area is 200 by 100 and the content 40 by 20. Stretch fills the area, while any
    // other alignment shrinks the item to its content on that axis: center gives x = (200 - 40) /
    // 2 = 80, end gives 200 - 40 = 160. An auto margin also turns stretching off. In the last case
    // the 250px item is wider than its area, so the auto margin gets no space and the item stays
    // at 0 rather than moving to -50.
    for (const Case& c : std::vector<Case>{
             {"", 0, 0, 200, 100},
             {"#a { justify-self: center }", 80, 0, 40, 100},
             {"#a { justify-self: end }", 160, 0, 40, 100},
             {"#a { justify-self: start }", 0, 0, 40, 100},
             {"#g { justify-items: center }", 80, 0, 40, 100},
             {"#g { justify-items: center } #a { justify-self: end }", 160, 0, 40, 100},
             {"#a { align-self: center }", 0, 40, 200, 20},
             {"#a { align-self: end }", 0, 80, 200, 20},
             {"#g { align-items: flex-end }", 0, 80, 200, 20},
             {"#a { height: 30px }", 0, 0, 200, 30},
             // Auto margins align the item on their axis.
             {"#a { margin-left: auto }", 160, 0, 40, 100},
             {"#a { margin-right: auto }", 0, 0, 40, 100},
             {"#a { margin: 0 auto }", 80, 0, 40, 100},
             {"#a { margin-top: auto }", 0, 80, 200, 20},
             {"#a { margin-left: auto; width: 250px }", 0, 0, 250, 100},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=g><div id=a><div id=w></div></div></div>",
                         std::string("#g { display: grid; grid-template-columns: 200px;"
                                     " grid-template-rows: 100px } #w { width: 40px;"
                                     " height: 20px } ") +
                             c.css);
        TGlimraPosition a = page.Border("a");
        EXPECT_NEAR(a.x, c.x, 0.01);
        EXPECT_NEAR(a.y, c.y, 0.01);
        EXPECT_NEAR(a.width, c.width, 0.01);
        EXPECT_NEAR(a.height, c.height, 0.01);
    }
}

TEST(GlimraRenderGridTest, EmptyGridAndMeasuring) {
    TLayoutPage empty("<!DOCTYPE html><div id=g></div>", "#g { display: grid }");
    const TGlimraRenderGrid& grid = gridBox(empty, "g");
    // With no template and no items, no implicit tracks may appear, and the height must come out
    // as zero.
    EXPECT_TRUE(grid.Columns.empty());
    EXPECT_TRUE(grid.Rows.empty());
    EXPECT_EQ(grid.Pos.height, 0);

    // As a flex item the grid is measured first (columns unstretched: 70 + 5 + 40 + 5 + 150),
    // then laid out at that width, where the auto column takes what 50% leaves.
    TLayoutPage item("<!DOCTYPE html><div id=o><div id=g><div id=a></div><div id=b></div>"
                     "</div></div>",
                     "#o { display: flex } #g { display: grid;"
                     " grid-template-columns: auto 40px 50%; column-gap: 5px }"
                     " #a { width: 70px; height: 10px }");
    EXPECT_EQ(item.Border("g").width, 270);
    // In the final layout 50% is taken from 270, so it is 135, not the 150 used for measuring. The
    // auto column gets 270 - 10 - 40 - 135 = 85, and b starts after it and one gap, at 90.
    EXPECT_EQ(item.Border("b").x, 90);
    EXPECT_EQ(item.Border("a").width, 70);
}

TEST(GlimraRenderGridTest, SameRequestsLayOutOnce) {
    TLayoutPage page("<!DOCTYPE html><div id=g><div id=a></div><div id=b></div></div>",
                     "#g { display: grid; grid-template-columns: 100px 1fr }"
                     " #a { height: 20px } #b { width: 50px; height: 10px }");
    // Fixed columns need no contribution; both row passes ask for the same layout.
    EXPECT_EQ(page.Box("a")->LayoutCount(), 1);
    EXPECT_EQ(page.Border("a").width, 100);
    EXPECT_EQ(page.Border("b").x, 100);
}

TEST(GlimraRenderGridTest, PlacementStaysBounded) {
    // Placement reads only the line codes: items without boxes are enough here.
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=g></div>",
                            "#g { display: grid; grid-template-columns: 10px }");
    struct Case {
        const char* name;
        size_t items;
        // Codes as they stand before placement. Zero or more is a fixed zero-based line; a start
        // of -1 leaves the position open, and a negative end gives the span, so -1000 covers 1000
        // tracks.
        TArea codes;
        int32_t lastRowEnd; // 0: only bounded
    };
    // With one explicit column, 100000 single items stack to exactly the row limit. The 200 items
    // of 1000 rows each would need 200000 rows, so they must be held at the limit. Items spanning
    // 1000 columns fill a row each, giving 2000 rows. In the last case the first item already
    // fills all 1000 columns of rows 0 to 999, so later ones have no free column left and must
    // still end at row 1000.
    for (const Case& c : std::vector<Case>{
             {"many auto items", 100000, {-1, -1, -1, -1}, 100000},
             {"row spans past the row limit", 200, {-1, -1000, -1, -1}, 0},
             {"wide auto items", 2000, {-1, -1, -1, -1000}, 2000},
             {"fixed rows with wide spans", 3000, {0, -1000, -1, -1000}, 1000},
         }) {
        SCOPED_TRACE(c.name);
        TGlimraRenderGrid grid(tree.ById("g"));
        // The explicit tracks must exist before PlaceItems runs. No layout pass is started here,
        // so the test makes both calls itself, with the items added in between.
        grid.BuildTracks();
        for (size_t i = 0; i < c.items; ++i) {
            auto item = std::make_unique<TGlimraGridItem>(nullptr, int32_t(i));
            item->RowStart = c.codes.rowStart;
            item->RowEnd = c.codes.rowEnd;
            item->ColumnStart = c.codes.columnStart;
            item->ColumnEnd = c.codes.columnEnd;
            grid.Items.push_back(std::move(item));
        }
        grid.PlaceItems();
        // Read only after placement, which replaces the codes in each item with its resolved
        // lines.
        const TGlimraGridItem& last = *grid.Items.back();
        if (c.lastRowEnd != 0) {
            EXPECT_EQ(last.RowEnd, c.lastRowEnd);
        }
        EXPECT_LE(last.RowEnd, 100000);
        EXPECT_LE(grid.Rows.size(), 100000u);
        EXPECT_LE(grid.Columns.size(), 1000u);
        // The row and column limits alone would allow 100000 * 1000 = 100 million cells, so the
        // allocation needs its own, lower bound. The product is computed in 64 bits so that a
        // runaway size cannot wrap and pass the check.
        EXPECT_LE(int64_t(grid.Occupancy.AllocatedRows) * grid.Occupancy.AllocatedColumns,
                  20000000);
    }
}

TEST(GlimraRenderGridTest, OccupancyGrowsAndTests) {
    TGlimraGridOccupancy occupancy;
    // The arguments are row start, column start, row end, column end, which is a different order
    // from TArea.
    occupancy.MarkArea(0, 0, 1, 2);
    // Marks the single cell in row 3, column 5. The map grows in both directions, and the earlier
    // marks must keep their row and column when it does.
    occupancy.MarkArea(3, 5, 4, 6);
    EXPECT_EQ(occupancy.UsedRows, 4);
    EXPECT_EQ(occupancy.UsedColumns, 6);
    EXPECT_TRUE(occupancy.IsOccupied(0, 1, 1, 2));
    EXPECT_FALSE(occupancy.IsOccupied(0, 2, 3, 5));
    // The area reaches past the used counts of 4 rows and 6 columns but includes the marked cell,
    // so the part outside must be ignored without hiding the part inside.
    EXPECT_TRUE(occupancy.IsOccupied(2, 4, 5, 8));
    EXPECT_FALSE(occupancy.IsOccupied(4, 0, 9, 9)); // outside the used counts
    // Clearing must drop the allocation as well as the marks, so the map can start again from zero
    // rows.
    occupancy.Clear();
    EXPECT_FALSE(occupancy.IsOccupied(0, 0, 1, 1));
    EXPECT_EQ(occupancy.AllocatedRows, 0);
}

TEST(GlimraRenderGridTest, AutoColumnsFromText) {
    struct Case {
        float width;
        std::vector<TTrack> columns;
    };
    // Words are 10 px a character: max-content 40 and 50, min-content 40 and 20.
    for (const Case& c : std::vector<Case>{
             {100, {{0, 45}, {45, 55}}},
             {90, {{0, 40}, {40, 50}}},
             // Overflowing columns fall back to the min-content widths.
             {60, {{0, 40}, {40, 20}}},
         }) {
        SCOPED_TRACE(c.width);
        TInlinePage page("<div id=g><div id=a>aaaa</div><div id=b>bb cc</div></div>", 300,
                         "#g { display: grid; grid-template-columns: auto auto; width: " +
                             std::to_string(c.width) + "px }");
        const auto* grid = dynamic_cast<const TGlimraRenderGrid*>(page.Box("g"));
        // Fatal, because the next step dereferences the pointer.
        ASSERT_NE(grid, nullptr);
        expectTracks(grid->Columns, c.columns);
    }
}
