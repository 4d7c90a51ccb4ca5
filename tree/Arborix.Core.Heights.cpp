// Expansion, filtering, row heights and the position cache.
#include "Arborix.Core.h"

#include <algorithm>

// Keeps three derived figures in step while nodes open, close, get filtered or change height: the
// SubtreeHeight sums, m_visibleCount and the position cache. A change first calls StopValidation
// to halt a cache build, then edits flags, heights and the count, then marks the cache stale with
// InvalidatePositionCache; outside an update bracket it may also ask for a new one through
// RequestPositionCache. BuildPositionCache samples one row per CacheThreshold visible rows, and
// NodeAtPosition starts at such a sample and walks the remaining rows. Without a usable cache it
// walks from the first row.
bool TBaseArborixTree::Expanded(PArborixNode node) const {
    return node && node->NodeStates.Contains(vsExpanded);
}

void TBaseArborixTree::SetExpanded(PArborixNode node, bool value) {
    if (!node || node == m_root || node->NodeStates.Contains(vsExpanded) == value)
        return;
    // The guard above has ruled out an equal state, so a toggle is the same as setting the value.
    // A veto in AskExpanding or AskCollapsing leaves the node as it was, and the caller is not
    // told.
    ToggleExpansion(node);
}

void TBaseArborixTree::collapseNode(PArborixNode node, bool& changed) {
    // A refusal leaves changed false, which makes ToggleExpansion skip the cache and repaint work.
    if (!AskCollapsing(node))
        return;
    AnimateToggle(node, int64_t(node->SubtreeHeight) - ShownOwnHeight(node), false,
                  m_updateCount == 0 && !m_states.Contains(tsCollapsing));
    // Counted while vsExpanded is still set, because VisibleRowsBelow returns 0 for a collapsed
    // node. Under a collapsed ancestor the rows were not part of m_visibleCount, so nothing is
    // taken off.
    const uint32_t rows = FullyShown(node) ? VisibleRowsBelow(node) : 0;
    // With false the call gets the height the node ends up with, its own row; expandNode passes a
    // difference together with true.
    AddToSubtreeHeights(node, ShownOwnHeight(node), false);
    m_visibleCount -= rows;
    node->NodeStates.Exclude(vsExpanded);
    NotifyCollapsed(node);
    if (TreeOptions.AutoOptions.Contains(toAutoFreeOnCollapse) && node->ChildCount > 0) {
        RemoveAllChildren(node, false);
        // The children are gone but can be created again: vsHasChildren with a ChildCount of 0 is
        // what makes expandNode call InitializeChildren the next time.
        node->NodeStates.Include(vsHasChildren);
        node->NodeStates.Exclude(vsAllChildrenHidden);
    }
    changed = true;
}

void TBaseArborixTree::expandNode(PArborixNode node, bool& changed) {
    if (!AskExpanding(node))
        return;
    // The node comes first, since initialising it may decide whether it has children at all; the
    // next step reads that flag.
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    if (node->NodeStates.Contains(vsHasChildren) && node->ChildCount == 0)
        InitializeChildren(node);
    int64_t heightDelta = 0;
    for (PArborixNode child = node->FirstChild; child; child = child->NextSibling) {
        if (!child->NodeStates.Contains(vsVisible))
            continue;
        // Measured before its SubtreeHeight is read, so the sum contains the final row height. Two
        // visible children with subtree heights of 18 and 60 give a heightDelta of 78; a child
        // without vsVisible adds nothing.
        MeasureNodeOnce(m_measuringFacade, child);
        heightDelta += child->SubtreeHeight;
    }
    AnimateToggle(node, heightDelta, true,
                  m_updateCount == 0 && !m_states.Contains(tsExpanding) &&
                      !m_states.Contains(tsPainting));
    if (TreeOptions.AutoOptions.Contains(toAutoSort))
        Sort(node, HeaderSortColumn(), HeaderSortDirection(), false);
    // Has to be set before VisibleRowsBelow runs below, which would otherwise report 0 rows.
    node->NodeStates.Include(vsExpanded);
    AddToSubtreeHeights(node, heightDelta, true);
    // Inside a collapsed ancestor the new rows stay uncounted. They enter m_visibleCount when that
    // ancestor opens, because VisibleRowsBelow descends through expanded children.
    if (FullyShown(node))
        m_visibleCount += VisibleRowsBelow(node);
    NotifyExpanded(node);
    changed = true;
}

