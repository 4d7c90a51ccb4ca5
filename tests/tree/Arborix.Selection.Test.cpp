// The selection store against a naive set model (ranges, rubber band, disabled nodes and both
// constraints), the single-selection rules and the sorted selection.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <random>
#include <set>
#include <vector>

namespace {

// Lifts SelectionStore into public reach so the tests can look at the raw array behind the
// selection and not just at the count and the node flags.
struct StoreTree : TCustomArborixTree {
    using TCustomArborixTree::TCustomArborixTree;
    using TCustomArborixTree::SelectionStore;
};

// Eight top-level nodes with three children each and two grandchildren per child, all
// expanded; every seventh node is disabled.
struct SelectionFixture {
    // The handlers have to be in place before SetRootNodeCount and the walk, because the walk
    // initialises the nodes and the handlers give each one its children, expansion and disabled
    // state. They capture this, so a fixture must stay where it was built.
    explicit SelectionFixture(TArborixSelectionOptions extra = {}) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        // Nodes expand while they initialise; scrolling their children into view would
        // initialise them out of order.
        tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
        TArborixSelectionOptions options = tree.TreeOptions.SelectionOptions;
        options.Include(toMultiSelect);
        options.Include(extra);
        tree.SetSelectionOptions(options);
        tree.OnInitNode = [this](TBaseArborixTree*, PArborixNode, PArborixNode node,
                                 TArborixNodeInitStates& states) {
            // Levels 0 and 1 get children and level 2 stays a leaf, which gives 8 + 24 + 48 = 80
            // nodes.
            if (tree.LevelOf(node) < 2)
                states.Include({ivsHasChildren, ivsExpanded});
            // Counts nodes in the order they are initialised: the 3rd, 10th, 17th and so on become
            // disabled. The walk below goes in visible order, so order[2] is the first disabled
            // node.
            if (++initialised % 7 == 3)
                states.Include(ivsDisabled);
        };
        tree.OnInitChildren = [this](TBaseArborixTree*, PArborixNode node, uint32_t& count) {
            count = tree.LevelOf(node) == 0 ? 3 : 2;
        };
        tree.SetRootNodeCount(8);
        // Records every node once while all are expanded. Neither container is refreshed later, so
        // after a test deletes nodes their entries must not be used.
        for (PArborixNode run = tree.GetFirstVisible(); run; run = tree.GetNextVisible(run)) {
            position[run] = int(order.size());
            order.push_back(run);
        }
    }
    // Declared before the tree, which takes its address on construction; members are destroyed in
    // reverse, so the host also outlives the tree.
    TFakeArborixHost host;
    StoreTree tree;
    int initialised = 0;
    std::vector<PArborixNode> order; // visible order, all nodes
    std::map<PArborixNode, int> position;
};

// What the selection should be, written the plain way.
struct SelectionModel {
    // Copies the options, so later changes to the tree's options do not reach the model.
    SelectionModel(SelectionFixture& f, TArborixSelectionOptions options) : f(f), options(options) {}

