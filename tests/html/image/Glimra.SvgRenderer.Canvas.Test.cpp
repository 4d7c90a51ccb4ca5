// The SVG canvas renderer on a recording canvas: how shapes are painted, layers, masks, the fit
// into a rectangle, gradient spreads, pattern tiles, images and text runs.

#include "Glimra.SvgRenderer.Canvas.h"

#include "SvgCanvasRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Ends with the tag still open: callers add the root attributes, the closing bracket and the
// content.
const char* kNs = "<svg xmlns='http://www.w3.org/2000/svg' ";

// The calls whose names are listed, in order.
std::vector<std::string> only(const TRecordingCanvas& canvas,
                              const std::vector<std::string>& names) {
    // A name matches a whole call or the start of one up to a space, so FillPath does not pick up
    // FillPathLinearGradient, while a name with arguments such as FillPath #FF0000FF works too.
    // The break adds a call once even if two names match it.
    std::vector<std::string> out;
    for (const std::string& call : canvas.Calls)
        for (const std::string& name : names)
            if (call == name || call.rfind(name + " ", 0) == 0) {
                out.push_back(call);
                break;
            }
    return out;
}

size_t count(const TRecordingCanvas& canvas, const std::string& name) {
    return only(canvas, {name}).size();
}

// The canvas is declared first so that it is destroyed last: the renderer holds a pointer to it
// and deletes its font through it when it goes away.
struct TDrawn {
    TSvgCanvasRecorder canvas;
    std::unique_ptr<TGlimraSvgCanvasRenderer> renderer;
};

// Loads the document (the root's attributes, then the content) and renders it into the rectangle.
void draw(TDrawn& drawn, const std::string& rootAttributes, const std::string& content, float x = 0,
          float y = 0, float w = 200, float h = 200) {
    drawn.renderer = std::make_unique<TGlimraSvgCanvasRenderer>(&drawn.canvas);
    float width = 0, height = 0;
    // ASSERT_TRUE leaves only this function. After a failed load nothing is rendered, and the
    // calling test still goes on to its own checks.
    ASSERT_TRUE(drawn.renderer->LoadFromString(
        std::string(kNs) + rootAttributes + ">" + content + "</svg>", width, height));
    drawn.renderer->RenderToRect(x, y, w, h);
}

// The layer calls are listed although no case below expects them, so a needless opacity layer
// would make the comparison fail.
const std::vector<std::string> kPaintOps = {
    "FillPath",    "StrokePath", "FillAndStrokePath",        "FillPathLinearGradient",
    "ClearPath",   "MoveTo",     "StrokePathLinearGradient", "FillPathRadialGradient",
    "PushOpacity", "PopOpacity"};

} // namespace

