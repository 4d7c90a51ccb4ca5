// The tree's paint cycle: rows into the offscreen bitmap, then one copy to the window.
#include "Arborix.Tree.h"

#include "Arborix.Decorations.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs its action when the scope ends, also by an exception.
template <typename F> class ScopeExit {
public:
    // The action is taken by value and moved in, so the guard owns the callable itself. Anything a
    // lambda captured by reference must still outlive the guard.
    explicit ScopeExit(F action) : m_action(std::move(action)) {}
    // A destructor is noexcept by default, so an exception leaving the action would end the
    // program. Guards in one scope run in reverse order of declaration, which PaintTree relies on.
    ~ScopeExit() { m_action(); }
    // A copy would run the same action a second time, so copying is ruled out.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_action;
};

// Saves the canvas state and restores it when the scope ends.
class SavedState {
public:
    // The canvas is held by reference and must outlive the guard. Nested guards undo their
    // transforms and clips innermost first, which keeps each Save paired with its own Restore.
    explicit SavedState(TGlimraDrawingCanvas& canvas) : m_canvas(canvas) { canvas.Save(); }
    ~SavedState() { m_canvas.Restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    TGlimraDrawingCanvas& m_canvas;
};

// Right and Bottom are exclusive, and an inverted rectangle counts as empty too. That lets callers
// test the result of intersect directly, without normalising it first.
bool isEmpty(const TArborixRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Swaps edges where needed so that Left <= Right and Top <= Bottom. A band dragged up and to the
// left, such as {90, 80, 10, 20}, becomes {10, 20, 90, 80}.
TArborixRect ordered(const TArborixRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TArborixRect intersect(const TArborixRect& a, const TArborixRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// The offset is multiplied onto the current transform, so calls add up until a SavedState restores
// the canvas. Without an engine canvas nothing happens.
void translate(TGlimraDrawingCanvas& canvas, float dx, float dy) {
    if (TGlimraCanvas* engine = canvas.Canvas())
        engine->MultiplyTransform(1, 0, 0, 1, dx, dy);
}

// Resets style and pen width only. Colours keep their last value, so callers set Brush.Color and
// Pen.Color themselves.
void solidPenAndBrush(TGlimraDrawingCanvas& canvas) {
    canvas.Brush.Style = 0;
    canvas.Pen.Style = 0;
    canvas.Pen.Width = 1.0f;
}

// Turns the edge coordinates of the rectangle into the position and size the canvas expects.
void roundRect(TGlimraDrawingCanvas& canvas, const TArborixRect& r, float radius) {
    canvas.RoundRect(float(r.Left), float(r.Top), float(r.Right - r.Left), float(r.Bottom - r.Top),
                     radius);
}

// nearbyint follows the current rounding mode, which by default sends ties to the even neighbour:
// 4.5 gives 4 and 5.5 gives 6.
int32_t roundHalfEven(double v) {
    return int32_t(std::nearbyint(v));
}

} // namespace

// Replaces all four objects, so cached images and bitmaps bound to an earlier canvas are
// destroyed. PaintTree, PaintNodeImage and PaintHeaderToDevice dereference these pointers without
// a check, so this has to run before the first paint.
void TCustomArborixTree::SetPaintCanvas(TGlimraCanvas* canvas) {
    m_imageCache = std::make_unique<TTreeImageCache>(canvas);
    m_bitmap = std::make_unique<TGlimraBitmap>(canvas);
    m_headerImageCache = std::make_unique<TTreeImageCache>(canvas);
    m_headerBitmap = std::make_unique<TGlimraBitmap>(canvas);
}

// Returns -1 for a null node; paintCell draws a check box only for an index of 0 or more. A
// disabled tree gives every node the disabled glyph, whatever the node's own state.
int32_t TCustomArborixTree::CheckGlyphIndex(PArborixNode node) {
    if (!node)
        return -1;
    const bool enabled = !node->NodeStates.Contains(vsDisabled) && ControlEnabled();
    return Arborix::Decorations::CheckGlyphIndex(node->CheckType, node->CheckState, enabled,
                                                 node == HotNode);
}

// The themed size is cached together with the resolution it was read for, and 0 in m_checkBoxSize
// means nothing is cached. The plain path, for other check kinds, no theme awareness or no host,
// bypasses the cache.
int32_t TCustomArborixTree::CheckBoxSize() const {
    if (m_checkImageKind != ckSystem || !TreeOptions.PaintOptions.Contains(toThemeAware) ||
        !Host())
        return ScaleToFont(16);
    const int32_t ppi = Host()->FontPixelsPerInch();
    // A change of resolution alone is enough to miss the cache, as the stored value is valid for
    // one ppi only.
    if (m_checkBoxSize > 0 && m_checkBoxSizePpi == ppi)
        return m_checkBoxSize;
    int32_t size = ScaleToFont(16);
    if (Host()->ThemesEnabled()) {
        // Bounded: a theme's metric is outside data.
        const int32_t themed = Host()->ThemeCheckBoxSize(ppi);
        // A theme that reports zero or less leaves the font-scaled 16 in place. A larger answer is
        // cut at the scaled 64.
        if (themed > 0)
            size = std::min(themed, ScaleToFont(64));
    }
    m_checkBoxSize = size;
    m_checkBoxSizePpi = ppi;
    return size;
}

// The cached check box size is dropped even when no repaint is possible, so that the next paint
// asks the theme again. During an update block only the repaint is left out.
void TCustomArborixTree::StyleChanged() {
    m_checkBoxSize = 0;
    if (liveWindow() && UpdateCount() == 0)
        Invalidate();
}

// A null list has size zero. Placement and drawing both take their size from here, so the space
// reserved for an image and the size it is drawn at stay equal.
TArborixSize TCustomArborixTree::ImageSize(const TArborixImageList* list) const {
    if (!list)
        return {};
    // The width setting applies only to the tree's own two lists; a list supplied by an event
    // handler keeps its natural size. If one list serves as both Images and StateImages, the
    // Images setting wins.
    const int32_t setting = list == Images        ? m_imagesWidth
                            : list == StateImages ? m_stateImagesWidth
                                                  : 0;
    // Otherwise the height follows the width: a 16 by 12 list with a setting of 24 gives 24 by 18.
    // The product is formed in 64 bits so it cannot overflow, and a very flat image still keeps a
    // height of 1.
    if (setting <= 0 || setting == list->Width())
        return {list->Width(), list->Height()};
    // The list's images scaled to the width asked for, keeping their proportions.
    return {setting, std::max(1, int32_t(int64_t(list->Height()) * setting / list->Width()))};
}

void TCustomArborixTree::AskMeasureItem(TGlimraDrawingCanvas& canvas, PArborixNode node,
                                        int32_t& height) {
    // The font must be on the canvas before the base class measures, otherwise text would be
    // measured with whatever font the canvas held last.
    Arborix::Painting::AssignFont(canvas, Font, Host());
    TBaseArborixTree::AskMeasureItem(canvas, node, height);
}

// Works from info.Column, so paintRow must have set that field for the current cell before
// calling. InvalidColumn as the result ends the row.
TColumnIndex TCustomArborixTree::NextPaintColumn(TNodePaintInfo& info) {
    return m_header.Columns().GetNextVisibleColumn(info.Column);
}

// Window paint -------------------------------------------------------------------------------

void TCustomArborixTree::Paint(TGlimraDeviceContext* dc) {
    // Refreshed on every paint, so a changed window colour or button style takes effect without a
    // separate notification.
    m_renderer.DarkMode = Arborix::Rendering::IsWindowDark(ResolveColor(clWindow));
    m_renderer.ButtonStyle = ButtonStyle() == bsTriangle ? 1 : 0;
    // Works on a copy, so every step of this paint uses the same rectangle even if the member
    // changes meanwhile.
    const TArborixRect update = m_updateRect;
    if (isEmpty(update))
        return;
    const bool headerVisible = m_header.Options().Contains(hoVisible);
    const int32_t headerHeight = headerVisible ? m_header.Height() : 0;
    // The header is painted whole as soon as the update touches its strip, and left alone
    // otherwise. An update of 30..200 with a header height of 20 skips it.
    if (headerVisible && update.Top < headerHeight && update.Bottom > 0)
        PaintHeaderToDevice(dc, {0, 0, ClientWidth(), headerHeight}, m_offsetX);
    // While an expand or collapse animation is active, the rows go through the animated path. The
    // plain path is the same drawing with a shift of 0.
    if (m_toggleMotion.Active)
        paintAnimatedRows(dc, update);
    else
        paintRows(dc, update, 0);
}

// Maps an update rectangle in window coordinates, header included, to tree coordinates and hands
// it to PaintTree in one or two pieces. The shift is added to the vertical tree position, so a
// caller can show rows from another place than the scroll offset says.
void TCustomArborixTree::paintRows(TGlimraDeviceContext* dc, const TArborixRect& update,
                                   int64_t shift) {
    const bool headerVisible = m_header.Options().Contains(hoVisible);
    const int32_t headerHeight = headerVisible ? m_header.Height() : 0;
    const int32_t scrollX = clientToTreeX(false);
    const int32_t fixedWidth = m_header.Columns().FixedAreaWidth();
    const TTreePaintOptions all = {ppColumnColor, ppFocusRect, ppSelection, ppDropMark,
                                   ppGridLines};
    // m_offsetY is subtracted, so an offset of -200 with shift 0 turns y 30 into tree position
    // 230. The clamp to half the int32 range leaves room to add a client coordinate without
    // overflow.
    const int32_t dy =
        int32_t(std::clamp<int64_t>(shift - m_offsetY, INT32_MIN / 2, INT32_MAX / 2));
    auto toTree = [&](TArborixRect r, int32_t dx) {
        r.Left += dx;
        r.Right += dx;
        r.Top += dy;
        r.Bottom += dy;
        return r;
    };
    // With no fixed columns one horizontal mapping holds for the whole width, and a single pass is
    // enough.
    if (fixedWidth <= 0) {
        TArborixRect window = update;
        TArborixPoint target{update.Left, update.Top};
        if (headerVisible) {
            // An update that starts inside the header is cut to the first row position. With a
            // header of 20, an update of 5..100 becomes rows 0..80 painted at y 20. One that lies
            // wholly in the header ends up with Bottom <= 0, and PaintTree ignores it as empty.
            if (target.Y < headerHeight) {
                window.Top = 0;
                target.Y = headerHeight;
            } else {
                window.Top -= headerHeight;
            }
            window.Bottom -= headerHeight;
        }
        PaintTree(dc, toTree(window, scrollX), target, all);
        return;
    }
    // Fixed columns do not scroll horizontally, so they are painted apart.
    const TArborixRect client{0, 0, ClientWidth(), ClientHeight()};
    // Moves the update up by the header height, so that y 0 is the first line below the header,
    // then cuts it to the given part. The result may be empty or inverted.
    auto inClient = [&](const TArborixRect& part) {
        TArborixRect u = update;
        u.Top -= headerHeight;
        u.Bottom -= headerHeight;
        return intersect(part, u);
    };
    // Fixed columns wider than the client area are cut at its right edge.
    TArborixRect fixedPart =
        inClient({client.Left, client.Top, std::min(fixedWidth, client.Right), client.Bottom});
    // Uses the horizontal mapping for fixed columns, which is separate from scrollX. The header
    // height is added back because the target is in window coordinates.
    if (!isEmpty(fixedPart))
        PaintTree(dc, toTree(fixedPart, clientToTreeX(true)), {fixedPart.Left, fixedPart.Top + headerHeight},
                  all);
    // The fixed columns fill the whole width, so no scrolling column can show.
    if (client.Right <= fixedWidth)
        return;
    // Starts at the fixed width, so scrolled columns are cut off there and cannot paint over the
    // fixed ones.
    TArborixRect rest = inClient({fixedWidth, client.Top, client.Right, client.Bottom});
    if (isEmpty(rest))
        return;
    PaintTree(dc, toTree(rest, scrollX), {rest.Left, rest.Top + headerHeight}, all);
}

// PaintTree ----------------------------------------------------------------------------------

void TCustomArborixTree::PaintTree(TGlimraDeviceContext* dc, const TArborixRect& window,
                                   TArborixPoint target, TTreePaintOptions options) {
    // Event handlers run while the tree paints, and one of them may cause another paint. The
    // nested call is dropped, because both would draw into the same m_bitmap.
    if (isEmpty(window) || TreeStates().Contains(tsPainting))
        return;
    ChangeTreeStates({tsPainting}, {});
    // Declared first and therefore run last: the flag is still set while the bitmap is finished
    // and copied to the device. It is also cleared on the early return when no canvas is
    // available.
    ScopeExit leavePainting([this] { ChangeTreeStates({}, {tsPainting}); });
    const int32_t windowWidth = window.Right - window.Left;
    const int32_t windowHeight = window.Bottom - window.Top;
    const bool selectedOnly = options.Contains(ppSelectedOnly);
    // Painting only the selection starts from a fully transparent bitmap, so the pixels between
    // selected rows stay empty. A normal paint starts from the tree's colour.
    const TGlimraWebColor clear =
        selectedOnly ? TGlimraWebColor::Create(0, 0, 0, 0) : WebColor(Color);
    TGlimraDrawingCanvas* canvas =
        m_bitmap->BeginDrawScaled(dc, windowWidth, windowHeight, clear, 1.0f);
    if (!canvas)
        return;
    // Becomes true only after everything is drawn. If a handler throws, the bitmap is still ended
    // but not copied, so no half-painted picture reaches the window.
    bool drawn = false;
    ScopeExit endDraw([&] {
        m_bitmap->EndDraw();
        if (drawn)
            m_bitmap->Blit(dc, target.X, target.Y, windowWidth, windowHeight, !selectedOnly);
    });
    // Declared after endDraw, so the canvas state is restored before EndDraw runs.
    SavedState whole(*canvas);
    translate(*canvas, -float(target.X), -float(target.Y));
    Arborix::Painting::AssignFont(*canvas, Font, Host());
    DoBeforePaint(*canvas);

    // The user may drag in any direction, so the corners are put in order first. This is a local
    // copy, moved along row by row below.
    TArborixRect rubberBand = ordered(RubberBandRect);
    const bool drawBand =
        RubberBandActive() && !isEmpty(rubberBand) && Host() && Host()->LeftMouseButtonDown();
    // Rows reach at least across the client area, so backgrounds fill it even when the content is
    // narrower.
    const int32_t maxRight = std::max(ClientWidth(), HorizontalContentWidth());
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    // Options is passed by value, so the exclusions hold for this paint only. They take selection
    // and focus away from row backgrounds and cells alike.
    if (paint.Contains(toAlwaysHideSelection) ||
        (!ControlFocused() && paint.Contains(toHideSelection)))
        options.Exclude(ppSelection);
    if (paint.Contains(toHideFocusRect))
        options.Exclude(ppFocusRect);

    int32_t baseOffset = window.Top;
    // Finds the row at the window's top and stores that row's own top in baseOffset. This is
    // usually above window.Top, as the first row may be partly scrolled out.
    PArborixNode node = NodeAtPosition(0, window.Top, false, baseOffset);
    // With no row there, the row loop does not run and rowTop equals target.Y, so the area below
    // covers the whole target.
    if (!node)
        baseOffset = window.Top;
    // From here on the band is relative to the top of the current row. A band at 250..300 with a
    // first row at 220 becomes 30..80, and after a row of height 25 it is 5..55.
    rubberBand.Top -= baseOffset;
    rubberBand.Bottom -= baseOffset;
    const int32_t targetBottom = target.Y + windowHeight;
    // The first row may start above the target: with window.Top 230 and baseOffset 220 it starts
    // 10 pixels higher, and those pixels fall outside the bitmap.
    int32_t rowTop = target.Y - (window.Top - baseOffset);
    const int32_t buttonSize = Arborix::Decorations::ExpandButtonSize(*this);
    // Centres the button in one indent step. An indent of 18 and a button of 9 give 4.5, rounded
    // to 4, plus 1 makes 5. paintRow adds the steps for deeper levels.
    const int32_t firstButtonX = roundHalfEven((int32_t(Indent) - buttonSize) * 0.5) + 1;

    // One info object serves all rows and cells, so values left by one cell are still there for
    // the next. paintRow and paintCell reset the fields they depend on.
    TNodePaintInfo info;
    info.Canvas = canvas;
    for (; node; node = GetNextVisible(node, true)) {
        info.Node = node;
        paintRow(info, window, target, rowTop, maxRight, firstButtonX, options,
                 drawBand ? &rubberBand : nullptr);
        // The height is read after paintRow on purpose: that call may initialise and measure the
        // node, which can change NodeHeight. An earlier reading would misplace every following
        // row.
        rowTop += node->NodeHeight;
        rubberBand.Top -= node->NodeHeight;
        rubberBand.Bottom -= node->NodeHeight;
        if (rowTop >= targetBottom)
            break;
    }
    // Reached when the rows end before the target does, including the case of no rows at all. In a
    // selection-only picture this area stays transparent.
    if (rowTop < targetBottom && !selectedOnly)
        paintAreaBelow(*canvas, window, target, rowTop, targetBottom, options,
                       drawBand ? &rubberBand : nullptr);
    // Drawn after the area below, whose background would otherwise cover the text.
    if (ChildCount(RootNode()) == 0 && !m_emptyListMessage.empty() && !selectedOnly)
        paintEmptyListMessage(*canvas, window, target);
    DoAfterPaint(*canvas);
    drawn = true;
}

// Paints one row in its own coordinates: x is the tree position, y starts at 0 at the row's top.
// It prepares the node first, then goes through the visible columns from left to right and leaves
// each cell to paintCell.
void TCustomArborixTree::paintRow(TNodePaintInfo& info, const TArborixRect& window,
                                  TArborixPoint target, int32_t rowTop, int32_t maxRight,
                                  int32_t buttonX, TTreePaintOptions options,
                                  const TArborixRect* rubberBand) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    const PArborixNode node = info.Node;
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    TLineImage lineImage;
    // Fills lineImage with one entry per indent step and returns the selection level, which
    // decides below whether a selection-only paint includes this row.
    int32_t selectLevel = Arborix::Decorations::BuildLineImage(*this, node, lineImage);
    const int32_t indentSize = int32_t(lineImage.size());
    // Moves the button to the node's own level: three steps with an indent of 18 add 36. With a
    // fixed indent it stays in the first step.
    if (!paint.Contains(toFixedIndent))
        buttonX += int32_t(Indent) * (indentSize - 1);
    // Must come before the states and the height are used below, since initialising may change
    // both.
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    if (node->NodeStates.Contains(vsSelected) && !paint.Contains(toChildrenAbove))
        ++selectLevel;
    // Measured before the height is read, and before a selection-only paint skips the row, because
    // PaintTree advances by NodeHeight for skipped rows too.
    MeasureNodeOnce(canvas, node);
    const int32_t height = node->NodeHeight;
    if (selectLevel <= 0 && options.Contains(ppSelectedOnly))
        return;

    SavedState rowState(canvas);
    // Makes tree position window.Left fall on target.X and the row's top on y 0. The clip that
    // follows is therefore given in tree x and row y, and keeps the row inside its own strip.
    translate(canvas, float(target.X - window.Left), float(rowTop));
    canvas.ClipRect(float(window.Left), 0, float(window.Right - window.Left), float(height));
    solidPenAndBrush(canvas);
    Arborix::Painting::AssignFont(canvas, Font, Host());

    const TArborixRect rowRect{0, 0, maxRight, height};
    const bool imagesShown = Images != nullptr, stateImagesShown = StateImages != nullptr;
    // Computed once per row, as the vertical positions depend on the node and the image heights
    // and not on the column.
    const TNodeAlignment alignment = Arborix::Decorations::ComputeNodeAlignment(
        NodeAlignment(), *node, imagesShown, ImageSize(Images).Height, stateImagesShown,
        ImageSize(StateImages).Height, paint.Contains(toShowButtons),
        Arborix::Decorations::ExpandButtonSize(*this));

    // A handler that returns true has painted the row itself. Background, cells, the after-paint
    // event and the drop mark are then skipped, but the rubber band is still drawn.
    if (!DoBeforeItemPaint(canvas, node, rowRect)) {
        info.Options = options;
        // The rectangle has tree x but window y. Passing true for relative makes
        // EraseRowBackground move it to the row's own y.
        EraseRowBackground(info, true, {window.Left, rowTop, window.Right, rowTop + height});
        info.CellBounds = rowRect;
        TArborixTreeColumns& columns = m_header.Columns();
        const bool useColumns = columns.Count() > 0;
        TColumnIndex current = NoColumn;
        // Without columns the whole row is one cell. With columns that are all hidden, there is no
        // cell and the loop does not run.
        bool anyCell = true;
        if (useColumns) {
            current = columns.GetFirstVisibleColumn();
            anyCell = current >= 0;
            if (anyCell) {
                const TArborixTreeColumn& first = columns[current];
                info.CellBounds.Left = first.LeftOffset();
                info.CellBounds.Right = first.LeftOffset() + first.Width();
                info.Position = first.Position();
            }
        }
        const TColumnIndex mainColumn = m_header.MainColumn();
        while (anyCell) {
            info.Column = current;
            bool visible = true;
            if (useColumns) {
                const TArborixTreeColumn& column = columns[current];
                info.BidiMode = column.BiDiMode;
                info.Alignment = column.Alignment;
                visible = column.Visible();
            } else {
                info.BidiMode = BiDiMode;
                info.Alignment = Alignment();
            }
            info.Options = options;
            const bool selected = node->NodeStates.Contains(vsSelected);
            // The column colour is left out where the row's background must show through: without
            // columns, on a row selected across its full width, and for columns that take the
            // parent's colour.
            if (!useColumns ||
                (selected && TreeOptions.SelectionOptions.Contains(toFullRowSelect) &&
                 options.Contains(ppSelection)) ||
                columns[current].Options().Contains(coParentColor))
                info.Options.Exclude(ppColumnColor);
            const bool mainCell = current == mainColumn;
            // For right-to-left cells left and right alignment change places; centred text stays
            // as it is.
            if (info.BidiMode != bdLeftToRight && info.Alignment != taCenter)
                info.Alignment = info.Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
            TColumnIndex next;
            if (visible && (!options.Contains(ppMainColumnOnly) || mainCell)) {
                // The next column is fetched before the cell is painted and before the test of the
                // left edge, so columns scrolled out to the left are passed over without ending
                // the row.
                next = NextPaintColumn(info);
                if (info.CellBounds.Right > window.Left) {
                    // paintCell sets its own clip. Without this guard the clip would stay in force
                    // for the cells after it.
                    SavedState cellState(canvas);
                    paintCell(info, lineImage, indentSize, alignment, buttonX, mainCell);
                }
            } else {
                next = useColumns ? columns.GetNextVisibleColumn(current) : InvalidColumn;
            }
            // Also ends the loop after its single pass when there are no columns.
            if (!useColumns || next == InvalidColumn || info.CellBounds.Left >= window.Right)
                break;
            current = next;
            const TArborixTreeColumn& column = columns[current];
            info.Position = column.Position();
            if (column.Visible()) {
                // Bounds are set afresh for every cell, since paintCell takes a pixel off the
                // right and bottom edges for grid lines. Carried over, the loss would add up from
                // cell to cell.
                info.CellBounds.Left = column.LeftOffset();
                info.CellBounds.Right = column.LeftOffset() + column.Width();
                info.CellBounds.Bottom = height;
                info.ContentBounds.Bottom = height;
            }
            // Cells beyond the window's right edge are not visited.
            if (info.CellBounds.Left >= window.Right)
                break;
        }
        DoAfterItemPaint(canvas, node, rowRect);
        if (node == DropTargetNode && paint.Contains(toShowDropmark) &&
            options.Contains(ppDropMark))
            PaintNodeDropMark(canvas, node, rowRect);
    }
    // Drawn last, on top of the cells. The whole band is passed, and the row's clip cuts out the
    // slice that belongs here.
    if (rubberBand)
        PaintRubberBand(canvas, *rubberBand);
}

// Settles the layout first, meaning content width, margin, image positions and indent. Then it
// draws from back to front: grid lines, background, tree lines, button, check box, images and
// content. Grid lines come before the background because they shrink the bounds it fills.
void TCustomArborixTree::paintCell(TNodePaintInfo& info, const TLineImage& lineImage,
                                   int32_t indentSize, const TNodeAlignment& alignment,
                                   int32_t buttonX, bool mainCell) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    const PArborixNode node = info.Node;
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    const bool rightToLeft = info.BidiMode != bdLeftToRight;
    const bool useColumns = m_header.Columns().Count() > 0;
    info.ContentWidth = GetCellContentWidth(node, info.Column, canvas);
    info.ContentBounds = info.CellBounds;
    // The margin goes on the side where reading starts.
    if (rightToLeft)
        info.ContentBounds.Right -= int32_t(Margin);
    else
        info.ContentBounds.Left += int32_t(Margin);

    auto place = [&](TArborixImageSlotIndex slot, TArborixSize size) {
        TArborixPoint corner;
        Arborix::Decorations::PlaceImage(size.Width, size.Height, rightToLeft, alignment.Alignment,
                                         info.ContentBounds, corner);
        info.ImageSlots[slot].Left = corner.X;
        info.ImageSlots[slot].Top = corner.Y;
    };
    TNodeImageSlot& check = info.ImageSlots[imgCheck];
    // The slots belong to the shared info object. Without the reset, an index from the previous
    // cell would be drawn again here.
    check = {};
    if (mainCell && TreeOptions.MiscOptions.Contains(toCheckSupport)) {
        check.Index = CheckGlyphIndex(node);
        if (check.Index >= 0)
            place(imgCheck, {CheckBoxSize(), CheckBoxSize()});
    }
    TNodeImageSlot& state = info.ImageSlots[imgState];
    state = {};
    if (StateImages) {
        FetchImageIndex(info, ikState, imgState, StateImages);
        // An index without a list cannot be drawn, so it is turned into -1, which the drawing code
        // below reads as no image.
        if (state.Index >= 0 && state.List)
            place(imgState, ImageSize(state.List));
        else
            state.Index = -1;
    }
    TNodeImageSlot& normal = info.ImageSlots[imgNormal];
    normal = {};
    if (Images) {
        FetchImageIndex(info, node->NodeStates.Contains(vsSelected) ? ikSelected : ikNormal,
                        imgNormal, Images);
        if (normal.Index >= 0 && normal.List)
            place(imgNormal, ImageSize(normal.List));
        else
            normal.Index = -1;
    }
    const int32_t steps = paint.Contains(toFixedIndent) ? 1 : indentSize;
    if (mainCell) {
        // Images were placed as if the cell had no indent, so the content edge and the images move
        // together afterwards. Three steps of 18 shift them by 54 to the right, or to the left in
        // right-to-left cells.
        const int32_t shift = steps * int32_t(Indent) * (rightToLeft ? -1 : 1);
        if (rightToLeft)
            info.ContentBounds.Right += shift;
        else
            info.ContentBounds.Left += shift;
        // Slots without an image are moved too, which has no effect because their index is -1.
        for (TArborixImageSlotIndex slot : {imgNormal, imgState, imgCheck})
            info.ImageSlots[slot].Left += shift;
    }
    // Keeps long text out of the neighbouring column. Without columns the row's clip is enough.
    if (useColumns)
        canvas.ClipRect(float(info.CellBounds.Left), float(info.CellBounds.Top),
                        float(info.CellBounds.Right - info.CellBounds.Left),
                        float(info.CellBounds.Bottom - info.CellBounds.Top));

    if (info.Options.Contains(ppGridLines) && paint.Contains(toShowHorzGridLines)) {
        // The dotted lines are drawn in the canvas's font colour, so it has to be set before the
        // call.
        canvas.Font.Color = WebColor(Colors().Get(GridLineColor));
        int32_t left = info.CellBounds.Left, right = info.CellBounds.Right;
        // In band mode the line leaves out the indent area, where PaintTreeLines draws the bands.
        if (mainCell && LineMode() == lmBands) {
            if (rightToLeft)
                right = right - 1 - steps * int32_t(Indent);
            else {
                left += steps * int32_t(Indent);
                right -= 1;
            }
        }
        Arborix::Decorations::DrawHorzDotLine(canvas, left, right, info.CellBounds.Bottom - 1);
        // The line's pixel row is taken out of both rectangles, so the background and content
        // drawn later do not cover it.
        --info.CellBounds.Bottom;
        --info.ContentBounds.Bottom;
    }
    // With hoAutoResize the column in the last position gets no line and keeps its full width.
    if (useColumns && info.Options.Contains(ppGridLines) && paint.Contains(toShowVertGridLines) &&
        !(m_header.Options().Contains(hoAutoResize) &&
          info.Position + 1 == TColumnPosition(m_header.Columns().Count()))) {
        // An empty right-to-left cell shows no line, but its width is reduced all the same, so
        // backgrounds line up from row to row.
        if (!rightToLeft || !IsCellEmpty(node, info.Column)) {
            canvas.Font.Color = WebColor(Colors().Get(GridLineColor));
            Arborix::Decorations::DrawVertDotLine(
                canvas, info.CellBounds.Top, info.CellBounds.Bottom, info.CellBounds.Right - 1);
        }
        --info.CellBounds.Right;
        --info.ContentBounds.Right;
    }
    PaintCellBackground(info);
    if (mainCell) {
        if (paint.Contains(toShowTreeLines))
            PaintTreeLines(info, alignment.Alignment,
                           paint.Contains(toFixedIndent) ? 1 : indentSize, lineImage);
        // A node whose children are all hidden still gets a button unless toAutoHideButtons is
        // set.
        if (paint.Contains(toShowButtons) && node->NodeStates.Contains(vsHasChildren) &&
            (!node->NodeStates.Contains(vsAllChildrenHidden) ||
             !TreeOptions.AutoOptions.Contains(toAutoHideButtons))) {
            // The button is highlighted only while the mouse is on the button itself, not anywhere
            // on the hot row.
            const bool hot = paint.Contains(toHotTrack) && node == HotNode && HotNodeButtonHit;
            Arborix::Decorations::PaintExpandButton(
                m_renderer, canvas, info.CellBounds, buttonX, alignment.ButtonY,
                Arborix::Decorations::ExpandButtonSize(*this), rightToLeft,
                node->NodeStates.Contains(vsExpanded), hot);
        }
        if (check.Index >= 0)
            Arborix::Decorations::PaintCheckBox(m_renderer, canvas, CheckImageKind(), check.Index,
                                                {check.Left, check.Top}, CheckBoxSize());
    }
    // The state image is drawn without an overlay; only the normal image can carry one.
    if (state.Index >= 0)
        PaintNodeImage(info, imgState, false);
    if (normal.Index >= 0)
        PaintNodeImage(info, imgNormal, true);
    PaintNodeContent(info);
    DoAfterCellPaint(canvas, node, info.Column, info.CellBounds);
}

void TCustomArborixTree::paintAreaBelow(TGlimraDrawingCanvas& canvas, const TArborixRect& window,
                                        TArborixPoint target, int32_t rowTop, int32_t targetBottom,
                                        TTreePaintOptions options, const TArborixRect* rubberBand) {
    SavedState state(canvas);
    // Unlike paintRow, this puts x 0 at the window's left edge instead of using tree positions.
    // Column offsets and the rubber band therefore have window.Left subtracted below.
    translate(canvas, float(target.X), float(rowTop));
    const int32_t width = window.Right - window.Left, height = targetBottom - rowTop;
    canvas.ClipRect(0, 0, float(width), float(height));
    const TArborixRect area{0, 0, width, height};
    TArborixTreeColumns& columns = m_header.Columns();
    // A handler that returns true has painted the background, so neither column colours nor grid
    // lines are added. The rubber band is drawn in either case.
    if (!DoPaintBackground(canvas, area) && columns.Count() > 0) {
        const TArborixPaintOptions paint = TreeOptions.PaintOptions;
        const bool gridLines = options.Contains(ppGridLines) &&
                               paint.Contains(toFullVertGridLines) &&
                               paint.Contains(toShowVertGridLines);
        const TColumnIndex last = columns.GetLastVisibleColumn();
        TGlimraCanvas* engine = canvas.Canvas();
        for (TColumnIndex index : columns.DisplayOrder()) {
            const TArborixTreeColumn& column = columns[index];
            if (!column.Visible())
                continue;
            const int32_t left = column.LeftOffset() - window.Left;
            // Columns that take the parent's colour need no fill, as the bitmap was cleared to the
            // tree's colour.
            if (!column.Options().Contains(coParentColor) && engine)
                engine->FillRect(float(left), 0, float(column.Width()), float(height),
                                 WebColor(column.Color()));
            // Matches the rows, where a self-resizing last column has no line at its right edge
            // either.
            if (gridLines && !(index == last && m_header.Options().Contains(hoAutoResize))) {
                canvas.Font.Color = WebColor(Colors().Get(GridLineColor));
                Arborix::Decorations::DrawVertDotLine(canvas, 0, height, left + column.Width() - 1);
            }
        }
    }
    if (rubberBand) {
        // PaintTree has already taken the height of every painted row off the band, so it is
        // vertically relative to this area. Only the x values need moving, on a copy.
        TArborixRect band = *rubberBand;
        band.Left -= window.Left;
        band.Right -= window.Left;
        PaintRubberBand(canvas, band);
    }
}

void TCustomArborixTree::paintEmptyListMessage(TGlimraDrawingCanvas& canvas,
                                               const TArborixRect& window, TArborixPoint target) {
    Arborix::Painting::AssignFont(canvas, Font, Host());
    // The default colour stands for the system's window text colour here.
    canvas.Font.Color = WebColor(Font.Color == clDefault ? clWindowText : Font.Color, 160);
    TGlimraTextStyle style;
    Arborix::Painting::InitTextStyle(style, taCenter, BiDiMode != bdLeftToRight, true);
    TArborixRect box{0, 0, ClientWidth(), ClientHeight()};
    if (m_header.Options().Contains(hoVisible))
        box.Bottom -= m_header.Height();
    const int32_t margin = ScaleToFont(16);
    // A client area narrower than both margins gives width 0 instead of a negative one.
    const float width = float(std::max(0, box.Right - box.Left - 2 * margin));
    // The position is worked out from the tree's origin and not from the update's corner. The
    // message therefore stays in place when only part of the window is repainted.
    canvas.TextRect(float(target.X - window.Left + margin), float(target.Y - window.Top), width,
                    float(box.Bottom - box.Top), m_emptyListMessage, style);
}

// Row and cell backgrounds --------------------------------------------------------------------

void TCustomArborixTree::EraseRowBackground(TNodePaintInfo& info, bool relative,
                                            TArborixRect rect) {
    // Fills the row behind all cells. The colour comes from the handler if it changed it, else
    // from the alternating row colours, else from the tree. A full-width selection is then drawn
    // on top.
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    const PArborixNode node = info.Node;
    TColor color = Color;
    TItemEraseAction action = eaDefault;
    // Moves the rectangle to the row's own y: 40..65 becomes 0..25. Bottom is reduced first,
    // because it needs the old Top.
    if (relative) {
        rect.Bottom -= rect.Top;
        rect.Top = 0;
    }
    // Colour and action go in with defaults and are read back afterwards, so the handler can
    // replace either.
    DoBeforeItemErase(canvas, node, rect, color, action);
    // The alternating colours apply only while the colour still equals the tree's own. A handler
    // that sets exactly that colour is treated as having changed nothing.
    if (color == Color && node) {
        // Climbs to the ancestor directly below the root, so a whole subtree shares the colour of
        // its top-level node.
        PArborixNode topLevel = node;
        while (topLevel->Parent && topLevel->Parent != RootNode())
            topLevel = topLevel->Parent;
        const TColor alternate = VisibleTopLevelIndex(topLevel) % 2 == 0
                                     ? Colors().Get(OddRowColor)
                                     : Colors().Get(EvenRowColor);
        // An alternate colour of clNone leaves the tree's colour in use.
        if (alternate != clNone)
            color = alternate;
    }
    solidPenAndBrush(canvas);
    if (action != eaNone) {
        canvas.Brush.Color = WebColor(color);
        Arborix::Painting::FillRect(canvas, rect);
    }
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    // Requires eaDefault, so a handler that picks another action also turns this selection off.
    // Blended selection is left to PaintCellBackground, which draws it over the column colours.
    if (action == eaDefault && node && info.Options.Contains(ppSelection) &&
        TreeOptions.SelectionOptions.Contains(toFullRowSelect) &&
        node->NodeStates.Contains(vsSelected) && !paint.Contains(toUseBlendedSelection)) {
        // Leaves the bottom pixel row to the horizontal grid line.
        if (paint.Contains(toShowHorzGridLines))
            --rect.Bottom;
        const bool focusedColours = ControlFocused() || paint.Contains(toPopupMode);
        canvas.Brush.Color = WebColor(
            Colors().Get(focusedColours ? FocusedSelectionColor : UnfocusedSelectionColor));
        canvas.Pen.Color = WebColor(Colors().Get(focusedColours ? FocusedSelectionBorderColor
                                                                : UnfocusedSelectionBorderColor));
        roundRect(canvas, rect, float(SelectionCurveRadius()) * 0.5f);
    }
    DoAfterItemErase(canvas, node, rect);
}

void TCustomArborixTree::PaintCellBackground(TNodePaintInfo& info) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    const PArborixNode node = info.Node;
    // The index check also covers trees without columns, where there is no column to take a colour
    // from.
    if (info.Options.Contains(ppColumnColor) && m_header.Columns().ValidColumnIndex(info.Column)) {
        canvas.Brush.Color = WebColor(m_header.Columns()[info.Column].Color());
        Arborix::Painting::FillRect(canvas, info.CellBounds);
    }
    // Runs after the column colour and before the selection, so what a handler paints lies between
    // the two. The pen and brush are reset afterwards, as the handler may have changed them.
    DoBeforeCellPaint(canvas, node, info.Column, cpmPaint, info.CellBounds, info.ContentBounds);
    solidPenAndBrush(canvas);
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    const bool gridExtensions = TreeOptions.MiscOptions.Contains(toGridExtensions);
    const bool fullRowSelect = TreeOptions.SelectionOptions.Contains(toFullRowSelect);
    TArborixRect inner = info.ContentBounds;
    // Narrows the highlight to the text. For content 60 wide in 20..120 it covers 20..80 when
    // left-aligned, 60..120 when right-aligned and 40..100 when centred. Content wider than the
    // cell leaves the bounds as they are.
    if (!gridExtensions) {
        const int32_t width = inner.Right - inner.Left, content = info.ContentWidth;
        switch (info.Alignment) {
        case taLeftJustify:
            if (content < width)
                inner.Right = inner.Left + content;
            break;
        case taRightJustify:
            if (content < width)
                inner.Left = inner.Right - content;
            break;
        case taCenter:
            if (content < width) {
                inner.Left = (inner.Left + inner.Right - content) / 2;
                inner.Right = inner.Left + content;
            }
            break;
        }
    }
    // With full row selection every cell counts as part of the focused column, so each one draws
    // its share of the highlight.
    const bool inFocusedColumn = info.Column == FocusedColumn() || fullRowSelect;
    const bool focusedColours = ControlFocused() || paint.Contains(toPopupMode);
    if (inFocusedColumn && info.Options.Contains(ppSelection)) {
        const bool selected = node->NodeStates.Contains(vsSelected);
        bool draw = true;
        // The drop target's colours take precedence over the selection's. An unselected target is
        // highlighted only when the drop is on the node, not above or below it.
        if (node == DropTargetNode && (LastDropMode == dmOnNode || selected)) {
            canvas.Brush.Color = WebColor(Colors().Get(DropTargetColor));
            canvas.Pen.Color = WebColor(Colors().Get(DropTargetBorderColor));
        } else if (selected) {
            canvas.Brush.Color = WebColor(
                Colors().Get(focusedColours ? FocusedSelectionColor : UnfocusedSelectionColor));
            canvas.Pen.Color = WebColor(Colors().Get(
                focusedColours ? FocusedSelectionBorderColor : UnfocusedSelectionBorderColor));
        } else {
            draw = false;
        }
        if (draw) {
            // Replaces the narrowed text area with the whole cell. The focus rectangle further
            // down uses the same variable and so follows this choice.
            if (gridExtensions || fullRowSelect)
                inner = info.CellBounds;
            if (!isEmpty(inner)) {
                if (paint.Contains(toUseBlendedSelection)) {
                    // Only the alpha is changed; the colour stays the one chosen above. The
                    // blended form is a plain rectangle and does not use the border colour.
                    canvas.Brush.Color.A = SelectionBlendFactor;
                    Arborix::Painting::FillRect(canvas, inner);
                } else {
                    roundRect(canvas, inner, float(SelectionCurveRadius()) * 0.5f);
                }
            }
        }
    }
    // Full row selection does not spread the focus rectangle: it is drawn in the one cell where
    // both the focused node and the focused column match.
    if (inFocusedColumn && info.Options.Contains(ppFocusRect) && focusedColours &&
        node == FocusedNode() && info.Column == FocusedColumn())
        Arborix::Painting::FrameRect(canvas, gridExtensions ? info.CellBounds : inner,
                                     TGlimraWebColor::Create(0x80, 0x80, 0x80, 255), true);
}

