/*
 * Checks the geometry of single render boxes: resolved edges, auto margins, relative offsets, the
 * constraints passed to content, splitting an inline around a block, and margin collapsing. Most
 * cases parse a tiny page, build a box by hand over one of its elements, call one layout step
 * directly and read the box's fields back. The tree is declared before the box, so the elements
 * outlive the box that points at them. Auto margins go through a whole laid-out page instead,
 * because they depend on the parent's width and text-align. Case tables run under SCOPED_TRACE, so
 * a failure names the style that broke.
 */
#include "Glimra.RenderItem.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Width and RenderWidth get the same value with kind 0, the kind a plain px length has in the
// constraint cases below. Mode 0 is an ordinary layout; a test passes 1 for an imposed width or
// kMeasuring for a measuring pass.
TGlimraLayoutConstraints widthConstraints(float width, int32_t mode = 0) {
    TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
    constraints.Width = {width, 0};
    constraints.RenderWidth = {width, 0};
    constraints.SizeMode = mode;
    return constraints;
}

// The text of the boxes under an item, "[" ... "]" per box with children.
std::string shape(const TGlimraRenderItem& item) {
    // Recurses in child order, so the string shows both nesting and sequence: text A followed by
    // an inline holding B gives "A[B]". A childless box is read through its element's text, so
    // every leaf needs an element.
    std::string text;
    for (const auto& child : item.Children) {
        if (child->Children.empty()) {
            std::string data;
            child->Element->GetText(data);
            text += data;
        } else {
            text += "[" + shape(*child) + "]";
        }
    }
    return text;
}

} // namespace

// The same 10px margin rule hits both elements, but the table-row box must report 0 while the
// caption keeps 10. This shows that the display value decides, not the style rule.
TEST(GlimraRenderItemTest, TableInternalBoxesKeepNoMargins) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=r></div><div id=c></div>",
                            "div { margin: 10px } #r { display: table-row }"
                            " #c { display: table-caption }");
    struct Case {
        const char* id;
        float margin;
    };
    for (const Case& c : {Case{"r", 0}, Case{"c", 10}}) {
        SCOPED_TRACE(c.id);
        TGlimraRenderBlock box(tree.ById(c.id));
        EXPECT_EQ(box.Margins().left, c.margin);
        EXPECT_EQ(box.Margins().bottom, c.margin);
        // Layout resolves the edges again, so the margins are read on both sides of it: two before
        // and two after. A row margin dropped only at construction would come back here.
        box.Layout(0, 0, widthConstraints(200), nullptr, false);
        EXPECT_EQ(box.Margins().top, c.margin);
        EXPECT_EQ(box.Margins().right, c.margin);
    }
}

// One box goes through three layouts in a row, and each expectation depends on what the previous
// one left behind, so the order matters. Vertical percentages also use the width: 10% top padding
// of 200 is 20, and the 20% left margin is 40.
TEST(GlimraRenderItemTest, BoxEdgesResolveAgainstTheWidthUnlessMeasuringOrImposed) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div>",
                            "div { display: block; padding: 10% 5px; margin-left: 20% }");
    TGlimraRenderBlock box(tree.ById("d"));
    EXPECT_EQ(box.Padding().top, 0); // percentages give 0 before the first layout
    box.Layout(0, 0, widthConstraints(200), nullptr, false);
    EXPECT_EQ(box.Padding().top, 20);
    EXPECT_EQ(box.Padding().left, 5);
    EXPECT_EQ(box.Margins().left, 40);
    // At width 100 a fresh resolve would give a left margin of 20, so reading 40 proves that the
    // edges from the earlier layout were left alone.
    box.Layout(0, 0, widthConstraints(100, 1), nullptr, false);
    EXPECT_EQ(box.Margins().left, 40); // imposed width: edges kept
    // Measuring treats percentages as 0 even though a width of 200 is given and earlier results
    // exist, so the old 20 and 40 must be overwritten.
    box.Layout(0, 0, widthConstraints(200, TGlimraLayoutConstraints::kMeasuring), nullptr, false);
    EXPECT_EQ(box.Padding().top, 0);
    EXPECT_EQ(box.Margins().left, 0);
}

