/*
 * Implements the general element of the tree: its child list, attributes, style, mouse states,
 * counters and legacy presentational attributes. Children are held as raw pointers, while elements
 * such as the text made by SetText are owned by the document. Declarations gather in Style through
 * AddStyle and the Map methods, and ComputeStyle then turns them into the computed values that
 * other code reads through Css(). Counter changes take effect as soon as declarations are added;
 * for a restyle, UndoCounterIncrements opens a pending phase that CommitCounterResets closes.
 */
#include "Glimra.HtmlTag.h"

#include "Glimra.CssSelector.h"
#include "Glimra.Document.h"
#include "Glimra.ElText.h"
#include "Glimra.ListNumbering.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>

using Glimra::StringId::InternName;
using Glimra::StringId::StringToId;
using Glimra::TextUtils::LowerAscii;

namespace {

constexpr std::string_view kAttributeSpace = " \n\r\t\f";

// An element without a document counts as standards mode.
bool isQuirks(const TGlimraDocument* document) { return document && document->QuirksMode == 1; }

// An optionally signed decimal integer filling the whole text.
bool readCounterValue(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    // For "12px" the value has already been set to 12 when the test for the end fails, so callers
    // must not use it after a false result.
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

// The parsed declarations of anonymous boxes: a page makes many boxes from a few texts, and
// the boxes share the parsed block until one of them changes its own.
const TGlimraStyle& anonymousStyle(std::string_view declarations) {
    struct Entry {
        std::string Text;
        TGlimraStyle Style;
    };
    // The entries form a ring for each thread: the ninth distinct text takes the place of the
    // first. A returned reference therefore holds only until its slot is reused, and callers
    // should merge it at once.
    constexpr size_t kEntries = 8;
    static thread_local Entry entries[kEntries];
    static thread_local size_t next = 0;
    // Under a calc context the same text may parse differently.
    static thread_local TGlimraStyle uncached;
    if (Glimra::Style::CurrentCalcContext()) {
        uncached.Clear();
        uncached.Parse(declarations, std::string());
        return uncached;
    }
    // An empty Text marks an unused slot.
    for (const Entry& entry : entries)
        if (!entry.Text.empty() && entry.Text == declarations)
            return entry.Style;
    Entry& entry = entries[next];
    next = (next + 1) % kEntries;
    entry.Text = declarations;
    entry.Style.Clear();
    entry.Style.Parse(declarations, std::string());
    return entry.Style;
}

} // namespace

// A linear search that works for lists in any order.
bool Glimra::HtmlTag::IntListContains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A binary search that needs ascending order, as SortIntList leaves it. Searching 9 in 3, 5, 9
// looks at index 1, moves low to 2 and finds it there. The value, if present, lies from low up to
// but not including high.
bool Glimra::HtmlTag::SortedIntListContains(const std::vector<int32_t>& list, int32_t value) {
    size_t low = 0, high = list.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (list[middle] == value)
            return true;
        if (list[middle] < value)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

// An insertion sort, suited to short lists. Larger values shift right until the place for the
// current one is free, and duplicates stay: 5, 2, 9, 2 becomes 2, 2, 5, 9.
void Glimra::HtmlTag::SortIntList(std::vector<int32_t>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        int32_t value = list[i];
        size_t j = i;
        for (; j > 0 && list[j - 1] > value; --j)
            list[j] = list[j - 1];
        list[j] = value;
    }
}

TGlimraHtmlTag::TGlimraHtmlTag(TGlimraDocument* document) : TGlimraElement(document) {}

// The declarations and the parent must be in place before ComputeStyle runs, as it reads both. The
// box knows its parent but is not added to the parent's child list; that and the ownership are
// left to the caller.
std::unique_ptr<TGlimraHtmlTag> TGlimraHtmlTag::CreateAnonymous(TGlimraElement* parent,
                                                                std::string_view declarations) {
    auto box = std::make_unique<TGlimraHtmlTag>(parent ? parent->Document() : nullptr);
    box->AddStyle(anonymousStyle(declarations));
    box->SetParent(parent);
    box->ComputeStyle(true);
    return box;
}

TGlimraHtmlTag::~TGlimraHtmlTag() = default;

// --- tree edits -----------------------------------------------------------------------------

void TGlimraHtmlTag::SelectAll(const TGlimraCssSelector& selector, TGlimraElementList& result) {
    // The element comes before its descendants, so results are in document order.
    if (MatchSelector(selector, true) != 0)
        result.push_back(this);
    for (TGlimraElement* child : m_children)
        child->SelectAll(selector, result);
}

bool TGlimraHtmlTag::AppendChild(TGlimraElement* child) {
    if (!child)
        return false;
    child->SetParent(this);
    m_children.push_back(child);
    return true;
}

// A null reference means append. The lookup comes before SetParent, so with an unknown reference
// the call fails and the child keeps its old parent.
bool TGlimraHtmlTag::InsertChildBefore(TGlimraElement* child, TGlimraElement* reference) {
    if (!child)
        return false;
    if (!reference)
        return AppendChild(child);
    auto found = std::find(m_children.begin(), m_children.end(), reference);
    if (found == m_children.end())
        return false;
    child->SetParent(this);
    m_children.insert(found, child);
    return true;
}

// The parent pointer decides, not the list: a box from CreateAnonymous that was never inserted is
// still detached and gives true. The child is not deleted here.
bool TGlimraHtmlTag::RemoveChild(TGlimraElement* child) {
    if (!child || child->Parent() != this)
        return false;
    child->SetParent(nullptr);
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
    return true;
}

void TGlimraHtmlTag::ClearChildren() {
    if (m_children.empty())
        return;
    // The list is moved out first, so that code reached through RemoveElement finds this element
    // already empty. The clear() is needed because a moved-from list has no guaranteed content.
    TGlimraElementList children = std::move(m_children);
    m_children.clear();
    ChildIndexCache = 0;
    // Goes from the last child to the first. Without a document the children are just detached.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->SetParent(nullptr);
        if (m_document)
            m_document->RemoveElement(*it);
    }
}

