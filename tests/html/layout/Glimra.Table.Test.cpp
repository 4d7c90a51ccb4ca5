/*
 * Checks the table grid in two halves. Placement tests add rows and cells through a builder, close
 * row groups where needed and call Finish, which settles the column count, pads short rows and
 * cuts spans to fit; they also hold the grid to its limit of a million slots. Sizing tests skip
 * that path, fill columns or rows by hand and call one step of the width, position or height
 * calculation. Expected widths and heights are compared with a tolerance of 0.01, while edges and
 * counts must match exactly.
 */
#include "Glimra.Table.h"

#include "Glimra.RenderItem.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The value for "no width or height given"; columns and rows with it take what the sized ones
// leave.
const TGlimraCssLength kAuto = TGlimraCssLength::CreatePredefined(0);

TGlimraCssLength px(float value) { return TGlimraCssLength::Create(value, cssUnitsPx); }
TGlimraCssLength percent(float value) {
    return TGlimraCssLength::Create(value, cssUnitsPercentage);
}

// Builds grids row by row; cell boxes are stand-ins that only need distinct addresses.
class TGridBuilder {
public:
    // Starts a new row, so it has to come before the cells meant for it. The grid gets a bare
    // pointer while m_boxes owns the box; holding boxes by unique_ptr keeps their addresses fixed
    // when the vector grows.
    TGlimraRenderItem* Row() {
        m_boxes.push_back(std::make_unique<TGlimraRenderItem>(nullptr));
        Grid.AddRow(m_boxes.back().get(), kAuto);
        return m_boxes.back().get();
    }
    // Returns the box so that a test can later ask which slot it ended up in.
    TGlimraRenderItem* Cell(int32_t colspan = 1, int32_t rowspan = 1,
                            TGlimraCssLength width = kAuto, TGlimraMargins borders = {}) {
        m_boxes.push_back(std::make_unique<TGlimraRenderItem>(nullptr));
        Grid.AddCell(m_boxes.back().get(), colspan, rowspan, borders, width, kAuto);
        return m_boxes.back().get();
    }
    // One row per string: 'c' a plain cell, digits a cell of that colspan.
    void Rows(const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
            Row();
            for (char code : row)
                Cell(code == 'c' ? 1 : code - '0');
        }
    }

    // Public because tests close row groups and call Finish themselves; Rows does neither.
    TGlimraTableGrid Grid;

private:
    std::vector<std::unique_ptr<TGlimraRenderItem>> m_boxes;
};

// A finished grid of the given column widths (min, max and css width per column).
struct TColumnSpec {
    float min, max;
    TGlimraCssLength css;
};

// Sets up the columns directly, without cells or Finish, so that a width test starts from exactly
// the min, max and css widths it names.
TGlimraTableGrid columnsGrid(const std::vector<TColumnSpec>& specs) {
    TGlimraTableGrid grid;
    grid.ColumnCount = int32_t(specs.size());
    for (const TColumnSpec& spec : specs) {
        TGlimraTableColumn column;
        column.MinWidth = spec.min;
        column.MaxWidth = spec.max;
        column.CssWidth = spec.css;
        grid.Columns.push_back(column);
    }
    return grid;
}

void expectWidths(const TGlimraTableGrid& grid, const std::vector<float>& want) {
    // A failed ASSERT leaves only this helper, not the calling test. It is needed here because the
    // loop indexes Columns by the size of want.
    ASSERT_EQ(grid.Columns.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(grid.Columns[i].Width, want[i], 0.01) << "column " << i;
}

} // namespace

TEST(GlimraTableGridTest, PlacesCellsOnSlots) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t columns;
        // Per row, the slots holding a cell box.
        std::vector<std::string> boxes;
    };
    for (const Case& c : std::vector<Case>{
             {"short row padded", {"cc", "c"}, 2, {"xx", "x."}},
             {"colspan pads the other rows", {"cc", "5", "c"}, 5, {"xx...", "x....", "x...."}},
         }) {
        SCOPED_TRACE(c.name);
        TGridBuilder b;
        b.Rows(c.rows);
        b.Grid.Finish();
        ASSERT_EQ(b.Grid.ColumnCount, c.columns);
        ASSERT_EQ(b.Grid.RowCount, int32_t(c.rows.size()));
        for (int32_t r = 0; r < b.Grid.RowCount; ++r) {
            // Every row must be padded to the full column count; this also keeps Cell from
            // returning null in the loop below.
            ASSERT_EQ(b.Grid.CellRows[size_t(r)].size(), size_t(c.columns));
            std::string got;
            // Cell takes the column first, then the row. Slots covered by a span and padding slots
            // exist too, but with a null Box: the "5" row has its box in slot 0 and four empty
            // slots after it.
            for (int32_t col = 0; col < c.columns; ++col)
                got += b.Grid.Cell(col, r)->Box ? 'x' : '.';
            EXPECT_EQ(got, c.boxes[size_t(r)]) << "row " << r;
        }
    }
}

