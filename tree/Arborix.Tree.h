#pragma once
// The tree control without its window: the core tree with its header and columns, the option
// setters with their side effects, the colour set and the scroll bar settings.

#include "Arborix.Colors.h"
#include "Arborix.Core.h"
#include "Arborix.Events.h"
#include "Arborix.Header.h"
#include "Arborix.HeaderPainting.h"
#include "Arborix.ImageList.h"
#include "Arborix.Painting.h"
#include "Arborix.Rendering.h"
#include "Glimra.Bitmap.h"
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
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragKind : uint8_t { dkDrag, dkDock };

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

using TNodeArray = std::vector<PArborixNode>;

// What the hint window of a node hint shows.
struct TArborixHintData {
    TCustomArborixTree* Tree = nullptr;
    PArborixNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    TArborixHintKind HintKind = vhkText;
    TArborixRect DrawnHintSize;
    std::string HintString;
};

// One hint request of the platform: the cursor goes in, what to show comes out.
struct TArborixHintInfo {
    TArborixPoint CursorPos;  // client pixels
    TArborixPoint HintPos;    // screen pixels; the cursor's screen position on the way in
    TArborixRect CursorRect;  // client pixels; the hint stays while the cursor is inside
    int32_t HintMaxWidth = 0; // 0: the platform's
    std::string HintStr;
    TArborixTooltipLineBreakStyle LineBreakStyle = hlbDefault;
    bool HasData = false; // a node hint: the window shows the tree's HintData
    // How a node hint's text is laid out: the column's (the tree's without one) alignment,
    // mirrored for right-to-left reading.
    TAlignment Alignment = taLeftJustify;
    bool RightToLeft = false;
};

enum TScrollUpdateOption : uint8_t { soRepaintHeader, soRepaintBars, soScrollWindow, soUpdateBars };
using TScrollUpdateOptions = TArborixSet<TScrollUpdateOption, uint8_t>;
constexpr TScrollUpdateOptions AllScrollUpdateOptions = {soRepaintHeader, soRepaintBars,
                                                         soScrollWindow, soUpdateBars};

enum TAutoScrollDirection : uint8_t { adLeft, adUp, adRight, adDown };
using TAutoScrollDirections = TArborixSet<TAutoScrollDirection, uint8_t>;

