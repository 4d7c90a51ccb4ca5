#include "Arborix.Columns.h"

#include "Arborix.Header.h"
#include "Arborix.Tree.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// The collection's update notification, held back while loading and inside updates.
void notifyUpdate(TArborixTreeColumns& columns) {
    if (columns.OnUpdate && !columns.Updating() && !columns.Header().OwnerTree().Loading())
        columns.OnUpdate();
}

} // namespace

// Column -----------------------------------------------------------------------------------

TArborixTreeColumn::TArborixTreeColumn(TArborixTreeColumns& owner)
    : m_owner(owner), m_index(owner.Count()), m_width(owner.NewColumnWidth),
      m_position(TColumnPosition(owner.Count())), m_previousWidth(owner.NewColumnWidth) {
    const TArborixHeaderTree& tree = owner.Header().OwnerTree();
    m_margin = tree.ScaleToFont(4);
    Spacing = tree.ScaleToFont(3);
    AdoptTreeBiDiMode();
    AdoptTreeColor();
}

void TArborixTreeColumn::AdoptTreeBiDiMode() {
    const TBiDiMode mode = m_owner.Header().OwnerTree().TreeBiDiMode();
    if (m_options.Contains(coParentBidiMode) && BiDiMode != mode)
        BiDiMode = mode;
}

void TArborixTreeColumn::AdoptTreeColor() {
    const TColor color = m_owner.Header().OwnerTree().TreeColor();
    if (m_options.Contains(coParentColor) && m_color != color)
        m_color = color;
}

TArborixPoint TArborixTreeColumn::GlyphSize() const {
    const TArborixHeader& header = m_owner.Header();
    if (CheckBox) {
        const int32_t size = header.OwnerTree().TreeCheckBoxSize();
        return {size, size};
    }
    if (header.Images)
        return header.ImageSize(*header.Images);
    return {0, 0};
}

int32_t TArborixTreeColumn::GetCaptionWidth(bool withSortGlyph) const {
    const TArborixHeader& header = m_owner.Header();
    int32_t width = 2 * m_margin + 4;
    if (!m_text.empty())
        width += header.OwnerTree().HeaderTextWidth(m_text) + 2;
    const bool withImage =
        CheckBox || (header.Images && ImageIndex >= 0 && ImageIndex < header.Images->Count());
    if (header.Options().Contains(hoShowImages) &&
        (Layout == blGlyphLeft || Layout == blGlyphRight) && withImage)
        width += GlyphSize().X + Spacing;
    if (withSortGlyph && header.Options().Contains(hoShowSortGlyphs))
        width += 29 + Spacing;
    return width;
}

std::string TArborixTreeColumn::DisplayName() const {
    return m_text.empty() ? "Column " + std::to_string(m_index) : m_text;
}

int32_t TArborixTreeColumn::clampFixedWidth(int32_t value) const {
    const TArborixHeader& header = m_owner.Header();
    const TArborixFixedAreaConstraints& limits = header.FixedAreaConstraints();
    int64_t sumMin = 0;
    int64_t sumMax = 0;
    for (int32_t i = 0; i < m_owner.Count(); ++i) {
        const TArborixTreeColumn& c = m_owner[i];
        if (c.Visible() && c.Fixed()) {
            sumMin += c.m_minWidth;
            sumMax += c.m_maxWidth;
        }
    }
    const int64_t clientWidth = header.OwnerTree().ClientWidth();
    const int64_t fixed = m_owner.FixedAreaWidth();
    const int64_t maxPct = limits.MaxWidthPercent();
    const int64_t minPct = limits.MinWidthPercent();
    const int64_t lowTotal = maxPct > 0 ? std::min(sumMin, clientWidth * maxPct / 100) : sumMin;
    const int64_t highTotal = minPct > 0 ? std::max(sumMax, clientWidth * minPct / 100) : sumMax;
    const int64_t others = fixed - m_width;
    const int64_t upper = std::min<int64_t>(m_maxWidth, highTotal - others);
    const int64_t lower = std::max<int64_t>(m_minWidth, lowTotal - others);
    int64_t v = std::min(upper, std::max(lower, int64_t(value)));
    if (minPct > 0)
        v = std::max(v, clientWidth * minPct / 100 - others);
    if (maxPct > 0)
        v = std::min(v, clientWidth * maxPct / 100 - others);
    return int32_t(v);
}

