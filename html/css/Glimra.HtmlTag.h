#pragma once
// The element class of every HTML element node: identity (tag, id, classes, attributes), the
// declared style merged in cascade order, pseudo-class states, counters kept in step with
// restyles, and selector matching in two passes (states assumed while rules are collected,
// tested when they change). The per-tag element classes derive from it.

#include "Glimra.Element.h"
#include "Glimra.Style.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraAttrSelector;

class TGlimraHtmlTag : public TGlimraElement, public TGlimraVariableSource {
public:
    explicit TGlimraHtmlTag(TGlimraDocument* document);
    // An anonymous box (no tag) for the parent's document: the declarations (such as
    // "display: block") are its style, its parent is set without adding it to the parent's
    // children, and its style is computed. The caller places it in the tree.
    static std::unique_ptr<TGlimraHtmlTag> CreateAnonymous(TGlimraElement* parent,
                                                           std::string_view declarations);
    // The element as a tag, or nil: what dynamic_cast answers, without its walk of the class
    // tree for the element classes met last (text runs ask this of their parent).
    static const TGlimraHtmlTag* From(const TGlimraElement* element);
    static TGlimraHtmlTag* From(TGlimraElement* element) {
        return const_cast<TGlimraHtmlTag*>(From(static_cast<const TGlimraElement*>(element)));
    }
    ~TGlimraHtmlTag() override;

    void SelectAll(const TGlimraCssSelector& selector, TGlimraElementList& result) override;
    bool AppendChild(TGlimraElement* child) override;
    bool InsertChildBefore(TGlimraElement* child, TGlimraElement* reference) override;
    bool RemoveChild(TGlimraElement* child) override;
    // Hands every child to the document for release, the last first.
    void ClearChildren() override;
    int32_t GetIdNameId() const override { return IdNameId; }
    int32_t GetTagId() const override { return TagId; }
    std::string GetTagName() const override;
    void SetTagName(std::string_view name) override;
    void AppendData(std::string_view text) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    std::string GetAttribute(std::string_view name, std::string_view defaultValue) const override;
    void MatchStylesheet(const TGlimraStylesheet& stylesheet) override;
    void ApplyMatchedRules() override;
    void ComputeStyle(bool recursive) override;
    int32_t MatchSelectorList(const TGlimraCssSelectorList& selectors,
                              bool evaluateStates) override;
    int32_t MatchSelector(const TGlimraCssSelector& selector, bool evaluateStates) override;
    int32_t MatchCompound(const TGlimraCompoundSelector& compound, bool evaluateStates) override;
    TGlimraElement* FindMatchingAncestor(const TGlimraCssSelector& selector, bool evaluateStates,
                                         bool* dynamic) override;
    TGlimraElement* FindMatchingPrevSibling(const TGlimraElement* child,
                                            const TGlimraCssSelector& selector,
                                            bool evaluateStates, bool* dynamic) override;
    TGlimraElement* FindMatchingPrecedingSibling(const TGlimraElement* child,
                                                 const TGlimraCssSelector& selector,
                                                 bool evaluateStates, bool* dynamic) override;
    // Focus changes carry focus-within up to the root.
    bool SetPseudoClassState(int32_t stateId, bool on) override;
    bool IsCollapsibleSpace() const override { return false; }
    bool IsBody() const override { return false; }
    bool IsLineBreak() const override { return false; }
    bool IsReplaced() const override { return false; }
    // Over sets hover, leave clears hover and active, down sets active, up clears active, on
    // the element and every ancestor; true when a state changed.
    bool OnMouseOver() override;
    bool OnMouseLeave() override;
    bool OnMouseDown() override;
    bool OnMouseUp(bool click) override;
    // Bubbles towards the root until the container reports the click handled; always true.
    bool OnClick() override;
    void GetText(std::string& text) override;
    void SetText(std::string_view text) override;
    void ApplyPresentationalAttributes() override;
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    // Merges the declarations (later win unless an earlier one is important), then applies
    // their counter-reset and counter-increment.
    void AddStyle(const TGlimraStyle& declarations) override;
    bool IsNthChild(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                    const TGlimraCssSelectorList* selectors) override;
    bool IsNthLastChild(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
                        const TGlimraCssSelectorList* selectors) override;
    bool IsOnlyChild(const TGlimraElement* child, bool ofType) override;
    // Box decoration: background layers, borders, outline and inline decoration lines; Draw
    // adds the list marker. Everything goes through the document's container.
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    void DrawBackground(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                        TGlimraRenderItem* item) override;
    // The background to paint, with the root and body backgrounds propagated to the canvas;
    // ownOnly: just this element's, nullptr when empty.
    const TGlimraBackground* GetBackground(bool ownOnly) override;
    void ResetStyle() override;
    std::string GetDebugName() const override;

