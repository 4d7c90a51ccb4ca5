/*
 * Lays out small pages, paints them and compares the resulting drawing calls, joined into one line
 * of text, with an expected order. The helper paint() runs the positioned pass and builds the
 * scroll views, then puts a recording container into the document for the paint itself. Elements
 * append their ids to the log that also takes clips, layers, transforms and fills, so draws and
 * state changes keep their relative order. Other tests call the matrix, sticky and thumb geometry
 * directly and compare numbers.
 */
#include "Glimra.RenderItem.h"

#include "Glimra.BackgroundLayer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Matrix.h"
#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the drawing state calls, thumbs and element draws as short lines.
class TRecordingContainer : public TGlimraFakeContainer {
public:
    void SetClip(const TGlimraPosition& r, const TGlimraBorderRadii& radii) override {
        Log.push_back("clip " + rect(r) + " r" + num(radii.topLeftX) + "," + num(radii.topLeftY));
    }
    void DelClip() override { Log.push_back("unclip"); }
    void PushOpacity(float opacity) override { Log.push_back("opacity " + num(opacity)); }
    void PopOpacity() override { Log.push_back("pop"); }
    void SaveState() override { Log.push_back("save"); }
    void RestoreState() override { Log.push_back("restore"); }
    void PushTransform(float a, float b, float c, float d, float e, float f) override {
        Log.push_back("transform " + num(a) + " " + num(b) + " " + num(c) + " " + num(d) + " " +
                      num(e) + " " + num(f));
    }
    void DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer,
                       TGlimraWebColor color) override {
        Log.push_back("fill " + rect(layer.BorderBox) + " r" + num(layer.Radii.bottomLeftY) +
                      " a" + num(color.A));
    }
    static std::string num(double v) {
        std::ostringstream out;
        // Ten significant digits keep the large clip extents readable: with the stream's default
        // of six, 2000010 would come out as 2.00001e+06.
        out.precision(10);
        out << v;
        return out.str();
    }
    static std::string rect(const TGlimraPosition& r) {
        return num(r.x) + "," + num(r.y) + " " + num(r.width) + "x" + num(r.height);
    }
    std::vector<std::string> Log;
};

// Logs its id (and where it was drawn) instead of drawing.
class TDrawLogTag : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void Draw(TGlimraDrawHandle, float x, float y, const TGlimraPosition*,
              TGlimraRenderItem* item) override {
        std::string id = GetAttribute("id", "");
        // Boxes without an id stay out of the log, so a test can add a spacer or wrapper without
        // changing the expected line.
        if (id.empty() || !Document())
            return;
        // The cast is unchecked: a TRecordingContainer must be in the document before anything
        // made by this factory is painted.
        auto* recorder = static_cast<TRecordingContainer*>(Document()->Container);
        std::string entry = id;
        // x and y are the parent's origin, so the box's own Pos is added: a child at 0 in a
        // scroller at y 10, scrolled by 30, logs -20.
        if (WithOrigin)
            entry += "@" + TRecordingContainer::num(double(x) + item->Pos.x) + "," +
                     TRecordingContainer::num(double(y) + item->Pos.y);
        recorder->Log.push_back(entry);
    }
    // One switch for the whole set of tags. paint() resets it after use, otherwise later tests
    // would find coordinates in their logs.
    static inline bool WithOrigin = false;
};

TGlimraFixtureFactory drawLogFactory() {
    return [](const std::string&, TGlimraDocument* document) {
        return std::unique_ptr<TGlimraElement>(std::make_unique<TDrawLogTag>(document));
    };
}

// paint() puts the test's own rules after these, so both css and inline styles can override the 10
// px height.
constexpr const char* kPaintCss = "html, body { margin: 0; padding: 0 } div { height: 10px }";

