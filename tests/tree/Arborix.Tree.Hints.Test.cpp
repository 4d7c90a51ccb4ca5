// Hint requests on a fake host: cut-off cells, the tree's own hint, header column hints,
// owner-drawn hints and the conditions that suppress any hint.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cell texts are 30 px wide.
class HintTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    // The flag has to be set before Clear. Clear runs here and not in the base destructor, because
    // by then virtual calls would no longer reach this class's GetCellContentWidth.
    ~HintTree() override {
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        Clear();
    }

protected:
    // The same width for each cell means that a cut-off depends on where the text starts and how
    // wide its column is, not on the node.
    int32_t GetCellContentWidth(PArborixNode, TColumnIndex, TGlimraDrawingCanvas&) override {
        return 30;
    }
};

// Five rows of 20 px under two columns: a narrow first one that cuts texts off, a wide second.
struct HintFixture {
    // Column 0 covers x 0 to 39 and column 1 x 40 to 239; row n starts at y 20 * n. The tests that
    // use fixed points rely on this: {100, 50} is row 2, column 1.
    HintFixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetDefaultNodeHeight(20);
        TArborixTreeColumns& columns = tree.Header().Columns();
        columns.Add().SetWidth(40);
        columns.Add().SetWidth(200);
        columns[0].Hint = "";
        columns[1].Hint = "Port|Switch port";
        tree.SetRootNodeCount(5);
        // The text names the row and column it was asked for, so "full 2/0" also proves that the
        // request found the right cell.
        tree.OnGetHint = [](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                            TArborixTooltipLineBreakStyle&, std::string& text) {
            text = "full " + std::to_string(node->SiblingIndex) + "/" + std::to_string(column);
        };
    }
    // Row 0 is the first node, and the row must exist because the walk does not check for null. In
    // column 1 the text runs from 44 to 74, which gives x = 59.
    TArborixPoint textMiddle(uint32_t row, TColumnIndex column) {
        PArborixNode node = tree.GetFirst();
        while (row-- > 0)
            node = tree.GetNext(node);
        const TArborixRect r = tree.NodeDisplayRect(node, column, true, true);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // The info is wiped first, so that nothing left by an earlier request can satisfy a later
    // check. After a refusal HintStr is therefore empty.
    bool ask(TArborixPoint p, TArborixHintInfo& info) {
        info = {};
        info.CursorPos = p;
        info.HintPos = p;
        return tree.HintRequest(info);
    }
    // The host is declared before the tree because the tree's constructor takes its address; it
    // also outlives the tree on destruction.
    TFakeArborixHost host;
    HintTree tree;
};

TEST(ArborixHints, TooltipOnlyForCutOffTextAtTheTextPosition) {
    HintFixture f;
    TArborixHintInfo info;
    // Column 1 is wide enough: nothing.
    EXPECT_FALSE(f.ask(f.textMiddle(2, 1), info));
    EXPECT_EQ(f.tree.HintCellRect, TArborixRect{});
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsHint));
    // Column 0 cuts the text off: its full text at the text rectangle.
    const TArborixPoint p = f.textMiddle(2, 0);
    ASSERT_TRUE(f.ask(p, info));
    EXPECT_EQ(info.HintStr, "full 2/0");
    EXPECT_TRUE(info.HasData);
    PArborixNode node = f.tree.GetNext(f.tree.GetNext(f.tree.GetFirst()));
    const TArborixRect text = f.tree.NodeDisplayRect(node, 0, true, true);
    EXPECT_EQ(info.CursorRect, text);
    // HintPos went in as the cursor point, so these two checks show that the request moved it to
    // the corner of the text.
    EXPECT_EQ(info.HintPos.X, text.Left);
    EXPECT_EQ(info.HintPos.Y, text.Top);
    EXPECT_EQ(f.tree.HintData().Node, node);
    EXPECT_EQ(f.tree.HintData().Column, 0);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsHint));
    // While the cursor stays in that cell nothing new is asked.
    EXPECT_FALSE(f.ask({p.X + 1, p.Y}, info));
    // This refusal keeps the remembered rectangle, unlike the one for column 1 above, which left
    // it empty.
    EXPECT_EQ(f.tree.HintCellRect, text);
    // Outside the text of a cut-off cell: nothing.
    f.tree.CancelHint();
    EXPECT_FALSE(f.ask({2, p.Y}, info));
}

