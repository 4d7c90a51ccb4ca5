// Expansion, filtering, row heights, density, scaling and the position cache.
#include "Arborix.Core.h"
#include "ArborixTestSupport.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Excludes toAutoSort in the constructor, before a test can add nodes.
struct LazyTree : TBaseArborixTree {
    explicit LazyTree(TArborixTreeHost* host = nullptr) : TBaseArborixTree(host) {
        TreeOptions.AutoOptions.Exclude(toAutoSort);
    }
};

// Top level: one node P with three children of height 20, plus one sibling after it.
struct ParentWithThree {
    LazyTree tree;
    PArborixNode parent;
    // The parent is left collapsed, so the children's 60 units count towards no visible total
    // until a test expands it. The parent and its sibling keep the default height of 25.
    ParentWithThree() {
        tree.SetRootNodeCount(2);
        parent = tree.RootNode()->FirstChild;
        tree.SetChildCount(parent, 3);
        for (PArborixNode child = parent->FirstChild; child; child = child->NextSibling)
            tree.SetNodeHeight(child, 20);
    }
};

} // namespace

// The value is scaled by ppi / 96. 18 at 120 gives 22.5 and becomes 23, -18 becomes -23, and 25 at
// 120 gives 31.25 and becomes 31.
TEST(ArborixCoreHeightsTest, ScaleToFontRoundsHalvesAwayFromZero) {
    const struct {
        int32_t ppi;
        int32_t value;
        int32_t scaled;
    } cases[] = {{96, 25, 25},  {120, 18, 23}, {120, -18, -23}, {144, 25, 38},
                 {120, 25, 31}, {72, 18, 14},  {192, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ppi) + " " + std::to_string(c.value));
        TFakeArborixHost host;
        host.Ppi = c.ppi;
        TBaseArborixTree tree(&host);
        EXPECT_EQ(tree.ScaleToFont(c.value), c.scaled);
    }
}

TEST(ArborixCoreHeightsTest, ExpandAndCollapseMoveHeightsExactly) {
    ParentWithThree t;
    // The root's subtree height includes a default height of its own, so it starts at 25 + 2 * 25
    // = 75. Comparing against this baseline shows that a round trip leaves no residue.
    const uint32_t rootHeight = t.tree.RootNode()->SubtreeHeight;
    EXPECT_EQ(t.tree.VisibleRowCount(), 2u);
    t.tree.ToggleExpansion(t.parent);
    EXPECT_EQ(t.parent->SubtreeHeight, 25u + 60u);
    EXPECT_EQ(t.tree.RootNode()->SubtreeHeight, rootHeight + 60u);
    EXPECT_EQ(t.tree.VisibleRowCount(), 5u);
    t.tree.ToggleExpansion(t.parent);
    EXPECT_EQ(t.tree.RootNode()->SubtreeHeight, rootHeight);
    EXPECT_EQ(t.tree.VisibleRowCount(), 2u);

    // Collapsing drops every visible descendant, grandchildren included.
    t.tree.ToggleExpansion(t.parent);
    // The parent is open, so its first child contributes four more rows once expanded: 2 + 3 + 4 =
    // 9. Collapsing the parent must then take away seven rows, not just its three children.
    t.tree.SetChildCount(t.parent->FirstChild, 4);
    t.tree.ToggleExpansion(t.parent->FirstChild);
    EXPECT_EQ(t.tree.VisibleRowCount(), 9u);
    t.tree.ToggleExpansion(t.parent);
    EXPECT_EQ(t.tree.VisibleRowCount(), 2u);
    EXPECT_EQ(t.tree.RootNode()->SubtreeHeight, rootHeight);
}

TEST(ArborixCoreHeightsTest, RefusedToggleChangesNothing) {
    ParentWithThree t;
    TArborixEventLog log(t.tree);
    // The veto must act before the expanded flag, the row count or the event log is touched.
    t.tree.OnExpanding = [](TBaseArborixTree*, PArborixNode, bool& allowed) { allowed = false; };
    t.tree.ToggleExpansion(t.parent);
    EXPECT_FALSE(t.parent->NodeStates.Contains(vsExpanded));
    EXPECT_EQ(t.tree.VisibleRowCount(), 2u);
    EXPECT_TRUE(log.Lines.empty());
}

