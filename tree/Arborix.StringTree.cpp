#include "Arborix.StringTree.h"

#include "Arborix.Painting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool TCustomArborixStringTree::CaseInsensitiveLess::operator()(const std::string& a,
                                                               const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowered(x) < lowered(y); });
}

TCustomArborixStringTree::TCustomArborixStringTree(TArborixTreeHost* host, bool hasOwner)
    : TCustomArborixTree(host), m_defaultText(hasOwner ? "" : "Node") {
    m_widthOffset = ReserveNodeArea(int32_t(sizeof(uint32_t)));
}

TCustomArborixStringTree::~TCustomArborixStringTree() {
    m_destroying = true;
    Clear();
}

void TCustomArborixStringTree::SetDefaultText(const std::string& value) {
    if (value == m_defaultText)
        return;
    m_defaultText = value;
    if (!Loading())
        Invalidate();
}

void TCustomArborixStringTree::SetStringOptions(TArborixStringOptions value) {
    if (value == m_stringOptions)
        return;
    m_stringOptions = value;
    if (!Loading())
        Invalidate();
}

void TCustomArborixStringTree::AssignTreeOptions(const TStringTreeOptions& source) {
    AssignOptions(source);
    SetStringOptions(source.StringOptions);
}

TStringTreeOptions TCustomArborixStringTree::TreeOptionsWithStrings() const {
    TStringTreeOptions options;
    static_cast<TCustomArborixTreeOptions&>(options) = TreeOptions;
    options.StringOptions = m_stringOptions;
    return options;
}

uint32_t& TCustomArborixStringTree::widthOf(PArborixNode node) const {
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(node) + m_widthOffset);
}

uint32_t TCustomArborixStringTree::CachedWidth(PArborixNode node) const {
    return node ? widthOf(node) : 0;
}

// Texts ----------------------------------------------------------------------------------------

void TCustomArborixStringTree::AskCellText(PArborixNode node, TColumnIndex column,
                                           TVSTTextType textType, std::string& text) {
    if (OnGetText)
        OnGetText(this, node, column, textType, text);
}

std::string TCustomArborixStringTree::CellText(PArborixNode node, TColumnIndex column) {
    if (!node || node == RootNode())
        return {};
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    std::string text = m_defaultText;
    AskCellText(node, column, ttNormal, text);
    return text;
}

std::string TCustomArborixStringTree::StaticCellText(PArborixNode node, TColumnIndex column) {
    std::string text;
    if (node && node != RootNode())
        AskCellText(node, column, ttStatic, text);
    return text;
}

void TCustomArborixStringTree::NotifyNewText(PArborixNode node, TColumnIndex column,
                                             const std::string& text) {
    if (OnNewText)
        OnNewText(this, node, column, text);
    if (UpdateCount() == 0)
        UpdateScrollBars(true);
}

bool TCustomArborixStringTree::IsCellEmpty(PArborixNode node, TColumnIndex column) {
    if (!CellText(node, column).empty())
        return false;
    return TCustomArborixTree::IsCellEmpty(node, column);
}

int32_t TCustomArborixStringTree::CompareIncrementalSearch(PArborixNode node,
                                                           const std::string& searchText) {
    if (OnIncrementalSearch)
        return TCustomArborixTree::CompareIncrementalSearch(node, searchText);
    // A case-sensitive prefix of the focused column's text.
    return CellText(node, FocusedColumn()).rfind(searchText, 0) == 0 ? 0 : 1;
}

std::string TCustomArborixStringTree::NodeTooltipText(
    PArborixNode node, TColumnIndex column, TArborixTooltipLineBreakStyle& lineBreakStyle) {
    std::string text = TCustomArborixTree::NodeTooltipText(node, column, lineBreakStyle);
    return text.empty() ? CellText(node, column) : text;
}

// Measuring ------------------------------------------------------------------------------------

void TCustomArborixStringTree::PreparePaintText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                                TColumnIndex column, TVSTTextType textType) {
    if (OnPaintText)
        OnPaintText(this, canvas, node, column, textType);
}