// The edges share a record with the children's list: emptying the list keeps them, whether
// they were set before the first child or after.
TEST(GlimraRenderItemTest, EdgesOutliveTheChildrenList) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div><p id=p></p>",
                            "div { padding: 3px; margin: 2px; border: 1px solid }"
                            " p { margin: 0; padding: 5% }");
    for (bool childFirst : {false, true}) {
        SCOPED_TRACE(childFirst);
        // The div has px edges, which are known before any child is added. The p has a percentage
        // padding, which becomes non-zero only in a layout that runs after the child exists. The
        // two cases thus fill the shared record in opposite orders.
        TGlimraRenderBlock box(tree.ById(childFirst ? "p" : "d"));
        // The child has no element; it is there just to make the children's list exist.
        box.AddChild(std::make_unique<TGlimraRenderItem>(nullptr));
        if (childFirst) {
            EXPECT_EQ(box.Padding().left, 0); // percentages give 0 before the first layout
            box.Layout(0, 0, widthConstraints(200), nullptr, false);
        }
        box.Children.clear();
        box.Layout(0, 0, widthConstraints(200), nullptr, false);
        const float padding = childFirst ? 10 : 3;
        EXPECT_EQ(box.Padding().left, padding);
        EXPECT_EQ(box.Padding().bottom, padding);
        EXPECT_EQ(box.Margins().top, childFirst ? 0 : 2);
        EXPECT_EQ(box.Borders().right, childFirst ? 0 : 1);
        // Pos is the content rectangle, so its x is margin plus border plus padding: 2 + 1 + 3 = 6
        // for the div, and 0 + 0 + 10 for the p, whose 5% is taken of 200.
        EXPECT_EQ(box.Pos.x, childFirst ? 10 : 6);
    }
}

// The child is 100px wide, so a 300px parent leaves 200 to share: two auto margins get 100 each,
// and a single one beside a fixed 30 gets 170. When nothing is left, auto becomes 0 and not
// negative, while a fixed 30 stays. The -webkit- alignments replace even the 7px margins. Floats
// and list items take auto as 0.
TEST(GlimraRenderItemTest, AutoMarginsShareTheFreeSpace) {
    struct Case {
        const char* css;
        float width, left, right;
    };
    for (const Case& c : std::vector<Case>{
             {"#c { margin: 0 auto }", 300, 100, 100},
             {"#c { margin: 0 auto }", 50, 0, 0},
             {"#c { margin-left: auto; margin-right: 30px }", 300, 170, 30},
             {"#c { margin-right: auto; margin-left: 30px }", 300, 30, 170},
             {"#c { margin-left: auto; margin-right: 30px }", 100, 0, 30},
             {"#p { text-align: -webkit-right } #c { margin: 0 7px }", 300, 200, 0},
             {"#p { text-align: -webkit-left } #c { margin: 0 7px }", 300, 0, 200},
             {"#p { text-align: -webkit-center } #c { margin: 0 7px }", 300, 100, 100},
             {"#c { margin: 0 auto; float: left }", 300, 0, 0},
             {"#c { margin: 0 auto; display: list-item }", 300, 0, 0},
         }) {
        SCOPED_TRACE(std::string(c.css) + " in " + std::to_string(c.width));
        TLayoutPage page("<!DOCTYPE html><div id=p><div id=c></div></div>",
                         std::string("#c { width: 100px; height: 10px } ") + c.css, c.width);
        TGlimraRenderItem* box = page.Box("c");
        EXPECT_EQ(box->Margins().left, c.left);
        EXPECT_EQ(box->Margins().right, c.right);
        // The border box starts where the left margin ends, so this catches a margin that was
        // computed but not used to place the box.
        EXPECT_EQ(page.Border("c").x, c.left);
    }
}

// Top and bottom percentages use the given height: 10% of 600 is 60. Right and bottom move the box
// the other way, hence -5 and -10, and left wins when both left and right are set.
TEST(GlimraRenderItemTest, RelativeOffsetMovesTheBoxOncePerLayout) {
    struct Case {
        const char* css;
        float x, y;
    };
    for (const Case& c : std::vector<Case>{{"left: 5px; top: 10%", 5, 60},
                                           {"right: 5px; bottom: 10px", -5, -10},
                                           {"left: 5px; right: 50px", 5, 0},
                                           {"", 0, 0}}) {
        SCOPED_TRACE(c.css);
        TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div>",
                                std::string("div { display: block; position: relative; ") +
                                    c.css + " }");
        TGlimraRenderBlock box(tree.ById("d"));
        TGlimraLayoutConstraints constraints = widthConstraints(200);
        // The percentage top in the first case needs a height to resolve against, which
        // widthConstraints alone does not set.
        constraints.Height = {600, 0};
        box.Layout(0, 0, constraints, nullptr, false);
        box.ApplyRelativeOffset(constraints);
        // The second call must change nothing. Adding the offset again would put the first case at
        // x 10 instead of 5.
        box.ApplyRelativeOffset(constraints);
        EXPECT_EQ(box.Pos.x, c.x);
        EXPECT_EQ(box.Pos.y, c.y);
        // A new layout places the box afresh, so the offset has to be applied once more. The
        // result is 5 again, neither 0 nor 10.
        box.Layout(0, 0, constraints, nullptr, false);
        box.ApplyRelativeOffset(constraints);
        EXPECT_EQ(box.Pos.x, c.x);
    }
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=d></div>",
                            "div { display: block; left: 5px }");
    TGlimraRenderBlock box(tree.ById("d"));
    box.ApplyRelativeOffset(widthConstraints(200));
    EXPECT_EQ(box.Pos.x, 0); // static boxes stay put
}

