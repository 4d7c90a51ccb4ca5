/*
 * Implements the shared behaviour of DOM nodes: copy-on-write style records, box classification,
 * CSS counters, restyling after state changes and building the render tree. Rules, counters and
 * display text live in an optional block beside the child list, so the methods that read them must
 * cope with its absence. Counter lookups climb the parent links, while restyling and box building
 * go down through the children. Both of those depend on the computed display value, so styles have
 * to be computed before boxes are made. The long tail of one-line methods gives subclasses inert
 * answers to override.
 */
#include "Glimra.Element.h"

#include "Glimra.CssSelector.h"
#include "Glimra.Document.h"
#include "Glimra.ListNumbering.h"
#include "Glimra.MediaQuery.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>

using namespace Glimra::Element;

namespace {

// While this is null, CreateRenderItem makes no box for a grid element, which leaves out its
// children too.
TGlimraRenderGridClass g_gridClass = nullptr;
// While this is null, AddBeforeBox and AddAfterBox return nullptr and leave the child list alone.
TGlimraPseudoElementFactory g_pseudoFactory = nullptr;

// Relies on the subclass reporting its tag: the base GetTagId answers -1, which marks an ordinary
// element here.
bool isGeneratedBox(const TGlimraElement* element) {
    int32_t tag = element->GetTagId();
    return tag == sidTagBefore || tag == sidTagAfter;
}

} // namespace

void Glimra::Element::SetGridRenderClass(TGlimraRenderGridClass gridClass) {
    g_gridClass = gridClass;
}
TGlimraRenderGridClass Glimra::Element::GridRenderClass() { return g_gridClass; }
void Glimra::Element::SetPseudoElementFactory(TGlimraPseudoElementFactory factory) {
    g_pseudoFactory = factory;
}
TGlimraPseudoElementFactory Glimra::Element::PseudoElementFactory() { return g_pseudoFactory; }

// The position of the name in kListStyleTypes doubles as the marker style number, so the order of
// that table must agree with what GetListMarkerText expects. Its 21 names fit the uint8_t cast. An
// empty or unlisted name gives -1 and plain digits, so 12 becomes "12".
std::string Glimra::Element::FormatCounter(int32_t value, std::string_view styleName) {
    int32_t index = styleName.empty()
                        ? -1
                        : Glimra::TextUtils::IndexInList(styleName, kListStyleTypes, -1, ';');
    if (index < 0)
        return std::to_string(value);
    return Glimra::ListNumbering::GetListMarkerText(value, uint8_t(index));
}

// Until it is linked, a new element has no parent and so counts as root. It starts on the initial
// style record, which keeps Css() readable before any style is computed. The document may be null;
// the methods here that use it directly test for that.
TGlimraElement::TGlimraElement(TGlimraDocument* document) : m_document(document) {}

TGlimraCssProperties& TGlimraElement::GetCss() {
    // Any count but 1 means the record has other holders, and writing in place would restyle them
    // as well. The copy replaces m_css, so a reference taken earlier from Css() may no longer
    // refer to this element's record.
    if (m_css.use_count() != 1)
        m_css = TGlimraCssBlock::Make(*m_css);
    // Only this element holds the record now.
    return m_css.Writable();
}

// The argument is moved from in both branches, so the caller must not read it afterwards.
void TGlimraElement::shareCss(TGlimraCssProperties&& computed) {
    if (m_document)
        m_css = m_document->CssPool.Share(std::move(computed));
    else
        m_css = TGlimraCssBlock::Make(std::move(computed));
}

TGlimraElement::~TGlimraElement() = default;

TGlimraElement::TRareFields::TRareFields() = default;
TGlimraElement::TRareFields::~TRareFields() = default;

// Creates the block and then the list on first use, whereas MatchedRules() only looks. The
// reference dies with ClearMatchedRulesAndCounters, so don't hold it across a restyle.
TGlimraElement::TGlimraUsedSelectorList& TGlimraElement::MakeMatchedRules() {
    TRareFields& fields = m_children.madeExtra();
    if (!fields.MatchedRules)
        fields.MatchedRules = std::make_unique<TGlimraUsedSelectorList>();
    return *fields.MatchedRules;
}

