// The tree's paint cycle on the recording canvas: which rows and cells are drawn, row and cell
// backgrounds, selection and focus, grid lines, images and the empty-list message.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using Calls = std::vector<std::string>;

// Formats a number the way the recording canvas does, so a string built in a handler can be
// compared with plain text such as "16".
std::string RecordingCanvasNum(float v) {
    return TRecordingCanvas::Num(v);
}

class PaintHost : public TFakeArborixHost {
public:
    // Fixed colours make the recorded calls predictable. The values hold blue in the high byte and
    // red in the low one, so 0xD77800 is recorded as #0078D7FF; the last two digits there are the
    // alpha. Colours not listed give no value.
    std::optional<int32_t> SystemColor(int32_t color) const override {
        switch (color) {
        case clWindow:
            return 0xFFFFFF;
        case clWindowText:
            return 0x101010;
        case clHighlight:
            return 0xD77800; // (0, 120, 215)
        case clBtnFace:
            return 0xF0F0F0;
        case clGrayText:
            return 0x6D6D6D;
        default:
            return std::nullopt;
        }
    }
    bool ControlFocused() const override { return Focused; }
    bool ControlEnabled() const override { return Enabled; }
    bool LeftMouseButtonDown() const override { return LeftButton; }
    // By default the control is focused and enabled with no button held. Tests change these fields
    // before painting, since the tree asks for them through the three methods above.
    bool Focused = true;
    bool Enabled = true;
    bool LeftButton = false;
};

// Writes down the rows it is asked to paint and can answer the image and erase hooks.
class TestTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    ~TestTree() override {
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        // Has to happen in this destructor, while the overrides of this class can still be reached
        // by virtual calls.
        Clear();
    }

    // Writes the field directly, which skips whatever the tree does on a regular focus change.
    // Tests can thus set the focus apart from the selection.
    void Focus(PArborixNode node) { m_focusedNode = node; }
    void Scroll(int32_t x, int32_t y) {
        m_offsetX = x;
        m_offsetY = y;
    }

    // Filled in painting order and not emptied by the tree. A test that calls PaintTree itself
    // must clear it first if it has painted before.
    std::vector<std::string> Rows;
    std::function<void(PArborixNode, TColor&)> EraseColor;
    // The index -1 stands for no image. Both indexes apply to all nodes and columns alike, as the
    // hook below ignores which one it is asked about.
    int32_t ImageIndex = -1;
    int32_t StateImageIndex = -1;
    bool ThrowInCell = false;

protected:
    bool DoBeforeItemPaint(TGlimraDrawingCanvas&, PArborixNode node, const TArborixRect&) override {
        Rows.push_back(TArborixEventLog::Name(node));
        // False lets the tree go on and paint the row itself; the hook just takes notes.
        return false;
    }
    void DoBeforeItemErase(TGlimraDrawingCanvas&, PArborixNode node, const TArborixRect&,
                           TColor& color, TItemEraseAction&) override {
        if (EraseColor)
            EraseColor(node, color);
    }
    void DoGetImageIndex(PArborixNode, TArborixImageKind kind, TColumnIndex, bool&, int32_t& index,
                         TArborixImageList*&) override {
        if (kind == ikNormal || kind == ikSelected)
            index = ImageIndex;
        if (kind == ikState)
            index = StateImageIndex;
    }
    void DoAfterCellPaint(TGlimraDrawingCanvas&, PArborixNode, TColumnIndex,
                          const TArborixRect&) override {
        // Throws in the middle of a paint, after a cell has been drawn, when the canvas states
        // saved for the row have still to be restored.
        if (ThrowInCell)
            throw std::runtime_error("handler failed");
    }
};

struct Fixture {
    // The canvas and the default height are set before the rows are made, so the new rows come out
    // 20 px high.
    explicit Fixture(uint32_t rows = 0) : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetPaintCanvas(&canvas);
        tree.SetDefaultNodeHeight(20);
        tree.SetRootNodeCount(rows);
    }
    // The destructor body runs before the members are destroyed, so the tree lets go of the canvas
    // while both still exist.
    ~Fixture() { tree.SetPaintCanvas(nullptr); }
    // Counts visible rows, children of expanded nodes included, and returns null when there are
    // fewer rows than asked for.
    PArborixNode Row(uint32_t index) {
        PArborixNode node = tree.GetFirst();
        for (uint32_t i = 0; i < index && node; ++i)
            node = tree.GetNextVisible(node);
        return node;
    }
    void Columns(int count, int32_t width) {
        for (int i = 0; i < count; ++i)
            tree.Header().Columns().Add().SetWidth(width);
    }
    // Paints the client area 400 x 300 of the tree at the origin.
    void PaintAll(TTreePaintOptions options = {ppColumnColor, ppFocusRect, ppSelection, ppDropMark,
                                               ppGridLines}) {
        // Both logs are emptied first, so the checks after a call see this one paint and nothing
        // from the setup or from an earlier paint.
        canvas.Calls.clear();
        tree.Rows.clear();
        tree.PaintTree(nullptr, {0, 0, 400, 300}, {0, 0}, options);
    }
    Calls Named(const std::string& name) const { return canvas.Named(name); }
    // Compares the whole recorded call, so the numbers, colour and trailing values must all match.
    bool Has(const std::string& call) const {
        return std::find(canvas.Calls.begin(), canvas.Calls.end(), call) != canvas.Calls.end();
    }

    PaintHost host;
    TRecordingCanvas canvas;
    TestTree tree;
};

// The same set as the default of PaintAll, for tests that call PaintTree themselves or add and
// remove single options.
const TTreePaintOptions kWindowOptions = {ppColumnColor, ppFocusRect, ppSelection, ppDropMark,
                                          ppGridLines};

} // namespace

TEST(ArborixTreePaintingTest, PaintsOnlyRowsInsideTheWindow) {
    Fixture f(100);
    // The window 45..85 touches rows 2, 3 and 4, and row 2 starts 5 px above it, hence -5. The
    // window 40..60 is exactly row 2, so a row that only touches the window's edge is left out. At
    // 1990 only the last row (1980..2000) is left and the area below adds a transform. From 2000
    // on there is no row, and the second transform belongs to that area.
    const struct {
        TArborixRect window;
        Calls rows;
        std::string firstRowTranslate; // the row's origin on the bitmap
        size_t transforms;             // the window's, one per row, one for the area below
    } cases[] = {
        {{0, 45, 400, 85}, {"2", "3", "4"}, "MultiplyTransform 1 0 0 1 0 -5", 4},
        {{0, 40, 400, 60}, {"2"}, "MultiplyTransform 1 0 0 1 0 0", 2},
        {{0, 1990, 400, 2100}, {"99"}, "MultiplyTransform 1 0 0 1 0 -10", 3},
        {{0, 2000, 400, 2100}, {}, "MultiplyTransform 1 0 0 1 0 0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.Top);
        f.canvas.Calls.clear();
        f.tree.Rows.clear();
        f.tree.PaintTree(nullptr, c.window, {0, 0}, kWindowOptions);
        EXPECT_EQ(f.tree.Rows, c.rows);
        const Calls transforms = f.Named("MultiplyTransform");
        // Stops the test on a wrong count, since the checks below index the first two entries.
        ASSERT_EQ(transforms.size(), c.transforms);
        EXPECT_EQ(transforms[0], "MultiplyTransform 1 0 0 1 -0 -0");
        EXPECT_EQ(transforms[1], c.firstRowTranslate);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsPainting));
    }
}

