// The inline svg element: its subtree written as SVG text with the page's CSS, loaded on the
// native container's canvas and drawn with the element's colour.

#include "Glimra.ElSvg.h"

#include "Glimra.Document.h"
#include "Glimra.RenderBlock.h"
#include "Glimra.RenderImage.h"
#include "GlimraFakeContainer.h"
#include "SvgPageCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Member order matters: the canvas is constructed before the document, which receives its
// container, and destroyed after it.
struct TPage {
    TSvgPageCanvas canvas;
    std::unique_ptr<TGlimraDocument> document;

    explicit TPage(const std::string& html) {
        document = TGlimraDocument::CreateFromString(html, canvas.Container(), "", "");
    }
    // The cast checks that the parser created the svg class for id s and not a plain element.
    TGlimraElSvg& svg() {
        auto* element = dynamic_cast<TGlimraElSvg*>(document->GetElementById("s"));
        EXPECT_NE(element, nullptr);
        return *element;
    }
    // Draws the element into a 10 x 10 box at (5, 6) and returns the canvas calls it made.
    std::vector<std::string> draw() {
        // A render block on the stack takes the place of a laid-out box, so drawing can be tested
        // at a known position without Render.
        TGlimraRenderBlock item(&svg());
        item.Pos = TGlimraPosition::Create(5, 6, 10, 10);
        // Drops calls recorded earlier, so the returned copy holds just those of this draw,
        // including any made while the image is loaded.
        canvas.Calls().clear();
        svg().Draw(0, 0, 0, nullptr, &item);
        return canvas.Calls();
    }
};

// Compares whole calls, arguments included; a call that merely starts the same does not match.
bool contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
        if (c == call)
            return true;
    return false;
}

} // namespace

