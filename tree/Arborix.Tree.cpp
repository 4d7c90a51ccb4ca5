/*
 * Applies property and option changes to the tree and supplies the window measurements and header
 * callbacks that the rest of the tree builds on. Most setters follow one path: return if the value
 * is unchanged, store it, then repaint, refresh the bars or recreate the window, depending on what
 * the value affects. Values are stored before any window is touched, so they can be set without
 * one. Changes to the option sets are found by comparing old and new sets, and just the members
 * that matter trigger work. The header calls back in here when columns are resized, cleared,
 * dragged or clicked, and most of those calls are passed on to event handlers.
 */
#include "Arborix.Tree.h"

#include <algorithm>

// Colours -----------------------------------------------------------------------------------

TArborixColors::TArborixColors(TCustomArborixTree& owner)
    : m_owner(owner), m_colors{clGrayText,      clHighlight, clHighlight, clHighlight,  clGrayText,
                               clGrayText,      clBtnFace,   clBtnFace,   clWindowText, clHighlight,
                               clBtnFace,       clHighlight, clHighlight, clHighlight,  clGrayText,
                               clHighlightText, clBtnFace,   clNone,      clNone} {}

void TArborixColors::Set(TArborixColorIndex index, TColor value) {
    if (m_colors[index] == value)
        return;
    m_colors[index] = value;
    if (!m_owner.liveWindow())
        return;
    // The border belongs to the window frame, which a repaint of the client area does not reach.
    if (index == BorderColor)
        m_owner.Host()->RedrawFrame();
    else
        m_owner.Invalidate();
}

// Copies the whole set and repaints once, instead of once for each colour as Set would; inside an
// update block the repaint is left out.
void TArborixColors::Assign(const TArborixColors& source) {
    m_colors = source.m_colors;
    if (m_owner.UpdateCount() == 0)
        m_owner.Invalidate();
}

// Scroll bar options --------------------------------------------------------------------------

void TScrollBarOptions::SetAlwaysVisible(bool value) {
    // This and the bar style below are applied by recreating the window, not by refreshing the
    // bars.
    if (value == m_alwaysVisible)
        return;
    m_alwaysVisible = value;
    if (m_owner.liveWindow())
        m_owner.Host()->RecreateWindow();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value) {
    if (value == m_scrollBars)
        return;
    m_scrollBars = value;
    if (m_owner.liveWindow())
        m_owner.Host()->RecreateWindow();
}

// The two values that need a new window go through their setters, which do nothing if the value is
// the same. The rest are plain fields read at the next scroll.
void TScrollBarOptions::Assign(const TScrollBarOptions& source) {
    SetAlwaysVisible(source.m_alwaysVisible);
    HorizontalIncrement = source.HorizontalIncrement;
    SetScrollBars(source.m_scrollBars);
    ScrollBarStyle = source.ScrollBarStyle;
    VerticalIncrement = source.VerticalIncrement;
}

// Tree ----------------------------------------------------------------------------------------

TCustomArborixTree::TCustomArborixTree(TArborixTreeHost* host)
    : TBaseArborixTree(host), m_header(*this), m_colors(*this), m_scrollBarOptions(*this) {
    DragHeight = ScaleToFont(350);
    DragWidth = ScaleToFont(200);
    SetPaintCanvas(nullptr);
}

// The image lists are let go and the nodes cleared while this class is still whole.
TCustomArborixTree::~TCustomArborixTree() {
    // The base destructor no longer reaches this tree's overrides.
    m_destroying = true;
    watchImageList(Images, nullptr);
    watchImageList(StateImages, nullptr);
    Clear();
}

// Without a host a fixed 200 by 100 stands in, so ranges and offsets can be computed before a
// window exists.
int32_t TCustomArborixTree::ClientWidth() const {
    if (!Host())
        return 200;
    const TArborixRect r = Host()->ClientRect();
    return r.Right - r.Left;
}

