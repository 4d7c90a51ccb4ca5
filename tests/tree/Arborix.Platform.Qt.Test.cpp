// The tree widget offscreen: timers, header drags by mouse, cursors, palette colours, keys,
// clicks, node menus, hints and synthetic drag events.
#include "Arborix.Platform.Qt.h"

#include "ArborixQtTestSupport.h"
#include "GUI.Platform.Qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

QApplication& application() {
    return ArborixQtTestSupport::Application();
}

// A shown 400 x 300 widget with a visible header over three columns of 100 px.
std::unique_ptr<TArborixQtTree> makeTree() {
    // The application must exist before the first widget; Qt aborts when a QWidget is built
    // without one.
    application();
    auto widget = std::make_unique<TArborixQtTree>();
    // The fixed scale keeps the pixel positions in the tests valid on any screen; without it the
    // tree would take the density of the screen it is shown on.
    widget->SetPixelsPerInch(96);
    widget->resize(400, 300);
    TArborixHeader& header = widget->Tree().Header();
    for (int i = 0; i < 3; ++i)
        header.Columns().Add().SetWidth(100);
    header.SetOptions(header.Options() + TArborixHeaderOptions{hoVisible, hoHeightResize});
    widget->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    return widget;
}

Qt::CursorShape cursorOf(TArborixQtTree& widget) {
    return widget.viewport()->cursor().shape();
}

} // namespace

TEST(ArborixQtTreeGui, TimersOfTwoWidgetsReachTheirOwnTree) {
    auto first = makeTree();
    auto second = makeTree();
    std::vector<std::string> fired;
    for (TArborixQtTree* widget : {first.get(), second.get()}) {
        TCustomArborixTree& tree = widget->Tree();
        tree.SetRootNodeCount(3);
        // The widget started first gets the longer delay, 30 ms against 10. The expected order,
        // second then first, therefore shows that each timer keeps its own delay and does not
        // simply follow the order of the calls.
        tree.SetChangeDelay(widget == first.get() ? 30 : 10);
        // widget is captured by value because the loop variable is gone when the timers fire. A
        // report counts as the tree's own only if both the sender and the owner of the node are
        // the tree this handler was set on; otherwise the entry gets a mark that fails the
        // comparison.
        tree.OnChange = [&, widget](TBaseArborixTree* sender, PArborixNode node) {
            const bool own =
                sender == &widget->Tree() && TBaseArborixTree::OwnerTreeOf(node) == sender;
            fired.push_back(std::string(widget == first.get() ? "first" : "second") +
                            (own ? "" : " (foreign)"));
        };
        tree.ReportChange(tree.RootNode()->FirstChild);
    }
    EXPECT_TRUE(fired.empty());
    QTRY_COMPARE_WITH_TIMEOUT(fired.size(), size_t(2), 5000);
    EXPECT_EQ(fired, (std::vector<std::string>{"second", "first"}));
}

TEST(ArborixQtTreeGui, DraggingAColumnBorderResizesWithSplitCursor) {
    auto widget = makeTree();
    QWidget* viewport = widget->viewport();
    QTest::mouseMove(viewport, QPoint(50, 10));
    EXPECT_EQ(cursorOf(*widget), Qt::ArrowCursor);
    // The border of column 0 is at x = 100, and one pixel beside it already counts as a grip; x =
    // 50 is well inside the column and keeps the arrow.
    QTest::mouseMove(viewport, QPoint(101, 10));
    EXPECT_EQ(cursorOf(*widget), Qt::SplitHCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(101, 10));
    QTest::mouseMove(viewport, QPoint(130, 12));
    QTest::mouseMove(viewport, QPoint(160, 12));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(160, 12));
    TArborixTreeColumns& columns = widget->Tree().Header().Columns();
    // The border ends under the pointer: released at x = 160, column 0 is 160 px wide although it
    // was gripped at 101. Column 1 only moves, so its left edge is 160, and column 2 keeps its
    // width.
    EXPECT_EQ(columns[0].Width(), 160);
    EXPECT_EQ(columns[1].LeftOffset(), 160);
    EXPECT_EQ(columns[2].Width(), 100);
}

TEST(ArborixQtTreeGui, DraggingTheHeaderBottomEdgeSetsItsHeight) {
    auto widget = makeTree();
    QWidget* viewport = widget->viewport();
    TArborixHeader& header = widget->Tree().Header();
    ASSERT_EQ(header.Height(), 25);
    QTest::mouseMove(viewport, QPoint(50, 25));
    EXPECT_EQ(cursorOf(*widget), Qt::SplitVCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(50, 25));
    QTest::mouseMove(viewport, QPoint(50, 35));
    QTest::mouseMove(viewport, QPoint(50, 47));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(50, 47));
    EXPECT_EQ(header.Height(), 47);
    EXPECT_EQ(widget->Tree().ClientHeight(), 300 - 47);
}

TEST(ArborixQtTreeGui, ColumnDroppedOutsideRaisesDraggedOut) {
    auto widget = makeTree();
    QWidget* viewport = widget->viewport();
    std::vector<std::string> events;
    TCustomArborixTree& tree = widget->Tree();
    tree.OnHeaderDraggedOut = [&](TCustomArborixTree*, TColumnIndex column, TArborixPoint p) {
        events.push_back("out " + std::to_string(column) + " " + std::to_string(p.X) + "," +
                         std::to_string(p.Y));
    };
    tree.OnHeaderDragged = [&](TCustomArborixTree*, TColumnIndex column, TColumnPosition old) {
        events.push_back("moved " + std::to_string(column) + " from " + std::to_string(old));
    };
    // x = 150 is in the middle of column 1, away from both borders, so the press begins a column
    // drag and not a resize. The 20 px move passes the drag threshold, which the closed hand then
    // shows.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 10));
    QTest::mouseMove(viewport, QPoint(170, 10));
    EXPECT_EQ(cursorOf(*widget), Qt::ClosedHandCursor);
    QTest::mouseMove(viewport, QPoint(250, 10));
    // The release at y = 320 is below the 300 px widget, which makes it a drop outside: one event
    // with the column and the drop point, no move and an unchanged display order.
    QTest::mouseMove(viewport, QPoint(250, 320));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(250, 320));
    EXPECT_EQ(events, std::vector<std::string>{"out 1 250,320"});
    EXPECT_EQ(tree.Header().Columns().DisplayOrder(), (std::vector<TColumnIndex>{0, 1, 2}));
    EXPECT_EQ(cursorOf(*widget), Qt::ArrowCursor);

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 10));
    QTest::mouseMove(viewport, QPoint(170, 10));
    QTest::mouseMove(viewport, QPoint(280, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(280, 10));
    // The first number is the column index, which stays 1, the second its position before the
    // move. Dropping at x = 280, in the right half of column 2 (200 to 299), puts the column
    // behind it and gives the order 0, 2, 1.
    EXPECT_EQ(events.back(), "moved 1 from 1");
    EXPECT_EQ(tree.Header().Columns().DisplayOrder(), (std::vector<TColumnIndex>{0, 2, 1}));
}

