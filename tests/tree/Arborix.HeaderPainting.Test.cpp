// Header cell layout, background and caption on the recording canvas.
#include "Arborix.HeaderPainting.h"
#include "ArborixHeaderTestSupport.h"
#include "ArborixTestSupport.h"

#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

// Resolves the system colours the header uses to fixed values.
class TPaletteHost : public TFakeArborixHost {
public:
    // Values are 0xBBGGRR while the canvas records #RRGGBBAA, so the highlight 0xD77800 shows up
    // in the expectations as 0078D7. A colour that is not listed gives nullopt, so a test that
    // needs another system colour must add it here.
    std::optional<int32_t> SystemColor(int32_t color) const override {
        switch (color) {
        case clHighlight:
            return 0xD77800; // (0, 120, 215)
        case clBtnFace:
            return 0xF0F0F0;
        case clSystemColorTag | 16: // button shadow
            return 0xA0A0A0;
        case clGrayText:
            return 0x6D6D6D;
        default:
            return std::nullopt;
        }
    }
};

// One column, 100 px wide, for layout without painting. The canvas is declared before the facade
// that is attached to it, so it is constructed first and destroyed last.
struct HeaderCell {
    THeaderFixture fixture{1, 100};
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    HeaderCell() { facade.Attach(&canvas); }
    TArborixTreeColumn& column() { return fixture.Column(0); }
    // The cell is the 100 px column inset by 2 px, 96 x 20 in size. Expected positions therefore
    // start at 2 and end at 98 across and 22 down. The call also changes the column, because it
    // stores the caption that CaptionText() returns later.
    THeaderCellLayout layOut(bool image, bool sort, bool main = false) {
        return Arborix::HeaderPainting::LayOutHeaderCell(facade, column(), {2, 2, 98, 22}, image,
                                                         {16, 16}, sort, main);
    }
};