// --- identity -------------------------------------------------------------------------------

std::string TGlimraHtmlTag::GetTagName() const {
    return TagId < 0 ? std::string() : Glimra::StringId::IdToString(TagId);
}

void TGlimraHtmlTag::SetTagName(std::string_view name) {
    // Lower-casing first gives "DIV" and "div" the same id.
    TagId = StringToId(LowerAscii(std::string(name)));
}

void TGlimraHtmlTag::AppendData(std::string_view) {}

// The attribute is stored under the name as given, while the tests for class and id ignore case. A
// new style attribute is merely stored here and takes effect at the next ComputeStyle.
void TGlimraHtmlTag::SetAttribute(std::string_view name, std::string_view value) {
    Attributes[std::string(name)] = std::string(value);
    int32_t nameId = StringToId(name);
    // Keeps the ids sorted and unique: adding 5 to 3, 8 gives 3, 5, 8, and adding it again changes
    // nothing.
    auto slot = std::lower_bound(AttributeNameIds.begin(), AttributeNameIds.end(), nameId);
    if (slot == AttributeNameIds.end() || *slot != nameId)
        AttributeNameIds.insert(slot, nameId);
    std::string lowered = LowerAscii(std::string(name));
    if (lowered == "class") {
        // In quirks mode class and id names match without regard to case, so they are lowered
        // before they become ids.
        std::string text = isQuirks(m_document) ? LowerAscii(std::string(value))
                                                : std::string(value);
        ClassNames.clear();
        ClassIds.clear();
        Glimra::TextUtils::SplitTokens(text, ClassNames, kAttributeSpace, "", "\"");
        for (const std::string& token : ClassNames)
            ClassIds.push_back(InternName(token));
        // Sorting suits the binary search, but an index into ClassIds no longer points to the same
        // class in ClassNames.
        Glimra::HtmlTag::SortIntList(ClassIds);
    } else if (lowered == "id") {
        // The whole value is one name; unlike class, it is not split at spaces.
        std::string text = isQuirks(m_document) ? LowerAscii(std::string(value))
                                                : std::string(value);
        IdNameId = InternName(text);
    }
}

