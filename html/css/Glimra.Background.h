#pragma once
// The background of one element: its colour and per-layer image values, the geometry of each
// paint layer (boxes, clip, first tile), and gradients turned into drawable layers for a tile.
// Layer N takes entry N mod length of each value list; empty lists use the defaults.

#include "Glimra.BackgroundLayer.h"
#include "Glimra.Borders.h"
#include "Glimra.Container.h"
#include "Glimra.CssLength.h"
#include "Glimra.Gradient.h"
#include "Glimra.GradientLayer.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGlimraBackgroundImage {
public:
    std::string Url;
    std::string BaseUrl;
};

class TGlimraBackgroundColor {
public:
    TGlimraWebColor Color;
};

// What the container knows of a loaded image; zeros while unknown.
struct TGlimraImageIntrinsics {
    float Width = 0;
    float Height = 0;
    bool HasRatio = false;
    float Ratio = 0; // width / height, for images without a size of their own (SVG viewBox)
};

// What PrepareLayer needs of the element and its box besides the background itself.
struct TGlimraBackgroundBox {
    TGlimraPosition ContentBox;
    TGlimraMargins Padding;
    TGlimraMargins Borders;
    // The computed corner radii, stored top-left x, y, top-right x, y, bottom-right x, y,
    // bottom-left x, y.
    const TGlimraCssLength* CornerRadii = nullptr;
    bool IsRoot = false;
    const TGlimraPosition* Clip = nullptr; // the painter's clip (the viewport for the root)
    // Looks up a URL image; may be empty, which leaves every URL image at the origin box size.
    std::function<TGlimraImageIntrinsics(const std::string& url, const std::string& baseUrl)>
        Intrinsics;
};

enum TGlimraBackgroundLayerKind : int32_t {
    blkNothing,
    blkColor,
    blkUrlImage,
    blkLinearGradient,
    blkRadialGradient,
    blkConicGradient,
};

class TGlimraBackground {
public:
    // A predefined size keyword of Sizes: auto, cover, contain.
    static constexpr int32_t kSizeAuto = 0;
    static constexpr int32_t kSizeCover = 1;
    static constexpr int32_t kSizeContain = 2;

    // Empties every list and makes the colour transparent.
    void Clear();
    // False when the colour shows; otherwise True without images or when every one is empty.
    bool IsEmpty() const;
    // The images, plus the colour layer when the colour is not transparent.
    int32_t GetLayerCount() const;
    // N equal to the image count is the colour layer whatever the colour.
    TGlimraBackgroundLayerKind GetLayerKind(int32_t n) const;
    // nullptr unless image N is a URL image.
    std::unique_ptr<TGlimraBackgroundImage> GetImageLayer(int32_t n) const;
    // nullptr unless N is the colour layer.
    std::unique_ptr<TGlimraBackgroundColor> GetColorLayer(int32_t n) const;
    // The geometry of layer N; False for N outside 0 .. GetLayerCount() - 1.
    bool PrepareLayer(int32_t n, const TGlimraBackgroundBox& box,
                      TGlimraBackgroundLayer& layer) const;

    // Paints layer N through the container: the colour, the URL image tiled from TileRect, or a
    // gradient filling TileRect once. Empty tiles and layers of kind nothing draw nothing.
    // currentColor is the element's color, for currentcolor stops.
    void DrawLayer(TGlimraDrawHandle handle, int32_t n, const TGlimraBackgroundLayer& layer,
                   TGlimraContainer& container, TGlimraWebColor currentColor) const;

    // Drawable gradients for layer N's tile; nullptr when image N is not a gradient of the
    // family or gives no colour point. currentColor replaces currentcolor stops.
    std::unique_ptr<TGlimraLinearGradientLayer>
    BuildLinearGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                        TGlimraWebColor currentColor) const;
    std::unique_ptr<TGlimraRadialGradientLayer>
    BuildRadialGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                        TGlimraWebColor currentColor) const;
    std::unique_ptr<TGlimraConicGradientLayer>
    BuildConicGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                       TGlimraWebColor currentColor) const;

    std::vector<std::unique_ptr<Glimra::Gradient::TGlimraImage>> Images; // layer 0 on top
    std::string BaseUrl;
    TGlimraWebColor Color = TGlimraWebColor::Transparent();
    std::vector<int32_t> Attachments;
    std::vector<TGlimraCssLength> PositionsX;
    std::vector<TGlimraCssLength> PositionsY;
    std::vector<TGlimraCssSize> Sizes;
    std::vector<int32_t> Repeats;
    std::vector<int32_t> Clips;   // 0 border-box, 1 padding-box, 2 content-box
    std::vector<int32_t> Origins; // same

    // Images compare by identity; everything else by value.
    bool operator==(const TGlimraBackground&) const = default;

private:
    const TGlimraGradient* gradientAt(int32_t n) const;
};

namespace Glimra::Background {

// Repetition never makes more colour points than this.
inline constexpr size_t kMaxColorPoints = 1048576;

// The colour points of a gradient's stops along a line of the given length, after the stop
// fix-up, transparent splitting and, for repeating kinds, repetition. False for a kind that is
// not a gradient or stops that give no point.
bool BuildColorPoints(TGlimraGradientBase& target, float lineLength, int32_t kind,
                      const std::vector<TGlimraGradientColorStop>& stops,
                      TGlimraWebColor currentColor);
// A stop's offset as a fraction of the line.
float ResolveStopPosition(const TGlimraCssLength& length, float lineLength);
// Repeats one period of points over 0 .. 1; a period thinner than 0.01 px becomes its average
// colour.
void ExpandRepeating(std::vector<TGlimraColorPoint>& points, float lineLength);
TGlimraWebColor AverageColor(const std::vector<TGlimraColorPoint>& points, double period);

} // namespace Glimra::Background