int32_t TCustomArborixStringTree::MeasureCellText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                                  TColumnIndex column, const std::string& text) {
    TGlimraTextStyle style;
    Arborix::Painting::InitTextStyle(style, Alignment(), BiDiMode != bdLeftToRight,
                                     node->NodeStates.Contains(vsMultiline));
    const TGlimraTextSize size = canvas.MeasureText(text, 0, style);
    // Rounded up: a cell as wide as the measure shows the whole text, never an ellipsis.
    int32_t width = int32_t(std::ceil(size.Width));
    int32_t height = int32_t(std::lround(size.Height));
    if (OnMeasureTextWidth)
        OnMeasureTextWidth(this, canvas, node, column, text, width);
    if (OnMeasureTextHeight)
        OnMeasureTextHeight(this, canvas, node, column, text, height);
    return width;
}

int32_t TCustomArborixStringTree::TextWidthWithMargins(TGlimraDrawingCanvas& canvas,
                                                       PArborixNode node, TColumnIndex column,
                                                       const std::string& text) {
    const int32_t margins = 2 * int32_t(TextMargin);
    if (text.empty())
        return margins;
    Arborix::Painting::AssignFont(canvas, Font, Host());
    PreparePaintText(canvas, node, column, ttNormal);
    return margins + MeasureCellText(canvas, node, column, text);
}

int32_t TCustomArborixStringTree::GetCellContentWidth(PArborixNode node, TColumnIndex column,
                                                      TGlimraDrawingCanvas& canvas) {
    if (node->NodeStates.Contains(vsMultiline) && column > NoColumn &&
        Header().Columns().ValidColumnIndex(column))
        return Header().Columns()[column].Width();
    const bool mainColumn = column == Header().MainColumn() || column < 0;
    if (mainColumn && widthOf(node) != 0)
        return int32_t(widthOf(node));
    const int32_t width = TextWidthWithMargins(canvas, node, column, CellText(node, column));
    if (mainColumn)
        widthOf(node) = uint32_t(std::max(width, 0));
    return width;
}

int32_t TCustomArborixStringTree::GetCellExtraWidth(PArborixNode node, TColumnIndex column,
                                                    TGlimraDrawingCanvas& canvas) {
    if (!m_stringOptions.Contains(toShowStaticText))
        return 0;
    return StaticTextWidth(canvas, node, column, StaticCellText(node, column));
}

int32_t TCustomArborixStringTree::StaticTextWidth(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                                  TColumnIndex column, const std::string& text) {
    if (text.empty() || Alignment() == taCenter || node->NodeStates.Contains(vsMultiline) ||
        !m_stringOptions.Contains(toShowStaticText))
        return 0;
    Arborix::Painting::AssignFont(canvas, Font, Host());
    PreparePaintText(canvas, node, column, ttStatic);
    return MeasureCellText(canvas, node, column, text) + int32_t(TextMargin);
}

std::string TCustomArborixStringTree::CellTextInfo(PArborixNode node, TColumnIndex column,
                                                   TArborixFont& font, TArborixRect& rect) {
    const bool multiline = node->NodeStates.Contains(vsMultiline);
    rect = NodeDisplayRect(node, column, true, !multiline);
    // Centred below on the line of the font the owner chose, in the whole row.
    const TArborixRect row = NodeDisplayRect(node, column, false);
    rect.Top = row.Top;
    rect.Bottom = row.Bottom;
    // Measuring the rectangle sets the tree font, so the given one goes on afterwards.
    TGlimraDrawingCanvas& canvas = MeasuringCanvas();
    Arborix::Painting::AssignFont(canvas, font, Host());
    PreparePaintText(canvas, node, column, ttNormal);
    Arborix::Painting::AssignFontBack(font, canvas);
    const std::string text = CellText(node, column);
    if (TreeOptions.PaintOptions.Contains(toShowHorzGridLines))
        --rect.Bottom;
    const int32_t lineHeight = int32_t(std::lround(canvas.TextHeight()));
    const int32_t spare = (rect.Bottom - rect.Top) - lineHeight;
    rect.Top += spare / 2;
    rect.Bottom = rect.Top + lineHeight;
    return text;
}