void TBaseArborixTree::ToggleExpansion(PArborixNode node) {
    // vsToggling turns away a nested call for the same node, for instance from an event handler
    // that runs during the toggle.
    if (!node || node == m_root || node->NodeStates.Contains(vsToggling) ||
        node->NodeStates.Contains(vsDeleting))
        return;
    StopValidation();
    // Toggling one node can lead to toggling another, so just the outermost call enters and leaves
    // tsToggling.
    const bool wasToggling = m_states.Contains(tsToggling);
    if (!wasToggling)
        ChangeTreeStates({tsToggling}, {});
    node->NodeStates.Include(vsToggling);
    bool changed = false;
    try {
        if (node->NodeStates.Contains(vsExpanded))
            collapseNode(node, changed);
        else
            expandNode(node, changed);
    } catch (...) {
        // An exception must not leave the flags behind: with vsToggling still set the guard at the
        // top would reject later toggles of this node.
        node->NodeStates.Exclude(vsToggling);
        if (!wasToggling)
            ChangeTreeStates({}, {tsToggling});
        throw;
    }
    node->NodeStates.Exclude(vsToggling);
    if (!wasToggling)
        ChangeTreeStates({}, {tsToggling});
    if (!changed)
        return;
    // Marks the cache as needing validation, a state RequestPositionCache checks before it queues
    // a build.
    InvalidatePositionCache();
    // Inside an update bracket the cache request, the scroll bars and the painting are left out,
    // so a full expand does not repeat them per node.
    if (m_updateCount > 0) {
        UpdateVerticalRange();
        return;
    }
    RequestPositionCache();
    if (node->ChildCount > 0) {
        UpdateVerticalRange();
        UpdateScrollBars(true);
        if (!m_states.Contains(tsExpanding) && !m_states.Contains(tsPainting)) {
            if (TreeOptions.PaintOptions.Contains(toChildrenAbove))
                ChildrenAboveToggled(node);
            else if (node->NodeStates.Contains(vsExpanded) &&
                     TreeOptions.AutoOptions.Contains(toAutoScrollOnExpand))
                ScrollExpandedIntoView(node);
            else
                Invalidate();
        }
    } else {
        // No rows appeared or vanished below a node without children, so repainting its own row is
        // enough.
        InvalidateNode(node);
    }
}

// Runs a full expand or collapse inside an update bracket with State entered.
void TBaseArborixTree::inFullToggle(TArborixTreeState state, const std::function<void()>& walk) {
    // The state is entered before the bracket and left after EndUpdate, on the normal and the
    // exception path alike, so EndUpdate still runs with it set. ToggleExpansion and the animation
    // conditions read this state.
    ChangeTreeStates({state}, {});
    BeginUpdate();
    try {
        walk();
    } catch (...) {
        EndUpdate();
        ChangeTreeStates({}, {state});
        throw;
    }
    EndUpdate();
    ChangeTreeStates({}, {state});
}