TEST(ArborixTreePaintingTest, RowTallerThanTheWindowIsPaintedOnceAndClipped) {
    Fixture f(3);
    // Row 1 now spans 20..520, so the window 30..130 lies wholly inside it. Neither of its edges
    // is in view, and its neighbours must not be painted.
    f.tree.SetNodeHeight(f.Row(1), 500);
    f.tree.PaintTree(nullptr, {0, 30, 400, 130}, {0, 25}, kWindowOptions);
    EXPECT_EQ(f.tree.Rows, (Calls{"1"}));
    EXPECT_TRUE(f.Has("MultiplyTransform 1 0 0 1 0 15")); // 25 - (30 - 20)
    EXPECT_TRUE(f.Has("PushClipRect 0 0 400 500"));
}

TEST(ArborixTreePaintingTest, EmptyListMessage) {
    const struct {
        const char* name;
        uint32_t rows;
        // Filtering hides all rows but does not make the list empty, so the message is expected to
        // stay away.
        bool filtered;
        std::string message;
        // A larger margin leaves the text where it is, because it is taken off both sides: m +
        // (400 - 2m - 48) / 2 is 176 for any m. The clip checked below is what shows the scaling.
        int32_t ppi;
        TColor fontColor;
        bool header;
        Calls expected;
    } cases[] = {
        // "No items" is 48 px wide: centred between 16 px margins, one 16 px line centred.
        {"plain",
         0,
         false,
         "No items",
         96,
         clDefault,
         false,
         {"DrawTextRun No items 1 #101010A0 176 142"}},
        {"scaled margin",
         0,
         false,
         "No items",
         144,
         clDefault,
         false,
         {"DrawTextRun No items 1 #101010A0 176 142"}},
        {"font colour",
         0,
         false,
         "No items",
         96,
         0x0000FF,
         false,
         {"DrawTextRun No items 1 #FF0000A0 176 142"}},
        // The header band (25 px) moves the box down and shortens it once more.
        {"header",
         0,
         false,
         "No items",
         96,
         clDefault,
         true,
         {"DrawTextRun No items 1 #101010A0 176 142"}},
        {"no message", 0, false, "", 96, clDefault, false, {}},
        {"rows", 2, false, "No items", 96, clDefault, false, {}},
        {"all filtered", 2, true, "No items", 96, clDefault, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The message and font are set before the rows, and each case starts from a fixture
        // without rows.
        Fixture f;
        f.host.Ppi = c.ppi;
        f.tree.SetEmptyListMessage(c.message);
        f.tree.Font.Color = c.fontColor;
        f.tree.SetRootNodeCount(c.rows);
        if (c.filtered)
            for (PArborixNode node = f.tree.GetFirst(); node; node = f.tree.GetNextSibling(node))
                f.tree.SetIsFiltered(node, true);
        // The header belongs to the window's paint, not to PaintTree, so this case goes through
        // Paint and needs an update rectangle. The text stays at y = 142 here too: 25 + (250 - 16)
        // / 2.
        if (c.header) {
            TArborixHeaderOptions options = f.tree.Header().Options();
            options.Include(hoVisible);
            f.tree.Header().SetOptions(options);
            f.tree.SetUpdateRect({0, 0, 400, 300});
            f.canvas.Calls.clear();
            f.tree.Paint(nullptr);
        } else {
            f.PaintAll();
        }
        EXPECT_EQ(f.Named("DrawTextRun"), c.expected);
        // Without a message there is no clip to look for. The margin is taken from the tree
        // itself, so the check follows the font scaling of the case.
        if (!c.expected.empty()) {
            const int32_t margin = f.tree.ScaleToFont(16);
            const std::string clip =
                "PushClipRect " + std::to_string(margin) + " " + (c.header ? "25" : "0") + " " +
                std::to_string(400 - 2 * margin) + " " + (c.header ? "250" : "300");
            EXPECT_TRUE(f.Has(clip)) << clip;
        }
    }
}

TEST(ArborixTreePaintingTest, SelectedOnlySkipsUnselectedRowsAndTheMessage) {
    Fixture f(4);
    f.tree.SetEmptyListMessage("No items");
    f.tree.OnInitNode = [](TBaseArborixTree* tree, PArborixNode parent, PArborixNode,
                           TArborixNodeInitStates& states) {
        if (!parent || parent == tree->RootNode())
            states.Include(ivsHasChildren);
    };
    f.tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 1; };
    // The four rows of the fixture were made before the handlers were set. Going to 0 and back to
    // 3 makes new rows that are initialised with them.
    f.tree.SetRootNodeCount(0);
    f.tree.SetRootNodeCount(3);
    f.tree.SetExpanded(f.Row(0), true); // rows: 0, 0.0, 1, 2
    // The state is set on the node directly, past the tree's selection methods. Row(3) is the node
    // "2", because the child 0.0 counts as a row.
    f.Row(0)->NodeStates.Include(vsSelected);
    f.Row(3)->NodeStates.Include(vsSelected);
    f.PaintAll(kWindowOptions + TTreePaintOptions{ppSelectedOnly});
    // The child 0.0 is not selected itself but is expected along with its selected parent; the
    // unselected row 1 is left out.
    EXPECT_EQ(f.tree.Rows, (Calls{"0", "0.0", "2"}));
    f.PaintAll();
    EXPECT_EQ(f.tree.Rows, (Calls{"0", "0.0", "1", "2"}));
}

TEST(ArborixTreePaintingTest, SelectionAndFocusOptions) {
    // One selected, focused row without columns.
    // Without a curve radius the selection is a plain rectangle.
    const std::string focusedFill = "FillRect 0 0 400 20 #0078D7FF";
    const std::string unfocusedFill = "FillRect 0 0 400 20 #F0F0F0FF";
    // Full-row selection (on by default) frames the whole cell; the dotted frame's top edge.
    const std::string frame = "DrawLine 0.5 0.5 399.5 0.5 #808080FF 1 2";
    const struct {
        const char* name;
        // The options in add are applied before those in remove, on top of the defaults. The
        // default case draws no frame and removing toHideFocusRect brings it, so that option is on
        // from the start.
        TArborixPaintOptions add, remove;
        bool focused;
        // The fill is expected twice: once for the row and once for its cell. Without columns both
        // cover the same 400 x 20.
        Calls fills;
        bool frameDrawn;
    } cases[] = {
        {"default", {}, {}, true, {focusedFill, focusedFill}, false},
        {"focus rect shown", {}, {toHideFocusRect}, true, {focusedFill, focusedFill}, true},
        {"focus rect needs focus",
         {},
         {toHideFocusRect},
         false,
         {unfocusedFill, unfocusedFill},
         false},
        {"popup mode keeps focused colours",
         {toPopupMode},
         {toHideFocusRect},
         false,
         {focusedFill, focusedFill},
         true},
        {"always hide", {toAlwaysHideSelection}, {}, true, {}, false},
        {"hide while unfocused", {toHideSelection}, {}, false, {}, false},
        {"popup mode does not bring it back", {toHideSelection, toPopupMode}, {}, false, {}, false},
        {"hide selection while focused",
         {toHideSelection},
         {},
         true,
         {focusedFill, focusedFill},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(1);
        f.host.Focused = c.focused;
        f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions + c.add - c.remove);
        f.Row(0)->NodeStates.Include(vsSelected);
        f.tree.Focus(f.Row(0));
        f.PaintAll();
        Calls fills = f.Named("FillRect");
        // The row's white background has the same rectangle as the selection. It is taken out so
        // that the list holds selection fills only, and is empty where the selection is hidden.
        std::erase(fills, "FillRect 0 0 400 20 #FFFFFFFF"); // the background
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(f.Has(frame), c.frameDrawn);
    }
}