// Gives edges, not sizes: "6,4,32,20" is 26 wide and 16 high. The FillRect records of the canvas
// hold x, y, width and height instead.
std::string rect(const TArborixRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

std::string point(const TArborixPoint& p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

} // namespace

// Each case lays out the cell with a sort glyph and no image. The glyph box is 29 x 9, so its left
// edge is 98 - 4 - 29 = 65 and its top is 2 + (20 - 9) / 2 = 7. Right-to-left mirrors this: the
// glyph starts at 2 + 4 = 6 and the caption ends at 98 - 4 = 94.
TEST(ArborixHeaderPaintingTest, SortGlyphSitsAtTheFarEdge) {
    // "Name" measures 24 px, so the caption is 26 px wide; margin 4, spacing 3.
    const struct {
        const char* name;
        TAlignment alignment;
        TBiDiMode bidi;
        const char* text;
        const char* caption;
        const char* sortGlyph;
    } cases[] = {
        // The caption ends 29 + spacing before the far edge, the glyph 29 px before it.
        {"right aligned", taRightJustify, bdLeftToRight, "Name", "36,4,62,20", "65,7"},
        {"left aligned", taLeftJustify, bdLeftToRight, "Name", "6,4,32,20", "65,7"},
        // Centred over width - gap - caption, so a caption alone sits half a gap left.
        {"centred", taCenter, bdLeftToRight, "Name", "35,4,61,20", "65,7"},
        {"right to left", taLeftJustify, bdRightToLeft, "Name", "68,4,94,20", "6,7"},
        {"glyph alone", taLeftJustify, bdLeftToRight, "", "2,2,2,2", "65,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderCell cell;
        cell.column().SetText(c.text);
        cell.column().Alignment = c.alignment;
        cell.column().BiDiMode = c.bidi;
        const THeaderCellLayout layout = cell.layOut(false, true);
        EXPECT_EQ(rect(layout.CaptionArea), c.caption);
        EXPECT_EQ(point(layout.SortGlyphOrigin), c.sortGlyph);
        EXPECT_EQ(point(layout.SortGlyphBox), "29,9");
    }
}

// With the image on the left the caption starts at 2 + 4 + 16 + 3 = 25, and the 2 px shift of the
// image does not move it: the main column row has the same caption. With the image on the right,
// the image comes 3 px after the caption: 32 + 3 - 2 = 33.
TEST(ArborixHeaderPaintingTest, ImagesLineUpWithTheCaption) {
    const struct {
        const char* name;
        TArborixHeaderColumnLayout layout;
        TAlignment alignment;
        bool main;
        const char* image;
        const char* caption;
    } cases[] = {
        // The image moves 2 px left unless it is the main column's (without a check box).
        {"glyph left", blGlyphLeft, taLeftJustify, false, "4,4", "25,4,51,20"},
        {"glyph left, main column", blGlyphLeft, taLeftJustify, true, "6,4", "25,4,51,20"},
        {"glyph right", blGlyphRight, taLeftJustify, false, "33,4", "6,4,32,20"},
        {"glyph right, right aligned", blGlyphRight, taRightJustify, false, "76,4", "49,4,75,20"},
        // Image and caption are stacked over 35 px in a 20 px cell; the caption is cut.
        {"glyph top", blGlyphTop, taCenter, false, "40,-5", "37,14,63,22"},
    };
    // For the stacked case the block starts at 2 + (20 - 35) / 2 = -5, with the division
    // truncated, so the image begins above the cell. The caption follows at -5 + 16 + 3 = 14 and
    // would reach 30, but is cut at the cell's bottom, 22.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderCell cell;
        cell.column().SetText("Name");
        cell.column().Layout = c.layout;
        cell.column().Alignment = c.alignment;
        const THeaderCellLayout layout = cell.layOut(true, false, c.main);
        EXPECT_EQ(point(layout.ImageOrigin), c.image);
        EXPECT_EQ(rect(layout.CaptionArea), c.caption);
    }
    // With neither text nor image the caption area collapses to the cell's top left corner, and
    // the text is not measured at all.
    HeaderCell empty;
    const THeaderCellLayout nothing = empty.layOut(false, false);
    EXPECT_EQ(rect(nothing.CaptionArea), "2,2,2,2");
    EXPECT_TRUE(empty.canvas.Named("MeasureText").empty());
}

// The whole call list is compared, so the order counts too: face, overlay, bottom line, divider.
// Each later fill blends over the earlier ones, with alpha 0x10 for hot and 0x20 for pressed. When
// both flags are set, the pressed overlay replaces the hot one instead of adding to it.
TEST(ArborixHeaderPaintingTest, BackgroundOverlaysAndDivider) {
    const struct {
        const char* name;
        bool hot, pressed, divider;
        Calls calls;
    } cases[] = {
        {"plain",
         false,
         false,
         false,
         {"FillRect 0 0 80 20 #F0F0F0FF", "FillRect 0 19 80 1 #A0A0A064"}},
        {"hot",
         true,
         false,
         true,
         {"FillRect 0 0 80 20 #F0F0F0FF", "FillRect 0 0 80 20 #0078D710",
          "FillRect 0 19 80 1 #A0A0A064", "FillRect 79 4 1 12 #A0A0A064"}},
        {"pressed",
         false,
         true,
         false,
         {"FillRect 0 0 80 20 #F0F0F0FF", "FillRect 0 0 80 20 #0078D720",
          "FillRect 0 19 80 1 #A0A0A064"}},
        {"hot and pressed",
         true,
         true,
         false,
         {"FillRect 0 0 80 20 #F0F0F0FF", "FillRect 0 0 80 20 #0078D720",
          "FillRect 0 19 80 1 #A0A0A064"}},
    };
    TPaletteHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case keeps the fills of earlier cases out of the comparison.
        TRecordingCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        Arborix::HeaderPainting::HeaderCellBackground(facade, clBtnFace, {0, 0, 80, 20}, c.hot,
                                                      c.pressed, c.divider, &host);
        EXPECT_EQ(canvas.Calls, c.calls);
    }
    // A band lower than the divider's margins draws a zero-height divider.
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    Arborix::HeaderPainting::HeaderCellBackground(facade, 0x123456, {0, 0, 10, 6}, false, false,
                                                  true, &host);
    // The divider keeps 4 px free above and below: 20 - 8 = 12 in the cases above, but 6 - 8 = -2
    // here, which is raised to 0. It is the last fill, hence back().
    EXPECT_EQ(canvas.Calls.back(), "FillRect 9 4 1 0 #A0A0A064");
}