    // Adds a batch under the same filters the tree should apply. The first node of the batch fixes
    // a missing level or anchor even if it is disabled and so is not selected itself. Under the
    // sibling constraint a batch of 0, 0.0 and 1 with no anchor yet selects 0 and 1 and skips 0.0.
    void add(const std::vector<PArborixNode>& nodes) {
        if (nodes.empty())
            return;
        if (options.Contains(toLevelSelectConstraint) && level == -1)
            level = int(f.tree.LevelOf(nodes[0]));
        if (options.Contains(toSiblingSelectConstraint) && !anchor)
            anchor = nodes[0];
        for (PArborixNode node : nodes) {
            if (selected.count(node) || node->NodeStates.Contains(vsDisabled))
                continue;
            if (options.Contains(toLevelSelectConstraint) && int(f.tree.LevelOf(node)) != level)
                continue;
            if (options.Contains(toSiblingSelectConstraint) && node->Parent != anchor->Parent)
                continue;
            selected.insert(node);
        }
    }
    // Emptying the selection this way forgets anchor and level, unlike deselectRange and
    // toggleRange, which erase directly and leave both in place. Removing an unselected node
    // changes nothing.
    void remove(PArborixNode node) {
        if (!selected.erase(node))
            return;
        if (selected.empty()) {
            anchor = nullptr;
            level = -1;
        }
    }
    void clear() {
        selected.clear();
        anchor = nullptr;
        level = -1;
    }
    // Both ends are included and may come in either order: positions 7 and 4 give the four nodes 4
    // to 7.
    std::vector<PArborixNode> range(PArborixNode a, PArborixNode b) {
        int from = f.position[a];
        int to = f.position[b];
        if (from > to)
            std::swap(from, to);
        return {f.order.begin() + from, f.order.begin() + to + 1};
    }
    // Without keep, the old selection, anchor and level go first, so the level comes from the
    // topmost node of the new range. The earlier anchor returns only if the new range selected it
    // again; otherwise the anchor is whatever add left, which is null without the sibling
    // constraint.
    void selectRange(PArborixNode a, PArborixNode b, bool keep) {
        PArborixNode remembered = anchor;
        if (!keep)
            clear();
        add(range(a, b));
        if (selected.count(remembered))
            anchor = remembered;
    }
    // Flips the nodes between the ends, while an end node itself flips only when it lies beyond
    // the anchor. With the anchor at row 5 and a range from 5 to 8, rows 6, 7 and 8 flip and row 5
    // does not. Without an anchor neither end flips.
    void toggleRange(PArborixNode a, PArborixNode b) {
        if (a == b)
            return;
        const int from = std::min(f.position[a], f.position[b]);
        const int to = std::max(f.position[a], f.position[b]);
        std::vector<PArborixNode> cache;
        // Deselection takes effect at once, but additions are gathered and go through add as one
        // batch, so the constraints see them together.
        const auto toggle = [&](PArborixNode node) {
            if (selected.count(node))
                selected.erase(node);
            else
                cache.push_back(node);
        };
        if (anchor && from < f.position[anchor])
            toggle(f.order[size_t(from)]);
        for (int i = from + 1; i < to; ++i)
            toggle(f.order[size_t(i)]);
        if (anchor && to > f.position[anchor])
            toggle(f.order[size_t(to)]);
        // The anchor must come out selected. With a selected anchor at row 5 and a range from 3 to
        // 8, the loop has just erased row 5, and this puts it back; a disabled anchor is still
        // refused by add.
        if (anchor && !selected.count(anchor) &&
            std::find(cache.begin(), cache.end(), anchor) == cache.end())
            cache.push_back(anchor);
        add(cache);
    }
    // Leaves anchor and level alone even when nothing stays selected; cases 0 and 5 of the random
    // test depend on that difference from remove.
    void deselectRange(PArborixNode a, PArborixNode b) {
        for (PArborixNode node : range(a, b))
            selected.erase(node);
    }
    // Full-row rubber band over rows of 25 pixels: the rows a rectangle's span touches; a
    // rectangle without height touches none.
    bool rowIn(int row, int top, int bottom) {
        const int rowTop = row * 25;
        // Touching an edge does not count: a span from 10 to 25 covers row 0 only, and one from 10
        // to 26 covers row 1 as well. The two ends may come in either order.
        return top != bottom && rowTop < std::max(top, bottom) &&
               rowTop + 25 > std::min(top, bottom);
    }
    // Acts only on rows whose coverage changed between the previous and the new band. From start
    // 10, moving the end from 30 to 60 affects row 2 alone, and moving back affects row 2 again.
    void rubberBand(int startY, int oldY, int newY, bool ctrl) {
        std::vector<PArborixNode> cache;
        for (size_t row = 0; row < f.order.size(); ++row) {
            const bool inOld = rowIn(int(row), startY, oldY);
            const bool inNew = rowIn(int(row), startY, newY);
            if (inOld == inNew)
                continue;
            PArborixNode node = f.order[row];
            // With Ctrl a row flips both when the band reaches it and when the band leaves it.
            // Without Ctrl a row that is left gets deselected, even if it was selected before the
            // band began.
            if (ctrl ? selected.count(node) > 0 : !inNew)
                selected.erase(node);
            else
                cache.push_back(node);
        }
        add(cache);
    }

