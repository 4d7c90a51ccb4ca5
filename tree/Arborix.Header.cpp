/*
 * Runs the header of the tree: its height, sort and main column, the sharing out of column widths,
 * and mouse work on it. Setters store a value and ask the tree to repaint through
 * InvalidateHeader, which does nothing while the header is hidden or has no window. A mouse drag
 * is a small state machine in m_states: MouseDown sets a pending state, MouseMove turns it into an
 * active one and applies the change, and MouseUp or CancelTracking ends it. The column collection
 * holds the hot, pressed, tracked and dropped-on columns that these steps share.
 */
#include "Arborix.Header.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Constraints ------------------------------------------------------------------------------

void TArborixFixedAreaConstraints::setMax(int32_t& max, int32_t& min, int32_t value) {
    value = std::clamp(value, 0, 100);
    if (value == max)
        return;
    max = value;
    if (max > 0 && min > max)
        min = max;
    // The owner is told after both values agree, since it may apply them at once.
    m_owner.ConstraintsChanged();
}

// The mirror of setMax: a minimum above a real maximum raises the maximum. With a maximum of 30,
// setting 50 makes both 50, but a maximum of 0 stays 0, because raising it would turn "no limit"
// into a limit.
void TArborixFixedAreaConstraints::setMin(int32_t& min, int32_t& max, int32_t value) {
    value = std::clamp(value, 0, 100);
    if (value == min)
        return;
    min = value;
    if (max > 0 && min > max)
        max = min;
    m_owner.ConstraintsChanged();
}

// Header -----------------------------------------------------------------------------------

TArborixHeader::TArborixHeader(TArborixHeaderTree& tree)
    : m_tree(tree), m_constraints(*this), m_columns(*this) {
    // The unscaled 25 and 10 appear again in AdaptToResolution, which recognises untouched
    // defaults by them. They have to be changed in both places.
    m_height = m_defaultHeight = tree.ScaleToFont(25);
    m_minHeight = tree.ScaleToFont(10);
}

// The header does not own the image list, which may live on; without this the list would go on
// notifying a destroyed listener.
TArborixHeader::~TArborixHeader() {
    if (Images)
        Images->RemoveListener(&m_imagesWatch);
}

void TArborixHeader::SetImages(TArborixImageList* list) {
    // Returning early for the same list avoids removing and adding the listener again. Below, the
    // old list is left before the pointer to it is overwritten; passing null just detaches.
    if (list == Images)
        return;
    if (Images)
        Images->RemoveListener(&m_imagesWatch);
    Images = list;
    if (list)
        list->AddListener(&m_imagesWatch);
    if (!m_tree.Loading())
        InvalidateHeader(NoColumn, false);
}

// Stores Value; true when that changed Field.
template <typename T> static bool store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

void TArborixHeader::SetBackground(TColor value) {
    if (store(Background, value))
        InvalidateHeader(NoColumn, false);
}

void TArborixHeader::SetFont(const TArborixFont& value) {
    // A font set explicitly ends the inheritance from the tree, even when it equals the present
    // one. Code that wants both must therefore call SetParentFont after SetFont.
    ParentFont = false;
    if (store(Font, value))
        InvalidateHeader(NoColumn, false);
}

void TArborixHeader::SetStyle(TArborixHeaderStyle value) {
    if (store(Style, value) && !m_tree.Loading())
        InvalidateHeader(NoColumn, false);
}

void TArborixHeader::SetImagesWidth(int32_t value) {
    if (store(ImagesWidth, value))
        InvalidateHeader(NoColumn, false);
}

TArborixPoint TArborixHeader::ImageSize(const TArborixImageList& list) const {
    // Without a width of its own the header takes the list's native size.
    if (ImagesWidth <= 0)
        return {list.Width(), list.Height()};
    // The list's proportions at the asked width.
    const int32_t width = std::clamp(m_tree.ScaleToFont(ImagesWidth), 1, 4096);
    // Adding half the list's width rounds to the nearest pixel: a 24 by 16 list at width 32 gives
    // (16 * 32 + 12) / 24 = 21. The product is formed in 64 bits, and a very flat image still gets
    // a height of 1.
    const int64_t height = (int64_t(list.Height()) * width + list.Width() / 2) / list.Width();
    return {width, int32_t(std::max<int64_t>(height, 1))};
}

void TArborixHeader::SetParentFont(bool value) {
    // The tree's font is fetched just when the flag goes from off to on; switching it off keeps
    // the font last taken over.
    if (store(ParentFont, value) && value)
        ParentFontChanged();
}

void TArborixHeader::ParentFontChanged() {
    if (!ParentFont)
        return;
    Font = m_tree.TreeFont();
    InvalidateHeader(NoColumn, false);
}

void TArborixHeader::ParentBiDiModeChanged() {
    for (int32_t i = 0; i < m_columns.Count(); ++i)
        m_columns[i].AdoptTreeBiDiMode();
}

void TArborixHeader::TImagesWatch::ImageListChanged(TArborixImageList&) {
    m_header.InvalidateHeader(NoColumn, false);
}

void TArborixHeader::TImagesWatch::ImageListFreed(TArborixImageList& list) {
    // The pointer is dropped before the repaint is requested, so that no later painting reaches
    // the list that is going away. The comparison keeps a newer list from being cleared.
    if (m_header.Images == &list)
        m_header.Images = nullptr;
    m_header.InvalidateHeader(NoColumn, false);
}

// The percentages refer to the client area, which has no size before the window exists, so until
// then the work is just marked as pending. EnforceFixedArea clears that mark.
void TArborixHeader::ConstraintsChanged() {
    if (m_tree.WindowExists())
        EnforceFixedArea();
    else
        m_states.Include(hdsRescalePending);
}

// The height the header has unless one was set explicitly: 18 for compact, 30 for expanded,
// otherwise the default height, with the first two scaled to the font. Group view doubles it for
// the second row, so a default of 25 becomes 50. The clamp needs a minimum no greater than the
// maximum, an order that SetMinHeight and SetMaxHeight keep.
int32_t TArborixHeader::DensityHeight() const {
    int32_t height = m_defaultHeight;
    if (m_tree.Density() == vdCompact)
        height = m_tree.ScaleToFont(18);
    else if (m_tree.Density() == vdExpanded)
        height = m_tree.ScaleToFont(30);
    if (m_options.Contains(hoGroupView))
        height *= 2;
    return std::clamp(height, m_minHeight, m_maxHeight);
}