void TArborixTreeColumn::SetWidth(int32_t value) {
    TArborixHeader& header = m_owner.Header();
    if (!header.States().Contains(hdsRescaling)) {
        if (Visible() && Fixed())
            value = clampFixedWidth(value);
        else
            value = std::min(m_maxWidth, std::max(m_minWidth, value));
    }
    if (value == m_width)
        return;
    m_previousWidth = m_width;
    if (!header.m_applyingProportionalResize)
        RemainderMark = false;
    const bool autoResize = header.Options().Contains(hoAutoResize);
    if (!(autoResize && m_owner.GetAutoSizeColumn() == m_index)) {
        m_width = value;
        m_owner.RecomputeOffsets(false);
    }
    TArborixHeaderTree& tree = header.OwnerTree();
    if (tree.Loading() || m_owner.Updating())
        return;
    if (autoResize)
        m_owner.AdjustAutoSize(m_index, false);
    tree.ColumnResized(m_index);
}

void TArborixTreeColumn::SetMinWidth(int32_t value) {
    m_minWidth = std::min(std::max(value, 0), m_maxWidth);
    SetWidth(m_width);
}

void TArborixTreeColumn::SetMaxWidth(int32_t value) {
    m_maxWidth = std::max(value, m_minWidth);
    SetWidth(m_width);
}

void TArborixTreeColumn::SetPosition(TColumnPosition value) {
    TArborixHeaderTree& tree = m_owner.Header().OwnerTree();
    if (tree.Loading()) {
        m_position = value;
        return;
    }
    const int32_t count = m_owner.Count();
    value = std::min<TColumnPosition>(value, TColumnPosition(count - 1));
    if (value == m_position)
        return;
    m_owner.ResizePlaceList();
    std::vector<TColumnIndex>& order = m_owner.m_displayOrder;
    order.erase(order.begin() + m_position);
    order.insert(order.begin() + value, m_index);
    m_owner.changed(this);
    m_owner.RecomputeOffsets(true);
    if (!m_owner.Updating() && tree.WindowExists()) {
        m_owner.Header().InvalidateHeader(m_index, true);
        tree.InvalidateTree();
    }
    TColumnIndex neighbour = InvalidColumn;
    if (Fixed() && value > 0)
        neighbour = m_owner.ColumnAtPlace(value - 1);
    else
        neighbour = m_owner.ColumnAtPlace(value + 1);
    if (m_owner.ValidColumnIndex(neighbour))
        SetFixed(m_owner[neighbour].Fixed());
}

void TArborixTreeColumn::SetOptions(TArborixColumnOptions value) {
    const TArborixColumnOptions old = m_options;
    if (old == value)
        return;
    m_options = value;
    const TArborixColumnOptions added = value - old;
    const TArborixColumnOptions toggled = (value - old) + (old - value);
    if (added.Contains(coParentBidiMode))
        AdoptTreeBiDiMode();
    if (added.Contains(coParentColor))
        AdoptTreeColor();
    if (added.Contains(coAutoSpring))
        SpringRemainder = 0;
    TArborixHeader& header = m_owner.Header();
    if (toggled.Contains(coFixed) && Visible())
        header.EnforceFixedArea();
    m_owner.changed(this);
    TArborixHeaderTree& tree = header.OwnerTree();
    if (tree.Loading())
        return;
    if (tree.WindowExists() && !tree.InUpdate() &&
        (toggled.Contains(coVisible) || added.Contains(coParentColor))) {
        tree.InvalidateTree();
        // Outside a columns update, changed has already refreshed the bars and their range.
        if (toggled.Contains(coVisible) && m_owner.Updating())
            tree.UpdateHorizontalRange();
    }
}

void TArborixTreeColumn::SetVisible(bool value) {
    TArborixColumnOptions o = m_options;
    value ? o.Include(coVisible) : o.Exclude(coVisible);
    SetOptions(o);
}

void TArborixTreeColumn::SetFixed(bool value) {
    TArborixColumnOptions o = m_options;
    value ? o.Include(coFixed) : o.Exclude(coFixed);
    SetOptions(o);
}

void TArborixTreeColumn::SetColor(TColor value) {
    m_options.Exclude(coParentColor);
    m_color = value;
}

