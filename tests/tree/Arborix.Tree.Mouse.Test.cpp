// The mouse on a fake host: click, Ctrl and Shift selection, a press on a selected node, the
// rubber band, check boxes, row-height drags, hot tracking, node menus and drag and drop.
#include "Arborix.Keys.h"
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cell texts are 30 px wide.
class MouseTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    ~MouseTree() override {
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        // Clear runs here rather than in the base destructor because virtual calls made from a
        // base destructor no longer reach the overrides of this class.
        Clear();
    }

protected:
    int32_t GetCellContentWidth(PArborixNode, TColumnIndex, TGlimraDrawingCanvas&) override {
        // A fixed width keeps the label positions independent of fonts. It also leaves x = 350
        // well to the right of the text, which the tests use as the empty part of a row.
        return 30;
    }
};

// Twenty top-level rows of 20 px in a 400 x 300 client, multi-select, label selection; the
// first row has three children.
struct MouseFixture {
    // The options in extra are added to the tree's own and take nothing away, so an empty set
    // leaves the defaults without the two excluded options.
    explicit MouseFixture(TArborixSelectionOptions extra = {toMultiSelect}) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        // Scrolling on expansion could move the rows away from index * 20, the position that the
        // fixed y values in the tests count on.
        tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
        TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
        selection.Exclude(toFullRowSelect);
        selection.Exclude(toSimpleDrawSelection);
        selection.Include(extra);
        tree.SetSelectionOptions(selection);
        tree.SetDefaultNodeHeight(20);
        // Both handlers are in place before SetRootNodeCount, so the rows it makes find them when
        // they are initialised.
        tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                             TArborixNodeInitStates& states) {
            if (parent == nullptr && node->SiblingIndex == 0)
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 3; };
        tree.SetRootNodeCount(20);
    }
    // Counts visible rows, not siblings: once row 0 is expanded, row(1) is its first child. The
    // walk has no null check, so index must be below the number of visible rows.
    PArborixNode row(uint32_t index) {
        PArborixNode run = tree.GetFirstVisible();
        while (index-- > 0)
            run = tree.GetNextVisible(run);
        return run;
    }
    // Centre of the text rectangle, worked out anew from the current layout. A point taken before
    // a scroll or an expansion may lie on another row afterwards.
    TArborixPoint label(uint32_t index) {
        const TArborixRect r = tree.NodeDisplayRect(row(index), NoColumn, true);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Press and release share one point with no move between them, so neither a rubber band nor a
    // height drag gets under way.
    void click(TArborixPoint p, TShiftState shift = {}) {
        tree.MouseDown(mbLeft, p, shift);
        tree.MouseUp(mbLeft, p, shift);
    }
    // Names joined by single spaces, in the order of the sorted selection and not in the order of
    // the clicks. An empty selection gives an empty string.
    std::string selection() {
        std::string text;
        for (PArborixNode node : tree.GetSortedSelection(false))
            text += (text.empty() ? "" : " ") + TArborixEventLog::Name(node);
        return text;
    }
    // The host is declared before the tree because the tree is built with its address. Members are
    // destroyed in reverse order, so the host also outlives the tree.
    TFakeArborixHost host;
    MouseTree tree;
};

const TShiftState ctrl{ssCtrl};
const TShiftState shift{ssShift};