// Marks the height as chosen, after which changes of density or default height no longer replace
// it. Code that adjusts the height on its own account should call ApplyHeight instead.
void TArborixHeader::SetHeight(int32_t value) {
    m_explicitHeight = true;
    ApplyHeight(value);
}

void TArborixHeader::ApplyHeight(int32_t value) {
    // With no window there is nothing to measure against, so the value is stored unchecked and the
    // limits are left to a later pass.
    if (!m_tree.WindowExists()) {
        m_height = value;
        m_states.Include(hdsRescalePending);
        return;
    }
    // The percentages count from the client height plus the present header height. With 575 and 25
    // the total is 600, so a maximum of 10 percent is 60 pixels, and a request for 100 ends at 60.
    const int64_t total = int64_t(m_tree.ClientHeight()) + m_height;
    const int64_t maxPct = m_constraints.MaxHeightPercent();
    const int64_t minPct = m_constraints.MinHeightPercent();
    const int64_t maxH = total * maxPct / 100;
    const int64_t minH = total * minPct / 100;
    // Percentages win over the pixel limits: if the minimum height is 80 but the percentage allows
    // 60, the lower bound drops to 60. In the same way a percentage minimum can lift the upper
    // bound past m_maxHeight.
    const int64_t low = maxPct > 0 ? std::min<int64_t>(m_minHeight, maxH) : m_minHeight;
    const int64_t high = minPct > 0 ? std::max<int64_t>(m_maxHeight, minH) : m_maxHeight;
    int64_t v = std::min(high, std::max(low, int64_t(value)));
    if (minPct > 0)
        v = std::max(v, minH);
    if (maxPct > 0)
        v = std::min(v, maxH);
    if (v == m_height)
        return;
    m_height = int32_t(v);
    // During a rescale EnforceFixedArea refreshes the header rectangle itself once the height is
    // set, so doing it here would be double work.
    if (!m_tree.Loading() && !m_states.Contains(hdsRescaling))
        m_tree.RefreshHeaderRect();
    m_tree.InvalidateTree();
    m_tree.UpdateTreeWindow();
}

void TArborixHeader::ResetToDensityHeight() {
    if (!m_explicitHeight)
        ApplyHeight(DensityHeight());
}

void TArborixHeader::SetDefaultHeight(int32_t value) {
    m_defaultHeight = std::clamp(value, m_minHeight, m_maxHeight);
    ResetToDensityHeight();
}

void TArborixHeader::SetMinHeight(int32_t value) {
    // The new minimum stops at the present maximum, and SetMaxHeight likewise stops at the
    // minimum. To move both upwards, set the maximum first. Each then passes the current height
    // through ApplyHeight again, so that the new limit takes effect.
    m_minHeight = std::min(std::max(value, 0), m_maxHeight);
    ApplyHeight(m_height);
}

void TArborixHeader::SetMaxHeight(int32_t value) {
    m_maxHeight = std::max(value, m_minHeight);
    ApplyHeight(m_height);
}

void TArborixHeader::SetOptions(TArborixHeaderOptions value) {
    const TArborixHeaderOptions old = m_options;
    if (old == value)
        return;
    // The options that differ in either direction. Going from {hoVisible, hoDrag} to {hoVisible,
    // hoAutoResize} gives {hoDrag, hoAutoResize}.
    const TArborixHeaderOptions toggled = (value - old) + (old - value);
    // Stored before the reactions below, since DensityHeight and the others read the new options
    // from the member.
    m_options = value;
    if (toggled.Contains(hoGroupView)) {
        // A height that follows the density is computed afresh, while a chosen one is doubled or
        // halved, as from 30 to 60 and back. During loading a chosen height is left as it is.
        if (!m_explicitHeight)
            ApplyHeight(DensityHeight());
        else if (!m_tree.Loading())
            ApplyHeight(value.Contains(hoGroupView) ? m_height * 2 : m_height / 2);
        if (m_tree.WindowExists())
            m_tree.RefreshHeaderRect();
    }
    if (toggled.Contains(hoAutoResize) && m_columns.Count() > 0) {
        m_columns.AdjustAutoSize(InvalidColumn, false);
        if (m_tree.WindowExists()) {
            m_tree.UpdateHorizontalRange();
            if (value.Contains(hoAutoResize))
                m_tree.InvalidateTree();
        }
    }
    if (!m_tree.Loading() && m_tree.WindowExists()) {
        if (toggled.Contains(hoVisible))
            m_tree.RefreshHeaderRect();
        InvalidateHeader(NoColumn, false);
        m_tree.InvalidateTree();
    }
}

void TArborixHeader::SetSortColumn(TColumnIndex value) {
    // While loading, the index is kept unclamped. ApplySortColumn limits it to the columns
    // present, so with just one column added so far, index 3 would be cut to 0.
    if (m_tree.Loading())
        m_sortColumn = value;
    else
        ApplySortColumn(value);
}

void TArborixHeader::ApplySortColumn(TColumnIndex value) {
    value = std::clamp(value, NoColumn, m_columns.Count() - 1);
    if (value == m_sortColumn)
        return;
    // The old column is repainted before the member changes and the new one after it, so that the
    // sort mark vanishes from one and appears on the other.
    if (m_sortColumn >= 0)
        InvalidateHeader(m_sortColumn, false);
    m_sortColumn = value;
    if (m_sortColumn >= 0)
        InvalidateHeader(m_sortColumn, false);
    // Sorting follows if either the tree or the header option asks for it, but not inside an
    // update block; the new sort column is stored either way.
    if ((m_tree.AutoSortEnabled() || m_options.Contains(hoHeaderClickAutoSort)) &&
        !m_tree.InUpdate())
        m_tree.SortTree(m_sortColumn, m_sortDirection);
}

void TArborixHeader::SetSortDirection(TSortDirection value) {
    if (value == m_sortDirection)
        return;
    m_sortDirection = value;
    InvalidateHeader(NoColumn, false);
    if ((m_tree.AutoSortEnabled() || m_options.Contains(hoHeaderClickAutoSort)) &&
        !m_tree.InUpdate())
        m_tree.SortTree(m_sortColumn, m_sortDirection);
}

