/*
 * Carries what particular elements say in their attributes and text to the document, the container
 * or the element's own style. Most of this happens in ApplyPresentationalAttributes: legacy
 * attributes become declarations in Style, and the inherited method is called last. Style elements
 * differ, since they gather text children and the media attribute beforehand and add one sheet
 * from them without the inherited call. Values that are empty or cannot be used generally add no
 * declaration.
 */
#include "Glimra.ElMisc.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace {
constexpr uint8_t kOverflowVisible = 0;
} // namespace

void TGlimraElStyle::ApplyPresentationalAttributes() {
    std::string text;
    // The pieces are gathered into one string before the sheet is added, so a rule that spans
    // several text children is parsed whole.
    for (TGlimraElement* child : TextChildren)
        child->GetText(text);
    if (!text.empty() && m_document)
        m_document->AddStylesheet(text, "", Media);
}

void TGlimraElLink::ApplyPresentationalAttributes() {
    TGlimraContainer* container = GetContainer();
    std::string href = GetAttribute("href", "");
    bool added = false;
    // The whole rel value has to match, in any ASCII case; a list of several words does not count
    // as a style sheet here.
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
    // An import that yields no text is reported as an ordinary link as well, so the container
    // hears of each link that added no sheet.
    if (!added && container)
        container->Link(m_document, this);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElTitle::ApplyPresentationalAttributes() {
    if (TGlimraContainer* container = GetContainer()) {
        std::string text;
        GetTextContent(text);
        // An empty title is passed on too, unlike an empty href in the base element.
        container->SetCaption(text);
    }
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElBase::ApplyPresentationalAttributes() {
    std::string href = GetAttribute("href", "");
    TGlimraContainer* container = GetContainer();
    if (container && !href.empty())
        container->SetBaseUrl(href);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

namespace {

using Glimra::TextUtils::NormalizeLegacyColor;

// A whole (trimmed) signed integer.
bool parseSignedInteger(std::string_view text, int32_t& value) {
    std::string trimmed = Glimra::TextUtils::TrimChars(text, " \t\n\r\f");
    std::string_view digits = trimmed;
    // from_chars accepts a minus sign but not a plus, so the plus is taken off first.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Reading must stop exactly at the end, so "3px" is refused. In that case value already holds
    // 3, so callers must set their own fallback when the result is false.
    return !digits.empty() && error == std::errc() && stop == end;
}

} // namespace

void TGlimraElBody::ComputeStyle(bool recursive) {
    TGlimraHtmlTag::ComputeStyle(recursive);
    // The inherited call has to come first, as it computes the overflow tested here. The parent's
    // overflow is read as it stands, so the parent must have been styled before the body.
    if (Css().overflow != kOverflowVisible && m_parent &&
        m_parent->Css().overflow == kOverflowVisible)
        GetCss().overflow = kOverflowVisible;
}

void TGlimraElBody::ApplyPresentationalAttributes() {
    std::string background = NormalizeLegacyColor(GetAttribute("bgcolor", ""));
    if (!background.empty())
        Style.AddPropertyText(sidBackgroundColor, background, std::string(), false);
    std::string color = NormalizeLegacyColor(GetAttribute("text", ""));
    if (!color.empty())
        Style.AddPropertyText(sidColor, color, std::string(), false);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElDiv::ApplyPresentationalAttributes() {
    std::string align = GetAttribute("align", "");
    if (!align.empty())
        MapAlignAttribute(align);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElFont::ApplyPresentationalAttributes() {
    std::string color = NormalizeLegacyColor(GetAttribute("color", ""));
    if (!color.empty())
        Style.AddPropertyText(sidColor, color, std::string(), false);
    std::string face = GetAttribute("face", "");
    if (!face.empty())
        Style.AddPropertyText(sidFontFamily, face, std::string(), false);
    std::string size = GetAttribute("size", "");
    if (!size.empty()) {
        int32_t n = 0;
        bool relative = size.front() == '+' || size.front() == '-';
        // Unreadable text means no change for a signed size and the middle size 3 for a plain one;
        // both come to "medium".
        if (!parseSignedInteger(size, n))
            n = relative ? 0 : 3;
        // The base of 3 is added with a guard against overflow: "+2" becomes 5 and "-1" becomes 2.
        if (relative)
            n = n > INT32_MAX - 3 ? INT32_MAX : n + 3;
        static const char* const kSizes[] = {"x-small", "small", "medium", "large", "x-large"};
        // Sizes 1 to 5 index the table from zero, so 4 gives "large". Anything below 1 is held at
        // "x-small", and 6 and above give "xx-large".
        const char* keyword = n <= 1 ? kSizes[0] : n >= 6 ? "xx-large" : kSizes[n - 1];
        Style.AddPropertyText(sidFontSize, keyword, std::string(), false);
    }
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElOl::ApplyPresentationalAttributes() {
    static const std::pair<const char*, const char*> kTypes[] = {{"1", "decimal"},
                                                                 {"a", "lower-alpha"},
                                                                 {"A", "upper-alpha"},
                                                                 {"i", "lower-roman"},
                                                                 {"I", "upper-roman"}};
    std::string type = GetAttribute("type", "");
    // The comparison is case-sensitive because "a" and "A" name different styles. An unknown type
    // matches no entry and adds nothing.
    for (const auto& [name, style] : kTypes)
        if (type == name)
            Style.AddPropertyText(sidListStyleType, style, std::string(), false);
    std::string align = GetAttribute("align", "");
    if (!align.empty())
        MapAlignAttribute(align);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElUl::ApplyPresentationalAttributes() {
    std::string type = GetAttribute("type", "");
    for (const char* name : {"disc", "circle", "square"})
        if (Glimra::TextUtils::SameTextAscii(type, name))
            Style.AddPropertyText(sidListStyleType, name, std::string(), false);
    std::string align = GetAttribute("align", "");
    if (!align.empty())
        MapAlignAttribute(align);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElHr::ApplyPresentationalAttributes() {
    std::string color = NormalizeLegacyColor(GetAttribute("color", ""));
    std::string size = GetAttribute("size", "");
    std::string width = GetAttribute("width", "");
    bool noshade = Attributes.count("noshade") != 0;
    if (noshade || !color.empty())
        Style.AddPropertyText(sidBorderStyle, "solid", std::string(), false);
    if (!color.empty()) {
        Style.AddPropertyText(sidBorderColor, color, std::string(), false);
        Style.AddPropertyText(sidBackgroundColor, color, std::string(), false);
    }
    if (!size.empty()) {
        int32_t n = 0;
        if (!parseSignedInteger(size, n))
            n = -1;
        // Zero, negative and unreadable sizes are all ignored; the -1 set above brings the
        // unreadable ones here.
        if (n > 0) {
            // Two pixels are taken off for the top and bottom borders: size 5 gives a height of 3,
            // and sizes 1 and 2 give 0.
            MapPixelAttribute(sidHeight, std::to_string(std::max(n - 2, 0)));
            // With no height left, a solid rule of size 1 would still show both borders, so the
            // bottom one is removed.
            if (n == 1 && (noshade || !color.empty()))
                Style.AddPropertyText(sidBorderBottomWidth, "0px", std::string(), false);
        }
    }
    if (!width.empty())
        MapLengthAttribute(sidWidth, width);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

bool TGlimraElStyle::AppendChild(TGlimraElement* child) {
    if (!child || !child->IsText())
        return false;
    TextChildren.push_back(child);
    return true;
}

void TGlimraElStyle::SetAttribute(std::string_view name, std::string_view value) {
    // Other attributes are dropped and nothing reaches the inherited method, so later lookups must
    // use Media and not the attribute map.
    if (Glimra::TextUtils::SameTextAscii(name, "media"))
        Media = value;
}

// The inherited computation is skipped altogether; display is the only value set here.
void TGlimraElStyle::ComputeStyle(bool) { GetCss().display = cdNone; }

bool TGlimraElScript::AppendChild(TGlimraElement* child) {
    // The return value is true even for a null child, which adds nothing.
    if (child)
        child->GetText(Text);
    return true;
}