TEST(ArborixMouse, ClicksWithCtrlAndShiftSelect) {
    struct Click {
        uint32_t row;
        TShiftState shift;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        const char* selection;
        // Focus is checked apart from the selection because it goes to the row clicked last, even
        // when that click deselects the row.
        const char* focus;
    };
    // In "ctrl toggles off" the second click on 2 leaves only 5 selected but puts the focus on 2.
    // In "shift range from the anchor" the anchor stays at 4, so the range 4..6 is replaced by
    // 2..4. With Ctrl+Shift the range starts at 4, the last Ctrl click, and row 1 stays selected.
    const std::vector<Case> cases = {
        {"plain", {{2, {}}, {5, {}}}, "5", "5"},
        {"ctrl adds", {{2, {}}, {5, ctrl}, {7, ctrl}}, "2 5 7", "7"},
        {"ctrl toggles off", {{2, {}}, {5, ctrl}, {2, ctrl}}, "5", "2"},
        {"shift range", {{2, {}}, {6, shift}}, "2 3 4 5 6", "6"},
        {"shift range from the anchor", {{4, {}}, {6, shift}, {2, shift}}, "2 3 4", "2"},
        {"ctrl+shift adds a range", {{1, {}}, {4, ctrl}, {6, ctrl + shift}}, "1 4 5 6", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that no selection, focus or anchor is carried over from
        // the case before.
        MouseFixture f;
        for (const Click& click : c.clicks)
            f.click(f.label(click.row), click.shift);
        EXPECT_EQ(f.selection(), c.selection);
        EXPECT_EQ(TArborixEventLog::Name(f.tree.FocusedNode()), c.focus);
    }
    // Without multi-select a modifier changes nothing: the click selects one.
    MouseFixture single(TArborixSelectionOptions{});
    single.click(single.label(2));
    single.click(single.label(5), shift);
    EXPECT_EQ(single.selection(), "5");
}

TEST(ArborixMouse, PressOnASelectedNodeKeepsTheSelectionUntilRelease) {
    MouseFixture f;
    // Dragging is allowed so that the press can begin a drag. That is the reason for keeping the
    // selection: all three selected rows could be dragged by pressing on one of them.
    f.tree.OnDragAllowed = [](TBaseArborixTree*, PArborixNode, TColumnIndex, bool& allowed) {
        allowed = true;
    };
    f.click(f.label(1));
    f.click(f.label(3), shift);
    ASSERT_EQ(f.selection(), "1 2 3");
    // Counted from here, because the two clicks above may have begun drags of their own.
    const int drags = f.host.DragsBegun;
    f.tree.MouseDown(mbLeft, f.label(2), {});
    EXPECT_EQ(f.selection(), "1 2 3");
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsClearPending));
    EXPECT_EQ(f.host.DragsBegun, drags + 1);
    // No drag took place, so the release carries out what the press put off: the selection shrinks
    // to the row under the mouse.
    f.tree.MouseUp(mbLeft, f.label(2), {});
    EXPECT_EQ(f.selection(), "2");
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsClearPending));
}

TEST(ArborixMouse, RubberBandStartsPastTheThresholdAndSelectsCoveredRows) {
    MouseFixture f;
    // Gives the press below something to clear. The selection is already empty while the band is
    // still pending.
    f.click(f.label(8));
    // Right of row 1's text: empty space.
    f.tree.MouseDown(mbLeft, {350, 30}, {});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelPending));
    EXPECT_EQ(f.selection(), "");
    // Two pixels each way are still within the threshold, so the band stays pending.
    f.tree.MouseMove({352, 32}, {});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelPending));
    EXPECT_EQ(f.selection(), "");
    // The band now runs from y = 30 to 95. It touches row 1 (20..40) through row 4 (80..100), and
    // partly covered rows count.
    f.tree.MouseMove({10, 95}, {});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDrawSelecting));
    EXPECT_EQ(f.selection(), "1 2 3 4");
    // Shrinking the band gives rows back.
    f.tree.MouseMove({10, 55}, {});
    // From 30 to 55 the band touches rows 1 and 2 only, so 3 and 4 lose the selection that the
    // band had given them.
    EXPECT_EQ(f.selection(), "1 2");
    f.tree.MouseUp(mbLeft, {10, 55}, {});
    EXPECT_FALSE(f.tree.RubberBandActive());
    EXPECT_EQ(f.selection(), "1 2");
    // Escape ends a band without touching the selection.
    f.tree.MouseDown(mbLeft, {350, 150}, {ssCtrl});
    // From 150 to 175 the band touches row 7 (140..160) and row 8 (160..180). Ctrl was held at the
    // press, so they join rows 1 and 2 instead of replacing them.
    f.tree.MouseMove({10, 175}, {});
    EXPECT_EQ(f.selection(), "1 2 7 8");
    f.tree.KeyDown(Arborix::Keys::vkEscape, {});
    EXPECT_FALSE(f.tree.RubberBandActive());
    EXPECT_EQ(f.selection(), "1 2 7 8");
}

