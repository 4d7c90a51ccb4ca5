// Offsets, ranges and scroll bars, the wheel, node geometry, hit testing, scrolling into view
// and auto-scroll, on a windowless tree with a fake host.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the window: the tests set the client size, wheel lines and clock by hand, and each
// request from the tree to scroll or to set a bar is kept for them to read back.
class ScrollHost : public TFakeArborixHost {
public:
    TArborixRect ClientRect() const override { return Client; }
    // Writes each move as text, "0,-50 in 0,24-400,300" for a move limited to a rectangle and
    // plain "0,-50" when rect is null, so one string comparison checks the deltas, the area and,
    // through the list, the order.
    void ScrollClient(int32_t dx, int32_t dy, const TArborixRect* rect) override {
        Scrolls.push_back(std::to_string(dx) + "," + std::to_string(dy) +
                          (rect ? " in " + std::to_string(rect->Left) + "," +
                                      std::to_string(rect->Top) + "-" +
                                      std::to_string(rect->Right) + "," +
                                      std::to_string(rect->Bottom)
                                : std::string()));
    }
    // Keeps just the last state per bar. A bar the tree has not written yet still shows the
    // defaults of TScrollBarState.
    void SetScrollBar(bool horizontal, const TScrollBarState& state) override {
        (horizontal ? Horz : Vert) = state;
    }
    int32_t WheelScrollLines() const override { return Lines; }
    uint64_t TickCount() const override { return Now; }

    TArborixRect Client{0, 0, 400, 300};
    std::vector<std::string> Scrolls;
    TScrollBarState Horz;
    TScrollBarState Vert;
    // Rows per wheel notch; the wheel test also passes -1, which scrolls a whole page per notch.
    int32_t Lines = 3;
};

// Every cell holds a text 30 pixels wide; EmptyColumns answer IsCellEmpty.
class TestTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    ~TestTree() override {
        // Clearing happens in this destructor body because the overrides below and EmptyColumns
        // still exist here; in a base class destructor, virtual calls would no longer reach them.
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        Clear();
    }
    std::vector<TColumnIndex> EmptyColumns;

protected:
    // A fixed width keeps the expected text edges free of fonts and of the canvas: a text that
    // starts at x 22 ends at 52.
    int32_t GetCellContentWidth(PArborixNode, TColumnIndex, TGlimraDrawingCanvas&) override {
        return 30;
    }
    bool IsCellEmpty(PArborixNode, TColumnIndex column) override {
        return std::find(EmptyColumns.begin(), EmptyColumns.end(), column) != EmptyColumns.end();
    }
};

// A tree of equally high rows in a 400 x 300 client. With the default height of 20, row n covers n
// * 20 to n * 20 + 20 in tree coordinates, and most expected numbers below follow from that.
struct Fixture {
    explicit Fixture(uint32_t rows, uint32_t height = 20) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        // Set while the tree has no rows, so the height is already in force when the next line
        // creates them.
        tree.SetDefaultNodeHeight(height);
        tree.SetRootNodeCount(rows);
    }
    // The index counts visible rows from 0, so children of expanded nodes count too: once row 12
    // shows four children, Row(13) is the first of them. Yields null when the index lies past the
    // last visible row.
    PArborixNode Row(uint32_t index) {
        PArborixNode node = tree.GetFirst();
        for (uint32_t i = 0; i < index && node; ++i)
            node = tree.GetNextVisible(node);
        return node;
    }
    // Appends the columns, then refreshes the scroll bars once for the whole set. Three columns of
    // 200 px make 600 px of content, which leaves 200 px to scroll in the 400 px client.
    void Columns(int count, int32_t width) {
        for (int i = 0; i < count; ++i)
            tree.Header().Columns().Add().SetWidth(width);
        tree.RefreshScrollBars(false);
    }
    void ShowHeader(int32_t height) {
        // The options are a copy, so including hoVisible has no effect on the header until
        // SetOptions hands the copy back.
        TArborixHeaderOptions options = tree.Header().Options();
        options.Include(hoVisible);
        tree.Header().SetOptions(options);
        tree.Header().SetHeight(height);
    }

    // Declared before the tree, which takes its address: members are built in this order and
    // destroyed in reverse, so the host is still there while the tree clears itself.
    ScrollHost host;
    TestTree tree;
};

