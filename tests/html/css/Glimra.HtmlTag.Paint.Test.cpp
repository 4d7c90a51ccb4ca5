/*
 * Checks what an element's Draw asks the container to paint. A page is laid out from markup, then
 * the test overwrites positions, borders, fragments or font values, so that the expected numbers
 * follow from the test rather than from layout. Draw gets an offset, an optional clip and the
 * render item. The container writes the painting calls as texts into one list, and comparing that
 * list whole also fixes their order and catches calls that should not happen.
 */
#include "Glimra.HtmlTag.h"

#include "GlimraFakeContainer.h"
#include "Glimra.Background.h"
#include "Glimra.Borders.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.ElText.h"
#include "Glimra.RenderItem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Default stream formatting keeps six significant digits and drops trailing zeros, so 16 / 3
// appears as 5.33333 and 48 stays 48.
std::string rectText(const TGlimraPosition& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return out.str();
}

// Records the painting calls as short texts.
class TRecordingContainer : public TGlimraFakeContainer {
public:
    void DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer,
                       TGlimraWebColor color) override {
        // Only the red value is recorded. Tests give html and body different reds, #010000 and
        // #020000, to tell whose background was filled.
        Calls.push_back("fill " + rectText(layer.ClipBox) + " r" + std::to_string(color.R));
    }
    void DrawBorders(TGlimraDrawHandle, const TGlimraBorders& b, const TGlimraPosition& box,
                     bool isRoot) override {
        // Widths are written left, top, right, bottom. Radii go clockwise from the top left
        // corner, and only the horizontal ones are recorded.
        std::ostringstream out;
        out << "borders " << rectText(box) << " w" << b.left.width << "," << b.top.width << ","
            << b.right.width << "," << b.bottom.width << " r" << b.radius.topLeftX << ","
            << b.radius.topRightX << "," << b.radius.bottomRightX << ","
            << b.radius.bottomLeftX << (isRoot ? " root" : "");
        Calls.push_back(out.str());
    }
    void DrawDecorationLine(TGlimraDrawHandle, const TGlimraPoint& at, float length,
                            TGlimraWebColor, float thickness, int32_t) override {
        std::ostringstream out;
        out << "line " << at.x << "," << at.y << " +" << length << " t" << thickness;
        Calls.push_back(out.str());
    }
    void DrawListMarker(TGlimraDrawHandle, const TGlimraListMarker& marker) override {
        Calls.push_back("marker " + rectText(marker.Pos) + " " + marker.ImageUrl);
    }
    void DrawText(TGlimraDrawHandle, std::string_view text, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition& box) override {
        Calls.push_back("text " + std::string(text) + " " + rectText(box));
    }
    void GetImageSize(const std::string&, const std::string&, TGlimraSize& size) override {
        // One fixed size for any image; it comes back as 12x10 in the list marker case.
        size = {12, 10};
    }

    std::vector<std::string> Calls;
};

class TReplaced : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool IsReplaced() const override { return true; }
};

struct TPage {
    // Declared before the document, which is given its address, so that it is destroyed after the
    // document.
    TRecordingContainer container;
    std::unique_ptr<TGlimraDocument> document;

    explicit TPage(const std::string& html) {
        // The doctype is added here, so tests pass markup without one and still get a page in
        // standards mode.
        document = TGlimraDocument::CreateFromString("<!DOCTYPE html>" + html, &container, "", "");
    }
    TGlimraHtmlTag& element(const char* id) {
        auto* element = dynamic_cast<TGlimraHtmlTag*>(document->GetElementById(id));
        EXPECT_NE(element, nullptr) << id;
        return *element;
    }
    TGlimraRenderItem& item(const char* id) { return *element(id).FirstRenderItem(); }
};

using Calls = std::vector<std::string>;

// Replaces the fragments found by layout. Their order matters: the first one is painted with the
// left side and the last one with the right side.
void setFragments(TGlimraRenderItem& item, std::initializer_list<TGlimraPosition> fragments) {
    item.ClearFragments();
    for (const TGlimraPosition& fragment : fragments)
        item.AddFragment(fragment);
}

} // namespace

