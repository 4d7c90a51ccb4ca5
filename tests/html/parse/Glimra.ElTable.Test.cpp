/*
 * Parses small HTML pages and compares the computed style of tables, rows and cells with expected
 * values. TPage builds a document on a fake container and hands out an element's properties by id;
 * helper functions then flatten those properties into one string, so a whole style is compared at
 * once and a failure shows both sides in full. Most tests run a list of cases through this path.
 * The later ones work on live elements instead: they change an attribute and compute the style
 * again, append children to a table, or look up a cell's table.
 */
#include "Glimra.ElTable.h"

#include "GlimraFakeContainer.h"
#include "Glimra.Background.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Alpha is left out, so two colours that differ only in alpha print alike.
std::string colour(const TGlimraWebColor& c) {
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// Shortens a float for the expected strings. std::to_string writes six decimals, so 50 starts as
// "50.000000", loses its trailing zeros to become "50." and then loses the point. 2.5 stays "2.5",
// and 0 ends as "0" because the erase stops at the point and leaves the zero before it.
std::string number(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A predefined length prints as "auto" whatever number it also holds. The percent sign keeps 50%
// apart from 50 pixels.
std::string length(const TGlimraCssLength& value) {
    if (value.IsPredefined)
        return "auto";
    return number(value.Value) + (value.UsesPercent() ? "%" : "");
}

std::string background(const TGlimraCssProperties& p) {
    if (!p.background)
        return "none";
    // The colour is looked up in the last background layer, hence the count less one. A layer
    // without a colour gives a null pointer and prints "none", the same as no background at all.
    if (auto layer = p.background->GetColorLayer(p.background->GetLayerCount() - 1))
        return colour(layer->Color);
    return "none";
}

// The computed values the table attributes reach: border widths and styles top, right, bottom,
// left (styles by keyword position: 0 none, 4 solid, 8 inset, 9 outset).
std::string tableValues(const TGlimraCssProperties& p) {
    // Only the top width and the left margin stand for their groups, while the four styles are
    // printed one by one, since frame switches single sides on and off. Collapse prints 1 when the
    // stored borderCollapse is 0, so the digit is a yes or no and not the keyword position.
    return "border " + number(p.borderTop.width.Value) + " " + std::to_string(p.borderTop.style) +
           std::to_string(p.borderRight.style) + std::to_string(p.borderBottom.style) +
           std::to_string(p.borderLeft.style) + " collapse " +
           std::to_string(p.borderCollapse == 0) + " spacing " + length(p.borderSpacingX) +
           " width " + length(p.width) + " height " + length(p.height) + " margin " +
           length(p.marginLeft) + " bg " + background(p);
}

// Cells: padding, border styles and widths (top, right, bottom, left), text-align (0 left,
// 2 center, 4 -webkit-center, 6 -webkit-right), vertical-align (5 middle), sizes, background.
std::string cellValues(const TGlimraCssProperties& p) {
    // The top and right widths are printed with nothing between them: "10" means a top border of 1
    // and a right border of 0, not ten. These two sides are enough to tell row rules from column
    // rules.
    return "padding " + length(p.paddingLeft) + " border " + std::to_string(p.borderTop.style) +
           std::to_string(p.borderRight.style) + std::to_string(p.borderBottom.style) +
           std::to_string(p.borderLeft.style) + " " + number(p.borderTop.width.Value) +
           number(p.borderRight.width.Value) + " align " + std::to_string(p.textAlign) +
           " valign " + std::to_string(p.verticalAlign) + " width " + length(p.width) +
           " height " + length(p.height) + " bg " + background(p);
}

struct TPage {
    explicit TPage(const std::string& body) {
        Document = TGlimraDocument::CreateFromString(
            "<!DOCTYPE html><html><body>" + body + "</body></html>", &Container, "", "");
    }
    // Throws on an unknown id, so that a mistake in a test's markup is reported with the id
    // instead of reading through a null pointer.
    const TGlimraCssProperties& Css(std::string_view id) const {
        TGlimraElement* element = Document->GetElementById(id);
        if (!element)
            throw std::runtime_error("no element " + std::string(id));
        return element->Css();
    }
    // Declared before Document, which is given a pointer to it. Members are destroyed in reverse
    // order, so the container outlives the document.
    TGlimraFakeContainer Container;
    std::unique_ptr<TGlimraDocument> Document;
};

} // namespace

// A border value that is no number counts as 1. With border=4, frame picks the sides that keep
// their outset style: hsides gives 9090, above gives 9000, and void removes even the width. A
// frame without border draws solid sides 3 wide. Keywords match in either case, as ABOVE, CENTER
// and ROWS show.
TEST(GlimraElTableTest, TableAttributesMapToItsStyle) {
    struct Case {
        const char* attributes;
        const char* table;
    };
    // Zero is treated differently by the two sizes: width=0 is ignored and stays auto, while
    // height=0 is kept as 0. Of the rules values here, ROWS collapses the borders and none does
    // not.
    for (const Case& c : std::vector<Case>{
             {"", "border 0 0000 collapse 0 spacing 2 width auto height auto margin 0 bg none"},
             {"border=yes", "border 1 9999 collapse 0 spacing 2 width auto height auto margin 0 "
                            "bg none"},
             {"border=4 frame=hsides", "border 4 9090 collapse 0 spacing 2 width auto height "
                                       "auto margin 0 bg none"},
             {"border=4 frame=ABOVE", "border 4 9000 collapse 0 spacing 2 width auto height "
                                      "auto margin 0 bg none"},
             {"border=4 frame=void", "border 0 0000 collapse 0 spacing 2 width auto height "
                                     "auto margin 0 bg none"},
             {"frame=box", "border 3 4444 collapse 0 spacing 2 width auto height auto margin 0 "
                           "bg none"},
             {"width=0 height=0 cellspacing=5", "border 0 0000 collapse 0 spacing 5 width auto "
                                                "height 0 margin 0 bg none"},
             {"width=50% height=20 bgcolor=f00" /* three digits read as 0f 00 00 */, "border 0 0000 collapse 0 spacing 2 width 50% "
                                                 "height 20 margin 0 bg 15,0,0"},
             {"align=CENTER", "border 0 0000 collapse 0 spacing 2 width auto height auto "
                              "margin auto bg none"},
             {"rules=ROWS", "border 0 0000 collapse 1 spacing 2 width auto height auto margin 0 "
                            "bg none"},
             {"rules=none", "border 0 0000 collapse 0 spacing 2 width auto height auto margin 0 "
                            "bg none"},
         }) {
        SCOPED_TRACE(c.attributes);
        // The attributes are pasted into the tag unquoted, so a value in the cases must not
        // contain a space.
        TPage page(std::string("<table id=t ") + c.attributes + "><tr><td id=d>d</td></tr></table>");
        EXPECT_EQ(tableValues(page.Css("t")), c.table);
    }
}

// Cells take padding and borders from attributes of their table: border=yes gives an inset border
// of 1 on each side, rules=ROWS a solid top and bottom (4040), rules=cols a solid right and left
// (0404).
TEST(GlimraElTableTest, CellsFollowTheirTableAndRow) {
    struct Case {
        const char* table;
        const char* row;
        const char* cell;
        const char* values;
    };
    // The row's align and valign reach the cell, but its bgcolor does not: the cell still prints
    // "bg none". The cell's own align=center (4) wins over the row's right (6). Unlike on a table,
    // height=0 on a cell is ignored just as width=0 is.
    for (const Case& c : std::vector<Case>{
             {"", "", "", "padding 1 border 0000 00 align 0 valign 5 width auto height auto bg none"},
             {"border=yes", "", "", "padding 1 border 8888 11 align 0 valign 5 width auto height auto "
                                    "bg none"},
             {"border=0", "", "", "padding 1 border 0000 00 align 0 valign 5 width auto height auto "
                                  "bg none"},
             {"cellpadding=7 rules=ROWS", "", "", "padding 7 border 4040 10 align 0 valign 5 width "
                                                  "auto height auto bg none"},
             {"rules=all", "", "", "padding 1 border 4444 11 align 0 valign 5 width auto height auto "
                                   "bg none"},
             {"rules=cols", "", "", "padding 1 border 0404 01 align 0 valign 5 width auto height auto "
                                    "bg none"},
             {"", "align=right valign=bottom bgcolor=00ff00", "",
              "padding 1 border 0000 00 align 6 valign 6 width auto height auto bg none"},
             {"", "align=right", "align=center width=0 height=0",
              "padding 1 border 0000 00 align 4 valign 5 width auto height auto bg none"},
             {"", "", "width=40% height=30 bgcolor=#0000ff valign=middle",
              "padding 1 border 0000 00 align 0 valign 5 width 40% height 30 bg 0,0,255"},
         }) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.row + " / " + c.cell);
        TPage page(std::string("<table id=t ") + c.table + "><tr id=r " + c.row + "><td id=d " +
                   c.cell + ">d</td></tr></table>");
        EXPECT_EQ(cellValues(page.Css("d")), c.values);
    }
}

