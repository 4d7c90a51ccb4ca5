/*
 * Checks which element a point on a laid-out page belongs to, and which text lies nearest to a
 * point. Short HTML snippets become a TInlinePage, the search starts at the document's render
 * root, and nameOf turns the answer into a string, so a failed case prints ids instead of
 * pointers. The hit helper gives one point as both document and view position; the test with a
 * fixed box calls HitTest itself to set the two apart. The expected numbers rely on text 10 px
 * wide a letter and 10 px high a line, with the page starting at 0,0.
 */
#include "Glimra.RenderItem.h"

#include "InlineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The id of the element, a text element's text in quotes, or "-" for nothing.
std::string nameOf(TGlimraElement* element) {
    // A search that finds nothing gives null, which has to be caught before the calls below.
    if (!element)
        return "-";
    if (element->IsText()) {
        std::string text;
        element->GetText(text);
        return "'" + text + "'";
    }
    // The tag name stands in for a missing id, so an element the page did not name still gives a
    // readable answer.
    return element->GetAttribute("id", element->GetTagName());
}

// The point goes in twice, first as document and then as view coordinates; the two agree as long
// as the page itself is not scrolled. The default filter refuses nothing.
std::string hit(TInlinePage& page, float x, float y, const TGlimraHitFilter& filter = {}) {
    return nameOf(page.Document->GetRenderRoot()->HitTest(x, y, x, y, filter));
}

} // namespace

