// The drawing facade and canvas factory as the tree control relies on them.
#include "Arborix.Core.h"
#include "Glimra.DrawingCanvas.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the backend's canvas.
class TTestCanvas : public TGlimraCanvas {};
} // namespace

TEST(GlimraDrawingCanvasTest, FacadeStartsWithTheListedDefaults) {
    TGlimraDrawingCanvas facade;
    EXPECT_TRUE(TGlimraWebColor::Equal(facade.Pen.Color, TGlimraWebColor::Black()));
    EXPECT_EQ(facade.Pen.Width, 1.0f);
    EXPECT_EQ(facade.Pen.Style, 0);
    EXPECT_TRUE(TGlimraWebColor::Equal(facade.Brush.Color, TGlimraWebColor::White()));
    EXPECT_EQ(facade.Font.Family, "sans-serif");
    EXPECT_EQ(facade.Font.Size, 13.0f);
    EXPECT_EQ(facade.TextWidth("Tg"), 0.0f);
    TTestCanvas canvas;
    facade.AttachSized(&canvas, 10, 20, 2.0f);
    facade.Attach(&canvas);
    EXPECT_EQ(facade.Canvas(), &canvas);
    EXPECT_EQ(facade.Width, 0.0f);
    EXPECT_EQ(facade.Scale, 1.0f);
    facade.SetStrokeOnly({1, 2, 3, 4}, 2.5f, 2);
    EXPECT_EQ(facade.Brush.Style, 1);
    EXPECT_EQ(facade.Pen.Style, 2);
    facade.SetFillOnly({9, 9, 9, 255});
    EXPECT_EQ(facade.Brush.Style, 0);
    EXPECT_EQ(facade.Pen.Style, 3);
    facade.SetFont(nullptr, 11.0f, true, {0, 0, 0, 255});
    EXPECT_EQ(facade.Font.Family, "sans-serif");
    EXPECT_EQ(facade.Font.Style, 1);
}

TEST(GlimraDrawingCanvasTest, BitmapDrawsOnceAtATime) {
    TTestCanvas canvas;
    TGlimraBitmap bitmap(&canvas);
    EXPECT_EQ(bitmap.BeginDrawScaled(nullptr, 10, 10, {}, 0.0f), nullptr);
    TGlimraDrawingCanvas* facade = bitmap.BeginDrawScaled(nullptr, 30, 20, {}, 1.0f);
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->Canvas(), &canvas);
    EXPECT_EQ(facade->Width, 30.0f);
    EXPECT_EQ(bitmap.BeginDrawScaled(nullptr, 30, 20, {}, 1.0f), nullptr);
    bitmap.EndDraw();
    EXPECT_EQ(facade->Canvas(), nullptr);
    TGlimraBitmap shared;
    EXPECT_EQ(shared.Canvas(), Glimra::Engine::SharedCanvas());
}

TEST(GlimraDrawingCanvasTest, TreeMeasuresOnTheInstalledBackend) {
    TGlimraCanvas* made = nullptr;
    Glimra::Engine::SetCanvasFactory([&made] {
        auto canvas = std::make_unique<TTestCanvas>();
        made = canvas.get();
        return canvas;
    });
    {
        TBaseArborixTree tree;
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(tree.MeasuringCanvas().Canvas(), made);
    }
    Glimra::Engine::SetCanvasFactory(nullptr);
    auto first = Glimra::Engine::CreateCanvas();
    auto second = Glimra::Engine::CreateCanvas();
    EXPECT_EQ(second->Id(), first->Id() + 1);
}