void TBaseArborixTree::ExpandSubtree(PArborixNode node) {
    if (m_root->SubtreeCount < 2)
        return;
    inFullToggle(tsExpanding, [this, node] {
        PArborixNode stop = nullptr;
        PArborixNode run = node;
        if (node) {
            // Finds the first node behind the subtree by climbing until a next sibling exists.
            // With siblings A and B under P, the walk for A stops at B, and the walk for B stops
            // at P's next sibling. Reaching the root means the subtree is the last one, and a null
            // stop lets the walk run to the end of the tree.
            PArborixNode up = node;
            while (up != m_root && !up->NextSibling)
                up = up->Parent;
            stop = up == m_root ? nullptr : up->NextSibling;
            if (!node->NodeStates.Contains(vsInitialized))
                InitializeNode(node);
        } else {
            run = GetFirst();
        }
        // GetNext runs after the toggle, so it descends into children that the expansion has just
        // created.
        for (; run && run != stop; run = GetNext(run))
            if (!run->NodeStates.Contains(vsExpanded))
                ToggleExpansion(run);
    });
}

void TBaseArborixTree::CollapseSubtree(PArborixNode node) {
    if (m_root->SubtreeCount < 2)
        return;
    inFullToggle(tsCollapsing, [this, node] {
        // Goes backwards so that descendants close before their parents. With toAutoFreeOnCollapse
        // a collapse deletes the children of run, which the walk has already passed, while run
        // itself survives to give the next step. A null node covers the whole tree.
        for (PArborixNode run = GetLastVisibleQuiet(node, false, true); run && run != node;
             run = GetPreviousQuiet(run))
            if (run->NodeStates.Contains(vsExpanded) && run->ChildCount > 0)
                ToggleExpansion(run);
        // The loop ends on reaching node, which is therefore closed last.
        if (node && node->NodeStates.Contains(vsExpanded) && node->ChildCount > 0)
            ToggleExpansion(node);
    });
}

bool TBaseArborixTree::IsFiltered(PArborixNode node) const {
    return node && node->NodeStates.Contains(vsFiltered);
}

void TBaseArborixTree::SetIsFiltered(PArborixNode node, bool value) {
    if (!node || node == m_root)
        return;
    // Initialisation may change the node's flags, so it comes before the comparison with value.
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    if (node->NodeStates.Contains(vsFiltered) == value)
        return;
    StopValidation();
    // Measured before the flag changes, so the measurement's own upkeep sees the old state.
    const uint32_t height = NodeHeight(node);
    const uint32_t oldCount = m_visibleCount;
    // When filtered nodes are shown they keep their row, and neither the heights nor the row count
    // may change.
    const bool hides = !TreeOptions.PaintOptions.Contains(toShowFilteredNodes);
    if (value) {
        node->NodeStates.Include(vsFiltered);
        if (hides) {
            // Takes away the node's own height alone. Filtering hides one row, not the subtree,
            // which is also why the count drops by exactly one.
            AddToSubtreeHeights(node, -int64_t(height), true);
            // FullyShown does not look at vsFiltered, so it answers the same before and after the
            // flag changes and both branches stay symmetrical.
            if (FullyShown(node))
                --m_visibleCount;
        }
        hiddenChildrenChanged(node->Parent);
    } else {
        node->NodeStates.Exclude(vsFiltered);
        if (hides) {
            AddToSubtreeHeights(node, height, true);
            if (FullyShown(node))
                ++m_visibleCount;
        }
        // One visible child is enough to clear the parent's flag, with no need to scan its
        // siblings. The other direction needs hiddenChildrenChanged, since the remaining children
        // decide there.
        if (node->NodeStates.Contains(vsVisible) && node->Parent != m_root)
            node->Parent->NodeStates.Exclude(vsAllChildrenHidden);
    }
    InvalidatePositionCache();
    if (oldCount != m_visibleCount && m_updateCount == 0) {
        RequestPositionCache();
        UpdateScrollBars(true);
        Invalidate();
    }
}

uint32_t TBaseArborixTree::VisibleRowsBelow(PArborixNode node) const {
    if (!node->NodeStates.Contains(vsExpanded))
        return 0;
    // Node's own row is not included. A filtered child loses its row but its descendants still
    // count, whereas a child without vsVisible drops out with its whole subtree. For example, a
    // shown child, a filtered expanded child with two shown children and an invisible child give 1
    // + 2 + 0 = 3 rows.
    uint32_t rows = 0;
    for (PArborixNode child = node->FirstChild; child; child = child->NextSibling)
        if (child->NodeStates.Contains(vsVisible))
            rows += VisibleRowsBelow(child) + (IsEffectivelyVisible(child) ? 1 : 0);
    return rows;
}

