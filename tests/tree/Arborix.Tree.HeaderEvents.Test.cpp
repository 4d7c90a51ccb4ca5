// The tree's side of the header: mouse and fitting events, the widest cell of a column, caption
// widths, what new columns copy from the tree, and watched image lists.
#include "Arborix.Tree.h"

#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Fake host whose answers the tests choose: the tree reads the modifier keys and whether a header
// menu opens from plain fields, so a test changes them between two calls without sending key
// events. It also keeps the last cursor it was asked to show, which is how the cursor test sees
// the result.
class KeysHost : public TFakeArborixHost {
public:
    TModifierKeys ModifierKeys() const override { return Keys; }
    void ShowCursor(TArborixCursor cursor) override { Cursor = cursor; }
    bool PopupHeaderMenu(int32_t, int32_t, int32_t) override { return HeaderMenu; }
    TModifierKeys Keys;
    TArborixCursor Cursor = crDefault;
    bool HeaderMenu = false; // whether the header has a context menu to show
};

// Content widths by node, image indexes by node, content margins.
class WidthTree : public TCustomArborixTree {
public:
    using TCustomArborixTree::TCustomArborixTree;
    // The tree is emptied here and not left to the base destructor because the overrides below and
    // the std::function members exist only as long as this class does. Once the base destructor
    // runs, virtual calls no longer reach this class. The flag has to be set before Clear, or the
    // clearing would run as in a living tree.
    ~WidthTree() override {
        m_destroying = true; // as the library's trees do: no handler hears the clearing
        Clear();
    }
    // May stay empty; each cell then measures 0. A handler that captures a test's locals by
    // reference must not be called after they are gone.
    std::function<int32_t(PArborixNode)> ContentWidth;
    std::function<int32_t(PArborixNode)> NormalImage;
    int32_t ContentMargin = 0;

protected:
    // The column is ignored, so each column measures the same content for a node. Differences
    // between columns in the expected widths therefore come from indentation, check boxes and
    // images alone.
    int32_t GetCellContentWidth(PArborixNode node, TColumnIndex, TGlimraDrawingCanvas&) override {
        return ContentWidth ? ContentWidth(node) : 0;
    }
    // The index is written only for the normal image and only when a handler is set; otherwise it
    // keeps the value the caller passed in.
    void DoGetImageIndex(PArborixNode node, TArborixImageKind kind, TColumnIndex, bool&,
                         int32_t& index, TArborixImageList*&) override {
        if (kind == ikNormal && NormalImage)
            index = NormalImage(node);
    }
    void DoBeforeCellPaint(TGlimraDrawingCanvas&, PArborixNode, TColumnIndex,
                           TArborixCellPaintMode mode, const TArborixRect&,
                           TArborixRect& content) override {
        // The margin comes off both sides of the content rectangle, so a margin of 5 costs 10 px
        // of width. That is the + 10 in the "content margins" case. Other paint modes leave the
        // rectangle alone.
        if (mode == cpmGetContentMargin) {
            content.Left += ContentMargin;
            content.Right -= ContentMargin;
        }
    }
};

// Host and tree point at each other, so a fixture must stay where it was built: a copy would still
// refer to the first one's members.
struct Fixture {
    Fixture() : tree(&host) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetDefaultNodeHeight(20);
    }
    // Widths of 100 put the borders at 100, 200 and so on, which the mouse positions in the tests
    // rely on: left to right, x 50 is column 0, x 150 column 1 and x 250 column 2.
    void Columns(int count) {
        for (int i = 0; i < count; ++i)
            tree.Header().Columns().Add().SetWidth(100);
    }
    void ShowHeader() {
        tree.Header().SetOptions(tree.Header().Options() + TArborixHeaderOptions{hoVisible});
    }
    // Three top-level rows, the first with two children, expanded.
    void Rows() {
        // A top-level node may come with a null parent or with the root node, so both are tested.
        // Each top-level row claims to have children; the handler below then gives only the first
        // one a count above 0.
        tree.OnInitNode = [](TBaseArborixTree* t, PArborixNode parent, PArborixNode,
                             TArborixNodeInitStates& states) {
            if (!parent || parent == t->RootNode())
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree* t, PArborixNode node, uint32_t& count) {
            count = node == t->GetFirstChildQuiet(nullptr) ? 2 : 0;
        };
        // The handlers are installed before the nodes are created, so that each row is initialised
        // through them. The first row is expanded last, which brings its two children into the
        // visible rows.
        tree.SetRootNodeCount(3);
        tree.SetExpanded(tree.GetFirst(), true);
    }
    // Must be declared before the tree: members are built in this order and destroyed in reverse,
    // so the host is there for the tree's whole life, including the clearing in its destructor.
    KeysHost host;
    WidthTree tree;
};