TEST(GlimraTableGridTest, RowspanShiftsTheNextRowAndStopsAtItsGroupsEnd) {
    TGridBuilder b;
    // Closing a group that has no rows must do no harm, here before the first row and again
    // further down.
    b.Grid.EndRowGroup();
    b.Row();
    TGlimraRenderItem* tall = b.Cell(1, 2);
    b.Cell();
    b.Row();
    // Column 0 of this row is covered by the rowspan of 2 above, so the cell moves on to column 1.
    TGlimraRenderItem* shifted = b.Cell();
    b.Row();
    // Asks for three rows, but its group ends right after this one, so the rowspan is cut to 1.
    TGlimraRenderItem* clipped = b.Cell(1, 3);
    b.Grid.EndRowGroup();
    b.Grid.EndRowGroup();
    b.Row();
    TGlimraRenderItem* next = b.Cell();
    b.Grid.EndRowGroup();
    b.Grid.Finish();

    EXPECT_EQ(b.Grid.Cell(0, 0)->Box, tall);
    EXPECT_EQ(b.Grid.Cell(0, 0)->Rowspan, 2);
    EXPECT_EQ(b.Grid.Cell(0, 1)->Box, nullptr);
    EXPECT_EQ(b.Grid.Cell(1, 1)->Box, shifted);
    EXPECT_EQ(b.Grid.Cell(0, 2)->Box, clipped);
    EXPECT_EQ(b.Grid.Cell(0, 2)->Rowspan, 1);
    EXPECT_EQ(b.Grid.Cell(0, 3)->Box, next); // not shifted by the clipped rowspan
    // Positions outside the 2 columns and 4 rows give null rather than a cell.
    EXPECT_EQ(b.Grid.Cell(2, 0), nullptr);
    EXPECT_EQ(b.Grid.Cell(0, -1), nullptr);
}

TEST(GlimraTableGridTest, CutsTheGridToAMillionSlots) {
    TGridBuilder b;
    for (int32_t r = 0; r < 1000; ++r) {
        b.Row();
        if (r == 0) {
            for (int32_t c = 0; c < 999; ++c)
                b.Cell();
            // The first row wants 999 + 1001 = 2,000 columns, but 1,000 rows leave room for
            // 1,000,000 / 1,000 = 1,000. The last cell starts at column 999, so only one of its
            // 1,001 columns is kept.
            b.Cell(1001); // 2,000 slots
        } else {
            b.Cell();
        }
    }
    b.Grid.Finish();
    EXPECT_EQ(b.Grid.ColumnCount, 1000);
    EXPECT_EQ(b.Grid.Cell(999, 0)->Colspan, 1);
    EXPECT_EQ(int64_t(b.Grid.ColumnCount) * b.Grid.RowCount, 1000000);
    for (const TGlimraTableCellList& row : b.Grid.CellRows)
        ASSERT_EQ(row.size(), 1000u);

}

TEST(GlimraTableGridTest, LimitsTheSlotsColspansAdd) {
    TGridBuilder b;
    for (int32_t r = 0; r < 2000; ++r) {
        b.Row();
        b.Cell(1000);
    }
    // 1001 rows take 999 extra slots each; then the allowance leaves 1 extra slot, too few.
    // Row 1000 is built only up to its share of the million slots (999).
    EXPECT_EQ(b.Grid.ExtraSpanTotal, 999999);
    // While building, a row may hold a million divided by the rows so far: 1,000 for the 1,000th
    // row, 999 for the 1,001st. From row 1001 on, the colspan falls back to 1, as 999 more slots
    // no longer fit the allowance.
    EXPECT_EQ(b.Grid.CellRows[999].size(), 1000u);
    EXPECT_EQ(b.Grid.CellRows[1000].size(), 999u);
    EXPECT_EQ(b.Grid.CellRows[1001].size(), 1u);
    b.Grid.Finish();
    // With all 2,000 rows known, 1,000,000 / 2,000 = 500 columns remain. Wide cells are cut to
    // 500, and one-slot rows are padded up to it.
    EXPECT_EQ(b.Grid.ColumnCount, 500);
    EXPECT_EQ(b.Grid.CellRows[1000].front().Colspan, 500);
    EXPECT_EQ(b.Grid.CellRows[1001].front().Colspan, 1);
    EXPECT_EQ(b.Grid.CellRows[1999].size(), 500u);
}

