/*
 * Turns canvas calls into text that tests can compare. The overrides format their arguments with
 * Num, Col and Rect and hand one line to Add, which stores it in Calls up to a limit. Tests then
 * read Calls directly or through Named and DrawCalls. Public fields set beforehand make fonts,
 * images, surfaces or image drawing fail, so a caller's fallback paths can be run. Images belong
 * to the canvas and are handed out as plain pointers until FreeImage removes them.
 */
#pragma once
// A canvas for tests that draws nothing and writes down every call with its arguments, one
// line each ("FillRect 1 2 3 4 #FF0000FF"). Texts advance 6 px per code point; fonts are
// 16 px lines with a 12 px ascent.

#include "Glimra.Canvas.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Has no pixels, only a size and the number that stands for it in the DrawImage and FreeImage
// lines. Numbers start at 1, because 0 is written for a null image.
class TRecordingImage : public TGlimraImage {
public:
    TRecordingImage(int32_t id, float width, float height) : Id(id), Width(width), Height(height) {}
    int32_t Id;
    float Width;
    float Height;
};

// With withBits false, Bits returns null, which lets a test run the path for a surface without
// pixel access. Otherwise the pointer covers a single byte whatever the size, so nothing may be
// written beyond it.
class TRecordingSurface : public TGlimraSurface {
public:
    TRecordingSurface(int32_t width, int32_t height, bool withBits)
        : TGlimraSurface(width, height), m_withBits(withBits) {}
    // The recorder never touches pixels, so one byte stands for them.
    uint8_t* Bits() override { return m_withBits ? &m_byte : nullptr; }
    void BlitTo(TGlimraDeviceContext*, int32_t, int32_t, int32_t, int32_t, bool) override {}

private:
    bool m_withBits;
    uint8_t m_byte = 0;
};

// Paired calls such as SaveState and RestoreState or PushOpacity and PopOpacity are only written
// down. Nothing here checks that they balance; a test has to see that from the lines.
class TRecordingCanvas : public TGlimraCanvas {
public:
    // Fonts are released here because virtual calls still reach this class's overrides while its
    // own destructor runs, but not from the base destructor. The copy comes last so that it
    // includes any DeleteFont lines, and its target must outlive the canvas.
    ~TRecordingCanvas() override {
        releaseFonts();
        if (CallsAtEnd)
            *CallsAtEnd = Calls;
    }

    // %g keeps six significant digits and drops trailing zeros: 3.0 gives 3 and 1234567 gives
    // 1.23457e+06. Values that differ only beyond that look the same in the lines.
    static std::string Num(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    static std::string Col(const TGlimraWebColor& c) { return "#" + TGlimraWebColor::ToHex(c); }
    static std::string Rect(float x, float y, float w, float h) {
        return Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h);
    }
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so the two bytes
    // C3 89 count as one.
    static int32_t CodePoints(const std::string& text) {
        int32_t count = 0;
        for (unsigned char c : text)
            count += (c & 0xC0) != 0x80;
        return count;
    }
    // Lines beyond MaxCalls are counted but not stored, so a CallCount larger than Calls.size()
    // tells that the record is cut short.
    void Add(std::string line) {
        ++CallCount;
        if (Calls.size() < MaxCalls)
            Calls.push_back(std::move(line));
    }
    // The recorded calls that start with the name.
    std::vector<std::string> Named(const std::string& name) const {
        // The space after the name keeps DrawText from also matching DrawTextRun; the equality
        // test catches calls without arguments, such as EndDraw.
        std::vector<std::string> out;
        for (const std::string& call : Calls)
            if (call.compare(0, name.size() + 1, name + " ") == 0 || call == name)
                out.push_back(call);
        return out;
    }
    // Recorded calls other than the ones that only measure or set state.
    size_t DrawCalls() const {
        // rfind with position 0 is a starts-with test. Only the listed prefixes are left out, so
        // lines such as BeginDraw or DeleteFont do count, and lines dropped by the limit don't.
        size_t count = 0;
        for (const std::string& call : Calls)
            if (call.rfind("Measure", 0) != 0 && call.rfind("CreateFont", 0) != 0 &&
                call.rfind("SaveState", 0) != 0 && call.rfind("RestoreState", 0) != 0 &&
                call.rfind("PushClipRect", 0) != 0 && call.rfind("GetTransformScale", 0) != 0)
                ++count;
        return count;
    }

