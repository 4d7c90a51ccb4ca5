/*
 * Lays out small HTML tables and checks the grid, cell boxes, row heights, captions, hit tests and
 * paint order against worked numbers. TTablePage wraps the body in a page and renders it at once,
 * and its helpers then look up boxes by id. The square font at 10px makes every character 10 by
 * 10, so with the default 1px padding a cell holding "a" is 12 by 12, and the default spacing adds
 * 2 around it. TPaintRecorder stands in as the container and logs fills and opacity layers. The
 * last cases feed huge spans and row counts to check the slot limit.
 */
#include "Glimra.RenderTable.h"

#include "InlineFixture.h"
#include "LayoutChromium.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what painting hands the container: fill colours in order and opacity layers.
class TPaintRecorder : public TSquareFontContainer {
public:
    void DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer,
                       TGlimraWebColor color) override {
        // Logs just the red channel and the whole-pixel origin, so a test can give each background
        // its own red value and read the paint order from it.
        Events.push_back("fill " + std::to_string(color.R) + " " +
                         std::to_string(int(layer.BorderBox.x)) + "," +
                         std::to_string(int(layer.BorderBox.y)));
    }
    void PushOpacity(float opacity) override {
        // Tenths, cut to a whole number: opacity 0.5 is logged as "push 5".
        Events.push_back("push " + std::to_string(int(opacity * 10)));
    }
    void PopOpacity() override { Events.push_back("pop"); }
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 400, 600}; }

    std::vector<std::string> Events;
};

// A page parsed, styled and laid out by the document with the square font at 10 px.
struct TTablePage {
    // Without the doctype the page is parsed in quirks mode, which changes how cell heights count
    // padding and borders. The extra css comes after the base rules, so it can override them.
    explicit TTablePage(const std::string& body, const std::string& css = "",
                        bool standards = true, float width = 400) {
        std::string html = std::string(standards ? "<!DOCTYPE html>" : "") +
                           "<html><head><style>html, body { margin: 0; padding: 0;"
                           " font-size: 10px } " +
                           css + "</style></head><body>" + body + "</body></html>";
        Document = TGlimraDocument::CreateFromString(html, &Container, "", "");
        Document->Render(width);
    }
    TGlimraElement* ById(std::string_view id) const {
        TGlimraElement* element = Document->GetElementById(id);
        // Throwing ends the test with the id in the message, where a null pointer would crash in
        // the helpers built on this one.
        if (!element)
            throw std::runtime_error("no element " + std::string(id));
        return element;
    }
    TGlimraRenderItem* Box(std::string_view id) const {
        if (TGlimraRenderItem* box = ById(id)->FirstRenderItem())
            return box;
        throw std::runtime_error("no box for " + std::string(id));
    }
    TGlimraPosition Border(std::string_view id) const { return LayoutChromium::BorderBox(*Box(id)); }
    TGlimraTableGrid& Grid(std::string_view id = "t") const {
        // The grid is there only once the table has been laid out, which the constructor has
        // already done.
        auto* table = dynamic_cast<TGlimraRenderTable*>(Box(id));
        if (!table || !table->Grid)
            throw std::runtime_error("no table grid");
        return *table->Grid;
    }
    // A child box of the table by its element's id (column and row group boxes are not
    // registered with their elements).
    TGlimraRenderItem& Child(std::string_view id, std::string_view table = "t") const {
        TGlimraElement* element = ById(id);
        // Walks the boxes under the table with an explicit stack and compares element pointers.
        // The last child is visited first, which does not matter as long as an element has one box
        // here.
        std::vector<TGlimraRenderItem*> pending{Box(table)};
        while (!pending.empty()) {
            TGlimraRenderItem* box = pending.back();
            pending.pop_back();
            if (box->Element == element)
                return *box;
            for (auto& child : box->Children)
                pending.push_back(child.get());
        }
        throw std::runtime_error("no child box " + std::string(id));
    }
    // Starts at the render root and passes the point twice, once for each coordinate pair HitTest
    // takes.
    TGlimraElement* Hit(float x, float y, const TGlimraHitFilter& filter = {}) const {
        return Document->GetRenderRoot()->HitTest(x, y, x, y, filter);
    }

