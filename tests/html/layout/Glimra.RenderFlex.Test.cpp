/*
 * Checks flex layout box by box: how free space is shared along the main axis, how items and lines
 * are aligned, where lines break, and what size a container reports when it is measured itself. A
 * table test usually appends one CSS fragment to a base style, so that the fragment wins over the
 * base by coming later. Results are mostly read as border boxes; where these do not tell enough,
 * the tests look into the container's Lines and their Items. Containers are 300 px wide unless the
 * style says otherwise, and the test with measured text uses a font of 10 px a character.
 */
#include "Glimra.RenderFlex.h"

#include "Glimra.ElMisc.h"
#include "InlineFixture.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pages whose br elements answer IsLineBreak.
std::unique_ptr<TGlimraElement> breakingFactory(const std::string& tag,
                                                TGlimraDocument* document) {
    if (tag == "br")
        return std::make_unique<TGlimraElBreak>(document);
    // Null means that this factory has no special element for the tag; the divs of the same pages
    // still come out as ordinary elements.
    return nullptr;
}

struct TBox {
    float x, y, width, height;
};

void expectBoxes(const TLayoutPage& page, const std::vector<std::string>& ids,
                 const std::vector<TBox>& boxes) {
    // A failed ASSERT returns from this helper only, not from the test that called it. It has to
    // stand before the loop, which indexes both vectors by the size of the first.
    ASSERT_EQ(ids.size(), boxes.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        TGlimraPosition p = page.Border(ids[i]);
        // The tolerance is there for shares that are no exact floats, such as a third of 200 px
        // written as 66.667.
        EXPECT_NEAR(p.x, boxes[i].x, 0.01);
        EXPECT_NEAR(p.y, boxes[i].y, 0.01);
        EXPECT_NEAR(p.width, boxes[i].width, 0.01);
        EXPECT_NEAR(p.height, boxes[i].height, 0.01);
    }
}

// Returns the box of an element that must be a flex container. Throwing on another box type lets
// the callers use a plain reference, which is valid only as long as the page lives.
const TGlimraRenderFlex& flexBox(const TLayoutPage& page, std::string_view id) {
    auto* flex = dynamic_cast<const TGlimraRenderFlex*>(page.Box(id));
    if (!flex)
        throw std::runtime_error("not a flex box");
    return *flex;
}

constexpr const char* kTwoItems =
    "<!DOCTYPE html><div id=f><div id=a></div><div id=b></div></div>";

} // namespace

TEST(GlimraRenderFlexTest, FlexibleLengthsGrowShrinkAndFreeze) {
    struct Case {
        const char* css;
        // With 100 px of free space and factors of 0.25 each, the sum of 0.5 hands out only 50, so
        // both get 25. Shrinking follows the same rule: at 0.25 each, only 50 of the 100 px too
        // many are taken away, and the items still overflow at 175.
        float a, b; // border-box widths
    };
    // Shrink factors are weighted by size. At 3 to 1 and equal sizes, a gives up 75 of the 100 px
    // and b 25. In the row with padding a has just 100 px of content against 200 in b, so it gives
    // up 33.333 and b 66.667.
    for (const Case& c : std::vector<Case>{
             {"#a, #b { width: 100px; flex-grow: 1 }", 150, 150},
             {"#a { flex-grow: 1 } #b { flex-grow: 2 } #a, #b { width: 0 }", 100, 200},
             // Factors summing below 1 hand out only that share of the free space.
             {"#a, #b { width: 100px; flex-grow: 0.25 }", 125, 125},
             {"#a, #b { width: 100px; flex-grow: 0.0004 }", 100, 100},
             {"#a, #b { width: 100px; flex-grow: 1.0004 }", 150, 150},
             // The automatic minimum of a sized item is its size.
             {"#a, #b { width: 200px }", 200, 200},
             {"#a, #b { width: 200px; min-width: 0 }", 150, 150},
             {"#a, #b { width: 200px; min-width: 0 } #a { flex-shrink: 3 }", 125, 175},
             {"#a, #b { width: 200px; min-width: 0; flex-shrink: 0.25 }", 175, 175},
             {"#a, #b { width: 200px; min-width: 0; flex-shrink: 0.5 }", 150, 150},
             {"#a, #b { width: 200px; min-width: 0; flex-shrink: 0 }", 200, 200},
             // Shrinking weighs the inner base size.
             {"#a, #b { width: 200px; min-width: 0 } #a { width: 100px; padding-left: 100px }",
              166.667, 133.333},
             {"#a, #b { width: 150px; min-width: 0 }", 150, 150},
             // Minimum and maximum violations freeze the item and flex the others again.
             {"#a, #b { width: 200px; min-width: 0 } #a { min-width: 180px }", 180, 120},
             {"#a, #b { width: 50px; flex-grow: 1 } #a { max-width: 120px }", 120, 180},
             {"#a, #b { flex-grow: 1 } #a { flex-basis: 100px } #b { flex-basis: 0 }", 200, 100},
             {"#a { flex-basis: 50% } #b { flex-basis: 10px }", 150, 10},
             {"#a { flex-basis: 50%; box-sizing: border-box; padding: 0 10px } #b { width: 30px }",
              150, 30},
             {"#a { flex-basis: 50%; padding: 0 10px } #b { width: 30px }", 170, 30},
             {"#a { width: 40px; flex-basis: auto } #b { width: 30px; flex-basis: 70px }", 40,
              70},
         }) {
        // Where a limit is hit, the item stops there and the rest is shared again. Two 200 px
        // items would both shrink to 150, but a must keep 180, so b alone goes down to 120. In the
        // growing row a stops at 120 and b takes what is left, 180.
        SCOPED_TRACE(c.css);
        TLayoutPage page(kTwoItems, std::string("#f { display: flex } #a, #b { height: 10px } ") +
                                        c.css);
        EXPECT_NEAR(page.Border("a").width, c.a, 0.01);
        EXPECT_NEAR(page.Border("b").width, c.b, 0.01);
        // There are no gaps or margins, so b has to start exactly where a ends.
        EXPECT_NEAR(page.Border("b").x, c.a, 0.01);
    }
}

