/*
 * Works out the content rectangle of a picture from its intrinsic size and the CSS limits.
 * LayoutSelf begins with the intrinsic size, takes one of five cases by which of width and height
 * are auto or a percentage without a base, applies the max limits and then the min limits, and
 * last moves the rectangle inside margin, border and padding. The file-local helpers turn lengths
 * into pixels and scale one dimension from the other.
 */
#include "Glimra.RenderImage.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

namespace {

// Constraint kinds read here.
constexpr uint8_t kAuto = 2, kNone = 3;

// width and height: auto, and the sizing keywords, which a picture treats alike.
bool isAuto(const TGlimraCssLength& length) { return length.IsPredefined; }

// max-width and max-height: "none" is their first keyword.
bool isNone(const TGlimraCssLength& length) { return length.IsPredefined; }

// The document's conversion also receives the element's font metrics; without a document the
// length is resolved from the base alone.
float toPixels(const TGlimraElement& element, const TGlimraCssLength& length, float base) {
    if (const TGlimraDocument* document = element.Document())
        return document->ToPixels(length, element.Css().fontMetrics, base);
    return length.Resolve(base);
}

// The ratio keepers; a zero intrinsic dimension leaves the other one as it is.
float heightFromWidth(double width, float iw, float ih) {
    // A 400 by 200 picture used at width 100 gets the height 100 * 200 / 400 = 50.
    return iw != 0 ? float(width * ih / iw) : ih;
}
float widthFromHeight(double height, float iw, float ih) {
    return ih != 0 ? float(height * iw / ih) : iw;
}

} // namespace

// Needs an element; LayoutSelf calls it only after its own null test.
float TGlimraRenderImage::MaxHeightPixels(float intrinsicHeight, float constraintHeight) const {
    return toPixels(*Element, Element->Css().maxHeight,
                    constraintHeight != 0 ? constraintHeight : intrinsicHeight);
}

float TGlimraRenderImage::LayoutSelf(float x, float y, const TGlimraLayoutConstraints& c,
                                     TGlimraFormattingContext*, bool) {
    TGlimraLayoutConstraints k;
    DeriveContentConstraints(k, c);
    const float W = c.Width.Value;
    ResolveBoxEdges(W);
    Pos.x = x;
    Pos.y = y;
    if (!Element)
        return 0;
    TGlimraElement& element = *Element;
    const TGlimraCssProperties& css = element.Css();

    TGlimraSize intrinsic;
    element.GetContentSize(intrinsic, W);
    const float iw = intrinsic.width, ih = intrinsic.height;
    float width = iw, height = ih;

    // A derived height of 0 counts as no height. The height itself comes from the derived
    // constraints k, while percentages and auto tests use the caller's constraints c.
    const bool kHeightApplies = k.Height.Kind != kAuto && k.Height.Value > 0;
    auto clampWidth = [&] {
        if (isNone(css.maxWidth))
            return;
        float limit = toPixels(element, css.maxWidth, W);
        if (limit < width)
            width = limit;
    };
    auto clampHeight = [&] {
        if (isNone(css.maxHeight))
            return;
        float limit = MaxHeightPixels(ih, c.Height.Value);
        if (limit < height)
            height = limit;
    };

    const bool widthAuto = isAuto(css.width), heightAuto = isAuto(css.height);
    if (widthAuto && heightAuto) {
        // With both dimensions free, each limit rescales the other one. A 400 by 200 picture with
        // max-width 200 and max-height 50 becomes 200 by 100, then 100 by 50.
        if (!isNone(css.maxWidth)) {
            clampWidth();
            height = heightFromWidth(width, iw, ih);
        }
        if (!isNone(css.maxHeight)) {
            clampHeight();
            width = widthFromHeight(height, iw, ih);
        }
    } else if (heightAuto) {
        width = css.width.Resolve(W);
        clampWidth();
        height = kHeightApplies ? k.Height.Value : heightFromWidth(width, iw, ih);
        // A percentage max-height has no base when the container's height is auto, so it is
        // skipped; clampHeight would otherwise measure it against the picture's own height.
        if (!(css.maxHeight.UsesPercent() && c.Height.Kind == kAuto))
            clampHeight();
    } else if (widthAuto) {
        if (kHeightApplies)
            height = k.Height.Value;
        clampHeight();
        // The height must have its limit before the width is derived, or the width would follow a
        // height that is not used.
        width = widthFromHeight(height, iw, ih);
        clampWidth();
    } else if (css.height.UsesPercent() && c.Height.Kind == kAuto) {
        // A percentage height in a container of auto height acts like auto and follows the width.
        width = css.width.Resolve(W);
        clampWidth();
        height = heightFromWidth(width, iw, ih);
    } else {
        width = css.width.Resolve(W);
        height = kHeightApplies ? k.Height.Value : 0;
        clampHeight();
        clampWidth();
    }

    // With a minimum of 100, a 50 by 20 picture of auto height becomes 100 by 40. The height is
    // scaled first because the factor needs the old width.
    if (k.MinWidth.Kind != kNone && width < k.MinWidth.Value) {
        if (heightAuto && width > 0)
            height = float(double(height) * k.MinWidth.Value / width);
        width = k.MinWidth.Value;
    }
    if (k.MinHeight.Kind != kNone && height < k.MinHeight.Value) {
        if (widthAuto && height > 0)
            width = float(double(width) * k.MinHeight.Value / height);
        height = k.MinHeight.Value;
    }

    // The line of an image scaled by CSS is as tall as the scaled picture, not the file.
    element.GetCss().usedLineHeight = float(double(height) + VerticalExtras());

    // x and y are the outer corner; the stored position is that of the content rectangle.
    Pos = {float(double(x) + Margins().left + Padding().left + Borders().left),
           float(double(y) + Margins().top + Padding().top + Borders().top), width, height};
    return float(double(width) + HorizontalExtras());
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderImage::CloneForElement() const {
    return std::make_unique<TGlimraRenderImage>(Element);
}