TEST(ArborixMouse, CheckBoxPressAppliesOnReleaseOverTheSameNode) {
    MouseFixture f;
    TArborixMiscOptions misc = f.tree.TreeOptions.MiscOptions;
    misc.Include(toCheckSupport);
    f.tree.SetMiscOptions(misc);
    PArborixNode node = f.row(2);
    f.tree.SetCheckType(node, ctCheckBox);
    THitInfo hit;
    TArborixPoint box{-1, -1};
    // Searches the middle line of row 2 (40..60) from the left for the check box, so the test
    // needs no knowledge of indents. The point kept is two pixels inside the box, and X = -1
    // stands for not found.
    for (int32_t x = 0; x < 100 && box.X < 0; ++x) {
        f.tree.HitTest({x, 50}, true, hit);
        if (hit.Positions.Contains(hiOnItemCheckbox))
            box = {x + 2, 50};
    }
    ASSERT_GE(box.X, 0);
    struct Case {
        const char* name;
        TArborixPoint release;
        TCheckState after;
    };
    // Both cases use the same node, so their order matters. The first must leave it unchecked,
    // because the second expects the unchecked pressed state again; y = 90 lies on row 4.
    const std::vector<Case> cases = {
        {"released elsewhere", {box.X, 90}, csUncheckedNormal},
        {"released on the node", box, csCheckedNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.tree.MouseDown(mbLeft, box, {});
        EXPECT_EQ(node->CheckState, csUncheckedPressed);
        f.tree.MouseUp(mbLeft, c.release, {});
        EXPECT_EQ(node->CheckState, c.after);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsMouseCheckPending));
    }
    // The second press of a double click presses the box again.
    f.tree.MouseDoubleClick(mbLeft, box, {});
    // The box was checked by the last case, so the pressed state is now the checked one and the
    // release unchecks it.
    EXPECT_EQ(node->CheckState, csCheckedPressed);
    f.tree.MouseUp(mbLeft, box, {});
    EXPECT_EQ(node->CheckState, csUncheckedNormal);
}

TEST(ArborixMouse, RowHeightDragNeverBelowOnePixelAndDoubleClickRestores) {
    MouseFixture f;
    TArborixMiscOptions misc = f.tree.TreeOptions.MiscOptions;
    misc.Include(toNodeHeightResize);
    misc.Include(toNodeHeightDblClickResize);
    f.tree.SetMiscOptions(misc);
    // The column covers x = 0..300, so the drags at x = 100 take place inside a fixed column.
    TArborixTreeColumn& column = f.tree.Header().Columns().Add();
    column.SetWidth(300);
    column.SetFixed(true);
    PArborixNode node = f.row(1);
    // Row 1 spans 20..40; its lower splitter is the last three pixels.
    f.tree.MouseDown(mbLeft, {100, 38}, {});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsNodeHeightTrackPending));
    EXPECT_EQ(f.tree.HeightTrackedNode(), node);
    // The height is the distance from the row's top to the mouse, 50 - 20 = 30. It is not the old
    // height plus the 12 pixels moved, which would give 32.
    f.tree.MouseMove({100, 50}, {});
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsNodeHeightTracking));
    EXPECT_EQ(node->NodeHeight, 30u);
    // The mouse is above the row's top, 5 - 20 = -15, and the height stops at 1.
    f.tree.MouseMove({100, 5}, {});
    EXPECT_EQ(node->NodeHeight, 1u);
    // Returning to y = 50 gives 30 again, so the time spent at the lower limit leaves no error
    // behind.
    f.tree.MouseMove({100, 50}, {});
    f.tree.MouseUp(mbLeft, {100, 50}, {});
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsNodeHeightTracking));
    EXPECT_EQ(node->NodeHeight, 30u);
    // The owner may refuse a single drag step.
    f.tree.OnNodeHeightTracking = [](TBaseArborixTree*, PArborixNode, TColumnIndex, TShiftState,
                                     TArborixPoint&, TArborixPoint p,
                                     bool& allowed) { allowed = p.Y > 30; };
    // The row now spans 20..50, which puts its splitter at 47..49. The move to y = 25 would make
    // the row 5 px high, but the handler accepts only y above 30.
    f.tree.MouseDown(mbLeft, {100, 48}, {});
    f.tree.MouseMove({100, 25}, {});
    EXPECT_EQ(node->NodeHeight, 30u);
    f.tree.MouseUp(mbLeft, {100, 25}, {});
    // A double click on the edge restores the default height.
    f.tree.MouseDown(mbLeft, {100, 48}, {});
    f.tree.MouseUp(mbLeft, {100, 48}, {});
    // The double click stands for the second press, so the sequence is press, release, double
    // click, release. The last release also takes the double-click state away.
    f.tree.MouseDoubleClick(mbLeft, {100, 48}, {});
    f.tree.MouseUp(mbLeft, {100, 48}, {});
    EXPECT_EQ(node->NodeHeight, 20u);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsLeftDblClick));
}

