// The tree's event dispatchers: each puts in the default answer, then raises the event when a
// handler is assigned.
#include "Arborix.Tree.h"

// The method orders nothing by itself. The handler writes its verdict into result through the
// reference, and without a handler any two nodes yield 0, so a caller that sorts with it gets no
// order from here.
int32_t TCustomArborixTree::CompareNodes(PArborixNode node1, PArborixNode node2,
                                         TColumnIndex column) {
    int32_t result = 0;
    if (OnCompareNodes)
        OnCompareNodes(this, node1, node2, column, result);
    return result;
}

// Copying is allowed unless a handler clears the flag. The handler gets both the node and the
// target, so it can refuse some targets and accept others.
bool TCustomArborixTree::AskNodeCopying(PArborixNode node, PArborixNode target) {
    bool allowed = true;
    if (OnNodeCopying)
        OnNodeCopying(this, node, target, allowed);
    return allowed;
}

void TCustomArborixTree::NotifyNodeCopied(PArborixNode node) {
    if (OnNodeCopied)
        OnNodeCopied(this, node);
}

void TCustomArborixTree::NotifyStartOperation(TArborixOperationKind kind) {
    if (OnStartOperation)
        OnStartOperation(this, kind);
}

void TCustomArborixTree::NotifyEndOperation(TArborixOperationKind kind) {
    if (OnEndOperation)
        OnEndOperation(this, kind);
}

void TCustomArborixTree::NotifyAddToSelection(PArborixNode node) {
    if (OnAddToSelection)
        OnAddToSelection(this, node);
}

void TCustomArborixTree::NotifyRemoveFromSelection(PArborixNode node) {
    if (OnRemoveFromSelection)
        OnRemoveFromSelection(this, node);
}

// The handler runs even when the default is already false, so it can permit a move as well as veto
// one. A caller must therefore go by the returned value and not test the column's focusability
// separately.
bool TCustomArborixTree::AskFocusChanging(PArborixNode oldNode, PArborixNode newNode,
                                          TColumnIndex oldColumn, TColumnIndex newColumn) {
    // Staying in the same column passes without a look at its options, so moving between rows
    // works even in a column that may not take the focus. Going from column 1 to column 2 starts
    // as true only if column 2 has coAllowFocus.
    bool allowed = oldColumn == newColumn || Header().ColumnFocusable(newColumn);
    if (OnFocusChanging)
        OnFocusChanging(this, oldNode, newNode, oldColumn, newColumn, allowed);
    return allowed;
}

void TCustomArborixTree::NotifyFocusChanged(PArborixNode node, TColumnIndex column) {
    if (OnFocusChanged)
        OnFocusChanged(this, node, column);
}

// newState is passed by reference, so a handler may replace the state that is about to be set. The
// caller must use its variable as it stands after the call, not the value it put in.
bool TCustomArborixTree::AskChecking(PArborixNode node, TCheckState& newState) {
    // A read-only tree refuses before the event is raised, so a handler cannot override this the
    // way it can the default below.
    if (IsReadOnly())
        return false;
    bool allowed = true;
    if (OnChecking)
        OnChecking(this, node, newState, allowed);
    return allowed;
}

void TCustomArborixTree::NotifyChecked(PArborixNode node) {
    if (OnChecked)
        OnChecked(this, node);
}

void TCustomArborixTree::NotifyHotChange(PArborixNode oldNode, PArborixNode newNode) {
    if (OnHotChange)
        OnHotChange(this, oldNode, newNode);
}

void TCustomArborixTree::NotifyNodeClick(const THitInfo& hitInfo) {
    if (OnNodeClick)
        OnNodeClick(this, hitInfo);
}

void TCustomArborixTree::NotifyColumnClick(TColumnIndex column, TShiftState shift) {
    if (OnColumnClick)
        OnColumnClick(this, column, shift);
}

void TCustomArborixTree::NotifyColumnDblClick(TColumnIndex column, TShiftState shift) {
    if (OnColumnDblClick)
        OnColumnDblClick(this, column, shift);
}

void TCustomArborixTree::NotifyNodeDblClick(const THitInfo& hitInfo) {
    if (OnNodeDblClick)
        OnNodeDblClick(this, hitInfo);
}

