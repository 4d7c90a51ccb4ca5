/*
 * Works out where each layer of an element's background lies and paints it through the container.
 * Image layers take the indexes from 0 up, and the index equal to the image count is the colour
 * beneath them. PrepareLayer turns the element's boxes and the value lists into a filled layer,
 * which DrawLayer then needs for the same index. GetLayerKind steers both, and for gradients
 * DrawLayer has the colour points built for the tile just before painting.
 */
#include "Glimra.Background.h"

#include "Glimra.CssProperties.h"

namespace {

// With two entries, layer 2 takes entry 0 again. The index must not be negative, since the cast
// would turn it into a huge number.
template <typename T>
T cycled(const std::vector<T>& list, int32_t n, T fallback) {
    return list.empty() ? fallback : list[size_t(n) % list.size()];
}

// Matches only all-zero channels without the marker; another colour with alpha 0 still counts as a
// layer.
bool isTransparent(TGlimraWebColor color) {
    return TGlimraWebColor::Equal(color, TGlimraWebColor::Transparent()) && !color.IsCurrentColor;
}

} // namespace

// Resets each data member by name, so a new list needs its own line here or its old entries
// survive.
void TGlimraBackground::Clear() {
    Images.clear();
    BaseUrl.clear();
    Color = TGlimraWebColor::Transparent();
    Attachments.clear();
    PositionsX.clear();
    PositionsY.clear();
    Sizes.clear();
    Repeats.clear();
    Clips.clear();
    Origins.clear();
}

bool TGlimraBackground::IsEmpty() const {
    if (Color.A != 0)
        return false;
    // The pointers are dereferenced unchecked here and in GetLayerKind, so the image list must not
    // hold null.
    for (const auto& image : Images)
        if (!image->IsEmpty())
            return false;
    return true;
}

int32_t TGlimraBackground::GetLayerCount() const {
    return int32_t(Images.size()) + (isTransparent(Color) ? 0 : 1);
}

TGlimraBackgroundLayerKind TGlimraBackground::GetLayerKind(int32_t n) const {
    // Tested before the range check, so the colour index is reported even when the colour is
    // transparent and GetLayerCount leaves it out.
    if (n == int32_t(Images.size()))
        return blkColor;
    if (n < 0 || n > int32_t(Images.size()))
        return blkNothing;
    const Glimra::Gradient::TGlimraImage& image = *Images[size_t(n)];
    if (image.Kind == Glimra::Gradient::TGlimraImage::kUrl)
        return blkUrlImage;
    // An image marked as a gradient but without a gradient object paints nothing.
    if (image.Kind != Glimra::Gradient::TGlimraImage::kGradient || !image.Gradient)
        return blkNothing;
    if (image.Gradient->IsLinear())
        return blkLinearGradient;
    if (image.Gradient->IsRadial())
        return blkRadialGradient;
    if (image.Gradient->IsConic())
        return blkConicGradient;
    return blkNothing;
}

std::unique_ptr<TGlimraBackgroundImage> TGlimraBackground::GetImageLayer(int32_t n) const {
    if (GetLayerKind(n) != blkUrlImage)
        return nullptr;
    auto layer = std::make_unique<TGlimraBackgroundImage>();
    layer->Url = Images[size_t(n)]->Url;
    layer->BaseUrl = BaseUrl;
    return layer;
}

std::unique_ptr<TGlimraBackgroundColor> TGlimraBackground::GetColorLayer(int32_t n) const {
    if (n != int32_t(Images.size()))
        return nullptr;
    auto layer = std::make_unique<TGlimraBackgroundColor>();
    layer->Color = Color;
    return layer;
}

// The pointer stays owned by the image list, so it must not outlive that image.
const TGlimraGradient* TGlimraBackground::gradientAt(int32_t n) const {
    if (n < 0 || n >= int32_t(Images.size()))
        return nullptr;
    const Glimra::Gradient::TGlimraImage& image = *Images[size_t(n)];
    return image.Kind == Glimra::Gradient::TGlimraImage::kGradient ? image.Gradient.get() : nullptr;
}

namespace {

constexpr int32_t kBorderBox = 0, kContentBox = 2;

// The tile of a URL image with a known size inside an origin box of ow x oh.
void sizeImageTile(TGlimraCssSize size, const TGlimraImageIntrinsics& intrinsics, float ow,
                   float oh, float& tw, float& th) {
    // The tile size arrives preset to the origin box, and returning early keeps it.
    float iw = intrinsics.Width, ih = intrinsics.Height;
    bool autoWidth = size.Width.IsPredefined && size.Width.Keyword == TGlimraBackground::kSizeAuto;
    bool autoHeight = size.Height.IsPredefined;
    // An image with only a ratio is fitted like contain, using ratio : 1 as its size. Ratio 2 in a
    // 300 x 100 box gives a 200 x 100 tile.
    if (intrinsics.HasRatio && intrinsics.Ratio > 0 && autoWidth && autoHeight) {
        size.Width = TGlimraCssLength::CreatePredefined(TGlimraBackground::kSizeContain);
        iw = intrinsics.Ratio;
        ih = 1;
    }
    if (!(iw > 0 && ih > 0))
        return; // unknown size: the whole origin box
    tw = iw;
    th = ih;
    float r = iw / ih;
    if (size.Width.IsPredefined && size.Width.Keyword == TGlimraBackground::kSizeCover) {
        // Compares the box height with the height the image has at full box width. A 100 x 50
        // image in a 200 x 200 box would be 100 high, so cover scales it to 400 x 200 and contain
        // to 200 x 100.
        if (oh > ow / r) {
            tw = r * oh;
            th = oh;
        } else {
            tw = ow;
            th = ow / r;
        }
    } else if (size.Width.IsPredefined && size.Width.Keyword == TGlimraBackground::kSizeContain) {
        if (oh >= ow / r) {
            tw = ow;
            th = ow / r;
        } else {
            tw = r * oh;
            th = oh;
        }
    } else if (size.Width.IsPredefined) {
        // With an auto width, a given height sets the width through the ratio; if both are auto,
        // the image keeps its own size.
        if (!autoHeight) {
            th = size.Height.Resolve(oh);
            tw = r * th;
        }
    } else {
        tw = size.Width.Resolve(ow);
        th = autoHeight ? tw / r : size.Height.Resolve(oh);
    }
}

} // namespace

