// An animated expand on the Qt widget, its clock faked: mid-way the rows below the node have
// moved down by the uncovered band, which shows the background; at the end the screen is the
// unanimated one.
#include "Arborix.Platform.Qt.h"

#include "ArborixQtTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRow = 20;

class TFakeClockTree : public TArborixQtTree {
public:
    uint64_t TickCount() const override { return Now; }
    uint64_t Now = 1000;
};

// A 300 x 240 widget over ten rows, the first (or Parent) with five children; expanded, they
// need the vertical bar.
std::unique_ptr<TFakeClockTree> makeTree(uint32_t duration, uint32_t parent = 0) {
    ArborixQtTestSupport::Application();
    auto widget = std::make_unique<TFakeClockTree>();
    widget->SetPixelsPerInch(96);
    widget->resize(300, 240);
    TArborixStringTree& tree = widget->Tree();
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetDefaultNodeHeight(kRow);
    tree.OnInitNode = [parent](TBaseArborixTree* sender, PArborixNode up, PArborixNode node,
                               TArborixNodeInitStates& states) {
        if ((!up || up == sender->RootNode()) && node->SiblingIndex == parent)
            states.Include(ivsHasChildren);
    };
    tree.OnInitChildren = [](TBaseArborixTree*, PArborixNode, uint32_t& count) { count = 5; };
    tree.OnGetText = [](TBaseArborixTree* sender, PArborixNode node, TColumnIndex, TVSTTextType,
                        std::string& text) {
        const bool child = node->Parent != sender->RootNode();
        text = (child ? "Child " : "Row ") + std::to_string(node->SiblingIndex);
    };
    tree.SetRootNodeCount(10);
    tree.SetAnimationDuration(duration);
    widget->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    return widget;
}

QImage shot(TArborixQtTree& widget) {
    QApplication::processEvents();
    return widget.viewport()->grab().toImage();
}

// Rows of the image, as wide as the client area left beside a vertical bar.
QImage band(const QImage& image, int top, int height, int width = 280) {
    return image.copy(0, top, width, height);
}

bool uniform(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

TEST(ArborixQtAnimation, MidExpandTheRowsBelowMoveDownOverABackgroundBand) {
    auto widget = makeTree(200);
    TArborixStringTree& tree = widget->Tree();
    const QImage before = shot(*widget);
    tree.ToggleExpansion(tree.GetFirst());
    ASSERT_TRUE(tree.TreeStates().Contains(tsInAnimation));
    // 100 px in 200 ms: rounds of 2 ms, one pixel each.
    for (int i = 0; i < 40; ++i) {
        widget->Now += 2;
        tree.TimerTick(TCustomArborixTree::AnimationTimer);
    }
    const QImage middle = shot(*widget);
    // Where the second row went: it is drawn whole somewhere below its old place.
    int shown = -1;
    for (int d = 1; d < 100 && shown < 0; ++d)
        if (band(middle, kRow + d, kRow) == band(before, kRow, kRow))
            shown = d;
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 80);
    EXPECT_TRUE(uniform(band(middle, kRow, shown))) << "the band above it is empty";
    EXPECT_EQ(middle.pixel(5, kRow), before.pixel(299, 239)) << "the band is the background";

    for (int i = 0; i < 200 && tree.TreeStates().Contains(tsInAnimation); ++i) {
        widget->Now += 2;
        tree.TimerTick(TCustomArborixTree::AnimationTimer);
    }
    EXPECT_FALSE(tree.TreeStates().Contains(tsInAnimation));
    const QImage after = shot(*widget);
    auto plain = makeTree(0);
    plain->Tree().ToggleExpansion(plain->Tree().GetFirst());
    EXPECT_TRUE(after == shot(*plain)) << "the end equals the unanimated toggle";
}

// The top of the first Height-row band of Image from From to To that equals Row; -1 if none.
int findRow(const QImage& image, const QImage& row, int from, int to) {
    for (int y = from; y <= to; ++y)
        if (band(image, y, row.height()) == row)
            return y;
    return -1;
}

