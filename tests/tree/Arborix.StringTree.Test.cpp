// The text tree on the recording canvas: default texts, spanning, shortening and alignment,
// static texts, the width cache, selection restore and double clicks on check boxes.
#include "Arborix.StringTree.h"

#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class TextHost : public TFakeArborixHost {
public:
    bool ControlFocused() const override { return true; }
};

// The using-declarations make the inherited constructors and three members callable from the tests
// without changing their behaviour.
class TextTree : public TArborixStringTree {
public:
    using TArborixStringTree::TArborixStringTree;
    using TArborixStringTree::GetCellContentWidth;
    using TArborixStringTree::NotifyNodeDblClick;
    using TArborixStringTree::CompareIncrementalSearch;
};

// Texts by (row, column); a missing entry leaves the text as it came in.
struct TextFixture {
    // Auto-sort is excluded before the rows are created, because Texts is looked up by
    // SiblingIndex and a sort would give a row another row's text. The fixed height of 20 puts row
    // n at 20 * n, which the tests with coordinates rely on.
    explicit TextFixture(uint32_t rows, bool hasOwner = false) : tree(&host, hasOwner) {
        host.Tree = &tree;
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetPaintCanvas(&canvas);
        tree.SetDefaultNodeHeight(20);
        tree.SetRootNodeCount(rows);
    }
    // Takes the canvas away from the tree while both still exist.
    ~TextFixture() { tree.SetPaintCanvas(nullptr); }
    // The handler searches Texts at each call, so a test may add or change entries after this and
    // the next request sees them. Trees without columns are looked up under NoColumn.
    void UseTexts() {
        tree.OnGetText = [this](TBaseArborixTree*, PArborixNode node, TColumnIndex column,
                                TVSTTextType type, std::string& text) {
            const auto it = Texts.find({int(node->SiblingIndex), column, type});
            if (it != Texts.end())
                text = it->second;
        };
    }
    void Columns(int count, int32_t width) {
        for (int i = 0; i < count; ++i)
            tree.Header().Columns().Add().SetWidth(width);
    }
    // Paints a 400 x 300 window and returns one "text@x" entry per drawn text run, in drawing
    // order. The recorded calls are cleared first, so the result, and canvas.Calls afterwards,
    // cover this pass alone.
    Calls PaintTexts() {
        canvas.Calls.clear();
        tree.PaintTree(nullptr, {0, 0, 400, 300}, {0, 0},
                       {ppColumnColor, ppFocusRect, ppSelection, ppDropMark, ppGridLines});
        Calls texts;
        for (const std::string& call : canvas.Named("DrawTextRun")) {
            // "DrawTextRun <text> <font> <colour> <x> <y>": keep text and x.
            std::vector<std::string> parts;
            size_t from = 0;
            // The call is split at every space, so parts[1] is the text and parts[4] is x only
            // while neither text nor font contains a space. "Node" drawn at x 26 becomes
            // "Node@26".
            for (size_t at; (at = call.find(' ', from)) != std::string::npos; from = at + 1)
                parts.push_back(call.substr(from, at - from));
            parts.push_back(call.substr(from));
            texts.push_back(parts[1] + "@" + parts[4]);
        }
        return texts;
    }

    // Members are destroyed in reverse order, so the tree goes before the canvas and the host
    // whose addresses it was given.
    TextHost host;
    TRecordingCanvas canvas;
    TextTree tree;
    std::map<std::tuple<int, TColumnIndex, TVSTTextType>, std::string> Texts;
};

const std::string kEllipsis = "\xE2\x80\xA6";

} // namespace

TEST(ArborixStringTreeTest, DefaultTextDependsOnTheOwner) {
    TextFixture parentless(1);
    EXPECT_EQ(parentless.tree.DefaultText(), "Node");
    EXPECT_EQ(parentless.PaintTexts(), (Calls{"Node@26"}));
    TextFixture owned(1, true);
    EXPECT_EQ(owned.tree.DefaultText(), "");
    // An empty text produces no text run at all, not a run with an empty string.
    EXPECT_EQ(owned.PaintTexts(), (Calls{}));
}

