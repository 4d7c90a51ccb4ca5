// Selector matching, rule collection and restyling of TGlimraHtmlTag.

#include "Glimra.HtmlTag.h"

#include "Glimra.CssSelector.h"
#include "Glimra.Document.h"
#include "Glimra.MediaQuery.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"
#include "Glimra.TextUtils.h"

#include <algorithm>

using namespace Glimra::CssSelector;
using namespace Glimra::Element;

namespace {

// Set while a restyle re-applies one element's own attributes: the walk into the children is
// left out, since each child re-applied its own already.
bool g_ownAttributesOnly = false;

bool isTextNode(const TGlimraElement* element) {
    return element->Css().display == cdInlineText;
}

bool isGeneratedBox(const TGlimraElement* element) {
    int32_t tag = element->GetTagId();
    return tag == sidTagBefore || tag == sidTagAfter;
}

bool mediaMatches(const TGlimraCssSelector& selector) {
    return !selector.Media || selector.Media->IsMatched();
}

void setDynamic(bool* dynamic, int32_t result) {
    if (dynamic)
        *dynamic = (result & kDynamic) != 0;
}

} // namespace

// --- complex and compound selectors ------------------------------------------------------------

int32_t TGlimraHtmlTag::MatchSelectorList(const TGlimraCssSelectorList& selectors,
                                          bool evaluateStates) {
    for (const auto& selector : selectors)
        if (int32_t result = MatchSelector(*selector, evaluateStates))
            return result;
    return 0;
}

int32_t TGlimraHtmlTag::MatchSelector(const TGlimraCssSelector& selector, bool evaluateStates) {
    int32_t result = MatchCompound(selector.Compound, evaluateStates);
    if (result == 0 || !selector.Left)
        return result;
    if (!m_parent)
        return 0;
    const TGlimraCssSelector& left = *selector.Left;
    bool dynamic = false;
    switch (selector.Combinator) {
    case ' ':
        if (!FindMatchingAncestor(left, evaluateStates, &dynamic))
            return 0;
        break;
    case '>': {
        int32_t parentResult = m_parent->MatchSelector(left, evaluateStates);
        if (parentResult == 0)
            return 0;
        return result | parentResult;
    }
    case '+':
        if (!m_parent->FindMatchingPrevSibling(this, left, evaluateStates, &dynamic))
            return 0;
        break;
    case '~':
        if (!m_parent->FindMatchingPrecedingSibling(this, left, evaluateStates, &dynamic))
            return 0;
        break;
    default:
        return 0;
    }
    return dynamic ? result | kDynamic : result;
}

int32_t TGlimraHtmlTag::MatchCompound(const TGlimraCompoundSelector& compound,
                                      bool evaluateStates) {
    bool universal = compound.TagId == Glimra::StringId::UniversalId();
    if (!universal && compound.TagId != TagId)
        return 0;
    int32_t result = kMatched;
    for (const TGlimraAttrSelector& part : compound.Parts) {
        switch (part.Kind) {
        case kClass:
            if (!Glimra::HtmlTag::SortedIntListContains(ClassIds, part.NameId))
                return 0;
            break;
        case kId:
            if (part.NameId != IdNameId)
                return 0;
            break;
        case kAttribute:
            if (!MatchAttribute(part))
                return 0;
            break;
        case kPseudoClass:
            if (!evaluateStates)
                result |= kDynamic;
            else if (!MatchPseudoClass(part))
                return 0;
            break;
        case kPseudoElement: {
            bool alone = compound.Parts.size() == 1 && universal;
            if (part.NameId == sidAfter) {
                if (alone && TagId != sidTagAfter)
                    return 0;
                result |= kAfterBox;
            } else if (part.NameId == sidBefore) {
                if (alone && TagId != sidTagBefore)
                    return 0;
                result |= kBeforeBox;
            } else {
                return 0;
            }
            break;
        }
        default:
            return 0;
        }
    }
    return result;
}

TGlimraElement* TGlimraHtmlTag::FindMatchingAncestor(const TGlimraCssSelector& selector,
                                                     bool evaluateStates, bool* dynamic) {
    // A loop rather than the parent's own search: deep trees must not deepen the stack.
    for (TGlimraElement* ancestor = m_parent; ancestor; ancestor = ancestor->Parent()) {
        int32_t result = ancestor->MatchSelector(selector, evaluateStates);
        if (result != 0) {
            setDynamic(dynamic, result);
            return ancestor;
        }
    }
    return nullptr;
}