// Writes the letters in the fixed order S, A, C, M, so the text does not depend on the order keys
// were set: Shift with Meta gives "SM". No modifier gives "-", which keeps the expected strings
// readable. Double clicks are not shown here; the hit info test appends its own "D".
std::string shiftText(TShiftState shift) {
    std::string text;
    if (shift.Contains(ssShift))
        text += "S";
    if (shift.Contains(ssAlt))
        text += "A";
    if (shift.Contains(ssCtrl))
        text += "C";
    if (shift.Contains(ssMeta))
        text += "M";
    return text.empty() ? "-" : text;
}

} // namespace

TEST(ArborixTreeHeaderEventsTest, MouseEventsInsideTheHeader) {
    Fixture f;
    f.Columns(3);
    f.ShowHeader();
    Lines events;
    // Indexed directly by the TMouseButton value, so the order has to follow that enumeration.
    const char* buttons[] = {"left", "right", "middle"};
    f.tree.OnHeaderMouseDown = [&](TCustomArborixTree*, TMouseButton button, TShiftState shift,
                                   int32_t x, int32_t y) {
        events.push_back(std::string("down ") + buttons[button] + " " + shiftText(shift) + " " +
                         std::to_string(x) + "," + std::to_string(y));
    };
    f.tree.OnHeaderMouseUp = [&](TCustomArborixTree*, TMouseButton button, TShiftState shift,
                                 int32_t x, int32_t y) {
        events.push_back(std::string("up ") + buttons[button] + " " + shiftText(shift) + " " +
                         std::to_string(x) + "," + std::to_string(y));
    };
    f.tree.OnHeaderMouseMove = [&](TCustomArborixTree*, TShiftState shift, int32_t x, int32_t y) {
        events.push_back("move " + shiftText(shift) + " " + std::to_string(x) + "," +
                         std::to_string(y));
    };
    Lines clicks;
    f.tree.OnHeaderClick = [&](TCustomArborixTree*, const TArborixHeaderHitInfo& info) {
        clicks.push_back(std::string(buttons[info.Button]) + " " + std::to_string(info.Column));
    };
    TArborixHeader& header = f.tree.Header();
    f.host.Keys.Shift = true;
    f.host.Keys.Meta = true;
    header.MouseMove({150, 10});
    EXPECT_TRUE(header.MouseDown({150, 10}));
    EXPECT_TRUE(header.MouseUp({150, 10}));
    // Shift and Meta are dropped first; otherwise the following events would read "SCM" instead of
    // "C".
    f.host.Keys = {};
    f.host.Keys.Ctrl = true;
    // The press returns false, yet its event appears in the list below. The return value does not
    // tell whether a handler was called, which is why both are checked.
    EXPECT_FALSE(header.OtherMouseDown({250, 5}, mbRight));
    header.RightMouseUp({250, 5}); // no menu
    EXPECT_FALSE(header.OtherMouseDown({50, 5}, mbMiddle));
    EXPECT_TRUE(header.MiddleMouseUp({50, 5}));
    // Below the header nothing is reported.
    header.MouseMove({150, 100});
    EXPECT_FALSE(header.OtherMouseDown({150, 100}, mbMiddle));
    EXPECT_FALSE(header.MiddleMouseUp({150, 100}));
    // Positions arrive unchanged, and none of the calls at y 100 has left an entry.
    EXPECT_EQ(events, (Lines{"move SM 150,10", "down left SM 150,10", "up left SM 150,10",
                             "down right C 250,5", "up right C 250,5", "down middle C 50,5",
                             "up middle C 50,5"}));
    // Each release above the header turned into a click on the column under it, whichever button
    // was used: x 150 is column 1, x 250 column 2, x 50 column 0.
    EXPECT_EQ(clicks, (Lines{"left 1", "right 2", "middle 0"}));
}

