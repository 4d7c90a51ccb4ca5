// The selection store (sorted by address, batch removals marked and compacted later), ranges,
// the rubber band and the focus.
#include "Arborix.Tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Entries are compared as integers, because the order of unrelated pointers under < is unspecified
// in C++.
uintptr_t addressOf(PArborixNode node) {
    return reinterpret_cast<uintptr_t>(node);
}

// The lowest bit of an entry says that its node was deselected. This relies on nodes lying at even
// addresses, where the bit is otherwise clear; setting it leaves the sort order intact. A marked
// entry must not be dereferenced.
bool isMarked(PArborixNode entry) {
    return (addressOf(entry) & 1) != 0;
}

PArborixNode marked(PArborixNode node) {
    return reinterpret_cast<PArborixNode>(addressOf(node) | 1);
}

// A band dragged up or to the left of its press point has its edges reversed, and the overlap
// tests need them in order.
TArborixRect normalized(const TArborixRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

} // namespace

// Store --------------------------------------------------------------------------------------

bool TCustomArborixTree::searchSelection(PArborixNode node, size_t& index) const {
    // On a miss, index is the place where the node would be inserted. A marked entry equals the
    // address plus 1, so the search can stop on it but the final comparison fails: a node that is
    // already marked counts as not found.
    const auto it = std::lower_bound(
        m_selection.begin(), m_selection.end(), node,
        [](PArborixNode entry, PArborixNode key) { return addressOf(entry) < addressOf(key); });
    index = size_t(it - m_selection.begin());
    return it != m_selection.end() && *it == node;
}

// All additions to the store go through here. On return, nodes holds just the accepted ones,
// sorted by address, so the caller's order is lost; false means that none was accepted. Repainting
// and reporting the change are left to the callers.
bool TCustomArborixTree::mergeIntoSelection(TNodeArray& nodes, bool ignoreConstraints) {
    const TArborixSelectionOptions options = TreeOptions.SelectionOptions;
    if (!ignoreConstraints && !nodes.empty() && nodes[0]) {
        // The first candidate sets the level or the anchor that the whole batch is then measured
        // against, and both stay set after this call.
        if (options.Contains(toLevelSelectConstraint) && m_selectedLevel == -1)
            m_selectedLevel = int32_t(LevelOf(nodes[0]));
        if (options.Contains(toSiblingSelectConstraint) && !m_rangeAnchor)
            m_rangeAnchor = nodes[0];
    }
    for (PArborixNode& node : nodes) {
        // A node already in the store is refused in every mode: a second entry would make the
        // store disagree with the nodes' flags.
        bool refused = !node || node == RootNode() || node->NodeStates.Contains(vsSelected);
        if (!refused && !ignoreConstraints) {
            refused = node->NodeStates.Contains(vsDisabled) ||
                      (options.Contains(toLevelSelectConstraint) &&
                       int32_t(LevelOf(node)) != m_selectedLevel) ||
                      (options.Contains(toSiblingSelectConstraint) &&
                       node->Parent != m_rangeAnchor->Parent);
        }
        if (refused) {
            node = nullptr;
            continue;
        }
        // With the flag set at once, a second copy of the same node later in the batch is refused
        // by the test above.
        node->NodeStates.Include(vsSelected);
        NotifyAddToSelection(node);
    }
    nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
    if (nodes.empty())
        return false;
    // Marked entries have to go first. A node that was deselected and is now selected again would
    // otherwise sit in the store twice, once marked and once plain.
    if (m_selectionMarked)
        CompactSelection();
    std::sort(nodes.begin(), nodes.end(),
              [](PArborixNode a, PArborixNode b) { return addressOf(a) < addressOf(b); });
    // Merge from the back: each new node moves the block of entries above it up in one go.
    size_t end = m_selection.size();
    m_selection.resize(end + nodes.size());
    // Take the store 10, 30, 50 and the new nodes 20, 40. For 40, at is 2: 50 moves from slot 2 to
    // 4 and 40 goes into slot 3. For 20, at is 1: 30 moves from slot 1 to 2 and 20 goes into slot
    // 1. Each search covers only the first end slots, which hold the old entries not yet passed.
    for (size_t i = nodes.size(); i-- > 0;) {
        const auto it = std::lower_bound(
            m_selection.begin(), m_selection.begin() + ptrdiff_t(end), nodes[i],
            [](PArborixNode entry, PArborixNode key) { return addressOf(entry) < addressOf(key); });
        const size_t at = size_t(it - m_selection.begin());
        if (end > at)
            std::memmove(&m_selection[at + i + 1], &m_selection[at], (end - at) * sizeof(void*));
        m_selection[at + i] = nodes[i];
        end = at;
    }
    m_selectionCount += uint32_t(nodes.size());
    return true;
}

