#pragma once
// The anchor element: with an href it matches :link and reports its clicks to the container.

#include "Glimra.HtmlTag.h"

class TGlimraElAnchor : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Adds the link state (once, never removed) before matching when href is not empty.
    void MatchStylesheet(const TGlimraStylesheet& stylesheet) override;
    // Reports the href as written to the container, then bubbles like any element.
    bool OnClick() override;
};