TEST(ArborixQtTreeGui, PaletteChangeReachesTheNextPaint) {
    auto widget = makeTree();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    widget->setPalette(palette);
    // grab() paints at once, so the picture shows the palette just set without an event loop in
    // between. The tree has no rows, so the point (200, 200) is bare background.
    QImage light = widget->grab().toImage();
    EXPECT_EQ(widget->LastPaintedWindowColor(), QColor(250, 250, 250));
    EXPECT_EQ(light.pixelColor(200, 200), QColor(250, 250, 250));

    palette.setColor(QPalette::Base, QColor(30, 30, 40));
    widget->setPalette(palette);
    QImage dark = widget->grab().toImage();
    EXPECT_EQ(dark.pixelColor(200, 200), QColor(30, 30, 40));
    EXPECT_EQ(widget->Tree().Colors().Get(OddRowColor), clNone) << "no option was written";
}

TEST(ArborixQtTreeGui, RightClickInTheHeaderPopsUpItsMenu) {
    auto widget = makeTree();
    QWidget* viewport = widget->viewport();
    std::vector<TColumnIndex> asked;
    QMenu perColumn;
    perColumn.addAction("Hide column");
    // Returning null means no menu for that column, so of the three right clicks that follow only
    // the one at x = 250, in column 2, opens perColumn.
    widget->OnGetHeaderPopupMenu = [&](TArborixQtTree*, TColumnIndex column) {
        asked.push_back(column);
        return column == 2 ? &perColumn : nullptr;
    };
    std::vector<TColumnIndex> clicked;
    widget->Tree().OnHeaderClick = [&](TCustomArborixTree*, const TArborixHeaderHitInfo& info) {
        clicked.push_back(info.Column);
    };
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 10));
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(150, 100)); // below the header
    EXPECT_FALSE(perColumn.isVisible());
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(250, 10));
    EXPECT_TRUE(perColumn.isVisible());
    EXPECT_EQ(asked, (std::vector<TColumnIndex>{1, 2}));
    // The menu takes the mouse, and leaving forgets the clicked column.
    EXPECT_EQ(clicked, (std::vector<TColumnIndex>{1, 2}));
    perColumn.hide();

    QMenu fixed;
    fixed.addAction("Columns...");
    widget->HeaderPopupMenu = &fixed;
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(50, 10));
    EXPECT_TRUE(fixed.isVisible());
    EXPECT_EQ(asked.size(), 2u) << "a set menu wins";
    fixed.hide();
}

TEST(ArborixQtTreeGui, HostedTextTreeStartsEmptyInsideAParent) {
    application();
    TArborixQtTree alone;
    EXPECT_EQ(alone.Tree().DefaultText(), "Node");
    QWidget parent;
    auto* child = new TArborixQtTree(&parent);
    EXPECT_EQ(child->Tree().DefaultText(), "");
}

TEST(ArborixQtTreeGui, MiddleAndRightButtonsReachTheHeaderEvents) {
    auto widget = makeTree();
    std::vector<std::string> events;
    widget->Tree().OnHeaderMouseDown = [&](TCustomArborixTree*, TMouseButton button,
                                           TShiftState shift, int32_t x, int32_t) {
        // The entry reads button, shift bits, x. A middle click at x = 150 therefore gives down 2
        // 0 150, where 2 is the middle button and 0 an empty shift state.
        events.push_back("down " + std::to_string(int(button)) + " " +
                         std::to_string(int(shift.ToBits())) + " " + std::to_string(x));
    };
    widget->Tree().OnHeaderMouseUp = [&](TCustomArborixTree*, TMouseButton button, TShiftState,
                                         int32_t x, int32_t) {
        events.push_back("up " + std::to_string(int(button)) + " " + std::to_string(x));
    };
    QWidget* viewport = widget->viewport();
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, QPoint(150, 10));
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, QPoint(150, 100)); // below the header
    EXPECT_EQ(events, (std::vector<std::string>{"down 2 0 150", "up 2 150"}));
    EXPECT_EQ(widget->Tree().Header().Columns().ClickedColumn, 1);
}

