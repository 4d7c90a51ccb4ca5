/*
 * Builds a table's slot grid and then sizes it. Rows and cells are appended in document order,
 * with RowspanCover telling later rows which slots are taken, and Finish squares the grid and
 * creates the columns. Widths come next, since the span and table width steps read the columns'
 * min and max widths, followed by row heights. The position methods come last because they turn
 * the final widths and heights into rounded edges.
 */
#include "Glimra.Table.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLengthLimit = 10000000.0f;

bool isKeyword(const TGlimraCssLength& length) { return length.IsPredefined; }

bool isPercent(const TGlimraCssLength& length) {
    return !length.IsPredefined && length.Units == cssUnitsPercentage;
}

// Adds in double and rounds to float once, which the distribution code relies on to keep its
// running totals close to the amounts handed out.
float sum(double a, double b) { return float(a + b); }

} // namespace

void Glimra::Table::ClampLength(TGlimraCssLength& destination, const TGlimraCssLength& source) {
    destination = source;
    if (source.IsPredefined || source.IsCalc() || source.IsMath())
        return;
    // NaN is tested first because std::clamp would pass it through: both of its comparisons are
    // false for NaN.
    if (std::isnan(source.Value))
        destination.Value = 0;
    else
        destination.Value = std::clamp(source.Value, -kLengthLimit, kLengthLimit);
}

float Glimra::Table::RoundPixel(float value) {
    if (value >= kLengthLimit)
        return kLengthLimit;
    if (value < -kLengthLimit)
        return -kLengthLimit;
    if (std::isnan(value))
        return 0;
    return std::nearbyint(value); // the default rounding mode sends halves to even
}

// --- building -------------------------------------------------------------------------------

void TGlimraTableGrid::AddRow(TGlimraRenderItem* rowBox, const TGlimraCssLength& cssHeight) {
    // CellRows and Rows grow together, so one index addresses both a row's slots and its metrics.
    CellRows.emplace_back();
    TGlimraTableRow row;
    row.Box = rowBox;
    Glimra::Table::ClampLength(row.CssHeight, cssHeight);
    Rows.push_back(row);
}

bool TGlimraTableGrid::IsSlotCovered(int32_t row, int32_t column) const {
    // RowspanCover holds the first free row of a column. A value of 3 therefore covers rows 0 to 2
    // and leaves row 3 free; columns beyond the vector have no cover.
    return column >= 0 && size_t(column) < RowspanCover.size() &&
           row < RowspanCover[size_t(column)];
}

void TGlimraTableGrid::AddCell(TGlimraRenderItem* cellBox, int32_t colspan, int32_t rowspan,
                               const TGlimraMargins& borders, const TGlimraCssLength& cssWidth,
                               const TGlimraCssLength& cssHeight) {
    if (CellRows.empty())
        return;
    // Colspans draw on a budget for the whole table. With 999,998 extra slots used, a colspan of 5
    // becomes min(5, 2) = 2 and uses one more; after that the outer max still gives each cell its
    // own slot.
    colspan = std::max(1, std::min(colspan, kMaxExtraSlots - ExtraSpanTotal));
    rowspan = std::max(1, rowspan);
    ExtraSpanTotal += colspan - 1;
    TGlimraTableCell cell;
    cell.Box = cellBox;
    cell.Colspan = colspan;
    cell.Rowspan = rowspan;
    cell.Borders = borders;
    Glimra::Table::ClampLength(cell.CssWidth, cssWidth);
    Glimra::Table::ClampLength(cell.CssHeight, cssHeight);

    const auto r = int32_t(CellRows.size() - 1);
    TGlimraTableCellList& line = CellRows.back();
    // Finish cuts every row to its share of the slot limit, which only shrinks as rows come:
    // slots past this row's share now are never made.
    const size_t share = size_t(std::max(1, kMaxSlots / (r + 1)));
    const size_t before = line.size();
    // Slots held by a rowspan from above get placeholders first, so the cell lands in the next
    // free column. If columns 0 and 1 are covered, the first cell of this row goes to column 2.
    while (line.size() < share && IsSlotCovered(r, int32_t(line.size())))
        line.push_back(TGlimraTableCell::Init());
    if (line.size() < share) {
        const auto c = int32_t(line.size());
        line.push_back(cell);
        // The cell sits in the leftmost slot of its span and placeholders fill the rest. A colspan
        // of 3 at column 2 takes the line to 5 slots, or to the share if that is smaller.
        line.resize(std::min(share, line.size() + size_t(colspan - 1)), TGlimraTableCell::Init());
        if (rowspan > 1)
            coverRows(r, c, std::min(size_t(c) + size_t(colspan), share), rowspan);
    }
    BuiltSlots += line.size() - before;
    // Rows built while the share was larger are cut now and then, so that the grid never holds
    // much more than the limit.
    if (BuiltSlots > size_t(kMaxSlots) + kMaxSlots / 2) {
        // The count restarts from what is really left after the cut; otherwise the threshold would
        // stay exceeded and every further cell would trigger another pass over all rows.
        BuiltSlots = 0;
        for (TGlimraTableCellList& built : CellRows) {
            if (built.size() > share) {
                built.resize(share);
                built.shrink_to_fit();
            }
            BuiltSlots += built.size();
        }
    }
}

