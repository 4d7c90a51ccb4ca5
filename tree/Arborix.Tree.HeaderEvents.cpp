// The tree's side of the header: its mouse and fitting events, what columns copy from the tree,
// the widest cell of a column, and the watched image lists.
#include "Arborix.Tree.h"

#include <algorithm>
#include <cmath>

// Reads the modifier keys from the host at the moment of the call, so header events report the
// keys as they stand when the handler runs. The set holds only the four modifiers, never a mouse
// button, and is empty without a host.
TShiftState TCustomArborixTree::LiveShiftState() const {
    TShiftState shift;
    if (!Host())
        return shift;
    const TArborixTreeHost::TModifierKeys keys = Host()->ModifierKeys();
    if (keys.Shift)
        shift.Include(ssShift);
    if (keys.Alt)
        shift.Include(ssAlt);
    if (keys.Ctrl)
        shift.Include(ssCtrl);
    if (keys.Meta)
        shift.Include(ssMeta);
    return shift;
}

void TCustomArborixTree::HeaderMouseDown(TMouseButton button, TArborixPoint p) {
    if (OnHeaderMouseDown)
        OnHeaderMouseDown(this, button, LiveShiftState(), p.X, p.Y);
}

void TCustomArborixTree::HeaderMouseUp(TMouseButton button, TArborixPoint p) {
    if (OnHeaderMouseUp)
        OnHeaderMouseUp(this, button, LiveShiftState(), p.X, p.Y);
}

void TCustomArborixTree::HeaderMouseMove(TArborixPoint p) {
    if (OnHeaderMouseMove)
        OnHeaderMouseMove(this, LiveShiftState(), p.X, p.Y);
}

void TCustomArborixTree::HeaderDblClick(const TArborixHeaderHitInfo& info) {
    if (OnHeaderDblClick)
        OnHeaderDblClick(this, info);
}

// With no handler, allowed keeps the value the caller put in, so the caller decides the default.
// The other header methods that take allowed by reference work the same way.
void TCustomArborixTree::HeaderDragging(TColumnIndex column, bool& allowed) {
    if (OnHeaderDragging)
        OnHeaderDragging(this, column, allowed);
}

void TCustomArborixTree::CanSplitterResizeColumn(TArborixPoint p, TColumnIndex column,
                                                 bool& allowed) {
    if (OnCanSplitterResizeColumn)
        OnCanSplitterResizeColumn(this, p, column, allowed);
}

void TCustomArborixTree::CanSplitterResizeHeader(TArborixPoint p, bool& allowed) {
    if (OnCanSplitterResizeHeader)
        OnCanSplitterResizeHeader(this, p, allowed);
}

void TCustomArborixTree::ColumnWidthTracking(TColumnIndex column, TArborixPoint& trackPoint,
                                             TArborixPoint p, bool& allowed) {
    if (OnColumnWidthTracking)
        OnColumnWidthTracking(this, column, LiveShiftState(), trackPoint, p, allowed);
}

void TCustomArborixTree::HeaderHeightTracking(TArborixPoint& p, bool& allowed) {
    if (OnHeaderHeightTracking)
        OnHeaderHeightTracking(this, p, LiveShiftState(), allowed);
}

void TCustomArborixTree::HeaderHeightDblClickResize(TArborixPoint& p, bool& allowed) {
    if (OnHeaderHeightDblClickResize)
        OnHeaderHeightDblClickResize(this, p, LiveShiftState(), allowed);
}

void TCustomArborixTree::AfterColumnWidthTracking(TColumnIndex column) {
    if (OnAfterColumnWidthTracking)
        OnAfterColumnWidthTracking(this, column);
}

void TCustomArborixTree::AfterHeaderHeightTracking() {
    if (OnAfterHeaderHeightTracking)
        OnAfterHeaderHeightTracking(this);
}

void TCustomArborixTree::RaiseBeforeColumnWidthTracking(TColumnIndex column) {
    if (OnBeforeColumnWidthTracking)
        OnBeforeColumnWidthTracking(this, column, LiveShiftState());
}

void TCustomArborixTree::RaiseBeforeHeaderHeightTracking() {
    if (OnBeforeHeaderHeightTracking)
        OnBeforeHeaderHeightTracking(this, LiveShiftState());
}

// Unlike the methods that take allowed by reference, this one sets the default itself: the resize
// goes ahead unless a handler clears the flag.
bool TCustomArborixTree::RaiseColumnWidthDblClickResize(TColumnIndex column, TArborixPoint p) {
    bool allowed = true;
    if (OnColumnWidthDblClickResize)
        OnColumnWidthDblClickResize(this, column, LiveShiftState(), p, allowed);
    return allowed;
}