TEST(GlimraRenderFlexTest, FactorsAreStoredInThousandths) {
    struct Case {
        const char* css;
        // Factors are kept as whole thousandths, rounded to the nearest: 0.0016 becomes 2, 2.0006
        // becomes 2001 and 0.0014 becomes 1. A factor below half a thousandth is 0, which is why
        // 0.0004 does not grow an item at all. A shrink factor that is not set is 1, stored as
        // 1000.
        int32_t grow, shrink;
    };
    for (const Case& c : std::vector<Case>{
             {"flex-grow: 1.0004", 1000, 1000},
             {"flex-grow: 0.0004", 0, 1000},
             {"flex-grow: 0.0016; flex-shrink: 2.5", 2, 2500},
             {"flex-grow: 2.0006; flex-shrink: 0.0014", 2001, 1},
             {"flex-shrink: 0", 0, 0},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div></div>",
                         std::string("#f { display: flex } #a { ") + c.css + " }");
        const TGlimraRenderFlex& flex = flexBox(page, "f");
        // The lines below index the first line, so a container without one has to stop here.
        ASSERT_EQ(flex.Lines.size(), 1u);
        EXPECT_EQ(flex.Lines[0]->Items[0]->GrowFactor, c.grow);
        EXPECT_EQ(flex.Lines[0]->Items[0]->ShrinkFactor, c.shrink);
    }
}

