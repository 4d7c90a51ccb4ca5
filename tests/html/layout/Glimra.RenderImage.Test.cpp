// Replaced sizing of the image box: intrinsic sizes, CSS sizes and the max and min limits in
// their order, and the line height the box leaves on its element.

#include "Glimra.RenderImage.h"

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "InlineFixture.h"
#include "LayoutChromium.h"
#include "PictureContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The container is declared first because the document is built with its address; members are
// destroyed in reverse order, so it also outlives the document.
struct TImagePage {
    TPictureContainer container;
    std::unique_ptr<TGlimraDocument> document;

    // Renders at once, so box() can be called as soon as the page exists; the zero body margin
    // leaves the whole 800 px to the content.
    explicit TImagePage(const std::string& body) {
        document = TGlimraDocument::CreateFromString(
            "<html><body style='margin:0'>" + body + "</body></html>", &container, "", "");
        document->Render(800);
    }
    // The reference points into the page's render tree, so it must not be kept longer than the
    // page. The checks use EXPECT because gtest's ASSERT macros need a function returning void; a
    // failed lookup falls through to kNone.
    const TGlimraRenderItem& box(const char* id = "i") const {
        TGlimraElement* element = document->GetElementById(id);
        EXPECT_NE(element, nullptr);
        const TGlimraRenderItem* item = element ? element->FirstRenderItem() : nullptr;
        EXPECT_NE(item, nullptr);
        // Static, because the caller still holds the reference after this function has returned.
        static const TGlimraRenderImage kNone(nullptr);
        return item ? *item : kNone;
    }
};

} // namespace

// A limit scales the other side only while that side is auto. With max-width 50, 200x100 shrinks
// by 50/200 to a height of 25; with a height of 50 set, max-width 40 gives 40x50 and the ratio is
// lost. A minimum is applied after a maximum: 200 drops to 50, rises to 80, and the height follows
// at 40.
TEST(GlimraRenderImageTest, SizesPicturesByTheReplacedRules) {
    struct TCase {
        const char* name;
        std::string html;
        float width, height;
    } cases[] = {
        {"intrinsic size", "<img id=i src='size:200x100'>", 200, 100},
        {"max-width scales the height", "<img id=i src='size:200x100' style='max-width:50px'>",
         50, 25},
        {"max-height scales the width", "<img id=i src='size:200x100' style='max-height:20px'>",
         40, 20},
        {"width keeps the ratio", "<img id=i src='size:200x100' style='width:100px'>", 100, 50},
        {"height keeps the ratio", "<img id=i src='size:200x100' style='height:30px'>", 60, 30},
        {"width then max-height leaves the width",
         "<img id=i src='size:200x100' style='width:100px; max-height:20px'>", 100, 20},
        {"height then max-width leaves the height",
         "<img id=i src='size:200x100' style='height:50px; max-width:40px'>", 40, 50},
        {"both sizes", "<img id=i src='size:200x100' style='width:30px; height:70px'>", 30, 70},
        {"attributes as sizes", "<img id=i src='size:200x100' width=20 height=10>", 20, 10},
        {"percentage width", "<div style='width:300px'><img id=i src='size:200x100' "
                             "style='width:50%'></div>", 150, 75},
        {"nothing loaded", "<img id=i src='missing'>", 0, 0},
        {"nothing loaded keeps 0 high", "<img id=i src='missing' style='width:100px'>", 100, 0},
        {"percentage height in an auto-height box follows the ratio",
         "<div><img id=i src='size:200x100' style='width:100px; height:50%'></div>", 100, 50},
        {"percentage height in a definite box applies",
         "<div style='height:300px'><img id=i src='size:200x100' "
         "style='width:100px; height:50%'></div>", 100, 150},
        {"min-width keeps the ratio with height auto",
         "<img id=i src='size:200x100' style='min-width:300px'>", 300, 150},
        {"min-width alone with a height", "<img id=i src='size:200x100' "
                                          "style='min-width:300px; height:100px'>", 300, 100},
        {"min-height keeps the ratio with width auto",
         "<img id=i src='size:200x100' style='min-height:200px'>", 400, 200},
        {"a minimum wins over a maximum",
         "<img id=i src='size:200x100' style='max-width:50px; min-width:80px'>", 80, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TImagePage page(c.html);
        const TGlimraRenderItem& box = page.box();
        EXPECT_NEAR(box.Pos.width, c.width, 0.01f);
        EXPECT_NEAR(box.Pos.height, c.height, 0.01f);
    }
}

// With a constraint height of 120 the limit is 60, and the auto width follows the ratio: 200 * 60
// / 100 = 120. With 600 the limit is 300, which a picture 100 high does not reach.
TEST(GlimraRenderImageTest, MaxHeightPercentageResolvesAgainstTheConstraintsOrThePicture) {
    TImagePage page("<img id=i src='size:200x100' style='max-height:50%'>");
    struct TCase {
        float constraintHeight;
        float width, height;
    } cases[] = {
        {0, 100, 50},    // no height to resolve against: half the picture's own
        {120, 120, 60},  // half the constraints' height
        {600, 200, 100}, // a limit above the picture
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.constraintHeight);
        // A second box on the page's element is laid out by hand, since each case needs its own
        // constraint height.
        TGlimraRenderImage box(page.box().Element);
        TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
        // 300 is wider than the picture's 200, so only the height limit can change the result.
        constraints.Width = {300, 0};
        constraints.Height = {c.constraintHeight, 2};
        EXPECT_FLOAT_EQ(box.Layout(0, 0, constraints, nullptr, false), c.width);
        EXPECT_FLOAT_EQ(box.Pos.width, c.width);
        EXPECT_FLOAT_EQ(box.Pos.height, c.height);
    }
}

