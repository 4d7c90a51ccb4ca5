#pragma once
// The owner-drawn tree: cells whose content the application paints and measures itself.

#include "Arborix.Tree.h"

#include <cstdint>
#include <functional>

class TCustomArborixDrawTree : public TCustomArborixTree {
public:
    using TSender = TBaseArborixTree*;
    using TDrawNodeEvent = std::function<void(TSender Sender, const TNodePaintInfo& PaintInfo)>;
    using TGetNodeWidthEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, int32_t& NodeWidth)>;
    using TGetCellContentMarginEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, TArborixPoint& CellContentMargin)>;

    using TCustomArborixTree::TCustomArborixTree;
    ~TCustomArborixDrawTree() override;

    // (0, 0) unless OnGetCellContentMargin answers; the owner knows its sides itself.
    TArborixPoint CellContentMargin(PArborixNode node, TColumnIndex column,
                                    TGlimraDrawingCanvas& canvas,
                                    TArborixCellContentMarginType type = ccmtAllSides) override;

    TDrawNodeEvent OnDrawNode;
    TGetNodeWidthEvent OnGetNodeWidth;
    TGetCellContentMarginEvent OnGetCellContentMargin;

protected:
    void PaintNodeContent(TNodePaintInfo& info) override;
    // 2 x TextMargin unless OnGetNodeWidth answers.
    int32_t GetCellContentWidth(PArborixNode node, TColumnIndex column,
                                TGlimraDrawingCanvas& canvas) override;
    // Owner-drawn unless OnGetHintKind answers.
    TArborixHintKind AskHintKind(PArborixNode node, TColumnIndex column) override;
    // Only while the hint kind is text.
    void AskHint(PArborixNode node, TColumnIndex column,
                 TArborixTooltipLineBreakStyle& lineBreakStyle, std::string& hintText) override;
};