// A press on the header ends what the pointer had started over the rows: a hint on show and a
// running auto scroll.
void TCustomArborixTree::HeaderPressed() {
    CancelHint();
    StopAutoScroll();
}

void TCustomArborixTree::GetHeaderCursor(TArborixCursor& cursor) {
    if (OnGetHeaderCursor)
        OnGetHeaderCursor(this, cursor);
}

void TCustomArborixTree::BeforeAutoFitColumns(TSmartAutoFitType& type) {
    if (OnBeforeAutoFitColumns)
        OnBeforeAutoFitColumns(this, type);
}

// Fitting the column is allowed unless a handler objects. The type comes in by reference, and
// without a handler it stays as the caller set it.
bool TCustomArborixTree::BeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType& type) {
    bool allowed = true;
    if (OnBeforeAutoFitColumn)
        OnBeforeAutoFitColumn(this, column, type, allowed);
    return allowed;
}

void TCustomArborixTree::AfterAutoFitColumn(TColumnIndex column) {
    if (OnAfterAutoFitColumn)
        OnAfterAutoFitColumn(this, column);
}

void TCustomArborixTree::AfterAutoFitColumns() {
    if (OnAfterAutoFitColumns)
        OnAfterAutoFitColumns(this);
}

int32_t TCustomArborixTree::HeaderTextWidth(const std::string& text) {
    TGlimraDrawingCanvas& canvas = MeasuringCanvas();
    // The measuring canvas also serves the cells in WidestCellWidth, so the header font has to be
    // set before each measurement.
    Arborix::Painting::AssignFont(canvas, m_header.Font, Host());
    // Rounded up, since a truncated width would cut the last glyph: 41.2 becomes 42.
    return int32_t(std::ceil(canvas.TextWidth(text)));
}

// With column 3 focused, removing column 1 leaves the focus at 2, removing column 3 clears it, and
// removing column 5 changes nothing.
void TCustomArborixTree::ColumnRemoved(TColumnIndex index) {
    // Like the header's own indexes, the focus keeps naming the same column.
    if (m_focusedColumn == index)
        m_focusedColumn = NoColumn;
    else if (m_focusedColumn > index)
        --m_focusedColumn;
}

