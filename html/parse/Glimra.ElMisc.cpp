#include "Glimra.ElMisc.h"

#include "Glimra.Document.h"
#include "Glimra.TextUtils.h"

void TGlimraElStyle::ApplyPresentationalAttributes() {
    std::string text;
    for (TGlimraElement* child : m_children)
        child->GetText(text);
    if (!text.empty() && m_document)
        m_document->AddStylesheet(text, "", GetAttribute("media", ""));
}

void TGlimraElLink::ApplyPresentationalAttributes() {
    TGlimraContainer* container = GetContainer();
    std::string href = GetAttribute("href", "");
    bool added = false;
    if (container && Glimra::TextUtils::SameTextAscii(GetAttribute("rel", ""), "stylesheet") &&
        !href.empty()) {
        std::string text;
        std::string baseUrl;
        container->ImportCss(text, href, baseUrl);
        if (!text.empty() && m_document) {
            m_document->AddStylesheet(text, baseUrl, GetAttribute("media", ""));
            added = true;
        }
    }
    if (!added && container)
        container->Link(m_document, this);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElTitle::ApplyPresentationalAttributes() {
    if (TGlimraContainer* container = GetContainer()) {
        std::string text;
        GetTextContent(text);
        container->SetCaption(text);
    }
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElBase::ApplyPresentationalAttributes() {
    if (TGlimraContainer* container = GetContainer())
        container->SetBaseUrl(GetAttribute("href", ""));
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}