    // Must stay above Document: members are destroyed in reverse order, so the document goes while
    // the container it was given still exists.
    TPaintRecorder Container;
    std::unique_ptr<TGlimraDocument> Document;
};

// Names the nearest element with an id, so a hit on text inside a cell reads as that cell. A tag
// name is put in parentheses to keep it apart from an id.
std::string idOf(const TGlimraElement* element) {
    for (const TGlimraElement* step = element; step; step = step->Parent())
        if (!step->IsText() && !step->GetAttribute("id", "").empty())
            return step->GetAttribute("id", "");
    return element ? "(" + element->GetTagName() + ")" : "-";
}

void expectRect(const TGlimraPosition& got, const TGlimraPosition& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

} // namespace

// Across: 2 + 22 + 2 + 42 + 2 = 70, where 22 is two characters plus padding. Down: 2 + 12 + 2 + 12
// + 2 = 30. The spanning cell also covers the gap between its columns: 22 + 2 + 42 = 66.
TEST(GlimraRenderTableTest, PlacesCellsWithSpacingAndPadding) {
    TTablePage page("<table id=t><tr><td id=a>aa</td><td id=b>bbbb</td></tr>"
                    "<tr><td id=c colspan=2>c</td></tr></table>");
    expectRect(page.Border("t"), {0, 0, 70, 30});
    expectRect(page.Border("a"), {2, 2, 22, 12});
    expectRect(page.Border("b"), {26, 2, 42, 12});
    expectRect(page.Border("c"), {2, 16, 66, 12});
}

// The source gives foot, body, head, but the grid must list head, body, foot. Cell takes the
// column first and then the row.
TEST(GlimraRenderTableTest, HeaderBodyAndFooterOrder) {
    TTablePage page("<table id=t><tfoot><tr><td id=f>f</td></tr></tfoot>"
                    "<tbody><tr><td id=b>b</td></tr></tbody>"
                    "<thead><tr><td id=h>h</td></tr></thead></table>");
    TGlimraTableGrid& grid = page.Grid();
    ASSERT_EQ(grid.RowCount, 3);
    EXPECT_EQ(grid.Cell(0, 0)->Box, page.Box("h"));
    EXPECT_EQ(grid.Cell(0, 1)->Box, page.Box("b"));
    EXPECT_EQ(grid.Cell(0, 2)->Box, page.Box("f"));
    EXPECT_LT(page.Border("h").y, page.Border("b").y);
    EXPECT_LT(page.Border("b").y, page.Border("f").y);
}

TEST(GlimraRenderTableTest, SpanAttributesAreCut) {
    TTablePage page("<table id=t><tbody><tr><td id=wide colspan=2000>w</td></tr>"
                    "<tr><td id=tall rowspan=70000>t</td><td id=x colspan=2x>x</td>"
                    "<td id=z colspan=0 rowspan=0>z</td></tr></tbody>"
                    "<tbody><tr><td id=next>n</td></tr></tbody></table>");
    // A colspan of 2000 is cut to 1000, and that one cell sets the column count. A rowspan is cut
    // twice: GetSpanAttribute caps 70000 at 65534, then the grid stops it at the end of the row
    // group.
    TGlimraTableGrid& grid = page.Grid();
    EXPECT_EQ(grid.ColumnCount, 1000);
    EXPECT_EQ(grid.Cell(0, 0)->Colspan, 1000);
    EXPECT_EQ(Glimra::RenderTable::GetSpanAttribute(*page.ById("tall"), "rowspan", 65534),
              65534);
    EXPECT_EQ(grid.Cell(0, 1)->Rowspan, 1); // clipped at its body's end
    EXPECT_EQ(grid.Cell(1, 1)->Colspan, 1);
    EXPECT_EQ(grid.Cell(2, 1)->Colspan, 1);
    EXPECT_EQ(grid.Cell(2, 1)->Rowspan, 1);
    // Column 0 of the second body is free, which proves that the tall cell did not reach across
    // the group's border.
    EXPECT_EQ(grid.Cell(0, 2)->Box, page.Box("next"));
}