// Called once per row and once for the area below, with the band relative to each. The clips of
// those calls do not overlap, so a blended fill is not applied twice to the same pixels.
void TCustomArborixTree::PaintRubberBand(TGlimraDrawingCanvas& canvas, const TArborixRect& rect) {
    if (DrawSelectionMode == smBlendedRectangle) {
        canvas.Brush.Color =
            WebColor(Colors().Get(SelectionRectangleBlendColor), SelectionBlendFactor);
        Arborix::Painting::FillRect(canvas, rect);
        Arborix::Painting::FrameRect(canvas, rect,
                                     WebColor(Colors().Get(SelectionRectangleBorderColor)), false);
    } else {
        Arborix::Painting::FrameRect(canvas, rect, TGlimraWebColor::Create(0x80, 0x80, 0x80, 255),
                                     true);
    }
}

// Decorations ---------------------------------------------------------------------------------

void TCustomArborixTree::PaintTreeLines(TNodePaintInfo& info, int32_t verticalAlignment,
                                        int32_t indentSize, const TLineImage& lineImage) {
    TGlimraDrawingCanvas& canvas = *info.Canvas;
    const bool rightToLeft = info.BidiMode != bdLeftToRight;
    const int32_t indent = int32_t(Indent);
    const PArborixNode node = info.Node;
    const bool showRoot = TreeOptions.PaintOptions.Contains(toShowRoot);
    const TLineImage* image = &lineImage;
    TLineImage bands;
    int32_t height = node->NodeHeight;
    // Bands belong to the grid, so they use its colour and are not drawn when grid lines are off
    // for this paint.
    if (LineMode() == lmBands) {
        if (!info.Options.Contains(ppGridLines))
            return;
        bands = Arborix::Decorations::BandLineImage(
            lineImage, node->NodeStates.Contains(vsExpanded) &&
                           !node->NodeStates.Contains(vsAllChildrenHidden));
        image = &bands;
        canvas.Font.Color = WebColor(Colors().Get(GridLineColor));
        // Leaves the last pixel row to the horizontal grid line.
        height -= 1;
    } else {
        canvas.Font.Color = WebColor(Colors().Get(TreeLineColor));
    }
    const int32_t anchorY = info.CellBounds.Top + verticalAlignment - 1;
    // Right-to-left cells start one indent inside the right edge and step to the left.
    int32_t x = rightToLeft ? info.CellBounds.Right - indent : info.CellBounds.Left;
    // The caller may ask for a single step with a fixed indent, and the band image has a size of
    // its own; the smaller number keeps the index in range.
    const int32_t count = std::min<int32_t>(indentSize, int32_t(image->size()));
    for (int32_t i = 0; i < count; ++i) {
        int32_t stepX = x;
        // The handler may move this step through stepX. The running x is kept apart, so later
        // steps stay where they were.
        DoBeforeDrawLineImage(node, i + (showRoot ? 0 : 1), stepX);
        Arborix::Decorations::DrawLineStep(canvas, (*image)[size_t(i)], stepX, indent,
                                           info.CellBounds.Top, height, anchorY, rightToLeft);
        x += rightToLeft ? -indent : indent;
    }
}