void TCustomArborixTree::MergeIntoSelection(PArborixNode node) {
    TNodeArray one{node};
    mergeIntoSelection(one, false);
}

// Deselects without shifting the store: the entry stays in its slot with the mark, and
// CompactSelection drops it later. m_selectionCount falls at once, so until then it is smaller
// than the store. A node that is not selected is not found and nothing happens. The change is only
// advised here, not reported.
void TCustomArborixTree::markDeselected(PArborixNode node) {
    size_t index;
    if (!searchSelection(node, index))
        return;
    node->NodeStates.Exclude(vsSelected);
    m_selection[index] = marked(node);
    m_selectionMarked = true;
    --m_selectionCount;
    NotifyRemoveFromSelection(node);
    AdviseChange(node);
}

void TCustomArborixTree::CompactSelection() {
    if (!m_selectionMarked)
        return;
    // Removal keeps the order of the remaining entries, so the store stays sorted. The count needs
    // no correction, since marking has already lowered it.
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(), isMarked),
                      m_selection.end());
    m_selectionMarked = false;
}

void TCustomArborixTree::AddNodeToSelection(PArborixNode node) {
    TNodeArray one{node};
    if (!mergeIntoSelection(one, false))
        return;
    InvalidateRow(node);
    ReportChange(node);
}

bool TCustomArborixTree::AddNodesToSelection(TNodeArray& nodes, bool ignoreConstraints) {
    // The size before filtering decides how much is repainted: a batch of five repaints the whole
    // tree even if just one of its nodes is accepted.
    const size_t count = nodes.size();
    PArborixNode single = count == 1 ? nodes[0] : nullptr;
    if (!mergeIntoSelection(nodes, ignoreConstraints))
        return false;
    if (count == 1) {
        InvalidateRow(single);
        ReportChange(single);
    } else {
        Invalidate();
        ReportChange(nullptr);
    }
    return true;
}

void TCustomArborixTree::RemoveNodeFromSelection(PArborixNode node) {
    if (!Selected(node))
        return;
    size_t index;
    if (UpdateCount() > 0) {
        // Inside an update the entry is only marked; EndUpdate compacts once.
        markDeselected(node);
    } else {
        // Outside an update the entry is erased right away, so no mark is left behind, and the
        // change is reported instead of advised.
        node->NodeStates.Exclude(vsSelected);
        if (searchSelection(node, index)) {
            m_selection.erase(m_selection.begin() + ptrdiff_t(index));
            --m_selectionCount;
        }
        NotifyRemoveFromSelection(node);
        ReportChange(node);
    }
    if (m_selectionCount == 0) {
        // An empty selection takes a new anchor and, under the level constraint, a new level.
        m_rangeAnchor = nullptr;
        m_selectedLevel = -1;
    }
    // The successor is noted while the node still has its neighbours, so that
    // keepSomethingSelected can fall back on it once nothing is selected.
    if (m_selectionCount <= 1)
        RememberNextToSelect(node);
}

// Clears flags, store, anchor and level together, but neither repaints nor reports. ClearSelection
// adds both; SelectRange saves the anchor beforehand because it is lost here.
void TCustomArborixTree::emptySelection() {
    if (UpdateCount() > 0)
        CompactSelection();
    for (size_t i = m_selection.size(); i-- > 0;) {
        PArborixNode node = m_selection[i];
        // A marked entry has had its flag cleared and its removal notified already.
        if (isMarked(node))
            continue;
        node->NodeStates.Exclude(vsSelected);
        NotifyRemoveFromSelection(node);
    }
    m_rangeAnchor = nullptr;
    m_selectedLevel = -1;
    m_selection.clear();
    m_selectionCount = 0;
    m_selectionMarked = false;
    ChangeTreeStates({}, {tsClearPending});
}