TEST(GlimraRenderFlexTest, AutoMinimumKeepsTheContent) {
    struct Case {
        const char* css;
        // From a basis of 0 both items would grow to 150. The 200 px child of #a raises its
        // automatic minimum to 200 and leaves 100 for #b, unless min-width: 0 switches that
        // minimum off. An explicit minimum of 130 wins over a maximum of 120, so #b gets 170.
        float a, b;
    };
    const char* html = "<!DOCTYPE html><div id=f><div id=a><div id=w></div></div>"
                       "<div id=b></div></div>";
    for (const Case& c : std::vector<Case>{
             {"", 200, 100},
             {"#a { min-width: 0 }", 150, 150},
             // A maximum below the content lowers the automatic minimum to it.
             {"#a { max-width: 120px }", 120, 180},
             {"#a { max-width: 120px; min-width: 130px }", 130, 170},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(html, std::string("#f { display: flex } #w { width: 200px; height: 5px }"
                                           " #a, #b { flex-grow: 1; flex-basis: 0 } ") +
                                   c.css);
        EXPECT_NEAR(page.Border("a").width, c.a, 0.01);
        EXPECT_NEAR(page.Border("b").width, c.b, 0.01);
    }
}

TEST(GlimraRenderFlexTest, JustifyContentAndAutoMargins) {
    struct Case {
        const char* css;
        // Left edges. Three items of 50 px leave 150 px free: space-between puts 75 into each of
        // two gaps, space-around 50 around each item with half of it at the ends, and space-evenly
        // 37.5 into each of four gaps. A gap is taken off first: with 10 px between items 130 are
        // free, and centring starts at 65.
        float a, b, c;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0, 50, 100},
             {"#f { justify-content: normal }", 0, 50, 100},
             {"#f { justify-content: flex-start }", 0, 50, 100},
             {"#f { justify-content: flex-end }", 150, 200, 250},
             {"#f { justify-content: center }", 75, 125, 175},
             {"#f { justify-content: space-between }", 0, 125, 250},
             {"#f { justify-content: space-around }", 25, 125, 225},
             // Shares keep their fractions; no whole pixels are handed out.
             {"#f { justify-content: space-evenly }", 37.5, 125, 212.5},
             {"#f { justify-content: start }", 0, 50, 100},
             {"#f { justify-content: end }", 150, 200, 250},
             {"#f { justify-content: left }", 0, 50, 100},
             {"#f { justify-content: right }", 150, 200, 250},
             {"#f { justify-content: stretch }", 0, 50, 100},
             // Reversed lines: flex-start packs at the main end, start and end keep their side.
             {"#f { flex-direction: row-reverse }", 250, 200, 150},
             {"#f { flex-direction: row-reverse; justify-content: flex-end }", 100, 50, 0},
             {"#f { flex-direction: row-reverse; justify-content: start }", 100, 50, 0},
             {"#f { flex-direction: row-reverse; justify-content: end }", 250, 200, 150},
             {"#f { column-gap: 10px }", 0, 60, 120},
             {"#f { column-gap: 10px; justify-content: space-between }", 0, 125, 250},
             {"#f { column-gap: 10px; justify-content: center }", 65, 125, 185},
             {"#f { column-gap: -10px }", 0, 50, 100},
             // Negative free space: space-between packs at the start, space-around centres.
             {"#x { display: block; width: 200px } #f { justify-content: space-between }", 0, 50,
              100},
             {"#x { display: block; width: 240px } #f { justify-content: space-around }", -45, 5,
              55},
             // Auto margins take the free space before justify-content sees it.
             {"#b { margin-left: auto } #f { justify-content: center }", 0, 200, 250},
             {"#b { margin: 0 auto }", 0, 125, 250},
             {"#a { margin-left: auto } #c { margin-right: auto }", 75, 125, 175},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div><div id=b></div>"
                         "<div id=c></div><div id=x></div></div>",
                         std::string("#f { display: flex } #a, #b, #c { width: 50px;"
                                     " height: 10px; flex-shrink: 0 }"
                                     " #x { flex-shrink: 0; display: none } ") +
                             c.css);
        EXPECT_NEAR(page.Border("a").x, c.a, 0.01);
        // Auto margins share the free space among themselves. One on the left of b takes all 150
        // px and puts b at 200; one before a and one after c take 75 each and so centre the group.
        EXPECT_NEAR(page.Border("b").x, c.b, 0.01);
        EXPECT_NEAR(page.Border("c").x, c.c, 0.01);
    }
}

TEST(GlimraRenderFlexTest, SingleItemJustifyFallbacks) {
    struct Case {
        const char* justify;
        // 250 px are free beside the only item. space-between has no gap to put them in and packs
        // at the start, while the other two centre the item at 125.
        float x;
    };
    for (const Case& c : std::vector<Case>{
             {"space-between", 0}, {"space-around", 125}, {"space-evenly", 125}}) {
        SCOPED_TRACE(c.justify);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div></div>",
                         std::string("#a { width: 50px } #f { display: flex;"
                                     " justify-content: ") +
                             c.justify + " }");
        EXPECT_NEAR(page.Border("a").x, c.x, 0.01);
    }
}

