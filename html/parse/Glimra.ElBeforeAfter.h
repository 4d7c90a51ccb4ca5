#pragma once
// The ::before and ::after boxes: elements that the element base inserts as a host's first or
// last child when a rule carries the pseudo-element, and that turn their "content" value into
// child elements (words, single white-space characters, host attribute values, counters and
// images for url()). The children belong to the box, not to the document; children replaced
// by new content stay alive until the document clears generated content before its next
// layout, because the boxes of the previous layout may still point at them.

#include "Glimra.HtmlTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraElBeforeAfterBase : public TGlimraHtmlTag {
public:
    TGlimraElBeforeAfterBase(TGlimraDocument* document, int32_t tagId);
    // Frees the children, then the retired ones.
    ~TGlimraElBeforeAfterBase() override;

    // Merges the rule like any element, then rebuilds the children from its "content" when
    // that gives something new. A rule without content, or with none, normal or a quote
    // keyword, leaves the children alone; new children with the same texts and images keep the
    // old ones and ask for no relayout.
    void AddStyle(const TGlimraStyle& declarations) override;
    // The generated children have no place in the document's list, so they are cleared here.
    void ClearRenderItems() override;

    // Frees the children replaced since the last layout.
    void ClearGeneratedContent();
    // The texts of the text children and the src of the others, in order.
    std::string ContentSignature() const;
    // Appends one text element for each run of non-white-space bytes and one white-space
    // element for each space, tab, line feed, carriage return or form feed.
    void AddText(std::string_view text);
    // attr(), counter(), counters() and url(); other names add nothing.
    void AddFunction(const std::string& name, std::string_view arguments);
    // A CSS string from position (just after the opening quote) to the closing quote, which is
    // consumed, or to the end of the text; escapes decoded. position ends after the string.
    static std::string ReadCssString(std::string_view text, size_t& position, char quote);

    std::string ContentText;
    std::vector<std::unique_ptr<TGlimraElement>> Retired;

private:
    void parseContent(std::string_view content);
    TGlimraElement* appendOwned(std::unique_ptr<TGlimraElement> child);

    std::vector<std::unique_ptr<TGlimraElement>> m_owned; // the current generated children
};

class TGlimraElBefore : public TGlimraElBeforeAfterBase {
public:
    explicit TGlimraElBefore(TGlimraDocument* document);
};

class TGlimraElAfter : public TGlimraElBeforeAfterBase {
public:
    explicit TGlimraElAfter(TGlimraDocument* document);
};

namespace Glimra::ElBeforeAfter {

// The element base's pseudo-element factory: a new ::before (isBefore) or ::after box held by
// the document; nullptr without a document, which would leave nobody to free it.
TGlimraElement* CreatePseudoElement(TGlimraDocument* document, bool isBefore);
// The UTF-8 of a hexadecimal escape's digits; U+FFFD for 0, surrogates, values above U+10FFFF
// and digits that do not convert.
std::string HexEscapeToUtf8(std::string_view digits);

} // namespace Glimra::ElBeforeAfter
