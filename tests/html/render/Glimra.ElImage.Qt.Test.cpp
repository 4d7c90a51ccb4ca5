// A page's img element through the native container on the Qt canvas, offscreen: the data: PNG
// is decoded, sized by the replaced rules and stretched over the laid-out content box.

#include "Glimra.ElImage.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"
#include "Glimra.NativeContainer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Two pixels: red, then green.
const char* const kRedGreen = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOj"
                              "dAAAAD0lEQVR42mP4z8DA8J8BAAf/Af+4BDXgAAAAAElFTkSuQmCC";

class GlimraElImageQtGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }
    // Built with the fixture, before SetUp creates the application.
    TGlimraQtCanvas canvas;
};

TEST_F(GlimraElImageQtGui, ADataPngIsDecodedSizedAndDrawn) {
    // The document is given the container's address; as the later local it is destroyed first.
    TGlimraNativeContainer container(&canvas);
    auto document = TGlimraDocument::CreateFromString(
        std::string("<body style='margin:0'><img id=i style='display:block; width:40px; "
                    "border:2px solid #00f' src='") +
            kRedGreen + "'></body>",
        &container, "", "");
    // Layout has to come before the box is read and before Draw.
    document->Render(100);
    const TGlimraRenderItem* box = document->GetElementById("i")->FirstRenderItem();
    ASSERT_NE(box, nullptr);
    // Pos is the content box: the 2 px borders are not part of the 40.
    EXPECT_FLOAT_EQ(box->Pos.width, 40);
    EXPECT_FLOAT_EQ(box->Pos.height, 20); // the 2 x 1 picture's ratio

    CanvasQtTest::TFrame frame(canvas, 100, 40);
    document->Draw(0, 0, 0, {0, 0, 100, 40});
    const QImage& image = frame.Finish();
    // The content spans x 2 to 42, so the two colours meet at 22. The probes at 6 and 38 stay
    // clear of the blended middle.
    EXPECT_EQ(CanvasQtTest::PixelText(image, 1, 10), "#0000FFFF");  // the border
    EXPECT_EQ(CanvasQtTest::PixelText(image, 6, 10), "#FF0000FF");  // left half: red
    EXPECT_EQ(CanvasQtTest::PixelText(image, 38, 10), "#00FF00FF"); // right half: green
    // A pixel's text is "#RRGGBBAA", so the characters from index 7 on are the alpha.
    EXPECT_EQ(CanvasQtTest::PixelText(image, 60, 10).substr(7), "00"); // nothing beside it
}

TEST_F(GlimraElImageQtGui, AltTextIsDrawnWhileThePictureIsMissing) {
    TGlimraNativeContainer container(&canvas);
    auto document = TGlimraDocument::CreateFromString(
        "<body style='margin:0'><img id=i src='missing.png' alt='Mm' "
        "style='display:block; color:#000; font-size:20px'></body>",
        &container, "", "");
    document->Render(100);
    const TGlimraRenderItem* box = document->GetElementById("i")->FirstRenderItem();
    ASSERT_NE(box, nullptr);
    // Lower bounds instead of exact sizes, since the text's extent depends on the font in use.
    EXPECT_GT(box->Pos.width, 10);
    EXPECT_GT(box->Pos.height, 15);
    CanvasQtTest::TFrame frame(canvas, 100, 40);
    document->Draw(0, 0, 0, {0, 0, 100, 40});
    const QImage& image = frame.Finish();
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            inked += CanvasQtTest::Pixel(image, x, y).alpha() > 128;
    EXPECT_GT(inked, 20) << "the alternative text is drawn";
    // Starts past the box's last, perhaps partly covered column: a width of 33.6 gives column 34.
    // An alpha up to 7 is tolerated.
    for (int y = 0; y < 40; ++y)
        for (int x = int(box->Pos.width) + 1; x < 100; ++x)
            ASSERT_LT(CanvasQtTest::Pixel(image, x, y).alpha(), 8) << "clipped to the box";
}

} // namespace