void TArborixHeader::SetAutoSizeIndex(TColumnIndex value) {
    m_autoSizeIndex = value;
    if (m_options.Contains(hoAutoResize))
        m_columns.AdjustAutoSize(InvalidColumn, false);
}

void TArborixHeader::SetMainColumn(TColumnIndex value) {
    if (m_tree.Loading()) {
        m_mainColumn = value;
        return;
    }
    // Without columns the main column is NoColumn; otherwise it is forced into the valid range, so
    // NoColumn cannot be set while columns exist.
    value = m_columns.Count() == 0 ? NoColumn : std::clamp(value, 0, m_columns.Count() - 1);
    if (value == m_mainColumn)
        return;
    m_mainColumn = value;
    m_tree.MainColumnChanged(value);
}

// Brings the index back into range without telling the tree, unlike SetMainColumn. With no columns
// it keeps the old value.
void TArborixHeader::ClampMainColumn() {
    if (m_columns.Count() > 0)
        m_mainColumn = std::clamp(m_mainColumn, 0, m_columns.Count() - 1);
}

bool TArborixHeader::ColumnFocusable(TColumnIndex column) const {
    return m_columns.ValidColumnIndex(column) && m_columns[column].Options().Contains(coAllowFocus);
}

bool TArborixHeader::HasGroupText() const {
    if (!m_options.Contains(hoGroupView))
        return false;
    for (int32_t i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i].Visible() && !m_columns[i].GroupText.empty())
            return true;
    return false;
}

// Geometry -----------------------------------------------------------------------------------

TArborixRect TArborixHeader::HeaderRect() const {
    // A hidden header has a height of 0, so PointInHeader, which leaves out the bottom edge, is
    // false for any point.
    return {0, 0, m_tree.ClientWidth(), m_options.Contains(hoVisible) ? m_height : 0};
}

bool TArborixHeader::PointInHeader(TArborixPoint p) const {
    const TArborixRect r = HeaderRect();
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

bool TArborixHeader::PointOnHeaderEdge(TArborixPoint p) const {
    // The zone reaches two pixels to either side: with a height of 25, rows 23 to 27 count. Rows
    // from 25 on are outside PointInHeader, so callers must test the edge separately.
    return m_options.Contains(hoVisible) && p.Y >= m_height - 2 && p.Y <= m_height + 2;
}

bool TArborixHeader::MayDragHeaderEdge(TArborixPoint p) const {
    bool allowed = m_options.Contains(hoHeightResize);
    m_tree.CanSplitterResizeHeader(p, allowed);
    return allowed;
}

// Besides answering, this records its find: TrackedColumn gets the column and TrackAnchor the
// opposite side of it, from which trackMouseMove later computes the width. TrackedColumn is reset
// first, so a miss leaves NoColumn.
bool TArborixHeader::FindBorderAt(TArborixPoint p) {
    m_columns.TrackedColumn = NoColumn;
    if (m_columns.Count() == 0)
        return false;
    const int32_t offset = m_tree.HorizontalOffset();
    const int32_t fixedWidth = m_columns.FixedAreaWidth();
    const std::vector<TColumnIndex>& order = m_columns.DisplayOrder();
    if (!m_tree.RightToLeft()) {
        int32_t edge = m_tree.HorizontalContentWidth() - offset;
        // Going from the last column back, the column further right is found first where the zones
        // of two borders overlap, as with very narrow columns.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const TArborixTreeColumn& c = m_columns[*it];
            if (!c.Visible())
                continue;
            // Fixed columns do not scroll, so the offset taken off at the start is added back for
            // them.
            const int32_t border = c.Fixed() ? edge + offset : edge;
            // Scrolling columns slide under the fixed ones; their borders must not be caught
            // through the fixed area.
            const bool eligible = c.Fixed() || p.X >= fixedWidth;
            // The zone is uneven: with a border at 100, X from 98 to 104 counts.
            if (eligible && border - 3 < p.X && p.X < border + 5 &&
                m_columns.MayDragBorder(p, *it)) {
                m_columns.TrackedColumn = *it;
                TrackAnchor = {border - c.Width(), p.Y};
                return true;
            }
            edge -= c.Width();
        }
        return false;
    }
    // A layout narrower than the client sits against its right edge.
    int32_t edge = -offset + m_tree.RightToLeftOffset();
    // In right-to-left layout a column is sized at its left border, so the zone is mirrored and
    // the anchor is the column's right side.
    for (TColumnIndex column : order) {
        const TArborixTreeColumn& c = m_columns[column];
        if (!c.Visible())
            continue;
        const int32_t border = c.Fixed() ? edge + offset : edge;
        const bool eligible = c.Fixed() || p.X >= fixedWidth;
        if (eligible && border - 5 < p.X && p.X < border + 3 &&
            m_columns.MayDragBorder(p, column)) {
            m_columns.TrackedColumn = column;
            TrackAnchor = {border + c.Width(), p.Y};
            return true;
        }
        edge += c.Width();
    }
    return false;
}

// Go by the return value and not by TrackedColumn: a point below the header can leave the column
// set although the answer is no.
bool TArborixHeader::BorderHit(TArborixPoint p) {
    if (!m_options.Contains(hoColumnResize) || !FindBorderAt(p))
        return false;
    if (PointInHeader(p))
        return true;
    // Below the header only the border between the fixed and the scrolling part counts.
    const TColumnIndex tracked = m_columns.TrackedColumn;
    const TColumnIndex next = m_columns.GetNextVisibleColumn(tracked);
    return m_columns[tracked].Fixed() && next >= 0 && !m_columns[next].Fixed() &&
           p.Y <= m_height + m_tree.ContentBottom();
}

void TArborixHeader::InvalidateHeader(TColumnIndex column, bool expandToBorder) {
    if (!m_options.Contains(hoVisible) || !m_tree.WindowExists())
        return;
    const TArborixRect band = HeaderRect();
    TArborixRect r = band;
    if (m_columns.ValidColumnIndex(column)) {
        const TArborixTreeColumn& c = m_columns[column];
        r = c.HeaderCellRect();
        const bool rtl = m_tree.RightToLeft();
        // The cell rectangle is in unscrolled coordinates, so the scroll distance is added. A
        // column laid out at 200 and now shown at 140 moves by -60.
        const int32_t shift =
            c.ScrolledLeft() - c.LeftOffset() + (rtl ? m_tree.RightToLeftOffset() : 0);
        r.Left += shift;
        r.Right += shift;
        if (m_options.Contains(hoFullRepaintOnResize)) {
            r.Left = band.Left;
            r.Right = band.Right;
        } else if (expandToBorder && rtl) {
            r.Left = band.Left;
        } else if (expandToBorder) {
            r.Right = band.Right;
        }
    }
    m_tree.InvalidateHeaderArea(r);
}