void TBaseArborixTree::UpdateHiddenChildren(PArborixNode node) {
    bool hidden;
    if (node->ChildCount > 0) {
        hidden = true;
        for (PArborixNode child = node->FirstChild; child && hidden; child = child->NextSibling)
            hidden = !IsEffectivelyVisible(child);
    } else {
        // Children that are announced but not yet created count as not hidden; a true leaf counts
        // as hidden.
        hidden = !node->NodeStates.Contains(vsHasChildren);
    }
    if (hidden)
        node->NodeStates.Include(vsAllChildrenHidden);
    else
        node->NodeStates.Exclude(vsAllChildrenHidden);
}

void TBaseArborixTree::UpdateHiddenChildrenEverywhere() {
    // The quiet walk leaves uninitialised nodes alone. Since IsEffectivelyVisible depends on
    // toShowFilteredNodes, that option affects the result for the whole tree.
    for (PArborixNode run = GetFirstQuiet(); run; run = GetNextQuiet(run))
        UpdateHiddenChildren(run);
}

// Heights
// ------------------------------------------------------------------------------------------

uint32_t TBaseArborixTree::NodeHeight(PArborixNode node) {
    if (!node || node == m_root)
        return 0;
    // In variable-height mode asking for a height may initialise and measure the node. A node
    // being deleted is spared this and reports its stored height.
    if (TreeOptions.MiscOptions.Contains(toVariableNodeHeight) &&
        !node->NodeStates.Contains(vsDeleting)) {
        if (!node->NodeStates.Contains(vsInitialized))
            InitializeNode(node);
        MeasureNodeOnce(m_measuringFacade, node);
    }
    return node->NodeHeight;
}

void TBaseArborixTree::MeasureNodeOnce(TGlimraDrawingCanvas& canvas, PArborixNode node) {
    // Off the GUI thread the measured flag stays clear, so a later call on the GUI thread still
    // measures the node.
    if (node->NodeStates.Contains(vsHeightMeasured) || (m_host && !m_host->IsGuiThread()))
        return;
    // Set before the owner is asked, so a handler that reads NodeHeight for this node gets the
    // stored value instead of starting another measurement.
    node->NodeStates.Include(vsHeightMeasured);
    if (!TreeOptions.MiscOptions.Contains(toVariableNodeHeight))
        return;
    int32_t height = node->NodeHeight;
    AskMeasureItem(canvas, node, height);
    // NodeHeight holds 16 bits. The clamp runs on the signed value, so an answer of -5 becomes 0
    // and does not wrap to a huge number.
    SetNodeHeight(node, uint32_t(std::clamp(height, 0, 0xFFFF)));
}

void TBaseArborixTree::SetNodeHeight(PArborixNode node, uint32_t value) {
    if (!node || node == m_root || IsReadOnly())
        return;
    // 70000 is cut to 65535 here; the narrowing below would otherwise store 4464.
    value = std::min<uint32_t>(value, 0xFFFF);
    if (value == node->NodeHeight)
        return;
    // A cache build reads NodeHeight row by row, so it is told to stop before the height changes.
    StopValidation();
    const uint32_t old = node->NodeHeight;
    node->NodeHeight = uint16_t(value);
    // A row filtered out of view has no share in the sums. Its new height is kept and gets added
    // when SetIsFiltered shows the row again.
    if (IsEffectivelyFiltered(node))
        return;
    AddToSubtreeHeights(node, int64_t(value) - int64_t(old), true);
    InvalidatePositionCache();
    // No refresh during validation, painting, sizing or an update bracket, nor for a row hidden by
    // an ancestor. The sums and the stale mark above are in place regardless.
    if (!m_states.Contains(tsValidating) && FullyShown(node) && m_updateCount == 0 &&
        !m_states.Contains(tsPainting) && !m_states.Contains(tsSizing)) {
        RequestPositionCache();
        InvalidateToBottom(node);
        UpdateScrollBars(true);
    }
}

