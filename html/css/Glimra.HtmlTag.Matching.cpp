// Selector matching, rule collection and restyling of TGlimraHtmlTag.

#include "Glimra.HtmlTag.h"

#include "Glimra.CssSelector.h"
#include "Glimra.Document.h"
#include "Glimra.MediaQuery.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <unordered_map>

using namespace Glimra::CssSelector;
using namespace Glimra::Element;

namespace {

// Set while a restyle re-applies one element's own attributes: the walk into the children is
// left out, since each child re-applied its own already.
bool g_ownAttributesOnly = false;

// Goes by the display value, not by the node's type. The sibling and position tests below use it
// to step over text.
bool isTextNode(const TGlimraElement* element) {
    return element->Css().display == cdInlineText;
}

bool isGeneratedBox(const TGlimraElement* element) {
    int32_t tag = element->GetTagId();
    return tag == sidTagBefore || tag == sidTagAfter;
}

// A selector without Media applies under all conditions.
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
    // The first selector that matches decides, so the flags returned are those of that one alone.
    // An empty list gives 0.
    for (const auto& selector : selectors)
        if (int32_t result = MatchSelector(*selector, evaluateStates))
            return result;
    return 0;
}

// Works from right to left: this element must fit the rightmost compound, then the combinator says
// where to look for Left. The result is 0 or kMatched with flag bits. With evaluateStates false,
// the loose pass, pseudo-classes count as met and are only reported as kDynamic; the strict pass
// tests them. For "div p:hover" the loose pass gives kMatched and kDynamic on any p inside a div,
// hovered or not.
int32_t TGlimraHtmlTag::MatchSelector(const TGlimraCssSelector& selector, bool evaluateStates) {
    int32_t result = MatchCompound(selector.Compound, evaluateStates);
    if (result == 0 || !selector.Left)
        return result;
    // Every combinator needs a parent, and the cases below use m_parent unchecked.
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
        // The parent's flags are merged whole, so its kDynamic reaches the caller here; the other
        // cases carry it over through the local dynamic.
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

// The tag and all parts must hold. A part of unknown kind, or a pseudo-element other than before
// and after, fails the whole compound.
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
            // The loose pass does not look at the pseudo-class, it only notes that the answer
            // depends on one. That is how a rule whose state is off at the moment still gets
            // recorded for later restyles.
            if (!evaluateStates)
                result |= kDynamic;
            else if (!MatchPseudoClass(part))
                return 0;
            break;
        case kPseudoElement: {
            // In p::before the compound matches the p itself, and the flag tells the caller to
            // send the style to its box. A lone ::before, without tag or other parts, matches only
            // the generated box.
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
        // Each ancestor is tested against all of Left, with its own combinators, so one that fails
        // further left does not end the search. For "section > div p" an inner div that is no
        // child of a section is passed over and an outer one can still match.
        int32_t result = ancestor->MatchSelector(selector, evaluateStates);
        if (result != 0) {
            setDynamic(dynamic, result);
            return ancestor;
        }
    }
    return nullptr;
}