TEST(ArborixQtTreeGui, HostWrappers) {
    auto widget = makeTree();
    TArborixTreeHost& host = *widget;
    EXPECT_EQ(host.DragThreshold(), QApplication::startDragDistance());
    const TArborixPoint screen = host.ClientToScreen({10, 20});
    const QPoint expected = widget->viewport()->mapToGlobal(QPoint(10, 20));
    EXPECT_EQ(screen.X, expected.x());
    EXPECT_EQ(screen.Y, expected.y());
    const TArborixPoint back = host.ScreenToClient(screen);
    EXPECT_EQ(back.X, 10);
    EXPECT_EQ(back.Y, 20);
    EXPECT_TRUE(host.ControlEnabled());
    widget->setEnabled(false);
    EXPECT_FALSE(host.ControlEnabled());
    widget->setEnabled(true);
    EXPECT_EQ(host.SystemFontPixelSize(), QFontInfo(widget->font()).pixelSize());

    // The tree sets the bars from its own ranges and offsets.
    TArborixStringTree& tree = widget->Tree();
    tree.SetDefaultNodeHeight(20);
    tree.SetRootNodeCount(50); // 1000 px
    // Offsets are negative when scrolled down, bar values positive: -450 must show as 450. The
    // header takes 25 of the 300 px, so the page is 275 and the maximum 1000 - 275 = 725, and 450
    // is not clamped.
    tree.SetVertOffset(-450);
    const QScrollBar* vertical = widget->verticalScrollBar();
    EXPECT_EQ(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const int page = tree.ClientHeight();
    EXPECT_EQ(vertical->minimum(), 0);
    EXPECT_EQ(vertical->maximum(), 1000 - page); // the last page starts there
    EXPECT_EQ(vertical->pageStep(), page);
    EXPECT_EQ(vertical->value(), 450);
    // One single step is one row of 20 px, so the bar goes from 450 to 470 and the tree to -470.
    // The action starts at the bar, whereas the offset above was set at the tree, so both
    // directions are covered.
    widget->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(tree.VertOffset(), -470);
    EXPECT_EQ(vertical->value(), 470);
    // Dragging the thumb scrolls along; the release ends thumb tracking.
    QScrollBar* bar = widget->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    // The state holds from the press to the release. While it is set the tree scrolls along, and
    // the position must stay at 300 and not be pulled elsewhere by the tree's own update of the
    // bar.
    EXPECT_TRUE(tree.TreeStates().Contains(tsThumbTracking));
    EXPECT_EQ(tree.VertOffset(), -300);
    EXPECT_EQ(bar->sliderPosition(), 300);
    bar->setSliderPosition(470);
    bar->setSliderDown(false);
    EXPECT_FALSE(tree.TreeStates().Contains(tsThumbTracking));
    EXPECT_EQ(tree.VertOffset(), -470);
    EXPECT_EQ(vertical->value(), 470);
    QWheelEvent wheel(QPointF(50, 100), widget->viewport()->mapToGlobal(QPointF(50, 100)),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget->viewport(), &wheel);
    EXPECT_EQ(tree.VertOffset(), -470 + 20 * QApplication::wheelScrollLines());
    // A single row of 20 px fits, so the bar goes and the offset must return to 0; otherwise the
    // only row would stay scrolled out of view with no bar to bring it back.
    tree.SetRootNodeCount(1);
    EXPECT_EQ(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree.VertOffset(), 0);
}

TEST(ArborixQtTreeGui, FontChangeReachesTheTree) {
    auto widget = makeTree();
    TCustomArborixTree& tree = widget->Tree();
    // With ParentFont the header copies the font of the tree, not that of the widget. The fields
    // of tree.Font are written directly, and it is the font change of the widget that carries them
    // over.
    tree.Header().ParentFont = true;
    tree.Font.Name = "Serif";
    tree.Font.Size = 11;
    QFont font = widget->font();
    // The size has to differ, since Qt sends no font change event for a font equal to the current
    // one.
    font.setPointSize(font.pointSize() + 4);
    widget->setFont(font);
    EXPECT_EQ(tree.Header().Font.Name, "Serif");
    EXPECT_EQ(tree.Header().Font.Size, 11);
}

TEST(ArborixQtTreeGui, FocusEntrySelectsTheFirstNodeWithAlwaysSelectNode) {
    auto widget = makeTree();
    TArborixStringTree& tree = widget->Tree();
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetSelectionOptions(tree.TreeOptions.SelectionOptions +
                             TArborixSelectionOptions{toAlwaysSelectNode});
    widget->clearFocus();
    // Focus changes can arrive through the event loop, so the test waits for the loss; rows added
    // while the tree still has the focus could be selected at once.
    QTRY_VERIFY_WITH_TIMEOUT(!widget->hasFocus(), 5000);
    // Without the input focus nothing is selected on its own.
    tree.SetRootNodeCount(3);
    EXPECT_EQ(tree.SelectedNodeCount(), 0u);
    // hasFocus() needs an active window, so activation comes before setFocus(). The selection may
    // follow the focus later, hence the second wait.
    widget->activateWindow();
    widget->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(tree.SelectedNodeCount(), 1u, 5000);
    EXPECT_EQ(tree.GetFirstSelected(), tree.GetFirst());
}

TEST(ArborixQtTreeGui, RowsAndHeaderArePaintedThroughTheTree) {
    auto widget = makeTree();
    TCustomArborixTree& tree = widget->Tree();
    tree.SetDefaultNodeHeight(20);
    tree.SetRootNodeCount(3);
    tree.Colors().Set(OddRowColor, 0x0000FF); // red on the first and third rows
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    widget->setPalette(palette);
    const QImage image = widget->grab().toImage();
    const int header = tree.Header().Height();
    // Past the columns' cells (300 px) the rows keep only their background.
    EXPECT_EQ(image.pixelColor(350, header + 10), QColor(255, 0, 0));
    // The probes sit in the middle of 20 px rows: 30 is row 1, which has no colour of its own and
    // shows the base, 50 is row 2, and 100 is past the last row, which ends at 60, so it shows the
    // base again.
    EXPECT_EQ(image.pixelColor(350, header + 30), QColor(250, 250, 250));
    EXPECT_EQ(image.pixelColor(350, header + 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(350, header + 100), QColor(250, 250, 250));
    const QColor band = GUI::Platform::Qt::ToQColor(tree.ResolveColor(clBtnFace), palette);
    EXPECT_EQ(image.pixelColor(50, 8), band);
}

namespace {

// Pixels in the box (right and bottom exclusive) that differ from the colour.
int pixelsOtherThan(const QImage& image, int left, int top, int right, int bottom, QColor color) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += image.pixelColor(x, y) != color;
    return count;
}

// The longest run of pixels other than the colour down the column, rows [top, bottom).
int longestRun(const QImage& image, int x, int top, int bottom, QColor color) {
    int run = 0, longest = 0;
    for (int y = top; y < bottom; ++y) {
        // A matching pixel sets the run back to zero. Down a column of ink, ink, paper, ink the
        // runs are 1, 2, 0, 1 and the result is 2.
        run = image.pixelColor(x, y) != color ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

// A 100,000-row text tree with a sorted header, grid lines, check boxes, a selected and a
// focused row, painted through the drawing facade in a light and a dark palette.
TEST(ArborixQtTreeGui, LargeTextTreePaintsItsParts) {
    const struct {
        const char* name;
        QColor base, text, button;
        // The TColor values are blue, green, red from high to low byte, the Seen values the same
        // colours as QColor: 0x00D77800 is blue 215, green 120, red 0 and is expected as QColor(0,
        // 120, 215). Change both halves together.
        TColor odd, even, selection, grid;
        QColor oddSeen, evenSeen, selectionSeen, gridSeen;
    } palettes[] = {
        {"light", QColor(255, 255, 255), QColor(0, 0, 0), QColor(240, 240, 240), 0x00F8F0F0,
         0x00FFFFFF, 0x00D77800, 0x00A0A0A0, QColor(240, 240, 248), QColor(255, 255, 255),
         QColor(0, 120, 215), QColor(160, 160, 160)},
        {"dark", QColor(32, 32, 32), QColor(230, 230, 230), QColor(45, 45, 45), 0x00302828,
         0x00202020, 0x00804000, 0x00505050, QColor(40, 40, 48), QColor(32, 32, 32),
         QColor(0, 64, 128), QColor(80, 80, 80)},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        auto widget = makeTree();
        TArborixStringTree& tree = widget->Tree();
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, p.base);
        palette.setColor(QPalette::Text, p.text);
        palette.setColor(QPalette::WindowText, p.text);
        palette.setColor(QPalette::Button, p.button);
        palette.setColor(QPalette::Window, p.button);
        palette.setColor(QPalette::ButtonText, p.text);
        widget->setPalette(palette);
        TArborixHeader& header = tree.Header();
        const char* captions[] = {"Name", "B", "C"};
        for (int i = 0; i < 3; ++i)
            header.Columns()[i].SetText(captions[i]);
        header.SetSortColumn(0);
        header.SetSortDirection(sdAscending);
        tree.SetDefaultNodeHeight(20);
        tree.SetMiscOptions(tree.TreeOptions.MiscOptions + TArborixMiscOptions{toCheckSupport});
        // Takes out toHideFocusRect so the frame of the focused row is painted, and
        // toShowTreeLines because lines in front of the text would count as ink in the pixel
        // scans.
        tree.SetPaintOptions(tree.TreeOptions.PaintOptions +
                             TArborixPaintOptions{toShowHorzGridLines, toShowVertGridLines} -
                             TArborixPaintOptions{toHideFocusRect, toShowTreeLines});
        tree.Colors().Set(OddRowColor, p.odd);
        tree.Colors().Set(EvenRowColor, p.even);
        // Both selection colours are the same, so the expected fill does not depend on whether the
        // window got the focus.
        tree.Colors().Set(FocusedSelectionColor, p.selection);
        tree.Colors().Set(UnfocusedSelectionColor, p.selection);
        tree.Colors().Set(GridLineColor, p.grid);
        tree.OnGetText = [](auto, PArborixNode node, TColumnIndex column, TVSTTextType,
                            std::string& text) {
            text = column == 0 ? "Row " + std::to_string(node->SiblingIndex) : "";
        };
        tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode, PArborixNode node,
                             TArborixNodeInitStates&) {
            // Rows 1, 3, 5 and so on get a box and even rows none, which leaves row 0 as the
            // comparison without a box in the scan below. The cast is needed because the event
            // passes the base type.
            if (node->SiblingIndex % 2 == 1)
                static_cast<TCustomArborixTree*>(sender)->SetCheckType(node, ctCheckBox);
        };
        tree.SetRootNodeCount(100000);
        PArborixNode node = tree.GetFirst();
        for (int i = 0; i < 2; ++i)
            node = tree.GetNext(node);
        tree.SetSelected(node, true); // row 2
        for (int i = 0; i < 5; ++i)
            node = tree.GetNext(node);
        tree.SetFocusedNode(node); // row 7, not selected
        widget->activateWindow();
        widget->setFocus();
        QApplication::processEvents();
        const QImage image = widget->grab().toImage();
        const int top = header.Height();
        auto rowY = [top](int row) { return top + 20 * row; };
        // Odd and even rows (1-based) past the columns; grid lines inside them.
        EXPECT_EQ(image.pixelColor(350, rowY(4) + 10), p.oddSeen);
        EXPECT_EQ(image.pixelColor(350, rowY(5) + 10), p.evenSeen);
        // A row ends with its horizontal line, offset 19 of 20, and column 1 with its vertical
        // line at x = 199; the scans below stop short of these.
        EXPECT_EQ(image.pixelColor(150, rowY(5) + 19), p.gridSeen);
        EXPECT_EQ(image.pixelColor(199, rowY(5) + 10), p.gridSeen);
        // The selected row is filled across its cells.
        EXPECT_EQ(image.pixelColor(150, rowY(2) + 10), p.selectionSeen);
        EXPECT_EQ(image.pixelColor(250, rowY(2) + 10), p.selectionSeen);
        // The focused row has a dotted frame around its text; the row two below has none.
        EXPECT_GT(pixelsOtherThan(image, 30, rowY(7), 100, rowY(7) + 1, p.evenSeen), 10);
        // Row 9 has the same row colour as row 7, so the same strip, one pixel high, differs only
        // by the frame.
        EXPECT_EQ(pixelsOtherThan(image, 30, rowY(9), 100, rowY(9) + 1, p.evenSeen), 0);
        // Row 1 has a check box before its text (the style's size, the glyph inset by 2 px on
        // each side), longer than any letter's stem.
        int boxSide = 0, stem = 0;
        // Looks for a side of the box as an unbroken vertical run. Row 0 is scanned over the same
        // x range as a check on the method: a letter's stem must stay shorter than the box.
        for (int x = 15; x < 45; ++x) {
            boxSide = std::max(boxSide, longestRun(image, x, rowY(1), rowY(2) - 1, p.evenSeen));
            stem = std::max(stem, longestRun(image, x, rowY(0), rowY(1) - 1, p.oddSeen));
        }
        const int glyphSide = tree.CheckBoxSize() - 4;
        EXPECT_EQ(tree.CheckBoxSize(),
                  widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget.get()));
        EXPECT_GE(boxSide, glyphSide);
        EXPECT_LT(stem, glyphSide);
        // Column 0's text is drawn in the text colour's direction from the background.
        const int textInk = pixelsOtherThan(image, 0, rowY(0), 100, rowY(0) + 19, p.oddSeen);
        EXPECT_GT(textInk, 20);
        // The sort glyph sits at the right of column 0's header; column 1's has none.
        const QColor band = image.pixelColor(150, top / 2 - 3);
        // The background is sampled from column 1's header. Captions stand at the left, so the box
        // from 70 to 97 in column 0 catches only the glyph, and 130 to 197 starts behind the B of
        // column 1.
        EXPECT_GT(pixelsOtherThan(image, 70, 2, 97, top - 2, band), 4);
        EXPECT_EQ(pixelsOtherThan(image, 130, 2, 197, top - 2, band), 0);
    }
}

TEST(ArborixQtTreeGui, KeysReachTheTree) {
    auto widget = makeTree();
    TArborixStringTree& tree = widget->Tree();
    tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toMultiSelect);
    tree.SetSelectionOptions(selection);
    TArborixMiscOptions misc = tree.TreeOptions.MiscOptions;
    misc.Include(toCheckSupport);
    tree.SetMiscOptions(misc);
    tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                         TArborixNodeInitStates& states) {
        // A null parent marks a root node: only the first of the six rows gets children, not a
        // child that also has index 0.
        if (!parent && node->SiblingIndex == 0)
            states.Include(ivsHasChildren);
    };
    tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
    tree.SetRootNodeCount(6);
    PArborixNode first = tree.GetFirst();
    tree.SetFocusedNode(first);
    tree.AddNodeToSelection(first);
    widget->setFocus();

    // Right has two steps: it opens a closed node, and on an open one it moves to the first child.
    // Left runs them backwards, from the child to its parent and then closing it. The closed node
    // matters below, where the rows are counted.
    QTest::keyClick(widget.get(), Qt::Key_Right);
    EXPECT_TRUE(tree.Expanded(first));
    QTest::keyClick(widget.get(), Qt::Key_Right);
    EXPECT_EQ(tree.FocusedNode(), tree.GetFirstChild(first));
    QTest::keyClick(widget.get(), Qt::Key_Left);
    QTest::keyClick(widget.get(), Qt::Key_Left);
    EXPECT_FALSE(tree.Expanded(first));
    EXPECT_EQ(tree.FocusedNode(), first);

    // The anchor is row 0. Three steps down reach row 3 and select 0 to 3, four rows; one step up
    // shrinks the range to 0 to 2 and does not start a new one.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree.SelectedNodeCount(), 4u);
    QTest::keyClick(widget.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(tree.SelectedNodeCount(), 3u);

    // "+" from the main keyboard, with Ctrl+Shift, expands every node.
    QTest::keyClick(widget.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(tree.Expanded(first));

    PArborixNode box = tree.FocusedNode();
    tree.SetCheckType(box, ctCheckBox);
    // Press and release are sent apart because the check state changes in two stages: the press
    // shows only the pressed look, and the release completes the change to checked.
    QTest::keyPress(widget.get(), Qt::Key_Space);
    EXPECT_EQ(tree.CheckState(box), csUncheckedPressed);
    QTest::keyRelease(widget.get(), Qt::Key_Space);
    EXPECT_EQ(tree.CheckState(box), csCheckedNormal);
}

namespace {

// The last name begins with one two-byte UTF-8 character. The literal is split after it because c
// is a hex digit: written in one piece, the escape would swallow it. beta and bravo share their
// first letter, which the search test needs.
const std::vector<std::string> interactionNames = {
    "alpha", "beta", "a very long port description that never fits", "bravo",
    "\xC3\xA9" "clair"};

// The shown widget with five named rows; column 0 holds the names, column 1 is empty.
std::unique_ptr<TArborixQtTree> makeNamedTree() {
    auto widget = makeTree();
    TArborixStringTree& tree = widget->Tree();
    tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
    tree.OnGetText = [](TBaseArborixTree*, PArborixNode node, TColumnIndex column, TVSTTextType,
                        std::string& text) {
        // Negative column indexes get the name too, not only column 0. SiblingIndex is the index
        // into the names, so no level may hold more than five nodes.
        text = column <= 0 ? interactionNames[node->SiblingIndex] : "";
    };
    tree.SetRootNodeCount(uint32_t(interactionNames.size()));
    return widget;
}

std::string focusedName(TArborixQtTree& widget) {
    PArborixNode node = widget.Tree().FocusedNode();
    return node ? interactionNames[node->SiblingIndex] : "nil";
}

QPoint labelCentre(TArborixQtTree& widget, uint32_t row, TColumnIndex column = 0) {
    PArborixNode node = widget.Tree().GetFirst();
    while (row-- > 0)
        node = widget.Tree().GetNext(node);
    // With true the rectangle is that of the label itself, not of the whole cell; clicks and hints
    // that must hit the text depend on it.
    const TArborixRect r = widget.Tree().NodeDisplayRect(node, column, true);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void sendToolTip(TArborixQtTree& widget, QPoint p) {
    // Stands in for the pause after which Qt asks for a tooltip. The event is handled before
    // sendEvent() returns, so the callers check the hint without waiting.
    QHelpEvent event(QEvent::ToolTip, p, widget.viewport()->mapToGlobal(p));
    QApplication::sendEvent(widget.viewport(), &event);
}

} // namespace

TEST(ArborixQtTreeGui, TypingSearchesAndTabStaysWithWantTabs) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    tree.SetIncrementalSearch(isAll);
    tree.IncrementalSearchStart = ssAlwaysStartOver;
    widget->setFocus();
    QTest::keyClicks(widget.get(), "br");
    EXPECT_EQ(focusedName(*widget), "bravo");
    EXPECT_EQ(tree.SearchBuffer(), "br");
    QTest::keyClick(widget.get(), Qt::Key_Backspace);
    EXPECT_EQ(tree.SearchBuffer(), "b");
    // Losing the focus forgets the text; then one code point in, one out.
    tree.FocusLost();
    // The character is two bytes but one code point. Backspace must remove both bytes: cutting
    // only one would leave half a character in the buffer, and the check for an empty buffer would
    // fail.
    QTest::sendKeyEvent(QTest::Click, widget.get(), Qt::Key_Eacute,
                        QString::fromUtf8(interactionNames[4].substr(0, 2).c_str()),
                        Qt::NoModifier);
    EXPECT_EQ(focusedName(*widget), interactionNames[4]);
    EXPECT_EQ(tree.SearchBuffer(), interactionNames[4].substr(0, 2));
    QTest::keyClick(widget.get(), Qt::Key_Backspace);
    EXPECT_EQ(tree.SearchBuffer(), "");

    // Tab leaves a tree that does not want it, and stays in one that does.
    QWidget window;
    auto* other = new QWidget(&window);
    // Gives Tab somewhere to go; without a second widget that takes the focus the tree would keep
    // it in both cases.
    other->setFocusPolicy(Qt::StrongFocus);
    widget->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (bool wantTabs : {false, true}) {
        SCOPED_TRACE(wantTabs ? "WantTabs" : "dialog Tab");
        tree.WantTabs = wantTabs;
        widget->activateWindow();
        widget->setFocus();
        QTest::keyClick(widget.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget() == widget.get(), wantTabs);
    }
    // widget belongs to the unique_ptr, but window would delete it as its child. window was
    // declared later and goes first, so without this line the tree would be deleted twice.
    widget->setParent(nullptr);
}

TEST(ArborixQtTreeGui, ClicksSelectAndANodeMenuPopsUpOnce) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
    selection.Include(toMultiSelect);
    tree.SetSelectionOptions(selection);
    QWidget* viewport = widget->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, labelCentre(*widget, 1));
    EXPECT_EQ(focusedName(*widget), "beta");
    // Shift extends from the row clicked before, 1 to 3, three rows. Ctrl then takes the clicked
    // row 2 out again, which leaves rows 1 and 3.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, labelCentre(*widget, 3));
    EXPECT_EQ(tree.SelectedNodeCount(), 3u);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, labelCentre(*widget, 2));
    EXPECT_EQ(tree.SelectedNodeCount(), 2u);

    TPopupMenu menu;
    menu.addAction("Ping");
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++shown; });
    tree.OnGetPopupMenu = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex, TArborixPoint,
                              bool&, TPopupMenu*& result) { result = node ? &menu : nullptr; };
    QTest::mouseClick(viewport, Qt::RightButton, {}, labelCentre(*widget, 4));
    QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), 2000);
    const QPoint at = labelCentre(*widget, 4);
    // The window system may follow a right click with a context menu event for the same point. The
    // click has already opened the menu, so this event must not open it again, which shown counts.
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at), {});
    QApplication::sendEvent(viewport, &context);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(focusedName(*widget), interactionNames[4]);
    menu.hide();
}