void TBaseArborixTree::SetDefaultNodeHeight(uint32_t value) {
    // Zero selects the built-in height of 25, scaled to the font.
    if (value == 0)
        value = uint32_t(ScaleToFont(25));
    value = std::min<uint32_t>(value, 0xFFFF);
    if (value == m_defaultNodeHeight)
        return;
    StopValidation();
    const int64_t delta = int64_t(value) - int64_t(m_defaultNodeHeight);
    // The root's own NodeHeight carries the default height and is part of its SubtreeHeight, so
    // both move together: going from 18 to 24 adds 6. Existing nodes keep their heights.
    m_root->SubtreeHeight = uint32_t(int64_t(m_root->SubtreeHeight) + delta);
    m_root->NodeHeight = uint16_t(value);
    m_defaultNodeHeight = value;
    InvalidatePositionCache();
    if (m_updateCount == 0 && HandleAllocated()) {
        RequestPositionCache();
        UpdateScrollBars(true);
        if (m_focusedNode)
            ScrollIntoView(m_focusedNode,
                           TreeOptions.SelectionOptions.Contains(toCenterScrollIntoView), true);
        Invalidate();
    }
}

int32_t TBaseArborixTree::DensityRowHeight(TArborixDensity density) {
    switch (density) {
    case vdCompact:
        return 18;
    case vdStandard:
        return 24;
    case vdExpanded:
        return 30;
    }
    // Reached for a value outside the enumerators; it falls back to the standard height.
    return 24;
}

void TBaseArborixTree::SetDensity(TArborixDensity value) {
    if (value == m_density)
        return;
    m_density = value;
    const uint32_t height = uint32_t(ScaleToFont(DensityRowHeight(value)));
    BeginUpdate();
    // The function ignores the old height, so rows that had been sized individually are
    // overwritten as well.
    ResizeAllNodes([height](uint32_t) { return height; }, height);
    UpdateHeaderDefaultHeight();
    EndUpdate();
}

void TBaseArborixTree::ResizeAllNodes(const std::function<uint32_t(uint32_t)>& newHeight,
                                      uint32_t defaultHeight) {
    // Unlike SetNodeHeight, which accepts 0, this keeps heights at 1 or more.
    defaultHeight = std::clamp<uint32_t>(defaultHeight, 1, 0xFFFF);
    StopValidation();
    BeginUpdate();
    for (PArborixNode run = GetFirstQuiet(); run; run = GetNextQuiet(run)) {
        // newHeight receives the current height, which lets a caller scale rows in proportion.
        // vsHeightMeasured is not touched, so a row still to be measured can later get another
        // height from MeasureNodeOnce.
        const uint32_t height = std::clamp<uint32_t>(newHeight(run->NodeHeight), 1, 0xFFFF);
        if (run->NodeHeight == height)
            continue;
        const int64_t delta = int64_t(height) - int64_t(run->NodeHeight);
        run->NodeHeight = uint16_t(height);
        // A filtered row takes no space, so its new height changes no aggregate.
        if (!IsEffectivelyFiltered(run))
            AddToSubtreeHeights(run, delta, true);
    }
    // Replaces the root's old share of the total with the new default; this must precede the
    // assignment to m_root->NodeHeight, which is the old share.
    m_root->SubtreeHeight = uint32_t(int64_t(m_root->SubtreeHeight) + int64_t(defaultHeight) -
                                     int64_t(m_root->NodeHeight));
    m_root->NodeHeight = uint16_t(defaultHeight);
    m_defaultNodeHeight = defaultHeight;
    InvalidatePositionCache();
    EndUpdate();
}

// Position cache
// -----------------------------------------------------------------------------------

