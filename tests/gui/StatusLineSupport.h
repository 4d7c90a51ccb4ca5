#pragma once
// The main window's status line as its document holds it, for tests that also need the results
// tree's headers (which the view's header cannot share a unit with).

#include <string>

class TfmMain;
class TGlimraDocument;
class TGlimraElement;

namespace StatusLineSupport {

TGlimraDocument* Document(TfmMain& window);
// Nullptr without a document or such an element.
TGlimraElement* Element(TfmMain& window, const std::string& id);
// The text content, "(no element)" without one.
std::string Text(TfmMain& window, const std::string& id);
// The class attribute, "(no element)" without one.
std::string Class(TfmMain& window, const std::string& id);
// The tag of the element's first child element, "" for none.
std::string FirstTag(TfmMain& window, const std::string& id);
TGlimraElement* FirstChildElement(TGlimraElement* element);
// Raises the view's link event as a click on the link does.
void ClickLink(TfmMain& window, const std::string& url);

} // namespace StatusLineSupport