    // Font 0, which CreateFont returns on failure, measures 0. With another handle abc is 18 wide.
    float MeasureText(const std::string& text, uint64_t font) override {
        Add("MeasureText " + text + " " + std::to_string(font));
        return font == 0 ? 0.0f : 6.0f * float(CodePoints(text));
    }
    void DeleteFont(uint64_t font) override { Add("DeleteFont " + std::to_string(font)); }
    std::unique_ptr<TGlimraSurface> CreateSurface(int32_t width, int32_t height) override {
        Add("CreateSurface " + std::to_string(width) + " " + std::to_string(height));
        return std::make_unique<TRecordingSurface>(width, height, SurfacesHaveBits);
    }
    bool GetBitmapData(uint8_t*& pixels, int32_t& width, int32_t& height,
                       int32_t& stride) override {
        // Without ExportPixels the base class answers. Otherwise the vector must hold ExportWidth
        // * ExportHeight * 4 bytes, since its size is not compared with them.
        if (ExportPixels.empty())
            return TGlimraCanvas::GetBitmapData(pixels, width, height, stride);
        // The caller gets its own copy and must give it back through FreeBitmapData, which uses
        // the matching delete[]. BitmapDataOut is back at 0 when each copy has been returned.
        pixels = new uint8_t[ExportPixels.size()];
        std::copy(ExportPixels.begin(), ExportPixels.end(), pixels);
        width = ExportWidth;
        height = ExportHeight;
        stride = ExportWidth * 4;
        ++BitmapDataOut;
        return true;
    }
    void FreeBitmapData(uint8_t* pixels) override {
        delete[] pixels;
        --BitmapDataOut;
    }
    // Surfaces are drawn into one at a time.
    bool BeginBitmapDraw(TGlimraSurface* surface, float scale) override {
        Add("BeginBitmapDraw " + std::to_string(surface->Width) + " " +
            std::to_string(surface->Height) + " " + Num(scale));
        // The attempt is already written down at this point, so a refused nested call still shows
        // in Calls.
        if (BitmapDrawing)
            return false;
        BitmapDrawing = true;
        return true;
    }
    void EndBitmapDraw() override {
        Add("EndBitmapDraw");
        BitmapDrawing = false;
    }
    void Clear(const TGlimraWebColor& color) override { Add("Clear " + Col(color)); }
    void BeginDraw(TGlimraDeviceContext*) override { Add("BeginDraw"); }
    void EndDraw() override { Add("EndDraw"); }
    void SaveState() override { Add("SaveState"); }
    void RestoreState() override { Add("RestoreState"); }
    void PushOpacity(float opacity) override { Add("PushOpacity " + Num(opacity)); }
    void PopOpacity() override { Add("PopOpacity"); }
    // The line tells only whether the corners are rounded, not by how much.
    void PushClipRect(const TGlimraPosition& r, const TGlimraBorderRadii& radii) override {
        Add("PushClipRect " + Rect(r.x, r.y, r.width, r.height) +
            (radii.IsRounded() ? " rounded" : ""));
    }
    void FillRect(float x, float y, float w, float h, const TGlimraWebColor& color) override {
        Add("FillRect " + Rect(x, y, w, h) + " " + Col(color));
    }
    void FillRoundedRect(float x, float y, float w, float h, const TGlimraBorderRadii& radii,
                         const TGlimraWebColor& color) override {
        // Only the horizontal top left radius is written, so differences in the other corners
        // don't show.
        Add("FillRoundedRect " + Rect(x, y, w, h) + " " + Num(radii.topLeftX) + " " + Col(color));
    }
    // For gradients the line holds the box and the number of colour points; their colours,
    // positions and direction are left out.
    void FillLinearGradient(float x, float y, float w, float h, const TGlimraBorderRadii&,
                            const TGlimraLinearGradientLayer& g) override {
        Add("FillLinearGradient " + Rect(x, y, w, h) + " " + std::to_string(g.ColorPoints.size()));
    }
    void FillRadialGradient(float x, float y, float w, float h, const TGlimraBorderRadii&,
                            const TGlimraRadialGradientLayer& g) override {
        Add("FillRadialGradient " + Rect(x, y, w, h) + " " + std::to_string(g.ColorPoints.size()));
    }
    void FillConicGradient(float x, float y, float w, float h, const TGlimraBorderRadii&,
                           const TGlimraConicGradientLayer& g) override {
        Add("FillConicGradient " + Rect(x, y, w, h) + " " + std::to_string(g.ColorPoints.size()));
    }
    void DrawBorders(const TGlimraBorders&, const TGlimraPosition& r, bool flag) override {
        Add("DrawBorders " + Rect(r.x, r.y, r.width, r.height) + (flag ? " 1" : " 0"));
    }
    uint64_t CreateFont(const TGlimraFontDescription& description,
                        TGlimraFontMetrics& metrics) override {
        Add("CreateFont " + description.Family + " " + Num(description.Size) + " " +
            std::to_string(description.Weight));
        metrics = {};
        // A failed request still leaves its line, clears the metrics and returns 0.
        if (FailFonts)
            return 0;
        metrics.FontSize = description.Size;
        metrics.LineHeight = 16;
        metrics.Ascent = 12;
        metrics.Descent = 4;
        metrics.Valid = true;
        // Counting up before returning makes the first handle 1, which keeps 0 free for failure.
        return ++m_lastFont;
    }
    void DrawText(const std::string& text, uint64_t font, const TGlimraWebColor& color, float x,
                  float y, float w, float h) override {
        Add("DrawText " + text + " " + std::to_string(font) + " " + Col(color) + " " +
            Rect(x, y, w, h));
    }
    void DrawTextRun(const std::string& text, uint64_t font, const TGlimraWebColor& color, float x,
                     float y, bool rightToLeft) override {
        Add("DrawTextRun " + text + " " + std::to_string(font) + " " + Col(color) + " " + Num(x) +
            " " + Num(y) + (rightToLeft ? " rtl" : ""));
    }
    // 96 pixels go to 72 points and the fraction is cut off: 10 points are 13.33 and give 13.
    float PtToPx(float points) override { return std::trunc(points * 96 / 72); }
    // Loading always fails and leaves no line; images come from CreateImageFromPixels or
    // EndImageDraw.
    TGlimraImage* LoadImage(const std::string&) override { return nullptr; }
    TGlimraImage* CreateImageFromPixels(int32_t width, int32_t height, const uint8_t* pixels,
                                        int32_t stride) override {
        // Counted before the comparison below, so FailImageAt = 1 fails the first request and the
        // default 0 fails none.
        ++ImagesAsked;
        Add("CreateImageFromPixels " + std::to_string(width) + " " + std::to_string(height) + " " +
            std::to_string(stride));
        if (ImagesAsked == FailImageAt || !pixels)
            return nullptr;
        // Copies the first four bytes, because the caller's buffer may be gone when the test
        // looks. An empty size skips the read but still yields an image, so FirstPixels can be
        // shorter than the list of images.
        if (pixels && width > 0 && height > 0)
            FirstPixels.push_back({pixels, pixels + 4});
        return newImage(float(width), float(height));
    }
    void FreeImage(TGlimraImage* image) override {
        auto* recorded = static_cast<TRecordingImage*>(image);
        // The number has to be read before the erase below, which destroys the image.
        Add("FreeImage " + std::to_string(recorded ? recorded->Id : 0));
        for (auto it = Images.begin(); it != Images.end(); ++it)
            if (it->get() == recorded) {
                // Erasing invalidates the iterator, so the loop must stop here. A null pointer
                // matches no entry and removes nothing.
                Images.erase(it);
                break;
            }
    }
    void GetImageSize(TGlimraImage* image, float& width, float& height) override {
        auto* recorded = static_cast<TRecordingImage*>(image);
        width = recorded ? recorded->Width : 0;
        height = recorded ? recorded->Height : 0;
    }
    void DrawImage(TGlimraImage* image, float x, float y, float w, float h) override {
        ++DrawImageCount;
        // Past the limit the line would be thrown away, so the formatting is skipped and the call
        // is counted here just as Add would do.
        if (Calls.size() >= MaxCalls) { // tiling can ask for a million tiles
            ++CallCount;
            return;
        }
        auto* recorded = static_cast<TRecordingImage*>(image);
        Add("DrawImage " + std::to_string(recorded ? recorded->Id : 0) + " " + Rect(x, y, w, h));
    }
    bool BeginImageDraw(int32_t width, int32_t height) override {
        Add("BeginImageDraw " + std::to_string(width) + " " + std::to_string(height));
        // Refuses when the test switched it off or when a drawing is still open, so image drawings
        // can't nest.
        if (!ImageDrawWorks || m_imageDrawOpen)
            return false;
        m_imageDrawOpen = true;
        m_imageW = width;
        m_imageH = height;
        return true;
    }
    TGlimraImage* EndImageDraw() override {
        Add("EndImageDraw");
        // An end without a successful begin gives null. Otherwise the new image gets the size
        // passed to BeginImageDraw.
        if (!m_imageDrawOpen)
            return nullptr;
        m_imageDrawOpen = false;
        return newImage(float(m_imageW), float(m_imageH));
    }
    // Answers from the two fields and leaves no line. MultiplyTransform doesn't change them, so a
    // test sets the scale itself.
    void GetTransformScale(float& scaleX, float& scaleY) override {
        scaleX = TransformScaleX;
        scaleY = TransformScaleY;
    }
    void BeginExport(int32_t width, int32_t height, const TGlimraWebColor&) override {
        Add("BeginExport " + std::to_string(width) + " " + std::to_string(height));
    }
    void EndExport() override { Add("EndExport"); }
    void FillEllipse(float x, float y, float w, float h, const TGlimraWebColor& color) override {
        Add("FillEllipse " + Rect(x, y, w, h) + " " + Col(color));
    }
    void DrawEllipse(float x, float y, float w, float h, const TGlimraWebColor& color,
                     float width) override {
        Add("DrawEllipse " + Rect(x, y, w, h) + " " + Col(color) + " " + Num(width));
    }
    void DrawRectangle(float x, float y, float w, float h, const TGlimraWebColor& color,
                       float width) override {
        Add("DrawRectangle " + Rect(x, y, w, h) + " " + Col(color) + " " + Num(width));
    }
    void DrawDecorationLine(float x1, float y1, float x2, float y2, const TGlimraWebColor& color,
                            float width, uint8_t style) override {
        // Recorded as DrawLine, which is the name to pass to Named. Rect only joins four numbers,
        // here the two end points.
        Add("DrawLine " + Rect(x1, y1, x2, y2) + " " + Col(color) + " " + Num(width) + " " +
            std::to_string(style));
    }
    void DrawPolyline(const std::vector<float>& points, const TGlimraWebColor& color,
                      float width) override {
        // The points come first as one flat run of numbers, followed by the colour and the width.
        std::string line = "DrawPolyline";
        for (float v : points)
            line += " " + Num(v);
        Add(line + " " + Col(color) + " " + Num(width));
    }
    void BeginPath() override { Add("BeginPath"); }
    void MoveTo(float x, float y) override { Add("MoveTo " + Num(x) + " " + Num(y)); }
    void LineTo(float x, float y) override { Add("LineTo " + Num(x) + " " + Num(y)); }
    void ClosePath() override { Add("ClosePath"); }
    void FillPath(const TGlimraWebColor& color, uint8_t rule) override {
        Add("FillPath " + Col(color) + " " + std::to_string(rule));
    }
    void StrokePath(const TGlimraWebColor& color, float width) override {
        Add("StrokePath " + Col(color) + " " + Num(width));
    }
    void FillAndStrokePath(const TGlimraWebColor& fill, const TGlimraWebColor& stroke, float width,
                           uint8_t rule) override {
        Add("FillAndStrokePath " + Col(fill) + " " + Col(stroke) + " " + Num(width) + " " +
            std::to_string(rule));
    }
    void ClipPath(uint8_t rule) override { Add("ClipPath " + std::to_string(rule)); }
    void MultiplyTransform(float a, float b, float c, float d, float e, float f) override {
        Add("MultiplyTransform " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " +
            Num(e) + " " + Num(f));
    }