// Only the GUI thread writes m_states (the worker's changes arrive through its mailbox), so it
// reads them here without the lock; per-node updates of large trees call these two for every
// node and would otherwise spend most of their time locking.
void TBaseArborixTree::InvalidatePositionCache() {
    if (!m_states.Contains(tsValidationNeeded) || m_states.Contains(tsUseCache))
        ChangeTreeStates({tsValidationNeeded}, {tsUseCache});
    // Set even when the states need no change, so VisibleTopLevelIndex renumbers on its next call.
    m_topLevelIndexOutdated = true;
}

void TBaseArborixTree::StopValidation() {
    // Every enqueue leaves tsStopValidation, so with it still set no build is queued or running.
    if (m_states.Contains(tsStopValidation) && !m_states.Contains(tsUseCache) &&
        !m_states.Contains(tsValidating))
        return;
    // Dropping tsUseCache at once sends NodeAtPosition back to walking from the first row.
    ChangeTreeStates({tsStopValidation}, {tsUseCache});
    const bool wasHeld = m_validationQueue && m_validationQueue->WithdrawTree(*this);
    // A build that was queued or under way has not delivered, so the cache is marked as needing
    // validation for the next RequestPositionCache to queue it again.
    if (wasHeld || m_states.Contains(tsValidating))
        InvalidatePositionCache();
}

void TBaseArborixTree::RequestPositionCache() {
    StopValidation();
    // Starts over from the first row, discarding earlier entries.
    m_positionCacheStart = 0;
    // For CacheThreshold visible rows or fewer no build is queued, and lookups walk the rows
    // directly.
    if (m_states.Contains(tsValidationNeeded) && m_visibleCount > CacheThreshold &&
        m_validationQueue)
        m_validationQueue->EnqueueTree(*this);
}

bool TBaseArborixTree::BuildPositionCache() {
    if (StopValidationRequested())
        return false;
    if (m_positionCacheStart == 0)
        m_positionCache.clear();
    // Rounds up, so a partly filled last block gets its entry. If the threshold were 100, 250 rows
    // would need (250 + 99) / 100 = 3 entries. With one row or none there is nothing to speed up.
    const size_t count =
        m_visibleCount > 1 ? (size_t(m_visibleCount) + CacheThreshold - 1) / CacheThreshold : 0;
    m_positionCache.resize(count);
    m_positionCacheStart = std::min<uint32_t>(m_positionCacheStart, uint32_t(count));
    size_t index = 0;
    PArborixNode node = nullptr;
    uint32_t top = 0;
    // Resumes at the last entry before the start position, whose node and top are known, and
    // writes that entry again with the same values.
    if (m_positionCacheStart > 0 && m_positionCache[m_positionCacheStart - 1].Node) {
        index = m_positionCacheStart - 1;
        node = m_positionCache[index].Node;
        top = m_positionCache[index].AbsoluteTop;
    } else {
        node = GetFirstVisibleQuiet(nullptr, true, false);
    }
    uint32_t visited = 0;
    bool stopped = false;
    PArborixNode lastNode = nullptr;
    while (node) {
        if (StopValidationRequested()) {
            stopped = true;
            break;
        }
        // True for the first row visited and then once per CacheThreshold rows. The inner check
        // ends the walk if there are more rows than m_visibleCount promised.
        if (visited % CacheThreshold == 0) {
            if (index >= m_positionCache.size())
                break;
            m_positionCache[index++] = {node, top};
        }
        // The stored height: measuring here would raise owner events off the GUI thread.
        top += node->NodeHeight;
        ++visited;
        lastNode = node;
        node = GetNextVisibleQuiet(node, true);
    }
    // If the walk ended before filling the array, this fills one more slot and cuts off the rest,
    // so lookups do not meet entries without a node.
    if (!stopped && lastNode && index < m_positionCache.size()) {
        m_positionCache[index] = {lastNode, top};
        m_positionCache.resize(index + 1);
    }
    // A stopped walk leaves an incomplete array, so the result tells the caller not to use it.
    return visited > 1 && !stopped;
}