// The colour triple holds the hot colour, the font colour and the fallback used when the font
// colour is clDefault. Disabled wins over hot and takes clGrayText from the host, so the third
// case gives 6D6D6D and not green.
TEST(ArborixHeaderPaintingTest, CaptionColours) {
    const struct {
        const char* name;
        bool enabled, hot;
        TColor font;
        const char* color;
    } cases[] = {
        {"normal", true, false, 0x0000FF, "#FF0000FF"},
        {"hot", true, true, 0x0000FF, "#00FF00FF"},
        {"disabled and hot", false, true, 0x0000FF, "#6D6D6DFF"},
        {"default font colour", true, false, clDefault, "#010203FF"},
    };
    TPaletteHost host;
    const TGlimraTextStyle style;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingCanvas canvas;
        TGlimraDrawingCanvas facade;
        facade.Attach(&canvas);
        Arborix::HeaderPainting::HeaderCaption(facade, "Name", {0, 0, 80, 16}, c.enabled, c.hot,
                                               style, {0x00FF00, c.font, 0x030201}, &host);
        EXPECT_EQ(canvas.Named("DrawTextRun"),
                  (Calls{std::string("DrawTextRun Name 1 ") + c.color + " 0 0"}));
    }
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    facade.Attach(&canvas);
    // An empty text and a rectangle of zero width both return before touching the canvas, so not
    // even a measuring or font call is recorded.
    Arborix::HeaderPainting::HeaderCaption(facade, "", {0, 0, 80, 16}, true, false, style,
                                           {0, 0, 0}, &host);
    Arborix::HeaderPainting::HeaderCaption(facade, "Name", {0, 0, 0, 16}, true, false, style,
                                           {0, 0, 0}, &host);
    EXPECT_TRUE(canvas.Calls.empty());
}

namespace {

// Set-up for whole-cell painting. Members are initialised in declaration order, so the facade,
// fixture and renderer must stay above the context built from them. The context also points at the
// host inside this object, so an instance should be used in place and not copied.
struct HeaderPaint {
    THeaderFixture fixture;
    TRecordingCanvas canvas;
    TGlimraDrawingCanvas facade;
    TTreeRenderer renderer;
    TPaletteHost host;
    THeaderPaintContext context{facade, fixture.Header, renderer};
    explicit HeaderPaint(int columns, int32_t width) : fixture(columns, width) {
        facade.Attach(&canvas);
        context.Host = &host;
        context.CaptionColors = {0x00FF00, 0x000000, 0x000000};
    }
    TArborixTreeColumn& column(TColumnIndex i) { return fixture.Column(i); }
};

} // namespace

