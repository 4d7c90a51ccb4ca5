// Table painting in the table layers (column groups, columns, row groups, rows, cells) and hit
// testing over captions and cells, both straight from the grid. Rows are sorted by their tops,
// so only the band of rows that meets the clip or the point is visited.

#include "Glimra.RenderTable.h"

#include "Glimra.Background.h"
#include "Glimra.BackgroundLayer.h"
#include "Glimra.Container.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.ScrollView.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint8_t kOverflowVisible = 0;
using Glimra::RenderItem::kFlowPhases, Glimra::RenderItem::kPhaseBlocks;

bool isRowGroup(uint8_t display) {
    return display == cdTableRowGroup || display == cdTableHeaderGroup ||
           display == cdTableFooterGroup;
}

// A box without an element counts as hidden, so code past this test may dereference Element.
bool hidden(const TGlimraRenderItem& box) {
    return box.Excluded || !box.Element || box.Element->Css().display == cdNone;
}

// Gives null when the box has no element or the element no document; painting then skips
// backgrounds or opacity instead of failing.
TGlimraContainer* containerOf(const TGlimraRenderItem& box) {
    TGlimraDocument* document = box.Element ? box.Element->Document() : nullptr;
    return document ? document->Container : nullptr;
}

} // namespace

// Two binary searches narrow the rows to the half-open range [first, last). The lower one uses
// m_reachBelow rather than row bottoms, because a cell spanning rows can hang far below the row it
// starts in. With reaches 20, 60, 60 and top 50, first becomes 1: nothing that starts in row 0
// gets down to 50.
void TGlimraRenderTable::rowsMeeting(float top, float bottom, int32_t& first,
                                     int32_t& last) const {
    const TGlimraTableGrid& grid = *Grid;
    first = 0;
    last = grid.RowCount;
    // Without one reach per row the searches would have no valid data, so the full range set above
    // stands and no row is skipped.
    if (m_reachBelow.size() != size_t(grid.RowCount))
        return; // not laid out yet
    // Reaches only grow down the table, and so do the tops.
    first = int32_t(std::lower_bound(m_reachBelow.begin(), m_reachBelow.end(), top) -
                    m_reachBelow.begin());
    // Row tops do not include the top captions, so m_rowsOffset is added before comparing. With an
    // offset of 10, tops 0, 20, 40 and bottom 30, the tops compare as 10, 30, 50 and last becomes
    // 2; a row that starts exactly at the bottom edge is kept.
    auto beyond = std::upper_bound(grid.Rows.begin(), grid.Rows.end(), bottom,
                                   [this](float limit, const TGlimraTableRow& row) {
                                       return limit < float(double(row.Top) + m_rowsOffset);
                                   });
    // A band that falls between the two searches could put last before first; the maximum turns
    // that into an empty range.
    last = std::max(first, int32_t(beyond - grid.Rows.begin()));
}

// Built on first use and kept in two parts: the cell list lasts as long as the grid, the bands
// only for one layout pass, since a new layout moves the cells. BuildChildren drops the whole
// index along with the old grid, whose cell pointers it holds.
const TGlimraRenderTable::TCellIndex& TGlimraRenderTable::cellIndex() const {
    if (m_cells && m_cells->Pass == LayoutPass())
        return *m_cells;
    if (!m_cells) { // the slots do not change once the grid is built
        m_cells = std::make_unique<TCellIndex>();
        const TGlimraTableGrid& grid = *Grid;
        for (int32_t r = 0; r < grid.RowCount; ++r)
            for (int32_t c = 0; c < grid.ColumnCount; ++c)
                if (TGlimraRenderItem* cell = grid.Cell(c, r)->Box)
                    m_cells->Cells.push_back(cell);
    }
    TCellIndex& index = *m_cells;
    index.Pass = LayoutPass();
    index.Bands.Build(index.Cells.size(), [&index](size_t i, float& top, float& bottom) {
        return index.Cells[i]->HitExtent(top, bottom);
    });
    // Reach ends up as the largest reach of any cell that reports an extent. Painting widens its
    // band by it, so it has to be worked out afresh whenever the bands are.
    index.Bands.Reach = 0;
    for (const TGlimraRenderItem* cell : index.Cells) {
        float top = 0, bottom = 0, reach = 0;
        if (cell->Extent(top, bottom, reach))
            index.Bands.Reach = std::max(index.Bands.Reach, reach);
    }
    return index;
}