// The group's 20% reaches the first three columns, but the cell's own 50px wins in the second. The
// fourth column lies outside the group and keeps the keyword, so its units and value are not
// compared.
TEST(GlimraRenderTableTest, ColumnElementsSetWidthsCellsHaveNotSet) {
    TTablePage page("<table id=t><colgroup span=3 width=\"20%\"></colgroup>"
                    "<tr><td>a</td><td style=\"width:50px\">b</td><td>c</td><td>d</td></tr>"
                    "</table>");
    TGlimraTableGrid& grid = page.Grid();
    const struct {
        TGlimraCssUnits units;
        float value;
        bool keyword;
    } want[] = {{cssUnitsPercentage, 20, false},
                {cssUnitsPx, 50, false},
                {cssUnitsPercentage, 20, false},
                {cssUnitsNone, 0, true}};
    for (int32_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TGlimraCssLength& width = grid.GetColumn(c).CssWidth;
        EXPECT_EQ(width.IsPredefined, want[c].keyword);
        if (!want[c].keyword) {
            EXPECT_EQ(width.Units, want[c].units);
            EXPECT_EQ(width.Value, want[c].value);
        }
    }
}

// Once a colgroup has col children, they decide what it covers: 2 + 2 = 4 columns, not the 5 of
// its span attribute. Its width of 30 is not passed on either, so all five columns stay auto.
TEST(GlimraRenderTableTest, ColumnGroupBoxCoversItsColumns) {
    TTablePage page("<table id=t style=\"border-spacing:0\"><colgroup id=g span=5 width=30>"
                    "<col id=c1 span=2><col id=c2 span=2></colgroup>"
                    "<tr><td>a</td><td>b</td><td>c</td><td>d</td><td>e</td></tr></table>");
    TGlimraTableGrid& grid = page.Grid();
    for (int32_t c = 0; c < 5; ++c)
        EXPECT_TRUE(grid.GetColumn(c).CssWidth.IsPredefined) << c;
    const TGlimraPosition group = page.Child("g").Pos;
    EXPECT_EQ(group.x, 0);
    // The group ends at the fourth column's right edge and leaves the fifth uncovered. With
    // spacing 0 the edges can be compared directly.
    EXPECT_EQ(group.width, grid.GetColumn(3).Right);
    EXPECT_EQ(group.height, 12);
    EXPECT_EQ(page.Child("c2").Pos.x, grid.GetColumn(2).Left);
}

TEST(GlimraRenderTableTest, CollapsedBordersOverlap) {
    TTablePage page("<table id=t style=\"border-collapse:collapse; border:3px solid;"
                    " border-spacing:9px\"><tr><td id=a>a</td><td>b</td><td>c</td></tr>"
                    "</table>",
                    "td { border: 1px solid; padding: 0 }");
    auto& table = dynamic_cast<TGlimraRenderTable&>(*page.Box("t"));
    // The 9px border-spacing must be ignored when borders collapse.
    EXPECT_EQ(table.HorizontalSpacing, 0);
    // The first cell's 1px border lies over the table's own border, so column 0 starts at -1 in
    // the content box. It ends at 11, and the next column starts 1 earlier, at 10.
    EXPECT_EQ(table.Grid->GetColumn(0).Left, -1);
    // Three 12 px cells less the overlaps: (1 + 1) at the table's sides, 1 per inner edge.
    EXPECT_EQ(table.Pos.width, 36 - 4);
    EXPECT_EQ(table.Grid->GetColumn(1).Left, 10);
}