// Hot and pressed state comes from the column collection, not from arguments to PaintHeaderCell.
// Only the pressed case moves the caption, by 1 px right and down. The unshifted top is 5 because
// the inset cell runs from 2 to 24 and centres 16 px of text: 2 + (22 - 16) / 2.
TEST(ArborixHeaderPaintingTest, HotAndPressedCellsShiftAndOverlay) {
    const struct {
        const char* name;
        bool hot, pressed;
        const char* overlay;
        const char* caption;
    } cases[] = {
        {"plain", false, false, "", "6,5,32,21"},
        {"hot", true, false, "FillRect 0 0 100 26 #0078D710", "6,5,32,21"},
        {"pressed", false, true, "FillRect 0 0 100 26 #0078D720", "7,6,33,22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderPaint paint(2, 100);
        paint.column(0).SetText("Name");
        paint.fixture.Header.Columns().HotColumn = c.hot ? 0 : NoColumn;
        paint.fixture.Header.Columns().PressedColumn = c.pressed ? 0 : NoColumn;
        const THeaderPaintInfo info = Arborix::HeaderPainting::PaintHeaderCell(
            paint.context, paint.column(0), {0, 0, 100, 26});
        EXPECT_EQ(rect(info.CaptionRect), c.caption);
        const Calls fills = paint.canvas.Named("FillRect");
        // The face and the bottom line are painted in all cases; stopping here keeps fills[1]
        // within range.
        ASSERT_GE(fills.size(), 2u);
        // An overlay comes second, right after the face. Without one the second fill is already
        // the bottom line at 26 - 1 = 25.
        EXPECT_EQ(fills[1], *c.overlay ? c.overlay : "FillRect 0 25 100 1 #A0A0A064");
        EXPECT_EQ(paint.canvas.Named("DrawTextRun").size(), 1u);
    }
}

// When space runs out the sort glyph stays and the image gives way. At width 40 the glyph box
// would start at 38 - 4 - 29 = 5, which is where a left-hand image goes, so the check box is
// dropped and GlyphShown becomes false.
TEST(ArborixHeaderPaintingTest, SortGlyphAndCheckBoxImage) {
    const struct {
        const char* name;
        int32_t width;
        bool glyphShown;
    } cases[] = {
        {"room for both", 100, true},
        {"image would cover the sort glyph", 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderPaint paint(1, c.width);
        TArborixTreeColumn& column = paint.column(0);
        column.CheckBox = true;
        column.SetText("Name");
        TArborixHeaderOptions options = paint.fixture.Header.Options();
        options.Include(hoShowImages);
        paint.fixture.Header.SetOptions(options);
        paint.fixture.Header.SetSortColumn(0);
        paint.fixture.Header.SetSortDirection(sdDescending);
        const THeaderPaintInfo info =
            Arborix::HeaderPainting::PaintHeaderCell(paint.context, column, {0, 0, c.width, 26});
        EXPECT_TRUE(info.SortGlyphShown);
        EXPECT_EQ(column.GlyphShown, c.glyphShown);
        // The check box frame is the only rounded fill; the sort glyph a filled triangle.
        EXPECT_EQ(paint.canvas.Named("FillRoundedRect").size(), c.glyphShown ? 1u : 0u);
        EXPECT_EQ(paint.canvas.Named("FillPath").size(), 1u);
        // The reported area is the 11 px wide arrow, narrower than the 29 px box that the layout
        // sets aside for it.
        EXPECT_EQ(info.SortGlyphArea.Right - info.SortGlyphArea.Left, 11);
    }
}

// Neighbours with equal group texts share one cell and one caption, so three columns give two text
// runs. The X cell spans 2 x 50 = 100 px and the group row takes the upper half of the header.
TEST(ArborixHeaderPaintingTest, GroupTextsJoinAdjacentColumns) {
    HeaderPaint paint(3, 50);
    paint.column(0).GroupText = "X";
    paint.column(1).GroupText = "X";
    paint.column(2).GroupText = "Y";
    TArborixHeaderOptions options = paint.fixture.Header.Options();
    options.Include(hoGroupView);
    paint.fixture.Header.SetOptions(options);
    const int32_t half = paint.fixture.Header.Height() / 2;
    Arborix::HeaderPainting::PaintGroupRow(paint.context, 0, 0, 0, false, {0, 0, 150, 26});
    const Calls runs = paint.canvas.Named("DrawTextRun");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].substr(0, 14), "DrawTextRun X ");
    EXPECT_EQ(runs[1].substr(0, 14), "DrawTextRun Y ");
    const Calls fills = paint.canvas.Named("FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0], "FillRect 0 0 100 " + std::to_string(half) + " #F0F0F0FF");
    // Group captions are bold.
    EXPECT_EQ(paint.canvas.Named("CreateFont").back().substr(0, 29),
              "CreateFont sans-serif 13 700");
}

// Drawing, the stored glyph rectangle, GlyphSize() and the caption width must agree on the scaled
// size. For width 24 the height is 8 x 24 / 16 = 12.
TEST(ArborixHeaderPaintingTest, HeaderImagesDrawAndMeasureAtImagesWidth) {
    // A 16 x 8 list: other widths keep its proportions; 0 draws it at its own size.
    const struct {
        int32_t imagesWidth;
        const char* drawn;
        int32_t glyphWidth;
    } cases[] = {{0, "16 8", 16}, {24, "24 12", 24}, {8, "8 4", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imagesWidth);
        HeaderPaint paint(1, 120);
        TArborixImageList images(16, 8);
        // Four bytes for each pixel, all 0xFF. It is the first image added, which ImageIndex 0
        // below refers to.
        images.Add(std::vector<uint8_t>(16 * 8 * 4, 0xFF));
        TTreeImageCache cache(&paint.canvas);
        TArborixHeader& header = paint.fixture.Header;
        header.SetImages(&images);
        header.SetOptions(header.Options() + TArborixHeaderOptions{hoShowImages});
        header.SetImagesWidth(c.imagesWidth);
        paint.context.Images = &images;
        paint.context.ImageCache = &cache;
        TArborixTreeColumn& column = paint.column(0);
        column.ImageIndex = 0;
        Arborix::HeaderPainting::PaintHeaderCell(paint.context, column, {0, 0, 120, 26});
        const Calls drawn = paint.canvas.Named("DrawImage");
        ASSERT_EQ(drawn.size(), 1u);
        // Compares the end of the record, where the drawn width and height stand, and ignores what
        // precedes them.
        EXPECT_EQ(drawn[0].substr(drawn[0].size() - std::string(c.drawn).size()), c.drawn);
        EXPECT_EQ(column.GlyphRect.Right - column.GlyphRect.Left, c.glyphWidth);
        // The caption width for the three cases is 31, 39 and 23; the spacing counts although no
        // caption text adds to the width.
        EXPECT_EQ(column.GlyphSize().X, c.glyphWidth);
        // Margins 2 x 4 + 4, the image and its spacing of 3.
        EXPECT_EQ(column.GetCaptionWidth(false), 12 + c.glyphWidth + 3);
    }
}

// CaptionText() is a stored result of the layout, not a view of the column's text. It has to be
// read after a layout and before the next change of text, otherwise it is empty.
TEST(ArborixHeaderPaintingTest, CaptionTextIsTheCaptionLastLaidOut) {
    HeaderCell cell;
    cell.column().SetText("Name");
    EXPECT_EQ(cell.column().CaptionText(), "") << "not laid out yet";
    cell.layOut(false, false);
    EXPECT_EQ(cell.column().CaptionText(), "Name");
    cell.column().SetText("Port");
    EXPECT_EQ(cell.column().CaptionText(), "") << "a new text clears it";
}

// The group starts at 0 because its first column is fixed, while its right edge moves with the
// scrolled column 1. A pass that measured only its own columns would centre the caption elsewhere,
// and the text would not join up at the border between the passes.
TEST(ArborixHeaderPaintingTest, FixedPassGroupCaptionEndsWhereTheScrolledGroupEnds) {
    // A group over the fixed column 0 and column 1, the view scrolled by 40: both passes draw
    // the group cell from 0 to 200 - 40, so its caption is centred alike.
    for (const bool fixedPass : {true, false}) {
        SCOPED_TRACE(fixedPass ? "fixed pass" : "scrolling pass");
        HeaderPaint paint(3, 100);
        TArborixHeader& header = paint.fixture.Header;
        paint.column(0).SetFixed(true);
        paint.column(0).GroupText = "G";
        paint.column(1).GroupText = "G";
        header.SetOptions(header.Options() + TArborixHeaderOptions{hoGroupView, hoVisible});
        paint.fixture.Tree.OffsetX = 40;
        const int32_t height = header.Height();
        // The source rectangle is in header coordinates and the point is its target on the canvas.
        // The scrolling pass starts at 100 + 40 = 140 in the header and lands at 100, just right
        // of the fixed column.
        if (fixedPass)
            Arborix::HeaderPainting::PaintHeaderPart(paint.context, {0, 0, 100, height}, {0, 0}, 0);
        else
            Arborix::HeaderPainting::PaintHeaderPart(paint.context, {140, 0, 440, height}, {100, 0},
                                                     0);
        const Calls fills = paint.canvas.Named("FillRect");
        const std::string group = "FillRect 0 0 160 " + std::to_string(height / 2) + " #F0F0F0FF";
        // Searches all fills, since the position of the group cell among them is not part of what
        // is tested.
        EXPECT_NE(std::find(fills.begin(), fills.end(), group), fills.end());
    }
}