// The callable refers to the index held in m_cells and does not copy it, so it must not be kept
// past a rebuild of the children.
TGlimraExtentOf TGlimraRenderTable::cellExtents() const {
    const TCellIndex& index = cellIndex();
    return [&index](size_t i, float& top, float& bottom) {
        return index.Cells[i]->HitExtent(top, bottom);
    };
}

// Changes the point in place, which is why callers hand in a fresh copy for each child; a child
// without a transform leaves it as it was.
void TGlimraRenderTable::mapIntoChild(const TGlimraRenderItem& child, float& x, float& y) const {
    if (child.Element && child.Element->Css().HasTransform())
        child.InverseTransformPoint(x, y);
}

// Compares against Pos, so the point must still be in the coordinates Pos is given in, before Pos
// and the scroll offset are taken into account.
bool TGlimraRenderTable::clipsPoint(float x, float y) const {
    return Element && Element->Css().overflow != kOverflowVisible && !Pos.Contains(x, y);
}

// --- painting -------------------------------------------------------------------------------

void TGlimraRenderTable::PaintBoxBackground(TGlimraDrawHandle handle, float x, float y,
                                            const TGlimraPosition* clip, TGlimraRenderItem& box) {
    TGlimraContainer* container = containerOf(*this);
    if (!container || !box.Element)
        return;
    const TGlimraBackground* background = box.Element->GetBackground(false);
    // A copy is shifted to the drawing position; the box's own layout rectangle stays relative to
    // the table's content origin.
    TGlimraPosition rect = box.Pos;
    rect.x = float(double(rect.x) + x);
    rect.y = float(double(rect.y) + y);
    if (!background || rect.width <= 0 || rect.height <= 0 || !box.IsPaintVisible() ||
        (clip && !clip->Intersects(rect)))
        return;
    const TGlimraCssProperties& css = box.Element->Css();
    TGlimraBackgroundBox source;
    source.ContentBox = rect;
    source.CornerRadii = css.cornerRadii;
    source.Clip = clip;
    source.Intrinsics = [container](const std::string& url, const std::string& baseUrl) {
        TGlimraImageIntrinsics intrinsics;
        TGlimraSize size;
        container->GetImageIntrinsics(url, baseUrl, size, intrinsics.HasRatio, intrinsics.Ratio);
        intrinsics.Width = size.width;
        intrinsics.Height = size.height;
        return intrinsics;
    };
    // Layers go from the highest index down to 0, so layer 0 is drawn last and lies on top of the
    // others.
    for (int32_t n = background->GetLayerCount() - 1; n >= 0; --n) {
        TGlimraBackgroundLayer layer;
        if (!background->PrepareLayer(n, source, layer))
            continue;
        // Rounding waits until PrepareLayer has done its work on the unrounded rectangle.
        layer.BorderBox.RoundToPixels();
        layer.ClipBox.RoundToPixels();
        layer.TileRect.RoundToPixels();
        background->DrawLayer(handle, n, layer, *container, css.color);
    }
}

