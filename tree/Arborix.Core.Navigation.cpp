// Walks over the node store in tree order and children-above order, with and without
// initialising what they touch. Quiet twins run the same code with init off, which writes nothing.
#include "Arborix.Core.h"

// Finds nodes by following the parent, child and sibling links. Getters hand their work to a Walk,
// whose init flag decides whether nodes are initialised and on-demand children created along the
// way. Plain moves ignore what is expanded; visible moves pick a candidate row from vsVisible and
// vsExpanded, and nextVisibleStep or previousVisibleStep then skips filtered ones. Tree order puts
// a parent before its children, children-above order after them, and CompareTreeOrder has to agree
// with both because the position cache is searched with it. The enumerations at the end repeat the
// first and next calls.
bool TBaseArborixTree::IsEffectivelyFiltered(PArborixNode node) const {
    return node && node->NodeStates.Contains(vsFiltered) &&
           !TreeOptions.PaintOptions.Contains(toShowFilteredNodes);
}

// Looks at the node's own flags and the filter option, not at its ancestors; FullyShown covers
// those.
bool TBaseArborixTree::IsEffectivelyVisible(PArborixNode node) const {
    return node && node->NodeStates.Contains(vsVisible) && !IsEffectivelyFiltered(node);
}

// Tells whether the expansion and visibility flags let the node's row appear. Filtering is left
// out on purpose of the row count: children of a filtered node still have rows, so a filtered
// ancestor must not hide them here. A top-level node needs just its own vsVisible.
bool TBaseArborixTree::FullyShown(PArborixNode node) const {
    if (!node || !node->NodeStates.Contains(vsVisible))
        return false;
    for (PArborixNode run = node->Parent; run && run != m_root; run = run->Parent)
        if (!run->NodeStates.Contains(vsExpanded) || !run->NodeStates.Contains(vsVisible))
            return false;
    return true;
}

// Both sides must agree: the caller asks for the order and the paint option switches it on.
// Otherwise the walk uses tree order.
bool TBaseArborixTree::ChildrenAboveActive(bool honourChildrenAbove) const {
    return honourChildrenAbove && TreeOptions.PaintOptions.Contains(toChildrenAbove);
}

namespace {
// Carries out single steps for the getters below. With init off it reads flags as stored and
// creates nothing, which is what lets const methods and the cache build use it.
struct Walk {
    TBaseArborixTree* tree;
    bool init;

