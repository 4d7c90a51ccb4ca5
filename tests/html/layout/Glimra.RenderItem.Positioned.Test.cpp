/*
 * Checks the layout pass that follows the normal flow, places absolute and fixed boxes and lists
 * positioned boxes with the ancestor they belong to. Constructing a TLayoutPage runs the flow;
 * runPositioned() then collects the boxes and places them, in that order, since placing works on
 * what was collected. The tests compare page rectangles, layout counts and the lists. Several
 * share one container, whose padding box is the base for their expected numbers.
 */
#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Marks a coordinate that a row leaves unchecked. NaN is unequal even to itself, so it has to be
// recognised with std::isnan.
constexpr float kAny = NAN;

// The container #c: padding box 310 x 210 at page (7, 0), content origin (12, 5); a 40 px
// static block comes before #a.
constexpr const char* kContainerCss =
    "html, body { margin: 0; padding: 0 }"
    " #c { position: relative; width: 300px; height: 200px; padding: 5px; margin-left: 7px }"
    " #s { height: 40px } #a { position: absolute }";
constexpr const char* kContainerHtml =
    "<!DOCTYPE html><div id=c><div id=s></div><div id=a></div></div>";

// The list of fixed rectangles is emptied first, so a repeated pass starts without the entries of
// the last one. The page needs an absolute or fixed box, otherwise CollectPositioned returns
// false; the failed assertion then leaves this helper, but the calling test runs on.
void runPositioned(TLayoutPage& page) {
    page.Tree.Document->FixedBoxes.clear();
    ASSERT_TRUE(page.Root->CollectPositioned());
    page.Root->LayoutPositioned();
}

void expectRect(const TGlimraPosition& got, const TGlimraPosition& want) {
    const float values[4][2] = {{got.x, want.x},
                                {got.y, want.y},
                                {got.width, want.width},
                                {got.height, want.height}};
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        if (!std::isnan(values[i][1])) {
            EXPECT_NEAR(values[i][0], values[i][1], 0.01f) << names[i];
        }
    }
}

// An ordinary element that reports itself as replaced, so a child can give it a height while the
// rules for replaced boxes apply.
class ReplacedTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool IsReplaced() const override { return true; }
};

// Returns a copy and turns a missing list into an empty one, so the tests treat both alike.
std::vector<TGlimraRenderItem*> listOf(const TGlimraRenderItem* box) {
    return box->PositionedList() ? *box->PositionedList() : std::vector<TGlimraRenderItem*>{};
}

} // namespace

