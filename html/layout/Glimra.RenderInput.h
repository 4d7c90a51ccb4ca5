#pragma once
// The box of the engine's form controls (check boxes, radios, buttons, text editors, progress
// and meter bars, range sliders). It has no child boxes: the element draws the whole control
// itself. The box only sizes the control: the element's intrinsic content size, unless the
// constraints fix a width or a height.

#include "Glimra.RenderItem.h"

#include <memory>

class TGlimraRenderInput : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;

    // The outer width: horizontal margins, padding and borders plus the content width.
    float LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context, bool secondPass) override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
};

namespace Glimra::RenderInput {
// The control box for an element, its parent set to the given box (not added to it); nullptr
// for display none.
std::unique_ptr<TGlimraRenderItem> Create(TGlimraElement* element, TGlimraRenderItem* parent);
} // namespace Glimra::RenderInput
