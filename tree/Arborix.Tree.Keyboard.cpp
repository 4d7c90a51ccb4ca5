// Key presses: the navigation keys, the command keys and the Space check.
#include "Arborix.Keys.h"
#include "Arborix.Tree.h"

#include <algorithm>
#include <climits>

using namespace Arborix::Keys;

namespace {

// The lowest bit marks a check state as pressed. Clearing it before setting it makes the result
// the same for a state that is already pressed: 2 and 3 both give 3.
TCheckState pressedForm(TCheckState state) { return TCheckState((state & ~1u) | 1u); }
TCheckState releasedForm(TCheckState state) { return TCheckState(state & ~1u); }

bool anyModifier(TShiftState shift) {
    return shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt);
}

bool hasChildren(PArborixNode node) { return node->NodeStates.Contains(vsHasChildren); }

// Relies on the codes from vkPrior to vkDown being contiguous and covering the paging, Home, End
// and arrow keys that navigationKey handles.
bool isNavigationKey(uint16_t key) {
    return key == vkBack || key == vkTab || (key >= vkPrior && key <= vkDown);
}

} // namespace

// Withdraws a check begun with Space before its release. The node goes back to its released form
// and the pending new state is not applied, so pressing another key while Space is held drops the
// change.
void TCustomArborixTree::cancelKeyCheck() {
    if (!TreeStates().Contains(tsKeyCheckPending))
        return;
    ChangeTreeStates({}, {tsKeyCheckPending});
    PArborixNode node = m_pendingCheckNode;
    m_pendingCheckNode = nullptr;
    if (node) {
        node->CheckState = releasedForm(node->CheckState);
        RepaintNodeNow(node);
    }
}

// True is returned only together with tsIncrementalSearchPending, meaning the key is input for the
// incremental search. False covers both handled and ignored keys.
bool TCustomArborixTree::KeyDown(uint16_t key, TShiftState shift, char32_t typed) {
    // The key is tested again after AskKeyAction because that call can clear it to swallow the
    // key.
    if (key == 0 || !AskKeyAction(key, shift) || key == 0)
        return false;
    // Space is left out because a held key repeats, and the repeat would cancel the check that its
    // own first press began.
    if (key != vkSpace)
        cancelKeyCheck();
    if (isNavigationKey(key) && ChildCount(RootNode()) > 0) {
        // During a search Backspace belongs to the search text instead of moving the focus to the
        // parent.
        if (key == vkBack && TreeStates().Contains(tsIncrementalSearching)) {
            ChangeTreeStates({tsIncrementalSearchPending}, {});
            return true;
        }
        navigationKey(key, shift);
        return false;
    }
    return commandKey(key, shift, typed);
}

