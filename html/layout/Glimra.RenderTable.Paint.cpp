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

namespace {

constexpr uint8_t kOverflowVisible = 0;
constexpr int kPhaseBlocks = 1, kPhasePositioned = 4;

bool isRowGroup(uint8_t display) {
    return display == cdTableRowGroup || display == cdTableHeaderGroup ||
           display == cdTableFooterGroup;
}

bool hidden(const TGlimraRenderItem& box) {
    return box.Excluded || !box.Element || box.Element->Css().display == cdNone;
}

TGlimraContainer* containerOf(const TGlimraRenderItem& box) {
    TGlimraDocument* document = box.Element ? box.Element->Document() : nullptr;
    return document ? document->Container : nullptr;
}

} // namespace

void TGlimraRenderTable::rowsMeeting(float top, float bottom, int32_t& first,
                                     int32_t& last) const {
    const TGlimraTableGrid& grid = *Grid;
    first = 0;
    last = grid.RowCount;
    if (m_reachBelow.size() != size_t(grid.RowCount))
        return; // not laid out yet
    // Reaches only grow down the table, and so do the tops.
    first = int32_t(std::lower_bound(m_reachBelow.begin(), m_reachBelow.end(), top) -
                    m_reachBelow.begin());
    auto beyond = std::upper_bound(grid.Rows.begin(), grid.Rows.end(), bottom,
                                   [this](float limit, const TGlimraTableRow& row) {
                                       return limit < float(double(row.Top) + m_rowsOffset);
                                   });
    last = std::max(first, int32_t(beyond - grid.Rows.begin()));
}

void TGlimraRenderTable::mapIntoChild(const TGlimraRenderItem& child, float& x, float& y) const {
    if (child.Element && child.Element->Css().HasTransform())
        child.InverseTransformPoint(x, y);
}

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
    for (int32_t n = background->GetLayerCount() - 1; n >= 0; --n) {
        TGlimraBackgroundLayer layer;
        if (!background->PrepareLayer(n, source, layer))
            continue;
        layer.BorderBox.RoundToPixels();
        layer.ClipBox.RoundToPixels();
        layer.TileRect.RoundToPixels();
        background->DrawLayer(handle, n, layer, *container, css.color);
    }
}