void TCustomArborixTree::FetchImageIndex(TNodePaintInfo& info, TArborixImageKind kind,
                                         TArborixImageSlotIndex slot,
                                         TArborixImageList* defaultList) {
    TNodeImageSlot& target = info.ImageSlots[slot];
    // An index of -1 is the answer if the handler sets nothing, which means no image.
    target.Index = -1;
    target.Ghosted = false;
    TArborixImageList* list = nullptr;
    DoGetImageIndex(info.Node, kind, info.Column, target.Ghosted, target.Index, list);
    // A list named by the handler replaces the default one for this image only. The result is null
    // if neither exists.
    target.List = list ? list : defaultList;
}

void TCustomArborixTree::PaintNodeImage(TNodePaintInfo& info, TArborixImageSlotIndex slot,
                                        bool withOverlay) {
    const PArborixNode node = info.Node;
    TNodeImageSlot& image = info.ImageSlots[slot];
    TNodeImageSlot& overlay = info.ImageSlots[imgOverlay];
    // The overlay slot is cleared for every image, so an overlay fetched for one cell is not drawn
    // in another.
    overlay.Index = -1;
    if (withOverlay)
        FetchImageIndex(info, ikOverlay, imgOverlay, Images);
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    TArborixImageEffect effect = ieNormal;
    // Disabled comes before blended, so a ghosted image in a disabled tree looks disabled. A
    // selected node's image is blended only when neither full row selection nor grid extensions
    // are on.
    if (node->NodeStates.Contains(vsDisabled) || !ControlEnabled())
        effect = ieDisabled;
    else if (paint.Contains(toUseBlendedImages) &&
             (ControlFocused() || paint.Contains(toGhostedIfUnfocused)) &&
             (image.Ghosted || (node->NodeStates.Contains(vsSelected) &&
                                !TreeOptions.SelectionOptions.Contains(toFullRowSelect) &&
                                !TreeOptions.MiscOptions.Contains(toGridExtensions))))
        effect = ieBlended;
    m_imageCache->DrawImage(*info.Canvas, image.List, image.Index, image.Left, image.Top, effect,
                            ImageSize(image.List));
    // The overlay uses the base image's corner and is drawn without an effect, even over a
    // disabled or blended image.
    if (overlay.Index >= 0)
        m_imageCache->DrawImage(*info.Canvas, overlay.List, overlay.Index, image.Left, image.Top,
                                ieNormal, ImageSize(overlay.List));
}

