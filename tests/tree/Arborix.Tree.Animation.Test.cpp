// Animated toggles on a fake clock: the rounds of an animation, and expand and collapse ending
// in the same state and events as without animation.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 400 x 300 window over ten 20 px rows; the first has five children.
struct TAnimationFixture {
    explicit TAnimationFixture(uint32_t duration) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetDefaultNodeHeight(20);
        tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode parent, PArborixNode node,
                             TArborixNodeInitStates& states) {
            if ((!parent || parent == sender->RootNode()) && node->SiblingIndex == 0)
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 5; };
        tree.SetRootNodeCount(10);
        tree.SetAnimationDuration(duration);
    }
    bool animating() const { return tree.TreeStates().Contains(tsInAnimation); }
    // Runs the clock until the animation ends; the milliseconds it took.
    uint64_t runOut() {
        const uint64_t start = host.Now;
        while (animating() && host.Now - start < 10000)
            host.Advance(1);
        return host.Now - start;
    }
    // What an observer sees of the tree besides its events.
    std::string shape() {
        PArborixNode first = tree.GetFirst();
        return std::string(tree.Expanded(first) ? "expanded" : "collapsed") + " " +
               std::to_string(tree.RootNode()->SubtreeHeight) + " " +
               std::to_string(tree.VisibleRowCount());
    }

    TFakeArborixHost host;
    TCustomArborixTree tree;
};

struct TRound {
    int32_t step;
    int32_t size;
    uint64_t at;
};

// The rounds of one animation, each with the clock time it ran at.
std::vector<TRound> rounds(uint32_t distance, uint32_t duration, uint64_t tickEvery = 1) {
    TAnimationFixture f(duration);
    std::vector<TRound> seen;
    EXPECT_TRUE(f.tree.Animate(distance, duration, [&](int32_t step, int32_t size) {
        seen.push_back({step, size, f.host.Now});
        return true;
    }));
    EXPECT_TRUE(f.animating());
    EXPECT_FALSE(f.tree.Animate(10, 10, [](int32_t, int32_t) { return true; }))
        << "one animation at a time";
    while (f.animating() && f.host.Now < 10000)
        f.host.Advance(tickEvery);
    return seen;
}

TEST(ArborixTreeAnimationTest, RoundsSpreadTheDistanceOverTheDuration) {
    struct Case {
        uint32_t distance;
        uint32_t duration;
        int32_t firstStepSize; // distance / duration, nearest, halves to even, at least 1
        size_t steps;          // rounds before the closing (0, 0)
    };
    const Case cases[] = {
        {100, 200, 1, 100}, // 0.5 rounds to 0, then 1
        {300, 200, 2, 150}, // 1.5 rounds to 2: 150 rounds of 1 ms
        {50, 200, 1, 50},   // 4 ms per round
        {1000, 200, 5, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " px in " + std::to_string(c.duration) + " ms");
        const std::vector<TRound> seen = rounds(c.distance, c.duration);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().step, 0);
        EXPECT_EQ(seen.front().size, c.firstStepSize);
        EXPECT_EQ(seen.size() - 1, c.steps);
        EXPECT_EQ(seen.back().step, 0) << "the closing call";
        EXPECT_EQ(seen.back().size, 0);
        EXPECT_LE(seen.back().at, c.duration) << "the animation keeps to its duration";
        int64_t moved = 0;
        for (size_t i = 0; i + 1 < seen.size(); ++i)
            moved += seen[i].size;
        EXPECT_LE(moved, int64_t(c.distance) + c.firstStepSize);
        EXPECT_GE(moved, int64_t(c.distance) / 2);
    }
}

TEST(ArborixTreeAnimationTest, ALateRoundEndsTheAnimation) {
    TAnimationFixture f(200);
    int calls = 0;
    f.tree.Animate(100, 200, [&](int32_t, int32_t) {
        ++calls;
        return true;
    });
    // The first round's tick arrives after the whole duration.
    f.host.Now += 500;
    f.host.Timers.clear();
    f.tree.TimerTick(TCustomArborixTree::AnimationTimer);
    EXPECT_EQ(calls, 2); // the round, then the closing call
    EXPECT_FALSE(f.animating());
}

TEST(ArborixTreeAnimationTest, NoAnimationWithoutDuration) {
    TAnimationFixture f(0);
    EXPECT_FALSE(f.tree.Animate(100, 0, [](int32_t, int32_t) { return true; }));
    EXPECT_FALSE(f.animating());
}

TEST(ArborixTreeAnimationTest, AStepThatSaysStopEndsTheAnimation) {
    TAnimationFixture f(200);
    int calls = 0;
    f.tree.Animate(100, 200, [&](int32_t, int32_t size) {
        ++calls;
        return size == 0 || calls < 3;
    });
    f.runOut();
    EXPECT_EQ(calls, 4); // three rounds, the last refusing, then the closing call
    EXPECT_TRUE(f.host.Timers.find(TCustomArborixTree::AnimationTimer) == f.host.Timers.end());
}

