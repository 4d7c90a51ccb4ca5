#pragma once
// The tree control without its window: the core tree with its header and columns, the option
// setters with their side effects, the colour set and the scroll bar settings.

#include "Arborix.Colors.h"
#include "Arborix.Core.h"
#include "Arborix.Header.h"
#include "Arborix.ImageList.h"
#include "Arborix.Painting.h"
#include "Arborix.Rendering.h"
#include "Glimra.DrawingCanvas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCustomArborixTree;

// Indexes of the colour array, named after the colours.
enum TArborixColorIndex : uint8_t {
    DisabledColor = 0,
    DropMarkColor = 1,
    DropTargetColor = 2,
    FocusedSelectionColor = 3,
    GridLineColor = 4,
    TreeLineColor = 5,
    UnfocusedSelectionColor = 6,
    BorderColor = 7,
    HotColor = 8,
    FocusedSelectionBorderColor = 9,
    UnfocusedSelectionBorderColor = 10,
    DropTargetBorderColor = 11,
    SelectionRectangleBlendColor = 12,
    SelectionRectangleBorderColor = 13,
    HeaderHotColor = 14,
    SelectionTextColor = 15,
    UnfocusedColor = 16,
    OddRowColor = 17,
    EvenRowColor = 18,
};

class TArborixColors {
public:
    explicit TArborixColors(TCustomArborixTree& owner);
    TColor Get(TArborixColorIndex index) const { return m_colors[index]; }
    // Stores a changed value; a live tree redraws its frame for BorderColor, else repaints.
    void Set(TArborixColorIndex index, TColor value);
    // Copies every colour and repaints outside an update.
    void Assign(const TArborixColors& source);

private:
    TCustomArborixTree& m_owner;
    std::array<TColor, 19> m_colors;
};

enum TScrollStyle : uint8_t {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
    ssAutoHorizontal,
    ssAutoVertical,
    ssAutoBoth
};
enum TArborixScrollBarStyle : uint8_t { sbmRegular, sbm3D };

class TScrollBarOptions {
public:
    explicit TScrollBarOptions(TCustomArborixTree& owner) : m_owner(owner) {}
    bool AlwaysVisible() const { return m_alwaysVisible; }
    void SetAlwaysVisible(bool value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    void Assign(const TScrollBarOptions& source);

    int32_t HorizontalIncrement = 20;
    TArborixScrollBarStyle ScrollBarStyle = sbmRegular;
    int32_t VerticalIncrement = 20;

private:
    TCustomArborixTree& m_owner;
    bool m_alwaysVisible = false;
    TScrollStyle m_scrollBars = ssBoth;
};

enum TArborixButtonStyle : uint8_t { bsRectangle, bsTriangle };
enum TCheckImageKind : uint8_t { ckLight, ckDark, ckSystem };
enum TArborixLineMode : uint8_t { lmNormal, lmBands };
enum TArborixNodeAlignment : uint8_t { naFromBottom, naFromTop, naProportional };
enum TArborixHintMode : uint8_t { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum TArborixIncrementalSearch : uint8_t { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum TArborixSearchDirection : uint8_t { sdForward, sdBackward };
enum TArborixSearchStart : uint8_t { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
enum TArborixDrawSelectionMode : uint8_t { smDottedRectangle, smBlendedRectangle };

// The picture of one indentation step of a row.
enum TTreeLineType : uint8_t {
    lnNone,
    lnDownRight,    // centre from the anchor down; anchor to the outer edge
    lnThrough,      // centre over the whole row
    lnThroughRight, // centre over the whole row; anchor to the outer edge
    lnRight,        // anchor from the centre to the outer edge
    lnUpRight,      // centre from the row top to the anchor; anchor to the outer edge
    lnBandEdge,     // the step's left edge (right edge right-to-left) over the whole row
    lnBandCorner,   // the band edge and a line across the step at the row bottom
};

// One entry per indentation step of a row.
using TLineImage = std::vector<TTreeLineType>;

struct TNodeAlignment {
    int32_t Alignment = 0; // from the row top
    int32_t ButtonY = 0;   // top of the expand button
};

enum TArborixImageSlotIndex : uint8_t { imgNormal, imgState, imgCheck, imgOverlay };

struct TNodeImageSlot {
    int32_t Index = -1;
    int32_t Left = 0;
    int32_t Top = 0;
    bool Ghosted = false;
    TArborixImageList* List = nullptr;
};

// What the paint steps of one node share.
struct TNodePaintInfo {
    TGlimraDrawingCanvas* Canvas = nullptr;
    TTreePaintOptions Options;
    PArborixNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    TColumnPosition Position = 0;
    TArborixRect CellBounds;
    TArborixRect ContentBounds;
    int32_t ContentWidth = 0;
    TAlignment Alignment = taLeftJustify;
    TBiDiMode BidiMode = bdLeftToRight;
    TNodeImageSlot ImageSlots[4];
};

class TCustomArborixTree : public TBaseArborixTree, public TArborixHeaderTree {
public:
    explicit TCustomArborixTree(TArborixTreeHost* host = nullptr);
    ~TCustomArborixTree() override;

