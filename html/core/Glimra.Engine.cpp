/*
 * Hands out canvases and runs the engine's one-time binding. CreateCanvas asks the factory shared
 * by the whole process and falls back to a canvas whose drawing calls are empty, so callers need
 * no null test. SharedCanvas keeps one such canvas per thread, and a thread that already has one
 * keeps it when the factory changes, until FreeSharedCanvas. The factory is read without a lock,
 * so it must be installed before other threads create canvases.
 */
#include "Glimra.Engine.h"

#include "Glimra.ElBeforeAfter.h"
#include "Glimra.Element.h"
#include "Glimra.RenderGrid.h"

#include <cmath>
#include <mutex>

namespace {
// Draws and measures nothing: what callers get while no backend is installed.
class TNeutralCanvas final : public TGlimraCanvas {
public:
    // Called here because a virtual call made from the base destructor would no longer reach this
    // class's overrides.
    ~TNeutralCanvas() override { releaseFonts(); }
    float MeasureText(const std::string&, uint64_t) override { return 0; }
    void DeleteFont(uint64_t) override {}
    void BeginDraw(TGlimraDeviceContext*) override {}
    void EndDraw() override {}
    void SaveState() override {}
    void RestoreState() override {}
    void PushClipRect(const TGlimraPosition&, const TGlimraBorderRadii&) override {}
    void FillRect(float, float, float, float, const TGlimraWebColor&) override {}
    void FillRoundedRect(float, float, float, float, const TGlimraBorderRadii&,
                         const TGlimraWebColor&) override {}
    void FillLinearGradient(float, float, float, float, const TGlimraBorderRadii&,
                            const TGlimraLinearGradientLayer&) override {}
    void FillRadialGradient(float, float, float, float, const TGlimraBorderRadii&,
                            const TGlimraRadialGradientLayer&) override {}
    void FillConicGradient(float, float, float, float, const TGlimraBorderRadii&,
                           const TGlimraConicGradientLayer&) override {}
    void DrawBorders(const TGlimraBorders&, const TGlimraPosition&, bool) override {}
    uint64_t CreateFont(const TGlimraFontDescription&, TGlimraFontMetrics& metrics) override {
        // Reset so that the caller reads zeros instead of values left from an earlier font.
        metrics = {};
        return 0;
    }
    void DrawText(const std::string&, uint64_t, const TGlimraWebColor&, float, float, float,
                  float) override {}
    // Real arithmetic, unlike the other calls: 96 px to 72 points, with the fraction cut off, so
    // 12 points give 16 and 10 points give 13 (from 13.33).
    float PtToPx(float points) override { return std::trunc(points * 96 / 72); }
    TGlimraImage* LoadImage(const std::string&) override { return nullptr; }
    TGlimraImage* CreateImageFromPixels(int32_t, int32_t, const uint8_t*, int32_t) override {
        return nullptr;
    }
    void FreeImage(TGlimraImage*) override {}
    void GetImageSize(TGlimraImage*, float& width, float& height) override {
        width = height = 0;
    }
    void DrawImage(TGlimraImage*, float, float, float, float) override {}
    void BeginExport(int32_t, int32_t, const TGlimraWebColor&) override {}
    void EndExport() override {}
    void FillEllipse(float, float, float, float, const TGlimraWebColor&) override {}
    void DrawEllipse(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawRectangle(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawDecorationLine(float, float, float, float, const TGlimraWebColor&, float,
                            uint8_t) override {}
    void DrawPolyline(const std::vector<float>&, const TGlimraWebColor&, float) override {}
};
} // namespace

void Glimra::Engine::Setup() {
    static std::once_flag once;
    // Threads that arrive during the first call wait for it to finish, so none returns before both
    // hooks are bound.
    std::call_once(once, [] {
        Glimra::RenderGrid::Register();
        Glimra::Element::SetPseudoElementFactory(&Glimra::ElBeforeAfter::CreatePseudoElement);
    });
}

static Glimra::Engine::TCanvasFactory& canvasFactory() {
    // A function-local static exists from its first use, so start-up code in another source file
    // can install a factory whatever the initialization order.
    static Glimra::Engine::TCanvasFactory factory;
    return factory;
}

static thread_local std::unique_ptr<TGlimraCanvas> sharedCanvas;

std::unique_ptr<TGlimraCanvas> Glimra::Engine::CreateCanvas() {
    // Calling an empty std::function throws, hence the test. A factory that returns null also ends
    // at the neutral canvas.
    if (canvasFactory())
        if (std::unique_ptr<TGlimraCanvas> canvas = canvasFactory()())
            return canvas;
    return std::make_unique<TNeutralCanvas>();
}

void Glimra::Engine::SetCanvasFactory(TCanvasFactory factory) {
    canvasFactory() = std::move(factory);
}

bool Glimra::Engine::HasCanvasFactory() {
    return bool(canvasFactory());
}

TGlimraCanvas* Glimra::Engine::SharedCanvas() {
    if (!sharedCanvas)
        sharedCanvas = CreateCanvas();
    return sharedCanvas.get();
}

void Glimra::Engine::FreeSharedCanvas() {
    sharedCanvas.reset();
}