void TCustomArborixTree::ClearSelection() {
    if (m_selectionCount == 0 || m_destroying) {
        // Marked leftovers of freed nodes must not outlive them; a tree going away forgets
        // its selection without events.
        m_selection.clear();
        m_selectionCount = 0;
        m_selectionMarked = false;
        return;
    }
    // The rows must be invalidated before the selection is emptied, because InvalidateSelection
    // recognises them by vsSelected.
    if (UpdateCount() == 0 && HandleAllocated() && VisibleRowCount() > 0)
        InvalidateSelection();
    emptySelection();
    ReportChange(nullptr);
}

void TCustomArborixTree::InvalidateSelection() {
    if (!HandleAllocated())
        return;
    int32_t rowTop = 0;
    PArborixNode node = NodeAtPosition(0, 0, true, rowTop);
    // Counting the selected rows ends the walk as soon as all have been met; if some are out of
    // view, it ends at the bottom of the client area.
    uint32_t met = 0;
    const int32_t bottom = ClientHeight();
    for (; node && met < m_selectionCount && rowTop < bottom;
         node = GetNextVisibleQuiet(node)) {
        if (node->NodeStates.Contains(vsSelected)) {
            InvalidateRow(node);
            ++met;
        }
        rowTop += node->NodeHeight;
    }
}

// Selection operations ---------------------------------------------------------------------------

void TCustomArborixTree::SetSelected(PArborixNode node, bool value) {
    // Asking for the state a node already has does nothing. In single selection this also avoids
    // clearing the selected node only to add it again.
    if (!node || node == RootNode() || Selected(node) == value)
        return;
    if (value) {
        // The first selected node becomes the anchor. Without toMultiSelect the old selection goes
        // first, and its anchor with it, which is why the anchor is checked again after the add.
        if (m_selectionCount == 0)
            m_rangeAnchor = node;
        else if (!TreeOptions.SelectionOptions.Contains(toMultiSelect))
            ClearSelection();
        AddNodeToSelection(node);
        TArborixTreeColumns& columns = Header().Columns();
        const TColumnIndex main = Header().MainColumn();
        const bool focusedShown = columns.ValidColumnIndex(m_focusedColumn) &&
                                  columns[m_focusedColumn].Visible();
        // Selecting a node also settles the focused column if the current one is invalid or
        // hidden: the main column if it is visible and takes the focus, otherwise the one
        // GetFirstVisibleColumn returns.
        if (!focusedShown && main > NoColumn) {
            const TArborixColumnOptions mainOptions = columns[main].Options();
            if (mainOptions.Contains(coVisible) && mainOptions.Contains(coAllowFocus))
                m_focusedColumn = main;
            else
                m_focusedColumn = columns.GetFirstVisibleColumn(true);
        }
        if (!m_rangeAnchor)
            m_rangeAnchor = node;
    } else {
        RemoveNodeFromSelection(node);
        if (m_selectionCount == 0)
            m_rangeAnchor = nullptr;
    }
    if (FullyShown(node) && !IsEffectivelyFiltered(node))
        InvalidateRow(node);
}

void TCustomArborixTree::ResetAnchor() {
    m_rangeAnchor = m_focusedNode;
    m_selectedLevel = -1;
}

// Selects the visible nodes between the two ends, both included, in either order. A start that is
// not fully shown moves to the visible node before it, or to the first visible one if there is
// none.
void TCustomArborixTree::SelectRange(PArborixNode fromNode, PArborixNode toNode,
                                     bool keepSelection) {
    m_tempNodeCache.clear();
    if (fromNode && !FullyShown(fromNode))
        fromNode = GetPreviousVisible(fromNode);
    if (!fromNode)
        fromNode = GetFirstVisible();
    // Emptying the selection clears the anchor, and the merge may set another one under the
    // sibling constraint. The old anchor is therefore held here and put back at the end if it is
    // selected.
    PArborixNode anchor = m_rangeAnchor;
    if (!keepSelection)
        emptySelection();
    if (!fromNode || !toNode)
        return;
    PArborixNode first = fromNode;
    PArborixNode last = toNode;
    // The walk only runs forward, so a range given from the seventh node to the third is walked
    // from the third to the seventh.
    if (CompareTreeOrder(first, last, true) > 0)
        std::swap(first, last);
    for (PArborixNode run = first; run; run = GetNextVisible(run)) {
        m_tempNodeCache.push_back(run);
        if (run == last)
            break;
    }
    AddNodesToSelection(m_tempNodeCache, false);
    m_tempNodeCache.clear();
    if (Selected(anchor))
        m_rangeAnchor = anchor;
}

