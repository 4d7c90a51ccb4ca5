/*
 * Lets an element with a non-empty href match link rules and hand its clicks to the container,
 * each before the base class does its own part.
 */
#include "Glimra.ElAnchor.h"

#include "Glimra.Container.h"
#include "Glimra.StringId.h"

void TGlimraElAnchor::MatchStylesheet(const TGlimraStylesheet& stylesheet) {
    if (!GetAttribute("href", "").empty() && !HasState(sidLink))
        StateIds.push_back(sidLink);
    TGlimraHtmlTag::MatchStylesheet(stylesheet);
}

bool TGlimraElAnchor::OnClick() {
    std::string href = GetAttribute("href", "");
    TGlimraContainer* container = GetContainer();
    if (!href.empty() && container)
        container->OnAnchorClick(href, this);
    return TGlimraHtmlTag::OnClick();
}