    SelectionFixture& f;
    TArborixSelectionOptions options;
    // Ordered by node address, the order expectSame demands of the store, so the two can be
    // compared element by element.
    std::set<PArborixNode> selected;
    PArborixNode anchor = nullptr;
    // -1 means no level is fixed yet; the next batch passed to add sets it under the level
    // constraint.
    int level = -1;
};

// Checks the count, the store, the flag on each node and the anchor, since these could drift apart
// separately. A failed ASSERT only leaves this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void expectSame(SelectionFixture& f, const SelectionModel& model) {
    const TNodeArray& store = f.tree.SelectionStore();
    ASSERT_EQ(f.tree.SelectedNodeCount(), model.selected.size());
    // Must hold before std::equal runs, which takes its length from the store alone and would
    // otherwise read past the end of the set.
    ASSERT_EQ(store.size(), model.selected.size());
    ASSERT_TRUE(std::is_sorted(store.begin(), store.end()));
    ASSERT_TRUE(std::equal(store.begin(), store.end(), model.selected.begin()));
    for (PArborixNode node : f.order)
        ASSERT_EQ(node->NodeStates.Contains(vsSelected), model.selected.count(node) > 0);
    ASSERT_EQ(f.tree.RangeAnchor(), model.anchor);
}

} // namespace

TEST(ArborixSelectionTest, RandomOperationsMatchASetModel) {
    const TArborixSelectionOptions configurations[] = {
        {}, {toLevelSelectConstraint}, {toSiblingSelectConstraint}};
    for (const TArborixSelectionOptions extra : configurations) {
        SCOPED_TRACE(extra.ToBits());
        SelectionFixture f(extra);
        SelectionModel model(f, f.tree.TreeOptions.SelectionOptions);
        // A fixed seed per configuration makes a failing step repeatable; the step and op traces
        // then point to it.
        std::mt19937 random(42 + extra.ToBits());
        const auto anyNode = [&] { return f.order[random() % f.order.size()]; };
        // Guards against a run in which hardly any operation changes the selection and the
        // comparison proves little.
        int events = 0;
        f.tree.OnAddToSelection = [&](TBaseArborixTree*, PArborixNode) { ++events; };
        f.tree.OnRemoveFromSelection = [&](TBaseArborixTree*, PArborixNode) { ++events; };
        // -1 means no band is being dragged; bandY is the end the model last applied.
        int bandStart = -1;
        int bandY = 0;
        bool bandCtrl = false;
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            // Values 0 to 7 pick one operation each, and 8 to 10 all start a rubber band.
            const uint32_t op = random() % 11;
            SCOPED_TRACE("op " + std::to_string(op));
            PArborixNode a = anyNode();
            PArborixNode b = anyNode();
            // While a band is active, 0 to 7 all mean another drag step, so the direct operations
            // wait until it ends; 8 to 10 start a new band in its place.
            if (bandStart >= 0 && op < 8) {
                // Keep dragging the band for a while.
                const int y = int(random() % 2000);
                f.tree.UpdateRubberBand(390, y);
                f.tree.RubberBandSelect(390, y);
                // The model needs the previous end to find the rows that changed, so bandY moves
                // on only after this call. The end is clamped to the content height, 80 * 25 =
                // 2000.
                model.rubberBand(bandStart, bandY, std::min(y, int(f.order.size()) * 25), bandCtrl);
                bandY = std::min(y, int(f.order.size()) * 25);
                // Ends the band after one drag step in eight on average, by leaving both drawing
                // states.
                if (random() % 8 == 0) {
                    f.tree.ChangeTreeStates({}, {tsDrawSelPending, tsDrawSelecting});
                    bandStart = -1;
                }
                ASSERT_NO_FATAL_FAILURE(expectSame(f, model));
                continue;
            }
            switch (op) {
            case 0:
                // Selecting a selected node again must change nothing, so the model is left as it
                // is.
                if (model.selected.count(a)) {
                    f.tree.SetSelected(a, true);
                    break;
                }
                // Set before add, so that an anchor left behind by deselectRange cannot filter the
                // new node under the sibling constraint. The node becomes the anchor even if it is
                // disabled.
                if (model.selected.empty())
                    model.anchor = a;
                model.add({a});
                // Covers a selection that is not empty but whose anchor was reset by case 6.
                if (!model.anchor)
                    model.anchor = a;
                f.tree.SetSelected(a, true);
                break;
            case 1:
                model.remove(a);
                f.tree.SetSelected(a, false);
                break;
            case 2: {
                const bool keep = random() % 2 == 0;
                model.selectRange(a, b, keep);
                f.tree.SelectRange(a, b, keep);
                break;
            }
            case 3:
                model.toggleRange(a, b);
                f.tree.ToggleRange(a, b);
                break;
            case 4:
                model.deselectRange(a, b);
                f.tree.DeselectRange(a, b);
                break;
            case 5:
                // Clearing an empty selection must keep the anchor, which can still be set after a
                // range was deselected.
                if (!model.selected.empty())
                    model.clear();
                f.tree.ClearSelection();
                break;
            case 6:
                // Only anchor and level are forgotten and the selected nodes stay, so under a
                // constraint the next addition may bring in another level or parent.
                model.anchor = nullptr;
                model.level = -1;
                f.tree.ResetAnchor();
                break;
            case 7: {
                std::vector<PArborixNode> all;
                // Kept in visible order because the first unselected node decides a level or
                // anchor that is not set.
                for (PArborixNode node : f.order)
                    if (!model.selected.count(node))
                        all.push_back(node);
                model.add(all);
                f.tree.SelectAll(false);
                break;
            }
            default: {
                bandStart = int(random() % 1500);
                bandY = std::min(bandStart, int(f.order.size()) * 25);
                // Start and end coincide, so the band has no height and touches no row; the check
                // after the switch therefore expects an unchanged selection.
                bandStart = bandY;
                bandCtrl = random() % 3 == 0;
                f.tree.BeginRubberBand({380, bandStart},
                                       bandCtrl ? TShiftState{ssCtrl} : TShiftState{});
                f.tree.ChangeTreeStates({tsDrawSelecting}, {});
                break;
            }
            }
            ASSERT_NO_FATAL_FAILURE(expectSame(f, model));
        }
        EXPECT_GT(events, 1000);
    }
}

