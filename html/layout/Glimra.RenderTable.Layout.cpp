// The table layout: cell measuring, column widths, final cell layout, row heights with rowspans
// and the table height, captions, and the rectangles of rows, row groups and columns.

#include "Glimra.RenderTable.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

#include <algorithm>
#include <vector>

namespace {

// Lays a table out in passes over a shared grid, each pass storing results that the next one
// reads. Cells are first measured to give columns their minimum and maximum widths, which settle
// the table width and the column edges. The cells are then laid out again at their final widths,
// which yields row heights, and rowspans and any requested table height can raise these. Rows,
// cells, captions and row groups are placed last, so the passes can't be reordered. A small tree
// of partial sums keeps the rowspan pass fast on long tables.
constexpr uint8_t kDefinite = 0, kAuto = 2;
constexpr uint8_t kCollapse = 0;
constexpr uint8_t kFixedLayout = 1;
constexpr uint8_t kCaptionBottom = 1;
constexpr uint8_t kBorderBox = 1;
constexpr int32_t kMeasure = TGlimraLayoutConstraints::kMeasuring;

using TConstraints = TGlimraLayoutConstraints;

float sum(double a, double b) { return float(a + b); }

// Margin, padding and border above a box's content come from the box itself here, while the bottom
// counterpart adds its three parts by hand.
float topEdges(const TGlimraRenderItem& box) { return box.TopExtras(); }

float bottomEdges(const TGlimraRenderItem& box) {
    // The terms are added in double and rounded to float once, so no error builds up between the
    // steps. The same pattern is used for the sums throughout the layout.
    return float(double(box.Margins().bottom) + box.Padding().bottom + box.Borders().bottom);
}

bool isRowGroup(uint8_t display) {
    return display == cdTableRowGroup || display == cdTableHeaderGroup ||
           display == cdTableFooterGroup;
}

// Row heights with range sums in O(log n): a rowspan may cover tens of thousands of rows.
class TRowHeightSums {
public:
    // Takes a snapshot of the row heights. The tree holds no link to the rows, so a later change
    // of a height must also be passed to add(), or range() returns stale sums. Entry 0 is unused
    // because the tree counts from 1.
    explicit TRowHeightSums(const TGlimraTableRowList& rows) : m_tree(rows.size() + 1, 0) {
        for (size_t i = 0; i < rows.size(); ++i)
            add(i, rows[i].Height);
    }
    void add(size_t index, double delta) {
        // i & (~i + 1) is the lowest set bit of i. Adding it steps to the next entry whose range
        // covers this row: for index 4 in a tree of 8 rows, entries 5, 6 and 8 are updated.
        for (size_t i = index + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    // Rows first .. last.
    double range(size_t first, size_t last) const { return prefix(last + 1) - prefix(first); }

private:
    // Sum of the first count rows, so prefix(0) is 0 and a range may start at row 0.
    double prefix(size_t count) const {
        double total = 0;
        // Clearing the lowest set bit each time visits ranges that don't overlap: a count of 6
        // adds entry 6 (rows 4 and 5) and entry 4 (rows 0 to 3).
        for (size_t i = count; i > 0; i -= i & (~i + 1))
            total += m_tree[i];
        return total;
    }
    std::vector<double> m_tree;
};

} // namespace

// Places the table at x, y and returns its outer width, edges included. Pos describes the content
// box, so x and y are moved inward by the edges at the end. Without a grid or an element nothing
// is laid out and the width is 0.
float TGlimraRenderTable::LayoutSelf(float x, float y, const TGlimraLayoutConstraints& given,
                                     TGlimraFormattingContext* context, bool) {
    if (!Grid || !Element)
        return 0;
    TGlimraTableGrid& grid = *Grid;
    const TGlimraCssProperties& css = Element->Css();
    const int32_t columns = grid.ColumnCount, rows = grid.RowCount;
    const bool separate = css.borderCollapse != kCollapse;
    const float hs = separate ? HorizontalSpacing : 0;
    const float vs = separate ? VerticalSpacing : 0;

    TConstraints k;
    DeriveContentConstraints(k, given);
    // A "table"'s specified width and height are its border box: the derived constraints took
    // its margins off them as well, so they are given back.
    const bool blockTable = css.display == cdTable;
    if (blockTable && k.Width.Kind != kAuto) {
        const double margins = double(Margins().left) + Margins().right;
        k.Width.Value = float(k.Width.Value + margins);
        k.RenderWidth.Value = float(k.RenderWidth.Value + margins);
    }
    // Copies the table's constraints with another width. k is captured by reference, so the margin
    // correction above has to be done before the first call.
    auto rebased = [&k](float width, int32_t mode) {
        return TConstraints::WithWidth(k, width, mode);
    };

    // Horizontal spacing; collapsed borders overlap and make it negative.
    double spacing = 0;
    if (separate) {
        // There is a gap before each column and one after the last: 3 columns with a spacing of 2
        // take 8.
        spacing = (double(columns) + 1) * hs;
    } else if (columns > 0) {
        // Where two collapsed borders meet, the narrower one is absorbed: a table border of 2
        // against a column border of 3 gives -2. The same rule applies between neighbouring
        // columns below.
        spacing -= std::min(Borders().left, grid.GetColumn(0).LeftBorder);
        spacing -= std::min(Borders().right, grid.GetColumn(columns - 1).RightBorder);
        for (int32_t c = 1; c < columns; ++c)
            spacing -= std::min(grid.GetColumn(c - 1).RightBorder, grid.GetColumn(c).LeftBorder);
    }
    const float s = float(spacing);
    // Room left for the columns themselves. Negative spacing from collapsed borders makes it
    // larger than the table's width.
    const float available = float(double(k.RenderWidth.Value) - s);

    // Cell min and max widths.
    if (columns == 1 && k.Width.Kind != kAuto) {
        // With one column and a known table width there is nothing to share out, so a single
        // layout at the available width replaces the two measuring ones, and its result serves as
        // both minimum and maximum.
        for (int32_t r = 0; r < rows; ++r) {
            TGlimraTableCell& cell = *grid.Cell(0, r);
            // Grid slots can lack a box, so each pass over the cells tests for one before using
            // it.
            if (!cell.Box)
                continue;
            const float used = cell.Box->Layout(0, 0, rebased(available, 0), context, false);
            cell.MinWidth = cell.MaxWidth = used;
            cell.Box->Pos.width = float(double(used) - cell.Box->HorizontalExtras());
        }
    } else {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c) {
                TGlimraTableCell& cell = *grid.Cell(c, r);
                if (!cell.Box)
                    continue;
                TGlimraRenderItem& box = *cell.Box;
                const TGlimraCssLength& width = grid.GetColumn(c).CssWidth;
                // A column with a fixed CSS width needs one layout. Content that can't shrink to
                // that width wins: for a width of 100 and a used width of 130, minimum and maximum
                // both become 130.
                if (!width.IsPredefined && width.Units != cssUnitsPercentage) {
                    const float w = width.Resolve(k.Width.Value);
                    const float used = box.Layout(0, 0, rebased(w, 0), context, false);
                    cell.MinWidth = cell.MaxWidth = std::max(w, used);
                    box.Pos.width = float(double(cell.MinWidth) - box.HorizontalExtras());
                } else {
                    // A width equal to the cell's own edges leaves no room for content, so this
                    // layout reports the narrowest the cell can get. The next one, with all the
                    // available room, reports the width it would like to have.
                    cell.MinWidth = box.Layout(0, 0, rebased(box.HorizontalExtras(), kMeasure),
                                               context, false);
                    cell.MaxWidth = box.Layout(0, 0, rebased(available, kMeasure), context, false);
                }
            }
    }