// Both the key and the shift state are references: a handler can turn one key into another and
// leave doDefault true, and the caller then goes on with the changed key. Returning false means
// the default action is to be left out.
bool TCustomArborixTree::AskKeyAction(uint16_t& charCode, TShiftState& shift) {
    bool doDefault = true;
    if (OnKeyAction)
        OnKeyAction(this, charCode, shift, doDefault);
    return doDefault;
}

// No text is compared here. Without a handler each node gives 0, whatever the search text is.
int32_t TCustomArborixTree::CompareIncrementalSearch(PArborixNode node,
                                                     const std::string& searchText) {
    int32_t result = 0;
    if (OnIncrementalSearch)
        OnIncrementalSearch(this, node, searchText, result);
    return result;
}

// The caller must fill in cursor beforehand, since it comes back unchanged when no handler is
// assigned or the handler leaves it alone.
void TCustomArborixTree::AskCursor(TArborixCursor& cursor) {
    if (OnGetCursor)
        OnGetCursor(this, cursor);
}

// The menu is sought from the node upwards: the event is raised for the node, then for its
// parents, until one supplies a menu. The result may be null, which means that no menu was
// offered.
TPopupMenu* TCustomArborixTree::AskPopupMenu(PArborixNode node, TColumnIndex column,
                                             TArborixPoint p) {
    TPopupMenu* menu = nullptr;
    if (!OnGetPopupMenu)
        return nullptr;
    // A click on no node, or on the hidden root, is reported once with a null node and NoColumn.
    // There is no parent to climb to, so askParent is passed just to satisfy the signature and its
    // value is ignored afterwards.
    if (!node || node == RootNode()) {
        bool askParent = true;
        OnGetPopupMenu(this, nullptr, NoColumn, p, askParent, menu);
        return menu;
    }
    bool askParent = true;
    // The walk ends at the first menu, at the root, or when the handler clears askParent. If a
    // leaf gives no menu and leaves askParent true, its parent is asked next with the same column;
    // if the leaf clears askParent, the result is null.
    for (PArborixNode run = node; run && run != RootNode() && !menu && askParent;
         run = run->Parent)
        OnGetPopupMenu(this, run, column, p, askParent, menu);
    return menu;
}

bool TCustomArborixTree::AskCanSplitterResizeNode(TArborixPoint p, PArborixNode node,
                                                  TColumnIndex column) {
    // The order of the tests matters: the index is validated before Columns() is subscripted with
    // it. By default a row can be resized from a fixed column when toNodeHeightResize is set. The
    // handler is asked in any case, also with a null node, and can turn the answer either way.
    bool allowed = TreeOptions.MiscOptions.Contains(toNodeHeightResize) && node &&
                   node != RootNode() && column > NoColumn &&
                   Header().Columns().ValidColumnIndex(column) &&
                   Header().Columns()[column].Fixed();
    if (OnCanSplitterResizeNode)
        OnCanSplitterResizeNode(this, p, node, column, allowed);
    return allowed;
}

// trackPoint is a reference that the handler may move, while p is a copy; a caller has to read
// trackPoint again after the call.
bool TCustomArborixTree::AskNodeHeightTracking(PArborixNode node, TColumnIndex column,
                                               TShiftState shift, TArborixPoint& trackPoint,
                                               TArborixPoint p) {
    bool allowed = true;
    if (OnNodeHeightTracking)
        OnNodeHeightTracking(this, node, column, shift, trackPoint, p, allowed);
    return allowed;
}

bool TCustomArborixTree::AskNodeHeightDblClickResize(PArborixNode node, TColumnIndex column,
                                                     TShiftState shift, TArborixPoint p) {
    bool allowed = true;
    if (OnNodeHeightDblClickResize)
        OnNodeHeightDblClickResize(this, node, column, shift, p, allowed);
    return allowed;
}

void TCustomArborixTree::NotifyScroll(int32_t deltaX, int32_t deltaY) {
    if (OnScroll)
        OnScroll(this, deltaX, deltaY);
}

void TCustomArborixTree::NotifyShowScrollBar(int32_t bar, bool show) {
    if (OnShowScrollBar)
        OnShowScrollBar(this, bar, show);
}

void TCustomArborixTree::NotifyMouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomArborixTree::NotifyMouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Unlike most of the questions here, this one defaults to no: without a handler that sets allowed,
// the answer is a refusal.
bool TCustomArborixTree::AskDragAllowed(PArborixNode node, TColumnIndex column) {
    bool allowed = false;
    if (OnDragAllowed)
        OnDragAllowed(this, node, column, allowed);
    return allowed;
}

