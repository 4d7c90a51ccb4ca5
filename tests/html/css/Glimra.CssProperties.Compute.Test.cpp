/*
 * Builds small HTML trees from inline markup and checks the computed style of elements looked up
 * by id. Each tree gets the test's own sheet and mostly a base sheet that makes common tags
 * blocks, so the expected values follow from the markup shown. The tests cover adjusted display,
 * inherited and relative font values, lengths resolved to pixels, propagated decorations, and
 * clamping. Enumerated properties are compared by their numeric value, so reordering the keywords
 * of a property changes the expected numbers here.
 */
#include "Glimra.CssProperties.h"

#include "GlimraFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Without this sheet a div or p would have the initial display, inline. Trees made of a root alone
// can omit it, because a root element becomes a block anyway.
constexpr const char* kBlocks = "html, body, div, p { display: block }";

// An element class that answers as a replaced element (an image).
class ReplacedTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // The img in the display test has no display rule in either sheet; it is this answer that
    // makes it an inline-block.
    bool IsReplaced() const override { return true; }
};

// Factory handed to the fixture tree. Tags other than img get the ordinary element class, so spans
// and divs are not affected by the replaced element rule.
std::unique_ptr<TGlimraElement> makeElement(const std::string& tag, TGlimraDocument* document) {
    if (tag == "img")
        return std::make_unique<ReplacedTag>(document);
    return std::make_unique<TGlimraHtmlTag>(document);
}

// The reference points into an element of the tree, so the tree must outlive it, and the id must
// occur in the markup.
const TGlimraCssProperties& css(const TGlimraFixtureTree& tree, const char* id) {
    return tree.ById(id)->Css();
}

