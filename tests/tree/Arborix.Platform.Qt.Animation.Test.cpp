// An animated expand on the Qt widget, its clock faked: mid-way the rows below the node have
// moved down by the uncovered band, which shows the background; at the end the screen is the
// unanimated one.
#include "Arborix.Platform.Qt.h"

#include "ArborixQtTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <memory>
#include <string>

namespace {

constexpr int kRow = 20;

class TFakeClockTree : public TArborixQtTree {
public:
    uint64_t TickCount() const override { return Now; }
    uint64_t Now = 1000;
};

// A 300 x 240 widget over ten rows, the first with five children; expanded, they need the
// vertical bar.
std::unique_ptr<TFakeClockTree> makeTree(uint32_t duration) {
    ArborixQtTestSupport::Application();
    auto widget = std::make_unique<TFakeClockTree>();
    widget->SetPixelsPerInch(96);
    widget->resize(300, 240);
    TArborixStringTree& tree = widget->Tree();
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetDefaultNodeHeight(kRow);
    tree.OnInitNode = [](TBaseArborixTree* sender, PArborixNode parent, PArborixNode node,
                         TArborixNodeInitStates& states) {
        if ((!parent || parent == sender->RootNode()) && node->SiblingIndex == 0)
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

} // namespace