// Rows under rowspans that cover the million slots make no more placeholders than Finish
// keeps: the grid never holds much more than the limit while it is built.
TEST(GlimraTableGridTest, CoveredRowsStayWithinTheSlotLimitWhileBuilt) {
    for (int32_t rows : {1, 40, 400}) {
        SCOPED_TRACE(rows);
        TGridBuilder b;
        b.Row();
        for (int32_t i = 0; i < 1000; ++i)
            b.Cell(1000, 1000);
        size_t most = 0;
        for (int32_t r = 0; r < rows; ++r) {
            b.Row();
            b.Cell();
            b.Cell();
            // Slots are counted after each row, because a peak during building would no longer
            // show once Finish has trimmed the grid.
            size_t held = 0;
            for (const TGlimraTableCellList& line : b.Grid.CellRows)
                held += line.size();
            most = std::max(most, held);
        }
        EXPECT_LE(most, size_t(1500000));
        b.Grid.Finish();
        // The first row counts too: 1 row below it gives 500,000 columns, 40 give 24,390 and 400
        // give 2,493.
        const int32_t columns = 1000000 / (rows + 1);
        EXPECT_EQ(b.Grid.ColumnCount, columns);
        // The cells under the rowspans land past the columns kept.
        for (int32_t r = 1; r <= rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                ASSERT_EQ(b.Grid.Cell(c, r)->Box, nullptr);
        EXPECT_EQ(b.Grid.Cell(0, 0)->Colspan, std::min(1000, columns));
    }
}

TEST(GlimraTableGridTest, ColumnsTakeBordersAndTheFirstCellWidth) {
    struct Case {
        const char* name;
        std::vector<float> lefts; // top to bottom
        float border;
    };
    // The order of the rows matters. The values fit a running minimum in which a 0 so far is
    // replaced by the next border: 2, 0, 3 goes 2, then 0, then 3, while 2, 3 stays at 2.
    for (const Case& c : std::vector<Case>{{"2, 0, 3", {2, 0, 3}, 3},
                                           {"2, 3", {2, 3}, 2},
                                           {"0, 0", {0, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        TGridBuilder b;
        for (float left : c.lefts) {
            b.Row();
            b.Cell(1, 1, kAuto, {left, 0, 0, 0});
        }
        b.Grid.Finish();
        EXPECT_EQ(b.Grid.GetColumn(0).LeftBorder, c.border);
    }

    TGridBuilder b;
    b.Row();
    b.Cell(2, 1, px(300)); // a colspan never sets a column width
    b.Row();
    b.Cell(1, 1, px(40));
    // An auto width does not settle column 1, so the 25% in the next row still counts. Column 0 is
    // already settled at 40, so the 90 there is ignored.
    b.Cell();
    b.Row();
    b.Cell(1, 1, px(90));
    b.Cell(1, 1, percent(25));
    b.Grid.Finish();
    EXPECT_EQ(b.Grid.GetColumn(0).CssWidth.Value, 40);
    EXPECT_EQ(b.Grid.GetColumn(1).CssWidth.Units, cssUnitsPercentage);
    EXPECT_EQ(b.Grid.GetColumn(1).CssWidth.Value, 25);
}

TEST(GlimraTableGridTest, ClampsLengths) {
    TGlimraCssLength out;
    // Plain lengths are held within 10,000,000 either way and keep their units.
    Glimra::Table::ClampLength(out, px(3e9f));
    EXPECT_EQ(out.Value, 10000000);
    Glimra::Table::ClampLength(out, percent(-5e8f));
    EXPECT_EQ(out.Value, -10000000);
    EXPECT_EQ(out.Units, cssUnitsPercentage);
    const float parts[3] = {5e8f, 0, 0}, none[3] = {};
    // A math length passes through with its 5e8 uncut, although that is 50 times the limit.
    Glimra::Table::ClampLength(out, TGlimraCssLength::CreateMath(mkMin, parts, 0, none));
    EXPECT_EQ(out.Value, 5e8f);

    const struct {
        float in, out;
    } rounding[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {12.4f, 12}, {24.8f, 25},
                    {2e7f, 1e7f}, {-2e7f, -1e7f}};
    for (const auto& r : rounding) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(Glimra::Table::RoundPixel(r.in), r.out);
    }
}

TEST(GlimraTableGridTest, SpreadsSpanningWidthsByMaxWidths) {
    TGlimraTableGrid grid = columnsGrid({{10, 30, kAuto}, {10, 10, kAuto}, {0, 0, kAuto}});
    // The 40 is an amount to add, not a width to reach: 30 goes to column 0 and 10 to column 1, on
    // top of their min widths of 10.
    grid.DistributeMinWidth(40, 0, 1);
    EXPECT_EQ(grid.GetColumn(0).MinWidth, 40); // 30 of 40 by the max widths
    EXPECT_EQ(grid.GetColumn(1).MinWidth, 20);
    grid.DistributeMaxWidth(9, 2, 2); // no max widths: equal shares
    EXPECT_EQ(grid.GetColumn(2).MaxWidth, 9);
    grid.DistributeMaxWidth(9, 2, 3); // outside the grid
    EXPECT_EQ(grid.GetColumn(2).MaxWidth, 9);
}

TEST(GlimraTableGridTest, AutomaticLayoutWidths) {
    struct Case {
        const char* name;
        std::vector<TColumnSpec> columns;
        float available;
        bool autoWidth;
        float table;
        std::vector<float> widths;
        bool percentages;
    };
    // Between min and max, 65 leaves 65 - 30 = 35 spare, split 30 to 40 into 15 and 20, which
    // gives 25 and 40. Percentages of 50 and 100 are scaled to the ratio 1 to 2: a first column
    // needing 30 makes the second 60, and with the 20 px column the table is 110, wider than the
    // 100 available.
    for (const Case& c : std::vector<Case>{
             {"auto width stays at the max widths",
              {{10, 40, kAuto}, {20, 60, kAuto}}, 500, true, 100, {40, 60}, false},
             {"a definite width is shared by the max widths",
              {{10, 40, kAuto}, {20, 60, kAuto}}, 200, false, 200, {80, 120}, false},
             {"between min and max the spare room follows max - min",
              {{10, 40, kAuto}, {20, 60, kAuto}}, 65, true, 65, {25, 40}, false},
             {"columns that do not fit overflow",
              {{50, 60, kAuto}, {70, 70, kAuto}}, 100, true, 120, {50, 70}, false},
             {"a percentage column makes an auto table fill",
              {{10, 40, percent(50)}, {20, 60, kAuto}}, 300, true, 300, {150, 150}, true},
             {"percentages that do not fit are scaled to add up to 100",
              {{30, 30, percent(50)}, {30, 30, percent(100)}, {20, 20, px(20)}}, 100, true,
              110, {30, 60, 20}, true},
             {"scaled percentages grow until each gets its min width",
              {{60, 60, percent(50)}, {30, 30, percent(100)}}, 100, true, 180, {60, 120},
              true},
         }) {
        SCOPED_TRACE(c.name);
        TGlimraTableGrid grid = columnsGrid(c.columns);
        float minWidth = 0, maxWidth = 0;
        // The third argument selects fixed layout; false means automatic.
        EXPECT_NEAR(grid.CalcTableWidth(c.available, c.autoWidth, false, minWidth, maxWidth),
                    c.table, 0.01);
        expectWidths(grid, c.widths);
        EXPECT_EQ(grid.HasPercentageColumns, c.percentages);
    }
}

TEST(GlimraTableGridTest, FixedLayoutWidths) {
    const std::vector<TColumnSpec> columns = {{0, 500, px(100)}, {90, 90, kAuto}, {0, 0, kAuto}};
    struct Case {
        float available;
        std::vector<float> widths;
    };
    // Fixed layout ignores the cells' min and max widths. At 300, the 200 left after the 100 px
    // column are split evenly; at 80 nothing is left, so the other columns get 0 despite a min
    // width of 90, and the table still reports 80.
    for (const Case& c : std::vector<Case>{{300, {100, 100, 100}}, {80, {100, 0, 0}}}) {
        SCOPED_TRACE(c.available);
        TGlimraTableGrid grid = columnsGrid(columns);
        float minWidth = 0, maxWidth = 0;
        EXPECT_EQ(grid.CalcTableWidth(c.available, false, true, minWidth, maxWidth),
                  c.available);
        EXPECT_EQ(minWidth, c.available);
        EXPECT_EQ(maxWidth, c.available);
        expectWidths(grid, c.widths);
    }
}

TEST(GlimraTableGridTest, DistributeWidthCountsARaiseToTheMinWidth) {
    // A column that entered below its min width is raised by a positive share; the raise
    // counts as what it adds.
    TGlimraTableGrid grid = columnsGrid({{50, 60, kAuto}, {0, 10, kAuto}});
    grid.Columns[0].Width = 10;
    // The result adds up to 50, not 10 + 10 = 20: column 0 cannot go below its min width, so only
    // the 5 given to column 1 can be taken back.
    grid.DistributeWidth(10, 0, 1);
    // Pass 0 hands out 40 + 5 for 10; the last pass takes the 35 back within the min widths.
    expectWidths(grid, {50, 0});
}

TEST(GlimraTableGridTest, EdgesAreRoundedButTheRunningPositionIsNot) {
    TGlimraTableGrid grid = columnsGrid({{0, 0, kAuto}, {0, 0, kAuto}});
    grid.Columns[0].Width = grid.Columns[1].Width = 10.4f;
    // The running position goes 2, 12.4, 14.4, 24.8 and only the stored edges are rounded.
    // Carrying on from the rounded 14 would end at 24.4 and give 24 instead of 25.
    grid.CalcColumnPositions({}, true, 2);
    EXPECT_EQ(grid.GetColumn(0).Left, 2);
    EXPECT_EQ(grid.GetColumn(0).Right, 12);
    EXPECT_EQ(grid.GetColumn(1).Left, 14);
    EXPECT_EQ(grid.GetColumn(1).Right, 25);

    // Collapsed: the first column overlaps the table border, neighbours the thinner border.
    grid.Columns[0].Width = grid.Columns[1].Width = 20;
    grid.Columns[0].LeftBorder = grid.Columns[0].RightBorder = 1;
    grid.Columns[1].LeftBorder = 3;
    // Column 0 starts at -min(3, 1) = -1 and ends at 19; column 1 then steps back by min(1, 3) = 1
    // to 18.
    grid.CalcColumnPositions({3, 3, 3, 3}, false, 0);
    EXPECT_EQ(grid.GetColumn(0).Left, -1);
    EXPECT_EQ(grid.GetColumn(0).Right, 19);
    EXPECT_EQ(grid.GetColumn(1).Left, 18);
}

TEST(GlimraTableGridTest, DistributesTheTableHeight) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, TGlimraCssLength>> rows; // height, css height
        float target;
        std::vector<float> heights;
    };
    for (const Case& c : std::vector<Case>{
             {"target below the rows", {{30, kAuto}, {30, kAuto}}, 50, {30, 30}},
             {"auto rows share the rest", {{10, kAuto}, {10, px(40)}, {10, kAuto}}, 100,
              {30, 40, 30}},
             {"no auto rows: every row grows", {{10, px(10)}, {20, px(20)}}, 50, {20, 30}},
             {"percentages above the target shrink from the last row",
              {{10, percent(50)}, {20, percent(80)}}, 100, {50, 50}},
             {"shrinking stops at the min heights",
              {{10, percent(90)}, {20, percent(80)}}, 100, {80, 20}},
         }) {
        SCOPED_TRACE(c.name);
        TGlimraTableGrid grid;
        for (const auto& [height, css] : c.rows) {
            TGlimraTableRow row;
            // The height set here also acts as the row's min height, below which shrinking may not
            // go.
            row.Height = height;
            row.CssHeight = css;
            grid.Rows.push_back(row);
        }
        // In the last case 90% and 80% of 100 make 170, which is 70 too much. The last row gives
        // up 60 until it reaches its min of 20, and the first gives up the other 10 to end at 80.
        grid.DistributeHeight(c.target);
        for (size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_NEAR(grid.GetRow(int32_t(i)).Height, c.heights[i], 0.01) << "row " << i;
    }
}