// Repaints from the first visible column that carries the same group text, because the group's
// caption begins there; expanding to the border covers the columns after it. A column without a
// group text is repainted from its own place.
void TArborixHeader::InvalidateGroupOf(TColumnIndex column) {
    if (m_columns.ValidColumnIndex(column) && !m_columns[column].GroupText.empty()) {
        for (TColumnIndex c : m_columns.DisplayOrder())
            if (m_columns[c].Visible() && m_columns[c].GroupText == m_columns[column].GroupText) {
                InvalidateHeader(c, true);
                return;
            }
    }
    InvalidateHeader(column, true);
}

// Column operations --------------------------------------------------------------------------

void TArborixHeader::EnforceFixedArea() {
    if (m_tree.Loading() || !m_tree.WindowExists())
        return;
    // The state tells others that a rescale is running: ApplyHeight then leaves out its refresh,
    // DistributeWidth may go below the minimum widths, and WindowResized does not start this
    // again.
    m_states.Include(hdsRescaling);
    ApplyHeight(m_height);
    m_tree.RefreshHeaderRect();
    const int32_t minPct = m_constraints.MinWidthPercent();
    const int32_t maxPct = m_constraints.MaxWidthPercent();
    if (minPct > 0 || maxPct > 0) {
        for (int32_t i = 0; i < m_columns.Count(); ++i) {
            TArborixTreeColumn& c = m_columns[i];
            if (c.Visible() && c.Fixed() && c.Width() < c.MinWidth())
                c.SetWidth(c.MinWidth());
        }
        const int64_t fixed = m_columns.FixedAreaWidth();
        const int64_t clientWidth = m_tree.ClientWidth();
        const int64_t minW = clientWidth * minPct / 100;
        const int64_t maxW = clientWidth * maxPct / 100;
        // The maximum is tested first. With a client width of 800 and a maximum of 50 percent,
        // fixed columns that take 460 pixels are asked to give up 60.
        if (maxPct > 0 && fixed > maxW)
            DistributeWidth(int32_t(maxW - fixed), 0, m_columns.Count() - 1, {coVisible, coFixed});
        else if (minPct > 0 && fixed < minW)
            DistributeWidth(int32_t(minW - fixed), 0, m_columns.Count() - 1, {coVisible, coFixed});
        m_columns.RecomputeOffsets(false);
    }
    m_states.Exclude({hdsRescaling, hdsRescalePending});
}

// Spreads changeBy pixels over the columns of the range that have all the given options, in passes
// over a scratch copy of the widths. For +30 with room for 5 and 100, the first pass gives 5 and
// 15, and the second gives the remaining 10 to the second column, 5 and 25 in all.
void TArborixHeader::DistributeWidth(int32_t changeBy, TColumnIndex rangeStart,
                                     TColumnIndex rangeEnd, TArborixColumnOptions options) {
    if (changeBy == 0 || m_columns.Count() == 0)
        return;
    rangeStart = std::max(rangeStart, 0);
    rangeEnd = std::min(rangeEnd, m_columns.Count() - 1);
    if (rangeEnd < rangeStart)
        return;
    const bool grow = changeBy > 0;
    int64_t remaining = std::abs(int64_t(changeBy));
    const size_t n = size_t(rangeEnd - rangeStart + 1);
    std::vector<int32_t> widths(n);
    std::vector<int32_t> limits(n);
    std::vector<bool> eligible(n);
    for (size_t i = 0; i < n; ++i) {
        const TArborixTreeColumn& c = m_columns[rangeStart + TColumnIndex(i)];
        widths[i] = c.Width();
        // The limit is the maximum width when growing and the minimum when shrinking. It is a
        // working copy that may be lowered below without changing the column's own setting.
        limits[i] = grow ? c.MaxWidth() : c.MinWidth();
        eligible[i] = (c.Options() * options) == options;
    }
    const auto room = [&](size_t i) {
        return grow ? int64_t(limits[i]) - widths[i] : int64_t(widths[i]) - limits[i];
    };
    m_applyingProportionalResize = true;
    for (;;) {
        int64_t count = 0;
        int64_t possible = 0;
        for (size_t i = 0; i < n; ++i)
            if (eligible[i] && room(i) > 0) {
                ++count;
                possible += room(i);
            }
        // In a rescale, shrinking has to reach its goal even where the minimum widths stand in the
        // way. The widest column's working limit falls by a tenth, such as 100 to 90 to 81, and
        // the pass starts over. Limits of 10 or less are left alone, which ends the search.
        if (possible < remaining && m_states.Contains(hdsRescaling) && !grow) {
            size_t widest = n;
            for (size_t i = 0; i < n; ++i)
                if (eligible[i] && limits[i] > 10 && (widest == n || widths[i] > widths[widest]))
                    widest = i;
            if (widest < n) {
                limits[widest] -= limits[widest] / 10;
                continue;
            }
        }
        if (count == 0)
            break;
        // Pixels for which no column has room are given up here, so the total change can be
        // smaller than asked.
        remaining = std::min(remaining, possible);
        const int64_t share = remaining / count;
        int64_t leftover = remaining % count;
        for (size_t i = 0; i < n; ++i)
            if (eligible[i] && room(i) > 0) {
                // A column with less room than the share takes what it can; the rest stays in
                // remaining for the next pass.
                const int64_t step = std::min(share, room(i));
                widths[i] += int32_t(grow ? step : -step);
                remaining -= step;
            }
        // Leftover pixels go to columns whose mark says they were skipped last time.
        int32_t flips = 0;
        // With 7 pixels for three columns whose marks are clear, each gets 2 and the first also
        // gets the odd one; its mark then makes the next column take the odd pixel next time. When
        // shrinking the test is reversed, so marked columns give theirs back first. If no column
        // qualifies the marks are flipped, and two fruitless flips in a row end the loop.
        while (leftover > 0 && remaining > 0 && flips < 2) {
            bool gave = false;
            for (size_t k = 0; k < n && leftover > 0; ++k) {
                const size_t i = grow ? k : n - 1 - k;
                TArborixTreeColumn& c = m_columns[rangeStart + TColumnIndex(i)];
                if (!eligible[i] || room(i) <= 0 || c.RemainderMark == grow)
                    continue;
                widths[i] += grow ? 1 : -1;
                c.RemainderMark = grow;
                --leftover;
                --remaining;
                gave = true;
            }
            if (leftover > 0) {
                for (size_t i = 0; i < n; ++i)
                    m_columns[rangeStart + TColumnIndex(i)].RemainderMark ^= true;
                flips = gave ? 0 : flips + 1;
            }
        }
        // The second condition stops the loop when not even single pixels could be placed, as
        // another pass would find the same situation.
        if (remaining < 1 || (share == 0 && leftover > 0))
            break;
    }
    m_states.Include(hdsDistributing);
    for (size_t i = 0; i < n; ++i)
        if (eligible[i])
            m_columns[rangeStart + TColumnIndex(i)].SetWidth(widths[i]);
    m_states.Exclude(hdsDistributing);
    m_applyingProportionalResize = false;
}