// A right click that opens the header's menu ends a pending automatic scroll.
TEST(ArborixTreeHeaderEventsTest, AHeaderMenuStopsAutoScrolling) {
    // The run without a menu is the control: a release that ended the scrolling regardless would
    // pass the other run alone.
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "with a menu" : "without a menu");
        Fixture f;
        f.Columns(2);
        f.ShowHeader();
        f.host.HeaderMenu = menu;
        // The first set holds the states to enter, the second those to leave. Setting the state
        // directly spares the test a timer and a real scroll.
        f.tree.ChangeTreeStates({tsScrollPending}, {});
        EXPECT_EQ(f.tree.Header().RightMouseUp({50, 10}), menu);
        EXPECT_EQ(f.tree.TreeStates().Contains(tsScrollPending), !menu);
    }
}

// A left press, in the header or below it, ends a showing hint and automatic scrolling; a left
// release ends the hint.
TEST(ArborixTreeHeaderEventsTest, LeftButtonsCancelTheHintAndAutoScrolling) {
    // With the header shown, y 10 lies inside it and y 100 in the rows below.
    for (const TArborixPoint at : {TArborixPoint{50, 10}, TArborixPoint{50, 100}}) {
        SCOPED_TRACE(at.Y);
        Fixture f;
        f.Columns(2);
        f.ShowHeader();
        f.tree.ChangeTreeStates({tsHint, tsScrollPending}, {});
        f.tree.Header().MouseDown(at);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsHint));
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsScrollPending));
        // The press has already ended the first hint, so it is set again; only then does the
        // release have something to clear.
        f.tree.ChangeTreeStates({tsHint}, {});
        // A rectangle that is not empty, so that its return to the default value can be seen.
        f.tree.HintCellRect = {0, 90, 100, 110};
        f.tree.Header().MouseUp(at);
        EXPECT_FALSE(f.tree.TreeStates().Contains(tsHint));
        EXPECT_EQ(f.tree.HintCellRect, TArborixRect{});
    }
}

TEST(ArborixTreeHeaderEventsTest, MouseLeaveForgetsHoverAndPress) {
    Fixture f;
    f.Columns(2);
    f.ShowHeader();
    TArborixTreeColumns& columns = f.tree.Header().Columns();
    f.tree.Header().MouseMove({50, 10});
    f.tree.Header().MouseDown({50, 10});
    // Checked before leaving, so that the NoColumn results afterwards show a change and not just
    // the initial values. The button is still down when the mouse leaves: no release takes part in
    // the clearing.
    EXPECT_EQ(columns.HotColumn, 0);
    EXPECT_EQ(columns.PressedColumn, 0);
    f.tree.Header().MouseLeave();
    EXPECT_EQ(columns.HotColumn, NoColumn);
    EXPECT_EQ(columns.PressedColumn, NoColumn);
    EXPECT_EQ(columns.ClickedColumn, NoColumn);
}

