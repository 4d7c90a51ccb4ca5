// Form control faces drawn by the document on the Qt canvas (offscreen): the colours land
// where the faces put them.

#include "Glimra.ElInput.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"
#include "Glimra.NativeContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws a page of form controls and probes single pixels of the image. render wraps the given body
// in a style sheet, lays it out at 200 wide, draws it through the fixture's canvas and container
// and returns the image by value, so the document can go when the call ends. The canvas is
// declared before the container, which takes its address.
class GlimraElInputQtGui : public ::testing::Test {
protected:
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    // Renders the page into a 200 x 140 image.
    QImage render(const std::string& body) {
        // Block display and zero margins stack the controls from the top, which the probes' y
        // values rely on: the check box takes rows 0 to 23, the radio button 24 to 47, the range
        // 48 to 63, and the progress bar follows.
        auto document = TGlimraDocument::CreateFromString(
            "<!DOCTYPE html><style>body { margin: 0 } input, progress, meter { display: block; "
            "margin: 0 }</style>" +
                body,
            &container, "", "");
        document->Render(200);
        CanvasQtTest::TFrame frame(canvas, 200, 140);
        document->Draw(0, 0, 0, {0, 0, 200, 140});
        return frame.Finish();
    }

    TGlimraQtCanvas canvas;
    TGlimraNativeContainer container{&canvas};
};

} // namespace

TEST_F(GlimraElInputQtGui, FacesPaintTheirColours) {
    const QImage image = render(
        "<input type=checkbox checked style='width:24px;height:24px'>"
        "<input type=radio checked style='width:24px;height:24px'>"
        "<input type=range value=25 style='width:160px;height:16px'>"
        "<progress value=0.5></progress><meter value=0.9 low=0.2 high=0.8 optimum=0.1></meter>");
    // The range's value of 25 puts its thumb about a quarter along the 160 px, so x 20, 44 and 120
    // fall before, on and after it.
    const struct {
        const char* name;
        int x, y;
        const char* colour;
    } probes[] = {
        {"check box fill", 5, 5, "#0070C9FF"},
        {"check box tick", 13, 11, "#FFFFFFFF"},
        {"outside the check box's rounded outline", 1, 1, "#00000000"},
        {"radio fill", 6, 36, "#0070C9FF"},
        {"radio dot", 12, 36, "#FFFFFFFF"},
        {"range fill left of the thumb", 20, 56, "#0070C9FF"},
        {"range thumb", 44, 56, "#FFFFFFFF"},
        {"range track right of the thumb", 120, 56, "#C8C8C8FF"},
        {"progress bar", 40, 72, "#0070C9FF"},
        {"progress track", 120, 72, "#E6E6E6FF"},
        {"meter bar, red above high with the optimum below low", 100, 88, "#D9534FFF"},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(CanvasQtTest::PixelText(image, probe.x, probe.y), probe.colour);
    }
}
