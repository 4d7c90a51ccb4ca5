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

class TGlimraElProgress : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    // The bar of value / max, or static stripes without a value.
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;
    std::string GetDebugName() const override { return "progress"; }
};

class TGlimraElMeter : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;
    std::string GetDebugName() const override { return "meter"; }
};
