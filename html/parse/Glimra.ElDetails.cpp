/*
 * Opens and closes a details element: a click on a summary toggles its direct parent, and
 * ComputeStyle then hides or computes the children by the Open flag.
 */
#include "Glimra.ElDetails.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.StringId.h"

#include <vector>

void TGlimraElDetails::ComputeStyle(bool recursive) {
    // Passing false keeps the base from computing the children, so the loop below can leave out
    // the hidden ones.
    TGlimraHtmlTag::ComputeStyle(false);
    if (!recursive)
        return;
    for (TGlimraElement* child : m_children) {
        if (HidesChild(child))
            child->GetCss().display = cdNone;
        else
            child->ComputeStyle(true);
    }
}

void TGlimraElDetails::ApplyPresentationalAttributes() {
    // The presence of the attribute decides, whatever its value, so open="false" also means open.
    Open = Attributes.count("open") != 0;
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

bool TGlimraElDetails::HidesChild(const TGlimraElement* child) const {
    if (Open)
        return false;
    const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(child);
    return !tag || tag->GetTagId() != sidSummary;
}

void TGlimraElDetails::Toggle() {
    Open = !Open;
    if (Open)
        SetAttribute("open", "");
    else if (Attributes.erase("open"))
        std::erase(AttributeNameIds, Glimra::StringId::StringToId("open"));
    if (m_document)
        m_document->RequestRebuild();
}

bool TGlimraElSummary::OnClick() {
    if (auto* details = dynamic_cast<TGlimraElDetails*>(m_parent)) {
        details->Toggle();
        return true;
    }
    return TGlimraHtmlTag::OnClick();
}