int32_t TGlimraHtmlTag::IndexOfChild(const TGlimraElement* child) const {
    int32_t count = int32_t(m_children.size());
    int32_t next = ChildIndexCache + 1;
    if (next >= 0 && next < count && m_children[size_t(next)] == child) {
        ChildIndexCache = next;
        return next;
    }
    if (ChildIndexCache >= 0 && ChildIndexCache < count &&
        m_children[size_t(ChildIndexCache)] == child)
        return ChildIndexCache;
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return -1;
    ChildIndexCache = int32_t(found - m_children.begin());
    return ChildIndexCache;
}

TGlimraElement* TGlimraHtmlTag::FindMatchingPrevSibling(const TGlimraElement* child,
                                                        const TGlimraCssSelector& selector,
                                                        bool evaluateStates, bool* dynamic) {
    if (isTextNode(child))
        return nullptr;
    for (int32_t i = IndexOfChild(child) - 1; i >= 0; --i) {
        TGlimraElement* sibling = m_children[size_t(i)];
        if (isTextNode(sibling))
            continue;
        int32_t result = sibling->MatchSelector(selector, evaluateStates);
        if (result == 0)
            return nullptr;
        setDynamic(dynamic, result);
        return sibling;
    }
    return nullptr;
}

TGlimraElement* TGlimraHtmlTag::FindMatchingPrecedingSibling(const TGlimraElement* child,
                                                             const TGlimraCssSelector& selector,
                                                             bool evaluateStates,
                                                             bool* dynamic) {
    if (isTextNode(child))
        return nullptr;
    int32_t index = IndexOfChild(child);
    for (int32_t i = 0; i < index; ++i) {
        TGlimraElement* sibling = m_children[size_t(i)];
        if (isTextNode(sibling))
            continue;
        int32_t result = sibling->MatchSelector(selector, evaluateStates);
        if (result != 0) {
            setDynamic(dynamic, result);
            return sibling;
        }
    }
    return nullptr;
}

// --- simple selectors ------------------------------------------------------------------------

bool TGlimraHtmlTag::MatchPseudoClass(const TGlimraAttrSelector& part) {
    switch (part.NameId) {
    case sidOnlyChild:
    case sidOnlyOfType:
        return m_parent && m_parent->IsOnlyChild(this, part.NameId == sidOnlyOfType);
    case sidFirstChild:
    case sidFirstOfType:
        return m_parent && m_parent->IsNthChild(this, 0, 1, part.NameId == sidFirstOfType,
                                                nullptr);
    case sidLastChild:
    case sidLastOfType:
        return m_parent && m_parent->IsNthLastChild(this, 0, 1, part.NameId == sidLastOfType,
                                                    nullptr);
    case sidNthChild:
    case sidNthLastChild:
    case sidNthOfType:
    case sidNthLastOfType: {
        if (!m_parent || (part.NthA == 0 && part.NthB == 0))
            return false;
        bool ofType = part.NameId == sidNthOfType || part.NameId == sidNthLastOfType;
        const TGlimraCssSelectorList* list = ofType ? nullptr : part.Selectors.get();
        if (part.NameId == sidNthChild || part.NameId == sidNthOfType)
            return m_parent->IsNthChild(this, part.NthA, part.NthB, ofType, list);
        return m_parent->IsNthLastChild(this, part.NthA, part.NthB, ofType, list);
    }
    case sidIs:
        return part.Selectors && MatchSelectorList(*part.Selectors, true) != 0;
    case sidNot:
        return !(part.Selectors && MatchSelectorList(*part.Selectors, true) != 0);
    case sidLang:
        return MatchesLang(part.Value);
    case sidDisabled:
        return IsDisabled();
    case sidEnabled:
        return IsFormControl() && !IsDisabled();
    case sidEmpty:
        return IsEmpty();
    default:
        return HasState(part.NameId);
    }
}

bool TGlimraHtmlTag::MatchAttribute(const TGlimraAttrSelector& part) const {
    auto found = Attributes.find(Glimra::StringId::IdToString(part.NameId));
    if (found == Attributes.end())
        return false;
    std::string value = part.IgnoreCase ? Glimra::TextUtils::LowerAscii(found->second)
                                        : found->second;
    const std::string& wanted = part.Value;
    switch (part.Operator) {
    case 0:
        return true;
    case '=':
        return value == wanted;
    case '~': {
        if (wanted.empty())
            return false;
        std::vector<std::string> tokens;
        Glimra::TextUtils::SplitTokens(value, tokens, " \n\r\t\f", "", "\"");
        return std::find(tokens.begin(), tokens.end(), wanted) != tokens.end();
    }
    case '|':
        return value == wanted ||
               (value.size() > wanted.size() && value.compare(0, wanted.size(), wanted) == 0 &&
                value[wanted.size()] == '-');
    case '^':
        return !wanted.empty() && value.compare(0, wanted.size(), wanted) == 0;
    case '$':
        return !wanted.empty() && value.size() >= wanted.size() &&
               value.compare(value.size() - wanted.size(), wanted.size(), wanted) == 0;
    case '*':
        return !wanted.empty() && value.find(wanted) != std::string::npos;
    default:
        return false;
    }
}

