#pragma once
// Name classes and limits shared by the tree builder's parts.

#include "AsciiCase.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Glimra::HtmlTreeBuilder {

// Start tags are dropped while this many elements are open; void and raw-text ones still pass
// below kMaxOpenElements.
constexpr size_t kDepthLimit = 512;
constexpr size_t kMaxOpenElements = 520;
constexpr size_t kMaxDroppedNames = 64;
constexpr size_t kMaxFormattingEntries = 16;
constexpr int kMaxAdoptionIterations = 8;
constexpr int kMaxEndOfFileDispatches = 577;

// Tag names are short: comparing bytes inline beats a library call per candidate.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names)
        if (sameName(name, candidate))
            return true;
    return false;
}

inline bool isHtml(PGlimraHtmlNode node, std::string_view name) {
    return node && node->Namespace == nsHtml && sameName(node->Name, name);
}

// Tab, LF, FF, CR and space.
constexpr bool isSpaceCodePoint(int32_t c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// An input start tag whose first "type" attribute is "hidden" in any case.
inline bool isHiddenInput(const TGlimraToken& token) {
    for (const auto& attribute : token.Attributes)
        if (attribute.Name == "type")
            return AsciiCase::equalsIgnoreCase(attribute.Value, "hidden");
    return false;
}

bool isSpecialName(std::string_view name);
bool isFormattingName(std::string_view name);
bool isHeadingName(std::string_view name);
// The marker of the active formatting list; never part of a tree.
PGlimraHtmlNode formattingMarker();

} // namespace Glimra::HtmlTreeBuilder