TEST(ArborixCoreHeightsTest, AutoFreeOnCollapseAsksForChildrenAgain) {
    LazyTree tree;
    tree.TreeOptions.AutoOptions.Include(toAutoFreeOnCollapse);
    tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode,
                         TArborixNodeInitStates& states) {
        if (!parent)
            states.Include(ivsHasChildren);
    };
    int asked = 0;
    tree.OnInitChildren = [&](TBaseArborixTree*, PArborixNode, uint32_t& count) {
        ++asked;
        count = 2;
    };
    int freed = 0;
    tree.OnFreeNode = [&](TBaseArborixTree*, PArborixNode) { ++freed; };
    tree.SetRootNodeCount(1);
    PArborixNode node = tree.GetFirst();
    tree.ToggleExpansion(node);
    // Steps onto the first child only. Of the two children just this one is reported when the
    // collapse frees them, hence a count of 1 below.
    tree.GetNext(node);
    EXPECT_EQ(asked, 1);
    tree.ToggleExpansion(node);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(node->ChildCount, 0u);
    // The children are gone but the flag stays, and that is what makes the next expansion ask for
    // them again.
    EXPECT_TRUE(node->NodeStates.Contains(vsHasChildren));
    EXPECT_EQ(node->SubtreeHeight, 25u);
    tree.ToggleExpansion(node);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(tree.VisibleRowCount(), 3u);
    // The counter is declared after the tree and so is destroyed first; a handler still installed
    // during the tree's destruction would write to a dead local.
    tree.OnFreeNode = nullptr;
}

TEST(ArborixCoreHeightsTest, FilteringHidesOnlyTheOwnRow) {
    for (bool showFiltered : {false, true}) {
        SCOPED_TRACE(showFiltered ? "toShowFilteredNodes" : "filtered nodes hidden");
        ParentWithThree t;
        if (showFiltered)
            t.tree.TreeOptions.PaintOptions.Include(toShowFilteredNodes);
        t.tree.ToggleExpansion(t.parent);
        // This is 25 for the root itself, 25 for the parent, 60 for its children and 25 for the
        // sibling: 135. Filtering the parent takes off just its own 25, since the children stay
        // visible.
        const uint32_t rootHeight = t.tree.RootNode()->SubtreeHeight;
        t.tree.SetIsFiltered(t.parent, true);
        const uint32_t hiddenRows = showFiltered ? 0 : 1;
        const uint32_t hiddenHeight = showFiltered ? 0 : 25;
        EXPECT_EQ(t.tree.RootNode()->SubtreeHeight, rootHeight - hiddenHeight);
        EXPECT_EQ(t.tree.VisibleRowCount(), 5u - hiddenRows);
        EXPECT_EQ(t.tree.GetFirstVisible(nullptr, false, false),
                  showFiltered ? t.parent : t.parent->FirstChild);
        // The last argument lets the walk include filtered nodes, so the parent is found in both
        // modes.
        EXPECT_EQ(t.tree.GetFirstVisible(nullptr, false, true), t.parent);
        // The stored height of a hidden filtered row changes, its aggregates do not.
        t.tree.SetNodeHeight(t.parent, 40);
        EXPECT_EQ(t.parent->NodeHeight, 40);
        // The row grew by 15. If it is shown, the total becomes 150; if it is hidden, the two
        // terms cancel and the total stays at 110.
        EXPECT_EQ(t.tree.RootNode()->SubtreeHeight,
                  rootHeight - hiddenHeight + 15 - hiddenRows * 15);
        // Unfiltering adds the current height of 40, not the 25 taken off earlier, so both modes
        // end at 150.
        t.tree.SetIsFiltered(t.parent, false);
        EXPECT_EQ(t.tree.RootNode()->SubtreeHeight, rootHeight + 15);
        EXPECT_EQ(t.tree.VisibleRowCount(), 5u);
    }
}