int32_t TCustomArborixTree::ClientHeight() const {
    if (!Host())
        return 100;
    const TArborixRect r = Host()->ClientRect();
    // The header band is not part of the height available to rows. The result stops at 0 when the
    // header is taller than the window.
    const int32_t header = m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
    return std::max(0, r.Bottom - r.Top - header);
}

// Without columns the content is as wide as the window, so there is nothing to scroll sideways.
int32_t TCustomArborixTree::HorizontalContentWidth() const {
    const int32_t extent = m_header.Columns().VisibleColumnsExtent();
    return m_header.Columns().Count() > 0 ? extent : ClientWidth();
}

// Right and bottom edges do not belong to the window. The header band does count, unlike in
// ClientHeight.
bool TCustomArborixTree::PointInWindow(TArborixPoint p) const {
    if (!Host())
        return false;
    const TArborixRect r = Host()->ClientRect();
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void TCustomArborixTree::InvalidateHeaderArea(const TArborixRect& rect) {
    if (HandleAllocated())
        Host()->InvalidateRect(&rect);
}

// Runs after a column's width has changed: marks heights for measuring, refreshes the range,
// repaints what moved and tells the event handler.
void TCustomArborixTree::ColumnResized(TColumnIndex column) {
    if (Loading() || !HandleAllocated())
        return;
    // The wrapped text of a multiline node depends on the column width, so its measured height no
    // longer holds.
    for (PArborixNode node = GetFirstInitialized(); node; node = GetNextInitialized(node))
        if (node->NodeStates.Contains(vsMultiline))
            node->NodeStates.Exclude(vsHeightMeasured);
    // Before the rectangle is worked out, because the refresh may change the offset on which the
    // column's place on screen depends.
    RefreshHorzBar(true);
    if (m_header.Columns().ValidColumnIndex(column)) {
        // Everything beyond the column's moving edge shifts.
        const TArborixTreeColumn& c = m_header.Columns()[column];
        TArborixRect r = Host()->ClientRect();
        // With spanning columns a cell may reach across its neighbours, so the whole client area
        // is repainted.
        if (!TreeOptions.AutoOptions.Contains(toAutoSpanColumns)) {
            // Right to left, the columns beyond the resized one lie to its left, so the strip runs
            // from the left edge of the window to the column's right edge.
            if (rightToLeftAlignment())
                r.Right = c.ScrolledLeft() + c.Width() + RightToLeftShift(false);
            else
                r.Left = c.ScrolledLeft();
        }
        Host()->InvalidateRect(&r);
        m_header.InvalidateGroupOf(column);
    }
    // While the user drags a column edge the window is painted at once. When width is being
    // distributed over several columns, both the painting and the event are held back for each
    // single column.
    const TArborixHeaderStates states = m_header.States();
    if (states.Contains(hdsColumnSizing) && !states.Contains(hdsDistributing))
        Host()->UpdateWindow();
    if (OnColumnResize && !states.Contains(hdsDistributing))
        OnColumnResize(this, column);
}

void TCustomArborixTree::ColumnsCleared() {
    m_focusedColumn = NoColumn;
}

// The new mode is stored first, as the calls after it ask for the reading direction. Column order
// is mirrored even without a window; just the refreshing needs one.
void TCustomArborixTree::SetBiDiMode(TBiDiMode value) {
    if (value == BiDiMode)
        return;
    BiDiMode = value;
    m_header.ParentBiDiModeChanged();
    if (TreeOptions.AutoOptions.Contains(toAutoBidiColumnOrdering))
        m_header.Columns().MirrorDisplayOrder(RightToLeft());
    if (!HandleAllocated())
        return;
    RefreshHorzBar(false);
    m_header.InvalidateHeader(NoColumn, false);
    Invalidate();
}

void TCustomArborixTree::SetCursor(TArborixCursor cursor) {
    if (HandleAllocated())
        Host()->ShowCursor(cursor);
}

void TCustomArborixTree::UpdateTreeWindow() {
    if (mayInvalidate())
        Host()->UpdateWindow();
}

bool TCustomArborixTree::PopupHeaderMenu(TColumnIndex column, TArborixPoint p) {
    // Auto-scroll is stopped just when a menu was really shown; otherwise false tells the caller
    // that nothing happened.
    if (!HandleAllocated() || !Host()->PopupHeaderMenu(column, p.X, p.Y))
        return false;
    StopAutoScroll();
    return true;
}

// With extended focus the user chooses the focused column, so it does not follow the main column.
void TCustomArborixTree::MainColumnChanged(TColumnIndex column) {
    if (TreeOptions.SelectionOptions.Contains(toExtendedFocus))
        return;
    m_focusedColumn = column;
    if (HandleAllocated())
        Invalidate();
}

void TCustomArborixTree::HeaderDraggedOut(TColumnIndex column, TArborixPoint dropPoint) {
    if (OnHeaderDraggedOut)
        OnHeaderDraggedOut(this, column, dropPoint);
}

void TCustomArborixTree::HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) {
    if (OnHeaderDragged)
        OnHeaderDragged(this, column, oldPosition);
}