// Keeps apart two widths of one spanning cell: the exact one its content is laid out at, and its
// box in whole pixels. In the first case 101.8 less three gaps of 0.6 leaves 100 for the columns.
// The gap inside the span makes 100.6, while the box stays 100 wide.
TEST(GlimraRenderTableTest, RoundedExtentsAndExactWidths) {
    struct Case {
        const char* css;
        float laidOut; // the width the spanning cell is laid out at
    };
    for (const Case& c : std::vector<Case>{
             {"#t { border-spacing: 0.6px; width: 101.8px }", 100.6f},
             {"#t { border-spacing: 1.5px; width: 104px }", 100},
         }) {
        SCOPED_TRACE(c.css);
        TTablePage page("<table id=t><tr><td></td><td></td></tr>"
                        "<tr><td id=s colspan=2></td></tr></table>",
                        std::string("#t { table-layout: fixed } td { padding: 0 } ") + c.css);
        TGlimraRenderItem& cell = *page.Box("s");
        // The constraint keeps the fraction, so it is compared with a small tolerance, while the
        // box width must be exactly 100.
        EXPECT_NEAR(cell.LastConstraints().Width.Value, c.laidOut, 1e-4);
        EXPECT_EQ(cell.Pos.width, 100);
    }
}

// The same 50px cell is tried in both modes: standards gives 50 + 2 * 5 + 2 * 1 = 62, and quirks
// counts padding and borders inside the 50. A row with a height of 30 grows past its 12px content,
// and the row without one stays at 12.
TEST(GlimraRenderTableTest, RowHeights) {
    struct Case {
        const char* name;
        const char* body;
        bool standards;
        std::vector<float> heights;
    };
    for (const Case& c : std::vector<Case>{
             {"a rowspan grows only its last row",
              "<table id=t><tr><td rowspan=3 style=\"height:100px\">a</td><td>b</td></tr>"
              "<tr><td>c</td></tr><tr><td>d</td></tr></table>",
              true,
              {12, 12, 78}},
             {"standards cell height adds padding and borders",
              "<table id=t><tr><td style=\"height:50px; padding:5px; border:1px solid\">a</td>"
              "</tr></table>",
              true,
              {62}},
             {"quirks cell height is the border box",
              "<table id=t><tr><td style=\"height:50px; padding:5px; border:1px solid\">a</td>"
              "</tr></table>",
              false,
              {50}},
             {"a row height is a minimum",
              "<table id=t><tr style=\"height:30px\"><td>a</td></tr><tr><td>b</td></tr></table>",
              true,
              {30, 12}},
         }) {
        SCOPED_TRACE(c.name);
        TTablePage page(c.body, "", c.standards);
        TGlimraTableGrid& grid = page.Grid();
        // Must be an ASSERT: the loop below indexes the expected heights by the grid's row count.
        ASSERT_EQ(grid.RowCount, int32_t(c.heights.size()));
        for (int32_t r = 0; r < grid.RowCount; ++r)
            EXPECT_FLOAT_EQ(grid.GetRow(r).Height, c.heights[size_t(r)]) << "row " << r;
    }
}

// The height of 200 includes the table's padding and border, so the rows share 200 - 2 * 10 - 2 *
// 1 = 178. Their content needs just 24, so they are stretched to fill the rest.
TEST(GlimraRenderTableTest, SpecifiedHeightIsTheBorderBox) {
    struct Case {
        const char* display;
        float borderBox;
    };
    for (const Case& c : std::vector<Case>{{"table", 200}, {"inline-table", 200}}) {
        SCOPED_TRACE(c.display);
        TTablePage page("<table id=t><tr><td>a</td></tr><tr><td>b</td></tr></table>",
                        std::string("#t { height: 200px; padding: 10px; border: 1px solid;"
                                    " border-spacing: 0; display: ") +
                            c.display + " }");
        EXPECT_FLOAT_EQ(page.Border("t").height, c.borderBox);
        TGlimraTableGrid& grid = page.Grid();
        EXPECT_FLOAT_EQ(grid.GetRow(0).Height + grid.GetRow(1).Height, 178);
    }
}

// Without a width the table is as wide as its content, here 50. One percentage column is enough to
// make it take the full 400 available, and a specified width of 300 is used as it stands.
TEST(GlimraRenderTableTest, AutoWidthShrinksToContentUnlessAPercentageColumn) {
    struct Case {
        const char* body;
        float width;
    };
    for (const Case& c : std::vector<Case>{
             {"<table id=t><tr><td>aaa</td><td>b</td></tr></table>", 2 + 32 + 2 + 12 + 2},
             {"<table id=t><tr><td style=\"width:50%\">aaa</td><td>b</td></tr></table>", 400},
             {"<table id=t style=\"width:300px\"><tr><td>aaa</td><td>b</td></tr></table>", 300},
         }) {
        SCOPED_TRACE(c.body);
        TTablePage page(c.body);
        EXPECT_FLOAT_EQ(page.Border("t").width, c.width);
    }
}

