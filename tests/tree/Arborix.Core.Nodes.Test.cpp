// Node store: blank creation, user data, freeing, moving and the tree's three error messages.
#include "Arborix.Core.h"
#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A tree with auto-sorting off, so that brackets do not initialise every node.
struct LazyTree : TBaseArborixTree {
    LazyTree() { TreeOptions.AutoOptions.Exclude(toAutoSort); }
    using TBaseArborixTree::ReserveNodeArea;
};

// Lists the ids of one level in sibling order, with a null parent standing for the top level. It
// starts quietly and follows the links, so that looking at the result does not initialise nodes.
std::string childNames(TBaseArborixTree& tree, PArborixNode parent) {
    std::string names;
    for (PArborixNode run = tree.GetFirstChildQuiet(parent); run; run = run->NextSibling)
        names += (names.empty() ? "" : " ") + std::to_string(NodeId(tree, run));
    return names;
}

// Top-level nodes 1..count, each with its id in its user data.
void numberTopLevel(TBaseArborixTree& tree, uint32_t count) {
    tree.SetRootNodeCount(count);
    int64_t id = 1;
    for (PArborixNode run = tree.GetFirstChildQuiet(nullptr); run; run = run->NextSibling)
        SetNodeId(tree, run, id++);
}

} // namespace

TEST(ArborixCoreNodesTest, RootNodeCountCreatesBlankNodes) {
    LazyTree tree;
    int inits = 0;
    tree.OnInitNode = [&](TBaseArborixTree*, PArborixNode, PArborixNode, TArborixNodeInitStates&) {
        ++inits;
    };
    tree.SetRootNodeCount(5);
    PArborixNode root = tree.RootNode();
    // Both aggregates include the node itself, so the root counts 5 + 1 nodes and adds one default
    // height of its own: 6 * 25 = 150. The visible row count leaves the root out and stays at 5.
    EXPECT_EQ(root->SubtreeCount, 6u);
    EXPECT_EQ(root->SubtreeHeight, 6u * 25u);
    EXPECT_EQ(tree.VisibleRowCount(), 5u);
    uint32_t index = 0;
    for (PArborixNode run = root->FirstChild; run; run = run->NextSibling, ++index) {
        EXPECT_EQ(run->SiblingIndex, index);
        // This compares the whole set, so any further flag on a new node, such as an initialised
        // or expanded one, fails the test.
        EXPECT_EQ(run->NodeStates, TArborixNodeStates{vsVisible});
        EXPECT_EQ(run->Align, 50);
        EXPECT_EQ(run->NodeHeight, 25);
    }
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(inits, 0);
    EXPECT_EQ(TBaseArborixTree::OwnerTreeOf(root->LastChild), &tree);
    // The Parent link of a top-level node is the hidden root, but ParentOf reports null for it.
    EXPECT_EQ(tree.ParentOf(root->FirstChild), nullptr);
}

TEST(ArborixCoreNodesTest, ShrinkingToZeroFreesInitialisedAndFetchedNodes) {
    LazyTree tree;
    std::vector<uint32_t> freed;
    tree.OnFreeNode = [&](TBaseArborixTree*, PArborixNode node) {
        freed.push_back(node->SiblingIndex);
    };
    tree.SetRootNodeCount(5);
    // Two of the five nodes are touched in different ways: index 1 is initialised and index 4 has
    // its data fetched. Either is enough for OnFreeNode. Indexes 0, 2 and 3 go without an event,
    // and the order 4, 1 shows that freeing runs from the end.
    tree.InitializeNode(tree.RootNode()->FirstChild->NextSibling);
    tree.GetNodeData(tree.RootNode()->LastChild);
    tree.SetRootNodeCount(0);
    EXPECT_EQ(freed, (std::vector<uint32_t>{4, 1}));
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, tree.DefaultNodeHeight());
    EXPECT_EQ(tree.RootNode()->SubtreeCount, 1u);
    EXPECT_EQ(tree.VisibleRowCount(), 0u);
    EXPECT_EQ(tree.RootNode()->FirstChild, nullptr);
}