    TArborixHeader& Header() { return m_header; }
    TArborixColors& Colors() { return m_colors; }
    TScrollBarOptions& ScrollBarOptions() { return m_scrollBarOptions; }

    // Option setters; each does nothing for an unchanged value.
    void SetAnimationOptions(TArborixAnimationOptions value);
    void SetAutoOptions(TArborixAutoOptions value);
    void SetMiscOptions(TArborixMiscOptions value);
    // toFixedIndent brings toShowRoot with it.
    void SetPaintOptions(TArborixPaintOptions value);
    void SetSelectionOptions(TArborixSelectionOptions value);
    void AssignOptions(const TCustomArborixTreeOptions& source);
    bool GridLinesShown() const;
    void SetGridLinesShown(bool value);

    uint32_t AnimationDuration() const { return m_animationDuration; }
    // A positive duration switches animated toggling on, 0 switches it off.
    void SetAnimationDuration(uint32_t value);
    void SetIndent(uint32_t value);
    void SetMargin(uint32_t value);
    void SetTextMargin(uint32_t value);
    void SetBottomSpace(uint32_t value);
    uint32_t BottomSpace() const { return m_bottomSpace; }
    void SetEmptyListMessage(const std::string& value);
    const std::string& EmptyListMessage() const { return m_emptyListMessage; }
    // Appearance setters that repaint (a live window, outside loading).
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TArborixButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TArborixButtonStyle value);
    TCheckImageKind CheckImageKind() const { return m_checkImageKind; }
    // Repaints outside updates too.
    void SetCheckImageKind(TCheckImageKind value);
    TArborixLineMode LineMode() const { return m_lineMode; }
    void SetLineMode(TArborixLineMode value);
    TArborixNodeAlignment NodeAlignment() const { return m_nodeAlignment; }
    void SetNodeAlignment(TArborixNodeAlignment value);
    uint32_t SelectionCurveRadius() const { return m_selectionCurveRadius; }
    void SetSelectionCurveRadius(uint32_t value);
    int32_t ImagesWidth() const { return m_imagesWidth; }
    void SetImagesWidth(int32_t value);
    int32_t StateImagesWidth() const { return m_stateImagesWidth; }
    void SetStateImagesWidth(int32_t value);
    TArborixIncrementalSearch IncrementalSearch() const { return m_incrementalSearch; }
    // isNone stops the search timer.
    void SetIncrementalSearch(TArborixIncrementalSearch value);
    uint32_t AutoScrollInterval() const { return m_autoScrollInterval; }
    // Clamped to 1..1000 ms.
    void SetAutoScrollInterval(uint32_t value);

    uint32_t AutoExpandDelay = 1000;
    uint32_t AutoScrollDelay = 1000;
    TArborixNodeAttachMode DefaultPasteMode = amAddChildLast;
    int32_t DragHeight;
    int32_t DragWidth;
    TArborixDrawSelectionMode DrawSelectionMode = smDottedRectangle;
    TArborixHintMode HintMode = hmTooltip;
    TArborixSearchDirection IncrementalSearchDirection = sdForward;
    TArborixSearchStart IncrementalSearchStart = ssFocusedNode;
    uint32_t IncrementalSearchTimeout = 1000;
    uint8_t SelectionBlendFactor = 128;
    bool WantTabs = false;
    static constexpr uint32_t SearchTimer = 7;

    TColumnIndex FocusedColumn() const { return m_focusedColumn; }
    void SetFocusedColumn(TColumnIndex value) { m_focusedColumn = value; }

    // Resolves Color for painting: system colours through the host's palette.
    TColor ResolveColor(TColor color) const;