bool TCustomArborixTree::commandKey(uint16_t key, TShiftState shift, char32_t typed) {
    // The typed character is mapped to the numeric keypad code, so these signs work the same from
    // the main keyboard whatever key produces them.
    switch (typed) {
    case U'*': key = vkMultiply; break;
    case U'+': key = vkAdd; break;
    case U'-': key = vkSubtract; break;
    case U'/': key = vkDivide; break;
    default: break;
    }
    const bool ctrl = shift.Contains(ssCtrl);
    const bool searching = TreeStates().Contains(tsIncrementalSearching);
    const bool fullExpandKey =
        shift.Contains(ssShift) && !TreeOptions.MiscOptions.Contains(toReverseFullExpandHotKey);
    PArborixNode focused = FocusedNode();
    auto startSearch = [this] {
        ChangeTreeStates({tsIncrementalSearchPending}, {});
        return true;
    };
    switch (key) {
    case vkEscape:
        // Escape drops a rubber band that is pending or being drawn, and the repaint removes its
        // outline.
        if (RubberBandActive()) {
            ChangeTreeStates({}, {tsDrawSelPending, tsDrawSelecting});
            Invalidate();
        }
        return false;
    case vkSpace:
        if (TreeOptions.MiscOptions.Contains(toCheckSupport) && focused &&
            focused->CheckType != ctNone) {
            // The keyboard and the mouse share one pending node and state, so a second press must
            // wait until the first is finished. This also absorbs the repeats of a held Space.
            if (TreeStates().Contains(tsKeyCheckPending) ||
                TreeStates().Contains(tsMouseCheckPending) ||
                focused->NodeStates.Contains(vsDisabled))
                return false;
            TCheckState newState = NextCheckState(focused->CheckType, focused->CheckState);
            // Asked before anything changes. The node then merely shows its pressed form, while
            // the new state waits in m_pendingCheckState until KeyUp applies it.
            if (AskChecking(focused, newState)) {
                ChangeTreeStates({tsKeyCheckPending}, {});
                m_pendingCheckNode = focused;
                m_pendingCheckState = newState;
                focused->CheckState = pressedForm(focused->CheckState);
                RepaintNodeNow(focused);
            }
            return false;
        }
        return startSearch();
    case vkA:
        if (ctrl) {
            SelectAll(true);
            return false;
        }
        return startSearch();
    case vkApps: {
        const TColumnIndex column = FocusedColumn();
        // With no focused node there is no cell to place the menu at, so the point is passed as
        // (-1, -1).
        if (!focused) {
            ShowNodePopup(nullptr, column, {-1, -1});
            return false;
        }
        const TArborixRect r = NodeDisplayRect(focused, column, true);
        int32_t width = GetCellContentWidth(focused, column, MeasuringCanvas());
        const TArborixTreeColumns& columns = Header().Columns();
        // Limits the width to the column, so the menu opens over the visible part of long content.
        // With content of 300 in a column of 120 and r.Left 40, the menu is placed at x = 100.
        width = std::min(width, columns.ValidColumnIndex(column) ? columns[column].Width()
                                                                 : ClientWidth());
        ShowNodePopup(focused, column, {r.Left + width / 2, (r.Top + r.Bottom) / 2});
        return false;
    }
    case vkF1:
        helpKey();
        return false;
    case vkMultiply:
        // While a search runs, the four operator signs are text to look for and not commands.
        if (searching)
            return startSearch();
        if (focused)
            ExpandSubtree(focused);
        return false;
    case vkAdd:
        if (searching)
            return startSearch();
        if (ctrl) {
            if (fullExpandKey)
                ExpandSubtree(nullptr);
            else
                Header().FitColumnsToContent(smaUseColumnOption, -1, -1);
        } else if (focused && !Expanded(focused)) {
            ToggleExpansion(focused);
        }
        return false;
    case vkSubtract:
        if (searching)
            return startSearch();
        if (ctrl) {
            if (fullExpandKey)
                CollapseSubtree(nullptr);
            else
                Header().RestorePreviousWidths();
        } else if (focused && Expanded(focused)) {
            ToggleExpansion(focused);
        }
        return false;
    case vkDivide:
        if (searching)
            return startSearch();
        if (focused)
            CollapseSubtree(focused);
        return false;
    default:
        // Ctrl alone or Alt alone marks a shortcut. Both together pass, as AltGr produces that
        // pair when typing characters. Codes below 32 are not printable input.
        if (ctrl != shift.Contains(ssAlt) || key < 32)
            return false;
        return startSearch();
    }
}