void TCustomArborixTree::HeaderClick(const TArborixHeaderHitInfo& info) {
    if (OnHeaderClick)
        OnHeaderClick(this, info);
}

void TCustomArborixTree::SortTree(TColumnIndex column, TSortDirection direction) {
    SortAll(column, direction, true);
}

// An ordinary colour passes through. A system colour is looked up by the host and returned
// unchanged if there is no host or no answer.
TColor TCustomArborixTree::ResolveColor(TColor color) const {
    if (!IsSystemColor(color) || !Host())
        return color;
    return Host()->SystemColor(color).value_or(color);
}

// Options -------------------------------------------------------------------------------------

void TCustomArborixTree::SetAnimationOptions(TArborixAnimationOptions value) {
    TreeOptions.AnimationOptions = value;
}

void TCustomArborixTree::SetAutoOptions(TArborixAutoOptions value) {
    const TArborixAutoOptions old = TreeOptions.AutoOptions;
    if (old == value)
        return;
    TreeOptions.AutoOptions = value;
    // Members that were added plus members that were removed, that is, everything that differs
    // between the two sets.
    const TArborixAutoOptions changed = (value - old) + (old - value);
    if (changed.Contains(toAutoSpanColumns) && liveWindow())
        Invalidate();
}

void TCustomArborixTree::SetMiscOptions(TArborixMiscOptions value) {
    const TArborixMiscOptions old = TreeOptions.MiscOptions;
    if (old == value)
        return;
    TreeOptions.MiscOptions = value;
    // The options are already stored at this point; without a live window there is nothing to
    // refresh.
    if (!liveWindow())
        return;
    const TArborixMiscOptions changed = (value - old) + (old - value);
    if (changed.Contains(toCheckSupport))
        Invalidate();
    if (changed.Contains(toFullRepaintOnResize))
        Host()->RecreateWindow();
}

// Corrects subtree heights and the visible row count after filtered nodes were switched on or off.
// Three filtered nodes of 20 pixels, two of them fully shown, change the height by 60 and the
// count by 2.
void TCustomArborixTree::showFilteredNodesChanged(bool shown) {
    // The update block keeps the bars and the view from being refreshed for each node.
    if (HandleAllocated())
        BeginUpdate();
    StopValidation();
    for (PArborixNode node = GetFirstInitialized(); node; node = GetNextInitialized(node)) {
        if (!node->NodeStates.Contains(vsFiltered))
            continue;
        // Only the node's own row changes: its subtree already counts as hidden or shown.
        const int64_t height = node->NodeHeight;
        AddToSubtreeHeights(node, shown ? height : -height, true);
        // Every filtered node alters the heights, but one inside a collapsed parent takes up no
        // visible row.
        if (FullyShown(node))
            shown ? AddVisibleRows(1) : AddVisibleRows(-1);
    }
    // Cached positions were computed with the old heights.
    InvalidatePositionCache();
    if (HandleAllocated())
        EndUpdate();
}

