/*
 * Checks how gradients and patterns are found by id, completed through href chains and reported
 * when a shape is painted with them. Some tests query the recorder directly with ResolveGradient
 * or ResolvePattern, while one reads the paint operation recorded for a rect. Rows use a new
 * recorder each, so nothing resolved for one document can serve another. The last test measures
 * the limits of the search for an image inside a pattern, by depth and by number of visits.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the definitions inside defs, where they are not drawn, in a document of fixed size.
std::string doc(const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><defs>" + body +
           "</defs></svg>";
}

} // namespace

// An attribute that is not given keeps its default: X1 is 0, X2 is 1, and Fx is -1 to mark a focus
// that was not set. Percentages are stored as fractions, 50% as 0.5, whichever units the gradient
// uses. Geometry as one block means that g with x1 = 2 does not take x2 = 5 from b but keeps the
// default 1. A chain that ends without stops, by running in a circle or reaching a rect, resolves
// to nothing.
TEST(GlimraSvgRendererGradientsTest, ResolvesGradientsThroughHrefChains) {
    const struct {
        const char* defs;
        // When false, the remaining columns are placeholders and are not compared.
        bool found;
        int32_t kind;
        bool userSpace;
        float x1, x2, fx;
        size_t stops;
    } cases[] = {
        // The first of two definitions of an id wins.
        {"<linearGradient id='g' x1='3'><stop/></linearGradient>"
         "<linearGradient id='g' x1='7'><stop/><stop/></linearGradient>",
         true, 0, false, 3, 1, -1, 1},
        {"<linearGradient id='g' x2='50%'><stop/></linearGradient>", true, 0, false, 0, 0.5f, -1,
         1},
        {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='50%'><stop/></linearGradient>",
         true, 0, true, 0, 0.5f, -1, 1},
        {"<radialGradient id='g'><stop/></radialGradient>", true, 1, false, 0, 1, -1, 1},
        // Stops, units and the whole axis come from the referenced gradient.
        {"<linearGradient id='g' href='#b'/><linearGradient id='b' gradientUnits='userSpaceOnUse' "
         "x1='10'><stop/><stop/></linearGradient>",
         true, 0, true, 10, 1, -1, 2},
        // Geometry is inherited as one block or not at all.
        {"<linearGradient id='g' x1='2' href='#b'/><linearGradient id='b' x2='5'><stop/>"
         "</linearGradient>",
         true, 0, false, 2, 1, -1, 1},
        // A linear gradient referring to a radial one stays linear.
        {"<linearGradient id='g' href='#b'/><radialGradient id='b'><stop/></radialGradient>", true,
         0, false, 0, 1, -1, 1},
        {"<linearGradient id='g' href='#g'/>", false, 0, false, 0, 0, 0, 0},
        {"<linearGradient id='g' href='#a'/><linearGradient id='a' href='#g'/>", false, 0, false,
         0, 0, 0, 0},
        {"<linearGradient id='g' href='#r'/><rect id='r'/>", false, 0, false, 0, 0, 0, 0},
        {"<linearGradient><stop/></linearGradient>", false, 0, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defs);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString(doc(c.defs), w, h));
        recorder.RenderDocument();
        TGlimraSvgGradient* g = recorder.ResolveGradient("g");
        ASSERT_EQ(g != nullptr, c.found);
        // Reached with null in the rows that expect no gradient, which have nothing further to
        // compare.
        if (!g)
            continue;
        EXPECT_EQ(g->Kind, c.kind);
        EXPECT_EQ(g->UserSpaceOnUse, c.userSpace);
        EXPECT_FLOAT_EQ(g->X1, c.x1);
        EXPECT_FLOAT_EQ(g->X2, c.x2);
        EXPECT_FLOAT_EQ(g->Fx, c.fx);
        EXPECT_EQ(g->Stops.size(), c.stops);
    }
}

// Offsets are limited to the range 0 to 1, so 1.5 becomes 1 and -1 becomes 0, and a missing offset
// is 0. Stops keep their document order even where offsets go backwards, as in 1, 0, 0.8, 0.2. An
// opacity of 0.5 is stored as alpha 128, and an unknown colour name leaves black.
TEST(GlimraSvgRendererGradientsTest, ParsesStopsAsWritten) {
    TSvgRecorder recorder;
    float w, h;
    ASSERT_TRUE(recorder.LoadFromString(
        doc("<linearGradient id='g'><stop offset='1.5'/><stop offset='-1'/>"
            "<stop offset='0.8' stop-color='red' stop-opacity='0.5'/>"
            "<stop offset='0.2' style='stop-color:blue'/>"
            "<stop stop-color='lime' style='stop-color:blue'/>"
            "<stop stop-color='bogus'/></linearGradient>"),
        w, h));
    recorder.RenderDocument();
    TGlimraSvgGradient* g = recorder.ResolveGradient("g");
    ASSERT_NE(g, nullptr);
    const struct {
        float offset;
        TGlimraWebColor color;
    } expected[] = {
        {1, TGlimraWebColor::Black()},
        {0, TGlimraWebColor::Black()},
        {0.8f, TGlimraWebColor::Create(255, 0, 0, 128)},
        {0.2f, TGlimraWebColor::Create(0, 0, 255)},
        {0, TGlimraWebColor::Create(0, 255, 0)},
        {0, TGlimraWebColor::Black()},
    };
    // The loop indexes both lists by the expected length, so a shorter result has to stop the test
    // here.
    ASSERT_EQ(g->Stops.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(g->Stops[i].Offset, expected[i].offset);
        EXPECT_EQ(g->Stops[i].Color.R, expected[i].color.R);
        EXPECT_EQ(g->Stops[i].Color.G, expected[i].color.G);
        EXPECT_EQ(g->Stops[i].Color.B, expected[i].color.B);
        EXPECT_EQ(g->Stops[i].Color.A, expected[i].color.A);
    }
}

// A pattern is paintable when it has both a width and a height and there is content to draw. The
// result is filled in even when the answer is false: a pattern without a width still reports its
// own content.
TEST(GlimraSvgRendererGradientsTest, ResolvesPatterns) {
    const struct {
        const char* defs;
        bool paintable;
        const char* imageHref;
        // Id of the pattern whose children are drawn, which may be another one reached through
        // href; empty when no pattern in the chain has children.
        const char* contentId;
    } cases[] = {
        {"<pattern id='p' width='10' height='10'><rect width='1' height='1'/></pattern>", true, "",
         "p"},
        {"<pattern id='p' height='10'><rect width='1' height='1'/></pattern>", false, "", "p"},
        {"<pattern id='p' width='10' height='10'/>", false, "", ""},
        {"<image id='i' href='tile.png'/><pattern id='p' width='10' height='10'>"
         "<use href='#i'/></pattern>",
         true, "tile.png", "p"},
        {"<pattern id='p' width='10' height='10' href='#q'/>"
         "<pattern id='q' width='3'><rect/></pattern>",
         true, "", "q"},
        {"<pattern id='p' width='10' height='10' href='#p'/>", false, "", ""},
        {"<rect id='p' width='10' height='10'/>", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defs);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString(doc(c.defs), w, h));
        recorder.RenderDocument();
        TGlimraSvgPatternInfo info;
        EXPECT_EQ(recorder.ResolvePattern("p", info), c.paintable);
        EXPECT_EQ(info.ImageHref, c.imageHref);
        // The content element is null when there is nothing to draw, so the id is read only when
        // it is set.
        std::string content = info.ContentElement ? info.ContentElement->GetAttribute("id") : "";
        EXPECT_EQ(content, c.contentId);
        EXPECT_EQ(info.HasContent, info.ContentElement != nullptr);
        // Picks the row in which p borrows its content from q. The width must remain p's own 10
        // and not become q's 3, because an attribute given on the referring pattern wins.
        if (*c.contentId == 'q') {
            EXPECT_FLOAT_EQ(info.Width, 10);
        }
    }
}

// A paint server may stand after the shape that uses it, and outside defs. With a repeated id the
// first in document order is used, even if the later one is inside defs. A gradient without stops
// is recorded as missing, and a pattern without a height as 4x0 unpaintable.
TEST(GlimraSvgRendererGradientsTest, PaintsServersDefinedAnywhere) {
    const struct {
        const char* body;
        const char* paint;
    } cases[] = {
        {"<g><linearGradient id='g'><stop stop-color='red'/><stop offset='1' stop-color='blue'/>"
         "</linearGradient></g><rect fill='url(#g)' width='1' height='1'/>",
         "paint fill=url(g) stroke=none [linear box 0#FF0000FF 1#0000FFFF]"},
        {"<rect fill='url(#g)' width='1' height='1'/><radialGradient id='g' "
         "gradientUnits='userSpaceOnUse'><stop stop-color='lime'/></radialGradient>",
         "paint fill=url(g) stroke=none [radial user 0#00FF00FF]"},
        {"<linearGradient id='g'><stop stop-color='red'/></linearGradient>"
         "<defs><linearGradient id='g'><stop stop-color='blue'/></linearGradient></defs>"
         "<rect fill='url(#g)' width='1' height='1'/>",
         "paint fill=url(g) stroke=none [linear box 0#FF0000FF]"},
        {"<linearGradient id='g'/><rect fill='url(#g)' stroke='url(#p)' width='1' height='1'/>"
         "<pattern id='p' width='4' height='5'><image href='t.png' width='4' height='5'/>"
         "</pattern>",
         "paint fill=url(g) stroke=url(p) w=1 [missing] [pattern 4x5 image=t.png]"},
        {"<pattern id='p' width='4'/><rect fill='url(#p)' width='1' height='1'/>",
         "paint fill=url(p) stroke=none [pattern 4x0 unpaintable]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        TSvgRecorder recorder;
        float w, h;
        ASSERT_TRUE(recorder.LoadFromString(std::string("<svg>") + c.body + "</svg>", w, h));
        recorder.RenderDocument();
        // Keeps the last paint operation; the documents here draw one rect each, so that is the
        // one under test.
        std::string paint;
        for (const std::string& op : recorder.Ops)
            if (op.starts_with("paint "))
                paint = op;
        EXPECT_EQ(paint, c.paint);
    }
}

// The image search goes nine levels deep and makes 10,000 visits. The rows sit on either side of
// both limits, so moving one of them by a single step fails a row.
TEST(GlimraSvgRendererGradientsTest, BoundsThePatternImageSearch) {
    // Wraps an image in the given number of groups, which puts it one level deeper than that
    // number: 8 groups make it the ninth level.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<g>";
            close += "</g>";
        }
        return open + "<image href='deep.png'/>" + close;
    };
    // Places the image after the given number of rects, so each rect uses up one visit. With 9998
    // rects the image is the 9999th child, and one more visit is counted besides the children.
    auto siblings = [](int count) {
        std::string rects;
        for (int i = 0; i < count; ++i)
            rects += "<rect/>";
        return rects + "<image href='late.png'/>";
    };
    const struct {
        const char* name;
        std::string content;
        const char* href;
    } cases[] = {
        {"image nine levels down", nested(8), "deep.png"},
        {"image ten levels down", nested(9), ""},
        {"image as the 10,000th visit", siblings(9998), "late.png"},
        {"image after the 10,000th visit", siblings(9999), ""},
        {"use chain within the depth", "<use href='#u1'/>", "chain.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSvgRecorder recorder;
        float w, h;
        // The chain u1, u2, u3 is present in every document, but lies outside the pattern and is
        // reached only by the row whose content refers to u1.
        const std::string markup =
            "<svg><defs><g id='u1'><use href='#u2'/></g><g id='u2'><use href='#u3'/></g>"
            "<image id='u3' href='chain.png'/><pattern id='p' width='1' height='1'>" +
            c.content + "</pattern></defs></svg>";
        ASSERT_TRUE(recorder.LoadFromString(markup, w, h));
        TGlimraSvgPatternInfo info;
        // The result is not checked because the image is what matters: a search that hits a limit
        // leaves the href empty.
        recorder.ResolvePattern("p", info);
        EXPECT_EQ(info.ImageHref, c.href);
    }
}