int32_t TCustomArborixStringTree::MultiLineHeight(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                                  TColumnIndex column, const std::string* text) {
    const std::string cellText = text && !text->empty() ? *text : CellText(node, column);
    Arborix::Painting::AssignFont(canvas, Font, Host());
    PreparePaintText(canvas, node, column, ttNormal);
    TArborixTreeColumns& columns = Header().Columns();
    TAlignment alignment = Alignment();
    bool rightToLeft = BiDiMode != bdLeftToRight;
    int32_t width = ClientWidth();
    if (column > NoColumn && columns.ValidColumnIndex(column)) {
        const TArborixTreeColumn& c = columns[column];
        alignment = c.Alignment;
        rightToLeft = c.BiDiMode != bdLeftToRight;
        if (rightToLeft && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        int32_t left = int32_t(Margin) + int32_t(TextMargin);
        int32_t right = c.Width() - int32_t(TextMargin);
        if (column == Header().MainColumn()) {
            const int32_t steps = TreeOptions.PaintOptions.Contains(toFixedIndent)
                                      ? 1
                                      : int32_t(LevelOf(node)) +
                                            (TreeOptions.PaintOptions.Contains(toShowRoot) ? 1 : 0);
            left += steps * int32_t(Indent);
        }
        if (TreeOptions.AutoOptions.Contains(toAutoSpanColumns) && !rightToLeft)
            for (TColumnIndex next = columns.GetNextVisibleColumn(column);
                 next > NoColumn && IsCellEmpty(node, next) &&
                 columns[next].BiDiMode == bdLeftToRight;
                 next = columns.GetNextVisibleColumn(next))
                right += columns[next].Width();
        width = right - left;
    }
    TGlimraTextStyle style;
    Arborix::Painting::InitTextStyle(style, alignment, rightToLeft, true);
    style.EndEllipsis = false;
    const TGlimraTextSize size = canvas.MeasureText(cellText, float(std::max(1, width)), style);
    int32_t height = int32_t(std::lround(size.Height));
    if (TreeOptions.PaintOptions.Contains(toShowHorzGridLines))
        ++height;
    return height;
}

// Width cache ----------------------------------------------------------------------------------

void TCustomArborixStringTree::ClearCachedWidths() {
    for (PArborixNode run = GetFirstInitialized(); run; run = GetNextInitialized(run))
        widthOf(run) = 0;
}

void TCustomArborixStringTree::InvalidateNode(PArborixNode node) {
    TCustomArborixTree::InvalidateNode(node);
    if (!node || node == RootNode())
        return;
    widthOf(node) = 0;
    node->NodeStates.Exclude(vsHeightMeasured);
}

void TCustomArborixStringTree::ReinitializeNode(PArborixNode node, bool deep) {
    TBaseArborixTree::ReinitializeNode(node, deep);
    if (node && node != RootNode())
        widthOf(node) = 0;
}

void TCustomArborixStringTree::MainColumnChanged(TColumnIndex column) {
    TCustomArborixTree::MainColumnChanged(column);
    ClearCachedWidths();
}

void TCustomArborixStringTree::FontChanged() {
    TCustomArborixTree::FontChanged();
    ClearCachedWidths();
}

// Selection restore ----------------------------------------------------------------------------

std::string TCustomArborixStringTree::restoreText(PArborixNode node) {
    std::string text;
    OnGetText(this, node, 0, ttNormal, text);
    return text;
}

void TCustomArborixStringTree::AddNodeToSelection(PArborixNode node) {
    const bool wasSelected = Selected(node);
    TCustomArborixTree::AddNodeToSelection(node);
    if (!wasSelected && Selected(node) && OnGetText &&
        TreeOptions.SelectionOptions.Contains(toRestoreSelection) &&
        !TreeStates().Contains(tsPreviouslySelectedLocked)) {
        if (SelectedNodeCount() == 1)
            m_restoreList.clear();
        m_restoreList.insert(restoreText(node));
    }
    RememberNextToSelect(node);
}

void TCustomArborixStringTree::RemoveNodeFromSelection(PArborixNode node) {
    const bool wasSelected = Selected(node);
    TCustomArborixTree::RemoveNodeFromSelection(node);
    if (!wasSelected || m_restoreList.empty() || !OnGetText || m_destroying)
        return;
    if (SelectedNodeCount() > 0)
        m_restoreList.erase(restoreText(node));
    else
        m_restoreList.clear();
}

PArborixNode TCustomArborixStringTree::AppendChild(PArborixNode parent, void* initialData) {
    PArborixNode node = TBaseArborixTree::AppendChild(parent, initialData);
    if (!node || m_restoreList.empty() || !OnGetText ||
        !TreeOptions.SelectionOptions.Contains(toRestoreSelection))
        return node;
    if (m_restoreList.count(restoreText(node)) == 0)
        return node;
    ChangeTreeStates({tsPreviouslySelectedLocked}, {});
    try {
        SetSelected(node, true);
    } catch (...) {
        ChangeTreeStates({}, {tsPreviouslySelectedLocked});
        throw;
    }
    ChangeTreeStates({}, {tsPreviouslySelectedLocked});
    if (PArborixNode first = GetFirstSelected())
        ScrollIntoView(first, true, false);
    return node;
}

// Painting -------------------------------------------------------------------------------------

TColumnIndex TCustomArborixStringTree::NextPaintColumn(TNodePaintInfo& info) {
    TArborixTreeColumns& columns = Header().Columns();
    if (!TreeOptions.AutoOptions.Contains(toAutoSpanColumns) || columns.Count() == 0 ||
        info.BidiMode != bdLeftToRight)
        return TCustomArborixTree::NextPaintColumn(info);
    TColumnIndex next = columns.GetNextVisibleColumn(info.Column);
    while (next > NoColumn && IsCellEmpty(info.Node, next) &&
           columns[next].BiDiMode == bdLeftToRight) {
        info.CellBounds.Right += columns[next].Width();
        next = columns.GetNextVisibleColumn(next);
    }
    return next < 0 ? InvalidColumn : next;
}

void TCustomArborixStringTree::PrepareTextColours(const TNodePaintInfo& info) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    Arborix::Painting::AssignFont(canvas, Font, Host());
    TColor color = ControlEnabled() ? Font.Color : Colors().Get(DisabledColor);
    PArborixNode node = info.Node;
    if (TreeOptions.PaintOptions.Contains(toHotTrack) && node == HotNode) {
        canvas.Font.Style |= 4;
        color = Colors().Get(HotColor);
    }
    const bool focusedColours =
        ControlFocused() || TreeOptions.PaintOptions.Contains(toPopupMode);
    if (info.Options.Contains(ppSelection) &&
        (info.Column == FocusedColumn() ||
         TreeOptions.SelectionOptions.Contains(toFullRowSelect)) &&
        ((node == DropTargetNode && (LastDropMode == dmOnNode || Selected(node))) ||
         (Selected(node) && focusedColours)))
        color = Colors().Get(SelectionTextColor);
    if (color == clDefault)
        color = clWindowText;
    canvas.Font.Color = WebColor(color);
}

