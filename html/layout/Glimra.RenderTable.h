#pragma once
// The table boxes: the table box builds its cell grid from the normalised box subtree, lays the
// cells out with automatic or fixed column sizing, places captions, rows, row groups and column
// boxes, and paints and hit-tests its cells straight from the grid. Row group, row, cell,
// column and column group rectangles are relative to the table's content origin, so code that
// adds up ancestor offsets skips row groups and rows.

#include "Glimra.RenderItem.h"
#include "Glimra.Table.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TGlimraRenderTable : public TGlimraRenderItem {
public:
    explicit TGlimraRenderTable(TGlimraElement* element);
    ~TGlimraRenderTable() override;

    // The table's outer width; 0 without a grid.
    float LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context, bool secondPass) override;
    // Builds the grid (header groups, bodies and loose rows, footer groups), applies the
    // column elements' widths and the border spacing; keeps this box.
    std::unique_ptr<TGlimraRenderItem> BuildChildren() override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    float CaptionHeightAbove() const override { return Grid ? Grid->TopCaptionHeight : 0; }
    float CaptionHeightBelow() const override { return Grid ? Grid->BottomCaptionHeight : 0; }

    // Captions, then column group, column, row group and row backgrounds (phase 1), then the
    // cells row by row; only the rows and cells that meet the clip are visited.
    void PaintChildren(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition& clip,
                       int phase, int32_t z) override;
    // Captions last to first, then cells from the last row and column back.
    TGlimraElement* HitTestContent(float x, float y, float cx, float cy, int phase, int32_t z,
                                   const TGlimraHitFilter& filter) override;
    // The content answers alike in every phase: in the highest wanted one.
    TGlimraElement* HitTestPhases(float x, float y, float cx, float cy, unsigned wanted,
                                  const TGlimraHitFilter& filter, int& phase) override;
    TGlimraElement* HitTestBox(float x, float y) override;
    void SearchNearestText(float x, float y, TGlimraElement*& best, double& bestScore) override;

    // Column elements: mode 0 applies their width attributes, 1 places their boxes (rows'
    // extent moved down by verticalOffset), 2 paints column group and 3 column backgrounds.
    void WalkColumns(int32_t mode, float verticalOffset, TGlimraDrawHandle handle, float x,
                     float y, const TGlimraPosition* clip);
    // The background layers of a column, column group or row group box, without borders.
    void PaintBoxBackground(TGlimraDrawHandle handle, float x, float y,
                            const TGlimraPosition* clip, TGlimraRenderItem& box);

    void AddRowGroup(TGlimraRenderItem& group);
    void AddRow(TGlimraRenderItem& row);
    // Builds the cell at index of the row's children, swapping in its replacement box.
    void AddCellBox(TGlimraRenderItem& row, size_t index);

    std::unique_ptr<TGlimraTableGrid> Grid;
    float HorizontalSpacing = 0;
    float VerticalSpacing = 0;

protected:
    // The cells and captions start formatting contexts of their own: the table uses none.
    TLayoutReuse layoutReuse() const override {
        return Element ? TLayoutReuse::Anywhere : TLayoutReuse::Never;
    }

private:
    struct TColumnWalk;
    void walkColumnsOf(TGlimraRenderItem& parent, TColumnWalk& walk);
    void visitColumn(TGlimraRenderItem& box, bool standsIn, TColumnWalk& walk);
    void placeOverColumns(TGlimraRenderItem& box, int32_t first, int32_t span,
                          float verticalOffset) const;
    // Row indexes [first, last) whose cells may meet the band top .. bottom (table content
    // coordinates, captions included).
    void rowsMeeting(float top, float bottom, int32_t& first, int32_t& last) const;
    void mapIntoChild(const TGlimraRenderItem& child, float& x, float& y) const;
    bool clipsPoint(float x, float y) const;

    // The cell boxes of the grid row by row, and their bands as worked out in one layout pass:
    // what paints and hit-tests cells visits these, never the empty slots.
    struct TCellIndex {
        uint32_t Pass = 0;
        std::vector<TGlimraRenderItem*> Cells;
        TGlimraExtentBands Bands;
    };
    const TCellIndex& cellIndex() const;
    TGlimraExtentOf cellExtents() const;
    // The first answer of ask over the cells that may hold row y, last row and column first.
    TGlimraElement* lastCellAnswering(
        float y, TGlimraCallRef<TGlimraElement*(TGlimraRenderItem&)> ask) const;
    mutable std::unique_ptr<TCellIndex> m_cells;

    // The content hit at the last point of one hit test: each phase of every box above asks the
    // table again for the same answer, and nested tables would multiply the asking.
    struct THitAnswer {
        uint64_t Query = 0;
        float X = 0, Y = 0, Cx = 0, Cy = 0;
        const TGlimraHitFilter* Filter = nullptr;
        TGlimraElement* Hit = nullptr;
    };
    TGlimraElement* hitTestCells(float x, float y, float cx, float cy,
                                 const TGlimraHitFilter& filter);
    THitAnswer m_hitAnswer;

    // Per row: the lowest bottom (captions included) of any cell starting in it or above.
    std::vector<float> m_reachBelow;
    float m_rowsOffset = 0; // the top caption height of the last layout
};

class TGlimraRenderTablePart : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
};

class TGlimraRenderTableRow : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // One rectangle per cell child: the cell's border box, grown by the row's own vertical
    // padding and borders.
    void GetFragments(std::vector<TGlimraPosition>& fragments) const override;
};

namespace Glimra::RenderTable {
// An integer attribute (default "1"; text that is no integer gives 1), at least 1, cut to limit.
int32_t GetSpanAttribute(const TGlimraElement& element, std::string_view name, int32_t limit);
// An anonymous box holding only columns, column groups and such wrappers.
bool IsColumnWrapper(const TGlimraRenderItem& box);
} // namespace Glimra::RenderTable
