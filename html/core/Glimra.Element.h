#pragma once
// The base of every node of the engine's DOM: tree links, the computed style record, the render
// items of the last render-tree build, the rules matched last, CSS counters, ::before/::after
// box creation and the restyle walk after hover, active and focus changes. Nearly every virtual
// operation is a neutral default (false, 0, -1, nullptr, empty text) that subclasses replace.
//
// Elements belong to their document: only the document frees them, on its own thread.

#include "Glimra.Container.h"
#include "Glimra.CssProperties.h"
#include "Glimra.LazyVector.h"
#include "Glimra.RenderItem.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TGlimraDocument;
class TGlimraElement;
class TGlimraStyle;
class TGlimraStylesheet;
class TGlimraCssSelector;
class TGlimraCompoundSelector;
class TGlimraBackground;
struct TGlimraUsedSelector;
using TGlimraCssSelectorList = std::vector<std::unique_ptr<TGlimraCssSelector>>;

using PGlimraElement = TGlimraElement*;
using TGlimraElementList = std::vector<TGlimraElement*>;
// Makes a grid box for the element; registered by the grid layout.
using TGlimraRenderGridClass = std::unique_ptr<TGlimraRenderItem> (*)(TGlimraElement* element);
// Makes a ::before (before true) or ::after box registered with the document; nullptr when it
// declines.
using TGlimraPseudoElementFactory = TGlimraElement* (*)(TGlimraDocument* document, bool before);

// The boxes of an element in the last render-tree build, not owned and never null: nearly
// always one, which is kept in the list's one word; more are kept in a vector it points to.
class TGlimraRenderItemList {
public:
    TGlimraRenderItemList() = default;
    TGlimraRenderItemList(const TGlimraRenderItemList&) = delete;
    TGlimraRenderItemList& operator=(const TGlimraRenderItemList&) = delete;
    ~TGlimraRenderItemList() { clear(); }

    size_t size() const { return many() ? more()->size() : m_bits ? 1 : 0; }
    bool empty() const { return m_bits == 0; }
    TGlimraRenderItem* operator[](size_t i) const { return many() ? (*more())[i] : single(); }
    TGlimraRenderItem* front() const { return many() ? more()->front() : single(); }
    void push_back(TGlimraRenderItem* item) {
        if (!item)
            return;
        if (!m_bits) {
            m_bits = reinterpret_cast<uintptr_t>(item);
        } else if (!many()) {
            auto* items = new std::vector<TGlimraRenderItem*>{single(), item};
            m_bits = reinterpret_cast<uintptr_t>(items) | kMany;
        } else {
            more()->push_back(item);
        }
    }
    void clear() {
        if (many())
            delete more();
        m_bits = 0;
    }

private:
    // The one box, or with the low bit set the vector of all of them.
    static constexpr uintptr_t kMany = 1;
    uintptr_t m_bits = 0;

    bool many() const { return (m_bits & kMany) != 0; }
    TGlimraRenderItem* single() const { return reinterpret_cast<TGlimraRenderItem*>(m_bits); }
    std::vector<TGlimraRenderItem*>* more() const {
        return reinterpret_cast<std::vector<TGlimraRenderItem*>*>(m_bits & ~kMany);
    }
};

namespace Glimra::Element {
// Match result bits.
inline constexpr int32_t kMatched = 1;
inline constexpr int32_t kDynamic = 2;
inline constexpr int32_t kBeforeBox = 0x10;
inline constexpr int32_t kAfterBox = 0x20;
// The list-style-type names in keyword order, used by counter formatting.
inline constexpr std::string_view kListStyleTypes =
    "none;circle;disc;square;armenian;cjk-ideographic;decimal;decimal-leading-zero;georgian;"
    "hebrew;hiragana;hiragana-iroha;katakana;katakana-iroha;lower-alpha;lower-greek;lower-latin;"
    "lower-roman;upper-alpha;upper-latin;upper-roman";

// The hooks are process globals set at start-up; nullptr clears one.
void SetGridRenderClass(TGlimraRenderGridClass gridClass);
TGlimraRenderGridClass GridRenderClass();
void SetPseudoElementFactory(TGlimraPseudoElementFactory factory);
TGlimraPseudoElementFactory PseudoElementFactory();

// A counter value in a list-style-type name; decimal digits for a name outside the table.
std::string FormatCounter(int32_t value, std::string_view styleName);
} // namespace Glimra::Element

class TGlimraElement {
public:
    explicit TGlimraElement(TGlimraDocument* document);
    virtual ~TGlimraElement();
    TGlimraElement(const TGlimraElement&) = delete;
    TGlimraElement& operator=(const TGlimraElement&) = delete;