void TArborixTreeColumn::SetText(const std::string& value) {
    if (value == m_text)
        return;
    m_text = value;
    m_captionText.clear();
    m_owner.changed(this);
}

void TArborixTreeColumn::SetAlignment(TAlignment value) {
    if (value == Alignment)
        return;
    Alignment = value;
    m_owner.Header().InvalidateHeader(m_index, false);
    m_owner.Header().OwnerTree().InvalidateTree();
}

int32_t TArborixTreeColumn::ScrolledLeft() const {
    if (Visible() && Fixed())
        return m_leftOffset;
    return m_leftOffset - m_owner.Header().OwnerTree().HorizontalOffset();
}

TArborixRect TArborixTreeColumn::HeaderCellRect() const {
    TArborixRect r = m_owner.Header().HeaderRect();
    r.Left += m_leftOffset;
    r.Right = r.Left + m_width;
    return r;
}

void TArborixTreeColumn::UnscrolledEdges(int32_t& left, int32_t& right) const {
    left = m_leftOffset;
    right = m_leftOffset + m_width;
}

TAlignment TArborixTreeColumn::CaptionAlignment() const {
    return m_options.Contains(coUseCaptionAlignment) ? m_captionAlignment : Alignment;
}

void TArborixTreeColumn::SetCaptionAlignment(TAlignment value) {
    m_captionAlignment = value;
    m_options.Include(coUseCaptionAlignment);
    m_owner.Header().InvalidateHeader(m_index, false);
}

void TArborixTreeColumn::SetBiDiMode(TBiDiMode value) {
    BiDiMode = value;
    m_options.Exclude(coParentBidiMode);
    m_owner.Header().OwnerTree().InvalidateTree();
}

void TArborixTreeColumn::Assign(const TArborixTreeColumn& source) {
    const TArborixColumnOptions options = source.m_options;
    m_options = {};
    BiDiMode = source.BiDiMode;
    ImageIndex = source.ImageIndex;
    Layout = source.Layout;
    m_margin = source.m_margin;
    SetMaxWidth(source.m_maxWidth);
    SetMinWidth(source.m_minWidth);
    SetPosition(source.m_position);
    Spacing = source.Spacing;
    Style = source.Style;
    SetText(source.m_text);
    Hint = source.Hint;
    GroupText = source.GroupText;
    SetWidth(source.m_width);
    Alignment = source.Alignment;
    m_captionAlignment = source.m_captionAlignment;
    m_color = source.m_color;
    Tag = source.Tag;
    SetOptions(options);
}

bool TArborixTreeColumn::SameAs(const TArborixTreeColumn& other) const {
    return BiDiMode == other.BiDiMode && ImageIndex == other.ImageIndex && Layout == other.Layout &&
           m_margin == other.m_margin && m_maxWidth == other.m_maxWidth &&
           m_minWidth == other.m_minWidth && m_position == other.m_position &&
           Spacing == other.Spacing && Style == other.Style && m_text == other.m_text &&
           Hint == other.Hint && GroupText == other.GroupText && m_width == other.m_width &&
           Alignment == other.Alignment && CaptionAlignment() == other.CaptionAlignment() &&
           m_color == other.m_color && Tag == other.Tag && m_options == other.m_options;
}

void TArborixTreeColumn::RestorePreviousWidth() {
    m_owner.ClampColumnWidth(m_index, m_previousWidth);
}

// Collection -------------------------------------------------------------------------------

TArborixTreeColumns::TArborixTreeColumns(TArborixHeader& header)
    : NewColumnWidth(header.OwnerTree().ScaleToFont(50)), m_header(header) {}

TArborixTreeColumn& TArborixTreeColumns::operator[](TColumnIndex index) const {
    assert(ValidColumnIndex(index) && "column index out of range");
    return *m_items[size_t(index)];
}

TArborixTreeColumn& TArborixTreeColumns::Add() {
    m_items.push_back(std::make_unique<TArborixTreeColumn>(*this));
    TArborixTreeColumn& column = *m_items.back();
    changed(&column);
    return column;
}

