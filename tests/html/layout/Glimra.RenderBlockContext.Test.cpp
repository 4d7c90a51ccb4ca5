/*
 * Checks how block children are placed one below the other: which margins collapse, between
 * siblings, through an empty box or through a parent, and how boxes clear floats or fit beside
 * them. A collapsed margin shows only as a distance between two border boxes, so the tests measure
 * those distances and, where it matters, the margins the boxes have kept. Out-of-flow children,
 * baselines and a very deep tree follow at the end.
 */
#include "Glimra.RenderBlockContext.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GlimraRenderBlockContextTest, SiblingMarginsCollapse) {
    struct Case {
        const char* css;
        // The distance from the bottom border edge of #a to the top border edge of #b; #e and #w
        // lie between them. Padding keeps the two margins of #e apart, so they no longer collapse
        // into one: 25 above, 1 px of padding and 25 below give 51.
        float gap;
    };
    for (const Case& c : std::vector<Case>{
             {"#a { margin-bottom: 20px } #b { margin-top: 30px }", 30},
             {"#a { margin-bottom: 30px } #b { margin-top: 20px }", 30},
             {"#a { margin-bottom: -10px } #b { margin-top: 30px }", 30},
             {"#a { margin-bottom: 20px } #b { margin-top: -5px }", 15},
             {"#a { margin-bottom: 20px } #b { margin-top: 0 }", 20},
             // Through an empty box: the largest margin wins.
             {"#a { margin-bottom: 5px } #b { margin-top: 5px } #e { margin: 25px 0 }", 25},
             {"#a { margin-bottom: 5px } #b { margin-top: 30px } #e { margin: 25px 0 }", 30},
             {"#a { margin-bottom: 5px } #b { margin-top: 5px } #e { margin: 25px 0;"
              " padding-top: 1px }",
              51},
             // The first child's top margin collapses with its parent's siblings.
             {"#a { margin-bottom: 10px } #w { margin-top: 5px } #b { margin-top: 40px }", 40},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(
            "<!DOCTYPE html><div id=a></div><div id=e></div><div id=w><div id=b></div></div>",
            std::string("#a, #b { height: 10px } ") + c.css);
        float aBottom = page.Border("a").y + page.Border("a").height;
        EXPECT_EQ(page.Border("a").y, 0);
        EXPECT_EQ(page.Border("b").y - aBottom, c.gap);
    }
}

TEST(GlimraRenderBlockContextTest, ParentAndChildMarginsCollapse) {
    struct Case {
        const char* css;
        float childOffset;      // child border top below the parent's border top
        float parentMarginTop;  // used margin of the parent
        float parentMarginBottom;
        // Becomes 0 when the margin has left through the parent's bottom, where it then counts as
        // the parent's. Otherwise it would be added twice.
        float childMarginBottom;
        // Grows by each margin that stays inside. A top border holds back 20 px, so 10 becomes 30;
        // a bottom padding holds back 15, which gives 25; overflow: hidden keeps both margins in,
        // 20 + 10 + 20 = 50. A fixed height of 50 keeps the child's bottom margin inside as well
        // but does not grow.
        float parentHeight;
    };
    for (const Case& c : std::vector<Case>{
             {"#c { margin: 20px 0 15px }", 0, 20, 15, 0, 10},
             {"#p { margin: 30px 0 5px } #c { margin: 20px 0 15px }", 0, 30, 15, 0, 10},
             {"#p { border-top: 1px solid } #c { margin-top: 20px }", 21, 0, 0, 0, 30},
             {"#p { padding-bottom: 1px } #c { margin-bottom: 15px }", 0, 0, 0, 15, 25},
             {"#p { height: 50px } #c { margin-bottom: 15px }", 0, 0, 0, 15, 50},
             {"#p { overflow: hidden } #c { margin: 20px 0 }", 20, 0, 0, 20, 50},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(
            "<!DOCTYPE html><div id=o></div><div id=p><div id=c></div></div><div id=t></div>",
            std::string("#o, #t { height: 7px } #c { height: 10px } ") + c.css);
        TGlimraRenderItem* parent = page.Box("p");
        TGlimraRenderItem* child = page.Box("c");
        EXPECT_EQ(page.Border("c").y - page.Border("p").y, c.childOffset);
        EXPECT_EQ(parent->Margins().top, c.parentMarginTop);
        // #o, 7 px high, stands above the parent, so the whole top margin is seen as the distance
        // below it.
        EXPECT_EQ(page.Border("p").y, 7 + c.parentMarginTop);
        EXPECT_EQ(parent->Margins().bottom, c.parentMarginBottom);
        EXPECT_EQ(child->Margins().bottom, c.childMarginBottom);
        EXPECT_EQ(parent->Pos.height, c.parentHeight);
        TGlimraPosition p = page.Border("p");
        // The following sibling has to see the same bottom margin that the parent reports, whether
        // it came from the parent or from its child.
        EXPECT_EQ(page.Border("t").y, p.y + p.height + c.parentMarginBottom);
    }
}

TEST(GlimraRenderBlockContextTest, ClearanceAndBoxesBesideFloats) {
    struct Case {
        const char* css;
        // The floats leave 300 - 100 - 40 = 160 px between them. A flow-root box fits into that
        // gap instead of running under the floats, and a cleared block gets the full 300 below
        // them. A box of fixed 200 px has no room until the left float ends at 50, where 260 px
        // are free.
        float x, y, width;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0, 0, 300},
             {"#n { clear: left }", 0, 50, 300},
             {"#n { clear: both }", 0, 70, 300},
             {"#n { clear: right }", 0, 70, 300},
             {"#n { display: flow-root }", 100, 0, 160},
             {"#n { overflow: hidden; width: 200px }", 0, 50, 200}, // too wide: moved down
             {"#n { display: flow-root; margin-left: 10px }", 100, 0, 150},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=l></div><div id=r></div><div id=n></div>",
                         std::string("#l { float: left; width: 100px; height: 50px }"
                                     " #r { float: right; width: 40px; height: 70px }"
                                     " #n { height: 10px } ") +
                             c.css);
        EXPECT_EQ(page.Border("n").x, c.x);
        EXPECT_EQ(page.Border("n").y, c.y);
        EXPECT_EQ(page.Border("n").width, c.width);
    }
}