    // The computed record, often shared with other elements: read it here, change it through
    // GetCss. A reference stays valid until the element's style is computed or changed again.
    const TGlimraCssProperties& Css() const { return *m_css; }
    // The record for changing: the element's own copy, made first when the record is shared.
    TGlimraCssProperties& GetCss();
    // The shared record itself, and its replacement by one computed elsewhere.
    const TGlimraCssBlock& CssBlock() const { return m_css; }
    void SetCssBlock(TGlimraCssBlock block) { m_css = std::move(block); }
    TGlimraElement* Parent() const { return m_parent; }
    // Sets the link only; no children list changes.
    void SetParent(TGlimraElement* parent) { m_parent = parent; }
    TGlimraDocument* Document() const { return m_document; }
    const TGlimraElementList& Children() const { return m_children.items(); }
    bool IsRoot() const { return m_parent == nullptr; }
    // Room for count more children, so that a list built in one go holds no spare room.
    void ReserveChildren(size_t count) { m_children.reserve(m_children.size() + count); }

    bool IsInFlow() const;
    bool IsInlineLevel() const;
    bool IsAtomicInline() const;
    bool IsBlockLevel() const;
    bool IsPositioned() const;
    bool IsFloated() const;
    bool EstablishesBlockContext() const;
    bool IsSkippable() const;

    void AddRenderItem(TGlimraRenderItem* item) { RenderItems.push_back(item); }
    TGlimraRenderItem* FirstRenderItem() const {
        return RenderItems.empty() ? nullptr : RenderItems.front();
    }
    // The generated box from the registered factory, inserted before the first child (::before)
    // or appended (::after); nullptr without a factory or when it declines.
    TGlimraElement* AddBeforeBox();
    TGlimraElement* AddAfterBox();

    // counter(): the value of the nearest counter of that name in scope (0 when none).
    std::string CounterText(std::string_view name, std::string_view styleName);
    // counters(): name, separator and an optional style; the values of every enclosing level,
    // outermost first. Empty with fewer than two arguments.
    std::string CountersText(const std::vector<std::string>& arguments);
    void IncrementCounter(int32_t id, int32_t delta);
    void ResetCounter(int32_t id, int32_t value);

    // A recorded rule now evaluates differently with states tested.
    bool NeedsRestyle();
    // Restyles the subtree where the states changed what applies; true when anything changed.
    bool UpdateStateStyles();