TGlimraElement::TGlimraCounterMap& TGlimraElement::MakeCounters() {
    TRareFields& fields = m_children.madeExtra();
    if (!fields.Counters)
        fields.Counters = std::make_unique<TGlimraCounterMap>();
    return *fields.Counters;
}

// Display text stays, because it belongs to the text rather than to the computed style; the block
// can go only when that is absent too. References from MakeMatchedRules and MakeCounters are
// invalid after this.
void TGlimraElement::ClearMatchedRulesAndCounters() {
    TRareFields* fields = m_children.extra();
    if (!fields)
        return;
    fields->MatchedRules.reset();
    fields->Counters.reset();
    m_children.dropIfEmpty();
}

void TGlimraElement::setRareDisplayText(std::string text) {
    if (text.empty()) {
        // Uses extra() rather than madeExtra(), so that clearing a text that was never set doesn't
        // allocate the block.
        if (TRareFields* fields = m_children.extra())
            fields->DisplayText.reset();
        m_children.dropIfEmpty();
    } else {
        m_children.madeExtra().DisplayText = std::make_unique<std::string>(std::move(text));
    }
}

// --- box classification ---------------------------------------------------------------------

bool TGlimraElement::IsInFlow() const {
    // Floats still count as in flow here; callers that must tell them apart ask IsFloated as well.
    return Css().display != cdNone && Css().position != cpAbsolute &&
           Css().position != cpFixed;
}

// Table parts such as rows and cells are neither inline-level nor block-level, and the same goes
// for display none. A false answer here therefore doesn't imply IsBlockLevel.
bool TGlimraElement::IsInlineLevel() const {
    switch (Css().display) {
    case cdInline:
    case cdInlineBlock:
    case cdInlineTable:
    case cdInlineText:
    case cdInlineFlex:
    case cdInlineGrid:
        return true;
    default:
        return false;
    }
}

// The inline-level displays that are laid out as one unit: the set of IsInlineLevel without plain
// inline and text.
bool TGlimraElement::IsAtomicInline() const {
    switch (Css().display) {
    case cdInlineBlock:
    case cdInlineTable:
    case cdInlineFlex:
    case cdInlineGrid:
        return true;
    default:
        return false;
    }
}

bool TGlimraElement::IsBlockLevel() const {
    switch (Css().display) {
    case cdBlock:
    case cdListItem:
    case cdTable:
    case cdFlex:
    case cdGrid:
    case cdFlowRoot:
        return true;
    default:
        return false;
    }
}

bool TGlimraElement::IsPositioned() const { return Css().position != cpStatic; }

bool TGlimraElement::IsFloated() const { return Css().floating != 0; }

bool TGlimraElement::EstablishesBlockContext() const {
    uint8_t display = Css().display;
    // The same display value can give different answers depending on the parent: a plain block
    // directly inside a flex or grid container is an item of it and keeps its content's floats and
    // margins to itself.
    if (display == cdBlock && m_parent) {
        uint8_t parentDisplay = m_parent->Css().display;
        if (parentDisplay == cdFlex || parentDisplay == cdInlineFlex || parentDisplay == cdGrid ||
            parentDisplay == cdInlineGrid)
            return true;
    }
    switch (display) {
    case cdInlineBlock:
    case cdTableCaption:
    case cdTableCell:
    case cdFlex:
    case cdInlineFlex:
    case cdGrid:
    case cdInlineGrid:
    case cdFlowRoot:
        return true;
    default:
        break;
    }
    // Reached by displays that don't decide the matter alone. A plain block with any non-zero
    // overflow value qualifies, for example, while an unfloated, static one inside a block parent
    // with zero overflow doesn't.
    return IsRoot() || IsFloated() || Css().position == cpAbsolute ||
           Css().position == cpFixed || Css().overflow != 0;
}

bool TGlimraElement::IsSkippable() const {
    return IsWhiteSpace() || IsComment() || Css().display == cdNone;
}