TEST(GlimraRenderFlexTest, CrossAxisAlignment) {
    struct Case {
        const char* css;
        // a has an auto height and no content, so it is 100 px high when stretched and 0
        // otherwise; b keeps its 40 px everywhere. Centring puts b at (100 - 40) / 2 = 30 and the
        // empty a at 50.
        TBox a, b;
    };
    // wrap-reverse swaps the two cross sides, so flex-start aligns at the bottom there. With an
    // auto height the line is as high as its tallest item, 40 px, and a stretches to just that; a
    // min-height of 70 raises the line to 70.
    for (const Case& c : std::vector<Case>{
             // A single nowrap line takes the container's height.
             {"", {0, 0, 50, 100}, {50, 0, 50, 40}},
             {"#f { align-items: stretch }", {0, 0, 50, 100}, {50, 0, 50, 40}},
             {"#f { align-items: flex-start }", {0, 0, 50, 0}, {50, 0, 50, 40}},
             {"#f { align-items: center }", {0, 50, 50, 0}, {50, 30, 50, 40}},
             {"#f { align-items: flex-end }", {0, 100, 50, 0}, {50, 60, 50, 40}},
             {"#f { align-items: end }", {0, 100, 50, 0}, {50, 60, 50, 40}},
             {"#f { align-items: self-start }", {0, 0, 50, 100}, {50, 0, 50, 40}},
             {"#b { align-self: center }", {0, 0, 50, 100}, {50, 30, 50, 40}},
             {"#f { align-items: center } #a { align-self: auto }", {0, 50, 50, 0},
              {50, 30, 50, 40}},
             {"#f { flex-wrap: wrap-reverse; align-items: flex-start }", {0, 100, 50, 0},
              {50, 60, 50, 40}},
             {"#f { flex-wrap: wrap-reverse; align-items: flex-end }", {0, 0, 50, 0},
              {50, 0, 50, 40}},
             // Cross auto margins centre and beat align-self.
             {"#b { margin: auto 0; align-self: flex-end }", {0, 0, 50, 100}, {50, 30, 50, 40}},
             {"#b { margin-top: auto }", {0, 0, 50, 100}, {50, 60, 50, 40}},
             {"#f { height: auto }", {0, 0, 50, 40}, {50, 0, 50, 40}},
             {"#a { box-sizing: border-box; padding: 5px; min-width: 0 }", {0, 0, 50, 100},
              {50, 0, 50, 40}},
             {"#f { height: auto; min-height: 70px }", {0, 0, 50, 70}, {50, 0, 50, 40}},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(kTwoItems, std::string("#f { display: flex; height: 100px }"
                                                " #a, #b { width: 50px } #b { height: 40px } ") +
                                        c.css);
        // The row with padding expects 100 and not 110: a stretched size is the border box,
        // padding included.
        expectBoxes(page, {"a", "b"}, {c.a, c.b});
    }
    // Items keep a definite height when stretched.
    TLayoutPage page(kTwoItems, "#f { display: flex; height: 100px } #a { height: 20px }");
    EXPECT_EQ(page.Border("a").height, 20);
}

TEST(GlimraRenderFlexTest, BaselineAlignment) {
    TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div><div id=b></div>"
                     "<div id=c></div></div>",
                     "#f { display: flex; align-items: baseline; padding-top: 3px }"
                     " #a, #b, #c { width: 20px }"
                     " #a { height: 30px; margin-bottom: 10px } #b { height: 10px }"
                     " #c { height: 50px; align-self: flex-start }");
    const TGlimraRenderFlex& flex = flexBox(page, "f");
    ASSERT_EQ(flex.Lines.size(), 1u);
    // a takes 30 px and its margin of 10, but c is 50 px high and sets the size of the line,
    // although its flex-start keeps it out of the baseline alignment.
    EXPECT_EQ(flex.Lines[0]->CrossSize, 50);
    // The items are empty, so their bottom border edges act as baselines. a has the lowest one at
    // 30, and b, 10 px high, moves down by 20 to meet it.
    EXPECT_EQ(flex.Lines[0]->ResolvedBaseline(), 30);
    EXPECT_EQ(page.Border("a").y, 3);
    EXPECT_EQ(page.Border("b").y, 23);
    EXPECT_EQ(page.Border("c").y, 3);
    // The line's baseline of 30 plus the container's 3 px of padding. First and last agree because
    // there is a single line.
    EXPECT_EQ(flex.FirstBaseline(), 33);
    EXPECT_EQ(flex.LastBaseline(), 33);
}

TEST(GlimraRenderFlexTest, WrappingAndAlignContent) {
    struct Case {
        const char* css;
        float a, b, c; // border-box tops; items 60 x 20 in a 100 x 200 container
    };
    // Two items of 60 px do not fit into 100, so each gets a line of its own, and 200 - 3 * 20 =
    // 140 px are left. space-between adds 70 between lines, space-around starts with half of
    // 46.667, and space-evenly uses 35. Without align-content the lines stretch to 66.667 each.
    for (const Case& c : std::vector<Case>{
             {"#f { align-content: flex-start }", 0, 20, 40},
             {"#f { align-content: start }", 0, 20, 40},
             {"#f { align-content: flex-end }", 140, 160, 180},
             {"#f { align-content: end }", 140, 160, 180},
             {"#f { align-content: center }", 70, 90, 110},
             {"#f { align-content: space-between }", 0, 90, 180},
             {"#f { align-content: space-around }", 23.333, 90, 156.667},
             {"#f { align-content: space-evenly }", 35, 90, 145},
             {"", 0, 66.667, 133.333},
             {"#f { row-gap: 10px; align-content: flex-start }", 0, 30, 60},
             {"#f { row-gap: 10px; align-content: space-between }", 0, 90, 180},
             // Wrap-reverse reverses the line list: flex-start packs at the cross end.
             {"#f { flex-wrap: wrap-reverse; align-content: flex-start }", 180, 160, 140},
             {"#f { flex-wrap: wrap-reverse; align-content: flex-end }", 40, 20, 0},
             {"#f { flex-wrap: wrap-reverse; align-content: start }", 180, 160, 140},
             {"#f { flex-wrap: wrap-reverse; align-content: end }", 180, 160, 140},
             // Overflowing lines: space-around falls back to centre, space-between to start.
             {"#f { height: 30px; align-content: space-around }", -15, 5, 25},
             {"#f { height: 30px; align-content: space-between }", 0, 20, 40},
         }) {
        // With a row gap of 10 only 120 px are left, so space-between adds 60 to each gap and the
        // tops are the same as without one. In a container of 30 px the lines overflow by 30, and
        // centring starts the first at -15.
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div><div id=b></div>"
                         "<div id=c></div></div>",
                         std::string("#f { display: flex; flex-wrap: wrap; width: 100px;"
                                     " height: 200px; align-items: flex-start }"
                                     " #a, #b, #c { width: 60px; height: 20px } ") +
                             c.css);
        EXPECT_NEAR(page.Border("a").y, c.a, 0.01);
        EXPECT_NEAR(page.Border("b").y, c.b, 0.01);
        EXPECT_NEAR(page.Border("c").y, c.c, 0.01);
        // x = 0 shows that b opened a new line; beside a it would start at 60.
        EXPECT_EQ(page.Border("b").x, 0);
    }
}

