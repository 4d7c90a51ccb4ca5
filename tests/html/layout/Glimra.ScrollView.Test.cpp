/*
 * Checks how a scroll view clamps its offsets and how the box tree feeds it. The first tests drive
 * a view by hand from a viewport and a content size; the range on an axis is the content size
 * minus the viewport size. Later ones lay out a page and walk it from the root, which gives
 * scrollable boxes their views and adds up the page's extent. The last one renders whole documents
 * and reads the content size they report. Offsets are public fields, so a test can put one out of
 * range without going through the clamp.
 */
#include "Glimra.ScrollView.h"

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A 200 px viewport over 500 px of content, 100 px wide over 100 px.
TGlimraScrollView tallView() { return TGlimraScrollView({0, 0, 100, 200}, {100, 500}); }

} // namespace

TEST(GlimraScrollViewTest, ScrollByClampsIntoTheRange) {
    struct Case {
        const char* name;
        float start;
        float delta;
        float applied;
        float after;
    };
    // The columns are start, requested delta, delta applied and offset afterwards. The range is
    // 500 - 200 = 300, so 400 from 0 is cut to 300, and -50 from 20 stops at 0 and reports -20. A
    // NaN delta has to count as no move, or the offset itself would become NaN.
    const Case cases[] = {
        {"beyond the end", 0, 400, 300, 300},
        {"back past the start", 20, -50, -20, 0},
        {"inside the range", 100, 50, 50, 150},
        {"at the end", 300, 10, 0, 300},
        {"NaN delta", 100, NAN, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraScrollView view = tallView();
        view.ScrollY = c.start;
        EXPECT_EQ(view.MaxScrollY(), 300);
        EXPECT_EQ(view.ScrollByY(c.delta), c.applied);
        EXPECT_EQ(view.GetScrollY(), c.after);
    }
}

TEST(GlimraScrollViewTest, CanScrollAsksWhetherTheClampedMoveChangesAnything) {
    TGlimraScrollView view = tallView();
    EXPECT_FALSE(view.CanScrollByY(-10));
    EXPECT_TRUE(view.CanScrollByY(10));
    EXPECT_EQ(view.ScrollByY(400), 300);
    EXPECT_FALSE(view.CanScrollByY(10));
    EXPECT_TRUE(view.CanScrollByY(-10));
    // Content that fits has range 0 in both directions.
    EXPECT_EQ(view.MaxScrollX(), 0);
    // Content and viewport are both 100 px wide, so a move in either direction leaves the offset
    // where it is.
    EXPECT_FALSE(view.CanScrollByX(10));
    EXPECT_FALSE(view.CanScrollByX(-10));
    EXPECT_EQ(view.ScrollByX(10), 0);
}

TEST(GlimraScrollViewTest, ZeroContentWidthNeverScrollsHorizontally) {
    TGlimraScrollView view({0, 0, 100, 100}, {0, 50});
    view.ScrollX = 5; // out of range, as a stale offset would be
    EXPECT_FALSE(view.CanScrollByX(-10));
    // Without a range the call reports 0 and leaves the stale 5 alone; pulling an offset back is
    // the work of Update.
    EXPECT_EQ(view.ScrollByX(-10), 0);
    EXPECT_EQ(view.GetScrollX(), 5);
}

TEST(GlimraScrollViewTest, UpdatePullsOffsetsBackIntoTheNewRange) {
    TGlimraScrollView view({0, 0, 100, 200}, {400, 500});
    view.ScrollByX(250);
    view.ScrollByY(250);
    // The ranges shrink to 150 - 100 = 50 and 300 - 200 = 100, so both offsets of 250 land on the
    // new ends.
    view.Update({0, 0, 100, 200}, {150, 300});
    EXPECT_EQ(view.GetScrollX(), 50);
    EXPECT_EQ(view.GetScrollY(), 100);
    view.ScrollX = -4;
    view.Update({0, 0, 100, 200}, {150, 300});
    EXPECT_EQ(view.GetScrollX(), 0);
}

namespace {

constexpr const char* kScrollCss =
    "html, body { margin: 0; padding: 0 }"
    " #s { width: 100px; height: 200px; padding: 5px; margin: 0 3px }"
    " #in { height: 500px; width: 60px; margin-left: 80px; margin-bottom: 7px }";

// Lays out the page the way the document does and runs the walk from the root.
TGlimraSize walk(TLayoutPage& page) {
    TGlimraSize extent;
    page.Root->BuildScrollViews(extent, 0, 0);
    return extent;
}

} // namespace

TEST(GlimraScrollViewTest, ScrollableBoxesMeasureTheirContent) {
    struct Case {
        const char* overflow;
        bool scrolls;
    };
    const Case cases[] = {
        {"overflow: auto", true},
        {"overflow: scroll", true},
        {"overflow-x: auto; overflow-y: hidden", true},
        {"overflow: hidden", false},
        {"overflow: visible", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overflow);
        TLayoutPage page("<!DOCTYPE html><div id=s><div id=in></div></div>",
                         std::string(kScrollCss) + " #s { " + c.overflow + " }");
        TGlimraSize extent = walk(page);
        TGlimraScrollView* view = page.Box("s")->ScrollView();
        ASSERT_EQ(view != nullptr, c.scrolls);
        if (view) {
            // Content is measured to the child's margin edge: 80 + 60 = 140 wide and 500 + 7 = 507
            // high. The viewport is the content box, 3 + 5 = 8 px across and 5 px down.
            EXPECT_EQ(view->ContentWidth, 140);
            EXPECT_EQ(view->ContentHeight, 507);
            EXPECT_EQ(view->Viewport.x, 8);
            EXPECT_EQ(view->Viewport.y, 5);
            EXPECT_EQ(view->Viewport.width, 100);
            EXPECT_EQ(view->Viewport.height, 200);
            EXPECT_EQ(view->MaxScrollY(), 307);
        }
        // Only visible overflow lets the content reach the page's extent.
        bool visible = std::string(c.overflow) == "overflow: visible";
        // Visible content reaches down to 5 + 507 = 512; otherwise the padding box ends at 200 + 2
        // * 5 = 210. The width cannot tell the cases apart, as the content reaches only 8 + 140 =
        // 148 px across.
        EXPECT_EQ(extent.height, visible ? 512 : 210);
        EXPECT_EQ(extent.width, 300);
    }
}

TEST(GlimraScrollViewTest, OffsetsSurviveARelayoutClampedToTheNewRange) {
    TLayoutPage page("<!DOCTYPE html><div id=s><div id=in></div></div>",
                     std::string(kScrollCss) + " #s { overflow: auto }");
    walk(page);
    TGlimraRenderItem* box = page.Box("s");
    TGlimraScrollView* view = box->ScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ScrollByY(250), 250);
    // Only the position is changed and no layout runs, so the second walk has to measure the
    // content afresh.
    box->Children[0]->Pos.height = 300; // the content shrank to 307 px
    walk(page);
    // The walk must keep the view it made before; a new one would lose the offset of 250.
    EXPECT_EQ(box->ScrollView(), view);
    EXPECT_EQ(view->GetScrollY(), 107);
}

