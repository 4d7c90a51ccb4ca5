#pragma once
// Selector lists: parsing component values into chains of compound selectors, their
// specificity and the cascade order. Matching against elements lives with the element class.
// Parsing never throws; an invalid selector simply is not in the result.

#include "Glimra.CssTokenizer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraStyle;
class TGlimraMediaQueryListList;
class TGlimraCssSelector;
using PGlimraCssSelector = TGlimraCssSelector*;
// Owning list of selectors (their rightmost nodes).
using TGlimraCssSelectorList = std::vector<std::unique_ptr<TGlimraCssSelector>>;

// Four counters compared lexicographically: always 0, ids, classes/attributes/pseudo-classes,
// types/pseudo-elements.
using TGlimraSpecificity = std::array<int32_t, 4>;

namespace Glimra::CssSelector {
// TGlimraAttrSelector::Kind
inline constexpr uint8_t kClass = 0;
inline constexpr uint8_t kId = 1;
inline constexpr uint8_t kAttribute = 2;
inline constexpr uint8_t kPseudoClass = 3;
inline constexpr uint8_t kPseudoElement = 4;
// ParseSelectorList flags
inline constexpr uint32_t kForgiving = 1;
inline constexpr uint32_t kNoPseudoElements = 2;
} // namespace Glimra::CssSelector

// One simple selector of a compound.
class TGlimraAttrSelector {
public:
    uint8_t Kind = Glimra::CssSelector::kClass;
    int32_t NamespaceId = 0; // attribute selectors: the prefix's id; otherwise the empty name
    int32_t NameId = 0;
    // Class and id names, the value an attribute is compared with (lowered with IgnoreCase),
    // or the argument of :lang().
    std::string Value;
    // Attribute selectors: 0 presence, '=', '~', '|', '^', '$', '*' (the code of the operator's
    // first character).
    int32_t Operator = 0;
    bool IgnoreCase = false;
    // :is(), :where(), :not() and the "of" list of :nth-child()/:nth-last-child(); else nullptr.
    std::unique_ptr<TGlimraCssSelectorList> Selectors;
    int32_t NthA = 0;
    int32_t NthB = 0;
    bool IsWhere = false; // an :is written as :where
};

class TGlimraCompoundSelector {
public:
    int32_t NamespaceId = 0;
    int32_t TagId = 0; // the universal id when there is no type selector
    std::vector<TGlimraAttrSelector> Parts;
};

// One compound of a complex selector; the chain runs from the rightmost node to the left.
class TGlimraCssSelector {
public:
    TGlimraCssSelector() = default;
    TGlimraCssSelector(const TGlimraCssSelector&) = delete;
    TGlimraCssSelector& operator=(const TGlimraCssSelector&) = delete;
    // Frees the chain to the left without recursing, so long chains cannot exhaust the stack.
    ~TGlimraCssSelector();

    // Computes Specificity and IsDynamic of this node and of every node to its left.
    void CalcSpecificity();

    TGlimraSpecificity Specificity{};
    int32_t Order = 0;
    std::unique_ptr<TGlimraCssSelector> Left;
    TGlimraCompoundSelector Compound;
    int32_t Combinator = ' '; // joins this node to Left: ' ', '>', '+' or '~'
    TGlimraStyle* Style = nullptr;             // not owned; set by the stylesheet
    TGlimraMediaQueryListList* Media = nullptr; // not owned; set by the stylesheet
    bool IsDynamic = false;
};

// A selector that matched an element, with whether its declarations were applied.
struct TGlimraUsedSelector {
    TGlimraUsedSelector(const TGlimraCssSelector* selector, bool applies)
        : Selector(selector), Applies(applies) {}
    const TGlimraCssSelector* Selector;
    bool Applies;
};

namespace Glimra::CssSelector {

// Parses the component values (whitespace kept) as a selector list. Without kForgiving one
// invalid selector empties the whole list; with it only that selector is left out.
// kNoPseudoElements treats selectors with a pseudo-element as invalid. quirksMode 1 lowers class
// and id names (0 no quirks, 2 limited quirks). Specificities are not computed yet.
TGlimraCssSelectorList ParseSelectorList(const TGlimraCssTokenList& tokens, uint32_t flags,
                                         int32_t quirksMode);
// Sorts stably by ascending Specificity, then Order: later entries win the cascade.
void SortSelectors(TGlimraCssSelectorList& selectors);
// True when a compound of the chain has a simple selector of the kind, and, when name is not
// empty, with that name ignoring ASCII case.
bool ContainsPseudo(const TGlimraCssSelector& selector, uint8_t kind, std::string_view name = {});
// The pseudo-classes whose result does not depend on an element's interaction state.
bool IsStaticPseudoClass(int32_t id);
// Reads An+B from argument text as written; false when it does not convert.
bool ParseNth(std::string_view text, int32_t& a, int32_t& b);

} // namespace Glimra::CssSelector