void TCustomArborixTree::ToggleRange(PArborixNode fromNode, PArborixNode toNode) {
    if (!fromNode)
        fromNode = GetFirstChild(nullptr);
    if (fromNode && !FullyShown(fromNode))
        fromNode = GetPreviousVisible(fromNode);
    if (!fromNode || !toNode)
        return;
    const int32_t order = CompareTreeOrder(fromNode, toNode, true);
    if (order == 0)
        return;
    PArborixNode first = order < 0 ? fromNode : toNode;
    PArborixNode last = order < 0 ? toNode : fromNode;
    m_tempNodeCache.clear();
    // Selected nodes are marked on the spot and the others collected, so the store is compacted
    // once and merged into once, after the walk.
    const auto toggle = [this](PArborixNode node) {
        if (Selected(node))
            markDeselected(node);
        else
            m_tempNodeCache.push_back(node);
    };
    PArborixNode anchor = m_rangeAnchor;
    // An end node is toggled only if it lies beyond the anchor. With nodes A to D and the anchor
    // on A, the range A to D leaves A alone and toggles B, C and D. Without an anchor neither end
    // is toggled.
    if (anchor && CompareTreeOrder(first, anchor, true) < 0)
        toggle(first);
    for (PArborixNode run = GetNextVisible(first); run && run != last; run = GetNextVisible(run))
        toggle(run);
    if (anchor && CompareTreeOrder(last, anchor, true) > 0)
        toggle(last);
    CompactSelection();
    // An anchor inside the range may have been deselected by the walk. It is added back, unless it
    // already waits in the cache.
    if (anchor && !Selected(anchor) &&
        std::find(m_tempNodeCache.begin(), m_tempNodeCache.end(), anchor) == m_tempNodeCache.end())
        m_tempNodeCache.push_back(anchor);
    AddNodesToSelection(m_tempNodeCache, false);
    m_tempNodeCache.clear();
}

void TCustomArborixTree::DeselectRange(PArborixNode fromNode, PArborixNode toNode) {
    if (fromNode && !FullyShown(fromNode))
        fromNode = GetPreviousVisible(fromNode);
    if (!fromNode)
        fromNode = GetFirstChild(nullptr);
    if (!fromNode || !toNode)
        return;
    PArborixNode first = fromNode;
    PArborixNode last = toNode;
    if (CompareTreeOrder(first, last, true) > 0)
        std::swap(first, last);
    // markDeselected passes over nodes that are not selected, so comparing the counts tells
    // whether anything was removed.
    const uint32_t before = m_selectionCount;
    for (PArborixNode run = first; run; run = GetNextVisible(run)) {
        markDeselected(run);
        if (run == last)
            break;
    }
    CompactSelection();
    if (m_selectionCount != before) {
        Invalidate();
        // The marks only advised the change; it is owed now.
        ReportChange(nullptr);
    }
}

void TCustomArborixTree::SelectAll(bool shownOnly) {
    if (!TreeOptions.SelectionOptions.Contains(toMultiSelect))
        return;
    m_tempNodeCache.clear();
    if (shownOnly) {
        for (PArborixNode run = GetFirstVisible(); run; run = GetNextVisible(run))
            if (!Selected(run))
                m_tempNodeCache.push_back(run);
    } else {
        for (PArborixNode run = GetFirst(); run; run = GetNext(run))
            if (!Selected(run))
                m_tempNodeCache.push_back(run);
    }
    AddNodesToSelection(m_tempNodeCache, false);
    m_tempNodeCache.clear();
    Invalidate();
}

// The store is sorted by address, so tree order has to come from a walk over the nodes. The walk
// ends early once m_selectionCount nodes are found; with topmostOnly it may find fewer and then
// runs to the end of the tree.
TNodeArray TCustomArborixTree::GetSortedSelection(bool topmostOnly) {
    TNodeArray result;
    result.reserve(m_selectionCount);
    for (PArborixNode run = GetFirstQuiet(); run && result.size() < m_selectionCount;) {
        if (run->NodeStates.Contains(vsSelected)) {
            result.push_back(run);
            if (topmostOnly) {
                PArborixNode next = run;
                // Jumps over the subtree of a selected node. If A has the children A1 and A2 and
                // the next sibling B, a selected A leads straight to B. If only A2 is selected, it
                // has no next sibling, so the loop climbs to A and goes on with B as well.
                // Arriving at the root means that nothing follows.
                while (next != RootNode() && !next->NextSibling)
                    next = next->Parent;
                run = next == RootNode() ? nullptr : next->NextSibling;
                continue;
            }
        }
        run = GetNextQuiet(run);
    }
    return result;
}

