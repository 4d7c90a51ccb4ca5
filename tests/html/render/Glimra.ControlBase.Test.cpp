// The engine controls' base offscreen: inherited colours, shared and own backends, DPI scale and
// exceptions stopped at the paint event.
#include "Glimra.ControlBase.h"

#include "CanvasQtTestSupport.h"
#include "Exception.h"
#include "GUI.Platform.Qt.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <memory>
#include <string>

using GUI::Platform::Qt::clDefault;
using GUI::Platform::Qt::clNone;

namespace {

// Fills itself with its paint colour through its backend.
class TSolidControl : public TGlimraControlBase {
public:
    using TGlimraControlBase::TGlimraControlBase;
    // Runs the whole frame itself: size the target, begin, fill, end. The target size is in device
    // pixels while FillRect takes scaled units, hence the division: 30 px at scale 2 are filled as
    // 15 units.
    void PaintCanvas() override {
        const float scale = GetScale();
        Canvas()->SetTargetSize(width(), height(), scale);
        Canvas()->BeginDraw(GetCanvasHandle());
        TGlimraWebColor color;
        GetPaintColor(color);
        Canvas()->FillRect(0, 0, width() / scale, height() / scale, color);
        Canvas()->EndDraw();
        // Thrown after EndDraw, so the frame is closed and the fill has already landed when the
        // exception leaves; the last test checks both the report and the colour.
        if (!Failure.empty())
            throw Exception(Failure);
    }
    // While this is empty, painting succeeds; any other text becomes the message of the exception.
    std::string Failure;
};

// A TColor keeps red in its lowest byte, so the digits read blue, green, red: 0x000000FF gives
// "0000FF".
std::string hex(TColor rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(rgb));
    return text;
}

// Packs the palette's window colour in TColor order, so that it compares directly with
// ResolvedColor.
TColor formColor(const QWidget& widget) {
    const QColor window = widget.palette().color(QPalette::Active, QPalette::Window);
    return window.red() | (window.green() << 8) | (window.blue() << 16);
}

} // namespace

TEST(GlimraControlBaseGui, ColoursComeFromParentsThroughDefaults) {
    CanvasQtTest::EnsureApplication();
    QWidget form;
    // A plain QWidget passes its colour on as a dynamic property. 0x00332211 is red 0x11, green
    // 0x22, blue 0x33, which is why the web colour below reads "112233FF".
    form.setProperty("Color", 0x00332211);
    auto* panel = new TSolidControl(&form); // owned by the form
    // With clNone the panel contributes nothing, so the child's lookup goes on to the form.
    panel->SetColor(clNone);
    auto* child = new TSolidControl(panel);
    auto* own = new TSolidControl(panel);
    own->SetColor(0x000000FF);
    EXPECT_EQ(hex(child->ResolvedColor()), "332211");
    TGlimraWebColor color;
    child->GetBackgroundColor(color);
    EXPECT_EQ(TGlimraWebColor::ToHex(color), "112233FF");

    // The child stores no colour of its own and resolves to the new one; the explicitly coloured
    // sibling keeps its red.
    panel->SetColor(0x00654321);
    EXPECT_EQ(hex(child->ResolvedColor()), "654321");
    EXPECT_EQ(hex(own->ResolvedColor()), "0000FF");

    QWidget bare;
    // Its parent has no "Color" property, so the lookup ends at the palette.
    TSolidControl orphan(&bare);
    EXPECT_EQ(orphan.Color(), clDefault);
    EXPECT_EQ(hex(orphan.ResolvedColor()), hex(formColor(orphan)));
}

TEST(GlimraControlBaseGui, DefaultChildrenPaintInTheirParentsNewColour) {
    CanvasQtTest::EnsureApplication();
    QWidget form;
    form.resize(60, 40);
    auto* panel = new TSolidControl(&form);
    panel->setGeometry(0, 0, 60, 40);
    panel->SetColor(0x000000FF);
    auto* child = new TSolidControl(panel);
    child->setGeometry(10, 10, 20, 20);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The coordinates are the child's own, as grab renders just that widget. The red is the
    // panel's 0x000000FF.
    EXPECT_EQ(CanvasQtTest::PixelText(child->grab().toImage(), 5, 5), "#FF0000FF");
    panel->SetColor(0x00FF0000);
    EXPECT_EQ(CanvasQtTest::PixelText(child->grab().toImage(), 5, 5), "#0000FFFF");
}

