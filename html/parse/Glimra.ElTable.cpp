/*
 * Translates the legacy HTML attributes of tables, rows and cells into style properties. Each
 * class maps its own attributes and then calls the base implementation. Cells also depend on
 * others: alignment can come from the parent row, while padding, borders and rules come from
 * members the nearest table filled in. A table's attributes must therefore be applied before those
 * of its cells.
 */
#include "Glimra.ElTable.h"

#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <utility>

namespace {

using Glimra::TextUtils::LowerAscii;
using Glimra::TextUtils::NormalizeLegacyColor;

void addText(TGlimraHtmlTag& element, int32_t propertyId, std::string_view value) {
    element.Style.AddPropertyText(propertyId, value, std::string(), false);
}

// A value that normalizes to an empty string adds no property, so the background stays as other
// styles set it.
void mapColor(TGlimraHtmlTag& element, const std::string& attribute) {
    if (attribute.empty())
        return;
    std::string color = NormalizeLegacyColor(attribute);
    if (!color.empty())
        addText(element, sidBackgroundColor, color);
}

// Names the sides to hide rather than those to show: "hsides" switches off left and right, leaving
// top and bottom. The comparison is exact, so the caller passes the name in lower case. An
// unlisted name changes nothing.
void mapFrame(TGlimraHtmlTag& table, const std::string& frame) {
    struct TFrame {
        const char* name;
        int32_t sides[3]; // border styles set to none; 0 ends the list
    };
    static const TFrame kFrames[] = {
        {"void", {sidBorderStyle, 0, 0}},
        {"hsides", {sidBorderLeftStyle, sidBorderRightStyle, 0}},
        {"vsides", {sidBorderTopStyle, sidBorderBottomStyle, 0}},
        {"above", {sidBorderRightStyle, sidBorderBottomStyle, sidBorderLeftStyle}},
        {"below", {sidBorderTopStyle, sidBorderRightStyle, sidBorderLeftStyle}},
    };
    if (frame == "border" || frame == "box") {
        addText(table, sidBorderStyle, "solid");
        return;
    }
    for (const TFrame& entry : kFrames)
        if (frame == entry.name)
            for (int32_t property : entry.sides)
                if (property != 0)
                    addText(table, property, "none");
}

} // namespace

// Backslashes and quotes are escaped so that the value cannot end the quoted string early.
std::string Glimra::ElTable::QuotedUrl(std::string_view value) {
    std::string text = "url('";
    for (char c : value) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\'':
            text += "\\'";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\n':
            // Line breaks may not stand in a CSS string and are written as hex escapes. The space
            // ends the escape: without it, a newline followed by "b" would read as the single code
            // ab.
            text += "\\a ";
            break;
        case '\r':
            text += "\\d ";
            break;
        case '\f':
            text += "\\c ";
            break;
        default:
            text += c;
        }
    }
    return text + "')";
}

// Accepts only captions, column groups and row sections. For anything else, such as a row or cell
// placed directly in the table, it returns false and adds nothing, leaving the caller to deal with
// the child.
bool TGlimraElTable::AppendChild(TGlimraElement* child) {
    if (!child)
        return false;
    switch (child->GetTagId()) {
    case sidCaption:
    case sidColgroup:
    case sidTbody:
    case sidTfoot:
    case sidThead:
        return TGlimraHtmlTag::AppendChild(child);
    default:
        return false;
    }
}