TEST(GlimraSvgCanvasRendererTest, PaintPathOrdersFillAndStroke) {
    const std::string grad =
        "<linearGradient id='g'><stop offset='0' stop-color='#f00'/><stop offset='1' "
        "stop-color='#00f'/></linearGradient>";
    // Each MoveTo marks one building of the path. A paint call uses the path up, so painting in
    // two calls needs it replayed, and a path that is not painted is dropped with ClearPath. In
    // the gradient case 0 0 1 0 is the gradient line in fractions of the box and 10 10 the size of
    // that box. Half opacity is 0.5 x 255 = 127.5, which becomes 128, hex 80.
    struct TCase {
        const char* name;
        std::string content;
        std::vector<std::string> ops;
    } cases[] = {
        {"solid fill and stroke in one call",
         "<rect width='10' height='10' fill='#f00' stroke='#00f' stroke-width='2'/>",
         {"MoveTo 0 0", "FillAndStrokePath #FF0000FF #0000FFFF 2 0"}},
        {"paint-order stroke: stroke, then the replayed path filled",
         "<rect width='10' height='10' fill='#f00' stroke='#00f' paint-order='stroke'/>",
         {"MoveTo 0 0", "StrokePath #0000FFFF 1", "MoveTo 0 0", "FillPath #FF0000FF 0"}},
        {"gradient fill, then the replayed stroke",
         grad + "<rect width='10' height='10' fill='url(#g)' stroke='#0f0'/>",
         {"MoveTo 0 0", "FillPathLinearGradient 0 0 1 0 box 10 10 0 0 0#FF0000FF 1#0000FFFF 0",
          "MoveTo 0 0", "StrokePath #00FF00FF 1"}},
        {"multiply keeps only the stroke",
         "<rect width='10' height='10' fill='#f00' stroke='#00f' style='mix-blend-mode:multiply'/>",
         {"MoveTo 0 0", "StrokePath #0000FFFF 1"}},
        {"fill opacity rounds the alpha half to even",
         "<rect width='10' height='10' fill='#f00' fill-opacity='0.5'/>",
         {"MoveTo 0 0", "FillPath #FF000080 0"}},
        {"nothing to paint drops the path",
         "<rect width='10' height='10' fill='none'/>",
         {"MoveTo 0 0", "ClearPath"}},
        {"a missing gradient drops the path before the stroke",
         "<rect width='10' height='10' fill='url(#none)' stroke='#00f'/>",
         {"MoveTo 0 0", "ClearPath", "MoveTo 0 0", "StrokePath #0000FFFF 1"}},
        {"a single stop fills with its colour",
         "<linearGradient id='one'><stop offset='0.3' stop-color='#0f0' "
         "stop-opacity='0.5'/></linearGradient><rect width='10' height='10' fill='url(#one)'/>",
         {"MoveTo 0 0", "FillPath #00FF0080 0"}},
        {"a bounding-box gradient on a flat line paints nothing",
         grad + "<path d='M0 5 L10 5' fill='url(#g)'/>",
         {"MoveTo 0 5", "ClearPath"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        draw(drawn, "width='200' height='200'", c.content);
        EXPECT_EQ(only(drawn.canvas, kPaintOps), c.ops);
        // Whether the path was painted or dropped, the renderer's own record of it and its bounds
        // must be gone, or the next shape would start with them.
        EXPECT_TRUE(drawn.renderer->PathEntries().empty());
        EXPECT_FALSE(drawn.renderer->Bounds().Valid);
    }
}

TEST(GlimraSvgCanvasRendererTest, StrokeStyleIsSetAroundThePaintAndReset) {
    TDrawn drawn;
    // The recorder writes round as 1 and bevel as 2, and the dash offset after the @. The style
    // goes back to 0 0 and the dash is cleared right after the stroke, because these canvas
    // settings would otherwise carry over to the next shape.
    draw(drawn, "width='200' height='200'",
         "<path d='M0 0 L10 0' fill='none' stroke='#000' stroke-linecap='round' "
         "stroke-linejoin='bevel' "
         "stroke-dasharray='4 2' stroke-dashoffset='1'/>");
    EXPECT_EQ(
        only(drawn.canvas, {"SetLineStyle", "SetDash", "StrokePath", "ClearDash"}),
        (std::vector<std::string>{"SetLineStyle 1 2", "SetDash 4 2 @1", "StrokePath #000000FF 1",
                                  "SetLineStyle 0 0", "ClearDash"}));
}

TEST(GlimraSvgCanvasRendererTest, RenderToRectFitsTheViewBox) {
    // The smaller of the two ratios is the scale, and the space left over is halved. In the first
    // case the scale is min(200 / 100, 200 / 50) = 2, the content is 100 high and (200 - 100) / 2
    // = 50 moves it down. A width of 80 alone means 80 x 80; into 40 x 20 it scales by 0.25 to 20
    // x 20 and moves right by 10. The order matters: rectangle origin, centring, scale, then the
    // viewBox origin, which is in unscaled units.
    struct TCase {
        const char* name;
        const char* root;
        float x, y, w, h;
        std::vector<std::string> ops;
    } cases[] = {
        {"viewBox 0 0 100 50 into 200 x 200 scales 2 and moves down 50",
         "viewBox='0 0 100 50'",
         0,
         0,
         200,
         200,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 0 50",
          "MultiplyTransform 2 0 0 2 0 0"}},
        {"a shifted viewBox is moved back after scaling",
         "viewBox='10 10 100 100'",
         5,
         6,
         100,
         100,
         {"MultiplyTransform 1 0 0 1 5 6", "MultiplyTransform 1 0 0 1 0 0",
          "MultiplyTransform 1 0 0 1 -10 -10"}},
        {"hidden overflow clips to the viewBox",
         "viewBox='0 0 100 50' overflow='hidden'",
         0,
         0,
         100,
         50,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 0 0",
          "PushClipRect 0 0 100 50"}},
        {"no viewBox: the width and height are fitted and centred",
         "width='100' height='50'",
         3,
         4,
         200,
         200,
         {"MultiplyTransform 1 0 0 1 3 4", "MultiplyTransform 1 0 0 1 0 50",
          "MultiplyTransform 2 0 0 2 0 0"}},
        {"a zero viewBox counts as none",
         "width='100' height='50' viewBox='0 0 0 0'",
         0,
         0,
         200,
         200,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 0 50",
          "MultiplyTransform 2 0 0 2 0 0"}},
        {"a negative viewBox width takes the size its height gave",
         "viewBox='0 0 -10 10'",
         0,
         0,
         200,
         200,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 20 0 0 20 0 0"}},
        {"a width alone is a square drawn smaller",
         "width='80'",
         0,
         0,
         40,
         20,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 10 0",
          "MultiplyTransform 0.25 0 0 0.25 0 0"}},
        {"no size at all is 300 x 150",
         "",
         0,
         0,
         150,
         150,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 0 37.5",
          "MultiplyTransform 0.5 0 0 0.5 0 0"}},
        {"hidden overflow without a viewBox clips to the width and height",
         "width='100' height='50' overflow='hidden'",
         0,
         0,
         100,
         100,
         {"MultiplyTransform 1 0 0 1 0 0", "MultiplyTransform 1 0 0 1 0 25",
          "MultiplyTransform 1 0 0 1 0 0", "PushClipRect 0 0 100 50"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        draw(drawn, c.root, "", c.x, c.y, c.w, c.h);
        // The content is empty, so the log holds only the set-up of the drawing. It is compared
        // whole and not filtered, which also proves that the state is saved first and restored
        // last.
        std::vector<std::string> expected = {"SaveState"};
        expected.insert(expected.end(), c.ops.begin(), c.ops.end());
        expected.push_back("RestoreState");
        EXPECT_EQ(drawn.canvas.Calls, expected);
    }
}