// The switch moves the focus, scrolls or expands, and the part after it brings the selection in
// line by comparing the new focus with the old one. The old focus and the repaint decision must
// therefore be taken before the switch.
void TCustomArborixTree::navigationKey(uint16_t key, TShiftState shift) {
    const bool multi = TreeOptions.SelectionOptions.Contains(toMultiSelect);
    const bool grid = TreeOptions.MiscOptions.Contains(toGridExtensions);
    const bool extendedFocus = TreeOptions.SelectionOptions.Contains(toExtendedFocus);
    const bool shiftHeld = shift.Contains(ssShift);
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    const bool modifier = anyModifier(shift);
    // Paging, Home and End can pass over many rows, so the range between the old and new focus is
    // toggled at the end. The arrow keys adjust the selection row by row, except for Shift+Left,
    // which may set this flag later.
    bool extend = shiftHeld && multi &&
                  (key == vkPrior || key == vkNext || key == vkEnd || key == vkHome);
    // The count is read now, because a selection of several nodes may already be cleared by the
    // time the repaint is due.
    const bool repaint = extend || SelectedNodeCount() > 1;
    // The selection survives only with a modifier held in a multi-select tree, and not for
    // Backspace or Tab. With grid extensions that modifier has to include Shift.
    const bool clearSelection = !(modifier && multi && key != vkBack && key != vkTab &&
                                  (!grid || shiftHeld));
    PArborixNode old = FocusedNode();
    if (!old && modifier)
        old = GetFirstVisible();
    // KeyDown comes here only when the root has children, so the fallback to the first node gives
    // the order comparisons below an anchor to work with.
    if (!m_rangeAnchor) {
        m_rangeAnchor = GetFirstSelected();
        if (!m_rangeAnchor)
            m_rangeAnchor = GetFirst();
    }
    const bool rightToLeft = rightToLeftAlignment();
    const int32_t dir = rightToLeft ? -1 : 1;
    const int32_t clientHeight = ClientHeight();
    const int32_t clientWidth = ClientWidth();
    PArborixNode focused = FocusedNode();

    switch (key) {
    case vkBack:
        // A top-level node has the root as parent, and the root is not a row that can take the
        // focus.
        if (focused && focused->Parent != RootNode())
            SetFocusedNode(focused->Parent);
        break;
    case vkTab:
        if (extendedFocus && Header().Columns().Count() > 0)
            tabKey(shiftHeld);
        break;
    case vkPrior:
    case vkNext: {
        const bool up = key == vkPrior;
        // The modifiers choose what a page means: Ctrl+Shift scrolls sideways, Shift+Alt moves the
        // focused column, Ctrl scrolls vertically, and otherwise the focus moves. Scrolling
        // towards the start raises the offset, hence the plus sign for Page Up.
        if (ctrl && shiftHeld && !alt) {
            SetHorzOffset(HorzOffset() + (up ? clientWidth : -clientWidth));
        } else if (shiftHeld && alt && !ctrl) {
            pageColumn(up);
        } else if (ctrl) {
            SetVertOffset(VertOffset() + (up ? clientHeight : -clientHeight));
        } else if (!focused) {
            SetFocusedNode(up ? GetFirstVisible() : GetLastVisible());
        } else {
            PArborixNode current = focused;
            int64_t sum = 0;
            // Steps on while the heights passed still fit in the client area. With a height of 100
            // and rows of 20 the focus moves four rows in either direction, so the old row can
            // stay in view.
            for (;;) {
                PArborixNode step = up ? GetPreviousVisible(current) : GetNextVisible(current);
                if (!step || sum + NodeHeight(current) >= clientHeight)
                    break;
                if (up) {
                    current = step;
                    sum += NodeHeight(step);
                } else {
                    sum += NodeHeight(current);
                    current = step;
                }
            }
            SetFocusedNode(current);
        }
        break;
    }
    case vkHome:
    case vkEnd: {
        const bool toStart = (key == vkHome) != rightToLeft;
        PArborixNode target = toStart ? GetFirstVisible() : GetLastVisible();
        TArborixTreeColumns& columns = Header().Columns();
        TColumnIndex column = NoColumn;
        if (columns.Count() > 0) {
            column = toStart ? columns.GetFirstVisibleColumn() : columns.GetLastVisibleColumn();
            // Moves inward from the end column until a column is accepted. If none is, the focus
            // stays where it was and only the selection part after the switch runs.
            while (column >= 0 && !AskFocusChanging(focused, focused, FocusedColumn(), column))
                column = toStart ? columns.GetNextVisibleColumn(column)
                                 : columns.GetPreviousVisibleColumn(column);
            if (column < 0)
                break;
        }
        // Ctrl alone scrolls to the end of the tree without moving the focus, unless grid
        // extensions are on.
        if (ctrl && !shiftHeld && !alt && !grid) {
            ScrollIntoView(target, TreeOptions.SelectionOptions.Contains(toCenterScrollIntoView),
                           true);
            SetHorzOffset(key == vkHome && !rightToLeft ? 0 : INT32_MIN + 1);
        } else {
            // With grid extensions the plain key stays in the row and changes the column, and Ctrl
            // moves to the target row as well.
            if (!grid || ctrl)
                SetFocusedNode(target);
            if (grid && !TreeOptions.SelectionOptions.Contains(toFullRowSelect))
                SetFocusedColumn(column);
        }
        break;
    }
    case vkLeft:
    case vkRight: {
        const bool left = key == vkLeft;
        if (ctrl) {
            // In a right-to-left tree dir turns the step around, so Left subtracts from the offset
            // there and adds to it otherwise.
            const int32_t step = dir * Header().Columns().HorizontalScrollStep();
            SetHorzOffset(HorzOffset() + (left ? step : -step));
        } else if (extendedFocus && grid) {
            TArborixTreeColumns& columns = Header().Columns();
            const TColumnIndex focusedColumn = FocusedColumn();
            const TColumnIndex column = left ? columns.GetPreviousVisibleColumn(focusedColumn, true)
                                             : columns.GetNextVisibleColumn(focusedColumn, true);
            if (column >= 0)
                SetFocusedColumn(column);
        } else if (!focused) {
            SetFocusedNode(GetFirstVisible());
        } else if (left) {
            // The first press collapses an expanded node and the next one goes to its parent. A
            // modifier skips the collapse.
            if (Expanded(focused) && hasChildren(focused) && !modifier) {
                ToggleExpansion(focused);
            } else if (focused->Parent != RootNode()) {
                PArborixNode parent = focused->Parent;
                if (shiftHeld && multi) {
                    // From a later sibling the move to the parent passes other rows, so the range
                    // is toggled at the end. From the first child just one row is left behind, and
                    // it is deselected when the parent lies after the anchor, because the range is
                    // then shrinking.
                    if (focused != parent->FirstChild)
                        extend = true;
                    else if (CompareTreeOrder(parent, m_rangeAnchor) > 0)
                        RemoveNodeFromSelection(focused);
                }
                SetFocusedNode(parent);
            }
        } else {
            if (!Expanded(focused) && hasChildren(focused) && !modifier) {
                ToggleExpansion(focused);
            } else if (PArborixNode child = GetFirstVisibleChild(focused)) {
                if (shiftHeld && multi && CompareTreeOrder(child, m_rangeAnchor) < 0)
                    RemoveNodeFromSelection(focused);
                SetFocusedNode(child);
            }
        }
        break;
    }
    case vkUp:
    case vkDown: {
        const bool up = key == vkUp;
        if (ctrl) {
            const int32_t step = int32_t(DefaultNodeHeight());
            SetVertOffset(VertOffset() + (up ? step : -step));
            break;
        }
        PArborixNode next = focused ? (up ? GetPreviousVisible(focused) : GetNextVisible(focused))
                                    : (up ? GetLastVisible() : GetFirstVisible());
        if (next) {
            if (shiftHeld && multi && old) {
                // Moving back towards the anchor shrinks the range, so the row being left is
                // deselected. With the anchor on row 3 and the focus on row 6, Shift+Up deselects
                // row 6 and focuses row 5. Moving away from the anchor leaves the row selected.
                const int32_t order = CompareTreeOrder(old, m_rangeAnchor);
                if (up ? order > 0 : order < 0)
                    RemoveNodeFromSelection(focused);
            }
            if (FocusedColumn() < 0 && Header().MainColumn() >= 0)
                SetFocusedColumn(Header().MainColumn());
            SetFocusedNode(next);
        } else if (focused) {
            InvalidateRow(focused);
        }
        break;
    }
    default:
        break;
    }

    focused = FocusedNode();
    bool cleared = false;
    // When the focus did not move and one node is selected, clearing would be followed by adding
    // again, so both are skipped.
    if (clearSelection && !(focused == old && SelectedNodeCount() == 1)) {
        ClearSelection();
        cleared = true;
    }
    // The anchor follows the focus on unmodified keys and stays put while a modifier is held,
    // which lets a Shift range grow and shrink around it.
    if (!modifier && focused) {
        m_rangeAnchor = focused;
        m_selectedLevel = int32_t(LevelOf(focused));
    }
    if (focused) {
        // Toggling comes before the add below, so a newly focused node ends up selected whatever
        // the toggle did to it.
        if (extend && old)
            ToggleRange(old, focused);
        if (focused != old || cleared)
            AddNodeToSelection(focused);
    }
    if (repaint)
        Invalidate();
}

