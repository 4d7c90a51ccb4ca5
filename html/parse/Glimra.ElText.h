#pragma once
// Character data elements: a word or whole text (TGlimraElText) and a run of white space
// (TGlimraElSpace). They take no style from style sheets; their display is inline-text.

#include "Glimra.Element.h"

#include <string>
#include <string_view>

class TGlimraElText : public TGlimraElement {
public:
    TGlimraElText(std::string_view text, TGlimraDocument* document);

    // Copies the parent's inherited text properties; keeps display inline-text.
    void ComputeStyle(bool recursive) override;
    bool IsText() const override { return true; }
    void GetText(std::string& text) override { text += Text; }
    void GetTransformedText(std::string& text) override { text = Text; }
    std::string GetDebugName() const override;

    std::string Text;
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