void TCustomArborixTree::PaintNodeDropMark(TGlimraDrawingCanvas& canvas, PArborixNode,
                                           const TArborixRect& rowRect) {
    // Only a drop above or below a node has a line; a drop on the node is shown by the cell's
    // highlight colour instead.
    if (LastDropMode != dmAbove && LastDropMode != dmBelow)
        return;
    m_renderer.DrawNodeDropMark(canvas, rowRect, LastDropMode == dmAbove,
                                WebColor(Colors().Get(DropMarkColor)));
}

// Header ---------------------------------------------------------------------------------------

THeaderPaintContext TCustomArborixTree::HeaderPaintContext(TGlimraDrawingCanvas& canvas) {
    // The context refers to the canvas, the header, its font and the image cache without owning
    // them, and its callbacks capture this. Use it only while painting and do not keep it.
    THeaderPaintContext context{canvas, m_header, m_renderer};
    context.Host = Host();
    context.TreeEnabled = ControlEnabled();
    context.DraggedColumn = m_header.Columns().DraggedColumn;
    context.CheckBoxSize = {CheckBoxSize(), CheckBoxSize()};
    context.CaptionColors = {Colors().Get(HeaderHotColor), m_header.Font.Color,
                             Font.Color == clDefault ? clWindowText : Font.Color};
    context.Font = &m_header.Font;
    context.Images = m_header.Images;
    context.ImageCache = m_headerImageCache.get();
    // Advanced drawing needs both handlers, one to say which elements it takes over and one to
    // draw them. With only one set, neither callback is installed.
    if (OnHeaderDrawQueryElements && OnAdvancedHeaderDraw) {
        context.QueryElements = [this](THeaderPaintInfo& info, THeaderPaintElements& elements) {
            OnHeaderDrawQueryElements(this, info, elements);
        };
        context.AdvancedDraw = [this](THeaderPaintInfo& info, THeaderPaintElements elements) {
            OnAdvancedHeaderDraw(this, info, elements);
        };
    }
    // Left unset when there is no handler.
    if (OnHeaderDraw)
        context.OwnerDraw = [this](TGlimraDrawingCanvas& headerCanvas, TArborixTreeColumn& column,
                                   const TArborixRect& rect, bool hover, bool pressed,
                                   TArborixDropMarkMode dropMark) {
            OnHeaderDraw(this, headerCanvas, column, rect, hover, pressed, dropMark);
        };
    return context;
}

