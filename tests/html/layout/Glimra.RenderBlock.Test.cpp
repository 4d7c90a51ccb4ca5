/*
 * Lays out small pages and compares the block boxes with expected sizes and positions. The cases
 * cover sizing and its limits, shrinking to the content, numbering of list items, wrapping of
 * inline runs, floats, marker images and the second layout pass of a clamped block. Pos gives the
 * content box and Border the border box, so the two differ by padding and border. A page is 300 px
 * wide unless a test passes another width, and many of the expected numbers start from that.
 */
#include "Glimra.RenderBlock.h"

#include "LayoutFixture.h"
#include "Glimra.RenderBlockContext.h"
#include "Glimra.Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GlimraRenderBlockTest, SizesFromWidthHeightLimitsAndBoxSizing) {
    struct Case {
        const char* css;
        // These are content sizes. With box-sizing: border-box a limit applies to the border box
        // first: 200 px cut to 150, less 20 px of padding, leaves 130.
        float width, height;
    };
    for (const Case& c : std::vector<Case>{
             {"", 300, 0},
             {"width: 200px; max-width: 150px", 150, 0},
             {"width: 200px; max-width: 150px; padding: 0 10px; box-sizing: border-box", 130, 0},
             {"width: 100px; min-width: 120px; border-left: 10px solid; box-sizing: border-box",
              110, 0},
             {"width: 50px; min-width: 100px; max-width: 80px", 100, 0}, // min wins
             {"max-width: 50%", 150, 0},
             {"width: 50%; margin-left: 10%", 150, 0},
             {"height: 100px; max-height: 40px", 300, 40},
             {"height: 10px; min-height: 30px; max-height: 20px", 300, 30},
             {"height: 60px; padding: 5px; box-sizing: border-box", 290, 50},
             // A percentage height under an auto-height parent keeps the content height.
             {"height: 50%; box-sizing: border-box; padding: 4px", 292, 0},
             {"width: 300px; aspect-ratio: 2", 300, 150},
             {"width: 120px; aspect-ratio: 2; height: 10px", 120, 10},
             {"width: 300px; aspect-ratio: 2; max-height: 100px", 300, 100},
             {"width: min-content", 300, 0}, // acts as auto
             {"width: 1e30px; height: 1e30px", 10000000, 10000000},
         }) {
        // In the aspect-ratio rows the ratio fills in only an auto height: 300 / 2 = 150, while
        // height: 10px stays 10. A max-height of 100 then cuts the 150 without narrowing the
        // width. Huge lengths end at 10,000,000 px.
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=d></div>", std::string("#d { ") + c.css + " }");
        TGlimraRenderItem* box = page.Box("d");
        EXPECT_EQ(box->Pos.width, c.width);
        EXPECT_EQ(box->Pos.height, c.height);
    }
}

TEST(GlimraRenderBlockTest, FitContentShrinksToTheContent) {
    struct Case {
        const char* css;
        // The child is 80 px wide and sets the content width; max-width and min-width then move it
        // to 60 or 100. Padding does not change the number, since Pos leaves it out.
        float width;
    };
    for (const Case& c : std::vector<Case>{{"", 80},
                                           {"max-width: 60px", 60},
                                           {"min-width: 100px", 100},
                                           {"padding: 0 5px", 80}}) {
        SCOPED_TRACE(c.css);
        TLayoutPage page("<!DOCTYPE html><div id=f><div id=c></div></div>",
                         std::string("#c { width: 80px; height: 10px }"
                                     " #f { width: fit-content; ") +
                             c.css + " }");
        EXPECT_EQ(page.Box("f")->Pos.width, c.width);
        EXPECT_EQ(page.Box("f")->Pos.height, 10);
    }
}