// What a scroll bar reports.
enum TScrollCode : uint8_t {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

class TCustomArborixTree : public TBaseArborixTree,
                           public TArborixHeaderTree,
                           public TArborixTreeEvents {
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

    // Animation: Step (current step, step size) runs once per round, Distance div step size
    // rounds spread over Duration milliseconds on the host's clock and AnimationTimer, then once
    // more with (0, 0); false from it ends the animation early. Nothing while one runs or for a
    // zero Duration.
    using TAnimationStep = std::function<bool(int32_t step, int32_t stepSize)>;
    bool Animate(uint32_t distance, uint32_t duration, TAnimationStep step);
    // Ends a running animation at once, with its last step.
    void EndAnimation();
    static constexpr uint32_t AnimationTimer = 8;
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
    // Asks OnFocusChanging, repaints both columns and reports the change.
    void SetFocusedColumn(TColumnIndex value);
    // Stores the focused column without asking or reporting.
    void StoreFocusedColumn(TColumnIndex value) { m_focusedColumn = value; }

    // Sorting ----------------------------------------------------------------------------
    // Stable merge sort of Node's children (the top level for nil) on their sibling links;
    // every direction but sdAscending sorts descending. Exceptions from OnCompareNodes pass.
    void Sort(PArborixNode node, TColumnIndex column, TSortDirection direction,
              bool initFirst = true) override;
    // Every sibling list, inside one update count; collapsed branches stay unsorted with
    // toAutoSort. Column -2 sorts nothing.
    void SortAll(TColumnIndex column, TSortDirection direction, bool initFirst = true) override;
    void BeginLongOperation(TArborixOperationKind kind);
    void EndLongOperation(TArborixOperationKind kind);
    uint32_t OperationCount() const { return m_operationCount; }
    // Reset when a long operation starts; nothing in the tree cancels one.
    bool OperationCanceled() const { return m_operationCanceled; }

    // Selection ------------------------------------------------------------------------------
    bool Selected(PArborixNode node) const { return node && node->NodeStates.Contains(vsSelected); }
    // Nothing for nil, the root or an unchanged value.
    void SetSelected(PArborixNode node, bool value);
    uint32_t SelectedNodeCount() const { return m_selectionCount; }
    // A refused node (disabled, constrained, already selected) changes nothing.
    virtual void AddNodeToSelection(PArborixNode node);
    // Whether anything was added; Nodes is reordered and compacted on the way.
    bool AddNodesToSelection(TNodeArray& nodes, bool ignoreConstraints);
    void RemoveNodeFromSelection(PArborixNode node) override;
    void ClearSelection() override;
    void SelectAll(bool shownOnly);
    void SelectRange(PArborixNode fromNode, PArborixNode toNode, bool keepSelection = true);
    void ToggleRange(PArborixNode fromNode, PArborixNode toNode);
    void DeselectRange(PArborixNode fromNode, PArborixNode toNode);
    // Selected nodes in tree order; with TopmostOnly without descendants of selected nodes.
    TNodeArray GetSortedSelection(bool topmostOnly);
    void ResetAnchor();
    PArborixNode RangeAnchor() const { return m_rangeAnchor; }
    // Selection of a click, as the mouse handling asks for it (Clearing the rest is its part).
    void ClickSelect(PArborixNode previousFocus, PArborixNode clicked, TShiftState shift,
                     bool dragMayStart);
    // Rubber band: Begin remembers the press point (client pixels) and the keys held.
    void BeginRubberBand(TArborixPoint p, TShiftState shift);
    bool UpdateRubberBand(int32_t x, int32_t y);
    bool RubberBandSelect(int32_t x, int32_t y);
    // Repaints the rows of the selected nodes.
    void InvalidateSelection();
    // Repaint requests for parts of the client area, never inside an update or without a
    // window: a node's row, a column's strip below the header, a node's row down to the bottom
    // (no node: everything), a node's row painted at once.
    void InvalidateNode(PArborixNode node) override;
    void InvalidateNodeRect(PArborixNode node) { InvalidateNode(node); }
    void InvalidateColumnStrip(TColumnIndex column);
    void InvalidateToBottom(PArborixNode node) override;
    void InvalidateFromNode(PArborixNode node) { InvalidateToBottom(node); }
    void RepaintNodeNow(PArborixNode node);
    // With toAlwaysSelectNode and nothing selected: selects the remembered next node, else,
    // while the control has the input focus, the first visible node.
    void KeepSomethingSelected() { keepSomethingSelected(); }

    // Focus ------------------------------------------------------------------------------------
    // The writer of FocusedNode: moves the focus asking OnFocusChanging first and raises
    // OnFocusChanged when it moved.
    void SetFocusedNode(PArborixNode node);
    void MoveFocus(PArborixNode node, bool askFirst);
    void FocusNodeAndColumn(PArborixNode node, TColumnIndex column);

    // Keyboard ---------------------------------------------------------------------------------
    // A key press: Key is a virtual key code, Typed the character it gives with Ctrl released
    // (0 for none). True when the key started a search, so its character should follow.
    bool KeyDown(uint16_t key, TShiftState shift, char32_t typed = 0);
    void KeyUp(uint16_t key);
    // The character of the key just pressed (one code point, 8 for Backspace, 0 for none): the
    // search step when the key started a search.
    void KeyChar(char32_t charCode);
    PArborixNode PendingCheckNode() const { return m_pendingCheckNode; }
    // One incremental-search step.
    virtual void SearchIncrementally(char32_t charCode);
    // UTF-8 text typed so far and the node it found last.
    const std::string& SearchBuffer() const { return m_searchBuffer; }
    PArborixNode LastSearchHit() const { return m_lastSearchHit; }
    // Focuses the first visible node when none is focused.
    virtual void FocusFirstIfNone();
    // The window got or lost the input focus, or a modal state ended (a lost grab, deactivation).
    void FocusGained();
    void FocusLost();
    void CancelMode();
    // A platform context menu request at P (client pixels): false when the tree has dealt with
    // it and the control's PopupMenu must not show.
    bool ContextMenuRequested(TArborixPoint p);
    int32_t HelpContext = 0;
    // A standard edit action the application did not take itself: select-all selects every
    // node, delete deletes the selected ones. False for any other action.
    enum TEditAction : uint8_t { edSelectAll, edDelete, edOther };
    bool ExecuteEditAction(TEditAction action);

    // Mouse ------------------------------------------------------------------------------------
    // Button messages at client points (header band included); Shift holds the message's keys.
    void MouseDown(TMouseButton button, TArborixPoint p, TShiftState shift);
    void MouseUp(TMouseButton button, TArborixPoint p, TShiftState shift);
    void MouseDoubleClick(TMouseButton button, TArborixPoint p, TShiftState shift);
    void MouseMove(TArborixPoint p, TShiftState shift);
    void MouseEnter();
    void MouseLeave();
    virtual void MouseDownAt(TMouseButton button, TShiftState shift, const THitInfo& hitInfo,
                             TArborixPoint p);
    virtual void MouseUpAt(TShiftState shift, const THitInfo& hitInfo);
    virtual void DoubleClickAt(TMouseButton button, TShiftState shift, const THitInfo& hitInfo,
                               TArborixPoint p);
    virtual void TrackHotNode(int32_t x, int32_t y);
    // The node's menu (its own or an ancestor's) at P in client pixels.
    virtual void ShowNodePopup(PArborixNode node, TColumnIndex column, TArborixPoint p);
    virtual TPopupMenu* FindPopupMenu(PArborixNode node, TColumnIndex column, TArborixPoint p) {
        return AskPopupMenu(node, column, p);
    }
    virtual bool HasNodePopup(PArborixNode node, TColumnIndex column, TArborixPoint p) {
        return PopupMenu || FindPopupMenu(node, column, p);
    }
    TColumnIndex HotColumn() const { return m_hotColumn; }
    PArborixNode HeightTrackedNode() const { return m_heightTrackNode; }

    // Drag and drop ----------------------------------------------------------------------------
    virtual TDropMode DropModeAt(TArborixPoint p, const THitInfo& hitInfo,
                                 const TArborixRect& nodeRect);
    // The platform's drag messages at client points; Source is the dragged object. DragOver
    // answers whether the tree accepts a drop there.
    bool DragEnter(void* source, TArborixPoint p);
    bool DragMove(void* source, TArborixPoint p);
    void DragLeave(void* source, TArborixPoint p);
    void DragDrop(void* source, TArborixPoint p);
    // The platform started a drag; WithObject when the owner gave a drag object.
    void DragStarted(bool withObject);
    virtual void FinishDrag();
    static constexpr uint32_t ExpandTimer = 1;

    // Hints ------------------------------------------------------------------------------------
    // The platform's hint-show request at Info.CursorPos; true when a hint shows.
    bool HintRequest(TArborixHintInfo& info);
    // Where the hint window goes and how large it is, from the size the platform measured for
    // the text (Measured, origin 0); Info.HintPos may move.
    TArborixRect CalcHintRect(const TArborixRect& measured, TArborixHintInfo& info);
    const TArborixHintData& HintData() const { return m_hintData; }
    // Hides a shown hint and forgets its cell.
    void CancelHint();
    // The texts of a node's hint and of its cut-off-text tooltip.
    virtual std::string NodeHintText(PArborixNode node, TColumnIndex column,
                                     TArborixTooltipLineBreakStyle& lineBreakStyle);
    virtual std::string NodeTooltipText(PArborixNode node, TColumnIndex column,
                                        TArborixTooltipLineBreakStyle& lineBreakStyle);
    // Draws an owner-drawn hint on Canvas.
    void DrawHint(TGlimraDrawingCanvas& canvas, const TArborixRect& r) {
        NotifyDrawHint(canvas, m_hintData.Node, r, m_hintData.Column);
    }
    TArborixRect HintCellRect;
    bool ShowHint = true;
    std::string Hint;

    TPopupMenu* PopupMenu = nullptr;
    TArborixCursor HotCursor = crDefault;
    TDragMode DragMode = dmManual;
    TDragKind DragKind = dkDrag;

    // Checks -----------------------------------------------------------------------------------
    TCheckState CheckState(PArborixNode node) const { return node->CheckState; }
    void SetCheckState(PArborixNode node, TCheckState value);
    TCheckType CheckType(PArborixNode node) const { return node->CheckType; }
    void SetCheckType(PArborixNode node, TCheckType value);
    // Nodes in csCheckedNormal among the created ones.
    uint32_t CheckedCount() const;
    void CheckAll(bool shownOnly);
    void UncheckAll(bool shownOnly);
    void ToggleAllChecks(bool shownOnly);
    static TCheckState NextCheckState(TCheckType checkType, TCheckState checkState);
    // Refuses with toReadOnly without asking; else OnChecking may refuse or change NewState.
    bool AskChecking(PArborixNode node, TCheckState& newState);
    // Applies NewState and raises OnChecked when it took.
    void ApplyCheckClick(PArborixNode node, TCheckState newState);

    // Aliases for the dialogs.
    PArborixNode AddChild(PArborixNode parent, void* initialData = nullptr) {
        return AppendChild(parent, initialData);
    }
    uint32_t GetChildCount(PArborixNode node) const { return ChildCount(node); }
    void SetFiltered(PArborixNode node, bool value) { SetIsFiltered(node, value); }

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
    int32_t ContentBottom() const override;
    bool RightToLeft() const override { return rightToLeftAlignment(); }
    int32_t RightToLeftOffset() const override;
    void UpdateHorizontalRange() override { ComputeHorzRange(); }
    void RefreshScrollBarsAndView() override;
    // The header band changed its height or visibility: the vertical bar's page follows.
    void RefreshHeaderRect() override;
    void ColumnsCleared() override;
    TArborixFont TreeFont() const override { return Font; }
    int32_t TreeIndent() const override { return int32_t(Indent); }
    TArborixDensity Density() const override { return TBaseArborixTree::Density(); }
    bool AutoSortEnabled() const override { return TreeOptions.AutoOptions.Contains(toAutoSort); }
    bool PointInWindow(TArborixPoint p) const override;
    void InvalidateTree() override { Invalidate(); }
    void UpdateTreeWindow() override;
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
    std::function<void(TCustomArborixTree* Sender, const TArborixHeaderHitInfo& HitInfo)>
        OnHeaderDblClick;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, bool& Allowed)>
        OnHeaderDragging;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, TShiftState Shift,
                       TArborixPoint P, bool& Allowed)>
        OnColumnWidthDblClickResize;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, TShiftState Shift)>
        OnBeforeColumnWidthTracking;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column)>
        OnAfterColumnWidthTracking;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, TShiftState Shift,
                       TArborixPoint& TrackPoint, TArborixPoint P, bool& Allowed)>
        OnColumnWidthTracking;
    std::function<void(TCustomArborixTree* Sender, TArborixPoint P, TColumnIndex Column,
                       bool& Allowed)>
        OnCanSplitterResizeColumn;
    std::function<void(TCustomArborixTree* Sender, TArborixPoint P, bool& Allowed)>
        OnCanSplitterResizeHeader;
    std::function<void(TCustomArborixTree* Sender, TShiftState Shift)>
        OnBeforeHeaderHeightTracking;
    std::function<void(TCustomArborixTree* Sender)> OnAfterHeaderHeightTracking;
    std::function<void(TCustomArborixTree* Sender, TArborixPoint& P, TShiftState Shift,
                       bool& Allowed)>
        OnHeaderHeightTracking;
    std::function<void(TCustomArborixTree* Sender, TArborixPoint& P, TShiftState Shift,
                       bool& Allowed)>
        OnHeaderHeightDblClickResize;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, int32_t& MaxWidth)>
        OnAfterGetMaxColumnWidth;
    std::function<void(TCustomArborixTree* Sender, TMouseButton Button, TShiftState Shift,
                       int32_t X, int32_t Y)>
        OnHeaderMouseDown;
    std::function<void(TCustomArborixTree* Sender, TMouseButton Button, TShiftState Shift,
                       int32_t X, int32_t Y)>
        OnHeaderMouseUp;
    std::function<void(TCustomArborixTree* Sender, TShiftState Shift, int32_t X, int32_t Y)>
        OnHeaderMouseMove;
    std::function<void(TCustomArborixTree* Sender, TArborixCursor& Cursor)> OnGetHeaderCursor;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column,
                       bool& UseSmartColumnWidth)>
        OnBeforeGetMaxColumnWidth;
    std::function<void(TCustomArborixTree* Sender, TSmartAutoFitType& SmartAutoFitType)>
        OnBeforeAutoFitColumns;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column,
                       TSmartAutoFitType& SmartAutoFitType, bool& Allowed)>
        OnBeforeAutoFitColumn;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column)> OnAfterAutoFitColumn;
    std::function<void(TCustomArborixTree* Sender)> OnAfterAutoFitColumns;

    // The modifier keys held now, from the window (none without one).
    TShiftState LiveShiftState() const override;
    // Image lists set here are watched: a change repaints, a list going away is dropped.
    void SetImages(TArborixImageList* list);
    void SetStateImages(TArborixImageList* list);
    // The widest cell of Column: indentation, check box, images, content and content margins;
    // Smart measures only the rows in view.
    int32_t WidestCellWidth(TColumnIndex column, bool smart) override;

    // Hit testing and scrolling ------------------------------------------------------------
    // Offsets are 0 or negative: tree coordinates = client coordinates - offsets (header apart).
    int32_t HorzOffset() const { return m_offsetX; }
    void SetHorzOffset(int32_t value) { SetScrollOffsets(value, m_offsetY, AllScrollUpdateOptions); }
    int32_t VertOffset() const { return m_offsetY; }
    void SetVertOffset(int32_t value) { SetScrollOffsets(m_offsetX, value, AllScrollUpdateOptions); }
    // The horizontal position as the scroll bar shows it.
    int32_t EffectiveHorzOffset() const;
    int32_t HorzRange() const { return m_horzRange; }
    int32_t VertRange() const { return m_vertRange; }
    void ComputeHorzRange();
    void ComputeVertRange();
    // Clamps both offsets to the content; false when nothing moved.
    virtual bool SetScrollOffsets(int32_t x, int32_t y, TScrollUpdateOptions options,
                                  const TArborixRect* clip = nullptr);
    virtual void RefreshScrollBars(bool doRepaint);
    void RefreshVertBar(bool doRepaint);
    void RefreshHorzBar(bool doRepaint);
    // The row (column NoColumn) or cell of Node in client coordinates, header included; empty
    // for a node that is not shown.
    TArborixRect NodeDisplayRect(PArborixNode node, TColumnIndex column, bool textOnly,
                                 bool unclipped = false, bool applyCellContentMargin = false);
    TArborixRect GetDisplayRect(PArborixNode node, TColumnIndex column, bool textOnly,
                                bool unclipped = false, bool applyCellContentMargin = false) {
        return NodeDisplayRect(node, column, textOnly, unclipped, applyCellContentMargin);
    }
    virtual void HitTest(TArborixPoint p, bool relative, THitInfo& hitInfo);
    void GetHitTestInfoAt(int32_t x, int32_t y, bool relative, THitInfo& hitInfo) {
        HitTest({x, y}, relative, hitInfo);
    }
    bool ScrollIntoView(PArborixNode node, bool center, bool horizontally) override;
    bool ScrollColumnIntoView(TColumnIndex column, bool center);
    void ShowNodeAtTop(PArborixNode node);
    void ShowNodeAtBottom(PArborixNode node);
    // A scroll bar's message; TrackPosition for scPosition and scTrack.
    void ScrollBarAction(bool horizontal, TScrollCode code, int32_t trackPosition = 0);
    // One wheel event of Delta (120 a notch); Horizontal for a sideways wheel.
    void MouseWheel(int32_t delta, TShiftState shift, bool horizontal = false);
    // After the window changed its size.
    void WindowResized();
    virtual bool AutoScrollAllowed();
    // The edge zones P (client coordinates, header included) lies in.
    virtual TAutoScrollDirections AutoScrollDirections(TArborixPoint p);
    virtual void ArmAutoScroll(TArborixPoint p);
    // One auto-scroll tick; false when nothing is left to scroll.
    virtual bool AutoScrollStep(TArborixPoint p);
    void StopAutoScroll();
    // The shift of right-to-left column layouts.
    int32_t RightToLeftShift(bool excludeBar) const;
    static constexpr uint32_t ScrollTimer = 4;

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
    // Check box side: ScaleToFont 16, or the theme's box at the font's resolution for system
    // check images on a theme-aware tree.
    int32_t CheckBoxSize() const;
    // The size a list's images are drawn and measured at: Images at ImagesWidth, StateImages at
    // StateImagesWidth (0: the list's own), any other list at its own; empty without a list.
    TArborixSize ImageSize(const TArborixImageList* list) const;
    bool RubberBandActive() const {
        return TreeStates().Contains(tsDrawSelPending) || TreeStates().Contains(tsDrawSelecting);
    }
    bool ControlFocused() const { return Host() && Host()->ControlFocused(); }
    bool ControlEnabled() const { return !Host() || Host()->ControlEnabled(); }
    // A font change: row height check, repaint and the header's font handling.
    virtual void FontChanged();
    // The host's style changed: the theme's check box size is asked again.
    void StyleChanged();
    // Form scaling by M / D: with toAutoChangeScale the default row height and the header
    // follow.
    void ChangeScale(int32_t m, int32_t d);
    // A new pixel density, from OldPpi to NewPpi (the host already reports the new one): sizes
    // scale by NewPpi / OldPpi, settings at their default become the default at the new
    // resolution; the header follows.
    void AdaptToResolution(int32_t oldPpi, int32_t newPpi);
    // Draws the header band R (client coordinates) through the header's own bitmap; HOffset is
    // minus the horizontal scroll position.
    void PaintHeaderToDevice(TGlimraDeviceContext* dc, const TArborixRect& r, int32_t hOffset);
    // The header's drawing context on Canvas, owner drawing and images included.
    THeaderPaintContext HeaderPaintContext(TGlimraDrawingCanvas& canvas);
    TTreeImageCache& HeaderImageCache() { return *m_headerImageCache; }

    std::function<void(TCustomArborixTree* Sender, TGlimraDrawingCanvas& HeaderCanvas,
                       TArborixTreeColumn& Column, const TArborixRect& R, bool Hover, bool Pressed,
                       TArborixDropMarkMode DropMark)>
        OnHeaderDraw;
    std::function<void(TCustomArborixTree* Sender, THeaderPaintInfo& PaintInfo,
                       THeaderPaintElements& Elements)>
        OnHeaderDrawQueryElements;
    std::function<void(TCustomArborixTree* Sender, THeaderPaintInfo& PaintInfo,
                       THeaderPaintElements Elements)>
        OnAdvancedHeaderDraw;

    TArborixFont Font;
    TColor Color = clWindow;
    TBiDiMode BiDiMode = bdLeftToRight;
    // Columns with coParentBidiMode follow; with toAutoBidiColumnOrdering a right-to-left mode
    // reverses the column order and a left-to-right one restores it.
    void SetBiDiMode(TBiDiMode value);
    TArborixImageList* Images = nullptr;
    TArborixImageList* StateImages = nullptr;
    PArborixNode DropTargetNode = nullptr;
    TDropMode LastDropMode = dmNowhere;
    PArborixNode HotNode = nullptr;
    bool HotNodeButtonHit = false;
    TArborixRect RubberBandRect; // in absolute tree coordinates, as dragged (may be unordered)