    // Whether the tree is being loaded from a stream; this tree is never.
    bool Loading() const override { return false; }
    // Header owner -----------------------------------------------------------------------
    bool WindowExists() const override { return HandleAllocated(); }
    bool InUpdate() const override { return UpdateCount() > 0; }
    int32_t ScaleToFont(int32_t value) const override {
        return TBaseArborixTree::ScaleToFont(value);
    }
    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    int32_t HorizontalOffset() const override { return -m_offsetX; }
    int32_t HorizontalContentWidth() const override;
    int32_t TreeIndent() const override { return int32_t(Indent); }
    TArborixDensity Density() const override { return TBaseArborixTree::Density(); }
    bool AutoSortEnabled() const override { return TreeOptions.AutoOptions.Contains(toAutoSort); }
    bool PointInWindow(TArborixPoint p) const override;
    void InvalidateTree() override { Invalidate(); }
    void InvalidateHeaderArea(const TArborixRect& rect) override;
    void ColumnResized(TColumnIndex column) override;
    void SetCursor(TArborixCursor cursor) override;
    bool PopupHeaderMenu(TColumnIndex column, TArborixPoint p) override;
    // Without toExtendedFocus the focused column follows the main column.
    void MainColumnChanged(TColumnIndex column) override;

    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column)> OnColumnResize;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, TArborixPoint DropPoint)>
        OnHeaderDraggedOut;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column,
                       TColumnPosition OldPosition)>
        OnHeaderDragged;
    std::function<void(TCustomArborixTree* Sender, const TArborixHeaderHitInfo& HitInfo)>
        OnHeaderClick;

    // Painting ---------------------------------------------------------------------------
    // The window paint message: the part of the client area to repaint.
    void SetUpdateRect(const TArborixRect& rect) { m_updateRect = rect; }
    // Paints the pending update rectangle (header and rows) for the device context; nothing
    // when it is empty.
    void Paint(TGlimraDeviceContext* dc);
    // Draws Window (tree coordinates) with its top-left corner at Target. Nothing for an empty
    // window, while already painting or when the bitmap cannot start drawing; an exception from
    // a paint handler passes after the canvas states are unwound and tsPainting is left.
    void PaintTree(TGlimraDeviceContext* dc, const TArborixRect& window, TArborixPoint target,
                   TTreePaintOptions options);
    // The engine canvas the offscreen bitmap and the image cache draw on (not owned); the
    // thread's shared canvas by default.
    void SetPaintCanvas(TGlimraCanvas* canvas);
    TTreeRenderer& Renderer() { return m_renderer; }
    TTreeImageCache& ImageCache() { return *m_imageCache; }
    // The renderer's glyph index for a node's check box (hot for the hot node).
    int32_t CheckGlyphIndex(PArborixNode node);
    // Check box side: ScaleToFont 16.
    int32_t CheckBoxSize() const { return ScaleToFont(16); }
    bool RubberBandActive() const {
        return TreeStates().Contains(tsDrawSelPending) || TreeStates().Contains(tsDrawSelecting);
    }
    bool ControlFocused() const { return Host() && Host()->ControlFocused(); }
    bool ControlEnabled() const { return !Host() || Host()->ControlEnabled(); }
    // A font change: row height check, repaint and the header's font handling.
    void FontChanged();