// Captions and cells pass every phase on to their children, while the column, row group and row
// backgrounds belong to the block phase alone. The layers are painted from the back forward, so
// moving one of these steps changes what covers what.
void TGlimraRenderTable::PaintChildren(TGlimraDrawHandle handle, float x, float y,
                                       const TGlimraPosition& clip, int phase, int32_t z) {
    if (!Grid || !Element)
        return;
    TGlimraTableGrid& grid = *Grid;
    const float scrollX = ScrollView() ? ScrollView()->GetScrollX() : 0;
    const float scrollY = ScrollView() ? ScrollView()->GetScrollY() : 0;
    // The content origin after scrolling, to which captions, rows and cells add their own
    // positions. With x 10, Pos.x 5 and a scroll of 20 it is -5.
    const float ox = float(double(x) + Pos.x - scrollX);
    const float oy = float(double(y) + Pos.y - scrollY);

    for (TGlimraRenderItem* caption : grid.CaptionList) {
        // Only the caption's own box depends on its visibility; its children are painted either
        // way and decide for themselves.
        if (phase == kPhaseBlocks && caption->IsPaintVisible())
            caption->Element->Draw(handle, ox, oy, &clip, caption);
        caption->PaintChildren(handle, ox, oy, clip, phase, z);
    }

    // The clip in table content coordinates, as the row and cell bands use them: clip.y 100, oy 40
    // and height 200 give 60 to 260.
    const double top = double(clip.y) - oy, bottom = top + clip.height;
    if (phase == kPhaseBlocks) {
        int32_t first = 0, last = grid.RowCount;
        rowsMeeting(float(top), float(bottom), first, last);
        // Two separate walks, so that the backgrounds of all column groups lie beneath that of any
        // column.
        WalkColumns(2, 0, handle, ox, oy, &clip);
        WalkColumns(3, 0, handle, ox, oy, &clip);
        for (auto& child : Children)
            if (child->Element && isRowGroup(child->Element->Css().display))
                PaintBoxBackground(handle, ox, oy, &clip, *child);
        for (int32_t r = first; r < last; ++r) {
            TGlimraRenderItem* row = grid.GetRow(r).Box;
            if (row && row->IsPaintVisible())
                row->Element->DrawBackground(handle, ox, oy, &clip, row);
        }
    }

    // Cells whose extent cannot be bounded (positioned or transformed content) are always met.
    TGlimraContainer* container = containerOf(*this);
    const TCellIndex& index = cellIndex();
    size_t first = 0, last = 0;
    // The bands come from hit extents, but painting may go beyond those, so the search is widened
    // by the largest reach. PaintExtent then drops the cells that were let in needlessly.
    index.Bands.Meeting(top - index.Bands.Reach, bottom + index.Bands.Reach, index.Cells.size(),
                        first, last);
    for (size_t i = first; i < last; ++i) {
        TGlimraRenderItem* cell = index.Cells[i];
        float cellTop = 0, cellBottom = 0;
        if (hidden(*cell) || (cell->PaintExtent(cellTop, cellBottom) &&
                              (cellBottom < top || cellTop > bottom)))
            continue;
        // Decided once, so that the push and the pop stay paired. The group encloses the cell's
        // own box and its children, but is opened anew in each phase.
        const bool translucent = container && cell->Element->Css().opacity < 1.0f;
        if (translucent)
            container->PushOpacity(cell->Element->Css().opacity);
        if (phase == kPhaseBlocks && cell->IsPaintVisible())
            cell->Element->Draw(handle, ox, oy, &clip, cell);
        cell->PaintChildren(handle, ox, oy, clip, phase, z);
        if (translucent)
            container->PopOpacity();
    }
}

// --- hit testing ----------------------------------------------------------------------------

TGlimraElement* TGlimraRenderTable::lastCellAnswering(
    float y, TGlimraCallRef<TGlimraElement*(TGlimraRenderItem&)> ask) const {
    // With bands switched off every slot is asked. The order matches the banded search below,
    // because the index lists its cells row by row and is read from its end.
    if (!Glimra::RenderItem::HitTestBands()) {
        const TGlimraTableGrid& grid = *Grid;
        for (int32_t r = grid.RowCount - 1; r >= 0; --r)
            for (int32_t c = grid.ColumnCount - 1; c >= 0; --c)
                if (TGlimraRenderItem* cell = grid.Cell(c, r)->Box)
                    if (TGlimraElement* hit = ask(*cell))
                        return hit;
        return nullptr;
    }
    const TCellIndex& index = cellIndex();
    const TGlimraExtentOf extent = cellExtents();
    size_t first = 0, last = 0;
    index.Bands.Meeting(y, y, index.Cells.size(), first, last);
    // The index is unsigned, so it is compared before it is lowered: first 3 and last 5 visit 4
    // and 3, and an empty range starting at 0 ends without wrapping round.
    for (size_t i = last; i-- > first;)
        if (!Glimra::ExtentBands::Misses(extent, i, y))
            if (TGlimraElement* hit = ask(*index.Cells[i]))
                return hit;
    return nullptr;
}

TGlimraElement* TGlimraRenderTable::HitTestContent(float x, float y, float cx, float cy, int,
                                                   int32_t,
                                                   const TGlimraHitFilter& filter) {
    // The answer takes neither the phase nor the level.
    const uint64_t query = Glimra::RenderItem::HitTestQuery();
    THitAnswer& kept = m_hitAnswer;
    // A query number of 0 means there is nothing to tie an answer to, so it is neither looked up
    // nor stored. The filter is compared by address, and a miss is kept like a hit, which spares
    // repeating a fruitless search.
    if (query && kept.Query == query && kept.X == x && kept.Y == y && kept.Cx == cx &&
        kept.Cy == cy && kept.Filter == &filter)
        return kept.Hit;
    TGlimraElement* hit = hitTestCells(x, y, cx, cy, filter);
    if (query)
        kept = {query, x, y, cx, cy, &filter, hit};
    return hit;
}