TEST(ArborixCoreNodesTest, NodeDataSize) {
    LazyTree tree;
    // A negative size reads back as -1 and stays undecided until the first nodes are created,
    // which settles it at 8 unless a handler answers otherwise.
    tree.SetNodeDataSize(-7);
    EXPECT_EQ(tree.NodeDataSize(), -1);
    tree.SetRootNodeCount(1);
    EXPECT_EQ(tree.NodeDataSize(), 8);
    EXPECT_EQ(tree.GetNodeData(nullptr), nullptr);
    EXPECT_EQ(tree.GetNodeData(tree.RootNode()), nullptr);

    LazyTree asked;
    asked.OnGetNodeDataSize = [](TBaseArborixTree*, int32_t& size) {
        EXPECT_EQ(size, 8);
        size = 24;
    };
    asked.SetRootNodeCount(2);
    EXPECT_EQ(asked.NodeDataSize(), 24);
    // A new size rebuilds every node with the same count.
    int freed = 0;
    asked.OnFreeNode = [&](TBaseArborixTree*, PArborixNode) { ++freed; };
    // Fetching the data makes this node count for OnFreeNode. The second node stays untouched, so
    // the rebuild below reports one freed node and not two.
    asked.GetNodeData(asked.RootNode()->FirstChild);
    asked.SetNodeDataSize(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(asked.RootNodeCount(), 2u);
    EXPECT_EQ(asked.GetNodeData(asked.RootNode()->FirstChild), nullptr);
    // The counter is declared after the tree and so is destroyed before it. The handler has to go
    // first, or the tree's destructor could call it with a dangling reference.
    asked.OnFreeNode = nullptr;
}

TEST(ArborixCoreNodesTest, ReservedAreaSitsBetweenHeaderAndUserData) {
    LazyTree tree;
    // The return value is the offset from the node's start at which the new area begins. Sizes are
    // rounded up to multiples of 8: 4 becomes 8, and the 9 asked for next starts at header + 8 and
    // takes 16, which makes 24 in total.
    EXPECT_EQ(tree.ReserveNodeArea(4), int32_t(sizeof(TArborixNode)));
    EXPECT_EQ(tree.ReservedAreaSize(), 8);
    EXPECT_EQ(tree.ReserveNodeArea(9), int32_t(sizeof(TArborixNode)) + 8);
    EXPECT_EQ(tree.ReservedAreaSize(), 24);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 25u);
    tree.SetRootNodeCount(1);
    PArborixNode node = tree.RootNode()->FirstChild;
    // User data starts after all reserved areas, so its distance from the node is the header plus
    // 24 bytes.
    EXPECT_EQ(static_cast<uint8_t*>(tree.GetNodeData(node)) - reinterpret_cast<uint8_t*>(node),
              std::ptrdiff_t(sizeof(TArborixNode)) + 24);
    EXPECT_EQ(TBaseArborixTree::OwnerTreeOf(node), &tree);
}

TEST(ArborixCoreNodesTest, InitialisationAnswers) {
    LazyTree tree;
    tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode parent, PArborixNode,
                         TArborixNodeInitStates& states) {
        // A null parent marks a top-level node. The children get no states from here, so they ask
        // for no children of their own and the tree stops at two levels.
        if (!parent)
            states.Include({ivsHasChildren, ivsExpanded, ivsDisabled, ivsMultiline});
        (void)sender;
    };
    tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode node, uint32_t& count) {
        count = node->SiblingIndex == 0 ? 3 : 0;
    };
    tree.SetRootNodeCount(2);
    // Initialising the first node also creates its children, since it answers that it is expanded.
    // That makes 2 + 3 = 5 rows, and the height adds the root's own: 6 * 25.
    PArborixNode first = tree.GetFirst();
    EXPECT_TRUE(first->NodeStates.Contains(vsExpanded));
    EXPECT_TRUE(first->NodeStates.Contains(vsDisabled));
    EXPECT_TRUE(first->NodeStates.Contains(vsMultiline));
    EXPECT_EQ(first->ChildCount, 3u);
    EXPECT_EQ(tree.VisibleRowCount(), 5u);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 6u * 25u);
    // A handler answering 0 children takes the expand button away.
    PArborixNode second = tree.GetNextSibling(first);
    EXPECT_FALSE(second->NodeStates.Contains(vsHasChildren));
    EXPECT_EQ(second->ChildCount, 0u);
    EXPECT_EQ(tree.VisibleRowCount(), 5u);
}

TEST(ArborixCoreNodesTest, UninitializeResetsTheNode) {
    LazyTree tree;
    int resets = 0;
    tree.OnResetNode = [&](TBaseArborixTree*, PArborixNode) { ++resets; };
    tree.SetRootNodeCount(1);
    PArborixNode node = tree.GetFirst();
    tree.SetChildCount(node, 2);
    tree.ToggleExpansion(node);
    EXPECT_EQ(tree.VisibleRowCount(), 3u);
    tree.UninitializeNode(node);
    EXPECT_EQ(resets, 1);
    // The exact comparison shows that the initialised, expanded and has-children flags are all
    // gone. With the expansion gone the two child rows no longer count, so the rows fall from 3 to
    // 1.
    EXPECT_EQ(node->NodeStates, TArborixNodeStates{vsVisible});
    EXPECT_EQ(node->SubtreeHeight, 25u);
    EXPECT_EQ(tree.VisibleRowCount(), 1u);
}