TEST(GlimraHtmlTagPaintTest, BodyBackgroundPropagatesToTheRoot) {
    const TGlimraPosition clip{0, 0, 300, 200};
    {
        // Only body has a background, so body paints nothing and the root fills the whole clip
        // rather than just its own box.
        TPage page("<html id=h><body id=b style='background:#ff0000'></body></html>");
        page.item("b").Pos = {8, 8, 100, 20};
        page.element("b").Draw(0, 0, 0, &clip, &page.item("b"));
        EXPECT_EQ(page.container.Calls, Calls{});
        page.element("h").Draw(0, 0, 0, &clip, &page.item("h"));
        EXPECT_EQ(page.container.Calls, Calls{"fill 0,0 300x200 r255"});
    }
    {
        // A root with a background of its own keeps it, and body then paints its own box.
        TPage page("<html id=h style='background:#010000'><body id=b "
                   "style='background:#020000'></body></html>");
        page.item("b").Pos = {8, 8, 100, 20};
        page.element("b").Draw(0, 0, 0, &clip, &page.item("b"));
        page.element("h").Draw(0, 0, 0, &clip, &page.item("h"));
        EXPECT_EQ(page.container.Calls, (Calls{"fill 8,8 100x20 r2", "fill 0,0 300x200 r1"}));
    }
}

TEST(GlimraHtmlTagPaintTest, BoxesOutsideTheClipAreSkippedButTheRootIsNot) {
    TPage page("<html id=h style='border:1px solid'><div id=d style='border:2px solid'></div>");
    // Pos is the content box, and the borders lie outside it. The border box of d starts at 500 -
    // 2 = 498, beyond the clip's edge at 100, so the first Draw paints nothing.
    page.item("d").Pos = {500, 500, 10, 10};
    page.item("d").EditBorders() = {2, 2, 2, 2};
    page.item("h").Pos = {500, 500, 10, 10};
    page.item("h").EditBorders() = {1, 1, 1, 1};
    const TGlimraPosition clip{0, 0, 100, 100};
    page.element("d").Draw(0, 0, 0, &clip, &page.item("d"));
    EXPECT_EQ(page.container.Calls, Calls{});
    // The offset brings d into the clip: 500 - 450 - 2 = 48, with a size of 10 + 2 * 2 = 14. The
    // root is not moved and starts at 500 - 1 = 499, outside the clip, yet it is painted.
    page.element("d").Draw(0, -450, -450, &clip, &page.item("d"));
    page.element("h").Draw(0, 0, 0, &clip, &page.item("h"));
    EXPECT_EQ(page.container.Calls, (Calls{"borders 48,48 14x14 w2,2,2,2 r0,0,0,0",
                                           "borders 499,499 12x12 w1,1,1,1 r0,0,0,0 root"}));
}

TEST(GlimraHtmlTagPaintTest, InlineBoxOverThreeLinesGetsItsSidesOnTheEnds) {
    TPage page("<p><span id=s style='border:2px solid; border-radius:4px'>a b c</span></p>");
    TGlimraRenderItem& item = page.item("s");
    item.EditBorders() = {2, 2, 2, 2};
    // Fragments are border boxes already, so they are painted at the size given here. The first
    // keeps the left width and left radii, the last the right ones, and the middle one only top
    // and bottom, w0,2,0,2.
    setFragments(item, {{10, 0, 50, 20}, {0, 20, 80, 20}, {0, 40, 30, 20}});
    page.element("s").Draw(0, 0, 0, nullptr, &item);
    EXPECT_EQ(page.container.Calls, (Calls{"borders 10,0 50x20 w2,2,0,2 r4,0,0,4",
                                           "borders 0,20 80x20 w0,2,0,2 r0,0,0,0",
                                           "borders 0,40 30x20 w0,2,2,2 r0,4,4,0"}));
}

TEST(GlimraHtmlTagPaintTest, TableRowPaintsItsBackgroundPerCell) {
    TPage page("<table><tr id=r style='background:#030000'><td id=a>a</td><td id=b>b</td></tr>"
               "</table>");
    // A row's fragments are its cells' border boxes; cells have 1 px padding.
    TGlimraRenderTableRow row(&page.element("r"));
    for (const char* id : {"a", "b"})
        row.AddChild(std::make_unique<TGlimraRenderItem>(&page.element(id)));
    // The padding of 1 makes the border box of cell a start at 3 - 1 = 2 with a width of 38 + 2 =
    // 40, and the offset of 5 moves it to 7. Cell b starts at 45 - 1 + 5 = 49.
    row.Children[0]->Pos = {3, 3, 38, 16};
    row.Children[1]->Pos = {45, 3, 28, 16};
    page.element("r").Draw(0, 5, 5, nullptr, &row);
    EXPECT_EQ(page.container.Calls, (Calls{"fill 7,7 40x18 r3", "fill 49,7 30x18 r3"}));
}

