#pragma once
// The block box that stacks block-level children one below the other: margin collapsing
// between siblings and through parents and empty boxes, clearance, floats, and boxes that keep
// beside floats (replaced elements, formatting-context roots, tables).

#include "Glimra.RenderBlock.h"

class TGlimraRenderBlockContext : public TGlimraRenderBlock {
public:
    using TGlimraRenderBlock::TGlimraRenderBlock;

    void AlignContentVertically() override;
    float FirstBaseline() const override;
    float LastBaseline() const override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // The widest child result.
    float LayoutContent(float x, float y, bool secondPass, const TGlimraLayoutConstraints& content,
                        TGlimraFormattingContext* context) override;

private:
    float baselineOf(const TGlimraRenderItem& child, bool first) const;
};