TEST(ArborixTreePaintingTest, SelectionWidthFollowsContentAndAlignment) {
    // Without full-row selection a 40 px content in a 100 px cell (margin 4) is selected
    // where its alignment puts it; with grid extensions the whole cell.
    class WideContent : public TestTree {
    public:
        using TestTree::TestTree;
        // Stands in for measured text, so that the width of the selection can be worked out by
        // hand.
        int32_t GetCellContentWidth(PArborixNode, TColumnIndex, TGlimraDrawingCanvas&) override {
            return 40;
        }
    };
    // Column 1 spans 100..200. Left alignment starts after the margin at 104, and right alignment
    // ends at 200, so it starts at 160. Centring uses the 96 px after the margin: 104 + (96 - 40)
    // / 2 = 132.
    const struct {
        TAlignment alignment;
        bool gridExtensions;
        std::string fill;
    } cases[] = {
        {taLeftJustify, false, "FillRoundedRect 104 0 40 20 2 #0078D7FF"},
        {taRightJustify, false, "FillRoundedRect 160 0 40 20 2 #0078D7FF"},
        {taCenter, false, "FillRoundedRect 132 0 40 20 2 #0078D7FF"},
        {taLeftJustify, true, "FillRoundedRect 100 0 100 20 2 #0078D7FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        PaintHost host;
        TRecordingCanvas canvas;
        WideContent tree(&host);
        host.Tree = &tree;
        tree.SetPaintCanvas(&canvas);
        tree.SetDefaultNodeHeight(20);
        for (int i = 0; i < 3; ++i)
            tree.Header().Columns().Add().SetWidth(100);
        tree.Header().Columns()[1].Alignment = c.alignment;
        tree.SetSelectionOptions(tree.TreeOptions.SelectionOptions -
                                 TArborixSelectionOptions{toFullRowSelect});
        if (c.gridExtensions)
            tree.SetMiscOptions(tree.TreeOptions.MiscOptions +
                                TArborixMiscOptions{toGridExtensions});
        // Half of this radius is used for drawing, which gives the 2 in the expected fills.
        tree.SetSelectionCurveRadius(4);
        tree.SetRootNodeCount(1);
        tree.GetFirst()->NodeStates.Include(vsSelected);
        // With full-row selection off, the fill is expected in the focused column alone, so the
        // column under test has to have the focus.
        tree.SetFocusedColumn(1);
        tree.PaintTree(nullptr, {0, 0, 400, 300}, {0, 0}, kWindowOptions);
        EXPECT_EQ(canvas.Named("FillRoundedRect"), (Calls{c.fill}));
        // The tree releases the canvas before the local objects are destroyed in reverse order.
        tree.SetPaintCanvas(nullptr);
    }
}

TEST(ArborixTreePaintingTest, FullRowSelectionFillsEveryColumnWithHalfTheCurveRadius) {
    Fixture f(1);
    f.Columns(3, 100);
    // An odd radius shows that the half is not rounded: 9 gives 4.5.
    f.tree.SetSelectionCurveRadius(9);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions - TArborixPaintOptions{toHideFocusRect});
    f.Row(0)->NodeStates.Include(vsSelected);
    f.tree.Focus(f.Row(0));
    f.tree.SetFocusedColumn(1);
    f.PaintAll();
    // The row, then each cell; the row spans the client width.
    EXPECT_EQ(f.Named("FillRoundedRect"), (Calls{"FillRoundedRect 0 0 400 20 4.5 #0078D7FF",
                                                 "FillRoundedRect 0 0 100 20 4.5 #0078D7FF",
                                                 "FillRoundedRect 100 0 100 20 4.5 #0078D7FF",
                                                 "FillRoundedRect 200 0 100 20 4.5 #0078D7FF"}));
    // The focus frame only in the focused column, around the selected cell.
    EXPECT_EQ(f.Named("DrawLine"), (Calls{"DrawLine 100.5 0.5 199.5 0.5 #808080FF 1 2",
                                          "DrawLine 199.5 0.5 199.5 19.5 #808080FF 1 2",
                                          "DrawLine 199.5 19.5 100.5 19.5 #808080FF 1 2",
                                          "DrawLine 100.5 19.5 100.5 0.5 #808080FF 1 2"}));
}

TEST(ArborixTreePaintingTest, OddRowsFollowTheirTopLevelAncestor) {
    Fixture f;
    f.tree.OnInitNode = [](TBaseArborixTree* tree, PArborixNode parent, PArborixNode,
                           TArborixNodeInitStates& states) {
        if (!parent || parent == tree->RootNode())
            states.Include(ivsHasChildren);
    };
    f.tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
    f.tree.SetRootNodeCount(3);
    f.tree.SetExpanded(f.Row(0), true); // rows: 0, 0.0, 0.1, 1, 2
    f.tree.Colors().Set(OddRowColor, 0x0000FF);
    const std::string odd = "#FF0000FF", plain = "#FFFFFFFF", handler = "#00FF00FF";
    // The prefix is 20 characters long, so substr(20) leaves just the colour. None of the rows is
    // selected, which leaves one fill of this size for each row.
    auto rowFills = [&] {
        Calls colours;
        for (const std::string& call : f.Named("FillRect"))
            if (call.rfind("FillRect 0 0 400 20 ", 0) == 0)
                colours.push_back(call.substr(20));
        return colours;
    };
    f.PaintAll();
    // The first top-level row counts as odd. Its two children take its colour instead of
    // alternating on their own, so row 1 is the first plain one although it is fourth on screen.
    EXPECT_EQ(rowFills(), (Calls{odd, odd, odd, plain, odd}));
    f.tree.Colors().Set(EvenRowColor, 0x00FF00);
    f.PaintAll();
    EXPECT_EQ(rowFills(), (Calls{odd, odd, odd, handler, odd}));
    // A handler's colour wins over the alternation for its row.
    f.tree.Colors().Set(EvenRowColor, clNone);
    // Row 1 in visible order is the child 0.0. Its siblings and its parent keep the odd colour, so
    // the handler's choice does not spread.
    f.tree.EraseColor = [&](PArborixNode node, TColor& color) {
        if (node == f.Row(1))
            color = 0x00FF00;
    };
    f.PaintAll();
    EXPECT_EQ(rowFills(), (Calls{odd, handler, odd, plain, odd}));
}