void TCustomArborixTree::SetPaintOptions(TArborixPaintOptions value) {
    const TArborixPaintOptions old = TreeOptions.PaintOptions;
    if (value == old)
        return;
    // Adding the fixed indent brings the root display with it. This happens before the value is
    // stored, so the comparison below sees the extra member too.
    if ((value - old).Contains(toFixedIndent))
        value.Include(toShowRoot);
    TreeOptions.PaintOptions = value;
    m_checkBoxSize = 0;
    const TArborixPaintOptions changed = (value - old) + (old - value);
    // Done ahead of the window check, since heights and row counts must be right even when no
    // window exists.
    if (!Loading() && changed.Contains(toShowFilteredNodes))
        showFilteredNodesChanged(value.Contains(toShowFilteredNodes));
    if (!liveWindow())
        return;
    if (changed.Contains(toThemeAware)) {
        if (value.Contains(toThemeAware) && Host()->ThemesEnabled())
            ChangeTreeStates({tsUseThemes}, {});
        else
            ChangeTreeStates({}, {tsUseThemes});
        Host()->RedrawFrame();
    }
    // The total height stays the same, but rows change places, so cached positions are no longer
    // valid.
    if (changed.Contains(toChildrenAbove)) {
        InvalidatePositionCache();
        if (UpdateCount() == 0)
            UpdateScrollBars(true);
    }
    Invalidate();
}

void TCustomArborixTree::SetSelectionOptions(TArborixSelectionOptions value) {
    const TArborixSelectionOptions old = TreeOptions.SelectionOptions;
    if (value == old)
        return;
    TreeOptions.SelectionOptions = value;
    const TArborixSelectionOptions added = value - old;
    const TArborixSelectionOptions changed = added + (old - value);
    // Switching multiple selection either way, or adding a level or sibling constraint, may leave
    // a selection the new rules forbid, so it is cleared. Removing a constraint allows more and
    // keeps it.
    if (changed.Contains(toMultiSelect) || added.Contains(toLevelSelectConstraint) ||
        added.Contains(toSiblingSelectConstraint))
        ClearSelection();
    if (!value.Contains(toExtendedFocus)) {
        // Decided before the focused column is overwritten, as it depends on the old one. Without
        // extended focus that column falls back to the main column.
        const bool repaint =
            old.Contains(toExtendedFocus) && m_focusedColumn > 0 && HandleAllocated();
        m_focusedColumn = m_header.MainColumn();
        if (repaint)
            Invalidate();
    }
}

// Uses the setters, so each set brings about its own recalculation and repaint where it differs.
void TCustomArborixTree::AssignOptions(const TCustomArborixTreeOptions& source) {
    SetPaintOptions(source.PaintOptions);
    SetAnimationOptions(source.AnimationOptions);
    SetAutoOptions(source.AutoOptions);
    SetSelectionOptions(source.SelectionOptions);
    SetMiscOptions(source.MiscOptions);
}

// True just when both directions are drawn; with one of them alone the answer is false. The setter
// switches both together and so overrides a mixed state.
bool TCustomArborixTree::GridLinesShown() const {
    return TreeOptions.PaintOptions.Contains(toShowHorzGridLines) &&
           TreeOptions.PaintOptions.Contains(toShowVertGridLines);
}

void TCustomArborixTree::SetGridLinesShown(bool value) {
    TArborixPaintOptions options = TreeOptions.PaintOptions;
    const TArborixPaintOptions both = {toShowHorzGridLines, toShowVertGridLines};
    value ? options.Include(both) : options.Exclude(both);
    SetPaintOptions(options);
}