TEST(ArborixTreeHeaderEventsTest, AutoFitEventsAndOperation) {
    Fixture f;
    f.Columns(3);
    f.Rows();
    f.tree.ContentWidth = [](PArborixNode) { return 40; };
    Lines log;
    // Operations nest: the log shows a measuring operation opened and closed inside the fitting
    // one, so start and end have to be logged with their kind to tell them apart.
    f.tree.OnStartOperation = [&](TBaseArborixTree*, TArborixOperationKind kind) {
        log.push_back("start " + std::to_string(int(kind)));
    };
    f.tree.OnEndOperation = [&](TBaseArborixTree*, TArborixOperationKind kind) {
        log.push_back("end " + std::to_string(int(kind)));
    };
    f.tree.OnBeforeAutoFitColumns = [&](TCustomArborixTree*, TSmartAutoFitType& type) {
        log.push_back("before all " + std::to_string(int(type)));
    };
    f.tree.OnBeforeAutoFitColumn = [&](TCustomArborixTree*, TColumnIndex column, TSmartAutoFitType&,
                                       bool& allowed) {
        log.push_back("before " + std::to_string(column));
        // Refuses column 1 only. In the log it has a "before" but neither a measuring operation
        // nor an "after".
        allowed = column != 1;
    };
    f.tree.OnAfterAutoFitColumn = [&](TCustomArborixTree*, TColumnIndex column) {
        log.push_back("after " + std::to_string(column));
    };
    f.tree.OnAfterAutoFitColumns = [&](TCustomArborixTree*) { log.push_back("after all"); };
    // A last column of -1 means up to the end: the log below runs through columns 0, 1 and 2.
    f.tree.Header().FitColumnsToContent(smaNoColumn, 0, -1);
    // okAutoFitColumns 0 around everything, okGetMaxColumnWidth 1 around each measure.
    EXPECT_EQ(log,
              (Lines{"start 0", "before all 1", "before 0", "start 1", "end 1", "after 0",
                     "before 1", "before 2", "start 1", "end 1", "after 2", "after all", "end 0"}));
    TArborixTreeColumns& columns = f.tree.Header().Columns();
    // Main column: children one step deeper, 2 x 18 + margin 4 + 40; others margin + 40.
    EXPECT_EQ(columns[0].Width(), 80);
    // The refused column keeps the 100 px it was created with.
    EXPECT_EQ(columns[1].Width(), 100);
    EXPECT_EQ(columns[2].Width(), 44);
    // An empty tree asks per column but fits none.
    f.tree.SetRootNodeCount(0);
    log.clear();
    // First and last are both 2, so just one column is asked about.
    f.tree.Header().FitColumnsToContent(smaNoColumn, 2, 2);
    // With no rows there is no measuring and no "after 2", though the events around the whole run
    // still come in pairs.
    EXPECT_EQ(log, (Lines{"start 0", "before all 1", "before 2", "after all", "end 0"}));
    // Still the width from the first fit; an empty tree does not shrink the column to its margin.
    EXPECT_EQ(columns[2].Width(), 44);
}

// Each sum lists its parts in the order indent, margin, check box or image, content, then content
// margins. Column 1 has no indent because only the main column shows the tree structure: 4 + 31 =
// 35 against 71 in column 0.
TEST(ArborixTreeHeaderEventsTest, WidestCellWidth) {
    const struct {
        const char* name;
        TColumnIndex column;
        bool checks, fixedIndent, images;
        int32_t contentMargin;
        int32_t expected;
    } cases[] = {
        // Row 0.1 is deepest: 2 steps of 18, margin 4, content 30 + level.
        {"main", 0, false, false, false, 0, 36 + 4 + 31},
        {"other column", 1, false, false, false, 0, 4 + 31},
        {"fixed indent", 0, false, true, false, 0, 18 + 4 + 31},
        // Only the second row has a check type: 16 + 2 on top of it (level 1, content 31).
        {"check boxes", 0, true, false, false, 0, 36 + 4 + 18 + 31},
        // Images count from the first row that has one on (row 0.0), 16 + 2.
        {"images", 0, false, false, true, 0, 36 + 4 + 18 + 31},
        {"content margins", 1, false, false, false, 5, 4 + 31 + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Columns(2);
        f.Rows();
        TArborixImageList images(16, 16);
        if (c.images) {
            f.tree.SetImages(&images);
            // Only row 0.0 has an image; -1 means none for the others. Row 0.1 follows it at the
            // same level and has equal content, so the widest total is 89 either way.
            f.tree.NormalImage = [&](PArborixNode node) {
                return node == f.tree.GetFirstChild(f.tree.GetFirst()) ? 0 : -1;
            };
        }
        if (c.checks) {
            f.tree.SetMiscOptions(f.tree.TreeOptions.MiscOptions +
                                  TArborixMiscOptions{toCheckSupport});
            f.tree.GetFirstChild(f.tree.GetFirst())->CheckType = ctCheckBox;
        }
        // One step of 18 replaces the step per level, so the children at level 1 lose 18 px: 53
        // instead of 71.
        if (c.fixedIndent)
            f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions +
                                   TArborixPaintOptions{toFixedIndent});
        f.tree.ContentMargin = c.contentMargin;
        // Content grows with the level, 30 for top-level rows and 31 for the children, so the
        // result shows that a child row was the widest.
        f.tree.ContentWidth = [&](PArborixNode node) { return 30 + int32_t(f.tree.LevelOf(node)); };
        EXPECT_EQ(f.tree.WidestCellWidth(c.column, false), c.expected);
        // The list is declared after the fixture and so is destroyed before it; it is taken off
        // the tree while both still exist.
        f.tree.SetImages(nullptr);
    }
}

