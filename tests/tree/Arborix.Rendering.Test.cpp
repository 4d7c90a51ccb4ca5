// The tree's glyphs, colour adaptors and row decorations drawn on the recording canvas.
#include "Arborix.Decorations.h"
#include "Arborix.Painting.h"
#include "Arborix.Rendering.h"
#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// The canvas records each call as a line of text, and the facade, once attached, forwards drawing
// to it. The facade holds the canvas's address, so canvas must stay declared first: members are
// destroyed in reverse order, and the canvas then outlives the facade. Tests build a new Drawing
// per case so that one case's calls never show up in the next.
struct Drawing {
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    TTreeRenderer renderer;
    Drawing() { facade.Attach(&canvas); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(ArborixRenderingTest, WindowDarknessFollowsTheWindowColour) {
    // TColor keeps red in the low byte, so 0x0000FF is pure red. The greys pin the threshold
    // between 127 (dark) and 128 (not dark). Red counts as dark and green does not, although a
    // plain average would give 85 for both, so the channels cannot carry equal weight.
    const struct {
        TColor color;
        bool dark;
    } cases[] = {{0xFFFFFF, false}, {0x1E1E1E, true}, {0x808080, false},
                 {0x7F7F7F, true},  {0x0000FF, true}, {0x00FF00, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(Arborix::Rendering::IsWindowDark(c.color), c.dark);
    }
}

TEST(ArborixRenderingTest, CheckGlyphsOutsideTheRangeDrawNothing) {
    // -1 matters most here, because CheckGlyphIndex returns it for a node without a check box and
    // callers may pass it straight on. The whole call list must be empty, so the range test has to
    // come before the canvas state is saved.
    for (int32_t index : {0, 25, -1}) {
        SCOPED_TRACE(index);
        Drawing d;
        d.renderer.DrawCheckGlyph(d.facade, {0, 0, 16, 16}, index);
        EXPECT_TRUE(d.canvas.Calls.empty());
    }
    // The rectangles have, in turn, no width, no height (top and bottom both 5) and a right edge
    // left of the left one. Glyph 13 is a valid index, so it is the rectangle alone that stops the
    // drawing, and it must do so before the first canvas call.
    for (const TArborixRect& rect :
         {TArborixRect{0, 0, 0, 16}, TArborixRect{5, 5, 16, 5}, TArborixRect{10, 0, 0, 16}}) {
        Drawing d;
        d.renderer.DrawCheckGlyph(d.facade, rect, 13);
        d.renderer.DrawExpandButton(d.facade, rect, true, true);
        d.renderer.DrawSortGlyph(d.facade, rect, false);
        d.renderer.DrawColumnDropMark(d.facade, rect, true);
        d.renderer.DrawNodeDropMark(d.facade, rect, true, TGlimraWebColor::Black());
        EXPECT_TRUE(d.canvas.Calls.empty());
    }
}

TEST(ArborixRenderingTest, CheckGlyphsUseTheirStateColours) {
    // Each list holds the complete set of calls of one kind, so the empty mark of index 18 asserts
    // that a mixed box draws no tick. Colours are written as RRGGBBAA: the final 80 is alpha 128,
    // and the disabled glyphs apply it to fill, border and tick alike.
    const struct {
        int32_t index;
        bool dark;
        Calls fill, stroke, mark;
    } cases[] = {
        // Pressed check box, ticked.
        {15,
         false,
         {"FillRoundedRect 2 2 12 12 3.2 #F0F0F0FF"},
         {"StrokePath #969696FF 1"},
         {"DrawPolyline 4.8 7.84 7.2 10.24 11.04 5.92 #2C2C2CFF 1.77778"}},
        // Disabled check box, ticked, at half alpha.
        {16,
         false,
         {"FillRoundedRect 2 2 12 12 3.2 #E0E0E080"},
         {"StrokePath #C0C0C080 1"},
         {"DrawPolyline 4.8 7.84 7.2 10.24 11.04 5.92 #A0A0A080 1.77778"}},
        {16,
         true,
         {"FillRoundedRect 2 2 12 12 3.2 #BEBEBE80"},
         {"StrokePath #96969680 1"},
         {"DrawPolyline 4.8 7.84 7.2 10.24 11.04 5.92 #78787880 1.77778"}},
        // Hot mixed box: a dash.
        {18, false, {"FillRoundedRect 2 2 12 12 3.2 #FFFFFFFF"}, {"StrokePath #A0A0A0FF 1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.dark ? " dark" : ""));
        Drawing d;
        d.renderer.DarkMode = c.dark;
        d.renderer.DrawCheckGlyph(d.facade, {0, 0, 16, 16}, c.index);
        EXPECT_EQ(d.canvas.Named("FillRoundedRect"), c.fill);
        EXPECT_EQ(d.canvas.Named("StrokePath"), c.stroke);
        EXPECT_EQ(d.canvas.Named("DrawPolyline"), c.mark);
        // The save must be the very first call and the restore the very last, otherwise part of
        // the glyph's canvas state would leak into whatever is drawn next.
        EXPECT_EQ(d.canvas.Calls.front(), "SaveState");
        EXPECT_EQ(d.canvas.Calls.back(), "RestoreState");
    }
    // The case table has no column for DrawLine, so the dash of index 18 is checked here. It runs
    // from 4.48 to 11.52, which is 3.52 to either side of the centre at 8.
    Drawing d;
    d.renderer.DrawCheckGlyph(d.facade, {0, 0, 16, 16}, 18);
    EXPECT_EQ(d.canvas.Named("DrawLine"), (Calls{"DrawLine 4.48 8 11.52 8 #000000FF 1.6 0"}));
    // A checked radio button: ring and dot.
    Drawing radio;
    // Index 6 is the enabled, hot, checked radio button. The fills are compared in call order: the
    // 13 px disc has to come before the 8 px dot, or it would cover it. Both are centred on 8, as
    // 1.5 + 6.5 and 4 + 4.
    radio.renderer.DrawCheckGlyph(radio.facade, {0, 0, 16, 16}, 6);
    EXPECT_EQ(radio.canvas.Named("FillEllipse"),
              (Calls{"FillEllipse 1.5 1.5 13 13 #FFFFFFFF", "FillEllipse 4 4 8 8 #000000FF"}));
    EXPECT_EQ(radio.canvas.Named("DrawEllipse"), (Calls{"DrawEllipse 1.5 1.5 13 13 #A0A0A0FF 1"}));
}

// The base of the triangle runs from 0.5 to 10.5 in the 11 px width, with the tip midway at 5.5.
// Vertically it is centred in the 9 px height, since 1.92857 + 7.07143 = 9. Descending swaps the
// two heights, which turns the tip downwards.
TEST(ArborixRenderingTest, SortGlyphSpansItsRectangle) {
    const struct {
        bool descending, dark;
        Calls path;
    } cases[] = {
        {false,
         false,
         {"MoveTo 5.5 1.92857", "LineTo 0.5 7.07143", "LineTo 10.5 7.07143",
          "FillPath #808080FF 0"}},
        {true,
         true,
         {"MoveTo 5.5 7.07143", "LineTo 0.5 1.92857", "LineTo 10.5 1.92857",
          "FillPath #B4B4B4FF 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descending);
        Drawing d;
        d.renderer.DarkMode = c.dark;
        d.renderer.DrawSortGlyph(d.facade, {0, 0, 11, 9}, c.descending);
        Calls path;
        // Named picks out one kind of call, which would lose the order between MoveTo, LineTo and
        // FillPath. Filtering the full list keeps that order, so the fill is proved to follow the
        // outline.
        for (const std::string& call : d.canvas.Calls)
            if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0 ||
                call.rfind("FillPath", 0) == 0)
                path.push_back(call);
        EXPECT_EQ(path, c.path);
    }
}

TEST(ArborixRenderingTest, ExpandButtonsUseTheCentredSquare) {
    Drawing d;
    // In a 9 by 17 rectangle the square takes the shorter side, 9, and starts at y = (17 - 9) / 2
    // = 4, so its centre is (4.5, 8.5). The horizontal and vertical strokes cross there and form
    // the plus sign of a collapsed node. An expanded node must record the horizontal stroke alone.
    d.renderer.DrawExpandButton(d.facade, {0, 0, 9, 17}, false, false);
    EXPECT_EQ(d.canvas.Named("FillRoundedRect"),
              (Calls{"FillRoundedRect 0.692308 4.69231 7.61538 7.61538 1.38462 #F0F0F0FF"}));
    EXPECT_EQ(d.canvas.Named("StrokePath"), (Calls{"StrokePath #ADADADFF 1"}));
    EXPECT_EQ(d.canvas.Named("DrawLine"),
              (Calls{"DrawLine 3 8.5 6 8.5 #000000FF 1 0", "DrawLine 4.5 7 4.5 10 #000000FF 1 0"}));
    // Expanded and hot in the dark palette: a minus sign, blue border.
    Drawing hot;
    hot.renderer.DarkMode = true;
    hot.renderer.DrawExpandButton(hot.facade, {0, 0, 9, 17}, true, true);
    EXPECT_EQ(hot.canvas.Named("StrokePath"), (Calls{"StrokePath #0078D7FF 1"}));
    EXPECT_EQ(hot.canvas.Named("DrawLine"), (Calls{"DrawLine 3 8.5 6 8.5 #FFFFFFFF 1 0"}));
    // Triangles, pointing right when collapsed.
    Drawing triangle;
    // Style 1 replaces the boxed plus and minus with a filled triangle. Its tip is the LineTo at
    // (14, 8), halfway down the right side; the starting corner is a MoveTo and so is not in the
    // list compared below.
    triangle.renderer.ButtonStyle = 1;
    triangle.renderer.DrawExpandButton(triangle.facade, {0, 0, 16, 16}, false, false);
    EXPECT_EQ(triangle.canvas.Named("LineTo"), (Calls{"LineTo 2 14", "LineTo 14 8"}));
    EXPECT_EQ(triangle.canvas.Named("FillPath"), (Calls{"FillPath #404040FF 0"}));
    // The facade's pen and brush come back as they were.
    EXPECT_EQ(triangle.facade.Pen.Style, 0);
    EXPECT_EQ(triangle.facade.Brush.Style, 0);
}

TEST(ArborixRenderingTest, DropMarks) {
    Drawing d;
    // With false the mark lies along the bottom edge, y = 30. Its middle is a bar 2 px high, up to
    // y = 28, and over the outer 6 px at each side it rises to y = 24.
    d.renderer.DrawNodeDropMark(d.facade, {0, 10, 40, 30}, false, TGlimraWebColor::Create(1, 2, 3));
    EXPECT_EQ(d.canvas.Named("LineTo"), (Calls{"LineTo 40 30", "LineTo 40 24", "LineTo 34 28",
                                               "LineTo 6 28", "LineTo 0 24"}));
    EXPECT_EQ(d.canvas.Named("FillPath"), (Calls{"FillPath #010203FF 0"}));
    Drawing column;
    column.renderer.DrawColumnDropMark(column.facade, {0, 0, 24, 24}, true);
    EXPECT_EQ(column.canvas.Named("FillRoundedRect"),
              (Calls{"FillRoundedRect 2 2 20 20 4 #F0F0F0DC"}));
    EXPECT_EQ(column.canvas.Named("StrokePath"), (Calls{"StrokePath #0078D7FF 2"}));
}

// Rows are TCheckState values 0 to 5, so the table depends on the order of that enum. Glyphs come
// in groups of four: cold, hot, pressed, disabled. Groups start at 1 and 5 for radio buttons and
// at 9 and 13 for check boxes, unticked then ticked; the mixed group at 17 serves both types. Hot
// changes nothing for a disabled or pressed glyph.
TEST(ArborixRenderingTest, CheckGlyphIndexTable) {
    // Per state: check box disabled cold, disabled hot, enabled cold, enabled hot; then radio.
    const int32_t table[6][8] = {
        {12, 12, 9, 10, 4, 4, 1, 2},      {12, 12, 11, 11, 4, 4, 3, 3},
        {16, 16, 13, 14, 8, 8, 5, 6},     {16, 16, 15, 15, 8, 8, 7, 7},
        {20, 20, 17, 18, 20, 20, 17, 18}, {20, 20, 19, 19, 20, 20, 19, 19},
    };
    for (int state = 0; state < 6; ++state)
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(std::to_string(state) + "/" + std::to_string(column));
            const TCheckType type = column < 4 ? ctCheckBox : ctRadioButton;
            // The column number encodes the flags: bit 0 is hot, bit 1 enabled and bit 2 the radio
            // type. Column 3 is thus an enabled, hot check box, and in row 2 it expects glyph 14.
            const bool enabled = column % 4 >= 2, hot = column % 2 == 1;
            EXPECT_EQ(Arborix::Decorations::CheckGlyphIndex(type, TCheckState(state), enabled, hot),
                      table[state][column]);
            if (type == ctCheckBox) {
                EXPECT_EQ(Arborix::Decorations::CheckGlyphIndex(ctTriStateCheckBox,
                                                                TCheckState(state), enabled, hot),
                          table[state][column]);
            }
            EXPECT_EQ(
                Arborix::Decorations::CheckGlyphIndex(ctNone, TCheckState(state), enabled, hot),
                -1);
        }
}

TEST(ArborixRenderingTest, ExpandButtonSizeIsOdd) {
    // The size is 13 px at 96 ppi, scaled and then brought down to an odd number, which leaves a
    // middle pixel for the strokes of the plus sign. At 120 ppi, 13 * 120 / 96 = 16.25 becomes 16
    // and then 15; at 192 ppi, 26 becomes 25.
    const struct {
        int32_t ppi, size;
    } cases[] = {{96, 13}, {104, 13}, {120, 15}, {192, 25}, {144, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        TFakeArborixHost host;
        host.Ppi = c.ppi;
        TBaseArborixTree tree;
        tree.SetHost(&host);
        EXPECT_EQ(Arborix::Decorations::ExpandButtonSize(tree), c.size);
        // The tree was given the address of a host that lives only for this pass, so it is
        // detached while both objects still exist.
        tree.SetHost(nullptr);
    }
}

TEST(ArborixRenderingTest, PaintingAdaptors) {
    TFakeArborixHost host; // knows no system colour
    EXPECT_TRUE(TGlimraWebColor::Equal(Arborix::Painting::ColorToWebColor(0x0080FF, 200, &host),
                                       TGlimraWebColor::Create(255, 128, 0, 200)));
    Drawing d;
    // Pen and brush start with a style other than 0, so the helpers have to set the style they
    // need and put the old one back, which is checked after the calls.
    d.facade.Pen.Style = 1;
    d.facade.Brush.Style = 1;
    d.facade.Brush.Color = TGlimraWebColor::Create(5, 6, 7);
    // Right and bottom are exclusive: {1, 2, 11, 22} fills 10 by 20. Frames run through pixel
    // centres, from 1.5 to 10.5, so a 1 px line stays inside the rectangle. A dotted frame is
    // drawn as four lines and a solid one as a rectangle. The empty rectangle is still drawn, with
    // its size held at 0 instead of becoming -1.
    Arborix::Painting::FillRect(d.facade, {1, 2, 11, 22});
    Arborix::Painting::FrameRect(d.facade, {1, 2, 11, 22}, TGlimraWebColor::Black(), true);
    Arborix::Painting::FrameRect(d.facade, {1, 2, 1, 2}, TGlimraWebColor::Black(), false);
    EXPECT_EQ(d.canvas.Calls,
              (Calls{"FillRect 1 2 10 20 #050607FF", "DrawLine 1.5 2.5 10.5 2.5 #000000FF 1 2",
                     "DrawLine 10.5 2.5 10.5 21.5 #000000FF 1 2",
                     "DrawLine 10.5 21.5 1.5 21.5 #000000FF 1 2",
                     "DrawLine 1.5 21.5 1.5 2.5 #000000FF 1 2",
                     "DrawRectangle 1.5 2.5 0 0 #000000FF 1"}));
    EXPECT_EQ(d.facade.Pen.Style, 1);
    EXPECT_EQ(d.facade.Brush.Style, 1);
    TGlimraTextStyle style;
    // Clip is cleared first so that the true found below can only come from InitTextStyle.
    style.Clip = false;
    Arborix::Painting::InitTextStyle(style, 2, true, false);
    EXPECT_EQ(style.HorzAlign, 2);
    EXPECT_TRUE(style.RightToLeft && !style.WordWrap && style.EndEllipsis && style.Clip);
    EXPECT_EQ(style.VertAlign, 5);
    // 7 is not a usable horizontal alignment and falls back to 0.
    Arborix::Painting::InitTextStyle(style, 7, false, true);
    EXPECT_EQ(style.HorzAlign, 0);
}

namespace {

// A small tree whose nodes cover the sibling positions that matter: a and b are top-level, a0 and
// a1 are children of a, and a00 is the only child of a0. The pointers are cached, so they hold
// only while the node counts stay as they are. ToggleExpansion flips the state, so it is called
// once per parent, after its children exist.
struct LineTree {
    TBaseArborixTree tree;
    PArborixNode a, b, a0, a1, a00;
    LineTree() {
        tree.TreeOptions.AutoOptions.Exclude(toAutoSort);
        tree.SetRootNodeCount(2);
        a = tree.RootNode()->FirstChild;
        b = a->NextSibling;
        tree.SetChildCount(a, 2);
        a0 = a->FirstChild;
        a1 = a->LastChild;
        tree.SetChildCount(a0, 1);
        a00 = a0->FirstChild;
        tree.ToggleExpansion(a);
        tree.ToggleExpansion(a0);
    }
    // Gives the line image as text, one digit per indent column from the outermost level inwards.
    // This works because the line types used here have values below 10.
    std::string lines(PArborixNode node) {
        TLineImage image;
        Arborix::Decorations::BuildLineImage(tree, node, image);
        std::string out;
        for (TTreeLineType type : image)
            out += char('0' + type);
        return out;
    }
};

} // namespace

TEST(ArborixRenderingTest, LineImagesFollowTheSiblings) {
    // Digits are the line types: 0 none, 1 down-right, 2 through, 3 through-right, 4 right,
    // 5 up-right.
    const struct {
        const char* name;
        TArborixPaintOptions options;
        const char *a, *b, *a0, *a1, *a00;
    } cases[] = {
        {"root lines",
         {toShowRoot, toShowRootTreeLines, toShowTreeLines},
         "1",
         "5",
         "23",
         "25",
         "225"},
        {"no root lines", {toShowRoot, toShowTreeLines}, "0", "0", "03", "05", "025"},
        {"no root", {toShowTreeLines, toShowRootTreeLines}, "", "", "3", "5", "25"},
        {"no lines", {toShowRoot, toShowRootTreeLines}, "0", "0", "00", "00", "000"},
        {"children above",
         {toShowRoot, toShowTreeLines, toChildrenAbove},
         "1",
         "5",
         "01",
         "03",
         "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineTree t;
        t.tree.TreeOptions.PaintOptions = c.options;
        EXPECT_EQ(t.lines(t.a), c.a);
        EXPECT_EQ(t.lines(t.b), c.b);
        EXPECT_EQ(t.lines(t.a0), c.a0);
        EXPECT_EQ(t.lines(t.a1), c.a1);
        EXPECT_EQ(t.lines(t.a00), c.a00);
    }
    // A top-level node alone is both first and last.
    LineTree single;
    single.tree.TreeOptions.PaintOptions = {toShowRoot, toShowRootTreeLines, toShowTreeLines};
    single.tree.SetRootNodeCount(1);
    // The node is read from the root again, because lowering the root count removes a node and the
    // cached pointers can no longer be relied on.
    EXPECT_EQ(single.lines(single.tree.RootNode()->FirstChild), "4");
    // The select level counts selected ancestors, not the node.
    LineTree selected;
    selected.a->NodeStates.Include(vsSelected);
    selected.a0->NodeStates.Include(vsSelected);
    selected.a00->NodeStates.Include(vsSelected);
    TLineImage image;
    // All three nodes on the path are selected, so counting the node itself would give 3; a and a0
    // give the expected 2.
    EXPECT_EQ(Arborix::Decorations::BuildLineImage(selected.tree, selected.a00, image), 2);
}

// What a column becomes depends on its right-hand neighbour as well as its own type. lnThrough
// stays an edge next to another lnThrough but turns into a corner next to a final lnUpRight. A
// final lnThroughRight closes the band with a corner when the node is collapsed and stays an edge
// when it is expanded, as the band then continues around the children.
TEST(ArborixRenderingTest, BandImagesTurnLinesIntoEdgesAndCorners) {
    const struct {
        TLineImage in;
        bool expanded;
        TLineImage out;
    } cases[] = {
        {{lnThrough, lnThrough, lnUpRight}, false, {lnBandEdge, lnBandCorner, lnBandCorner}},
        {{lnNone, lnNone, lnUpRight}, false, {lnBandCorner, lnBandCorner, lnBandCorner}},
        {{lnThrough, lnThroughRight}, false, {lnBandEdge, lnBandCorner}},
        {{lnNone, lnThrough}, false, {lnBandEdge, lnBandEdge}},
        {{lnNone, lnThroughRight}, true, {lnBandEdge, lnBandEdge}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Arborix::Decorations::BandLineImage(cases[i].in, cases[i].expanded),
                  cases[i].out);
    }
}

TEST(ArborixRenderingTest, LineStepsDrawDottedThroughPixelCentres) {
    // The step covers x 0 to 18 and y 0 to 18, with the horizontal stroke at height 8. Half a
    // pixel is added across each line, giving x = 9.5 and y = 8.5, so that a 1 px line fills one
    // row of pixels instead of straddling two. Right to left, the horizontal half runs from 0 to 9
    // and the band edge moves from 0.5 to 17.5.
    const struct {
        TTreeLineType type;
        bool rightToLeft;
        Calls lines;
    } cases[] = {
        {lnNone, false, {}},
        {lnDownRight,
         false,
         {"DrawLine 9.5 8 9.5 18 #FF0000FF 1 2", "DrawLine 9 8.5 18 8.5 #FF0000FF 1 2"}},
        {lnDownRight,
         true,
         {"DrawLine 9.5 8 9.5 18 #FF0000FF 1 2", "DrawLine 0 8.5 9 8.5 #FF0000FF 1 2"}},
        {lnThrough, false, {"DrawLine 9.5 0 9.5 18 #FF0000FF 1 2"}},
        {lnRight, false, {"DrawLine 9 8.5 18 8.5 #FF0000FF 1 2"}},
        {lnUpRight,
         false,
         {"DrawLine 9.5 0 9.5 8 #FF0000FF 1 2", "DrawLine 9 8.5 18 8.5 #FF0000FF 1 2"}},
        {lnBandEdge, false, {"DrawLine 0.5 0 0.5 18 #FF0000FF 1 2"}},
        {lnBandCorner,
         true,
         {"DrawLine 17.5 0 17.5 18 #FF0000FF 1 2", "DrawLine 0 18.5 18 18.5 #FF0000FF 1 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.rightToLeft ? " rtl" : ""));
        Drawing d;
        // Lines take the facade's font colour, so a distinctive red proves where the colour comes
        // from.
        d.facade.Font.Color = TGlimraWebColor::Create(255, 0, 0);
        Arborix::Decorations::DrawLineStep(d.facade, c.type, 0, 18, 0, 18, 8, c.rightToLeft);
        EXPECT_EQ(d.canvas.Calls, c.lines);
        EXPECT_EQ(d.facade.Pen.Style, 0);
    }
}

TEST(ArborixRenderingTest, NodeAlignmentAndImagePlaces) {
    // From the bottom gives 18 - 4 = 14, from the top gives 4 itself, and proportional reads Align
    // as a percentage: 50 of 30 is 15, and 33 of 19 is 6.27, cut to 6. In each case the 9 px
    // button starts 5 px above the alignment line. That can be negative, as 4 - 5 = -1 shows, and
    // is not clamped.
    const struct {
        const char* name;
        TArborixNodeAlignment mode;
        uint16_t height;
        uint8_t align;
        bool images, stateImages, buttons;
        int32_t alignment, buttonY;
    } cases[] = {
        {"from bottom", naFromBottom, 18, 4, false, false, true, 14, 9},
        {"from top", naFromTop, 18, 4, false, false, true, 4, -1},
        {"proportional, images", naProportional, 18, 50, true, true, true, 9, 4},
        {"proportional, state images", naProportional, 30, 50, false, true, true, 15, 10},
        {"proportional, button", naProportional, 18, 50, false, false, true, 9, 4},
        {"proportional, rounded", naProportional, 19, 33, false, false, false, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TArborixNode node{};
        node.NodeHeight = c.height;
        node.Align = c.align;
        // Images 16 px, state images 12 px, a 9 px button.
        const TNodeAlignment result = Arborix::Decorations::ComputeNodeAlignment(
            c.mode, node, c.images, 16, c.stateImages, 12, c.buttons, 9);
        EXPECT_EQ(result.Alignment, c.alignment);
        EXPECT_EQ(result.ButtonY, c.buttonY);
    }
    // Check box, state image and normal image line up 2 px apart from the content edge.
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft);
        // PlaceImage also shrinks the content rectangle, by the image width plus 2, so the order
        // of the three calls decides the layout. Left to right the left edge moves 10, 28, 42, 60;
        // right to left the right edge moves 200, 182, 168, 150. Images are centred on the
        // alignment line, so the 12 px one sits at 100 + 9 - 6 = 103.
        TArborixRect content{10, 100, 200, 118};
        TArborixPoint check, state, normal;
        Arborix::Decorations::PlaceImage(16, 16, rightToLeft, 9, content, check);
        Arborix::Decorations::PlaceImage(12, 12, rightToLeft, 9, content, state);
        Arborix::Decorations::PlaceImage(16, 16, rightToLeft, 9, content, normal);
        const TArborixPoint expected[3] = {
            rightToLeft ? TArborixPoint{184, 101} : TArborixPoint{10, 101},
            rightToLeft ? TArborixPoint{170, 103} : TArborixPoint{28, 103},
            rightToLeft ? TArborixPoint{152, 101} : TArborixPoint{42, 101}};
        const TArborixPoint got[3] = {check, state, normal};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].X, expected[i].X);
            EXPECT_EQ(got[i].Y, expected[i].Y);
        }
        EXPECT_EQ(rightToLeft ? content.Right : content.Left, rightToLeft ? 150 : 60);
    }
}

TEST(ArborixRenderingTest, CheckBoxPaletteFollowsTheCheckImageKind) {
    // A light or dark kind overrides the renderer's own mode, while ckSystem follows it. The
    // override must last for this one glyph only, so DarkMode is compared with its starting value
    // afterwards.
    const struct {
        TCheckImageKind kind;
        bool rendererDark;
        const char* fill;
    } cases[] = {
        {ckLight, true, "FillRoundedRect 12 22 12 12 3.2 #FFFFFFFF"},
        {ckDark, false, "FillRoundedRect 12 22 12 12 3.2 #DCDCDCFF"},
        {ckSystem, true, "FillRoundedRect 12 22 12 12 3.2 #DCDCDCFF"},
        {ckSystem, false, "FillRoundedRect 12 22 12 12 3.2 #FFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.rendererDark ? " dark" : ""));
        Drawing d;
        d.renderer.DarkMode = c.rendererDark;
        Arborix::Decorations::PaintCheckBox(d.renderer, d.facade, c.kind, 9, {10, 20}, 16);
        EXPECT_EQ(d.canvas.Named("FillRoundedRect"), (Calls{c.fill}));
        EXPECT_EQ(d.renderer.DarkMode, c.rendererDark);
    }
}

TEST(ArborixRenderingTest, ExpandButtonSitsFromTheLeadingEdge) {
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft);
        Drawing d;
        // The offset 5 is measured from the left edge, 100 + 5 = 105, or from the right edge when
        // right to left, where the button's own width comes off as well: 300 - 5 - 9 = 286. The
        // vertical place, 40 + 4 = 44, is the same both ways.
        Arborix::Decorations::PaintExpandButton(d.renderer, d.facade, {100, 40, 300, 58}, 5, 4, 9,
                                                rightToLeft, false, false);
        EXPECT_EQ(d.canvas.Named("PushClipRect"),
                  (Calls{rightToLeft ? "PushClipRect 286 44 9 9" : "PushClipRect 105 44 9 9"}));
    }
}