// Lays the page out with its positioned boxes and paints it from the root with layers.
std::vector<std::string> paint(std::string_view body, std::string_view css, bool layers = true,
                               bool withOrigin = false, uint8_t sDisplay = 0,
                               float scrollY = 0, TGlimraPosition clip = {0, 0, 300, 600}) {
    TLayoutPage page(std::string("<!DOCTYPE html><body>") + std::string(body),
                     std::string(kPaintCss) + " " + std::string(css), 300, 600,
                     drawLogFactory());
    // CollectPositioned returns false when nothing needs placing, as on a page with relative boxes
    // alone; the second pass is skipped then.
    if (page.Root->CollectPositioned())
        page.Root->LayoutPositioned();
    TGlimraSize extent;
    page.Root->BuildScrollViews(extent, 0, 0);
    // Zero means no change. The display is replaced after layout, so the geometry stays as it was;
    // the body must hold an element with id s.
    if (sDisplay)
        page.Box("s")->Element->GetCss().display = sDisplay;
    if (scrollY)
        page.Box("s")->ScrollView()->ScrollByY(scrollY);
    TRecordingContainer recorder;
    page.Tree.Document->Container = &recorder;
    TDrawLogTag::WithOrigin = withOrigin;
    page.Root->Paint(0, 0, 0, clip, layers);
    TDrawLogTag::WithOrigin = false;
    // The recorder is declared after the page and so destroyed before it; the document must point
    // back at the fixture's container by then.
    page.Tree.Document->Container = &page.Tree.Container;
    return recorder.Log;
}

std::string joined(const std::vector<std::string>& log) {
    std::string out;
    for (const std::string& line : log)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

} // namespace

