/*
 * Looks up elements by id in the document of the main window's status view, so tests can compare
 * text, class and tags without touching the view. Each lookup goes through Element, which copes
 * with a missing document.
 */
#include "StatusLineSupport.h"

#include "GUI.FormHtmlView.h"
#include "GUI.MainView.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

namespace StatusLineSupport {

TGlimraDocument* Document(TfmMain& window) {
    return window.hvStatus->GetDocument();
}

TGlimraElement* Element(TfmMain& window, const std::string& id) {
    TGlimraDocument* document = Document(window);
    return document ? document->GetElementById(id) : nullptr;
}

std::string Text(TfmMain& window, const std::string& id) {
    std::string text = "(no element)";
    if (TGlimraElement* element = Element(window, id))
        element->GetTextContent(text);
    return text;
}

std::string Class(TfmMain& window, const std::string& id) {
    TGlimraElement* element = Element(window, id);
    return element ? element->GetAttribute("class", "") : "(no element)";
}

TGlimraElement* FirstChildElement(TGlimraElement* element) {
    // Text nodes are passed over, so blanks before the first tag do not hide it.
    if (element)
        for (TGlimraElement* child : element->Children())
            if (!child->IsText())
                return child;
    return nullptr;
}

std::string FirstTag(TfmMain& window, const std::string& id) {
    TGlimraElement* child = FirstChildElement(Element(window, id));
    return child ? child->GetTagName() : "";
}

void ClickLink(TfmMain& window, const std::string& url) {
    TGlimraHtmlViewCore* core = window.hvStatus->Core();
    // Calls the handler directly, without a mouse event or hit test, so the url need not occur in
    // the document.
    core->OnAnchorClick(window.hvStatus, nullptr, url);
}

} // namespace StatusLineSupport