    // TGlimraVariableSource: custom properties always inherit.
    const TGlimraCssTokenList* FindCustomProperty(int32_t id) const override;
    const TGlimraStyle* OwnStyle() const override { return &Style; }
    const TGlimraVariableSource* ParentSource() const override;

    // nullptr without a document.
    TGlimraContainer* GetContainer() const;
    bool IsFormControl() const;
    // A form control with a disabled attribute, or inside a disabled fieldset but not inside
    // that fieldset's first legend.
    bool IsDisabled() const;
    // Only comments, generated boxes and empty texts among the children.
    bool IsEmpty() const;
    // Follows the document's root language; false without a document.
    bool MatchesLang(std::string_view language) const;
    // The existing generated box, or with create a new one from the factory; nullptr otherwise.
    TGlimraElement* GetBeforeBox(bool create);
    TGlimraElement* GetAfterBox(bool create);
    void FormatListMarker(std::string& text, int32_t number) const;
    bool MatchPseudoClass(const TGlimraAttrSelector& part);
    bool MatchAttribute(const TGlimraAttrSelector& part) const;
    // -1 when the child is not among the children.
    int32_t IndexOfChild(const TGlimraElement* child) const;
    bool HasState(int32_t stateId) const;

    // Counter bookkeeping around a restyle.
    void UndoCounterIncrements();
    void CommitCounterResets();

    // Presentational attribute mapping: each adds one px or percentage declaration, or nothing
    // when the text does not convert.
    void MapPixelAttribute(int32_t propertyId, std::string_view text);
    void MapPixelAttributeOrDefault(int32_t propertyId, std::string_view text,
                                    int32_t defaultValue);
    void MapLengthAttribute(int32_t propertyId, std::string_view text);
    void MapNonZeroLengthAttribute(int32_t propertyId, std::string_view text);
    // text-align, with "center", "left" and "right" in any ASCII case as their -webkit- forms.
    void MapAlignAttribute(std::string_view text);
    // Leading decimal digits after trimming; no sign.
    static bool ParseIntegerAttribute(std::string_view text, int32_t& value);
    // A non-negative number with an optional trailing "%".
    static bool ParseLengthAttribute(std::string_view text, float& value, bool& percent);
    static bool ParseNonZeroLengthAttribute(std::string_view text, float& value, bool& percent);

    int32_t TagId = -1;
    int32_t IdNameId = -1;
    std::vector<std::string> ClassNames; // in attribute order, duplicates kept
    std::vector<int32_t> ClassIds;       // ascending
    TGlimraStyle Style;
    std::map<std::string, std::string> Attributes;
    std::vector<int32_t> StateIds; // in the order set
    std::unique_ptr<std::map<int32_t, int32_t>> CounterIncrements;
    std::unique_ptr<std::map<int32_t, int32_t>> CounterResets;
    std::unique_ptr<std::map<int32_t, int32_t>> PrevCounterResets;
    bool CountersPending = false;
    mutable int32_t ChildIndexCache = 0;

private:
    void tryUseSelector(const TGlimraCssSelector& selector);
    void applyCounterProperties(const TGlimraStyle& declarations);
    bool setStateUpTheChain(int32_t stateId, bool on);
    void addLengthDeclaration(int32_t propertyId, float value, bool percent);
    void drawBlockBackground(TGlimraDrawHandle handle, float x, float y,
                             const TGlimraPosition* clip, TGlimraRenderItem& item);
    void drawInlineBackground(TGlimraDrawHandle handle, float x, float y,
                              const TGlimraPosition* clip, TGlimraRenderItem& item);
    void paintListMarker(TGlimraDrawHandle handle, const TGlimraPosition& box,
                         TGlimraRenderItem& item);
    bool isNth(const TGlimraElement* child, int32_t a, int32_t b, bool ofType,
               const TGlimraCssSelectorList* selectors, bool fromEnd);
    void applyUsedSelectors(size_t first, size_t last);

    // How many recorded rules came before the presentational attributes in the first build
    // (the user-agent rules); a restyle applies them in the same place.
    size_t m_attributesAfterRules = 0;

public:
    // The interned (lowered) names of the attributes set, ascending: a quick test before an
    // attribute selector looks a name up.
    std::vector<int32_t> AttributeNameIds;
};

namespace Glimra::HtmlTag {
bool IntListContains(const std::vector<int32_t>& list, int32_t value);
bool SortedIntListContains(const std::vector<int32_t>& list, int32_t value);
void SortIntList(std::vector<int32_t>& list);
} // namespace Glimra::HtmlTag