TEST(GlimraCssPropertiesComputeTest, DisplayAdjustment) {
    // Floating, absolute positioning and being a flex or grid item turn an inline-level display
    // into its block-level form: inline-table becomes table and inline-grid becomes grid. A
    // floated table-cell becomes a plain block, while a floated list-item keeps its display.
    TGlimraFixtureTree tree(
        "<html id=root><body><span id=float style='float: right'>a</span>"
        "<span id=abs style='position: absolute; float: left; display: inline-table'>b</span>"
        "<img id=img><span id=none style='display: none; float: left'>c</span>"
        "<li id=li style='float: left'>d</li>"
        "<div style='display: flex'><span id=flexitem>e</span>"
        "<span id=inlinegrid style='display: inline-grid'>f</span></div>"
        "<div style='display: inline-grid'><span id=griditem style='display: inline-flex'>g"
        "</span></div><span id=cell style='display: table-cell; float: left'>h</span></body>"
        "</html>",
        "li { display: list-item }", kBlocks, makeElement);
    const struct {
        const char* id;
        uint8_t display;
        // 0 is none, 1 left and 2 right. "abs" and "none" both ask for float: left but report 0,
        // since absolute positioning and display: none switch the float off.
        uint8_t floating;
    } cases[] = {
        {"root", cdBlock, 0},         {"float", cdBlock, 2},      {"abs", cdTable, 0},
        {"img", cdInlineBlock, 0},    {"none", cdNone, 0},        {"li", cdListItem, 1},
        {"flexitem", cdBlock, 0},     {"inlinegrid", cdGrid, 0},  {"griditem", cdFlex, 0},
        {"cell", cdBlock, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(css(tree, c.id).display, c.display);
        EXPECT_EQ(css(tree, c.id).floating, c.floating);
    }
    TGlimraFixtureTree listRoot("<html id=root style='display: list-item'></html>", "");
    // Unlike the floated li above, a list-item that is the root becomes a plain block.
    EXPECT_EQ(css(listRoot, "root").display, cdBlock);
}

TEST(GlimraCssPropertiesComputeTest, RootDefaults) {
    TGlimraFixtureTree tree("<html id=root></html>", "");
    const TGlimraCssProperties& root = css(tree, "root");
    EXPECT_EQ(root.display, cdBlock);
    EXPECT_TRUE(TGlimraWebColor::Equal(root.color, TGlimraWebColor::Black()));
    EXPECT_FLOAT_EQ(root.GetFontSize(), 16);
    EXPECT_EQ(root.fontFamily, "serif");
    // "normal" is kept as a keyword here although a used height exists, 19.2 for the 16px font.
    EXPECT_TRUE(root.lineHeight.IsPredefined);
    // The font comes from the document's cache: "normal" is the font's own line height.
    EXPECT_NE(root.font, 0u);
    EXPECT_FLOAT_EQ(root.fontMetrics.FontSize, 16);
    EXPECT_FLOAT_EQ(root.usedLineHeight, 16 * 1.2f);
    EXPECT_FLOAT_EQ(root.fontWeight.Value, 400);
    // No border style is set, so the width computes to 0 in place of the initial medium width.
    EXPECT_FLOAT_EQ(root.borderLeft.width.Value, 0);
    // The origin defaults to the middle of the box and stays a percentage, since the box size is
    // not known when styles are computed.
    EXPECT_FLOAT_EQ(root.transformOriginX.Value, 50);
    EXPECT_FALSE(root.HasTransform());
    EXPECT_EQ(root.cursor, "auto");
    EXPECT_EQ(root.background->GetLayerCount(), 0);
}

TEST(GlimraCssPropertiesComputeTest, FontSizesAndWeights) {
    TGlimraFixtureTree tree(
        "<div id=large style='font-size: large'></div>"
        "<div id=monolarge style='font-family: monospace; font-size: large'></div>"
        "<div id=mono style='font-family: monospace'><p id=proportional style='font-family: "
        "serif'></p><p id=monoem style='font-size: 2em'></p></div>"
        "<div style='font-size: 15px'><p id=smaller style='font-size: smaller'></p></div>"
        "<div style='font-size: 12px'><p id=em style='font-size: 2em'></p>"
        "<p id=ex style='font-size: 2ex'></p><p id=rem style='font-size: 2rem'></p>"
        "<p id=percent style='font-size: 50%'></p><p id=vw style='font-size: 1vw'></p>"
        "<p id=cqw style='font-size: 10cqw'></p></div>"
        "<div style='width: 300px'><p id=cqwbox style='font-size: 10cqw'></p></div>"
        "<div id=huge style='font-size: 50000px'></div>"
        "<div style='font-weight: 500'><p id=bolder style='font-weight: bolder'></p></div>"
        "<div style='font-weight: 700'><p id=lighter style='font-weight: lighter'></p>"
        "<p id=inherited></p></div>",
        "", kBlocks);
    const struct {
        const char* id;
        // Monospace has its own default, 13 against 16, and its own keyword sizes, so "large" is
        // 16 there and 18 elsewhere. Switching back to serif inside it returns to 16, while 2em in
        // it is 26. "smaller" divides by 1.2: 15 becomes 12.5. Sizes stop at 10000.
        float size;
        // Relative weights start from the parent: bolder than 500 is 700, and lighter than 700 is
        // 400.
        float weight;
    } cases[] = {
        {"large", 18, 400},    {"monolarge", 16, 400}, {"mono", 13, 400},
        {"proportional", 16, 400}, {"monoem", 26, 400}, {"smaller", 12.5f, 400},
        {"em", 24, 400},       {"ex", 24, 400},        {"rem", 32, 400},
        {"percent", 6, 400},   {"vw", 8, 400},         {"cqw", 80, 400},
        {"cqwbox", 30, 400},   {"huge", 10000, 400},   {"bolder", 16, 700},
        {"lighter", 16, 400},  {"inherited", 16, 700},
    };
    // 1vw is 8, so the viewport is 800 wide. 10cqw falls back to that width and gives 80, but
    // inside the 300px box it gives 30.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(css(tree, c.id).GetFontSize(), c.size);
        EXPECT_FLOAT_EQ(css(tree, c.id).fontWeight.Value, c.weight);
    }
}