// Looks for the next cell that is focusable and accepted, going on to the neighbouring row when
// the columns run out. From the last column of one row, Tab continues at the first visible column
// of the next. At the end of the tree the focus stays unchanged.
void TCustomArborixTree::tabKey(bool backward) {
    TArborixTreeColumns& columns = Header().Columns();
    PArborixNode node = FocusedNode();
    TColumnIndex column = FocusedColumn();
    if (!node)
        return;
    for (;;) {
        column = backward ? columns.GetPreviousVisibleColumn(column)
                          : columns.GetNextVisibleColumn(column);
        if (column < 0) {
            node = backward ? GetPreviousVisible(node) : GetNextVisible(node);
            if (!node)
                return;
            column = backward ? columns.GetLastVisibleColumn() : columns.GetFirstVisibleColumn();
            if (column < 0)
                return;
        }
        if (Header().ColumnFocusable(column) &&
            AskFocusChanging(FocusedNode(), node, FocusedColumn(), column)) {
            FocusNodeAndColumn(node, column);
            return;
        }
    }
}

void TCustomArborixTree::pageColumn(bool left) {
    TArborixTreeColumns& columns = Header().Columns();
    TColumnIndex column = FocusedColumn();
    if (!columns.ValidColumnIndex(column)) {
        column = columns.GetFirstVisibleColumn();
    } else {
        // Counting starts with the fixed area, which takes up part of the client width. With a
        // client width of 400, a fixed area of 100 and columns of 120, the focus moves two
        // columns, since a third step would need 460.
        int64_t sum = columns.FixedAreaWidth();
        for (;;) {
            const TColumnIndex step = left ? columns.GetPreviousVisibleColumn(column)
                                           : columns.GetNextVisibleColumn(column);
            // Stops before a fixed column, as its width is already part of the sum.
            if (step < 0 || columns[step].Fixed() ||
                sum + columns[column].Width() >= ClientWidth())
                break;
            column = step;
            sum += columns[column].Width();
        }
    }
    if (column >= 0)
        SetFocusedColumn(column);
}