TEST(GlimraRenderHitTestTest, ReverseStackingOrder) {
    struct Case {
        const char* name;
        const char* html;
        float x, y;
        const char* hit;
    };
    // The rotated box is 100 by 20 and turns about its centre at 50,10, so it covers x 40 to 60
    // and y -40 to 60: the point 50,45 is inside, while 90,10 lies in the unrotated rectangle
    // only. In the clip cases the inner box reaches 100 px both ways, so the clip alone decides
    // between "in" and "body".
    const Case cases[] = {
        {"the higher z-index wins in the overlap, at its deepest element",
         "<div id=a style='position:absolute; z-index:2; left:0; top:0; width:50px; "
         "height:50px'><div id=a1 style='height:20px'></div></div>"
         "<div id=b style='position:absolute; z-index:1; left:10px; top:10px; width:50px; "
         "height:50px'></div>",
         15, 15, "a1"},
        {"below the inner box the outer one", "<div id=a style='position:absolute; z-index:2;"
         " width:50px; height:50px'><div id=a1 style='height:20px'></div></div>",
         15, 30, "a"},
        {"negative z-index under the flow", "<div id=n style='position:absolute; z-index:-1;"
         " width:50px; height:50px'></div><div id=f style='height:30px'></div>",
         10, 10, "f"},
        {"negative z-index stays under the blocks of the flow",
         "<div id=n style='position:absolute; z-index:-1; top:0; width:50px; height:50px'>"
         "</div><div id=f style='height:30px'></div>",
         10, 40, "body"},
        {"a float before the block under it", "<div id=blk style='height:40px'><div id=fl "
         "style='float:left; width:20px; height:20px'></div></div>",
         5, 5, "fl"},
        {"beside the float the block", "<div id=blk style='height:40px'><div id=fl "
         "style='float:left; width:20px; height:20px'></div></div>",
         30, 5, "blk"},
        {"overflow hidden clips its content", "<div id=c style='overflow:hidden; width:40px; "
         "height:20px'><div id=in style='width:100px; height:100px'></div></div>",
         60, 10, "body"},
        {"inside the clip the content", "<div id=c style='overflow:hidden; width:40px; "
         "height:20px'><div id=in style='width:100px; height:100px'></div></div>",
         30, 10, "in"},
        {"overflow-x clips only across", "<div id=c style='overflow-x:hidden; width:40px; "
         "height:20px'><div id=in style='width:100px; height:100px'></div></div>",
         30, 60, "in"},
        {"a singular transform is never hit", "<div id=t style='transform:scale(0); "
         "height:40px'></div>",
         5, 5, "body"},
        {"a rotated box through its inverse", "<div id=r style='transform:rotate(90deg); "
         "width:100px; height:20px'></div>",
         50, 45, "r"},
        {"outside the rotated shape", "<div id=r style='transform:rotate(90deg); "
         "width:100px; height:20px'></div>",
         90, 10, "body"},
        {"hidden boxes let the point through", "<div id=u style='height:40px'><div id=v "
         "style='visibility:hidden; height:30px'></div></div>",
         5, 5, "u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both heights are needed, as the percentage on body resolves against html. With body
        // filling the view, a point that misses the boxes of a case reports "body": 10,40 lies
        // below the 30 px block f, and body still comes before the box with the negative z-index
        // there.
        TInlinePage page(std::string("<body id=body>") + c.html, 300,
                         "html { height: 100% } body { height: 100% }");
        EXPECT_EQ(hit(page, c.x, c.y), c.hit);
    }
}

// Inline content is above floats and floats above blocks wherever they stand in the tree: a
// box found early in one layer still loses to one of a higher layer found later.
TEST(GlimraRenderHitTestTest, HigherLayersWinOverLaterBoxes) {
    struct Case {
        const char* name;
        const char* html;
        const char* refused; // an id the filter refuses, or ""
        float x, y;
        const char* hit;
    };
    // The float covers x 0 to 30 and the block runs on beneath it, so x 5 lies in both and x 35 in
    // the block alone.
    const char* floatUnderBlock = "<div id=fl style='float:left; width:30px; height:30px'></div>"
                                  "<div id=blk style='height:40px'></div>";
    // The line starts beside the float at x 60, and the margin of -60 px pulls the inline block
    // back to x 0 to 20, on top of the float.
    const char* inlineOverFloat =
        "<div id=fl style='float:left; width:60px; height:30px'></div><div id=blk>"
        "<span id=ib style='display:inline-block; width:20px; height:20px; "
        "margin-left:-60px'></span></div>";
    // Refusing the block takes the span inside it out of reach too, while refusing the span leaves
    // the block to answer.
    const char* spanInBlock = "<div id=blk style='height:40px'><span id=sp>aa</span></div>";
    const Case cases[] = {
        {"a float before a later block", floatUnderBlock, "", 5, 5, "fl"},
        {"the later block beside the float", floatUnderBlock, "", 35, 5, "blk"},
        {"a float is not put to the filter", floatUnderBlock, "fl", 5, 5, "fl"},
        {"the body when the block beside the float is refused", floatUnderBlock, "blk", 35, 5,
         "body"},
        {"an inline block pulled over the float", inlineOverFloat, "", 5, 5, "ib"},
        {"the float when the inline block is refused", inlineOverFloat, "ib", 5, 5, "fl"},
        {"a span in its block", spanInBlock, "", 5, 5, "sp"},
        {"no span through a refused block", spanInBlock, "blk", 5, 5, "body"},
        {"the block when the span is refused", spanInBlock, "sp", 5, 5, "blk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInlinePage page(std::string("<body id=body>") + c.html, 300,
                         "html { height: 100% } body { height: 100% }");
        // An empty string means that no element is refused; refused is then null and matches no
        // box that has an element.
        TGlimraElement* refused = *c.refused ? page.ById(c.refused) : nullptr;
        auto filter = [refused](TGlimraRenderItem& box) { return box.Element != refused; };
        EXPECT_EQ(hit(page, c.x, c.y, filter), c.hit);
    }
}

// Each layer of every box above asks a table for its content: nested tables must not multiply
// the asking. A filter refusing every box counts the boxes put to it, each every time a search
// passes over it.
TEST(GlimraRenderHitTestTest, NestedTablesAreSearchedOnce) {
    constexpr int kDepth = 12;
    std::string html = "<body id=body>";
    for (int i = 0; i < kDepth; ++i)
        html += "<table cellspacing=0 cellpadding=0><tr><td>";
    html += "<div id=in style='width:40px; height:20px'></div>";
    for (int i = 0; i < kDepth; ++i)
        html += "</td></tr></table>";
    TInlinePage page(html, 300);
    // Shows first that the point reaches the innermost box, so that the count below is taken over
    // the whole nest.
    EXPECT_EQ(hit(page, 5, 5), "in");
    size_t looks = 0;
    auto refusing = [&looks](TGlimraRenderItem&) {
        ++looks;
        return false;
    };
    // With no box accepted, no hit can end the search early, which makes this the longest search
    // for the point.
    EXPECT_EQ(hit(page, 5, 5, refusing), "-");
    // The limit is 20 * 12 = 240 looks, growing with the depth. If each table merely doubled the
    // asking, twelve levels would give 4096.
    EXPECT_LT(looks, size_t(20 * kDepth));
}

// The span's bounding rectangle would also cover 5,5 and 65,15, but its pieces are x 50 to 70 on
// the first line and x 0 to 60 on the second. Both points therefore belong to the block.
TEST(GlimraRenderHitTestTest, InlineBoxesAreHitOnTheirFragmentsOnly) {
    // "xxxx aa" on the first line (the span from 50 to 70), "bbbbbb" on the second.
    TInlinePage page("<div id=d style='width:80px'>xxxx <span id=s>aa bbbbbb</span></div>", 300);
    struct Case {
        float x, y;
        const char* hit;
    };
    for (const Case& c : {Case{55, 5, "s"}, Case{5, 15, "s"}, Case{65, 15, "d"},
                          Case{5, 5, "d"}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hit(page, c.x, c.y), c.hit);
    }
    // HitTestBox answers with the text itself where HitTest names the span, and with nothing at
    // 65,15, where HitTest falls back to the block.
    EXPECT_EQ(nameOf(page.Document->GetRenderRoot()->HitTestBox(55, 5)), "'aa'");
    EXPECT_EQ(nameOf(page.Document->GetRenderRoot()->HitTestBox(65, 15)), "-");
}

TEST(GlimraRenderHitTestTest, FixedStickyScrolledAndFiltered) {
    TInlinePage page("<div id=s style='overflow:auto; width:50px; height:30px'>"
                     "<div id=k1 style='height:20px'></div><div id=k2 style='height:100px'>"
                     "</div></div>"
                     "<div id=f style='position:fixed; left:200px; top:0; width:20px; "
                     "height:20px'></div>",
                     300);
    TGlimraRenderItem* root = page.Document->GetRenderRoot();
    EXPECT_EQ(hit(page, 5, 5), "k1");
    // Scrolling by 20 px moves k1, which is 20 px high, just out of the top, so the same point now
    // falls 5 px into k2.
    page.Box("s")->ScrollView()->ScrollByY(20);
    EXPECT_EQ(hit(page, 5, 5), "k2");
    // The fixed box answers at its view position whatever the document point.
    EXPECT_EQ(nameOf(root->HitTest(205, 500, 205, 5)), "f");
    EXPECT_EQ(nameOf(root->HitTest(205, 5, 205, 500)), "body");
    // A filter refusing the inner box reports the next box out.
    auto refuseK2 = [&](TGlimraRenderItem& box) { return box.Element != page.ById("k2"); };
    EXPECT_EQ(hit(page, 5, 5, refuseK2), "s");
}

TEST(GlimraRenderHitTestTest, StickyBoxesAreHitWhereTheyWerePainted) {
    TInlinePage page("<div id=p style='height:300px'><div id=st style='position:sticky; "
                     "top:0; height:20px'></div></div>",
                     300);
    TGlimraRenderItem* sticky = page.Box("st");
    // The offset is set by hand because nothing is painted here. It moves the 20 px box to y 100
    // to 120, and its old place at the top belongs to the parent again.
    sticky->SetStickyOffset({0, 100}); // as painting left it after a scroll
    EXPECT_EQ(hit(page, 5, 105), "st");
    EXPECT_EQ(hit(page, 5, 5), "p");
}

TEST(GlimraRenderHitTestTest, NearestTextPrefersTheSameLine) {
    // "a" on the first line at x 0; "b" at x 310 on the second line.
    TInlinePage page("<div style='width:400px'>a<br><span style='display:inline-block; width:300px; height:2px'></span>"
                     "<span>b</span></div>",
                     400);
    TGlimraRenderItem* root = page.Document->GetRenderRoot();
    // The checks below pin the layout the test depends on: b has to be on the second line and far
    // to the right, or the distances compared would prove nothing.
    TGlimraPosition b = page.At("b");
    ASSERT_EQ(b.y, 10) << b.x;
    ASSERT_GE(b.x, 300) << b.y;
    // One pixel below "a" on b's line, 300 px left of b.
    EXPECT_EQ(nameOf(root->NearestText(5, 11)), "'b'");
    EXPECT_EQ(nameOf(root->NearestText(5, 5)), "'a'");
}
