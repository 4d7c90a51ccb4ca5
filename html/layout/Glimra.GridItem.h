#pragma once
// The records of grid layout: one track of either axis, one placed item with its measured
// contributions and layout cache, and the occupancy matrix of auto-placement.

#include "Glimra.CssLength.h"

#include <cstdint>
#include <vector>

class TGlimraRenderItem;

struct TGlimraGridTrack {
    TGlimraCssLength Size;
    TGlimraCssLength Min;
    TGlimraCssLength Max;
    bool IsMinMax = false;
    float BaseSize = 0;
    // The track's start in the content box, gaps included.
    float Position = 0;
    float GrowthLimit = 0;
    float Fr = 0;
    bool MinIsIntrinsic = false;
    bool MaxIsIntrinsic = false;

    const TGlimraCssLength& MinFunction() const { return IsMinMax ? Min : Size; }
    const TGlimraCssLength& MaxFunction() const { return IsMinMax ? Max : Size; }
};

struct TGlimraGridItemCache {
    bool Valid = false;
    float Width = 0;
    float Height = 0;
    float Result = 0;
    int32_t SizeMode = 0;
};

class TGlimraGridItem {
public:
    TGlimraGridItem(TGlimraRenderItem* box, int32_t index) : Box(box), Index(index) {}

    // Not owned: the container's child list keeps the box.
    TGlimraRenderItem* Box;
    // Line codes: 0 .. 1000 a line index, -1 auto, -2 .. -1000 a span, -100001 .. -101001 a
    // line counted from the end.
    int32_t RowStart = -1;
    int32_t RowEnd = -1;
    int32_t ColumnStart = -1;
    int32_t ColumnEnd = -1;
    int32_t Index;
    float ColumnMinContribution = 0;
    float ColumnMaxContribution = 0;
    float RowContribution = 0;
    bool MinimumMeasured = false;
    uint8_t Justify = 0;
    uint8_t Align = 0;
    bool StretchHorizontally = false;
    bool StretchVertically = false;
    bool HorizontalAutoMargin = false;
    bool VerticalAutoMargin = false;
    TGlimraGridItemCache Cache;
};

// Which cells auto-placement has taken; cells past the used counts are free.
class TGlimraGridOccupancy {
public:
    void Clear();
    // Raises the used counts; the allocation at least doubles when it grows.
    void EnsureSize(int32_t rows, int32_t columns);
    // Ends are exclusive.
    void MarkArea(int32_t rowStart, int32_t columnStart, int32_t rowEnd, int32_t columnEnd);
    bool IsOccupied(int32_t rowStart, int32_t columnStart, int32_t rowEnd,
                    int32_t columnEnd) const;

    int32_t UsedRows = 0;
    int32_t UsedColumns = 0;
    int32_t AllocatedRows = 0;
    int32_t AllocatedColumns = 0;

private:
    std::vector<uint8_t> m_cells; // AllocatedRows x AllocatedColumns, by rows
};