TEST(ArborixHints, TreeHintHeaderHintsAndModes) {
    struct Case {
        const char* name;
        TArborixHintMode mode;
        bool header;
        TArborixPoint at;
        bool shown;
        const char* text;
    };
    // The rows end at y = 5 * 20 = 100, so y 200 is empty space and y 50 is row 2. With the header
    // visible, y 10 lies in the header instead of row 0.
    const std::vector<Case> cases = {
        {"default mode anywhere", hmDefault, false, {100, 10}, true, "Tree"},
        {"hint and default on empty space", hmHintAndDefault, false, {100, 200}, true, "Tree"},
        {"hint mode on empty space", hmHint, false, {100, 200}, false, ""},
        {"tooltip mode on empty space", hmTooltip, false, {100, 200}, false, ""},
        {"node hint", hmHint, false, {100, 50}, true, "full 2/1"},
        {"header column with a hint", hmTooltip, true, {100, 10}, true, "Port|Switch port"},
        {"header column without one", hmTooltip, true, {20, 10}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintFixture f;
        // The tree's own hint arrives cut at the bar, as "Tree", while the column's hint arrives
        // whole, bar included.
        f.tree.Hint = "Tree|The whole list";
        f.tree.HintMode = c.mode;
        if (c.header) {
            // The two flags are added to the current options, so the other header options keep
            // their values.
            TArborixHeaderOptions options = f.tree.Header().Options();
            options.Include(hoVisible);
            options.Include(hoShowHint);
            f.tree.Header().SetOptions(options);
        }
        TArborixHintInfo info;
        EXPECT_EQ(f.ask(c.at, info), c.shown);
        EXPECT_EQ(info.HintStr, c.text);
        EXPECT_EQ(f.tree.TreeStates().Contains(tsHint), c.shown);
    }
}

TEST(ArborixHints, NodeHintSitsBelowTheRowWithinTheColumn) {
    HintFixture f;
    f.tree.HintMode = hmHint;
    TArborixHintInfo info;
    ASSERT_TRUE(f.ask({100, 50}, info));
    // The rectangle spans the column and not just the text: 40 is the width of column 0, and 239
    // is 40 + 200 - 1.
    EXPECT_EQ(info.CursorRect.Left, 40);
    EXPECT_EQ(info.CursorRect.Right, 239);
    EXPECT_EQ(info.CursorRect.Top, 40);
    // Row 2 starts at 40 and is 20 high, so its lower edge is at 60 and the hint opens 2 px below
    // it.
    EXPECT_EQ(info.HintPos.Y, 62);
    EXPECT_EQ(f.tree.HintCellRect, info.CursorRect);
}

TEST(ArborixHints, OwnerDrawnHintNeedsASize) {
    for (bool sized : {false, true}) {
        SCOPED_TRACE(sized ? "sized" : "empty");
        HintFixture f;
        f.tree.HintMode = hmHint;
        f.tree.OnGetHintKind = [](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                  TArborixHintKind& kind) { kind = vhkOwnerDraw; };
        // In the empty case the handler leaves the rectangle as it got it, and the request is then
        // refused.
        f.tree.OnGetHintSize = [sized](TBaseArborixTree*, PArborixNode, TColumnIndex,
                                       TArborixRect& r) {
            if (sized)
                r = {0, 0, 120, 40};
        };
        TArborixHintInfo info;
        EXPECT_EQ(f.ask({100, 50}, info), sized);
        if (sized) {
            // The handler's 120 by 40 wins over the 10 by 10 that is passed in.
            EXPECT_EQ(f.tree.CalcHintRect({0, 0, 10, 10}, info), (TArborixRect{0, 0, 120, 40}));
        }
    }
}

TEST(ArborixHints, NothingWhileBusyOrSwitchedOff) {
    struct Case {
        const char* name;
        TArborixTreeStates states;
        bool showHint;
    };
    const std::vector<Case> cases = {
        {"ShowHint off", {}, false},
        {"dragging", {tsDragging}, true},
        {"rubber band", {tsDrawSelPending}, true},
        {"scrolling", {tsScrolling}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintFixture f;
        f.tree.ShowHint = c.showHint;
        // The states are forced directly, without a real drag or scroll. The point asked below is
        // the cut-off cell that gets a tooltip in the first test, so a refusal can come only from
        // the state or from ShowHint.
        f.tree.ChangeTreeStates(c.states, {});
        TArborixHintInfo info;
        EXPECT_FALSE(f.ask(f.textMiddle(2, 0), info));
        EXPECT_EQ(f.tree.HintCellRect, TArborixRect{});
    }
}

TEST(ArborixHints, RightToLeftHintsMoveLeftAndLeftToRightOnesStayOnTheTree) {
    HintFixture f;
    f.tree.HintMode = hmHint;
    TArborixHintInfo info;
    ASSERT_TRUE(f.ask({100, 50}, info));
    // Only X is overwritten in the info of an accepted request. CalcHintRect corrects the position
    // inside the info, so its returned rectangle is not needed here.
    info.HintPos.X = -50;
    f.tree.CalcHintRect({0, 0, 80, 16}, info);
    EXPECT_EQ(info.HintPos.X, 0);
    f.tree.BiDiMode = bdRightToLeft;
    // The column has a reading direction of its own, so it is switched together with the tree.
    f.tree.Header().Columns()[1].BiDiMode = bdRightToLeft;
    info.HintPos.X = 300;
    f.tree.CalcHintRect({0, 0, 80, 16}, info);
    EXPECT_EQ(info.HintPos.X, 240);
}

} // namespace

// The deleted node is the last of 40 while the hint belongs to row 2, so deleting a node cancels
// the hint even when it is not the hinted one.
TEST(ArborixHints, ScrollingAndDeletingCancelAShownHint) {
    for (bool scroll : {false, true}) {
        SCOPED_TRACE(scroll ? "scroll" : "delete");
        HintFixture f;
        f.tree.SetRootNodeCount(40);
        TArborixHintInfo info;
        ASSERT_TRUE(f.ask(f.textMiddle(2, 0), info));
        // The counter is read after the hint is up, so that exactly one further hide is counted.
        const int hidden = f.host.HintsHidden;
        if (scroll)
            f.tree.SetVertOffset(-40);
        else
            f.tree.DeleteNode(f.tree.GetLast());
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsHint));
        EXPECT_EQ(f.host.HintsHidden, hidden + 1);
    }
}