TEST(ArborixTreeHeaderEventsTest, SmartWidthMeasuresOnlyRowsInView) {
    Fixture f;
    f.Columns(1);
    f.tree.SetRootNodeCount(40); // 15 rows of 20 px fill the 300 px client area
    // Twenty steps from the first row reach row 20, whose top is at 400 px. That is outside the
    // 300 px client area, since nothing has scrolled.
    PArborixNode wide = f.tree.GetFirst();
    for (int i = 0; i < 20; ++i)
        wide = f.tree.GetNextVisible(wide);
    f.tree.ContentWidth = [&](PArborixNode node) { return node == wide ? 200 : 10; };
    // All rows are top-level here, so one indent step of 18 applies: 222 when row 20 counts, 32
    // when only rows in view do.
    EXPECT_EQ(f.tree.WidestCellWidth(0, false), 18 + 4 + 200);
    EXPECT_EQ(f.tree.WidestCellWidth(0, true), 18 + 4 + 10);

    // The handler has the last word on measuring only the rows in view.
    std::vector<bool> asked;
    f.tree.OnBeforeGetMaxColumnWidth = [&](TCustomArborixTree*, TColumnIndex column,
                                           bool& smart) {
        EXPECT_EQ(column, 0);
        // Stored before it is flipped, so the list holds what the caller asked for, while the two
        // widths come out swapped.
        asked.push_back(smart);
        smart = !smart;
    };
    EXPECT_EQ(f.tree.WidestCellWidth(0, false), 18 + 4 + 10);
    EXPECT_EQ(f.tree.WidestCellWidth(0, true), 18 + 4 + 200);
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

TEST(ArborixTreeHeaderEventsTest, HeaderCursorHandlerHasTheLastWord) {
    Fixture f;
    f.Columns(2);
    f.ShowHeader();
    std::vector<TArborixCursor> offered;
    // The handler receives the cursor the header has already chosen and may replace it. It changes
    // the default cursor only, so the second move shows that an untouched choice reaches the host
    // as it was.
    f.tree.OnGetHeaderCursor = [&](TCustomArborixTree*, TArborixCursor& cursor) {
        offered.push_back(cursor);
        if (cursor == crDefault)
            cursor = crDrag;
    };
    f.tree.Header().MouseMove({50, 10});
    EXPECT_EQ(f.host.Cursor, crDrag);
    f.tree.Header().MouseMove({101, 10}); // on the first column's border
    EXPECT_EQ(f.host.Cursor, crHSplit);
    EXPECT_EQ(offered, (std::vector<TArborixCursor>{crDefault, crHSplit}));
}

TEST(ArborixTreeHeaderEventsTest, CaptionWidthAndGlyphSize) {
    Fixture f;
    TRecordingCanvas canvas; // 6 px per character
    f.tree.MeasuringCanvas().Attach(&canvas);
    f.Columns(1);
    TArborixHeader& header = f.tree.Header();
    TArborixTreeColumn& column = header.Columns()[0];
    TArborixImageList images(20, 12);
    // One image of 20 x 12 pixels at 4 bytes each. The list then holds index 0 only, which makes
    // index 1 the "image index outside" case.
    images.Add(std::vector<uint8_t>(20 * 12 * 4));
    // The glyph size is not bound to the width: with images hidden, or with an index outside the
    // list, the size is still reported although the caption gains nothing. A glyph beside the text
    // adds its width + 3, so the check box gives 38 + 16 + 3 = 57; above the text it adds none.
    // The sort glyph needs both the option and the argument.
    const struct {
        const char* name;
        std::string text;
        bool checkBox, showImages, headerImages, sortGlyphs;
        TArborixHeaderColumnLayout layout;
        int32_t imageIndex;
        bool withSort;
        int32_t expected;
        TArborixPoint glyph;
    } cases[] = {
        // 2 x margin 4 + 4, then "Name" 24 + 2.
        {"text", "Name", false, false, false, true, blGlyphLeft, -1, false, 38, {0, 0}},
        {"no text", "", false, false, false, true, blGlyphLeft, -1, false, 12, {0, 0}},
        {"sort glyph",
         "Name",
         false,
         false,
         false,
         true,
         blGlyphLeft,
         -1,
         true,
         38 + 29 + 3,
         {0, 0}},
        {"sort glyphs hidden",
         "Name",
         false,
         false,
         false,
         false,
         blGlyphLeft,
         -1,
         true,
         38,
         {0, 0}},
        {"check box",
         "Name",
         true,
         true,
         false,
         true,
         blGlyphRight,
         -1,
         false,
         38 + 16 + 3,
         {16, 16}},
        {"check box, images hidden",
         "Name",
         true,
         false,
         false,
         true,
         blGlyphLeft,
         -1,
         false,
         38,
         {16, 16}},
        {"image", "Name", false, true, true, true, blGlyphLeft, 0, false, 38 + 20 + 3, {20, 12}},
        {"image index outside",
         "Name",
         false,
         true,
         true,
         true,
         blGlyphLeft,
         1,
         false,
         38,
         {20, 12}},
        {"image above the text",
         "Name",
         false,
         true,
         true,
         true,
         blGlyphTop,
         0,
         false,
         38,
         {20, 12}},
    };
    // Header and column are shared by all cases, so every property is set again each time, and
    // each option is either included or excluded. Skipping one would carry the previous case's
    // value along.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        column.SetText(c.text);
        column.CheckBox = c.checkBox;
        column.Layout = c.layout;
        column.ImageIndex = c.imageIndex;
        header.Images = c.headerImages ? &images : nullptr;
        TArborixHeaderOptions options = header.Options();
        if (c.showImages)
            options.Include(hoShowImages);
        else
            options.Exclude(hoShowImages);
        if (c.sortGlyphs)
            options.Include(hoShowSortGlyphs);
        else
            options.Exclude(hoShowSortGlyphs);
        header.SetOptions(options);
        EXPECT_EQ(column.GetCaptionWidth(c.withSort), c.expected);
        EXPECT_EQ(column.GlyphSize().X, c.glyph.X);
        EXPECT_EQ(column.GlyphSize().Y, c.glyph.Y);
    }
    header.Images = nullptr;
    // The canvas is a local declared after the fixture and goes first, so the tree must let go of
    // it here.
    f.tree.MeasuringCanvas().Attach(nullptr);
}