// A column's line is drawn on its last pixel, so the column ending at 100 has it at 99.5. With
// automatic resizing the last column has no line. Below the rows the lines are drawn from that
// area's own origin, so they run from 0 to 300 - 20 = 280.
TEST(ArborixTreePaintingTest, VerticalGridLines) {
    const struct {
        const char* name;
        bool autoResize;
        bool fullVert;
        Calls lines;
    } cases[] = {
        {"all columns",
         false,
         false,
         {"DrawLine 99.5 0 99.5 20 #6D6D6DFF 1 2", "DrawLine 199.5 0 199.5 20 #6D6D6DFF 1 2",
          "DrawLine 299.5 0 299.5 20 #6D6D6DFF 1 2"}},
        {"auto resize keeps the last",
         true,
         false,
         {"DrawLine 99.5 0 99.5 20 #6D6D6DFF 1 2", "DrawLine 199.5 0 199.5 20 #6D6D6DFF 1 2"}},
        // Below the last row (20..300) the lines continue.
        {"full vertical lines",
         false,
         true,
         {"DrawLine 99.5 0 99.5 20 #6D6D6DFF 1 2", "DrawLine 199.5 0 199.5 20 #6D6D6DFF 1 2",
          "DrawLine 299.5 0 299.5 20 #6D6D6DFF 1 2", "DrawLine 99.5 0 99.5 280 #6D6D6DFF 1 2",
          "DrawLine 199.5 0 199.5 280 #6D6D6DFF 1 2", "DrawLine 299.5 0 299.5 280 #6D6D6DFF 1 2"}},
        {"full vertical lines, auto resize",
         true,
         true,
         {"DrawLine 99.5 0 99.5 20 #6D6D6DFF 1 2", "DrawLine 199.5 0 199.5 20 #6D6D6DFF 1 2",
          "DrawLine 99.5 0 99.5 280 #6D6D6DFF 1 2", "DrawLine 199.5 0 199.5 280 #6D6D6DFF 1 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(1);
        f.Columns(3, 100);
        TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
        paint.Include(toShowVertGridLines);
        // Tree lines are recorded as DrawLine too and would mix with the grid lines.
        paint.Exclude(toShowTreeLines);
        if (c.fullVert)
            paint.Include(toFullVertGridLines);
        f.tree.SetPaintOptions(paint);
        if (c.autoResize)
            f.tree.Header().SetOptions(f.tree.Header().Options() +
                                       TArborixHeaderOptions{hoAutoResize});
        f.PaintAll();
        EXPECT_EQ(f.Named("DrawLine"), c.lines);
        // The paint option has the last word: without ppGridLines nothing is drawn, although the
        // tree's own options still ask for lines.
        f.PaintAll(kWindowOptions - TTreePaintOptions{ppGridLines});
        EXPECT_TRUE(f.Named("DrawLine").empty());
    }
}

TEST(ArborixTreePaintingTest, HorizontalGridLineShortensTheCell) {
    Fixture f(1);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                           TArborixPaintOptions{toShowHorzGridLines} -
                           TArborixPaintOptions{toShowTreeLines});
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions - TArborixPaintOptions{toHideFocusRect});
    // The row is focused but not selected. The frame therefore starts at the content, x = 22, and
    // with no text to enclose it is one pixel wide, so both of its sides lie at 22.5.
    f.tree.Focus(f.Row(0));
    f.PaintAll();
    // The dotted focus frame sits on the 19 px left above the line.
    EXPECT_EQ(f.Named("DrawLine"), (Calls{"DrawLine 0 19.5 400 19.5 #6D6D6DFF 1 2",
                                          "DrawLine 22.5 0.5 22.5 0.5 #808080FF 1 2",
                                          "DrawLine 22.5 0.5 22.5 18.5 #808080FF 1 2",
                                          "DrawLine 22.5 18.5 22.5 18.5 #808080FF 1 2",
                                          "DrawLine 22.5 18.5 22.5 0.5 #808080FF 1 2"}));
}