// Column 1's text runs from 44 to 74 and fits; a right content margin that the handler
// takes from the cell counts against the column's right edge (239).
TEST(ArborixHints, TooltipFitCountsTheCellsRightContentMargin) {
    // The text ends at 74. A margin of 160 takes it to 234, inside 239; a margin of 170 takes it
    // to 244, past the edge, and the tooltip appears.
    const struct {
        const char* name;
        int32_t rightMargin;
        bool tooltip;
    } cases[] = {
        {"no margin", 0, false},
        {"a margin that still fits", 160, false},
        {"a margin past the column's edge", 170, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HintFixture f;
        f.tree.OnBeforeCellPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                       TColumnIndex column, TArborixCellPaintMode mode,
                                       const TArborixRect&, TArborixRect& content) {
            if (mode == cpmGetContentMargin && column == 1)
                content.Right -= c.rightMargin;
        };
        TArborixHintInfo info;
        EXPECT_EQ(f.ask(f.textMiddle(2, 1), info), c.tooltip);
    }
}

// A host that drops repaint requests while they are suspended, as the widget does.
class SuspendingHost : public TFakeArborixHost {
public:
    // Suspensions nest as a count, so each call with true needs its call with false before
    // repaints get through again.
    void SuspendRepaints(bool suspend) override { Suspensions += suspend ? 1 : -1; }
    void InvalidateRect(const TArborixRect* rect) override {
        if (Suspensions == 0)
            TFakeArborixHost::InvalidateRect(rect);
        else
            ++Dropped;
    }
    int Suspensions = 0;
    int Dropped = 0;
};

TEST(ArborixHints, MeasuringTheContentMarginRepaintsNothing) {
    SuspendingHost host;
    HintTree tree(&host);
    host.Tree = &tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.Header().Columns().Add().SetWidth(200);
    tree.SetRootNodeCount(3);
    // This vector is declared after the tree and so is destroyed before it. The handler below
    // writes to it and must not be called while the tree clears itself.
    std::vector<TArborixCellPaintMode> modes;
    tree.OnBeforeCellPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode node,
                                 TColumnIndex, TArborixCellPaintMode mode, const TArborixRect&,
                                 TArborixRect& content) {
        modes.push_back(mode);
        content.Left += 3;
        // Asking for a repaint from inside the measuring handler is the point of the test: without
        // suspension, measuring would trigger painting, which measures again.
        tree.InvalidateNode(node);
    };
    const int before = host.Invalidations;
    EXPECT_EQ(tree.CellContentMargin(tree.GetFirst(), 0, tree.MeasuringCanvas()).X, 3);
    tree.WidestCellWidth(0, false);
    // One call comes from CellContentMargin and three from WidestCellWidth, one for each node,
    // which makes four. The same four requests are counted as dropped below.
    EXPECT_EQ(modes, std::vector<TArborixCellPaintMode>(4, cpmGetContentMargin));
    EXPECT_EQ(host.Invalidations, before);
    EXPECT_EQ(host.Dropped, 4);
    EXPECT_EQ(host.Suspensions, 0);
}
