// Mouse input: presses, releases and double clicks, hot tracking, row-height drags, node menus
// and the tree's side of drag and drop.
#include "Arborix.Tree.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bit 0 of a check state is the pressed mark and the other bits hold the state itself. A value of
// 4 becomes 5 while the button is held, and releasedForm turns it back into 4.
TCheckState pressedForm(TCheckState state) {
    return TCheckState((state & ~1u) | 1u);
}
TCheckState releasedForm(TCheckState state) {
    return TCheckState(state & ~1u);
}

TArborixTreeState buttonState(TMouseButton button) {
    switch (button) {
    case mbRight:
        return tsRightButtonDown;
    case mbMiddle:
        return tsMiddleButtonDown;
    default:
        return tsLeftButtonDown;
    }
}

TArborixTreeState doubleClickState(TMouseButton button) {
    switch (button) {
    case mbRight:
        return tsRightDblClick;
    case mbMiddle:
        return tsMiddleDblClick;
    default:
        return tsLeftDblClick;
    }
}

// Inverted rectangles count as empty too, so a rubber band drawn up or to the left has to be
// normalized before it goes through united.
bool isEmpty(const TArborixRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// An empty side is ignored, because its zeros would otherwise stretch the result to the origin:
// {0, 0, 0, 0} joined with {50, 40, 90, 60} must stay {50, 40, 90, 60}.
TArborixRect united(const TArborixRect& a, const TArborixRect& b) {
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// The band keeps its starting corner in Left and Top, so Right and Bottom are the smaller values
// when the mouse has moved left or up.
TArborixRect normalizedRect(const TArborixRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

} // namespace

// Buttons -------------------------------------------------------------------------------------

void TCustomArborixTree::MouseDown(TMouseButton button, TArborixPoint p, TShiftState shift) {
    // The button is recorded ahead of the tests that may ignore the press, because dragOver and
    // FinishDrag read it later to learn which button is down.
    ChangeTreeStates({buttonState(button)}, {});
    // While the header is busy with its own states, presses of the right and middle button are
    // left alone.
    if (button != mbLeft && !Header().States().Empty())
        return;
    if (button == mbRight && !TreeOptions.SelectionOptions.Contains(toRightClickSelect))
        return;
    if (button == mbMiddle && !TreeOptions.SelectionOptions.Contains(toMiddleClickSelect))
        return;
    THitInfo hit;
    HitTest(p, true, hit);
    MouseDownAt(button, shift, hit, p);
}

void TCustomArborixTree::MouseUp(TMouseButton button, TArborixPoint p, TShiftState shift) {
    THitInfo hit;
    switch (button) {
    case mbLeft:
        // The release ends a row-height drag along with the press, and it does so before the hit
        // test and the click handling run.
        ChangeTreeStates({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsLeftButtonDown});
        HitTest(p, true, hit);
        MouseUpAt(shift, hit);
        return;
    case mbRight:
        // Forgets an earlier menu. ShowNodePopup sets the state again below when a new one comes
        // up.
        ChangeTreeStates({}, {tsRightButtonDown, tsPopupMenuShown});
        if (!Header().States().Empty())
            return;
        if (TreeStates().Contains(tsHint))
            CancelHint();
        // When the tree has its own PopupMenu, a rubber band still active is abandoned before the
        // click is handled.
        if (RubberBandActive() && PopupMenu) {
            ChangeTreeStates({}, {tsDrawSelPending, tsDrawSelecting});
            Invalidate();
        }
        HitTest(p, true, hit);
        if (TreeOptions.SelectionOptions.Contains(toRightClickSelect))
            MouseUpAt(shift, hit);
        // Node-specific menus are used only when the tree has no PopupMenu of its own.
        if (!PopupMenu)
            ShowNodePopup(hit.Node, hit.Column, p);
        return;
    case mbMiddle:
        ChangeTreeStates({}, {tsMiddleButtonDown});
        if (!Header().States().Empty())
            return;
        if (TreeOptions.SelectionOptions.Contains(toMiddleClickSelect)) {
            HitTest(p, true, hit);
            MouseUpAt(shift, hit);
        }
        return;
    }
}

void TCustomArborixTree::MouseDoubleClick(TMouseButton button, TArborixPoint p, TShiftState shift) {
    // The second press of a double click holds its button down like any press.
    const TArborixTreeState state = doubleClickState(button);
    ChangeTreeStates({state, buttonState(button)}, {});
    const bool handled =
        button == mbLeft ||
        (button == mbRight && TreeOptions.SelectionOptions.Contains(toRightClickSelect)) ||
        (button == mbMiddle && TreeOptions.SelectionOptions.Contains(toMiddleClickSelect));
    // The double-click state lasts just as long as the handling and is dropped on both paths, so a
    // throwing handler cannot leave it set. The button's own state remains until MouseUp.
    try {
        if (handled) {
            THitInfo hit;
            HitTest(p, true, hit);
            DoubleClickAt(button, shift, hit, p);
        }
    } catch (...) {
        ChangeTreeStates({}, {state});
        throw;
    }
    ChangeTreeStates({}, {state});
}

// First half of a check by mouse: the node shows its pressed form and the new state waits until
// MouseUpAt applies or drops it. Nothing begins while another check is pending, since the keyboard
// uses the same pending fields, or when the node is disabled.
void TCustomArborixTree::checkPress(PArborixNode node) {
    if (TreeStates().Contains(tsKeyCheckPending) || TreeStates().Contains(tsMouseCheckPending) ||
        node->NodeStates.Contains(vsDisabled))
        return;
    TCheckState newState = NextCheckState(node->CheckType, node->CheckState);
    // The right and middle buttons reach this method as well, but a check is changed with the left
    // one.
    if (!TreeStates().Contains(tsLeftButtonDown))
        return;
    if (!AskChecking(node, newState))
        return;
    ChangeTreeStates({tsMouseCheckPending}, {});
    m_pendingCheckNode = node;
    m_pendingCheckState = newState;
    node->CheckState = pressedForm(node->CheckState);
    InvalidateRow(node);
}

void TCustomArborixTree::MouseDownAt(TMouseButton button, TShiftState shift,
                                     const THitInfo& hitInfo, TArborixPoint p) {
    THitInfo hit = hitInfo;
    // Taking the keyboard focus can run other code that changes the tree, so the hit found before
    // it is replaced by a fresh one.
    if (Host() && !Host()->ControlFocused() && Host()->TakeFocus())
        HitTest(p, true, hit);
    const TArborixSelectionOptions selection = TreeOptions.SelectionOptions;
    const TArborixMiscOptions misc = TreeOptions.MiscOptions;
    const bool multi = selection.Contains(toMultiSelect);
    const bool fullRowSelect = selection.Contains(toFullRowSelect);
    const bool grid = misc.Contains(toGridExtensions);
    const THitPositions& at = hit.Positions;
    // Remembered so that MouseUpAt and DoubleClickAt can tell whether the press was in the same
    // column.
    Header().Columns().ClickedColumn = hit.Column;

    bool columnChanged = false;
    TColumnIndex newColumn = FocusedColumn();
    // Other hits leave the focused column as it is. Without toExtendedFocus the focus goes to the
    // main column wherever the press was.
    if (at.Contains(hiOnItemLabel) || fullRowSelect || grid) {
        columnChanged = hit.Column != FocusedColumn();
        newColumn = selection.Contains(toExtendedFocus) ? hit.Column : Header().MainColumn();
        // A column that cannot take the focus leaves the current one in place, and the press then
        // counts as no column change.
        if (newColumn != FocusedColumn() && !Header().ColumnFocusable(newColumn)) {
            columnChanged = false;
            newColumn = FocusedColumn();
        }
    }
    const bool nodeChanged = hit.Node != FocusedNode();
    const bool altPressed = shift.Contains(ssAlt);
    // Alt is noted first and then removed, so the later tests for an empty shift state treat Alt
    // with a click like a plain click.
    shift.Exclude(ssAlt);
    // Alt or toSimpleDrawSelection turns off the label hit, which lets a press on the text start a
    // rubber band in a multi-select tree.
    const bool labelHit = !altPressed && !selection.Contains(toSimpleDrawSelection) &&
                          (at.Contains(hiOnItemLabel) || at.Contains(hiOnNormalIcon));
    // Covers presses beside the label when whole rows or grid cells react. It excludes a label
    // hit, so the two flags are never both set.
    const bool cellHit = !altPressed && !labelHit && hit.Node && !at.Contains(hiOnItemButton) &&
                         !at.Contains(hiOnItemCheckbox) &&
                         (fullRowSelect || (grid && hit.Column >= 0));
    const bool anyHit = labelHit || cellHit;
    // Reading the node is covered in both cases: a cell hit tests it, and HitTest reports a label
    // or icon only after it has set Node.
    const bool nodeSelected = anyHit && hit.Node->NodeStates.Contains(vsSelected);
    bool fullRowDrag = misc.Contains(toFullRowDrag);
    // Where rubber bands are possible, a row can be dragged by its blank part only if it is
    // already selected. On an unselected row the same press is left for the band.
    if (multi && !selection.Contains(toDisableDrawSelection))
        fullRowDrag = fullRowDrag && cellHit && !at.Contains(hiNowhere) &&
                      (nodeSelected || at.Contains(hiOnItemLabel) || at.Contains(hiOnNormalIcon));
    const bool heightTrack = button == mbLeft && at.Contains(hiOnItem) &&
                             (at.Contains(hiUpperSplitter) || at.Contains(hiLowerSplitter));
    bool dragAllowed = false;
    // In automatic mode dragAllowed can be true without a hit on a node. pressSelect still
    // requires a label or cell hit before it starts a drag.
    if (DragMode == dmAutomatic || TreeStates().Contains(tsDragging))
        dragAllowed = !cellHit || fullRowDrag;
    else if (hit.Node)
        dragAllowed = AskDragAllowed(hit.Node, newColumn) && (fullRowDrag || labelHit);

    if (heightTrack) {
        // A row's upper splitter is the lower border of the row above, so dragging it resizes that
        // row.
        PArborixNode tracked =
            at.Contains(hiUpperSplitter) ? GetPreviousVisible(hit.Node) : hit.Node;
        if (AskCanSplitterResizeNode(p, tracked, hit.Column)) {
            m_heightTrackNode = tracked;
            m_heightTrackColumn = hit.Column;
            const TArborixRect r = NodeDisplayRect(tracked, hit.Column, false);
            // The tracked row's top-left corner is the fixed point from which MouseMove measures
            // the new height.
            m_heightTrackPoint = {r.Left, r.Top};
            // The drag stays pending until the mouse moves, and returning here keeps a press on
            // the splitter from changing the selection.
            ChangeTreeStates({tsNodeHeightTrackPending}, {});
            return;
        }
    }
    // Expanding and checking return before pressSelect, so they leave focus and selection as they
    // are.
    if (at.Contains(hiOnItemButton) && hit.Node->NodeStates.Contains(vsHasChildren)) {
        ToggleExpansion(hit.Node);
        return;
    }
    if (at.Contains(hiOnItemCheckbox)) {
        checkPress(hit.Node);
        return;
    }
    pressSelect(hit, shift, p,
                {labelHit, cellHit, nodeSelected, fullRowDrag, dragAllowed, altPressed,
                 columnChanged, nodeChanged, newColumn});
}

// Carries out a press that was not used up by a splitter, button or check box. It may start a
// rubber band, clears what the press replaces, moves the focus, selects the node and finally
// starts a drag. Clearing has to come before selecting, or the pressed node would lose its
// selection again.
void TCustomArborixTree::pressSelect(const THitInfo& hit, TShiftState shift, TArborixPoint p,
                                     const TPressKind& press) {
    const TArborixSelectionOptions selection = TreeOptions.SelectionOptions;
    const bool multi = selection.Contains(toMultiSelect);
    const bool fullRowSelect = selection.Contains(toFullRowSelect);
    const THitPositions& at = hit.Positions;
    const bool anyHit = press.LabelHit || press.CellHit;
    const TColumnIndex newColumn = press.NewColumn;
    // The level is taken from the pressed node, or from the last visible one when the press hit
    // none. It is -1 when there is no visible node.
    if ((RootNode()->FirstChild && shift.Empty()) || SelectedNodeCount() == 0) {
        PArborixNode levelNode = hit.Node ? hit.Node : GetLastVisibleQuiet();
        m_selectedLevel = levelNode ? int32_t(LevelOf(levelNode)) : -1;
    }
    // A plain press on a selected node may be the start of dragging the whole selection, so the
    // clearing is put off. MouseUpAt carries it out if no drag follows.
    if (multi && shift.Empty() && anyHit && press.DragAllowed && press.NodeSelected)
        ChangeTreeStates({tsClearPending}, {});
    // Pressing a selected node again reduces the selection to that node when no drag can start. A
    // right press that brings up a menu is excepted, so the menu can apply to the whole selection.
    const bool mayReselect = !press.DragAllowed && !(TreeStates().Contains(tsRightButtonDown) &&
                                                     HasNodePopup(hit.Node, hit.Column, p));
    const bool rubberBand = !selection.Contains(toDisableDrawSelection) && !press.LabelHit &&
                            !press.FullRowDrag && multi;
    // The band works in coordinates below the header, like rowY in MouseMove.
    if (rubberBand)
        BeginRubberBand({p.X, p.Y - headerBandHeight()}, shift);

    // The selection is cleared in two cases: a plain press beside the nodes in a multi-select
    // tree, and a press on a node that is not selected or may be reselected, provided no modifier
    // extends the selection.
    if (AskFocusChanging(FocusedNode(), hit.Node, FocusedColumn(), newColumn) &&
        ((!anyHit && !press.FullRowDrag && multi && shift.Empty()) ||
         (anyHit && (!press.NodeSelected || mayReselect) && (!multi || shift.Empty())))) {
        if (press.NodeSelected ||
            (hit.Node && press.AltPressed && hit.Column == Header().MainColumn() &&
             !at.Contains(hiNowhere))) {
            const uint32_t count = SelectedNodeCount();
            emptySelection();
            MergeIntoSelection(hit.Node);
            // When several nodes were selected, one repaint and one report without a node stand
            // for the whole change.
            if (count > 1) {
                Invalidate();
                ReportChange(nullptr);
            }
        } else if (!(at.Contains(hiNowhere) && selection.Contains(toAlwaysSelectNode))) {
            ClearSelection();
        }
    }

    // With a band started, the press still takes the focus if it landed on a cell.
    if ((!rubberBand || (press.CellHit && !at.Contains(hiNowhere))) && anyHit &&
        AskFocusChanging(FocusedNode(), hit.Node, FocusedColumn(), newColumn)) {
        // Kept because MoveFocus replaces the focused node, while ClickSelect needs the one from
        // before the press.
        PArborixNode previous = FocusedNode();
        if (press.ColumnChanged) {
            // The strip of the old column has to be invalidated before StoreFocusedColumn replaces
            // the column it is read from.
            InvalidateColumnStrip(FocusedColumn());
            InvalidateColumnStrip(newColumn);
            StoreFocusedColumn(newColumn);
        }
        if (DragKind == dkDock)
            StopAutoScroll();
        if (press.NodeChanged)
            MoveFocus(hit.Node, false);
        // A modifier counts only in a multi-select tree. In a single-select tree the node is
        // simply selected, and the range anchor moves only when the press had no modifier.
        if (shift.Empty() || !multi) {
            if (shift.Empty())
                m_rangeAnchor = hit.Node;
            if (!Selected(hit.Node))
                AddNodeToSelection(hit.Node);
        } else {
            ClickSelect(previous, hit.Node, shift, press.DragAllowed);
        }
        // Comes after both the column and the node are stored, so listeners see the final pair in
        // one notification.
        if ((press.NodeChanged || press.ColumnChanged) && FocusedNode()) {
            ScrollIntoView(FocusedNode(), selection.Contains(toCenterScrollIntoView),
                           !fullRowSelect);
            NotifyFocusChanged(FocusedNode(), FocusedColumn());
        }
    }

    if (press.DragAllowed && anyHit &&
        (TreeStates().Contains(tsLeftButtonDown) || TreeStates().Contains(tsRightButtonDown) ||
         TreeStates().Contains(tsMiddleButtonDown))) {
        // A right press that will open a menu must not turn into a drag.
        if (!(TreeStates().Contains(tsRightButtonDown) && HasNodePopup(hit.Node, newColumn, p)) &&
            Host())
            Host()->BeginDrag();
    }
}

// Completes what the press left open, in this order: the rubber band, the deferred clearing, the
// deferred toggle, a pending check and then the click notifications. Those come last, so listeners
// see the finished selection and check state.
void TCustomArborixTree::MouseUpAt(TShiftState shift, const THitInfo& hitInfo) {
    // Releasing a rubber band is not a click on the focused node, so its pending toggle is dropped
    // before the test for it below.
    if (RubberBandActive()) {
        ChangeTreeStates({}, {tsToggleFocusedSelection, tsDrawSelPending, tsDrawSelecting});
        Invalidate();
    }
    if (TreeStates().Contains(tsClearPending)) {
        PArborixNode focused = FocusedNode();
        // Read before the clearing, which would make the answer false. Only a focused node that
        // was selected is selected again.
        const bool wasSelected = Selected(focused);
        ClearSelection();
        if (wasSelected)
            AddNodeToSelection(focused);
    }
    if (TreeStates().Contains(tsToggleFocusedSelection) && hitInfo.Node &&
        hitInfo.Node == FocusedNode()) {
        PArborixNode node = hitInfo.Node;
        if (!Selected(node))
            AddNodeToSelection(node);
        else if (!(TreeOptions.SelectionOptions.Contains(toAlwaysSelectNode) &&
                   SelectedNodeCount() == 1))
            RemoveNodeFromSelection(node);
        InvalidateRow(node);
    }
    ChangeTreeStates({}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsScrolling,
                          tsScrollPending});
    if (HandleAllocated())
        Host()->KillTimer(ScrollTimer);
    m_scrollDirections = {};
    // The pending state and node are cleared before ApplyCheckClick, so code run from it finds no
    // check under way.
    if (TreeStates().Contains(tsMouseCheckPending)) {
        ChangeTreeStates({}, {tsMouseCheckPending});
        if (PArborixNode node = m_pendingCheckNode) {
            m_pendingCheckNode = nullptr;
            node->CheckState = releasedForm(node->CheckState);
            // The release has to be in the same row but need not be on the check box, since
            // HitTest sets hiOnItem for the whole cell. Released elsewhere, the node returns to
            // its earlier look unchanged.
            if (hitInfo.Node == node && hitInfo.Positions.Contains(hiOnItem))
                ApplyCheckClick(node, m_pendingCheckState);
            InvalidateRow(node);
        }
    }
    TArborixTreeColumns& columns = Header().Columns();
    // A column click needs the press and the release in the same column.
    if (columns.ClickedColumn >= 0 && columns.ClickedColumn == hitInfo.Column)
        NotifyColumnClick(hitInfo.Column, shift);
    if (hitInfo.Node)
        NotifyNodeClick(hitInfo);
}

void TCustomArborixTree::DoubleClickAt(TMouseButton /*button*/, TShiftState shift,
                                       const THitInfo& hitInfo, TArborixPoint p) {
    const THitPositions& at = hitInfo.Positions;
    if (Header().Columns().ClickedColumn == hitInfo.Column)
        NotifyColumnDblClick(hitInfo.Column, shift);
    if (hitInfo.Node)
        NotifyNodeDblClick(hitInfo);
    TArborixTreeColumns& columns = Header().Columns();
    // The splitter reacts to a double click only in fixed columns. The return below applies even
    // when the resize is refused, so such a double click does not go on to check or expand the
    // node.
    if (at.Contains(hiOnItem) && columns.ValidColumnIndex(hitInfo.Column) &&
        columns[hitInfo.Column].Fixed() &&
        (at.Contains(hiUpperSplitter) || at.Contains(hiLowerSplitter))) {
        PArborixNode node =
            at.Contains(hiUpperSplitter) ? GetPreviousVisible(hitInfo.Node) : hitInfo.Node;
        // The first row has no row above it, so its upper splitter gives no node and nothing is
        // resized.
        if (node && node != RootNode() &&
            TreeOptions.MiscOptions.Contains(toNodeHeightDblClickResize) &&
            AskNodeHeightDblClickResize(node, hitInfo.Column, shift, p)) {
            SetNodeHeight(node, DefaultNodeHeight());
            if (HandleAllocated())
                Host()->UpdateWindow();
        }
        return;
    }
    // The second press of a double click is a check press of its own, so two fast clicks change
    // the state twice.
    if (at.Contains(hiOnItemCheckbox)) {
        checkPress(hitInfo.Node);
        return;
    }
    const bool toggleOnDblClick = TreeOptions.MiscOptions.Contains(toToggleOnDblClick);
    // The expand button toggles on the second press regardless of toToggleOnDblClick, because
    // MouseDownAt has already toggled on the first. Quick clicks on the button thus count one by
    // one.
    if (hitInfo.Node &&
        (at.Contains(hiOnItemButton) ||
         (toggleOnDblClick && (at.Contains(hiOnItemLabel) || at.Contains(hiOnNormalIcon) ||
                               at.Contains(hiOnStateIcon))) ||
         (toggleOnDblClick && TreeOptions.SelectionOptions.Contains(toFullRowSelect))))
        ToggleExpansion(hitInfo.Node);
}

// Moves ---------------------------------------------------------------------------------------

void TCustomArborixTree::updateCursor(TArborixPoint p) {
    // The splitter cursor takes precedence over the hot-tracking one. AskCursor runs after both
    // choices, so it has the last word before the host shows the result.
    TArborixCursor cursor = crDefault;
    if (TreeOptions.MiscOptions.Contains(toNodeHeightResize)) {
        THitInfo hit;
        HitTest(p, true, hit);
        if (hit.Positions.Contains(hiOnItem) &&
            (hit.Positions.Contains(hiUpperSplitter) || hit.Positions.Contains(hiLowerSplitter))) {
            PArborixNode node =
                hit.Positions.Contains(hiUpperSplitter) ? GetPreviousVisible(hit.Node) : hit.Node;
            if (AskCanSplitterResizeNode(p, node, hit.Column))
                cursor = crVSplit;
        }
    }
    if (cursor == crDefault && TreeOptions.PaintOptions.Contains(toHotTrack) && HotNode)
        cursor = HotCursor;
    AskCursor(cursor);
    if (Host())
        Host()->ShowCursor(cursor);
}

// Turns tree coordinates into client coordinates, the reverse of the translation in HitTest. With
// m_offsetY at -200 and a header of 24, a top of 250 becomes 74.
void TCustomArborixTree::clientRubberBandRect(TArborixRect& r) const {
    const int32_t dx = -clientToTreeX(false);
    const int32_t dy = m_offsetY + headerBandHeight();
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

void TCustomArborixTree::MouseMove(TArborixPoint p, TShiftState /*shift*/) {
    updateCursor(p);
    // The first move after a press on a splitter starts the height drag. Hints, search, scrolling
    // and delayed expansion are stopped, since they could move rows or keep acting during the
    // drag.
    if (TreeStates().Contains(tsNodeHeightTrackPending)) {
        if (TreeStates().Contains(tsHint))
            CancelHint();
        if (HandleAllocated()) {
            Host()->KillTimer(ExpandTimer);
            Host()->KillTimer(ScrollTimer);
            Host()->KillTimer(SearchTimer);
        }
        forgetSearch();
        ChangeTreeStates({tsNodeHeightTracking}, {tsNodeHeightTrackPending, tsIncrementalSearching,
                                                  tsScrolling, tsScrollPending});
    }
    const int32_t rowY = p.Y - headerBandHeight();
    // A height drag, hot tracking and an active band are handled in this block and return. What
    // follows it deals with a press that has not yet become a band.
    if (!TreeStates().Contains(tsDrawSelPending)) {
        if (TreeStates().Contains(tsNodeHeightTracking)) {
            if (m_heightTrackNode &&
                AskNodeHeightTracking(m_heightTrackNode, m_heightTrackColumn, LiveShiftState(),
                                      m_heightTrackPoint, p)) {
                // Keeps the height at 1 or more, also before the unsigned conversion. With the
                // row's top at 100, the mouse at 137 gives 37 and the mouse at 90 gives 1.
                const int32_t y = std::max(p.Y, m_heightTrackPoint.Y + 1);
                SetNodeHeight(m_heightTrackNode, uint32_t(y - m_heightTrackPoint.Y));
                if (HandleAllocated())
                    Host()->UpdateWindow();
            }
            return;
        }
        if (AutoScrollAllowed())
            ArmAutoScroll(p);
        if (!RubberBandActive()) {
            TrackHotNode(p.X, p.Y);
        } else if (!TreeStates().Contains(tsScrolling) && UpdateRubberBand(p.X, rowY)) {
            // Copied before RubberBandSelect runs, because the union of the old and new band is
            // what needs repainting: one outline goes and the other appears.
            const TArborixRect before = m_oldRect;
            // True means rows changed their selection, which can affect rows outside the band, so
            // the whole tree is repainted. Otherwise the band's own area is enough.
            if (!RubberBandSelect(p.X, rowY)) {
                TArborixRect r = united(normalizedRect(before), normalizedRect(RubberBandRect));
                clientRubberBandRect(r);
                if (HandleAllocated())
                    Host()->InvalidateRect(&r);
            } else {
                Invalidate();
            }
            if (HandleAllocated())
                Host()->UpdateWindow();
        }
        return;
    }
    // A press that may start a rubber band.
    const TArborixPoint start{RubberBandRect.Left, RubberBandRect.Top};
    // The band is kept in tree coordinates, so it stays with the rows when the tree scrolls:
    // client x 50 at an offset of -300 is 350. It is not allowed to go below 0.
    const int32_t x = std::max(0, p.X - OffsetX());
    const int32_t y = std::max(0, rowY - OffsetY());
    if (x == RubberBandRect.Right && y == RubberBandRect.Bottom)
        return;
    m_oldRect = RubberBandRect;
    RubberBandRect.Right = x;
    RubberBandRect.Bottom = y;
    TArborixRect r = normalizedRect(RubberBandRect);
    clientRubberBandRect(r);
    if (HandleAllocated()) {
        Host()->InvalidateRect(&r);
        Host()->UpdateWindow();
    }
    // The band begins to select once the distance exceeds the threshold in one direction. With a
    // threshold of 4, a move of 4 is still a click and 5 starts the band.
    if (std::abs(x - start.X) <= DragThreshold() && std::abs(y - start.Y) <= DragThreshold())
        return;
    // The clearing that the press put off is done now, because the band builds a new selection.
    if (TreeStates().Contains(tsClearPending)) {
        ChangeTreeStates({}, {tsClearPending});
        ClearSelection();
    }
    ChangeTreeStates({tsDrawSelecting}, {tsDrawSelPending});
    if (Header().MainColumn() != FocusedColumn())
        StoreFocusedColumn(Header().MainColumn());
    // The whole band so far counts as new.
    m_oldRect = {start.X, start.Y, start.X, start.Y};
    // Rows the band already covers are selected at once, without waiting for the next move.
    if (RubberBandSelect(p.X, rowY))
        Invalidate();
}

void TCustomArborixTree::TrackHotNode(int32_t x, int32_t y) {
    THitInfo hit;
    HitTest({x, y}, true, hit);
    // Compares with m_hotColumn while it still holds the previous column, as it is updated further
    // down. A change of row or column hides the hint.
    if (ShowHint && (hit.Node != m_hintNode || hit.Column != m_hotColumn)) {
        if (Host())
            Host()->HideHint();
        m_hintNode = hit.Node;
    }
    const bool fullRow = TreeOptions.SelectionOptions.Contains(toFullRowSelect);
    PArborixNode candidate = nullptr;
    // Normally a row is hot only over its label or check box. With full-row selection the whole
    // row counts, provided a column was hit.
    if (hit.Positions.Contains(hiOnItemLabel) || hit.Positions.Contains(hiOnItemCheckbox) ||
        (fullRow && !hit.Positions.Contains(hiNowhere)))
        candidate = hit.Node;
    const bool repaintRows = TreeOptions.PaintOptions.Contains(toHotTrack) ||
                             TreeOptions.MiscOptions.Contains(toCheckSupport);
    bool changed = false;
    if (candidate != HotNode || hit.Column != m_hotColumn) {
        PArborixNode old = HotNode;
        // Sent while HotNode still names the old node, so code called from here reads the state
        // before the change.
        NotifyHotChange(old, candidate);
        if (repaintRows && old)
            InvalidateRow(old);
        changed = old != candidate;
        HotNode = candidate;
        m_hotColumn = hit.Column;
    }
    const bool buttonHot = hit.Positions.Contains(hiOnItemButtonExact) &&
                           TreeOptions.PaintOptions.Contains(toHotTrack);
    if (HotNode) {
        // Repaints when the node changed or when the mouse moved on or off the exact button within
        // the same row. Other moves cause no painting.
        if (buttonHot != HotNodeButtonHit || changed) {
            HotNodeButtonHit = buttonHot;
            InvalidateRow(HotNode);
        }
    } else {
        HotNodeButtonHit = false;
    }
}

void TCustomArborixTree::MouseEnter() {
    NotifyMouseEnter();
}

// No further moves arrive once the mouse is gone, so the hot row, the scrolling and the header's
// hot and pressed marks are reset here instead of in TrackHotNode.
void TCustomArborixTree::MouseLeave() {
    HintCellRect = {};
    if (HandleAllocated())
        Host()->KillTimer(ScrollTimer);
    ChangeTreeStates({}, {tsHint, tsScrolling, tsScrollPending});
    if (HotNode) {
        NotifyHotChange(HotNode, nullptr);
        if (TreeOptions.PaintOptions.Contains(toHotTrack) ||
            TreeOptions.MiscOptions.Contains(toCheckSupport))
            InvalidateRow(HotNode);
        HotNode = nullptr;
    }
    TArborixTreeColumns& columns = Header().Columns();
    columns.HotColumn = NoColumn;
    columns.PressedColumn = NoColumn;
    columns.PressedOnCheckBox = false;
    NotifyMouseLeave();
}

// Menus ---------------------------------------------------------------------------------------

bool TCustomArborixTree::ContextMenuRequested(TArborixPoint p) {
    // Dropping the deferred clearing keeps a multiple selection intact for the menu that is asked
    // for.
    ChangeTreeStates({}, {tsClearPending});
    return !Header().PointInHeader(p) && !TreeStates().Contains(tsPopupMenuShown);
}

void TCustomArborixTree::ShowNodePopup(PArborixNode node, TColumnIndex column, TArborixPoint p) {
    TPopupMenu* menu = FindPopupMenu(node, column, p);
    if (!menu)
        return;
    // Set before the host shows the menu, so ContextMenuRequested turns down a second request in
    // the meantime.
    ChangeTreeStates({tsPopupMenuShown}, {});
    if (Host())
        Host()->ShowPopupMenu(menu, Host()->ClientToScreen(p));
}

// Drag and drop -------------------------------------------------------------------------------

TDropMode TCustomArborixTree::DropModeAt(TArborixPoint p, const THitInfo& hitInfo,
                                         const TArborixRect& nodeRect) {
    if (!hitInfo.Node)
        return dmNowhere;
    const THitPositions& at = hitInfo.Positions;
    // Icons and label mean the node itself. Without toShowDropmark there is no mark between rows,
    // so the whole row counts as the node.
    if (at.Contains(hiOnNormalIcon) || at.Contains(hiOnStateIcon) || at.Contains(hiOnItemLabel) ||
        !TreeOptions.PaintOptions.Contains(toShowDropmark))
        return dmOnNode;
    // The row's middle divides above from below. For a row from 100 to 120, y 109 gives dmAbove
    // and 110 gives dmBelow.
    return (nodeRect.Top + nodeRect.Bottom) / 2 - p.Y > 0 ? dmAbove : dmBelow;
}

// Shared by entering, moving and leaving. It scrolls near the edges, finds the target and drop
// mode, repaints what changed and asks whether the drop is accepted. Scrolling comes first so that
// the hit test works on the final row positions.
bool TCustomArborixTree::dragOver(void* source, TDragState state, TArborixPoint p) {
    const TAutoScrollDirections directions = AutoScrollDirections(p);
    int32_t dx = 0;
    int32_t dy = 0;
    const int32_t clientHeight = ClientHeight();
    const int32_t clientWidth = ClientWidth();
    if (directions.Contains(adUp) && m_offsetY != 0)
        dy = std::min(clientHeight, m_scrollBarOptions.VerticalIncrement);
    // Offsets are 0 or negative, so the end is reached when the client height plus the scrolled
    // distance equals the range: 300 - (-700) = 1000.
    if (directions.Contains(adDown) && clientHeight - m_offsetY != m_vertRange)
        dy = -std::min(clientHeight, m_scrollBarOptions.VerticalIncrement);
    if (directions.Contains(adLeft) && m_offsetX != 0)
        dx = m_scrollBarOptions.HorizontalIncrement;
    if (directions.Contains(adRight) && clientWidth + m_offsetX != m_horzRange)
        dx = -m_scrollBarOptions.HorizontalIncrement;
    if (dx != 0 || dy != 0)
        SetScrollOffsets(m_offsetX + dx, m_offsetY + dy, AllScrollUpdateOptions);

    // The modifier keys are read live, while the buttons come from the states that MouseDown
    // recorded.
    TShiftState shift;
    const TShiftState live = LiveShiftState();
    if (live.Contains(ssShift))
        shift.Include(ssShift);
    if (live.Contains(ssCtrl))
        shift.Include(ssCtrl);
    if (TreeStates().Contains(tsLeftButtonDown))
        shift.Include(ssLeft);
    if (TreeStates().Contains(tsRightButtonDown))
        shift.Include(ssRight);
    if (TreeStates().Contains(tsMiddleButtonDown))
        shift.Include(ssMiddle);

    THitInfo hit;
    HitTest(p, true, hit);
    const TArborixRect nodeRect =
        hit.Node ? NodeDisplayRect(hit.Node, NoColumn, false) : TArborixRect{};
    const TDropMode mode = DropModeAt(p, hit, nodeRect);
    // Painting and the expand timer are touched only when the target or the mode changes, but
    // acceptance is asked on every call.
    if (hit.Node != DropTargetNode || mode != LastDropMode) {
        LastDropMode = mode;
        if (hit.Node == DropTargetNode) {
            if (HandleAllocated() && !isEmpty(nodeRect))
                Host()->InvalidateRect(&nodeRect);
        } else {
            // Entering another node stops the running timer, so the delay for automatic expansion
            // starts afresh there.
            if (HandleAllocated())
                Host()->KillTimer(ExpandTimer);
            PArborixNode old = DropTargetNode;
            DropTargetNode = hit.Node;
            if (FocusedColumn() < 0 && Header().MainColumn() >= 0)
                StoreFocusedColumn(Header().MainColumn());
            // The old target's rectangle joins the new one, so that its drop mark is erased in the
            // same repaint.
            TArborixRect r = old ? NodeDisplayRect(old, NoColumn, false) : TArborixRect{};
            if (DropTargetNode)
                r = united(r, nodeRect);
            if (HandleAllocated() && !isEmpty(r))
                Host()->InvalidateRect(&r);
            if (TreeOptions.AutoOptions.Contains(toAutoDropExpand) && DropTargetNode &&
                DropTargetNode->NodeStates.Contains(vsHasChildren) && HandleAllocated())
                Host()->SetTimer(ExpandTimer, AutoExpandDelay);
        }
    }
    if (HandleAllocated())
        Host()->UpdateWindow();
    return AskDragOver(source, shift, state, p, LastDropMode);
}

bool TCustomArborixTree::DragEnter(void* source, TArborixPoint p) {
    ChangeTreeStates({tsDragging}, {});
    const bool accept = dragOver(source, dsDragEnter, p);
    // Kept for DragDrop, which takes its target from here.
    m_savedDropTarget = DropTargetNode;
    return accept;
}

bool TCustomArborixTree::DragMove(void* source, TArborixPoint p) {
    ArmAutoScroll(p);
    const bool accept = dragOver(source, dsDragMove, p);
    m_savedDropTarget = DropTargetNode;
    return accept;
}

void TCustomArborixTree::DragLeave(void* source, TArborixPoint p) {
    // tsDragFinished takes over from tsDragging so that FinishDrag still knows the tree took part
    // in a drag that ended elsewhere.
    ChangeTreeStates({tsDragFinished}, {tsDragging});
    dragOver(source, dsDragLeave, p);
    // Has to follow dragOver, which may set a new target and start the expand timer even for a
    // leaving drag.
    StopAutoScroll();
    if (HandleAllocated())
        Host()->KillTimer(ExpandTimer);
    if (DropTargetNode)
        InvalidateRow(DropTargetNode);
    DropTargetNode = nullptr;
    m_savedDropTarget = nullptr;
}

void TCustomArborixTree::DragDrop(void* source, TArborixPoint p) {
    if (DropTargetNode)
        InvalidateRow(DropTargetNode);
    // Puts back the target last seen while dragging. The old row was invalidated just before, as
    // the two may differ.
    DropTargetNode = m_savedDropTarget;
    StopAutoScroll();
    if (HandleAllocated())
        Host()->KillTimer(ExpandTimer);
    TShiftState shift;
    const TShiftState live = LiveShiftState();
    if (live.Contains(ssShift))
        shift.Include(ssShift);
    if (live.Contains(ssCtrl))
        shift.Include(ssCtrl);
    // Runs while DropTargetNode is still set, so the receiver of the drop can read the target.
    NotifyDragDrop(source, shift, p, LastDropMode);
    if (DropTargetNode)
        InvalidateRow(DropTargetNode);
    DropTargetNode = nullptr;
    m_savedDropTarget = nullptr;
}

// The timer is stopped first, so it acts once per target. A node that is already expanded is left
// out, because toggling would collapse it.
void TCustomArborixTree::expandDropTarget() {
    if (HandleAllocated())
        Host()->KillTimer(ExpandTimer);
    PArborixNode target = DropTargetNode;
    if (target && target->NodeStates.Contains(vsHasChildren) &&
        !target->NodeStates.Contains(vsExpanded)) {
        ToggleExpansion(target);
        if (HandleAllocated())
            Host()->UpdateWindow();
    }
}

void TCustomArborixTree::DragStarted(bool withObject) {
    if (withObject)
        ChangeTreeStates({tsUserDragObject}, {});
}

// Supplies the button release that a drag keeps from the tree, so that MouseUp can clear the
// button state and finish what the press began. It does nothing if the tree took no part in a
// drag.
void TCustomArborixTree::FinishDrag() {
    // A copy from before the states are cleared, also used to find the button that began the drag.
    const TArborixTreeStates states = TreeStates();
    if (!states.Contains(tsDragging) && !states.Contains(tsDragFinished))
        return;
    ChangeTreeStates({}, {tsDragging, tsDragFinished, tsUserDragObject});
    // Without a host the point lies left of the tree, so the hit test reports no node and the
    // release clicks nothing.
    const TArborixPoint p = Host() ? Host()->CursorPos() : TArborixPoint{-1, -1};
    const TMouseButton button = states.Contains(tsRightButtonDown)    ? mbRight
                                : states.Contains(tsMiddleButtonDown) ? mbMiddle
                                                                      : mbLeft;
    MouseUp(button, p, {});
}