// Row 8's five children collapse while the window shows the end of the tree, so the window
// scrolls back to the top. The advanced toggle moves the rows down to row 8 (60 px down) and
// those after its children (40 px up) at once, sharing each 1 px step by that ratio; the
// plain toggle draws the upper rows at their final place at once and moves only those below.
TEST(ArborixQtAnimation, AdvancedCollapseMovesBothRegionsByTheRatioOfTheirDistances) {
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "plain");
        auto widget = makeTree(200, 8);
        TArborixStringTree& tree = widget->Tree();
        if (advanced) {
            TArborixAnimationOptions options = tree.TreeOptions.AnimationOptions;
            options.Include(toAdvancedAnimatedToggle);
            tree.SetAnimationOptions(options);
        }
        PArborixNode node = tree.GetFirst();
        while (node && node->SiblingIndex != 8)
            node = tree.GetNextSibling(node);
        ASSERT_TRUE(node);
        tree.BeginUpdate();
        tree.ToggleExpansion(node);
        tree.EndUpdate();
        tree.SetVertOffset(-60);
        ASSERT_FALSE(tree.TreeStates().Contains(tsInAnimation));
        // Row 7 stands at 80, row 8 at 100, its children from 120 and row 9 at 220.
        const QImage before = shot(*widget);
        const QImage row7 = band(before, 80, kRow);
        const QImage row9 = band(before, 220, kRow);
        ASSERT_EQ(findRow(before, row7, 0, 220), 80);
        ASSERT_EQ(findRow(before, row9, 100, 220), 220);

        tree.ToggleExpansion(node);
        ASSERT_TRUE(tree.TreeStates().Contains(tsInAnimation));
        int lastUp = 0;
        int lastDown = 0;
        // 100 px in 200 ms: one pixel a round, the first at once.
        for (int shown = 1; shown <= 100; ++shown) {
            SCOPED_TRACE("after " + std::to_string(shown) + " px");
            if (shown > 1) {
                widget->Now += 2;
                tree.TimerTick(TCustomArborixTree::AnimationTimer);
            }
            ASSERT_TRUE(tree.TreeStates().Contains(tsInAnimation));
            const QImage frame = shot(*widget);
            const int upper = findRow(frame, row7, 60, 160);
            const int lower = findRow(frame, row9, 150, 220);
            ASSERT_GE(upper, 0) << "row 7 is drawn whole";
            if (!advanced) {
                EXPECT_EQ(upper, 140) << "the upper rows stand at their final place";
                EXPECT_EQ(lower, shown >= 60 ? 280 - shown : -1) << "row 9 moves up alone";
                continue;
            }
            ASSERT_GE(lower, 0) << "row 9 is drawn whole";
            const int up = upper - 80;    // how far the rows down to row 8 moved down
            const int down = 220 - lower; // how far row 9 moved up
            EXPECT_EQ(up + down, shown) << "the shares of every step add up to it";
            EXPECT_LE(std::abs(10 * up - 6 * shown), 5) << "the upper rows take 60 % of it";
            EXPECT_TRUE(up >= lastUp && up <= 60) << up;
            EXPECT_TRUE(down >= lastDown && down <= 40) << down;
            EXPECT_TRUE(uniform(band(frame, upper + 2 * kRow, 100 - shown)))
                << "between row 8 and row 9 lies the background";
            lastUp = up;
            lastDown = down;
        }
        if (advanced) {
            EXPECT_EQ(lastUp, 60) << "the upper rows end at their final place";
            EXPECT_EQ(lastDown, 40) << "the rows below end at their final place";
        }
        widget->Now += 2;
        tree.TimerTick(TCustomArborixTree::AnimationTimer);
        EXPECT_FALSE(tree.TreeStates().Contains(tsInAnimation));
        const QImage after = shot(*widget);
        EXPECT_EQ(findRow(after, row7, 0, 220), 140);
        EXPECT_EQ(findRow(after, row9, 0, 220), 180);
    }
}

// Children above their parent: expanding row 4 (at 80) keeps its row, and those after it, in
// place, so mid-way the rows before it have moved part of the way up over a background band.
TEST(ArborixQtAnimation, ChildrenAboveExpandMovesTheRowsBeforeTheNode) {
    auto makeAbove = [](uint32_t duration) {
        auto widget = makeTree(duration, 4);
        TArborixStringTree& tree = widget->Tree();
        tree.SetPaintOptions(tree.TreeOptions.PaintOptions + TArborixPaintOptions{toChildrenAbove});
        // Enough rows below that the window can scroll to keep row 4 in place.
        tree.SetRootNodeCount(30);
        return widget;
    };
    auto widget = makeAbove(200);
    TArborixStringTree& tree = widget->Tree();
    PArborixNode node = tree.GetFirst();
    while (node->SiblingIndex != 4)
        node = tree.GetNextSibling(node);
    const QImage before = shot(*widget);
    const QImage row3 = band(before, 3 * kRow, kRow);
    const QImage row5 = band(before, 5 * kRow, kRow);
    tree.ToggleExpansion(node);
    ASSERT_TRUE(tree.TreeStates().Contains(tsInAnimation));
    for (int i = 0; i < 40; ++i) {
        widget->Now += 2;
        tree.TimerTick(TCustomArborixTree::AnimationTimer);
    }
    const QImage middle = shot(*widget);
    EXPECT_EQ(findRow(middle, row5, 0, 200), 5 * kRow) << "the rows after the node stay put";
    const int upper = findRow(middle, row3, 0, 3 * kRow);
    EXPECT_GT(upper, 0) << "row 3 is on its way up";
    EXPECT_LT(upper, 3 * kRow);
    EXPECT_TRUE(uniform(band(middle, upper + kRow, 4 * kRow - upper - kRow)))
        << "between row 3 and the node lies the background";
    EXPECT_FALSE(uniform(band(middle, 4 * kRow, kRow))) << "the node's row is drawn";

    for (int i = 0; i < 200 && tree.TreeStates().Contains(tsInAnimation); ++i) {
        widget->Now += 2;
        tree.TimerTick(TCustomArborixTree::AnimationTimer);
    }
    EXPECT_FALSE(tree.TreeStates().Contains(tsInAnimation));
    EXPECT_EQ(findRow(shot(*widget), row5, 0, 200), 5 * kRow);
    auto plain = makeAbove(0);
    PArborixNode plainNode = plain->Tree().GetFirst();
    while (plainNode->SiblingIndex != 4)
        plainNode = plain->Tree().GetNextSibling(plainNode);
    plain->Tree().ToggleExpansion(plainNode);
    EXPECT_TRUE(shot(*widget) == shot(*plain)) << "the end equals the unanimated toggle";
}

} // namespace
