// Node store: creating, linking, moving, deleting and initialising nodes, and the aggregates.
#include "Arborix.Core.h"

#include <algorithm>
#include <cstring>

// Keeps the linked tree of nodes together with its running totals: SubtreeCount, SubtreeHeight and
// m_visibleCount. Structural changes pass through appendBlankChildren, linkNode and unlinkNode,
// which adjust the links and carry the differences up the parent chain. DeleteNode and
// RemoveAllChildren call each other to take a branch apart from the bottom, using vsClearing and
// vsDeleting so that totals are corrected once per parent. Initialisation asks the callbacks for a
// node's states and child count, and ends in ResizeChildren when children are needed. While
// m_updateCount is above zero, scroll bar and repaint work is mostly left to the outermost caller.
void TBaseArborixTree::AddToSubtreeCounts(PArborixNode node, int64_t value, bool asDelta) {
    // With asDelta false, value is the new total for node itself, but the ancestors still receive
    // only the difference. Setting a node from 5 to 1 gives -4, which is then added to node and to
    // its ancestors up to the root.
    const int64_t delta = asDelta ? value : value - int64_t(node->SubtreeCount);
    if (delta == 0)
        return;
    // Counts ignore expansion and visibility, so the walk goes all the way up, unlike the one for
    // heights.
    for (PArborixNode run = node; run; run = run->Parent)
        run->SubtreeCount = uint32_t(int64_t(run->SubtreeCount) + delta);
}

// Changes node's SubtreeHeight and passes the same difference upwards for as long as the ancestors
// include it. Callers must have set the vsExpanded and vsVisible flags to their final state first,
// because the walk reads them on the way.
void TBaseArborixTree::AddToSubtreeHeights(PArborixNode node, int64_t value, bool asDelta) {
    const int64_t delta = asDelta ? value : value - int64_t(node->SubtreeHeight);
    if (delta != 0) {
        PArborixNode run = node;
        for (;;) {
            run->SubtreeHeight = uint32_t(int64_t(run->SubtreeHeight) + delta);
            // A parent's SubtreeHeight includes a child only if the child has vsVisible and the
            // parent is expanded. If a node grows from 18 to 36 under a collapsed parent, the node
            // itself records 36 and the walk ends there, leaving the parent unchanged.
            if (!run->NodeStates.Contains(vsVisible) || run == m_root || !run->Parent ||
                !run->Parent->NodeStates.Contains(vsExpanded))
                break;
            run = run->Parent;
        }
    }
    // Runs for a zero difference too, so callers can rely on the range being refreshed after this
    // call.
    UpdateVerticalRange();
}

// An effectively filtered node takes up no row of its own, so it counts as height 0 whatever its
// NodeHeight says.
uint32_t TBaseArborixTree::ShownOwnHeight(PArborixNode node) const {
    return IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
}

// Creates Count blank nodes after Node's last child and keeps the aggregates.
void TBaseArborixTree::appendBlankChildren(PArborixNode node, uint32_t added) {
    // Numbering continues after the present last child: if that one has index 4, the new nodes get
    // 5, 6 and so on. Without children it starts at 0, and the node is marked as having some.
    uint32_t index = 0;
    if (node->LastChild)
        index = node->LastChild->SiblingIndex + 1;
    else
        node->NodeStates.Include(vsHasChildren);
    node->NodeStates.Exclude({vsAllChildrenHidden, vsHeightMeasured});
    const bool variable = TreeOptions.MiscOptions.Contains(toVariableNodeHeight);
    int64_t heightSum = 0;
    for (uint32_t i = 0; i < added; ++i) {
        PArborixNode child = makeNode();
        child->SiblingIndex = index++;
        child->Parent = node;
        child->PrevSibling = node->LastChild;
        if (node->LastChild)
            node->LastChild->NextSibling = child;
        else
            node->FirstChild = child;
        node->LastChild = child;
        // Heights have to be known before the sum is passed to the ancestors, so measuring happens
        // here and not on first display. The result is clamped because NodeHeight has 16 bits:
        // 70000 is stored as 65535 and -3 as 0. A new node has no children, so its SubtreeHeight
        // equals its own height.
        if (variable) {
            int32_t height = child->NodeHeight;
            AskMeasureItem(m_measuringFacade, child, height);
            child->NodeHeight = uint16_t(std::clamp(height, 0, 0xFFFF));
            child->SubtreeHeight = child->NodeHeight;
        }
        heightSum += child->NodeHeight;
    }
    // A collapsed parent's height leaves out its children, so the sum is added only when it is
    // open. The row count has the stricter condition that the parent is itself fully shown.
    if (node->NodeStates.Contains(vsExpanded)) {
        AddToSubtreeHeights(node, heightSum, true);
        if (FullyShown(node))
            m_visibleCount += added;
    }
    AddToSubtreeCounts(node, added, true);
    node->ChildCount += added;
}