// Expanding and collapsing with and without animation: the same events, the same final shape,
// the animated one over the duration with tsInAnimation set meanwhile.
TEST(ArborixTreeAnimationTest, AnimatedTogglesEndAsUnanimatedOnes) {
    struct Run {
        std::vector<std::string> events;
        std::string shapeAfterExpand;
        std::string shapeAfterCollapse;
        uint64_t expandMs = 0;
        uint64_t collapseMs = 0;
    };
    auto run = [](uint32_t duration) {
        TAnimationFixture f(duration);
        Run r;
        auto record = [&r](const char* what) {
            return [&r, what](TBaseArborixTree*, PArborixNode node) {
                r.events.push_back(std::string(what) + " " + TArborixEventLog::Name(node));
            };
        };
        f.tree.OnExpanded = record("expanded");
        f.tree.OnCollapsed = record("collapsed");
        f.tree.OnExpanding = [&r](TBaseArborixTree*, PArborixNode node, bool&) {
            r.events.push_back("expanding " + TArborixEventLog::Name(node));
        };
        f.tree.OnCollapsing = [&r](TBaseArborixTree*, PArborixNode node, bool&) {
            r.events.push_back("collapsing " + TArborixEventLog::Name(node));
        };
        f.tree.OnScroll = [&r](TBaseArborixTree*, int32_t dx, int32_t dy) {
            r.events.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy));
        };
        PArborixNode first = f.tree.GetFirst();
        f.tree.ToggleExpansion(first);
        EXPECT_EQ(f.animating(), duration > 0);
        EXPECT_TRUE(f.tree.Expanded(first)) << "the state changes at once";
        r.expandMs = f.runOut();
        r.shapeAfterExpand = f.shape();
        f.tree.ToggleExpansion(first);
        EXPECT_EQ(f.animating(), duration > 0);
        r.collapseMs = f.runOut();
        r.shapeAfterCollapse = f.shape();
        EXPECT_FALSE(f.animating());
        return r;
    };
    const Run plain = run(0);
    const Run animated = run(200);
    EXPECT_EQ(plain.events, (std::vector<std::string>{"expanding 0", "expanded 0", "collapsing 0",
                                                      "collapsed 0"}));
    EXPECT_EQ(animated.events, plain.events);
    EXPECT_EQ(animated.shapeAfterExpand, plain.shapeAfterExpand);
    EXPECT_EQ(animated.shapeAfterCollapse, plain.shapeAfterCollapse);
    EXPECT_EQ(plain.expandMs, 0u);
    EXPECT_GT(animated.expandMs, 50u);
    EXPECT_LE(animated.expandMs, 201u);
    EXPECT_GT(animated.collapseMs, 50u);
    EXPECT_LE(animated.collapseMs, 201u);
}

TEST(ArborixTreeAnimationTest, ACollapseDuringAnExpandEndsConsistently) {
    TAnimationFixture f(200);
    PArborixNode first = f.tree.GetFirst();
    f.tree.ToggleExpansion(first);
    f.host.Advance(40);
    ASSERT_TRUE(f.animating());
    f.tree.ToggleExpansion(first);
    EXPECT_FALSE(f.tree.Expanded(first));
    f.runOut();
    EXPECT_FALSE(f.animating());
    EXPECT_EQ(f.shape(), "collapsed 220 10");
    EXPECT_TRUE(f.host.Timers.find(TCustomArborixTree::AnimationTimer) == f.host.Timers.end());
    // Toggles inside an update, and full expands, do not animate.
    f.tree.BeginUpdate();
    f.tree.ToggleExpansion(first);
    f.tree.EndUpdate();
    EXPECT_FALSE(f.animating());
    f.tree.CollapseSubtree(nullptr);
    f.tree.ExpandSubtree(nullptr);
    EXPECT_FALSE(f.animating());
    EXPECT_EQ(f.shape(), "expanded 320 15");
}

TEST(ArborixTreeAnimationTest, RowsOutsideTheWindowToggleAtOnce) {
    TAnimationFixture f(200);
    f.tree.SetRootNodeCount(100);
    f.tree.SetVertOffset(-100); // the first row lies above the window
    PArborixNode first = f.tree.GetFirst();
    f.tree.ToggleExpansion(first);
    EXPECT_FALSE(f.animating());
    EXPECT_TRUE(f.tree.Expanded(first));
}

} // namespace

// Children above their parent, 20 px rows in a 300 px window, five children per parent.
TEST(ArborixToggle, ChildrenAboveKeepTheToggledRowInPlace) {
    const struct {
        const char* name;
        uint32_t parent;
        bool startExpanded;
        int32_t offset;
        int32_t expectedTop, expectedOffset;
    } cases[] = {
        {"expand in view", 4, false, 0, 80, -100},
        {"collapse in view", 4, true, -100, 80, 0},
        // The node cannot stay at 120: the window cannot scroll above the first row.
        {"collapse near the top", 1, true, 0, 20, 0},
        // Out of view nothing scrolls: its first child takes the node's old place.
        {"expand below the window", 20, false, 0, 500, 0},
        // Row 15 at 290 would end below the window; it becomes the bottom row.
        {"expand at the bottom edge", 15, false, -10, 280, -120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAnimationFixture f(0);
        const uint32_t parent = c.parent;
        f.tree.OnInitNode = [parent](TBaseArborixTree* sender, PArborixNode up, PArborixNode node,
                                     TArborixNodeInitStates& states) {
            if ((!up || up == sender->RootNode()) && node->SiblingIndex == parent)
                states.Include(ivsHasChildren);
        };
        f.tree.SetRootNodeCount(0);
        f.tree.SetRootNodeCount(30);
        f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                               TArborixPaintOptions{toChildrenAbove});
        PArborixNode node = f.tree.GetFirst(false);
        while (node->SiblingIndex != c.parent)
            node = f.tree.GetNextSibling(node);
        if (c.startExpanded) {
            f.tree.BeginUpdate();
            f.tree.ToggleExpansion(node);
            f.tree.EndUpdate();
        }
        f.tree.SetVertOffset(c.offset);
        f.tree.ToggleExpansion(node);
        EXPECT_EQ(f.tree.NodeDisplayRect(node, NoColumn, false).Top, c.expectedTop);
        EXPECT_EQ(f.tree.VertOffset(), c.expectedOffset);
    }
}