void TArborixHeader::SpringColumns(int32_t headerWidth) {
    // A base width of 0 means no earlier width is known, so the first call just records one.
    if (m_options.Contains(hoAutoSpring) && SpringBaseWidth != 0) {
        const int32_t delta = headerWidth - SpringBaseWidth;
        if (delta != 0) {
            int32_t springs = 0;
            for (int32_t i = 0; i < m_columns.Count(); ++i)
                if (m_columns[i].Visible() && m_columns[i].Options().Contains(coAutoSpring))
                    ++springs;
            if (springs > 0) {
                const float part = float(std::abs(delta)) / float(springs);
                float rest = float(std::abs(delta));
                for (int32_t i = 0; i < m_columns.Count() && rest >= 0; ++i) {
                    TArborixTreeColumn& c = m_columns[i];
                    if (!c.Visible() || !c.Options().Contains(coAutoSpring))
                        continue;
                    // The fraction is carried to the next call so that small steps are not lost.
                    // If the header grows by 5 with two springs, each part is 2.5: both columns
                    // widen by 2 and keep 0.5, and at the next growth of 5 both widen by 3.
                    const float f = part + c.SpringRemainder;
                    const float whole = std::floor(f);
                    if (f >= 1)
                        c.SetWidth(c.Width() + (delta > 0 ? int32_t(whole) : -int32_t(whole)));
                    c.SpringRemainder = f - whole;
                    rest -= part;
                }
            }
        }
    }
    // Recorded even when springing is off, so switching the option on later does not make up for
    // earlier changes.
    SpringBaseWidth = headerWidth;
}

// The range counts display places and not column indexes, and a negative end means up to the last
// column.
void TArborixHeader::FitColumnsToContent(TSmartAutoFitType type, int32_t rangeStart,
                                         int32_t rangeEnd) {
    const int32_t last = m_columns.Count() - 1;
    const int32_t start = std::max(0, rangeStart);
    const int32_t end = rangeEnd < 0 ? last : std::min(last, rangeEnd);
    if (end < start)
        return;
    m_tree.StartAutoFit();
    // The destructor ends the operation on any way out, also when an event handler throws, so
    // StartAutoFit is always matched.
    struct EndAutoFit {
        TArborixHeaderTree& tree;
        ~EndAutoFit() { tree.EndAutoFit(); }
    } endAutoFit{m_tree};
    m_tree.BeforeAutoFitColumns(type);
    for (int32_t place = start; place <= end; ++place) {
        const TColumnIndex column = m_columns.ColumnAtPlace(TColumnPosition(place));
        if (!m_columns.ValidColumnIndex(column))
            continue;
        TArborixTreeColumn& c = m_columns[column];
        if (!c.Visible() || !c.Options().Contains(coResizable))
            continue;
        // The handler is asked before the check for an empty tree, so it runs even then. A column
        // skipped here keeps its width and gets no closing notification.
        if (!m_tree.BeforeAutoFitColumn(column, type) || m_tree.TreeEmpty())
            continue;
        const bool smart = type == smaAllColumns ||
                           (type == smaUseColumnOption && c.Options().Contains(coSmartResize));
        c.SetWidth(m_tree.WidestCellWidth(column, smart));
        m_tree.AfterAutoFitColumn(column);
    }
    m_tree.AfterAutoFitColumns();
}

void TArborixHeader::RestorePreviousWidths() {
    // This is a copy of the order, so the walk does not depend on what restoring a width does to
    // the collection.
    const std::vector<TColumnIndex> order = m_columns.DisplayOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TArborixTreeColumn& c = m_columns[*it];
        if (c.Visible() && c.Options().Contains(coResizable))
            c.RestorePreviousWidth();
    }
}

void TArborixHeader::ChangeScale(int32_t m, int32_t d) {
    if (d == 0)
        return;
    // The factor is m / d, computed in 64 bits and cut towards zero: 25 at 5 / 4 gives 31.
    const auto scale = [m, d](int32_t v) { return int32_t(int64_t(v) * m / d); };
    // An inherited font is left to the tree; scaling it here would go through SetFont and so end
    // the inheritance.
    if (!ParentFont) {
        TArborixFont font = Font;
        font.Size = scale(font.Size);
        font.Height = scale(font.Height);
        SetFont(font);
    }
    m_defaultHeight = scale(m_defaultHeight);
    if (m_explicitHeight)
        ApplyHeight(scale(m_height));
    else
        ApplyHeight(DensityHeight());
    for (int32_t i = 0; i < m_columns.Count(); ++i)
        m_columns[i].SetWidth(scale(m_columns[i].Width()));
}

// A length that still equals its default at the old resolution becomes the default at the new one,
// which avoids rounding a value already rounded. Others are scaled: 31 from 96 to 144 is 46.5 and
// becomes 47. A default96 of 0 turns the recognition off.
int64_t AdaptedLength(int64_t value, int32_t default96, int32_t oldPpi, int32_t newPpi) {
    if (default96 != 0 && value == ScaledToPpi(default96, oldPpi))
        return ScaledToPpi(default96, newPpi);
    return std::clamp<int64_t>(std::llround(double(value) * newPpi / oldPpi), 0, INT32_MAX);
}