// Grows or shrinks the child list at its end; a null node means the root. Growing adds blank
// nodes, shrinking deletes from the last child backwards, and an unchanged count returns without
// any notification.
void TBaseArborixTree::ResizeChildren(PArborixNode node, uint32_t newCount) {
    if (IsReadOnly())
        return;
    if (!node)
        node = m_root;
    // Removing everything goes through the bulk path, which sends its own structure notification.
    // The false argument keeps vsHasChildren, so the children may be requested again later.
    if (newCount == 0) {
        RemoveAllChildren(node, false);
        return;
    }
    if (newCount == node->ChildCount)
        return;
    StopValidation();
    if (newCount > node->ChildCount) {
        appendBlankChildren(node, newCount - node->ChildCount);
        if (AutoSortDue())
            Sort(node, HeaderSortColumn(), HeaderSortDirection(), true);
        InvalidatePositionCache();
    } else {
        // The loop ends because unlinkNode lowers ChildCount for each deleted node. Taking the
        // last child leaves no later siblings to renumber.
        while (node->ChildCount > newCount)
            DeleteNode(node->LastChild, true);
    }
    if (m_updateCount == 0) {
        RequestPositionCache();
        UpdateScrollBars(true);
        Invalidate();
    }
    ReportStructureChange(node == m_root ? nullptr : node, crChildAdded);
}

PArborixNode TBaseArborixTree::AppendChild(PArborixNode parent, void* initialData) {
    if (IsReadOnly())
        return nullptr;
    if (!parent)
        parent = m_root;
    // The parent is initialised before it gets a child, since its initialisation may itself create
    // children, and the new node has to come after those.
    if (!parent->NodeStates.Contains(vsInitialized))
        InitializeNode(parent);
    // Holds back the refresh inside ResizeChildren, so that it happens once at the end of this
    // method, after the user data is in place. The count is restored on an exception too;
    // otherwise the tree would stay in update mode.
    ++m_updateCount;
    try {
        ResizeChildren(parent, parent->ChildCount + 1);
        parent->NodeStates.Exclude(vsAllChildrenHidden);
    } catch (...) {
        --m_updateCount;
        throw;
    }
    --m_updateCount;
    // Read before the sort below, after which the new node may no longer be the last child.
    PArborixNode result = parent->LastChild;
    if (initialData) {
        if (m_nodeDataSize < int32_t(sizeof(void*)))
            throw EArborixTreeError("Cannot set initial user data because there is not enough "
                                    "user data space allocated.");
        // Stores the pointer value itself, not the data it points to, at the start of the user
        // data that follows the node header. The size check above keeps this write inside the
        // node's allocation.
        std::memcpy(reinterpret_cast<uint8_t*>(result) + nodeHeaderSize(), &initialData,
                    sizeof(void*));
        result->NodeStates.Include(vsOnFreeNodeCallRequired);
    }
    InvalidatePositionCache();
    if (m_updateCount == 0) {
        RequestPositionCache();
        if (m_states.Contains(tsStructureChangePending))
            ReportStructureChange(parent == m_root ? nullptr : parent, crChildAdded);
        if (AutoSortDue())
            Sort(parent, HeaderSortColumn(), HeaderSortDirection(), true);
        InvalidateToBottom(parent);
        if (HandleAllocated())
            UpdateVerticalScrollBar(true);
    }
    return result;
}