TEST(GlimraRenderFlexTest, SingleNowrapLineStretchesRegardlessOfAlignContent) {
    TLayoutPage page(kTwoItems, "#f { display: flex; height: 80px; align-content: center }"
                                " #a { width: 10px }");
    EXPECT_EQ(page.Border("a").y, 0);
    EXPECT_EQ(page.Border("a").height, 80);
    // A wrapping container with one line does use it.
    TLayoutPage wrapping(kTwoItems, "#f { display: flex; flex-wrap: wrap; height: 80px;"
                                    " align-content: center } #a { width: 10px; height: 20px }");
    // The line keeps its 20 px height here and is centred in 80: (80 - 20) / 2 = 30.
    EXPECT_EQ(wrapping.Border("a").y, 30);
}

TEST(GlimraRenderFlexTest, LineBreaksWithinTolerance) {
    struct Case {
        const char* css;
        // 0 while b shares a's line, and 10, the height of that line, once it has wrapped. a
        // leaves 50 px: an excess of 0.005 is tolerated and one of 0.02 is not.
        float bY;
    };
    // Margins and gaps count towards the length of a line. 40 px with a margin of 10.005 still
    // fits, and a gap of 1 px leaves exactly 49 for b, so 49.1 wraps.
    for (const Case& c : std::vector<Case>{
             {"#b { width: 50.005px }", 0},
             {"#b { width: 50.02px }", 10},
             {"#b { width: 40px; margin-left: 10.005px }", 0},
             {"#f { column-gap: 1px } #b { width: 49px }", 0},
             {"#f { column-gap: 1px } #b { width: 49.1px }", 10},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(kTwoItems, std::string("#f { display: flex; flex-wrap: wrap;"
                                                " width: 100px; align-content: flex-start }"
                                                " #a { width: 50px } #a, #b { height: 10px } ") +
                                        c.css);
        EXPECT_NEAR(page.Border("b").y, c.bY, 0.001);
    }
}

TEST(GlimraRenderFlexTest, BreakElementsEndLines) {
    struct Case {
        const char* html;
        // A break closes the line only when items stand before it and others follow. Two breaks in
        // a row count as one, and a break at either end opens no empty line.
        size_t lines;
        float bY;
    };
    for (const Case& c : std::vector<Case>{
             {"<div id=a></div><br><div id=b></div>", 2, 10},
             {"<div id=a></div><br><br><div id=b></div>", 2, 10},
             {"<br><div id=a></div><div id=b></div>", 1, 0},
             {"<div id=a></div><div id=b></div><br>", 1, 0},
         }) {
        SCOPED_TRACE(c.html);
        TLayoutPage page(std::string("<!DOCTYPE html><div id=f>") + c.html + "</div>",
                         "#f { display: flex; flex-wrap: wrap; align-content: flex-start }"
                         " #a, #b { width: 50px; height: 10px }",
                         300, 600, breakingFactory);
        EXPECT_EQ(flexBox(page, "f").Lines.size(), c.lines);
        EXPECT_EQ(page.Border("b").y, c.bY);
    }
}

TEST(GlimraRenderFlexTest, OrderSortsStably) {
    struct Case {
        const char* css;
        // Ids in the order they should stand on the line. Items of equal order keep their document
        // order: b and c, both 1, stay in sequence ahead of a with 2.
        std::vector<const char*> order;
    };
    for (const Case& c : std::vector<Case>{
             {"", {"a", "b", "c"}},
             {"#b { order: -1 }", {"b", "a", "c"}},
             {"#a { order: 2 } #b { order: 1 } #c { order: 1 }", {"b", "c", "a"}},
             {"#a, #b, #c { order: 5 }", {"a", "b", "c"}},
         }) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a></div><div id=b></div>"
                         "<div id=c></div></div>",
                         std::string("#f { display: flex } #a, #b, #c { width: 10px } ") + c.css);
        // All items are 10 px wide, so the place in the sequence gives the left edge directly.
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(page.Border(c.order[i]).x, 10.0f * float(i)) << c.order[i];
    }
}