// Captions count in the table's content height but lie outside the rows. The widths add up as
// border, spacing, cell, spacing, border, which is 22, and the top caption spans all of it.
TEST(GlimraRenderTableTest, Captions) {
    TTablePage page("<table id=t style=\"border:3px solid\"><caption id=top>top</caption>"
                    "<caption id=low style=\"caption-side:bottom\">low</caption>"
                    "<tr><td id=a>a</td></tr></table>");
    // The top caption sits above the border box, which keeps its own size.
    expectRect(page.Border("top"), {0, 0, 3 + 2 + 12 + 2 + 3, 10});
    // The caption pushes the table's border and rows down: 10 for the caption, 3 for the border, 2
    // for the spacing.
    EXPECT_FLOAT_EQ(page.Border("a").y, 10 + 3 + 2);
    auto& table = *page.Box("t");
    EXPECT_FLOAT_EQ(table.CaptionHeightAbove(), 10);
    EXPECT_FLOAT_EQ(table.CaptionHeightBelow(), 10);
    // The bottom caption follows the rows and their spacing.
    EXPECT_FLOAT_EQ(page.Border("low").y, 10 + 3 + 2 + 12 + 2);
    // The 16 in the middle is the 12px row with 2 of spacing above and below; the captions add 10
    // on each side.
    EXPECT_FLOAT_EQ(table.Pos.height, 10 + 16 + 10);
    // A caption's replacement box is the one the grid lists, under the table.
    EXPECT_EQ(page.Grid().Captions().front(), page.Box("top"));
    EXPECT_EQ(page.Box("top")->Parent, &table);
}

// With no rows the table is a single 2px spacing wide and high, plus the caption's 10. The
// caption's text is 30 wide but does not widen the table, so the caption itself is squeezed to 2.
TEST(GlimraRenderTableTest, TableWithoutRowsHoldsOnlyItsCaption) {
    TTablePage page("<table id=t><caption id=c>cap</caption></table>");
    EXPECT_EQ(page.Grid().RowCount, 0);
    EXPECT_EQ(page.Box("t")->Pos.width, 2);
    EXPECT_EQ(page.Box("t")->Pos.height, 10 + 2);
    EXPECT_EQ(page.Border("c").width, 2);
}

// The first cell makes the row 40px high inside its padding, and the other cells hold 10px of
// text. The 30 left over goes above the text: none for top, half of it, 15, for middle, and all of
// it for bottom.
TEST(GlimraRenderTableTest, VerticalAlignInCells) {
    TTablePage page("<table id=t><tr><td style=\"height:40px\">x</td>"
                    "<td id=m style=\"vertical-align:middle\"><span id=ms>m</span></td>"
                    "<td id=b style=\"vertical-align:bottom\"><span id=bs>b</span></td>"
                    "<td id=p style=\"vertical-align:top\"><span id=ps>p</span></td></tr></table>",
                    "span { display: inline }");
    // The top of the content area: the cell's border box plus its 1px padding.
    const float top = page.Border("m").y + 1;
    EXPECT_FLOAT_EQ(page.Border("ps").y, top);
    EXPECT_FLOAT_EQ(page.Border("ms").y, top + 15);
    EXPECT_FLOAT_EQ(page.Border("bs").y, top + 30);
}