TEST(ArborixQtTreeGui, HintsForCutOffCellsTheTreeHintAndHeaderColumns) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    tree.Header().Columns()[0].Hint = "Name";
    tree.Header().Columns()[1].Hint = "";
    // A fitting cell: nothing.
    sendToolTip(*widget, labelCentre(*widget, 0));
    EXPECT_TRUE(!widget->HintWindow() || !widget->HintWindow()->isVisible());
    // A cut-off cell: its full text at the cell's text, in the font the cell is painted with.
    tree.OnPaintText = [](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode,
                          TColumnIndex, TVSTTextType) { canvas.Font.Style |= 1; };
    const QPoint cut = labelCentre(*widget, 2);
    sendToolTip(*widget, cut);
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindowText().toStdString(), interactionNames[2]);
    PArborixNode node = tree.GetNext(tree.GetNext(tree.GetFirst()));
    const TArborixRect text = tree.NodeDisplayRect(node, 0, true, true);
    EXPECT_EQ(widget->HintWindow()->pos(),
              widget->viewport()->mapToGlobal(QPoint(text.Left, text.Top)));
    EXPECT_GT(widget->HintWindow()->width(), 100);
    EXPECT_TRUE(widget->HintWindow()->font().bold());
    // Leaving the tree hides it.
    QCursor::setPos(widget->mapToGlobal(QPoint(-50, -50)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget.get(), &leave);
    EXPECT_FALSE(widget->HintWindow()->isVisible());

    // The tree's own hint on empty space, and header columns with and without one.
    tree.HintMode = hmHintAndDefault;
    tree.Hint = "Ports of the switch|More";
    TArborixHeaderOptions options = tree.Header().Options();
    options.Include(hoShowHint);
    tree.Header().SetOptions(options);
    struct Case {
        const char* name;
        QPoint at;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"empty space", QPoint(150, 250), "Ports of the switch"},
        {"header column with a hint", QPoint(50, 10), "Name"},
        {"header column without one", QPoint(150, 10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        // QToolTip hides with a delay, so the wait keeps the tip of the previous case from being
        // taken for this one; for the column without a hint it would look like a failure.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
        sendToolTip(*widget, c.at);
        if (*c.text) {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
            EXPECT_EQ(QToolTip::text().toStdString(), c.text);
        } else {
            EXPECT_FALSE(QToolTip::isVisible());
        }
    }
    QToolTip::hideText();
}

TEST(ArborixQtTreeGui, OwnerDrawnHintWithoutSizeShowsNothing) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    tree.HintMode = hmHint;
    tree.OnGetHintKind = [](TBaseArborixTree*, PArborixNode, TColumnIndex, TArborixHintKind& kind) {
        kind = vhkOwnerDraw;
    };
    QSize sized;
    // sized starts as an invalid QSize, and then the handler leaves the rectangle as it came: no
    // size, no window. The second request, on another row, runs with 90 x 30.
    tree.OnGetHintSize = [&](TBaseArborixTree*, PArborixNode, TColumnIndex, TArborixRect& r) {
        if (sized.isValid())
            r = {0, 0, sized.width(), sized.height()};
    };
    int drawn = 0;
    tree.OnDrawHint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode, TArborixRect r,
                          TColumnIndex) {
        ++drawn;
        EXPECT_EQ(r.Right, sized.width() - 2);
    };
    sendToolTip(*widget, labelCentre(*widget, 1));
    EXPECT_TRUE(!widget->HintWindow() || !widget->HintWindow()->isVisible());
    sized = QSize(90, 30);
    sendToolTip(*widget, labelCentre(*widget, 3));
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindow()->size(), sized);
    // Forces the window to paint, so the count does not depend on when the system would have done
    // it.
    widget->HintWindow()->grab();
    EXPECT_GE(drawn, 1);
    widget->HideHint();
}