// A factor is inherited as a factor and applied to the child's own font, so 1.5 gives 30 at 20px
// and 15 at 10px. A percentage is turned into pixels first, so the child inherits 30px whatever
// its font size.
TEST(GlimraCssPropertiesComputeTest, LineHeights) {
    TGlimraFixtureTree tree(
        "<div id=factor style='font-size: 20px; line-height: 1.5'><p id=factorchild "
        "style='font-size: 10px'></p></div>"
        "<div id=percent style='font-size: 20px; line-height: 150%'><p id=percentchild "
        "style='font-size: 10px'></p></div>"
        "<div id=em style='font-size: 12px; line-height: 2em'></div>",
        "", kBlocks);
    const struct {
        const char* id;
        float used;
        // Shows which form is inherited: no unit for a factor, px once a percentage or em value
        // has been resolved.
        TGlimraCssUnits units;
        float value;
    } cases[] = {
        {"factor", 30, cssUnitsNone, 1.5f},       {"factorchild", 15, cssUnitsNone, 1.5f},
        {"percent", 30, cssUnitsPx, 30},          {"percentchild", 30, cssUnitsPx, 30},
        {"em", 24, cssUnitsPx, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TGlimraCssProperties& p = css(tree, c.id);
        EXPECT_FLOAT_EQ(p.usedLineHeight, c.used);
        EXPECT_EQ(p.lineHeight.Units, c.units);
        EXPECT_FLOAT_EQ(p.lineHeight.Value, c.value);
        // The line height handed out never falls below the font's own, even if the used value is
        // smaller.
        EXPECT_FLOAT_EQ(p.GetLineHeight(), std::max(c.used, p.fontMetrics.LineHeight));
    }
}

TEST(GlimraCssPropertiesComputeTest, BordersRadiiAndOutline) {
    TGlimraFixtureTree tree(
        "<div id=half style='border: 0.5px solid red'></div>"
        "<div id=frac style='border-left: 2.7px solid; border-top: 4px none'></div>"
        "<div id=em style='font-size: 10px; border: 0.35em solid; color: rgb(1, 2, 3); "
        "outline: 1.5em dotted'></div>"
        "<div id=radii style='border-top-left-radius: 10px 20%; border-bottom-left-radius: 1em "
        "2em; border-bottom-right-radius: 30px'></div>",
        "", kBlocks);
    // A visible border thinner than a pixel is raised to 1, and wider ones are cut to whole
    // pixels: 2.7 gives 2, and 0.35em of a 10px font is 3.5 and gives 3.
    EXPECT_FLOAT_EQ(css(tree, "half").borderLeft.width.Value, 1);
    EXPECT_EQ(css(tree, "half").borderLeft.color.R, 255);
    EXPECT_FLOAT_EQ(css(tree, "frac").borderLeft.width.Value, 2);
    // Style none forces the width to 0 despite the 4px written. The right side has neither style
    // nor width and is 0 as well.
    EXPECT_FLOAT_EQ(css(tree, "frac").borderTop.width.Value, 0);
    EXPECT_FLOAT_EQ(css(tree, "frac").borderRight.width.Value, 0);
    const TGlimraCssProperties& em = css(tree, "em");
    EXPECT_FLOAT_EQ(em.borderBottom.width.Value, 3);
    // No border colour is given, so it comes from the element's color, rgb(1, 2, 3), and is stored
    // resolved: the current-colour flag is cleared.
    EXPECT_EQ(em.borderBottom.color.B, 3);
    EXPECT_FALSE(em.borderBottom.color.IsCurrentColor);
    EXPECT_FLOAT_EQ(em.outlineWidth, 15);
    EXPECT_EQ(em.outlineColor.G, 2);
    EXPECT_TRUE(em.IsBorderVisible());
    EXPECT_FLOAT_EQ(em.BordersFromComputed().top.width, 3);
    const TGlimraCssProperties& radii = css(tree, "radii");
    // Two slots per corner, horizontal then vertical radius, clockwise from the top left. The
    // bottom left is therefore last, with 1em and 2em of the 16px font as 16 and 32. One value
    // fills both slots, and percentages are kept for later.
    const char* const expected[8] = {"10 px", "20 %", "0 px", "0 px",
                                     "30 px", "30 px", "16 px", "32 px"};
    for (size_t i = 0; i < 8; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g %s", radii.cornerRadii[i].Value,
                      radii.cornerRadii[i].Units == cssUnitsPercentage ? "%" : "px");
        EXPECT_EQ(std::string(buf), expected[i]) << "corner slot " << i;
    }
}