TEST(ArborixCoreHeightsTest, DensityAndDefaultHeight) {
    TFakeArborixHost host;
    // At 120 ppi the standard height of 25 becomes 31 and the compact height of 18 becomes 23. The
    // value is set before the tree is built on this host.
    host.Ppi = 120;
    LazyTree tree(&host);
    EXPECT_EQ(tree.DefaultNodeHeight(), 31u);
    tree.SetRootNodeCount(2);
    tree.SetDensity(vdStandard);
    EXPECT_EQ(tree.DefaultNodeHeight(), 31u);
    tree.SetDensity(vdCompact);
    EXPECT_EQ(tree.DefaultNodeHeight(), 23u);
    EXPECT_EQ(tree.RootNode()->FirstChild->NodeHeight, 23);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 3u * 23u);
    // Unlike a density change, this leaves existing nodes at 23. Of the total only the root's own
    // share moves, from 23 to 40.
    tree.SetDefaultNodeHeight(40);
    EXPECT_EQ(tree.RootNode()->FirstChild->NodeHeight, 23);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 40u + 2u * 23u);
    // Zero returns to the scaled standard height, even though compact density was chosen before.
    // Only nodes added from here on take the 31.
    tree.SetDefaultNodeHeight(0);
    EXPECT_EQ(tree.DefaultNodeHeight(), 31u);
    tree.AppendChild(nullptr);
    EXPECT_EQ(tree.RootNode()->LastChild->NodeHeight, 31);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 31u + 2u * 23u + 31u);

    // Without a host there is no scaling, so compact stays at 18.
    LazyTree plain;
    plain.SetRootNodeCount(1);
    plain.SetDensity(vdCompact);
    EXPECT_EQ(plain.RootNode()->FirstChild->NodeHeight, 18);
    EXPECT_EQ(plain.DefaultNodeHeight(), 18u);
}

TEST(ArborixCoreHeightsTest, VariableHeightsAreMeasuredOnceOnTheGuiThread) {
    TFakeArborixHost host;
    LazyTree tree(&host);
    // Set before the nodes exist, because creation already asks for a height.
    tree.TreeOptions.MiscOptions.Include(toVariableNodeHeight);
    int measured = 0;
    tree.OnMeasureItem = [&](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode node,
                             int32_t& height) {
        EXPECT_EQ(&canvas, &tree.MeasuringCanvas());
        ++measured;
        height = 40 + int32_t(node->SiblingIndex);
    };
    tree.SetRootNodeCount(3);
    EXPECT_EQ(measured, 3); // new nodes are asked once when created
    PArborixNode node = tree.RootNode()->LastChild;
    // Off the GUI thread the stored 42 is returned without a call to the handler, and the node
    // stays unmarked so that it can still be measured later.
    host.GuiThread = false;
    EXPECT_EQ(tree.NodeHeight(node), 42u);
    EXPECT_EQ(measured, 3);
    EXPECT_FALSE(node->NodeStates.Contains(vsHeightMeasured));
    host.GuiThread = true;
    // The new answer of 50 shows that the next read really measures. It also marks the node, so
    // the second read uses the stored value and the count stops at 4.
    tree.OnMeasureItem = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                             int32_t& height) {
        ++measured;
        height = 50;
    };
    EXPECT_EQ(tree.NodeHeight(node), 50u);
    EXPECT_EQ(tree.NodeHeight(node), 50u);
    EXPECT_EQ(measured, 4);
    // The late measurement must also reach the root's total: its own 25, then 40, 41 and the new
    // 50 in place of 42.
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 25u + 40u + 41u + 50u);
}

TEST(ArborixCoreHeightsTest, ExpandSubtree) {
    {
        LazyTree tree;
        TArborixEventLog log(tree);
        // A null node stands for the whole tree; with no nodes in it, no event may be raised.
        tree.ExpandSubtree(nullptr);
        EXPECT_TRUE(log.Lines.empty());
    }
    LazyTree tree;
    tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode, PArborixNode node,
                         TArborixNodeInitStates& states) {
        // Levels 0 and 1 get children and level 2 ends the recursion, giving 2 + 4 + 8 = 14 nodes.
        // SubtreeCount adds the root itself and is 15, while the visible rows leave it out.
        if (sender->LevelOf(node) < 2)
            states.Include(ivsHasChildren);
    };
    tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
    tree.SetRootNodeCount(2);
    tree.ExpandSubtree(nullptr);
    EXPECT_EQ(tree.RootNode()->SubtreeCount, 1u + 2u + 4u + 8u);
    EXPECT_EQ(tree.VisibleRowCount(), 14u);
    EXPECT_EQ(tree.GetFirstInitialized(), tree.RootNode()->FirstChild);
    uint32_t initialised = 0;
    // Expansion has to initialise the leaves too, not just the nodes it opens, so the walk must
    // meet all 14.
    for (PArborixNode run = tree.GetFirstInitialized(); run; run = tree.GetNextInitialized(run))
        ++initialised;
    EXPECT_EQ(initialised, 14u);
    EXPECT_FALSE(tree.TreeStates().Contains(tsExpanding));
    tree.CollapseSubtree(nullptr);
    EXPECT_EQ(tree.VisibleRowCount(), 2u);
    EXPECT_EQ(tree.RootNode()->SubtreeHeight, 3u * 25u);
}