void TCustomArborixTree::RememberNextToSelect(PArborixNode node) {
    if (!node || !TreeOptions.SelectionOptions.Contains(toAlwaysSelectNode))
        return;
    // The neighbour is sought in the order next sibling, previous sibling, parent. A lone
    // top-level node falls back to its first child, which is null if it has none.
    if (node->NextSibling)
        m_nextNodeToSelect = node->NextSibling;
    else if (node->PrevSibling)
        m_nextNodeToSelect = node->PrevSibling;
    else if (node->Parent != RootNode())
        m_nextNodeToSelect = node->Parent;
    else
        m_nextNodeToSelect = node->FirstChild;
}

void TCustomArborixTree::keepSomethingSelected() {
    if (!TreeOptions.SelectionOptions.Contains(toAlwaysSelectNode) || m_selectionCount > 0 ||
        m_destroying)
        return;
    // A remembered node is taken whether or not the control has the focus; the first visible node
    // only if it has. SetSelected ignores null, so a tree with no visible node stays unchanged.
    if (m_nextNodeToSelect)
        SetSelected(m_nextNodeToSelect, true);
    else if (ControlFocused())
        SetSelected(GetFirstVisible(), true);
}

void TCustomArborixTree::EnsureNodeSelected() {
    keepSomethingSelected();
}

void TCustomArborixTree::ReleaseNode(PArborixNode node) {
    if (node == m_nextNodeToSelect)
        m_nextNodeToSelect = nullptr;
    // Input state must not outlive its node.
    if (node == m_lastSearchHit)
        m_lastSearchHit = nullptr;
    if (node == m_pendingCheckNode)
        m_pendingCheckNode = nullptr;
    if (node == HotNode)
        HotNode = nullptr;
    if (node == m_hintNode)
        m_hintNode = nullptr;
    if (node == m_heightTrackNode) {
        // The tracking states are dropped along with the node, or tracking would go on with a null
        // node.
        m_heightTrackNode = nullptr;
        ChangeTreeStates({}, {tsNodeHeightTracking, tsNodeHeightTrackPending});
    }
    if (node == DropTargetNode)
        DropTargetNode = nullptr;
    if (node == m_savedDropTarget)
        m_savedDropTarget = nullptr;
    if (node == m_hintData.Node)
        m_hintData.Node = nullptr;
    // The base class gets the node last, when the fields above no longer point to it.
    TBaseArborixTree::ReleaseNode(node);
}

void TCustomArborixTree::NotifyCollapsed(PArborixNode node) {
    TBaseArborixTree::NotifyCollapsed(node);
    if (!TreeOptions.SelectionOptions.Contains(toAlwaysSelectNode))
        return;
    // If the collapse has hidden the first selected node, the selection moves up to its nearest
    // ancestor that is fully shown and not filtered out.
    PArborixNode first = GetFirstSelected();
    if (!first || FullyShown(first))
        return;
    PArborixNode ancestor = first->Parent;
    while (ancestor != RootNode() && (!FullyShown(ancestor) || IsEffectivelyFiltered(ancestor)))
        ancestor = ancestor->Parent;
    // The ancestor comes first so that, in multi-selection, the count goes from 1 to 2 and back to
    // 1 once it is accepted. Falling to 0 in between would reset the anchor and the level. In
    // single selection this call has already deselected first, and the next one does nothing.
    if (ancestor != RootNode())
        SetSelected(ancestor, true);
    SetSelected(first, false);
    keepSomethingSelected();
}