void TCustomArborixTree::PaintHeaderToDevice(TGlimraDeviceContext* dc, const TArborixRect& r,
                                             int32_t hOffset) {
    if (isEmpty(r))
        return;
    const int32_t width = r.Right - r.Left, height = r.Bottom - r.Top;
    TGlimraDrawingCanvas* canvas =
        m_headerBitmap->BeginDrawScaled(dc, width, height, WebColor(m_header.Background), 1.0f);
    if (!canvas)
        return;
    ScopeExit endDraw([&] { m_headerBitmap->EndDraw(); });
    THeaderPaintContext context = HeaderPaintContext(*canvas);
    // Fixed columns wider than the header area are limited to its width.
    const int32_t fixed = std::min(m_header.Columns().FixedAreaWidth(), width);
    const int32_t rtlOffset = rightToLeftAlignment() ? RightToLeftShift(false) : 0;
    // Scrolling columns are painted from their scrolled position to the right of the fixed ones.
    // With fixed 100, width 400 and an offset of -50, positions 150..450 go to x 100.
    Arborix::HeaderPainting::PaintHeaderPart(context, {fixed - hOffset, 0, width - hOffset, height},
                                             {fixed, 0}, rtlOffset);
    // The fixed columns take no part in scrolling, so their range starts at 0 whatever the offset
    // is.
    if (fixed > 0)
        Arborix::HeaderPainting::PaintHeaderPart(context, {0, 0, fixed, height}, {0, 0},
                                                 rtlOffset);
    m_headerBitmap->EndDraw();
    m_headerBitmap->Blit(dc, r.Left, r.Top, width, height, true);
}