void TGlimraTableGrid::coverRows(int32_t r, int32_t c, size_t end, int32_t rowspan) {
    if (RowspanCover.size() < end)
        RowspanCover.resize(end, 0);
    // 64-bit: a row index near the top of int32 plus a long span must not wrap.
    const auto reach = int32_t(std::min<int64_t>(int64_t(r) + rowspan, INT32_MAX));
    for (size_t i = size_t(c); i < end; ++i)
        RowspanCover[i] = std::max(RowspanCover[i], reach);
}

void TGlimraTableGrid::EndRowGroup() {
    const auto n = int32_t(CellRows.size());
    // Both the cover and the cells have to be cut at the group's end: the cover so that the next
    // group's first row starts free, the cells so that their Rowspan matches. With n = 3, a cell
    // in row 1 with rowspan 5 has its cover lowered from 6 to 3 and its Rowspan from 5 to 2.
    for (int32_t& cover : RowspanCover)
        cover = std::min(cover, n);
    for (int32_t i = RowGroupStart; i < n; ++i)
        for (TGlimraTableCell& cell : CellRows[size_t(i)])
            if (int64_t(i) + cell.Rowspan > n)
                cell.Rowspan = n - i;
    RowGroupStart = n;
}

void TGlimraTableGrid::Finish() {
    // RowCount and ColumnCount are set here, and Cell and the width distribution check indexes
    // against them. Until this runs, Cell returns nullptr and those distributions do nothing.
    RowCount = int32_t(CellRows.size());
    size_t longest = 0;
    for (const TGlimraTableCellList& line : CellRows)
        longest = std::max(longest, line.size());
    ColumnCount = int32_t(std::min<size_t>(longest, INT32_MAX));
    // Dividing avoids the overflow a product of rows and columns could cause. Three rows allow at
    // most 333,333 columns.
    if (RowCount > 0 && kMaxSlots / RowCount < ColumnCount)
        ColumnCount = std::max(1, kMaxSlots / RowCount);

    for (TGlimraTableCellList& line : CellRows) {
        if (line.size() > size_t(ColumnCount)) {
            for (int32_t c = 0; c < ColumnCount; ++c) {
                TGlimraTableCell& cell = line[size_t(c)];
                // Spans reaching past the last kept column are shortened before the slots behind
                // them are dropped; a colspan of 4 at column 3 of 5 becomes 2.
                if (int64_t(c) + cell.Colspan > ColumnCount)
                    cell.Colspan = ColumnCount - c;
            }
            line.resize(size_t(ColumnCount));
            line.shrink_to_fit();
        } else if (line.size() < size_t(ColumnCount)) {
            line.resize(size_t(ColumnCount), TGlimraTableCell::Init());
        }
    }

    // Columns are rebuilt from defaults, so measured widths must be stored in them after this
    // call.
    Columns.assign(size_t(ColumnCount), TGlimraTableColumn());
    for (int32_t c = 0; c < ColumnCount; ++c) {
        TGlimraTableColumn& column = Columns[size_t(c)];
        for (int32_t r = 0; r < RowCount; ++r) {
            const TGlimraTableCell& cell = CellRows[size_t(r)][size_t(c)];
            // Placeholders carry no box and contribute neither borders nor a width.
            if (!cell.Box)
                continue;
            TGlimraTableRow& row = Rows[size_t(r)];
            // A zero border counts as not set yet; otherwise the thinner one is kept.
            auto agree = [](float& edge, float cellEdge) {
                edge = edge == 0 ? cellEdge : std::min(edge, cellEdge);
            };
            agree(column.LeftBorder, cell.Borders.left);
            agree(column.RightBorder, cell.Borders.right);
            agree(row.TopBorder, cell.Borders.top);
            agree(row.BottomBorder, cell.Borders.bottom);
            // Rows are visited top down and a column's width is taken while it is still a keyword,
            // so the first cell with a colspan of 1 and a non-keyword width decides it.
            if (cell.Colspan <= 1 && !isKeyword(cell.CssWidth) && isKeyword(column.CssWidth))
                column.CssWidth = cell.CssWidth;
        }
    }
}