TEST(GlimraRenderFlexTest, ColumnContainers) {
    struct Case {
        const char* css;
        TBox a, b;
        // 30 px for a, 40 for b and any gap, unless height or min-height makes the container
        // larger.
        float height; // the container's
    };
    // At 200 px of height 130 are free: flex-grow gives them all to a, 30 + 130 = 160, and
    // flex-end moves a down by 130. A min-height of 100 also counts as space to fill, so b grows
    // from 40 to 70. justify-content: right has no meaning along a vertical axis and packs at the
    // start.
    for (const Case& c : std::vector<Case>{
             {"", {0, 0, 300, 30}, {0, 30, 300, 40}, 70},
             {"#f { flex-direction: column-reverse }", {0, 40, 300, 30}, {0, 0, 300, 40}, 70},
             {"#f { height: 200px } #a { flex-grow: 1 }", {0, 0, 300, 160}, {0, 160, 300, 40},
              200},
             {"#f { height: 200px; justify-content: flex-end }", {0, 130, 300, 30},
              {0, 160, 300, 40}, 200},
             {"#f { height: 200px; justify-content: right }", {0, 0, 300, 30}, {0, 30, 300, 40},
              200},
             {"#f { min-height: 100px } #b { flex-grow: 1 }", {0, 0, 300, 30}, {0, 30, 300, 70},
              100},
             {"#a { align-self: center; width: 100px }", {100, 0, 100, 30},
              {0, 30, 300, 40}, 70},
             {"#a { align-self: flex-end; width: 100px }", {200, 0, 100, 30},
              {0, 30, 300, 40}, 70},
             {"#f { row-gap: 5px }", {0, 0, 300, 30}, {0, 35, 300, 40}, 75},
             // Without a max-height a column container is single-line even when wrapping.
             {"#f { flex-wrap: wrap }", {0, 0, 300, 30}, {0, 30, 300, 40}, 70},
             {"#f { flex-wrap: wrap; height: 50px; align-content: flex-start }"
              " #a, #b { width: 100px }",
              {0, 0, 100, 30}, {100, 0, 100, 40}, 50},
             {"#a { margin-left: auto; width: 100px }", {200, 0, 100, 30}, {0, 30, 300, 40},
              70},
             // Forced sizes of border-box items are border-box sizes. (Measuring a box of a
             // definite size takes that size as its content size, so the automatic minimum would
             // add the padding.)
             {"#a { box-sizing: border-box; padding: 5px; min-height: 0 }", {0, 0, 300, 30},
              {0, 30, 300, 40}, 70},
             {"#a { box-sizing: border-box; padding: 5px; min-height: 0; width: 100px;"
              " align-self: center }",
              {100, 0, 100, 30}, {0, 30, 300, 40}, 70},
         }) {
        // Alignment works horizontally in a column: an item 100 px wide is centred at (300 - 100)
        // / 2 = 100, and flex-end or an auto left margin puts it at 200. With a height of 50 the
        // two items need 70, so b starts a second column at x = 100.
        SCOPED_TRACE(c.css);
        TLayoutPage page(kTwoItems, std::string("#f { display: flex; flex-direction: column }"
                                                " #a { height: 30px } #b { height: 40px } ") +
                                        c.css);
        expectBoxes(page, {"a", "b"}, {c.a, c.b});
        EXPECT_NEAR(page.Border("f").height, c.height, 0.01);
    }
}

