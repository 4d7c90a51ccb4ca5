#pragma once
// Progress and meter bars: replaced controls of a fixed 160 x 16 intrinsic size that draw a
// rounded track and a filled bar on the native container's canvas. They keep no state: each
// paint reads the numeric attributes again.

#include "Glimra.HtmlTag.h"

#include <memory>
#include <string>
#include <string_view>

class TGlimraCanvas;

namespace Glimra::ElProgress {
// The attribute's leading run of digits and "." (after trimming " \n\r\t\f") as a number;
// the default, with read false, when the attribute is missing or the run is empty or not a
// number. A sign or an exponent ends the run.
float ReadNumberAttr(const TGlimraHtmlTag& element, std::string_view name, float defaultValue,
                     bool& read);
// The colour of a meter value by the gauge regions of low, high and optimum.
TGlimraWebColor MeterColour(float value, float low, float high, float optimum);
// Fills the track's left part for the fraction: nothing at 0 or below, at least a circle's
// width, at most the whole track.
void DrawBar(TGlimraCanvas& canvas, const TGlimraPosition& track, float fraction,
             const TGlimraWebColor& colour);
} // namespace Glimra::ElProgress

// What progress and meter bars share: a 160 x 16 replaced box and the rounded track, over which
// each class draws its value.
class TGlimraElBarControl : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    // The box decoration, then on the native canvas the track and DrawValue.
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;

    // Draws the value over the track in the bar rectangle.
    virtual void DrawValue(TGlimraCanvas& canvas, const TGlimraPosition& bar) = 0;
};

class TGlimraElProgress : public TGlimraElBarControl {
public:
    using TGlimraElBarControl::TGlimraElBarControl;

    // The bar of value / max, or static stripes without a value.
    void DrawValue(TGlimraCanvas& canvas, const TGlimraPosition& bar) override;
    std::string GetDebugName() const override { return "progress"; }
};

class TGlimraElMeter : public TGlimraElBarControl {
public:
    using TGlimraElBarControl::TGlimraElBarControl;

    // The bar of the value between min and max in its gauge colour.
    void DrawValue(TGlimraCanvas& canvas, const TGlimraPosition& bar) override;
    std::string GetDebugName() const override { return "meter"; }
};