TEST(GlimraControlBaseGui, SharedBackendOutlivesItsControls) {
    CanvasQtTest::EnsureApplication();
    QWidget form;
    // Held by pointer so that it can be destroyed halfway through, while the form and the second
    // control live on.
    auto first = std::make_unique<TSolidControl>(&form);
    TSolidControl second(&form);
    EXPECT_TRUE(first->OwnsCanvas());
    EXPECT_NE(dynamic_cast<TGlimraQtCanvas*>(first->Canvas()), nullptr);
    EXPECT_NE(first->Canvas(), second.Canvas());
    first->SetSharedCanvas(true);
    TGlimraCanvas* shared = first->Canvas();
    // Asking for the shared backend twice must change nothing.
    first->SetSharedCanvas(true);
    EXPECT_EQ(first->Canvas(), shared);
    EXPECT_EQ(shared, Glimra::Engine::SharedCanvas());
    EXPECT_FALSE(first->OwnsCanvas());
    second.SetSharedCanvas(true);
    EXPECT_EQ(second.Canvas(), shared);
    // The second control paints through the shared backend after this, which would fail if the
    // first one had freed it.
    first.reset();
    second.SetColor(0x0000FF00);
    second.resize(8, 8);
    EXPECT_EQ(CanvasQtTest::PixelText(second.grab().toImage(), 4, 4), "#00FF00FF");
    second.SetSharedCanvas(false);
    EXPECT_TRUE(second.OwnsCanvas());
    EXPECT_NE(second.Canvas(), shared);
    EXPECT_EQ(Glimra::Engine::SharedCanvas(), shared);
    // Read before the backend is freed. Ids are compared because a new object could be given the
    // old address.
    const int32_t sharedId = shared->Id;
    // Neither control uses the shared backend by now: the first is gone and the second has its own
    // again.
    Glimra::Engine::FreeSharedCanvas();
    EXPECT_NE(Glimra::Engine::SharedCanvas()->Id, sharedId);
}

TEST(GlimraControlBaseGui, ScaleIsTheWindowsPixelsPerInch) {
    CanvasQtTest::EnsureApplication();
    QWidget form;
    TSolidControl control(&form);
    // 144 / 96 = 1.5.
    Glimra::ControlBase::SetPixelsPerInch(&form, 144);
    EXPECT_EQ(control.GetScale(), 1.5f);
    // Zero takes the set value away again, and the window's logical DPI counts.
    Glimra::ControlBase::SetPixelsPerInch(&form, 0);
    EXPECT_EQ(control.GetScale(), form.logicalDpiX() / 96.0f);
    // Without a parent or a set value the primary screen decides.
    TSolidControl alone;
    EXPECT_EQ(alone.GetScale(),
              float(QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96));
}

TEST(GlimraControlBaseGui, PaintsAtTheScaleAndStopsExceptions) {
    CanvasQtTest::EnsureApplication();
    QWidget form;
    form.resize(30, 30);
    Glimra::ControlBase::SetPixelsPerInch(&form, 192);
    auto* control = new TSolidControl(&form);
    control->setGeometry(0, 0, 30, 30);
    control->SetColor(0x00FF0000);
    std::string reported;
    // The hook holds a reference to a local, so it is taken out again before the test ends.
    GUI::Platform::Qt::SetExceptionHook(
        [&reported](const std::exception& error) { reported = error.what(); });
    control->Failure = "painting failed";
    // The exception is raised inside this call's paint event; the grab must still return an image.
    const QImage image = control->grab().toImage();
    GUI::Platform::Qt::SetExceptionHook(nullptr);
    EXPECT_EQ(reported, "painting failed");
    EXPECT_EQ(CanvasQtTest::PixelText(image, 29, 29), "#0000FFFF"); // 15 CSS px at scale 2
    // Qt does not clear the background under this attribute, so the control has to cover its whole
    // area.
    EXPECT_TRUE(control->testAttribute(Qt::WA_OpaquePaintEvent));
}
