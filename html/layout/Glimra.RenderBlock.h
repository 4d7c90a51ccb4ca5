#pragma once
// The block box: turns itself into the box that lays out its children (block or inline
// formatting), sizes itself from the width, height, min/max and aspect-ratio rules, and places
// floated children for both formatting-context boxes.

#include "Glimra.RenderItem.h"

#include <memory>

class TGlimraRenderBlock;

namespace Glimra::RenderBlock {
// Makes a box of a registered class for the element; nullptr hooks give plain block boxes.
using TGlimraBlockClass = std::unique_ptr<TGlimraRenderBlock> (*)(TGlimraElement* element);
void SetBlockContextClass(TGlimraBlockClass blockClass);
void SetInlineContextClass(TGlimraBlockClass blockClass);
} // namespace Glimra::RenderBlock

class TGlimraRenderBlock : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;

    // Returns the used outer width.
    float LayoutSelf(float x, float y, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context, bool secondPass) override;
    // Numbers list items, splits inline children around blocks, wraps inline runs beside
    // blocks in anonymous blocks; answers the formatting box that takes this box's place.
    std::unique_ptr<TGlimraRenderItem> BuildChildren() override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // Lays the children out in the content box; the width the content needs. The plain block
    // box has no content layout and returns 0.
    virtual float LayoutContent(float x, float y, bool secondPass,
                                const TGlimraLayoutConstraints& content,
                                TGlimraFormattingContext* context);
    virtual void FloatPlaced(uint8_t /*side*/, const TGlimraLayoutConstraints& /*constraints*/,
                             TGlimraFormattingContext* /*context*/) {}

    // Places a floated child at or below y; the width the floats of its side take at y.
    static float PlaceFloat(TGlimraRenderBlock* container, TGlimraRenderItem* child, float y,
                            const TGlimraLayoutConstraints& constraints,
                            TGlimraFormattingContext* context);

protected:
    // Anywhere for a box that starts its own formatting context, else above the floats.
    TLayoutReuse layoutReuse() const override;
    // Inside this box's own LayoutContent: a content width at or past which the rest of the
    // content cannot change what the box keeps of this layout (infinity when all of it can).
    float widthEnoughForFirstPass() const;

private:
    // The first content pass is laid out again before anything reads it and only its width is
    // taken: a measured cell, or a box whose clamps change its width (without floats around,
    // and margins its content collapses into only where they do not depend on the width),
    // holding nothing whose width depends on a height. Gives what else the pass leaves that is
    // read, kFullLayout when the content is not laid out again.
    TWidthOnly contentLaidOutAgain(const TGlimraLayoutConstraints& k, bool measuring,
                             const TGlimraFormattingContext& context) const;
    void numberListItems();
    // Splits the inline children that hold blocks; true when a child is then an in-flow block.
    bool splitInlineChildren();
};

// The box classes built on the block box, for code that makes boxes by display.
#include "Glimra.RenderFlex.h"
#include "Glimra.RenderGrid.h"