TEST(ArborixCoreHeightsTest, PositionCacheEntries) {
    // The cache holds every 2000th row starting with the first, and is not built at all up to 2000
    // rows. 4500 rows give the same three entries as 4001, because the next one would be row 6001.
    const struct {
        uint32_t rows;
        std::vector<uint32_t> cachedRows; // 1-based
    } cases[] = {{2000, {}}, {2001, {1, 2001}}, {4001, {1, 2001, 4001}}, {4500, {1, 2001, 4001}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Declared before the tree so that it outlives it. The job runs only when RunPending is
        // called, which makes the moment the cache appears deterministic.
        TManualValidationQueue worker;
        LazyTree tree;
        tree.SetValidationQueue(&worker);
        tree.SetRootNodeCount(c.rows);
        if (c.cachedRows.empty()) {
            EXPECT_EQ(worker.Enqueued, 0);
            EXPECT_EQ(worker.RunPending(), 0);
            EXPECT_TRUE(tree.PositionCache().empty());
            continue;
        }
        ASSERT_EQ(worker.RunPending(), 1);
        EXPECT_TRUE(tree.TreeStates().Contains(tsUseCache));
        std::vector<uint32_t> rows;
        for (const TCacheEntry& entry : tree.PositionCache()) {
            rows.push_back(entry.Node->SiblingIndex + 1);
            // With rows of equal height the top is simply index times 25, so row 2001 starts at
            // 50000.
            EXPECT_EQ(entry.AbsoluteTop, entry.Node->SiblingIndex * 25u);
        }
        EXPECT_EQ(rows, c.cachedRows);
        // Any change interrupts and invalidates the cache.
        tree.SetNodeHeight(tree.RootNode()->FirstChild, 30);
        EXPECT_FALSE(tree.TreeStates().Contains(tsUseCache));
        EXPECT_TRUE(tree.TreeStates().Contains(tsValidationNeeded));
        tree.SetValidationQueue(nullptr);
    }
}

TEST(ArborixCoreHeightsTest, NodeAtPositionMatchesTheLinearWalk) {
    TManualValidationQueue worker;
    LazyTree tree;
    tree.SetValidationQueue(&worker);
    std::mt19937 random(7);
    // Bundles the whole build into one update, so that a single validation job is pending after
    // EndUpdate.
    tree.BeginUpdate();
    tree.SetRootNodeCount(1000);
    for (PArborixNode run = tree.RootNode()->FirstChild; run; run = run->NextSibling) {
        // Each top-level node brings 100 rows, itself and 99 children, for 100000 in all and 50
        // cache entries. Child heights run from 1 to 60 and are never 0, so row tops strictly
        // increase and each position belongs to one row.
        tree.SetChildCount(run, 99);
        tree.ToggleExpansion(run);
        for (PArborixNode child = run->FirstChild; child; child = child->NextSibling)
            tree.SetNodeHeight(child, 1 + random() % 60);
    }
    tree.EndUpdate();
    ASSERT_EQ(tree.VisibleRowCount(), 100000u);
    ASSERT_EQ(worker.RunPending(), 1);
    ASSERT_TRUE(tree.TreeStates().Contains(tsUseCache));
    EXPECT_EQ(tree.PositionCache().size(), 50u);

    // The linear walk, by hand.
    std::vector<std::pair<uint32_t, PArborixNode>> rows;
    uint32_t top = 0;
    for (PArborixNode run = tree.GetFirstVisibleQuiet(); run; run = tree.GetNextVisibleQuiet(run)) {
        rows.emplace_back(top, run);
        top += run->NodeHeight;
    }
    // The root's total includes its own default height, which is no row and has to come off.
    ASSERT_EQ(top, tree.RootNode()->SubtreeHeight - tree.DefaultNodeHeight());
    for (int i = 0; i < 2000; ++i) {
        // Up to 99 units past the last row are drawn too, which covers the case where no node is
        // hit.
        const int32_t y = int32_t(random() % (top + 100));
        SCOPED_TRACE(y);
        // Finds the first row starting after y; the row before it contains y. Past the end there
        // is no such row, so expected stays null.
        auto row = std::upper_bound(rows.begin(), rows.end(), uint32_t(y),
                                    [](uint32_t v, const auto& r) { return v < r.first; });
        PArborixNode expected = nullptr;
        uint32_t expectedTop = 0;
        if (uint32_t(y) < top) {
            --row;
            expected = row->second;
            expectedTop = row->first;
        }
        int32_t rowTop = -1;
        ASSERT_EQ(tree.NodeAtPosition(0, y, false, rowTop), expected);
        if (expected) {
            ASSERT_EQ(uint32_t(rowTop), expectedTop);
        }
        // The cached entry must lie at or before the node sought, since a search from it walks
        // forwards. For positions past the end the last row stands in.
        uint32_t cachedTop = 0;
        PArborixNode cached =
            tree.LookUpPositionCache(expected ? expected : rows.back().second, cachedTop);
        ASSERT_NE(cached, nullptr);
        ASSERT_LE(tree.CompareTreeOrder(cached, expected ? expected : rows.back().second), 0);
    }
    tree.SetValidationQueue(nullptr);
}

TEST(ArborixCoreHeightsTest, NodeAtPositionWithoutCache) {
    LazyTree tree;
    tree.SetRootNodeCount(4);
    int32_t top = -1;
    // Rows start at 0, 25, 50 and 75, so 60 falls in the third. A negative position is taken as
    // the first row, while 100 is the first position past the end and finds nothing.
    EXPECT_EQ(tree.NodeAtPosition(0, 60, false, top),
              tree.RootNode()->FirstChild->NextSibling->NextSibling);
    EXPECT_EQ(top, 50);
    EXPECT_EQ(tree.NodeAtPosition(0, -5, false, top), tree.RootNode()->FirstChild);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(tree.NodeAtPosition(0, 100, false, top), nullptr);
}

TEST(ArborixCoreHeightsTest, VisibleTopLevelIndexSkipsHiddenNodes) {
    LazyTree tree;
    tree.OnInitNode = [](TBaseArborixTree*, PArborixNode, PArborixNode node,
                         TArborixNodeInitStates&) {
        // The second node hides itself in its own init event, so the index of the last one comes
        // out as 2 only if that event has run before the node is counted. Asked about the hidden
        // node itself, the tree answers 0.
        if (node->SiblingIndex == 1)
            node->NodeStates.Exclude(vsVisible);
    };
    tree.SetRootNodeCount(4);
    PArborixNode last = tree.RootNode()->LastChild;
    EXPECT_EQ(tree.VisibleTopLevelIndex(last), 2u);
    EXPECT_EQ(tree.VisibleTopLevelIndex(tree.RootNode()->FirstChild->NextSibling), 0u);
}

TEST(ArborixCoreHeightsTest, TreeMeasuresOnTheInstalledBackend) {
    TGlimraCanvas* made = nullptr;
    Glimra::Engine::SetCanvasFactory([&made] {
        auto canvas = std::make_unique<TRecordingCanvas>();
        // Keeps a plain pointer before ownership passes to the caller. It is valid only as long as
        // the tree holds the canvas, hence the inner scope around the comparison.
        made = canvas.get();
        return canvas;
    });
    {
        TBaseArborixTree tree;
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(tree.MeasuringCanvas().Canvas(), made);
    }
    // The factory is shared engine state and refers to a local of this test, so it has to be
    // removed before returning. Canvases then come from the default backend, which numbers them
    // consecutively.
    Glimra::Engine::SetCanvasFactory(nullptr);
    auto first = Glimra::Engine::CreateCanvas();
    auto second = Glimra::Engine::CreateCanvas();
    EXPECT_EQ(second->Id, first->Id + 1);
}