// Tries the index after the last one found, then that same index, and only then searches the list.
// Asking for children in document order costs one comparison each: with 4 in the cache, child 5 is
// found at once. The cache is only a guess and is checked against the list, so a changed list
// cannot yield a wrong index. Gives -1 for an element that is not a child.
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
    // For a child that is not in the list the loop starts at -2 and does not run.
    for (int32_t i = IndexOfChild(child) - 1; i >= 0; --i) {
        TGlimraElement* sibling = m_children[size_t(i)];
        if (isTextNode(sibling))
            continue;
        int32_t result = sibling->MatchSelector(selector, evaluateStates);
        // Only the nearest sibling that is not text counts. If it does not fit, an earlier one
        // that would fit is of no use to the + combinator.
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
    // Any earlier sibling will do for ~, so the search can run forward from the first child. An
    // index of -1 leaves the loop empty.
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
    // Structural tests are passed to the parent, since it owns the child list. A name without a
    // case of its own is looked up among the states set on the element.
    switch (part.NameId) {
    case sidOnlyChild:
    case sidOnlyOfType:
        return m_parent && m_parent->IsOnlyChild(this, part.NameId == sidOnlyOfType);
    case sidFirstChild:
    case sidFirstOfType:
        // Step 0 and offset 1 ask for position 1 exactly.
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
        // Positions start at 1, so 0n+0 can select nothing.
        if (!m_parent || (part.NthA == 0 && part.NthB == 0))
            return false;
        bool ofType = part.NameId == sidNthOfType || part.NameId == sidNthLastOfType;
        // The type forms compare tags and take no selector list.
        const TGlimraCssSelectorList* list = ofType ? nullptr : part.Selectors.get();
        if (part.NameId == sidNthChild || part.NameId == sidNthOfType)
            return m_parent->IsNthChild(this, part.NthA, part.NthB, ofType, list);
        return m_parent->IsNthLastChild(this, part.NthA, part.NthB, ofType, list);
    }
    case sidIs:
        // MatchCompound comes here in the strict pass, so the inner list is matched with states
        // too. Without a list :is fails and :not holds.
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
    // Only the element's value is lowered here, so with IgnoreCase the wanted value must already
    // be in lower case.
    std::string value = part.IgnoreCase ? Glimra::TextUtils::LowerAscii(found->second)
                                        : found->second;
    const std::string& wanted = part.Value;
    switch (part.Operator) {
    // Operator 0 is the bare [name] form, where presence is enough, even with an empty value.
    case 0:
        return true;
    case '=':
        return value == wanted;
    case '~': {
        if (wanted.empty())
            return false;
        std::vector<std::string> tokens;
        Glimra::TextUtils::SplitTokens(value, tokens, " \n\r\t\f", "", "\"");
        // Whole tokens are compared: "red" fits "big red" but not "bigred".
        return std::find(tokens.begin(), tokens.end(), wanted) != tokens.end();
    }
    case '|':
        // Wanted "en" fits "en" and "en-GB" but not "english". The size test comes first so that
        // the index of the hyphen is valid.
        return value == wanted ||
               (value.size() > wanted.size() && value.compare(0, wanted.size(), wanted) == 0 &&
                value[wanted.size()] == '-');
    case '^':
        // Every string starts with the empty string, so an empty wanted value is refused here, as
        // it is for $ and *.
        return !wanted.empty() && value.compare(0, wanted.size(), wanted) == 0;
    case '$':
        // The size test keeps the unsigned subtraction below from wrapping when the value is
        // shorter than the wanted text.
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
        // Generated boxes must not count as content, else a rule like p:empty::before would stop
        // matching as soon as its own box was there.
        if (child->IsComment() || isGeneratedBox(child))
            continue;
        // Text counts as content once GetText yields a single character, a blank included.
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

// Tells whether the state changed.
bool TGlimraHtmlTag::SetPseudoClassState(int32_t stateId, bool on) {
    auto found = std::find(StateIds.begin(), StateIds.end(), stateId);
    // Leaving early when nothing changes also keeps an id from entering the list twice, so one
    // erase removes it for good.
    if (on == (found != StateIds.end()))
        return false;
    if (on)
        StateIds.push_back(stateId);
    else
        StateIds.erase(found);
    // This element and each ancestor follow with focus-within; those calls carry another id and so
    // do not climb again. When focus moves, clear the old element before setting the new one, or
    // the ancestors both share would lose the state.
    if (stateId == sidFocus)
        for (TGlimraElement* step = this; step; step = step->Parent())
            step->SetPseudoClassState(sidFocusWithin, on);
    return true;
}

// --- structural tests, asked of the parent ---------------------------------------------------

bool TGlimraHtmlTag::isNth(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                           const TGlimraCssSelectorList* selectors, bool fromEnd) {
    // Counts the siblings that qualify from one end until it meets the child; position is then the
    // child's 1-based place among them. An empty selector list filters nothing.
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
        // The child has to pass the filter itself, not only be at the right place.
        if (sibling == child) {
            if (!counts)
                return false;
            if (a == 0)
                return position == b;
            // The position fits if a*n + b reaches it for some n of 0 or more. For 2n+1 at
            // position 5 the distance is 4, the product 8 and the remainder 0: a match. For -n+3
            // at position 5 the distance is 2 and the product -2, which would need a negative n.
            // The wider type keeps position minus b from overflowing.
            int64_t distance = int64_t(position) - b;
            if (distance * a < 0)
                return false;
            return distance % a == 0;
        }
        if (counts) {
            ++position;
            // With a fixed position there is no point in walking on once it is passed: a
            // first-child test is refused after one other element that counts.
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
        // The child is counted as well, so the second element that qualifies settles it.
        if (++counted >= 2)
            return false;
    }
    return true;
}

// --- generated boxes -------------------------------------------------------------------------

TGlimraElement* TGlimraHtmlTag::GetBeforeBox(bool create) {
    // The before box is the first child and the after box the last, and only these ends are looked
    // at. Code that inserts children must keep them there, or the box is no longer found and a
    // second one may be made.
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

namespace {

// What one walk of MatchStylesheet shares. Per index list of the sheet, a compact summary of
// each selector (cascade key, what its rightmost compound demands of the element, and the keys
// that compounds left of a descendant or child combinator demand of some ancestor), and a
// counting filter of the keys (tag, classes, id) of the current element's ancestors. Candidates
// are ordered and tested on the summaries, so a selector that cannot match is passed over
// without its own memory being read. Filter collisions only let a selector through to the full
// match.
class MatchWalk {
public:
    struct Summary {
        TGlimraSpecificity Specificity;
        int32_t Order;
        int32_t TagId;       // the universal id: any tag
        int32_t IdNameId;    // -1: no id demanded
        int32_t ClassId;     // -1: no class demanded
        int32_t AttributeId; // -1: no attribute demanded
        // KeyBegin and KeyEnd bound a half-open range of m_keys. They are indices because m_keys
        // grows, and may move, as further lists are summarised.
        uint32_t KeyBegin;
        uint32_t KeyEnd;
        const TGlimraCssSelector* Selector;
    };

    // The filter's counts come back to zero at the end of a walk, so the next walk on this
    // thread takes them over instead of clearing new ones.
    explicit MatchWalk(const TGlimraStylesheet& sheet) : m_sheet(sheet) {
        m_counts.swap(spareCounts());
        // The spare vector is empty on a thread's first walk, or while another walk has it.
        if (m_counts.size() != kSlots)
            m_counts.assign(kSlots, 0);
    }
    ~MatchWalk() {
        // The sum is not zero if an exception left between a push and its pop. The counts are then
        // cleared, as the next walk relies on finding zeros.
        if (m_pushed != 0)
            std::fill(m_counts.begin(), m_counts.end(), 0);
        spareCounts().swap(m_counts);
    }
    MatchWalk(const MatchWalk&) = delete;
    MatchWalk& operator=(const MatchWalk&) = delete;

    // Takes 1 on entering an element and -1 on leaving it; the cast wraps -1 round, so that adding
    // it subtracts one. The element's tag, id and classes must be the same both times, or counts
    // stay behind.
    void push(const TGlimraElement* element, int32_t delta) {
        m_pushed += delta;
        forEachKey(element, [&](uint64_t key) { m_counts[slot(key)] += uint32_t(delta); });
    }

    // The candidates of the element in cascade order, those that may match only.
    const std::vector<const Summary*>& candidates(const TGlimraHtmlTag& element) {
        m_candidates.clear();
        add(m_sheet.SelectorsForTag(element.TagId));
        for (int32_t classId : element.ClassIds)
            add(m_sheet.SelectorsForClass(classId));
        if (element.IdNameId != -1)
            add(m_sheet.SelectorsForId(element.IdNameId));
        add(&m_sheet.UniversalSelectors());
        m_passed.clear();
        for (const Summary* summary : m_candidates)
            if (mayMatch(*summary, element))
                m_passed.push_back(summary);
        return m_passed;
    }

private:
    static constexpr size_t kSlots = 1 << 14;

    static std::vector<uint32_t>& spareCounts() {
        thread_local std::vector<uint32_t> counts;
        return counts;
    }

    // The two low bits hold the kind: 0 for a tag, 1 for a class, 2 for an id. Tag 5 gives 20 and
    // class 5 gives 21, so equal ids of different kinds stay apart. The cast to 32 bits first
    // keeps a negative id from filling the upper half.
    static uint64_t key(int32_t kind, int32_t id) { return (uint64_t(uint32_t(id)) << 2) | kind; }
    // The multiplication spreads the key into the high bits, and shifting by 50 leaves the top 14,
    // just enough for the 16384 slots. If kSlots changes, the shift has to change with it.
    static size_t slot(uint64_t key) {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> 50) & (kSlots - 1);
    }
    template <typename Use> static void forEachKey(const TGlimraElement* element, Use&& use) {
        use(key(0, element->GetTagId()));
        if (element->GetIdNameId() != -1)
            use(key(2, element->GetIdNameId()));
        if (const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(element)) {
            int32_t previous = -1;
            for (int32_t classId : tag->ClassIds)
                if (classId != previous) // sorted: count each class once
                    use(key(1, previous = classId));
        }
    }

    bool mayMatch(const Summary& summary, const TGlimraHtmlTag& element) const {
        if (summary.TagId != m_universal && summary.TagId != element.TagId)
            return false;
        if (summary.IdNameId != -1 && summary.IdNameId != element.IdNameId)
            return false;
        if (summary.ClassId != -1 &&
            !Glimra::HtmlTag::SortedIntListContains(element.ClassIds, summary.ClassId))
            return false;
        // The binary search needs AttributeNameIds in ascending order.
        if (summary.AttributeId != -1 &&
            !std::binary_search(element.AttributeNameIds.begin(), element.AttributeNameIds.end(),
                                summary.AttributeId))
            return false;
        // A zero count proves that no ancestor has the key. A count above zero says nothing about
        // where that ancestor stands, which is left to the full match.
        for (uint32_t k = summary.KeyBegin; k < summary.KeyEnd; ++k)
            if (m_counts[slot(m_keys[k])] == 0)
                return false;
        return true;
    }

    const std::vector<Summary>& summaries(const TGlimraSelectorRefs& refs) {
        auto found = m_summaries.find(&refs);
        if (found != m_summaries.end())
            return found->second;
        // The address of the sheet's list is the key, so the lists must stay in place during a
        // walk. A summary list is filled once and not changed after, and the map keeps its entries
        // in place when it grows, so pointers to summaries hold until the walk ends.
        std::vector<Summary>& list = m_summaries[&refs];
        list.reserve(refs.size());
        for (const TGlimraCssSelector* selector : refs)
            list.push_back(summarize(*selector));
        return list;
    }

    Summary summarize(const TGlimraCssSelector& selector) {
        Summary summary{selector.Specificity, selector.Order, selector.Compound.TagId, -1, -1, -1,
                        uint32_t(m_keys.size()), 0, &selector};
        for (const TGlimraAttrSelector& part : selector.Compound.Parts) {
            // Only the first id, class and attribute are kept. For p.a.b the summary demands class
            // a, and b is checked by the full match.
            if (part.Kind == kId && summary.IdNameId == -1)
                summary.IdNameId = part.NameId;
            else if (part.Kind == kClass && summary.ClassId == -1)
                summary.ClassId = part.NameId;
            else if (part.Kind == kAttribute && summary.AttributeId == -1)
                summary.AttributeId = Glimra::StringId::StringToId(
                    Glimra::StringId::IdToString(part.NameId));
        }
        for (const TGlimraCssSelector* node = &selector; node->Left; node = node->Left.get()) {
            // A compound before + or ~ describes a sibling, so it demands nothing of the
            // ancestors. The loop still goes on to its left: in "ul > li + li" the ul is the
            // parent of both items.
            if (node->Combinator != ' ' && node->Combinator != '>')
                continue;
            const TGlimraCompoundSelector& compound = node->Left->Compound;
            if (compound.TagId != m_universal)
                m_keys.push_back(key(0, compound.TagId));
            for (const TGlimraAttrSelector& part : compound.Parts)
                if (part.Kind == kClass)
                    m_keys.push_back(key(1, part.NameId));
                else if (part.Kind == kId)
                    m_keys.push_back(key(2, part.NameId));
        }
        summary.KeyEnd = uint32_t(m_keys.size());
        return summary;
    }

    // Each index list is in cascade order already; merging them keeps that order.
    void add(const TGlimraSelectorRefs* refs) {
        if (!refs || refs->empty())
            return;
        const std::vector<Summary>& list = summaries(*refs);
        m_merged.clear();
        m_merged.reserve(m_candidates.size() + list.size());
        // Lower specificity goes first, and between equals the lower Order, so stronger rules are
        // applied after weaker ones.
        auto before = [](const Summary* a, const Summary* b) {
            if (a->Specificity != b->Specificity)
                return a->Specificity < b->Specificity;
            return a->Order < b->Order;
        };
        size_t i = 0, j = 0;
        while (i < m_candidates.size() && j < list.size()) {
            // On a full tie the candidate already in the merged list stays in front.
            if (before(&list[j], m_candidates[i]))
                m_merged.push_back(&list[j++]);
            else
                m_merged.push_back(m_candidates[i++]);
        }
        for (; i < m_candidates.size(); ++i)
            m_merged.push_back(m_candidates[i]);
        for (; j < list.size(); ++j)
            m_merged.push_back(&list[j]);
        m_candidates.swap(m_merged);
    }

    const TGlimraStylesheet& m_sheet;
    int32_t m_universal = Glimra::StringId::UniversalId();
    std::unordered_map<const TGlimraSelectorRefs*, std::vector<Summary>> m_summaries;
    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_counts;
    int64_t m_pushed = 0; // elements pushed and not yet popped
    std::vector<const Summary*> m_candidates;
    std::vector<const Summary*> m_merged;
    std::vector<const Summary*> m_passed;
};

// The walk under way, shared by the recursive calls of MatchStylesheet, and null between walks.
MatchWalk* g_walk = nullptr;

} // namespace

void TGlimraHtmlTag::MatchStylesheet(const TGlimraStylesheet& stylesheet) {
    // The walk started here ends here, also when an exception leaves.
    struct OwnWalk {
        std::unique_ptr<MatchWalk> Walk;
        ~OwnWalk() {
            // This body runs before the member Walk is destroyed, so the global does not outlive
            // what it points to.
            if (Walk)
                g_walk = nullptr;
        }
    } own;
    MatchWalk* ownWalk = nullptr;
    // The outermost call starts the walk; the calls for the children find it set and use it.
    if (!g_walk && stylesheet.IsIndexed) {
        own.Walk = std::make_unique<MatchWalk>(stylesheet);
        ownWalk = own.Walk.get();
        // Matching may start inside the tree. Without the ancestors above the start in the filter,
        // "ul li" would be passed over for an li where the matching begins.
        for (const TGlimraElement* step = m_parent; step; step = step->Parent())
            ownWalk->push(step, 1);
        g_walk = ownWalk;
    }
    if (stylesheet.IsIndexed) {
        // A copy: the walk reuses its buffers for the children.
        std::vector<const MatchWalk::Summary*> candidates = g_walk->candidates(*this);
        // Large sheets are scattered over memory: fetch the selectors a few steps ahead, and
        // their compounds' parts once the selectors have arrived.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (i + kAhead < candidates.size())
                __builtin_prefetch(candidates[i + kAhead]->Selector);
            if (i + kAhead / 2 < candidates.size())
                __builtin_prefetch(candidates[i + kAhead / 2]->Selector->Compound.Parts.data());
            tryUseSelector(*candidates[i]->Selector);
        }
    } else {
        int32_t universal = Glimra::StringId::UniversalId();
        // Without an index the selectors are tried in stored order. The tag and a leading class
        // are checked first as a cheap way to skip most of the work of a full match.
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
    // By index, the list read afresh each step: a child's rules add generated boxes to that
    // child's own children only, and whatever changes this list leaves no pointer behind.
    if (g_walk)
        g_walk->push(this, 1);
    // Taken after this element's own rules have run, so the boxes they made are visited and
    // matched in their turn.
    const size_t count = m_children.size();
    for (size_t i = 0; i < count && i < m_children.size(); ++i)
        if (TGlimraElement* child = m_children[i]; !isTextNode(child))
            child->MatchStylesheet(stylesheet);
    // The element is in the filter for its descendants only. Left in, it would pass for an
    // ancestor of its next siblings.
    if (g_walk)
        g_walk->push(this, -1);
    // Takes out the ancestors entered at the start, which brings the counts back to zero for the
    // next walk.
    if (ownWalk)
        for (const TGlimraElement* step = m_parent; step; step = step->Parent())
            ownWalk->push(step, -1);
}

void TGlimraHtmlTag::tryUseSelector(const TGlimraCssSelector& selector) {
    // The loose pass tells whether the rule concerns this element at all; the strict pass is
    // needed only if kDynamic was reported.
    int32_t flags = MatchSelector(selector, false);
    if (flags == 0)
        return;
    TGlimraUsedSelector used(&selector, false);
    bool applies = mediaMatches(selector) &&
                   (!(flags & kDynamic) || MatchSelector(selector, true) != 0);
    if (applies && (flags & (kBeforeBox | kAfterBox))) {
        const TGlimraPropertyValue* content =
            selector.Style ? &selector.Style->GetProperty(sidContent) : nullptr;
        // A box rule with content none makes no box and removes one that a weaker rule made. A
        // stronger rule coming later can make it again.
        bool noneContent = content && content->Kind == pvkText && content->Text == "none";
        const TGlimraCompoundSelector& compound = selector.Compound;
        // A lone ::before or ::after has matched the generated box itself, so it must not create
        // another box inside it.
        bool bare = compound.Parts.size() <= 1 &&
                    compound.TagId == Glimra::StringId::UniversalId();
        // An element made from content: gets no generated boxes of its own, else an image made
        // for img::before would match img::before again without end.
        bool create = !noneContent && !bare && !(m_parent && isGeneratedBox(m_parent));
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
    // Recorded even if the media query or a state keeps the rule from applying now, since
    // ApplyMatchedRules goes through this list and does not search the stylesheet again.
    MakeMatchedRules().push_back(used);
}

// Applies the recorded rules from first up to but not including last. Each is matched anew, as
// states and media conditions may have changed since it was recorded.
void TGlimraHtmlTag::applyUsedSelectors(size_t first, size_t last) {
    for (size_t i = first; i < last && i < MatchedRules()->size(); ++i) {
        TGlimraUsedSelector& used = (*MatchedRules())[i];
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
            // Only a box that exists is styled here; this path creates none.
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
    // Returning before the next step also protects m_attributesAfterRules. In a restyle the list
    // is already complete, and storing its full size would put every rule before the attributes
    // the next time.
    if (g_ownAttributesOnly)
        return;
    // Rules recorded up to now rank below the attributes; rules from sheets matched later are
    // appended behind this index and rank above them.
    m_attributesAfterRules = MatchedRules() ? MatchedRules()->size() : 0;
    for (TGlimraElement* child : m_children)
        child->ApplyPresentationalAttributes();
}

void TGlimraHtmlTag::ApplyMatchedRules() {
    // Children go first because a generated box clears its own Style in this call. The rules of
    // its owner add to that Style further down, and in the other order they would be wiped out.
    for (TGlimraElement* child : m_children)
        if (!isTextNode(child))
            child->ApplyMatchedRules();
    Style.Clear();
    UndoCounterIncrements();
    // The first build's order: user-agent rules, this element's attributes, then the rest.
    size_t split = MatchedRules() ? std::min(m_attributesAfterRules, MatchedRules()->size()) : 0;
    // With 40 rules recorded before the attributes and 55 in all, rules 0 to 39 are applied first,
    // then the attributes, then rules 40 to 54.
    if (MatchedRules())
        applyUsedSelectors(0, split);
    // The previous value is put back, not plain false, so a call made while the flag is already
    // set leaves it set.
    bool outer = g_ownAttributesOnly;
    g_ownAttributesOnly = true;
    ApplyPresentationalAttributes();
    g_ownAttributesOnly = outer;
    if (MatchedRules())
        applyUsedSelectors(split, MatchedRules()->size());
    // The boxes commit here because only now have their owner's rules reached them; their own call
    // ran earlier and skipped this step through the test below. A missing box is null, and the
    // cast passes null on.
    for (TGlimraElement* box : {GetBeforeBox(false), GetAfterBox(false)})
        if (auto* tag = dynamic_cast<TGlimraHtmlTag*>(box))
            tag->CommitCounterResets();
    if (!isGeneratedBox(this))
        CommitCounterResets();
}