    // Returns its argument, null included, so that calls can be chained around a link that may be
    // empty.
    PArborixNode ready(PArborixNode node) const {
        if (init && node && !node->NodeStates.Contains(vsInitialized))
            tree->InitializeNode(node);
        return node;
    }
    // Creates on-demand children before a walk descends into Node.
    void haveChildren(PArborixNode node) const {
        if (init && node->NodeStates.Contains(vsHasChildren) && node->ChildCount == 0)
            tree->InitializeChildren(node);
    }
    PArborixNode deepestFirst(PArborixNode node) const {
        for (;;) {
            // Initialised before its children are requested, since initialising may be what sets
            // vsHasChildren.
            ready(node);
            haveChildren(node);
            if (!node->FirstChild)
                return node;
            node = node->FirstChild;
        }
    }
    // In children-above order a node's subtree is finished once the node is reached, so the next
    // one is the deepest first node under the next sibling, or else the parent. For P with
    // children a and b the order is a, b, P; tree order gives P, a, b.
    PArborixNode next(PArborixNode node, bool childrenAbove) const {
        if (!node)
            return nullptr;
        PArborixNode root = tree->RootNode();
        if (childrenAbove) {
            if (node->NextSibling)
                return deepestFirst(node->NextSibling);
            return node->Parent == root ? nullptr : ready(node->Parent);
        }
        haveChildren(node);
        if (node->FirstChild)
            return ready(node->FirstChild);
        // With no child to enter, climbs to the nearest ancestor that has a next sibling. Arriving
        // at the root means the walk is over.
        PArborixNode run = node;
        while (run != root && !run->NextSibling)
            run = run->Parent;
        return run == root ? nullptr : ready(run->NextSibling);
    }
    // Gives the last node inside node's subtree, node itself excluded; null stands for the whole
    // tree. In children-above order that is simply the last child, because it follows its own
    // descendants. In tree order it is found by following last children down.
    PArborixNode last(PArborixNode node, bool childrenAbove) const {
        PArborixNode root = tree->RootNode();
        if (!node)
            node = root;
        if (childrenAbove) {
            haveChildren(node);
            return ready(node->LastChild);
        }
        PArborixNode run = node;
        for (;;) {
            haveChildren(run);
            if (!run->LastChild)
                break;
            run = run->LastChild;
        }
        // Nothing below node was found, so there is no last descendant.
        return run == node ? nullptr : ready(run);
    }
    // Mirrors next. In children-above order the node before a parent is its last child; a
    // childless node looks for a previous sibling on its own level and then on the levels above.
    PArborixNode previous(PArborixNode node, bool childrenAbove) const {
        if (!node)
            return nullptr;
        PArborixNode root = tree->RootNode();
        if (childrenAbove) {
            haveChildren(node);
            if (node->LastChild)
                return ready(node->LastChild);
            for (PArborixNode run = node; run != root; run = run->Parent)
                if (run->PrevSibling)
                    return ready(run->PrevSibling);
            return nullptr;
        }
        if (PArborixNode sibling = node->PrevSibling) {
            // Prepared before last descends, so that its on-demand children can be created. If it
            // has none, last returns nullptr and the sibling itself is the predecessor.
            ready(sibling);
            PArborixNode deepest = last(sibling, false);
            return deepest ? deepest : sibling;
        }
        return node->Parent == root ? nullptr : ready(node->Parent);
    }