// On an axis with neither inset given, the box stays where the flow would have put it: x 12, and y
// 5 + 40 = 45.
TEST(GlimraRenderPositionedTest, AbsoluteBoxesTakeTheirRowsPlace) {
    struct Case {
        const char* css;
        TGlimraPosition border; // page coordinates; NaN is not checked
    };
    // Horizontally, insets of 10 leave 310 - 20 = 290 from x 17, and right 20 with width 50 gives
    // 7 + 310 - 20 - 50 = 247. A width of 50 between the insets leaves 240 free: two auto margins
    // take 120 each (17 + 120 = 137), a single one takes it whole (257), and without one the right
    // inset gives way. min-width wins over max-width: 100 is cut to 50, then raised to 80.
    const Case cases[] = {
        // static position from the flow, current size kept
        {"", {12, 45, kAny, 0}},
        {"left: 10px; right: 10px", {17, 45, 290, 0}},
        {"left: 10px; right: 10px; max-width: 50%", {17, 45, 155, 0}},
        {"left: 10px; right: 10px; max-width: 400px", {17, 45, 290, 0}},
        {"right: 20px; width: 50px", {247, 45, 50, 0}},
        {"left: 0; width: 100px; max-width: 50px; min-width: 80px", {7, 45, 80, 0}},
        {"left: 0; width: 100px; padding: 10px; box-sizing: border-box", {7, 45, 100, 20}},
        {"left: 10%; top: 50%; width: 10px; height: 10px", {38, 105, 10, 10}},
        // both margins auto share the free space; too narrow: left 0, right takes it
        {"left: 10px; right: 10px; width: 50px; margin: 0 auto", {137, 45, 50, 0}},
        {"left: 10px; right: 10px; width: 400px; margin: 0 auto", {17, 45, 400, 0}},
        {"left: 10px; right: 10px; width: 50px; margin-left: auto", {257, 45, 50, 0}},
        {"left: 10px; right: 10px; width: 50px", {17, 45, 50, 0}},
        // vertical rows
        {"top: 10px; bottom: 20px", {kAny, 10, kAny, 180}},
        {"top: 10px; bottom: 20px; max-height: 100px; margin: auto 0", {kAny, 50, kAny, 100}},
        {"bottom: 20px; height: 50px", {kAny, 140, kAny, 50}},
        {"bottom: 20px", {kAny, 190, kAny, 0}},
        {"top: 10px; height: 50px", {kAny, 10, kAny, 50}},
        {"top: 10px; bottom: 500px; height: 50px", {kAny, 10, kAny, 50}},
        {"top: 10px; bottom: 10px; height: 80px; margin: auto 0", {kAny, 65, kAny, 80}},
        {"top: 10px; bottom: 10px; height: 250px; margin: auto 0", {kAny, -20, kAny, 250}},
        {"height: 30px; margin-top: 4px", {kAny, 49, kAny, 30}},
    };
    // Vertically the base is 210. Insets of 10 and 20 leave 180; max-height 100 frees 80, half of
    // it above, so the top is 10 + 40 = 50. A height of 250 between insets of 10 is 60 too much,
    // and the auto margins share that as well: 10 - 30 = -20. Horizontally the left margin would
    // stay at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        TLayoutPage page(kContainerHtml, std::string(kContainerCss) + " #a { " + c.css + " }");
        runPositioned(page);
        expectRect(page.Border("a"), c.border);
    }
}

TEST(GlimraRenderPositionedTest, BoxesWithoutPositionedAncestorUseTheViewport) {
    TLayoutPage page("<!DOCTYPE html><div id=p><div id=a></div></div>",
                     "html, body { margin: 0 } #p { margin-left: 30px; padding: 5px }"
                     " #a { position: absolute; right: 0; bottom: 0; width: 100px; height: 10px }");
    runPositioned(page);
    // The expected corner is that of an 800 x 600 view less the box: 800 - 100 and 600 - 10. The
    // margin and padding of p play no part, since p is not positioned.
    expectRect(page.Border("a"), {700, 590, 100, 10});
    EXPECT_EQ(listOf(page.Root.get()), std::vector<TGlimraRenderItem*>{page.Box("a")});
    EXPECT_EQ(listOf(page.Box("p")), std::vector<TGlimraRenderItem*>{});
}

TEST(GlimraRenderPositionedTest, ChangedBoxesAreLaidOutAgainWithTheirImposedSize) {
    TLayoutPage page("<!DOCTYPE html><div id=c><div id=a><div id=k></div></div>"
                     "<div id=b></div></div>",
                     std::string(kContainerCss) +
                         " #a { left: 10px; right: 10px } #k { height: 15px }"
                         " #b { position: absolute; left: 0; top: 0; width: 50px; height: 20px }");
    // The flow has already laid both boxes out, so the counts are read before the pass. The insets
    // give a new width to a, which costs one more layout; b already has its 50 x 20 and is merely
    // moved.
    int32_t before = page.Box("a")->LayoutCount(), unchanged = page.Box("b")->LayoutCount();
    runPositioned(page);
    TGlimraRenderItem* a = page.Box("a");
    EXPECT_EQ(a->LayoutCount(), before + 1);
    EXPECT_EQ(a->LastConstraints().SizeMode, 3);
    EXPECT_EQ(a->LastConstraints().Width.Value, 290);
    // the children follow the new width; the box keeps the rectangle placed here
    EXPECT_EQ(page.Box("k")->Pos.width, 290);
    expectRect(page.Border("a"), {17, 5, 290, kAny});
    EXPECT_EQ(page.Box("b")->LayoutCount(), unchanged);
    expectRect(page.Border("b"), {7, 0, 50, 20});
}

