/*
 * Feeds short SVG snippets to the renderer and compares what it draws, as text operations
 * collected by a recorder, with expected strings. Shape, clip and mask tests go through a helper
 * that parses the markup, indexes it and calls the draw method for one element directly, with no
 * render pass. The marker test loads and renders a whole document instead, since markers are
 * resolved from the shapes that refer to them. Marker geometry, url ids and entity expansion are
 * tested by calling the static functions with plain strings.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads the markup, indexes it and draws the element of id "t" with the default state.
struct Drawing {
    // Owns the tree that the recorder indexes and that FindById points into. It is declared before
    // the recorder, so it is destroyed after it and outlives those pointers.
    std::unique_ptr<TXMLDocument> document;
    TSvgRecorder recorder;

    // The viewport is set by hand because no load step runs here to work it out. Percentage
    // lengths resolve against it when draw() runs.
    explicit Drawing(const std::string& markup, float width = 200, float height = 200) {
        document = Glimra::SimpleXml::ParseXml(markup);
        recorder.ViewportWidth = width;
        recorder.ViewportHeight = height;
        // Parsing can yield null, and then there is no root to index.
        if (document)
            recorder.IndexDocument(document->DocumentElement.get());
    }
    // Picks the draw method by tag name and skips the document walk, so nothing is inherited from
    // parent elements: presentation state starts from the defaults. A missing target gives a text
    // no operation can produce, so it cannot pass for a shape that draws nothing.
    std::string draw(bool stroke = false) {
        const TDOMElement* target = recorder.FindById("t");
        if (!target)
            return "<no target>";
        // Only HasStroke changes. The other defaults show up in the expected paints: opaque black
        // fill, and a black stroke of width 1 once stroking is on.
        TGlimraSvgState state;
        state.HasStroke = stroke;
        const std::string& name = target->TagName;
        // A tag outside this chain draws nothing and yields the same empty string as a shape that
        // is skipped.
        if (name == "rect")
            recorder.DrawRect(target, state);
        else if (name == "circle")
            recorder.DrawCircle(target, state);
        else if (name == "ellipse")
            recorder.DrawEllipse(target, state);
        else if (name == "line")
            recorder.DrawLine(target, state);
        else if (name == "polyline" || name == "polygon")
            recorder.DrawPoly(target, state, name == "polygon");
        else if (name == "path")
            recorder.DrawPathElement(target, state);
        // Nothing here clears the recorded operations, so a Drawing is meant to be drawn once.
        return recorder.Joined();
    }
};

// The temporary Drawing lives until the end of the return expression, and the operations come back
// as a string of their own, so no pointer into the tree escapes.
std::string figure(const std::string& shape, bool stroke = false) {
    return Drawing("<svg>" + shape + "</svg>").draw(stroke);
}

} // namespace

// Curved corners use the factor 0.552285 for their control points: with rx 5 the top edge ends at
// 35 and the control point is 35 + 5 * 0.552285 = 37.7614. Radii are limited to half the side: rx
// 100 on a 40 by 20 rect also sets ry to 100, then they become 20 and 10, so the straight edges
// shrink to zero length but are still emitted.
TEST(GlimraSvgRendererShapesTest, DrawsShapesInsideThePrologue) {
    // Empty ops means that not even the save of the prologue is recorded, as for a rect of width
    // 0, a line without stroke, a polygon with a single full point or an empty path. An odd
    // trailing coordinate is dropped: '0,0 10,0 10,10 5' gives three points.
    const struct {
        const char* shape;
        bool stroke;
        const char* ops;
    } cases[] = {
        {"<rect id='t' x='1' y='2' width='0' height='5'/>", false, ""},
        {"<rect id='t' x='1' y='2' width='3' height='4'/>", false,
         "save\nM 1 2\nL 4 2\nL 4 6\nL 1 6\nZ\npaint fill=#000000FF stroke=none\nrestore\n"},
        // An explicit ry of 0 keeps the corners square: the curves run along the edges.
        {"<rect id='t' width='40' height='20' rx='5' ry='0'/>", false,
         "save\nM 5 0\nL 35 0\nC 37.7614 0 40 0 40 0\nL 40 20\nC 40 20 37.7614 20 35 20\n"
         "L 5 20\nC 2.23858 20 0 20 0 20\nL 0 0\nC 0 0 2.23858 0 5 0\nZ\n"
         "paint fill=#000000FF stroke=none\nrestore\n"},
        {"<rect id='t' width='40' height='20' rx='5'/>", false,
         "save\nM 5 0\nL 35 0\nC 37.7614 0 40 2.23858 40 5\nL 40 15\nC 40 17.7614 37.7614 20 35 "
         "20\n"
         "L 5 20\nC 2.23858 20 0 17.7614 0 15\nL 0 5\nC 0 2.23858 2.23858 0 5 0\nZ\n"
         "paint fill=#000000FF stroke=none\nrestore\n"},
        // A negative radius counts as absent: the other radius is used for both.
        {"<rect id='t' width='40' height='20' rx='5' ry='-5'/>", false,
         "save\nM 5 0\nL 35 0\nC 37.7614 0 40 2.23858 40 5\nL 40 15\nC 40 17.7614 37.7614 20 35 "
         "20\n"
         "L 5 20\nC 2.23858 20 0 17.7614 0 15\nL 0 5\nC 0 2.23858 2.23858 0 5 0\nZ\n"
         "paint fill=#000000FF stroke=none\nrestore\n"},
        {"<rect id='t' width='40' height='20' rx='-3' ry='-5'/>", false,
         "save\nM 0 0\nL 40 0\nL 40 20\nL 0 20\nZ\npaint fill=#000000FF stroke=none\nrestore\n"},
        {"<rect id='t' width='40' height='20' rx='100'/>", false,
         "save\nM 20 0\nL 20 0\nC 31.0457 0 40 4.47715 40 10\nL 40 10\n"
         "C 40 15.5228 31.0457 20 20 20\nL 20 20\nC 8.95430 20 0 15.5228 0 10\nL 0 10\n"
         "C 0 4.47715 8.95430 0 20 0\nZ\npaint fill=#000000FF stroke=none\nrestore\n"},
        {"<circle id='t' cx='10' cy='10' r='5'/>", false,
         "save\nM 10 5\nC 12.7614 5 15 7.23858 15 10\nC 15 12.7614 12.7614 15 10 15\n"
         "C 7.23858 15 5 12.7614 5 10\nC 5 7.23858 7.23858 5 10 5\nZ\n"
         "paint fill=#000000FF stroke=none\nrestore\n"},
        {"<ellipse id='t' rx='5'/>", false, ""},
        {"<line id='t' x2='10' y2='10'/>", false, ""},
        {"<line id='t' x2='10' y2='10'/>", true,
         "save\nM 0 0\nL 10 10\npaint fill=#000000FF stroke=#000000FF w=1\nrestore\n"},
        {"<polyline id='t' points='0,0 10,0 10,10 5'/>", false,
         "save\nM 0 0\nL 10 0\nL 10 10\npaint fill=#000000FF stroke=none\nrestore\n"},
        {"<polygon id='t' points='0,0 10,0 10,10'/>", false,
         "save\nM 0 0\nL 10 0\nL 10 10\nZ\npaint fill=#000000FF stroke=none\nrestore\n"},
        {"<polygon id='t' points='0,0 10'/>", false, ""},
        {"<path id='t' d=''/>", false, ""},
        {"<path id='t' d='M0 0 L5 5' transform='translate(1 2)'/>", false,
         "save\ntransform 1 0 0 1 1 2\nM 0 0\nL 5 5\npaint fill=#000000FF stroke=none\nrestore\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // The recorder prints six significant digits.
        std::string expected = c.ops;
        // The table writes 8.95430 where the recorder prints 8.9543. The loop ends because the
        // shorter text, followed by a space in the table, no longer matches the search string.
        for (size_t at; (at = expected.find("8.95430")) != std::string::npos;)
            expected.replace(at, 7, "8.9543");
        EXPECT_EQ(figure(c.shape, c.stroke), expected);
    }
}

// Only the start of each stream is compared, just far enough to show the resolved radius.
TEST(GlimraSvgRendererShapesTest, ResolvesPercentagesAgainstTheViewport) {
    // The radius is 10% of the viewport width 200, so 20, and not 10% of the rect's own width. The
    // top edge therefore runs from 20 to 100 - 20 = 80.
    Drawing rect("<svg><rect id='t' width='100' height='50' rx='10%'/></svg>", 200, 100);
    EXPECT_EQ(rect.draw().substr(0, 16), "save\nM 20 0\nL 80");

    // A circle radius resolves against the normalised diagonal: sqrt((300² + 400²) / 2) = 353.553,
    // and half of it is 176.777. With the centre at 0 0 the outline starts at the top, at y =
    // -176.777.
    Drawing circle("<svg><circle id='t' r='50%'/></svg>", 300, 400);
    EXPECT_EQ(circle.draw().substr(0, 20), "save\nM 0 -176.777\nC ");
}

// First is the point the path heads for when it leaves the start, and Last the point it comes from
// when it reaches the end; a marker's angle can be taken from these pairs. For curves they are
// control points: 'C 0 10 10 10 10 0' gives 0 10 and 10 10.
TEST(GlimraSvgRendererShapesTest, ComputesMarkerPoints) {
    // A path without a leading move starts at 0 0. A lone move has no direction, and First and
    // Last stay 0 0. Closing brings the end back to the start, while Last keeps the corner before
    // it, 10 10. Relative commands add up: after 'm1 1 l2 0' the pen is at 3 1, so the q control
    // point is 4 2 and the end 5 1.
    const struct {
        const char* d;
        const char* points; // start end first last [direction]
    } cases[] = {
        {"M0 0 L10 0", "0 0 | 10 0 | 10 0 | 0 0 | dir"},
        {"M0 0 C 0 10 10 10 10 0", "0 0 | 10 0 | 0 10 | 10 10 | dir"},
        {"L10 10", "0 0 | 10 10 | 10 10 | 0 0 | dir"},
        {"M5 5", "5 5 | 5 5 | 0 0 | 0 0"},
        {"M0 0 h10 v10 z", "0 0 | 0 0 | 10 0 | 10 10 | dir"},
        {"m1 1 l2 0 q 1 1 2 0", "1 1 | 5 1 | 3 1 | 4 2 | dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        TGlimraSvgMarkerPoints p;
        TGlimraSvgRendererBase::ComputeMarkerPoints(TGlimraSvgRendererBase::ParsePathData(c.d),
                                                    p);
        // Uses the recorder's own number format, so the text does not depend on how the standard
        // library prints floats.
        auto pair = [](float x, float y) { return TSvgRecorder::Num(x) + " " + TSvgRecorder::Num(y); };
        std::string out = pair(p.StartX, p.StartY) + " | " + pair(p.EndX, p.EndY) + " | " +
                          pair(p.FirstX, p.FirstY) + " | " + pair(p.LastX, p.LastY) +
                          (p.HasDirection ? " | dir" : "");
        EXPECT_EQ(out, c.points);
    }
}

// The id is what follows the '#', with surrounding spaces removed. The closing bracket may be
// missing and a bare '#b' is accepted, but text without a '#', such as 'url(a)', gives an empty
// id.
TEST(GlimraSvgRendererShapesTest, ExtractsUrlIds) {
    const struct {
        const char* text;
        const char* id;
    } cases[] = {{"url(#a)", "a"},     {"url( #a )", "a"}, {"url(#a", "a"},
                 {"#b", "b"},          {"url(a)", ""},     {"url(#'a')", "a"},
                 {"url('#a')", "a'"},  {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TGlimraSvgRendererBase::ExtractUrlId(c.text), c.id);
    }
}

// The outline is mapped through the child's transform before it is emitted, so no transform
// operation appears: a circle of radius 1 moved by 5 starts at 5 -1. Clip paths end in a plain
// clip and masks made of shapes in an even-odd one, while a mask holding an image becomes a mask
// operation with the image's box.
TEST(GlimraSvgRendererShapesTest, ClipsAndMasksToReferencedOutlines) {
    // Each target is a 1 by 1 rect at the origin, because the loop below finds the end of the
    // prologue by that outline. A clip without any outline still emits clip, which hides the
    // target; a mask that yields nothing usable emits no operation and leaves it visible.
    const struct {
        const char* name;
        const char* markup;
        const char* ops;
    } cases[] = {
        {"clip to a transformed circle, the clipPath's own transform ignored",
         "<clipPath id='c' transform='scale(9)'><circle r='1' transform='translate(5 0)'/>"
         "</clipPath><rect id='t' width='1' height='1' clip-path='url(#c)'/>",
         "save\nM 5 -1\nC 5.55228 -1 6 -0.552285 6 0\nC 6 0.552285 5.55228 1 5 1\n"
         "C 4.44772 1 4 0.552285 4 0\nC 4 -0.552285 4.44772 -1 5 -1\nZ\nclip\n"},
        {"clip to an empty element hides",
         "<g id='c'/><rect id='t' width='1' height='1' clip-path='url(#c)'/>", "save\nclip\n"},
        {"the later of two ids wins",
         "<clipPath id='c'><rect width='1' height='1'/></clipPath>"
         "<clipPath id='c'><rect width='2' height='2'/></clipPath>"
         "<rect id='t' width='1' height='1' clip-path='url(#c)'/>",
         "save\nM 0 0\nL 2 0\nL 2 2\nL 0 2\nZ\nclip\n"},
        {"image mask",
         "<mask id='m'><image href='i.png' x='10' y='10' width='100' height='50'/><rect/></mask>"
         "<rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\nmask i.png 10 10 100 50\n"},
        {"image of width 0 gives no mask",
         "<mask id='m'><image href='i.png' width='0' height='50'/></mask>"
         "<rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\n"},
        {"image through use",
         "<image id='i' href='j.png' width='4' height='5'/><mask id='m'><use href='#i'/></mask>"
         "<rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\nmask j.png 0 0 4 5\n"},
        {"mask of shapes clips even-odd, path under a transform mapped",
         "<mask id='m'><path d='M0 0 H2 V2' transform='translate(1 1)'/></mask>"
         "<rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\nM 1 1\nL 3 1\nL 3 3\nclip evenodd\n"},
        {"mask from a style sheet",
         "<style>#t{mask:url(#m)}</style><mask id='m'><image href='s.png' width='2' height='3'/>"
         "</mask><rect id='t' width='1' height='1'/>",
         "save\nmask s.png 0 0 2 3\n"},
        {"mask from the style attribute",
         "<mask id='m'><image href='s.png' width='2' height='3'/></mask>"
         "<rect id='t' width='1' height='1' style='mask: url(#m)'/>",
         "save\nmask s.png 0 0 2 3\n"},
        {"the attribute beats the style sheet",
         "<style>rect{mask:url(#n)}</style><mask id='m'><image href='a.png' width='2' height='3'/>"
         "</mask><mask id='n'><image href='b.png' width='2' height='3'/></mask>"
         "<rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\nmask a.png 0 0 2 3\n"},
        {"mask naming a non-mask element does nothing",
         "<g id='m'><rect width='2' height='2'/></g><rect id='t' width='1' height='1' mask='url(#m)'/>",
         "save\n"},
        {"self-referencing use in a clip path stops",
         "<clipPath id='c'><use id='u' href='#u'/></clipPath>"
         "<rect id='t' width='1' height='1' clip-path='url(#c)'/>",
         "save\nclip\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Style sheet cases run through the same helper, so their rules must take effect after
        // indexing alone, without a render pass.
        Drawing drawing(std::string("<svg>") + c.markup + "</svg>");
        std::string ops = drawing.draw();
        // Only the prologue matters here.
        ops = ops.substr(0, ops.find("M 0 0\nL 1 0\nL 1 1\nL 0 1\nZ\npaint"));
        EXPECT_EQ(ops, c.ops);
    }
}

TEST(GlimraSvgRendererShapesTest, ExpandsInternalEntitiesWithinTheBudget) {
    // Takes the text by value because the expansion edits it in place. The end passed on is the
    // index of the '>' that closes the DOCTYPE, found by the first ']>', so test entities must not
    // contain that pair.
    auto expand = [](std::string text) {
        size_t start = text.find("<!DOCTYPE");
        size_t end = text.find("]>") + 1;
        Glimra::SvgRenderer::ExpandInternalEntities(text, start, end);
        return text;
    };
    // Only the text after the DOCTYPE changes; the declaration stays as written.
    EXPECT_EQ(expand("<!DOCTYPE svg [<!ENTITY w \"world\">]><t>hello &w; &w;</t>"),
              "<!DOCTYPE svg [<!ENTITY w \"world\">]><t>hello world world</t>");
    // External and parameter entities are not expanded, and references to them stay as they are.
    EXPECT_EQ(expand("<!DOCTYPE s [<!ENTITY e SYSTEM 'x'><!ENTITY % p 'y'>]>&e;&p;%p;"),
              "<!DOCTYPE s [<!ENTITY e SYSTEM 'x'><!ENTITY % p 'y'>]>&e;&p;%p;");
    // A value may refer to an entity declared later: &a; becomes x&b; and then xy.
    EXPECT_EQ(expand("<!DOCTYPE s [<!ENTITY a 'x&b;'><!ENTITY b 'y'>]>&a;"),
              "<!DOCTYPE s [<!ENTITY a 'x&b;'><!ENTITY b 'y'>]>xy");

    std::string references;
    for (int i = 0; i < 2000; ++i)
        references += "&big;";
    std::string head = "<!DOCTYPE s [<!ENTITY big '" + std::string(1000, 'x') + "'>]>";
    std::string out = expand(head + references);
    // The budget is 0x100000 = 1048576 inserted characters. 1048 values of 1000 characters fit and
    // the next would pass it, so the other 952 references stay, at 5 characters each.
    EXPECT_EQ(out.size(), head.size() + 1048 * 1000 + (2000 - 1048) * 5);
    // Expansion runs from left to right, so the first reference left over comes right after the
    // 1048 expanded ones.
    EXPECT_EQ(out.find("&big;"), head.size() + 1048 * 1000);

    // Each entity doubles the one before: growth stops at the budget.
    std::string doubling = "<!DOCTYPE s [<!ENTITY a0 'xxxxxxxxxxxxxxxx'>";
    // Fully expanded, a39 would be 16 * 2^39 characters, far more than could be held in memory.
    for (int i = 1; i < 40; ++i)
        doubling += "<!ENTITY a" + std::to_string(i) + " '&a" + std::to_string(i - 1) + ";&a" +
                    std::to_string(i - 1) + ";'>";
    doubling += "]>";
    std::string bomb = doubling + "&a39;";
    out = expand(bomb);
    // Just an upper bound: the exact size depends on where in the nesting the budget runs out.
    EXPECT_LE(out.size(), bomb.size() + 0x100000);
}

// The marker's reference point lands on the path's end. With refX 1 the end marker sits at 10 - 1
// = 9, while the start marker is turned by 180 degrees, which moves its origin to +1.
// userSpaceOnUse keeps the stroke width out of the matrices.
TEST(GlimraSvgRendererShapesTest, DrawsMarkersAtBothEnds) {
    const std::string marker = "<marker id='m' orient='auto-start-reverse' markerUnits='userSpaceOnUse'"
                               " refX='1'><rect fill='context-stroke' width='2' height='2'/></marker>"
                               "<marker id='n' orient='45' markerUnits='userSpaceOnUse'>"
                               "<rect width='2' height='2'/></marker>";
    const struct {
        const char* name;
        const char* shape;
        const char* transforms; // the MultiplyTransform of every marker, in order
    } cases[] = {
        {"auto-start-reverse turns the start", "<path stroke='red' marker-start='url(#m)' "
         "marker-end='url(#m)' d='M0 0 L10 0'/>",
         "transform -1 0 0 -1 1 0|transform 1 0 0 1 9 0|"},
        {"numeric orient does not rotate", "<path stroke='red' marker-end='url(#n)' d='M0 0 L10 0'/>",
         "transform 1 0 0 1 10 0|"},
        {"polyline end rotated 90", "<polyline stroke='red' marker-end='url(#n)' marker-mid='url(#n)' "
         "points='0,0 10,0 10,10 5'/>",
         "transform 1 0 0 1 10 10|"},
        {"polygon has none", "<polygon marker-end='url(#n)' points='0,0 10,0 10,10'/>", ""},
        {"unstroked line has none", "<line marker-end='url(#n)' x2='10'/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString("<svg>" + marker + c.shape + "</svg>", w, h));
        recorder.RenderDocument();
        std::string transforms;
        // The shapes carry no transform of their own, so the transforms collected here come from
        // markers.
        for (const std::string& op : recorder.Ops)
            if (op.starts_with("transform"))
                transforms += op + "|";
        EXPECT_EQ(transforms, c.transforms);
    }
    TSvgRecorder recorder;
    float w, h;
    ASSERT_TRUE(recorder.LoadFromString("<svg>" + marker +
                                            "<path stroke='red' marker-end='url(#m)' d='M0 0 L1 0'/></svg>",
                                        w, h));
    recorder.RenderDocument();
    // The path itself is painted with a red stroke, so a red fill without stroke can only be the
    // marker's rect, whose context-stroke took the path's stroke colour.
    EXPECT_NE(recorder.Joined().find("paint fill=#FF0000FF stroke=none"), std::string::npos);

    // Markers whose content points back at themselves stop after four levels.
    ASSERT_TRUE(recorder.LoadFromString(
        "<svg><marker id='r'><path stroke='red' marker-end='url(#r)' d='M0 0 L1 0'/></marker>"
        "<path stroke='red' marker-end='url(#r)' d='M0 0 L1 0'/></svg>",
        w, h));
    // Drops the operations of the previous document so that the count covers this render alone.
    recorder.Ops.clear();
    recorder.RenderDocument();
    size_t paints = 0;
    for (const auto& op : recorder.Ops)
        paints += op.starts_with("paint");
    // One paint for the path itself and one for each of the four nested marker levels.
    EXPECT_EQ(paints, 5u);
}
