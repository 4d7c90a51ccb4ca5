/*
 * Keeps a byte matrix, stored row by row, of the grid cells that are taken. Marking an area first
 * makes the matrix large enough and then writes ones, while a query clips its area to the used
 * counts and looks for a one. The used counts hold the largest extent asked for so far; the
 * allocated counts give the row stride and size of the storage, and are at least as large once
 * EnsureSize returns.
 */
#include "Glimra.GridItem.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr int64_t kDoublingBound = 20000000;
}

void TGlimraGridOccupancy::Clear() {
    m_cells.clear();
    m_cells.shrink_to_fit();
    UsedRows = UsedColumns = AllocatedRows = AllocatedColumns = 0;
}

void TGlimraGridOccupancy::EnsureSize(int32_t rows, int32_t columns) {
    UsedRows = std::max(UsedRows, rows);
    UsedColumns = std::max(UsedColumns, columns);
    if (UsedRows <= AllocatedRows && UsedColumns <= AllocatedColumns)
        return;
    // Each axis grows on its own: with 10 rows allocated and 11 needed the row count goes to 20,
    // and the columns stay as they are.
    int32_t newRows = AllocatedRows, newColumns = AllocatedColumns;
    if (UsedRows > AllocatedRows)
        newRows = std::max(UsedRows, 2 * AllocatedRows);
    if (UsedColumns > AllocatedColumns)
        newColumns = std::max(UsedColumns, 2 * AllocatedColumns);
    // Doubling both counts would quadruple the matrix; past a bound it grows to the need only.
    if (int64_t(newRows) * newColumns > kDoublingBound) {
        newRows = std::max(UsedRows, AllocatedRows);
        newColumns = std::max(UsedColumns, AllocatedColumns);
    }
    std::vector<uint8_t> cells(size_t(newRows) * size_t(newColumns), 0);
    // The stride may have changed, so each old row is copied to its own new offset; the zero fill
    // leaves the added cells free.
    for (int32_t r = 0; r < AllocatedRows; ++r)
        std::copy_n(m_cells.begin() + std::ptrdiff_t(size_t(r) * size_t(AllocatedColumns)),
                    AllocatedColumns,
                    cells.begin() + std::ptrdiff_t(size_t(r) * size_t(newColumns)));
    m_cells = std::move(cells);
    AllocatedRows = newRows;
    AllocatedColumns = newColumns;
}

void TGlimraGridOccupancy::MarkArea(int32_t rowStart, int32_t columnStart, int32_t rowEnd,
                                    int32_t columnEnd) {
    rowStart = std::max(rowStart, 0);
    columnStart = std::max(columnStart, 0);
    // An empty area leaves before EnsureSize, so it does not raise the used counts.
    if (rowEnd <= rowStart || columnEnd <= columnStart)
        return;
    EnsureSize(rowEnd, columnEnd);
    for (int32_t r = rowStart; r < rowEnd; ++r)
        std::fill_n(m_cells.begin() +
                        std::ptrdiff_t(size_t(r) * size_t(AllocatedColumns) + size_t(columnStart)),
                    columnEnd - columnStart, uint8_t(1));
}

bool TGlimraGridOccupancy::IsOccupied(int32_t rowStart, int32_t columnStart, int32_t rowEnd,
                                      int32_t columnEnd) const {
    rowStart = std::max(rowStart, 0);
    columnStart = std::max(columnStart, 0);
    // Clipping to the used counts makes everything beyond them read as free.
    rowEnd = std::min(rowEnd, UsedRows);
    columnEnd = std::min(columnEnd, UsedColumns);
    for (int32_t r = rowStart; r < rowEnd; ++r) {
        auto row = m_cells.begin() + std::ptrdiff_t(size_t(r) * size_t(AllocatedColumns));
        if (std::find(row + columnStart, row + std::max(columnEnd, columnStart), uint8_t(1)) !=
            row + std::max(columnEnd, columnStart))
            return true;
    }
    return false;
}
