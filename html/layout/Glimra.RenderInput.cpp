/*
 * Sizes and places a form control: it resolves the edges, takes each dimension from the
 * constraints or from the element's intrinsic size, and stores the content rectangle in Pos.
 */
#include "Glimra.RenderInput.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"

namespace {

constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kAuto = 2;

} // namespace

float TGlimraRenderInput::LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                                     TGlimraFormattingContext*, bool) {
    // Must run first: the height, the position and the returned width below all read the edges
    // resolved here.
    ResolveBoxEdges(constraints.Width.Value);
    TGlimraLayoutConstraints content;
    DeriveContentConstraints(content, constraints);
    TGlimraSize intrinsic;
    if (Element)
        Element->GetContentSize(intrinsic, constraints.Width.Value);

    float width = content.RenderWidth.Kind == kAuto ? intrinsic.width : content.RenderWidth.Value;
    float height = intrinsic.height;
    // A height that resolves to 0 (a percentage of an indefinite height) keeps the intrinsic one.
    if (content.Height.Kind != kAuto && content.Height.Value > 0) {
        // A border-box height includes padding and borders, while Pos holds the content box: 30
        // with padding 4 + 4 and borders 1 + 1 leaves 20.
        double used = content.Height.Value;
        if (Element && Element->Css().boxSizing == kBorderBox)
            used -= double(Padding().top) + Borders().top + Padding().bottom + Borders().bottom;
        height = float(used);
    }

    // The sums run in double and are rounded to float once, at the end.
    Pos.x = float(double(x) + Margins().left + Padding().left + Borders().left);
    Pos.y = float(double(y) + Margins().top + Padding().top + Borders().top);
    Pos.width = width;
    Pos.height = height;
    return float(double(Margins().left) + Margins().right + Padding().left + Padding().right +
                 Borders().left + Borders().right + width);
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderInput::CloneForElement() const {
    // The copy takes over the element alone, neither the parent nor the laid out position.
    return std::make_unique<TGlimraRenderInput>(Element);
}

// A null element also gives nullptr, so the result must be checked before use.
std::unique_ptr<TGlimraRenderItem> Glimra::RenderInput::Create(TGlimraElement* element,
                                                               TGlimraRenderItem* parent) {
    if (!element || element->Css().display == cdNone)
        return nullptr;
    auto item = std::make_unique<TGlimraRenderInput>(element);
    item->Parent = parent;
    return item;
}
