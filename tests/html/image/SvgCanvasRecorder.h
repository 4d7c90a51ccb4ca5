/*
 * Turns canvas calls into lines of text, built from the base class's Num, Col and Rect and stored
 * through its Add, so a test can compare them in call order. The loading methods log the request
 * and hand back a one-pixel image made by the base class, so no file or stream content is decoded
 * here. Images passed back in for masks and tiles are logged by their Id, which ties a drawing
 * line to the image it uses. LoadableFile and DeviceScale are the knobs a test sets before
 * rendering.
 */
#pragma once
// The recording canvas with the path, paint-server, mask, tile and text operations the SVG
// canvas renderer uses written down as well.

#include "../core/RecordingCanvas.h"

#include <string>

class TSvgCanvasRecorder : public TRecordingCanvas {
public:
    // Each stop brings its own leading space and runs offset and colour together, so callers
    // append the result without a separator and a gradient without stops adds nothing.
    static std::string Stops(const TGlimraGradientBase& g) {
        std::string out;
        for (const TGlimraColorPoint& p : g.ColorPoints)
            out += " " + Num(p.Offset) + Col(p.Color);
        return out;
    }

    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Add("BezierTo " + Rect(x1, y1, x2, y2) + " " + Num(x3) + " " + Num(y3));
    }
    void ClearPath() override { Add("ClearPath"); }
    void SetLineStyle(uint8_t cap, uint8_t join) override {
        Add("SetLineStyle " + std::to_string(cap) + " " + std::to_string(join));
    }
    void SetDash(const std::vector<float>& dashes, float offset) override {
        std::string line = "SetDash";
        for (float v : dashes)
            line += " " + Num(v);
        Add(line + " @" + Num(offset));
    }
    void ClearDash() override { Add("ClearDash"); }
    // The box part appears just for a gradient with a transform and holds a, d, e and f, the scale
    // and the translation; b and c are not written. The fill rule closes the line.
    void FillPathLinearGradient(const TGlimraLinearGradientLayer& g, uint8_t rule) override {
        Add("FillPathLinearGradient " +
            Rect(g.StartPoint.x, g.StartPoint.y, g.EndPoint.x, g.EndPoint.y) +
            (g.HasTransform
                 ? " box " + Rect(g.Transform.a, g.Transform.d, g.Transform.e, g.Transform.f)
                 : "") +
            Stops(g) + " " + std::to_string(rule));
    }
    void FillPathRadialGradient(const TGlimraRadialGradientLayer& g, uint8_t rule) override {
        Add("FillPathRadialGradient " + Rect(g.Center.x, g.Center.y, g.RadiusX, g.RadiusY) +
            Stops(g) + " " + std::to_string(rule));
    }
    // Ends in the stroke width where the fill has its rule, and writes no box part even if the
    // gradient has a transform.
    void StrokePathLinearGradient(const TGlimraLinearGradientLayer& g, float width) override {
        Add("StrokePathLinearGradient " +
            Rect(g.StartPoint.x, g.StartPoint.y, g.EndPoint.x, g.EndPoint.y) + Stops(g) + " " +
            Num(width));
    }
    void StrokePathRadialGradient(const TGlimraRadialGradientLayer& g, float width) override {
        Add("StrokePathRadialGradient " + Rect(g.Center.x, g.Center.y, g.RadiusX, g.RadiusY) +
            Stops(g) + " " + Num(width));
    }
    void PushMask(TGlimraImage* mask, float x, float y, float w, float h) override {
        // The cast is unchecked, so the mask must be null or a TRecordingImage; null is logged as
        // 0.
        auto* image = static_cast<TRecordingImage*>(mask);
        Add("PushMask " + std::to_string(image ? image->Id : 0) + " " + Rect(x, y, w, h));
    }
    void PopMask() override { Add("PopMask"); }
    void DrawImageRepeat(TGlimraImage* image, float x, float y, float tileW, float tileH,
                         float areaX, float areaY, float areaW, float areaH) override {
        auto* recorded = static_cast<TRecordingImage*>(image);
        Add("DrawImageRepeat " + std::to_string(recorded ? recorded->Id : 0) + " " +
            Rect(x, y, tileW, tileH) + " " + Rect(areaX, areaY, areaW, areaH));
    }
    // Logged under the name FillText, which is what expected output has to contain; the metrics
    // are left out of the line.
    void DrawTextOnBaseline(const std::string& text, uint64_t font, const TGlimraFontMetrics&,
                            const TGlimraWebColor& color, float x, float baselineY) override {
        Add("FillText " + text + " " + std::to_string(font) + " " + Col(color) + " " + Num(x) +
            " " + Num(baselineY));
    }
    bool StrokeText(const std::string& text, uint64_t font, const TGlimraFontMetrics&,
                    const TGlimraWebColor& color, float width, float x, float baselineY) override {
        Add("StrokeText " + text + " " + std::to_string(font) + " " + Col(color) + " " +
            Num(width) + " " + Num(x) + " " + Num(baselineY));
        return true;
    }
    uint64_t CreateFont(const TGlimraFontDescription& description,
                        TGlimraFontMetrics& metrics) override {
        const uint64_t font = TRecordingCanvas::CreateFont(description, metrics);
        // Set after the base call, which gets the same metrics and could otherwise overwrite the
        // value, so lengths based on the x-height come out the same for each font.
        metrics.XHeight = 8;
        return font;
    }
    TGlimraImage* LoadImage(const std::string& fileName) override {
        Add("LoadImage " + fileName);
        // Exact name match: any other name returns null, which lets a test drive the failed-load
        // path. The attempt is logged either way.
        return fileName == LoadableFile ? pixelImage() : nullptr;
    }
    TGlimraImage* CreateImageFromStream(TStream* stream) override {
        // A null stream is logged with size 0 and still yields an image, so this path does not
        // fail.
        Add("CreateImageFromStream " + std::to_string(stream ? stream->GetSize() : 0));
        return pixelImage();
    }
    TGlimraImage* CreateSvgImage(const void*, int32_t size) override {
        Add("CreateSvgImage " + std::to_string(size));
        return pixelImage();
    }
    float GetDeviceScale() override { return DeviceScale; }

    std::string LoadableFile = "ok.png";
    float DeviceScale = 1;

private:
    TGlimraImage* pixelImage() {
        const uint8_t pixel[4] = {0, 0, 255, 255};
        return CreateImageFromPixels(1, 1, pixel, 4);
    }
};
