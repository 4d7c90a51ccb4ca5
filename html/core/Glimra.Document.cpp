#include "Glimra.Document.h"

#include "Glimra.Element.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <unordered_set>

TGlimraDocument::TGlimraDocument(TGlimraContainer* container) : Container(container) {}

TGlimraDocument::~TGlimraDocument() {
    // Elements only point at each other, so the order of freeing does not matter.
    Elements.clear();
}

TGlimraElement* TGlimraDocument::AddElement(std::unique_ptr<TGlimraElement> element) {
    Elements.push_back(std::move(element));
    return Elements.back().get();
}

void TGlimraDocument::RemoveElement(TGlimraElement* element) {
    if (!element)
        return;
    // An explicit stack: the subtree may be deeper than the call stack allows.
    std::unordered_set<TGlimraElement*> doomed;
    std::vector<TGlimraElement*> pending{element};
    while (!pending.empty()) {
        TGlimraElement* next = pending.back();
        pending.pop_back();
        if (!doomed.insert(next).second)
            continue;
        ReleaseElement(next);
        for (TGlimraElement* child : next->Children())
            pending.push_back(child);
    }
    std::erase_if(Elements, [&](const std::unique_ptr<TGlimraElement>& item) {
        return doomed.count(item.get()) != 0;
    });
}

void TGlimraDocument::ReleaseElement(TGlimraElement* element) {
    for (TGlimraElement** reference : {&Hover, &Active, &Focused, &TitleElement, &Root})
        if (*reference == element)
            *reference = nullptr;
}

void TGlimraDocument::AddStylesheet(std::string_view text, std::string_view baseUrl,
                                    std::string_view media) {
    if (!text.empty())
        CssTexts.push_back({std::string(text), std::string(baseUrl), std::string(media)});
}

bool TGlimraDocument::LangMatches(std::string_view language) const {
    if (!Root)
        return false;
    std::string lang = Root->GetAttribute("lang", "");
    if (lang.empty())
        return false;
    if (lang.size() == language.size())
        return Glimra::TextUtils::SameTextAscii(lang, language);
    return lang.size() > language.size() && lang[language.size()] == '-' &&
           Glimra::TextUtils::SameTextAscii(std::string_view(lang).substr(0, language.size()),
                                            language);
}

void TGlimraDocument::RequestLayout() {
    LayoutPending = true;
    if (OnChange)
        OnChange(this);
}
