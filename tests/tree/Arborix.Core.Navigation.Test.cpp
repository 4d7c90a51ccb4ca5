// Walks: initialising versus quiet, visibility, children-above order and tree order comparisons.
#include "Arborix.Core.h"
#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

namespace {

// With auto-sorting off, nodes stay uninitialised until a walk or a call reaches them, which the
// init log test below depends on.
struct LazyTree : TBaseArborixTree {
    LazyTree() { TreeOptions.AutoOptions.Exclude(toAutoSort); }
};

// Top level A, B; A has children A0, A1; A0 has child A00. Ids in user data: A=1, B=2, A0=10,
// A1=11, A00=100. Everything expanded.
struct SmallTree {
    LazyTree tree;
    PArborixNode a, b, a0, a1, a00;
    SmallTree() {
        tree.SetRootNodeCount(2);
        a = tree.RootNode()->FirstChild;
        b = a->NextSibling;
        tree.SetChildCount(a, 2);
        a0 = a->FirstChild;
        a1 = a->LastChild;
        tree.SetChildCount(a0, 1);
        a00 = a0->FirstChild;
        SetNodeId(tree, a, 1);
        SetNodeId(tree, b, 2);
        SetNodeId(tree, a0, 10);
        SetNodeId(tree, a1, 11);
        SetNodeId(tree, a00, 100);
        // Blank nodes start collapsed and this call flips the state, so one call per node with
        // children expands it. A second call on a0 collapses it again, as the visibility test
        // does.
        tree.ToggleExpansion(a);
        tree.ToggleExpansion(a0);
    }
    // Runs one forward walk to its end and joins the ids with single spaces. The two member
    // pointers choose the walk, and the same flag goes to both, since a start in one order with
    // steps in the other would mix the two.
    std::string ids(PArborixNode (TBaseArborixTree::*first)(bool),
                    PArborixNode (TBaseArborixTree::*next)(PArborixNode, bool), bool above) {
        std::string out;
        for (PArborixNode run = (tree.*first)(above); run; run = (tree.*next)(run, above))
            out += (out.empty() ? "" : " ") + std::to_string(NodeId(tree, run));
        return out;
    }
};

} // namespace