void TCustomArborixTree::helpKey() {
    if (!OnGetHelpContext)
        return;
    const TColumnIndex column = std::max<TColumnIndex>(FocusedColumn(), 0);
    // The first context that is not 0 wins: the handler's answer, then the tree's own, then that
    // of the host's parent.
    int32_t context = AskHelpContext(FocusedNode(), column);
    if (context == 0)
        context = HelpContext;
    if (context == 0 && Host())
        context = Host()->ParentHelpContext();
    if (context != 0 && Host())
        Host()->ShowHelp(context);
}

bool TCustomArborixTree::ExecuteEditAction(TEditAction action) {
    switch (action) {
    case edSelectAll:
        SelectAll(false);
        return true;
    case edDelete:
        DeleteSelection();
        return true;
    default:
        return false;
    }
}

void TCustomArborixTree::FocusFirstIfNone() {
    if (!FocusedNode())
        SetFocusedNode(GetFirstVisible());
}

void TCustomArborixTree::KeyUp(uint16_t key) {
    // Tabbing into the tree delivers the release of the key here, so a tree entered without a
    // focused node gets one.
    if (key == vkTab) {
        FocusFirstIfNone();
        return;
    }
    if (key != vkSpace || !TreeStates().Contains(tsKeyCheckPending))
        return;
    // The pending state and node are cleared first, so that code run from ApplyCheckClick finds no
    // check under way.
    ChangeTreeStates({}, {tsKeyCheckPending});
    PArborixNode node = m_pendingCheckNode;
    m_pendingCheckNode = nullptr;
    if (!node)
        return;
    node->CheckState = releasedForm(node->CheckState);
    // The change is applied only if the focus is still on the node where Space went down.
    // Otherwise the node just loses its pressed look.
    if (node == FocusedNode())
        ApplyCheckClick(node, m_pendingCheckState);
    RepaintNodeNow(node);
}
