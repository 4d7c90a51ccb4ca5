#pragma once
// The clickable form controls: check boxes, radios grouped by name within their form, labels
// that forward their activation, buttons and button-like inputs. State lives in the element and
// its "checked" and "disabled" pseudo-class states; faces are drawn straight onto the native
// container's canvas. A click reaches the program only through the container's element-click
// callback.

#include "Glimra.HtmlTag.h"

#include <memory>
#include <string>

class TGlimraCanvas;

namespace Glimra::ElInput {
// True only while a check box or radio hands its own click on to the inherited handler, so
// that a label around it does not activate it a second time. GUI thread only.
extern bool ControlClickActive;

// The first check box or radio among the element's descendants, depth first in document
// order; nullptr when there is none.
TGlimraHtmlTag* FindCheckControl(TGlimraElement* element);
// The canvas of the element's container when that is the native container; nullptr otherwise
// (faces are then not drawn).
TGlimraCanvas* GetNativeCanvas(const TGlimraHtmlTag& element);
// The control box for a control element (no child boxes); nullptr for display none.
std::unique_ptr<TGlimraRenderItem> CreateControlBox(TGlimraElement* element,
                                                    TGlimraRenderItem* parent);
} // namespace Glimra::ElInput

// What check boxes and radios share: the checked state mirrored into the "checked" state, the
// attributes that set it, a 16 x 16 face and a box without children.
class TGlimraElCheckControl : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    // "checked" present checks the control until the user changed it; "disabled" sets that
    // state.
    void ApplyPresentationalAttributes() override;
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;

    void SetChecked(bool checked);

    bool Checked = false;
    // The user changed the checkedness: the "checked" attribute no longer applies.
    bool CheckedDirty = false;
};

class TGlimraElCheckbox : public TGlimraElCheckControl {
public:
    explicit TGlimraElCheckbox(TGlimraDocument* document);

    // Toggles, then bubbles with ControlClickActive set.
    bool OnClick() override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::string GetDebugName() const override;

    // Nothing when disabled; otherwise flips Checked and marks it changed by the user.
    void Toggle();
};

class TGlimraElRadio : public TGlimraElCheckControl {
public:
    explicit TGlimraElRadio(TGlimraDocument* document);

    // Selects, then bubbles with ControlClickActive set.
    bool OnClick() override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::string GetDebugName() const override;

    // Nothing when disabled or already checked; otherwise unchecks the group and checks this.
    void Select();
    // Unchecks the other radios of the same (case-sensitive) name under the nearest form, or
    // the whole tree without one, not looking into nested forms. An empty name is no group.
    void UncheckGroup();
};

class TGlimraElLabel : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    // Toggles or selects the labelled check box or radio (the "for" element, else the first
    // one inside), unless the click came up from that control; then bubbles.
    bool OnClick() override;
};

class TGlimraElButton : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;

    bool IsReplaced() const override { return true; }
    // A disabled button swallows the click: true, and nothing is reported.
    bool OnClick() override;
    void ApplyPresentationalAttributes() override;
    // The caption's width in the element's font by the line height.
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    // The caption is drawn by the button: its children get no boxes.
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;
    std::string GetDebugName() const override;

    // GetText trimmed of characters below 33 at both ends, through the container's text
    // transform; defaultCaption replaces an empty caption by "Button".
    std::string Caption(bool defaultCaption);
    // An author background colour or border style takes the default face away.
    bool HasAuthorBackground() const;
    bool HasAuthorBorder() const;
};

class TGlimraElInputButton : public TGlimraElButton {
public:
    using TGlimraElButton::TGlimraElButton;

    // The "value" attribute when present, else "Reset", nothing or "Submit" by the type.
    void GetText(std::string& text) override;
};