std::string Text(const TArborixRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

// Names the set positions in enum order, whatever order they were added in, so the expected
// strings must follow that order too: "OnItem Label UpperSplitter".
std::string Text(THitPositions positions) {
    // Indexed by the value of THitPosition, so the names must match its order one for one. A new
    // enumerator before hiLowerSplitter needs its name here as well, or the later names shift and
    // the last lookup runs past the end.
    static const char* const names[] = {
        "Above",     "Below",        "Nowhere",       "OnItem",        "Button",
        "ButtonExact", "Checkbox",   "Indent",        "Label",         "Left",
        "Right",     "NormalIcon",   "StateIcon",     "ToLeft",        "ToRight",
        "UpperSplitter", "LowerSplitter"};
    std::string result;
    for (int i = 0; i <= int(hiLowerSplitter); ++i)
        if (positions.Contains(THitPosition(i)))
            result += (result.empty() ? "" : " ") + std::string(names[i]);
    return result;
}

} // namespace

// Offsets run from 0 down to client size minus content size, so a view scrolled down or right has
// a negative offset. For 25 rows the limit is 300 - 500 = -200, and -1000 is held there.
TEST(ArborixTreeScrollingTest, OffsetsAreClampedToTheContent) {
    const struct {
        uint32_t rows;
        int32_t set;
        int32_t expected;
    } cases[] = {
        {25, -1000, -200}, // 500 px of rows in a 300 px client
        {25, -120, -120},
        {25, 40, 0},
        {10, -50, 0}, // content shorter than the client
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.set));
        Fixture f(c.rows);
        EXPECT_EQ(f.tree.VertRange(), int32_t(c.rows * 20));
        f.tree.SetVertOffset(c.set);
        EXPECT_EQ(f.tree.VertOffset(), c.expected);
    }
    Fixture f(5);
    f.Columns(3, 200); // 600 px of columns in a 400 px client
    f.tree.SetHorzOffset(-1000);
    EXPECT_EQ(f.tree.HorzOffset(), -200);
    // The effective offset gives the same distance as a positive number: 600 - 400 = 200.
    EXPECT_EQ(f.tree.EffectiveHorzOffset(), 200);
}

TEST(ArborixTreeScrollingTest, OffsetChangeScrollsTheWindowAndReportsTheDeltas) {
    Fixture f(25);
    f.ShowHeader(24);
    std::vector<std::string> scrolls;
    f.tree.OnScroll = [&](TBaseArborixTree*, int32_t dx, int32_t dy) {
        scrolls.push_back(std::to_string(dx) + "," + std::to_string(dy));
    };
    f.tree.SetVertOffset(-50);
    // Setting the offset already in force returns false and adds nothing to either list, which is
    // why the two comparisons below expect two moves and not three.
    EXPECT_FALSE(f.tree.SetScrollOffsets(0, -50, AllScrollUpdateOptions));
    // The handler gets the change, not the new offset: from -50 to -30 is a move of +20.
    f.tree.SetVertOffset(-30);
    EXPECT_EQ(scrolls, (std::vector<std::string>{"0,-50", "0,20"}));
    // The client area below the header band moves.
    EXPECT_EQ(f.host.Scrolls, (std::vector<std::string>{"0,-50 in 0,24-400,300",
                                                         "0,20 in 0,24-400,300"}));
    // The bar counts from 0 upwards, so its position is the offset with the sign turned round.
    EXPECT_EQ(f.host.Vert.Position, 30);
}

TEST(ArborixTreeScrollingTest, FixedColumnsOnlyFollowVerticalMoves) {
    Fixture f(25);
    f.Columns(3, 200);
    f.tree.Header().Columns()[0].SetFixed(true);
    // Drops whatever building the columns and fixing the first one may have scrolled, so that the
    // list holds this one move.
    f.host.Scrolls.clear();
    // A single diagonal change becomes two window moves. Columns 1 and 2, from x 200 on, shift by
    // both deltas, while the fixed column in 0 to 200 shifts by the vertical one alone.
    f.tree.SetScrollOffsets(-100, -40, AllScrollUpdateOptions);
    EXPECT_EQ(f.host.Scrolls,
              (std::vector<std::string>{"-100,-40 in 200,0-400,300", "0,-40 in 0,0-200,300"}));
}