TEST(ArborixSelectionTest, SingleSelectionReplacesTheSelectedNode) {
    SelectionFixture f;
    // The fixture always turns multi-selection on, so it has to be taken out again here.
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions - TArborixSelectionOptions{toMultiSelect});
    std::vector<std::string> lines;
    f.tree.OnAddToSelection = [&](TBaseArborixTree*, PArborixNode node) {
        lines.push_back("+" + TArborixEventLog::Name(node));
    };
    f.tree.OnRemoveFromSelection = [&](TBaseArborixTree*, PArborixNode node) {
        lines.push_back("-" + TArborixEventLog::Name(node));
    };
    f.tree.SetSelected(f.order[0], true);
    f.tree.SetSelected(f.order[1], true);
    // The old node is reported as removed before the new one is reported as added.
    EXPECT_EQ(lines, (std::vector<std::string>{"+0", "-0", "+0.0"}));
    EXPECT_EQ(f.tree.SelectedNodeCount(), 1u);
}

TEST(ArborixSelectionTest, DisabledNodeIsNeverSelectedAndReportsNothing) {
    SelectionFixture f;
    PArborixNode disabled = f.order[2];
    ASSERT_TRUE(disabled->NodeStates.Contains(vsDisabled));
    int added = 0;
    int changes = 0;
    f.tree.OnAddToSelection = [&](TBaseArborixTree*, PArborixNode) { ++added; };
    f.tree.OnChange = [&](TBaseArborixTree*, PArborixNode) { ++changes; };
    f.tree.SetSelected(disabled, true);
    EXPECT_EQ(f.tree.SelectedNodeCount(), 0u);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(changes, 0);
}