// --- generated boxes ------------------------------------------------------------------------

TGlimraElement* TGlimraElement::AddBeforeBox() {
    if (!g_pseudoFactory)
        return nullptr;
    TGlimraElement* box = g_pseudoFactory(m_document, true);
    if (!box)
        return nullptr;
    // An empty list has no front() to insert before, so the box is appended instead.
    if (m_children.empty())
        AppendChild(box);
    else
        InsertChildBefore(box, m_children.front());
    return box;
}

TGlimraElement* TGlimraElement::AddAfterBox() {
    if (!g_pseudoFactory)
        return nullptr;
    TGlimraElement* box = g_pseudoFactory(m_document, false);
    if (box)
        AppendChild(box);
    return box;
}

// --- counters -------------------------------------------------------------------------------

bool TGlimraElement::hasCounter(int32_t id, int32_t& value) const {
    // On failure value is left untouched; callers that need 0 set it themselves.
    const TGlimraCounterMap* counters = Counters();
    if (!counters)
        return false;
    auto found = counters->find(id);
    if (found == counters->end())
        return false;
    value = found->second;
    return true;
}

// Looks only at counters held by the siblings themselves, not at those of their descendants. The
// value is 0 whenever nullptr is returned.
TGlimraElement* TGlimraElement::findCounterInPrecedingSiblings(TGlimraElement* element,
                                                               int32_t id, int32_t& value) {
    value = 0;
    TGlimraElement* parent = element->m_parent;
    if (!parent)
        return nullptr;
    const TGlimraElementList& siblings = parent->m_children;
    // Searches from the back and then continues from the element towards the first child, so the
    // nearest sibling wins. With children A, B, C, D and element C, it checks B, then A. If the
    // element isn't in its parent's list, self is already rend(), which must not be advanced, and
    // the loop doesn't run.
    auto self = std::find(siblings.rbegin(), siblings.rend(), element);
    for (auto it = self == siblings.rend() ? self : std::next(self); it != siblings.rend(); ++it)
        if ((*it)->hasCounter(id, value))
            return *it;
    value = 0;
    return nullptr;
}

// Tries the element itself, then its preceding siblings, then repeats both steps at the parent and
// so on up to the root. A counter reset on a nearer level thereby hides one of the same id further
// out.
TGlimraElement* TGlimraElement::findCounter(TGlimraElement* element, int32_t id,
                                            int32_t& value) {
    for (TGlimraElement* step = element; step; step = step->m_parent) {
        if (step->hasCounter(id, value))
            return step;
        if (TGlimraElement* sibling = findCounterInPrecedingSiblings(step, id, value))
            return sibling;
    }
    value = 0;
    return nullptr;
}

// Overwrites a value already held here, or creates a new counter that hides outer ones of this id.
void TGlimraElement::ResetCounter(int32_t id, int32_t value) {
    MakeCounters()[id] = value;
}

void TGlimraElement::IncrementCounter(int32_t id, int32_t delta) {
    int32_t value = 0;
    // Changes the counter where it is held, which may be a sibling or an ancestor. Counters()
    // can't be null there, since findCounter has just read the value from it. The sum is made in
    // 64 bits because signed 32-bit overflow is undefined; the cast back wraps, so 2147483647 plus
    // 1 gives -2147483648.
    if (TGlimraElement* holder = findCounter(this, id, value)) {
        (*holder->Counters())[id] = int32_t(int64_t(value) + delta);
        return;
    }
    // With no counter in scope, a new one goes on the parent so that later siblings share it.
    // Three siblings that each add 1 without a reset see 1, 2 and 3: the first creates it, the
    // others find it one level up. A ::before or ::after box uses its grandparent, because its
    // parent is the element that generated it.
    TGlimraElement* owner = m_parent ? m_parent : this;
    if (isGeneratedBox(this) && m_parent && m_parent->m_parent)
        owner = m_parent->m_parent;
    // The counter is treated as having been 0, so delta itself is its first value.
    owner->ResetCounter(id, delta);
}