// Max is the content height and Page the client height, so 25 rows give 500 and 300. A bar that
// isn't needed is hidden with Max and Page at 0; with AlwaysVisible it stays on screen but
// disabled, with the real sizes 200 and 300. A style without the vertical bar hides it even though
// 500 px don't fit.
TEST(ArborixTreeScrollingTest, ScrollBarsFollowRangesAndOffsets) {
    const struct {
        uint32_t rows;
        bool alwaysVisible;
        TScrollStyle style;
        bool visible;
        bool enabled;
        int32_t max;
        int32_t page;
    } cases[] = {
        {25, false, ssBoth, true, true, 500, 300},
        {10, false, ssBoth, false, true, 0, 0},
        {10, true, ssBoth, true, false, 200, 300},
        {25, false, ssHorizontal, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, style " + std::to_string(c.style));
        Fixture f(c.rows);
        std::vector<std::string> shown;
        // Attached after the fixture has made its rows, so changes of visibility during
        // construction are not recorded.
        f.tree.OnShowScrollBar = [&](TBaseArborixTree*, int32_t bar, bool show) {
            shown.push_back(std::to_string(bar) + (show ? " shown" : " hidden"));
        };
        f.tree.ScrollBarOptions().SetAlwaysVisible(c.alwaysVisible);
        f.tree.ScrollBarOptions().SetScrollBars(c.style);
        f.tree.RefreshScrollBars(true);
        // The second refresh changes nothing and so must not report the bar again; the count below
        // covers the entries of bar 1.
        f.tree.RefreshScrollBars(true);
        EXPECT_EQ(f.host.Vert.Visible, c.visible);
        EXPECT_EQ(f.host.Vert.Enabled, c.enabled);
        EXPECT_EQ(f.host.Vert.Max, c.max);
        EXPECT_EQ(f.host.Vert.Page, c.page);
        // Each bar reports at most one change of visibility.
        EXPECT_LE(std::count_if(shown.begin(), shown.end(),
                                [](const std::string& s) { return s[0] == '1'; }),
                  1);
    }
}

// The offset is clamped again when the content changes, not just when it is set. With 5 rows, 100
// px, everything fits, so the offset returns to 0 and the bar goes.
TEST(ArborixTreeScrollingTest, ShrinkingContentPullsTheOffsetBack) {
    Fixture f(25);
    f.tree.SetVertOffset(-200);
    f.tree.SetRootNodeCount(20); // 400 px: at most 100 px of scrolling
    EXPECT_EQ(f.tree.VertOffset(), -100);
    EXPECT_EQ(f.host.Vert.Position, 100);
    f.tree.SetRootNodeCount(5);
    EXPECT_EQ(f.tree.VertOffset(), 0);
    EXPECT_FALSE(f.host.Vert.Visible);
}

// Each case starts at -100 in 1000 px of rows. A line is one row of 20 px and a page the 300 px
// client, so page up would reach +200 and stops at 0, and bottom is 300 - 1000 = -700. A track
// position is absolute: 250 gives -250 whatever the start.
TEST(ArborixTreeScrollingTest, ScrollBarMessages) {
    const struct {
        const char* name;
        TScrollCode code;
        int32_t track;
        int32_t expected;
    } cases[] = {
        {"line down", scLineDown, 0, -120},
        {"line up", scLineUp, 0, -80},
        {"page down", scPageDown, 0, -400},
        {"page up", scPageUp, 0, 0},
        {"track", scTrack, 250, -250},
        {"top", scTop, 0, 0},
        {"bottom", scBottom, 0, -700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(50); // 1000 px
        f.tree.SetVertOffset(-100);
        f.tree.ScrollBarAction(false, c.code, c.track);
        EXPECT_EQ(f.tree.VertOffset(), c.expected);
    }
    Fixture f(50);
    // Dragging the thumb moves the view at once, but the bar keeps its old position until
    // scEndScroll ends the tracking state and writes 250.
    f.tree.ScrollBarAction(false, scTrack, 250);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsThumbTracking));
    // While the thumb is dragged the bar is not rewritten from the offsets.
    EXPECT_EQ(f.host.Vert.Position, 0);
    f.tree.ScrollBarAction(false, scEndScroll);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsThumbTracking));
    EXPECT_EQ(f.host.Vert.Position, 250);
}