TEST(GlimraRenderBlockTest, NumbersListItemsFromStart) {
    struct Case {
        const char* html;
        // An item with another marker style still uses up its number: from start=5 the disc item
        // takes the place of 6, and the next ones are 7 and 8. A start value that is not a whole
        // number, such as x or 3x, counts from 1.
        std::vector<std::string> numbers;
    };
    for (const Case& c : std::vector<Case>{
             {"<ol start=5><li><li class=disc><li><div></div><li></ol>", {"5", "", "7", "8"}},
             {"<ol start=x><li><li></ol>", {"1", "2"}},
             {"<ol start=-2><li><li></ol>", {"-2", "-1"}},
             {"<ol start=3x><li></ol>", {"1"}},
             {"<ol><li class=disc><li></ol>", {"", "2"}},
         }) {
        SCOPED_TRACE(c.html);
        TLayoutPage page(std::string("<!DOCTYPE html>") + c.html,
                         "li { list-style-type: decimal } .disc { list-style-type: disc }");
        std::vector<std::string> numbers;
        // Layout leaves its numbers in the list_index attribute of each li, so the result is read
        // from the elements and not from the boxes.
        for (TGlimraElement* element : page.Tree.All())
            if (element->GetTagName() == "li")
                numbers.push_back(element->GetAttribute("list_index", ""));
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(GlimraRenderBlockTest, EmptyListItemKeepsItsLineHeight) {
    TLayoutPage page("<!DOCTYPE html><ul><li id=a></li></ul>", "li { line-height: 23px }");
    // The item has no text, so one line height is all that can give it these 23 px.
    EXPECT_EQ(page.Box("a")->Pos.height, 23);
}

TEST(GlimraRenderBlockTest, BuildChildrenWrapsInlineRunsBesideBlocks) {
    struct Case {
        // White space between blocks makes no box. A block inside a span splits the span, so a, b
        // and c arrive as an anonymous block, a block and another anonymous block directly under
        // #b.
        const char* html;
        const char* shape; // per child of #b: B block, A anonymous block, F float
    };
    for (const Case& c : std::vector<Case>{
             {"<div id=b> <div></div>\n <div></div> </div>", "BB"},
             {"<div id=b> <div></div>x<div></div></div>", "BAB"},
             {"<div id=b>text<div style='position:absolute'></div></div>", "AB"},
             {"<div id=b><span>a<div>b</div>c</span></div>", "ABA"},
         }) {
        SCOPED_TRACE(c.html);
        TLayoutPage page(std::string("<!DOCTYPE html>") + c.html, "");
        TGlimraRenderItem* box = page.Box("b");
        EXPECT_NE(dynamic_cast<TGlimraRenderBlockContext*>(box), nullptr);
        std::string shape;
        for (const auto& child : box->Children) {
            EXPECT_EQ(child->Parent, box);
            // The questions are asked in this order so that B is left for blocks that are neither
            // floated nor anonymous.
            if (child->Element->IsFloated())
                shape += 'F';
            else if (child->Element->IsAnonymous)
                shape += 'A';
            else if (child->Element->IsBlockLevel())
                shape += 'B';
            else
                shape += '?';
        }
        EXPECT_EQ(shape, c.shape);
    }
    // Only inline content: no block-formatting box.
    TLayoutPage inlineOnly("<!DOCTYPE html><div id=b>a<span>b</span></div>", "");
    EXPECT_EQ(dynamic_cast<TGlimraRenderBlockContext*>(inlineOnly.Box("b")), nullptr);
}

TEST(GlimraRenderBlockTest, FloatsStackAndMoveDownWhenTheyDoNotFit) {
    struct Case {
        const char* id;
        float x, y;
    };
    // The first row is filled to the pixel: 100 for a, 10 + 150 for b and 40 for r make 300, so
    // nothing is left there for d.
    TLayoutPage page("<!DOCTYPE html><div id=c><div id=a></div><div id=b></div><div id=r></div>"
                     "<div id=d></div><div id=e></div></div>",
                     "div div { height: 20px }"
                     " #a { float: left; width: 100px; height: 50px }"
                     " #b { float: left; width: 150px; margin-left: 10px }"
                     " #r { float: right; width: 40px }"
                     " #d { float: left; width: 100px }"
                     " #e { float: right; width: 50px; clear: left }");
    // At y = 20 both b and r have ended, but a reaches down to 50, which puts d at x = 100. e has
    // to clear the left floats, and the lowest of them, a, ends at 50.
    for (const Case& c : std::vector<Case>{{"a", 0, 0},
                                           {"b", 110, 0},
                                           {"r", 260, 0},
                                           {"d", 100, 20}, // beside a, below b
                                           {"e", 250, 50}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(page.Border(c.id).x, c.x);
        EXPECT_EQ(page.Border(c.id).y, c.y);
    }
    EXPECT_EQ(page.Box("c")->Pos.height, 0); // floats do not give a block height
}

TEST(GlimraRenderBlockTest, AutoWidthFloatShrinksToItsContent) {
    TLayoutPage page("<!DOCTYPE html><div id=f><div id=c></div></div>",
                     "#f { float: left; padding: 0 5px } #c { width: 70px; height: 10px }");
    EXPECT_EQ(page.Box("f")->Pos.width, 70);
    // The content width of 70 plus 5 px of padding on either side.
    EXPECT_EQ(page.Border("f").width, 80);
}

namespace {

// Reports every image as 40 x 40 px.
class TImageSizeContainer : public TGlimraFakeContainer {
public:
    void GetImageSize(const std::string& url, const std::string&, TGlimraSize& size) override {
        Asked.push_back(url);
        size = {40, 40};
    }
    std::vector<std::string> Asked;
};

} // namespace

TEST(GlimraRenderBlockTest, ListStyleImageRaisesTheItemPastItsClamps) {
    struct Case {
        const char* style;
        // The 40 px image is a lower bound that is applied after height and max-height: a limit of
        // 10 still gives 40, and 55 stays as it is. It counts only for boxes displayed as list
        // items.
        float height;
    };
    const Case cases[] = {
        {"list-style-image:url(m.png); max-height:10px", 40},
        {"list-style-image:url(m.png); height:55px", 55},
        {"list-style-image:none; height:5px", 5},
        {"display:block; list-style-image:url(m.png); height:5px", 5}, // not a list item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The document keeps working with the container through the pointer it gets. Declared
        // first, the container is destroyed last and outlives the document.
        TImageSizeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><body style='margin:0'><ul style='margin:0'><li id=i "
                        "style='") +
                c.style + "'></li></ul>",
            &container, "", "");
        document->Render(300);
        const TGlimraRenderItem* item = document->GetElementById("i")->FirstRenderItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Pos.height, c.height);
    }
}