void TArborixTreeColumns::adjustIndexesForRemoval(TColumnIndex index) {
    const auto shift = [index](TColumnIndex& value) {
        if (value == index)
            value = NoColumn;
        else if (value > index)
            --value;
    };
    shift(HotColumn);
    shift(PressedColumn);
    shift(TrackedColumn);
    shift(ClickedColumn);
    shift(m_header.m_autoSizeIndex);
    m_header.m_tree.ColumnRemoved(index);
    shift(m_header.m_sortColumn);
    if (m_header.m_mainColumn == index && Count() > 1)
        m_header.m_mainColumn = 0;
    else
        shift(m_header.m_mainColumn);
}

void TArborixTreeColumns::Delete(TColumnIndex index) {
    assert(ValidColumnIndex(index) && "column index out of range");
    if (!m_clearRunning) {
        std::erase(m_displayOrder, index);
        for (TColumnIndex& entry : m_displayOrder)
            if (entry > index)
                --entry;
        adjustIndexesForRemoval(index);
    }
    if (SubstituteAutoSizeIndex == index)
        SubstituteAutoSizeIndex = NoColumn;
    else if (SubstituteAutoSizeIndex > index)
        --SubstituteAutoSizeIndex;
    m_items.erase(m_items.begin() + index);
    for (size_t i = size_t(index); i < m_items.size(); ++i)
        m_items[i]->m_index = TColumnIndex(i);
    changed(nullptr);
}

void TArborixTreeColumns::Clear() {
    m_clearRunning = true;
    HotColumn = PressedColumn = TrackedColumn = ClickedColumn = NoColumn;
    PressedOnCheckBox = false;
    m_header.m_autoSizeIndex = m_header.m_mainColumn = m_header.m_sortColumn = NoColumn;
    SubstituteAutoSizeIndex = NoColumn;
    if (!m_header.OwnerTree().Loading())
        m_header.OwnerTree().ColumnsCleared();
    m_items.clear();
    m_displayOrder.clear();
    m_clearRunning = false;
    changed(nullptr);
}

void TArborixTreeColumns::EndUpdate() {
    assert(m_updateCount > 0 && "EndUpdate without BeginUpdate");
    if (--m_updateCount == 0)
        changed(nullptr);
}

void TArborixTreeColumns::changed(TArborixTreeColumn* item) {
    TArborixHeaderTree& tree = m_header.OwnerTree();
    ResizePlaceList();
    if (tree.Loading())
        PlacesPending = true;
    else
        RecomputeOffsets(false);
    if (Count() > 0 && m_header.m_mainColumn < 0)
        m_header.m_mainColumn = 0;
    if (tree.Loading())
        return;
    if (m_header.Options().Contains(hoAutoResize))
        AdjustAutoSize(InvalidColumn, false);
    if (item) {
        m_header.InvalidateHeader(item->Index(), false);
    } else if (tree.WindowExists()) {
        tree.UpdateHorizontalRange();
        m_header.InvalidateHeader(NoColumn, false);
        tree.InvalidateTree();
    }
    if (!Updating() && !tree.InUpdate())
        tree.RefreshScrollBarsAndView();
    notifyUpdate(*this);
}

TColumnIndex TArborixTreeColumns::ColumnAtPlace(TColumnPosition position) const {
    return position < m_displayOrder.size() ? m_displayOrder[position] : NoColumn;
}

TColumnIndex TArborixTreeColumns::ColumnAtPoint(TArborixPoint p, bool relative) const {
    int32_t left = 0;
    int32_t right = 0;
    return ColumnAtPointWithEdges(p, left, right, relative);
}

TColumnIndex TArborixTreeColumns::ColumnAtPointWithEdges(TArborixPoint p, int32_t& left,
                                                         int32_t& right, bool relative) const {
    const TArborixHeaderTree& tree = m_header.OwnerTree();
    if (m_header.HasGroupText() && p.Y >= 0 && p.Y < m_header.Height() / 2)
        return InvalidColumn;
    if (p.X < 0 || p.Y < 0 || p.Y > tree.ClientHeight() + m_header.Height())
        return InvalidColumn;
    int32_t edge = 0;
    if (relative && p.X >= FixedAreaWidth())
        edge = -tree.HorizontalOffset();
    // A point in tree coordinates has been moved by the shift already.
    if (relative && tree.RightToLeft())
        edge += tree.RightToLeftOffset();
    for (TColumnIndex column : m_displayOrder) {
        const TArborixTreeColumn& c = (*this)[column];
        if (!c.Visible())
            continue;
        if (p.X < edge + c.Width()) {
            left = edge;
            right = edge + c.Width();
            return column;
        }
        edge += c.Width();
    }
    return InvalidColumn;
}

