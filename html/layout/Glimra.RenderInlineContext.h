#pragma once
// The block box whose children are all inline-level: flattens its inline subtree (text runs,
// inline boxes, atomic inlines and floats) into line-box items, fills and finishes line boxes,
// places floats between and beside lines, re-flows the open line when a float arrives and
// cuts text runs that must break inside a word. Every layout rebuilds the lines and merges
// back the runs the previous one cut.

#include "Glimra.LineBox.h"
#include "Glimra.RenderBlock.h"

#include <memory>
#include <optional>
#include <vector>

class TGlimraFormattingContext;

class TGlimraRenderInlineContext : public TGlimraRenderBlock {
public:
    using TGlimraRenderBlock::TGlimraRenderBlock;

    void AlignContentVertically() override;
    float FirstBaseline() const override;
    float LastBaseline() const override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // The widest line or float contribution.
    float LayoutContent(float x, float y, bool secondPass, const TGlimraLayoutConstraints& content,
                        TGlimraFormattingContext* context) override;
    // Narrows or re-flows the open line around a float just placed.
    void FloatPlaced(uint8_t side, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context) override;

    // The walk's callback: markers for inline boxes, box items for leaves, white space
    // collapsed between them.
    void AddWalkedItem(TGlimraRenderItem& child, int32_t event);
    void AddItem(TGlimraLineBoxItem item, bool forcedNewLine);
    // Finishes the last line and opens one below it; the new line's top.
    float StartNewLine(TGlimraLineBoxItem& item);
    TGlimraLineItems FinishLastLine(bool lastLine);
    // Cuts a run that must break inside a word at the line's free width; the rest, or none.
    std::optional<TGlimraLineBoxItem> TrySplitText(TGlimraLineBoxItem& item, TGlimraLineBox& line);
    bool CanBreakInsideWord(const TGlimraLineBoxItem& item) const;
    // Merges every continuation run back, last cut first.
    void ResetContinuations();
    // Moves the fragments of the inline boxes below box.
    static void ShiftInlineBoxes(TGlimraRenderItem& box, float dy);

    std::vector<std::unique_ptr<TGlimraLineBox>> LineBoxes;
    std::vector<TGlimraRenderText*> Continuations; // not owning
    float ContentWidth = 0;
    bool CollapseSpaces = false;
    bool AfterSpace = false;
    TGlimraLayoutConstraints Constraints = TGlimraLayoutConstraints::Init();
    TGlimraFormattingContext* Context = nullptr;
    bool QuirksCell = false;

private:
    TGlimraLineSlot slotAt(float y) const;
    // The inside list marker and text-indent of the first line.
    float firstLineOffsets() const;
};