bool TGlimraBackground::PrepareLayer(int32_t n, const TGlimraBackgroundBox& box,
                                     TGlimraBackgroundLayer& layer) const {
    // Reset first, so a refused index leaves no geometry from an earlier use of the layer.
    layer.Init();
    if (n < 0 || n >= GetLayerCount())
        return false;
    TGlimraPosition content = box.ContentBox;
    // The boxes are built from the inside out: padding around the content, then borders around
    // that.
    TGlimraPosition padding = content;
    padding.Inflate(box.Padding);
    TGlimraPosition border = padding;
    border.Inflate(box.Borders);
    layer.BorderBox = border;
    if (box.CornerRadii)
        layer.Radii =
            Glimra::CssProperties::ResolveBorderRadii(box.CornerRadii, border.width, border.height);
    layer.IsRoot = box.IsRoot;
    int32_t imageCount = int32_t(Images.size());
    int32_t clip = 0;
    // The colour layer gets no tile, attachment or repeat, only the boxes, radii and clip.
    if (n == imageCount) {
        // The colour is clipped like the bottom-most image.
        clip = cycled(Clips, imageCount > 0 ? imageCount - 1 : 0, 0);
    } else {
        layer.Attachment = uint8_t(cycled(Attachments, n, 0));
        layer.Repeat = uint8_t(cycled(Repeats, n, 0));
        clip = cycled(Clips, n, 0);
        // Without a value the origin is the padding box, whereas the clip defaults to the border
        // box.
        int32_t origin = cycled(Origins, n, 1);
        TGlimraCssSize size = cycled(Sizes, n, TGlimraCssSize{TGlimraCssLength::CreatePredefined(0),
                                                              TGlimraCssLength::CreatePredefined(0)});
        TGlimraCssLength percent0 = TGlimraCssLength::Create(0, cssUnitsPercentage);
        TGlimraCssLength x = cycled(PositionsX, n, percent0);
        TGlimraCssLength y = cycled(PositionsY, n, percent0);
        TGlimraPosition originBox = origin == kBorderBox    ? border
                                    : origin == kContentBox ? content
                                                            : padding;
        // Only the root's fixed background is placed on the viewport; elsewhere fixed acts as
        // scroll.
        if (layer.Attachment == 1 && box.IsRoot && box.Clip)
            originBox = *box.Clip;
        float ow = originBox.width, oh = originBox.height;
        float tw = ow, th = oh;
        TGlimraBackgroundLayerKind kind = GetLayerKind(n);
        if (kind == blkUrlImage) {
            if (box.Intrinsics)
                sizeImageTile(size, box.Intrinsics(Images[size_t(n)]->Url, BaseUrl), ow, oh, tw,
                              th);
        } else if (kind != blkNothing) {
            // Gradients have no size of their own, so auto, cover and contain all leave the origin
            // box size.
            if (!size.Width.IsPredefined)
                tw = size.Width.Resolve(ow);
            if (!size.Height.IsPredefined)
                th = size.Height.Resolve(oh);
        }
        // Percentages apply to the space left over, so the tile size must be final by now. At 50%,
        // a tile of 100 in a box of 300 starts at 100, and one of 400 in a box of 200 starts at
        // -100; both are centred.
        layer.TileRect = TGlimraPosition::Create(originBox.x + x.Resolve(ow - tw),
                                                 originBox.y + y.Resolve(oh - th), tw, th);
    }
    layer.ClipBox = clip == 1 ? padding : clip == kContentBox ? content : border;
    return true;
}

void TGlimraBackground::DrawLayer(TGlimraDrawHandle handle, int32_t n,
                                  const TGlimraBackgroundLayer& layer,
                                  TGlimraContainer& container,
                                  TGlimraWebColor currentColor) const {
    TGlimraBackgroundLayerKind kind = GetLayerKind(n);
    // Handled before the tile check, because a colour layer has no tile from PrepareLayer.
    if (kind == blkColor) {
        container.DrawSolidFill(handle, layer, Color);
        return;
    }
    // Written as a negated test so that a NaN size is rejected along with zero and negative ones.
    if (kind == blkNothing || !(layer.TileRect.width > 0 && layer.TileRect.height > 0))
        return;
    switch (kind) {
    case blkUrlImage:
        container.DrawImage(handle, layer, Images[size_t(n)]->Url, BaseUrl, nullptr, 0);
        break;
    case blkLinearGradient:
        // The gradient lives only for this call, and a null result skips the drawing.
        if (auto gradient = BuildLinearGradient(n, layer, currentColor))
            container.DrawLinearGradient(handle, layer, *gradient);
        break;
    case blkRadialGradient:
        if (auto gradient = BuildRadialGradient(n, layer, currentColor))
            container.DrawRadialGradient(handle, layer, *gradient);
        break;
    case blkConicGradient:
        if (auto gradient = BuildConicGradient(n, layer, currentColor))
            container.DrawConicGradient(handle, layer, *gradient);
        break;
    default:
        break;
    }
}