TGlimraTableCell* TGlimraTableGrid::Cell(int32_t column, int32_t row) {
    if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount)
        return nullptr;
    return &CellRows[size_t(row)][size_t(column)];
}

const TGlimraTableCell* TGlimraTableGrid::Cell(int32_t column, int32_t row) const {
    // The cast is used just to share the bounds checks; the other overload changes nothing itself.
    return const_cast<TGlimraTableGrid*>(this)->Cell(column, row);
}

// --- column widths --------------------------------------------------------------------------

void TGlimraTableGrid::distributeSpan(float amount, int32_t first, int32_t last,
                                      bool minField) {
    // Shares follow the columns' max widths, or are equal when those add up to 0. The total is
    // taken before any change, and each column's share is worked out before its own field grows,
    // so the proportions hold even when MaxWidth is the field being raised. An amount of 30 over
    // max widths 10 and 20 adds 10 and 20.
    if (!validColumn(first) || !validColumn(last))
        return;
    double total = 0;
    for (int32_t c = first; c <= last; ++c)
        total += Columns[size_t(c)].MaxWidth;
    float share = float(double(amount) / (int64_t(last) - first + 1));
    float distributed = 0;
    for (int32_t c = first; c <= last; ++c) {
        TGlimraTableColumn& column = Columns[size_t(c)];
        if (total != 0)
            share = float(double(column.MaxWidth) / total * amount);
        float& field = minField ? column.MinWidth : column.MaxWidth;
        field = sum(field, share);
        distributed = sum(distributed, share);
    }
    // Rounding each share to float can leave a little undistributed; the first column takes it so
    // the span receives the whole amount.
    if (amount > distributed && first <= last) {
        float& field = minField ? Columns[size_t(first)].MinWidth : Columns[size_t(first)].MaxWidth;
        field = sum(field, double(amount) - distributed);
    }
}

void TGlimraTableGrid::DistributeMinWidth(float amount, int32_t first, int32_t last) {
    distributeSpan(amount, first, last, true);
}

void TGlimraTableGrid::DistributeMaxWidth(float amount, int32_t first, int32_t last) {
    distributeSpan(amount, first, last, false);
}