// A header cell is centred (2) only when nothing else aligns it: in the first row the row's
// align=right wins. An explicit align=left gives 5, which differs from the 0 of an unaligned cell.
TEST(GlimraElTableTest, HeaderCellsAreCentredAndRowsKeepTheirOwnValues) {
    TPage page("<table><tr id=r height=30 align=right valign=bottom bgcolor=00ff00>"
               "<th id=h>h</th><td id=d align=left>d</td></tr>"
               "<tr><th id=c>c</th></tr></table>");
    EXPECT_EQ(page.Css("h").textAlign, 6); // the row's alignment
    EXPECT_EQ(page.Css("d").textAlign, 5);
    EXPECT_EQ(page.Css("c").textAlign, 2);
    EXPECT_EQ(length(page.Css("r").height), "30");
    EXPECT_EQ(page.Css("r").verticalAlign, 6);
    EXPECT_EQ(background(page.Css("r")), "0,255,0");
}

// Quotes, brackets and semicolons in the attribute must stay part of the URL. If the second value
// were pasted into the style as it is, its quote would end the URL and the text colour would
// become 1,2,3 instead of staying 0,0,0.
TEST(GlimraElTableTest, CellBackgroundStaysOneUrl) {
    struct Case {
        const char* attribute;
        const char* url;
    };
    for (const Case& c : std::vector<Case>{
             {"a.png", "a.png"},
             {"x');color:rgb(1,2,3);y:url('", "x');color:rgb(1,2,3);y:url('"},
             {"back\\slash\"quote", "back\\slash\"quote"},
         }) {
        SCOPED_TRACE(c.attribute);
        TPage page("<table><tr><td id=d>d</td></tr></table>");
        auto* cell = dynamic_cast<TGlimraElTd*>(page.Document->GetElementById("d"));
        ASSERT_NE(cell, nullptr);
        cell->SetAttribute("background", c.attribute);
        // The attribute was set after the page had been built, so the style is worked out again
        // before it is read.
        cell->ApplyMatchedRules();
        cell->ComputeStyle(false);
        const TGlimraCssProperties& p = cell->Css();
        EXPECT_EQ(colour(p.color), "0,0,0");
        ASSERT_NE(p.background, nullptr);
        auto image = p.background->GetImageLayer(0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Url, c.url);
    }
    // The line feed is written as the hexadecimal escape \a, and the space after it ends the
    // escape. Without that space the following b would be read as another hexadecimal digit.
    EXPECT_EQ(Glimra::ElTable::QuotedUrl("a'\\\nb"), "url('a\\'\\\\\\a b')");
}