bool TGlimraHtmlTag::IsEmpty() const {
    for (const TGlimraElement* child : m_children) {
        if (child->IsComment() || isGeneratedBox(child))
            continue;
        if (child->IsText()) {
            std::string text;
            const_cast<TGlimraElement*>(child)->GetText(text);
            if (text.empty())
                continue;
        }
        return false;
    }
    return true;
}

bool TGlimraHtmlTag::MatchesLang(std::string_view language) const {
    return m_document && m_document->LangMatches(language);
}

bool TGlimraHtmlTag::HasState(int32_t stateId) const {
    return Glimra::HtmlTag::IntListContains(StateIds, stateId);
}

bool TGlimraHtmlTag::SetPseudoClassState(int32_t stateId, bool on) {
    auto found = std::find(StateIds.begin(), StateIds.end(), stateId);
    if (on == (found != StateIds.end()))
        return false;
    if (on)
        StateIds.push_back(stateId);
    else
        StateIds.erase(found);
    if (stateId == sidFocus)
        for (TGlimraElement* step = this; step; step = step->Parent())
            step->SetPseudoClassState(sidFocusWithin, on);
    return true;
}

// --- structural tests, asked of the parent ---------------------------------------------------

bool TGlimraHtmlTag::isNth(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                           const TGlimraCssSelectorList* selectors, bool fromEnd) {
    bool filtered = selectors && !selectors->empty();
    int32_t position = 1;
    size_t count = m_children.size();
    for (size_t k = 0; k < count; ++k) {
        TGlimraElement* sibling = m_children[fromEnd ? count - 1 - k : k];
        if (isTextNode(sibling) || isGeneratedBox(sibling))
            continue;
        bool counts = true;
        if (ofType)
            counts = sibling->GetTagId() == child->GetTagId();
        else if (filtered)
            counts = sibling->MatchSelectorList(*selectors, true) != 0;
        if (sibling == child) {
            if (!counts)
                return false;
            if (a == 0)
                return position == b;
            int64_t distance = int64_t(position) - b;
            if (distance * a < 0)
                return false;
            return distance % a == 0;
        }
        if (counts) {
            ++position;
            if (a == 0 && position > b)
                return false;
        }
    }
    return false;
}

bool TGlimraHtmlTag::IsNthChild(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                                const TGlimraCssSelectorList* selectors) {
    return isNth(child, a, b, ofType, selectors, false);
}

bool TGlimraHtmlTag::IsNthLastChild(const TGlimraElement* child, int32_t a, int32_t b,
                                    bool ofType, const TGlimraCssSelectorList* selectors) {
    return isNth(child, a, b, ofType, selectors, true);
}

bool TGlimraHtmlTag::IsOnlyChild(const TGlimraElement* child, bool ofType) {
    int32_t counted = 0;
    for (const TGlimraElement* sibling : m_children) {
        if (isTextNode(sibling) || isGeneratedBox(sibling))
            continue;
        if (ofType && sibling->GetTagId() != child->GetTagId())
            continue;
        if (++counted >= 2)
            return false;
    }
    return true;
}

// --- generated boxes -------------------------------------------------------------------------

TGlimraElement* TGlimraHtmlTag::GetBeforeBox(bool create) {
    if (!m_children.empty() && m_children.front()->GetTagId() == sidTagBefore)
        return m_children.front();
    return create ? AddBeforeBox() : nullptr;
}

TGlimraElement* TGlimraHtmlTag::GetAfterBox(bool create) {
    if (!m_children.empty() && m_children.back()->GetTagId() == sidTagAfter)
        return m_children.back();
    return create ? AddAfterBox() : nullptr;
}

// --- collecting and applying rules -------------------------------------------------------------