TEST(GlimraRenderBlockContextTest, FlowContinuesBelowABoxMovedUnderFloats) {
    TLayoutPage page("<!DOCTYPE html><div id=l></div><div id=m></div><div id=n></div>",
                     "#l { float: left; width: 100px; height: 50px }"
                     " #m { overflow: hidden; width: 250px; height: 10px; margin: 8px 0 }"
                     " #n { height: 10px; margin-top: 3px }");
    // With the float beside it m has only 200 of the 250 px it needs, so it goes below the float:
    // 50 plus its own top margin of 8.
    EXPECT_EQ(page.Border("m").y, 58);
    EXPECT_EQ(page.Border("n").y, 76); // 8 px below m: the larger margin
}

TEST(GlimraRenderBlockContextTest, PositionedChildrenDoNotMoveTheFlow) {
    TLayoutPage page("<!DOCTYPE html><div id=p><div id=a></div><div id=x></div>"
                     "<div id=b></div></div>",
                     "#a, #b { height: 10px } #x { position: absolute; height: 99px }"
                     " #b { position: relative; top: 5px; left: 3px }");
    // The absolute box stays where the flow had arrived, right below a, but its 99 px do not push
    // b down.
    EXPECT_EQ(page.Border("x").y, 10);
    // b is laid out at 10 and only then shifted by top: 5px. The shift does not reach the parent,
    // whose height stays 20.
    EXPECT_EQ(page.Border("b").y, 15);
    EXPECT_EQ(page.Border("b").x, 3);
    EXPECT_EQ(page.Box("p")->Pos.height, 20);
}

TEST(GlimraRenderBlockContextTest, BaselinesSkipOutOfFlowChildren) {
    TLayoutPage page("<!DOCTYPE html><div id=p><div id=x></div></div>"
                     "<div id=q><div id=a></div><div id=b></div></div>",
                     "#p { border: 2px solid; padding: 3px; margin-top: 4px; height: 20px }"
                     " #x { position: absolute }"
                     " #q { padding-top: 5px } #a { height: 10px } #b { height: 20px;"
                     " margin-top: 6px }");
    TGlimraRenderItem* p = page.Box("p");
    // Without a child in the flow the bottom border edge serves as the baseline, measured from the
    // top of the margin box: margin, border, padding, height, padding, border.
    EXPECT_EQ(p->FirstBaseline(), 4 + 2 + 3 + 20 + 3 + 2);
    TGlimraRenderItem* q = page.Box("q");
    // With children in the flow, the first one gives the first baseline and the last one the last.
    // Both are empty, so their bottom edges count; b starts at 10 + 6 = 16 below the padding.
    EXPECT_EQ(q->FirstBaseline(), 5 + 10);
    EXPECT_EQ(q->LastBaseline(), 5 + 16 + 20);
}

TEST(GlimraRenderBlockContextTest, DeepNestingLaysOutAndFrees) {
    std::string html = "<!DOCTYPE html>";
    // The divs are left open, so each one nests in the one before. The whole chain is laid out
    // here and freed again when page goes out of scope.
    for (int i = 0; i < 509; ++i)
        html += "<div>";
    html += "<div id=inner></div>";
    TLayoutPage page(html, "div { padding-left: 1px; margin-top: 1px } #inner { height: 5px }");
    TGlimraPosition inner = page.Border("inner");
    // Depth shows in x, since every level adds a pixel of left padding. Top margins can collapse
    // into one another, so y is only asked to be positive.
    EXPECT_GT(inner.x, 100);
    EXPECT_EQ(inner.height, 5);
    EXPECT_GT(page.Box("inner")->GetAbsolutePosition().y, 0);
}