TEST(ArborixQtTreeGui, SyntheticDragEventsGiveDropModesAndExpand) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                         TArborixNodeInitStates& states) {
        if (!parent && node->SiblingIndex == 1)
            states.Include(ivsHasChildren);
    };
    tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
    // The nodes made by makeNamedTree() may have been initialised before OnInitNode was set.
    // Clearing and adding them again makes sure each one goes through the handler and row 1 gets
    // its children.
    tree.Clear();
    tree.SetRootNodeCount(uint32_t(interactionNames.size()));
    tree.AutoExpandDelay = 30;
    std::vector<TDropMode> modes;
    tree.OnDragOver = [&](TBaseArborixTree*, void*, TShiftState, TDragState, TArborixPoint,
                          TDropMode mode, bool& accept) {
        modes.push_back(mode);
        accept = true;
    };
    QMimeData data;
    data.setData(TArborixQtTree::DragMimeType, QByteArray());
    QWidget* viewport = widget->viewport();
    // Row 1 spans 43..61 below the 25 px header: above its middle, on its text, below.
    const int top = 25 + int(tree.DefaultNodeHeight());
    const int middle = top + int(tree.DefaultNodeHeight()) / 2;
    // The height within the row decides between above and below at x = 250, away from the text: 3
    // px over the middle and 3 px under it. On the label itself the mode is on node.
    QDragEnterEvent enter(QPoint(250, middle - 3), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent onText(labelCentre(*widget, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &onText);
    QDragMoveEvent below(QPoint(250, middle + 3), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &below);
    EXPECT_TRUE(below.isAccepted());
    EXPECT_EQ(modes, (std::vector<TDropMode>{dmAbove, dmOnNode, dmBelow}));
    PArborixNode target = tree.GetNext(tree.GetFirst());
    EXPECT_EQ(tree.DropTargetNode, target);
    // The drag rests on row 1, and after the 30 ms of AutoExpandDelay the node has to open on its
    // own; the wait runs the event loop so that the timer can fire.
    QTRY_VERIFY_WITH_TIMEOUT(tree.Expanded(target), 2000);
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(tree.DropTargetNode, nullptr);
}

TEST(ArborixQtTreeGui, KeyCommandsThroughTheWidget) {
    // Ctrl+A with and without multi-select.
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-select" : "single");
        auto widget = makeNamedTree();
        TArborixStringTree& tree = widget->Tree();
        TArborixSelectionOptions selection = tree.TreeOptions.SelectionOptions;
        multi ? selection.Include(toMultiSelect) : selection.Exclude(toMultiSelect);
        tree.SetSelectionOptions(selection);
        tree.SetFocusedNode(tree.GetFirst());
        tree.AddNodeToSelection(tree.GetFirst());
        QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier);
        // Without multi-select the one selected node stays, with it all five are selected. The
        // empty search buffer shows that the A was taken as a command and not as typed text.
        EXPECT_EQ(tree.SelectedNodeCount(), multi ? uint32_t(interactionNames.size()) : 1u);
        EXPECT_EQ(tree.SearchBuffer(), "");
    }
    // Home under right-to-left focuses the last row.
    {
        auto widget = makeNamedTree();
        TArborixStringTree& tree = widget->Tree();
        tree.BiDiMode = bdRightToLeft;
        tree.SetFocusedNode(tree.GetNext(tree.GetFirst()));
        QTest::keyClick(widget.get(), Qt::Key_Home);
        EXPECT_EQ(tree.FocusedNode(), tree.GetLast());
    }
    // Ctrl+Shift+Numpad-plus expands every node, or fits the columns with the reversed hot key.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed hot key" : "full expand");
        auto widget = makeNamedTree();
        TArborixStringTree& tree = widget->Tree();
        tree.OnInitNode = [](TBaseArborixTree*, PArborixNode parent, PArborixNode node,
                             TArborixNodeInitStates& states) {
            if (!parent && node->SiblingIndex == 3)
                states.Include(ivsHasChildren);
        };
        tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 2; };
        tree.Clear();
        tree.SetRootNodeCount(uint32_t(interactionNames.size()));
        if (reversed)
            tree.SetMiscOptions(tree.TreeOptions.MiscOptions +
                                TArborixMiscOptions{toReverseFullExpandHotKey});
        QTest::keyClick(widget.get(), Qt::Key_Plus,
                        Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
        PArborixNode parent = tree.GetNext(tree.GetNext(tree.GetNext(tree.GetFirst())));
        // The two results exclude each other: either the node opens and column 0 keeps its 100 px,
        // or it stays closed and the column grows to hold the long name of row 2.
        EXPECT_EQ(tree.Expanded(parent), !reversed);
        // Fitting sizes the first column to its widest text.
        EXPECT_EQ(tree.Header().Columns()[0].Width() > 100, reversed);
    }
    // Space shows the pressed box until release; another key in between restores it.
    {
        auto widget = makeNamedTree();
        TArborixStringTree& tree = widget->Tree();
        tree.SetMiscOptions(tree.TreeOptions.MiscOptions + TArborixMiscOptions{toCheckSupport});
        PArborixNode box = tree.GetFirst();
        tree.SetCheckType(box, ctCheckBox);
        tree.SetFocusedNode(box);
        QTest::keyPress(widget.get(), Qt::Key_Space);
        EXPECT_EQ(tree.CheckState(box), csUncheckedPressed);
        // The Down key comes between press and release and cancels the change: the box returns to
        // unchecked, and the release that follows must not toggle it.
        QTest::keyClick(widget.get(), Qt::Key_Down);
        EXPECT_EQ(tree.CheckState(box), csUncheckedNormal);
        QTest::keyRelease(widget.get(), Qt::Key_Space);
        EXPECT_EQ(tree.CheckState(box), csUncheckedNormal);
    }
}