void TArborixHeader::AdaptToResolution(int32_t oldPpi, int32_t newPpi) {
    if (oldPpi <= 0 || newPpi <= 0)
        return;
    const double proportion = double(newPpi) / oldPpi;
    const auto by = [](int32_t v, double p) { return int32_t(std::lround(v * p)); };
    const auto adapt = [oldPpi, newPpi](int32_t v, int32_t default96) {
        return int32_t(AdaptedLength(v, default96, oldPpi, newPpi));
    };
    m_defaultHeight = adapt(m_defaultHeight, 25);
    m_minHeight = adapt(m_minHeight, 10);
    if (m_explicitHeight)
        ApplyHeight(by(m_height, proportion));
    else
        ApplyHeight(DensityHeight());
    m_columns.NewColumnWidth = adapt(m_columns.NewColumnWidth, 50);
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        TArborixTreeColumn& c = m_columns[i];
        // A maximum of 10000 or more is left unscaled.
        if (c.MaxWidth() < 10000)
            c.m_maxWidth = by(c.MaxWidth(), proportion);
        // Both limits are written directly and before SetWidth, so that the new width meets the
        // new limits. Capping the minimum keeps it from passing the maximum after rounding.
        c.m_minWidth = std::min(by(c.MinWidth(), proportion), c.m_maxWidth);
        c.SetWidth(by(c.Width(), proportion));
        c.Spacing = adapt(c.Spacing, 3);
        c.SetMargin(adapt(c.Margin(), 4));
    }
}

void TArborixHeader::Assign(const TArborixHeader& source) {
    m_autoSizeIndex = source.m_autoSizeIndex;
    SetBackground(source.Background);
    // Columns come before the main and sort columns, whose setters clamp to the number of columns
    // present.
    m_columns.Assign(source.m_columns);
    SetFont(source.Font);
    m_constraints.SetMaxHeightPercent(source.m_constraints.MaxHeightPercent());
    m_constraints.SetMaxWidthPercent(source.m_constraints.MaxWidthPercent());
    m_constraints.SetMinHeightPercent(source.m_constraints.MinHeightPercent());
    m_constraints.SetMinWidthPercent(source.m_constraints.MinWidthPercent());
    SetImages(source.Images);
    SetMainColumn(source.m_mainColumn);
    SetOptions(source.m_options);
    // Has to follow SetFont, which clears ParentFont. If the source inherits its font, this header
    // then takes that of its own tree and not the copied one.
    SetParentFont(source.ParentFont);
    SetSortColumn(source.m_sortColumn);
    SetSortDirection(source.m_sortDirection);
    SetStyle(source.Style);
    SetImagesWidth(source.ImagesWidth);
    m_defaultHeight = source.m_defaultHeight;
    m_explicitHeight = source.m_explicitHeight;
    // Set last because SetOptions may have doubled or halved a chosen height on the way.
    ApplyHeight(m_explicitHeight ? source.m_height : DensityHeight());
    EnforceFixedArea();
}

// Messages -----------------------------------------------------------------------------------

void TArborixHeader::WindowResized() {
    // With automatic sizing the columns are refitted to the new width; otherwise the percentage
    // limits are applied again, unless a rescale is itself the cause.
    if (m_options.Contains(hoAutoResize))
        m_columns.AdjustAutoSize(InvalidColumn, false);
    else if (!m_states.Contains(hdsRescaling))
        EnforceFixedArea();
    m_tree.InvalidateTree();
}

void TArborixHeader::clearTracking() {
    m_states.Exclude({hdsColumnMoving, hdsColumnMovePending, hdsColumnSizing, hdsColumnSizePending,
                      hdsHeightSizing, hdsHeightSizePending});
}

// Returns true just for a drag that was really under way; a pending one is dropped with false.
// Widths and heights already changed by the drag stay, while a moved column stays in place, since
// the move would have been made on release.
bool TArborixHeader::CancelTracking() {
    bool consumed = false;
    if (m_states.Contains(hdsColumnMoving)) {
        m_tree.SetMouseCapture(false);
        m_tree.SetCursor(crDefault);
        m_columns.DropColumn = NoColumn;
        InvalidateHeader(NoColumn, false);
        consumed = true;
    } else if (m_states.Contains(hdsColumnSizing)) {
        m_tree.SetMouseCapture(false);
        m_tree.AfterColumnWidthTracking(m_columns.TrackedColumn);
        consumed = true;
    } else if (m_states.Contains(hdsHeightSizing)) {
        m_tree.SetMouseCapture(false);
        m_tree.AfterHeaderHeightTracking();
        consumed = true;
    }
    clearTracking();
    return consumed;
}

bool TArborixHeader::MouseDown(TArborixPoint p) {
    m_tree.HeaderPressed();
    DragOrigin = p;
    // The bottom edge goes before column borders. When it is hit, BorderHit is not called and
    // TrackedColumn is not updated.
    const bool onEdge = PointOnHeaderEdge(p) && MayDragHeaderEdge(p);
    if (onEdge || BorderHit(p)) {
        EdgeGrabPoint = p;
        m_columns.HotColumn = NoColumn;
        if (onEdge) {
            m_tree.RaiseBeforeHeaderHeightTracking();
            // Pressing alone changes no size; the state stays pending until the pointer moves.
            m_states.Include(hdsHeightSizePending);
        } else {
            m_tree.RaiseBeforeColumnWidthTracking(m_columns.TrackedColumn);
            m_states.Include(hdsColumnSizePending);
        }
        m_tree.SetMouseCapture(true);
        return true;
    }
    if (!PointInHeader(p))
        return false;
    m_columns.PressColumnAt(p);
    const TColumnIndex pressed = m_columns.PressedColumn;
    // The column is pressed and at the same time a candidate for dragging. Which of the two it
    // becomes is settled by how far the pointer moves before release.
    if (m_columns.ValidColumnIndex(pressed) && m_options.Contains(hoDrag) &&
        m_columns[pressed].Options().Contains(coDraggable)) {
        m_states.Include(hdsColumnMovePending);
        m_tree.SetMouseCapture(true);
    }
    m_tree.HeaderMouseDown(mbLeft, p);
    return true;
}

// The tree is told of the press but the message is not consumed, so other handling can go on.
bool TArborixHeader::OtherMouseDown(TArborixPoint p, TMouseButton button) {
    if (PointInHeader(p))
        m_tree.HeaderMouseDown(button, p);
    return false;
}

