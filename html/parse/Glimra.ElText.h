#pragma once
// Character data elements: a word or whole text (TGlimraElText) and a run of white space
// (TGlimraElSpace). They take no style from style sheets: each copies the inherited text
// properties it needs from its parent, keeps its displayed text with its measured size, says
// whether a line may break before it, and draws one text run with its selection highlight.

#include "Glimra.CompactText.h"
#include "Glimra.Element.h"

#include <cstdint>
#include <string>
#include <string_view>

class TGlimraElText : public TGlimraElement {
public:
    TGlimraElText(std::string_view text, TGlimraDocument* document);
    // Held in a slot pool: a long page has one text element per word and per space.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // Copies the parent's text properties and measures the displayed text.
    void ComputeStyle(bool recursive) override;
    bool CanMergeWith(const TGlimraElement* previous) const override;
    bool IsText() const override { return true; }
    bool OnMouseDown() override;
    bool OnMouseUp(bool click) override;
    bool OnClick() override;
    void GetText(std::string& text) override { text += Text; }
    void GetTransformedText(std::string& text) override { text = DisplayedText(); }
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    std::string GetDebugName() const override;

    // The text as laid out, without a copy.
    std::string_view DisplayedText() const {
        return UseDisplayText ? std::string_view(DisplayText()) : Text.view();
    }
    // Built by ComputeStyle; empty while Text stands for itself. Kept in the element's rare
    // record when it is neither empty nor one space; most words have none.
    const std::string& DisplayText() const;

    // The small fields first, in two bytes: they fill the end of the element base.
    bool UseDisplayText : 1 = false;
    bool DrawSpaces : 1 = true;
    bool FirstNoBreakBefore : 1 = false;
    bool LastNoBreakAfter : 1 = false;
    uint8_t FirstBreakClass : 2 = 0;
    uint8_t LastBreakClass : 2 = 0;
private:
    // The display text is one space (a collapsed white-space run), held by no string.
    bool m_displaySpace : 1 = false;
    // The last ComputeStyle measured the text in a font: Height is the font's line height.
    bool m_hasHeight : 1 = false;
public:
    float Width = 0;
    // The font's height, as the last ComputeStyle found it; 0 for a line break or without a
    // font.
    float Height() const { return m_hasHeight ? Css().fontMetrics.LineHeight : 0; }
    // Most words fit the text's own 16 bytes.
    TGlimraCompactText Text;

private:
    void deriveCss();
    void buildDisplayText(TGlimraContainer* container);
};

class TGlimraElSpace : public TGlimraElText {
public:
    using TGlimraElText::TGlimraElText;

    bool IsWhiteSpace() const override { return true; }
    // White space that normal, nowrap and pre-line collapse.
    bool IsCollapsibleSpace() const override {
        uint8_t whiteSpace = Css().whiteSpace;
        return whiteSpace == 0 || whiteSpace == 1 || whiteSpace == 3;
    }
    // A single line feed that pre, pre-line and pre-wrap keep.
    bool IsLineBreak() const override {
        uint8_t whiteSpace = Css().whiteSpace;
        return (whiteSpace == 2 || whiteSpace == 3 || whiteSpace == 4) && Text == "\n";
    }
    std::string GetDebugName() const override;
};

// A comment: keeps its text, makes no box.
class TGlimraElComment : public TGlimraElement {
public:
    using TGlimraElement::TGlimraElement;

    void AppendData(std::string_view text) override { Data += text; }
    bool IsComment() const override { return true; }
    void GetText(std::string& text) override { text += Data; }
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem*) override {
        return nullptr;
    }

    std::string Data;
};
