// The form control box: the control's intrinsic size unless the constraints fix a width or a
// height, box-sizing taken off a fixed height, and no child boxes.

#include "Glimra.RenderInput.h"

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <string>

// Each row of the case table is put into a 100 px wide div, rendered, and the element with id x is
// looked up to read the box it was given. The position, width and height are compared as
// content-box values, while OuterWidth adds padding, borders and margins. The second test renders
// hidden controls and expects no box at all.
TEST(GlimraRenderInputTest, ControlsKeepTheirIntrinsicSizeUnlessGivenOne) {
    // The fake container's fonts make the button's line 15.6 px high (1.2 x its 13 px font)
    // and "Go" 20 px wide (two bytes of its 10 px ch width).
    struct Case {
        const char* name;
        const char* control;
        // x is the left edge of the content, so it equals the left margin, border and padding
        // together, because the body has no margin.
        float x, width, height, outerWidth;
    };
    // In the second case 200 px less 2 x 4 of padding and 2 x 1 of border leaves 190. In the
    // border-box button 30 less 8 and 2 leaves 20.
    const Case cases[] = {
        {"a check box without a size: 16 x 16 inside its padding and borders",
         "<input type=checkbox id=x style='padding:3px;border:2px solid'>", 5, 16, 16, 26},
        {"a fixed border-box width is net of padding and borders",
         "<input type=checkbox id=x style='width:200px;padding:2px 4px;border:1px solid'>", 5,
         190, 16, 200},
        {"a fixed content-box width is the content width",
         "<input type=checkbox id=x style='box-sizing:content-box;width:50px;padding:2px'>", 2,
         50, 16, 54},
        {"a border-box height loses the vertical padding and borders",
         "<button id=x style='height:30px;padding:4px 0;border:1px solid'>Go</button>", 1, 20,
         20, 22},
        {"a content-box height is the content height",
         "<button id=x style='box-sizing:content-box;height:30px;padding:4px 0;"
         "border:1px solid'>Go</button>",
         1, 20, 30, 22},
        {"a percentage of an indefinite height keeps the intrinsic height",
         "<button id=x style='height:50%;padding:0'>Go</button>", 0, 20, 15.6f, 20},
        {"min-width does not act on a control without a width",
         "<input type=radio id=x style='min-width:40px;max-width:4px;padding:0'>", 0, 16, 16, 16},
        {"a range in a narrow container keeps its 160 px",
         "<input type=range id=x style='padding:0'>", 0, 160, 16, 160},
        {"a range with a width takes it", "<input type=range id=x style='width:60px'>", 0, 60,
         16, 60},
        {"a progress bar: 160 x 16 plus its borders",
         "<progress id=x style='border:2px solid'></progress>", 2, 160, 16, 164},
        {"margins are outside", "<input type=radio id=x style='margin:0 7px 0 3px'>", 3, 16, 16,
         26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlimraFakeContainer container;
        auto document = TGlimraDocument::CreateFromString(
            std::string("<!DOCTYPE html><body style='margin:0'><div style='width:100px'>") +
                c.control + "</div>",
            &container, "", "");
        document->Render(800);
        TGlimraElement* element = document->GetElementById("x");
        ASSERT_NE(element, nullptr);
        // The cast also gives null when the element has no render item, so the assertion below
        // covers both a missing box and a box of another type.
        auto* box = dynamic_cast<TGlimraRenderInput*>(element->FirstRenderItem());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Children.empty());
        EXPECT_FLOAT_EQ(box->Pos.x, c.x);
        EXPECT_FLOAT_EQ(box->Pos.width, c.width);
        EXPECT_FLOAT_EQ(box->Pos.height, c.height);
        EXPECT_FLOAT_EQ(box->OuterWidth(), c.outerWidth);
        // A clone has to keep the derived type and point at the same element, or a copied control
        // would be laid out as some other box.
        auto clone = box->CloneForElement();
        EXPECT_NE(dynamic_cast<TGlimraRenderInput*>(clone.get()), nullptr);
        EXPECT_EQ(clone->Element, element);
    }
}

TEST(GlimraRenderInputTest, AHiddenControlMakesNoBox) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(
        "<!DOCTYPE html><input type=checkbox id=x style='display:none'><button id=y "
        "style='display:none'>a</button>",
        &container, "", "");
    // Both controls would have an intrinsic size if shown, so a null first render item can only
    // come from display:none.
    document->Render(800);
    EXPECT_EQ(document->GetElementById("x")->FirstRenderItem(), nullptr);
    EXPECT_EQ(document->GetElementById("y")->FirstRenderItem(), nullptr);
}