void TGlimraTableGrid::DistributeWidth(float amount, int32_t first, int32_t last) {
    if (!validColumn(first) || !validColumn(last) || first > last)
        return;
    // Pass 0 takes keyword widths, pass 1 percentages and pass 2 every column in the range.
    // Whatever a pass could not place is carried to the next one, and the method stops as soon as
    // a pass places the exact amount.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int32_t> members;
        for (int32_t c = first; c <= last; ++c) {
            const TGlimraCssLength& width = Columns[size_t(c)].CssWidth;
            if (pass == 2 || (pass == 0 && isKeyword(width)) || (pass == 1 && isPercent(width)))
                members.push_back(c);
        }
        float distributed = 0;
        if (members.empty())
            continue;
        double total = 0;
        // The weight is the gap between max and min width, so columns with more room to grow get
        // more.
        for (int32_t c : members)
            total += double(Columns[size_t(c)].MaxWidth) - Columns[size_t(c)].MinWidth;
        // With no gap to weigh by, the last member takes the whole amount, which also avoids a
        // division by zero.
        if (total == 0) {
            TGlimraTableColumn& column = Columns[size_t(members.back())];
            column.Width = sum(column.Width, amount);
            distributed = amount;
        } else {
            for (int32_t c : members) {
                TGlimraTableColumn& column = Columns[size_t(c)];
                float share =
                    float((double(column.MaxWidth) - column.MinWidth) / total * amount);
                // This matters for negative amounts. A lone auto column with width 50, min 40 and
                // max 60 that is asked for -30 stops at 40, counts -10 as distributed and leaves
                // -20 for the next pass.
                if (double(column.Width) + share < column.MinWidth) {
                    // A raise to the min width counts as what it adds, whatever the share's sign.
                    const float old = column.Width;
                    column.Width = column.MinWidth;
                    if (share != 0)
                        distributed = sum(distributed, double(column.MinWidth) - old);
                } else {
                    column.Width = sum(column.Width, share);
                    distributed = sum(distributed, share);
                }
            }
            // In the later passes the first member absorbs a positive remainder, which ends the
            // loop. Pass 0 leaves its remainder to the percentage columns or the final pass
            // instead.
            if (amount > distributed && pass != 0) {
                TGlimraTableColumn& column = Columns[size_t(members.front())];
                column.Width = sum(column.Width, double(amount) - distributed);
                distributed = amount;
            }
        }
        if (distributed == amount)
            return;
        amount = float(double(amount) - distributed);
    }
}

void TGlimraTableGrid::DistributeAutoWidth(float amount, int32_t first, int32_t last) {
    if (!validColumn(first) || !validColumn(last) || first > last)
        return;
    double total = 0;
    int32_t lastAuto = -1;
    for (int32_t c = first; c <= last; ++c)
        if (isKeyword(Columns[size_t(c)].CssWidth)) {
            total += Columns[size_t(c)].MaxWidth;
            lastAuto = c;
        }
    // Without an auto column, or when their max widths total nothing, there is no proportion to
    // share by, so the general passes take over.
    if (lastAuto < 0 || total <= 0) {
        DistributeWidth(amount, first, last);
        return;
    }
    float added = 0;
    for (int32_t c = first; c <= last; ++c) {
        TGlimraTableColumn& column = Columns[size_t(c)];
        if (!isKeyword(column.CssWidth))
            continue;
        float share = float(double(column.MaxWidth) / total * amount);
        column.Width = sum(column.Width, share);
        added = sum(added, share);
    }
    // The last auto column takes what rounding left over. An amount of 60 over auto max widths 100
    // and 200 gives 20 and 40.
    if (amount > added) {
        TGlimraTableColumn& column = Columns[size_t(lastAuto)];
        column.Width = sum(column.Width, double(amount) - added);
    }
}