// The default stands in for a missing attribute only; one that is present but empty gives an empty
// string.
std::string TGlimraHtmlTag::GetAttribute(std::string_view name,
                                         std::string_view defaultValue) const {
    auto found = Attributes.find(std::string(name));
    return found == Attributes.end() ? std::string(defaultValue) : found->second;
}

std::string TGlimraHtmlTag::GetDebugName() const {
    return TagId < 0 ? "anon [html_tag]" : GetTagName() + " [html_tag]";
}

// --- style ----------------------------------------------------------------------------------

void TGlimraHtmlTag::ComputeStyle(bool recursive) {
    // Read before anything is computed, to be compared with the new display below.
    const uint8_t oldDisplay = Css().display;
    auto inlineStyle = Attributes.find("style");
    // Parsed after the merged rules are in Style, and before the variables are resolved, since
    // inline text may use variables too.
    if (inlineStyle != Attributes.end() && !inlineStyle->second.empty())
        Style.Parse(inlineStyle->second, std::string());
    if (Style.HasVariables())
        Style.ResolveVariables(*this);
    {
        // Filled from the current values: what this computation does not reach stays.
        TGlimraCssProperties computed = Css();
        computed.Compute(*this, m_document);
        shareCss(std::move(computed));
    }
    // Here only a change of display asks for a new layout.
    if (Css().display != oldDisplay && m_document)
        m_document->RequestLayout();
    // Children follow once this element's new values are shared, because inherited values come
    // from the parent.
    if (recursive)
        for (TGlimraElement* child : m_children)
            child->ComputeStyle(true);
}

// Counters are taken from the new declarations, not from the merged Style, or an earlier increment
// would be applied again with each call.
void TGlimraHtmlTag::AddStyle(const TGlimraStyle& declarations) {
    Style.Merge(declarations);
    applyCounterProperties(declarations);
}

// Drops the counter records but leaves the counter values alone. After this call
// UndoCounterIncrements has no increments left to take back.
void TGlimraHtmlTag::ResetStyle() {
    Style.Clear();
    CounterIncrements.reset();
    CounterResets.reset();
    PrevCounterResets.reset();
    CountersPending = false;
}

// The nearest definition wins: the element's own tokens first, then those of its ancestors. The
// pointer refers into the Style of the element that defines the property, so it must not be kept
// across a change of that style.
const TGlimraCssTokenList* TGlimraHtmlTag::FindCustomProperty(int32_t id) const {
    const TGlimraPropertyValue& value = Style.GetProperty(id);
    if (value.Kind == pvkTokens)
        return &value.Tokens;
    if (const auto* parent = From(m_parent))
        return parent->FindCustomProperty(id);
    return nullptr;
}

const TGlimraVariableSource* TGlimraHtmlTag::ParentSource() const {
    return From(m_parent);
}

// A block takes the full available width; other displays report zero.
void TGlimraHtmlTag::GetContentSize(TGlimraSize& size, float availableWidth) {
    size.height = 0;
    size.width = Css().display == cdBlock ? availableWidth : 0;
}

// Children append to the same string in order, and what the caller already put there stays.
void TGlimraHtmlTag::GetText(std::string& text) {
    for (TGlimraElement* child : m_children)
        child->GetText(text);
}

void TGlimraHtmlTag::SetText(std::string_view text) {
    // Comes before the test, so an empty text still removes the old content.
    ClearChildren();
    // Only the document can own the new text element.
    if (text.empty() || !m_document)
        return;
    AppendChild(m_document->AddElement(std::make_unique<TGlimraElText>(text, m_document)));
}

void TGlimraHtmlTag::FormatListMarker(std::string& text, int32_t number) const {
    text = Glimra::ListNumbering::GetListMarkerText(number, Css().listStyleType);
}

// --- interaction ----------------------------------------------------------------------------