void TArborixTreeColumns::ColumnEdges(TColumnIndex column, int32_t& left, int32_t& right) const {
    const TArborixHeaderTree& tree = m_header.OwnerTree();
    if (!ValidColumnIndex(column)) {
        left = 0;
        right = tree.ClientWidth();
        return;
    }
    const TArborixTreeColumn& c = (*this)[column];
    left = c.ScrolledLeft();
    if (tree.RightToLeft())
        left += tree.RightToLeftOffset();
    right = left + c.Width();
}

TColumnIndex TArborixTreeColumns::GetFirstVisibleColumn(bool considerAllowFocus) const {
    for (TColumnIndex column : m_displayOrder) {
        const TArborixTreeColumn& c = (*this)[column];
        if (c.Visible() && (!considerAllowFocus || c.Options().Contains(coAllowFocus)))
            return column;
    }
    return InvalidColumn;
}

TColumnIndex TArborixTreeColumns::GetLastVisibleColumn(bool considerAllowFocus) const {
    for (auto it = m_displayOrder.rbegin(); it != m_displayOrder.rend(); ++it) {
        const TArborixTreeColumn& c = (*this)[*it];
        if (c.Visible() && (!considerAllowFocus || c.Options().Contains(coAllowFocus)))
            return *it;
    }
    return InvalidColumn;
}

TColumnIndex TArborixTreeColumns::GetNextColumn(TColumnIndex column) const {
    if (!ValidColumnIndex(column))
        return InvalidColumn;
    const TColumnPosition next = (*this)[column].Position() + 1;
    return next < m_displayOrder.size() ? m_displayOrder[next] : InvalidColumn;
}

TColumnIndex TArborixTreeColumns::GetPreviousColumn(TColumnIndex column) const {
    if (!ValidColumnIndex(column) || (*this)[column].Position() == 0)
        return InvalidColumn;
    return m_displayOrder[(*this)[column].Position() - 1];
}

TColumnIndex TArborixTreeColumns::GetNextVisibleColumn(TColumnIndex column,
                                                       bool considerAllowFocus) const {
    do
        column = GetNextColumn(column);
    while (column >= 0 &&
           !((*this)[column].Visible() &&
             (!considerAllowFocus || (*this)[column].Options().Contains(coAllowFocus))));
    return column;
}

TColumnIndex TArborixTreeColumns::GetPreviousVisibleColumn(TColumnIndex column,
                                                           bool considerAllowFocus) const {
    do
        column = GetPreviousColumn(column);
    while (column >= 0 &&
           !((*this)[column].Visible() &&
             (!considerAllowFocus || (*this)[column].Options().Contains(coAllowFocus))));
    return column;
}

TColumnIndex TArborixTreeColumns::AutoSizeIndexOrLast() const {
    const TColumnIndex index = m_header.AutoSizeIndex();
    return ValidColumnIndex(index) ? index : Count() - 1;
}

TColumnIndex TArborixTreeColumns::GetAutoSizeColumn() const {
    const TColumnIndex index = AutoSizeIndexOrLast();
    if (index < 0 || (*this)[index].Visible())
        return index;
    if (m_displayOrder.size() != size_t(Count()))
        return index;
    const TColumnIndex last = GetLastVisibleColumn();
    return last < 0 ? NoColumn : last;
}

int32_t TArborixTreeColumns::VisibleColumnsExtent() const {
    const TColumnIndex last = GetLastVisibleColumn();
    if (last < 0)
        return 0;
    return (*this)[last].LeftOffset() + (*this)[last].Width();
}

int32_t TArborixTreeColumns::FixedAreaWidth() const {
    int32_t sum = 0;
    for (const auto& c : m_items)
        if (c->Visible() && c->Fixed())
            sum += c->Width();
    return sum;
}

int32_t TArborixTreeColumns::HorizontalScrollStep() const {
    int64_t sum = 0;
    int64_t count = 0;
    for (const auto& c : m_items)
        if (c->Visible() && !c->Fixed()) {
            sum += c->Width();
            ++count;
        }
    if (count == 0)
        return m_header.OwnerTree().TreeIndent();
    return int32_t(std::lround(double(sum) / double(count)));
}