bool TArborixHeader::MiddleMouseUp(TArborixPoint p) {
    if (!PointInHeader(p))
        return false;
    m_columns.ClickColumnAt(p, mbMiddle, true, false);
    m_tree.HeaderMouseUp(mbMiddle, p);
    m_columns.PressedOnCheckBox = false;
    return true;
}

void TArborixHeader::MouseLeave() {
    if (m_columns.HotColumn >= 0)
        InvalidateHeader(m_columns.HotColumn, false);
    m_columns.HotColumn = m_columns.ClickedColumn = m_columns.PressedColumn = NoColumn;
}

void TArborixHeader::trackMouseMove(TArborixPoint p) {
    // Sizing begins with the first movement, without a threshold, unlike moving a column further
    // down.
    if (m_states.Contains(hdsColumnSizePending)) {
        m_states.Exclude(hdsColumnSizePending);
        m_states.Include(hdsColumnSizing);
    }
    if (m_states.Contains(hdsHeightSizePending)) {
        m_states.Exclude(hdsHeightSizePending);
        m_states.Include(hdsHeightSizing);
    }
    if (m_states.Contains(hdsColumnSizing)) {
        const TColumnIndex tracked = m_columns.TrackedColumn;
        if (!m_columns.ValidColumnIndex(tracked))
            return;
        bool allowed = true;
        m_tree.ColumnWidthTracking(tracked, TrackAnchor, p, allowed);
        if (!allowed)
            return;
        const bool rtl = m_tree.RightToLeft();
        // The width is measured from the fixed anchor and not added up from steps, so no error
        // accumulates. With the anchor at 100 and the pointer at 180 it is 80.
        const int32_t newWidth = rtl ? TrackAnchor.X - p.X : p.X - TrackAnchor.X;
        const TColumnIndex neighbour = rtl ? m_columns.GetPreviousVisibleColumn(tracked)
                                           : m_columns.GetNextVisibleColumn(tracked);
        TArborixTreeColumn& c = m_columns[tracked];
        // The auto-sized column takes whatever space is left, so its own width cannot be set
        // usefully; its neighbour changes instead. Dragging it from 100 to 120 beside a neighbour
        // of 60 makes the neighbour 60 + 100 - 120 = 40.
        if (m_options.Contains(hoAutoResize) && tracked == m_columns.GetAutoSizeColumn() &&
            neighbour >= 0 && m_columns[neighbour].Options().Contains(coResizable) &&
            c.MinWidth() < newWidth && newWidth < c.MaxWidth()) {
            TArborixTreeColumn& n = m_columns[neighbour];
            n.SetWidth(n.Width() + c.Width() - newWidth);
        } else {
            c.SetWidth(newWidth);
        }
    } else if (m_states.Contains(hdsHeightSizing)) {
        // The pointer's distance from the bottom edge: at a height of 25 and a Y of 32 it is 7,
        // and the height becomes 32. SetHeight also marks the height as chosen.
        TArborixPoint relative{p.X, p.Y - m_height};
        bool allowed = true;
        m_tree.HeaderHeightTracking(relative, allowed);
        if (allowed)
            SetHeight(m_height + relative.Y);
    } else if (m_states.Contains(hdsColumnMovePending)) {
        bool allowed = m_options.Contains(hoDrag);
        // Asked at each move while the drag is pending, before the threshold is tested, so a
        // handler may run several times for one drag.
        if (allowed)
            m_tree.HeaderDragging(m_columns.PressedColumn, allowed);
        const int32_t threshold = m_tree.DragThreshold();
        if (!allowed || (std::abs(p.X - DragOrigin.X) <= threshold &&
                         std::abs(p.Y - DragOrigin.Y) <= threshold))
            return;
        if (m_columns.PressedColumn >= 0)
            InvalidateHeader(m_columns.PressedColumn, false);
        // Clearing the pressed column keeps MouseUp from treating the end of the drag as a click.
        m_columns.PressedColumn = m_columns.HotColumn = NoColumn;
        // Looked up at the point of the press, because the pointer may already be over another
        // column.
        m_columns.DraggedColumn = m_columns.ColumnAtPoint(DragOrigin, true);
        m_columns.DropColumn = NoColumn;
        m_tree.SetCursor(crDrag);
        m_states.Exclude(hdsColumnMovePending);
        m_states.Include(hdsColumnMoving);
    } else if (m_states.Contains(hdsColumnMoving)) {
        trackDrop(p);
    }
}

void TArborixHeader::trackDrop(TArborixPoint p) {
    int32_t left = 0;
    int32_t right = 0;
    const TColumnIndex column = m_columns.ColumnAtPointWithEdges(p, left, right, true);
    const bool onLeft = p.X < (left + right) / 2;
    // Nothing is repainted while the target and its half stay the same. Over no column the half
    // has no meaning and is left out of the comparison.
    if (column == m_columns.DropColumn && (column < 0 || onLeft == m_columns.DropOnLeft))
        return;
    if (m_columns.DropColumn >= 0)
        InvalidateHeader(m_columns.DropColumn, false);
    m_columns.DropColumn = column < 0 ? NoColumn : column;
    m_columns.DropOnLeft = onLeft;
    if (column >= 0)
        InvalidateHeader(column, false);
}

bool TArborixHeader::MouseMove(TArborixPoint p) {
    trackMouseMove(p);
    if (PointInHeader(p)) {
        m_tree.HeaderMouseMove(p);
        const bool hoverChanged = m_columns.TrackHoverColumn(p);
        // Off the pressed column: the whole header once, as the hover leaves it.
        const bool off =
            m_columns.PressedColumn >= 0 && m_columns.PressedColumn != m_columns.HotColumn;
        // PressedLeft remembers the last answer, so the repaint happens on the change and not with
        // each move outside the pressed column.
        const bool leaving = off && !m_columns.PressedLeft;
        m_columns.PressedLeft = off;
        if (hoverChanged || leaving)
            InvalidateHeader(NoColumn, false);
    } else if (m_columns.HotColumn >= 0 || m_columns.PressedColumn >= 0) {
        if (m_columns.HotColumn >= 0)
            InvalidateHeader(m_columns.HotColumn, false);
        m_columns.HotColumn = m_columns.ClickedColumn = m_columns.PressedColumn = NoColumn;
        m_columns.PressedOnCheckBox = false;
    }
    // While a drag is pending or active the cursor belongs to it, so the lookup below is skipped.
    if (!(m_states * TArborixHeaderStates{hdsColumnMoving, hdsColumnMovePending, hdsColumnSizing,
                                          hdsColumnSizePending, hdsHeightSizing,
                                          hdsHeightSizePending})
             .Empty())
        return true;
    TArborixCursor cursor = crDefault;
    // The same order of tests as in MouseDown, so the cursor shows what a press would take hold
    // of.
    if (PointOnHeaderEdge(p) && MayDragHeaderEdge(p))
        cursor = crVSplit;
    else if (BorderHit(p))
        cursor = crHSplit;
    m_tree.GetHeaderCursor(cursor);
    m_tree.SetCursor(cursor);
    return cursor != crDefault;
}

