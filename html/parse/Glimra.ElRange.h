#pragma once
// The range input: a value between a minimum and a maximum on a step grid, drawn as a slider
// on the native container's canvas, dragged by the pointer while focused and moved by the
// navigation keys. The value lives only in the element; nothing reaches the container when it
// changes.

#include "Glimra.HtmlTag.h"

#include <memory>
#include <string>
#include <string_view>

class TGlimraElRange : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    // Focuses the range and moves the thumb to the press; does not take :active.
    bool OnMouseDown() override;
    // Page Up/Down, End, Home and the arrows; false for any other key and when disabled.
    bool OnKeyDown(uint16_t keyCode, uint32_t shiftState) override;
    bool AcceptsInput() const override { return !IsDisabled(); }
    // Drags the thumb to the document x.
    bool OnMouseMove(float x, float y) override;
    // Reads min, max, step and value; a value the user moved is kept (and normalised).
    void ApplyPresentationalAttributes() override;
    // 160 x 16, whatever the width.
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;
    std::string GetDebugName() const override { return "input type=\"range\""; }

    // Clamps Value into [Min, Max] and snaps it to the step grid from Min (halves to even),
    // never past Max; a value too far off the grid (a billion steps) is left unsnapped.
    void Normalize();
    // The arrow keys' step: Step, or a hundredth of the range for step "any".
    float KeyStep() const;
    // The document x relative to the first box's content left; unchanged without a box.
    float ToLocalX(float x) const;
    // Puts the thumb centre at the local x on the track; nothing without a box.
    void SetFromPosition(float localX);

    float Min = 0;
    float Max = 0;
    float Step = 0;
    float Value = 0;
    bool StepAny = false;
    // The user moved the value: the "value" attribute no longer applies.
    bool ValueDirty = false;

private:
    float readNumber(std::string_view name, float defaultValue) const;
    void setValue(double value);
};
