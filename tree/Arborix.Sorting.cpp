// Sorting sibling lists: a stable top-down merge sort on the NextSibling links.
#include "Arborix.Tree.h"

void TCustomArborixTree::BeginLongOperation(TArborixOperationKind kind) {
    if (m_operationCount == 0)
        m_operationCanceled = false;
    ++m_operationCount;
    NotifyStartOperation(kind);
}

void TCustomArborixTree::EndLongOperation(TArborixOperationKind kind) {
    if (m_operationCount > 0)
        --m_operationCount;
    NotifyEndOperation(kind);
}

// Cuts Count nodes off the front of List (a null-terminated NextSibling chain) and returns
// them sorted; equal nodes keep their order in both directions.
PArborixNode TCustomArborixTree::mergeSortList(PArborixNode& list, uint32_t count,
                                               TColumnIndex column, bool ascending) {
    if (count == 1) {
        PArborixNode node = list;
        list = node->NextSibling;
        node->NextSibling = nullptr;
        return node;
    }
    PArborixNode left = mergeSortList(list, count / 2, column, ascending);
    PArborixNode right = mergeSortList(list, (count + 1) / 2, column, ascending);
    PArborixNode head = nullptr;
    PArborixNode* tail = &head;
    while (left && right) {
        const int32_t order = CompareNodes(left, right, column);
        const bool rightFirst = ascending ? order > 0 : order < 0;
        PArborixNode& from = rightFirst ? right : left;
        *tail = from;
        tail = &from->NextSibling;
        from = from->NextSibling;
    }
    *tail = left ? left : right;
    return head;
}

void TCustomArborixTree::Sort(PArborixNode node, TColumnIndex column, TSortDirection direction,
                              bool initFirst) {
    StopValidation();
    if (!node)
        node = RootNode();
    if (!node->NodeStates.Contains(vsHasChildren))
        return;
    if (initFirst) {
        if (node->ChildCount == 0)
            InitializeChildren(node);
        EnsureChildrenInitialized(node, false);
    }
    if (node->ChildCount > 1) {
        BeginLongOperation(okSortNode);
        PArborixNode list = node->FirstChild;
        PArborixNode sorted;
        try {
            sorted = mergeSortList(list, node->ChildCount, column, direction == sdAscending);
        } catch (...) {
            // The merge only rewrites NextSibling: the PrevSibling chain still holds the old
            // order, so the list is put back as it was.
            PArborixNode next = nullptr;
            for (PArborixNode run = node->LastChild; run; run = run->PrevSibling) {
                run->NextSibling = next;
                next = run;
            }
            EndLongOperation(okSortNode);
            throw;
        }
        node->FirstChild = sorted;
        PArborixNode previous = nullptr;
        uint32_t index = 0;
        for (PArborixNode run = sorted; run; run = run->NextSibling) {
            run->PrevSibling = previous;
            run->SiblingIndex = index++;
            previous = run;
        }
        node->LastChild = previous;
        EndLongOperation(okSortNode);
        InvalidatePositionCache();
    }
    if (UpdateCount() == 0) {
        RequestPositionCache();
        Invalidate();
    }
}

void TCustomArborixTree::sortRecursive(PArborixNode node, TColumnIndex column,
                                       TSortDirection direction, bool initFirst) {
    Sort(node, column, direction, initFirst);
    const bool autoSort = TreeOptions.AutoOptions.Contains(toAutoSort);
    for (PArborixNode child = node->FirstChild; child; child = child->NextSibling) {
        if (initFirst && !child->NodeStates.Contains(vsInitialized))
            InitializeNode(child);
        if (child->NodeStates.Contains(vsInitialized) &&
            (!autoSort || child->NodeStates.Contains(vsExpanded)))
            sortRecursive(child, column, direction, initFirst);
    }
}

void TCustomArborixTree::SortAll(TColumnIndex column, TSortDirection direction, bool initFirst) {
    if (RootNode()->SubtreeCount < 3)
        return;
    RaiseUpdateCount();
    try {
        if (column >= NoColumn) {
            BeginLongOperation(okSortTree);
            try {
                sortRecursive(RootNode(), column, direction, initFirst);
            } catch (...) {
                EndLongOperation(okSortTree);
                throw;
            }
            EndLongOperation(okSortTree);
        }
        InvalidatePositionCache();
    } catch (...) {
        LowerUpdateCount();
        throw;
    }
    LowerUpdateCount();
    if (UpdateCount() == 0) {
        RequestPositionCache();
        Invalidate();
    }
}