TEST(ArborixSelectionTest, LevelConstraintKeepsTheFirstLevelUntilReset) {
    SelectionFixture f(TArborixSelectionOptions{toLevelSelectConstraint});
    PArborixNode top = f.order[0];
    PArborixNode child = f.order[1];
    f.tree.SetSelected(top, true);
    f.tree.SetSelected(child, true);
    EXPECT_TRUE(f.tree.Selected(top));
    EXPECT_FALSE(f.tree.Selected(child));
    // Selecting the top node fixed level 0, which is why the child was refused. With that
    // forgotten and the selection empty, the child sets the level itself.
    f.tree.ResetAnchor();
    f.tree.ClearSelection();
    f.tree.SetSelected(child, true);
    EXPECT_TRUE(f.tree.Selected(child));
}

TEST(ArborixSelectionTest, SortedSelectionWithAndWithoutDescendants) {
    SelectionFixture f;
    PArborixNode parent = f.order[0];
    PArborixNode child = f.order[1];
    // The child is selected before its parent, so the expected result shows tree order and not the
    // order of selection.
    f.tree.SetSelected(child, true);
    f.tree.SetSelected(parent, true);
    // With true the child is left out, since its selected parent already covers it.
    EXPECT_EQ(f.tree.GetSortedSelection(true), (TNodeArray{parent}));
    EXPECT_EQ(f.tree.GetSortedSelection(false), (TNodeArray{parent, child}));
}

TEST(ArborixSelectionTest, ShiftClickInAnEmptyTreeChangesNothing) {
    TFakeArborixHost host;
    TCustomArborixTree tree(&host);
    tree.ClickSelect(nullptr, nullptr, TShiftState{ssShift}, false);
    EXPECT_EQ(tree.SelectedNodeCount(), 0u);
    EXPECT_EQ(tree.RangeAnchor(), nullptr);
}

TEST(ArborixSelectionTest, RemovalsInsideAnUpdateCompactOnceAtTheEnd) {
    SelectionFixture f;
    f.tree.SelectAll(false);
    const uint32_t count = f.tree.SelectedNodeCount();
    f.tree.BeginUpdate();
    // Both nodes must be enabled, or SelectAll would not have selected them and the count would
    // not drop by two.
    f.tree.SetSelected(f.order[0], false);
    f.tree.SetSelected(f.order[4], false);
    EXPECT_EQ(f.tree.SelectedNodeCount(), count - 2);
    // Inside the update the count and the node state are already current while the store keeps its
    // old length. With 68 of the 80 nodes enabled, the count is 66 and the store 68 until
    // EndUpdate.
    EXPECT_EQ(f.tree.SelectionStore().size(), count);
    EXPECT_FALSE(f.tree.Selected(f.order[0]));
    f.tree.EndUpdate();
    EXPECT_EQ(f.tree.SelectionStore().size(), count - 2);
}

TEST(ArborixSelectionTest, DeleteSelectionInsideAnUpdateFreesEveryNode) {
    // Declared before the fixture so that it is still alive when the tree's destruction calls the
    // handler that increments it.
    int freed = 0; // the destroyed tree frees its last nodes through the handler too
    SelectionFixture f;
    f.tree.SelectAll(false);
    f.tree.OnFreeNode = [&](TBaseArborixTree*, PArborixNode) { ++freed; };
    f.tree.BeginUpdate();
    f.tree.DeleteSelection();
    f.tree.EndUpdate();
    EXPECT_EQ(f.tree.SelectedNodeCount(), 0u);
    EXPECT_TRUE(f.tree.SelectionStore().empty());
    // Only disabled nodes, which cannot be selected, and their ancestors stay.
    int remaining = 0;
    for (PArborixNode run = f.tree.GetFirst(); run; run = f.tree.GetNext(run)) {
        ++remaining;
        bool disabledBelow = run->NodeStates.Contains(vsDisabled);
        // GetNext runs on past the end of the subtree, so IsBelow has to confirm that a disabled
        // node really lies under run.
        for (PArborixNode d = f.tree.GetFirstChild(run); d && !disabledBelow; d = f.tree.GetNext(d))
            disabledBelow = f.tree.IsBelow(d, run) && d->NodeStates.Contains(vsDisabled);
        EXPECT_TRUE(disabledBelow) << TArborixEventLog::Name(run);
    }
    EXPECT_GT(remaining, 0);
    // Each of the 8 + 24 + 48 nodes must be either freed once or still in the tree.
    EXPECT_EQ(freed + remaining, 80);
}

