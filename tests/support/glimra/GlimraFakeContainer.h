/*
 * Gives the engine fixed, easily computed answers, so that layout results do not depend on
 * installed fonts, a screen or files. Drawing, clipping and state calls do nothing, while a few
 * calls store their argument in public fields that a test reads afterwards.
 */
#pragma once
// A resource container for engine tests: no drawing, a 800 x 600 viewport, default font
// "serif" at 16 px, every byte of text 10 px wide, and a record of the calls tests look at.

#include "Glimra.Container.h"

#include <string>
#include <vector>

class TGlimraFakeContainer : public TGlimraContainer {
public:
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description, TGlimraDocument*,
                                 TGlimraFontMetrics& metrics) override;
    // Nothing to free: CreateFont hands out the same handle for every font.
    void DeleteFont(TGlimraFontHandle) override {}
    // The font is ignored and bytes are counted, not characters: "abc" is 30 px wide, and one
    // two-byte UTF-8 character is 20.
    float TextWidth(std::string_view text, TGlimraFontHandle) override {
        return 10.0f * float(text.size());
    }
    void DrawText(TGlimraDrawHandle, std::string_view, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition&) override {}
    // 72 points make 96 px, so 12 pt gives 16 px; this agrees with the resolution of 96 in
    // GetMediaFeatures.
    float PtToPx(float points) override { return points * 96 / 72; }
    float GetDefaultFontSize() override { return 16; }
    std::string GetDefaultFontName() override { return "serif"; }
    void DrawListMarker(TGlimraDrawHandle, const TGlimraListMarker&) override {}
    TGlimraImageHandle LoadImage(const std::string&, const std::string&, bool) override {
        return nullptr;
    }
    // Zero in both directions, in keeping with LoadImage, which never yields an image.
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
    void SetCaption(const std::string& caption) override { Caption = caption; }
    void SetBaseUrl(const std::string& url) override { BaseUrl = url; }
    void Link(TGlimraDocument*, TGlimraElement*) override {}
    void OnAnchorClick(const std::string&, TGlimraElement*) override {}
    bool OnElementClick(TGlimraElement* element) override;
    void OnElementMouse(TGlimraElement*, bool) override {}
    void SetCursor(const std::string& cursor) override { Cursor = cursor; }
    // Leaves the text as it is for every transform value, so measured widths stay those of the
    // source text.
    void TransformText(std::string&, int32_t) override {}
    // Emptying the text means an imported sheet adds no rules, and no file or network is touched.
    void ImportCss(std::string& cssText, const std::string&, std::string&) override {
        cssText.clear();
    }
    void SetClip(const TGlimraPosition&, const TGlimraBorderRadii&) override {}
    void DelClip() override {}
    void SaveState() override {}
    void RestoreState() override {}
    void PushTransform(float, float, float, float, float, float) override {}
    void PopTransform() override {}
    // The same 800 x 600 as in GetMediaFeatures; change both together, or media queries and layout
    // would see different sizes.
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 800, 600}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override;
    void GetLanguage(std::string& language, std::string& culture) override {
        language = "en";
        culture = "en-US";
    }
    TGlimraElement* CreateElement(const std::string&, const TGlimraAttributeMap&,
                                  TGlimraDocument*) override {
        return nullptr;
    }

    // This and the next two fields keep only the latest value passed in; an earlier one is
    // overwritten.
    std::string Caption;
    std::string BaseUrl;
    std::string Cursor;
    // Elements offered to OnElementClick, in order; HandledClick answers true for that one.
    std::vector<TGlimraElement*> Clicks;
    // Compared by address only and never dereferenced. While it is null, a click on any real
    // element is answered with false.
    TGlimraElement* HandledClick = nullptr;
};