TEST(ArborixTreeHeaderEventsTest, NewColumnsAdoptColourAndBiDiMode) {
    Fixture f;
    f.tree.Color = 0x0000FF;
    f.tree.BiDiMode = bdRightToLeft;
    TArborixTreeColumn& adopting = f.tree.Header().Columns().Add();
    EXPECT_EQ(adopting.Color(), 0x0000FF);
    EXPECT_EQ(adopting.BiDiMode, bdRightToLeft);
    TArborixTreeColumn& own = f.tree.Header().Columns().Add();
    // With the two parent options removed, the adopt calls below leave this column alone, while
    // the first column, which keeps them, follows the tree.
    own.SetOptions(own.Options() - TArborixColumnOptions{coParentColor, coParentBidiMode});
    own.SetColor(0x00FF00);
    own.BiDiMode = bdLeftToRight;
    // Assigning the fields does not by itself reach the columns in this test, so the adopt calls
    // are made by hand.
    f.tree.Color = 0xFF0000;
    f.tree.BiDiMode = bdLeftToRight;
    own.AdoptTreeColor();
    own.AdoptTreeBiDiMode();
    adopting.AdoptTreeColor();
    adopting.AdoptTreeBiDiMode();
    EXPECT_EQ(own.Color(), 0x00FF00);
    EXPECT_EQ(adopting.Color(), 0xFF0000);
    EXPECT_EQ(adopting.BiDiMode, bdLeftToRight);
}