TEST(GlimraRenderTableTest, HitTestsCellsAndSpacing) {
    TTablePage page("<table id=t style=\"border-spacing:10px\"><caption id=cap>c</caption>"
                    "<tr><td id=a style=\"width:30px\"></td><td id=b>bb</td></tr></table>");
    // Caption 0..10; cells from y = 20, a at x 10..42, b at x 52..74.
    const struct {
        float x, y;
        const char* id;
    } cases[] = {{15, 25, "a"}, {46, 25, "t"}, {60, 25, "b"}, {5, 25, "t"},
                 {20, 5, "cap"}, {15, 15, "t"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(idOf(page.Hit(c.x, c.y)), c.id);
    }
    // A filter that refuses cells leaves the table.
    auto noCells = [](TGlimraRenderItem& box) {
        return box.Element->Css().display != cdTableCell;
    };
    EXPECT_EQ(idOf(page.Hit(15, 25, noCells)), "t");
    EXPECT_EQ(page.Box("t")->HitTestBox(60, 25) != nullptr, true); // b's text
}

TEST(GlimraRenderTableTest, OverflowHiddenClipsHitsOutsideTheContent) {
    TTablePage page("<table id=t style=\"overflow:hidden; border:5px solid\">"
                    "<caption id=cap>c</caption><tr><td id=a>aa</td></tr></table>");
    // The caption starts at the border's top, 5 px above the content rectangle.
    TGlimraRenderItem& table = *page.Box("t");
    // The point at y 2 is inside the caption but above the clip, which starts below the 5px
    // border, so nothing is hit. At y 7 the same caption is inside the clip. The cell starts at 10
    // + 5 + 2 = 17, so y 20 lands in it.
    EXPECT_EQ(table.HitTestContent(10, 2, 10, 2, 1, 0, {}), nullptr);
    EXPECT_EQ(idOf(table.HitTestContent(10, 7, 10, 7, 1, 0, {})), "cap");
    EXPECT_EQ(idOf(table.HitTestContent(10, 20, 10, 20, 1, 0, {})), "a");
}

TEST(GlimraRenderTableTest, NearestTextSearchesCaptionsThenCells) {
    TTablePage page("<table id=t><caption id=cap>cap</caption>"
                    "<tr><td id=a>aa</td><td id=b>bb</td></tr></table>");
    // The three points lie inside b, below the table, and on the caption. The second shows that a
    // point outside every box still finds the closest cell's text.
    EXPECT_EQ(idOf(page.Document->GetRenderRoot()->NearestText(40, 18)), "b");
    EXPECT_EQ(idOf(page.Document->GetRenderRoot()->NearestText(3, 40)), "a");
    EXPECT_EQ(idOf(page.Document->GetRenderRoot()->NearestText(20, 4)), "cap");

    // Only rows near the point are searched; far points still find the nearest row.
    std::string body = "<table id=t style=\"border-spacing:0 6px\">";
    for (int r = 0; r < 60; ++r)
        body += "<tr><td id=r" + std::to_string(r) + ">r" + std::to_string(r) + "</td>" +
                (r == 30 ? "<td id=far style=\"padding-left:200px\">f</td>" : "") + "</tr>";
    TTablePage rows(body + "</table>");
    TGlimraRenderItem& root = *rows.Document->GetRenderRoot();
    // Row r starts at 6 + 18r and is 12 high, with a 6px gap after it. An offset of 14 into row 30
    // is 2 below that row and 4 above the next, so r30 wins; 2 above row 31 gives r31. Points
    // beyond either end take the first or the last row.
    const struct {
        float x, y;
        const char* id;
    } cases[] = {{5, 6 + 18 * 30 + 5, "r30"}, {5, 6 + 18 * 30 + 14, "r30"},
                 {5, 6 + 18 * 31 - 2, "r31"}, {5, 2, "r0"},
                 {5, 5000, "r59"},            {240, 6 + 18 * 30 + 5, "far"},
                 {240, 6 + 18 * 40, "r40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(idOf(root.NearestText(c.x, c.y)), c.id);
    }
}

// Backgrounds go down in the order column group, column, row group, row, cell, each marked by its
// own red value. The row's fill appears twice because it is painted once for each of its two
// cells, at x 0 and x 12. The translucent cell wraps its own fill in push and pop, so the row
// behind it is not faded.
TEST(GlimraRenderTableTest, PaintsTheTableLayersInOrder) {
    TTablePage page("<table id=t style=\"border-spacing:0\">"
                    "<colgroup style=\"background:rgb(1,0,0)\"><col style=\"background:rgb(2,0,0)\">"
                    "</colgroup><tbody style=\"background:rgb(3,0,0)\">"
                    "<tr style=\"background:rgb(4,0,0)\"><td style=\"background:rgb(5,0,0)\">a</td>"
                    "<td style=\"opacity:0.5; background:rgb(6,0,0)\">b</td></tr></tbody></table>");
    page.Document->Draw(0, 0, 0, {0, 0, 400, 600});
    const std::vector<std::string> want = {"fill 1 0,0", "fill 2 0,0", "fill 3 0,0",
                                           "fill 4 0,0", "fill 4 12,0", "fill 5 0,0",
                                           "push 5",     "fill 6 12,0", "pop"};
    // Phase 1 first; the cell's opacity group opens again for the later phases.
    const std::vector<std::string>& events = page.Container.Events;
    // Guards the iterator range below, which would run past the end if fewer events had been
    // recorded.
    ASSERT_GE(events.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + std::ptrdiff_t(want.size())),
              want);
}

// With no padding or spacing, row r covers 10r to 10r + 10. The clip from 505 to 525 cuts into
// rows 50 and 52 and holds all of 51, so partly visible rows must be drawn too.
TEST(GlimraRenderTableTest, PaintsOnlyTheRowsThatMeetTheClip) {
    std::string body = "<table id=t style=\"border-spacing:0\">";
    for (int r = 0; r < 100; ++r)
        body += "<tr><td id=r" + std::to_string(r) + ">r" + std::to_string(r) + "</td></tr>";
    body += "</table>";
    TTablePage page(body, "td { padding: 0 }");
    page.Document->Draw(0, 0, 0, {0, 505, 400, 20}); // rows 50 to 52
    std::vector<std::string> drawn;
    for (const auto& text : page.Container.Drawn)
        drawn.push_back(text.Text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"r50", "r51", "r52"}));
    // Hit testing does not depend on the clip of the last draw: y 735 gives row 73, and the first
    // and last rows check both ends of the row lookup.
    EXPECT_EQ(idOf(page.Hit(5, 735)), "r73");
    EXPECT_EQ(idOf(page.Hit(5, 5)), "r0");
    EXPECT_EQ(idOf(page.Hit(5, 995)), "r99");
}