// The tree accepts no drag unless a handler sets accept, and the flag starts as false again for
// each call, so a handler has to accept on each one.
bool TCustomArborixTree::AskDragOver(void* source, TShiftState shift, TDragState state,
                                     TArborixPoint pt, TDropMode mode) {
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, source, shift, state, pt, mode, accept);
    return accept;
}

void TCustomArborixTree::NotifyDragDrop(void* source, TShiftState shift, TArborixPoint pt,
                                        TDropMode mode) {
    if (OnDragDrop)
        OnDragDrop(this, source, shift, pt, mode);
}

// lineBreakStyle and hintText go in and out: what the caller puts in is the default text and
// style, and the handler may replace either.
void TCustomArborixTree::AskHint(PArborixNode node, TColumnIndex column,
                                 TArborixTooltipLineBreakStyle& lineBreakStyle,
                                 std::string& hintText) {
    if (OnGetHint)
        OnGetHint(this, node, column, lineBreakStyle, hintText);
}

TArborixHintKind TCustomArborixTree::AskHintKind(PArborixNode node, TColumnIndex column) {
    TArborixHintKind kind = vhkText;
    if (OnGetHintKind)
        OnGetHintKind(this, node, column, kind);
    return kind;
}

// The caller supplies the rectangle to start from; it is kept when no handler changes it.
void TCustomArborixTree::AskHintSize(PArborixNode node, TColumnIndex column, TArborixRect& r) {
    if (OnGetHintSize)
        OnGetHintSize(this, node, column, r);
}

void TCustomArborixTree::NotifyDrawHint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                        TArborixRect r, TColumnIndex column) {
    if (OnDrawHint)
        OnDrawHint(this, canvas, node, r, column);
}

// The node's ancestors serve as fallback: a node that leaves the context at 0 passes the question
// to its parent. If the node gives 0 and its parent 12, the result is 12 and the grandparent is
// not asked. A null node or the root gives 0 without an event.
int32_t TCustomArborixTree::AskHelpContext(PArborixNode node, TColumnIndex column) {
    int32_t context = 0;
    if (!OnGetHelpContext)
        return 0;
    for (PArborixNode run = node; run && run != RootNode() && context == 0; run = run->Parent)
        OnGetHelpContext(this, run, column, context);
    return context;
}

std::string TCustomArborixTree::AskImageText(PArborixNode node, TArborixImageKind kind,
                                             TColumnIndex column) {
    std::string text;
    if (OnGetImageText)
        OnGetImageText(this, node, kind, column, text);
    return text;
}


bool TCustomArborixTree::DoBeforeItemPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                           const TArborixRect& itemRect) {
    bool customDraw = false;
    if (OnBeforeItemPaint)
        OnBeforeItemPaint(this, canvas, node, itemRect, customDraw);
    return customDraw;
}

void TCustomArborixTree::DoAfterItemPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                          const TArborixRect& itemRect) {
    if (OnAfterItemPaint)
        OnAfterItemPaint(this, canvas, node, itemRect);
}

// color and eraseAction are the caller's defaults, which the handler may overwrite, so they must
// be set before the call and read after it.
void TCustomArborixTree::DoBeforeItemErase(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                           const TArborixRect& itemRect, TColor& color,
                                           TItemEraseAction& eraseAction) {
    if (OnBeforeItemErase)
        OnBeforeItemErase(this, canvas, node, itemRect, color, eraseAction);
}

void TCustomArborixTree::DoAfterItemErase(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                          const TArborixRect& itemRect) {
    if (OnAfterItemErase)
        OnAfterItemErase(this, canvas, node, itemRect);
}