TEST(ArborixCoreNavigationTest, EmptyTreeGivesNil) {
    LazyTree tree;
    EXPECT_EQ(tree.GetFirst(), nullptr);
    EXPECT_EQ(tree.GetLast(), nullptr);
    EXPECT_EQ(tree.GetNext(nullptr), nullptr);
    EXPECT_EQ(tree.GetFirstVisible(), nullptr);
    EXPECT_EQ(tree.GetLastVisible(), nullptr);
    EXPECT_EQ(tree.GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(tree.GetFirstLeaf(), nullptr);
    EXPECT_EQ(tree.GetFirstLevel(0), nullptr);
    EXPECT_EQ(tree.GetFirstSelected(), nullptr);
    EXPECT_EQ(tree.GetFirstChecked(), nullptr);
}

TEST(ArborixCoreNavigationTest, OrdersOfTheWholeTree) {
    SmallTree t;
    EXPECT_EQ(t.ids(&TBaseArborixTree::GetFirst, &TBaseArborixTree::GetNext, false),
              "1 10 100 11 2");
    // With children above, a node comes after its whole subtree: 100 before 10, then 11, and only
    // then 1.
    t.tree.TreeOptions.PaintOptions.Include(toChildrenAbove);
    EXPECT_EQ(t.ids(&TBaseArborixTree::GetFirst, &TBaseArborixTree::GetNext, true),
              "100 10 11 1 2");
    // The option is still on here, yet passing false gives parents first, so the argument decides
    // the order.
    EXPECT_EQ(t.ids(&TBaseArborixTree::GetFirst, &TBaseArborixTree::GetNext, false),
              "1 10 100 11 2");
    // Read backwards, the children-above order is b, a, a1, a0: b is preceded by a itself and not
    // by the end of a's subtree.
    EXPECT_EQ(t.tree.GetLast(nullptr, true), t.b);
    EXPECT_EQ(t.tree.GetPrevious(t.b, true), t.a);
    EXPECT_EQ(t.tree.GetPrevious(t.a, true), t.a1);
    EXPECT_EQ(t.tree.GetPrevious(t.a1, true), t.a0);
    EXPECT_EQ(t.tree.GetFirstLevel(1), t.a0);
    EXPECT_EQ(t.tree.CompareTreeOrder(t.a, t.a0, true), 1);
    t.tree.TreeOptions.PaintOptions.Exclude(toChildrenAbove);
    EXPECT_EQ(t.tree.GetLast(), t.b);
    // With parents first again, the node before b is the last one in a's subtree, and the node
    // before a1 is a00, the deepest end of a0's branch.
    EXPECT_EQ(t.tree.GetPrevious(t.b), t.a1);
    EXPECT_EQ(t.tree.GetPrevious(t.a1), t.a00);
    EXPECT_EQ(t.tree.GetFirstLeaf(), t.a00);
    EXPECT_EQ(t.tree.GetNextLeaf(t.a00), t.a1);
    EXPECT_EQ(t.tree.GetNextLevel(t.a00, 1), t.a1);
    EXPECT_EQ(t.tree.GetNextLevel(t.a, 1), t.a0);
    EXPECT_EQ(t.tree.GetNextLevel(t.a1, 0), t.b);
    EXPECT_EQ(t.tree.GetNextLevel(t.b, 0), nullptr);
    EXPECT_LT(t.tree.CompareTreeOrder(t.a, t.a0), 0);
    EXPECT_LT(t.tree.CompareTreeOrder(t.a00, t.a1), 0);
    EXPECT_GT(t.tree.CompareTreeOrder(t.b, t.a00), 0);
    // The difference is the second node's level minus the first's, here 2 - 0, as top-level nodes
    // have level 0.
    EXPECT_EQ(t.tree.LevelDifference(t.a, t.a00), 2);
    EXPECT_EQ(t.tree.LevelOf(t.a00), 2u);
    EXPECT_TRUE(t.tree.IsBelow(t.a00, t.a));
    EXPECT_FALSE(t.tree.IsBelow(t.a, t.a));
    std::string all;
    for (PArborixNode node : t.tree.Nodes())
        all += std::to_string(NodeId(t.tree, node)) + " ";
    EXPECT_EQ(all, "1 10 100 11 2 ");
}

TEST(ArborixCoreNavigationTest, InitialisingWalksCreateChildrenQuietOnesDoNot) {
    LazyTree tree;
    TArborixEventLog log(tree);
    tree.OnInitNode = [&](TBaseArborixTree*, PArborixNode, PArborixNode node,
                          TArborixNodeInitStates& states) {
        log.Lines.push_back("InitNode " + TArborixEventLog::Name(node));
        // Only top-level nodes claim children, so the tree ends at the second level and 0.0
        // triggers no InitChildren.
        if (node->Parent == tree.RootNode())
            states.Include(ivsHasChildren);
    };
    tree.OnInitChildren = [&](TBaseArborixTree*, PArborixNode node, uint32_t& count) {
        log.Lines.push_back("InitChildren " + TArborixEventLog::Name(node));
        count = 2;
    };
    tree.SetRootNodeCount(2);
    // Drops whatever creating the two nodes logged, because the comparisons below are against the
    // complete list.
    log.Lines.clear();
    PArborixNode first = tree.GetFirst();
    // The quiet step neither initialises nor asks for children. Node 0 has none yet, so the walk
    // goes straight on to its sibling and the log stays at one line.
    EXPECT_EQ(tree.GetNextQuiet(first), first->NextSibling);
    EXPECT_EQ(log.Lines, std::vector<std::string>{"InitNode 0"});
    // The initialising step has to know the children before it can descend, so it asks for the
    // count, adds them and then initialises the one it returns. The answer is 2, but 0.1 does not
    // appear as initialised.
    PArborixNode child = tree.GetNext(first);
    EXPECT_EQ(child, first->FirstChild);
    EXPECT_EQ(log.Lines,
              (std::vector<std::string>{"InitNode 0", "InitChildren 0",
                                        "StructureChange 0 crChildAdded", "InitNode 0.0"}));
}

TEST(ArborixCoreNavigationTest, VisibleWalksSkipCollapsedHiddenAndFiltered) {
    SmallTree t;
    // Two different causes hide rows from here on: a00 sits in the collapsed a0, while a1 is
    // filtered itself.
    t.tree.ToggleExpansion(t.a0);
    t.tree.SetIsFiltered(t.a1, true);
    std::string rows;
    for (PArborixNode run = t.tree.GetFirstVisible(nullptr, false); run;
         run = t.tree.GetNextVisible(run, false))
        rows += std::to_string(NodeId(t.tree, run)) + " ";
    EXPECT_EQ(rows, "1 10 2 ");
    EXPECT_EQ(t.tree.GetLastVisible(t.a), t.a0);
    EXPECT_EQ(t.tree.GetLastVisibleQuiet(t.a, false, true), t.a1);
    EXPECT_EQ(t.tree.GetPreviousVisible(t.b, false), t.a0);
    // From a row hidden inside a collapsed node the walk goes on after that node.
    EXPECT_EQ(t.tree.GetNextVisible(t.a00, false), t.b);
    EXPECT_EQ(t.tree.GetPreviousVisible(t.a00, false), t.a0);
    EXPECT_EQ(t.tree.GetFirstVisibleChild(t.a), t.a0);
    EXPECT_EQ(t.tree.GetNextVisibleSibling(t.a0), nullptr);
    EXPECT_EQ(t.tree.GetNextVisibleSibling(t.a0, true), t.a1);
    EXPECT_EQ(t.tree.GetVisibleParent(t.a00), t.a0);
    // Filtering a takes away just its own row. Its children stay visible, so a0 becomes the first
    // row and its nearest visible parent is the root.
    t.tree.SetIsFiltered(t.a, true);
    EXPECT_EQ(t.tree.GetFirstVisible(nullptr, false, false), t.a0);
    EXPECT_EQ(t.tree.GetFirstVisible(nullptr, false, true), t.a);
    EXPECT_EQ(t.tree.GetVisibleParent(t.a0), t.tree.RootNode());
    // Expansion of the ancestors decides here, not the filter: a00 fails because a0 is collapsed,
    // while a1 passes although both it and a are filtered.
    EXPECT_FALSE(t.tree.FullyShown(t.a00));
    EXPECT_TRUE(t.tree.FullyShown(t.a1));
}