// AppendChild reports whether the child was taken. Rows, cells and single columns are refused as
// direct children; they belong inside a row group or a column group.
TEST(GlimraElTableTest, TableTakesOnlyTableModelChildren) {
    TPage page("<table id=t></table>");
    auto* table = dynamic_cast<TGlimraElTable*>(page.Document->GetElementById("t"));
    ASSERT_NE(table, nullptr);
    struct Case {
        const char* tag;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"caption", true}, {"colgroup", true},
                                           {"tbody", true},   {"thead", true},
                                           {"tfoot", true},   {"tr", false},
                                           {"td", false},     {"col", false},
                                           {"div", false}}) {
        SCOPED_TRACE(c.tag);
        TGlimraElement* child = page.Document->CreateElement(c.tag, nullptr);
        EXPECT_EQ(table->AppendChild(child), c.accepted);
    }
    // The count is taken before a second page is parsed and compared at the end, to show that the
    // two documents do not share children.
    const size_t before = table->Children().size();
    TPage text("<table id=t>x <tbody></tbody></table>");
    auto* withText = text.Document->GetElementById("t");
    ASSERT_EQ(withText->Children().size(), 1u); // the foster-parented text is not kept
    EXPECT_EQ(withText->Children().front()->GetTagName(), "tbody");
    EXPECT_EQ(table->Children().size(), before);
}

// The search stops at the first table above the cell, so the inner cell keeps the default padding
// of 1 and does not pick up the outer table's 9.
TEST(GlimraElTableTest, CellsFindTheirNearestTable) {
    TPage page("<table id=outer cellpadding=9><tr><td id=o>"
               "<table id=inner><tr><td id=i>i</td></tr></table></td></tr></table>");
    auto* inner = dynamic_cast<TGlimraElTd*>(page.Document->GetElementById("i"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->FindTable(), page.Document->GetElementById("inner"));
    EXPECT_EQ(length(page.Css("i").paddingLeft), "1");
    EXPECT_EQ(length(page.Css("o").paddingLeft), "9");
    // A cell that was created but not attached has no table above it, and the search must end with
    // null.
    auto* loose = dynamic_cast<TGlimraElTd*>(page.Document->CreateElement("td", nullptr));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->FindTable(), nullptr);
}