void TArborixTreeColumns::ClampColumnWidth(TColumnIndex column, int32_t width) {
    if (!ValidColumnIndex(column))
        return;
    TArborixTreeColumn& c = (*this)[column];
    c.SetWidth(std::min(c.MaxWidth(), std::max(c.MinWidth(), width)));
}

void TArborixTreeColumns::setWidthDirectly(TArborixTreeColumn& column, int32_t width) {
    column.m_width = width;
    RecomputeOffsets(false);
}

void TArborixTreeColumns::AdjustAutoSize(TColumnIndex /*currentIndex*/, bool force) {
    if (Count() == 0)
        return;
    const TColumnIndex newIndex = GetAutoSizeColumn();
    if (newIndex != SubstituteAutoSizeIndex) {
        if (ValidColumnIndex(SubstituteAutoSizeIndex))
            setWidthDirectly((*this)[SubstituteAutoSizeIndex], SubstituteWidth);
        SubstituteAutoSizeIndex = NoColumn;
        if (newIndex < 0)
            return;
        if (newIndex != AutoSizeIndexOrLast()) {
            SubstituteAutoSizeIndex = newIndex;
            SubstituteWidth = (*this)[newIndex].Width();
        }
    }
    if (newIndex < 0)
        return;
    const TArborixHeaderTree& tree = m_header.OwnerTree();
    int32_t available = tree.ClientWidth();
    for (const auto& c : m_items)
        if (c->Index() != newIndex && c->Visible())
            available -= c->Width();
    TArborixTreeColumn& column = (*this)[newIndex];
    const int32_t newWidth = std::max(column.MinWidth(), std::min(column.MaxWidth(), available));
    if (!force && column.Width() == newWidth)
        return;
    column.m_previousWidth = column.m_width;
    setWidthDirectly(column, newWidth);
    m_header.OwnerTree().ColumnResized(newIndex);
}

void TArborixTreeColumns::RecomputeOffsets(bool force) {
    if (PlacesPending || (!force && Updating()))
        return;
    int32_t running = 0;
    for (size_t place = 0; place < m_displayOrder.size(); ++place) {
        TArborixTreeColumn& c = (*this)[m_displayOrder[place]];
        c.m_position = TColumnPosition(place);
        c.m_leftOffset = running;
        if (c.Visible())
            running += c.Width();
    }
    m_header.OwnerTree().UpdateHorizontalRange();
}

void TArborixTreeColumns::ResizePlaceList() {
    const size_t count = m_items.size();
    if (m_displayOrder.size() == count)
        return;
    if (m_displayOrder.size() < count) {
        for (size_t i = m_displayOrder.size(); i < count; ++i)
            m_displayOrder.push_back(TColumnIndex(i));
        return;
    }
    m_displayOrder.resize(count);
    for (TColumnIndex& entry : m_displayOrder)
        while (entry >= TColumnIndex(count))
            --entry;
}

void TArborixTreeColumns::RebuildPlaceList() {
    ResizePlaceList();
    for (const auto& c : m_items)
        if (c->m_position < m_displayOrder.size())
            m_displayOrder[c->m_position] = c->Index();
    PlacesPending = false;
    RecomputeOffsets(true);
}

void TArborixTreeColumns::MirrorDisplayOrder(bool rightToLeft) {
    ResizePlaceList();
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        m_displayOrder[size_t(i)] = rightToLeft ? count - 1 - i : i;
    RecomputeOffsets(true);
}

void TArborixTreeColumns::Assign(const TArborixTreeColumns& source) {
    BeginUpdate();
    while (Count() > source.Count())
        Delete(Count() - 1);
    while (Count() < source.Count())
        Add();
    for (int32_t i = 0; i < Count(); ++i) {
        // Widths and positions are copied below, past every clamp and neighbour rule.
        (*this)[i].Assign(source[i]);
        (*this)[i].m_width = source[i].m_width;
        (*this)[i].m_options = source[i].m_options;
    }
    m_displayOrder = source.m_displayOrder;
    PlacesPending = false;
    EndUpdate();
    RecomputeOffsets(true);
}

bool TArborixTreeColumns::SameAs(const TArborixTreeColumns& other) const {
    if (Count() != other.Count() || m_displayOrder != other.m_displayOrder)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!(*this)[i].SameAs(other[i]))
            return false;
    return true;
}