// Puts Node into its new sibling list and fixes the indexes there.
void TBaseArborixTree::placeNode(PArborixNode node, PArborixNode destination,
                                 TArborixNodeAttachMode mode) {
    PArborixNode parent = nullptr;
    switch (mode) {
    // The new node takes over destination's index, and destination and all later siblings move up
    // by one. With A0 B1 C2, inserting X before B gives A0 X1 B2 C3.
    case amInsertBefore: {
        parent = destination->Parent;
        node->Parent = parent;
        node->SiblingIndex = destination->SiblingIndex;
        node->PrevSibling = destination->PrevSibling;
        node->NextSibling = destination;
        if (destination->PrevSibling)
            destination->PrevSibling->NextSibling = node;
        else
            parent->FirstChild = node;
        destination->PrevSibling = node;
        for (PArborixNode run = destination; run; run = run->NextSibling)
            ++run->SiblingIndex;
        break;
    }
    // The node first copies destination's index, and the loop then starts at the node itself, so
    // it ends one higher. With A0 B1, inserting X after A sets X to 0, then X becomes 1 and B
    // becomes 2.
    case amInsertAfter: {
        parent = destination->Parent;
        node->Parent = parent;
        node->SiblingIndex = destination->SiblingIndex;
        node->PrevSibling = destination;
        node->NextSibling = destination->NextSibling;
        if (destination->NextSibling)
            destination->NextSibling->PrevSibling = node;
        else
            parent->LastChild = node;
        destination->NextSibling = node;
        for (PArborixNode run = node; run; run = run->NextSibling)
            ++run->SiblingIndex;
        break;
    }
    // The whole list is renumbered from 0, because the new first child shifts every sibling.
    case amAddChildFirst: {
        parent = destination;
        node->Parent = parent;
        node->PrevSibling = nullptr;
        node->NextSibling = parent->FirstChild;
        if (parent->FirstChild)
            parent->FirstChild->PrevSibling = node;
        else
            parent->LastChild = node;
        parent->FirstChild = node;
        uint32_t index = 0;
        for (PArborixNode run = node; run; run = run->NextSibling)
            run->SiblingIndex = index++;
        break;
    }
    case amAddChildLast: {
        parent = destination;
        node->Parent = parent;
        node->NextSibling = nullptr;
        node->PrevSibling = parent->LastChild;
        // The index must be taken from the old last child before LastChild is replaced below. No
        // other sibling changes its number.
        node->SiblingIndex = parent->LastChild ? parent->LastChild->SiblingIndex + 1 : 0;
        if (parent->LastChild)
            parent->LastChild->NextSibling = node;
        else
            parent->FirstChild = node;
        parent->LastChild = node;
        break;
    }
    case amNoWhere:
        break;
    }
}

// Attaches an unlinked node with its whole branch and adds the branch's totals to the new parent
// chain. The node's own SubtreeCount and SubtreeHeight must already be right, as they are added
// unchanged: a node with three descendants raises the count by 4 in the parent and its ancestors.
void TBaseArborixTree::linkNode(PArborixNode node, PArborixNode destination,
                                TArborixNodeAttachMode mode) {
    if (mode == amNoWhere)
        return;
    placeNode(node, destination, mode);
    PArborixNode parent = node->Parent;
    ++parent->ChildCount;
    parent->NodeStates.Include(vsHasChildren);
    AddToSubtreeCounts(parent, node->SubtreeCount, true);
    // FullyShown depends on the new Parent, so this has to follow placeNode. The rows below are
    // counted apart from the node's own row, since that one is added only if the node is
    // effectively visible.
    if (parent->NodeStates.Contains(vsExpanded) && node->NodeStates.Contains(vsVisible)) {
        AddToSubtreeHeights(parent, node->SubtreeHeight, true);
        // Rows appear only when the whole chain above is open.
        if (FullyShown(node))
            m_visibleCount += VisibleRowsBelow(node) + (IsEffectivelyVisible(node) ? 1 : 0);
    }
    node->NodeStates.Exclude({vsChecking, vsDeleting, vsClearing});
    // vsAllChildrenHidden can be kept up without scanning the siblings. A visible child clears it,
    // a hidden only child sets it, and a hidden child among others leaves it as the others had it.
    if (parent != m_root) {
        if (IsEffectivelyVisible(node))
            parent->NodeStates.Exclude(vsAllChildrenHidden);
        else if (parent->ChildCount == 1)
            parent->NodeStates.Include(vsAllChildrenHidden);
    }
}

// During an update only one flag for the whole tree is set, not the parent concerned. A parent
// with vsClearing is skipped, because RemoveAllChildren sets its final state at the end.
void TBaseArborixTree::hiddenChildrenChanged(PArborixNode parent) {
    if (parent == m_root || parent->NodeStates.Contains(vsClearing))
        return;
    if (m_updateCount > 0)
        m_states.Include(tsUpdateHiddenChildrenNeeded);
    else
        UpdateHiddenChildren(parent);
}