// The focus follows the column and not the index: with 2 focused, deleting 1 moves it to 1.
// Deleting the focused column leaves no focus, and deleting a later one changes nothing.
TEST(ArborixTreeHeaderEventsTest, FocusedColumnFollowsColumnRemoval) {
    const struct {
        TColumnIndex focused, deleted, expected;
    } cases[] = {{2, 1, 1}, {1, 1, NoColumn}, {0, 2, 0}, {NoColumn, 0, NoColumn},
                 // NoColumn deletes them all.
                 {2, NoColumn, NoColumn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.focused) + " " + std::to_string(c.deleted));
        Fixture f;
        f.Columns(4);
        f.tree.SetFocusedColumn(c.focused);
        if (c.deleted == NoColumn)
            f.tree.Header().Columns().Clear();
        else
            f.tree.Header().Columns().Delete(c.deleted);
        EXPECT_EQ(f.tree.FocusedColumn(), c.expected);
    }
}

TEST(ArborixTreeHeaderEventsTest, WatchedImageListsRepaintAndGo) {
    Fixture f;
    // Held by pointer so that the list can be destroyed in the middle of the test while the tree
    // still uses it.
    auto images = std::make_unique<TArborixImageList>(16, 16);
    TArborixImageList state(8, 8);
    f.tree.SetImages(images.get());
    f.tree.SetStateImages(&state);
    // Setting the lists may repaint too, so counting starts after it.
    f.host.Invalidations = 0;
    images->Add(std::vector<uint8_t>(16 * 16 * 4));
    EXPECT_EQ(f.host.Invalidations, 1);
    images.reset();
    // The tree drops its pointer when the list is destroyed, so it never keeps a dangling one. The
    // other list is not affected, and the loss costs one more repaint.
    EXPECT_EQ(f.tree.Images, nullptr);
    EXPECT_EQ(f.tree.StateImages, &state);
    EXPECT_EQ(f.host.Invalidations, 2);
    // A list no longer set is not watched.
    f.tree.SetStateImages(nullptr);
    // Read after the list was removed, so a repaint caused by the removal itself is not taken for
    // one caused by the change below.
    const int before = f.host.Invalidations;
    state.Add(std::vector<uint8_t>(8 * 8 * 4));
    EXPECT_EQ(f.host.Invalidations, before);
}