    TArborixFont Font;
    TColor Color = clWindow;
    TBiDiMode BiDiMode = bdLeftToRight;
    TArborixImageList* Images = nullptr;
    TArborixImageList* StateImages = nullptr;
    PArborixNode DropTargetNode = nullptr;
    TDropMode LastDropMode = dmNowhere;
    PArborixNode HotNode = nullptr;
    bool HotNodeButtonHit = false;
    TArborixRect RubberBandRect; // in absolute tree coordinates, as dragged (may be unordered)

protected:
    // Paint dispatchers: the default answer; the event layer raises the handlers.
    virtual bool DoBeforeItemPaint(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                   const TArborixRect& /*itemRect*/) {
        return false;
    }
    virtual void DoAfterItemPaint(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                  const TArborixRect& /*itemRect*/) {}
    virtual void DoBeforeItemErase(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                   const TArborixRect& /*itemRect*/, TColor& /*color*/,
                                   TItemEraseAction& /*eraseAction*/) {}
    virtual void DoAfterItemErase(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                  const TArborixRect& /*itemRect*/) {}
    virtual void DoBeforeCellPaint(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                   TColumnIndex /*column*/, TArborixCellPaintMode /*mode*/,
                                   const TArborixRect& /*cellRect*/,
                                   TArborixRect& /*contentRect*/) {}
    virtual void DoAfterCellPaint(TGlimraDrawingCanvas& /*canvas*/, PArborixNode /*node*/,
                                  TColumnIndex /*column*/, const TArborixRect& /*cellRect*/) {}
    virtual void DoBeforePaint(TGlimraDrawingCanvas& /*canvas*/) {}
    virtual void DoAfterPaint(TGlimraDrawingCanvas& /*canvas*/) {}
    virtual void DoBeforeDrawLineImage(PArborixNode /*node*/, int32_t /*level*/,
                                       int32_t& /*positionX*/) {}
    // True when the handler drew the area itself.
    virtual bool DoPaintBackground(TGlimraDrawingCanvas& /*canvas*/, const TArborixRect& /*rect*/) {
        return false;
    }
    virtual void DoGetImageIndex(PArborixNode /*node*/, TArborixImageKind /*kind*/,
                                 TColumnIndex /*column*/, bool& /*ghosted*/, int32_t& /*index*/,
                                 TArborixImageList*& /*list*/) {}
    virtual bool IsCellEmpty(PArborixNode /*node*/, TColumnIndex /*column*/) { return true; }
    virtual TColumnIndex NextPaintColumn(const TNodePaintInfo& info);
    virtual int32_t GetCellContentWidth(PArborixNode /*node*/, TColumnIndex /*column*/,
                                        TGlimraDrawingCanvas& /*canvas*/) {
        return 0;
    }
    virtual void PaintNodeContent(TNodePaintInfo& /*info*/) {}
    virtual void PaintRubberBand(TGlimraDrawingCanvas& canvas, const TArborixRect& rect);
    virtual void PaintCellBackground(TNodePaintInfo& info);
    virtual void PaintTreeLines(TNodePaintInfo& info, int32_t verticalAlignment, int32_t indentSize,
                                const TLineImage& lineImage);
    virtual void PaintNodeImage(TNodePaintInfo& info, TArborixImageSlotIndex slot,
                                bool withOverlay);
    void EraseRowBackground(TNodePaintInfo& info, bool relative, TArborixRect rect);
    void FetchImageIndex(TNodePaintInfo& info, TArborixImageKind kind, TArborixImageSlotIndex slot,
                         TArborixImageList* defaultList);
    void PaintNodeDropMark(TGlimraDrawingCanvas& canvas, PArborixNode node,
                           const TArborixRect& rowRect);
    TGlimraWebColor WebColor(TColor color, uint8_t alpha = 255) const {
        return Arborix::Painting::ColorToWebColor(color, alpha, Host());
    }

    void HeaderDraggedOut(TColumnIndex column, TArborixPoint dropPoint) override;
    void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) override;
    void HeaderClick(const TArborixHeaderHitInfo& info) override;
    void SortTree(TColumnIndex column, TSortDirection direction) override;
    TColumnIndex HeaderSortColumn() const override { return m_header.SortColumn(); }
    TSortDirection HeaderSortDirection() const override { return m_header.SortDirection(); }
    void UpdateHeaderDefaultHeight() override { m_header.ResetToDensityHeight(); }

private:
    friend class TArborixColors;
    friend class TScrollBarOptions;
    bool liveWindow() const { return !Loading() && HandleAllocated(); }
    void showFilteredNodesChanged(bool shown);

    TArborixHeader m_header;
    TArborixColors m_colors;
    TScrollBarOptions m_scrollBarOptions;
    uint32_t m_animationDuration = 200;
    uint32_t m_bottomSpace = 0;
    std::string m_emptyListMessage;
    TAlignment m_alignment = taLeftJustify;
    TArborixButtonStyle m_buttonStyle = bsRectangle;
    TCheckImageKind m_checkImageKind = ckSystem;
    TArborixLineMode m_lineMode = lmNormal;
    TArborixNodeAlignment m_nodeAlignment = naProportional;
    uint32_t m_selectionCurveRadius = 0;
    int32_t m_imagesWidth = 0;
    int32_t m_stateImagesWidth = 0;
    TArborixIncrementalSearch m_incrementalSearch = isNone;
    uint32_t m_autoScrollInterval = 1;
    TColumnIndex m_focusedColumn = NoColumn;

    void paintRow(TNodePaintInfo& info, const TArborixRect& window, TArborixPoint target,
                  int32_t rowTop, int32_t maxRight, int32_t buttonX, TTreePaintOptions options,
                  const TArborixRect* rubberBand);
    void paintCell(TNodePaintInfo& info, const TLineImage& lineImage, int32_t indentSize,
                   const TNodeAlignment& alignment, int32_t buttonX, bool mainCell);
    void paintAreaBelow(TGlimraDrawingCanvas& canvas, const TArborixRect& window,
                        TArborixPoint target, int32_t rowTop, int32_t targetBottom,
                        TTreePaintOptions options, const TArborixRect* rubberBand);
    void paintEmptyListMessage(TGlimraDrawingCanvas& canvas, const TArborixRect& window,
                               TArborixPoint target);

    TArborixRect m_updateRect;
    TTreeRenderer m_renderer;
    std::unique_ptr<TGlimraBitmap> m_bitmap;
    std::unique_ptr<TTreeImageCache> m_imageCache;
};