// Takes a node with its branch out of the sibling list and reverses the totals that linkNode
// added. keepFocus is for moves, where the node lives on; renumber can be false if the caller
// makes the indexes right later.
void TBaseArborixTree::unlinkNode(PArborixNode node, bool keepFocus, bool renumber) {
    if (node == m_focusedNode && !keepFocus) {
        m_focusedNode = nullptr;
        NotifyFocusChanged(nullptr, NoColumn);
    }
    // The anchor falls back to the focused node, which may have just become null above.
    if (node == m_rangeAnchor)
        m_rangeAnchor = m_focusedNode;
    PArborixNode parent = node->Parent;
    // A node with vsDeleting comes from RemoveAllChildren, which cuts the links and resets the
    // parent's totals itself. Subtracting here as well would count the node twice.
    if (!node->NodeStates.Contains(vsDeleting)) {
        node->NodeStates.Exclude(vsChecking);
        // The expansion state and the row count are taken first, because removing the last child
        // clears vsExpanded on the parent. Afterwards the node's height and rows would seem never
        // to have been included.
        const bool parentWasExpanded = parent->NodeStates.Contains(vsExpanded);
        const uint32_t shownRows =
            FullyShown(node) ? VisibleRowsBelow(node) + (IsEffectivelyVisible(node) ? 1 : 0) : 0;
        if (--parent->ChildCount == 0) {
            parent->NodeStates.Exclude({vsAllChildrenHidden, vsHasChildren});
            if (parent != m_root)
                parent->NodeStates.Exclude(vsExpanded);
        }
        AddToSubtreeCounts(parent, -int64_t(node->SubtreeCount), true);
        if (parentWasExpanded && node->NodeStates.Contains(vsVisible))
            AddToSubtreeHeights(parent, -int64_t(node->SubtreeHeight), true);
        m_visibleCount -= shownRows;
        if (node->PrevSibling)
            node->PrevSibling->NextSibling = node->NextSibling;
        else
            parent->FirstChild = node->NextSibling;
        if (node->NextSibling) {
            node->NextSibling->PrevSibling = node->PrevSibling;
            // Later siblings close the gap: removing index 2 from 0 to 4 turns 3 into 2 and 4 into
            // 3.
            if (renumber) {
                uint32_t index = node->SiblingIndex;
                for (PArborixNode run = node->NextSibling; run; run = run->NextSibling)
                    run->SiblingIndex = index++;
            }
        } else {
            parent->LastChild = node->PrevSibling;
        }
    }
    // Recomputed once Node is out of the list, so a departing last visible child counts.
    hiddenChildrenChanged(parent);
    // Parent is left as it was and still names the old parent until placeNode overwrites it.
    node->PrevSibling = nullptr;
    node->NextSibling = nullptr;
}

void TBaseArborixTree::DeleteNode(PArborixNode node, bool renumber) {
    if (!node || node == m_root || IsReadOnly())
        return;
    PArborixNode parent = node->Parent;
    // While the parent is being cleared, its notification, validation stop and final refresh are
    // done once by RemoveAllChildren and not for each child.
    const bool parentClearing = parent->NodeStates.Contains(vsClearing);
    if (!parentClearing)
        ReportStructureChange(parent == m_root ? nullptr : parent, crChildDeleted);
    // The old scroll offsets show at the end whether the view has scrolled. If it has, a full
    // repaint is needed; otherwise the area invalidated from the parent downwards is enough.
    const int32_t oldX = m_offsetX;
    const int32_t oldY = m_offsetY;
    if (node->NodeStates.Contains(vsSelected)) {
        if (m_updateCount > 0) {
            RemoveNodeFromSelection(node);
        } else {
            // The previous tsSynchMode is remembered, so a caller that had already set it does not
            // lose it here.
            const bool wasSynch = m_states.Contains(tsSynchMode);
            m_states.Include(tsSynchMode);
            RemoveNodeFromSelection(node);
            if (!wasSynch)
                m_states.Exclude(tsSynchMode);
            InvalidateToBottom(parent);
        }
    } else {
        InvalidateToBottom(parent);
    }
    if (m_states.Contains(tsHint)) {
        ChangeTreeStates({}, {tsHint});
        if (m_host)
            m_host->HideHint();
    }
    if (!parentClearing)
        StopValidation();
    // The children go first, while the node is still linked, so their share leaves the ancestors'
    // totals. unlinkNode then has only the node's own share to subtract.
    RemoveAllChildren(node, false);
    unlinkNode(node, false, renumber);
    ReleaseNode(node);
    if (parentClearing)
        return;
    if (parent != m_root)
        UpdateHiddenChildren(parent);
    InvalidatePositionCache();
    if (m_updateCount == 0) {
        RequestPositionCache();
        UpdateScrollBars(true);
        if (oldX != m_offsetX || oldY != m_offsetY)
            Invalidate();
    }
}