namespace {

// A table of the row repeated, drawn and hit-tested: nothing may grow past the slot limits.
void expectBounded(const std::string& row, int rows, int32_t columns) {
    std::string body = "<table id=t>";
    for (int r = 0; r < rows; ++r)
        body += row;
    TTablePage page(body + "</table>");
    TGlimraTableGrid& grid = page.Grid();
    EXPECT_EQ(grid.RowCount, rows);
    EXPECT_EQ(grid.ColumnCount, columns);
    // Multiplied in 64 bits, because a grid that broke the limit could overflow a 32-bit product
    // and pass by accident.
    EXPECT_LE(int64_t(grid.RowCount) * grid.ColumnCount, 1000000);
    page.Document->Draw(0, 0, 0, {0, 0, 400, 600});
    EXPECT_NE(page.Hit(5, 5), nullptr);
}

} // namespace

// Uncut, 2000 rows of 1000 columns would need 2,000,000 slots. The limit of 1,000,000 leaves 500
// columns.
TEST(GlimraRenderTableTest, HostileColspansStopAtTheExtraSlotLimit) {
    expectBounded("<tr><td colspan=1000>x</td></tr>", 2000, 500);
}

TEST(GlimraRenderTableTest, HostileSpansAreCut) {
    // Each row starts past the rowspans above it, so the columns are cut to the slot limit.
    expectBounded("<tr><td colspan=99999999999 rowspan=99999999>x</td><td rowspan=-4>y</td></tr>",
                  50, 20000);
}

// Many rows without spans stay under the limit at 100,000 slots, so nothing may be cut. The case
// also puts layout, drawing and hit testing through a very long table.
TEST(GlimraRenderTableTest, HostileHundredThousandRows) {
    expectBounded("<tr><td></td></tr>", 100000, 1);
}