    std::vector<std::string> Calls;
    std::vector<std::string>* CallsAtEnd = nullptr; // receives Calls when the canvas goes
    size_t CallCount = 0;
    size_t DrawImageCount = 0;
    size_t MaxCalls = 100000;
    // Owns the images, so entries left here after a test's clean-up are ones that were never
    // freed.
    std::vector<std::unique_ptr<TRecordingImage>> Images; // the live ones
    std::vector<std::vector<uint8_t>> FirstPixels; // first pixel of each image made from pixels
    bool SurfacesHaveBits = true;
    bool BitmapDrawing = false; // between BeginBitmapDraw and EndBitmapDraw
    bool ImageDrawWorks = true;
    bool FailFonts = false;
    int32_t ImagesAsked = 0;
    int32_t FailImageAt = 0; // the CreateImageFromPixels call (1-based) that fails
    float TransformScaleX = 1;
    float TransformScaleY = 1;
    std::vector<uint8_t> ExportPixels; // top-down premultiplied BGRA
    int32_t ExportWidth = 0;
    int32_t ExportHeight = 0;
    // Pixel buffers handed out by GetBitmapData and not yet given back.
    int32_t BitmapDataOut = 0;

private:
    // The vector keeps ownership and the caller gets a plain pointer. It stays valid when the
    // vector grows, because the images are allocated separately.
    TRecordingImage* newImage(float width, float height) {
        Images.push_back(std::make_unique<TRecordingImage>(++m_lastImage, width, height));
        return Images.back().get();
    }

    uint64_t m_lastFont = 0;
    int32_t m_lastImage = 0;
    bool m_imageDrawOpen = false;
    int32_t m_imageW = 0;
    int32_t m_imageH = 0;
};