TEST(ArborixTreePaintingTest, NodeImagesComeFromTheCacheOnce) {
    Fixture f(2);
    TArborixImageList images(16, 16);
    // Four bytes for each pixel, so a 16 x 16 image takes 1024 bytes.
    images.Add(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
    f.tree.Images = &images;
    f.tree.ImageIndex = 0;
    // Row 0 at level 1 with toShowRoot: content from margin 4 plus one indent of 18 (not
    // shifted by the image itself); images are centred on the row.
    f.PaintAll();
    EXPECT_EQ(f.Named("DrawImage"), (Calls{"DrawImage 1 22 2 16 16", "DrawImage 1 22 2 16 16"}));
    // Both rows draw image 1, which was made once; the paint after this makes none at all.
    EXPECT_EQ(f.Named("CreateImageFromPixels").size(), 1u);
    f.PaintAll();
    EXPECT_TRUE(f.Named("CreateImageFromPixels").empty());
    // A disabled node gets its own image; a changed list starts again.
    f.Row(1)->NodeStates.Include(vsDisabled);
    f.PaintAll();
    EXPECT_EQ(f.Named("CreateImageFromPixels").size(), 1u);
    images.Add(std::vector<uint8_t>(16 * 16 * 4, 0x80));
    // Adding to the list empties the cache at once, without waiting for the next paint. That paint
    // then makes both the normal and the disabled image again.
    EXPECT_EQ(f.tree.ImageCache().EntryCount(), 0u);
    f.PaintAll();
    EXPECT_EQ(f.Named("CreateImageFromPixels").size(), 2u);
    // An image edited in place is made again under both its keys.
    (*images.RawImageForEdit(0))[0] = 0;
    f.PaintAll();
    EXPECT_EQ(f.Named("CreateImageFromPixels").size(), 2u);
    // The list is declared after the fixture and is destroyed before it, so the tree is detached
    // while the list still exists.
    f.tree.Images = nullptr;
}

// One row of 20 px at level 1 with toShowRoot: the content starts at 4 + 18 = 22; the state
// image comes first, the normal image after it, both centred on the row.
TEST(ArborixTreePaintingTest, ImagesAreDrawnAndMeasuredAtTheirWidthSettings) {
    const struct {
        const char* name;
        // Zero means the width of the list itself.
        int32_t imagesWidth, stateImagesWidth;
        Calls drawn;
        // Each image is followed by a gap of 2 px: 22 + 8 + 2 = 32 for the normal image, then 32 +
        // 16 + 2 = 50 for the text. Height follows width, so an image 24 px wide is centred at (20
        // - 24) / 2 = -2 and sticks out of the row on both sides.
        int32_t textLeft;
    } cases[] = {
        {"the lists' own widths", 0, 0, {"DrawImage 1 22 6 8 8", "DrawImage 2 32 2 16 16"}, 50},
        {"the same as the lists'", 16, 8, {"DrawImage 1 22 6 8 8", "DrawImage 2 32 2 16 16"}, 50},
        {"wider normal images", 24, 0, {"DrawImage 1 22 6 8 8", "DrawImage 2 32 -2 24 24"}, 58},
        {"narrower state images", 16, 4, {"DrawImage 1 22 8 4 4", "DrawImage 2 28 2 16 16"}, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(1);
        f.Columns(1, 200);
        TArborixImageList images(16, 16), states(8, 8);
        images.Add(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
        states.Add(std::vector<uint8_t>(8 * 8 * 4, 0xFF));
        f.tree.SetImages(&images);
        f.tree.SetStateImages(&states);
        f.tree.SetImagesWidth(c.imagesWidth);
        f.tree.SetStateImagesWidth(c.stateImagesWidth);
        f.tree.ImageIndex = 0;
        f.tree.StateImageIndex = 0;
        f.PaintAll();
        EXPECT_EQ(f.Named("DrawImage"), c.drawn);
        EXPECT_EQ(f.tree.NodeDisplayRect(f.Row(0), 0, true).Left, c.textLeft);
        THitInfo hit;
        // Three pixels left of the text is the last pixel of the normal image, just before the
        // gap: 47 in the first case, where the image covers 32..48. Hit testing has to use the
        // same widths as drawing.
        f.tree.HitTest({c.textLeft - 3, 10}, true, hit);
        EXPECT_TRUE(hit.Positions.Contains(hiOnNormalIcon));
        f.tree.HitTest({c.textLeft, 10}, true, hit);
        EXPECT_FALSE(hit.Positions.Contains(hiOnNormalIcon));
        // The cells have no text, so the widest cell ends where the text would start.
        EXPECT_EQ(f.tree.WidestCellWidth(0, false), c.textLeft);
        f.tree.SetImages(nullptr);
        f.tree.SetStateImages(nullptr);
    }
}

TEST(ArborixTreePaintingTest, ImageListGoneClearsTheCache) {
    Fixture f(1);
    {
        TArborixImageList images(8, 8);
        images.Add(std::vector<uint8_t>(8 * 8 * 4, 0xFF));
        f.tree.Images = &images;
        f.tree.ImageIndex = 0;
        f.PaintAll();
        EXPECT_EQ(f.tree.ImageCache().EntryCount(), 1u);
        // Detached before the block ends and the list is destroyed. The cached image is released
        // here, and the fixture's call log still shows it because no paint follows.
        f.tree.Images = nullptr;
    }
    EXPECT_EQ(f.tree.ImageCache().EntryCount(), 0u);
    EXPECT_EQ(f.Named("FreeImage").size(), 1u);
}

TEST(ArborixTreePaintingTest, HandlerExceptionUnwindsTheCanvas) {
    Fixture f(3);
    f.tree.ThrowInCell = true;
    EXPECT_THROW(f.PaintAll(), std::runtime_error);
    // Every state saved before the exception has been restored on the way out; one left over would
    // shift and clip whatever is drawn next.
    EXPECT_EQ(f.Named("SaveState").size(), f.Named("RestoreState").size());
    EXPECT_FALSE(f.tree.TreeStates().Contains(tsPainting));
    // The tree paints again afterwards.
    f.tree.ThrowInCell = false;
    f.PaintAll();
    EXPECT_EQ(f.tree.Rows.size(), 3u);
}

TEST(ArborixTreePaintingTest, BadWindowsPaintNothing) {
    Fixture f(3);
    // An empty window, one with its right edge left of its left edge, one without height, and one
    // of 10 x 10 far outside the tree.
    const TArborixRect windows[] = {{0, 0, 0, 0},
                                    {10, 10, 5, 20},
                                    {0, 50, 400, 50},
                                    {-1000000000, -1000000000, -999999990, -999999990}};
    for (const TArborixRect& window : windows) {
        f.canvas.Calls.clear();
        f.tree.PaintTree(nullptr, window, {0, 0}, kWindowOptions);
        // The far window has a valid size, so it may leave calls on the canvas. For that one the
        // test asks only that the paint ends and clears its state.
        EXPECT_TRUE(f.canvas.Calls.empty() || window.Left == -1000000000);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsPainting));
    }
    f.tree.SetUpdateRect({});
    f.canvas.Calls.clear();
    f.tree.Paint(nullptr);
    EXPECT_TRUE(f.canvas.Calls.empty());
}

TEST(ArborixTreePaintingTest, ImageListRejectsWrongSizes) {
    try {
        TArborixImageList list(0, 16);
        // Reached only when the constructor does not throw; FAIL also leaves the test.
        FAIL();
    } catch (const EArborixImageListError& e) {
        EXPECT_STREQ(e.what(), "Image list size 0 x 16 is outside 1..1024");
    }
    TArborixImageList list(2, 2);
    try {
        // An image of 2 x 2 needs 2 * 2 * 4 = 16 bytes, so this one is a single byte short.
        list.Add(std::vector<uint8_t>(15));
        FAIL();
    } catch (const EArborixImageListError& e) {
        EXPECT_STREQ(e.what(), "Image of 15 bytes does not fit a list of 2 x 2");
    }
    // The rejected image must not have been added in part.
    EXPECT_EQ(list.Count(), 0);
    // Four pixels with alpha as the last byte: a coloured one, a fully transparent one, white and
    // a dark one. The expected grey fits blue as the first byte: 0.114 * 200 + 0.587 * 100 + 0.299
    // * 50 is about 96, and half of that is 48.
    list.Add({200, 100, 50, 200, 0, 0, 0, 0, 255, 255, 255, 255, 10, 10, 10, 10});
    // Disabled: grey at half opacity, still premultiplied (channels never above alpha).
    const std::vector<uint8_t> disabled = list.ImageWithEffect(0, ieDisabled);
    EXPECT_EQ(disabled,
              (std::vector<uint8_t>{48, 48, 48, 100, 0, 0, 0, 0, 128, 128, 128, 128, 5, 5, 5, 5}));
    const std::vector<uint8_t> blended = list.ImageWithEffect(0, ieBlended);
    // Blending halves the colour along with the alpha, which keeps the pixel premultiplied, and
    // does not turn it grey.
    EXPECT_EQ(blended[0], 100);
    EXPECT_EQ(blended[3], 100);
}

namespace {

// A tree without rows and with three columns of 100 px, titled A, B and C, under a visible header.
// Texts of one letter let the tests tell the columns apart in the recorded calls.
struct HeaderTree : Fixture {
    HeaderTree() : Fixture(0) {
        Columns(3, 100);
        TArborixHeader& header = tree.Header();
        header.SetOptions(header.Options() + TArborixHeaderOptions{hoVisible});
        for (int i = 0; i < 3; ++i)
            header.Columns()[i].SetText(std::string(1, char('A' + i)));
    }
    void PaintHeader(int32_t scroll = 0) {
        canvas.Calls.clear();
        // The offset is the negated scroll position: scrolling by 50 moves the cells 50 px to the
        // left.
        tree.PaintHeaderToDevice(nullptr, {0, 0, 400, tree.Header().Height()}, -scroll);
    }
    // The cell clips of the header pass, in drawing order.
    Calls CellClips() const {
        Calls clips;
        // Keeps the clips that are 25 px high, the height of the band, and so leaves out lower
        // ones inside a cell. The 13 characters cut off are the call's name and the space after
        // it.
        for (const std::string& call : Named("PushClipRect"))
            if (call.size() > 4 && call.compare(call.size() - 3, 3, " 25") == 0)
                clips.push_back(call.substr(13));
        return clips;
    }
};

} // namespace

TEST(ArborixTreeHeaderPaintingTest, ScrolledAndFixedParts) {
    const struct {
        const char* name;
        bool fixedFirst;
        int32_t scroll;
        // With A fixed, the scrolled part is clipped to 100..400, so B, which starts at 50, cannot
        // show under A. The two equal entries at the end are the fixed part's clip and the clip of
        // its single cell.
        Calls clips; // the part's clip, then one per cell
    } cases[] = {
        {"unscrolled", false, 0, {"0 0 400 25", "0 0 100 25", "100 0 100 25", "200 0 100 25"}},
        {"scrolled", false, 50, {"0 0 400 25", "-50 0 100 25", "50 0 100 25", "150 0 100 25"}},
        // The fixed column stays at 0 and is painted last, over the scrolled part.
        {"fixed",
         true,
         50,
         {"100 0 300 25", "50 0 100 25", "150 0 100 25", "0 0 100 25", "0 0 100 25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderTree f;
        if (c.fixedFirst)
            f.tree.Header().Columns()[0].SetFixed(true);
        f.PaintHeader(c.scroll);
        EXPECT_EQ(f.CellClips(), c.clips);
    }
}

TEST(ArborixTreeHeaderPaintingTest, OwnerDrawnColumns) {
    HeaderTree f;
    Calls events;
    f.tree.OnHeaderDraw = [&](TCustomArborixTree*, TGlimraDrawingCanvas&,
                              TArborixTreeColumn& column, const TArborixRect& r, bool, bool,
                              TArborixDropMarkMode) {
        // The rectangle's edges are noted with the title, so the test also sees that the handler
        // is given the cell's place in the band.
        events.push_back(column.Text() + " " + std::to_string(r.Left) + "," +
                         std::to_string(r.Right));
    };
    f.tree.Header().Columns()[1].Style = vsOwnerDraw;
    // Without hoOwnerDraw the handler is not asked.
    f.PaintHeader();
    EXPECT_TRUE(events.empty());
    f.tree.Header().SetOptions(f.tree.Header().Options() + TArborixHeaderOptions{hoOwnerDraw});
    f.PaintHeader();
    EXPECT_EQ(events, (Calls{"B 100,200"}));
    const Calls texts = f.Named("DrawTextRun");
    // The default text of B is missing, since the handler has taken over that cell.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].substr(0, 13), "DrawTextRun A");
    EXPECT_EQ(texts[1].substr(0, 13), "DrawTextRun C");
    // The band (fill, bottom line) and the two other cells (also a divider) only.
    EXPECT_EQ(f.Named("FillRect").size(), 2u + 2 * 3u);
}

TEST(ArborixTreeHeaderPaintingTest, AdvancedOwnerDrawClaimsElements) {
    HeaderTree f;
    f.tree.Header().SetOptions(f.tree.Header().Options() + TArborixHeaderOptions{hoOwnerDraw});
    // The column asks for plain owner drawing, but with the advanced handlers set OnHeaderDraw is
    // not expected to be called, and C gets its default text.
    f.tree.Header().Columns()[2].Style = vsOwnerDraw;
    bool plainOwnerDrawAsked = false;
    f.tree.OnHeaderDraw = [&](TCustomArborixTree*, TGlimraDrawingCanvas&, TArborixTreeColumn&,
                              const TArborixRect&, bool, bool,
                              TArborixDropMarkMode) { plainOwnerDrawAsked = true; };
    Calls drawn;
    // A null column stands for the band behind the cells. What is included here is left to the
    // advanced handler, and a cell for which nothing is included is drawn by the tree.
    f.tree.OnHeaderDrawQueryElements = [](TCustomArborixTree*, THeaderPaintInfo& info,
                                          THeaderPaintElements& elements) {
        if (!info.Column)
            elements.Include(hpeBackground);
        else if (info.Column->Index() == 1)
            elements.Include(THeaderPaintElements{hpeText, hpeOverlay});
    };
    f.tree.OnAdvancedHeaderDraw = [&](TCustomArborixTree*, THeaderPaintInfo& info,
                                      THeaderPaintElements elements) {
        // The claimed elements are written as a bit set: the background alone gives 1, text and
        // overlay give 16 + 32 = 48.
        drawn.push_back((info.Column ? info.Column->Text() : std::string("band")) + " " +
                        std::to_string(int(elements.ToBits())));
    };
    f.PaintHeader();
    // The band's background, then column B's text and overlay after its default drawing.
    EXPECT_EQ(drawn, (Calls{"band 1", "B 48"}));
    EXPECT_FALSE(plainOwnerDrawAsked);
    Calls texts;
    for (const std::string& call : f.Named("DrawTextRun"))
        texts.push_back(call.substr(12, 1));
    // B was claimed by the handler, which only takes notes, so its text appears nowhere.
    EXPECT_EQ(texts, (Calls{"A", "C"}));
}

TEST(ArborixTreeHeaderPaintingTest, HeaderImagesAndFont) {
    HeaderTree f;
    TArborixImageList images(16, 16);
    images.Add(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
    TArborixHeader& header = f.tree.Header();
    header.Images = &images;
    header.SetOptions(header.Options() + TArborixHeaderOptions{hoShowImages});
    header.Columns()[0].ImageIndex = 0;
    header.Columns()[1].ImageIndex = 0;
    header.Columns()[2].ImageIndex = 1; // not in the list: no image, no room made for it
    header.Columns()[1].SetOptions(header.Columns()[1].Options() -
                                   TArborixColumnOptions{coEnabled});
    header.Font.Name = "Serif";
    // Nine points at 96 pixels per inch are 9 * 96 / 72 = 12 px, the size in the font call below.
    header.Font.Size = 9;
    f.PaintHeader();
    // One image per effect; the disabled column's image is made apart.
    EXPECT_EQ(f.Named("CreateImageFromPixels").size(), 2u);
    const Calls images1 = f.Named("DrawImage");
    // The column with index 1 points past the single image, so two draws are left for three
    // columns.
    ASSERT_EQ(images1.size(), 2u);
    // The main column's image keeps the margin; the others move 2 px left.
    EXPECT_EQ(images1[0], "DrawImage 1 6 4 16 16");
    EXPECT_EQ(images1[1], "DrawImage 2 104 4 16 16");
    EXPECT_TRUE(f.Has("CreateFont Serif 12 400"));
    EXPECT_TRUE(header.Columns()[0].GlyphShown);
    // The flag tells whether an image was really shown, not whether an index was set.
    EXPECT_FALSE(header.Columns()[2].GlyphShown);
    header.Images = nullptr;
}

TEST(ArborixTreeHeaderPaintingTest, WindowPaintDrawsTheHeaderBandFirst) {
    HeaderTree f;
    f.tree.SetRootNodeCount(2);
    f.tree.SetUpdateRect({0, 0, 400, 300});
    f.canvas.Calls.clear();
    f.tree.Paint(nullptr);
    const Calls transforms = f.Named("MultiplyTransform");
    ASSERT_FALSE(transforms.empty());
    // The rows start below the band.
    EXPECT_EQ(transforms[0], "MultiplyTransform 1 0 0 1 -0 -25");
    // The bitmaps' surface calls aside.
    const auto drawing = [&f] {
        Calls out;
        for (const std::string& call : f.canvas.Calls)
            if (call.rfind("CreateSurface", 0) != 0 && call.rfind("BeginBitmapDraw", 0) != 0 &&
                call.rfind("EndBitmapDraw", 0) != 0 && call.rfind("Clear ", 0) != 0)
                out.push_back(call);
        return out;
    };
    ASSERT_GE(drawing().size(), 2u);
    // The second call after the surfaces are set aside, so the header's clip comes ahead of
    // anything drawn for the rows.
    EXPECT_EQ(drawing()[1], "PushClipRect 0 0 400 25");
    // A repaint below the band leaves the header alone.
    f.tree.SetUpdateRect({0, 100, 400, 300});
    f.canvas.Calls.clear();
    f.tree.Paint(nullptr);
    ASSERT_FALSE(drawing().empty());
    EXPECT_EQ(drawing().front().rfind("SaveState", 0), 0u);
    EXPECT_FALSE(f.Has("PushClipRect 0 0 400 25"));
}

TEST(ArborixTreePaintingTest, RubberBandIsDrawnPerRowAndBelowTheLast) {
    Fixture f(3);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions -
                           TArborixPaintOptions{toShowTreeLines, toShowButtons});
    // The corners are in dragging order, with left above right and top above bottom. The drawn
    // band has to be put in order first: x 10..60 and y 30..70.
    f.tree.RubberBandRect = {60, 70, 10, 30}; // as dragged from bottom right
    // The state is set by hand, as no mouse messages are sent here. It takes both this state and
    // the held button for the band to be drawn.
    f.tree.ChangeTreeStates({tsDrawSelecting}, {});
    f.host.LeftButton = true;
    f.PaintAll();
    // Each row sees the band relative to its own top; the area below starts at 60. The dotted
    // frame is four lines; their top edges:
    Calls tops;
    const Calls lines = f.Named("DrawLine");
    for (size_t i = 0; i < lines.size(); i += 4)
        tops.push_back(lines[i]);
    // Three rows and the area below make four strips with four lines each. The band's top at 30 is
    // 30, 10, -10 and -30 in strips that start at 0, 20, 40 and 60, plus half a pixel for the
    // line.
    EXPECT_EQ(lines.size(), 16u);
    EXPECT_EQ(tops, (Calls{"DrawLine 10.5 30.5 59.5 30.5 #808080FF 1 2",
                           "DrawLine 10.5 10.5 59.5 10.5 #808080FF 1 2",
                           "DrawLine 10.5 -9.5 59.5 -9.5 #808080FF 1 2",
                           "DrawLine 10.5 -29.5 59.5 -29.5 #808080FF 1 2"}));
    f.tree.DrawSelectionMode = smBlendedRectangle;
    f.PaintAll();
    const Calls fills = f.Named("FillRect");
    // The numbers are position and size, so the band 10..60 by 30..70 becomes 10 30 50 40, in the
    // selection colour at about half opacity.
    EXPECT_NE(std::find(fills.begin(), fills.end(), "FillRect 10 30 50 40 #0078D780"), fills.end());
    // Without the button held the band is not drawn.
    f.host.LeftButton = false;
    f.PaintAll();
    EXPECT_TRUE(f.Named("DrawLine").empty());
}

TEST(ArborixTreePaintingTest, DropMarkAndDropTarget) {
    const struct {
        TDropMode mode;
        // The y is in the target row's own coordinates: 0 is its top and 20 its bottom.
        std::string start; // where the mark's outline starts, empty without a mark
        bool targetFill;   // the cell selected in the drop target colour
    } cases[] = {
        {dmAbove, "MoveTo 0 0", false},
        {dmBelow, "MoveTo 0 20", false},
        {dmOnNode, "", true},
        {dmNowhere, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Fixture f(3);
        f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions -
                               TArborixPaintOptions{toShowTreeLines, toShowButtons});
        f.tree.Colors().Set(DropTargetColor, 0x00FF00);
        // The target and mode are written directly, which allows painting them without a running
        // drag.
        f.tree.DropTargetNode = f.Row(1);
        f.tree.LastDropMode = c.mode;
        f.PaintAll();
        const Calls mark = f.Named("FillPath");
        EXPECT_EQ(mark.size(), c.start.empty() ? 0u : 1u);
        if (!c.start.empty()) {
            EXPECT_EQ(mark[0], "FillPath #0078D7FF 0");
            EXPECT_TRUE(f.Has(c.start));
        }
        // Only a drop onto the node colours the cell; a drop above or below shows the mark
        // instead.
        EXPECT_EQ(f.Has("FillRect 0 0 400 20 #00FF00FF"), c.targetFill);
        // Without the drop mark option no mark.
        f.PaintAll(kWindowOptions - TTreePaintOptions{ppDropMark});
        EXPECT_TRUE(f.Named("FillPath").empty());
    }
}

TEST(ArborixTreePaintingTest, RowsAreMeasuredOnceWithTheTreeFont) {
    Fixture f;
    f.tree.Font.Name = "Serif";
    // Twelve points at 96 pixels per inch are 16 px, the size the handler must find on the canvas.
    f.tree.Font.Size = 12;
    f.tree.SetMiscOptions(f.tree.TreeOptions.MiscOptions +
                          TArborixMiscOptions{toVariableNodeHeight});
    Calls measured;
    f.tree.OnMeasureItem = [&](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode node,
                               int32_t& height) {
        measured.push_back(TArborixEventLog::Name(node) + " " + canvas.Font.Family + " " +
                           RecordingCanvasNum(canvas.Font.Size));
        height = 30;
    };
    f.tree.SetRootNodeCount(2); // new rows are measured as they are made
    // Drops what was noted while the rows were being made. The two paints together then add one
    // entry for each row, so the second paint measures nothing.
    measured.clear();
    f.PaintAll();
    f.PaintAll();
    EXPECT_EQ(measured, (Calls{"0 Serif 16", "1 Serif 16"}));
    EXPECT_EQ(f.Row(1)->NodeHeight, 30);
}

TEST(ArborixTreePaintingTest, DarkWindowColourSwitchesTheRendererAtPaint) {
    class DarkHost : public PaintHost {
    public:
        // Answers for the window colour alone and leaves the others to the base class.
        std::optional<int32_t> SystemColor(int32_t color) const override {
            if (color == clWindow)
                return Window;
            return PaintHost::SystemColor(color);
        }
        int32_t Window = 0x1E1E1E;
    };
    DarkHost host;
    TRecordingCanvas canvas;
    TestTree tree(&host);
    tree.SetPaintCanvas(&canvas);
    tree.SetUpdateRect({0, 0, 400, 300});
    tree.Paint(nullptr);
    EXPECT_TRUE(tree.Renderer().DarkMode);
    // The tree is not told about the change. It has to read the colour again at the next paint to
    // notice it.
    host.Window = 0xFFFFFF;
    tree.Paint(nullptr);
    EXPECT_FALSE(tree.Renderer().DarkMode);
    tree.SetPaintCanvas(nullptr);
}

TEST(ArborixTreeHeaderPaintingTest, HeaderImagesGoneAreDropped) {
    HeaderTree f;
    TArborixHeader& header = f.tree.Header();
    header.SetOptions(header.Options() + TArborixHeaderOptions{hoShowImages});
    header.Columns()[0].ImageIndex = 0;
    // Held by pointer so that the test can destroy the list while the header still refers to it.
    auto images = std::make_unique<TArborixImageList>(16, 16);
    images->Add(std::vector<uint8_t>(16 * 16 * 4, 0xFF));
    header.SetImages(images.get());
    f.PaintHeader();
    EXPECT_EQ(f.Named("DrawImage").size(), 1u);
    f.host.Invalidations = 0;
    images->Add(std::vector<uint8_t>(16 * 16 * 4, 0x80));
    // A change in the list asks for exactly one repaint, counted from the reset above.
    EXPECT_EQ(f.host.Invalidations, 1);
    // The list is destroyed without being detached first. The header has to drop its pointer and
    // the cached image by itself, or the next paint would use a list that no longer exists.
    images.reset();
    EXPECT_EQ(header.Images, nullptr);
    EXPECT_EQ(f.tree.HeaderImageCache().EntryCount(), 0u);
    f.PaintHeader();
    EXPECT_TRUE(f.Named("DrawImage").empty());
}

namespace {

// Writes down every rectangle the tree asks its window to repaint.
class InvalidationHost : public PaintHost {
public:
    // A null rectangle asks for the whole client area and is written as "all".
    void InvalidateRect(const TArborixRect* rect) override {
        Rects.push_back(rect ? std::to_string(rect->Left) + "," + std::to_string(rect->Top) +
                                   "," + std::to_string(rect->Right) + "," +
                                   std::to_string(rect->Bottom)
                             : "all");
    }
    // Goes into the same list as the rectangles, so the tests see that the update comes after the
    // request it belongs to.
    void UpdateWindow() override { Rects.push_back("update"); }
    std::vector<std::string> Rects;
};

} // namespace

TEST(ArborixTreePaintingTest, InvalidationAsksForTheAffectedRectanglesOnly) {
    InvalidationHost host;
    TestTree tree(&host);
    host.Tree = &tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetDefaultNodeHeight(20);
    for (int i = 0; i < 3; ++i)
        tree.Header().Columns().Add().SetWidth(100);
    tree.Header().SetOptions(tree.Header().Options() + TArborixHeaderOptions{hoVisible});
    tree.Header().SetHeight(30);
    tree.SetRootNodeCount(40);
    PArborixNode first = tree.GetFirst();
    PArborixNode third = tree.GetNext(tree.GetNext(first));
    PArborixNode last = tree.GetLast();
    using Rects = std::vector<std::string>;
    // The third row starts at 30 + 2 * 20 = 70. The last of the 40 rows starts at 30 + 39 * 20 =
    // 810, far below the client's 300, and so asks for nothing.
    const struct {
        const char* name;
        std::function<void()> call;
        Rects expected;
    } cases[] = {
        // The client is 400 x 300 with a 30 px header band; rows are 20 px from y = 30.
        {"third row", [&] { tree.InvalidateNode(third); }, {"0,70,400,90"}},
        {"second column's strip", [&] { tree.InvalidateColumnStrip(1); }, {"100,30,200,300"}},
        {"no such column", [&] { tree.InvalidateColumnStrip(3); }, {}},
        {"from the third row down", [&] { tree.InvalidateFromNode(third); }, {"0,70,400,300"}},
        {"from no node", [&] { tree.InvalidateFromNode(nullptr); }, {"all"}},
        {"from a row below the window", [&] { tree.InvalidateFromNode(last); }, {}},
        {"third row at once", [&] { tree.RepaintNodeNow(third); }, {"0,70,400,90", "update"}},
        {"inside an update", [&] {
             tree.BeginUpdate();
             tree.InvalidateNode(third);
             tree.InvalidateColumnStrip(0);
             tree.InvalidateFromNode(first);
             tree.RepaintNodeNow(third);
             // A marker put down before EndUpdate: all requests made inside the update are held
             // back, and a single "all" follows the marker.
             host.Rects.push_back("end");
             tree.EndUpdate();
         },
         {"end", "all"}},
        {"a new header height", [&] { tree.Header().SetHeight(40); }, {"all", "update"}},
    };
    // All cases share one tree. The new header height comes last because it moves the rows, and
    // the rectangles before it count on a band of 30 px.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.Rects.clear();
        c.call();
        EXPECT_EQ(host.Rects, c.expected);
    }
    // Without a window nothing is asked for.
    host.Window = false;
    host.Rects.clear();
    tree.InvalidateNode(third);
    tree.RepaintNodeNow(third);
    tree.InvalidateColumnStrip(0);
    // Even RepaintNodeNow leaves out its update when the host has no window.
    EXPECT_EQ(host.Rects, Rects{});
}

TEST(ArborixTreePaintingTest, RightToLeftTreeNarrowerThanTheWindowHugsTheRightEdge) {
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        Fixture f(1);
        f.Columns(1, 100);
        f.tree.Header().Columns()[0].SetColor(0x00FF00);
        if (rightToLeft)
            f.tree.BiDiMode = bdRightToLeft;
        // Brings the horizontal range up to date after the column and the direction have been set,
        // before anything is painted.
        f.tree.ComputeHorzRange();
        f.tree.SetUpdateRect({0, 0, 400, 300});
        f.canvas.Calls.clear();
        f.tree.Paint(nullptr);
        // The row is drawn moved 300 px right, and the column's colour below the last row
        // starts there too.
        const std::string row = rightToLeft ? "MultiplyTransform 1 0 0 1 300 0"
                                            : "MultiplyTransform 1 0 0 1 0 0";
        // The column is 100 px wide in a client of 400, so it starts at 300 when it hugs the right
        // edge. The area below the single row is 300 - 20 = 280 px high.
        const std::string below = rightToLeft ? "FillRect 300 0 100 280 #00FF00FF"
                                              : "FillRect 0 0 100 280 #00FF00FF";
        EXPECT_TRUE(f.Has(row)) << row;
        EXPECT_TRUE(f.Has(below)) << below;
        // The header's column follows its rows.
        f.tree.Header().SetOptions(f.tree.Header().Options() + TArborixHeaderOptions{hoVisible});
        f.canvas.Calls.clear();
        f.tree.SetUpdateRect({0, 0, 400, 300});
        f.tree.Paint(nullptr);
        // Must have the same left edge as the rows above, or titles and cells would no longer line
        // up.
        const std::string headerCell = rightToLeft ? "PushClipRect 300 0 100 25"
                                                   : "PushClipRect 0 0 100 25";
        EXPECT_TRUE(f.Has(headerCell)) << headerCell;
    }
}