    // Column min and max from single-column cells, then the spanning cells.
    for (TGlimraTableColumn& column : grid.Columns)
        column.MinWidth = column.MaxWidth = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const TGlimraTableCell& cell = *grid.Cell(c, r);
            if (!cell.Box || cell.Colspan != 1)
                continue;
            TGlimraTableColumn& column = grid.ColumnAt(c);
            column.MinWidth = std::max(column.MinWidth, cell.MinWidth);
            column.MaxWidth = std::max(column.MaxWidth, cell.MaxWidth);
        }
    // Spanning cells come after the single-column ones because they add only what their columns
    // still lack. With column minimums of 40 and 50 and a cell minimum of 120, the remaining 30 is
    // distributed. Sums are taken anew for each cell, so growth caused by an earlier one counts.
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const TGlimraTableCell& cell = *grid.Cell(c, r);
            if (!cell.Box || cell.Colspan <= 1)
                continue;
            const int32_t last = c + cell.Colspan - 1;
            double minSum = 0, maxSum = 0;
            for (int32_t i = c; i <= last && i < columns; ++i) {
                minSum += grid.GetColumn(i).MinWidth;
                maxSum += grid.GetColumn(i).MaxWidth;
            }
            if (minSum < cell.MinWidth)
                grid.DistributeMinWidth(float(double(cell.MinWidth) - minSum), c, last);
            if (maxSum < cell.MaxWidth)
                grid.DistributeMaxWidth(float(double(cell.MaxWidth) - maxSum), c, last);
        }

    // Column widths, the table width and the column edges.
    float minWidth = 0, maxWidth = 0;
    // The available width had the spacing taken out, so the results cover columns only. The
    // spacing is added back to all three widths right after.
    float tableWidth = grid.CalcTableWidth(available, k.Width.Kind == kAuto,
                                           css.tableLayout == kFixedLayout, minWidth, maxWidth);
    tableWidth = sum(tableWidth, s);
    minWidth = sum(minWidth, s);
    maxWidth = sum(maxWidth, s);
    // Must run before the next pass, which reads the Left and Right edges of the columns.
    grid.CalcColumnPositions(Borders(), separate, hs);

    // Final cell layout and row heights.
    const bool quirks = Element->Document() && Element->Document()->QuirksMode == 1;
    // Records whether some cell has a rowspan other than 1, so that plain tables skip the rowspan
    // pass and its tree.
    bool spanning = false;
    for (int32_t r = 0; r < rows; ++r) {
        TGlimraTableRow& row = grid.RowAt(r);
        row.Height = 0;
        for (int32_t c = 0; c < columns; ++c) {
            const TGlimraTableCell& cell = *grid.Cell(c, r);
            if (!cell.Box)
                continue;
            TGlimraRenderItem& box = *cell.Box;
            // A colspan may reach past the grid, so the last column is clamped before it is used
            // as an index.
            const int32_t last = std::min(c + cell.Colspan - 1, columns - 1);
            const TGlimraTableColumn& first = grid.GetColumn(c);
            const float rounded = float(double(grid.GetColumn(last).Right) - first.Left);
            double exactSum = double(last - c) * hs;
            for (int32_t i = c; i <= last; ++i)
                exactSum += grid.GetColumn(i).Width;
            const float exact = float(exactSum);
            // The distance between the column edges can fall short of the summed widths by a
            // fraction. If it does so by less than 1, the content is laid out at the exact sum, so
            // that text which just fits isn't wrapped. With edges 100 apart and a sum of 100.6,
            // layout uses 100.6 while Pos.width is still derived from 100.
            const float width = rounded <= exact && exact < rounded + 1 ? exact : rounded;
            box.Layout(first.Left, 0, rebased(width, 0), context, true);
            box.Pos.width = float(double(rounded) - box.HorizontalExtras());

            float specified = 0;
            if (!cell.CssHeight.IsPredefined && cell.CssHeight.Units != cssUnitsPercentage) {
                specified = cell.CssHeight.GetValue();
                // Outside quirks mode a content-box height excludes the edges, so they are added
                // before comparing with the outer height: 50 with edges of 5 above and below
                // counts as 60. In quirks mode, or with border-box sizing, the value is taken as
                // it stands.
                if (!quirks && box.Element->Css().boxSizing != kBorderBox)
                    specified = float(double(specified) + topEdges(box) + bottomEdges(box));
            }
            if (cell.Rowspan == 1)
                row.Height = std::max(row.Height, std::max(box.OuterHeight(), specified));
            else
                spanning = true;
        }
    }

    // A cell taller than the rows it spans grows the last of them.
    if (spanning) {
        // Built after the previous pass, when the row heights from cells of a single row are
        // known.
        TRowHeightSums sums(grid.Rows);
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t r = 0; r < rows; ++r) {
                const TGlimraTableCell& cell = *grid.Cell(c, r);
                if (!cell.Box)
                    continue;
                // Adding in 64 bits keeps a huge rowspan from overflowing, and the result is
                // clamped to the last row.
                const auto last = int32_t(std::min<int64_t>(int64_t(r) + cell.Rowspan - 1, rows - 1));
                if (last == r)
                    continue;
                const double spanned = sums.range(size_t(r), size_t(last));
                const double outer = cell.Box->OuterHeight();
                // For rows of 20 and 30 and a cell 70 high, the second row grows to 50.
                if (outer > spanned) {
                    TGlimraTableRow& grown = grid.RowAt(last);
                    const float before = grown.Height;
                    grown.Height = float(double(grown.Height) + outer - spanned);
                    // Adds the change as actually stored in the float height, so the tree stays in
                    // step with the rows and later cells see the growth.
                    sums.add(size_t(last), double(grown.Height) - before);
                }
            }
    }

    // Vertical spacing and the table height shared out over the rows.
    double vertical = 0;
    if (separate) {
        // Counts gaps as for the columns, one more than there are rows. In the collapsed case the
        // overlaps again make the value negative.
        vertical = (double(rows) + 1) * vs;
    } else if (rows > 0) {
        vertical -= std::min(Borders().top, grid.GetRow(0).TopBorder);
        vertical -= std::min(Borders().bottom, grid.GetRow(rows - 1).BottomBorder);
        for (int32_t r = 1; r < rows; ++r)
            vertical -= std::min(grid.GetRow(r - 1).BottomBorder, grid.GetRow(r).TopBorder);
    }
    double target = 0;
    if (k.Height.Kind != kAuto && k.Height.Value > 0) {
        // The constraints already leave out a "table"'s padding and borders (and its margins,
        // given back); an inline table's still hold them.
        target = k.Height.Value;
        if (blockTable)
            target += double(Margins().top) + Margins().bottom;
        else
            target -= double(Padding().top) + Padding().bottom + Borders().top + Borders().bottom;
    }
    double minHeight = 0;
    // A percentage min-height resolves against the height given to the table, not against its own
    // derived height.
    if (!css.minHeight.IsPredefined)
        minHeight = css.minHeight.Units == cssUnitsPercentage
                        ? css.minHeight.Resolve(given.Height.Value)
                        : css.minHeight.GetValue();
    // The larger of height and min-height applies. Spacing isn't part of any row, so it is taken
    // off first; this must precede the row positions, which depend on the final heights.
    grid.DistributeHeight(float(std::max(target, minHeight) - vertical));
    grid.CalcRowPositions(Borders(), separate, vs);

    // Cells over their rows.
    float bottom = 0;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const TGlimraTableCell& cell = *grid.Cell(c, r);
            if (!cell.Box)
                continue;
            TGlimraRenderItem& box = *cell.Box;
            const auto last = int32_t(std::min<int64_t>(int64_t(r) + cell.Rowspan - 1, rows - 1));
            const float top = grid.GetRow(r).Top, end = grid.GetRow(last).Bottom;
            // Pos is the content box, so the cell starts below its top edges and its height is
            // what remains of the spanned rows after both edges. Vertical alignment needs that
            // height and therefore comes last.
            box.Pos.y = sum(top, topEdges(box));
            box.Pos.height =
                float(double(end) - top - topEdges(box) - bottomEdges(box));
            bottom = std::max(bottom, end);
            box.AlignContentVertically();
        }
    // The row's bottom edge isn't yet the table's: collapsed borders lose their overlap with the
    // table border, while separate ones gain the gap after the last row.
    if (!separate && rows > 0)
        bottom =
            float(double(bottom) - std::min(Borders().bottom, grid.GetRow(rows - 1).BottomBorder));
    else if (separate)
        bottom = sum(bottom, vs);

    // Captions: those above push the rows down, those below follow the rows.
    const TConstraints captionWidth =
        rebased(float(double(tableWidth) + Borders().left + Borders().right), 0);
    // Coordinates are relative to the content box, so captions start at the outer side of the top
    // border, and likewise on the left.
    double captionY = -double(Borders().top);
    for (TGlimraRenderItem* caption : grid.CaptionList) {
        if (caption->Element->Css().captionSide == kCaptionBottom)
            continue;
        caption->Layout(-Borders().left, float(captionY), captionWidth, context, false);
        captionY += caption->OuterHeight();
    }
    float above = 0;
    if (float(captionY) != 0) {
        // Adding the border back gives the total height of the captions: with a border of 3 and a
        // caption of 20, captionY runs from -3 to 17 and the rows move down by 20.
        above = float(captionY + Borders().top);
        for (TGlimraTableRow& row : grid.Rows)
            if (row.Box)
                row.Box->ShiftY(above);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                if (TGlimraRenderItem* box = grid.Cell(c, r)->Box)
                    box->ShiftY(above);
    }
    grid.TopCaptionHeight = above;
    double below = 0;
    for (TGlimraRenderItem* caption : grid.CaptionList) {
        if (caption->Element->Css().captionSide != kCaptionBottom)
            continue;
        // Starts below the top captions and the rows, then stacks each caption under the previous
        // one.
        caption->Layout(-Borders().left, float(double(above) + bottom + below), captionWidth,
                        context, false);
        below += caption->OuterHeight();
    }
    grid.BottomCaptionHeight = float(below);
    SetTopInset(grid.TopCaptionHeight);
    SetBottomInset(grid.BottomCaptionHeight);

    // Row, row group and column boxes. Rows without cells get their place too, or the shift
    // above would move them further down on every layout.
    if (rows > 0) {
        // Row boxes run from the left edge of the first column to the right edge of the last,
        // whatever cells they hold. Without columns they get zero width.
        const float left = columns > 0 ? grid.GetColumn(0).Left : 0;
        const float width =
            columns > 0 ? float(double(grid.GetColumn(columns - 1).Right) - left) : 0;
        for (const TGlimraTableRow& row : grid.Rows)
            if (row.Box)
                row.Box->Pos = {left, sum(row.Top, above), width,
                                float(double(row.Bottom) - row.Top)};
    }
    for (auto& child : Children) {
        if (!child->Element || !isRowGroup(child->Element->Css().display))
            continue;
        // A group spans from its first row to its last, so the rows must have been placed already.
        // A group without rows keeps its position.
        const TGlimraRenderItem* first = nullptr;
        const TGlimraRenderItem* last = nullptr;
        for (const auto& row : child->Children)
            if (row->Element && row->Element->Css().display == cdTableRow) {
                if (!first)
                    first = row.get();
                last = row.get();
            }
        if (first)
            child->Pos = {first->Pos.x, first->Pos.y, first->Pos.width,
                          float(double(last->Pos.y) + last->Pos.height - first->Pos.y)};
    }
    WalkColumns(1, above, 0, 0, 0, nullptr);

    // Rows whose cells reach furthest down so far, for painting and hit tests by band.
    m_rowsOffset = above;
    // Each entry is a running maximum, so the list never decreases from top to bottom. If a cell
    // in row 0 spans to row 3 and ends at 90, entries 0 to 3 are at least 90. A row without cells
    // repeats the previous value.
    m_reachBelow.assign(size_t(rows), 0);
    float reach = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const TGlimraTableCell& cell = *grid.Cell(c, r);
            if (!cell.Box)
                continue;
            const auto last = int32_t(std::min<int64_t>(int64_t(r) + cell.Rowspan - 1, rows - 1));
            reach = std::max(reach, sum(grid.GetRow(last).Bottom, above));
        }
        m_reachBelow[size_t(r)] = reach;
    }

    Pos.x = float(double(x) + Margins().left + Padding().left + Borders().left);
    Pos.y = sum(y, TopExtras());
    Pos.width = tableWidth;
    Pos.height = float(double(above) + bottom + below);
    const float edges = HorizontalExtras();
    // Without a definite width or percentage columns, the reported width is capped at what the
    // content asks for: a table 500 wide with a maximum of 320 reports 320 plus edges, though
    // Pos.width stays 500.
    if (k.Width.Kind != kDefinite && !grid.HasPercentageColumns)
        return sum(edges, std::min(tableWidth, maxWidth));
    return sum(edges, tableWidth);
}
