/*
 * Defines the signatures of the tree's events and one std::function slot for each event, all empty
 * at first. A slot holds a single handler, and assigning another replaces it. Calling an empty
 * std::function throws, which is why the dispatchers test a slot before they raise it. Handlers
 * return void and answer through non-const reference parameters, so a default that the dispatcher
 * has put in survives when the handler does not touch it. Parameters passed by value are the
 * handler's own copies, and changing them has no effect on the tree.
 */
#pragma once
// The published events of the tree control and the value types they carry. The tree holds them
// as members; each is raised by a virtual dispatcher that puts in the default answer first.

#include "Arborix.Columns.h"
#include "Arborix.Types.h"

#include <cstdint>
#include <functional>
#include <string>

// Forward declarations are enough, because the events pass these types as pointers or references;
// a handler that uses their members has to include the full definitions.
class TBaseArborixTree;
class TGlimraDrawingCanvas;
class TArborixImageList;
// The host's context menu (a QMenu in the Qt widget); the tree only hands it on.
class TPopupMenu;

// The 17 enumerators run from 0 to 16, one more than 16 bits could hold as flags, hence the
// uint32_t given to the set type below. More than 32 would not fit as flags there either.
enum THitPosition : uint8_t {
    hiAbove,
    hiBelow,
    hiNowhere,
    hiOnItem,
    hiOnItemButton,
    hiOnItemButtonExact,
    hiOnItemCheckbox,
    hiOnItemIndent,
    hiOnItemLabel,
    hiOnItemLeft,
    hiOnItemRight,
    hiOnNormalIcon,
    hiOnStateIcon,
    hiToLeft,
    hiToRight,
    hiUpperSplitter,
    hiLowerSplitter,
};
using THitPositions = TArborixSet<THitPosition, uint32_t>;

// What lies under a point of the tree area.
struct THitInfo {
    // The defaults describe a miss, with no node and no column, so a handler of a click event
    // should test Node before it follows the pointer.
    PArborixNode Node = nullptr;
    THitPositions Positions;
    TColumnIndex Column = NoColumn;
    TArborixPoint Point; // tree coordinates
};

