// Builds a document from any bytes (style attributes and style elements included), styles it,
// replaces the body's children with the same bytes, rebuilds and renders on the recording boxes.

#include "Glimra.Container.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Answers every question with fixed values and draws nothing.
class TQuietContainer : public TGlimraContainer {
public:
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description, TGlimraDocument*,
                                 TGlimraFontMetrics& metrics) override {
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
    float TextWidth(std::string_view text, TGlimraFontHandle) override {
        return 7.0f * float(text.size());
    }
    void DrawText(TGlimraDrawHandle, std::string_view, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition&) override {}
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
    void ImportCss(std::string& cssText, const std::string&, std::string&) override {
        cssText = "p { color: red } @media (min-width: 10px) { div { display: table-cell } }";
    }
    void SetClip(const TGlimraPosition&, const TGlimraBorderRadii&) override {}
    void DelClip() override {}
    void SaveState() override {}
    void RestoreState() override {}
    void PushTransform(float, float, float, float, float, float) override {}
    void PopTransform() override {}
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 640, 480}; }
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view html(reinterpret_cast<const char*>(data), size);
    TQuietContainer container;
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "li { color: blue }");
    document->Render(500);
    TGlimraElement* target = document->Root && !document->Root->Children().empty()
                                 ? document->Root->Children().back()
                                 : document->Root;
    document->SetElementHtml(target, html.substr(0, html.size() / 2));
    document->RequestLayout();
    document->MeasureWidth(0);
    document->Rebuild();
    document->Render(300);
    document->Draw(0, 0, 0, {0, 0, 640, 480});
    (void)document->FindElement("a");
    return 0;
}
