#pragma once
// The resource container: everything the HTML engine needs from outside (fonts and measuring,
// images and animations, fills, borders and clipping, imported style sheets, caption, cursor,
// clicks, viewport, media features, language, custom element classes). The engine never reaches
// the system any other way. Also the default text splitter and the caret offset search.
//
// Called on the thread of the view that owns the document.

#include "Glimra.FontDescription.h"
#include "Glimra.SvgAnimation.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class TGlimraAnimatedImage;
class TGlimraDocument;
class TGlimraElement;
class TGlimraLinearGradientLayer;
class TGlimraRadialGradientLayer;
class TGlimraConicGradientLayer;
struct TGlimraBackgroundLayer;
struct TGlimraBorders;
struct TGlimraBorderRadii;

// 0 means no font.
using TGlimraFontHandle = uint64_t;

// One list marker as the box painter hands it to DrawListMarker.
struct TGlimraListMarker {
    std::string ImageUrl; // empty without a list-style image
    std::string ImageBaseUrl;
    int32_t MarkerType = 0; // list-style-type keyword: 0 none, 1 circle, 2 disc, 3 square, ...
    TGlimraWebColor Color;
    TGlimraPosition Pos;
    int32_t Index = -1; // the item number; -1 for bullets
    TGlimraFontHandle Font = 0;
};

// Opaque to the engine: the painting code passes it through to every drawing call.
using TGlimraDrawHandle = uintptr_t;
// nullptr means no image.
using TGlimraImageHandle = void*;
// The animation of one element; nullptr means none.
using TGlimraAnimationHandle = void*;
// The data of one loaded web font.
using TGlimraFontDataHandle = void*;
// Attribute name to value, as the document's element factory hands them over.
using TGlimraAttributeMap = std::map<std::string, std::string>;
// Receives one piece of SplitText: its text, whether it is white space, and the caller's data.
using TGlimraSplitCallback =
    std::function<void(std::string_view piece, bool isWhiteSpace, void* userData)>;

class TGlimraContainer {
public:
    virtual ~TGlimraContainer() = default;