// Fixed layout works from the CSS widths alone. Otherwise each column starts at its CSS width or
// min width, and the total is compared with w: an exact match is returned, extra space is spread,
// and a shortage is taken up by the percentage columns alone.
float TGlimraTableGrid::CalcTableWidth(float w, bool autoWidth, bool fixedLayout,
                                       float& minWidth, float& maxWidth) {
    minWidth = maxWidth = 0;
    HasPercentageColumns = false;
    if (fixedLayout) {
        double fixedSum = 0;
        int32_t autoColumns = 0;
        for (TGlimraTableColumn& column : Columns) {
            if (isKeyword(column.CssWidth)) {
                column.Width = 0;
                ++autoColumns;
                continue;
            }
            if (isPercent(column.CssWidth)) {
                HasPercentageColumns = true;
                column.Width = column.CssWidth.Resolve(w);
            } else {
                column.Width = column.CssWidth.GetValue();
            }
            fixedSum += column.Width;
        }
        // Auto columns split what the others leave: with w = 400, one column of 100 and two auto
        // columns, each auto column gets 150. If nothing is left, they stay at 0.
        if (autoColumns > 0 && w > fixedSum) {
            const float share = float((double(w) - fixedSum) / autoColumns);
            for (TGlimraTableColumn& column : Columns)
                if (isKeyword(column.CssWidth))
                    column.Width = share;
        }
        minWidth = maxWidth = w;
        return w;
    }

    double autoMin = 0, autoMax = 0, cur = 0, outMin = 0, outMax = 0;
    for (TGlimraTableColumn& column : Columns) {
        outMin += column.MinWidth;
        outMax += column.MaxWidth;
        if (!isKeyword(column.CssWidth)) {
            if (isPercent(column.CssWidth))
                HasPercentageColumns = true;
            // A CSS width cannot push a column below its measured minimum.
            column.Width = std::max(column.CssWidth.Resolve(w), column.MinWidth);
        } else {
            column.Width = column.MinWidth;
            autoMin += column.MinWidth;
            autoMax += column.MaxWidth;
        }
        cur += column.Width;
    }
    minWidth = float(outMin);
    maxWidth = float(outMax);
    auto widthSum = [this] {
        double total = 0;
        for (const TGlimraTableColumn& column : Columns)
            total += column.Width;
        return float(total);
    };
    float current = float(cur);
    if (w == current)
        return current;
    const int32_t last = ColumnCount - 1;
    if (w > current) {
        // The right side is the table's width with each auto column at its max width. Given a
        // column of 100 and an auto column with min 50 and max 120, current is 150 and the
        // threshold 220. For w = 300 the auto column goes to 120 and 80 remains; for w = 200 it
        // takes the missing 50 and becomes 100.
        if (double(w) >= autoMax + (double(current) - autoMin)) {
            for (TGlimraTableColumn& column : Columns)
                if (isKeyword(column.CssWidth))
                    column.Width = column.MaxWidth;
            current = widthSum();
            // An auto-width table stops at its content's max width instead of filling w, unless a
            // percentage column is present.
            if (w == current || (autoWidth && !HasPercentageColumns))
                return current;
            DistributeAutoWidth(float(double(w) - current), 0, last);
        } else {
            DistributeWidth(float(double(w) - current), 0, last);
        }
        return widthSum();
    }

    double fixedSum = 0, percentSum = 0;
    for (const TGlimraTableColumn& column : Columns) {
        if (isPercent(column.CssWidth))
            percentSum += column.CssWidth.GetValue();
        else
            fixedSum += column.Width;
    }
    // With no percentage column to shrink, the table keeps its current width even though that
    // exceeds w.
    if (percentSum <= 0)
        return current;
    // The percentages are scaled to add up to 100, because they divide the space beside the other
    // columns. Percentages of 20 and 30 act as 40 and 60.
    const double scale = 100.0 / percentSum;
    double available = double(w) - fixedSum;
    for (const TGlimraTableColumn& column : Columns) {
        if (!isPercent(column.CssWidth))
            continue;
        const double p = scale * column.CssWidth.GetValue();
        // The space grows until each percentage column reaches its min width. With w = 250, other
        // columns at 100, and shares of 40 and 60 with mins of 100 and 40, the 150 available rises
        // to 250; the columns become 100 and 150 and the result is 350.
        if (p > 0)
            available = std::max(available, double(column.MinWidth) * 100.0 / p);
    }
    double result = fixedSum;
    for (TGlimraTableColumn& column : Columns) {
        if (!isPercent(column.CssWidth))
            continue;
        column.Width = float(available * scale * column.CssWidth.GetValue() / 100.0);
        result += column.Width;
    }
    return float(result);
}

// --- edges and heights ----------------------------------------------------------------------

void TGlimraTableGrid::CalcColumnPositions(const TGlimraMargins& tableBorders, bool separate,
                                           float spacing) {
    using Glimra::Table::RoundPixel;
    if (Columns.empty())
        return;
    if (separate) {
        // The running position stays unrounded and just the stored edges are rounded, so rounding
        // errors do not add up. With spacing 2 and two columns of 10.4, the edges are 2 to 12 and
        // 14 to 25.
        double x = spacing;
        for (TGlimraTableColumn& column : Columns) {
            column.Left = RoundPixel(float(x));
            x = double(float(x + column.Width));
            column.Right = RoundPixel(float(x));
            x = double(float(x + spacing));
        }
        return;
    }
    // Collapsed borders overlap by the thinner of the two that meet, at the table's edge and
    // between columns. After a right edge at 50 with borders of 3 and 1, the next column starts at
    // 49.
    double x = -std::min(tableBorders.left, Columns.front().LeftBorder);
    for (size_t c = 0; c < Columns.size(); ++c) {
        TGlimraTableColumn& column = Columns[c];
        if (c > 0)
            x = double(float(x - std::min(Columns[c - 1].RightBorder, column.LeftBorder)));
        column.Left = RoundPixel(float(x));
        x = double(float(x + column.Width));
        column.Right = RoundPixel(float(x));
    }
}