TEST(GlimraRenderFlexTest, ColumnBasisRoundsToWholePixels) {
    struct Case {
        const char* css;
        // Halves go to the even neighbour: 10.5 becomes 10 but 11.5 becomes 12. Everything else
        // goes to the nearest whole pixel.
        float height;
    };
    for (const Case& c : std::vector<Case>{
             {"#a { flex-basis: 10.5px }", 10},
             {"#a { flex-basis: 11.5px }", 12},
             {"#a { flex-basis: 10.6px }", 11},
             // An auto-height column sizes a zero basis by the content.
             {"#f { height: auto } #a { flex-basis: 0 }", 25},
             {"#a { flex-basis: 0 }", 0},
         }) {
        SCOPED_TRACE(c.css);
        // min-height: 0 takes the automatic minimum away. Otherwise the 25 px child #w would hold
        // the item at 25 and hide the small basis values.
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=a><div id=w></div></div></div>",
                         std::string("#f { display: flex; flex-direction: column;"
                                     " height: 100px } #a { min-height: 0 }"
                                     " #w { height: 25px } ") +
                             c.css);
        EXPECT_EQ(page.Border("a").height, c.height);
    }
    // A row basis keeps its fraction.
    TLayoutPage row("<!DOCTYPE html><div id=f><div id=a></div></div>",
                    "#f { display: flex } #a { flex-basis: 10.5px }");
    // 10.5 is an exact float, so the comparison needs no tolerance.
    EXPECT_EQ(row.Border("a").width, 10.5f);
}

TEST(GlimraRenderFlexTest, ItemBoxesFromMixedContent) {
    TLayoutPage page("<!DOCTYPE html><div id=f>a <span id=s>b</span> c</div>",
                     "#f { display: flex }");
    const TGlimraRenderItem* flex = page.Box("f");
    // The span is blockified as an item; the text around it is wrapped without its spaces.
    ASSERT_EQ(flex->Children.size(), 3u);
    for (const auto& child : flex->Children) {
        // The element is dereferenced right below, so a box without one must end the test first.
        ASSERT_NE(child->Element, nullptr);
        EXPECT_EQ(child->Element->Css().display, cdBlock);
        // One child each: the spaces next to a and c have left no boxes of their own.
        EXPECT_EQ(child->Children.size(), 1u);
    }
    // The span's own box is the item, with no anonymous box around it, while the text on both
    // sides needs one.
    EXPECT_EQ(flex->Children[1]->Element, page.Tree.ById("s"));
    EXPECT_TRUE(flex->Children[0]->Element->IsAnonymous);
    EXPECT_TRUE(flex->Children[2]->Element->IsAnonymous);
    EXPECT_EQ(flex->Children[0]->Children[0]->Element->Css().display, cdInlineText);
    EXPECT_EQ(flex->Children[2]->Children[0]->Element->Css().display, cdInlineText);
}

TEST(GlimraRenderFlexTest, EmptyContainer) {
    TLayoutPage page("<!DOCTYPE html><div id=f>  <div id=p></div>  </div>",
                     "#f { display: flex; padding: 4px; margin-top: 2px } #p { position: absolute }");
    const TGlimraRenderFlex& flex = flexBox(page, "f");
    EXPECT_TRUE(flex.Lines.empty());
    // The absolute child still has its box among the children, but it is no flex item and opens no
    // line.
    EXPECT_EQ(flex.Children.size(), 1u);
    EXPECT_EQ(flex.PreferredWidthValue(), 0);
    EXPECT_EQ(flex.Pos.height, 0);
    // Without any line the bottom edge serves as the baseline, counted from the top of the margin:
    // 2 px of margin, then 4 px of padding above and 4 below.
    EXPECT_EQ(flex.FirstBaseline(), 10);
    EXPECT_EQ(flex.LastBaseline(), 10);
}

TEST(GlimraRenderFlexTest, MeasuredContainersReportTheirContent) {
    // A floated flex container shrinks to the sum of its base sizes.
    TLayoutPage page("<!DOCTYPE html><div id=o><div id=f><div id=a></div><div id=b></div>"
                     "</div></div>",
                     "#f { display: flex; float: left; column-gap: 5px }"
                     " #a { width: 40px } #b { width: 30px } #a, #b { height: 10px }");
    // Both items and the gap between them: 40 + 5 + 30. Without the gap in the measured width the
    // items would not fit into their own container.
    EXPECT_EQ(page.Border("f").width, 75);
    EXPECT_EQ(page.Border("b").x, 45);

    // A nested container's minimum: its items' minimums side by side, or the largest one when
    // it wraps.
    struct Case {
        const char* css;
        // #i starts from a basis of 0 in a container of 50 px. On one line its minimum is 40 + 40
        // = 80, so it overflows its parent. When it wraps, the minimum is one item of 40, which is
        // below the 50 px it grows to.
        float width;
    };
    for (const Case& c : std::vector<Case>{{"", 80}, {"#i { flex-wrap: wrap }", 50}}) {
        SCOPED_TRACE(c.css);
        TLayoutPage nested("<!DOCTYPE html><div id=o><div id=i><div id=a></div><div id=b></div>"
                           "</div></div>",
                           std::string("#o { display: flex; width: 50px }"
                                       " #i { display: flex; flex: 1 1 0 }"
                                       " #a, #b { width: 40px; height: 10px } ") +
                               c.css);
        EXPECT_EQ(nested.Border("i").width, c.width);
    }
}