TEST(GlimraRenderPositionedTest, FixedBoxesUseTheViewportAndRecordTheirRectangles) {
    struct Case {
        const char* css;
        TGlimraPosition recorded;
    };
    // The recorded rectangle takes in content that sticks out: k is 100 high in a 30 px box, so
    // 100 is recorded. Clipped overflow does not count, and neither does a child that is itself
    // fixed.
    const Case cases[] = {
        {"", {5, 6, 20, 100}},
        {"#f { overflow: hidden }", {5, 6, 20, 30}},
        {"#k { position: fixed; left: 700px; top: 0; width: 10px; height: 10px }",
         {5, 6, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=c><div id=s></div>"
                         "<div id=f><div id=k></div></div></div>",
                         std::string(kContainerCss) +
                             " #f { position: fixed; left: 5px; top: 6px; width: 20px;"
                             " height: 30px } #k { height: 100px } " + c.css);
        runPositioned(page);
        TGlimraRenderItem* f = page.Box("f");
        // registered with the relative box, yet placed in viewport coordinates
        EXPECT_EQ(listOf(page.Box("c")), std::vector<TGlimraRenderItem*>{f});
        expectRect(f->Pos, {5, 6, 20, 30});
        // The outer box is recorded ahead of a fixed box inside it, so the front entry belongs to
        // f in the third case too.
        const std::vector<TGlimraPosition>& fixed = page.Tree.Document->FixedBoxes;
        ASSERT_FALSE(fixed.empty());
        expectRect(fixed.front(), c.recorded);
    }
}

TEST(GlimraRenderPositionedTest, RegistrationListsSortByZIndexKeepingDocumentOrder) {
    struct Case {
        const char* css;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {"#x { z-index: 2 } #y { z-index: 1 } #z { z-index: 1 }", {"y", "z", "x"}},
        {"#x { z-index: 1 } #y { z-index: 1 } #z { z-index: 1 }", {"x", "y", "z"}},
        {"#x { z-index: 3 } #y { z-index: -1 } #z { z-index: 0 }", {"y", "z", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        // The static w lies between y and c, yet y must be listed with c, the nearest positioned
        // ancestor.
        TLayoutPage page(
            "<!DOCTYPE html><div id=c><div id=x></div><div id=w><div id=y></div></div>"
            "<div id=z></div></div>",
            std::string(kContainerCss) +
                " #x, #y { position: absolute } #z { position: relative } " + c.css);
        runPositioned(page);
        // a second pass starts the lists afresh
        runPositioned(page);
        // Addresses are compared in order, so a second pass that appended to the old lists would
        // show as six entries instead of three.
        std::vector<TGlimraRenderItem*> want;
        for (const char* id : c.order)
            want.push_back(page.Box(id));
        EXPECT_EQ(listOf(page.Box("c")), want);
        EXPECT_TRUE(page.Box("z")->Positioned);
        EXPECT_FALSE(page.Box("w")->Positioned);
    }
}

// Relative boxes already have their place from the flow, so there is nothing left to lay out.
// Their lists are filled all the same, with r under c and not under the root.
TEST(GlimraRenderPositionedTest, OnlyRelativeBoxesNeedNoPositionedPass) {
    TLayoutPage page("<!DOCTYPE html><div id=c><div id=r></div></div>",
                     "#c, #r { position: relative }");
    EXPECT_FALSE(page.Root->CollectPositioned());
    EXPECT_EQ(listOf(page.Root.get()), std::vector<TGlimraRenderItem*>{page.Box("c")});
    EXPECT_EQ(listOf(page.Box("c")), std::vector<TGlimraRenderItem*>{page.Box("r")});
}

TEST(GlimraRenderPositionedTest, NestedAbsoluteBoxesFollowTheirPlacedContainer) {
    TLayoutPage page("<!DOCTYPE html><div id=c><div id=a><div id=n></div></div></div>",
                     std::string(kContainerCss) +
                         " #a { left: 20px; top: 30px; width: 100px; height: 100px;"
                         " padding: 2px } #n { position: absolute; right: 0; bottom: 0;"
                         " width: 10px; height: 10px }");
    // The outer box must be placed first, because the inner one is measured from its right and
    // bottom edges. With padding, a is 100 + 2 * 2 = 104 wide and high, which puts n at (121,
    // 124).
    runPositioned(page);
    expectRect(page.Border("a"), {27, 30, 104, 104});
    expectRect(page.Border("n"), {27 + 104 - 10, 30 + 104 - 10, 10, 10});
}

TEST(GlimraRenderPositionedTest, ReplacedBoxesKeepTheirSizeAndGiveTheRestToAutoMargins) {
    auto factory = [](const std::string& tag, TGlimraDocument* document) {
        if (tag == "x-img")
            return std::unique_ptr<TGlimraElement>(std::make_unique<ReplacedTag>(document));
        return std::unique_ptr<TGlimraElement>();
    };
    struct Case {
        float childHeight;
        float top; // border-box top in the page
    };
    // vertical free space goes to the margins only when positive; horizontal also when not
    for (const Case& c : {Case{100, 55}, Case{250, 10}}) {
        SCOPED_TRACE(c.childHeight);
        TLayoutPage page("<!DOCTYPE html><div id=c><x-img id=a><div id=k></div></x-img></div>",
                         std::string(kContainerCss) +
                             " x-img { display: block } #a { left: 10px; right: 10px; top: 10px;"
                             " bottom: 10px; margin: auto; width: 330px } #k { height: " +
                             std::to_string(int(c.childHeight)) + "px }",
                         300, 600, factory);
        TGlimraRenderItem* a = page.Box("a");
        ASSERT_EQ(a->Pos.width, 330);
        // the flow gave the image 330 px; from here on its width is auto, as for an image
        TGlimraCssLength& width = a->Element->GetCss().width;
        width.IsPredefined = true;
        width.Keyword = 0;
        runPositioned(page);
        expectRect(page.Border("a"), {7 + 10 - 20, c.top, 330, c.childHeight});
        EXPECT_EQ(a->Margins().left, -20);
        EXPECT_EQ(a->Margins().right, -20);
    }
}

TEST(GlimraRenderPositionedTest, TextCutAgainInAPlacedBoxIsRegisteredAfresh) {
    // The flow cuts the long words at the shrink-to-fit width, the placed box at 40 px again;
    // the text takes its parent's relative position and is registered with it.
    TLayoutPage page("<!DOCTYPE html><div id=c><div id=a><div id=r>longwordwithoutbreaks "
                     "longwordwithoutbreaks</div></div></div>",
                     std::string(kContainerCss) +
                         " #c { width: 60px } #a { left: 5px; right: 25px; overflow-wrap:"
                         " anywhere } #r { position: relative; top: 3px }");
    // The padding box is 60 + 2 * 5 = 70 wide, and the insets of 5 and 25 leave 40. Cutting the
    // text again changes the children of r, so entries from the first cut must not remain in its
    // list.
    runPositioned(page);
    std::vector<TGlimraRenderItem*> runs;
    for (const auto& run : page.Box("r")->Children) {
        EXPECT_TRUE(run->Positioned);
        runs.push_back(run.get());
    }
    // Two uncut words would make two runs; more than two shows that they were broken.
    ASSERT_GT(runs.size(), 2u);
    // Compared by address and order, so a stale, missing or doubled run fails.
    EXPECT_EQ(listOf(page.Box("r")), runs);
}