void TGlimraTableGrid::CalcRowPositions(const TGlimraMargins& tableBorders, bool separate,
                                        float spacing) {
    using Glimra::Table::RoundPixel;
    if (Rows.empty())
        return;
    if (separate) {
        double y = spacing;
        for (TGlimraTableRow& row : Rows) {
            row.Top = RoundPixel(float(y));
            row.Bottom = RoundPixel(sum(y, row.Height));
            // Unlike the columns, rows continue from the rounded bottom edge, here and in the
            // collapsed case below. With no spacing, two rows of 10.4 end at 10 and 20.
            y = double(sum(row.Bottom, spacing));
        }
        return;
    }
    double y = -std::min(tableBorders.top, Rows.front().TopBorder);
    for (size_t r = 0; r < Rows.size(); ++r) {
        TGlimraTableRow& row = Rows[r];
        if (r > 0)
            y = double(float(y - std::min(Rows[r - 1].BottomBorder, row.TopBorder)));
        row.Top = RoundPixel(float(y));
        row.Bottom = RoundPixel(sum(y, row.Height));
        y = row.Bottom;
    }
}

void TGlimraTableGrid::DistributeHeight(float target) {
    double cur = 0;
    for (TGlimraTableRow& row : Rows) {
        // Plain CSS heights are applied even when the target adds nothing. The result is kept as
        // MinHeight, the floor for the steps that follow.
        if (!isKeyword(row.CssHeight) && !isPercent(row.CssHeight))
            row.Height = std::max(row.Height, row.CssHeight.GetValue());
        row.MinHeight = row.Height;
        cur += row.Height;
    }
    // Written as a negation so that a NaN target also stops here.
    if (!(target > cur))
        return;
    double extra = double(target) - cur;
    int32_t autoRows = 0;
    for (TGlimraTableRow& row : Rows) {
        if (isPercent(row.CssHeight)) {
            row.Height = std::max(row.CssHeight.Resolve(target), row.MinHeight);
            extra -= double(row.Height) - row.MinHeight;
            // Once the extra height is used up, later percentage rows stay at their minimum. The
            // count of auto rows may then be incomplete, but it is read only when extra is still
            // positive.
            if (extra <= 0)
                break;
        } else if (isKeyword(row.CssHeight)) {
            ++autoRows;
        }
    }
    if (extra > 0) {
        // Auto rows share the rest equally. For a target of 200 and three rows of 20, a percentage
        // row resolving to 100 leaves 60, so two auto rows grow to 50 each.
        if (autoRows > 0) {
            const double share = extra / autoRows;
            for (TGlimraTableRow& row : Rows)
                if (isKeyword(row.CssHeight))
                    row.Height = sum(row.Height, share);
        } else if (!Rows.empty()) {
            const double share = extra / double(Rows.size());
            for (TGlimraTableRow& row : Rows)
                row.Height = sum(row.Height, share);
        }
    } else if (extra < 0) {
        // Percentage rows took too much, so the excess is taken back from the last row upwards,
        // never below MinHeight. With a target of 100 and two rows of 20 resolving to 70 and 60,
        // the excess is 30 and the last row drops to 30.
        double over = -extra;
        for (auto row = Rows.rbegin(); row != Rows.rend() && over > 0; ++row) {
            if (row->MinHeight >= row->Height)
                continue;
            const double room = double(row->Height) - row->MinHeight;
            if (room >= over) {
                row->Height = float(double(row->Height) - over);
                over = 0;
            } else {
                row->Height = row->MinHeight;
                over -= room;
            }
        }
    }
}