void TGlimraHtmlTag::MatchStylesheet(const TGlimraStylesheet& stylesheet) {
    if (stylesheet.IsIndexed) {
        std::vector<TGlimraCssSelector*> candidates;
        auto add = [&](const TGlimraSelectorRefs* refs) {
            if (refs)
                candidates.insert(candidates.end(), refs->begin(), refs->end());
        };
        add(stylesheet.SelectorsForTag(TagId));
        for (int32_t classId : ClassIds)
            add(stylesheet.SelectorsForClass(classId));
        if (IdNameId != -1)
            add(stylesheet.SelectorsForId(IdNameId));
        add(&stylesheet.UniversalSelectors());
        std::stable_sort(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
            if (a->Specificity != b->Specificity)
                return a->Specificity < b->Specificity;
            return a->Order < b->Order;
        });
        for (const TGlimraCssSelector* selector : candidates)
            tryUseSelector(*selector);
    } else {
        int32_t universal = Glimra::StringId::UniversalId();
        for (const auto& selector : stylesheet.Selectors) {
            const TGlimraCompoundSelector& compound = selector->Compound;
            if (compound.TagId != universal && compound.TagId != TagId)
                continue;
            if (!compound.Parts.empty() && compound.Parts.front().Kind == kClass &&
                !Glimra::HtmlTag::SortedIntListContains(ClassIds, compound.Parts.front().NameId))
                continue;
            tryUseSelector(*selector);
        }
    }
    // A copy: rules may add generated boxes to the children.
    TGlimraElementList children = m_children;
    for (TGlimraElement* child : children)
        if (!isTextNode(child))
            child->MatchStylesheet(stylesheet);
}

void TGlimraHtmlTag::tryUseSelector(const TGlimraCssSelector& selector) {
    int32_t flags = MatchSelector(selector, false);
    if (flags == 0)
        return;
    if (!MatchedRules)
        MatchedRules = std::make_unique<std::vector<TGlimraUsedSelector>>();
    TGlimraUsedSelector used(&selector, false);
    bool applies = mediaMatches(selector) &&
                   (!(flags & kDynamic) || MatchSelector(selector, true) != 0);
    if (applies && (flags & (kBeforeBox | kAfterBox))) {
        const TGlimraPropertyValue* content =
            selector.Style ? &selector.Style->GetProperty(sidContent) : nullptr;
        bool noneContent = content && content->Kind == pvkText && content->Text == "none";
        const TGlimraCompoundSelector& compound = selector.Compound;
        bool bare = compound.Parts.size() <= 1 &&
                    compound.TagId == Glimra::StringId::UniversalId();
        bool create = !noneContent && !bare;
        TGlimraElement* box = (flags & kAfterBox) ? GetAfterBox(create) : GetBeforeBox(create);
        if (box) {
            if (noneContent)
                RemoveChild(box);
            else if (selector.Style)
                box->AddStyle(*selector.Style);
        }
        used.Applies = true;
    } else if (applies) {
        if (selector.Style)
            AddStyle(*selector.Style);
        used.Applies = true;
    }
    MatchedRules->push_back(used);
}

void TGlimraHtmlTag::applyUsedSelectors(size_t first, size_t last) {
    for (size_t i = first; i < last && i < MatchedRules->size(); ++i) {
        TGlimraUsedSelector& used = (*MatchedRules)[i];
        used.Applies = false;
        const TGlimraCssSelector& selector = *used.Selector;
        if (!mediaMatches(selector))
            continue;
        int32_t result = MatchSelector(selector, false);
        if (result == 0)
            continue;
        if ((result & kDynamic) && MatchSelector(selector, true) == 0)
            continue;
        if (!selector.Style)
            continue;
        if (result & kAfterBox) {
            if (TGlimraElement* box = GetAfterBox(false))
                box->AddStyle(*selector.Style);
        } else if (result & kBeforeBox) {
            if (TGlimraElement* box = GetBeforeBox(false))
                box->AddStyle(*selector.Style);
        } else {
            AddStyle(*selector.Style);
            used.Applies = true;
        }
    }
}

void TGlimraHtmlTag::ApplyPresentationalAttributes() {
    if (g_ownAttributesOnly)
        return;
    m_attributesAfterRules = MatchedRules ? MatchedRules->size() : 0;
    for (TGlimraElement* child : m_children)
        child->ApplyPresentationalAttributes();
}

void TGlimraHtmlTag::ApplyMatchedRules() {
    for (TGlimraElement* child : m_children)
        if (!isTextNode(child))
            child->ApplyMatchedRules();
    Style.Clear();
    UndoCounterIncrements();
    // The first build's order: user-agent rules, this element's attributes, then the rest.
    size_t split = MatchedRules ? std::min(m_attributesAfterRules, MatchedRules->size()) : 0;
    if (MatchedRules)
        applyUsedSelectors(0, split);
    bool outer = g_ownAttributesOnly;
    g_ownAttributesOnly = true;
    ApplyPresentationalAttributes();
    g_ownAttributesOnly = outer;
    if (MatchedRules)
        applyUsedSelectors(split, MatchedRules->size());
    for (TGlimraElement* box : {GetBeforeBox(false), GetAfterBox(false)})
        if (auto* tag = dynamic_cast<TGlimraHtmlTag*>(box))
            tag->CommitCounterResets();
    if (!isGeneratedBox(this))
        CommitCounterResets();
}