    virtual void SelectAll(const TGlimraCssSelector& selector, TGlimraElementList& result);
    virtual bool AppendChild(TGlimraElement* child);
    virtual bool InsertChildBefore(TGlimraElement* child, TGlimraElement* reference);
    virtual bool RemoveChild(TGlimraElement* child);
    virtual void ClearChildren();
    virtual int32_t GetIdNameId() const;
    virtual int32_t GetTagId() const;
    virtual std::string GetTagName() const;
    virtual void SetTagName(std::string_view name);
    virtual void AppendData(std::string_view text);
    virtual void SetAttribute(std::string_view name, std::string_view value);
    virtual std::string GetAttribute(std::string_view name, std::string_view defaultValue) const;
    virtual void MatchStylesheet(const TGlimraStylesheet& stylesheet);
    virtual void ApplyMatchedRules();
    virtual void ComputeStyle(bool recursive);
    virtual int32_t MatchSelectorList(const TGlimraCssSelectorList& selectors,
                                      bool evaluateStates);
    virtual int32_t MatchSelector(const TGlimraCssSelector& selector, bool evaluateStates);
    virtual int32_t MatchCompound(const TGlimraCompoundSelector& compound, bool evaluateStates);
    // dynamic may be nullptr.
    virtual TGlimraElement* FindMatchingAncestor(const TGlimraCssSelector& selector,
                                                 bool evaluateStates, bool* dynamic);
    // True when element is on this element's parent chain (this element excluded).
    virtual bool HasAncestor(const TGlimraElement* element) const;
    virtual TGlimraElement* FindMatchingPrevSibling(const TGlimraElement* child,
                                                    const TGlimraCssSelector& selector,
                                                    bool evaluateStates, bool* dynamic);
    virtual TGlimraElement* FindMatchingPrecedingSibling(const TGlimraElement* child,
                                                         const TGlimraCssSelector& selector,
                                                         bool evaluateStates, bool* dynamic);
    // True when the state list changed.
    virtual bool SetPseudoClassState(int32_t stateId, bool on);
    virtual bool IsCollapsibleSpace() const;
    virtual bool IsWhiteSpace() const;
    virtual bool IsComment() const;
    virtual bool IsBody() const;
    virtual bool IsLineBreak() const;
    virtual bool CanMergeWith(const TGlimraElement* element) const;
    virtual bool IsText() const;
    virtual bool IsReplaced() const;
    // The mouse operations answer whether a redraw is needed.
    virtual bool OnMouseOver();
    virtual bool OnMouseLeave();
    virtual bool OnMouseDown();
    virtual bool OnMouseUp(bool click);
    virtual bool OnDoubleClick();
    virtual bool OnClick();
    virtual void OnFocus();
    virtual void OnBlur();
    virtual bool OnKeyDown(uint16_t keyCode, uint32_t shiftState);
    virtual bool OnKeyPress(std::string_view text);
    virtual bool AcceptsInput() const;
    virtual bool OnMouseMove(float x, float y);
    virtual bool OnMouseWheel(int32_t delta);
    // The computed cursor.
    virtual std::string GetCursor(float x, float y);
    // Appends this node's text.
    virtual void GetText(std::string& text);
    virtual void GetTransformedText(std::string& text);
    // Empties the text, then GetText.
    virtual void GetTextContent(std::string& text);
    virtual void SetText(std::string_view text);
    virtual void ApplyPresentationalAttributes();
    virtual void GetContentSize(TGlimraSize& size, float availableWidth);
    virtual void AddStyle(const TGlimraStyle& declarations);
    virtual void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                      TGlimraRenderItem* item);
    virtual void DrawBackground(TGlimraDrawHandle handle, float x, float y,
                                const TGlimraPosition* clip, TGlimraRenderItem* item);
    // Called on the parent; a and b of an+b, with the of-type flag or the "of" selector list.
    virtual bool IsNthChild(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                            const TGlimraCssSelectorList* selectors);
    virtual bool IsNthLastChild(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                                const TGlimraCssSelectorList* selectors);
    virtual bool IsOnlyChild(const TGlimraElement* child, bool ofType);
    virtual const TGlimraBackground* GetBackground(bool root);
    // The box for this element's display with its children's boxes, parent set to the given
    // item (not added to it); nullptr for display none, which leaves the whole subtree out.
    virtual std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent);
    virtual void ClearRenderItems();
    virtual void ResetStyle();
    virtual bool HidesChild(const TGlimraElement* child) const;
    virtual std::string GetDebugName() const;

    TGlimraRenderItemList RenderItems;
    using TGlimraUsedSelectorList = std::vector<TGlimraUsedSelector>;
    using TGlimraCounterMap = std::unordered_map<int32_t, int32_t>;
    // The rules matched last; nullptr until the element class records one.
    TGlimraUsedSelectorList* MatchedRules() const {
        const TRareFields* rare = m_children.extra();
        return rare ? rare->MatchedRules.get() : nullptr;
    }
    TGlimraUsedSelectorList& MakeMatchedRules();
    // Counter id to value; nullptr until the first counter is set here.
    TGlimraCounterMap* Counters() const {
        const TRareFields* rare = m_children.extra();
        return rare ? rare->Counters.get() : nullptr;
    }
    TGlimraCounterMap& MakeCounters();
    // Drops the rules and counters, as before styles are computed anew.
    void ClearMatchedRulesAndCounters();

protected:
    // A text element's display text where it differs from its text; nullptr when none.
    const std::string* rareDisplayText() const {
        const TRareFields* rare = m_children.extra();
        return rare && rare->DisplayText ? rare->DisplayText.get() : nullptr;
    }
    // An empty text drops it.
    void setRareDisplayText(std::string text);

protected:
    // The fields most elements (a word or a space above all) never set, made on first write
    // in the block of the children's list.
    struct TRareFields {
        std::unique_ptr<TGlimraUsedSelectorList> MatchedRules;
        std::unique_ptr<TGlimraCounterMap> Counters;
        std::unique_ptr<std::string> DisplayText;
        bool empty() const { return !MatchedRules && !Counters && !DisplayText; }
        // Out of line: the matched rules' type is complete only there.
        TRareFields();
        ~TRareFields();
    };

    TGlimraElement* m_parent = nullptr;
    TGlimraDocument* m_document;
    // Not owning: the document owns every element. Made on the first child or the first rare
    // field.
    TGlimraLazyVector<TGlimraElement*, TRareFields> m_children;
    // Takes a freshly computed record: the equal one of the document's pool, or its own copy
    // without a document.
    void shareCss(TGlimraCssProperties&& computed);

    TGlimraCssBlock m_css = TGlimraCssPool::Initial();

public:
    // Last, so that the small fields of a subclass can follow it without a gap.
    bool IsAnonymous = false;

private:
    // The element holding the nearest counter in scope, or nullptr.
    static TGlimraElement* findCounter(TGlimraElement* element, int32_t id, int32_t& value);
    static TGlimraElement* findCounterInPrecedingSiblings(TGlimraElement* element, int32_t id,
                                                          int32_t& value);
    bool hasCounter(int32_t id, int32_t& value) const;
};