// The duration also controls the option: 0 turns animated toggling off, any other value turns it
// on.
void TCustomArborixTree::SetAnimationDuration(uint32_t value) {
    m_animationDuration = value;
    TArborixAnimationOptions options = TreeOptions.AnimationOptions;
    value > 0 ? options.Include(toAnimatedToggle) : options.Exclude(toAnimatedToggle);
    SetAnimationOptions(options);
}

void TCustomArborixTree::SetIndent(uint32_t value) {
    if (value == Indent)
        return;
    Indent = value;
    // The indent can affect both bars and rows, so both are refreshed, but not inside an update
    // block.
    if (liveWindow() && UpdateCount() == 0) {
        UpdateScrollBars(true);
        Invalidate();
    }
}

void TCustomArborixTree::SetMargin(uint32_t value) {
    if (value == Margin)
        return;
    Margin = value;
    if (liveWindow())
        Invalidate();
}

void TCustomArborixTree::SetTextMargin(uint32_t value) {
    if (value == TextMargin)
        return;
    TextMargin = value;
    if (!Loading())
        Invalidate();
}

void TCustomArborixTree::SetBottomSpace(uint32_t value) {
    if (value == m_bottomSpace)
        return;
    // Part of the vertical range computed by ComputeVertRange, so the bar has to follow.
    m_bottomSpace = value;
    UpdateVerticalScrollBar(true);
}

void TCustomArborixTree::SetEmptyListMessage(const std::string& value) {
    if (value == m_emptyListMessage)
        return;
    m_emptyListMessage = value;
    Invalidate();
}

// Appearance ----------------------------------------------------------------------------------

// Stores Value and repaints a live tree; nothing for an unchanged value.
template <typename T> static bool store(T& field, T value) {
    // The result tells the setters below whether the value changed, and each decides under which
    // conditions to repaint.
    if (field == value)
        return false;
    field = value;
    return true;
}

void TCustomArborixTree::SetAlignment(TAlignment value) {
    if (store(m_alignment, value) && !Loading())
        Invalidate();
}

void TCustomArborixTree::SetButtonStyle(TArborixButtonStyle value) {
    if (store(m_buttonStyle, value) && !Loading())
        Invalidate();
}

void TCustomArborixTree::SetCheckImageKind(TCheckImageKind value) {
    if (!store(m_checkImageKind, value))
        return;
    // The size depends on the kind of image, so the old one is discarded even if no repaint
    // follows.
    m_checkBoxSize = 0;
    if (liveWindow() && UpdateCount() == 0)
        Invalidate();
}

void TCustomArborixTree::SetLineMode(TArborixLineMode value) {
    if (store(m_lineMode, value) && liveWindow())
        Invalidate();
}

void TCustomArborixTree::SetNodeAlignment(TArborixNodeAlignment value) {
    if (store(m_nodeAlignment, value) && liveWindow())
        Invalidate();
}

void TCustomArborixTree::SetSelectionCurveRadius(uint32_t value) {
    if (store(m_selectionCurveRadius, value))
        Invalidate();
}

void TCustomArborixTree::SetImagesWidth(int32_t value) {
    if (store(m_imagesWidth, value))
        Invalidate();
}

void TCustomArborixTree::SetStateImagesWidth(int32_t value) {
    if (store(m_stateImagesWidth, value))
        Invalidate();
}

void TCustomArborixTree::SetIncrementalSearch(TArborixIncrementalSearch value) {
    // Just switching the search off needs action: the timer is stopped and the typed text dropped.
    // Changing from one kind to another keeps a search in progress.
    if (!store(m_incrementalSearch, value) || value != isNone)
        return;
    if (HandleAllocated())
        Host()->KillTimer(SearchTimer);
    forgetSearch();
}

void TCustomArborixTree::SetAutoScrollInterval(uint32_t value) {
    // Keeps the timer interval within 1 to 1000, so 0 becomes 1. OtherTimerTick reads it after
    // each step, so a change takes effect during a running auto-scroll.
    m_autoScrollInterval = std::clamp<uint32_t>(value, 1, 1000);
}
