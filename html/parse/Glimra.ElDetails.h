#pragma once
// The disclosure widget: a closed details element hides everything but its summary children,
// and a click on a summary opens or closes it.

#include "Glimra.HtmlTag.h"

class TGlimraElDetails : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Computes itself, then each child that is not hidden; hidden children get display none
    // and nothing else.
    void ComputeStyle(bool recursive) override;
    void ApplyPresentationalAttributes() override;
    // Closed: true for every child but summary elements.
    bool HidesChild(const TGlimraElement* child) const override;
    // Flips Open and the open attribute and asks the document for a rebuild.
    void Toggle();

    bool Open = false;
};

class TGlimraElSummary : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Inside details: toggles it and reports nothing; elsewhere the ordinary click.
    bool OnClick() override;
};
