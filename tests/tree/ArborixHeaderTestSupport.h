/*
 * Lets header code run in tests without a real tree control. The fake owner answers the header's
 * queries from public fields that a test sets beforehand, and stores the header's notifications in
 * lists that the test reads afterwards. The fixture ties the two together in both directions: the
 * header is built on the tree, and the tree gets a pointer back to the header for its extent and
 * height.
 */
#pragma once
// A header owner without a window system: fixed client size, recorded events and cursor.

#include "Arborix.Header.h"

#include <string>
#include <vector>

class TFakeHeaderTree : public TArborixHeaderTree {
public:
    bool WindowExists() const override { return Window; }
    bool Loading() const override { return IsLoading; }
    // Adding 48, half of 96, rounds non-negative values to the nearest pixel: 5 at 144 ppi gives
    // (720 + 48) / 96 = 8, where plain division would give 7.
    int32_t ScaleToFont(int32_t value) const override { return (value * Ppi + 48) / 96; }
    int32_t ClientWidth() const override { return Width; }
    int32_t ClientHeight() const override { return Height; }
    int32_t HorizontalOffset() const override { return OffsetX; }
    int32_t HorizontalContentWidth() const override {
        // Header is null until the fixture sets it, which includes the time the header's own
        // constructor runs; the extent is 0 then.
        return Header ? Header->Columns().VisibleColumnsExtent() : 0;
    }
    TArborixDensity Density() const override { return TreeDensity; }
    int32_t ContentBottom() const override { return RowsBottom < 0 ? Height : RowsBottom; }
    bool RightToLeft() const override { return Rtl; }
    int32_t RightToLeftOffset() const override { return Rtl ? RtlOffset : 0; }
    TShiftState LiveShiftState() const override { return Shift; }
    TArborixFont TreeFont() const override { return Font; }
    TBiDiMode TreeBiDiMode() const override { return BiDiMode; }
    TColor TreeColor() const override { return Color; }
    void InvalidateHeaderArea(const TArborixRect& rect) override { Invalidated.push_back(rect); }
    void InvalidateTree() override { ++TreeInvalidations; }
    void UpdateTreeWindow() override { Events.push_back("window updated"); }
    // Single and double clicks go into the same list, in order of arrival.
    void HeaderClick(const TArborixHeaderHitInfo& info) override { Clicks.push_back(info); }
    void HeaderDblClick(const TArborixHeaderHitInfo& info) override { Clicks.push_back(info); }
    void ColumnsCleared() override { Events.push_back("columns cleared"); }
    // The window is the client area plus the header's height, with right and bottom edges
    // excluded: with Height 300 and a header 24 high, y = 323 is inside and 324 is outside.
    bool PointInWindow(TArborixPoint p) const override {
        return p.X >= 0 && p.X < Width && p.Y >= 0 &&
               p.Y < Height + (Header ? Header->Height() : 0);
    }
    void SetCursor(TArborixCursor cursor) override { Cursor = cursor; }
    void SortTree(TColumnIndex column, TSortDirection direction) override {
        // The direction is written as its numeric enum value, not its name.
        Events.push_back("sort " + std::to_string(column) + " " + std::to_string(direction));
    }
    void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) override {
        Events.push_back("dragged " + std::to_string(column) + " from " +
                         std::to_string(oldPosition));
    }
    void HeaderDraggedOut(TColumnIndex column, TArborixPoint p) override {
        Events.push_back("dragged out " + std::to_string(column) + " at " + std::to_string(p.X) +
                         "," + std::to_string(p.Y));
    }
    void ColumnResized(TColumnIndex column) override { Resized.push_back(column); }
    // Gives each column its own width, so a test can tell which one was measured: column 0 yields
    // 60, column 2 yields 80. The smart flag shows up only in the event text, not in the result.
    int32_t WidestCellWidth(TColumnIndex column, bool smart) override {
        Events.push_back("measure " + std::to_string(column) + (smart ? " smart" : ""));
        return 60 + 10 * column;
    }
    void AfterColumnWidthTracking(TColumnIndex column) override {
        Events.push_back("tracked " + std::to_string(column));
    }

    TArborixHeader* Header = nullptr;
    bool Window = true;
    bool IsLoading = false;
    int32_t Ppi = 96;
    int32_t Width = 400;
    int32_t Height = 300;
    int32_t OffsetX = 0;
    TArborixDensity TreeDensity = vdStandard;
    // Zero is a real value: the content then ends at the top of the client area.
    int32_t RowsBottom = -1; // the client height when negative
    bool Rtl = false;
    int32_t RtlOffset = 0;
    TShiftState Shift;
    TArborixFont Font;
    TBiDiMode BiDiMode = bdLeftToRight;
    TColor Color = clWindow;
    // Nothing here empties the recorded lists, so a test that wants only later entries must clear
    // them first.
    std::vector<TArborixRect> Invalidated;
    int TreeInvalidations = 0;
    std::vector<TArborixHeaderHitInfo> Clicks;
    TArborixCursor Cursor = crDefault;
    std::vector<std::string> Events;
    std::vector<TColumnIndex> Resized;
};

// A fake owner with its header and Count columns of the given width.
struct THeaderFixture {
    explicit THeaderFixture(int count = 0, int32_t width = 100) : Header(Tree) {
        // Set before the columns are added, so that queries made while adding them already see the
        // header.
        Tree.Header = &Header;
        for (int i = 0; i < count; ++i)
            Header.Columns().Add().SetWidth(width);
    }
    TArborixTreeColumn& Column(TColumnIndex i) { return Header.Columns()[i]; }

    // Must stay declared before Header: members are built in this order and destroyed in reverse,
    // so the tree outlives the header that refers to it. Tree.Header points into this object, so a
    // copied fixture would still point at the old one.
    TFakeHeaderTree Tree;
    TArborixHeader Header;
};