void TCustomArborixTree::ClickSelect(PArborixNode /*previousFocus*/, PArborixNode clicked,
                                     TShiftState shift, bool dragMayStart) {
    const bool ctrl = shift.Contains(ssCtrl);
    const bool shiftKey = shift.Contains(ssShift);
    if (ctrl && shiftKey) {
        SelectRange(m_rangeAnchor, clicked, true);
        Invalidate();
    } else if (ctrl) {
        // Under the sibling constraint the anchor supplies the parent that new nodes must share,
        // so a Ctrl click leaves it in place.
        if (!TreeOptions.SelectionOptions.Contains(toSiblingSelectConstraint))
            m_rangeAnchor = clicked;
        // While a drag may start, the selection is left as it is and only the state is set.
        if (dragMayStart) {
            ChangeTreeStates({tsToggleFocusedSelection}, {});
        } else if (Selected(clicked)) {
            RemoveNodeFromSelection(clicked);
        } else {
            AddNodeToSelection(clicked);
        }
        Invalidate();
    } else if (shiftKey) {
        if (!m_rangeAnchor)
            m_rangeAnchor = GetFirstChild(nullptr);
        if (!m_rangeAnchor)
            return;
        SelectRange(m_rangeAnchor, clicked, false);
        Invalidate();
    } else {
        // A plain click only adds the node here; other selected nodes stay selected.
        if (!Selected(clicked)) {
            AddNodeToSelection(clicked);
            InvalidateRow(clicked);
        }
        m_rangeAnchor = clicked;
    }
}

// Rubber band ------------------------------------------------------------------------------------

void TCustomArborixTree::BeginRubberBand(TArborixPoint p, TShiftState shift) {
    // The press point is stored in tree coordinates, so it stays on the same content when the view
    // scrolls. With OffsetY at -100, a press at Y = 30 becomes 130.
    const TArborixPoint at{std::max(0, p.X + clientToTreeX(false)), std::max(0, p.Y - OffsetY())};
    m_oldRect = {at.X, at.Y, at.X, at.Y};
    RubberBandRect = m_oldRect;
    m_drawSelShiftState = shift;
    ChangeTreeStates({tsDrawSelPending}, {});
}

bool TCustomArborixTree::UpdateRubberBand(int32_t x, int32_t y) {
    // BeginRubberBand sets only tsDrawSelPending, so the band does not move until tsDrawSelecting
    // is set.
    if (!TreeStates().Contains(tsDrawSelecting))
        return false;
    m_oldRect = RubberBandRect;
    // The root's own height is not part of the content. The larger of content and client size is
    // the limit: with 200 of content in a client area 500 high, the band can still reach down to
    // 500.
    const int32_t contentHeight = int32_t(RootNode()->SubtreeHeight) - RootNode()->NodeHeight;
    const int32_t maxX = std::max(ClientWidth(), HorizontalContentWidth());
    const int32_t maxY = std::max(ClientHeight(), contentHeight);
    // Only Right and Bottom follow the pointer. Left and Top keep the press point, so the
    // rectangle may be reversed until RubberBandSelect normalizes it.
    RubberBandRect.Right = std::min(std::max(0, x + clientToTreeX(false)), maxX);
    RubberBandRect.Bottom = std::min(std::max(0, y - OffsetY()), maxY);
    return !(m_oldRect == RubberBandRect);
}

