/*
 * Checks how parsed CSS image values become colour points, gradient shapes, layer rectangles and
 * finally paint calls. Small helpers parse CSS text into a background and print points and
 * rectangles as short strings, so that several tests can be tables of input beside expected text.
 * The tests climb from BuildColorPoints alone, through the three gradient builders, to
 * PrepareLayer, which places one layer in an element's box, and DrawLayer, which hands that layer
 * to a container. DrawLayer works from the layer it is given, so a layer normally goes through
 * PrepareLayer first. Each test builds its own backgrounds and shares no state with the others.
 */
#include "Glimra.Background.h"

#include "Glimra.CssParser.h"
#include "GlimraFakeContainer.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace Glimra::Background;

// Only the first component value is parsed. Whitespace is removed beforehand so that a leading
// space cannot take its place, and text without any value passes null on to ParseImage.
std::unique_ptr<Glimra::Gradient::TGlimraImage> image(const std::string& text) {
    auto tokens = Glimra::CssParser::ParseComponentValueList(
        text, Glimra::CssParser::kBuildComponentValues | Glimra::CssParser::kRemoveWhitespace);
    return Glimra::Gradient::ParseImage(tokens.empty() ? nullptr : tokens[0].get());
}

// Uses EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
// void. An image that fails to parse is still pushed as null, which keeps layer numbers equal to
// the positions in the argument list.
TGlimraBackground backgroundOf(std::initializer_list<const char*> images) {
    TGlimraBackground background;
    for (const char* text : images) {
        auto parsed = image(text);
        EXPECT_NE(parsed, nullptr) << text;
        background.Images.push_back(std::move(parsed));
    }
    return background;
}

// Sets the tile rectangle alone and leaves the other fields at their defaults, which is enough for
// calling the gradient builders without PrepareLayer.
TGlimraBackgroundLayer tile(float x, float y, float w, float h) {
    TGlimraBackgroundLayer layer;
    layer.TileRect = TGlimraPosition::Create(x, y, w, h);
    return layer;
}

// Points as "offset:rrggbbaa" words.
std::string describe(const std::vector<TGlimraColorPoint>& points) {
    std::string out;
    for (const TGlimraColorPoint& p : points) {
        char buf[48];
        // Four significant digits hide float noise, so an offset computed as roughly 0.4 prints as
        // "0.4". The separator depends on whether anything has been written yet, so there is no
        // leading or trailing space.
        std::snprintf(buf, sizeof buf, "%s%.4g:%02x%02x%02x%02x", out.empty() ? "" : " ", p.Offset,
                      p.Color.R, p.Color.G, p.Color.B, p.Color.A);
        out += buf;
    }
    return out;
}