void TArborixHeader::dropColumn(TArborixPoint p) {
    const TColumnIndex dragged = m_columns.DraggedColumn;
    const TColumnIndex target = m_columns.DropColumn;
    // A release outside the window, on no column or on the dragged column itself changes no
    // position and is reported as dragged out.
    if (m_columns.ValidColumnIndex(target) && m_columns.ValidColumnIndex(dragged) &&
        target != dragged && m_tree.PointInWindow(p)) {
        TArborixTreeColumn& c = m_columns[dragged];
        const TColumnPosition oldPosition = c.Position();
        const TColumnPosition targetPosition = m_columns[target].Position();
        TColumnPosition place = targetPosition;
        // Taking the column out shifts those after it, so the place depends on the direction. In A
        // B C D, dropping B on the left half of D gives place 2, A C B D; dropping D on the right
        // half of A gives place 1, A D B C.
        if (m_columns.DropOnLeft && targetPosition > oldPosition)
            place = targetPosition > 0 ? targetPosition - 1 : 0;
        else if (!m_columns.DropOnLeft && targetPosition < oldPosition)
            place = targetPosition + 1;
        c.SetPosition(place);
        m_tree.HeaderDragged(dragged, oldPosition);
    } else if (m_columns.ValidColumnIndex(dragged)) {
        m_tree.HeaderDraggedOut(dragged, p);
    }
    m_columns.DropColumn = NoColumn;
    m_columns.DraggedColumn = NoColumn;
    InvalidateHeader(NoColumn, false);
}

bool TArborixHeader::MouseUp(TArborixPoint p) {
    m_tree.HeaderReleased();
    // A snapshot for the decisions below, which must not change if a callback alters the states
    // meanwhile.
    const TArborixHeaderStates states = m_states;
    // The distributing and rescaling states are no mouse work and do not count as tracking.
    const bool tracking =
        !states.Empty() &&
        !(states - TArborixHeaderStates{hdsDistributing, hdsRescaling, hdsRescalePending}).Empty();
    if (tracking) {
        m_tree.SetMouseCapture(false);
        if (states.Contains(hdsColumnSizing) && !PointInHeader(p))
            m_tree.SetCursor(crDefault);
        if (states.Contains(hdsColumnMoving)) {
            m_tree.SetCursor(crDefault);
            dropColumn(p);
        }
    }
    if (m_columns.ValidColumnIndex(m_columns.PressedColumn))
        m_columns.ClickColumnAt(p, mbLeft, false, false);
    // Has to come before TrackedColumn is reset, as the event names that column.
    if (states.Contains(hdsColumnSizing))
        m_tree.AfterColumnWidthTracking(m_columns.TrackedColumn);
    if (m_columns.TrackedColumn >= 0) {
        InvalidateHeader(m_columns.TrackedColumn, false);
        m_columns.TrackedColumn = NoColumn;
    }
    if (m_columns.PressedColumn >= 0) {
        InvalidateHeader(m_columns.PressedColumn, false);
        m_columns.PressedColumn = NoColumn;
    }
    if (tracking)
        m_tree.HeaderMouseUp(mbLeft, p);
    if (states.Contains(hdsHeightSizing))
        m_tree.AfterHeaderHeightTracking();
    clearTracking();
    return tracking;
}

// Outside the header this just clears leftovers of the press and lets the message pass. Inside,
// the click is reported first and the menu follows; the message counts as handled only if a menu
// was shown.
bool TArborixHeader::RightMouseUp(TArborixPoint p) {
    const bool inHeader = PointInHeader(p);
    if (inHeader) {
        m_columns.ClickColumnAt(p, mbRight, true, false);
        m_tree.HeaderMouseUp(mbRight, p);
    }
    m_columns.TrackedColumn = NoColumn;
    m_columns.PressedOnCheckBox = false;
    if (!inHeader)
        return false;
    const TColumnIndex column = m_columns.ColumnAtPoint(p, true);
    if (!m_tree.PopupHeaderMenu(column < 0 ? NoColumn : column, p))
        return false;
    m_columns.HotColumn = NoColumn;
    return true;
}

bool TArborixHeader::DoubleClick(TArborixPoint p, TMouseButton button) {
    // The bottom edge is tried first, and a refusal by the handler falls through to the tests
    // below. SetHeight makes the default height a chosen one, so density changes no longer affect
    // it.
    if (PointOnHeaderEdge(p) && m_options.Contains(hoHeightDblClickResize) && m_defaultHeight > 0) {
        TArborixPoint at = p;
        bool allowed = true;
        m_tree.HeaderHeightDblClickResize(at, allowed);
        if (allowed) {
            SetHeight(m_defaultHeight);
            return true;
        }
    }
    if (button == mbLeft && m_options.Contains(hoDblClickResize) && BorderHit(p)) {
        // Copied before the events are raised, since a handler could change the tracked column.
        const TColumnIndex tracked = m_columns.TrackedColumn;
        if (m_tree.RaiseColumnWidthDblClickResize(tracked, p)) {
            const TColumnPosition place = m_columns[tracked].Position();
            // Equal start and end places fit this one column; they are display places, hence
            // Position() and not the index.
            FitColumnsToContent(smaUseColumnOption, int32_t(place), int32_t(place));
        }
        // The double click on a border is consumed even if the handler declined the resize.
        return true;
    }
    if (button != mbLeft && PointInHeader(p)) {
        m_columns.ClickColumnAt(p, button, true, true);
        return true;
    }
    return false;
}