TEST(ArborixSelectionTest, FocusMovesWithAutoExpandCollapsingTheSibling) {
    SelectionFixture f;
    f.tree.TreeOptions.AutoOptions.Include(toAutoExpand);
    PArborixNode first = f.order[0];
    PArborixNode second = first->NextSibling;
    // The fixture expands everything, so the second node is collapsed first; otherwise its
    // expansion on focus could not be seen.
    f.tree.SetExpanded(second, false);
    f.tree.SetFocusedNode(first);
    f.tree.SetFocusedNode(second);
    EXPECT_FALSE(f.tree.Expanded(first));
    EXPECT_TRUE(f.tree.Expanded(second));
    EXPECT_EQ(f.tree.FocusedNode(), second);

    // A refused change must leave the focus on the second node.
    f.tree.OnFocusChanging = [](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                TColumnIndex, bool& allowed) { allowed = false; };
    f.tree.SetFocusedNode(first);
    EXPECT_EQ(f.tree.FocusedNode(), second);
}

TEST(ArborixSelectionTest, AlwaysSelectNodeKeepsSomethingSelected) {
    SelectionFixture f(TArborixSelectionOptions{toAlwaysSelectNode});
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions -
                               TArborixSelectionOptions{toMultiSelect});
    // Deleting the only selected node selects its next sibling.
    PArborixNode first = f.order[0];
    PArborixNode second = first->NextSibling;
    f.tree.SetSelected(first, true);
    f.tree.DeleteNode(first);
    EXPECT_EQ(f.tree.GetFirstSelected(), second);
    // Collapsing over the selected node moves the selection to its visible ancestor.
    PArborixNode grandchild = f.tree.GetFirstChild(f.tree.GetFirstChild(second));
    f.tree.SetSelected(grandchild, true);
    f.tree.SetExpanded(second, false);
    EXPECT_TRUE(f.tree.Selected(second));
    EXPECT_FALSE(f.tree.Selected(grandchild));
    EXPECT_EQ(f.tree.SelectedNodeCount(), 1u);
}

TEST(ArborixSelectionTest, FocusedColumnFollowsSelectionAndFocusRules) {
    SelectionFixture f;
    TArborixTreeColumns& columns = f.tree.Header().Columns();
    for (int i = 0; i < 3; ++i)
        columns.Add();
    columns[1].SetOptions(columns[1].Options() - TArborixColumnOptions{coAllowFocus});
    f.tree.SetFocusedColumn(NoColumn);
    ASSERT_EQ(f.tree.FocusedColumn(), NoColumn);
    // Selecting gives the main column the focus when no column has it.
    f.tree.SetSelected(f.order[3], true);
    EXPECT_EQ(f.tree.FocusedColumn(), 0);

    std::vector<std::string> changed;
    f.tree.OnFocusChanged = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex column) {
        changed.push_back(TArborixEventLog::Name(node) + "@" + std::to_string(column));
    };
    f.tree.FocusNodeAndColumn(f.order[4], 1); // column 1 cannot take the focus
    EXPECT_EQ(f.tree.FocusedNode(), f.order[4]);
    EXPECT_EQ(f.tree.FocusedColumn(), 0);
    f.tree.FocusNodeAndColumn(f.order[4], 2);
    EXPECT_EQ(f.tree.FocusedColumn(), 2);
    // Each call reports once, with the column that really has the focus: the first request for
    // column 1 arrives as 0. The second report comes for a change of column alone, on the same
    // node.
    EXPECT_EQ(changed, (std::vector<std::string>{"0.1@0", "0.1@2"}));
    // A refused focus change restores the column.
    f.tree.OnFocusChanging = [](TBaseArborixTree*, PArborixNode, PArborixNode, TColumnIndex,
                                TColumnIndex, bool& allowed) { allowed = false; };
    // Both node and column differ from the current focus, so the refusal is checked for each of
    // them.
    f.tree.FocusNodeAndColumn(f.order[5], 0);
    EXPECT_EQ(f.tree.FocusedNode(), f.order[4]);
    EXPECT_EQ(f.tree.FocusedColumn(), 2);
}