std::string TCustomArborixStringTree::ShortenCellText(TGlimraDrawingCanvas& canvas,
                                                      PArborixNode node, TColumnIndex column,
                                                      const std::string& text, int32_t width) {
    if (OnShortenString) {
        std::string result;
        bool done = false;
        OnShortenString(this, canvas, node, column, text, width, result, done);
        if (done)
            return result;
    }
    return canvas.Ellipsize(text, float(width));
}

void TCustomArborixStringTree::DrawCellText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                            TColumnIndex column, const std::string& text,
                                            const TArborixRect& rect,
                                            const TGlimraTextStyle& style) {
    bool defaultDraw = true;
    if (OnDrawText)
        OnDrawText(this, canvas, node, column, text, rect, defaultDraw);
    if (defaultDraw && rect.Right > rect.Left && rect.Bottom > rect.Top)
        canvas.TextRect(float(rect.Left), float(rect.Top), float(rect.Right - rect.Left),
                        float(rect.Bottom - rect.Top), text, style);
}

void TCustomArborixStringTree::PaintNormalText(TNodePaintInfo& info, std::string text) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    PArborixNode node = info.Node;
    PrepareTextColours(info);
    PreparePaintText(canvas, node, info.Column, ttNormal);
    if (node->NodeStates.Contains(vsDisabled) || !ControlEnabled())
        canvas.Font.Color = WebColor(Colors().Get(DisabledColor));
    const int32_t textWidth = MeasureCellText(canvas, node, info.Column, text);
    info.ContentWidth = textWidth + 2 * int32_t(TextMargin);
    TArborixRect rect = info.ContentBounds;
    rect.Left += int32_t(TextMargin);
    rect.Right -= int32_t(TextMargin);
    const bool multiline = node->NodeStates.Contains(vsMultiline);
    TGlimraTextStyle style;
    Arborix::Painting::InitTextStyle(style, info.Alignment, info.BidiMode != bdLeftToRight,
                                     multiline);
    if (!multiline && info.Column > NoColumn && rect.Right - rect.Left < textWidth) {
        text = ShortenCellText(canvas, node, info.Column, text, rect.Right - rect.Left);
        style.EndEllipsis = false;
        if (info.Alignment != taRightJustify)
            style.HorzAlign = 0;
    } else if (info.Column <= NoColumn) {
        // Without columns a long text is clipped, never shortened.
        style.EndEllipsis = false;
    }
    DrawCellText(canvas, node, info.Column, text, rect, style);
}