    virtual TGlimraFontHandle CreateFont(const TGlimraFontDescription& description,
                                         TGlimraDocument* document,
                                         TGlimraFontMetrics& metrics) = 0;
    virtual void DeleteFont(TGlimraFontHandle font) = 0;
    virtual void ReleaseFontData(TGlimraFontDataHandle data);
    virtual float TextWidth(std::string_view text, TGlimraFontHandle font) = 0;
    virtual void DrawText(TGlimraDrawHandle handle, std::string_view text, TGlimraFontHandle font,
                          TGlimraWebColor color, const TGlimraPosition& box) = 0;
    virtual float PtToPx(float points) = 0;
    virtual float GetDefaultFontSize() = 0;
    virtual std::string GetDefaultFontName() = 0;
    virtual void DrawListMarker(TGlimraDrawHandle handle, const TGlimraListMarker& marker) = 0;
    // flag: redraw the owner when the image arrives later.
    virtual TGlimraImageHandle LoadImage(const std::string& url, const std::string& baseUrl,
                                         bool redrawOnReady) = 0;
    virtual void GetImageSize(const std::string& url, const std::string& baseUrl,
                              TGlimraSize& size) = 0;
    // The size from GetImageSize; no aspect ratio (false, ratio 0).
    virtual bool GetImageIntrinsics(const std::string& url, const std::string& baseUrl,
                                    TGlimraSize& size, bool& hasRatio, float& ratio);
    // image nullptr: look the URL up. time: the animation time in seconds.
    virtual void DrawImage(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                           const std::string& url, const std::string& baseUrl,
                           TGlimraImageHandle image, double time) = 0;
    virtual const TGlimraAnimatedImage* GetAnimatedImage(const std::string& url,
                                                         const std::string& baseUrl);
    virtual TGlimraAnimationHandle StartImageAnimation(TGlimraElement* element,
                                                       const TGlimraAnimatedImage* image);
    virtual void StopAnimation(TGlimraAnimationHandle animation);
    // Takes the timeline; the base frees it and answers nullptr.
    virtual TGlimraAnimationHandle StartSvgAnimation(
        TGlimraElement* element, std::unique_ptr<TGlimraSvgAnimTimeline> timeline);
    virtual std::unique_ptr<TGlimraSvgAnimTimeline> CreateSvgTimeline(const std::string& url,
                                                                      const std::string& baseUrl);
    virtual void DrawSolidFill(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& area,
                               TGlimraWebColor color) = 0;
    virtual void DrawLinearGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                                    const TGlimraLinearGradientLayer& gradient) = 0;
    virtual void DrawRadialGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                                    const TGlimraRadialGradientLayer& gradient) = 0;
    virtual void DrawConicGradient(TGlimraDrawHandle handle, const TGlimraBackgroundLayer& layer,
                                   const TGlimraConicGradientLayer& gradient) = 0;
    virtual void DrawBorders(TGlimraDrawHandle handle, const TGlimraBorders& borders,
                             const TGlimraPosition& box, bool isRoot) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetBaseUrl(const std::string& url) = 0;
    // A link element that imported nothing.
    virtual void Link(TGlimraDocument* document, TGlimraElement* element) = 0;
    virtual void OnAnchorClick(const std::string& url, TGlimraElement* element) = 0;
    // True when the container handled the click; the base answers false.
    virtual bool OnElementClick(TGlimraElement* element);
    virtual void OnElementMouse(TGlimraElement* element, bool entered) = 0;
    virtual void SetCursor(const std::string& cursor) = 0;
    // textTransform: 1 capitalize, 2 uppercase, 3 lowercase; other values leave the text alone.
    virtual void TransformText(std::string& text, int32_t textTransform) = 0;
    virtual void ImportCss(std::string& cssText, const std::string& url,
                           std::string& baseUrl) = 0;
    // Cuts the text into line-breaking pieces; the default splitter below.
    virtual void SplitText(std::string_view text, const TGlimraSplitCallback& piece,
                           void* userData);
    virtual void PushOpacity(float opacity);
    virtual void PopOpacity();
    virtual void SetClip(const TGlimraPosition& rect, const TGlimraBorderRadii& radii) = 0;
    virtual void DelClip() = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushTransform(float a, float b, float c, float d, float e, float f) = 0;
    virtual void PopTransform() = 0;
    // True when the canvas can draw transformed content.
    virtual bool SupportsTransforms() { return true; }
    // In CSS px.
    virtual void GetViewport(TGlimraPosition& viewport) = 0;
    virtual void GetMediaFeatures(TGlimraMediaValues& media) = 0;
    virtual void GetLanguage(std::string& language, std::string& culture) = 0;
    // nullptr: the document uses its built-in element classes.
    virtual TGlimraElement* CreateElement(const std::string& tagName,
                                          const TGlimraAttributeMap& attributes,
                                          TGlimraDocument* document) = 0;
    virtual void FillRect(TGlimraDrawHandle handle, const TGlimraPosition& rect,
                          TGlimraWebColor color);
    virtual void DrawDecorationLine(TGlimraDrawHandle handle, const TGlimraPoint& position,
                                    float length, TGlimraWebColor color, float thickness,
                                    int32_t style);

    // The byte length of the prefix of text, cut at code points, whose width is closest to x;
    // the empty prefix competes with |x|, and the shorter prefix wins a tie.
    static int32_t OffsetAtX(TGlimraContainer& container, std::string_view text,
                             TGlimraFontHandle font, float x);

    TGlimraClickTrigger ClickTrigger = ctOnRelease;
};

namespace Glimra::Container {

// The default splitter: white space runs (a line feed, carriage return or form feed alone;
// spaces and tabs together), words, a piece ended by a zero-width space, and breaks between
// ideographs and at script changes. The pieces concatenate to the whole text.
void SplitText(std::string_view text, const TGlimraSplitCallback& piece, void* userData);

} // namespace Glimra::Container