TEST(ArborixTreeHeaderEventsTest, HeaderHitInfoCarriesTheShiftState) {
    const struct {
        const char* name;
        bool doubleClick;
        TMouseButton button;
        bool ctrl;
        const char* shift;
    } cases[] = {
        {"click", false, mbLeft, false, "-"},
        {"Ctrl+click", false, mbLeft, true, "C"},
        {"double click", true, mbRight, false, "-D"},
        {"Ctrl+double click", true, mbMiddle, true, "CD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Columns(2);
        f.ShowHeader();
        // Starts empty, which no case expects: a handler that is not called fails even the "-"
        // case.
        std::string seen;
        const auto record = [&](TCustomArborixTree*, const TArborixHeaderHitInfo& info) {
            seen = shiftText(info.Shift) + (info.Shift.Contains(ssDouble) ? "D" : "");
        };
        // Both events pass the same hit information, so one recorder serves both and only the call
        // below decides which event fires.
        f.tree.OnHeaderClick = record;
        f.tree.OnHeaderDblClick = record;
        f.host.Keys.Ctrl = c.ctrl;
        TArborixHeader& header = f.tree.Header();
        if (c.doubleClick) {
            header.DoubleClick({50, 10}, c.button);
        } else {
            header.MouseDown({50, 10});
            header.MouseUp({50, 10});
        }
        EXPECT_EQ(seen, c.shift);
    }
}

// Two columns of 100 in the 400 px client: right to left they stand against the right edge.
TEST(ArborixTreeHeaderEventsTest, RightToLeftHeaderGeometryMatchesItsPainting) {
    // Left to right the columns cover 0 to 200, so x 250 hits none. Right to left they start at
    // 400 - 200 = 200, and column 0 covers 200 to 300. The border at 200 is thus the right edge of
    // column 1 in the first mode and the left edge of column 0 in the second.
    const struct {
        TBiDiMode mode;
        TColumnIndex at250;       // the column under x 250
        const char* edges0;       // ColumnEdges of column 0
        TColumnIndex borderAt201; // the border grabbed at x 201
        int32_t widthAfterDrag;   // of that column, after dragging the border 20 px left
    } cases[] = {
        {bdLeftToRight, InvalidColumn, "0,100", 1, 81},
        {bdRightToLeft, 0, "200,300", 0, 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Fixture f;
        f.Columns(2);
        f.ShowHeader();
        f.tree.SetBiDiMode(c.mode);
        TArborixHeader& header = f.tree.Header();
        TArborixTreeColumns& columns = header.Columns();
        EXPECT_EQ(columns.ColumnAtPoint({250, 10}, true), c.at250);
        int32_t left = 0, right = 0;
        columns.ColumnEdges(0, left, right);
        EXPECT_EQ(std::to_string(left) + "," + std::to_string(right), c.edges0);
        // The search also stores the column it found in TrackedColumn, which the next line reads.
        ASSERT_TRUE(header.FindBorderAt({201, 10}));
        EXPECT_EQ(columns.TrackedColumn, c.borderAt201);
        header.MouseDown({201, 10});
        header.MouseMove({191, 10});
        header.MouseMove({181, 10});
        header.MouseUp({181, 10});
        // The width runs from the column's fixed edge to the final pointer position: 181 - 100 =
        // 81 left to right, 300 - 181 = 119 right to left. Grabbing at 201, 1 px beside the
        // border, is why these are not 80 and 120.
        EXPECT_EQ(columns[c.borderAt201].Width(), c.widthAfterDrag);
    }
}

TEST(ArborixTreeHeaderEventsTest, BiDiModeReachesColumnsAndTheirOrder) {
    for (const bool autoOrdering : {false, true}) {
        SCOPED_TRACE(autoOrdering ? "auto ordering" : "fixed order");
        Fixture f;
        if (autoOrdering)
            f.tree.TreeOptions.AutoOptions.Include(toAutoBidiColumnOrdering);
        f.Columns(3);
        TArborixTreeColumns& columns = f.tree.Header().Columns();
        columns[2].SetBiDiMode(bdLeftToRight); // its own mode from now on
        // Unlike an assignment to the field, the setter passes the mode on to the columns that
        // have none of their own.
        f.tree.SetBiDiMode(bdRightToLeft);
        EXPECT_EQ(columns[0].BiDiMode, bdRightToLeft);
        EXPECT_EQ(columns[2].BiDiMode, bdLeftToRight);
        const std::vector<TColumnIndex> mirrored{2, 1, 0}, plain{0, 1, 2};
        EXPECT_EQ(columns.DisplayOrder(), autoOrdering ? mirrored : plain);
        // Mirrored, column 0 stands behind two columns of 100 px.
        EXPECT_EQ(columns[0].LeftOffset(), autoOrdering ? 200 : 0);
        f.tree.SetBiDiMode(bdLeftToRight);
        EXPECT_EQ(columns[0].BiDiMode, bdLeftToRight);
        // Going back restores the plain order, so mirroring twice does not pile up.
        EXPECT_EQ(columns.DisplayOrder(), plain);
    }
}

TEST(ArborixTreeHeaderEventsTest, LongOperationsAreNeverCanceled) {
    Fixture f;
    f.Columns(2);
    f.Rows();
    f.tree.SortAll(0, sdAscending);
    f.tree.Header().FitColumnsToContent(smaAllColumns, 0, -1);
    EXPECT_FALSE(f.tree.OperationCanceled());
}