TEST(GlimraBackgroundTest, ColorPointFixUp) {
    // Stops without a position are spread evenly: in "red, lime, blue 80%" lime lands at 0.4. A
    // position below an earlier one is raised to it, so "red 40%, blue 20%" gives a hard edge at
    // 0.4. Points are added at 0 and 1 when the stops do not reach them. Transparent takes the
    // colour of its neighbour with alpha 0, and between two colours it becomes two points at one
    // offset, so that neither fade passes through black.
    const struct {
        const char* gradient;
        // Length in pixels that absolute positions are divided by: 20px on 100 gives 0.2, and
        // calc(10px + 10%) on 100 gives 0.2 as well. The conic case can pass 0 because its angles
        // are measured against a full turn, 90deg being 0.25.
        float line;
        // Repeating gradients are written out as copies that cover 0 to 1. Stops at 25% and 75%
        // have a period of 0.5, so copies begin at -0.25, 0.25 and 0.75 and the last one ends at
        // 1.25. A period of 0.005 px on a 1 px line is too fine to show and collapses to the
        // average, where half of 255 is rounded to hex 80.
        const char* points;
    } cases[] = {
        {"linear-gradient(red, blue)", 50, "0:ff0000ff 1:0000ffff"},
        {"linear-gradient(red 40%, blue 20%)", 50,
         "0:ff0000ff 0.4:ff0000ff 0.4:0000ffff 1:0000ffff"},
        {"linear-gradient(red, lime, blue 80%)", 100,
         "0:ff0000ff 0.4:00ff00ff 0.8:0000ffff 1:0000ffff"},
        {"linear-gradient(red, transparent, blue)", 100,
         "0:ff0000ff 0.5:ff000000 0.5:0000ff00 1:0000ffff"},
        {"linear-gradient(transparent, blue)", 100, "0:0000ff00 1:0000ffff"},
        {"linear-gradient(red, transparent)", 100, "0:ff0000ff 1:ff000000"},
        {"linear-gradient(red 20px, blue 80px)", 100,
         "0:ff0000ff 0.2:ff0000ff 0.8:0000ffff 1:0000ffff"},
        {"linear-gradient(red calc(10px + 10%), blue)", 100, "0:ff0000ff 0.2:ff0000ff 1:0000ffff"},
        {"linear-gradient(red 0, lime, blue, white 90%)", 90,
         "0:ff0000ff 0.3:00ff00ff 0.6:0000ffff 0.9:ffffffff 1:ffffffff"},
        {"conic-gradient(red 90deg, blue 0.75turn)", 0,
         "0:ff0000ff 0.25:ff0000ff 0.75:0000ffff 1:0000ffff"},
        {"repeating-linear-gradient(red 0, blue 0.005px)", 1, "0:800080ff 1:800080ff"},
        {"repeating-linear-gradient(red 0, blue 50%)", 10, "0:ff0000ff 0.5:0000ffff 0.5:ff0000ff "
                                                           "1:0000ffff"},
        {"repeating-linear-gradient(red 25%, blue 75%)", 10,
         "-0.25:ff0000ff 0.25:0000ffff 0.25:ff0000ff 0.75:0000ffff 0.75:ff0000ff 1.25:0000ffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gradient);
        auto parsed = image(c.gradient);
        ASSERT_NE(parsed, nullptr);
        TGlimraLinearGradientLayer layer;
        // Black stands for currentcolor here, which none of these gradients uses, so it must not
        // show up in any expected text.
        ASSERT_TRUE(BuildColorPoints(layer, c.line, parsed->Gradient->Kind,
                                     parsed->Gradient->ColorStops, TGlimraWebColor::Black()));
        EXPECT_EQ(describe(layer.ColorPoints), c.points);
    }
}

TEST(GlimraBackgroundTest, HintsAndCurrentColor) {
    auto parsed = image("linear-gradient(currentcolor, 150%, blue 50%, 10%, red)");
    ASSERT_NE(parsed, nullptr);
    TGlimraLinearGradientLayer layer;
    ASSERT_TRUE(BuildColorPoints(layer, 100, parsed->Gradient->Kind, parsed->Gradient->ColorStops,
                                 TGlimraWebColor::Create(1, 2, 3)));
    // Five arguments give three points, because a hint is stored on the point before it and not as
    // a point of its own. The check is fatal since the lines below index the points.
    ASSERT_EQ(layer.ColorPoints.size(), 3u);
    EXPECT_EQ(describe(layer.ColorPoints), "0:010203ff 0.5:0000ffff 1:ff0000ff");
    // The point must hold the resolved colour 1, 2, 3 with the flag cleared, so that painting
    // needs no second lookup.
    EXPECT_FALSE(layer.ColorPoints[0].Color.IsCurrentColor);
    // Hints are clamped between their two points; the last point keeps none.
    EXPECT_TRUE(layer.ColorPoints[0].HasHint);
    // The hint at 150% lies past blue and is pulled back to blue's 0.5.
    EXPECT_FLOAT_EQ(layer.ColorPoints[0].Hint, 0.5f);
    EXPECT_TRUE(layer.ColorPoints[1].HasHint);
    // The hint at 10% lies before blue, whose own offset is 0.5, and is raised to that.
    EXPECT_FLOAT_EQ(layer.ColorPoints[1].Hint, 0.5f);
    EXPECT_FALSE(layer.ColorPoints[2].HasHint);
}

TEST(GlimraBackgroundTest, RepetitionIsBoundedAndCoversTheLine) {
    auto parsed = image("repeating-linear-gradient(red 0, blue 10px)");
    TGlimraLinearGradientLayer layer;
    ASSERT_TRUE(BuildColorPoints(layer, 100, parsed->Gradient->Kind, parsed->Gradient->ColorStops,
                                 TGlimraWebColor::Black()));
    // A 10 px period on a 100 px line needs ten copies of two points each.
    ASSERT_EQ(layer.ColorPoints.size(), 20u);
    EXPECT_FLOAT_EQ(layer.ColorPoints.front().Offset, 0);
    // A tenth has no exact binary form, so the end of the tenth copy is compared with a tolerance.
    EXPECT_NEAR(layer.ColorPoints.back().Offset, 1, 1e-6);

    // A period of 0.02 px on a 10,000,000 px line would need 5 x 10^8 copies.
    auto thin = image("repeating-linear-gradient(red 0, lime 0.01px, blue 0.02px)");
    ASSERT_TRUE(BuildColorPoints(layer, 1e7f, thin->Gradient->Kind, thin->Gradient->ColorStops,
                                 TGlimraWebColor::Black()));
    EXPECT_LE(layer.ColorPoints.size(), kMaxColorPoints);
    // The limit cuts after a whole copy: the count is the largest multiple of three that fits. It
    // also shows that the reused layer was emptied first, since 20 old points plus any number of
    // triples is not a multiple of three.
    EXPECT_EQ(layer.ColorPoints.size(), kMaxColorPoints / 3 * 3);
}

TEST(GlimraBackgroundTest, AverageColorWeighsSegmentsAndAlpha) {
    std::vector<TGlimraColorPoint> points(3);
    // The last point is blue with alpha 0. Its channels must not tint the result, which is why
    // colours have to be weighted by their alpha.
    points[0].Init(0, TGlimraWebColor::Create(255, 0, 0));
    points[1].Init(0.75f, TGlimraWebColor::Create(255, 0, 0));
    points[2].Init(1, TGlimraWebColor::Create(0, 0, 255, 0));
    // Red over 0.75 of the period, then half a quarter of fading red: alpha 0.875.
    TGlimraWebColor average = AverageColor(points, 1);
    EXPECT_EQ(average.R, 255);
    EXPECT_EQ(average.B, 0);
    // 0.875 x 255 is 223.1, stored as 223.
    EXPECT_EQ(average.A, 223);
    // Without any alpha the weighted colour sums have nothing to be divided by, so this case has
    // to end in a transparent result.
    std::vector<TGlimraColorPoint> clear(2);
    clear[0].Init(0, TGlimraWebColor::Transparent());
    clear[1].Init(1, TGlimraWebColor::Transparent());
    EXPECT_EQ(AverageColor(clear, 1).A, 0);
    // With even weights the solid segment counts 1 and the fading one 0.5, an average of 0.75, and
    // 0.75 x 255 gives 191.
    EXPECT_EQ(AverageColor(points, 0).A, 191); // even weights when the period is empty
}

// Expected start and end point, measured from the tile's top-left corner with y growing downwards.
struct Line {
    float x0, y0, x1, y1;
};

TEST(GlimraBackgroundTest, LinearGeometry) {
    // An angle of 0deg points up and 90deg points right. The line runs through the tile's centre
    // and is long enough for its ends to reach the corners: at 135deg on 200 x 100 it measures 300
    // x 0.7071 = 212.13, so each end is 75 away from the centre (100, 50) on both axes, giving
    // (25, -25) and (175, 125). Corner keywords do not aim at the corner itself unless the tile is
    // square: "to top right" on 2 x 1 runs along (1, -2).
    const struct {
        const char* gradient;
        float w, h;
        Line line;
    } cases[] = {
        {"linear-gradient(red, blue)", 100, 50, {0, 0, 0, 50}},
        {"linear-gradient(0deg, red, blue)", 100, 50, {0, 50, 0, 0}},
        {"linear-gradient(90deg, red, blue)", 100, 50, {0, 0, 100, 0}},
        {"linear-gradient(-90deg, red, blue)", 100, 50, {100, 0, 0, 0}},
        {"linear-gradient(45deg, red, blue)", 100, 100, {0, 100, 100, 0}},
        {"linear-gradient(225deg, red, blue)", 100, 100, {100, 0, 0, 100}},
        {"linear-gradient(135deg, red, blue)", 200, 100, {25, -25, 175, 125}},
        {"linear-gradient(to top right, red, blue)", 2, 1, {0.6f, 1.3f, 1.4f, -0.3f}},
        {"linear-gradient(to bottom left, red, blue)", 100, 100, {100, 0, 0, 100}},
        {"linear-gradient(to left top, red, blue)", 100, 100, {100, 100, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gradient);
        TGlimraBackground background = backgroundOf({c.gradient});
        // The tile starts at (10, 20) and not at the origin, so a builder that forgot to add the
        // tile's position would fail in every row.
        auto layer = background.BuildLinearGradient(0, tile(10, 20, c.w, c.h),
                                                    TGlimraWebColor::Black());
        ASSERT_NE(layer, nullptr);
        EXPECT_NEAR(layer->StartPoint.x, c.line.x0 + 10, 1e-3);
        EXPECT_NEAR(layer->StartPoint.y, c.line.y0 + 20, 1e-3);
        EXPECT_NEAR(layer->EndPoint.x, c.line.x1 + 10, 1e-3);
        EXPECT_NEAR(layer->EndPoint.y, c.line.y1 + 20, 1e-3);
        // None of the gradients in the table names a colour space or a hue method, so these are
        // the values a layer gets without them.
        EXPECT_EQ(layer->ColorSpace, 8);
        EXPECT_EQ(layer->HueMethod, 1);
    }
    // A last stop at 50% must not shorten the line. It still spans the whole diagonal, 100 x
    // sqrt(2), and only the colour points carry the stop positions.
    TGlimraBackground background = backgroundOf({"linear-gradient(45deg, red 0, blue 50%)"});
    auto layer = background.BuildLinearGradient(0, tile(0, 0, 100, 100), TGlimraWebColor::Black());
    ASSERT_NE(layer, nullptr);
    EXPECT_NEAR(std::hypot(layer->EndPoint.x - layer->StartPoint.x,
                           layer->EndPoint.y - layer->StartPoint.y),
                141.421, 1e-3);
}

TEST(GlimraBackgroundTest, RadialAndConicGeometry) {
    // The tile is 100 x 40, so the default centre is (50, 20). Circles get two equal radii: to the
    // farthest corner hypot(50, 20) = 53.85, and from the left edge to the farthest side 100.
    // Percentages in an explicit size follow the tile, 30% of the width being 30. A radius that
    // would be zero becomes 0.01, so that the shape never degenerates.
    const struct {
        const char* gradient;
        float cx, cy, rx, ry;
    } cases[] = {
        {"radial-gradient(closest-side, red, blue)", 50, 20, 50, 20},
        {"radial-gradient(farthest-side, red, blue)", 50, 20, 50, 20},
        {"radial-gradient(circle closest-side, red, blue)", 50, 20, 20, 20},
        {"radial-gradient(circle farthest-side at left, red, blue)", 0, 20, 100, 100},
        {"radial-gradient(circle, red, blue)", 50, 20, 53.8516f, 53.8516f},
        {"radial-gradient(circle closest-corner at 10px 10px, red, blue)", 10, 10, 14.1421f,
         14.1421f},
        // Ellipses through the corner with the sides' ratio: 50 x sqrt(2) by 20 x sqrt(2).
        {"radial-gradient(red, blue)", 50, 20, 70.7107f, 28.2843f},
        {"radial-gradient(closest-corner at 10px 10px, red, blue)", 10, 10, 14.1421f, 14.1421f},
        {"radial-gradient(ellipse 30% 10px at right bottom, red, blue)", 100, 40, 30, 10},
        {"radial-gradient(15px at 25% 75%, red, blue)", 25, 30, 15, 15},
        {"radial-gradient(circle 0px, red, blue)", 50, 20, 0.01f, 0.01f},
        {"radial-gradient(closest-side at left top, red, blue)", 0, 0, 0.01f, 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gradient);
        TGlimraBackground background = backgroundOf({c.gradient});
        auto layer = background.BuildRadialGradient(0, tile(0, 0, 100, 40),
                                                    TGlimraWebColor::Black());
        ASSERT_NE(layer, nullptr);
        EXPECT_NEAR(layer->Center.x, c.cx, 1e-3);
        EXPECT_NEAR(layer->Center.y, c.cy, 1e-3);
        // The tolerance is a tenth of the smallest radius, 0.01, so a radius of plain zero would
        // still fail.
        EXPECT_NEAR(layer->RadiusX, c.rx, 1e-3);
        EXPECT_NEAR(layer->RadiusY, c.ry, 1e-3);
    }
    TGlimraBackground conic = backgroundOf({"conic-gradient(from 45deg at 25% 0, red, blue)"});
    auto layer = conic.BuildConicGradient(0, tile(0, 0, 100, 40), TGlimraWebColor::Black());
    ASSERT_NE(layer, nullptr);
    // The start angle stays in degrees, as written after "from".
    EXPECT_FLOAT_EQ(layer->StartAngle, 45);
    EXPECT_NEAR(layer->Center.x, 25, 1e-4);
    EXPECT_NEAR(layer->Center.y, 0, 1e-4);
    // The radius reaches the farthest corner: from (25, 0) that is (100, 40), a distance of 85.
    EXPECT_NEAR(layer->Radius, std::hypot(75.0, 40.0), 1e-3);
    // The wrong family, a URL and an out-of-range layer build nothing.
    EXPECT_EQ(conic.BuildLinearGradient(0, tile(0, 0, 10, 10), {}), nullptr);
    // This background has one image, so layer 1 is past its images.
    EXPECT_EQ(conic.BuildConicGradient(1, tile(0, 0, 10, 10), {}), nullptr);
    TGlimraBackground url = backgroundOf({"url(a.png)"});
    EXPECT_EQ(url.BuildRadialGradient(0, tile(0, 0, 10, 10), {}), nullptr);
}

// Content box 100 x 100 at (20, 20) inside 10 px padding and 5 px borders.
TGlimraBackgroundBox boxWith(std::function<TGlimraImageIntrinsics(const std::string&,
                                                                  const std::string&)>
                                 intrinsics = {}) {
    // These numbers give a padding box of "10,10 120x120" and a border box of "5,5 130x130", which
    // the expected strings below rely on. With no intrinsics callback an image has no known size,
    // and its tile then fills the origin box.
    TGlimraBackgroundBox box;
    box.ContentBox = TGlimraPosition::Create(20, 20, 100, 100);
    box.Padding = {10, 10, 10, 10};
    box.Borders = {5, 5, 5, 5};
    box.Intrinsics = std::move(intrinsics);
    return box;
}

std::string rect(const TGlimraPosition& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g %gx%g", p.x, p.y, p.width, p.height);
    return buf;
}

TGlimraCssLength px(float v) { return TGlimraCssLength::Create(v, cssUnitsPx); }
TGlimraCssLength pc(float v) { return TGlimraCssLength::Create(v, cssUnitsPercentage); }
// As background size, the table in LayerGeometry uses 0 for auto, 1 for cover and 2 for contain.
TGlimraCssLength keyword(int32_t k) { return TGlimraCssLength::CreatePredefined(k); }

TEST(GlimraBackgroundTest, LayersCountKindsAndEmptiness) {
    TGlimraBackground background;
    EXPECT_TRUE(background.IsEmpty());
    EXPECT_EQ(background.GetLayerCount(), 0);
    background.Color = TGlimraWebColor::Create(255, 0, 0);
    EXPECT_FALSE(background.IsEmpty());
    // A colour counts as a layer of its own and comes after the images, so without images it is
    // layer 0.
    EXPECT_EQ(background.GetLayerCount(), 1);
    EXPECT_EQ(background.GetLayerKind(0), blkColor);
    ASSERT_NE(background.GetColorLayer(0), nullptr);
    EXPECT_EQ(background.GetColorLayer(0)->Color.R, 255);

    TGlimraBackground layers = backgroundOf({"url(a.png)", "none", "linear-gradient(red, blue)",
                                             "radial-gradient(red, blue)",
                                             "conic-gradient(red, blue)"});
    layers.BaseUrl = "http://h/";
    EXPECT_EQ(layers.GetLayerCount(), 5);
    // The sixth entry is the colour's place. Its kind is reported although no colour is set, while
    // the layer count of 5 leaves it out, so code that walks the layers must go by the count.
    const TGlimraBackgroundLayerKind kinds[] = {blkUrlImage,       blkNothing,
                                                blkLinearGradient, blkRadialGradient,
                                                blkConicGradient,  blkColor};
    for (int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(layers.GetLayerKind(n), kinds[n]) << n;
    // Numbers outside the images and the colour's place give blkNothing and are no error.
    EXPECT_EQ(layers.GetLayerKind(-1), blkNothing);
    EXPECT_EQ(layers.GetLayerKind(6), blkNothing);
    auto url = layers.GetImageLayer(0);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Url, "a.png");
    EXPECT_EQ(url->BaseUrl, "http://h/");
    // The typed getters return null when the layer is of another kind; layer 2 is a linear
    // gradient.
    EXPECT_EQ(layers.GetImageLayer(2), nullptr);
    EXPECT_EQ(layers.GetColorLayer(4), nullptr);
    EXPECT_FALSE(layers.IsEmpty());
    EXPECT_TRUE(backgroundOf({"none", "url('')"}).IsEmpty());
    TGlimraBackgroundLayer layer;
    // Layer 5 is the colour's place, but no colour is set, so there is nothing to prepare and the
    // call returns false.
    EXPECT_FALSE(layers.PrepareLayer(5, boxWith(), layer));
    EXPECT_FALSE(layers.PrepareLayer(-1, boxWith(), layer));
}

TEST(GlimraBackgroundTest, LayerGeometry) {
    // Stands in for the image lookup with three kinds of answer: a full size for wide.png, only a
    // ratio for ratio.svg, and nothing known for other names.
    auto svgLike = [](const std::string& url, const std::string&) {
        TGlimraImageIntrinsics i;
        if (url == "wide.png") {
            i.Width = 200;
            i.Height = 100;
        } else if (url == "ratio.svg") {
            i.HasRatio = true;
            i.Ratio = 2;
        }
        return i;
    };
    // Percentage positions share out the space left over: a 20 x 10 tile at 100% 100% in the
    // padding box starts at 10 + (120 - 20) = 110 and 10 + (120 - 10) = 120. Contain scales 200 x
    // 100 into 130 x 130 by 0.65 to 130 x 65, and 50% then puts it at 5 + 65 / 2 = 37.5. Gradients
    // have no size of their own, so cover leaves them at the origin box.
    const struct {
        const char* name;
        const char* image;
        TGlimraCssSize size;
        TGlimraCssLength x, y;
        // In both lists 0 selects the border box, 1 the padding box and 2 the content box, as the
        // expected rectangles show.
        int32_t clip, origin; // -1: list left empty
        int32_t attachment;
        bool root;
        const char* tile;
        const char* clipBox;
    } cases[] = {
        {"defaults: padding box origin, border box clip", "url(wide.png)",
         {keyword(0), keyword(0)}, pc(0), pc(0), -1, -1, 0, false, "10,10 200x100",
         "5,5 130x130"},
        {"100% 100% ends at the padding box corner", "url(wide.png)", {px(20), px(10)}, pc(100),
         pc(100), -1, -1, 0, false, "110,120 20x10", "5,5 130x130"},
        {"cover", "url(wide.png)", {keyword(1), keyword(0)}, pc(0), pc(0), 2, 2, 0, false,
         "20,20 200x100", "20,20 100x100"},
        {"contain", "url(wide.png)", {keyword(2), keyword(0)}, pc(0), pc(50), 1, 0, 0, false,
         "5,37.5 130x65", "10,10 120x120"},
        {"auto width follows the height", "url(wide.png)", {keyword(0), px(30)}, pc(0), pc(0),
         -1, 2, 0, false, "20,20 60x30", "5,5 130x130"},
        {"width and auto height", "url(wide.png)", {pc(50), keyword(0)}, pc(0), pc(0), -1, 2, 0,
         false, "20,20 50x25", "5,5 130x130"},
        {"a ratio with auto auto is contained", "url(ratio.svg)", {keyword(0), keyword(0)},
         pc(0), pc(0), -1, 2, 0, false, "20,20 100x50", "5,5 130x130"},
        {"unknown size fills the origin box", "url(missing.png)", {keyword(1), keyword(0)},
         pc(0), pc(0), -1, -1, 0, false, "10,10 120x120", "5,5 130x130"},
        {"a gradient sized 50% 50% sits once in the top-left quarter",
         "linear-gradient(red, blue)", {pc(50), pc(50)}, pc(0), pc(0), -1, -1, 0, false,
         "10,10 60x60", "5,5 130x130"},
        {"gradient cover keeps the origin box", "radial-gradient(red, blue)",
         {keyword(1), keyword(0)}, pc(50), pc(50), -1, 0, 0, false, "5,5 130x130",
         "5,5 130x130"},
        {"fixed on a non-root element acts as scroll", "url(wide.png)",
         {keyword(0), keyword(0)}, pc(0), pc(0), -1, -1, 1, false, "10,10 200x100",
         "5,5 130x130"},
        {"fixed on the root uses the viewport", "url(wide.png)", {px(10), px(10)}, pc(100),
         pc(100), -1, -1, 1, true, "790,590 10x10", "5,5 130x130"},
    };
    const TGlimraPosition viewport = TGlimraPosition::Create(0, 0, 800, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraBackground background = backgroundOf({c.image});
        background.Sizes = {c.size};
        background.PositionsX = {c.x};
        background.PositionsY = {c.y};
        // An empty list is different from a list holding 0: without entries the clip falls back to
        // the border box, and the origin to the padding box.
        if (c.clip >= 0)
            background.Clips = {c.clip};
        if (c.origin >= 0)
            background.Origins = {c.origin};
        background.Attachments = {c.attachment};
        TGlimraBackgroundBox box = boxWith(svgLike);
        box.IsRoot = c.root;
        // The viewport is passed in every row, but only the row that is both fixed and root may
        // use it: 800 - 10 = 790 and 600 - 10 = 590. The box keeps a pointer, so the viewport has
        // to outlive it.
        box.Clip = &viewport;
        TGlimraBackgroundLayer layer;
        ASSERT_TRUE(background.PrepareLayer(0, box, layer));
        EXPECT_EQ(rect(layer.BorderBox), "5,5 130x130");
        EXPECT_EQ(rect(layer.TileRect), c.tile);
        EXPECT_EQ(rect(layer.ClipBox), c.clipBox);
        // The attachment is passed on as specified, even in the row where a fixed image acts as
        // scroll.
        EXPECT_EQ(layer.Attachment, c.attachment);
        EXPECT_EQ(layer.IsRoot, c.root);
    }
}

TEST(GlimraBackgroundTest, ValueListsCycleOverImages) {
    TGlimraBackground background =
        backgroundOf({"url(a.png)", "url(b.png)", "url(c.png)"});
    // A list shorter than the images starts over: image 2 uses entry 0 again, so its tile begins
    // at 10 + 1 = 11 and its repeat value is 3.
    background.PositionsX = {px(1), px(2)};
    background.PositionsY = {px(0)};
    background.Repeats = {3, 1};
    background.Clips = {2, 1};
    background.Color = TGlimraWebColor::Create(0, 0, 255);
    const char* const tiles[] = {"11,10 120x120", "12,10 120x120", "11,10 120x120"};
    const int32_t repeats[] = {3, 1, 3};
    for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        TGlimraBackgroundLayer layer;
        ASSERT_TRUE(background.PrepareLayer(n, boxWith(), layer));
        EXPECT_EQ(rect(layer.TileRect), tiles[n]);
        EXPECT_EQ(layer.Repeat, repeats[n]);
    }
    // The colour takes the bottom-most image's clip (image 2 -> clip entry 0: content box) and
    // the element's radii against the border box.
    TGlimraCssLength radii[8];
    for (auto& r : radii)
        r = pc(50);
    TGlimraBackgroundBox box = boxWith();
    box.CornerRadii = radii;
    TGlimraBackgroundLayer color;
    // Layer 3 is the colour, since it follows the three images.
    ASSERT_TRUE(background.PrepareLayer(3, box, color));
    EXPECT_EQ(rect(color.ClipBox), "20,20 100x100");
    // A colour has no tile. It fills the clip box, so the tile rectangle stays empty and must not
    // be taken as a sign that nothing is to be drawn.
    EXPECT_EQ(rect(color.TileRect), "0,0 0x0");
    // Half of the border box height, 130. Measured against the clip box it would be 50.
    EXPECT_FLOAT_EQ(color.Radii.bottomLeftY, 65);
    // Only a colour: its clip comes from the first entry.
    TGlimraBackground plain;
    plain.Color = TGlimraWebColor::Create(255, 0, 0);
    plain.Clips = {1};
    ASSERT_TRUE(plain.PrepareLayer(0, boxWith(), color));
    EXPECT_EQ(rect(color.ClipBox), "10,10 120x120");
}

// Records what DrawLayer asks of the container.
class DrawingContainer : public TGlimraFakeContainer {
public:
    void DrawImage(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                   const std::string& url, const std::string& baseUrl, TGlimraImageHandle image,
                   double time) override {
        // The call is marked with " ?" unless the image handle is null, the time is 0 and the draw
        // handle is the 7 passed by the test, so a wrong argument shows up as a text mismatch.
        Calls.push_back("image " + url + " " + baseUrl + " " + rect(layer.TileRect) +
                        (image == nullptr && time == 0 && handle == 7 ? "" : " ?"));
    }
    // Records the clip box, since that is the area a colour covers.
    void DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer,
                       TGlimraWebColor color) override {
        Calls.push_back("fill " + std::to_string(color.R) + " " + rect(layer.ClipBox));
    }
    void DrawLinearGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                            const TGlimraLinearGradientLayer& gradient) override {
        // Writing out the points shows that currentcolor was resolved before the container was
        // called.
        Calls.push_back("linear " + describe(gradient.ColorPoints));
    }
    void DrawRadialGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                            const TGlimraRadialGradientLayer& gradient) override {
        Calls.push_back("radial " + describe(gradient.ColorPoints));
    }
    void DrawConicGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                           const TGlimraConicGradientLayer& gradient) override {
        Calls.push_back("conic " + describe(gradient.ColorPoints));
    }
    // Kept in call order, so comparing the whole list also checks the painting order.
    std::vector<std::string> Calls;
};