// Deletes all children from last to first and resets the node's totals to those of a childless
// node. clearChildFlag decides whether vsHasChildren goes as well; leaving it set lets the
// children be requested again later.
void TBaseArborixTree::RemoveAllChildren(PArborixNode node, bool clearChildFlag) {
    if (!node)
        return;
    if (node->ChildCount == 0 || IsReadOnly()) {
        if (clearChildFlag)
            node->NodeStates.Exclude(vsHasChildren);
        return;
    }
    ++m_updateCount;
    const int32_t oldX = m_offsetX;
    const int32_t oldY = m_offsetY;
    try {
        StopValidation();
        // Fixed before the loop and applied to each direct child. Deeper rows are subtracted by
        // the nested calls, which is why vsExpanded on this node is cleared only after the loop.
        const bool shown =
            node == m_root || (FullyShown(node) && node->NodeStates.Contains(vsExpanded));
        node->NodeStates.Include(vsClearing);
        try {
            for (PArborixNode child = node->LastChild; child;) {
                // The previous sibling is saved first, since DeleteNode releases the child. Its
                // NextSibling is cut here because unlinkNode leaves the links alone for nodes with
                // vsDeleting.
                PArborixNode previous = child->PrevSibling;
                if (shown && IsEffectivelyVisible(child))
                    --m_visibleCount;
                child->NodeStates.Include(vsDeleting);
                if (previous)
                    previous->NextSibling = nullptr;
                DeleteNode(child, true);
                child = previous;
            }
        } catch (...) {
            node->NodeStates.Exclude(vsClearing);
            throw;
        }
        node->NodeStates.Exclude(vsClearing);
        if (clearChildFlag)
            node->NodeStates.Exclude(vsHasChildren);
        if (node != m_root)
            node->NodeStates.Exclude(vsExpanded);
        // Set directly, since unlinkNode does not count down for children with vsDeleting.
        node->ChildCount = 0;
        if (node == m_root) {
            node->SubtreeHeight = m_defaultNodeHeight;
            node->SubtreeCount = 1;
        } else {
            // These are absolute values, so the ancestors lose exactly what is left of the
            // children. Take a node with count 5 and children of 3 and 1: the nested removal
            // lowers it to 3, and setting it to 1 takes off the last 2, which makes 4 in all.
            AddToSubtreeHeights(node, ShownOwnHeight(node), false);
            AddToSubtreeCounts(node, 1, false);
        }
        node->FirstChild = nullptr;
        node->LastChild = nullptr;
        if (node != m_root) {
            // Children may come again on demand while vsHasChildren stays.
            if (node->NodeStates.Contains(vsHasChildren))
                node->NodeStates.Exclude(vsAllChildrenHidden);
            else
                node->NodeStates.Include(vsAllChildrenHidden);
        }
    } catch (...) {
        --m_updateCount;
        throw;
    }
    --m_updateCount;
    InvalidatePositionCache();
    // Nested calls still see a raised m_updateCount, so the selection and scroll bars are handled
    // only by the outermost removal.
    if (m_updateCount == 0) {
        CompactSelection();
        RequestPositionCache();
        UpdateScrollBars(true);
        if (oldX != m_offsetX || oldY != m_offsetY)
            Invalidate();
        else
            InvalidateToBottom(node);
    }
    ReportStructureChange(node == m_root ? nullptr : node, crChildDeleted);
}