// Three columns of 60: the main cell's text starts at 4 (margin) + 18 (root indent) + 4 (text
// margin) = 26 and has 60 - 26 - 4 = 30 pixels, 120 with the next column spanned.
TEST(ArborixStringTreeTest, AutoSpanRunsIntoEmptyNeighboursOnly) {
    // The 84 px do not fit the 30 px of the main cell; four letters and the ellipsis, five
    // characters of 6 px, fill those 30 px exactly. "Y" in the second column starts at 60 + 4 + 4
    // = 68, as only the main column has the indent.
    const std::string text = "ABCDEFGHIJKLMN"; // 84 px
    const struct {
        const char* name;
        bool span;
        std::string column1;
        bool column1RightToLeft;
        Calls drawn;
    } cases[] = {
        {"no span", false, "", false, {"ABCD" + kEllipsis + "@26"}},
        {"span over an empty cell", true, "", false, {text + "@26"}},
        {"stops at a text", true, "Y", false, {"ABCD" + kEllipsis + "@26", "Y@68"}},
        {"stops at right-to-left", true, "", true, {"ABCD" + kEllipsis + "@26"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFixture f(1);
        f.Columns(3, 60);
        // With the default "Node" the cells without an entry would hold text and stop the span; an
        // empty default makes them truly empty.
        f.tree.SetDefaultText("");
        f.Texts[{0, 0, ttNormal}] = text;
        f.Texts[{0, 1, ttNormal}] = c.column1;
        f.UseTexts();
        if (c.column1RightToLeft)
            f.tree.Header().Columns()[1].SetBiDiMode(bdRightToLeft);
        TArborixAutoOptions options = f.tree.TreeOptions.AutoOptions;
        c.span ? options.Include(toAutoSpanColumns) : options.Exclude(toAutoSpanColumns);
        f.tree.SetAutoOptions(options);
        Calls drawn = f.PaintTexts();
        // The right-to-left cell draws its (empty) text nowhere.
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(ArborixStringTreeTest, WithoutColumnsALongTextIsClippedNotShortened) {
    TextFixture f(1);
    // 100 letters of 6 px are 600 px, wider than the 400 px window, yet the whole string must
    // reach the canvas without an ellipsis.
    const std::string text(100, 'W');
    f.Texts[{0, NoColumn, ttNormal}] = text;
    f.UseTexts();
    EXPECT_EQ(f.PaintTexts(), (Calls{text + "@26"}));
}

// One column of 103: text room from 26 to 99 (73 px); "ABCDEFGHIJKLMNOP" is 96 px and its
// shortened form 72 px.
TEST(ArborixStringTreeTest, ShortenedTextsAlignByTheirColumn) {
    // The shortened text is eleven letters and the ellipsis, 12 * 6 = 72 px, so right-justified it
    // starts at 99 - 72 = 27. "ABC" is 18 px: centred it starts at 26 + (73 - 18) / 2 = 53.5,
    // right-justified at 99 - 18 = 81.
    const struct {
        TAlignment alignment;
        std::string text;
        std::string drawn;
    } cases[] = {
        {taCenter, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJK" + kEllipsis + "@26"},
        {taRightJustify, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJK" + kEllipsis + "@27"},
        {taCenter, "ABC", "ABC@53.5"},
        {taRightJustify, "ABC", "ABC@81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::to_string(c.alignment));
        TextFixture f(1);
        f.Columns(1, 103);
        f.tree.Header().Columns()[0].Alignment = c.alignment;
        f.Texts[{0, 0, ttNormal}] = c.text;
        f.UseTexts();
        EXPECT_EQ(f.PaintTexts(), (Calls{c.drawn}));
    }
}

TEST(ArborixStringTreeTest, StaticTextFollowsTheNormalText) {
    // "Main" ends at 26 + 24 = 50; its right text margin and the static text's own margin, 4 px
    // each, put "Extra" at 58. Centred in the room from 26 to 396, "Main" starts at 26 + (370 -
    // 24) / 2 = 199, and the static text is left out, as it is on a multi-line node.
    const struct {
        const char* name;
        bool option;
        TAlignment alignment;
        bool multiline;
        Calls drawn;
    } cases[] = {
        {"shown", true, taLeftJustify, false, {"Main@26", "Extra@58"}},
        {"option off", false, taLeftJustify, false, {"Main@26"}},
        {"centred tree", true, taCenter, false, {"Main@199"}},
        {"multi-line node", true, taLeftJustify, true, {"Main@26"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFixture f(1);
        f.Texts[{0, NoColumn, ttNormal}] = "Main";
        f.Texts[{0, NoColumn, ttStatic}] = "Extra";
        f.UseTexts();
        f.tree.SetAlignment(c.alignment);
        if (c.option)
            f.tree.SetStringOptions({toShowStaticText});
        if (c.multiline)
            f.tree.GetFirst()->NodeStates.Include(vsMultiline);
        EXPECT_EQ(f.PaintTexts(), c.drawn);
    }
}

TEST(ArborixStringTreeTest, WidestCellCountsTheStaticText) {
    // Each call builds its own fixture, so no width cached without the static text can leak into
    // the measurement with it. The results are 54 and 88 px.
    auto widest = [](bool shown) {
        TextFixture f(1);
        f.Columns(1, 100);
        f.Texts[{0, 0, ttNormal}] = "Main";
        f.Texts[{0, 0, ttStatic}] = "Extra";
        f.UseTexts();
        // Measuring happens off the paint canvas: give every character 6 px.
        f.tree.OnMeasureTextWidth = [](auto, auto&, PArborixNode, TColumnIndex,
                                       const std::string& text, int32_t& width) {
            width = int32_t(text.size()) * 6;
        };
        if (shown)
            f.tree.SetStringOptions({toShowStaticText});
        return f.tree.WidestCellWidth(0, false);
    };
    // Indent 18 with the root shown, margin 4, "Main" with both text margins of 4 px ...
    EXPECT_EQ(widest(false), 18 + 4 + 4 * 6 + 8);
    // ... and "Extra" with its one margin.
    EXPECT_EQ(widest(true), 18 + 4 + 4 * 6 + 8 + 5 * 6 + 4);
}

TEST(ArborixStringTreeTest, MainColumnWidthIsCachedUntilTheFontChanges) {
    TextFixture f(2);
    f.Columns(2, 100);
    f.Texts[{0, 0, ttNormal}] = "ABC";
    f.Texts[{0, 1, ttNormal}] = "ABCDE";
    f.UseTexts();
    f.PaintTexts();
    PArborixNode node = f.tree.GetFirst();
    // The cached width is the text plus a 4 px margin on both sides, 26 here. It belongs to the
    // main column: "ABCDE" in the second column would have given 38.
    EXPECT_EQ(f.tree.CachedWidth(node), 3u * 6 + 8);
    f.Texts[{0, 0, ttNormal}] = "ABCDEFG";
    f.PaintTexts();
    // Changing the text behind the tree's back does not drop the cache, so repainting still
    // reports the width of "ABC". Code that changes a text has to invalidate the node.
    EXPECT_EQ(f.tree.CachedWidth(node), 3u * 6 + 8);
    f.tree.FontChanged();
    // Zero stands for "not measured"; the next paint fills it in again, now with 7 * 6 + 8 = 50.
    EXPECT_EQ(f.tree.CachedWidth(node), 0u);
    f.PaintTexts();
    EXPECT_EQ(f.tree.CachedWidth(node), 7u * 6 + 8);
    f.tree.InvalidateNodeRect(node);
    EXPECT_EQ(f.tree.CachedWidth(node), 0u);
}

// Hovering, selecting and focusing change how a row looks but not its size, so they must repaint
// without discarding measurements. Discarding them would call OnMeasureItem again and raise the
// count.
TEST(ArborixStringTreeTest, HoverSelectionAndFocusKeepMeasuredWidthsAndHeights) {
    TextFixture f(3);
    f.Columns(1, 300);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions + TArborixPaintOptions{toHotTrack});
    f.tree.TreeOptions.SelectionOptions.Include(toFullRowSelect);
    f.tree.TreeOptions.MiscOptions.Include(toVariableNodeHeight);
    int measured = 0;
    f.tree.OnMeasureItem = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                               int32_t& height) {
        ++measured;
        height = 20;
    };
    f.Texts[{0, 0, ttNormal}] = "ABC";
    f.Texts[{1, 0, ttNormal}] = "ABCD";
    f.Texts[{2, 0, ttNormal}] = "ABCDE";
    f.UseTexts();
    // Starts the rows afresh under the options and handlers set above; the paint that follows then
    // measures heights and widths.
    f.tree.ReinitializeChildren(nullptr, true);
    f.PaintTexts();
    PArborixNode first = f.tree.GetFirst();
    PArborixNode second = f.tree.GetNext(first);
    ASSERT_TRUE(first->NodeStates.Contains(vsHeightMeasured));
    ASSERT_TRUE(second->NodeStates.Contains(vsHeightMeasured));
    ASSERT_EQ(f.tree.CachedWidth(first), 3u * 6 + 8);
    ASSERT_EQ(f.tree.CachedWidth(second), 4u * 6 + 8);
    const int before = measured;
    // Rows are 20 px high, so y = 10 lies in the first row and y = 30 in the second: the hot node
    // is set, moved and finally cleared by MouseLeave.
    f.tree.MouseMove({20, 10}, {});
    f.tree.MouseMove({20, 30}, {});
    EXPECT_EQ(f.tree.HotNode, second);
    f.tree.MouseLeave();
    f.tree.SetSelected(first, true);
    f.tree.SetFocusedNode(second);
    f.tree.SetFocusedNode(first);
    f.tree.SetSelected(first, false);
    f.PaintTexts();
    EXPECT_EQ(measured, before);
    EXPECT_TRUE(first->NodeStates.Contains(vsHeightMeasured));
    EXPECT_TRUE(second->NodeStates.Contains(vsHeightMeasured));
    EXPECT_EQ(f.tree.CachedWidth(first), 3u * 6 + 8);
    EXPECT_EQ(f.tree.CachedWidth(second), 4u * 6 + 8);
}

// The counterpart to the hover test: these four calls may follow a changed text, so each must drop
// both the cached width and the measured height of the child, whether it names the child, its
// parent or the whole tree.
TEST(ArborixStringTreeTest, RenamedNodeIsMeasuredAgainAfterItsInvalidation) {
    using Invalidation =
        std::function<void(TCustomArborixTree&, PArborixNode parent, PArborixNode child)>;
    const struct {
        const char* name;
        Invalidation invalidate;
    } cases[] = {
        {"row invalidation",
         [](TCustomArborixTree& t, PArborixNode, PArborixNode child) { t.InvalidateNode(child); }},
        {"reinitialise", [](TCustomArborixTree& t, PArborixNode,
                            PArborixNode child) { t.ReinitializeNode(child, false); }},
        {"deep reinitialise of the parent", [](TCustomArborixTree& t, PArborixNode parent,
                                               PArborixNode) { t.ReinitializeNode(parent, true); }},
        {"reinitialise every child", [](TCustomArborixTree& t, PArborixNode,
                                        PArborixNode) { t.ReinitializeChildren(nullptr, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFixture f(1);
        // Widths measured here come from the painting canvas only.
        f.tree.TreeOptions.AutoOptions.Exclude(toAutoScrollOnExpand);
        f.Columns(1, 300);
        // Texts are keyed by node because parent and child both have sibling index 0 and could not
        // be told apart by it.
        std::map<PArborixNode, std::string> texts;
        f.tree.OnGetText = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex,
                               TVSTTextType type, std::string& text) {
            if (type == ttNormal)
                text = texts[node];
        };
        PArborixNode parent = f.tree.GetFirst();
        texts[parent] = "AB";
        PArborixNode child = f.tree.AddChild(parent);
        texts[child] = "ABC";
        // The child is painted, and so measured, only while its parent is expanded.
        f.tree.SetExpanded(parent, true);
        f.PaintTexts();
        ASSERT_EQ(f.tree.CachedWidth(child), 3u * 6 + 8);
        ASSERT_TRUE(child->NodeStates.Contains(vsHeightMeasured));
        texts[child] = "ABCDEFGH";
        c.invalidate(f.tree, parent, child);
        // Checked before the next paint, which would measure again and hide whether the call
        // itself dropped the old values.
        EXPECT_EQ(f.tree.CachedWidth(child), 0u);
        EXPECT_FALSE(child->NodeStates.Contains(vsHeightMeasured));
        f.PaintTexts();
        EXPECT_EQ(f.tree.CachedWidth(child), 8u * 6 + 8);
        // The text rectangle has to follow the new width too: 8 * 6 + 8 = 56 px instead of the old
        // 26.
        const TArborixRect text = f.tree.NodeDisplayRect(child, 0, true, true);
        EXPECT_EQ(text.Right - text.Left, 8 * 6 + 8);
    }
}

TEST(ArborixStringTreeTest, SelectionComesBackByTextAfterClear) {
    std::vector<std::string> names = {"alpha", "Beta", "gamma", "delta"};
    TextFixture f(0);
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions +
                               TArborixSelectionOptions{toRestoreSelection, toMultiSelect});
    // The handler holds names by reference, so replacing the list below changes what later nodes
    // are called. The modulo keeps the index inside the list.
    f.tree.OnGetText = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex, TVSTTextType,
                           std::string& text) { text = names[node->SiblingIndex % names.size()]; };
    for (int i = 0; i < 4; ++i)
        f.tree.AppendChild(nullptr);
    // Selects "Beta" and "delta"; the tree records both texts, and that record has to outlive
    // Clear, which empties the selection itself.
    f.tree.SetSelected(f.tree.GetFirst()->NextSibling, true);
    f.tree.SetSelected(f.tree.GetLast(), true);
    EXPECT_EQ(f.tree.RestoreListSize(), 2u);
    f.tree.Clear();
    EXPECT_EQ(f.tree.SelectedNodeCount(), 0u);
    // "delta" moves from the last place to the first and "BETA" differs in case, so a match by
    // position or by exact case would fail. "alpha" was not selected before and must stay
    // unselected.
    names = {"delta", "BETA", "omega", "alpha"};
    for (int i = 0; i < 4; ++i)
        f.tree.AppendChild(nullptr);
    std::vector<uint32_t> selected;
    for (PArborixNode run = f.tree.GetFirstSelected(); run; run = f.tree.GetNextSelected(run))
        selected.push_back(run->SiblingIndex);
    EXPECT_EQ(selected, (std::vector<uint32_t>{0, 1}));
}

TEST(ArborixStringTreeTest, DoubleClickOnTheCheckBoxRaisesNoNodeDoubleClick) {
    TextFixture f(1);
    int raised = 0;
    f.tree.OnNodeDblClick = [&](TBaseArborixTree*, const THitInfo&) { ++raised; };
    THitInfo hit;
    hit.Node = f.tree.GetFirst();
    // hiOnItem is in both position sets, so the check box alone decides whether the event is
    // suppressed.
    hit.Positions = {hiOnItem, hiOnItemCheckbox};
    f.tree.NotifyNodeDblClick(hit);
    EXPECT_EQ(raised, 0);
    hit.Positions = {hiOnItem, hiOnItemLabel};
    f.tree.NotifyNodeDblClick(hit);
    EXPECT_EQ(raised, 1);
}

TEST(ArborixStringTreeTest, CustomDrawSuppressesTheRowButKeepsItForTheRubberBand) {
    TextFixture f(3);
    f.tree.OnBeforeItemPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode node,
                                   const TArborixRect&, bool& customDraw) {
        // Assigned for every row, so rows 0 and 2 are explicitly left to the tree and only the
        // middle one is taken over.
        customDraw = node->SiblingIndex == 1;
    };
    int afterPaints = 0;
    f.tree.OnAfterItemPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                  const TArborixRect&) { ++afterPaints; };
    int cells = 0;
    f.tree.OnBeforeCellPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode node,
                                   TColumnIndex, TArborixCellPaintMode, TArborixRect,
                                   TArborixRect&) {
        EXPECT_NE(node->SiblingIndex, 1u);
        ++cells;
    };
    std::vector<uint32_t> erased;
    f.tree.OnBeforeItemErase = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode node,
                                   const TArborixRect&, TColor&, TItemEraseAction&) {
        erased.push_back(node->SiblingIndex);
    };
    f.tree.SetGridLinesShown(true);
    // The middle row gets no text, cell, erase or after-paint event, so each count below covers
    // two rows.
    EXPECT_EQ(f.PaintTexts(), (Calls{"Node@26", "Node@26"}));
    EXPECT_EQ(afterPaints, 2);
    EXPECT_EQ(cells, 2);
    EXPECT_EQ(erased, (std::vector<uint32_t>{0, 2}));
    // Nothing of the row is drawn, its drop mark included: pointing the drop mark at it
    // changes no call, while the same mark on a drawn row does.
    f.PaintTexts(); // again, without the first pass's surface and font set-up
    // A copy of the complete call list, since every PaintTexts call clears the recorded one.
    // Comparing whole lists also catches stray lines or fills, not just texts.
    const Calls plain = f.canvas.Calls;
    f.tree.LastDropMode = dmAbove;
    f.tree.DropTargetNode = f.tree.GetFirst()->NextSibling;
    f.PaintTexts();
    EXPECT_EQ(f.canvas.Calls, plain);
    f.tree.DropTargetNode = f.tree.GetFirst();
    f.PaintTexts();
    EXPECT_NE(f.canvas.Calls, plain);
    f.tree.DropTargetNode = nullptr;
    // A band over all three rows selects the custom-drawn one too.
    f.tree.SetSelectionOptions(f.tree.TreeOptions.SelectionOptions +
                               TArborixSelectionOptions{toMultiSelect});
    // The band runs from y = 5 in row 0 to y = 55 in row 2. The drag state is set by hand, and the
    // band is updated before it is used to select.
    f.tree.BeginRubberBand({300, 5}, {});
    f.tree.ChangeTreeStates({tsDrawSelecting}, {});
    f.tree.UpdateRubberBand(310, 55);
    EXPECT_TRUE(f.tree.RubberBandSelect(310, 55));
    EXPECT_EQ(f.tree.SelectedNodeCount(), 3u);
}

TEST(ArborixStringTreeTest, IncrementalSearchMatchesPrefixesWithCase) {
    TextFixture f(1);
    f.Texts[{0, NoColumn, ttNormal}] = "Switch-01";
    f.UseTexts();
    TextTree& tree = f.tree;
    PArborixNode node = f.tree.GetFirst();
    // 0 means the text starts with the search string, 1 that it does not. An empty search matches,
    // a part from the middle or a search longer than the text does not, and case counts.
    const struct {
        const char* search;
        int32_t result;
    } cases[] = {{"Sw", 0},    {"Switch-0", 0},   {"Switch-01", 0}, {"", 0},
                 {"sw", 1},    {"SWITCH-0", 1},   {"witch", 1},     {"Switch-012", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(tree.CompareIncrementalSearch(node, c.search), c.result);
    }
    // With a handler its answer replaces the built-in comparison: "witch", rejected above, is now
    // accepted.
    f.tree.OnIncrementalSearch = [](TBaseArborixTree*, PArborixNode, const std::string& text,
                                    int32_t& result) { result = text == "witch" ? 0 : 1; };
    EXPECT_EQ(tree.CompareIncrementalSearch(node, "witch"), 0);
    EXPECT_EQ(tree.CompareIncrementalSearch(node, "sw"), 1);
}

// Breaks greedily at spaces, 6 px a byte as the recording canvas measures.
struct WrappingCanvas : TRecordingCanvas {
    // Reports each line's end as an offset just past its last character, the breaking space
    // included. For the test text at 70 px, "aaaa bbbb" takes 54 px and a third word makes 84, so
    // lines end at 10, 20 and 24. A first word wider than the room is not split, because there is
    // no earlier break to go back to.
    bool BreakLines(const std::string& text, uint64_t, float maxWidth, bool,
                    std::vector<int32_t>& lineEnds) override {
        lineEnds.clear();
        size_t lineStart = 0;
        size_t lastBreak = std::string::npos;
        // The loop runs one step past the last character so that the final word is measured like
        // one followed by a space.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ')
                continue;
            if (float(i - lineStart) * 6 > maxWidth && lastBreak != std::string::npos) {
                lineEnds.push_back(int32_t(lastBreak + 1));
                lineStart = lastBreak + 1;
            }
            lastBreak = i;
        }
        lineEnds.push_back(int32_t(text.size()));
        return true;
    }
};

TEST(ArborixStringTreeTest, MultiLineHeightWrapsInTheColumnsRoom) {
    TextFixture f(1);
    f.Columns(2, 100);
    PArborixNode node = f.tree.GetFirst();
    const std::string text = "aaaa bbbb cccc dddd eeee";
    WrappingCanvas wrapping;
    TGlimraDrawingCanvas canvas;
    canvas.Attach(&wrapping);
    // The same text is measured twice: 24 characters need 144 px, which fit the 400 px without
    // columns but not the main column's 100 - 26 - 4 = 70.
    const int32_t oneLine = f.tree.MultiLineHeight(canvas, node, NoColumn, &text);
    const int32_t wrapped = f.tree.MultiLineHeight(canvas, node, 0, &text);
    // 400 px hold the whole text; the main column's 70 px hold two words a line.
    EXPECT_GT(oneLine, 0);
    // An exact multiple: the wrapped height is three lines with nothing added per cell. The
    // horizontal grid line then adds its one pixel once, not per line.
    EXPECT_EQ(wrapped, 3 * oneLine);
    f.tree.SetPaintOptions(f.tree.TreeOptions.PaintOptions + TArborixPaintOptions{toShowHorzGridLines});
    EXPECT_EQ(f.tree.MultiLineHeight(canvas, node, 0, &text), wrapped + 1);
}

TEST(ArborixStringTreeTest, BeforeCellPaintSeesTheTreeFontAndMovesTheContent) {
    TextFixture f(1);
    f.tree.Font.Name = "Mono";
    std::string family;
    f.tree.OnBeforeCellPaint = [&](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode,
                                   TColumnIndex, TArborixCellPaintMode mode, TArborixRect,
                                   TArborixRect& content) {
        // Read inside the handler, since the point is that the tree's font is already on the
        // canvas when the event is raised.
        family = canvas.Font.Family;
        // Only the painting call moves the content, so the 20 px shift shows up once: 26 + 20 =
        // 46.
        if (mode == cpmPaint)
            content.Left += 20;
    };
    EXPECT_EQ(f.PaintTexts(), (Calls{"Node@46"}));
    EXPECT_EQ(family, "Mono");
}

TEST(ArborixStringTreeTest, CellTextInfoCentresTheTextRectangleOnTheLine) {
    TextFixture f(3);
    f.Columns(2, 150);
    f.UseTexts();
    f.Texts[{1, 1, ttNormal}] = "abc";
    // The style bit is set on the canvas alone; finding fsBold in the returned font shows that
    // CellTextInfo runs this event and carries the result back.
    f.tree.OnPaintText = [](TBaseArborixTree*, TGlimraDrawingCanvas& canvas, PArborixNode,
                            TColumnIndex, TVSTTextType) { canvas.Font.Style |= 1; };
    // Lines of the recording canvas are 16 px high.
    f.tree.MeasuringCanvas().Attach(&f.canvas);
    // The second row is used so that a missing row offset shows: its top is 20, not 0.
    PArborixNode node = f.tree.GetNext(f.tree.GetFirst());
    for (const bool gridLines : {false, true}) {
        SCOPED_TRACE(gridLines ? "with grid lines" : "without grid lines");
        TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
        gridLines ? paint.Include(toShowHorzGridLines) : paint.Exclude(toShowHorzGridLines);
        f.tree.SetPaintOptions(paint);
        TArborixFont font;
        font.Name = "Serif";
        font.Height = -20;
        TArborixRect r;
        EXPECT_EQ(f.tree.CellTextInfo(node, 1, font, r), "abc");
        EXPECT_TRUE(font.Style.Contains(fsBold));
        const TArborixRect text = f.tree.GetDisplayRect(node, 1, true, true);
        EXPECT_EQ(r.Left, text.Left);
        EXPECT_EQ(r.Right, text.Right);
        // The unclipped text rectangle itself is the line centred in the whole row.
        EXPECT_EQ(text.Top, 22);
        EXPECT_EQ(text.Bottom, 38);
        // The row spans 20..40, less the grid line; the line sits in its middle.
        EXPECT_EQ(r.Top, gridLines ? 21 : 22);
        EXPECT_EQ(r.Bottom, gridLines ? 37 : 38);
    }
}

// Fitting a column to its content leaves room for the vertical grid line, which takes the
// cell's last pixel: the widest text is drawn whole with grid lines on and off.
TEST(ArborixStringTreeTest, FitToContentDrawsTheWidestTextWholeWithAndWithoutGridLines) {
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid lines" : "no grid lines");
        TextFixture f(2);
        // 30 px is too narrow for any of the longer texts, so whole texts can only come from the
        // fitting below.
        f.Columns(2, 30);
        f.Texts[{0, 0, ttNormal}] = "Maintext";
        f.Texts[{1, 0, ttNormal}] = "Widermaintext";
        f.Texts[{0, 1, ttNormal}] = "Second";
        f.Texts[{1, 1, ttNormal}] = "Sec";
        f.UseTexts();
        // Fitting measures away from the paint canvas; 6 px a character makes both agree,
        // otherwise the fitted width would say nothing about the drawing.
        f.tree.OnMeasureTextWidth = [](auto, auto&, PArborixNode, TColumnIndex,
                                       const std::string& text, int32_t& width) {
            width = int32_t(text.size()) * 6;
        };
        TArborixPaintOptions paint = f.tree.TreeOptions.PaintOptions;
        if (grid)
            paint.Include(toShowVertGridLines);
        f.tree.SetPaintOptions(paint);
        std::vector<std::string> asked;
        f.tree.OnAfterGetMaxColumnWidth = [&](TCustomArborixTree*, TColumnIndex column,
                                              int32_t& width) {
            asked.push_back(std::to_string(column) + ":" + std::to_string(width));
        };
        f.tree.Header().FitColumnsToContent(smaNoColumn, 0, -1);
        const int32_t base = 18 + 4 + 13 * 6 + 8; // indent, margin, text, text margins
        EXPECT_EQ(f.tree.Header().Columns()[0].Width(), base + (grid ? 1 : 0));
        // The event already receives the width with the grid pixel in it, 108 or 109 for the main
        // column. The second column has no indent, so "Second" needs 4 + 36 + 8 = 48, or 49.
        EXPECT_EQ(asked, (std::vector<std::string>{
                             "0:" + std::to_string(base + (grid ? 1 : 0)),
                             "1:" + std::to_string(4 + 6 * 6 + 8 + (grid ? 1 : 0))}));
        Calls drawn;
        for (const std::string& text : f.PaintTexts())
            drawn.push_back(text.substr(0, text.find('@')));
        // Positions are cut off and the texts sorted because only their completeness matters here;
        // a shortened one would carry an ellipsis and differ.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (Calls{"Maintext", "Sec", "Second", "Widermaintext"}));
    }
}

TEST(ArborixStringTreeTest, AfterGetMaxColumnWidthHasTheLastWord) {
    TextFixture f(1);
    f.Columns(1, 30);
    // The handler overwrites the computed width, and the column must take 77 as it stands, with
    // nothing added or limited afterwards.
    f.tree.OnAfterGetMaxColumnWidth = [](TCustomArborixTree*, TColumnIndex, int32_t& width) {
        width = 77;
    };
    f.tree.Header().FitColumnsToContent(smaNoColumn, 0, -1);
    EXPECT_EQ(f.tree.Header().Columns()[0].Width(), 77);
}