bool TArborixTreeColumns::MayDragBorder(TArborixPoint p, TColumnIndex column) const {
    if (!ValidColumnIndex(column))
        return false;
    const TArborixColumnOptions options = (*this)[column].Options();
    bool allowed = options.Contains(coVisible) && options.Contains(coResizable);
    if (allowed)
        m_header.OwnerTree().CanSplitterResizeColumn(p, column, allowed);
    return allowed;
}

bool TArborixTreeColumns::TrackHoverColumn(TArborixPoint p) {
    if (m_header.HasGroupText() && p.Y < m_header.Height() / 2) {
        if (HotColumn < 0)
            return false;
        m_header.InvalidateHeader(HotColumn, false);
        HotColumn = NoColumn;
        return true;
    }
    const TColumnIndex column = ColumnAtPoint(p, true);
    if (column == HotColumn)
        return false;
    if (HotColumn >= 0)
        m_header.InvalidateHeader(HotColumn, false);
    if (column >= 0)
        m_header.InvalidateHeader(column, false);
    HotColumn = column;
    return true;
}

static bool pointInRect(TArborixPoint p, const TArborixRect& r) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void TArborixTreeColumns::PressColumnAt(TArborixPoint p) {
    if (m_header.HasGroupText() && p.Y < m_header.Height() / 2)
        return;
    const TColumnIndex column = ColumnAtPoint(p, true);
    if (column == PressedColumn || !ValidColumnIndex(column))
        return;
    const TArborixTreeColumn& c = (*this)[column];
    if (!c.Options().Contains(coAllowClick) || !c.Options().Contains(coEnabled))
        return;
    if (PressedColumn >= 0)
        m_header.InvalidateHeader(PressedColumn, false);
    PressedColumn = column;
    PressedLeft = false;
    PressedOnCheckBox = c.CheckBox && pointInRect(p, c.GlyphRect);
    m_header.InvalidateHeader(column, false);
}

void TArborixTreeColumns::ClickColumnAt(TArborixPoint p, TMouseButton button, bool force,
                                        bool dblClick) {
    TArborixHeaderHitInfo info;
    info.Point = p;
    info.Button = button;
    info.Shift = m_header.OwnerTree().LiveShiftState();
    if (dblClick)
        info.Shift.Include(ssDouble);
    TColumnIndex column = ColumnAtPoint(p, true);
    const TColumnIndex previousClicked = ClickedColumn;
    bool onCheckBox = false;
    if (ValidColumnIndex(column) && (*this)[column].Options().Contains(coAllowClick) &&
        (force || column == PressedColumn)) {
        TArborixTreeColumn& c = (*this)[column];
        ClickedColumn = column;
        info.HitPosition = {hhiOnColumn};
        if (c.GlyphShown && pointInRect(p, c.GlyphRect)) {
            info.HitPosition.Include(hhiOnIcon);
            if (c.CheckBox) {
                info.HitPosition.Include(hhiOnCheckbox);
                onCheckBox = true;
                // Header boxes follow the same cycle as the boxes of nodes.
                if (button == mbLeft)
                    c.CheckState = TCustomArborixTree::NextCheckState(c.CheckType, c.CheckState);
            }
        }
    } else {
        ClickedColumn = NoColumn;
        column = NoColumn;
        info.HitPosition = {hhiNoWhere};
    }
    info.Column = column;
    if (!dblClick && m_header.Options().Contains(hoHeaderClickAutoSort) && button == mbLeft &&
        !onCheckBox && column >= 0) {
        if (m_header.SortColumn() == column) {
            m_header.SetSortDirection(m_header.SortDirection() == sdDescending ? sdAscending
                                                                               : sdDescending);
        } else {
            m_header.SetSortColumn(column);
            m_header.SetSortDirection((*this)[column].DefaultSortDirection);
        }
    }
    TArborixHeaderTree& tree = m_header.OwnerTree();
    if (dblClick)
        tree.HeaderDblClick(info);
    else
        tree.HeaderClick(info);
    if (column >= 0)
        m_header.InvalidateHeader(column, false);
    if (previousClicked >= 0 && previousClicked != column && ValidColumnIndex(previousClicked))
        m_header.InvalidateHeader(previousClicked, false);
}