void TBaseArborixTree::DeleteSelection() {
    if (SelectedCount() == 0 || IsReadOnly())
        return;
    BeginUpdate();
    try {
        std::vector<PArborixNode> nodes = GetSortedSelection();
        // Walking backwards requires ancestors to precede their descendants in the list, as
        // deleting a node also frees its branch. Renumbering waits until the last node of a run of
        // siblings: with 1, 2 and 3 selected out of 0 to 4, only deleting 1 renumbers, and the old
        // 4 becomes 1.
        for (size_t i = nodes.size(); i-- > 1;)
            DeleteNode(nodes[i], nodes[i]->Parent != nodes[i - 1]->Parent);
        if (!nodes.empty())
            DeleteNode(nodes[0], true);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseArborixTree::Clear() {
    if (IsReadOnly() && !m_destroying)
        return;
    BeginUpdate();
    try {
        StopValidation();
        // Selection, focus and anchor are dropped before any node is released, so no pointer to a
        // freed node remains in them. It also spares DeleteNode the selection and focus handling
        // for each node.
        ClearSelection();
        m_focusedNode = nullptr;
        m_lastChangedNode = nullptr;
        m_rangeAnchor = nullptr;
        RemoveAllChildren(m_root, true);
        m_offsetX = 0;
        m_offsetY = 0;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseArborixTree::MoveTo(PArborixNode node, PArborixNode target, TArborixNodeAttachMode mode,
                              bool moveChildren) {
    if (!node || node == m_root || mode == amNoWhere || IsReadOnly())
        return;
    // A node cannot be placed relative to itself, but its children can: with amInsertBefore or
    // amInsertAfter they become siblings of their former parent.
    if (node == target && !(moveChildren && (mode == amInsertBefore || mode == amInsertAfter)))
        return;
    if (!target) {
        target = m_root;
        mode = amAddChildFirst;
    }
    TBaseArborixTree* targetTree = OwnerTreeOf(target);
    // The root has no siblings, so before and after turn into first and last child of the root.
    if (target == targetTree->m_root) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    }
    // Children still to be requested must be created before linking. Once the moved node raises
    // ChildCount above 0, the target no longer counts as waiting for its children.
    if (!target->NodeStates.Contains(vsInitialized))
        targetTree->InitializeNode(target);
    else if (target->NodeStates.Contains(vsHasChildren) && target->ChildCount == 0)
        targetTree->InitializeChildren(target);
    if (targetTree != this)
        throw EArborixTreeError("Cross-tree moves are not supported");
    const bool allowed = AskNodeMoving(node, target == m_root ? nullptr : target);
    // Linking a node below itself would cut the branch off from the root and close it into a loop.
    if (allowed && IsBelow(target, node))
        throw EArborixTreeError("Target node cannot be a child node of the node to be moved.");
    if (allowed) {
        StopValidation();
        if (!moveChildren) {
            unlinkNode(node, true, true);
            linkNode(node, target, mode);
            NotifyNodeMoved(node);
        } else {
            // Inserting one after another at the same place reverses them; walk backwards.
            const bool backwards = mode == amAddChildFirst || mode == amInsertAfter;
            // Each pass takes one child off the node, so the loop ends when none are left. For A,
            // B, C and amAddChildFirst it takes C, then B, then A, and the target again reads A,
            // B, C. Renumbering the rest would be wasted, as they all leave too.
            while (PArborixNode child = backwards ? node->LastChild : node->FirstChild) {
                unlinkNode(child, true, false);
                linkNode(child, target, mode);
                NotifyNodeMoved(child);
            }
        }
    }
    InvalidatePositionCache();
    if (allowed && m_updateCount == 0) {
        RequestPositionCache();
        UpdateScrollBars(true);
        Invalidate();
    }
    ReportStructureChange(allowed && moveChildren ? nullptr : node, crNodeMoved);
}

// Initialisation -------------------------------------------------------------------------------

void TBaseArborixTree::InitializeNode(PArborixNode node) {
    TArborixNodeInitStates initStates;
    if (node->NodeStates.Contains(vsInitialized))
        initStates.Include(ivsReInit);
    // Set before the callback runs, so a handler that comes back to this node finds it initialised
    // and does not start over.
    node->NodeStates.Include(vsInitialized);
    AskInitNode(node->Parent == m_root ? nullptr : node->Parent, node, initStates);
    if (initStates.Contains(ivsDisabled))
        node->NodeStates.Include(vsDisabled);
    if (initStates.Contains(ivsHasChildren))
        node->NodeStates.Include(vsHasChildren);
    if (initStates.Contains(ivsSelected))
        MergeIntoSelection(node);
    if (initStates.Contains(ivsMultiline))
        node->NodeStates.Include(vsMultiline);
    // A re-initialised node that is filtered already must not lose its height twice.
    if (initStates.Contains(ivsFiltered) && !node->NodeStates.Contains(vsFiltered)) {
        node->NodeStates.Include(vsFiltered);
        if (!TreeOptions.PaintOptions.Contains(toShowFilteredNodes)) {
            StopValidation();
            // Only the node's own height is removed, so shown children keep theirs. The row count
            // likewise drops by one and not by the whole branch.
            AddToSubtreeHeights(node, -int64_t(node->NodeHeight), true);
            if (FullyShown(node))
                --m_visibleCount;
            hiddenChildrenChanged(node->Parent);
            InvalidatePositionCache();
            UpdateScrollBars(true);
        }
    }
    // A node that is already open is not collapsed when the handler leaves out ivsExpanded; its
    // children are requested again instead.
    if (node->NodeStates.Contains(vsExpanded) != initStates.Contains(ivsExpanded)) {
        if (initStates.Contains(ivsExpanded))
            ToggleExpansion(node);
        else if (node->NodeStates.Contains(vsHasChildren))
            InitializeChildren(node);
    }
}

void TBaseArborixTree::InitializeChildren(PArborixNode node) {
    if (!node || node == m_root || !node->NodeStates.Contains(vsHasChildren))
        return;
    // The handler starts from the present number of children, so leaving count alone makes
    // ResizeChildren a no-op.
    uint32_t count = node->ChildCount;
    if (AskInitChildren(node, count)) {
        ResizeChildren(node, count);
        // ResizeChildren keeps vsHasChildren when it empties the list. Clearing it here stops the
        // node from being asked again each time its children are needed.
        if (count == 0)
            node->NodeStates.Exclude(vsHasChildren);
    }
}

void TBaseArborixTree::ReinitializeNode(PArborixNode node, bool deep) {
    if (!node || node == m_root)
        return;
    // vsInitialized stays set, which is how InitializeNode knows to pass ivsReInit.
    node->NodeStates.Exclude({vsChecking, vsDeleting, vsHeightMeasured});
    InitializeNode(node);
    if (deep)
        ReinitializeChildren(node, true);
}

void TBaseArborixTree::ReinitializeChildren(PArborixNode node, bool deep) {
    if (!node)
        node = m_root;
    InitializeChildren(node);
    for (PArborixNode child = node->FirstChild; child;) {
        // Saved first, because the handlers run for child may change or remove it.
        PArborixNode next = child->NextSibling;
        ReinitializeNode(child, deep);
        child = next;
    }
}

void TBaseArborixTree::UninitializeNode(PArborixNode node) {
    if (!node || node == m_root) {
        Clear();
        return;
    }
    NotifyResetNode(node);
    RemoveAllChildren(node, false);
    // With vsInitialized gone, the next InitializeNode treats the node as new and does not pass
    // ivsReInit. Null or the root never gets this far, since that clears the whole tree.
    node->NodeStates.Exclude(
        {vsInitialized, vsChecking, vsDeleting, vsExpanded, vsHasChildren, vsHeightMeasured});
    InvalidateNode(node);
}

// Initialises only what is not initialised yet, whereas ReinitializeNode asks again in any case.
// With deep set, it also creates children still waiting to be requested, so it can build the
// entire branch.
void TBaseArborixTree::EnsureNodeInitialized(PArborixNode node, bool deep) {
    if (!node)
        node = m_root;
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    if (!deep)
        return;
    if (node->NodeStates.Contains(vsHasChildren) && node->ChildCount == 0)
        InitializeChildren(node);
    for (PArborixNode child = node->FirstChild; child; child = child->NextSibling)
        EnsureNodeInitialized(child, true);
}

// Covers the direct children even when deep is false; deep only decides whether their own branches
// follow. The node itself is not initialised here.
void TBaseArborixTree::EnsureChildrenInitialized(PArborixNode node, bool deep) {
    if (!node)
        node = m_root;
    if (node->NodeStates.Contains(vsHasChildren) && node->ChildCount == 0)
        InitializeChildren(node);
    for (PArborixNode child = node->FirstChild; child; child = child->NextSibling)
        EnsureNodeInitialized(child, deep);
}