// Font ----------------------------------------------------------------------------------------

void TCustomArborixTree::ChangeScale(int32_t m, int32_t d) {
    if (d <= 0 || m <= 0 || !TreeOptions.AutoOptions.Contains(toAutoChangeScale))
        return;
    // The product is formed in 64 bits and the result kept within 1..0xFFFF, so no ratio can bring
    // the height to 0. A height of 20 with 3 / 2 becomes 30. Fractions are cut off, not rounded.
    SetDefaultNodeHeight(
        uint32_t(std::clamp<int64_t>(int64_t(DefaultNodeHeight()) * m / d, 1, 0xFFFF)));
    m_header.ChangeScale(m, d);
}

void TCustomArborixTree::AdaptToResolution(int32_t oldPpi, int32_t newPpi) {
    // Proportions beyond 1/16..16 are no pixel density change (nor zero).
    if (oldPpi <= 0 || newPpi <= 0)
        return;
    const double proportion = double(newPpi) / oldPpi;
    if (proportion < 1.0 / 16 || proportion > 16)
        return;
    // The cached check box size belongs to the old resolution.
    m_checkBoxSize = 0;
    // A value at its default (at the old resolution) takes the default at the new one.
    const auto adapt = [oldPpi, newPpi](int64_t value, int32_t default96) {
        return AdaptedLength(value, default96, oldPpi, newPpi);
    };
    // Kept before anything is resized, because the callback below compares every node with the old
    // default.
    const uint32_t oldDefaultHeight = DefaultNodeHeight();
    const uint32_t defaultHeight = uint32_t(adapt(oldDefaultHeight, 25));
    // Holds back repaints while heights and lengths are only partly converted. Both the normal and
    // the failing path must call EndUpdate, or the tree would stay locked.
    BeginUpdate();
    try {
        ResizeAllNodes(
            [&](uint32_t height) {
                // Nodes at the old default take exactly the new default, so they stay equal to
                // nodes created later. Others are scaled and rounded: from 96 to 144 a height of
                // 40 becomes 60, within 1..0xFFFF.
                return height == oldDefaultHeight
                           ? defaultHeight
                           : uint32_t(std::clamp<int64_t>(std::llround(height * proportion), 1,
                                                          0xFFFF));
            },
            defaultHeight);
        Indent = uint32_t(adapt(Indent, 18));
        DragHeight = int32_t(adapt(DragHeight, 350));
        Margin = uint32_t(adapt(Margin, 4));
        TextMargin = uint32_t(adapt(TextMargin, 4));
        m_selectionCurveRadius = uint32_t(adapt(m_selectionCurveRadius, 0));
        DragWidth = int32_t(adapt(DragWidth, 200));
        m_header.AdaptToResolution(oldPpi, newPpi);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Follows EndUpdate, so the scroll bars are computed from the final heights.
    if (HandleAllocated()) {
        UpdateScrollBars(true);
        Invalidate();
    }
}

void TCustomArborixTree::FontChanged() {
    // While loading, the height is not adjusted and nothing is repainted, but the header is still
    // told about the new font.
    if (!Loading()) {
        if (TreeOptions.AutoOptions.Contains(toAutoChangeScale) && HandleAllocated()) {
            TGlimraDrawingCanvas& measuring = MeasuringCanvas();
            Arborix::Painting::AssignFont(measuring, Font, Host());
            const uint32_t textHeight =
                uint32_t(std::ceil(measuring.MeasureText("Tg", 0, {}).Height));
            // The default height only grows to fit the text and is never reduced for a smaller
            // font. A measured 15.2 is rounded up to 16, so no part of the line is cut off.
            if (DefaultNodeHeight() < textHeight)
                SetDefaultNodeHeight(textHeight);
        }
        if (HandleAllocated())
            Invalidate();
    }
    m_header.ParentFontChanged();
}

// Invalidation --------------------------------------------------------------------------------

bool TCustomArborixTree::mayInvalidate() {
    return UpdateCount() == 0 && HandleAllocated();
}

void TCustomArborixTree::InvalidateNode(PArborixNode node) {
    InvalidateRow(node);
}

void TCustomArborixTree::InvalidateRow(PArborixNode node) {
    if (!mayInvalidate())
        return;
    // The rectangle is empty when the node has nothing to show, and then no repaint is requested.
    const TArborixRect r = NodeDisplayRect(node, NoColumn, false);
    if (!isEmpty(r))
        Host()->InvalidateRect(&r);
}

void TCustomArborixTree::InvalidateColumnStrip(TColumnIndex column) {
    TArborixTreeColumns& columns = m_header.Columns();
    if (!mayInvalidate() || !columns.ValidColumnIndex(column))
        return;
    const int32_t header = m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
    const TArborixTreeColumn& c = columns[column];
    // Fixed and scrolling columns map to the window differently, so the shift must match the kind
    // of column.
    const int32_t shift = clientToTreeX(c.Fixed());
    // Cut to the client area: offset 200, width 100 and shift 250 give -50..50, which becomes
    // 0..50. A column scrolled out completely gives an empty rectangle and is skipped.
    const TArborixRect r{std::max(0, c.LeftOffset() - shift), header,
                         std::min(ClientWidth(), c.LeftOffset() + c.Width() - shift),
                         header + ClientHeight()};
    if (!isEmpty(r))
        Host()->InvalidateRect(&r);
}

void TCustomArborixTree::InvalidateToBottom(PArborixNode node) {
    if (!mayInvalidate())
        return;
    // No node, or the hidden root, stands for the whole tree.
    if (!node || node == RootNode()) {
        Invalidate();
        return;
    }
    if (!node->NodeStates.Contains(vsInitialized) || !IsEffectivelyVisible(node))
        return;
    const int32_t header = m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
    TArborixRect r = NodeDisplayRect(node, NoColumn, false);
    if (isEmpty(r) || r.Top < header || r.Top >= header + ClientHeight())
        return;
    // With children above their parent, the changed area also reaches upwards. The sum is formed
    // in 64 bits and limited, since a large subtree can be taller than int32 allows.
    if (TreeOptions.PaintOptions.Contains(toChildrenAbove) && node->NodeStates.Contains(vsExpanded))
        r.Top = int32_t(std::max<int64_t>(INT32_MIN, int64_t(r.Top) - node->NodeHeight -
                                                         int64_t(node->SubtreeHeight)));
    r.Left = 0;
    r.Right = ClientWidth();
    r.Bottom = header + ClientHeight();
    Host()->InvalidateRect(&r);
}

// Does the same as InvalidateRow and then has the window updated at once, so the row appears
// without waiting for the next paint message. Inside an update block it does nothing.
void TCustomArborixTree::RepaintNodeNow(PArborixNode node) {
    if (!mayInvalidate())
        return;
    const TArborixRect r = NodeDisplayRect(node, NoColumn, false);
    if (isEmpty(r))
        return;
    Host()->InvalidateRect(&r);
    Host()->UpdateWindow();
}