// This serves both painting and measuring, told apart by mode. Without a handler it returns before
// it touches the canvas font or contentRect, so callers must pass in a contentRect that is already
// usable.
void TCustomArborixTree::DoBeforeCellPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                           TColumnIndex column, TArborixCellPaintMode mode,
                                           const TArborixRect& cellRect,
                                           TArborixRect& contentRect) {
    if (!OnBeforeCellPaint)
        return;
    // The font goes to the canvas before the handler runs, so that text the handler measures does
    // not depend on what was drawn before.
    Arborix::Painting::AssignFont(canvas, Font, Host());
    // Measuring paints nothing: what the handler invalidates meanwhile is not repainted.
    struct Suspension {
        // A null host turns the guard into a no-op, which is how the painting modes pass through
        // it. In measuring mode the destructor lifts the suspension after the handler returns, and
        // also when it throws.
        TArborixTreeHost* host;
        explicit Suspension(TArborixTreeHost* h) : host(h) {
            if (host)
                host->SuspendRepaints(true);
        }
        ~Suspension() {
            if (host)
                host->SuspendRepaints(false);
        }
    } suspension(mode == cpmGetContentMargin ? Host() : nullptr);
    OnBeforeCellPaint(this, canvas, node, column, mode, cellRect, contentRect);
}

// The margins are found by letting the paint handler shrink a trial rectangle. With a cell of 100
// by 20 and a handler that leaves content {4, 2, 95, 19}, top left is {4, 2}, bottom right is {5,
// 1} and all sides together are {9, 3}.
TArborixPoint TCustomArborixTree::CellContentMargin(PArborixNode node, TColumnIndex column,
                                                    TGlimraDrawingCanvas& canvas,
                                                    TArborixCellContentMarginType type) {
    if (!node || node == RootNode())
        return {};
    // The cell at the origin: only the differences count, and rows are not walked for them.
    TArborixTreeColumns& columns = Header().Columns();
    const int32_t width = columns.ValidColumnIndex(column) ? columns[column].Width() : 10000;
    const TArborixRect cell{0, 0, width, int32_t(node->NodeHeight)};
    // Starting from the full cell makes the margins zero when no handler is assigned.
    TArborixRect content = cell;
    DoBeforeCellPaint(canvas, node, column, cpmGetContentMargin, cell, content);
    const TArborixPoint topLeft{content.Left - cell.Left, content.Top - cell.Top};
    const TArborixPoint bottomRight{cell.Right - content.Right, cell.Bottom - content.Bottom};
    switch (type) {
    case ccmtTopLeftOnly:
        return topLeft;
    case ccmtBottomRightOnly:
        return bottomRight;
    case ccmtAllSides:
        break;
    }
    // For all sides, X is the left plus the right margin and Y the top plus the bottom one, so the
    // result is a total size and not a position.
    return {topLeft.X + bottomRight.X, topLeft.Y + bottomRight.Y};
}

void TCustomArborixTree::DoAfterCellPaint(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                          TColumnIndex column, const TArborixRect& cellRect) {
    if (OnAfterCellPaint)
        OnAfterCellPaint(this, canvas, node, column, cellRect);
}

void TCustomArborixTree::DoBeforePaint(TGlimraDrawingCanvas& canvas) {
    if (OnBeforePaint)
        OnBeforePaint(this, canvas);
}

void TCustomArborixTree::DoAfterPaint(TGlimraDrawingCanvas& canvas) {
    if (OnAfterPaint)
        OnAfterPaint(this, canvas);
}

void TCustomArborixTree::DoBeforeDrawLineImage(PArborixNode node, int32_t level,
                                               int32_t& positionX) {
    if (OnBeforeDrawTreeLine)
        OnBeforeDrawTreeLine(this, node, level, positionX);
}

bool TCustomArborixTree::DoPaintBackground(TGlimraDrawingCanvas& canvas, const TArborixRect& rect) {
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
    return handled;
}

// The extended event takes precedence: when both are assigned, OnGetImageIndex is not raised. It
// also has no list parameter, so with the simple event the list stays as the caller set it.
void TCustomArborixTree::DoGetImageIndex(PArborixNode node, TArborixImageKind kind,
                                         TColumnIndex column, bool& ghosted, int32_t& index,
                                         TArborixImageList*& list) {
    if (OnGetImageIndexEx)
        OnGetImageIndexEx(this, node, kind, column, ghosted, index, list);
    else if (OnGetImageIndex)
        OnGetImageIndex(this, node, kind, column, ghosted, index);
}

// A cell counts as empty until a handler says otherwise, so without a handler this does not look
// at the cell's text.
bool TCustomArborixTree::IsCellEmpty(PArborixNode node, TColumnIndex column) {
    bool empty = true;
    if (OnGetCellIsEmpty)
        OnGetCellIsEmpty(this, node, column, empty);
    return empty;
}