TEST(ArborixCoreNodesTest, MoveToPlacesNodes) {
    // Each case moves node 1 in a fresh tree 1 2 3 4, where 1 has children 10 and 11 and 3 has
    // child 30. With children set, those two move and node 1 stays. An empty underTarget means
    // that level is not compared. A null target inserts at the front of the top level whatever the
    // mode, which changes nothing for node 1.
    const struct {
        const char* name;
        int target; // top-level id, 0 for nil
        TArborixNodeAttachMode mode;
        bool children;
        const char* topLevel;
        const char* underTarget;
    } cases[] = {
        {"before", 4, amInsertBefore, false, "2 3 1 4", ""},
        {"after", 4, amInsertAfter, false, "2 3 4 1", ""},
        {"first child", 3, amAddChildFirst, false, "2 3 4", "1 30"},
        {"last child", 3, amAddChildLast, false, "2 3 4", "30 1"},
        {"nil target", 0, amAddChildLast, false, "1 2 3 4", ""},
        {"same node", 1, amAddChildLast, false, "1 2 3 4", ""},
        {"children first keep their order", 3, amAddChildFirst, true, "1 2 3 4", "10 11 30"},
        {"children last keep their order", 3, amAddChildLast, true, "1 2 3 4", "30 10 11"},
        {"children after keep their order", 3, amInsertAfter, true, "1 2 3 10 11 4", ""},
        {"children before the node itself", 1, amInsertBefore, true, "10 11 1 2 3 4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LazyTree tree;
        numberTopLevel(tree, 4);
        PArborixNode one = tree.RootNode()->FirstChild;
        PArborixNode three = one->NextSibling->NextSibling;
        tree.SetChildCount(one, 2);
        SetNodeId(tree, one->FirstChild, 10);
        SetNodeId(tree, one->LastChild, 11);
        tree.SetChildCount(three, 1);
        SetNodeId(tree, three->FirstChild, 30);
        PArborixNode target = nullptr;
        // No top-level node has id 0, so for that value the target stays null.
        for (PArborixNode run = tree.RootNode()->FirstChild; run; run = run->NextSibling)
            if (NodeId(tree, run) == c.target)
                target = run;
        tree.MoveTo(one, target, c.mode, c.children);
        EXPECT_EQ(childNames(tree, nullptr), c.topLevel);
        if (c.target && c.underTarget[0]) {
            EXPECT_EQ(childNames(tree, target), c.underTarget);
        }
        // Root, four top-level nodes and three children make 8, and a move may neither lose nor
        // duplicate a node.
        EXPECT_EQ(tree.RootNode()->SubtreeCount, 8u);
    }
}

TEST(ArborixCoreNodesTest, ErrorMessages) {
    const std::string userData =
        "Cannot set initial user data because there is not enough user data space allocated.";
    {
        LazyTree tree;
        // Four bytes are too few for the initial user data that AppendChild is given below, so the
        // call must throw.
        tree.SetNodeDataSize(4);
        int value = 0;
        try {
            tree.AppendChild(nullptr, &value);
            ADD_FAILURE() << "no exception";
        } catch (const EArborixTreeError& e) {
            EXPECT_EQ(e.Message, userData);
        }
        // The node was added before the check and stays.
        EXPECT_EQ(tree.RootNodeCount(), 1u);
        EXPECT_EQ(tree.RootNode()->SubtreeCount, 2u);
        // The update bracket has to be closed on the way out of the exception too, or the tree
        // would stay locked in an update.
        EXPECT_EQ(tree.UpdateCount(), 0u);
    }
    {
        LazyTree tree;
        LazyTree other;
        tree.SetRootNodeCount(1);
        other.SetRootNodeCount(1);
        try {
            tree.MoveTo(tree.RootNode()->FirstChild, other.RootNode()->FirstChild, amAddChildLast,
                        false);
            ADD_FAILURE() << "no exception";
        } catch (const EArborixTreeError& e) {
            EXPECT_EQ(e.Message, "Cross-tree moves are not supported");
        }
        EXPECT_EQ(tree.RootNodeCount(), 1u);
        EXPECT_EQ(other.RootNode()->FirstChild->ChildCount, 0u);
    }
    {
        LazyTree tree;
        tree.SetRootNodeCount(1);
        PArborixNode node = tree.RootNode()->FirstChild;
        tree.SetChildCount(node, 1);
        int asked = 0;
        // This handler counts but does not veto, so the move goes on to the target check and
        // throws. The count of 1 shows that the question is asked before that check.
        tree.OnNodeMoving = [&](TBaseArborixTree*, PArborixNode, PArborixNode, bool&) { ++asked; };
        try {
            tree.MoveTo(node, node->FirstChild, amAddChildLast, false);
            ADD_FAILURE() << "no exception";
        } catch (const EArborixTreeError& e) {
            EXPECT_EQ(e.Message, "Target node cannot be a child node of the node to be moved.");
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(node->Parent, tree.RootNode());
        EXPECT_EQ(node->FirstChild->Parent, node);
        // A refused move raises nothing and changes nothing.
        tree.OnNodeMoving = [](TBaseArborixTree*, PArborixNode, PArborixNode, bool& allowed) {
            allowed = false;
        };
        // The target is the one that threw above. As the veto comes before the target check, the
        // refusal ends the call quietly.
        tree.MoveTo(node, node->FirstChild, amAddChildLast, false);
        EXPECT_EQ(node->Parent, tree.RootNode());
    }
}

TEST(ArborixCoreNodesTest, ReadOnlyIgnoresStructureChanges) {
    LazyTree tree;
    tree.SetRootNodeCount(3);
    PArborixNode first = tree.RootNode()->FirstChild;
    // The option is set after the nodes are created, because afterwards changes to the count are
    // ignored as well. The calls below do nothing and do not throw; AppendChild answers null.
    tree.TreeOptions.MiscOptions.Include(toReadOnly);
    tree.SetRootNodeCount(7);
    EXPECT_EQ(tree.AppendChild(nullptr), nullptr);
    tree.DeleteNode(first);
    tree.RemoveAllChildren(nullptr);
    tree.MoveTo(first, first->NextSibling, amInsertAfter, false);
    tree.SetNodeHeight(first, 40);
    tree.Clear();
    EXPECT_EQ(tree.RootNodeCount(), 3u);
    EXPECT_EQ(tree.RootNode()->FirstChild, first);
    EXPECT_EQ(first->NodeHeight, 25);
    // Destruction clears a read-only tree too.
    int freed = 0;
    {
        LazyTree doomed;
        doomed.OnFreeNode = [&](TBaseArborixTree*, PArborixNode) { ++freed; };
        doomed.SetRootNodeCount(2);
        // Initialises one of the two nodes, so the destructor reports just that one. The counter
        // lives outside the block and therefore outlives the tree.
        doomed.GetFirst();
        doomed.TreeOptions.MiscOptions.Include(toReadOnly);
    }
    EXPECT_EQ(freed, 1);
}

namespace {
// Counts vsSelected flags as its selection, which is all DeleteSelection asks of a selection.
struct FlagSelectionTree : LazyTree {
    uint32_t SelectedCount() const override {
        uint32_t count = 0;
        // The walk is quiet, so that counting does not initialise nodes or create children.
        for (PArborixNode run = GetFirstQuiet(); run; run = GetNextQuiet(run))
            count += run->NodeStates.Contains(vsSelected) ? 1 : 0;
        return count;
    }
};
} // namespace

TEST(ArborixCoreNodesTest, DeleteSelectionTakesSubtreesOnce) {
    FlagSelectionTree tree;
    numberTopLevel(tree, 4);
    PArborixNode one = tree.RootNode()->FirstChild;
    PArborixNode three = one->NextSibling->NextSibling;
    tree.SetChildCount(one, 2);
    one->NodeStates.Include(vsSelected);
    // This node lies under another selected one and goes with its parent; deleting it separately
    // as well would touch a freed node.
    one->FirstChild->NodeStates.Include(vsSelected);
    three->NodeStates.Include(vsSelected);
    // Created after the setup, so the log holds the events of DeleteSelection alone. The children
    // of node 1 are missing from it because they were neither initialised nor given an id.
    TArborixEventLog log(tree);
    tree.DeleteSelection();
    EXPECT_EQ(childNames(tree, nullptr), "2 4");
    EXPECT_EQ(tree.RootNode()->FirstChild->SiblingIndex, 0u);
    EXPECT_EQ(tree.RootNode()->LastChild->SiblingIndex, 1u);
    EXPECT_EQ(tree.RootNode()->SubtreeCount, 3u);
    // From the last to the first; the two deletions accumulate into one notification.
    EXPECT_EQ(log.Lines,
              (std::vector<std::string>{"Updating usBegin", "FreeNode 2", "FreeNode 0",
                                        "StructureChange nil crAccumulated", "Updating usEnd"}));
}