std::string TGlimraElement::CounterText(std::string_view name, std::string_view styleName) {
    int32_t value = 0;
    // The returned holder can be ignored, since value is 0 when no counter is found.
    findCounter(this, Glimra::StringId::StringToId(name), value);
    return FormatCounter(value, styleName);
}

std::string TGlimraElement::CountersText(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2)
        return {};
    int32_t id = Glimra::StringId::StringToId(arguments[0]);
    // The separator argument can still carry its quotes, so "." in quotes is reduced to the bare
    // dot.
    std::string separator = Glimra::TextUtils::TrimChars(arguments[1], "\"'");
    std::string style;
    if (arguments.size() > 2)
        style = Glimra::TextUtils::TrimChars(arguments[2], " \n\r\t\f");
    std::vector<int32_t> values; // innermost first
    // Each level adds at most one value, and its own counter takes precedence over those of its
    // preceding siblings. Unlike findCounter, the walk goes on after a hit.
    for (TGlimraElement* level = this; level; level = level->m_parent) {
        int32_t value = 0;
        if (level->hasCounter(id, value) || findCounterInPrecedingSiblings(level, id, value))
            values.push_back(value);
    }
    // Without any counter the result is a single formatted 0, as in CounterText, not an empty
    // text.
    if (values.empty())
        return FormatCounter(0, style);
    std::string text;
    // Reversed to put the outermost level first: values collected as 3, 1 with separator "." give
    // "1.3".
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it != values.rbegin())
            text += separator;
        text += FormatCounter(*it, style);
    }
    return text;
}

// --- state restyling ------------------------------------------------------------------------

bool TGlimraElement::NeedsRestyle() {
    // Compares the recorded Applies flags with a fresh match and changes nothing itself. Only
    // rules already recorded are considered, so new stylesheet rules need a full match first.
    const TGlimraUsedSelectorList* matched = MatchedRules();
    if (!matched)
        return false;
    for (const TGlimraUsedSelector& used : *matched) {
        const TGlimraMediaQueryListList* media = used.Selector->Media;
        // A rule whose media query doesn't hold now can't change the style, whatever the states
        // are.
        if (media && !media->IsMatched())
            continue;
        int32_t result = MatchSelector(*used.Selector, true);
        // A rule that applied must now fail completely to count, while one that didn't apply must
        // give exactly kMatched.
        if ((used.Applies && result == 0) || (!used.Applies && result == kMatched))
            return true;
    }
    return false;
}

bool TGlimraElement::UpdateStateStyles() {
    // Text nodes are passed over, and the walk ends there.
    if (Css().display == cdInlineText)
        return false;
    bool changed = false;
    if (NeedsRestyle()) {
        // The rules must be applied before the style is computed from them. If the parent hides
        // this child, the computation is skipped and display none is written through GetCss, which
        // leaves other holders of a shared record visible.
        ApplyMatchedRules();
        if (m_parent && m_parent->HidesChild(this))
            GetCss().display = cdNone;
        else
            ComputeStyle(true);
        changed = true;
    }
    // A copy: a restyle may add or drop generated boxes among the children.
    TGlimraElementList children = m_children;
    // The children are visited even when this element didn't change, as a state may matter only
    // further down. The call comes first in the test, so an earlier change never cuts the walk
    // short.
    for (TGlimraElement* child : children)
        if (child->UpdateStateStyles())
            changed = true;
    return changed;
}

// --- render items ---------------------------------------------------------------------------

