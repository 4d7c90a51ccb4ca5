#include "Arborix.DrawTree.h"

TCustomArborixDrawTree::~TCustomArborixDrawTree() {
    m_destroying = true;
    Clear();
}

TArborixPoint TCustomArborixDrawTree::CellContentMargin(PArborixNode node, TColumnIndex column,
                                                        TGlimraDrawingCanvas& canvas,
                                                        TArborixCellContentMarginType) {
    TArborixPoint margin;
    if (OnGetCellContentMargin)
        OnGetCellContentMargin(this, canvas, node, column, margin);
    return margin;
}

void TCustomArborixDrawTree::PaintNodeContent(TNodePaintInfo& info) {
    if (OnDrawNode)
        OnDrawNode(this, info);
}

int32_t TCustomArborixDrawTree::GetCellContentWidth(PArborixNode node, TColumnIndex column,
                                                    TGlimraDrawingCanvas& canvas) {
    int32_t width = 2 * int32_t(TextMargin);
    if (OnGetNodeWidth)
        OnGetNodeWidth(this, canvas, node, column, width);
    return width;
}

TArborixHintKind TCustomArborixDrawTree::AskHintKind(PArborixNode node, TColumnIndex column) {
    TArborixHintKind kind = vhkOwnerDraw;
    if (OnGetHintKind)
        OnGetHintKind(this, node, column, kind);
    return kind;
}

void TCustomArborixDrawTree::AskHint(PArborixNode node, TColumnIndex column,
                                     TArborixTooltipLineBreakStyle& lineBreakStyle,
                                     std::string& hintText) {
    if (AskHintKind(node, column) == vhkText)
        TCustomArborixTree::AskHint(node, column, lineBreakStyle, hintText);
}