// Walks the visible nodes in order and keeps the largest sum of indent, margin, check box, images,
// content and cell margin. With smart set, the walk covers only the rows now in the window;
// otherwise it covers every visible node, which costs time in a large tree.
int32_t TCustomArborixTree::WidestCellWidth(TColumnIndex column, bool smart) {
    NotifyStartOperation(okGetMaxColumnWidth);
    // The destructor reports the end of the operation on each way out, also when an event handler
    // throws, so starts and ends stay paired.
    struct EndOperation {
        TCustomArborixTree& tree;
        ~EndOperation() { tree.NotifyEndOperation(okGetMaxColumnWidth); }
    } endOperation{*this};
    if (OnBeforeGetMaxColumnWidth)
        OnBeforeGetMaxColumnWidth(this, column, smart);
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    const int32_t indent = int32_t(Indent);
    const int32_t stateExtra = StateImages ? ImageSize(StateImages).Width + 2 : 0;
    const int32_t checkExtra = CheckBoxSize() + 2;
    PArborixNode node = nullptr, stop = nullptr;
    int32_t rowTop = 0;
    if (smart) {
        // rowTop is only a required output here; its value is not used.
        node = NodeAtPosition(0, 0, true, rowTop);
        // stop is the first node below the window, so the last row in view is still measured. If
        // no node lies at the bottom edge, or none follows it, stop stays null and the walk runs
        // to the last visible node.
        if (PArborixNode last = NodeAtPosition(0, ClientHeight() - 1, true, rowTop))
            stop = GetNextVisible(last);
    } else {
        node = GetFirstVisible();
    }
    const bool mainColumn = column == m_header.MainColumn();
    const bool fixedIndent = paint.Contains(toFixedIndent);
    int32_t left = 0;
    bool checksCount = false;
    // Only the main column carries the tree indent and the check boxes; in other columns a cell
    // starts at the margin alone. For a first node at level 2 with toShowRoot and an indent of 18,
    // left starts at (2 + 1) * 18 = 54.
    if (mainColumn) {
        left = fixedIndent
                   ? indent
                   : (int32_t(LevelOf(node)) + (paint.Contains(toShowRoot) ? 1 : 0)) * indent;
        checksCount = TreeOptions.MiscOptions.Contains(toCheckSupport);
    }
    left += int32_t(Margin);
    TGlimraDrawingCanvas& canvas = MeasuringCanvas();
    auto hasImage = [&](PArborixNode n, TArborixImageKind kind) {
        bool ghosted = false;
        // Starts at -1 so that a node for which no index is supplied counts as having no image.
        // The ghosted flag and the list are asked for but not used.
        int32_t index = -1;
        TArborixImageList* list = nullptr;
        DoGetImageIndex(n, kind, column, ghosted, index, list);
        return index >= 0;
    };
    int32_t result = 0;
    bool imageSeen = false;
    while (node && node != stop) {
        int32_t width = left;
        if (checksCount && node->CheckType != ctNone)
            width += checkExtra;
        if (Images) {
            // Once one node has shown an image, each later row gets the image width as well,
            // whether or not it has an image of its own. The short circuit also saves asking those
            // rows.
            imageSeen = imageSeen || hasImage(node, ikNormal);
            if (imageSeen)
                width += ImageSize(Images).Width + 2;
        }
        // Room for a state image is decided for each row by itself, unlike that for the normal
        // image.
        if (StateImages && hasImage(node, ikState))
            width += stateExtra;
        width += GetCellContentWidth(node, column, canvas) +
                 GetCellExtraWidth(node, column, canvas);
        width += CellContentMargin(node, column, canvas).X;
        result = std::max(result, width);
        const PArborixNode next = GetNextVisible(node);
        // The indent is carried along as a difference instead of being worked out anew: from level
        // 1 to level 2 adds one indent, from level 3 back to level 1 takes two away. This must
        // happen before node moves on, as both levels are needed.
        if (mainColumn && !fixedIndent && next)
            left += (int32_t(LevelOf(next)) - int32_t(LevelOf(node))) * indent;
        node = next;
    }
    // Painting gives the vertical grid line the cell's last pixel.
    if (paint.Contains(toShowVertGridLines))
        ++result;
    // Raised after the grid line pixel is added, so the handler sees the final width.
    if (OnAfterGetMaxColumnWidth)
        OnAfterGetMaxColumnWidth(this, column, result);
    return result;
}

// Image lists ---------------------------------------------------------------------------------

void TCustomArborixTree::watchImageList(TArborixImageList* oldList, TArborixImageList* newList) {
    // One listener object serves every watched list, so it leaves the old list before it joins the
    // new one.
    if (oldList)
        oldList->RemoveListener(&m_imageListWatch);
    if (newList)
        newList->AddListener(&m_imageListWatch);
}

void TCustomArborixTree::SetImages(TArborixImageList* list) {
    if (list == Images)
        return;
    TArborixImageList* old = Images;
    // The field changes before the listeners do, so the test below compares the old list with what
    // the tree still uses.
    Images = list;
    // Normal and state images may share one list. The listener stays on it while StateImages still
    // points there, or changes to the state images would no longer repaint the tree.
    if (old && old != StateImages)
        old->RemoveListener(&m_imageListWatch);
    if (list)
        list->AddListener(&m_imageListWatch);
    if (HandleAllocated() && !Loading())
        Invalidate();
}

void TCustomArborixTree::SetStateImages(TArborixImageList* list) {
    if (list == StateImages)
        return;
    TArborixImageList* old = StateImages;
    StateImages = list;
    // The mirror of SetImages: the old list keeps the listener as long as Images uses it.
    if (old && old != Images)
        old->RemoveListener(&m_imageListWatch);
    if (list)
        list->AddListener(&m_imageListWatch);
    if (HandleAllocated() && !Loading())
        Invalidate();
}

void TCustomArborixTree::TImageListWatch::ImageListChanged(TArborixImageList&) {
    // Without a window, or while the tree is being destroyed, there is nothing to repaint.
    if (m_tree.HandleAllocated() && !m_tree.m_destroying)
        m_tree.Invalidate();
}

void TCustomArborixTree::TImageListWatch::ImageListFreed(TArborixImageList& list) {
    // Both fields are tested, not one or the other, because the same list may fill both roles.
    // Clearing them keeps the tree from painting with a freed list.
    if (m_tree.Images == &list)
        m_tree.Images = nullptr;
    if (m_tree.StateImages == &list)
        m_tree.StateImages = nullptr;
    if (m_tree.HandleAllocated() && !m_tree.m_destroying)
        m_tree.Invalidate();
}