TEST(GlimraSvgCanvasRendererTest, ImageMasksStayPaired) {
    const std::string png = "data:image/png;base64,iVBORw0KGgo=";
    // PushMask lists the image's number and then its x, y, width and height. When the mask image
    // does not load nothing is pushed, and then no pop may follow, since that could remove a mask
    // that another element had set.
    struct TCase {
        const char* name;
        std::string href;
        std::vector<std::string> ops;
    } cases[] = {
        {"a mask image that does not load pushes nothing", "missing.png", {}},
        {"a loading mask image is pushed and popped", png, {"PushMask 1 1 2 30 40", "PopMask"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        draw(drawn, "width='200' height='200'",
             "<mask id='m'><image href='" + c.href +
                 "' x='1' y='2' width='30' height='40'/></mask>"
                 "<rect width='10' height='10' mask='url(#m)'/>");
        EXPECT_EQ(only(drawn.canvas, {"PushMask", "PopMask"}), c.ops);
        EXPECT_EQ(drawn.renderer->MaskDepth(), 0u);
    }
    // A pop without a push does nothing.
    TSvgCanvasRecorder canvas;
    TGlimraSvgCanvasRenderer renderer(&canvas);
    renderer.PopMask();
    EXPECT_EQ(count(canvas, "PopMask"), 0u);
}

TEST(GlimraSvgCanvasRendererTest, ReflectAndRepeatSpreadOverTheCoveredPeriods) {
    const std::string rect = "<rect width='300' height='10' fill='url(#g)'/>";
    const std::string stops = "<stop offset='0' stop-color='#f00'/><stop offset='1' "
                              "stop-color='#00f'/></linearGradient>";
    // The canvas gets one long gradient in place of a spread mode. The 300 wide rect holds three
    // periods of 100, so stop o of period k sits at (k + o) / 3; 0.333333 appears twice, as the
    // end of one period and the start of the next. With reflect the second period runs from blue
    // to red, so both entries there are blue. Under scale(2) the rect is 150 wide in gradient
    // units, again 3 periods of 50. In the box case a line of 0.5 fits twice into the width of 1.
    struct TCase {
        const char* name;
        std::string gradient;
        std::string op;
    } cases[] = {
        {"reflect over three periods, every second one reversed",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' x2='100' "
         "spreadMethod='reflect'>",
         "FillPathLinearGradient 0 0 300 0 0#FF0000FF 0.333333#0000FFFF 0.333333#0000FFFF "
         "0.666667#FF0000FF 0.666667#FF0000FF 1#0000FFFF 0"},
        {"repeat over three periods",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' "
         "x1='0' x2='100' spreadMethod='repeat'>",
         "FillPathLinearGradient 0 0 300 0 0#FF0000FF 0.333333#0000FFFF 0.333333#FF0000FF "
         "0.666667#0000FFFF 0.666667#FF0000FF 1#0000FFFF 0"},
        {"pad is the plain gradient",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' "
         "x1='0' x2='100' spreadMethod='pad'>",
         "FillPathLinearGradient 0 0 100 0 0#FF0000FF 1#0000FFFF 0"},
        {"coverage is taken back through the gradient transform",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' x2='50' "
         "gradientTransform='scale(2)' spreadMethod='repeat'>",
         "FillPathLinearGradient 0 0 300 0 0#FF0000FF 0.333333#0000FFFF 0.333333#FF0000FF "
         "0.666667#0000FFFF 0.666667#FF0000FF 1#0000FFFF 0"},
        {"bounding-box coverage in box fractions",
         "<linearGradient id='g' x2='0.5' spreadMethod='repeat'>",
         "FillPathLinearGradient 0 0 1 0 box 300 10 0 0 0#FF0000FF 0.5#0000FFFF 0.5#FF0000FF "
         "1#0000FFFF 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        draw(drawn, "width='300' height='10'", c.gradient + stops + rect, 0, 0, 300, 10);
        EXPECT_EQ(only(drawn.canvas, {"FillPathLinearGradient"}), std::vector<std::string>{c.op});
    }
}

TEST(GlimraSvgCanvasRendererTest, SpreadOverAHugeBoxIsCappedAt256Periods) {
    std::string stops;
    for (int i = 0; i < 1000; ++i)
        stops += "<stop offset='" + std::to_string(i / 999.0) + "' stop-color='#" +
                 (i % 2 ? "f00" : "00f") + "'/>";
    TDrawn drawn;
    // The gradient line is 1 long and the rect 2e9 wide, which would need two thousand million
    // periods. The layout ends at 256 of them, each with its 1000 stops.
    draw(drawn, "width='200' height='200'",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='1' spreadMethod='reflect'>" +
             stops + "</linearGradient><rect x='-1e9' width='2e9' height='10' fill='url(#g)'/>");
    ASSERT_EQ(count(drawn.canvas, "FillPathLinearGradient"), 1u);
    // Each stop is written with one # before its colour, so counting them counts the stops.
    const std::string op = only(drawn.canvas, {"FillPathLinearGradient"})[0];
    EXPECT_EQ(std::count(op.begin(), op.end(), '#'), 256 * 1000);
}

// Laying out spread stops is bounded per drawing: once the colour points of one drawing pass
// the budget, further spread gradients are drawn padded; shapes that need the same layout
// share it, and the next drawing starts with a full budget.
TEST(GlimraSvgCanvasRendererTest, SpreadWorkIsBoundedPerDrawing) {
    std::string stops;
    for (int i = 0; i < 1000; ++i)
        stops += "<stop offset='" + std::to_string(i / 999.0) + "' stop-color='#" +
                 (i % 2 ? "f00" : "00f") + "'/>";
    std::string content;
    for (int i = 0; i < 10; ++i)
        content += "<linearGradient id='g" + std::to_string(i) +
                   "' gradientUnits='userSpaceOnUse' x2='1' spreadMethod='repeat'>" + stops +
                   "</linearGradient>";
    // Two shapes of one gradient first: the second reuses the first one's layout.
    content += "<rect x='-1e9' width='2e9' height='10' fill='url(#g0)'/>";
    for (int i = 0; i < 10; ++i)
        content +=
            "<rect x='-1e9' width='2e9' height='10' fill='url(#g" + std::to_string(i) + ")'/>";
    TDrawn drawn;
    draw(drawn, "width='200' height='200'", content);
    const auto pointsPerShape = [&] {
        std::vector<size_t> out;
        for (const std::string& op : only(drawn.canvas, {"FillPathLinearGradient"}))
            out.push_back(size_t(std::count(op.begin(), op.end(), '#')));
        return out;
    };
    // Eleven shapes are drawn: g0 twice, then g1 to g9. The five spread ones are both g0 shapes,
    // g1, g2 and g3, so four layouts of 256 x 1000 points, 1,024,000 together, use up the budget.
    // The six from g4 to g9 are padded and have just their 1000 stops. If the second g0 were
    // charged again, only four shapes would be spread.
    const std::vector<size_t> expanded(5, 256 * 1000), padded(6, 1000);
    std::vector<size_t> expected = expanded;
    expected.insert(expected.end(), padded.begin(), padded.end());
    EXPECT_EQ(pointsPerShape(), expected);
    // Only the log is emptied; the loaded document stays, and drawing it again has to give the
    // same five and six.
    drawn.canvas.Calls.clear();
    drawn.renderer->RenderToRect(0, 0, 200, 200);
    EXPECT_EQ(pointsPerShape(), expected);
}

TEST(GlimraSvgCanvasRendererTest, RadialGradientsIgnoreTheFocusAndScaleTheRadius) {
    TDrawn drawn;
    // The centre and the radius go through the transform: 50 x 2 = 100, 40 x 3 = 120, and the
    // radius of 10 becomes 20 across and 30 down. The focus at 0 0 appears nowhere in the call.
    draw(drawn, "width='200' height='200'",
         "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='40' r='10' fx='0' "
         "fy='0' gradientTransform='scale(2 3)'><stop offset='0' stop-color='#fff'/><stop "
         "offset='1' stop-color='#000'/></radialGradient><rect width='100' height='100' "
         "fill='url(#g)'/>");
    EXPECT_EQ(
        only(drawn.canvas, {"FillPathRadialGradient"}),
        std::vector<std::string>{"FillPathRadialGradient 100 120 20 30 0#FFFFFFFF 1#000000FF 0"});
}

TEST(GlimraSvgCanvasRendererTest, PatternsTileOffscreenAboveFourTiles) {
    const std::string pattern =
        "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><rect width='5' "
        "height='5' fill='#f00'/></pattern>";
    {
        SCOPED_TRACE("100 tiles: one offscreen tile repeated");
        TDrawn drawn;
        // With two device pixels per unit the 10 x 10 tile is drawn into a 20 x 20 image, which
        // keeps the device's resolution, and is then repeated at its size of 10 x 10 units.
        // FreeImage has to follow, as the tile is made for this one fill.
        drawn.canvas.DeviceScale = 2;
        draw(drawn, "width='100' height='100'",
             pattern + "<rect width='100' height='100' fill='url(#p)'/>", 0, 0, 100, 100);
        EXPECT_EQ(
            only(drawn.canvas, {"BeginImageDraw", "EndImageDraw", "DrawImageRepeat", "FreeImage"}),
            (std::vector<std::string>{"BeginImageDraw 20 20", "EndImageDraw",
                                      "DrawImageRepeat 1 0 0 10 10 0 0 100 100", "FreeImage 1"}));
        EXPECT_EQ(count(drawn.canvas, "FillPath"), 1u); // the content, once
    }
    {
        SCOPED_TRACE("4 tiles: drawn tile by tile");
        TDrawn drawn;
        draw(drawn, "width='100' height='100'",
             pattern + "<rect width='20' height='20' fill='url(#p)'/>", 0, 0, 100, 100);
        EXPECT_EQ(count(drawn.canvas, "BeginImageDraw"), 0u);
        EXPECT_EQ(count(drawn.canvas, "FillPath"), 4u);
        EXPECT_EQ(only(drawn.canvas, {"MultiplyTransform 1 0 0 1 10 10"}).size(), 1u);
    }
    {
        SCOPED_TRACE("offscreen refused: tile by tile");
        TDrawn drawn;
        // Tiling one by one is the fallback when the canvas can't draw into an image: 10 x 10
        // tiles with one fill each.
        drawn.canvas.ImageDrawWorks = false;
        draw(drawn, "width='100' height='100'",
             pattern + "<rect width='100' height='100' fill='url(#p)'/>", 0, 0, 100, 100);
        EXPECT_EQ(count(drawn.canvas, "FillPath"), 100u);
    }
}

TEST(GlimraSvgCanvasRendererTest, HostilePatternsStayBounded) {
    {
        SCOPED_TRACE("a pattern that paints with itself stops after three levels");
        TDrawn drawn;
        // Each tile holds a rect that paints with the pattern again and one circle. The outer rect
        // covers 2 x 2 tiles and an inner rect exactly one, so the circles are 4 + 4 + 4 = 12, and
        // the fill at the fourth level paints nothing. Without the depth limit the recursion would
        // not end.
        draw(drawn, "width='100' height='100'",
             "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><rect "
             "width='10' height='10' fill='url(#p)'/><circle cx='5' cy='5' r='2' "
             "fill='#f00'/></pattern><rect width='20' height='20' fill='url(#p)'/>",
             0, 0, 100, 100);
        // 4 tiles at the first level, one tile at each of the two below it.
        EXPECT_EQ(only(drawn.canvas, {"FillPath #FF0000FF"}).size(), 12u);
        // The depth must be counted down again after the refused level too, or later patterns
        // would find the limit already reached.
        EXPECT_EQ(drawn.renderer->PatternDepth(), 0);
        EXPECT_TRUE(drawn.renderer->PathEntries().empty());
    }
    {
        SCOPED_TRACE("a million tiles without an offscreen tile draw nothing");
        TDrawn drawn;
        drawn.canvas.ImageDrawWorks = false;
        // 100 / 0.1 = 1000 tiles each way make a million. That is too many to draw one by one, so
        // the fill is left out as a whole and not cut off after some tiles.
        draw(drawn, "width='100' height='100'",
             "<pattern id='p' patternUnits='userSpaceOnUse' width='0.1' height='0.1'><rect "
             "width='0.05' height='0.05' fill='#f00'/></pattern><rect width='100' height='100' "
             "fill='url(#p)'/>",
             0, 0, 100, 100);
        EXPECT_EQ(count(drawn.canvas, "FillPath"), 0u);
    }
    {
        SCOPED_TRACE("a self-referencing pattern of tiny tiles shares one tile budget");
        TDrawn drawn;
        drawn.canvas.MaxCalls = 10;
        // One fill of 100 x 100 covers 10,000 tiles, and the content of a tile asks for another
        // 10,000, so two levels drawn tile by tile would already be a hundred million. A limit on
        // the depth alone does not hold that back. The check below is an upper bound, not an exact
        // count.
        draw(drawn, "width='100' height='100'",
             "<pattern id='p' patternUnits='userSpaceOnUse' width='1' height='1'><rect "
             "x='-50' y='-50' width='100' height='100' fill='url(#p)'/></pattern><rect "
             "width='100' height='100' fill='url(#p)'/>",
             0, 0, 100, 100);
        EXPECT_LT(drawn.canvas.CallCount, 3000000u);
        EXPECT_EQ(drawn.renderer->PatternDepth(), 0);
    }
}

TEST(GlimraSvgCanvasRendererTest, ImagePatternContentIsDrawnIntoTheTile) {
    TDrawn drawn;
    // The rect covers 3 x 2 = 6 tiles, more than four, so an offscreen tile is used. Image 1 is
    // the loaded file, drawn into the tile, and image 2 is the tile itself, repeated over 30 x 20.
    // The stroke comes after the fill.
    draw(drawn, "width='100' height='100'",
         "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><image "
         "href='ok.png' width='10' height='10'/></pattern><rect width='30' height='20' "
         "fill='url(#p)' stroke='#000'/>",
         0, 0, 100, 100);
    EXPECT_EQ(only(drawn.canvas, {"BeginImageDraw", "DrawImage", "EndImageDraw", "DrawImageRepeat",
                                  "StrokePath"}),
              (std::vector<std::string>{"BeginImageDraw 10 10", "DrawImage 1 0 0 10 10",
                                        "EndImageDraw", "DrawImageRepeat 2 0 0 10 10 0 0 30 20",
                                        "StrokePath #000000FF 1"}));
    // An image that fails to load paints nothing but leaves the stroke.
    TDrawn missing;
    // Without patternUnits the width and height are fractions of the box, so 1 x 1 is a single
    // tile as large as the rect.
    draw(missing, "width='100' height='100'",
         "<pattern id='p' width='1' height='1'><image href='gone.png' width='10' "
         "height='10'/></pattern><rect width='30' height='20' fill='url(#p)' stroke='#000'/>",
         0, 0, 100, 100);
    EXPECT_EQ(only(missing.canvas, {"DrawImage", "DrawImageRepeat", "StrokePath"}),
              (std::vector<std::string>{"StrokePath #000000FF 1"}));
}

TEST(GlimraSvgCanvasRendererTest, ImagesAreDecodedOncePerHref) {
    const std::string longPng = "data:image/png;base64,iVBORw0KGgo" + std::string(400, 'A');
    const std::string svgData = "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'/%3E";
    struct TCase {
        const char* name;
        std::string href;
        const char* loader;
        size_t draws;
    } cases[] = {
        {"a short data: URI", "data:image/png;base64,iVBORw0KGgo=", "CreateImageFromStream", 2},
        {"a long data: URI keyed by its hash", longPng, "CreateImageFromStream", 2},
        {"a data: URI of SVG text becomes a vector image", svgData, "CreateSvgImage", 2},
        {"a file", "ok.png", "LoadImage", 2},
        {"an undecodable data: URI is tried again and draws nothing", "data:nothing",
         "CreateImageFromStream", 0},
        {"a missing file is asked for again", "gone.png", "LoadImage", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        // The href stands in double quotes because the SVG data: URI has single quotes in it.
        const std::string image = "<image href=\"" + c.href + "\" width='10' height='10'/>";
        draw(drawn, "width='100' height='100'", image + image, 0, 0, 100, 100);
        // An image that loads is asked for once and drawn twice. A failure is not remembered, so
        // the missing file leads to 2 LoadImage calls. For the undecodable data: URI the log must
        // hold no loader call.
        const size_t expectedLoads = c.draws ? 1 : std::string(c.loader) == "LoadImage" ? 2 : 0;
        EXPECT_EQ(count(drawn.canvas, c.loader), expectedLoads);
        EXPECT_EQ(count(drawn.canvas, "DrawImage"), c.draws);
        // Taken after the drawing, so that Clear has to free exactly one image when loading worked
        // and none when it did not.
        const size_t live = drawn.canvas.Images.size();
        drawn.renderer->Clear(); // releases the cached images
        EXPECT_EQ(drawn.canvas.Images.size(), live - (c.draws ? 1 : 0));
    }
}

TEST(GlimraSvgCanvasRendererTest, FontsAreSharedWithinAHundredthOfAPixel) {
    // 12 and 12.005 differ by 0.005, within the hundredth, and share a font; 12.02 is 0.02 away
    // and needs its own.
    struct TCase {
        const char* second;
        size_t fonts;
    } cases[] = {{"12.005", 1}, {"12.02", 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.second);
        TDrawn drawn;
        draw(drawn, "width='100' height='100'",
             std::string("<text y='20' font-size='12'>a</text><text y='40' font-size='") +
                 c.second + "'>b</text>",
             0, 0, 100, 100);
        EXPECT_EQ(count(drawn.canvas, "CreateFont"), c.fonts);
        // The renderer holds one font at a time: changing to the second deletes the first, so
        // after the drawing one font less has been deleted than created. The last one goes with
        // the renderer, which is why that is destroyed before the next count.
        EXPECT_EQ(count(drawn.canvas, "DeleteFont"), c.fonts - 1);
        drawn.renderer.reset();
        EXPECT_EQ(count(drawn.canvas, "DeleteFont"), c.fonts);
    }
}

TEST(GlimraSvgCanvasRendererTest, TextRunsShiftTheBaselineAndDrawDecorations) {
    // The recorder's fonts: ascent 12, descent 4, height 16, x-height 8.
    struct TCase {
        // The baseline is at 50 and the shifts follow from the metrics above: hanging adds 9.6,
        // which is 0.8 of the ascent, mathematical adds 6, half of it, and text-before-edge the
        // full 12. Ideographic and text-after-edge take off the descent of 4, while middle and
        // central both add 4.
        const char* name;
        std::string attributes;
        // The 1 after the text is the font's number. Glyphs are 6 wide, so ab runs from 10 to 22,
        // as the decoration lines do, and with a spacing of 2 the b starts at 10 + 6 + 2 = 18. An
        // overline lies one ascent above the baseline, 50 - 12 = 38.
        std::vector<std::string> ops;
    } cases[] = {
        {"alphabetic", "", {"FillText ab 1 #000000FF 10 50"}},
        {"hanging", "dominant-baseline='hanging'", {"FillText ab 1 #000000FF 10 59.6"}},
        {"middle", "dominant-baseline='middle'", {"FillText ab 1 #000000FF 10 54"}},
        {"central", "dominant-baseline='central'", {"FillText ab 1 #000000FF 10 54"}},
        {"mathematical", "dominant-baseline='mathematical'", {"FillText ab 1 #000000FF 10 56"}},
        {"ideographic", "dominant-baseline='ideographic'", {"FillText ab 1 #000000FF 10 46"}},
        {"text-before-edge",
         "dominant-baseline='text-before-edge'",
         {"FillText ab 1 #000000FF 10 62"}},
        {"text-after-edge",
         "dominant-baseline='text-after-edge'",
         {"FillText ab 1 #000000FF 10 46"}},
        {"underlined stroked text takes the stroke colour",
         "fill='none' stroke='#00f' stroke-width='2' text-decoration='underline'",
         {"StrokeText ab 1 #0000FFFF 2 10 50", "DrawLine 10 53 22 53 #0000FFFF 1 0"}},
        {"overline and line-through in the fill colour",
         "fill='#f00' text-decoration='overline line-through'",
         {"FillText ab 1 #FF0000FF 10 50", "DrawLine 10 38 22 38 #FF0000FF 1 0",
          "DrawLine 10 46 22 46 #FF0000FF 1 0"}},
        {"paint-order stroke strokes first",
         "stroke='#00f' paint-order='stroke'",
         {"StrokeText ab 1 #0000FFFF 1 10 50", "FillText ab 1 #000000FF 10 50"}},
        {"fill then stroke",
         "stroke='#00f'",
         {"FillText ab 1 #000000FF 10 50", "StrokeText ab 1 #0000FFFF 1 10 50"}},
        {"a gradient fill draws in its first stop colour",
         "fill='url(#g)'",
         {"FillText ab 1 #00FF00FF 10 50"}},
        {"letter spacing draws one code point at a time",
         "letter-spacing='2'",
         {"FillText a 1 #000000FF 10 50", "FillText b 1 #000000FF 18 50"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawn drawn;
        draw(drawn, "width='100' height='100'",
             "<linearGradient id='g'><stop offset='0' stop-color='#0f0'/><stop offset='1' "
             "stop-color='#f00'/></linearGradient><text x='10' y='50' font-size='20' " +
                 c.attributes + ">ab</text>",
             0, 0, 100, 100);
        EXPECT_EQ(only(drawn.canvas, {"FillText", "StrokeText", "DrawLine"}), c.ops);
    }
}

TEST(GlimraSvgCanvasRendererTest, MeasureTextAddsLetterSpacingBetweenCodePoints) {
    TSvgCanvasRecorder canvas;
    TGlimraSvgCanvasRenderer renderer(&canvas);
    TGlimraSvgState state;
    state.LetterSpacing = 2;
    // Spacing goes between code points and not after the last: three letters of 6 have two gaps of
    // 2. The two bytes of the next string are one code point, so there is no gap to add.
    EXPECT_FLOAT_EQ(renderer.MeasureText("abc", state), 18 + 4);
    EXPECT_FLOAT_EQ(renderer.MeasureText("\xC3\xA9", state), 6); // one code point
    state.LetterSpacing = 0;
    EXPECT_FLOAT_EQ(renderer.MeasureText("abc", state), 18);
    canvas.FailFonts = true;
    // The new size matters: it keeps the font made for the calls above from being used again, so a
    // font has to be created, and that fails.
    state.FontSize = 30;
    EXPECT_FLOAT_EQ(renderer.MeasureText("abc", state), 0);
    // Without a canvas nothing is measured or drawn.
    TGlimraSvgCanvasRenderer bare(nullptr);
    EXPECT_FLOAT_EQ(bare.MeasureText("abc", state), 0);
    EXPECT_EQ(bare.GetImage("ok.png"), nullptr);
    float w = 0, h = 0;
    ASSERT_TRUE(
        bare.LoadFromString(std::string(kNs) + "><rect width='5' height='5'/></svg>", w, h));
    // No check follows: the test is that drawing without a canvas returns.
    bare.RenderToRect(0, 0, 10, 10);
}

TEST(GlimraSvgCanvasRendererTest, HostileDocumentsKeepTheCanvasBalanced) {
    const std::string bigUri = "data:image/png;base64," + std::string(10 * 1024 * 1024, 'A');
    // Each text closes the root tag itself after its attributes, and the loop adds only the end
    // tag. The cases combine sizes that are not numbers or nearly zero, very long image data, and
    // masks, clips and layers around a fill whose gradient does not exist.
    const std::string cases[] = {
        "viewBox='0 0 NaN NaN'><rect width='10' height='10'/>",
        "viewBox='0 0 1e-30 1e-30'><rect width='10' height='10'/>",
        "width='10' height='10'><image href='" + bigUri + "' width='5' height='5'/>",
        "width='10' height='10'><mask id='m'><image href='" + bigUri +
            "' width='5' height='5'/></mask><g mask='url(#m)'><rect width='5' height='5' "
            "opacity='0.5'/></g>",
        "width='10' height='10'><clipPath id='c'><rect width='5' height='5'/></clipPath><g "
        "clip-path='url(#c)' opacity='0.5'><rect width='5' height='5' fill='url(#nope)'/></g>",
    };
    for (const std::string& root : cases) {
        // Cuts the trace to 80 characters, since two of the texts are longer than 10 million.
        SCOPED_TRACE(root.substr(0, 80));
        TSvgCanvasRecorder canvas;
        TGlimraSvgCanvasRenderer renderer(&canvas);
        float w = 0, h = 0;
        ASSERT_TRUE(renderer.LoadFromString(std::string(kNs) + root + "</svg>", w, h));
        renderer.RenderToRect(0, 0, 100, 100);
        int saves = 0, layers = 0, masks = 0;
        // A push adds 1 and its pop takes 1 away, so a drawing that stops halfway through a layer
        // leaves a sum other than 0. Calls with arguments are matched by their start, those
        // without as a whole.
        for (const std::string& call : canvas.Calls) {
            saves += call == "SaveState" ? 1 : call == "RestoreState" ? -1 : 0;
            layers += call.rfind("PushOpacity", 0) == 0 ? 1 : call == "PopOpacity" ? -1 : 0;
            masks += call.rfind("PushMask", 0) == 0 ? 1 : call == "PopMask" ? -1 : 0;
        }
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(layers, 0);
        EXPECT_EQ(masks, 0);
        EXPECT_EQ(renderer.MaskDepth(), 0u);
    }
}
