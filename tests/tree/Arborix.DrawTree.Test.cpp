// The owner-drawn tree: content painted and measured by its events, owner-drawn hints.
#include "Arborix.DrawTree.h"

#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The using-declarations make these members callable from the tests under the struct's public
// access.
struct DrawTree : TCustomArborixDrawTree {
    using TCustomArborixDrawTree::TCustomArborixDrawTree;
    using TCustomArborixDrawTree::AskHint;
    using TCustomArborixDrawTree::AskHintKind;
    using TCustomArborixDrawTree::GetCellContentWidth;
};

} // namespace

TEST(ArborixDrawTreeTest, ContentComesFromTheDrawEvents) {
    TFakeArborixHost host;
    TRecordingCanvas canvas;
    DrawTree tree(&host);
    host.Tree = &tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetPaintCanvas(&canvas);
    tree.SetRootNodeCount(2);
    std::vector<std::string> drawn;
    tree.OnDrawNode = [&](TBaseArborixTree*, const TNodePaintInfo& info) {
        // No columns exist here, so the column is NoColumn and prints as -1, as in "0/-1".
        drawn.push_back(TArborixEventLog::Name(info.Node) + "/" + std::to_string(info.Column));
    };
    tree.PaintTree(nullptr, {0, 0, 400, 300}, {0, 0}, {ppSelection});
    EXPECT_EQ(drawn, (std::vector<std::string>{"0/-1", "1/-1"}));

    PArborixNode node = tree.GetFirst();
    EXPECT_EQ(tree.GetCellContentWidth(node, NoColumn, tree.MeasuringCanvas()), 8);
    // The width arrives holding the default of 8, so adding 40 gives 48. A handler that assigned
    // the value would lose that default.
    tree.OnGetNodeWidth = [](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode, TColumnIndex,
                             int32_t& width) { width += 40; };
    EXPECT_EQ(tree.GetCellContentWidth(node, NoColumn, tree.MeasuringCanvas()), 48);
    EXPECT_EQ(tree.CellContentMargin(node, NoColumn, tree.MeasuringCanvas()).X, 0);
    tree.SetPaintCanvas(nullptr);
}

TEST(ArborixDrawTreeTest, HintsAreOwnerDrawnAndTextOnlyWhenAskedFor) {
    DrawTree tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.SetRootNodeCount(1);
    PArborixNode node = tree.GetFirst();
    EXPECT_EQ(tree.AskHintKind(node, NoColumn), vhkOwnerDraw);
    tree.OnGetHint = [](TBaseArborixTree*, PArborixNode, TColumnIndex,
                        TArborixTooltipLineBreakStyle&, std::string& text) { text = "tip"; };
    TArborixTooltipLineBreakStyle style = hlbDefault;
    std::string text;
    // The kind is still vhkOwnerDraw, so the text handler's "tip" does not come back. The same
    // call returns it once the kind event answers vhkText.
    tree.AskHint(node, NoColumn, style, text);
    EXPECT_EQ(text, "");
    tree.OnGetHintKind = [](TBaseArborixTree*, PArborixNode, TColumnIndex,
                            TArborixHintKind& kind) { kind = vhkText; };
    tree.AskHint(node, NoColumn, style, text);
    EXPECT_EQ(text, "tip");
}

TEST(ArborixDrawTreeTest, ContentMarginComesFromTheMarginEvent) {
    DrawTree tree;
    tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
    tree.Header().Columns().Add().SetWidth(100);
    tree.SetRootNodeCount(2);
    // Margin 4 + root indent 18 + content 2 x 4.
    EXPECT_EQ(tree.WidestCellWidth(0, false), 30);
    bool raisedBeforeCellPaint = false;
    // Moves the content by 50 to make any use of this event visible: a margin taken from it would
    // widen the cell and set the flag.
    tree.OnBeforeCellPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                 TColumnIndex, TArborixCellPaintMode, const TArborixRect&,
                                 TArborixRect& content) {
        raisedBeforeCellPaint = true;
        content.Left += 50;
    };
    // The horizontal margin is added to the measured width, 30 + 7 = 37. The vertical part shows
    // up in CellContentMargin below.
    tree.OnGetCellContentMargin = [](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                     TColumnIndex, TArborixPoint& margin) {
        margin = {7, 3};
    };
    EXPECT_EQ(tree.WidestCellWidth(0, false), 37);
    const TArborixPoint margin =
        tree.CellContentMargin(tree.GetFirst(), 0, tree.MeasuringCanvas(), ccmtBottomRightOnly);
    EXPECT_EQ(margin.X, 7);
    EXPECT_EQ(margin.Y, 3);
    EXPECT_FALSE(raisedBeforeCellPaint);
}