bool TGlimraHtmlTag::setStateUpTheChain(int32_t stateId, bool on) {
    // Goes on to the root even when a step reports no change, and returns true if at least one
    // element changed.
    bool changed = false;
    for (TGlimraElement* step = this; step; step = step->Parent())
        if (step->SetPseudoClassState(stateId, on))
            changed = true;
    return changed;
}

bool TGlimraHtmlTag::OnMouseOver() { return setStateUpTheChain(sidHover, true); }

bool TGlimraHtmlTag::OnMouseLeave() {
    // Both calls are stored before they are combined; written directly with ||, a change of hover
    // would skip the clearing of the active state.
    bool hover = setStateUpTheChain(sidHover, false);
    bool active = setStateUpTheChain(sidActive, false);
    return hover || active;
}

bool TGlimraHtmlTag::OnMouseDown() { return setStateUpTheChain(sidActive, true); }

// The active state is cleared before the click is handled. The result tells about the state change
// alone, not about the click.
bool TGlimraHtmlTag::OnMouseUp(bool click) {
    bool changed = setStateUpTheChain(sidActive, false);
    if (click)
        OnClick();
    return changed;
}

// A click rises from parent to parent until the container reports it as handled. The root ends the
// climb without asking the container.
bool TGlimraHtmlTag::OnClick() {
    if (!m_parent)
        return true;
    if (TGlimraContainer* container = GetContainer())
        if (container->OnElementClick(this))
            return true;
    m_parent->OnClick();
    return true;
}

const TGlimraHtmlTag* TGlimraHtmlTag::From(const TGlimraElement* element) {
    if (!element)
        return nullptr;
    // The answer depends on the element's class alone: keep it for the last classes seen.
    struct TKnownClass {
        const std::type_info* Class = nullptr;
        bool IsTag = false;
    };
    constexpr size_t kKnown = 4;
    thread_local TKnownClass known[kKnown];
    thread_local size_t next = 0;
    const std::type_info* type = &typeid(*element);
    // Comparing type_info addresses is enough for a hit. If one class had two such objects, the
    // search would miss and dynamic_cast below would still give the right answer.
    for (const TKnownClass& entry : known)
        if (entry.Class == type)
            return entry.IsTag ? static_cast<const TGlimraHtmlTag*>(element) : nullptr;
    const auto* tag = dynamic_cast<const TGlimraHtmlTag*>(element);
    // Classes that are not tags are remembered too, so they also avoid the cast next time. The
    // fifth class replaces the first.
    known[next] = {type, tag != nullptr};
    next = (next + 1) % kKnown;
    return tag;
}

TGlimraContainer* TGlimraHtmlTag::GetContainer() const {
    return m_document ? m_document->Container : nullptr;
}

bool TGlimraHtmlTag::IsFormControl() const {
    switch (TagId) {
    case sidButton:
    case sidFieldset:
    case sidInput:
    case sidOptgroup:
    case sidOption:
    case sidSelect:
    case sidTextarea:
        return true;
    default:
        return false;
    }
}

// A control is disabled by its own attribute or by a disabled fieldset above it, except through
// that fieldset's first legend. The climb continues after such an exception, so a disabled
// fieldset further out still counts.
bool TGlimraHtmlTag::IsDisabled() const {
    if (!IsFormControl())
        return false;
    if (Attributes.count("disabled"))
        return true;
    // Trails one step behind, so it is the fieldset's direct child on the path to this element.
    const TGlimraElement* through = this;
    for (const TGlimraElement* step = m_parent; step; through = step, step = step->Parent()) {
        const auto* fieldset = dynamic_cast<const TGlimraHtmlTag*>(step);
        if (!fieldset || fieldset->TagId != sidFieldset || !fieldset->Attributes.count("disabled"))
            continue;
        const TGlimraElement* legend = nullptr;
        for (const TGlimraElement* child : fieldset->Children())
            if (child->GetTagId() == sidLegend) {
                legend = child;
                break;
            }
        // A control in the first legend is exempt, one in a second legend is not. Without a legend
        // the pointer is null and never equals through.
        if (through != legend)
            return true;
    }
    return false;
}

// --- counters -------------------------------------------------------------------------------