// This is all that the start and end events carry besides the sender; a handler cannot learn from
// them which node or column is concerned.
enum TArborixOperationKind : uint8_t {
    okAutoFitColumns,
    okGetMaxColumnWidth,
    okSortNode,
    okSortTree
};
enum TArborixHintKind : uint8_t { vhkText, vhkOwnerDraw };
enum TArborixTooltipLineBreakStyle : uint8_t { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
// The state reaches OnDragOver unchanged, so that one handler has to tell entering and leaving
// from moving.
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// The events of TBaseArborixTree that the core does not raise itself; the tree derives from it.
struct TArborixTreeEvents {
    using TSender = TBaseArborixTree*;
    using TNodeEvent = std::function<void(TSender Sender, PArborixNode Node)>;
    using TCompareEvent = std::function<void(TSender Sender, PArborixNode Node1, PArborixNode Node2,
                                             TColumnIndex Column, int32_t& Result)>;
    using TOperationEvent = std::function<void(TSender Sender, TArborixOperationKind Kind)>;
    using TFocusChangingEvent =
        std::function<void(TSender Sender, PArborixNode OldNode, PArborixNode NewNode,
                           TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
    using TFocusChangedEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column)>;
    using TCheckingEvent = std::function<void(TSender Sender, PArborixNode Node,
                                              TCheckState& NewState, bool& Allowed)>;
    using THotNodeEvent =
        std::function<void(TSender Sender, PArborixNode OldNode, PArborixNode NewNode)>;
    using THitInfoEvent = std::function<void(TSender Sender, const THitInfo& HitInfo)>;
    using TKeyActionEvent = std::function<void(TSender Sender, uint16_t& CharCode,
                                               TShiftState& Shift, bool& DoDefault)>;
    using TIncrementalSearchEvent = std::function<void(
        TSender Sender, PArborixNode Node, const std::string& SearchText, int32_t& Result)>;
    using TGetCursorEvent = std::function<void(TSender Sender, TArborixCursor& Cursor)>;
    using TGetPopupMenuEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column, TArborixPoint P,
                           bool& AskParent, TPopupMenu*& PopupMenu)>;
    using TCanSplitterResizeNodeEvent = std::function<void(
        TSender Sender, TArborixPoint P, PArborixNode Node, TColumnIndex Column, bool& Allowed)>;
    using TNodeHeightTrackingEvent = std::function<void(
        TSender Sender, PArborixNode Node, TColumnIndex Column, TShiftState Shift,
        TArborixPoint& TrackPoint, TArborixPoint P, bool& Allowed)>;
    using TNodeHeightDblClickResizeEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column,
                           TShiftState Shift, TArborixPoint P, bool& Allowed)>;
    using TScrollEvent = std::function<void(TSender Sender, int32_t DeltaX, int32_t DeltaY)>;
    using TShowScrollBarEvent = std::function<void(TSender Sender, int32_t Bar, bool Show)>;
    using TNotifyEvent = std::function<void(TSender Sender)>;
    using TColumnAllowedEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column, bool& Allowed)>;
    using TDragOverEvent =
        std::function<void(TSender Sender, void* Source, TShiftState Shift, TDragState State,
                           TArborixPoint Pt, TDropMode Mode, bool& Accept)>;
    using TDragDropEvent = std::function<void(TSender Sender, void* Source, TShiftState Shift,
                                              TArborixPoint Pt, TDropMode Mode)>;
    using TGetHintEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column,
                           TArborixTooltipLineBreakStyle& LineBreakStyle, std::string& HintText)>;
    using TGetHintKindEvent = std::function<void(TSender Sender, PArborixNode Node,
                                                 TColumnIndex Column, TArborixHintKind& Kind)>;
    using TGetHintSizeEvent = std::function<void(TSender Sender, PArborixNode Node,
                                                 TColumnIndex Column, TArborixRect& R)>;
    using TDrawHintEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& HintCanvas, PArborixNode Node,
                           TArborixRect R, TColumnIndex Column)>;
    using TGetHelpContextEvent = std::function<void(TSender Sender, PArborixNode Node,
                                                    TColumnIndex Column, int32_t& HelpContext)>;
    using TGetImageIndexEvent =
        std::function<void(TSender Sender, PArborixNode Node, TArborixImageKind Kind,
                           TColumnIndex Column, bool& Ghosted, int32_t& ImageIndex)>;
    using TGetImageIndexExEvent = std::function<void(
        TSender Sender, PArborixNode Node, TArborixImageKind Kind, TColumnIndex Column,
        bool& Ghosted, int32_t& ImageIndex, TArborixImageList*& ImageList)>;
    using TGetImageTextEvent =
        std::function<void(TSender Sender, PArborixNode Node, TArborixImageKind Kind,
                           TColumnIndex Column, std::string& ImageText)>;
    using TGetCellIsEmptyEvent =
        std::function<void(TSender Sender, PArborixNode Node, TColumnIndex Column, bool& IsEmpty)>;
    using TPaintEvent = std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas)>;
    using TBeforeItemPaintEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           const TArborixRect& ItemRect, bool& CustomDraw)>;
    using TAfterItemPaintEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           const TArborixRect& ItemRect)>;
    using TBeforeItemEraseEvent = std::function<void(
        TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
        const TArborixRect& ItemRect, TColor& ItemColor, TItemEraseAction& EraseAction)>;
    using TBeforeCellPaintEvent = std::function<void(
        TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node, TColumnIndex Column,
        TArborixCellPaintMode CellPaintMode, TArborixRect CellRect, TArborixRect& ContentRect)>;
    using TAfterCellPaintEvent =
        std::function<void(TSender Sender, TGlimraDrawingCanvas& TargetCanvas, PArborixNode Node,
                           TColumnIndex Column, const TArborixRect& CellRect)>;
    using TPaintBackgroundEvent = std::function<void(
        TSender Sender, TGlimraDrawingCanvas& TargetCanvas, const TArborixRect& R, bool& Handled)>;
    using TBeforeDrawTreeLineEvent =
        std::function<void(TSender Sender, PArborixNode Node, int32_t Level, int32_t& PosX)>;

    using TNodeCopyingEvent =
        std::function<void(TSender Sender, PArborixNode Node, PArborixNode Target, bool& Allowed)>;

    // Node data and structure
    TCompareEvent OnCompareNodes;
    // Allowed arrives as true; clearing it refuses this copy.
    TNodeCopyingEvent OnNodeCopying;
    TNodeEvent OnNodeCopied;
    TOperationEvent OnStartOperation;
    TOperationEvent OnEndOperation;
    // Images and painting
    TGetImageIndexEvent OnGetImageIndex;
    // Assign either this or OnGetImageIndex, as the simple event is silent while this one is set.
    // Use this one when a node's image comes from another list than the tree's default.
    TGetImageIndexExEvent OnGetImageIndexEx;
    TGetImageTextEvent OnGetImageText;
    // IsEmpty arrives as true, so a handler has to clear it for the cells that have content.
    TGetCellIsEmptyEvent OnGetCellIsEmpty;
    TPaintEvent OnBeforePaint;
    TPaintEvent OnAfterPaint;
    // CustomDraw arrives as false; setting it tells the caller that the handler has drawn the
    // item.
    TBeforeItemPaintEvent OnBeforeItemPaint;
    TAfterItemPaintEvent OnAfterItemPaint;
    TBeforeItemEraseEvent OnBeforeItemErase;
    TAfterItemPaintEvent OnAfterItemErase;
    // Raised for measuring too, when CellPaintMode is cpmGetContentMargin. CellRect then lies at
    // the origin and not at the cell's place on screen, so a handler should shrink ContentRect
    // relative to what it is given. CellRect is a copy, so changes to it are lost.
    TBeforeCellPaintEvent OnBeforeCellPaint;
    TAfterCellPaintEvent OnAfterCellPaint;
    TPaintBackgroundEvent OnPaintBackground;
    TBeforeDrawTreeLineEvent OnBeforeDrawTreeLine;
    // Selection, focus, checks
    TNodeEvent OnAddToSelection;
    TNodeEvent OnRemoveFromSelection;
    // Allowed may already be false on arrival, when NewColumn differs from the old column and
    // cannot take the focus. A handler that sets it to true without a check overrides that.
    TFocusChangingEvent OnFocusChanging;
    TFocusChangedEvent OnFocusChanged;
    // Not raised while the tree is read-only. NewState can be changed as well as refused.
    TCheckingEvent OnChecking;
    TNodeEvent OnChecked;
    THotNodeEvent OnHotChange;
    // Mouse, keyboard, scrolling, drag and drop
    using TColumnClickEvent =
        std::function<void(TSender Sender, TColumnIndex Column, TShiftState Shift)>;
    // The click events of columns give no pointer position, unlike those of nodes, whose THitInfo
    // has one.
    TColumnClickEvent OnColumnClick;
    TColumnClickEvent OnColumnDblClick;
    THitInfoEvent OnNodeClick;
    THitInfoEvent OnNodeDblClick;
    TKeyActionEvent OnKeyAction;
    TIncrementalSearchEvent OnIncrementalSearch;
    TGetCursorEvent OnGetCursor;
    // May be raised several times for one request, once for the node and then for its parents. A
    // non-null PopupMenu ends the climb, as does clearing AskParent. Node is null when the request
    // concerns no node.
    TGetPopupMenuEvent OnGetPopupMenu;
    // Node may be null and Column may be invalid here, because the question is put even when the
    // default has turned out false.
    TCanSplitterResizeNodeEvent OnCanSplitterResizeNode;
    TNodeHeightTrackingEvent OnNodeHeightTracking;
    TNodeHeightDblClickResizeEvent OnNodeHeightDblClickResize;
    TScrollEvent OnScroll;
    TShowScrollBarEvent OnShowScrollBar;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // Allowed arrives as false, so dragging needs a handler that sets it.
    TColumnAllowedEvent OnDragAllowed;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    // Hints
    TGetHintEvent OnGetHint;
    TGetHintKindEvent OnGetHintKind;
    TGetHintSizeEvent OnGetHintSize;
    TDrawHintEvent OnDrawHint;
    // Raised again for each parent while HelpContext is still 0, so leaving it at 0 means "ask my
    // parent" and not "no help".
    TGetHelpContextEvent OnGetHelpContext;
};