TEST(ArborixQtTreeGui, HotCursorShowsAnyStandardCursorOverTheHotNode) {
    auto widget = makeNamedTree();
    TArborixStringTree& tree = widget->Tree();
    tree.SetPaintOptions(tree.TreeOptions.PaintOptions + TArborixPaintOptions{toHotTrack});
    struct Case {
        TArborixCursor cursor;
        Qt::CursorShape shape;
    };
    const std::vector<Case> cases = {{crHandPoint, Qt::PointingHandCursor},
                                     {crIBeam, Qt::IBeamCursor},
                                     {crCross, Qt::CrossCursor},
                                     {crHourGlass, Qt::WaitCursor},
                                     {crSizeAll, Qt::SizeAllCursor}};
    QWidget* viewport = widget->viewport();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cursor));
        tree.HotCursor = c.cursor;
        // The cursor follows the hot node the move before found.
        QTest::mouseMove(viewport, QPoint(390, 290));
        // This point is below the rows and right of the columns, so the node left hot by the
        // previous case is given up and the arrow returns. Without it a case could pass on the
        // cursor of the last one.
        QTest::mouseMove(viewport, QPoint(391, 290));
        EXPECT_EQ(cursorOf(*widget), Qt::ArrowCursor);
        QTest::mouseMove(viewport, labelCentre(*widget, 1));
        QTest::mouseMove(viewport, labelCentre(*widget, 1) + QPoint(1, 0));
        EXPECT_EQ(cursorOf(*widget), c.shape);
    }
}