// The boxes stand in the document nearly in reverse of their paint order, so a plain tree walk
// would fail. The negative z-index comes before even the enclosing body box.
TEST(GlimraRenderPaintTest, StackingOrder) {
    const std::string body =
        "<div id=z2 style='position:absolute; z-index:2'></div>"
        "<div id=z0 style='position:relative; z-index:0'></div>"
        "<div id=blk></div>"
        "<span id=inl style='display:inline-block'></span>"
        "<div id=flt style='float:left; width:5px'></div>"
        "<div id=neg style='position:absolute; z-index:-1'></div>";
    struct Case {
        const char* name;
        bool layers;
        const char* log;
    };
    const Case cases[] = {
        {"with layers", true, "neg | body | blk | flt | inl | z0 | z2"},
        // Without layers the positioned boxes are left to their stacking roots.
        {"without layers", false, "body | blk | flt | inl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(paint("<div id=body>" + body + "</div>", "", c.layers)), c.log);
    }
    // Without positioned boxes the flow phases alone, layers or not.
    EXPECT_EQ(joined(paint("<div id=blk></div><span id=inl style='display:inline-block'></span>"
                           "<div id=flt style='float:left; width:5px'></div>",
                           "")),
              "blk | flt | inl");
}

// A paint of the rows 300 to 340 of a long page draws the boxes that reach into them, from
// wherever they are laid out, and passes over the rest (each box counts one font size of room
// above and below for its glyphs).
TEST(GlimraRenderPaintTest, PaintVisitsOnlyTheBoxesThatMeetTheClip) {
    std::string rows;
    // With the 4 px font, r29 (290 to 300) counts as 286 to 304 and r34 (340 to 350) as 336 to
    // 354, so both meet the clip, while r28 ends at 294 and r35 begins at 346.
    for (int i = 0; i < 100; ++i)
        rows += "<div id=r" + std::to_string(i) + "></div>";
    const std::string far = "<div style='height:2000px'></div>";
    struct Case {
        const char* name;
        std::string body;
        const char* log;
    };
    // A parent above the clip cannot be skipped outright: o covers 0 to 10, but its child reaches
    // down to 600. With overflow hidden the child is cut at 10 and nothing is left to draw.
    const Case cases[] = {
        {"rows of blocks", "<div id=w>" + rows + "</div>", "w | r29 | r30 | r31 | r32 | r33 | r34"},
        {"a relative box moved in", far + "<div id=m style='position:relative; top:-1700px'></div>",
         "m"},
        {"a transformed box moved in",
         far + "<div id=m style='transform:translateY(-1700px)'></div>", "m"},
        {"an absolute box placed from far below",
         far + "<div><div id=m style='position:absolute; top:310px'></div></div>", "m"},
        {"a child overflowing a short box",
         "<div id=o><div id=c style='height:600px'></div></div>" + far, "o | c"},
        {"overflow clipped by a short box",
         "<div id=o style='overflow:hidden'><div id=c style='height:600px'></div></div>" + far,
         ""},
        {"a list item's marker", far + "<div id=m style='display:list-item'></div>", "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log =
            paint(c.body, "div { font-size: 4px }", true, false, 0, 0, {0, 300, 300, 40});
        // Only the draws: the states around them are other tests' business.
        std::erase_if(log, [](const std::string& line) {
            // Lines are dropped by their first letters, so an id in the table must not begin with
            // one of these words.
            for (const char* state : {"clip", "unclip", "save", "restore", "transform"})
                if (line.rfind(state, 0) == 0)
                    return true;
            return false;
        });
        EXPECT_EQ(joined(log), c.log);
    }
}

TEST(GlimraRenderPaintTest, OpacityLayers) {
    struct Case {
        const char* name;
        const char* body;
        const char* log;
    };
    // The pop follows the last descendant, the positioned p included. Nested groups push their own
    // value: u gives 0.5, not 0.25 * 0.5 = 0.125, because the outer group is still open.
    const Case cases[] = {
        {"a translucent block is one group with its whole subtree",
         "<div id=g style='opacity:0.5; height:auto'><div id=a></div>"
         "<div id=f style='float:left; width:5px'></div><span id=i "
         "style='display:inline-block'></span><div id=p style='position:relative'></div></div>",
         "opacity 0.5 | g | a | f | i | p | pop"},
        {"a translucent inline box keeps its layer over its children",
         "<span id=s style='opacity:0.25'><span id=t style='display:inline-block'></span>"
         "<span id=u style='opacity:0.5'></span></span>",
         "opacity 0.25 | s | t | opacity 0.5 | u | pop | pop"},
        {"a translucent float and positioned box",
         "<div id=f style='float:left; width:5px; opacity:0.5'><div id=k></div></div>"
         "<div id=p style='position:absolute; opacity:0.75'><div id=q></div></div>",
         "opacity 0.5 | f | k | pop | opacity 0.75 | p | q | pop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(paint(c.body, "")), c.log);
    }
}

TEST(GlimraRenderPaintTest, AtomicInlineBoxesPaintTheirContentOnce) {
    // Laid out as an inline-block; painting only reads the display.
    for (uint8_t display : {cdInlineBlock, cdInlineFlex, cdInlineGrid}) {
        SCOPED_TRACE(int(display));
        // The box goes through its own blocks and floats when its turn comes; if the outer phases
        // visited them as well, b or f would appear twice.
        EXPECT_EQ(joined(paint("<span id=s style='display:inline-block'><div id=b></div>"
                               "<div id=f style='float:left; width:5px'></div></span>",
                               "", true, false, display)),
                  "s | b | f");
    }
}

TEST(GlimraRenderPaintTest, TransformsAndDegenerateMatrices) {
    struct Case {
        const char* name;
        const char* transform;
        const char* log;
    };
    // A transformed parent is entered for blocks, floats and inline content in turn, with a save
    // and restore around each pass. Hence the empty middle group, and k, an inline-block, in the
    // last. The box is 100 x 10 with its centre at (50, 5), so scale(2) gives the offsets 50 - 2 *
    // 50 = -50 and 5 - 2 * 5 = -5.
    const Case cases[] = {
        {"translation", "translate(10px, 5px)",
         "save | transform 1 0 0 1 10 5 | t | restore | after | save | transform 1 0 0 1 10 5 |"
         " restore | save | transform 1 0 0 1 10 5 | k | restore"},
        {"scale about the centre", "scale(2)",
         "save | transform 2 0 0 2 -50 -5 | t | restore | after | save | transform 2 0 0 2 -50 -5 |"
         " restore | save | transform 2 0 0 2 -50 -5 | k | restore"},
        {"scale(0) hides the subtree", "scale(0)", "after"},
        {"a 2e7 coefficient hides the subtree", "matrix(20000000, 0, 0, 1, 0, 0)", "after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = std::string("<div id=t style='width:100px; transform:") +
                           c.transform + "'><span id=k style='display:inline-block'></span>"
                           "</div><div id=after></div>";
        EXPECT_EQ(joined(paint(body, "")), c.log);
    }
}

TEST(GlimraRenderPaintTest, DegenerateMatrixTable) {
    struct Case {
        TGlimraMatrix m;
        bool degenerate;
    };
    // A matrix fails here through a value that is not finite, a magnitude such as 2e7, or a zero
    // determinant, as 1 * 4 - 2 * 2. The last row has a determinant of 1e-8 and must still pass,
    // so any threshold has to lie below that.
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0}, false},
        {{0, 0, 0, 0, 0, 0}, true},
        {{2e7f, 0, 0, 1, 0, 0}, true},
        {{1, 0, 0, 1, 2e7f, 0}, true},
        {{1, 0, 0, 1, 0, NAN}, true},
        {{INFINITY, 0, 0, 1, 0, 0}, true},
        {{1, 2, 2, 4, 0, 0}, true},
        {{1e-4f, 0, 0, 1e-4f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m.a << " " << c.m.d << " " << c.m.e << " " << c.m.f);
        EXPECT_EQ(TGlimraRenderItem::IsDegenerateMatrix(c.m), c.degenerate);
    }
}

TEST(GlimraRenderPaintTest, InverseTransformPoint) {
    TLayoutPage page("<!DOCTYPE html><div id=t></div><div id=z></div>",
                     "#t { width: 100px; height: 50px; transform: translate(10px, 20px) scale(2) }"
                     " #z { transform: scale(0) }");
    // Scaled about the centre (50, 25), then moved by (10, 20).
    float x = 80, y = 55;
    // The steps are undone in reverse: 80 - 10 = 70, then (70 - 50) / 2 + 50 = 60; and 55 - 20 =
    // 35, then (35 - 25) / 2 + 25 = 30.
    page.Box("t")->InverseTransformPoint(x, y);
    EXPECT_FLOAT_EQ(x, 60);
    EXPECT_FLOAT_EQ(y, 30);
    x = 3, y = 4;
    page.Box("z")->InverseTransformPoint(x, y);
    EXPECT_EQ(x, -1e20f);
    EXPECT_EQ(y, -1e20f);
    EXPECT_TRUE(page.Box("z")->HasDegenerateTransform());
    EXPECT_FALSE(page.Box("t")->HasDegenerateTransform());
}

TEST(GlimraRenderPaintTest, OverflowClips) {
    struct Case {
        const char* name;
        const char* style;
        const char* clip;
    };
    // The 100 px content and 2 px of padding on both sides make a padding box of 104 x 10 at (2,
    // 2). For overflow-x alone it is stretched by 1000000 px up and down: 2 - 1000000 = -999998
    // and 10 + 2000000 = 2000010.
    const Case cases[] = {
        {"overflow-x only: extended vertically, square", "overflow-x:hidden; border-radius:9px",
         "clip 2,-999998 104x2000010 r0,0"},
        // 9 px corners on a 14 px high border box shrink to 7, less the 2 px borders.
        {"both: the padding box with radii less the borders",
         "overflow:hidden; border-radius:9px", "clip 2,2 104x10 r5,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = std::string("<div id=c style='width:100px; padding:0 2px; border:2px "
                                       "solid; ") +
                           c.style + "'><div id=k></div></div>";
        std::vector<std::string> log = paint(body, "");
        // Phases 1 to 3 each clip once around the child.
        EXPECT_EQ(joined(log), std::string("c | ") + c.clip + " | k | unclip | " + c.clip +
                                   " | unclip | " + c.clip + " | unclip");
    }
}

// Visibility stops a box's own drawing but not the walk into its children; w inherits hidden and
// stays out.
TEST(GlimraRenderPaintTest, HiddenBoxesLetVisibleChildrenPaint) {
    EXPECT_EQ(joined(paint("<div id=h style='visibility:hidden; height:auto'><div id=v "
                           "style='visibility:visible'></div><div id=w></div></div>",
                           "")),
              "v");
}

TEST(GlimraRenderPaintTest, RelativeBoxesAreDrawnAtTheirOffsetAndScrolledChildrenMove) {
    const std::string body = "<div id=r style='position:relative; left:5px; top:7px'></div>"
                             "<div id=s style='overflow:auto; height:40px; width:50px'>"
                             "<div id=k style='height:100px'></div></div>";
    struct Case {
        float scroll;
        const char* log;
    };
    // Content of 100 in a 40 px view leaves a range of 60 and a thumb of 40 * 40 / 100 = 16,
    // raised to 24. Scrolling by 30 moves the thumb by 30 / 60 * (40 - 24) = 8, from 10 to 18, and
    // k from 10 to -20, while the clip stays put. The thumb is filled after the unclip, at x 50 -
    // 6 - 2 = 42.
    const Case cases[] = {
        {0, "s@0,10 | clip 0,10 50x40 r0,0 | k@0,10 | unclip | clip 0,10 50x40 r0,0 | unclip |"
            " clip 0,10 50x40 r0,0 | unclip | fill 42,10 6x24 r3 a160 | r@5,7 |"
            " clip 0,10 50x40 r0,0 | unclip"},
        {30, "s@0,10 | clip 0,10 50x40 r0,0 | k@0,-20 | unclip | clip 0,10 50x40 r0,0 | unclip |"
             " clip 0,10 50x40 r0,0 | unclip | fill 42,18 6x24 r3 a160 | r@5,7 |"
             " clip 0,10 50x40 r0,0 | unclip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        EXPECT_EQ(joined(paint(body, "", true, true, 0, c.scroll)), c.log);
    }
}

TEST(GlimraRenderPaintTest, StickyOffsets) {
    struct Case {
        const char* name;
        const char* insets;
        float originY;
        float dy;
    };
    // In its parent s starts at 100 and is 50 high, so it may move from -100 to 300 - 50 - 100 =
    // 150. With originY -200 its top is at -100 and needs 100 to reach the view top; at -280 it
    // would need 180 and gets 150. At 500 its bottom is at 650 in a 600 px view, hence -50; at 700
    // it would need -250 and stops at -100.
    const Case cases[] = {
        {"in view stays", "top:0", 20, 0},
        {"scrolled above the top is pushed down", "top:0", -200, 100},
        {"never below the parent's content bottom", "top:0", -280, 150},
        {"top inset counts from the view top", "top:15px", -200, 115},
        {"bottom inset against the viewport", "bottom:0", 500, -50},
        {"never above the parent's content top", "bottom:0", 700, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLayoutPage page("<!DOCTYPE html><div id=p><div id=o></div><div id=s></div></div>",
                         std::string("html, body { margin: 0 } #p { height: 300px }"
                                     " #o { height: 100px } #s { position: sticky; height: 50px; ") +
                             c.insets + " }");
        // Starting at 1 lets an expected 0 prove that both values were written.
        float dx = 1, dy = 1;
        page.Box("s")->GetStickyOffset(&page.Tree.Container, 0, c.originY, dx, dy);
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST(GlimraRenderPaintTest, ThumbGeometry) {
    struct Case {
        float track, range, offset;
        float position, length;
    };
    // The length is track^2 / (track + range), and the position is offset / range of the room left
    // over: 200 * 200 / 500 = 80, then 150 / 300 * (200 - 80) = 60. In the last row 100 / 15 is
    // raised to 24, then cut to the track's 10, which leaves no room to move.
    const Case cases[] = {
        {100, 1000, 0, 0, 24},     // 100^2 / 1100 is raised to 24
        {100, 1000, 1000, 76, 24}, // at the end the thumb touches the track's end
        {200, 300, 150, 60, 80},
        {10, 5, 5, 0, 10}, // no longer than the track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.range << " " << c.offset);
        float position = -1, length = -1;
        TGlimraRenderItem::ThumbGeometry(c.track, c.range, c.offset, position, length);
        EXPECT_FLOAT_EQ(position, c.position);
        EXPECT_FLOAT_EQ(length, c.length);
    }
}

TEST(GlimraRenderPaintTest, ScrollThumbsOnlyForARange) {
    struct Case {
        const char* name;
        const char* content;
        const char* thumbs;
    };
    // Even overflow:scroll gives no thumb when the content fits. Otherwise the lengths are 100 *
    // 100 / 300 = 33.3 and 100 * 100 / 250 = 40.
    const Case cases[] = {
        {"content fits", "height:20px; width:40px", ""},
        {"vertical", "height:300px; width:40px", "fill 92,0 6x33.33333206 | "},
        {"both", "height:300px; width:250px",
         "fill 92,0 6x33.33333206 | fill 0,92 40x6 | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log =
            paint(std::string("<div style='overflow:scroll; width:100px; height:100px'><div "
                              "style='") +
                      c.content + "'></div></div>",
                  "");
        std::string thumbs;
        for (const std::string& line : log)
            if (line.rfind("fill", 0) == 0)
                thumbs += line.substr(0, line.find(" r")) + " | ";
        EXPECT_EQ(thumbs, c.thumbs);
    }
}

TEST(GlimraRenderPaintTest, DeepTranslucentTransformedClippedNestingStaysBalanced) {
    std::string body;
    for (int i = 0; i < 600; ++i) // the parser stops nesting at its limit
        body += "<div style='opacity:0.5; transform:rotate(1deg); overflow:auto; "
                "height:auto'>";
    // The steps of paint() are repeated here because the page is still needed afterwards, for the
    // hit test and the text search.
    TLayoutPage page("<!DOCTYPE html><body>" + body + "x", kPaintCss, 300, 600,
                     drawLogFactory());
    if (page.Root->CollectPositioned())
        page.Root->LayoutPositioned();
    TGlimraSize extent;
    page.Root->BuildScrollViews(extent, 0, 0);
    TRecordingContainer recorder;
    page.Tree.Document->Container = &recorder;
    page.Root->Paint(0, 0, 0, {0, 0, 300, 600}, true);
    page.Tree.Document->Container = &page.Tree.Container;
    // Hit testing and the text search walk the same depth.
    EXPECT_NE(page.Root->HitTest(150, 5, 150, 5), nullptr);
    (void)page.Root->NearestText(150, 5);
    const std::vector<std::string>& log = recorder.Log;
    int clips = 0, layers = 0, states = 0, deepest = 0;
    // Running totals catch a pop, unclip or restore that comes before its partner, even if the
    // counts even out by the end. The prefix test for "clip" does not match "unclip".
    for (const std::string& line : log) {
        clips += line.rfind("clip", 0) == 0 ? 1 : line == "unclip" ? -1 : 0;
        layers += line.rfind("opacity", 0) == 0 ? 1 : line == "pop" ? -1 : 0;
        states += line == "save" ? 1 : line == "restore" ? -1 : 0;
        ASSERT_GE(clips, 0);
        ASSERT_GE(layers, 0);
        ASSERT_GE(states, 0);
        deepest = std::max(deepest, layers);
    }
    EXPECT_EQ(clips, 0);
    EXPECT_EQ(layers, 0);
    EXPECT_EQ(states, 0);
    // Keeps the test from passing on a shallow tree: the opacity groups must have been open more
    // than 400 deep at once.
    EXPECT_GT(deepest, 400);
}