// The expected kinds follow the style: 0 for a px length, 1 for a resolved percentage, 2 for auto,
// and 3 for a minimum height that is unset or cannot be resolved. With border-box sizing the edges
// come off the size: 100 - 2 * (5 + 2) = 86. The auto height is reduced the same way and not
// clamped, so 0 becomes -14. Aspect ratio 2 turns width 100 into height 50, unless a height is
// given.
TEST(GlimraRenderItemTest, ContentConstraintsFromTheStyle) {
    struct Case {
        const char* css;
        float parentHeight;
        uint8_t parentHeightKind;
        uint8_t widthKind, heightKind, minHeightKind;
        float renderWidth, height;
    };
    for (const Case& c : std::vector<Case>{
             // Percentage heights need a definite parent height.
             {"height: 50%; min-height: 20%", 600, 2, 2, 2, 3, 200, 600},
             {"height: 50%; min-height: 20%", 600, 0, 2, 1, 1, 200, 300},
             {"width: 50%; height: 40px", 0, 2, 1, 0, 3, 100, 40},
             {"width: 100px; padding: 5px; border: 2px solid; box-sizing: border-box", 0, 2, 0,
              2, 3, 86, -14},
             {"width: 100px; aspect-ratio: 2", 0, 2, 0, 0, 3, 100, 50},
             {"width: 100px; aspect-ratio: 2; height: 10px", 0, 2, 0, 0, 3, 100, 10},
         }) {
        SCOPED_TRACE(std::string(c.css) + " kind " + std::to_string(c.parentHeightKind));
        TGlimraFixtureTree tree("<!DOCTYPE html><div id=p><div id=d></div></div>",
                                std::string("div { display: block } #d { ") + c.css + " }");
        TGlimraRenderBlock parent(tree.ById("p"));
        TGlimraRenderItem* box =
            parent.AddChild(std::make_unique<TGlimraRenderBlock>(tree.ById("d")));
        TGlimraLayoutConstraints given = widthConstraints(200);
        given.Height = {c.parentHeight, c.parentHeightKind};
        // Edges are resolved against 200 first, in the order a layout needs them, because the
        // border-box case subtracts padding and borders from the sizes derived next.
        box->ResolveBoxEdges(200);
        TGlimraLayoutConstraints content;
        box->DeriveContentConstraints(content, given);
        EXPECT_EQ(content.Width.Kind, c.widthKind);
        EXPECT_EQ(content.Height.Kind, c.heightKind);
        EXPECT_EQ(content.MinHeight.Kind, c.minHeightKind);
        EXPECT_EQ(content.RenderWidth.Value, c.renderWidth);
        EXPECT_EQ(content.Height.Value, c.height);
        EXPECT_EQ(content.ContextIndex, 1);
    }
}

// With flex-basis 0 neither the 80px width nor the 200 from the parent may come through: the
// content gets an auto width of 0. The box must hang under a flex parent, since flex-basis applies
// to flex items.
TEST(GlimraRenderItemTest, ZeroFlexBasisLeavesTheWidthToTheFlexLayout) {
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=p><div id=d></div></div>",
                            "div { display: block } #p { display: flex }"
                            " #d { width: 80px; flex-basis: 0 }");
    TGlimraRenderFlex parent(tree.ById("p"));
    TGlimraRenderItem* box = parent.AddChild(std::make_unique<TGlimraRenderBlock>(tree.ById("d")));
    TGlimraLayoutConstraints content;
    box->DeriveContentConstraints(content, widthConstraints(200));
    EXPECT_EQ(content.Width.Kind, 2);
    EXPECT_EQ(content.Width.Value, 0);
}

