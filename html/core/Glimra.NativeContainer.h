#pragma once
// The resource container of the GUI's HTML views: draws and measures through an engine canvas,
// loads web fonts, resolves URLs, loads and caches images and animations, fetches imported style
// sheets and reports caption, clicks, cursor and animations to its owner through callbacks.
// What needs the widget toolkit (window colour, Unicode case mapping, program resources) comes in
// through hooks the view sets. One thread, the view's, uses a container.

#include "Glimra.Canvas.h"
#include "Glimra.Container.h"
#include "Glimra.FontFace.h"

#include "Streams.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Image kinds of SniffImageFormat.
enum TGlimraImageKind : uint8_t {
    ikUnknown = 0,
    ikPng = 1,
    ikJpeg = 2,
    ikBmp = 3,
    ikGif = 4,
    ikSvg = 5,
    ikWebP = 6
};

class TGlimraNativeContainer : public TGlimraContainer {
public:
    using TClock = std::chrono::steady_clock;

    // canvas may be nullptr (nothing draws or decodes); it is not owned.
    explicit TGlimraNativeContainer(TGlimraCanvas* canvas);
    // Frees every retired and cached animation, every cached still image (through the canvas)
    // and the pending streams.
    ~TGlimraNativeContainer() override;
    TGlimraNativeContainer(const TGlimraNativeContainer&) = delete;
    TGlimraNativeContainer& operator=(const TGlimraNativeContainer&) = delete;

    // Owner operations.
    void ClearCssCache() { CssCache.clear(); }
    // False without a window colour; else whether its relative luminance is below 0.5.
    bool IsDarkBackground() const;
    // Keeps a copy of the stream's bytes from its position as the picture "#" + name, dropping
    // an earlier picture of that name; failed loads may be retried at once.
    void AddImage(const std::string& name, TStream& stream);
    // Frees every image and animation except the named pictures; failed loads may be retried.
    void PurgeImageCache();
    // Frees the retired animations that are no longer shown (all of them when forced).
    void ReleaseAnimations(bool force);
    void ReleaseAnimatedImage(const std::string& key);

    // The URL resolved against the base, or BaseUrl when the base is empty.
    std::string ResolveUrl(const std::string& url, const std::string& baseUrl) const;
    // The cache key of an image URL: "#name", "@name" and data: URIs are their own keys.
    std::string NormalizeUrl(const std::string& url, const std::string& baseUrl) const;
    // Rewrites the description's family list to the internal names of matching web fonts,
    // loading them on first use; true when at least one entry was used.
    bool ApplyFontFaces(TGlimraFontDescription& description, TGlimraFontFaceRegistry& registry);
    // Tries the entry's sources in order; marks it Loaded or LoadFailed.
    bool LoadFontFace(TGlimraFontFaceEntry& entry);
    // The still image (frame 0 of an animation) of the URL, loading it on first use; nullptr
    // while the URL failed less than 5 seconds ago or cannot be loaded.
    TGlimraImage* GetImageHandle(const std::string& url, const std::string& baseUrl);