TEST(ArborixQtTreeGui, RenamedCellGetsItsTooltipOnceItIsCutOff) {
    auto widget = makeTree();
    TArborixStringTree& tree = widget->Tree();
    std::string name = "beta";
    tree.OnGetText = [&](TBaseArborixTree*, PArborixNode, TColumnIndex column, TVSTTextType,
                         std::string& text) { text = column == 0 ? name : ""; };
    tree.SetRootNodeCount(1);
    widget->viewport()->repaint();
    const QPoint at = labelCentre(*widget, 0);
    sendToolTip(*widget, at);
    EXPECT_TRUE(!widget->HintWindow() || !widget->HintWindow()->isVisible());
    // Renamed as the device manager does it: the new text, then the row invalidated.
    name = "a much longer device name that no longer fits";
    // The handler reads name by reference, so the tree does not notice the new text by itself; it
    // learns of the change only through InvalidateNode().
    tree.InvalidateNode(tree.GetFirst());
    widget->viewport()->repaint();
    sendToolTip(*widget, at);
    ASSERT_NE(widget->HintWindow(), nullptr);
    EXPECT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_EQ(widget->HintWindowText().toStdString(), name);
    widget->HideHint();
}

// A cell tooltip lies over the cell, under the pointer: the leave the window system reports
// when it appears keeps it, a leave with the pointer outside the tree hides it.
TEST(ArborixQtTreeGui, ACellTooltipUnderThePointerOutlastsTheLeaveItCauses) {
    auto widget = makeTree();
    TArborixStringTree& tree = widget->Tree();
    tree.OnGetText = [](TBaseArborixTree*, PArborixNode, TColumnIndex column, TVSTTextType,
                        std::string& text) {
        text = column == 0 ? "a much longer device name that no longer fits" : "";
    };
    tree.SetRootNodeCount(1);
    widget->viewport()->repaint();
    const QPoint at = labelCentre(*widget, 0);
    sendToolTip(*widget, at);
    ASSERT_NE(widget->HintWindow(), nullptr);
    ASSERT_TRUE(widget->HintWindow()->isVisible());
    EXPECT_TRUE(widget->HintWindow()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The order matters: the first case must leave the hint visible for the second, which hides
    // it.
    const struct {
        const char* name;
        QPoint pointer;
        bool kept;
    } cases[] = {
        {"pointer still over the cell", widget->viewport()->mapToGlobal(at), true},
        {"pointer outside the tree", widget->mapToGlobal(QPoint(-50, -50)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.pointer);
        // Some platforms ignore setPos(). The outcome depends on where the pointer really is, so
        // the test is skipped there and not failed.
        if (QCursor::pos() != c.pointer)
            GTEST_SKIP() << "this platform cannot place the pointer";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget.get(), &leave);
        EXPECT_EQ(widget->HintWindow()->isVisible(), c.kept);
    }
}

// A multi-line hint of column 0 whose first line is short: where that line's ink lies in the
// hint window follows the column's alignment and reading direction.
TEST(ArborixQtTreeGui, MultiLineHintsFollowTheColumnsAlignment) {
    enum Place { atLeft, atCentre, atRight };
    const struct {
        const char* name;
        TAlignment alignment;
        TBiDiMode bidi;
        // Right-to-left reading mirrors the alignment: left-justified text ends up at the right
        // edge and right-justified text at the left.
        Place place;
    } cases[] = {
        {"left", taLeftJustify, bdLeftToRight, atLeft},
        {"centred", taCenter, bdLeftToRight, atCentre},
        {"right", taRightJustify, bdLeftToRight, atRight},
        {"right-to-left", taLeftJustify, bdRightToLeft, atRight},
        {"right-to-left, right-aligned", taRightJustify, bdRightToLeft, atLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = makeNamedTree();
        TArborixStringTree& tree = widget->Tree();
        tree.HintMode = hmHint;
        tree.Header().Columns()[0].SetWidth(300);
        tree.Header().Columns()[0].Alignment = c.alignment;
        tree.Header().Columns()[0].SetBiDiMode(c.bidi);
        tree.OnGetHint = [](TBaseArborixTree*, PArborixNode, TColumnIndex,
                            TArborixTooltipLineBreakStyle& style, std::string& text) {
            style = hlbForceMultiLine;
            text = "ab\nthe second line of this hint is much longer";
        };
        // The middle of the whole cell is used, not of the label, because the label moves with the
        // alignment in a 300 px column.
        const TArborixRect cell = tree.NodeDisplayRect(tree.GetFirst(), 0, false);
        sendToolTip(*widget, QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        ASSERT_NE(widget->HintWindow(), nullptr);
        ASSERT_TRUE(widget->HintWindow()->isVisible());
        const QImage image = widget->HintWindow()->grab().toImage();
        const QColor base = image.pixelColor(image.width() / 2, 1);
        const int lineHeight = QFontMetrics(widget->HintWindow()->font()).height();
        // Start values that no pixel can have: if the line holds no ink, left stays at the width
        // and right at -1, and the ASSERT_GT below fails instead of measuring nothing.
        int left = image.width(), right = -1;
        // The rows from 3 to lineHeight + 1 keep to the first line; ink of the long second line
        // would fill the width and hide the alignment.
        for (int y = 3; y < 2 + lineHeight; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (image.pixelColor(x, y) != base) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GT(right, left);
        // Both counts start at the limits of the scan, x = 2 and x = width - 3. In a window 200 px
        // wide, ink from 2 to 13 gives 0 spare on the left and 197 - 13 = 184 on the right.
        const int spareLeft = left - 2, spareRight = image.width() - 3 - right;
        switch (c.place) {
        case atLeft:
            EXPECT_LT(spareLeft, 4);
            EXPECT_GT(spareRight, 15);
            break;
        case atCentre:
            EXPECT_NEAR(spareLeft, spareRight, 3);
            EXPECT_GT(spareLeft, 8);
            break;
        case atRight:
            EXPECT_LT(spareRight, 4);
            EXPECT_GT(spareLeft, 15);
            break;
        }
        widget->HideHint();
    }
}

// A widget whose screen reports the resolution the test gives it.
class TScreenPpiTree : public TArborixQtTree {
public:
    int32_t FontPixelsPerInch() const override { return ScreenPpi; }
    int32_t ScreenPpi = 96;
};

TEST(ArborixQtTreeGui, ScreenResolutionChangeRescalesTheTree) {
    application();
    // Built here and not with makeTree(), which calls SetPixelsPerInch(); a value injected that
    // way would be taken as given, and this test needs the one the screen reports.
    TScreenPpiTree widget;
    widget.resize(400, 300);
    TArborixStringTree& tree = widget.Tree();
    tree.Header().Columns().Add().SetWidth(100);
    tree.Header().SetOptions(tree.Header().Options() + TArborixHeaderOptions{hoVisible});
    tree.SetRootNodeCount(3);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_EQ(tree.DefaultNodeHeight(), 25u);
    // The window moves to a screen of twice the density.
    widget.ScreenPpi = 192;
    // The window handle exists only once the widget has been shown. The signal is sent by hand
    // with the same screen; the new value comes from ScreenPpi.
    emit widget.windowHandle()->screenChanged(widget.windowHandle()->screen());
    EXPECT_EQ(tree.DefaultNodeHeight(), 50u);
    // 192 / 96 doubles the sizes checked here, also those of nodes that already exist and not only
    // the default for new ones.
    EXPECT_EQ(tree.GetFirst()->NodeHeight, 50);
    EXPECT_EQ(tree.Indent, 36u);
    EXPECT_EQ(tree.Margin, 8u);
    EXPECT_EQ(tree.Header().Height(), 50);
    EXPECT_EQ(tree.Header().Columns()[0].Width(), 200);
    EXPECT_EQ(tree.NodeDisplayRect(tree.GetNext(tree.GetFirst()), NoColumn, false).Top, 100);
    // The same resolution again changes nothing; an injected one is taken as it stands.
    emit widget.windowHandle()->screenChanged(widget.windowHandle()->screen());
    // Scaling goes by the ratio to the last resolution, 192 / 192 = 1. Scaling again from 96 would
    // give 72.
    EXPECT_EQ(tree.Indent, 36u);
    widget.SetPixelsPerInch(96);
    EXPECT_EQ(tree.Indent, 36u);
}
