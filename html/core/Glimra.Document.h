#pragma once
// The document: owner of every element, of the render tree's table boxes and of the author CSS
// texts collected from style and link elements; answers the element classes' questions (quirks
// mode, root language, container) and takes their requests (registration, removal, relayout).

#include "Glimra.Container.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraElement;
class TGlimraRenderItem;

struct TGlimraCssText {
    std::string Text;
    std::string BaseUrl; // empty for inline style elements
    std::string Media;   // the media attribute; empty when absent
};

class TGlimraDocument {
public:
    // container may be nullptr; it is not owned.
    explicit TGlimraDocument(TGlimraContainer* container);
    ~TGlimraDocument();
    TGlimraDocument(const TGlimraDocument&) = delete;
    TGlimraDocument& operator=(const TGlimraDocument&) = delete;

    // Takes the element into Elements; returns it.
    TGlimraElement* AddElement(std::unique_ptr<TGlimraElement> element);
    // Frees the element and its descendants (each released first); the caller has unlinked it
    // from its parent. An element the document does not hold is left alone.
    void RemoveElement(TGlimraElement* element);
    // Forgets every reference the document keeps to the element.
    void ReleaseElement(TGlimraElement* element);
    // Appends a CSS text when it is not empty.
    void AddStylesheet(std::string_view text, std::string_view baseUrl, std::string_view media);
    // The root's lang attribute equals the language ignoring ASCII case, or starts with it
    // followed by "-"; false without a root or lang.
    bool LangMatches(std::string_view language) const;
    // The render tree must be rebuilt before the next layout.
    void RequestLayout();
    void AddTableBox(TGlimraRenderItem* item) { TableBoxes.push_back(item); }
    TGlimraContainer* GetContainer() const { return Container; }

    TGlimraElement* Root = nullptr;
    TGlimraContainer* Container;
    std::vector<TGlimraCssText> CssTexts;
    TGlimraElement* Hover = nullptr;
    TGlimraElement* Active = nullptr;
    uint8_t QuirksMode = 0; // 0 no-quirks, 1 quirks, 2 limited-quirks
    std::vector<std::unique_ptr<TGlimraElement>> Elements;
    std::vector<TGlimraRenderItem*> TableBoxes; // not owning
    TGlimraElement* Focused = nullptr;
    std::function<void(TGlimraDocument* sender)> OnChange;
    bool LayoutPending = false;
    TGlimraElement* TitleElement = nullptr;
};