void TGlimraHtmlTag::applyCounterProperties(const TGlimraStyle& declarations) {
    // Reads names with an optional number after each: "a 2 b" gives a the amount 2 and b the
    // fallback.
    auto read = [](const TGlimraPropertyValue& value, int32_t fallback, auto&& use) {
        if (value.Kind != pvkTextList)
            return;
        const std::vector<std::string>& items = value.TextList;
        for (size_t i = 0; i < items.size(); ++i) {
            int32_t id = StringToId(items[i]);
            int32_t amount = fallback;
            // A failed read may have changed amount, so the else branch sets the fallback again.
            // The word is then read as the next name.
            if (i + 1 < items.size() && readCounterValue(items[i + 1], amount))
                ++i;
            else
                amount = fallback;
            use(id, amount);
        }
    };
    // Resets come before increments, so an element that does both with the defaults starts its
    // counter at 1. In the pending phase a reset is just recorded for CommitCounterResets.
    read(declarations.GetProperty(sidCounterReset), 0, [&](int32_t id, int32_t value) {
        if (!CounterResets)
            CounterResets = std::make_unique<std::map<int32_t, int32_t>>();
        (*CounterResets)[id] = value;
        if (!CountersPending)
            ResetCounter(id, value);
    });
    read(declarations.GetProperty(sidCounterIncrement), 1, [&](int32_t id, int32_t value) {
        if (!CounterIncrements)
            CounterIncrements = std::make_unique<std::map<int32_t, int32_t>>();
        // Adds up the increments of several AddStyle calls, so that they can be undone in one
        // step. The 64-bit sum avoids signed overflow.
        int32_t& total = (*CounterIncrements)[id];
        total = int32_t(int64_t(total) + value);
        IncrementCounter(id, value);
    });
}

void TGlimraHtmlTag::UndoCounterIncrements() {
    if (CounterIncrements) {
        // Negated in 64 bits, because the smallest int32_t has no positive counterpart.
        for (const auto& [id, total] : *CounterIncrements)
            IncrementCounter(id, int32_t(-int64_t(total)));
        CounterIncrements->clear();
    }
    // Only the first call of a phase saves the old resets; a second one before the commit must not
    // overwrite them. The move leaves CounterResets null, ready for the new declarations.
    if (!CountersPending) {
        CountersPending = true;
        PrevCounterResets = std::move(CounterResets);
    }
}

// Compares the resets before and after a restyle and corrects the counters by the difference.
// Outside a pending phase it does nothing.
void TGlimraHtmlTag::CommitCounterResets() {
    if (!CountersPending)
        return;
    CountersPending = false;
    if (CounterResets)
        for (const auto& [id, newValue] : *CounterResets) {
            // The default iterators just fill the gap when a map is absent; the condition below
            // tests the maps before it compares them.
            auto old = PrevCounterResets ? PrevCounterResets->find(id)
                                         : std::map<int32_t, int32_t>::iterator();
            auto current = Counters() ? Counters()->find(id)
                                    : std::unordered_map<int32_t, int32_t>::iterator();
            if (PrevCounterResets && Counters() && old != PrevCounterResets->end() &&
                current != Counters()->end()) {
                // Shifts the live value instead of setting it, which keeps what was counted since
                // the reset: from reset 0 to 5, a counter at 3 goes to 8.
                if (old->second != newValue)
                    ResetCounter(id, int32_t(int64_t(current->second) + newValue - old->second));
                continue;
            }
            int32_t increment = 0;
            if (CounterIncrements) {
                auto found = CounterIncrements->find(id);
                if (found != CounterIncrements->end())
                    increment = found->second;
            }
            // The increment was applied when its declaration was added, but it has to follow the
            // reset. It is taken off, the reset is made and it is added again: reset 0 and
            // increment 1 end at 1, not 0.
            IncrementCounter(id, int32_t(-int64_t(increment)));
            ResetCounter(id, newValue);
            IncrementCounter(id, increment);
        }
    // Removes counters of this element whose reset is no longer declared.
    if (PrevCounterResets && Counters())
        for (const auto& entry : *PrevCounterResets)
            if (!CounterResets || !CounterResets->count(entry.first))
                Counters()->erase(entry.first);
    PrevCounterResets.reset();
}