TEST(ArborixMouse, DoubleClickOnALabelTogglesAndReportsTheNode) {
    MouseFixture f;
    std::vector<std::string> clicks;
    f.tree.OnNodeDblClick = [&](TBaseArborixTree*, const THitInfo& hit) {
        clicks.push_back(TArborixEventLog::Name(hit.Node));
    };
    f.tree.MouseDoubleClick(mbLeft, f.label(0), {});
    EXPECT_TRUE(f.tree.Expanded(f.row(0)));
    // One entry shows that the handler was called once; row 0 was chosen because it is the row
    // with children to expand.
    EXPECT_EQ(clicks, std::vector<std::string>{"0"});
}

TEST(ArborixMouse, HotNodeFollowsTheMouseAndTheScroll) {
    MouseFixture f;
    TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
    paint.Include(toHotTrack);
    f.tree.SetPaintOptions(paint);
    std::vector<std::string> changes;
    // A missing node is written as "nil", so entering and leaving the text both show up in the
    // list.
    f.tree.OnHotChange = [&](TBaseArborixTree*, PArborixNode oldNode, PArborixNode newNode) {
        changes.push_back(TArborixEventLog::Name(oldNode) + ">" + TArborixEventLog::Name(newNode));
    };
    struct Step {
        TArborixPoint at;
        const char* hot;
    };
    const std::vector<Step> steps = {
        {f.label(1), "1"},
        {{f.label(1).X + 1, f.label(1).Y}, "1"}, // same node: no event
        {{350, 30}, "nil"},                      // beside the text
        {f.label(3), "3"},
    };
    for (const Step& s : steps) {
        f.tree.MouseMove(s.at, {});
        EXPECT_EQ(TArborixEventLog::Name(f.tree.HotNode), s.hot);
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"nil>1", "1>nil", "nil>3"}));
    // Scrolling moves another row under the resting mouse.
    f.host.Cursor = f.label(3);
    // No mouse move is sent here; the tree has to ask the host for the cursor. The point is at y =
    // 70, and scrolled by 40 that is 110 in the tree, inside row 5 (100..120).
    f.tree.SetVertOffset(-40);
    EXPECT_EQ(TArborixEventLog::Name(f.tree.HotNode), "5");
    f.tree.MouseLeave();
    EXPECT_EQ(f.tree.HotNode, nullptr);
    EXPECT_EQ(changes.back(), "5>nil");
    // A freed hot node is forgotten.
    f.tree.MouseMove(f.label(3), {});
    // The node passed is the hot node itself. HotNode has to be reset with the deletion, or it
    // would point to freed memory.
    f.tree.DeleteNode(f.tree.HotNode);
    EXPECT_EQ(f.tree.HotNode, nullptr);
}