    // Nearest sibling from Node on (Node included) that takes part in display.
    PArborixNode visibleSiblingFrom(PArborixNode node, bool forward) const {
        // Filtered nodes are returned too, since their children may still have rows; the step
        // functions sort them out.
        for (; node; node = forward ? node->NextSibling : node->PrevSibling)
            if (ready(node)->NodeStates.Contains(vsVisible))
                return node;
        return nullptr;
    }
    // The highest node from Node up whose state keeps Node's row off screen, else nullptr.
    PArborixNode hidingAncestor(PArborixNode node) const {
        PArborixNode root = tree->RootNode();
        PArborixNode hiding = nullptr;
        // Runs up to the root without stopping early, so the topmost hit wins. If A is collapsed,
        // contains B, also collapsed, and B contains C, the answer for C is A. Being collapsed
        // does not hide the node itself, hence the run != node test.
        for (PArborixNode run = node; run && run != root; run = run->Parent)
            if (!run->NodeStates.Contains(vsVisible) ||
                (run != node && !run->NodeStates.Contains(vsExpanded)))
                hiding = run;
        return hiding;
    }
    // Next row candidate after Node and its subtree (tree order).
    PArborixNode afterSubtree(PArborixNode node) const {
        PArborixNode root = tree->RootNode();
        // Climbs level by level, so a subtree that ends its parent continues behind the parent.
        for (PArborixNode run = node; run != root; run = run->Parent)
            if (PArborixNode sibling = visibleSiblingFrom(run->NextSibling, true))
                return sibling;
        return nullptr;
    }
    // Gives the first row of a subtree in children-above order, entering expanded nodes alone.
    // Without a visible child the node's own row is the first.
    PArborixNode deepestVisibleFirst(PArborixNode node) const {
        for (;;) {
            if (!node->NodeStates.Contains(vsExpanded))
                return node;
            haveChildren(node);
            PArborixNode child = visibleSiblingFrom(node->FirstChild, true);
            if (!child)
                return node;
            node = child;
        }
    }
    // Gives the bottom row of a subtree in tree order, following the last visible child of
    // expanded nodes.
    PArborixNode lastVisibleBelow(PArborixNode node) const {
        for (;;) {
            if (!node->NodeStates.Contains(vsExpanded))
                return node;
            haveChildren(node);
            PArborixNode child = visibleSiblingFrom(node->LastChild, false);
            if (!child)
                return node;
            node = child;
        }
    }
    // Proposes the next row by structure. The candidate may be filtered or invisible, so
    // nextVisibleStep calls this again from it. A starting node that is itself off screen is
    // handled by continuing from the node that hides it.
    PArborixNode nextVisibleCandidate(PArborixNode node, bool childrenAbove) const {
        PArborixNode root = tree->RootNode();
        PArborixNode hiding = hidingAncestor(node);
        if (childrenAbove) {
            if (hiding && hiding != node && hiding->NodeStates.Contains(vsVisible))
                return hiding; // a collapsed ancestor's row comes after its hidden children
            // What remains is either a shown node or an invisible one; in both cases the search
            // goes on with the siblings behind it.
            PArborixNode from = hiding ? hiding : node;
            if (PArborixNode sibling = visibleSiblingFrom(from->NextSibling, true))
                return deepestVisibleFirst(sibling);
            // No sibling is left, so the parent's row follows. It is not hidden by anything higher
            // up, because hidingAncestor returns the topmost obstacle.
            return from->Parent == root ? nullptr : ready(from->Parent);
        }
        // In tree order a collapsed ancestor's row lies before the hidden node, so the whole
        // subtree is skipped.
        if (hiding)
            return afterSubtree(hiding);
        if (node->NodeStates.Contains(vsExpanded)) {
            haveChildren(node);
            if (PArborixNode child = visibleSiblingFrom(node->FirstChild, true))
                return child;
        }
        return afterSubtree(node);
    }
    // The backward counterpart, with the cases swapped: in tree order a collapsed ancestor's row
    // precedes its hidden children, in children-above order it follows them.
    PArborixNode previousVisibleCandidate(PArborixNode node, bool childrenAbove) const {
        PArborixNode root = tree->RootNode();
        PArborixNode hiding = hidingAncestor(node);
        if (!childrenAbove && hiding && hiding != node && hiding->NodeStates.Contains(vsVisible))
            return hiding; // the collapsed ancestor's row is the one above
        PArborixNode from = hiding ? hiding : node;
        if (childrenAbove) {
            // In children-above order the row before an expanded parent is its last visible child,
            // whose own descendants come still earlier.
            if (!hiding && node->NodeStates.Contains(vsExpanded)) {
                haveChildren(node);
                if (PArborixNode child = visibleSiblingFrom(node->LastChild, false))
                    return child;
            }
            // Parents passed on the way up are not returned, since their rows lie after this one.
            for (PArborixNode run = from; run != root; run = run->Parent)
                if (PArborixNode sibling = visibleSiblingFrom(run->PrevSibling, false))
                    return sibling;
            return nullptr;
        }
        // The row above is the bottom row of the previous sibling's subtree, not the sibling's own
        // row when that is expanded.
        if (PArborixNode sibling = visibleSiblingFrom(from->PrevSibling, false))
            return lastVisibleBelow(sibling);
        return from->Parent == root ? nullptr : ready(from->Parent);
    }
};
} // namespace

// Covers collapsed and invisible nodes too. In children-above order it descends to the deepest
// first node, creating children on the way.
PArborixNode TBaseArborixTree::GetFirst(bool honourChildrenAbove) {
    Walk walk{this, true};
    if (!m_root->FirstChild)
        return nullptr;
    if (ChildrenAboveActive(honourChildrenAbove))
        return walk.deepestFirst(m_root->FirstChild);
    return walk.ready(m_root->FirstChild);
}

PArborixNode TBaseArborixTree::GetFirstQuiet(bool honourChildrenAbove) const {
    if (!m_root->FirstChild)
        return nullptr;
    // Walk holds a non-const tree pointer; with init off the cast leads to no write.
    if (ChildrenAboveActive(honourChildrenAbove))
        return Walk{const_cast<TBaseArborixTree*>(this), false}.deepestFirst(m_root->FirstChild);
    return m_root->FirstChild;
}

