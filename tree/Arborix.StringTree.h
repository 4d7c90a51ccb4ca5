#pragma once
// The text tree: cells whose texts the owner hands out through OnGetText, measured, shortened
// and drawn through the drawing facade, a cached main-column width per node, and a selection
// that is restored by text when nodes come again.

#include "Arborix.Tree.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

enum TArborixStringOption : uint8_t { toShowStaticText, toAutoAcceptEditChange };
using TArborixStringOptions = TArborixSet<TArborixStringOption, uint8_t>;

enum TVSTTextType : uint8_t { ttNormal, ttStatic };

struct TStringTreeOptions : TCustomArborixTreeOptions {
    TArborixStringOptions StringOptions = {toAutoAcceptEditChange};
};

class TCustomArborixStringTree : public TCustomArborixTree {
public:
    using TSender = TBaseArborixTree*;
    using TPaintTextEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, TVSTTextType TextType)>;
    using TGetTextEvent = std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column,
                                             TVSTTextType TextType, std::string& CellText)>;
    using TNewTextEvent = std::function<void(TSender Sender, PArborixNode Node,
                                             TColumnIndex Column, const std::string& NewText)>;
    using TShortenStringEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, const std::string& S, int32_t TextSpace,
                           std::string& Result, bool& Done)>;
    using TMeasureTextEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, const std::string& CellText, int32_t& Extent)>;
    using TDrawTextEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, const std::string& CellText,
                           const TArborixRect& CellRect, bool& DefaultDraw)>;

    // HasOwner: created inside a window that owns it (a Qt parent); such a tree starts with an
    // empty DefaultText, a tree without owner with "Node".
    explicit TCustomArborixStringTree(TArborixTreeHost* host = nullptr, bool hasOwner = false);
    ~TCustomArborixStringTree() override;

    const std::string& DefaultText() const { return m_defaultText; }
    // Repaints when the text changes.
    void SetDefaultText(const std::string& value);
    TArborixStringOptions StringOptions() const { return m_stringOptions; }
    void SetStringOptions(TArborixStringOptions value);
    // Takes over every option set, the string options included.
    void AssignTreeOptions(const TStringTreeOptions& source);
    TStringTreeOptions TreeOptionsWithStrings() const;

    // DefaultText, then OnGetText for ttNormal; the node is initialised first.
    std::string CellText(PArborixNode node, TColumnIndex column);
    // The cell's text and its text rectangle (client coordinates) cut to the line height of
    // Font, centred on the row; Font comes back as the paint-text handler left it.
    std::string CellTextInfo(PArborixNode node, TColumnIndex column, TArborixFont& font,
                             TArborixRect& rect);
    // Empty, then OnGetText for ttStatic.
    std::string StaticCellText(PArborixNode node, TColumnIndex column);

    // Appends like the base tree, then selects the node again when its column-0 text was
    // selected before (toRestoreSelection).
    PArborixNode AppendChild(PArborixNode parent, void* initialData = nullptr);
    PArborixNode AddChild(PArborixNode parent, void* initialData = nullptr) {
        return AppendChild(parent, initialData);
    }
    // Both forget the node's measured width, so a changed text is measured again; the row
    // invalidation forgets its measured height as well.
    void ReinitializeNode(PArborixNode node, bool deep) override;
    void InvalidateNode(PArborixNode node) override;
    // Every node's cached width.
    void ClearCachedWidths();
    // The base handling, then every cached width is measured again.
    void FontChanged() override;
    // The cached main-column width with margins; 0 when not measured.
    uint32_t CachedWidth(PArborixNode node) const;

    void AddNodeToSelection(PArborixNode node) override;
    void RemoveNodeFromSelection(PArborixNode node) override;

    // Width of the static text with its margin; 0 when it is not shown.
    int32_t StaticTextWidth(TGlimraDrawingCanvas& canvas, PArborixNode node, TColumnIndex column,
                            const std::string& text);
    // Height that shows the node's text (Text, or CellText when empty) on several lines.
    int32_t MultiLineHeight(TGlimraDrawingCanvas& canvas, PArborixNode node, TColumnIndex column,
                            const std::string* text = nullptr);
    // The strings whose nodes are selected again when they come back.
    size_t RestoreListSize() const { return m_restoreList.size(); }

    TPaintTextEvent OnPaintText;
    TGetTextEvent OnGetText;
    TNewTextEvent OnNewText;
    TShortenStringEvent OnShortenString;
    TMeasureTextEvent OnMeasureTextWidth;
    TMeasureTextEvent OnMeasureTextHeight;
    TDrawTextEvent OnDrawText;

protected:
    void AskCellText(PArborixNode node, TColumnIndex column, TVSTTextType textType,
                     std::string& text);
    virtual void NotifyNewText(PArborixNode node, TColumnIndex column, const std::string& text);
    virtual void PreparePaintText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                  TColumnIndex column, TVSTTextType textType);
    virtual std::string ShortenCellText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                        TColumnIndex column, const std::string& text,
                                        int32_t width);
    virtual void DrawCellText(TGlimraDrawingCanvas& canvas, PArborixNode node, TColumnIndex column,
                              const std::string& text, const TArborixRect& rect,
                              const TGlimraTextStyle& style);
    virtual int32_t MeasureCellText(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                    TColumnIndex column, const std::string& text);
    virtual int32_t TextWidthWithMargins(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                         TColumnIndex column, const std::string& text);
    int32_t CompareIncrementalSearch(PArborixNode node, const std::string& searchText) override;
    // The cell text unless OnGetHint answers.
    std::string NodeTooltipText(PArborixNode node, TColumnIndex column,
                                TArborixTooltipLineBreakStyle& lineBreakStyle) override;
    void MainColumnChanged(TColumnIndex column) override;
    // False when the cell has a text, else the base answer.
    bool IsCellEmpty(PArborixNode node, TColumnIndex column) override;
    // Text width with both text margins: the column width for a multi-line node in a column,
    // cached for the main column, measured every time for the others.
    int32_t GetCellContentWidth(PArborixNode node, TColumnIndex column,
                                TGlimraDrawingCanvas& canvas) override;
    // The static text's width with its margin; 0 where static text is not shown.
    int32_t GetCellExtraWidth(PArborixNode node, TColumnIndex column,
                              TGlimraDrawingCanvas& canvas) override;
    // With toAutoSpanColumns a left-to-right cell runs on over empty cells to its right: their
    // widths join CellBounds and the first non-empty column (or -2) comes next.
    TColumnIndex NextPaintColumn(TNodePaintInfo& info) override;
    void PaintNodeContent(TNodePaintInfo& info) override;
    virtual void PaintNormalText(TNodePaintInfo& info, std::string text);
    virtual void PaintStaticText(TNodePaintInfo& info, const std::string& text);
    void PrepareTextColours(const TNodePaintInfo& info);

private:
    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    uint32_t& widthOf(PArborixNode node) const;
    std::string restoreText(PArborixNode node);

    std::string m_defaultText;
    TArborixStringOptions m_stringOptions = {toAutoAcceptEditChange};
    int32_t m_widthOffset;
    std::set<std::string, CaseInsensitiveLess> m_restoreList;
};

// The text tree on every list of the GUI.
class TArborixStringTree : public TCustomArborixStringTree {
public:
    using TCustomArborixStringTree::TCustomArborixStringTree;
    void SetTreeOptions(const TStringTreeOptions& value) { AssignTreeOptions(value); }

protected:
    // Only a double click on the item itself, not on its check box.
    void NotifyNodeDblClick(const THitInfo& hitInfo) override;
};