void TGlimraRenderTable::PaintChildren(TGlimraDrawHandle handle, float x, float y,
                                       const TGlimraPosition& clip, int phase, int32_t z) {
    if (!Grid || !Element)
        return;
    TGlimraTableGrid& grid = *Grid;
    const float scrollX = ScrollView() ? ScrollView()->GetScrollX() : 0;
    const float scrollY = ScrollView() ? ScrollView()->GetScrollY() : 0;
    const float ox = float(double(x) + Pos.x - scrollX);
    const float oy = float(double(y) + Pos.y - scrollY);

    for (TGlimraRenderItem* caption : grid.CaptionList) {
        if (phase == kPhaseBlocks && caption->IsPaintVisible())
            caption->Element->Draw(handle, ox, oy, &clip, caption);
        caption->PaintChildren(handle, ox, oy, clip, phase, z);
    }

    // Positioned descendants of cells may lie anywhere; the flow phases stay in their rows.
    int32_t first = 0, last = grid.RowCount;
    if (phase != kPhasePositioned)
        rowsMeeting(float(double(clip.y) - oy), float(double(clip.y) + clip.height - oy), first,
                    last);

    if (phase == kPhaseBlocks) {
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

    TGlimraContainer* container = containerOf(*this);
    for (int32_t r = first; r < last; ++r)
        for (int32_t c = 0; c < grid.ColumnCount; ++c) {
            TGlimraRenderItem* cell = grid.Cell(c, r)->Box;
            if (!cell || hidden(*cell))
                continue;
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

TGlimraElement* TGlimraRenderTable::HitTestContent(float x, float y, float cx, float cy,
                                                   int phase, int32_t,
                                                   const TGlimraHitFilter& filter) {
    if (!Grid || clipsPoint(x, y))
        return nullptr;
    TGlimraTableGrid& grid = *Grid;
    const float lx = float(double(x) - Pos.x + (ScrollView() ? ScrollView()->GetScrollX() : 0));
    const float ly = float(double(y) - Pos.y + (ScrollView() ? ScrollView()->GetScrollY() : 0));
    for (auto caption = grid.CaptionList.rbegin(); caption != grid.CaptionList.rend();
         ++caption) {
        float px = lx, py = ly;
        mapIntoChild(**caption, px, py);
        if (TGlimraElement* hit = (*caption)->HitTest(px, py, cx, cy, filter))
            return hit;
    }
    int32_t first = 0, last = grid.RowCount;
    if (phase != kPhasePositioned)
        rowsMeeting(ly, ly, first, last);
    for (int32_t r = last - 1; r >= first; --r)
        for (int32_t c = grid.ColumnCount - 1; c >= 0; --c) {
            TGlimraRenderItem* cell = grid.Cell(c, r)->Box;
            if (!cell)
                continue;
            float px = lx, py = ly;
            mapIntoChild(*cell, px, py);
            // The cell's own hit test ends with the cell itself when the point is on it.
            if (TGlimraElement* hit = cell->HitTest(px, py, cx, cy, filter))
                return hit;
        }
    return nullptr;
}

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
    int32_t first = 0, last = grid.RowCount;
    rowsMeeting(ly, ly, first, last);
    for (int32_t r = last - 1; r >= first; --r)
        for (int32_t c = grid.ColumnCount - 1; c >= 0; --c) {
            TGlimraRenderItem* cell = grid.Cell(c, r)->Box;
            if (!cell)
                continue;
            float px = lx, py = ly;
            mapIntoChild(*cell, px, py);
            if (TGlimraElement* hit = cell->HitTestBox(px, py))
                return hit;
        }
    return nullptr;
}

void TGlimraRenderTable::SearchNearestText(float x, float y, TGlimraElement*& best,
                                           double& bestScore) {
    if (hidden(*this) || !Grid || clipsPoint(x, y))
        return;
    TGlimraTableGrid& grid = *Grid;
    const float lx = float(double(x) - Pos.x + (ScrollView() ? ScrollView()->GetScrollX() : 0));
    const float ly = float(double(y) - Pos.y + (ScrollView() ? ScrollView()->GetScrollY() : 0));
    auto search = [&](TGlimraRenderItem& child, TGlimraElement*& found, double& score) {
        float px = lx, py = ly;
        mapIntoChild(child, px, py);
        child.SearchNearestText(px, py, found, score);
    };
    auto searchRows = [&](int32_t first, int32_t last, TGlimraElement*& found, double& score) {
        for (int32_t r = first; r < last; ++r)
            for (int32_t c = 0; c < grid.ColumnCount; ++c)
                if (TGlimraRenderItem* cell = grid.Cell(c, r)->Box)
                    search(*cell, found, score);
    };
    for (TGlimraRenderItem* caption : grid.CaptionList)
        search(*caption, best, bestScore);
    int32_t first = 0, last = grid.RowCount;
    rowsMeeting(ly, ly, first, last);
    if (m_reachBelow.size() != size_t(grid.RowCount) || grid.RowCount == 0) {
        searchRows(0, grid.RowCount, best, bestScore);
        return;
    }
    if (first >= last) { // between rows, above or below them: probe the neighbours
        first = std::max(0, std::min(first, grid.RowCount) - 1);
        last = std::min(grid.RowCount, first + 2);
    }
    // The rows at the point give a score to beat; rows whose cells lie further away than that
    // cannot hold a better or equal text, so only the rows within it are searched, in order.
    TGlimraElement* near = nullptr;
    double nearScore = 0;
    searchRows(first, last, near, nearScore);
    const double limit = near ? nearScore / 10000 : 1e30;
    while (first > 0 && double(ly) - m_reachBelow[size_t(first - 1)] <= limit)
        --first;
    while (last < grid.RowCount && double(grid.GetRow(last).Top) + m_rowsOffset - ly <= limit)
        ++last;
    searchRows(first, last, best, bestScore);
}
