// SVG documents drawn by the canvas renderer on a canvas that only keeps count: the state,
// opacity and mask stacks must come back level, and every image the renderer made must be
// freed when it goes. Nothing may crash, hang or grow unbounded.

#include "Glimra.SvgRenderer.Canvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

// Carries nothing of its own; only its address matters, as the key the canvas tracks it by.
class TCountingImage : public TGlimraImage {};

// Each push or save adds one to a counter and its counterpart takes one off, so zero after a
// render means level. Images go through make() and FreeImage(), so the set holds exactly those
// handed out and not yet freed.
class TCountingCanvas : public TGlimraCanvas {
public:
    // Must run here: once the base destructor starts, virtual calls no longer reach this class's
    // overrides, DeleteFont among them.
    ~TCountingCanvas() override { releaseFonts(); }

    // Signed, so one pop too many shows as -1 instead of wrapping.
    int64_t saves = 0, layers = 0, masks = 0;
    std::set<TGlimraImage*> images;
    bool imageOpen = false;

    // The caller owns the result and gives it back through FreeImage; the set only records the
    // address.
    TGlimraImage* make() {
        auto* image = new TCountingImage;
        images.insert(image);
        return image;
    }
    // One unit per byte whatever the font: "abc" is 3 wide, and a two-byte UTF-8 character counts
    // as 2.
    float MeasureText(const std::string& text, uint64_t) override { return float(text.size()); }
    void DeleteFont(uint64_t) override {}
    void BeginDraw(TGlimraDeviceContext*) override {}
    void EndDraw() override {}
    void SaveState() override { ++saves; }
    void RestoreState() override { --saves; }
    void PushOpacity(float) override { ++layers; }
    void PopOpacity() override { --layers; }
    // A mask has to be a live image of this canvas; null, freed and foreign pointers are not in
    // the set and abort.
    void PushMask(TGlimraImage* mask, float, float, float, float) override {
        if (!images.count(mask))
            std::abort();
        ++masks;
    }
    void PopMask() override { --masks; }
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
    // Metrics scale with the size: 20 gives ascent 16, descent 4, line height 20 and x-height 10.
    // Handles count up from 1, so the first font does not get 0.
    uint64_t CreateFont(const TGlimraFontDescription& description,
                        TGlimraFontMetrics& metrics) override {
        metrics = {};
        metrics.FontSize = description.Size;
        metrics.Ascent = description.Size * 0.8f;
        metrics.Descent = description.Size * 0.2f;
        metrics.LineHeight = description.Size;
        metrics.XHeight = description.Size * 0.5f;
        return ++fonts;
    }
    void DrawText(const std::string&, uint64_t, const TGlimraWebColor&, float, float, float,
                  float) override {}
    // 72 points make 96 pixels, so 12pt is 16px.
    float PtToPx(float points) override { return points * 96 / 72; }
    TGlimraImage* LoadImage(const std::string&) override { return nullptr; }
    TGlimraImage* CreateImageFromPixels(int32_t, int32_t, const uint8_t*, int32_t) override {
        return make();
    }
    TGlimraImage* CreateImageFromStream(TStream* stream) override {
        return stream && stream->GetSize() > 0 ? make() : nullptr;
    }
    // Nested SVG images load (and so are parsed) but draw nothing here.
    TGlimraImage* CreateSvgImage(const void* data, int32_t size) override {
        // Shares this canvas, so whatever the inner renderer creates is counted in the same set;
        // it is destroyed on return, while the image from make() passes to the caller.
        TGlimraSvgCanvasRenderer inner(this);
        float w = 0, h = 0;
        return inner.LoadFromBytes(static_cast<const uint8_t*>(data), size, w, h) ? make()
                                                                                  : nullptr;
    }
    // erase() returns 0 for an address not in the set, so a second free aborts before the delete
    // is reached.
    void FreeImage(TGlimraImage* image) override {
        if (!images.erase(image))
            std::abort();
        delete image;
    }
    void GetImageSize(TGlimraImage*, float& width, float& height) override { width = height = 1; }
    void DrawImage(TGlimraImage* image, float, float, float, float) override {
        if (!images.count(image))
            std::abort();
    }
    // Sizes outside 1 to 4096 abort, as the renderer has to clamp before asking. Image draws do
    // not nest: a second begin while one is open is refused.
    bool BeginImageDraw(int32_t width, int32_t height) override {
        if (width < 1 || height < 1 || width > 4096 || height > 4096)
            std::abort();
        if (imageOpen)
            return false;
        imageOpen = true;
        return true;
    }
    // Closes the open draw and hands over a new image; without a matching begin there is nothing
    // to return.
    TGlimraImage* EndImageDraw() override {
        if (!imageOpen)
            return nullptr;
        imageOpen = false;
        return make();
    }
    void BeginExport(int32_t, int32_t, const TGlimraWebColor&) override {}
    void EndExport() override {}
    void FillEllipse(float, float, float, float, const TGlimraWebColor&) override {}
    void DrawEllipse(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawRectangle(float, float, float, float, const TGlimraWebColor&, float) override {}
    void DrawDecorationLine(float, float, float, float, const TGlimraWebColor&, float,
                            uint8_t) override {}
    void DrawPolyline(const std::vector<float>&, const TGlimraWebColor&, float) override {}

private:
    uint64_t fonts = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Declared outside the block so that it outlives the renderer, which frees its images through
    // it.
    TCountingCanvas canvas;
    {
        TGlimraSvgCanvasRenderer renderer(&canvas);
        float width = 0, height = 0;
        if (!renderer.LoadFromBytes(data, static_cast<int32_t>(size), width, height))
            return 0;
        renderer.RenderToRect(0, 0, 64, 48);
        // The first byte picks the time in steps of an eighth: 20 gives 2.5, 255 gives 31.875. The
        // second render thus meets another time as well as another rectangle.
        renderer.SetTime(size > 0 ? static_cast<double>(data[0]) / 8 : 0);
        renderer.RenderToRect(-3, 5, 17, 90);
        // Checked while the renderer still exists, since it reports its own depths; it may still
        // hold images here, so those wait until it is gone.
        if (canvas.saves != 0 || canvas.layers != 0 || canvas.masks != 0 || canvas.imageOpen ||
            renderer.MaskDepth() != 0 || renderer.PatternDepth() != 0)
            std::abort();
    }
    if (!canvas.images.empty())
        std::abort();
    return 0;
}