protected:
    // Paint dispatchers: the default answer, then the handler when one is assigned.
    // True when the application drew the row itself (CustomDraw).
    virtual bool DoBeforeItemPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                   const TArborixRect& itemRect);
    virtual void DoAfterItemPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                  const TArborixRect& itemRect);
    // Color and EraseAction come in with their defaults.
    virtual void DoBeforeItemErase(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                   const TArborixRect& itemRect, TColor& color,
                                   TItemEraseAction& eraseAction);
    virtual void DoAfterItemErase(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                  const TArborixRect& itemRect);
    virtual void DoBeforeCellPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                   TColumnIndex column, TArborixCellPaintMode mode,
                                   const TArborixRect& cellRect, TArborixRect& contentRect);
    virtual void DoAfterCellPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                  TColumnIndex column, const TArborixRect& cellRect);
    virtual void DoBeforePaint(TGlimraDrawingCanvas& canvas);
    virtual void DoAfterPaint(TGlimraDrawingCanvas& canvas);
    virtual void DoBeforeDrawLineImage(PArborixNode node, int32_t level, int32_t& positionX);
    // True when the handler drew the area itself.
    virtual bool DoPaintBackground(TGlimraDrawingCanvas& canvas, const TArborixRect& rect);
    // Index and List come in with their defaults (-1, the tree's list); OnGetImageIndexEx is
    // raised instead of OnGetImageIndex when assigned.
    virtual void DoGetImageIndex(PArborixNode node, TArborixImageKind kind, TColumnIndex column,
                                 bool& ghosted, int32_t& index, TArborixImageList*& list);
    // OnGetCellIsEmpty, default True.
    virtual bool IsCellEmpty(PArborixNode node, TColumnIndex column);
    virtual TColumnIndex NextPaintColumn(TNodePaintInfo& info);
    virtual int32_t GetCellContentWidth(PArborixNode /*node*/, TColumnIndex /*column*/,
                                        TGlimraDrawingCanvas& /*canvas*/) {
        return 0;
    }