TGlimraElement* TGlimraRenderTable::HitTestPhases(float x, float y, float cx, float cy,
                                                  unsigned wanted,
                                                  const TGlimraHitFilter& filter, int& phase) {
    phase = 0;
    wanted &= kFlowPhases;
    if (!wanted)
        return nullptr;
    TGlimraElement* hit = HitTestContent(x, y, cx, cy, kPhaseBlocks, 0, filter);
    // The phase is the number of the highest bit left in wanted: binary 110 has a bit width of 3
    // and gives phase 2. On a miss phase stays 0.
    if (hit)
        phase = std::bit_width(wanted) - 1;
    return hit;
}

TGlimraElement* TGlimraRenderTable::hitTestCells(float x, float y, float cx, float cy,
                                                 const TGlimraHitFilter& filter) {
    if (!Grid || clipsPoint(x, y))
        return nullptr;
    TGlimraTableGrid& grid = *Grid;
    // Undoes the shift made when painting: x 30 with Pos.x 10 and a scroll of 5 becomes 25 in
    // content coordinates.
    const float lx = float(double(x) - Pos.x + (ScrollView() ? ScrollView()->GetScrollX() : 0));
    const float ly = float(double(y) - Pos.y + (ScrollView() ? ScrollView()->GetScrollY() : 0));
    // Captions are painted first to last, so where two overlap the later one is on top and has to
    // be asked first.
    for (auto caption = grid.CaptionList.rbegin(); caption != grid.CaptionList.rend();
         ++caption) {
        float px = lx, py = ly;
        mapIntoChild(**caption, px, py);
        if (TGlimraElement* hit = (*caption)->HitTest(px, py, cx, cy, filter))
            return hit;
    }
    // The cell's own hit test ends with the cell itself when the point is on it.
    return lastCellAnswering(ly, [&](TGlimraRenderItem& cell) {
        float px = lx, py = ly;
        mapIntoChild(cell, px, py);
        return cell.HitTest(px, py, cx, cy, filter);
    });
}

// Takes the same path as hitTestCells but asks each child for its box, checks that the table
// itself is not hidden, and keeps no answer for later calls.
TGlimraElement* TGlimraRenderTable::HitTestBox(float x, float y) {
    if (hidden(*this) || !Grid || clipsPoint(x, y))
        return nullptr;
    TGlimraTableGrid& grid = *Grid;
    const float lx = float(double(x) - Pos.x + (ScrollView() ? ScrollView()->GetScrollX() : 0));
    const float ly = float(double(y) - Pos.y + (ScrollView() ? ScrollView()->GetScrollY() : 0));
    for (auto caption = grid.CaptionList.rbegin(); caption != grid.CaptionList.rend();
         ++caption) {
        float px = lx, py = ly;
        mapIntoChild(**caption, px, py);
        if (TGlimraElement* hit = (*caption)->HitTestBox(px, py))
            return hit;
    }
    return lastCellAnswering(ly, [&](TGlimraRenderItem& cell) {
        float px = lx, py = ly;
        mapIntoChild(cell, px, py);
        return cell.HitTestBox(px, py);
    });
}

void TGlimraRenderTable::SearchNearestText(float x, float y, TGlimraElement*& best,
                                           double& bestScore) {
    if (hidden(*this) || !Grid || clipsPoint(x, y))
        return;
    TGlimraTableGrid& grid = *Grid;
    const float lx = float(double(x) - Pos.x + (ScrollView() ? ScrollView()->GetScrollX() : 0));
    const float ly = float(double(y) - Pos.y + (ScrollView() ? ScrollView()->GetScrollY() : 0));
    // The result pair is passed in rather than captured, because the band search below hands its
    // callback a pair of its own naming.
    auto search = [&](TGlimraRenderItem& child, TGlimraElement*& found, double& score) {
        float px = lx, py = ly;
        mapIntoChild(child, px, py);
        child.SearchNearestText(px, py, found, score);
    };
    // Captions are not in the cell index, so they are searched on their own; the best score found
    // here carries over into the search of the cells.
    for (TGlimraRenderItem* caption : grid.CaptionList)
        search(*caption, best, bestScore);
    if (!Glimra::RenderItem::HitTestBands()) {
        for (int32_t r = 0; r < grid.RowCount; ++r)
            for (int32_t c = 0; c < grid.ColumnCount; ++c)
                if (TGlimraRenderItem* cell = grid.Cell(c, r)->Box)
                    search(*cell, best, bestScore);
        return;
    }
    const TCellIndex& index = cellIndex();
    Glimra::ExtentBands::SearchNearest(
        index.Cells.size(), &index.Bands, cellExtents(), ly, best, bestScore,
        [&](size_t i, TGlimraElement*& found, double& score) {
            search(*index.Cells[i], found, score);
        });
}