// A null node asks for the last node of the whole tree; a given node restricts the search to its
// descendants and yields nullptr if there are none.
PArborixNode TBaseArborixTree::GetLast(PArborixNode node, bool honourChildrenAbove) {
    return Walk{this, true}.last(node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetLastQuiet(PArborixNode node, bool honourChildrenAbove) const {
    return Walk{const_cast<TBaseArborixTree*>(this), false}.last(
        node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetNext(PArborixNode node, bool honourChildrenAbove) {
    return Walk{this, true}.next(node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetNextQuiet(PArborixNode node, bool honourChildrenAbove) const {
    return Walk{const_cast<TBaseArborixTree*>(this), false}.next(
        node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetPrevious(PArborixNode node, bool honourChildrenAbove) {
    return Walk{this, true}.previous(node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetPreviousQuiet(PArborixNode node, bool honourChildrenAbove) const {
    return Walk{const_cast<TBaseArborixTree*>(this), false}.previous(
        node, ChildrenAboveActive(honourChildrenAbove));
}

PArborixNode TBaseArborixTree::GetFirstChild(PArborixNode node) {
    Walk walk{this, true};
    if (!node)
        node = m_root;
    // Initialising comes first because the vsHasChildren test right after depends on it.
    walk.ready(node);
    if (!node->NodeStates.Contains(vsHasChildren))
        return nullptr;
    walk.haveChildren(node);
    return walk.ready(node->FirstChild);
}

PArborixNode TBaseArborixTree::GetFirstChildQuiet(PArborixNode node) const {
    // Reads the link alone, so children that are announced but not yet created give nullptr.
    return (node ? node : m_root)->FirstChild;
}

PArborixNode TBaseArborixTree::GetLastChild(PArborixNode node) {
    Walk walk{this, true};
    if (!node)
        node = m_root;
    walk.ready(node);
    if (!node->NodeStates.Contains(vsHasChildren))
        return nullptr;
    walk.haveChildren(node);
    return walk.ready(node->LastChild);
}

PArborixNode TBaseArborixTree::GetLastChildQuiet(PArborixNode node) const {
    return (node ? node : m_root)->LastChild;
}

PArborixNode TBaseArborixTree::GetNextSibling(PArborixNode node) {
    // Takes the neighbouring link as it is, so the result can be invisible or filtered.
    return node ? Walk{this, true}.ready(node->NextSibling) : nullptr;
}

PArborixNode TBaseArborixTree::GetPreviousSibling(PArborixNode node) {
    return node ? Walk{this, true}.ready(node->PrevSibling) : nullptr;
}

// Uses the quiet walk throughout, since an initialising one would turn the next node into a match
// by visiting it.
PArborixNode TBaseArborixTree::GetFirstInitialized() const {
    PArborixNode node = GetFirstQuiet();
    if (node && !node->NodeStates.Contains(vsInitialized))
        node = GetNextInitialized(node);
    return node;
}

PArborixNode TBaseArborixTree::GetNextInitialized(PArborixNode node) const {
    // A null node ends the loop after one pass, because the walk returns nullptr for null.
    do
        node = GetNextQuiet(node);
    while (node && !node->NodeStates.Contains(vsInitialized));
    return node;
}

PArborixNode TBaseArborixTree::GetFirstLeaf() {
    PArborixNode node = GetFirst();
    // A node counts as a leaf by its vsHasChildren flag, not by ChildCount, so one whose children
    // are still to be created is not a leaf. The initialising walk settles that flag before it is
    // read.
    if (node && node->NodeStates.Contains(vsHasChildren))
        node = GetNextLeaf(node);
    return node;
}

PArborixNode TBaseArborixTree::GetNextLeaf(PArborixNode node) {
    do
        node = GetNext(node);
    while (node && node->NodeStates.Contains(vsHasChildren));
    return node;
}

PArborixNode TBaseArborixTree::GetFirstLevel(uint32_t level) {
    PArborixNode node = GetFirst(true);
    // Goes through nodes one by one until the level matches, so a level that does not occur costs
    // a walk over the whole tree, creating children along the way.
    while (node && LevelOf(node) != level)
        node = GetNext(node, true);
    return node;
}

// Moves forward to the next node of the given level, whatever level it starts from. Too shallow:
// step through the tree until the level is reached. On the level: take the next sibling, or climb
// to an ancestor's next sibling and search down from there. Too deep: climb until the level
// matches and go on from that node. For example, with a1 and a2 side by side, starting from a
// child of a1 climbs to a1 and returns a2.
PArborixNode TBaseArborixTree::GetNextLevel(PArborixNode node, uint32_t level) {
    Walk walk{this, true};
    while (node) {
        const uint32_t nodeLevel = LevelOf(node);
        if (nodeLevel < level) {
            node = GetNext(node);
            if (node && LevelOf(node) == level)
                return node;
        } else if (nodeLevel == level) {
            // Going straight to the sibling skips the node's descendants, which are all deeper
            // than wanted.
            if (node->NextSibling)
                return walk.ready(node->NextSibling);
            PArborixNode run = node->Parent;
            while (run != m_root && !run->NextSibling)
                run = run->Parent;
            if (run == m_root)
                return nullptr;
            node = walk.ready(run->NextSibling);
            if (LevelOf(node) == level)
                return node;
        } else {
            node = node->Parent == m_root ? nullptr : node->Parent;
        }
    }
    return nullptr;
}

PArborixNode TBaseArborixTree::GetFirstChecked(TCheckState state, bool honourChildrenAbove) {
    // Searches quietly and initialises just the node it returns, so an uninitialised node is
    // compared by its stored check state.
    PArborixNode node = GetFirstQuiet(honourChildrenAbove);
    if (node && node->CheckState != state)
        return GetNextChecked(node, state, honourChildrenAbove);
    return Walk{this, true}.ready(node);
}

PArborixNode TBaseArborixTree::GetNextChecked(PArborixNode node, TCheckState state,
                                              bool honourChildrenAbove) {
    // Steps before testing, so the starting node is not returned again.
    do
        node = GetNextQuiet(node, honourChildrenAbove);
    while (node && node->CheckState != state);
    return Walk{this, true}.ready(node);
}

PArborixNode TBaseArborixTree::GetFirstSelected(bool honourChildrenAbove) {
    // Without this test an empty selection would cost a walk over the whole tree.
    if (SelectedCount() == 0)
        return nullptr;
    PArborixNode node = GetFirstQuiet(honourChildrenAbove);
    if (node && !node->NodeStates.Contains(vsSelected))
        return GetNextSelected(node, honourChildrenAbove);
    return Walk{this, true}.ready(node);
}

PArborixNode TBaseArborixTree::GetNextSelected(PArborixNode node, bool honourChildrenAbove) {
    // Also ends a running enumeration early if the selection is cleared in between.
    if (SelectedCount() == 0)
        return nullptr;
    do
        node = GetNextQuiet(node, honourChildrenAbove);
    while (node && !node->NodeStates.Contains(vsSelected));
    return Walk{this, true}.ready(node);
}

// Shared by the initialising and the quiet getter. It looks at the children of node, or at the top
// level for null, without asking whether node is expanded. A node without vsHasChildren gives
// nullptr.
PArborixNode TBaseArborixTree::firstVisibleIn(PArborixNode node, bool honourChildrenAbove,
                                              bool withFiltered, bool init) {
    Walk walk{this, init};
    if (!node)
        node = m_root;
    if (!node->NodeStates.Contains(vsHasChildren))
        return nullptr;
    walk.haveChildren(node);
    if (!node->FirstChild)
        return nullptr;
    PArborixNode result = nullptr;
    if (ChildrenAboveActive(honourChildrenAbove)) {
        PArborixNode first = walk.visibleSiblingFrom(node->FirstChild, true);
        // With no visible child, node's own row is the first in children-above order, as it
        // follows its children. The root has no row, hence nullptr there.
        result = first ? walk.deepestVisibleFirst(first) : (node == m_root ? nullptr : node);
    } else {
        walk.ready(node->FirstChild);
        result = node->FirstChild->NodeStates.Contains(vsVisible)
                     ? node->FirstChild
                     : walk.afterSubtree(node->FirstChild);
    }
    // The first row found by structure may be filtered. The ordinary forward step then finds the
    // next unfiltered one in the same order and with the same init setting.
    if (result && !withFiltered && IsEffectivelyFiltered(result))
        result = init ? GetNextVisible(result, honourChildrenAbove)
                      : GetNextVisibleQuiet(result, honourChildrenAbove);
    return result;
}

PArborixNode TBaseArborixTree::GetFirstVisible(PArborixNode node, bool honourChildrenAbove,
                                               bool withFiltered) {
    return firstVisibleIn(node, honourChildrenAbove, withFiltered, true);
}

PArborixNode TBaseArborixTree::GetFirstVisibleQuiet(PArborixNode node, bool honourChildrenAbove,
                                                    bool withFiltered) const {
    // The cast is needed to share the implementation; init is false, so nothing is initialised.
    return const_cast<TBaseArborixTree*>(this)->firstVisibleIn(node, honourChildrenAbove,
                                                               withFiltered, false);
}

// Asks for candidates until one is effectively visible or the rows run out. Each pass starts from
// the rejected candidate, so children of a filtered node still get their turn.
PArborixNode TBaseArborixTree::nextVisibleStep(PArborixNode node, bool honourChildrenAbove,
                                               bool init) {
    Walk walk{this, init};
    const bool childrenAbove = ChildrenAboveActive(honourChildrenAbove);
    PArborixNode candidate = node;
    do
        candidate = walk.nextVisibleCandidate(candidate, childrenAbove);
    while (candidate && !IsEffectivelyVisible(walk.ready(candidate)));
    return candidate;
}

PArborixNode TBaseArborixTree::GetNextVisible(PArborixNode node, bool honourChildrenAbove) {
    return node ? nextVisibleStep(node, honourChildrenAbove, true) : nullptr;
}

PArborixNode TBaseArborixTree::GetNextVisibleQuiet(PArborixNode node,
                                                   bool honourChildrenAbove) const {
    return node ? const_cast<TBaseArborixTree*>(this)->nextVisibleStep(node, honourChildrenAbove,
                                                                       false)
                : nullptr;
}

// Same loop as nextVisibleStep in the other direction; filtered rows are skipped here as well,
// whereas firstVisibleIn can be told to accept them.
PArborixNode TBaseArborixTree::previousVisibleStep(PArborixNode node, bool honourChildrenAbove,
                                                   bool init) {
    Walk walk{this, init};
    const bool childrenAbove = ChildrenAboveActive(honourChildrenAbove);
    PArborixNode candidate = node;
    do
        candidate = walk.previousVisibleCandidate(candidate, childrenAbove);
    while (candidate && !IsEffectivelyVisible(walk.ready(candidate)));
    return candidate;
}

PArborixNode TBaseArborixTree::GetPreviousVisible(PArborixNode node, bool honourChildrenAbove) {
    return node ? previousVisibleStep(node, honourChildrenAbove, true) : nullptr;
}

PArborixNode TBaseArborixTree::GetPreviousVisibleQuiet(PArborixNode node,
                                                       bool honourChildrenAbove) const {
    return node ? const_cast<TBaseArborixTree*>(this)->previousVisibleStep(
                      node, honourChildrenAbove, false)
                : nullptr;
}

PArborixNode TBaseArborixTree::GetLastVisible(PArborixNode node, bool honourChildrenAbove) {
    // The search itself is quiet, so the tree is not initialised from the end backwards.
    // Afterwards the found node and its ancestors below node are initialised, and nodes off that
    // path stay untouched.
    PArborixNode result = GetLastVisibleQuiet(node, honourChildrenAbove, false);
    Walk walk{this, true};
    for (PArborixNode run = result; run && run != node && run != m_root; run = run->Parent)
        walk.ready(run);
    return result;
}

PArborixNode TBaseArborixTree::GetLastVisibleQuiet(PArborixNode node, bool honourChildrenAbove,
                                                   bool withFiltered) const {
    // Starts at the last node, shown or not, and steps back until one is fully shown. FullyShown
    // ignores filtering, so that is tested separately unless withFiltered is set.
    PArborixNode run = GetLastQuiet(node, honourChildrenAbove);
    while (run && run != node &&
           (!FullyShown(run) || (!withFiltered && IsEffectivelyFiltered(run))))
        run = GetPreviousQuiet(run, honourChildrenAbove);
    // Arriving back at node means no row was found below it. For a null node an exhausted walk
    // ends in nullptr too.
    return run == node ? nullptr : run;
}

// Tests the first child and otherwise moves along its siblings. Whether node is expanded or on
// screen itself plays no part.
PArborixNode TBaseArborixTree::GetFirstVisibleChild(PArborixNode node, bool withFiltered) {
    PArborixNode child = GetFirstChild(node);
    if (child && child->NodeStates.Contains(vsVisible) &&
        (withFiltered || !IsEffectivelyFiltered(child)))
        return child;
    return child ? GetNextVisibleSibling(child, withFiltered) : nullptr;
}

PArborixNode TBaseArborixTree::GetFirstVisibleChildQuiet(PArborixNode node,
                                                         bool withFiltered) const {
    PArborixNode child = GetFirstChildQuiet(node);
    if (child && child->NodeStates.Contains(vsVisible) &&
        (withFiltered || !IsEffectivelyFiltered(child)))
        return child;
    return child ? GetNextVisibleSiblingQuiet(child, withFiltered) : nullptr;
}

// Starts with the neighbour, so node itself is not returned. It differs from visibleSiblingFrom in
// this and in rejecting filtered nodes when withFiltered is false.
PArborixNode TBaseArborixTree::visibleSibling(PArborixNode node, bool forward, bool withFiltered,
                                              bool init) {
    Walk walk{this, init};
    for (node = node ? (forward ? node->NextSibling : node->PrevSibling) : nullptr; node;
         node = forward ? node->NextSibling : node->PrevSibling)
        if (walk.ready(node)->NodeStates.Contains(vsVisible) &&
            (withFiltered || !IsEffectivelyFiltered(node)))
            return node;
    return nullptr;
}

PArborixNode TBaseArborixTree::GetNextVisibleSibling(PArborixNode node, bool withFiltered) {
    return visibleSibling(node, true, withFiltered, true);
}

PArborixNode TBaseArborixTree::GetNextVisibleSiblingQuiet(PArborixNode node,
                                                          bool withFiltered) const {
    return const_cast<TBaseArborixTree*>(this)->visibleSibling(node, true, withFiltered, false);
}

PArborixNode TBaseArborixTree::GetPreviousVisibleSibling(PArborixNode node, bool withFiltered) {
    return visibleSibling(node, false, withFiltered, true);
}

PArborixNode TBaseArborixTree::GetPreviousVisibleSiblingQuiet(PArborixNode node,
                                                              bool withFiltered) const {
    return const_cast<TBaseArborixTree*>(this)->visibleSibling(node, false, withFiltered, false);
}

PArborixNode TBaseArborixTree::GetVisibleParent(PArborixNode node, bool withFiltered) const {
    if (!node || node == m_root)
        return nullptr;
    PArborixNode run = node->Parent;
    // Climbs past ancestors whose row is hidden or filtered. The root serves as the end marker, so
    // a caller gets m_root, not nullptr, when no ancestor has a row.
    while (run != m_root && !(FullyShown(run) && (withFiltered || !IsEffectivelyFiltered(run))))
        run = run->Parent;
    return run;
}

int32_t TBaseArborixTree::LevelDifference(PArborixNode node1, PArborixNode node2) const {
    // Converted to signed first, so the result can be negative: levels 3 and 1 give -2, levels 1
    // and 3 give 2.
    return int32_t(LevelOf(node2)) - int32_t(LevelOf(node1));
}

// Negative means node1 comes first, positive that it comes later, 0 that both are the same node.
// Ancestor and descendant are settled first; other pairs are lifted to two siblings under a common
// parent and compared there. The result relies on SiblingIndex matching the order of the sibling
// links.
int32_t TBaseArborixTree::CompareTreeOrder(PArborixNode node1, PArborixNode node2,
                                           bool honourChildrenAbove) const {
    if (node1 == node2)
        return 0;
    if (!node1 || !node2)
        return node1 ? 1 : -1; // nil stands before the first node
    // The answer when node1 lies below node2: it comes later in tree order and earlier in
    // children-above order.
    const int32_t ancestorOrder = ChildrenAboveActive(honourChildrenAbove) ? -1 : 1;
    if (IsBelow(node1, node2))
        return ancestorOrder;
    if (IsBelow(node2, node1))
        return -ancestorOrder;
    uint32_t level1 = LevelOf(node1);
    uint32_t level2 = LevelOf(node2);
    // Brings both nodes to the same level so that the loop below can climb in step and meet at the
    // common parent. Neither contains the other at this point, so they end on two different
    // siblings.
    for (; level1 > level2; --level1)
        node1 = node1->Parent;
    for (; level2 > level1; --level2)
        node2 = node2->Parent;
    while (node1->Parent != node2->Parent) {
        node1 = node1->Parent;
        node2 = node2->Parent;
    }
    // Subtracted as 64-bit values, because unsigned 2 - 5 would wrap instead of giving -3.
    return int32_t(int64_t(node1->SiblingIndex) - int64_t(node2->SiblingIndex));
}

// Enumerations ------------------------------------------------------------------------------

TArborixNodeEnumeration TBaseArborixTree::Nodes(bool honourChildrenAbove) {
    // Nothing is searched yet; the description is stored and the first node is looked up in begin.
    return {TArborixNodeEnumeration::Mode::All, this, honourChildrenAbove};
}

TArborixNodeEnumeration TBaseArborixTree::CheckedNodes(TCheckState state,
                                                       bool honourChildrenAbove) {
    return {TArborixNodeEnumeration::Mode::Checked, this, honourChildrenAbove, state};
}

TArborixNodeEnumeration TBaseArborixTree::SelectedNodes(bool honourChildrenAbove) {
    return {TArborixNodeEnumeration::Mode::Selected, this, honourChildrenAbove};
}

TArborixNodeEnumeration TBaseArborixTree::SelectedNodesOfView(bool honourChildrenAbove) {
    // Gives the same enumeration as SelectedNodes.
    return SelectedNodes(honourChildrenAbove);
}

PArborixNode TArborixNodeEnumeration::first() const {
    // Mode picks the getter, and next uses the matching one with the same order and check state,
    // so both halves describe one sequence.
    switch (m_mode) {
    case Mode::All:
        return m_tree->GetFirst(m_honourChildrenAbove);
    case Mode::Checked:
        return m_tree->GetFirstChecked(m_state, m_honourChildrenAbove);
    case Mode::Selected:
        return m_tree->GetFirstSelected(m_honourChildrenAbove);
    }
    return nullptr;
}

PArborixNode TArborixNodeEnumeration::next(PArborixNode node) const {
    switch (m_mode) {
    case Mode::All:
        return m_tree->GetNext(node, m_honourChildrenAbove);
    case Mode::Checked:
        return m_tree->GetNextChecked(node, m_state, m_honourChildrenAbove);
    case Mode::Selected:
        return m_tree->GetNextSelected(node, m_honourChildrenAbove);
    }
    return nullptr;
}

TArborixNodeEnumeration::Iterator TArborixNodeEnumeration::begin() const {
    // The iterator keeps a pointer to this enumeration and calls back into it, so the enumeration
    // has to outlive it. A range-based for loop keeps the temporary alive for that long.
    return Iterator(this, first());
}

TArborixNodeEnumeration::Iterator& TArborixNodeEnumeration::Iterator::operator++() {
    // The following node is worked out from the current one at this moment, not from a stored
    // list. The current node must therefore still exist here, and changes made in the loop body
    // affect what comes next.
    m_current = m_enumeration->next(m_current);
    return *this;
}
