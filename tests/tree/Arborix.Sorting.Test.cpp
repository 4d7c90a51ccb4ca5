// Sorting sibling lists through OnCompareNodes: stability against std::stable_sort, directions,
// automatic sorting and the update count around a failing comparison.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Top-level node i carries i in its user data; Keys[i] is what it sorts by.
struct SortFixture {
    // Auto-sort is off so that filling the root list leaves the nodes in creation order and a
    // test's own Sort call is what moves them; the auto-sort tests include the option again.
    SortFixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        // The id is the sibling index at initialisation time and is stored with the node itself,
        // so it still names the node after a sort has renumbered SiblingIndex.
        tree.OnInitNode = [this](TBaseArborixTree*, PArborixNode, PArborixNode node,
                                 TArborixNodeInitStates&) {
            *static_cast<int64_t*>(tree.GetNodeData(node)) = node->SiblingIndex;
        };
        tree.OnCompareNodes = [this](TBaseArborixTree*, PArborixNode a, PArborixNode b,
                                     TColumnIndex, int32_t& result) {
            ++compares;
            const int32_t ka = Keys[size_t(id(a))];
            const int32_t kb = Keys[size_t(id(b))];
            result = ka < kb ? -1 : (ka > kb ? 1 : 0);
        };
        tree.OnStartOperation = [this](TBaseArborixTree*, TArborixOperationKind kind) {
            started.push_back(kind);
        };
    }
    int64_t id(PArborixNode node) { return *static_cast<int64_t*>(tree.GetNodeData(node)); }
    // Gives the tree its top-level nodes and repeatable keys from 0 to keyRange - 1: the seed
    // fixes the generator's sequence, and a keyRange of 1 makes every key 0. keyRange must be
    // positive, since it is the divisor.
    void fill(size_t count, int32_t keyRange, uint32_t seed) {
        std::mt19937 random(seed);
        Keys.resize(count);
        for (int32_t& key : Keys)
            key = int32_t(random() % uint32_t(keyRange));
        tree.SetRootNodeCount(uint32_t(count));
        // The nodes are initialised here, before a sort can run: a node initialised only after it
        // had moved would take its new position as its id.
        tree.EnsureChildrenInitialized(nullptr, false);
    }
    // The ids in sibling order, checking every link and index on the way.
    std::vector<int64_t> order(PArborixNode parent = nullptr) {
        if (!parent)
            parent = tree.RootNode();
        std::vector<int64_t> ids;
        PArborixNode previous = nullptr;
        uint32_t index = 0;
        // Going forward while comparing each node's back link and index finds a half-relinked
        // list. An empty list passes only if LastChild is null and ChildCount is 0.
        for (PArborixNode run = parent->FirstChild; run; run = run->NextSibling) {
            EXPECT_EQ(run->PrevSibling, previous);
            EXPECT_EQ(run->SiblingIndex, index++);
            ids.push_back(id(run));
            previous = run;
        }
        EXPECT_EQ(parent->LastChild, previous);
        EXPECT_EQ(index, parent->ChildCount);
        return ids;
    }
    // The reference result. Descending swaps the comparison instead of reversing an ascending
    // result, so equal keys keep their incoming order: ids 0 and 1 with the same key stay 0, 1
    // both ways, where a reversal would give 1, 0.
    std::vector<int64_t> stableSorted(std::vector<int64_t> ids, bool ascending) {
        std::stable_sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) {
            return ascending ? Keys[size_t(a)] < Keys[size_t(b)] : Keys[size_t(a)] > Keys[size_t(b)];
        });
        return ids;
    }

    TFakeArborixHost host;
    TCustomArborixTree tree;
    std::vector<int32_t> Keys;
    std::vector<TArborixOperationKind> started;
    int compares = 0;
};

} // namespace

TEST(ArborixSortingTest, EqualsStableSortOnManyDuplicateKeysBothWays) {
    for (TSortDirection direction : {sdAscending, sdDescending}) {
        SCOPED_TRACE(int(direction));
        SortFixture f;
        // 100000 nodes share at most 3000 keys, about 33 nodes to a key, so an unstable sort would
        // show.
        f.fill(100000, 3000, 7);
        const std::vector<int64_t> before = f.order();
        f.tree.Sort(nullptr, 0, direction, true);
        EXPECT_EQ(f.order(), f.stableSorted(before, direction == sdAscending));
    }
}

TEST(ArborixSortingTest, SecondDescendingPassKeepsTheFirstPassOrderOfEquals) {
    SortFixture f;
    f.fill(2000, 1000, 11);
    const std::vector<int64_t> original = f.order();
    f.tree.Sort(nullptr, 0, sdDescending, true);
    const std::vector<int64_t> first = f.order();
    EXPECT_EQ(first, f.stableSorted(original, false));
    // Coarser keys: many equal pairs, which must stay in the first pass's order.
    for (int32_t& key : f.Keys)
        key /= 100;
    // The division turned keys 0 to 999 into 0 to 9. The expected order is computed from the first
    // pass's result, not from the original list, so losing that order among equals fails here.
    f.tree.Sort(nullptr, 0, sdDescending, true);
    EXPECT_EQ(f.order(), f.stableSorted(first, false));
}