PArborixNode TBaseArborixTree::LookUpPositionCache(uint32_t position, uint32_t& absoluteTop) const {
    // Finds the first entry that starts below the position and steps back to the one before. With
    // entries at 0, 2000 and 4000, position 2500 gives the entry at 2000, as does 2000 itself. An
    // empty cache gives nullptr and leaves absoluteTop unchanged.
    auto after = std::upper_bound(
        m_positionCache.begin(), m_positionCache.end(), position,
        [](uint32_t y, const TCacheEntry& entry) { return y < entry.AbsoluteTop; });
    if (after == m_positionCache.begin())
        return nullptr;
    --after;
    absoluteTop = after->AbsoluteTop;
    return after->Node;
}

PArborixNode TBaseArborixTree::LookUpPositionCache(PArborixNode node, uint32_t& absoluteTop) const {
    auto after = std::upper_bound(m_positionCache.begin(), m_positionCache.end(), node,
                                  [this](PArborixNode wanted, const TCacheEntry& entry) {
                                      // Compares with children-above order honoured, because
                                      // BuildPositionCache collects its rows in that order; a
                                      // different order would break the binary search.
                                      return CompareTreeOrder(wanted, entry.Node, true) < 0;
                                  });
    if (after == m_positionCache.begin())
        return nullptr;
    --after;
    absoluteTop = after->AbsoluteTop;
    return after->Node;
}

PArborixNode TBaseArborixTree::NodeAtPosition(int32_t, int32_t y, bool clientRelative,
                                              int32_t& rowTop) {
    int64_t position = y;
    // Turns a client coordinate into a distance from the top of the tree: with m_offsetY at -300,
    // y = 40 becomes 340. Positions above the first row count as 0.
    if (clientRelative)
        position -= m_offsetY;
    if (position < 0)
        position = 0;
    PArborixNode node = nullptr;
    uint32_t top = 0;
    if (m_states.Contains(tsUseCache))
        node = LookUpPositionCache(uint32_t(std::min<int64_t>(position, UINT32_MAX)), top);
    // Also covers a cache lookup that found nothing.
    if (!node) {
        node = GetFirstVisibleQuiet(nullptr, true, false);
        top = 0;
    }
    // Sums stored heights from the starting row until the position falls inside one. A row of
    // height 0 can't be hit. Below the last row the result is nullptr and rowTop keeps its value.
    for (; node; node = GetNextVisibleQuiet(node, true)) {
        if (position < int64_t(top) + node->NodeHeight)
            break;
        top += node->NodeHeight;
    }
    // Converts back to the caller's coordinates: a row at 330 with the offset of -300 is reported
    // at 30.
    if (node)
        rowTop = int32_t(int64_t(top) + (clientRelative ? m_offsetY : 0));
    return node;
}

uint32_t TBaseArborixTree::VisibleTopLevelIndex(PArborixNode node) {
    if (!node || node->Parent != m_root)
        return 0;
    if (m_topLevelIndexOutdated) {
        m_topLevelIndex.clear();
        uint32_t index = 0;
        // Renumbers the top-level nodes in one pass and then answers from the map. Nodes are
        // initialised first, as that may settle vsVisible. If the second of three is invisible,
        // the first gets 0 and the third gets 1; filtered nodes are numbered too.
        for (PArborixNode run = m_root->FirstChild; run; run = run->NextSibling) {
            if (!run->NodeStates.Contains(vsInitialized))
                InitializeNode(run);
            if (run->NodeStates.Contains(vsVisible))
                m_topLevelIndex[run] = index++;
        }
        m_topLevelIndexOutdated = false;
    }
    // An invisible node has no entry and yields 0, the same answer as for the first visible node.
    auto found = m_topLevelIndex.find(node);
    return found == m_topLevelIndex.end() ? 0 : found->second;
}