void TGlimraElTable::ApplyPresentationalAttributes() {
    const std::string width = GetAttribute("width", "");
    if (!width.empty())
        MapNonZeroLengthAttribute(sidWidth, width);
    const std::string height = GetAttribute("height", "");
    if (!height.empty())
        MapLengthAttribute(sidHeight, height);
    const std::string spacing = GetAttribute("cellspacing", "");
    if (!spacing.empty())
        MapPixelAttribute(sidBorderSpacing, spacing);
    const std::string border = GetAttribute("border", "");
    if (!border.empty())
        MapPixelAttributeOrDefault(sidBorderWidth, border, 1);
    mapColor(*this, GetAttribute("bgcolor", ""));
    // Centring a table means automatic margins on both sides, not centred text, so this does not
    // go through the align mapping that rows and cells use.
    if (Glimra::TextUtils::SameTextAscii(GetAttribute("align", ""), "center")) {
        addText(*this, sidMarginLeft, "auto");
        addText(*this, sidMarginRight, "auto");
    }
    const std::string frame = LowerAscii(GetAttribute("frame", ""));
    if (!frame.empty())
        mapFrame(*this, frame);
    // These are kept as text for the cells, which look them up through FindTable. Rules is lowered
    // because the comparisons here and in the cells are exact.
    Rules = LowerAscii(GetAttribute("rules", ""));
    CellPadding = GetAttribute("cellpadding", "");
    Border = border;
    // Collapsing lets the borders of neighbouring cells merge into one line instead of standing
    // apart as two.
    if (Rules == "all" || Rules == "rows" || Rules == "cols" || Rules == "groups")
        addText(*this, sidBorderCollapse, "collapse");
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElTr::ApplyPresentationalAttributes() {
    const std::string height = GetAttribute("height", "");
    if (!height.empty())
        MapLengthAttribute(sidHeight, height);
    // Cells without an align attribute of their own read this one directly from the row.
    const std::string align = GetAttribute("align", "");
    if (!align.empty())
        MapAlignAttribute(align);
    const std::string valign = GetAttribute("valign", "");
    if (!valign.empty())
        addText(*this, sidVerticalAlign, valign);
    mapColor(*this, GetAttribute("bgcolor", ""));
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

// Walks up from the parent and stops at the first table, so a cell in a nested table takes the
// inner table's settings. A cell outside any table gets nullptr.
TGlimraElTable* TGlimraElTd::FindTable() const {
    for (TGlimraElement* step = m_parent; step; step = step->Parent())
        if (auto* table = dynamic_cast<TGlimraElTable*>(step))
            return table;
    return nullptr;
}

void TGlimraElTd::ApplyPresentationalAttributes() {
    const std::string width = GetAttribute("width", "");
    if (!width.empty())
        MapNonZeroLengthAttribute(sidWidth, width);
    const std::string height = GetAttribute("height", "");
    if (!height.empty())
        MapNonZeroLengthAttribute(sidHeight, height);
    // The address is quoted and escaped first, since it may contain characters that have a meaning
    // in CSS.
    const std::string background = GetAttribute("background", "");
    if (!background.empty())
        addText(*this, sidBackgroundImage, Glimra::ElTable::QuotedUrl(background));
    mapColor(*this, GetAttribute("bgcolor", ""));

    // The cell's own align comes first, then that of its direct parent, then a default by tag. A
    // td in a row aligned right is mapped as right; with neither attribute set, a th is centred
    // and a td goes left.
    std::string align = GetAttribute("align", "");
    if (align.empty() && m_parent)
        align = m_parent->GetAttribute("align", "");
    if (!align.empty())
        MapAlignAttribute(align);
    else
        addText(*this, sidTextAlign, GetTagId() == sidTh ? "center" : "left");
    const std::string valign = GetAttribute("valign", "");
    if (!valign.empty())
        addText(*this, sidVerticalAlign, valign);

    // Without an enclosing table, the cell gets no padding or border from this block.
    if (const TGlimraElTable* table = FindTable()) {
        if (!table->CellPadding.empty())
            MapPixelAttribute(sidPadding, table->CellPadding);
        // Compares the attribute's text, not a number: "0" removes the cell borders, and any other
        // non-empty text, such as "2", makes them inset.
        if (table->Border == "0")
            addText(*this, sidBorderStyle, "none");
        else if (!table->Border.empty())
            addText(*this, sidBorderStyle, "inset");
        // Added after the border style above, so a table with border "1" and rules "all" gives its
        // cells inset first and the solid line second. "rows" draws only the horizontal edges of a
        // cell and "cols" only the vertical ones.
        if (table->Rules == "all") {
            addText(*this, sidBorder, "1px solid");
        } else if (table->Rules == "rows") {
            addText(*this, sidBorderTop, "1px solid");
            addText(*this, sidBorderBottom, "1px solid");
        } else if (table->Rules == "cols") {
            addText(*this, sidBorderLeft, "1px solid");
            addText(*this, sidBorderRight, "1px solid");
        }
    }
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}