TEST(GlimraHtmlTagPaintTest, UnderlineStopsAtReplacedChildren) {
    TPage page("<p><span id=s style='text-decoration:underline'>ab cd</span></p>");
    TGlimraHtmlTag& span = page.element("s");
    span.GetCss().fontMetrics.Ascent = 12;
    TGlimraRenderItem& item = page.item("s");
    setFragments(item, {{0, 0, 200, 20}});
    // Owned by the document and reached only through its render item; it is not added to the
    // span's children.
    TGlimraElement* image = page.document->AddElement(std::make_unique<TReplaced>(page.document.get()));
    // Replace the laid-out children by word, image, word.
    item.Children.clear();
    auto add = [&](TGlimraElement* element, TGlimraPosition pos) {
        auto child = std::make_unique<TGlimraRenderItem>(element);
        child->Pos = pos;
        item.AddChild(std::move(child));
    };
    add(span.Children()[0], {0, 0, 20, 20});
    add(image, {30, 0, 40, 20});
    // Index 2, because the space between the two words is a child as well.
    add(span.Children()[2], {90, 0, 20, 20});
    // The image covers 30 to 70. The first line runs from 0 up to it; the second starts at the
    // next child, 90, and goes on to the fragment's end at 200, so it is 110 long.
    span.Draw(0, 0, 0, nullptr, &item);
    EXPECT_EQ(page.container.Calls, (Calls{"line 0,14 +30 t1", "line 90,14 +110 t1"}));

    // An image as the last child ends the line at the image.
    page.container.Calls.clear();
    // With no word after the image no second line starts, although the fragment goes on to 200.
    item.Children.pop_back();
    span.Draw(0, 0, 0, nullptr, &item);
    EXPECT_EQ(page.container.Calls, Calls{"line 0,14 +30 t1"});
}

TEST(GlimraHtmlTagPaintTest, UnderlineNeedsContentOtherThanSpaceOrImages) {
    TPage page("<p><span id=s style='text-decoration:underline'> </span></p>");
    TGlimraRenderItem& item = page.item("s");
    // The fragment is 50 wide, so it is the lone space as content, not a lack of room, that keeps
    // the line away.
    setFragments(item, {{0, 0, 50, 20}});
    page.element("s").Draw(0, 0, 0, nullptr, &item);
    EXPECT_EQ(page.container.Calls, Calls{});
}

TEST(GlimraHtmlTagPaintTest, OutlineFollowsTheBorderRadius) {
    struct Case {
        const char* style;
        // Null when nothing should be painted.
        const char* call;
    };
    // The outline lies outside the box: 10 - 3 = 7 and 20 + 2 * 3 = 26. A radius grows by the
    // outline's width, 5 + 3 = 8, but a radius of 0 stays 0, so square corners remain square.
    const Case cases[] = {
        {"outline:3px solid; border-radius:5px", "borders 7,7 26x26 w3,3,3,3 r8,8,8,8"},
        {"outline:3px solid", "borders 7,7 26x26 w3,3,3,3 r0,0,0,0"},
        {"outline:3px none", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TPage page(std::string("<div id=d style='") + c.style + "'></div>");
        page.item("d").Pos = {10, 10, 20, 20};
        page.element("d").Draw(0, 0, 0, nullptr, &page.item("d"));
        EXPECT_EQ(page.container.Calls, c.call ? Calls{c.call} : Calls{});
    }
}

TEST(GlimraHtmlTagPaintTest, ListMarkers) {
    struct Case {
        const char* name;
        const char* html;
        Calls calls;
    };
    const Case cases[] = {
        {"decimal outside ends one space before the content",
         "<ol start=3><li id=l>x</li></ol>", {"text 3. 70,17 20x19"}},
        {"disc bullet outside", "<ul><li id=l>x</li></ul>", {"marker 84,15.3333 5.33333x5.33333 "}},
        {"type none draws nothing", "<ul><li id=l style='list-style-type:none'>x</li></ul>", {}},
        {"an image is drawn even with type none",
         "<ul><li id=l style='list-style:none url(dot.png)'>x</li></ul>",
         {"marker 84,15.3333 12x10 dot.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPage page(c.html);
        TGlimraHtmlTag& li = page.element("l");
        // Set after layout, so the marker is placed by these numbers and not by the metrics the
        // page was laid out with.
        li.GetCss().font = 1;
        li.GetCss().fontMetrics.Ascent = 13;
        li.GetCss().fontMetrics.LineHeight = 19;
        li.GetCss().usedLineHeight = 16;
        TGlimraRenderItem& item = page.item("l");
        item.Pos = {100, 10, 200, 20};
        li.Draw(0, 0, 0, nullptr, &item);
        EXPECT_EQ(page.container.Calls, c.calls);
    }
}
