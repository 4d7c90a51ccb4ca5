#pragma once
// The flex container box: regroups its children into flex items, collects them into lines by
// order and wrapping, sizes and flexes each line, distributes the cross space over the lines
// and places the items on both axes.

#include "Glimra.FlexItem.h"
#include "Glimra.RenderBlock.h"

#include <memory>
#include <vector>

class TGlimraRenderFlex : public TGlimraRenderBlock {
public:
    using TGlimraRenderBlock::TGlimraRenderBlock;
    ~TGlimraRenderFlex() override;

    // Wraps text runs and inline-level children in anonymous blocks; keeps this box.
    std::unique_ptr<TGlimraRenderItem> BuildChildren() override;
    float FirstBaseline() const override;
    float LastBaseline() const override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // The max-content main size in a row container, the lines' cross sum in a column one.
    float LayoutContent(float x, float y, bool secondPass, const TGlimraLayoutConstraints& content,
                        TGlimraFormattingContext* context) override;

    std::vector<std::unique_ptr<TGlimraFlexLine>> CollectLines(
        const TGlimraLayoutConstraints& constraints, TGlimraFormattingContext* context, bool row,
        float availableMain, bool singleLine);
    // Lowered to the max-height, then raised to the min-height.
    static float ClampHeight(float height, const TGlimraLayoutConstraints& constraints);

    // The lines of the last layout.
    std::vector<std::unique_ptr<TGlimraFlexLine>> Lines;

private:
    float baseline(bool first) const;
    // The vertical borders and paddings of a border-box container, else 0.
    float ownExtrasY() const;
    // Measures every line (lays its items out when layItems); returns the sum of the base-size
    // sums and leaves the lines' cross sum with the gaps between them. An available main size
    // of 0 becomes the longest line.
    double measureLines(const TGlimraLayoutConstraints& constraints,
                        TGlimraFormattingContext* context, bool row, bool fromContent,
                        bool layItems, float& availableMain, double& crossSum);
    // Distributes the free cross space over the lines for align-content and sets their offsets.
    void placeLines(double freeCross);
};

namespace Glimra::RenderFlex {
// Regroups the container's child boxes into item boxes and builds them: a run of text in one
// anonymous block, every other inline-level child in a block of its own; then registers the
// container with its element. Shared by flex and grid containers.
void BuildItemBoxes(TGlimraRenderItem& container);
// A gap length in px: keywords and negative values give 0, percentages are not resolved.
float GapValue(const TGlimraCssLength& gap);
} // namespace Glimra::RenderFlex