TEST(GlimraScrollViewTest, DocumentContentSizeLeavesOutFixedAndClippedBoxes) {
    struct Case {
        const char* name;
        const char* html;
        float width;
        float height;
    };
    // Pages are rendered 640 px wide, which is the least width expected here. The absolute box
    // counts up to its margin edge: 20 + 5 + 1 + 40 + 1 + 5 = 72 high, while its 52 px across stay
    // below 640.
    const Case cases[] = {
        {"flow", "<div style='height:900px; width:1200px'></div>", 1200, 900},
        {"fixed child", "<div style='height:50px'></div><div style='position:fixed; top:0;"
         " width:2000px; height:3000px'></div>", 640, 50},
        {"inside overflow hidden", "<div style='overflow:hidden; height:40px'>"
         "<div style='height:3000px; width:2000px'></div></div>", 640, 40},
        {"margin box of an absolute box", "<div style='position:absolute; left:10px;"
         " top:20px; width:30px; height:40px; margin:5px; padding:1px'></div>", 640, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the document, which is given its address, so that it is destroyed after
        // it.
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><html style='margin:0'><body style='margin:0'>") +
                c.html,
            &container, "", "");
        document->Render(640);
        EXPECT_EQ(document->ContentWidth, c.width);
        EXPECT_EQ(document->ContentHeight, c.height);
    }
}