void TCustomArborixStringTree::PaintStaticText(TNodePaintInfo& info, const std::string& text) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    PArborixNode node = info.Node;
    Arborix::Painting::AssignFont(canvas, Font, Host());
    TColor color = Font.Color == clDefault ? clWindowText : Font.Color;
    if (info.Options.Contains(ppSelection) && Selected(node) &&
        TreeOptions.SelectionOptions.Contains(toFullRowSelect) &&
        (ControlFocused() || TreeOptions.PaintOptions.Contains(toPopupMode)))
        color = Colors().Get(SelectionTextColor);
    canvas.Font.Color = WebColor(color);
    PreparePaintText(canvas, node, info.Column, ttStatic);
    if (node->NodeStates.Contains(vsDisabled) || !ControlEnabled())
        canvas.Font.Color = WebColor(Colors().Get(DisabledColor));
    TArborixRect rect = info.ContentBounds;
    const int32_t room = int32_t(TextMargin) + info.ContentWidth;
    if (info.Alignment == taRightJustify)
        rect.Right -= room;
    else
        rect.Left += room;
    TGlimraTextStyle style;
    Arborix::Painting::InitTextStyle(style, info.Alignment, info.BidiMode != bdLeftToRight, false);
    style.EndEllipsis = false;
    if (rect.Right > rect.Left)
        canvas.TextRect(float(rect.Left), float(rect.Top), float(rect.Right - rect.Left),
                        float(rect.Bottom - rect.Top), text, style);
}

void TCustomArborixStringTree::PaintNodeContent(TNodePaintInfo& info) {
    const std::string text = CellText(info.Node, info.Column);
    if (!text.empty())
        PaintNormalText(info, text);
    if (Alignment() != taCenter && !info.Node->NodeStates.Contains(vsMultiline) &&
        m_stringOptions.Contains(toShowStaticText)) {
        std::string staticText;
        AskCellText(info.Node, info.Column, ttStatic, staticText);
        if (!staticText.empty())
            PaintStaticText(info, staticText);
    }
}

// The published tree -----------------------------------------------------------------------------

void TArborixStringTree::NotifyNodeDblClick(const THitInfo& hitInfo) {
    if (hitInfo.Positions.Contains(hiOnItem) && !hitInfo.Positions.Contains(hiOnItemCheckbox))
        TCustomArborixStringTree::NotifyNodeDblClick(hitInfo);
}