TEST(ArborixSortingTest, NoneSortsDescendingAndAllEqualKeepsOrder) {
    SortFixture f;
    f.fill(500, 50, 3);
    const std::vector<int64_t> original = f.order();
    f.tree.Sort(nullptr, 0, sdNone, true);
    EXPECT_EQ(f.order(), f.stableSorted(original, false));

    SortFixture equal;
    equal.fill(5, 1, 1);
    equal.tree.Sort(nullptr, 0, sdAscending, true);
    EXPECT_EQ(equal.order(), (std::vector<int64_t>{0, 1, 2, 3, 4}));
}

TEST(ArborixSortingTest, WithoutHandlerTheOrderStays) {
    SortFixture f;
    f.fill(300, 10, 5);
    f.tree.OnCompareNodes = nullptr;
    const std::vector<int64_t> original = f.order();
    f.tree.Sort(nullptr, 0, sdDescending, true);
    EXPECT_EQ(f.order(), original);
}

TEST(ArborixSortingTest, SingleChildOrNoChildrenRaisesNoOperation) {
    SortFixture f;
    f.fill(1, 10, 1);
    f.tree.Sort(nullptr, 0, sdAscending, true);
    PArborixNode leaf = f.tree.GetFirst();
    f.tree.Sort(leaf, 0, sdAscending, true);
    EXPECT_TRUE(f.started.empty());
    EXPECT_EQ(f.compares, 0);
}

TEST(ArborixSortingTest, ColumnMinusTwoChangesNothingButRepaints) {
    SortFixture f;
    f.fill(50, 10, 9);
    const std::vector<int64_t> original = f.order();
    const int invalidations = f.host.Invalidations;
    f.tree.SortAll(InvalidColumn, sdAscending, true);
    EXPECT_EQ(f.order(), original);
    EXPECT_EQ(f.compares, 0);
    EXPECT_TRUE(f.started.empty());
    EXPECT_GT(f.host.Invalidations, invalidations);
}

TEST(ArborixSortingTest, AutoSortSortsOnceWhenTheRootCountBracketCloses) {
    SortFixture f;
    f.tree.TreeOptions.AutoOptions.Include(toAutoSort);
    f.Keys = {5, 3, 9, 1, 1, 7, 0, 2, 8, 4};
    bool allInitialised = true;
    f.tree.OnCompareNodes = [&](TBaseArborixTree*, PArborixNode a, PArborixNode b, TColumnIndex,
                                int32_t& result) {
        // The comparison reads ids from the node data that OnInitNode writes, so comparing a node
        // before its initialisation would look up the wrong key.
        allInitialised = allInitialised && a->NodeStates.Contains(vsInitialized) &&
                         b->NodeStates.Contains(vsInitialized);
        result = f.Keys[size_t(f.id(a))] - f.Keys[size_t(f.id(b))];
    };
    f.tree.SetRootNodeCount(10);
    EXPECT_EQ(f.started, (std::vector<TArborixOperationKind>{okSortTree, okSortNode}));
    EXPECT_TRUE(allInitialised);
    // Key 0 belongs to id 6, the two keys 1 to ids 3 and 4, which keep their order, then key 2 to
    // id 7, and so on up to key 9 at id 2.
    EXPECT_EQ(f.order(), (std::vector<int64_t>{6, 3, 4, 7, 1, 9, 0, 5, 8, 2}));
}

TEST(ArborixSortingTest, AutoSortLeavesCollapsedBranchesUntilTheyExpand) {
    SortFixture f;
    f.tree.TreeOptions.AutoOptions.Include(toAutoSort);
    f.Keys = {3, 2, 1};
    f.tree.OnInitNode = [&](TBaseArborixTree*, PArborixNode, PArborixNode node,
                            TArborixNodeInitStates& states) {
        *static_cast<int64_t*>(f.tree.GetNodeData(node)) = node->SiblingIndex;
        if (node->Parent == f.tree.RootNode())
            states.Include(ivsHasChildren);
    };
    f.tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 3; };
    f.tree.SetRootNodeCount(2);
    PArborixNode first = f.tree.RootNode()->FirstChild;
    EXPECT_EQ(first->ChildCount, 0u);
    f.tree.SetExpanded(first, true);
    // The children's ids 0, 1, 2 have keys 3, 2, 1, so ascending order reverses them.
    EXPECT_EQ(f.order(first), (std::vector<int64_t>{2, 1, 0}));
}

TEST(ArborixSortingTest, FailingComparisonLeavesCountsBalancedAndTheListWhole) {
    SortFixture f;
    f.fill(100, 20, 4);
    const std::vector<int64_t> original = f.order();
    int calls = 0;
    f.tree.OnCompareNodes = [&](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                int32_t& result) {
        // Throwing at call 150 interrupts the sort midway. Until then every answer puts a after b,
        // so the sort has had reason to reorder nodes before it fails.
        if (++calls == 150)
            throw std::runtime_error("compare failed");
        result = 1;
    };
    EXPECT_THROW(f.tree.SortAll(0, sdAscending, true), std::runtime_error);
    // Both counters must be back at zero although the exception leaves SortAll, and order() checks
    // the links as well as the sequence.
    EXPECT_EQ(f.tree.UpdateCount(), 0u);
    EXPECT_EQ(f.tree.OperationCount(), 0u);
    EXPECT_EQ(f.order(), original);
}