std::unique_ptr<TGlimraRenderItem> TGlimraElement::CreateRenderItem(TGlimraRenderItem* parent) {
    // Builds boxes depth first and hands ownership to the caller; each child's box is created with
    // this one as its parent and then moved into it.
    std::unique_ptr<TGlimraRenderItem> item;
    bool tableBox = false;
    switch (Css().display) {
    case cdNone:
        return nullptr;
    case cdInline:
        item = std::make_unique<TGlimraRenderInline>(this);
        break;
    case cdInlineTable:
    case cdTable:
        item = std::make_unique<TGlimraRenderTable>(this);
        tableBox = true;
        break;
    case cdTableColumn:
    case cdTableColumnGroup:
    case cdTableFooterGroup:
    case cdTableHeaderGroup:
    case cdTableRowGroup:
        item = std::make_unique<TGlimraRenderTablePart>(this);
        tableBox = true;
        break;
    case cdTableRow:
        item = std::make_unique<TGlimraRenderTableRow>(this);
        tableBox = true;
        break;
    case cdInlineText:
        item = std::make_unique<TGlimraRenderText>(this);
        break;
    case cdFlex:
    case cdInlineFlex:
        item = std::make_unique<TGlimraRenderFlex>(this);
        break;
    case cdGrid:
    case cdInlineGrid:
        // Grid layout is optional: without a registered maker, or when it declines, the element
        // and its subtree get no boxes.
        if (!g_gridClass)
            return nullptr;
        item = g_gridClass(this);
        if (!item)
            return nullptr;
        break;
    case cdTableCaption:
    case cdTableCell:
        item = std::make_unique<TGlimraRenderBlock>(this);
        tableBox = true;
        break;
    default: // block, inline-block, list-item, flow-root
        item = std::make_unique<TGlimraRenderBlock>(this);
        break;
    }
    // The document receives a plain pointer while the box stays owned by the render tree.
    // Registering before the children are built puts an outer table ahead of its rows and cells.
    if (tableBox && m_document)
        m_document->AddTableBox(item.get());
    item->Parent = parent;
    // One box per child, nearly always: a paragraph's list of words holds no spare room.
    item->Children.reserve(m_children.size());
    // A child with display none yields nullptr, so AddChild has to accept that.
    for (TGlimraElement* child : m_children)
        item->AddChild(child->CreateRenderItem(item.get()));
    return item;
}

// Forgets the pointers without freeing the boxes, and doesn't descend to the children.
void TGlimraElement::ClearRenderItems() { RenderItems.clear(); }

// --- neutral defaults -----------------------------------------------------------------------

