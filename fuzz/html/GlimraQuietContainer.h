/*
 * Lets a document be styled, laid out and drawn with no window, font files or network behind it.
 * Measuring calls compute their answers from their arguments or return constants, while drawing,
 * clipping, state and transform calls return at once. The class adds no fields, so an answer does
 * not depend on earlier calls and the same input measures the same way on each run. The viewport
 * and the media values describe one 640 by 480 screen and have to be changed together.
 */
#pragma once
// The resource container the engine's fuzz targets share.

#include "Glimra.Container.h"

#include <string>
#include <string_view>

// Answers every question with fixed values and draws nothing; targets override what they probe.
class TGlimraQuietContainer : public TGlimraContainer {
public:
    // Metrics are plain fractions of the requested size: size 10 gives ascent 8 and descent 2,
    // which add up to the size, and a line height of 12. Every font gets the same handle 1, so a
    // handle cannot tell two fonts apart.
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description, TGlimraDocument*,
                                 TGlimraFontMetrics& metrics) override {
        // Reset first, so that a metric not assigned below does not keep the caller's old value.
        metrics = {};
        metrics.FontSize = description.Size;
        metrics.Ascent = description.Size * 0.8f;
        metrics.Descent = description.Size * 0.2f;
        metrics.LineHeight = description.Size * 1.2f;
        metrics.XHeight = description.Size * 0.5f;
        metrics.ChWidth = description.Size * 0.5f;
        return 1;
    }
    void DeleteFont(TGlimraFontHandle) override {}
    // Counts bytes, not characters, and ignores the font: "abc" is 21 wide, and one letter stored
    // as two UTF-8 bytes is 14.
    float TextWidth(std::string_view text, TGlimraFontHandle) override {
        return 7.0f * float(text.size());
    }
    void DrawText(TGlimraDrawHandle, std::string_view, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition&) override {}
    // 96 pixels and 72 points to the inch, so 12 points become 16 pixels.
    float PtToPx(float points) override { return points * 96 / 72; }
    float GetDefaultFontSize() override { return 16; }
    std::string GetDefaultFontName() override { return "serif"; }
    void DrawListMarker(TGlimraDrawHandle, const TGlimraListMarker&) override {}
    TGlimraImageHandle LoadImage(const std::string&, const std::string&, bool) override {
        return nullptr;
    }
    void GetImageSize(const std::string&, const std::string&, TGlimraSize& size) override {
        size = {};
    }
    void DrawImage(TGlimraDrawHandle, const TGlimraBackgroundLayer&, const std::string&,
                   const std::string&, TGlimraImageHandle, double) override {}
    void DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                       TGlimraWebColor) override {}
    void DrawLinearGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                            const TGlimraLinearGradientLayer&) override {}
    void DrawRadialGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                            const TGlimraRadialGradientLayer&) override {}
    void DrawConicGradient(TGlimraDrawHandle, const TGlimraBackgroundLayer&,
                           const TGlimraConicGradientLayer&) override {}
    void DrawBorders(TGlimraDrawHandle, const TGlimraBorders&, const TGlimraPosition&,
                     bool) override {}
    void SetCaption(const std::string&) override {}
    void SetBaseUrl(const std::string&) override {}
    void Link(TGlimraDocument*, TGlimraElement*) override {}
    void OnAnchorClick(const std::string&, TGlimraElement*) override {}
    void OnElementMouse(TGlimraElement*, bool) override {}
    void SetCursor(const std::string&) override {}
    void TransformText(std::string&, int32_t) override {}
    void ImportCss(std::string&, const std::string&, std::string&) override {}
    void SetClip(const TGlimraPosition&, const TGlimraBorderRadii&) override {}
    void DelClip() override {}
    void SaveState() override {}
    void RestoreState() override {}
    void PushTransform(float, float, float, float, float, float) override {}
    void PopTransform() override {}
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 640, 480}; }
    // Cleared first, so features not listed here do not keep values from the caller.
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        media.Clear();
        media.MediaType = 3;
        media.Width = media.DeviceWidth = 640;
        media.Height = media.DeviceHeight = 480;
        media.ColorBits = 8;
        media.Resolution = 96;
    }
    void GetLanguage(std::string& language, std::string& culture) override {
        language = "en";
        culture = "en-US";
    }
    TGlimraElement* CreateElement(const std::string&, const TGlimraAttributeMap&,
                                  TGlimraDocument*) override {
        return nullptr;
    }
};