TEST(GlimraRenderFlexTest, TextItems) {
    auto box = [](const TInlinePage& page, std::string_view id) {
        return page.Box(id)->GetAbsolutePosition();
    };
    struct Case {
        const char* css;
        // Equal shares of the 100 px container are 50 each. The twelve letters of a need 120 px
        // and leave b nothing; a minimum of 30 is below the share and changes nothing, and one of
        // 70 leaves 30 for b.
        float a, b;
    };
    // Words are 10 px a character here.
    for (const Case& c : std::vector<Case>{
             // The automatic minimum keeps an unbreakable word whole.
             {"", 120, 0},
             {"#a { min-width: 0 }", 50, 50},
             {"#a { min-width: 30px }", 50, 50},
             {"#a { min-width: 70px }", 70, 30},
         }) {
        SCOPED_TRACE(c.css);
        TInlinePage page("<div id=f><div id=a>abcdefghijkl</div><div id=b></div></div>", 300,
                         std::string("#f { display: flex; width: 100px }"
                                     " #a, #b { flex: 1 1 0 } ") +
                             c.css);
        EXPECT_NEAR(box(page, "a").width, c.a, 0.01);
        EXPECT_NEAR(box(page, "b").width, c.b, 0.01);
        // b follows directly behind a, even where a alone is wider than the container.
        EXPECT_NEAR(box(page, "b").x, c.a, 0.01);
    }

    // Runs of text become items of their max-content width.
    TInlinePage runs("<div id=f>ab<span id=s>cde</span>f</div>", 300, "#f { display: flex }");
    // Three runs give three items, placed one after the other at 0, 20 and 50 according to their
    // 2, 3 and 1 characters. The two texts are read through the container's children because their
    // anonymous boxes have no id.
    const TGlimraRenderItem* flex = runs.Box("f");
    ASSERT_EQ(flex->Children.size(), 3u);
    EXPECT_EQ(flex->Children[0]->Pos.x, 0);
    EXPECT_EQ(flex->Children[0]->Pos.width, 20);
    EXPECT_EQ(box(runs, "s").x, 20);
    EXPECT_EQ(box(runs, "s").width, 30);
    EXPECT_EQ(flex->Children[2]->Pos.x, 50);

    // The content basis is measured within the container's width, so the item wraps its
    // words at their widest line; a stretched sibling takes the line's height.
    TInlinePage one("<div id=f><div id=a>aaa</div></div>", 300,
                    "#f { display: flex; width: 50px }");
    TInlinePage two("<div id=f><div id=a>aaa bbb</div><div id=b></div></div>", 300,
                    "#f { display: flex; width: 50px }");
    // aaa bbb would need 70 px and wraps in 50. The item is then as wide as its longest line, 30
    // px, and does not fill the container.
    EXPECT_EQ(box(two, "a").width, 30);
    EXPECT_GT(box(one, "a").height, 0);
    EXPECT_EQ(box(two, "a").height, 2 * box(one, "a").height);
    EXPECT_EQ(box(two, "b").height, box(two, "a").height);
}

TEST(GlimraRenderFlexTest, ManyOrderValuesSort) {
    // 10,000 items whose orders are a permutation of -5000 .. 4999.
    constexpr int kItems = 10000;
    std::string html = "<!DOCTYPE html><div id=f>";
    // 7919 shares no factor with 10,000, so the products modulo 10,000 hit every value from 0 to
    // 9999 exactly once. The largest product is about 79 million and stays well within an int.
    for (int i = 0; i < kItems; ++i)
        html += "<div style='order:" + std::to_string((i * 7919) % kItems - 5000) + "'></div>";
    html += "</div>";
    // Without flex-shrink: 0 the 10,000 px of items would be squeezed towards the 300 px
    // container, and the left edges would no longer equal the index.
    TLayoutPage page(html, "#f { display: flex } #f > div { width: 1px; flex-shrink: 0 }");
    const TGlimraRenderFlex& flex = flexBox(page, "f");
    ASSERT_EQ(flex.Lines.size(), 1u);
    const auto& items = flex.Lines[0]->Items;
    ASSERT_EQ(items.size(), size_t(kItems));
    // All orders are different, so only a completely sorted list puts order i - 5000 at index i.
    // ASSERT ends the test at the first wrong item instead of reporting thousands.
    for (int i = 0; i < kItems; ++i) {
        ASSERT_EQ(items[size_t(i)]->Order, i - 5000);
        // Each item before this one is 1 px wide, and whole numbers of this size are exact in a
        // float, so the edges can be compared without a tolerance.
        ASSERT_EQ(items[size_t(i)]->Box->Pos.x, float(i));
    }
}