// The block sits two inlines deep, so both spans have to be cut: the outer one gives A and D, and
// the inner one gives B and C. The parts must read A, B, X, C, D in that order.
TEST(GlimraRenderItemTest, SplitAroundBlockKeepsTheOrderOfTheParts) {
    TGlimraFixtureTree tree(
        "<!DOCTYPE html><div><span id=s>A<span>B<div>X</div>C</span>D</span></div>",
        std::string(kLayoutBaseCss));
    std::unique_ptr<TGlimraRenderItem> span = tree.ById("s")->CreateRenderItem(nullptr);
    std::unique_ptr<TGlimraRenderItem> before, block, after;
    span->SplitAroundBlock(before, block, after);
    ASSERT_TRUE(before && block && after);
    EXPECT_EQ(shape(*before), "A[B]");
    EXPECT_EQ(shape(*block), "X");
    EXPECT_EQ(shape(*after), "[C]D");
    // The front part is a new inline box for the same element, so it keeps the span's style.
    EXPECT_EQ(before->Element, tree.ById("s"));
    EXPECT_NE(dynamic_cast<TGlimraRenderInline*>(before.get()), nullptr);
    // The inner half must point at the new box. A parent pointer left on the old span would dangle
    // once that span is destroyed.
    EXPECT_EQ(before->Children[1]->Parent, before.get());
    // The children were moved and not copied, so the original span ends up empty.
    EXPECT_TRUE(span->Children.empty());

    TGlimraFixtureTree plain("<!DOCTYPE html><span id=s>A<span>B</span></span>",
                             std::string(kLayoutBaseCss));
    std::unique_ptr<TGlimraRenderItem> inlineOnly = plain.ById("s")->CreateRenderItem(nullptr);
    // The three pointers still hold the parts of the first split, so this also checks that a call
    // which finds no block resets them. The inline itself must keep its two children.
    inlineOnly->SplitAroundBlock(before, block, after);
    EXPECT_FALSE(before || block || after);
    EXPECT_EQ(inlineOnly->Children.size(), 2u);
}

// The top and bottom predicates are checked separately, since a style may stop one and not the
// other: a margin-top of -1px stops just the top. Padding, borders, clipping overflow, floats and
// absolute positioning stop the collapse, but relative positioning does not.
TEST(GlimraRenderItemTest, MarginCollapsePredicates) {
    struct Case {
        const char* css;
        bool top, bottom;
    };
    for (const Case& c : std::vector<Case>{
             {"", true, true},
             {"margin-top: -1px", false, true},
             {"padding-top: 1px; border-bottom: 1px solid", false, false},
             {"overflow: hidden", false, false},
             {"overflow: auto", false, false},
             {"float: left", false, false},
             {"position: absolute", false, false},
             {"position: relative", true, true},
         }) {
        SCOPED_TRACE(c.css);
        TGlimraFixtureTree tree("<!DOCTYPE html><div id=p><div id=d></div></div>",
                                std::string("div { display: block } #d { ") + c.css + " }");
        TGlimraRenderBlock parent(tree.ById("p"));
        TGlimraRenderItem* box =
            parent.AddChild(std::make_unique<TGlimraRenderBlock>(tree.ById("d")));
        EXPECT_EQ(box->CanCollapseTopMargin(), c.top);
        EXPECT_EQ(box->CanCollapseBottomMargin(), c.bottom);
        // NaN compares false with everything, so the predicates must ask whether an edge is
        // acceptable. A test for a bad edge, such as less than 0, would let NaN through and allow
        // the collapse.
        box->EditMargins().top = std::numeric_limits<float>::quiet_NaN();
        box->EditPadding().bottom = std::numeric_limits<float>::quiet_NaN();
        EXPECT_FALSE(box->CanCollapseTopMargin());
        EXPECT_FALSE(box->CanCollapseBottomMargin());
    }
    TGlimraFixtureTree tree("<!DOCTYPE html><div id=p><div id=d></div></div>",
                            "div { display: block } #p { display: grid }");
    // The parent's grid display blocks the top collapse but not the bottom one, so the two
    // predicates do not treat the parent alike.
    TGlimraRenderBlock parent(tree.ById("p"));
    TGlimraRenderItem* box = parent.AddChild(std::make_unique<TGlimraRenderBlock>(tree.ById("d")));
    EXPECT_FALSE(box->CanCollapseTopMargin());
    EXPECT_TRUE(box->CanCollapseBottomMargin());
    // A box without a parent has nothing to collapse its top margin with, and the predicate must
    // cope with the null parent.
    TGlimraRenderBlock orphan(tree.ById("d"));
    EXPECT_FALSE(orphan.CanCollapseTopMargin());
}