// --- presentational attributes ----------------------------------------------------------------

bool TGlimraHtmlTag::ParseIntegerAttribute(std::string_view text, int32_t& value) {
    std::string digits = Glimra::TextUtils::LeadingDigits(
        Glimra::TextUtils::TrimChars(text, kAttributeSpace));
    if (digits.empty())
        return false;
    // Still fails on digits that exceed int32_t, such as 99999999999.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

// A final percent sign is cut off and reported: "50%" gives 50 and true. Negative numbers are
// refused, but value and percent may have been written by then, so they count only after a true
// result.
bool TGlimraHtmlTag::ParseLengthAttribute(std::string_view text, float& value, bool& percent) {
    std::string trimmed = Glimra::TextUtils::TrimChars(text, kAttributeSpace);
    percent = !trimmed.empty() && trimmed.back() == '%';
    if (percent)
        trimmed.pop_back();
    std::string number = Glimra::TextUtils::LeadingNumber(trimmed);
    if (number.empty())
        return false;
    auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() && !std::isnan(value) &&
           value >= 0;
}

// The value is compared only after a successful parse; "0" and "0%" are refused.
bool TGlimraHtmlTag::ParseNonZeroLengthAttribute(std::string_view text, float& value,
                                                 bool& percent) {
    return ParseLengthAttribute(text, value, percent) && value != 0;
}

// Builds a single token and hands it to the property parser, so an attribute passes through the
// same parsing as a CSS value.
void TGlimraHtmlTag::addLengthDeclaration(int32_t propertyId, float value, bool percent) {
    using namespace Glimra::CssTokenizer;
    // In pixels, 12.5 differs from its floor 12 and is marked as a fraction, while 12 is not.
    bool isFloat = value != std::floor(value);
    TGlimraCssTokenList list;
    if (percent)
        list.push_back(std::make_unique<TGlimraCssToken>(kPercentage, value, false, std::string()));
    else
        list.push_back(std::make_unique<TGlimraCssToken>(kDimension, value, isFloat, "px"));
    Style.ParseProperty(propertyId, list, std::string(), false);
}

// Text that gives no integer adds no declaration, so whatever Style held for the property stays.
void TGlimraHtmlTag::MapPixelAttribute(int32_t propertyId, std::string_view text) {
    int32_t value = 0;
    if (ParseIntegerAttribute(text, value))
        addLengthDeclaration(propertyId, float(value), false);
}

// Adds a declaration in either case, with the default replacing text that cannot be read.
void TGlimraHtmlTag::MapPixelAttributeOrDefault(int32_t propertyId, std::string_view text,
                                                int32_t defaultValue) {
    int32_t value = 0;
    if (!ParseIntegerAttribute(text, value))
        value = defaultValue;
    addLengthDeclaration(propertyId, float(value), false);
}

// Zero is a valid length here; MapNonZeroLengthAttribute is the variant that ignores it.
void TGlimraHtmlTag::MapLengthAttribute(int32_t propertyId, std::string_view text) {
    float value = 0;
    bool percent = false;
    if (ParseLengthAttribute(text, value, percent))
        addLengthDeclaration(propertyId, value, percent);
}

void TGlimraHtmlTag::MapNonZeroLengthAttribute(int32_t propertyId, std::string_view text) {
    float value = 0;
    bool percent = false;
    if (ParseNonZeroLengthAttribute(text, value, percent))
        addLengthDeclaration(propertyId, value, percent);
}

void TGlimraHtmlTag::MapAlignAttribute(std::string_view text) {
    // Only the exact lower-case words become the legacy keywords; CENTER is plain CSS center.
    std::string value(text);
    // A replaced value starts with the prefix and matches none of the remaining words, so it is
    // changed at most once. Other values, such as "justify", pass through unchanged.
    for (const char* side : {"center", "left", "right"})
        if (value == side)
            value = std::string("-webkit-") + side;
    Style.AddPropertyText(sidTextAlign, value, std::string(), false);
}