bool TCustomArborixTree::nodeInRubberBand(PArborixNode node, const TArborixRect& rect,
                                          int32_t rowTop) {
    // A rectangle without area (the press point) covers nothing.
    if (rect.Left == rect.Right || rect.Top == rect.Bottom)
        return false;
    // A row that merely touches the band is outside: one from 40 to 60 is not hit by a band that
    // starts at 60.
    if (rowTop >= rect.Bottom || rowTop + int32_t(node->NodeHeight) <= rect.Top)
        return false;
    TArborixTreeColumns& columns = Header().Columns();
    const TColumnIndex main = Header().MainColumn();
    const bool hasColumns = main > NoColumn;
    const int32_t areaLeft = hasColumns ? columns[main].LeftOffset() : 0;
    int32_t areaRight = hasColumns ? areaLeft + columns[main].Width() : ClientWidth();
    // A right-to-left main column is walked mirrored: content runs from its right edge, and
    // its alignment, read from that edge, stays as it is.
    const bool rightToLeft = hasColumns && columns[main].BiDiMode != bdLeftToRight;
    TArborixRect band = rect;
    if (rightToLeft) {
        // Mirroring swaps the two edges, so Left comes from Right and the order is kept. In an
        // area from 100 to 300, a band from 250 to 280 becomes 120 to 150.
        band.Left = areaLeft + areaRight - rect.Right;
        band.Right = areaLeft + areaRight - rect.Left;
    }
    uint32_t level = LevelOf(node);
    if (TreeOptions.PaintOptions.Contains(toShowRoot))
        ++level;
    int32_t contentStart = areaLeft + int32_t(Margin) + int32_t(Indent * level);
    if (TreeOptions.MiscOptions.Contains(toCheckSupport) && node->CheckType != ctNone)
        contentStart += CheckBoxSize() + 2;
    contentStart += imageExtent(node, ikNormal, main) + imageExtent(node, ikState, main);
    const TArborixSelectionOptions options = TreeOptions.SelectionOptions;
    // In these modes anything right of the content start counts, so the text need not be measured.
    // The second test uses the unmirrored rect, because it concerns the whole set of columns and
    // not the main one.
    if (options.Contains(toFullRowSelect) || options.Contains(toSimpleDrawSelection))
        return contentStart < band.Right &&
               (!hasColumns || rect.Left < columns.VisibleColumnsExtent());
    TAlignment alignment = hasColumns ? columns[main].Alignment : Alignment();
    // Empty cells after the main column lend it their width; the first column that is not empty or
    // runs right to left ends the span.
    if (hasColumns && !rightToLeft && TreeOptions.AutoOptions.Contains(toAutoSpanColumns)) {
        for (TColumnIndex next = columns.GetNextVisibleColumn(main);
             next > NoColumn && columns[next].BiDiMode == bdLeftToRight && IsCellEmpty(node, next);
             next = columns.GetNextVisibleColumn(next))
            areaRight += columns[next].Width();
    }
    int32_t spanLeft = contentStart;
    int32_t spanRight = areaRight;
    // Measuring is skipped where it cannot matter: with left-aligned text and a band that begins
    // before the content, only the start of the text decides.
    if (alignment != taLeftJustify || band.Left >= contentStart) {
        const int32_t width = GetCellContentWidth(node, main, MeasuringCanvas());
        // Text as wide as its space or wider fills all of it. Otherwise, with content from 20 to
        // 120 and a width of 40, the text spans 20 to 60 left-aligned, 50 to 90 centred and 80 to
        // 120 right-aligned.
        if (width < areaRight - contentStart) {
            if (alignment == taLeftJustify) {
                spanRight = contentStart + width;
            } else if (alignment == taCenter) {
                spanLeft = contentStart + (areaRight - contentStart - width) / 2;
                spanRight = spanLeft + width;
            } else {
                spanLeft = areaRight - width;
            }
        }
    }
    return spanLeft <= band.Right && spanRight > band.Left;
}

// Compares each row with the band before and after the last move and acts only on rows that
// crossed its edge. Those rows flip with Ctrl held; without it, entering selects and leaving
// deselects.
bool TCustomArborixTree::RubberBandSelect(int32_t /*x*/, int32_t /*y*/) {
    if (RootNodeCount() == 0 || !TreeStates().Contains(tsDrawSelecting))
        return false;
    const TArborixRect oldRect = normalized(m_oldRect);
    const TArborixRect newRect = normalized(RubberBandRect);
    m_tempNodeCache.clear();
    const bool toggle = m_drawSelShiftState.Contains(ssCtrl);
    // The walk covers both rectangles, since a shrinking band must still reach the rows it has
    // just left.
    const int32_t bottom = std::max(oldRect.Bottom, newRect.Bottom);
    int32_t rowTop = 0;
    PArborixNode node =
        NodeAtPosition(0, std::min(oldRect.Top, newRect.Top), false, rowTop);
    bool changed = false;
    for (; node && rowTop <= bottom; node = GetNextVisibleQuiet(node)) {
        const bool inOld = nodeInRubberBand(node, oldRect, rowTop);
        const bool inNew = nodeInRubberBand(node, newRect, rowTop);
        // Moves on to the next row before the continue below; a skipped row would otherwise shift
        // the positions of all that follow.
        rowTop += node->NodeHeight;
        if (inOld == inNew)
            continue;
        changed = true;
        if (toggle ? Selected(node) : !inNew)
            markDeselected(node);
        else
            m_tempNodeCache.push_back(node);
    }
    if (changed) {
        CompactSelection();
        AddNodesToSelection(m_tempNodeCache, false);
        m_tempNodeCache.clear();
    }
    // Marking only advises the change, and AddNodesToSelection reports nothing when it accepts no
    // node, so a band that only deselects is reported here.
    ReportChange(nullptr);
    return changed;
}