// Rows of 25 px; a band over the left 20 px of a 200 px main column and the first two rows.
TEST(ArborixSelectionTest, RubberBandMeetsContentFromTheReadingSide) {
    const struct {
        const char* name;
        TBiDiMode bidi;
        bool fullRow;
        uint32_t selected;
    } cases[] = {
        // Left-to-right content starts at 4 + 18 (and 36 for the child): right of the band.
        {"left-to-right full row", bdLeftToRight, true, 0},
        {"right-to-left full row", bdRightToLeft, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionFixture f;
        TArborixTreeColumns& columns = f.tree.Header().Columns();
        columns.Add().SetWidth(200);
        // Mirrored in the 200 px column, the content starts at 200 - 22 = 178 and, for the child,
        // at 160, and runs leftwards, so a band from 0 to 20 meets both rows.
        columns[0].SetBiDiMode(c.bidi);
        TArborixSelectionOptions options = f.tree.TreeOptions.SelectionOptions;
        options.Exclude({toFullRowSelect, toSimpleDrawSelection});
        if (c.fullRow)
            options.Include(toFullRowSelect);
        f.tree.SetSelectionOptions(options);
        f.tree.BeginRubberBand({0, 1}, {});
        f.tree.ChangeTreeStates({tsDrawSelecting}, {});
        // From y = 1 to 40 the band crosses row 0 and part of row 1, which starts at 25, so at
        // most two nodes can be selected.
        f.tree.UpdateRubberBand(20, 40);
        f.tree.RubberBandSelect(20, 40);
        EXPECT_EQ(f.tree.SelectedNodeCount(), c.selected);
    }
}

// Top-level nodes show a 16 px image; a full-row band over the first two rows from x = 0.
TEST(ArborixSelectionTest, RubberBandContentStartCountsTheDrawnImageWidth) {
    const struct {
        const char* name;
        int32_t imagesWidth;
        int32_t bandRight;
        uint32_t selected;
    } cases[] = {
        // The top-level content starts at 4 + 18 + 16 + 2 = 40, its child's at 4 + 36 = 40.
        {"the list's width, band short of both", 0, 30, 0},
        {"the list's width, band over both", 0, 45, 2},
        // Images drawn 8 px wide: the top-level content starts at 32.
        {"a narrower width setting", 8, 35, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionFixture f;
        f.tree.Header().Columns().Add().SetWidth(200);
        TArborixImageList images(16, 16);
        images.Add(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
        f.tree.SetImages(&images);
        f.tree.SetImagesWidth(c.imagesWidth);
        // Only top-level nodes get an image, so the image width moves their content start and
        // leaves the child's at 40.
        f.tree.OnGetImageIndex = [&](TBaseArborixTree*, PArborixNode node, TArborixImageKind kind,
                                     TColumnIndex, bool&, int32_t& index) {
            if (kind == ikNormal && f.tree.LevelOf(node) == 0)
                index = 0;
        };
        f.tree.BeginRubberBand({0, 1}, {});
        f.tree.ChangeTreeStates({tsDrawSelecting}, {});
        // In the last case the top-level content starts at 4 + 18 + 8 + 2 = 32, within a band that
        // ends at 35, while the child's 40 lies outside, so one node is selected.
        f.tree.UpdateRubberBand(c.bandRight, 40);
        f.tree.RubberBandSelect(c.bandRight, 40);
        EXPECT_EQ(f.tree.SelectedNodeCount(), c.selected);
        // The image list is declared after the fixture and destroyed before it, so the tree has to
        // let go of it first.
        f.tree.SetImages(nullptr);
    }
}
