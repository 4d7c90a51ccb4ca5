/*
 * Gives inline tests a rendered page whose text widths can be worked out by hand. The container
 * hands out fonts, measures text by counting code points and records what gets drawn, so a test
 * can compare both layout and painting. The page builds its document on that container, renders it
 * in the constructor and offers lookups by id or by word. A lookup that finds nothing throws with
 * the name in the message, so a test fails with a reason instead of using a null pointer.
 */
#pragma once
// Pages for inline layout tests: a document parsed, styled and split into words the way the
// program does it, measured with the square test font (every code point 1 em wide, ascent
// 0.8 em, descent 0.2 em, x-height 0.5 em), then laid out at a given width.

#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.ElText.h"
#include "Glimra.Element.h"
#include "Glimra.RenderInlineContext.h"
#include "Glimra.RenderItem.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TSquareFontContainer : public TGlimraFakeContainer {
public:
    TGlimraFontHandle CreateFont(const TGlimraFontDescription& description, TGlimraDocument*,
                                 TGlimraFontMetrics& metrics) override {
        float size = description.Size;
        metrics = {};
        metrics.FontSize = size;
        metrics.Ascent = size * 0.8f;
        metrics.Descent = size * 0.2f;
        metrics.LineHeight = size;
        metrics.XHeight = size * 0.5f;
        metrics.ChWidth = size;
        metrics.Valid = true;
        metrics.DeriveShifts();
        // The handle is the font's index in Sizes plus one, so the first font gets 1 and 0 never
        // stands for a font.
        Sizes.push_back(size);
        return Sizes.size();
    }
    float TextWidth(std::string_view text, TGlimraFontHandle font) override {
        // Counts calls rather than characters, so a test can tell how often text was measured.
        ++Measured;
        // An unknown handle measures as 0 wide instead of reading outside Sizes.
        float size = font >= 1 && font <= Sizes.size() ? Sizes[font - 1] : 0;
        size_t codePoints = 0;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once and is
        // 10 px wide at 10 px.
        for (char byte : text)
            if ((uint8_t(byte) & 0xC0) != 0x80)
                ++codePoints;
        return size * float(codePoints);
    }
    void DrawText(TGlimraDrawHandle, std::string_view text, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition& box) override {
        // The text is copied, since the view may not outlive this call.
        Drawn.push_back({std::string(text), box});
    }
    void FillRect(TGlimraDrawHandle, const TGlimraPosition& rect, TGlimraWebColor) override {
        Fills.push_back(rect);
    }
    void DrawDecorationLine(TGlimraDrawHandle, const TGlimraPoint& position, float length,
                            TGlimraWebColor, float, int32_t) override {
        // A line is stored as a rectangle with its length as the width and a height of 0.
        Lines.push_back({position.x, position.y, length, 0});
    }

    struct TDrawn {
        std::string Text;
        TGlimraPosition Box;
    };
    std::vector<float> Sizes;
    std::vector<TDrawn> Drawn;
    std::vector<TGlimraPosition> Fills;
    std::vector<TGlimraPosition> Lines;
    int64_t Measured = 0;
};

// Every page gets 10 px text, no body margin and this base style unless it says otherwise.
inline constexpr std::string_view kInlineBaseCss =
    "body { margin: 0; font-family: serif; font-size: 10px; line-height: normal }";

class TInlinePage {
public:
    explicit TInlinePage(std::string_view html, float width = 100,
                         std::string_view css = {}) {
        // The test's css follows the base style, so with equal specificity its rules win. At the
        // default width of 100, ten characters of 10 px fill a line.
        std::string page = "<!DOCTYPE html><style>" + std::string(kInlineBaseCss) + " " +
                           std::string(css) + "</style>" + std::string(html);
        Document = TGlimraDocument::CreateFromString(page, &Container, {}, {});
        Document->Render(width);
    }

    TGlimraElement* ById(std::string_view id) const {
        TGlimraElement* element = Document->GetElementById(id);
        if (!element)
            throw std::runtime_error("no element " + std::string(id));
        return element;
    }
    TGlimraRenderItem* Box(std::string_view id) const {
        // Only the element's first box is looked at, even if it has several.
        TGlimraRenderItem* box = ById(id)->FirstRenderItem();
        if (!box)
            throw std::runtime_error("no box for " + std::string(id));
        return box;
    }
    TGlimraRenderInlineContext& Context(std::string_view id) const {
        // The cast gives null for a box of another type, which is reported below.
        auto* context = dynamic_cast<TGlimraRenderInlineContext*>(Box(id));
        if (!context)
            throw std::runtime_error(std::string(id) + " is no inline-formatting box");
        return *context;
    }
    // The n-th text element (0-based) whose text is exactly word.
    TGlimraElText* Word(std::string_view word, size_t n = 0) const {
        // The counter goes down only on a full match, because && stops earlier otherwise. With n =
        // 1 the first match lowers it to 0 and the second is returned.
        for (const auto& element : Document->Elements)
            if (auto* text = dynamic_cast<TGlimraElText*>(element.get()))
                if (!text->IsWhiteSpace() && text->Text == word && n-- == 0)
                    return text;
        throw std::runtime_error("no word " + std::string(word));
    }
    TGlimraRenderText& Run(std::string_view word, size_t n = 0) const {
        auto* run = dynamic_cast<TGlimraRenderText*>(Word(word, n)->FirstRenderItem());
        if (!run)
            throw std::runtime_error("no run for " + std::string(word));
        return *run;
    }
    // The run's rectangle in page coordinates.
    TGlimraPosition At(std::string_view word, size_t n = 0) const {
        return Run(word, n).GetAbsolutePosition();
    }

    // Must stay ahead of Document: members are destroyed in reverse order, so the container
    // outlives the document that was given its address.
    TSquareFontContainer Container;
    std::unique_ptr<TGlimraDocument> Document;
};