public:
    // The room OnBeforeCellPaint (cpmGetContentMargin) takes from the cell around its content.
    virtual TArborixPoint CellContentMargin(PArborixNode node, TColumnIndex column,
                                            TGlimraDrawingCanvas& canvas,
                                            TArborixCellContentMarginType type = ccmtAllSides);

protected:
    // Width a cell needs beside its content (the static text of a text tree).
    virtual int32_t GetCellExtraWidth(PArborixNode /*node*/, TColumnIndex /*column*/,
                                      TGlimraDrawingCanvas& /*canvas*/) {
        return 0;
    }
    virtual void PaintNodeContent(TNodePaintInfo& /*info*/) {}
    // Measures with the tree font on the canvas.
    void AskMeasureItem(TGlimraDrawingCanvas& canvas, PArborixNode node, int32_t& height) override;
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
    void HeaderDblClick(const TArborixHeaderHitInfo& info) override;
    void HeaderDragging(TColumnIndex column, bool& allowed) override;
    void CanSplitterResizeColumn(TArborixPoint p, TColumnIndex column, bool& allowed) override;
    void CanSplitterResizeHeader(TArborixPoint p, bool& allowed) override;
    void ColumnWidthTracking(TColumnIndex column, TArborixPoint& trackPoint, TArborixPoint p,
                             bool& allowed) override;
    void HeaderHeightTracking(TArborixPoint& p, bool& allowed) override;
    void HeaderHeightDblClickResize(TArborixPoint& p, bool& allowed) override;
    void AfterColumnWidthTracking(TColumnIndex column) override;
    void AfterHeaderHeightTracking() override;
    void RaiseBeforeColumnWidthTracking(TColumnIndex column) override;
    void RaiseBeforeHeaderHeightTracking() override;
    bool RaiseColumnWidthDblClickResize(TColumnIndex column, TArborixPoint p) override;
    void HeaderPressed() override;
    void HeaderReleased() override { CancelHint(); }
    void HeaderMouseDown(TMouseButton button, TArborixPoint p) override;
    void HeaderMouseUp(TMouseButton button, TArborixPoint p) override;
    void HeaderMouseMove(TArborixPoint p) override;
    void GetHeaderCursor(TArborixCursor& cursor) override;
    void BeforeAutoFitColumns(TSmartAutoFitType& type) override;
    bool BeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType& type) override;
    void AfterAutoFitColumn(TColumnIndex column) override;
    void AfterAutoFitColumns() override;
    void StartAutoFit() override { NotifyStartOperation(okAutoFitColumns); }
    void EndAutoFit() override { NotifyEndOperation(okAutoFitColumns); }
    bool TreeEmpty() const override { return RootNodeCount() == 0; }
    TColor TreeColor() const override { return Color; }
    TBiDiMode TreeBiDiMode() const override { return BiDiMode; }
    int32_t TreeCheckBoxSize() const override { return CheckBoxSize(); }
    int32_t HeaderTextWidth(const std::string& text) override;
    int32_t DragThreshold() const override { return Host() ? Host()->DragThreshold() : 4; }
    void ColumnRemoved(TColumnIndex index) override;
    void SortTree(TColumnIndex column, TSortDirection direction) override;
    TColumnIndex HeaderSortColumn() const override { return m_header.SortColumn(); }
    TSortDirection HeaderSortDirection() const override { return m_header.SortDirection(); }
    void UpdateHeaderDefaultHeight() override { m_header.ResetToDensityHeight(); }

    // Event dispatchers: the default answer goes in first, then the handler runs.
    virtual int32_t CompareNodes(PArborixNode node1, PArborixNode node2, TColumnIndex column);
    virtual bool AskNodeCopying(PArborixNode node, PArborixNode target);
    virtual void NotifyNodeCopied(PArborixNode node);
    virtual void NotifyStartOperation(TArborixOperationKind kind);
    virtual void NotifyEndOperation(TArborixOperationKind kind);
    virtual void NotifyAddToSelection(PArborixNode node);
    virtual void NotifyRemoveFromSelection(PArborixNode node);
    virtual bool AskFocusChanging(PArborixNode oldNode, PArborixNode newNode,
                                  TColumnIndex oldColumn, TColumnIndex newColumn);
    void NotifyFocusChanged(PArborixNode node, TColumnIndex column) override;
    virtual void NotifyChecked(PArborixNode node);
    virtual void NotifyHotChange(PArborixNode oldNode, PArborixNode newNode);
    virtual void NotifyNodeClick(const THitInfo& hitInfo);
    virtual void NotifyNodeDblClick(const THitInfo& hitInfo);
    virtual void NotifyColumnClick(TColumnIndex column, TShiftState shift);
    virtual void NotifyColumnDblClick(TColumnIndex column, TShiftState shift);
    // Whether the tree handles the key itself.
    virtual bool AskKeyAction(uint16_t& charCode, TShiftState& shift);
    // 0 for a match; without a handler every node matches.
    virtual int32_t CompareIncrementalSearch(PArborixNode node, const std::string& searchText);
    virtual void AskCursor(TArborixCursor& cursor);
    // Asks from Node up through its ancestors while no menu comes and AskParent stays set.
    virtual TPopupMenu* AskPopupMenu(PArborixNode node, TColumnIndex column, TArborixPoint p);
    virtual bool AskCanSplitterResizeNode(TArborixPoint p, PArborixNode node, TColumnIndex column);
    virtual bool AskNodeHeightTracking(PArborixNode node, TColumnIndex column, TShiftState shift,
                                       TArborixPoint& trackPoint, TArborixPoint p);
    virtual bool AskNodeHeightDblClickResize(PArborixNode node, TColumnIndex column,
                                             TShiftState shift, TArborixPoint p);
    virtual void NotifyScroll(int32_t deltaX, int32_t deltaY);
    virtual void NotifyShowScrollBar(int32_t bar, bool show);
    virtual void NotifyMouseEnter();
    virtual void NotifyMouseLeave();
    virtual bool AskDragAllowed(PArborixNode node, TColumnIndex column);
    virtual bool AskDragOver(void* source, TShiftState shift, TDragState state, TArborixPoint pt,
                             TDropMode mode);
    virtual void NotifyDragDrop(void* source, TShiftState shift, TArborixPoint pt, TDropMode mode);
    virtual void AskHint(PArborixNode node, TColumnIndex column,
                         TArborixTooltipLineBreakStyle& lineBreakStyle, std::string& hintText);
    virtual TArborixHintKind AskHintKind(PArborixNode node, TColumnIndex column);
    virtual void AskHintSize(PArborixNode node, TColumnIndex column, TArborixRect& r);
    virtual void NotifyDrawHint(TGlimraDrawingCanvas& canvas, PArborixNode node, TArborixRect r,
                                TColumnIndex column);
    // The focused node's context, then its ancestors' until one answers; 0 for none.
    virtual int32_t AskHelpContext(PArborixNode node, TColumnIndex column);
    virtual std::string AskImageText(PArborixNode node, TArborixImageKind kind,
                                     TColumnIndex column);

    // Selection machinery.
    void ReleaseNode(PArborixNode node) override;
    void NotifyCollapsed(PArborixNode node) override;
    uint32_t SelectedCount() const override { return m_selectionCount; }
    void MergeIntoSelection(PArborixNode node) override;
    void CompactSelection() override;
    void EnsureNodeSelected() override;
    TNodeArray GetSortedSelection() override { return GetSortedSelection(true); }
    void RememberNextToSelect(PArborixNode node);
    bool ApplyCheckState(PArborixNode node, TCheckState value);
    bool UpdateParentCheck(PArborixNode node, TCheckState newState);
    const TNodeArray& SelectionStore() const { return m_selection; }
    void UpdateScrollBars(bool doRepaint) override { RefreshScrollBars(doRepaint); }
    void UpdateVerticalScrollBar(bool doRepaint) override { RefreshVertBar(doRepaint); }
    void UpdateVerticalRange() override { ComputeVertRange(); }
    void OtherTimerTick(uint32_t id) override;
    void ScrollExpandedIntoView(PArborixNode node) override;
    // Keeps the node's row where it was before the toggle when it was in view, or makes it the
    // bottom row when it would end below the window; a node out of view moves nothing.
    void ChildrenAboveToggled(PArborixNode node) override;
    void AnimateToggle(PArborixNode node, int64_t distance, bool expanding,
                       bool mayAnimate) override;
    virtual void ClassifyHitInCell(PArborixNode node, TColumnIndex column, int32_t x,
                                   int32_t cellWidth, bool rightToLeft, TAlignment alignment,
                                   THitInfo& hitInfo);