TEST(GlimraRenderBlockTest, ClampedBlockStopsItsFirstPassAtTheWidthItKeeps) {
    // #c lays its content out at 400 px, keeps min(content width, 100 px), and lays it out
    // again at 100 px: past #w nothing of the first pass is kept.
    struct TCase {
        const char* Name;
        const char* MaxWidth;
        // How often #later is laid out. With a length the first pass ends once #w has gone past
        // 100 px, so #later sees only the second pass; with a percentage it takes part in both.
        int32_t LaterLayouts;
    } cases[] = {{"a length", "100px", 1}, {"a percentage", "25%", 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayoutPage page("<!DOCTYPE html><div id=c><div id=n></div><div id=w></div>"
                         "<div id=later><div id=inner></div></div></div>",
                         std::string("#c { max-width: ") + c.MaxWidth +
                             " } #n { width: 50px; height: 5px } #w { width: 200px; height: "
                             "5px } #inner { height: 7px; margin-bottom: 20px }",
                         400);
        // #w is the box that exceeds the limit, so the first pass still has to lay it out before
        // it can stop.
        EXPECT_EQ(page.Box("w")->LayoutCount(), 2);
        EXPECT_EQ(page.Box("later")->LayoutCount(), c.LaterLayouts);
        const TGlimraPosition box = page.Border("c"), later = page.Border("later");
        EXPECT_EQ(box.width, 100);
        // 5 px each for #n and #w and 7 px for #inner. The 20 px margin of #inner is not part of
        // it, as it collapses out through the bottom.
        EXPECT_EQ(box.height, 17);
        EXPECT_EQ(later.y, 10);
        EXPECT_EQ(later.width, 100);
        // The last child's bottom margin has left through #c's bottom.
        EXPECT_EQ(page.Box("later")->Margins().bottom, 0);
    }
}