// CSS values are appended after the element's own attributes, and just for properties the element
// does not set itself. Their order is fixed and does not follow the style sheet, as the fourth row
// shows. Attributes come out in double quotes whatever the page used.
TEST(GlimraElSvgTest, SerialisesTheSubtreeWithThePagesCss) {
    struct TCase {
        const char* name;
        std::string css;
        std::string content;
        std::string serialised; // of the content
    } cases[] = {
        {"a fill from a CSS rule becomes an attribute", "path { fill: red }", "<path d='M0 0'/>",
         "<path d=\"M0 0\" fill=\"red\"/>"},
        {"an attribute wins over the rule", "path { fill: red; stroke: #00f }",
         "<path d='M0 0' fill='blue'/>", "<path d=\"M0 0\" fill=\"blue\" stroke=\"#00f\"/>"},
        {"var() in an attribute is expanded", ":root { --c: green }", "<rect fill='var(--c)'/>",
         "<rect fill=\"green\"/>"},
        {"the six properties in their order",
         "rect { fill-rule: evenodd; stroke-width: 2; "
         "stroke-opacity: .5; fill-opacity: .25 }",
         "<rect/>",
         "<rect stroke-width=\"2\" fill-opacity=\".25\" stroke-opacity=\".5\" "
         "fill-rule=\"evenodd\"/>"},
        {"text with < and & is escaped", "", "<text>a &lt; b &amp; c \"q\"</text>",
         "<text>a &lt; b &amp; c &quot;q&quot;</text>"},
        {"tag names come out in lower case", "",
         "<linearGradient id='g'><stop offset='1'/></linearGradient>",
         "<lineargradient id=\"g\"><stop offset=\"1\"/></lineargradient>"},
        {"style and script elements add nothing", "",
         "<style>rect{}</style><rect/><script>x</script><!-- c -->", "<rect/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The CSS goes in a style element outside the svg, as a page's own sheet would, so it can
        // reach the output only through the computed properties.
        TPage page("<style>" + c.css + "</style><svg id=s>" + c.content + "</svg>");
        // The result has no xmlns: adding the namespace is a separate step on the finished text,
        // covered by the next test.
        EXPECT_EQ(page.svg().SerializeNode(&page.svg()),
                  "<svg id=\"s\">" + c.serialised + "</svg>");
    }
}

// The function edits the text in place, putting the declaration right after the tag name and ahead
// of the other attributes. Text that already contains xmlns, even as a value, stays as it is, and
// so does a bare <svg/>.
TEST(GlimraElSvgTest, InsertsTheNamespaceOnlyWhenXmlnsIsAbsent) {
    struct TCase {
        std::string in, out;
    } cases[] = {
        {"<svg id=\"s\"/>", "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"s\"/>"},
        {"<svg a=\"xmlns\"/>", "<svg a=\"xmlns\"/>"},
        {"<svg xmlns=\"urn:x\"/>", "<svg xmlns=\"urn:x\"/>"},
        {"<svg/>", "<svg/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        Glimra::ElSvg::InsertNamespace(text);
        EXPECT_EQ(text, c.out);
    }
    // The apostrophe is kept because values are written in double quotes. The last two bytes form
    // one UTF-8 character and must pass through unchanged.
    EXPECT_EQ(Glimra::ElSvg::XmlEscape("'\"&<>\xC3\xA9"), "'&quot;&amp;&lt;&gt;\xC3\xA9");
}

// Asking for the size is what loads the image: the renderer is created on the first call and kept
// for later ones.
TEST(GlimraElSvgTest, LoadsOnceAndReportsTheIntrinsicSize) {
    TPage page("<svg id=s width='40' height='30'><rect width='5' height='5'/></svg>");
    TGlimraSize size;
    page.svg().GetContentSize(size, 1000);
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 30);
    ASSERT_NE(page.svg().Renderer, nullptr);
    // Remembers the address, since a second load would replace the renderer while giving the same
    // size.
    const TGlimraSvgRendererBase* first = page.svg().Renderer.get();
    page.svg().GetContentSize(size, 10);
    EXPECT_EQ(page.svg().Renderer.get(), first);

    // Without a native container nothing loads and the size is 0 x 0.
    TGlimraFakeContainer fake;
    auto document =
        TGlimraDocument::CreateFromString("<svg id=s width='40' height='30'/>", &fake, "", "");
    auto* bare = dynamic_cast<TGlimraElSvg*>(document->GetElementById("s"));
    ASSERT_NE(bare, nullptr);
    // The size variable still holds the numbers from the calls above, so the zeros prove that the
    // function writes them even when nothing loads.
    bare->GetContentSize(size, 1000);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(bare->Renderer, nullptr);
}

TEST(GlimraElSvgTest, DrawsIntoItsBoxWithTheElementsColour) {
    TPage page("<div style='color: #00f'><svg id=s viewBox='0 0 10 10'><rect width='10' "
               "height='10' fill='currentColor'/><text y='5'>a &lt; b</text></svg></div>");
    const std::vector<std::string> calls = page.draw();
    // The box is as large as the viewBox, so the move to (5, 6) comes without scaling.
    EXPECT_TRUE(contains(calls, "MultiplyTransform 1 0 0 1 5 6"));
    // currentColor resolves to the blue that the svg inherits from the div around it.
    EXPECT_TRUE(contains(calls, "FillPath #0000FFFF 0"));
    // The text has no fill of its own and is drawn black, not in the element's colour. The &lt; is
    // escaped when the subtree is written and decoded on loading, so the canvas sees a plain <.
    // The arguments in between are not compared.
    bool text = false;
    for (const std::string& call : calls)
        text |= call.starts_with("FillText a < b ") && call.ends_with(" #000000FF 0 5");
    EXPECT_TRUE(text);
}

TEST(GlimraElSvgTest, AnAnimatedSvgWithoutAnOwnerIsDrawnAtTimeZero) {
    TPage page("<svg id=s viewBox='0 0 10 10'><rect width='2' height='10'><animate "
               "attributeName='width' from='2' to='8' begin='0s' dur='1s' "
               "fill='freeze'/></rect></svg>");
    const std::vector<std::string> calls = page.draw();
    EXPECT_EQ(page.svg().AnimationCursor, nullptr);
    ASSERT_NE(page.svg().Renderer, nullptr);
    EXPECT_TRUE(page.svg().Renderer->HasAnimations());
    // The top edge ends at x = 2, the animation's start value; the frozen end would give 8.
    EXPECT_TRUE(contains(calls, "LineTo 2 0"));
}

TEST(GlimraElSvgTest, NothingIsDrawnOutsideTheClipOrForAnEmptyBox) {
    TPage page("<svg id=s viewBox='0 0 10 10'><rect width='10' height='10'/></svg>");
    TGlimraRenderBlock item(&page.svg());
    item.Pos = TGlimraPosition::Create(5, 6, 10, 10);
    const TGlimraPosition away = TGlimraPosition::Create(100, 100, 10, 10);
    // Clears before both draws; the first must leave no fill behind, so the second check can use
    // the same list.
    page.canvas.Calls().clear();
    page.svg().Draw(0, 0, 0, &away, &item);
    EXPECT_FALSE(contains(page.canvas.Calls(), "FillPath #000000FF 0"));
    // The height is still 10, so one side rounding to 0 is enough to skip drawing.
    item.Pos = TGlimraPosition::Create(5, 6, 0.2f, 10); // rounds to no width
    page.svg().Draw(0, 0, 0, nullptr, &item);
    EXPECT_FALSE(contains(page.canvas.Calls(), "FillPath #000000FF 0"));
}

TEST(GlimraElSvgTest, APageDrawsItsInlineSvgInTheLaidOutBox) {
    TPage page("<body style='margin:0'><div style='height:7px'></div><svg id=s "
               "style='display:block;width:20px;height:10px' viewBox='0 0 10 10'><rect "
               "width='10' height='10' fill='#0c0'/></svg></body>");
    page.document->Render(800);
    page.canvas.Calls().clear();
    page.document->Draw(0, 0, 0, TGlimraPosition::Create(0, 0, 800, 600));
    const std::vector<std::string>& calls = page.canvas.Calls();
    // The div above is 7px high, so the svg's box starts at y = 7.
    EXPECT_TRUE(contains(calls, "MultiplyTransform 1 0 0 1 0 7"));
    // The scale is the smaller of 20 / 10 and 10 / 10, so 1, and half of the 10 px left over goes
    // on either side.
    EXPECT_TRUE(contains(calls, "MultiplyTransform 1 0 0 1 5 0")); // centred: 10 x 10 in 20 x 10
    EXPECT_TRUE(contains(calls, "FillPath #00CC00FF 0"));
}

// When CSS fixes one side, the other follows the ratio: 80 * 30 / 40 = 60 and 15 * 40 / 30 = 20.
// The limits work the same way, so max-width 20 also lowers the height to 15. With both sides
// given the ratio is ignored, giving 7 x 9.
TEST(GlimraElSvgTest, LaysOutAsAReplacedElement) {
    struct TCase {
        const char* name;
        std::string svg;
        float width, height;
    } cases[] = {
        {"the intrinsic size", "<svg id=s width='40' height='30'/>", 40, 30},
        {"a width keeps the ratio", "<svg id=s width='40' height='30' style='width:80px'/>", 80,
         60},
        {"a height keeps the ratio", "<svg id=s width='40' height='30' style='height:15px'/>",
         20, 15},
        {"the viewBox gives the ratio",
         "<svg id=s viewBox='0 0 100 50' width='100' height='50' style='width:200px'/>", 200,
         100},
        {"max-width scales it down", "<svg id=s width='40' height='30' style='max-width:20px'/>",
         20, 15},
        {"min-height scales it up", "<svg id=s width='40' height='30' style='min-height:60px'/>",
         80, 60},
        {"both CSS sizes", "<svg id=s width='40' height='30' style='width:7px;height:9px'/>", 7,
         9},
        {"a block svg is not stretched",
         "<svg id=s width='40' height='30' style='display:block'/>", 40, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPage page("<body style='margin:0'>" + c.svg + "</body>");
        page.document->Render(800);
        const TGlimraRenderItem* box = page.svg().FirstRenderItem();
        // The cast of a null pointer is null as well, so this catches a missing box along with one
        // of the wrong class.
        ASSERT_NE(dynamic_cast<const TGlimraRenderImage*>(box), nullptr);
        EXPECT_FLOAT_EQ(box->Pos.width, c.width);
        EXPECT_FLOAT_EQ(box->Pos.height, c.height);
    }
}

TEST(GlimraElSvgTest, ViewBoxAloneSetsTheIntrinsicRatio) {
    TPage page("<body style='margin:0'><svg id=s viewBox='0 0 100 50' "
               "style='width:300px'/></body>");
    page.document->Render(800);
    TGlimraSize size;
    page.svg().GetContentSize(size, 800);
    // Guards the division by the width below.
    ASSERT_GT(size.width, 0);
    const TGlimraRenderItem* box = page.svg().FirstRenderItem();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Pos.width, 300);
    // Ties layout to the intrinsic size: the viewBox ratio is 50 / 100, so a 300px width gives a
    // height of 150.
    EXPECT_FLOAT_EQ(box->Pos.height, 300 * size.height / size.width);
    EXPECT_FLOAT_EQ(size.height / size.width, 0.5f);
}