TEST(GlimraBackgroundTest, DrawLayerPaintsEachKindThroughTheContainer) {
    TGlimraBackground background =
        backgroundOf({"url(a.png)", "none", "linear-gradient(currentcolor, blue)",
                      "radial-gradient(red, blue)", "conic-gradient(red, blue)"});
    background.BaseUrl = "base/";
    background.Color = TGlimraWebColor::Create(9, 0, 0);
    DrawingContainer container;
    // Layer 0 is the topmost, so painting runs from the highest number, the colour, down to it.
    for (int32_t n = background.GetLayerCount() - 1; n >= 0; --n) {
        TGlimraBackgroundLayer layer;
        // Preparing succeeds for "none" as well; it is DrawLayer that paints nothing for it.
        ASSERT_TRUE(background.PrepareLayer(n, boxWith(), layer));
        background.DrawLayer(7, n, layer, container, TGlimraWebColor::Create(0, 255, 0));
    }
    // Six layers give five calls, as "none" leaves no entry. The green passed for currentcolor
    // appears as the first point of the linear gradient.
    const std::vector<std::string> expected = {
        "fill 9 5,5 130x130",
        "conic 0:ff0000ff 1:0000ffff",
        "radial 0:ff0000ff 1:0000ffff",
        "linear 0:00ff00ff 1:0000ffff",
        "image a.png base/ 10,10 120x120",
    };
    EXPECT_EQ(container.Calls, expected);

    // Empty tiles draw nothing; a gradient without points neither.
    container.Calls.clear();
    TGlimraBackgroundLayer empty;
    // One side of zero is enough to make the tile empty, whatever the other measures.
    empty.TileRect = TGlimraPosition::Create(0, 0, 0, 10);
    background.DrawLayer(7, 0, empty, container, {});
    background.DrawLayer(7, 2, empty, container, {});
    // Here the tile is good and the layer is the reason for drawing nothing: layer 1 is "none" and
    // layer 9 does not exist.
    background.DrawLayer(7, 1, tile(0, 0, 5, 5), container, {});
    background.DrawLayer(7, 9, tile(0, 0, 5, 5), container, {});
    EXPECT_TRUE(container.Calls.empty());
}

} // namespace
