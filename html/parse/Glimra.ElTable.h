#pragma once
// The table, tr and td/th element classes: their legacy attributes (sizes, spacing, borders,
// frame and rules, colours, alignment, cell padding) become declarations of their own style;
// the table keeps the texts its cells read and takes only the children of the table model.

#include "Glimra.HtmlTag.h"

#include <string>

class TGlimraElTable : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Only caption, colgroup, tbody, tfoot and thead are added; anything else is refused.
    bool AppendChild(TGlimraElement* child) override;
    // Maps its own attributes and stores Rules, CellPadding and Border before the children
    // map theirs.
    void ApplyPresentationalAttributes() override;

    std::string Rules;       // lower-cased
    std::string CellPadding; // as written
    std::string Border;      // as written
};

class TGlimraElTr : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// Both td and th; th cells are centred when no align applies.
class TGlimraElTd : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
    // The nearest table element above (starting with the parent), or nullptr.
    TGlimraElTable* FindTable() const;
};

namespace Glimra::ElTable {
// The text of a CSS url('...') around the value, with backslashes, quotes and line breaks
// escaped so that the value stays one string.
std::string QuotedUrl(std::string_view value);
} // namespace Glimra::ElTable