// One notch is a delta of 120 and moves 3 lines of 18 px, 54 px, so -300 becomes -354 or -246.
// Half a notch moves 27 px, a row and a half, so the step is not rounded to whole rows. Ctrl, or
// -1 lines, moves by the client height of 300; Shift with Ctrl moves sideways by the client width
// of 400.
TEST(ArborixTreeScrollingTest, WheelSteps) {
    const struct {
        const char* name;
        int32_t delta;
        TShiftState shift;
        int32_t lines;
        int32_t vert;
        int32_t horz;
    } cases[] = {
        {"one notch down", -120, {}, 3, -354, 0},
        {"one notch up", 120, {}, 3, -246, 0},
        {"half a notch", -60, {}, 3, -327, 0},
        {"ctrl: a client height", -120, {ssCtrl}, 3, -600, 0},
        {"page per notch", -120, {}, -1, -600, 0},
        {"shift ctrl: a client width", -120, {ssShift, ssCtrl}, 3, -300, -400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(100, 18); // 1800 px
        f.Columns(3, 400);
        f.host.Lines = c.lines;
        f.tree.SetVertOffset(-300);
        f.tree.MouseWheel(c.delta, c.shift);
        EXPECT_EQ(f.tree.VertOffset(), c.vert);
        EXPECT_EQ(f.tree.HorzOffset(), c.horz);
        // The wheel state lasts no longer than the call itself.
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsWheelScrolling));
    }
    // Nothing to scroll vertically: the wheel scrolls sideways.
    Fixture f(5, 18);
    f.Columns(3, 400);
    // Five rows of 18 px fill 90 of 300 px, so Ctrl moves by the client width here instead of its
    // height.
    f.tree.MouseWheel(-120, {ssCtrl});
    EXPECT_EQ(f.tree.HorzOffset(), -400);
}

