#pragma once
// The cell grid of one table box: slots placed by the HTML table model (colspan, rowspan, row
// groups) within fixed limits, the columns' and rows' metrics, and the operations that turn the
// measured cells into column widths, row heights and whole-pixel edges. The grid holds render
// boxes but never owns or frees one.

#include "Glimra.CssLength.h"
#include "Glimra.Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TGlimraRenderItem;

// One slot: a cell box, or a placeholder (covered by a span, or padding a short row).
struct TGlimraTableCell {
    TGlimraRenderItem* Box = nullptr;
    int32_t Colspan = 1;
    int32_t Rowspan = 1;
    float MinWidth = 0;
    float MaxWidth = 0;
    TGlimraMargins Borders;
    TGlimraCssLength CssWidth = TGlimraCssLength::CreatePredefined(0);
    TGlimraCssLength CssHeight = TGlimraCssLength::CreatePredefined(0);

    // A placeholder: no box, spans of 1, zero widths and borders, auto sizes.
    static TGlimraTableCell Init() { return {}; }
};

struct TGlimraTableColumn {
    float MinWidth = 0;
    float MaxWidth = 0;
    float Width = 0;
    float LeftBorder = 0;
    float RightBorder = 0;
    float Left = 0;  // whole pixels, relative to the table's content box
    float Right = 0;
    TGlimraCssLength CssWidth = TGlimraCssLength::CreatePredefined(0);
};

struct TGlimraTableRow {
    float Height = 0;
    float TopBorder = 0;
    float BottomBorder = 0;
    float Top = 0; // whole pixels, relative to the table's content box
    float Bottom = 0;
    float MinHeight = 0;
    TGlimraRenderItem* Box = nullptr;
    TGlimraCssLength CssHeight = TGlimraCssLength::CreatePredefined(0);
};

using TGlimraTableCellList = std::vector<TGlimraTableCell>;
using TGlimraTableColumnList = std::vector<TGlimraTableColumn>;
using TGlimraTableRowList = std::vector<TGlimraTableRow>;

class TGlimraTableGrid {
public:
    // At most this many slots come from colspans, and at most this many slots in all.
    static constexpr int32_t kMaxExtraSlots = 1000000;
    static constexpr int32_t kMaxSlots = 1000000;

    // Building, in table order: rows, their cells, row-group ends, then Finish once.
    void AddRow(TGlimraRenderItem* rowBox, const TGlimraCssLength& cssHeight);
    // Places a cell in the last row; a row must have been added.
    void AddCell(TGlimraRenderItem* cellBox, int32_t colspan, int32_t rowspan,
                 const TGlimraMargins& borders, const TGlimraCssLength& cssWidth,
                 const TGlimraCssLength& cssHeight);
    // Before and after the rows of each row group: rowspans never cross a group's end.
    void EndRowGroup();
    // Pads or cuts every row to the column count and fills the columns' borders and widths.
    void Finish();

    // nullptr when either index is outside the grid.
    TGlimraTableCell* Cell(int32_t column, int32_t row);
    const TGlimraTableCell* Cell(int32_t column, int32_t row) const;
    // The index must be valid.
    const TGlimraTableColumn& GetColumn(int32_t index) const { return Columns[size_t(index)]; }
    void SetColumn(int32_t index, const TGlimraTableColumn& column) {
        Columns[size_t(index)] = column;
    }
    TGlimraTableColumn& ColumnAt(int32_t index) { return Columns[size_t(index)]; }
    const TGlimraTableRow& GetRow(int32_t index) const { return Rows[size_t(index)]; }
    void SetRow(int32_t index, const TGlimraTableRow& row) { Rows[size_t(index)] = row; }
    TGlimraTableRow& RowAt(int32_t index) { return Rows[size_t(index)]; }
    std::vector<TGlimraRenderItem*>& Captions() { return CaptionList; }
    const std::vector<TGlimraRenderItem*>& Captions() const { return CaptionList; }
    bool IsSlotCovered(int32_t row, int32_t column) const;

    // Spreads an amount over the min (or max) widths of columns first .. last, in proportion
    // to their max widths; nothing for indexes outside the grid.
    void DistributeMinWidth(float amount, int32_t first, int32_t last);
    void DistributeMaxWidth(float amount, int32_t first, int32_t last);
    // Column widths for the available width W; the table width. minWidth and maxWidth receive
    // the sums of the columns' min and max widths (W for fixed layout).
    float CalcTableWidth(float available, bool autoWidth, bool fixedLayout, float& minWidth,
                         float& maxWidth);
    // Auto columns first, then percentage columns, then all, each step within min widths.
    void DistributeWidth(float amount, int32_t first, int32_t last);
    // To the auto columns in proportion to their max widths, else DistributeWidth.
    void DistributeAutoWidth(float amount, int32_t first, int32_t last);
    void CalcColumnPositions(const TGlimraMargins& tableBorders, bool separate, float spacing);
    // Shares a target height out over the rows (nothing when they are already as tall).
    void DistributeHeight(float target);
    void CalcRowPositions(const TGlimraMargins& tableBorders, bool separate, float spacing);

    int32_t RowCount = 0;
    int32_t ColumnCount = 0;
    std::vector<TGlimraTableCellList> CellRows;
    TGlimraTableColumnList Columns;
    TGlimraTableRowList Rows;
    std::vector<TGlimraRenderItem*> CaptionList; // not owning
    float TopCaptionHeight = 0;
    float BottomCaptionHeight = 0;
    bool HasPercentageColumns = false;
    // Per column touched by a multi-row cell: the first row no longer covered from above.
    std::vector<int32_t> RowspanCover;
    int32_t RowGroupStart = 0;
    int32_t ExtraSpanTotal = 0;
    size_t BuiltSlots = 0; // slots made since the rows were last cut to their share

private:
    // Columns c .. end - 1 are covered from row r for rowspan rows.
    void coverRows(int32_t r, int32_t c, size_t end, int32_t rowspan);
    void distributeSpan(float amount, int32_t first, int32_t last, bool minField);
    bool validColumn(int32_t index) const { return index >= 0 && index < ColumnCount; }
};

namespace Glimra::Table {
// Copies a length, limiting a plain value to +-10,000,000 (calc, math and keywords unchanged).
void ClampLength(TGlimraCssLength& destination, const TGlimraCssLength& source);
// Nearest integer, halves to even; +-10,000,000 beyond that range.
float RoundPixel(float value);
} // namespace Glimra::Table