TEST(ArborixMouse, NodeMenuOnRightReleaseShownOnce) {
    MouseFixture f;
    // The address of this integer serves as a recognisable menu handle. The test compares it and
    // does not read through it as a menu.
    int token = 0;
    TPopupMenu* menu = reinterpret_cast<TPopupMenu*>(&token);
    f.tree.OnGetPopupMenu = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex, TArborixPoint,
                                bool&, TPopupMenu*& result) { result = node ? menu : nullptr; };
    const TArborixPoint p = f.label(4);
    f.tree.MouseDown(mbRight, p, {});
    EXPECT_EQ(f.selection(), "4"); // right-click selection
    f.tree.MouseUp(mbRight, p, {});
    ASSERT_EQ(f.host.Menus.size(), 1u);
    EXPECT_EQ(f.host.Menus[0].Menu, menu);
    EXPECT_EQ(f.host.Menus[0].At.X, p.X);
    // The platform's context request that follows shows nothing more.
    EXPECT_FALSE(f.tree.ContextMenuRequested(p));
    // The control's own menu takes precedence over node menus.
    f.tree.PopupMenu = menu;
    f.tree.MouseDown(mbRight, p, {});
    f.tree.MouseUp(mbRight, p, {});
    // Still the one menu from before: with a menu of its own the control shows none on release,
    // and the context request now returns true.
    EXPECT_EQ(f.host.Menus.size(), 1u);
    EXPECT_TRUE(f.tree.ContextMenuRequested(p));
}

TEST(ArborixMouse, DragOverGivesDropModesAndExpandsAfterTheDelay) {
    MouseFixture f;
    // Five rows end at y = 100, or at 160 once row 0 shows its three children. This leaves y = 290
    // free as a place below the rows.
    f.tree.SetRootNodeCount(5);
    std::vector<TDropMode> modes;
    f.tree.OnDragOver = [&](TBaseArborixTree*, void*, TShiftState, TDragState, TArborixPoint,
                            TDropMode mode, bool& accept) {
        modes.push_back(mode);
        accept = true;
    };
    std::vector<TDropMode> drops;
    f.tree.OnDragDrop = [&](TBaseArborixTree*, void*, TShiftState, TArborixPoint, TDropMode mode) {
        drops.push_back(mode);
    };
    int source = 0;
    // Three points on row 0 give three modes: 3 px from the top is above, the label's centre is on
    // the node, and 3 px from the bottom is below.
    EXPECT_TRUE(f.tree.DragEnter(&source, {350, 3}));
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsDragging));
    EXPECT_TRUE(f.tree.DragMove(&source, f.label(0)));
    EXPECT_TRUE(f.tree.DragMove(&source, {350, 17}));
    EXPECT_EQ(modes, (std::vector<TDropMode>{dmAbove, dmOnNode, dmBelow}));
    EXPECT_EQ(f.tree.DropTargetNode, f.row(0));
    EXPECT_FALSE(f.tree.Expanded(f.row(0)));
    // The host's clock moves only when told to, so the delay can be checked to the last unit: one
    // short of it the node is still collapsed.
    f.host.Advance(f.tree.AutoExpandDelay - 1);
    EXPECT_FALSE(f.tree.Expanded(f.row(0)));
    f.host.Advance(1);
    EXPECT_TRUE(f.tree.Expanded(f.row(0)));
    // A new target restarts the delay; nowhere below the rows.
    f.tree.DragMove(&source, {350, 290});
    EXPECT_EQ(modes.back(), dmNowhere);
    EXPECT_EQ(f.tree.DropTargetNode, nullptr);
    // Row 0 is expanded by now, so y = 63 is 3 px into its third child (60..80), near enough to
    // the top for a drop above.
    f.tree.DragMove(&source, {350, 63});
    f.tree.DragDrop(&source, {350, 63});
    EXPECT_EQ(drops, std::vector<TDropMode>{dmAbove});
    EXPECT_EQ(f.tree.DropTargetNode, nullptr);
    // Without the drop mark every point on a node drops onto it.
    TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
    paint.Exclude(toShowDropmark);
    f.tree.SetPaintOptions(paint);
    f.tree.DragEnter(&source, {350, 3});
    // The same point gave dmAbove at the start of the test.
    EXPECT_EQ(modes.back(), dmOnNode);
    f.tree.DragLeave(&source, {-1, -1});
    EXPECT_EQ(f.tree.DropTargetNode, nullptr);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsDragging));
    f.tree.FinishDrag();
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsDragFinished));
}

} // namespace