// The cell of the last hint is forgotten once the wheel moved the view, so the cell now under
// the mouse can show its own; a wheel that moved nothing keeps it.
TEST(ArborixTreeScrollingTest, WheelScrollingForgetsTheLastHintCell) {
    const struct {
        const char* name;
        int32_t delta;
        bool forgotten;
    } cases[] = {{"moved", -120, true}, {"already at the top", 120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(100, 18);
        // Set by hand in place of a hint that was shown. From offset 0 a notch down moves the view
        // 54 px and empties the rectangle; a notch up is clamped at 0, moves nothing and leaves it
        // alone.
        f.tree.HintCellRect = {0, 0, 100, 18};
        f.tree.MouseWheel(c.delta, {});
        EXPECT_EQ(f.tree.HintCellRect == TArborixRect{}, c.forgotten);
    }
}

// Row 3 starts at 60, to which the vertical offset and the header height are added. A column's
// right edge is one pixel short of the next column: column 1 runs from 100 to 199. The indent
// counts in the main column only, so text in column 2 starts at 200 + 4 = 204.
TEST(ArborixTreeScrollingTest, NodeDisplayRect) {
    Fixture f(30);
    f.Columns(3, 100);
    PArborixNode row3 = f.Row(3);
    f.tree.SetChildCount(row3, 2);
    PArborixNode hiddenChild = f.tree.GetFirstChild(row3);
    const struct {
        const char* name;
        int32_t vert;
        int32_t horz;
        int32_t header;
        TColumnIndex column;
        bool textOnly;
        std::string expected;
    } cases[] = {
        {"whole row", 0, 0, 0, NoColumn, false, "0,60,400,80"},
        {"scrolled down", -20, 0, 0, NoColumn, false, "0,40,400,60"},
        {"cell", 0, 0, 0, 1, false, "100,60,199,80"},
        // Root indent 18 and margin 4 before the 30 px text.
        {"main text", 0, 0, 0, 0, true, "22,60,52,80"},
        {"other text", 0, 0, 0, 2, true, "204,60,234,80"},
        {"under a header", 0, 0, 24, 1, false, "100,84,199,104"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is shared by all cases and nothing hides the header again, so a case placed
        // after this one would also be measured 24 px lower.
        if (c.header > 0)
            f.ShowHeader(c.header);
        f.tree.SetVertOffset(c.vert);
        f.tree.SetHorzOffset(c.horz);
        const TArborixRect r = f.tree.NodeDisplayRect(row3, c.column, c.textOnly);
        EXPECT_EQ(Text(r), c.expected);
        f.tree.SetVertOffset(0);
    }
    // Row 3 was never expanded, so its child has no place on screen and gets an empty rectangle.
    EXPECT_EQ(Text(f.tree.NodeDisplayRect(hiddenChild, NoColumn, false)), "0,0,0,0");
}

// Column 1 starts at 200 - 150 = 50. Its rectangle is not clipped where the fixed column, which
// stays at 0 to 199, covers it. Without a column the rectangle spans all 600 px of columns, from
// -150 to 450.
TEST(ArborixTreeScrollingTest, NodeDisplayRectOfScrolledAndFixedColumns) {
    Fixture f(5);
    f.Columns(3, 200);
    TArborixTreeColumn& first = f.tree.Header().Columns()[0];
    first.SetFixed(true);
    f.tree.SetHorzOffset(-150);
    EXPECT_EQ(Text(f.tree.NodeDisplayRect(f.Row(1), 0, false)), "0,20,199,40");
    EXPECT_EQ(Text(f.tree.NodeDisplayRect(f.Row(1), 1, false)), "50,20,249,40");
    EXPECT_EQ(Text(f.tree.NodeDisplayRect(f.Row(1), NoColumn, false)), "-150,20,450,40");
}

// For a parent the whole 18 px root step counts as the button, and ButtonExact is added just on
// the button itself; for a leaf the same step is plain indent. The text of row 2 in column 0
// covers 22 to 52, which puts x 30 on it and x 60 right of it.
TEST(ArborixTreeScrollingTest, HitTest) {
    Fixture f(30);
    f.Columns(3, 100);
    TArborixTreeColumns& columns = f.tree.Header().Columns();
    columns[1].Alignment = taCenter;
    columns[2].Alignment = taRightJustify;
    f.tree.SetChildCount(f.Row(0), 2);
    f.tree.TreeOptions.MiscOptions.Include(toCheckSupport);
    // Only row 1 gets a check box, so the label positions expected for row 2 are not pushed to the
    // right.
    f.tree.SetCheckType(f.Row(1), ctCheckBox);
    const struct {
        const char* name;
        TArborixPoint p;
        std::string positions;
        int row; // -1: no node
        TColumnIndex column;
    } cases[] = {
        {"right of the last column", {350, 10}, "Nowhere", 0, InvalidColumn},
        {"left of 0", {-5, 10}, "ToLeft", -1, NoColumn},
        {"right of everything", {401, 10}, "ToRight", -1, NoColumn},
        {"below the content", {10, 601}, "Below", -1, NoColumn},
        {"root step of a parent", {2, 10}, "OnItem Button", 0, 0},
        {"the button itself", {10, 10}, "OnItem Button ButtonExact", 0, 0},
        {"the margin", {20, 10}, "OnItem Indent", 0, 0},
        {"the indent of a leaf", {2, 50}, "OnItem Indent", 2, 0},
        {"the check box", {30, 30}, "OnItem Checkbox", 1, 0},
        {"the text", {30, 50}, "OnItem Label", 2, 0},
        {"right of the text", {60, 50}, "OnItem Right", 2, 0},
        // Centred 30 px from 37 in a 100 px cell after a 4 px margin.
        {"left of a centred text", {110, 50}, "OnItem Left", 2, 1},
        {"on a centred text", {140, 50}, "OnItem Label", 2, 1},
        {"right of a centred text", {180, 50}, "OnItem Right", 2, 1},
        {"left of a right-justified text", {260, 50}, "OnItem Left", 2, 2},
        {"on a right-justified text", {280, 50}, "OnItem Label", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        THitInfo hit;
        // The view is neither scrolled nor under a header here, so client and tree coordinates are
        // the same for these points.
        f.tree.GetHitTestInfoAt(c.p.X, c.p.Y, true, hit);
        EXPECT_EQ(Text(hit.Positions), c.positions);
        EXPECT_EQ(hit.Node, c.row < 0 ? nullptr : f.Row(uint32_t(c.row)));
        EXPECT_EQ(hit.Column, c.column);
    }
}

TEST(ArborixTreeScrollingTest, HitTestConvertsClientPoints) {
    Fixture f(30);
    f.ShowHeader(24);
    f.tree.SetVertOffset(-100);
    THitInfo hit;
    // The header height is taken off and the scrolled distance added: 29 - 24 + 100 = 105, which
    // lies in row 5 (100 to 120).
    f.tree.HitTest({30, 24 + 5}, true, hit);
    EXPECT_EQ(hit.Node, f.Row(5));
    EXPECT_EQ(hit.Point.Y, 105);
    // A point inside the header band is above the rows and finds no node, even with rows scrolled
    // off behind it.
    f.tree.HitTest({30, 10}, true, hit);
    EXPECT_EQ(Text(hit.Positions), "Above");
    EXPECT_EQ(hit.Node, nullptr);
    // Absolute points are taken as they are.
    f.tree.HitTest({30, 5}, false, hit);
    EXPECT_EQ(hit.Node, f.Row(0));
}

// A client point finds the column the rows paint there, and a rubber band starts there,
// scrolled or not, in either direction.
TEST(ArborixTreeScrollingTest, HitTestAndCellRectanglesFollowThePaintedRows) {
    const struct {
        const char* name;
        bool rightToLeft;
        int columns;        // 200 px wide each, in a 400 px client
        bool fixedFirst;
        int32_t offset;     // HorzOffset
        int32_t x;          // client x of the hit
        TColumnIndex hit;
        int32_t cellLeft;   // client left of column 1
    } cases[] = {
        {"left to right, scrolled", false, 3, false, -120, 90, 1, 80},
        {"right to left, scrolled", true, 3, false, -120, 90, 1, 80},
        {"right to left, scrolled back", true, 3, false, 0, 90, 0, 200},
        {"right to left, scrolled, fixed first", true, 3, true, -120, 250, 1, 80},
        // Narrower than the window: drawn 200 px right, the fixed column too.
        {"right to left, narrow", true, 1, false, 0, 250, 0, 0},
        {"right to left, narrow, fixed", true, 1, true, 0, 150, InvalidColumn, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(5);
        if (c.rightToLeft)
            f.tree.BiDiMode = bdRightToLeft;
        f.Columns(c.columns, 200);
        if (c.fixedFirst)
            f.tree.Header().Columns()[0].SetFixed(true);
        f.tree.SetHorzOffset(c.offset);
        // Stops the case if the offset was clamped or shifted, since the expected columns and
        // edges hold for exactly this offset.
        ASSERT_EQ(f.tree.HorzOffset(), c.offset);
        THitInfo hit;
        f.tree.HitTest({c.x, 5}, true, hit);
        EXPECT_EQ(hit.Column, c.hit);
        // A rubber band starts where the hit lands (the band's rows scroll).
        f.tree.BeginRubberBand({c.x, 5}, {});
        // The start is floored at 0: a point left of the drawn columns begins the band at the edge
        // of the content.
        EXPECT_EQ(f.tree.RubberBandRect.Left, std::max(0, hit.Point.X));
        // The cases with one column have no column 1 to measure; their cellLeft of 0 is not used.
        if (c.columns > 1) {
            EXPECT_EQ(f.tree.NodeDisplayRect(f.Row(0), 1, false).Left, c.cellLeft);
        }
    }
}

TEST(ArborixTreeScrollingTest, HitTestSplittersAndSpannedAndMirroredCells) {
    Fixture f(30);
    f.Columns(3, 100);
    f.tree.TreeOptions.MiscOptions.Include(toNodeHeightResize);
    THitInfo hit;
    // Rows 0 and 1 meet at y 20. Just below that line the hit is the upper splitter of row 1, and
    // at 17 the lower splitter of row 0; the label is reported along with it.
    f.tree.HitTest({30, 21}, true, hit);
    EXPECT_EQ(Text(hit.Positions), "OnItem Label UpperSplitter");
    EXPECT_EQ(hit.Node, f.Row(1));
    f.tree.HitTest({30, 17}, true, hit);
    EXPECT_EQ(Text(hit.Positions), "OnItem Label LowerSplitter");
    EXPECT_EQ(hit.Node, f.Row(0));
    f.tree.TreeOptions.MiscOptions.Exclude(toNodeHeightResize);

    // An empty cell belongs to the text spanning into it from the left.
    f.tree.TreeOptions.AutoOptions.Include(toAutoSpanColumns);
    // With columns 1 and 2 empty, column 0 reaches across to x 300. The point at 150 therefore
    // belongs to column 0 and lies right of its text, which ends at 52.
    f.tree.EmptyColumns = {1, 2};
    f.tree.HitTest({150, 10}, true, hit);
    EXPECT_EQ(hit.Column, 0);
    EXPECT_EQ(Text(hit.Positions), "OnItem Right");
    // Both settings must be undone, as otherwise the hits in column 2 below would still land in
    // column 0.
    f.tree.EmptyColumns.clear();
    f.tree.TreeOptions.AutoOptions.Exclude(toAutoSpanColumns);

    // Right to left: the text starts at the cell's right edge after the margin.
    f.tree.Header().Columns()[2].BiDiMode = bdRightToLeft;
    f.tree.HitTest({290, 10}, true, hit);
    EXPECT_EQ(Text(hit.Positions), "OnItem Label");
    // Left and Right follow the reading direction: the text covers 266 to 296, and 250, though
    // left of it on screen, is past its end and so Right.
    f.tree.HitTest({250, 10}, true, hit);
    EXPECT_EQ(Text(hit.Positions), "OnItem Right");
}

// The view moves no further than needed: row 20 ends at 420, so 420 - 300 = 120 brings it in. Row
// 8 at 160 to 180 already lies within 100 to 400, so nothing moves and the result is false.
// Centring scrolls to 270, where the row's bottom edge meets the middle of the client at 150.
TEST(ArborixTreeScrollingTest, ScrollIntoView) {
    const struct {
        const char* name;
        int32_t start;
        int row;
        bool center;
        bool scrolled;
        int32_t expected;
    } cases[] = {
        {"below: its bottom meets the client bottom", 0, 20, false, true, -120},
        {"above: its top meets the client top", -200, 2, false, true, -40},
        {"in view", -100, 8, false, false, -100},
        {"centred", 0, 20, true, true, -270},
        {"centred above", -400, 2, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(30); // 600 px
        // The start is clamped like any offset: with 600 px of rows, -400 becomes -300.
        f.tree.SetVertOffset(c.start);
        EXPECT_EQ(f.tree.ScrollIntoView(f.Row(uint32_t(c.row)), c.center, false), c.scrolled);
        EXPECT_EQ(f.tree.VertOffset(), c.expected);
    }
    // Collapsed ancestors open first.
    Fixture f(30);
    // Without this, opening the parent could move the view by itself, and the offset below would
    // not show what ScrollIntoView did.
    f.tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
    f.tree.SetChildCount(f.Row(25), 3);
    PArborixNode child = f.tree.GetLastChild(f.Row(25));
    EXPECT_TRUE(f.tree.ScrollIntoView(child, false, false));
    EXPECT_TRUE(f.tree.Expanded(f.Row(25)));
    EXPECT_EQ(f.tree.VertOffset(), -(29 * 20 - 300)); // the child is the 29th row
}

// Column 2 ends at 600, so the offset must reach 400 - 600 = -200. With a fixed first column,
// column 1 at offset -200 would start at x 0, hidden behind it, and has to move back to 200.
// Centring puts the middle of column 1, 300, at the client's middle, 200.
TEST(ArborixTreeScrollingTest, ScrollColumnIntoView) {
    const struct {
        const char* name;
        bool fixedFirst;
        int32_t start;
        TColumnIndex column;
        bool center;
        int32_t expected;
    } cases[] = {
        {"right edge beyond the client", false, 0, 2, false, -200},
        {"left edge off the client", false, -200, 0, false, 0},
        {"left edge under the fixed column", true, -200, 1, false, 0},
        {"fixed columns never scroll", true, -150, 0, false, -150},
        {"centred", false, 0, 1, true, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(5);
        f.Columns(3, 200);
        if (c.fixedFirst) {
            TArborixTreeColumn& first = f.tree.Header().Columns()[0];
            first.SetFixed(true);
        }
        f.tree.SetHorzOffset(c.start);
        f.tree.ScrollColumnIntoView(c.column, c.center);
        EXPECT_EQ(f.tree.HorzOffset(), c.expected);
    }
}

TEST(ArborixTreeScrollingTest, ShowNodeAtTopAndBottom) {
    Fixture f(30);
    f.tree.ShowNodeAtTop(f.Row(10));
    EXPECT_EQ(f.tree.VertOffset(), -200);
    // Row 20 is already in view at offset -200, yet the tree scrolls back to -120 to put its
    // bottom edge at 300. ScrollIntoView would have left it alone.
    f.tree.ShowNodeAtBottom(f.Row(20));
    EXPECT_EQ(f.tree.VertOffset(), -(21 * 20 - 300));
}

TEST(ArborixTreeScrollingTest, ExpandingScrollsTheNewChildrenIntoView) {
    Fixture f(30);
    f.tree.SetChildCount(f.Row(12), 4);
    f.tree.SetExpanded(f.Row(12), true);
    // Rows 13 to 16 are the children; the last one ends at 340.
    EXPECT_EQ(f.tree.VertOffset(), -40);
    f.tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
    f.tree.SetVertOffset(0);
    f.tree.SetChildCount(f.Row(18), 4);
    // The new children lie below the client, but with the option off the view stays where it is.
    f.tree.SetExpanded(f.Row(18), true);
    EXPECT_EQ(f.tree.VertOffset(), 0);
}

// Auto-scroll has two stages. The mouse must first stay near an edge for a while, which sets
// tsScrollPending and nothing more; a timer then starts the scrolling. ArmAutoScroll measures the
// stay by the host's clock, so each call matters along with the time set before it.
TEST(ArborixTreeScrollingTest, AutoScrollWaitsInTheEdgeZone) {
    Fixture f(30); // 600 px
    f.tree.TreeOptions.AutoOptions.Include(toAutoScroll);
    // Sets the drag state directly, as there is no mouse here to start a real drag.
    f.tree.ChangeTreeStates({tsDragging}, {});
    const TArborixPoint bottomEdge{100, 290};
    f.tree.ArmAutoScroll(bottomEdge);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
    f.host.Now = 999;
    f.tree.ArmAutoScroll(bottomEdge);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
    // Leaving the zone starts the wait anew.
    f.tree.ArmAutoScroll({100, 150});
    f.host.Now = 1500;
    f.tree.ArmAutoScroll(bottomEdge);
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
    // The stay is counted from the return at 1500, not from the first call: 1000 ms are enough,
    // where 999 ms were not.
    f.host.Now = 2500;
    f.tree.ArmAutoScroll(bottomEdge);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsScrollPending));
    EXPECT_EQ(f.tree.VertOffset(), 0);
    f.host.Advance(f.tree.AutoScrollDelay);
    EXPECT_TRUE(f.tree.TreeStates().Contains(tsScrolling));
    EXPECT_EQ(f.tree.VertOffset(), -20);
    f.host.Advance(100); // 1 ms ticks run into the end of the content
    EXPECT_EQ(f.tree.VertOffset(), -300);
    // At the end of the content the scrolling ends by itself and its timer is removed, so the host
    // is not left ticking for nothing.
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrolling));
    EXPECT_EQ(f.host.Timers.count(TCustomArborixTree::ScrollTimer), 0u);
}

// The same point and a stay of 2000 ms, longer than the one that sufficed above, but with neither
// a drag nor a rubber band under way nothing is armed.
TEST(ArborixTreeScrollingTest, AutoScrollNeedsADragOrRubberBand) {
    Fixture f(30);
    f.tree.TreeOptions.AutoOptions.Include(toAutoScroll);
    f.host.Now = 5000;
    f.tree.ArmAutoScroll({100, 290});
    f.host.Now = 7000;
    f.tree.ArmAutoScroll({100, 290});
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
}

TEST(ArborixTreeScrollingTest, AutoScrollDragsTheRubberBandAlong) {
    Fixture f(30);
    f.tree.TreeOptions.AutoOptions.Include(toAutoScroll);
    TArborixSelectionOptions options = f.tree.TreeOptions.SelectionOptions;
    // A band across several rows can select them all only with multiple selection on.
    options.Include(toMultiSelect);
    f.tree.SetSelectionOptions(options);
    f.tree.BeginRubberBand({10, 100}, {});
    // Turns the pending band into an active one, as auto-scroll needs a drag or a band in
    // progress.
    f.tree.ChangeTreeStates({tsDrawSelecting}, {tsDrawSelPending});
    const TArborixPoint bottomEdge{100, 290};
    f.tree.ArmAutoScroll(bottomEdge);
    f.host.Now = f.tree.AutoScrollDelay;
    f.tree.ArmAutoScroll(bottomEdge);
    f.host.Advance(f.tree.AutoScrollDelay);
    ASSERT_EQ(f.tree.VertOffset(), -20);
    // From 100 to 290 + 20 in tree coordinates: rows 5 to 15.
    EXPECT_EQ(f.tree.RubberBandRect.Bottom, 310);
    EXPECT_EQ(f.tree.SelectedNodeCount(), 11u);
    EXPECT_TRUE(f.tree.Selected(f.Row(15)));
    EXPECT_FALSE(f.tree.Selected(f.Row(4)));
    // The content has not reached its end, so the scrolling is still running and is ended here
    // before the tree goes away.
    f.tree.StopAutoScroll();
}

namespace {

// A destroyed tree empties itself, which moves its offsets and hides its scroll bars; the
// handlers, and whatever they capture, hear nothing of it.
TEST(ArborixTreeScrollingTest, DestroyingTheTreeCallsNoScrollHandlers) {
    int calls = 0;
    // Held by pointer so that reset destroys the tree at a chosen moment, with calls still alive
    // to be checked afterwards.
    auto f = std::make_unique<Fixture>(25);
    f->tree.SetVertOffset(-200);
    f->tree.RefreshScrollBars(true);
    // The handlers are attached after the view was scrolled and the bars refreshed, so a call
    // counted here can come only from the destruction.
    f->tree.OnScroll = [&](TBaseArborixTree*, int32_t, int32_t) { ++calls; };
    f->tree.OnShowScrollBar = [&](TBaseArborixTree*, int32_t, bool) { ++calls; };
    f.reset();
    EXPECT_EQ(calls, 0);
}

} // namespace
