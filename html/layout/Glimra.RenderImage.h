#pragma once
// The box of replaced pictures (img, video and audio posters, inline svg): no children and no
// painting of its own; it sizes the content rectangle from the element's intrinsic size, the
// computed width, height and max limits and the min limits of its constraints, keeping the
// picture's ratio wherever one dimension is free.

#include "Glimra.RenderItem.h"

#include <memory>

class TGlimraRenderImage : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;

    // Returns the outer width. Max limits apply before min limits, so a minimum wins. Stores
    // the used outer height as the element's used line height.
    float LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context, bool secondPass) override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;

    // max-height in px: against the constraints' height, or the picture's own height when
    // that is 0.
    float MaxHeightPixels(float intrinsicHeight, float constraintHeight) const;
};