void TGlimraElement::SelectAll(const TGlimraCssSelector&, TGlimraElementList&) {}
// False from the tree operations means nothing was linked; element classes that hold children must
// override them, since AddBeforeBox and AddAfterBox insert through these calls.
bool TGlimraElement::AppendChild(TGlimraElement*) { return false; }
bool TGlimraElement::InsertChildBefore(TGlimraElement*, TGlimraElement*) { return false; }
bool TGlimraElement::RemoveChild(TGlimraElement*) { return false; }
void TGlimraElement::ClearChildren() {}
int32_t TGlimraElement::GetIdNameId() const { return -1; }
int32_t TGlimraElement::GetTagId() const { return -1; }
std::string TGlimraElement::GetTagName() const { return {}; }
void TGlimraElement::SetTagName(std::string_view) {}
void TGlimraElement::AppendData(std::string_view) {}
void TGlimraElement::SetAttribute(std::string_view, std::string_view) {}
// Answers as if the attribute were missing, so callers get their own default back.
std::string TGlimraElement::GetAttribute(std::string_view, std::string_view defaultValue) const {
    return std::string(defaultValue);
}
void TGlimraElement::MatchStylesheet(const TGlimraStylesheet&) {}
void TGlimraElement::ApplyMatchedRules() {}
void TGlimraElement::ComputeStyle(bool) {}
// 0 carries none of the match bits, so a node without its own matching is selected by no rule.
int32_t TGlimraElement::MatchSelectorList(const TGlimraCssSelectorList&, bool) { return 0; }
int32_t TGlimraElement::MatchSelector(const TGlimraCssSelector&, bool) { return 0; }
int32_t TGlimraElement::MatchCompound(const TGlimraCompoundSelector&, bool) { return 0; }
// The dynamic flag is not written here or in the sibling searches below, so a caller that passes
// one must initialise it.
TGlimraElement* TGlimraElement::FindMatchingAncestor(const TGlimraCssSelector&, bool, bool*) {
    return nullptr;
}
// A working implementation rather than a placeholder. Passing nullptr gives false, because the
// walk stops before it would compare a null link.
bool TGlimraElement::HasAncestor(const TGlimraElement* element) const {
    for (const TGlimraElement* step = m_parent; step; step = step->m_parent)
        if (step == element)
            return true;
    return false;
}
TGlimraElement* TGlimraElement::FindMatchingPrevSibling(const TGlimraElement*,
                                                        const TGlimraCssSelector&, bool, bool*) {
    return nullptr;
}
TGlimraElement* TGlimraElement::FindMatchingPrecedingSibling(const TGlimraElement*,
                                                             const TGlimraCssSelector&, bool,
                                                             bool*) {
    return nullptr;
}
// False reports that no state changed.
bool TGlimraElement::SetPseudoClassState(int32_t, bool) { return false; }
bool TGlimraElement::IsCollapsibleSpace() const { return false; }
bool TGlimraElement::IsWhiteSpace() const { return false; }
bool TGlimraElement::IsComment() const { return false; }
bool TGlimraElement::IsBody() const { return false; }
bool TGlimraElement::IsLineBreak() const { return false; }
bool TGlimraElement::CanMergeWith(const TGlimraElement*) const { return false; }
bool TGlimraElement::IsText() const { return false; }
bool TGlimraElement::IsReplaced() const { return false; }
bool TGlimraElement::OnMouseOver() { return false; }
bool TGlimraElement::OnMouseLeave() { return false; }
bool TGlimraElement::OnMouseDown() { return false; }
bool TGlimraElement::OnMouseUp(bool) { return false; }
bool TGlimraElement::OnDoubleClick() { return false; }
bool TGlimraElement::OnClick() { return false; }
void TGlimraElement::OnFocus() {}
void TGlimraElement::OnBlur() {}
bool TGlimraElement::OnKeyDown(uint16_t, uint32_t) { return false; }
bool TGlimraElement::OnKeyPress(std::string_view) { return false; }
bool TGlimraElement::AcceptsInput() const { return false; }
bool TGlimraElement::OnMouseMove(float, float) { return false; }
bool TGlimraElement::OnMouseWheel(int32_t) { return false; }
std::string TGlimraElement::GetCursor(float, float) { return Css().cursor; }
void TGlimraElement::GetText(std::string&) {}
// Clears the text, unlike GetText, which leaves the caller's content in place.
void TGlimraElement::GetTransformedText(std::string& text) { text.clear(); }
// Clearing first matters because GetText appends; old content would otherwise stay in front.
void TGlimraElement::GetTextContent(std::string& text) {
    text.clear();
    GetText(text);
}
void TGlimraElement::SetText(std::string_view) {}
void TGlimraElement::ApplyPresentationalAttributes() {}
void TGlimraElement::GetContentSize(TGlimraSize&, float) {}
void TGlimraElement::AddStyle(const TGlimraStyle&) {}
void TGlimraElement::Draw(TGlimraDrawHandle, float, float, const TGlimraPosition*,
                          TGlimraRenderItem*) {}
void TGlimraElement::DrawBackground(TGlimraDrawHandle, float, float, const TGlimraPosition*,
                                    TGlimraRenderItem*) {}
bool TGlimraElement::IsNthChild(const TGlimraElement*, int32_t, int32_t, bool,
                                const TGlimraCssSelectorList*) {
    return false;
}
bool TGlimraElement::IsNthLastChild(const TGlimraElement*, int32_t, int32_t, bool,
                                    const TGlimraCssSelectorList*) {
    return false;
}
bool TGlimraElement::IsOnlyChild(const TGlimraElement*, bool) { return false; }
const TGlimraBackground* TGlimraElement::GetBackground(bool) { return nullptr; }
void TGlimraElement::ResetStyle() {}
// With this default, UpdateStateStyles always computes the child's style instead of forcing
// display none.
bool TGlimraElement::HidesChild(const TGlimraElement*) const { return false; }
std::string TGlimraElement::GetDebugName() const { return "element"; }