private:
    friend class TArborixColors;
    friend class TScrollBarOptions;
    bool liveWindow() const { return !Loading() && HandleAllocated(); }
    void showFilteredNodesChanged(bool shown);

    TArborixHeader m_header;
    TArborixColors m_colors;
    TScrollBarOptions m_scrollBarOptions;
    uint32_t m_animationDuration = 200;
    struct TAnimation {
        TAnimationStep Step;
        int64_t Distance = 0;
        int64_t StepSize = 1;
        int64_t RemainingSteps = 0;
        int64_t RemainingTime = 0;
        int64_t CurrentStep = 0;
        uint64_t RoundStart = 0;
        uint64_t RoundEnd = 0;
    } m_animation;
    // The rows a running toggle animation moves: those below RowBottom (tree coordinates),
    // Shown of the children's Distance pixels uncovered so far. An advanced toggle also moves
    // the rows down to the toggled one, from StartRowBottom (where its bottom stood in the
    // window) by UpperMove pixels down, which the first paint after the toggle works out.
    struct TToggleMotion {
        bool Active = false;
        bool Expanding = false;
        int64_t RowBottom = 0;
        int64_t Distance = 0;
        int64_t Shown = 0;
        bool Advanced = false;
        bool Settled = false;
        int64_t StartRowBottom = 0;
        int64_t UpperMove = 0;
        // Children above their parent: the band opens above the node's row, whose top in the
        // final layout is RowTop (tree coordinates), and the rows before it move.
        bool ChildrenAbove = false;
        int64_t RowTop = 0;
    } m_toggleMotion;
    // Where the row of a node toggled with its children above stood (client coordinates).
    struct TChildrenAboveToggle {
        PArborixNode Node = nullptr;
        int32_t RowTop = 0;
    } m_childrenAboveToggle;
    void animationRound();
    void animationTick();
    // The rows of Update (client coordinates), tree rows Shift pixels further down.
    void paintRows(TGlimraDeviceContext* dc, const TArborixRect& update, int64_t shift);
    void paintAnimatedRows(TGlimraDeviceContext* dc, const TArborixRect& update);
    // How far below their final place the rows down to the toggled one are drawn now; 0
    // unless the toggle is advanced. FinalRowBottom is the toggled row's bottom in the window.
    int64_t upperRowsOffset(int64_t finalRowBottom);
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
    std::unique_ptr<TGlimraBitmap> m_headerBitmap;
    std::unique_ptr<TTreeImageCache> m_headerImageCache;

    // Watches Images and StateImages for the tree.
    class TImageListWatch : public TArborixImageListListener {
    public:
        explicit TImageListWatch(TCustomArborixTree& tree) : m_tree(tree) {}
        void ImageListChanged(TArborixImageList& list) override;
        void ImageListFreed(TArborixImageList& list) override;

    private:
        TCustomArborixTree& m_tree;
    };
    void watchImageList(TArborixImageList* oldList, TArborixImageList* newList);
    TImageListWatch m_imageListWatch{*this};

    bool mergeIntoSelection(TNodeArray& nodes, bool ignoreConstraints);
    bool searchSelection(PArborixNode node, size_t& index) const;
    void markDeselected(PArborixNode node);
    void emptySelection();
    void keepSomethingSelected();
    bool mayInvalidate();
    // Repaints a node's row for a change of its state (hot, selected, focused, checked, drop
    // target) that leaves its size alone; unlike InvalidateNode never overridden.
    void InvalidateRow(PArborixNode node);
    void sortRecursive(PArborixNode node, TColumnIndex column, TSortDirection direction,
                       bool initFirst);
    PArborixNode mergeSortList(PArborixNode& list, uint32_t count, TColumnIndex column,
                               bool ascending);
    bool nodeInRubberBand(PArborixNode node, const TArborixRect& rect, int32_t rowTop);
    // The width of Node's image of Kind in Column and its 2 px gap; 0 without one.
    int32_t imageExtent(PArborixNode node, TArborixImageKind kind, TColumnIndex column);
    void setAllChecks(bool shownOnly, TCheckState state);

    uint32_t m_operationCount = 0;
    bool m_operationCanceled = false;
    // CheckBoxSize's themed answer and the resolution it is for; 0: not asked yet.
    mutable int32_t m_checkBoxSize = 0;
    mutable int32_t m_checkBoxSizePpi = 0;
    TNodeArray m_selection; // sorted by address; marked entries have their lowest bit set
    uint32_t m_selectionCount = 0;
    bool m_selectionMarked = false;
    int32_t m_selectedLevel = -1;
    PArborixNode m_nextNodeToSelect = nullptr;
    TNodeArray m_tempNodeCache;
    TArborixRect m_oldRect; // the rubber band before the last move; RubberBandRect after it
    TShiftState m_drawSelShiftState;
    uint32_t m_checkPropagationCount = 0;

    enum class TBarShown : uint8_t { Unknown, Shown, Hidden };
    int32_t headerBandHeight() const;
    // What a client x gains to become a tree x, as the rows are painted (fixed columns apart).
    int32_t clientToTreeX(bool fixed) const;
    bool rightToLeftAlignment() const { return BiDiMode == bdRightToLeft; }
    int32_t nodeTop(PArborixNode node);
    int32_t mainIndentation(PArborixNode node) const;
    void showBar(bool horizontal, bool show);
    void setBar(bool horizontal, const TArborixTreeHost::TScrollBarState& state);
    int32_t m_horzRange = 0;
    int32_t m_vertRange = 0;
    TBarShown m_horzBarShown = TBarShown::Unknown;
    TBarShown m_vertBarShown = TBarShown::Unknown;
    TAutoScrollDirections m_scrollDirections;
    uint64_t m_edgeZoneEntered = 0;
    bool m_inEdgeZone = false;
    TArborixPoint m_autoScrollPoint;
    PArborixNode m_pendingCheckNode = nullptr;
    TCheckState m_pendingCheckState = csUncheckedNormal;
    void cancelKeyCheck();
    bool commandKey(uint16_t key, TShiftState shift, char32_t typed);
    void navigationKey(uint16_t key, TShiftState shift);
    void tabKey(bool backward);
    void pageColumn(bool left);
    void helpKey();
    void forgetSearch();
    PArborixNode searchStep(PArborixNode node, bool backward);
    PArborixNode searchWrapTarget(bool backward);
    std::string m_searchBuffer;
    PArborixNode m_lastSearchHit = nullptr;

    void checkPress(PArborixNode node);
    // What a press found before it selects: the hit kinds, drag and focus changes.
    struct TPressKind {
        bool LabelHit;
        bool CellHit;
        bool NodeSelected;
        bool FullRowDrag;
        bool DragAllowed;
        bool AltPressed;
        bool ColumnChanged;
        bool NodeChanged;
        TColumnIndex NewColumn;
    };
    // The selection, focus and drag steps of a press.
    void pressSelect(const THitInfo& hit, TShiftState shift, TArborixPoint p,
                     const TPressKind& press);
    void updateCursor(TArborixPoint p);
    void clientRubberBandRect(TArborixRect& r) const;
    bool dragOver(void* source, TDragState state, TArborixPoint p);
    void expandDropTarget();
    TColumnIndex m_hotColumn = NoColumn;
    PArborixNode m_hintNode = nullptr;
    PArborixNode m_heightTrackNode = nullptr;
    TColumnIndex m_heightTrackColumn = NoColumn;
    TArborixPoint m_heightTrackPoint;
    PArborixNode m_savedDropTarget = nullptr;
    TArborixHintData m_hintData;
};