TEST(GlimraCssPropertiesComputeTest, DecorationsPropagate) {
    TGlimraFixtureTree tree(
        "<div id=under style='text-decoration: underline; color: rgb(9, 9, 9)'>"
        "<span id=over style='text-decoration: overline'></span>"
        "<span id=ib style='display: inline-block; text-decoration: line-through'></span>"
        "<span id=fl style='float: left'></span><span id=plain></span></div>",
        "", kBlocks);
    const struct {
        const char* id;
        // 1 is underline, 2 overline and 4 line-through. A span adds the parent's lines to its
        // own, 1 + 2 = 3, but inline-blocks and floats receive nothing from the parent, which
        // leaves 4 and 0.
        int32_t bits;
    } cases[] = {{"under", 1}, {"over", 3}, {"ib", 4}, {"fl", 0}, {"plain", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(css(tree, c.id).textDecorationLine, c.bits);
    }
    // The line keeps the colour of the element that declared it: the 9 comes from the div's color.
    EXPECT_EQ(css(tree, "plain").textDecorationColor.R, 9);
    // No line reaches the float, so its decoration colour stays an unresolved currentcolor.
    EXPECT_TRUE(css(tree, "fl").textDecorationColor.IsCurrentColor);
}

TEST(GlimraCssPropertiesComputeTest, BackgroundsTransformsAndClamps) {
    TGlimraFixtureTree tree(
        "<div id=bg style='font-size: 10px; background: url(a.png) 2em 5px no-repeat, "
        "linear-gradient(red 1em, blue 3rem) content-box; color: rgb(0, 0, 200)'></div>"
        "<div id=current style='background-color: currentcolor; color: rgb(0, 50, 0)'>"
        "<p id=inherit style='background-color: inherit'></p><p id=notinherited></p></div>"
        "<div id=transform style='transform: translate(1em) rotate(90deg); transform-origin: "
        "left top'></div>"
        "<div id=tiny style='aspect-ratio: 0.0001'></div>"
        "<div id=wide style='aspect-ratio: 5000'></div>",
        "", kBlocks);
    const TGlimraBackground& bg = *css(tree, "bg").background;
    ASSERT_EQ(bg.Images.size(), 2u);
    EXPECT_EQ(bg.Images[0]->Url, "a.png");
    EXPECT_EQ(bg.PositionsX[0].Units, cssUnitsPx);
    // The 2em offset is resolved against the element's own 10px font.
    EXPECT_FLOAT_EQ(bg.PositionsX[0].Value, 20);
    // One entry per layer: 3 is no-repeat, and 0 is the default repeat of the gradient layer.
    EXPECT_EQ(bg.Repeats, (std::vector<int32_t>{3, 0}));
    // The single content-box keyword in the second layer also sets its clip, 2, while the first
    // keeps the default 0.
    EXPECT_EQ(bg.Clips, (std::vector<int32_t>{0, 2}));
    const TGlimraGradient& gradient = *bg.Images[1]->Gradient;
    // Gradient stops are resolved too: 1em is 10 from the element's font, and 3rem is 48 from the
    // 16px root font.
    EXPECT_FLOAT_EQ(gradient.ColorStops[0].Position.Value, 10);
    EXPECT_FLOAT_EQ(gradient.ColorStops[1].Position.Value, 48);
    EXPECT_EQ(gradient.ColorStops[1].Position.Units, cssUnitsPx);
    // currentcolor is stored as the actual colour. A child sees it only through "inherit";
    // otherwise its background stays transparent, with alpha 0.
    EXPECT_EQ(css(tree, "current").background->Color.G, 50);
    EXPECT_EQ(css(tree, "inherit").background->Color.G, 50);
    EXPECT_EQ(css(tree, "notinherited").background->Color.A, 0);
    const TGlimraCssProperties& transformed = css(tree, "transform");
    ASSERT_TRUE(transformed.HasTransform());
    EXPECT_EQ(transformed.transformOps.size(), 2u);
    EXPECT_FLOAT_EQ(transformed.transformOriginX.Value, 0);
    EXPECT_FLOAT_EQ(transformed.transformOriginY.Value, 0);
    // Ratios are clamped to the range 0.001 to 1000, so 0.0001 and 5000 land on the two limits.
    EXPECT_FLOAT_EQ(css(tree, "tiny").aspectRatio, 0.001f);
    EXPECT_FLOAT_EQ(css(tree, "wide").aspectRatio, 1000);
}

TEST(GlimraCssPropertiesComputeTest, FlexAndGridValues) {
    TGlimraFixtureTree tree(
        "<div id=flex style='display: flex; font-size: 10px; gap: 1em 2em; flex-wrap: wrap; "
        "justify-content: center'><span id=item style='flex: 2 3 1.5em; order: -2'></span>"
        "</div>"
        "<div id=grid style='display: grid; font-size: 10px; grid-template-columns: 10px 2em "
        "1fr; row-gap: 3px; justify-items: center'><p id=cell style='grid-column-start: 2; "
        "justify-self: end'></p></div><p id=outside style='flex-grow: 4'></p>",
        "", kBlocks);
    const TGlimraCssProperties& flex = css(tree, "flex");
    // The first gap value is for rows and the second for columns, both resolved against the 10px
    // font.
    EXPECT_FLOAT_EQ(flex.rowGap.Value, 10);
    EXPECT_FLOAT_EQ(flex.columnGap.Value, 20);
    EXPECT_EQ(flex.columnGap.Units, cssUnitsPx);
    EXPECT_EQ(flex.flexWrap, 1);
    // Each property numbers its own keywords: center is 3 here but 4 for justifyItems further
    // down, so the numbers cannot be carried from one property to another.
    EXPECT_EQ(flex.justifyContent, 3);
    EXPECT_EQ(flex.alignItems, 1); // normal in a container
    const TGlimraCssProperties& item = css(tree, "item");
    // The item is a span, made a block because its parent is a flex container.
    EXPECT_EQ(item.display, cdBlock);
    EXPECT_FLOAT_EQ(item.flexGrow, 2);
    EXPECT_FLOAT_EQ(item.flexShrink, 3);
    EXPECT_FLOAT_EQ(item.flexBasis.Value, 15);
    EXPECT_EQ(item.flexBasis.Units, cssUnitsPx);
    EXPECT_EQ(item.order, -2);
    const TGlimraCssProperties& grid = css(tree, "grid");
    ASSERT_NE(grid.gridTemplateColumns, nullptr);
    ASSERT_EQ(grid.gridTemplateColumns->size(), 3u);
    // The em track becomes 20px, while the fr track keeps its unit because it depends on the space
    // left over in layout.
    EXPECT_FLOAT_EQ((*grid.gridTemplateColumns)[1].Value, 20);
    EXPECT_EQ((*grid.gridTemplateColumns)[1].Units, cssUnitsPx);
    EXPECT_EQ((*grid.gridTemplateColumns)[2].Units, cssUnitsFr);
    // A track list that was not declared is null, not an empty list, so it has to be tested before
    // use.
    EXPECT_EQ(grid.gridTemplateRows, nullptr);
    EXPECT_FLOAT_EQ(grid.rowGap.Value, 3);
    EXPECT_EQ(grid.justifyItems, 4);
    const TGlimraCssProperties& cell = css(tree, "cell");
    EXPECT_FLOAT_EQ(cell.gridColumnStart.Value, 2);
    EXPECT_EQ(cell.justifySelf, 6);
    // Flex item values are read only for flex items.
    EXPECT_FLOAT_EQ(css(tree, "outside").flexGrow, 0);
}

} // namespace