// Pos holds the content box alone, with padding, border and margin outside it. The 10% margin is
// taken from the div's 400, hence 40 a side, and not from the picture's 100. The outer width is
// 190.
TEST(GlimraRenderImageTest, EdgesSurroundTheContentBox) {
    TImagePage page("<div style='width:400px'><img id=i src='size:200x100' style='width:100px; "
                    "padding:3px; border:2px solid; margin:4px 10%'></div>");
    const TGlimraRenderItem& box = page.box();
    EXPECT_FLOAT_EQ(box.Pos.width, 100);
    EXPECT_FLOAT_EQ(box.Pos.height, 50);
    EXPECT_FLOAT_EQ(box.Margins().left, 40);
    EXPECT_FLOAT_EQ(box.OuterWidth(), 100 + 2 * (3 + 2 + 40));
}

TEST(GlimraRenderImageTest, LineHeightIsTheUsedOuterHeight) {
    // A picture scaled down by CSS does not keep its line as tall as the file.
    TImagePage page("<div id=d><img id=i src='size:200x100' style='max-width:50px; "
                    "padding:2px; margin:1px'></div>");
    // The limit of 50 makes the picture 25 high; padding and margin then count at both top and
    // bottom.
    EXPECT_FLOAT_EQ(page.box().Element->Css().usedLineHeight, 25 + 4 + 2);
    const TGlimraRenderItem& line = page.box("d");
    // The picture sits on the baseline, so the line can reach below it by the font's descent; the
    // tolerance leaves room for that.
    EXPECT_NEAR(line.Pos.height, 31, 6) << "the line holds the scaled picture";
    EXPECT_LT(line.Pos.height, 60);
}

TEST(GlimraRenderImageTest, CloneIsAnEmptyImageBox) {
    TImagePage page("<img id=i src='size:20x10'>");
    std::unique_ptr<TGlimraRenderItem> clone = page.box().CloneForElement();
    // The cast gives null for a box of another type and for a null clone alike, and ASSERT stops
    // before the clone is dereferenced.
    ASSERT_NE(dynamic_cast<TGlimraRenderImage*>(clone.get()), nullptr);
    EXPECT_EQ(clone->Element, page.box().Element);
    EXPECT_TRUE(clone->Children.empty());
}

TEST(GlimraRenderImageChromiumTest, DataPngPagesMatchChromium) {
    LayoutChromium::CompareWithChromium<TPictureContainer>("image.fixtures",
                                                           "image-chromium.txt");
}

TEST(GlimraRenderImageChromiumTest, PicturesAmongTextMatchChromium) {
    // The square test font on both sides; a picture scaled by CSS keeps its line no taller
    // than the scaled picture.
    LayoutChromium::CompareWithChromium<TPictureContainerOf<TSquareFontContainer>>(
        "image-inline.fixtures", "image-inline-chromium.txt");
}
