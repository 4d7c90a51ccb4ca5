/*
 * Fills fields of a computed record by choosing, for each property, between the declared value,
 * the parent's computed value and an initial value. Compute finds the style and the parent's
 * record once and passes them to two helpers, one for keyword positions and one for texts. The
 * parent's record is read directly, so it must be computed before its children's.
 */
#include "Glimra.CssProperties.h"

#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"

namespace {

// The keyword position the style holds for the property; the parent's value for an inherited
// property or an explicit inherit; otherwise the initial value.
uint8_t keywordValue(const TGlimraStyle* style, const TGlimraCssProperties* parent, int32_t id,
                     bool inherited, uint8_t TGlimraCssProperties::*field, uint8_t initial) {
    if (style) {
        const TGlimraPropertyValue& value = style->GetProperty(id);
        // The field is one byte, so a position outside 0 to 255 is not cut down but treated as
        // undeclared.
        if (value.Kind == pvkInteger && value.IntValue >= 0 && value.IntValue < 256)
            return uint8_t(value.IntValue);
        if (value.Kind == pvkInherit)
            inherited = true;
    }
    // At the root there is no parent, so even an explicit inherit gives the initial value.
    return inherited && parent ? parent->*field : initial;
}

std::string textValue(const TGlimraStyle* style, const TGlimraCssProperties* parent, int32_t id,
                      bool inherited, std::string TGlimraCssProperties::*field,
                      const std::string& initial) {
    if (style) {
        const TGlimraPropertyValue& value = style->GetProperty(id);
        if (value.Kind == pvkText)
            return value.Text;
        if (value.Kind == pvkInherit)
            inherited = true;
    }
    return inherited && parent ? parent->*field : initial;
}

} // namespace

void TGlimraCssProperties::Compute(const TGlimraElement& element, TGlimraDocument*) {
    // An element of another class has no declared style, so only inheritance and initial values
    // apply to it.
    const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(&element);
    const TGlimraStyle* style = tag ? &tag->Style : nullptr;
    const TGlimraCssProperties* parent = element.Parent() ? &element.Parent()->Css() : nullptr;
    using P = TGlimraCssProperties;
    position = keywordValue(style, parent, sidPosition, false, &P::position, cpStatic);
    display = keywordValue(style, parent, sidDisplay, false, &P::display, cdInline);
    overflow = keywordValue(style, parent, sidOverflow, false, &P::overflow, 0);
    // Must follow the overflow line: the value just computed there is the fallback here.
    overflowX = keywordValue(style, parent, sidOverflowX, false, &P::overflowX, overflow);
    floating = keywordValue(style, parent, sidFloat, false, &P::floating, 0);
    listStyleType = keywordValue(style, parent, sidListStyleType, true, &P::listStyleType, 2);
    content = textValue(style, parent, sidContent, false, &P::content, std::string());
    cursor = textValue(style, parent, sidCursor, true, &P::cursor, "auto");
}