    // Container operations.
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description,
                                 TGlimraDocument* document, TGlimraFontMetrics& metrics) override;
    void DeleteFont(TGlimraFontHandle font) override;
    void ReleaseFontData(TGlimraFontDataHandle data) override;
    float TextWidth(std::string_view text, TGlimraFontHandle font) override;
    void DrawText(TGlimraDrawHandle handle, std::string_view text, TGlimraFontHandle font,
                  TGlimraWebColor color, const TGlimraPosition& box) override;
    float PtToPx(float points) override;
    float GetDefaultFontSize() override { return DefaultFontSize; }
    std::string GetDefaultFontName() override { return DefaultFontName; }
    void DrawListMarker(TGlimraDrawHandle handle, const TGlimraListMarker& marker) override;
    TGlimraImageHandle LoadImage(const std::string& url, const std::string& baseUrl,
                                 bool redrawOnReady) override;
    void GetImageSize(const std::string& url, const std::string& baseUrl,
                      TGlimraSize& size) override;
    bool GetImageIntrinsics(const std::string& url, const std::string& baseUrl,
                            TGlimraSize& size, bool& hasRatio, float& ratio) override;
    void DrawImage(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                   const std::string& url, const std::string& baseUrl, TGlimraImageHandle image,
                   double time) override;
    const TGlimraAnimatedImage* GetAnimatedImage(const std::string& url,
                                                 const std::string& baseUrl) override;
    TGlimraAnimationHandle StartImageAnimation(TGlimraElement* element,
                                               const TGlimraAnimatedImage* image) override;
    void StopAnimation(TGlimraAnimationHandle animation) override;
    TGlimraAnimationHandle StartSvgAnimation(
        TGlimraElement* element, std::unique_ptr<TGlimraSvgAnimTimeline> timeline) override;
    std::unique_ptr<TGlimraSvgAnimTimeline> CreateSvgTimeline(const std::string& url,
                                                              const std::string& baseUrl) override;
    void DrawSolidFill(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& area,
                       TGlimraWebColor color) override;
    void DrawLinearGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                            const TGlimraLinearGradientLayer& gradient) override;
    void DrawRadialGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                            const TGlimraRadialGradientLayer& gradient) override;
    void DrawConicGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                           const TGlimraConicGradientLayer& gradient) override;
    void DrawBorders(TGlimraDrawHandle handle, const TGlimraBorders& borders,
                     const TGlimraPosition& box, bool isRoot) override;
    void SetCaption(const std::string& caption) override;
    void SetBaseUrl(const std::string& url) override { BaseUrl = url; }
    void Link(TGlimraDocument*, TGlimraElement*) override {}
    void OnAnchorClick(const std::string& url, TGlimraElement* element) override;
    bool OnElementClick(TGlimraElement* element) override;
    void OnElementMouse(TGlimraElement*, bool) override {}
    void SetCursor(const std::string& cursor) override { Cursor = cursor; }
    void TransformText(std::string& text, int32_t textTransform) override;
    // Resolved URL; answers from CssCache, else reads a local regular file or fetches a remote
    // URL through OnFetchUrl. Empty text when nothing could be read.
    void ImportCss(std::string& cssText, const std::string& url, std::string& baseUrl) override;
    void PushOpacity(float opacity) override;
    void PopOpacity() override;
    void SetClip(const TGlimraPosition& rect, const TGlimraBorderRadii& radii) override;
    void DelClip() override;
    void SaveState() override;
    void RestoreState() override;
    void PushTransform(float a, float b, float c, float d, float e, float f) override;
    void PopTransform() override;
    void GetViewport(TGlimraPosition& viewport) override;
    void GetMediaFeatures(TGlimraMediaValues& media) override;
    void GetLanguage(std::string& language, std::string& culture) override;
    TGlimraElement* CreateElement(const std::string&, const TGlimraAttributeMap&,
                                  TGlimraDocument*) override {
        return nullptr;
    }
    void FillRect(TGlimraDrawHandle handle, const TGlimraPosition& rect,
                  TGlimraWebColor color) override;
    void DrawDecorationLine(TGlimraDrawHandle handle, const TGlimraPoint& position, float length,
                            TGlimraWebColor color, float thickness, int32_t style) override;

    TGlimraCanvas* Canvas;
    std::map<std::string, TGlimraImage*> ImageHandles;
    std::map<std::string, std::unique_ptr<TGlimraAnimatedImage>> AnimatedImages;
    std::map<std::string, std::unique_ptr<TMemoryStream>> PendingImages;
    std::map<std::string, TClock::time_point> FailedLoads;
    std::vector<std::unique_ptr<TGlimraAnimatedImage>> RetiredAnimations;
    std::function<bool(const TGlimraAnimatedImage* image)> OnAnimationInUse;
    std::function<void(TGlimraNativeContainer* sender, TGlimraElement* element,
                       const std::string& url)>
        OnAnchorClickEvent;
    std::function<bool(TGlimraNativeContainer* sender, TGlimraElement* element)>
        OnElementClickEvent;
    // Fills the stream with the resource of a remote URL and sets handled.
    std::function<void(TGlimraNativeContainer* sender, const std::string& url, TStream& stream,
                       bool& handled)>
        OnFetchUrl;
    std::function<void(TGlimraNativeContainer* sender, const std::string& key,
                       const TGlimraAnimatedImage* image)>
        OnAnimationLoaded;
    std::function<TGlimraAnimationHandle(TGlimraNativeContainer* sender, TGlimraElement* element,
                                         const TGlimraAnimatedImage* image)>
        OnStartImageAnimation;
    std::function<void(TGlimraNativeContainer* sender, TGlimraAnimationHandle animation)>
        OnStopAnimation;
    std::function<TGlimraAnimationHandle(TGlimraNativeContainer* sender, TGlimraElement* element,
                                         std::unique_ptr<TGlimraSvgAnimTimeline> timeline)>
        OnStartSvgAnimation;
    std::function<void(TGlimraNativeContainer* sender)> OnCaptionChanged;
    struct TCssCacheEntry {
        std::string Text;
        std::string BaseUrl;
    };
    std::map<std::string, TCssCacheEntry> CssCache;
    std::string BaseUrl;
    float DefaultFontSize = 16;
    std::string DefaultFontName = "serif";
    float ViewportWidth = 1024;
    float ViewportHeight = 768;
    std::string Caption;
    std::string Cursor;
    uint8_t MediaType = 3;   // screen
    uint8_t ColorScheme = 0; // 0 automatic, 1 light, 2 dark
    // Text editors draw their caret only while this is on; the view's blink timer toggles it.
    bool CaretVisible = true;

    // Hooks set by the view. The system window colour, kept current by the view; none without
    // a graphical desktop.
    std::optional<TGlimraWebColor> WindowColor;
    // Unicode case mapping of a whole text; without it only ASCII letters change.
    std::function<std::string(std::string_view text, bool upper)> MapCase;
    // The bytes of the program resource of that name; false when there is none.
    std::function<bool(const std::string& name, std::string& bytes)> FindResource;
    // The clock failed loads are timed with.
    std::function<TClock::time_point()> Now = [] { return TClock::now(); };

    static constexpr std::chrono::seconds FailedLoadBackOff{5};

private:
    TGlimraImage* loadUncached(const std::string& url, const std::string& key);
    TGlimraImage* loadFile(const std::string& fileName, const std::string& key);
    TGlimraImage* decodeImage(TStream& stream, const std::string& key);
    TGlimraImage* decodeAnimation(TStream& stream, const std::string& key);
    void freeAnimation(TGlimraAnimatedImage& animation);
    void removeNamedImage(const std::string& key);
    bool fetch(const std::string& url, TMemoryStream& stream);
    bool readLocalFile(const std::string& path, std::string& bytes) const;
    std::string mapCase(std::string_view text, bool upper) const;
};

namespace Glimra::NativeContainer {

// Percent-decodes "%" with two hexadecimal digits; any other "%" stays.
std::string PercentDecode(std::string_view text);
// Remote: a scheme of two or more characters other than "data" (ASCII case ignored).
bool IsUrlWithScheme(std::string_view url);
// Reads up to 12 bytes and restores the position.
TGlimraImageKind SniffImageFormat(TStream& stream);
// The bytes of a regular file (a FIFO, device or directory reads nothing); false when it cannot
// be opened or read.
bool ReadRegularFile(const std::string& path, std::string& bytes);

} // namespace Glimra::NativeContainer