// Focus ----------------------------------------------------------------------------------------

void TCustomArborixTree::MoveFocus(PArborixNode node, bool askFirst) {
    if (node == RootNode())
        node = nullptr;
    if (node != m_focusedNode) {
        if (askFirst &&
            !AskFocusChanging(m_focusedNode, node, m_focusedColumn, m_focusedColumn))
            return;
        PArborixNode old = m_focusedNode;
        if (old) {
            // Under toAutoExpand the old node is collapsed only when the focus goes to one of its
            // siblings; a move to its own child must not hide that child.
            if (TreeOptions.AutoOptions.Contains(toAutoExpand) && node &&
                node->Parent == old->Parent && old->NodeStates.Contains(vsExpanded))
                SetExpanded(old, false);
            else
                InvalidateRow(old);
        }
        m_focusedNode = node;
    }
    if (m_focusedNode) {
        TArborixTreeColumns& columns = Header().Columns();
        if (columns.Count() > 0 && !columns.ValidColumnIndex(m_focusedColumn))
            m_focusedColumn = Header().MainColumn();
        if (TreeOptions.AutoOptions.Contains(toAutoExpand) &&
            !m_focusedNode->NodeStates.Contains(vsExpanded))
            SetExpanded(m_focusedNode, true);
        InvalidateRow(m_focusedNode);
        if (UpdateCount() == 0) {
            const TArborixTreeStates states = TreeStates();
            const bool buttonDown = states.Contains(tsLeftButtonDown) ||
                                    states.Contains(tsMiddleButtonDown) ||
                                    states.Contains(tsRightButtonDown);
            const TArborixSelectionOptions options = TreeOptions.SelectionOptions;
            // Centring is held back while a mouse button is down, so the clicked row does not jump
            // away from under the pointer.
            ScrollIntoView(m_focusedNode, options.Contains(toCenterScrollIntoView) && !buttonDown,
                           !options.Contains(toFullRowSelect));
        }
    }
    // With nothing selected, the focused node becomes the start of the next range.
    if (m_selectionCount == 0)
        ResetAnchor();
}

void TCustomArborixTree::SetFocusedNode(PArborixNode node) {
    PArborixNode old = m_focusedNode;
    MoveFocus(node, true);
    if (m_focusedNode != old)
        NotifyFocusChanged(m_focusedNode, m_focusedColumn);
}

void TCustomArborixTree::SetFocusedColumn(TColumnIndex value) {
    if (value == m_focusedColumn)
        return;
    // The question comes before any change, so a refusal leaves nothing to undo.
    if (!AskFocusChanging(m_focusedNode, m_focusedNode, m_focusedColumn, value))
        return;
    Invalidate();
    m_focusedColumn = value;
    if (m_focusedNode) {
        ScrollIntoView(m_focusedNode,
                       TreeOptions.SelectionOptions.Contains(toCenterScrollIntoView), true);
        InvalidateRow(m_focusedNode);
    }
    NotifyFocusChanged(m_focusedNode, value);
}

void TCustomArborixTree::FocusNodeAndColumn(PArborixNode node, TColumnIndex column) {
    // ColumnFocusable is asked first, so the column list is indexed only for a column it accepts.
    // Otherwise the focused column is kept and only the node changes.
    if (!Header().ColumnFocusable(column) ||
        !Header().Columns()[column].Options().Contains(coVisible))
        column = m_focusedColumn;
    const TColumnIndex oldColumn = m_focusedColumn;
    PArborixNode oldNode = m_focusedNode;
    // The column is set before the move so that MoveFocus scrolls and repaints with the new column
    // in place.
    m_focusedColumn = column;
    MoveFocus(node, true);
    // A focus that did not arrive at the requested node means a refusal, so the old column is put
    // back and nothing is notified. The root is treated as null, just as MoveFocus treats it.
    if (m_focusedNode != (node == RootNode() ? nullptr : node)) {
        m_focusedColumn = oldColumn;
        return;
    }
    if (oldNode != m_focusedNode || oldColumn != m_focusedColumn)
        NotifyFocusChanged(m_focusedNode, m_focusedColumn);
}
