// Node geometry and hit testing.

#include "Arborix.Decorations.h"
#include "Arborix.Tree.h"

#include <algorithm>
#include <cmath>

namespace {
// Coordinate sums are formed in 64 bits and saturate here, so a row far down a very tall tree
// lands on INT32_MAX instead of wrapping to a negative position.
int32_t clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

TAlignment mirrored(TAlignment alignment) {
    if (alignment == taCenter)
        return alignment;
    return alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}
} // namespace

// Gives the row's top in tree coordinates, before the vertical offset and the header band are
// added. The walk starts at a cached node when the position cache yields one, otherwise at the
// first visible node with 0. With no cache and rows of 18, 18 and 30 above the node, the result is
// 66.
int32_t TCustomArborixTree::nodeTop(PArborixNode node) {
    uint32_t cached = 0;
    PArborixNode run = nullptr;
    if (TreeStates().Contains(tsUseCache))
        run = LookUpPositionCache(node, cached);
    if (!run) {
        run = GetFirstVisibleQuiet(nullptr, true, false);
        cached = 0;
    }
    int64_t top = cached;
    // A node that is not met on the walk ends up with the bottom of the last row walked, which is
    // why NodeDisplayRect checks visibility before it asks for a top.
    for (; run && run != node; run = GetNextVisibleQuiet(run, true))
        top += run->NodeHeight;
    return clamp32(top);
}

// With Indent 18 and toShowRoot set, a node at level 2 is indented by (2 + 1) * 18 = 54. With
// toFixedIndent it is 18 whatever the level.
int32_t TCustomArborixTree::mainIndentation(PArborixNode node) const {
    const TArborixPaintOptions paint = TreeOptions.PaintOptions;
    const int32_t steps =
        paint.Contains(toFixedIndent)
            ? 1
            : int32_t(LevelOf(node)) + (paint.Contains(toShowRoot) ? 1 : 0);
    return steps * int32_t(Indent);
}

// Room an icon takes in the cell, including a gap of 2 pixels after it. An absent icon gives 0, so
// what follows moves up against what came before. Without a default list of the kind, the image
// lookup is not made at all.
int32_t TCustomArborixTree::imageExtent(PArborixNode node, TArborixImageKind kind,
                                        TColumnIndex column) {
    TArborixImageList* defaultList = kind == ikState ? StateImages : Images;
    if (!defaultList)
        return 0;
    bool ghosted = false;
    // Starting at -1 makes a lookup that leaves the index alone count as no image.
    int32_t index = -1;
    TArborixImageList* list = defaultList;
    DoGetImageIndex(node, kind, column, ghosted, index, list);
    return index >= 0 && list ? ImageSize(list).Width + 2 : 0;
}

// The result is in client coordinates with the header band included. Null, the root node and nodes
// that are not shown give an empty rectangle. With textOnly the cell is narrowed to its content,
// and unclipped lets that content reach beyond the cell.
TArborixRect TCustomArborixTree::NodeDisplayRect(PArborixNode node, TColumnIndex column,
                                                 bool textOnly, bool unclipped,
                                                 bool applyCellContentMargin) {
    if (!node || node == RootNode())
        return {};
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    if (!IsEffectivelyVisible(node) || !FullyShown(node))
        return {};
    TArborixTreeColumns& columns = m_header.Columns();
    const bool useColumns = columns.ValidColumnIndex(column);
    const int32_t top = nodeTop(node);
    TArborixRect r{0, top, std::max(ClientWidth(), m_horzRange),
                   clamp32(int64_t(top) + node->NodeHeight)};
    if (useColumns) {
        const TArborixTreeColumn& c = columns[column];
        // HitTest adds the same value to get from client to tree coordinates, so it is subtracted
        // here. It depends on whether the column is fixed.
        const int32_t shift = clientToTreeX(c.Fixed());
        r.Left = c.LeftOffset() - shift;
        // The right edge stays one pixel short of the next column: offset 100, width 80 and shift
        // 0 give 100 to 179.
        r.Right = c.LeftOffset() + c.Width() - shift - 1;
    } else {
        r.Left -= clientToTreeX(false);
        r.Right -= clientToTreeX(false);
    }
    r.Top += m_offsetY;
    r.Bottom += m_offsetY;

    if (textOnly) {
        const bool mainCell = column == NoColumn || column == m_header.MainColumn();
        bool rightToLeft = BiDiMode != bdLeftToRight;
        TAlignment alignment = Alignment();
        if (useColumns) {
            rightToLeft = columns[column].BiDiMode != bdLeftToRight;
            alignment = columns[column].Alignment;
        }
        // Without a valid column the main column supplies the icons and the content width.
        const TColumnIndex imageColumn = useColumns ? column : m_header.MainColumn();
        int32_t start = int32_t(Margin);
        if (mainCell) {
            start += mainIndentation(node);
            if (TreeOptions.MiscOptions.Contains(toCheckSupport) && node->CheckType != ctNone)
                start += CheckBoxSize() + 2;
        }
        start += imageExtent(node, ikState, imageColumn);
        start += imageExtent(node, ikNormal, imageColumn);
        const TArborixRect cell = r;
        if (rightToLeft) {
            // The indentation, check box and icons start at the right edge in a right-to-left
            // cell, so they are taken off there and the alignment is mirrored to match.
            r.Right -= start;
            alignment = mirrored(alignment);
        } else {
            r.Left += start;
        }
        TGlimraDrawingCanvas& canvas = MeasuringCanvas();
        const int32_t width = GetCellContentWidth(node, imageColumn, canvas);
        if (applyCellContentMargin)
            DoBeforeCellPaint(canvas, node, imageColumn, cpmGetContentMargin, cell, r);
        const int32_t room = r.Right - r.Left;
        // Clipped content that does not fit keeps the whole remaining room. With room 60 and width
        // 90 the clipped result is 60 wide, and the unclipped one is 90 wide.
        if (unclipped || width < room) {
            // Overlong right-to-left text is pinned to the right edge, so that the start of the
            // text stays in the cell and the overflow runs out to the left.
            if (unclipped && rightToLeft && width > room)
                alignment = taRightJustify;
            switch (alignment) {
            case taLeftJustify:
                r.Right = r.Left + width;
                break;
            case taRightJustify:
                r.Left = r.Right - width;
                break;
            case taCenter:
                r.Left += (room - width) / 2;
                r.Right = r.Left + width;
                break;
            }
        }
        const int32_t lineHeight = unclipped ? int32_t(std::lround(canvas.TextHeight())) : 0;
        if (lineHeight > 0) {
            // The text's line, centred in the row; measuring left the cell's font on the canvas.
            r.Top += ((r.Bottom - r.Top) - lineHeight) / 2;
            r.Bottom = r.Top + lineHeight;
        }
    }
    const int32_t header = m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
    // Row positions count from below the header band, so its height is added last.
    r.Top += header;
    r.Bottom += header;
    return r;
}

// With relative set, the point is in client coordinates and is translated first; otherwise it is
// taken as tree coordinates. Each early return leaves hitInfo holding what was settled up to then.
void TCustomArborixTree::HitTest(TArborixPoint p, bool relative, THitInfo& hitInfo) {
    hitInfo = {};
    const int32_t header = m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
    // The height is extended by the header because a relative p.Y counts from the top of the band.
    const int64_t clientHeight = int64_t(ClientHeight()) + header;
    if (p.X < 0)
        hitInfo.Positions.Include(hiToLeft);
    else if (p.X > std::max(ClientWidth(), m_horzRange))
        hitInfo.Positions.Include(hiToRight);
    if (relative && header > 0 && p.Y >= 0 && p.Y < header)
        hitInfo.Positions.Include(hiAbove);
    else if (p.Y > std::max<int64_t>(clientHeight, m_vertRange))
        hitInfo.Positions.Include(hiBelow);
    if (relative) {
        // Decided on the client X before p.X is overwritten, because the fixed area is measured in
        // client coordinates.
        const bool fixed = p.X < m_header.Columns().FixedAreaWidth();
        p.X = clamp32(int64_t(p.X) + clientToTreeX(fixed));
        p.Y = clamp32(int64_t(p.Y) - header - m_offsetY);
    }
    hitInfo.Point = p;
    // A point outside still gets its translated Point, while Node and Column keep their initial
    // values.
    if (!hitInfo.Positions.Empty())
        return;
    int32_t rowTop = 0;
    const PArborixNode node = NodeAtPosition(p.X, p.Y, false, rowTop);
    if (!node) {
        hitInfo.Positions.Include(hiNowhere);
        return;
    }
    if (!node->NodeStates.Contains(vsInitialized))
        InitializeNode(node);
    hitInfo.Node = node;

    TArborixTreeColumns& columns = m_header.Columns();
    TColumnIndex column = NoColumn;
    int32_t left = 0;
    int32_t right = std::max(ClientWidth(), m_horzRange);
    if (columns.Count() > 0) {
        // The header row's own height puts the point below any group caption band.
        column = columns.ColumnAtPointWithEdges({p.X, m_header.Height()}, left, right, false);
        // The row was hit but no column was, so Node stays set together with hiNowhere. Callers
        // must look at both.
        if (column == InvalidColumn) {
            hitInfo.Column = InvalidColumn;
            hitInfo.Positions.Include(hiNowhere);
            return;
        }
        // An empty cell belongs to the nearest filled column before it. With widths 100, 60 and 40
        // and the last two cells empty, a hit in the third walks left from 160 to 0, and right
        // then grows from 100 to 200.
        if (TreeOptions.AutoOptions.Contains(toAutoSpanColumns)) {
            while (IsCellEmpty(node, column)) {
                const TColumnIndex previous = columns.GetPreviousVisibleColumn(column);
                if (previous < 0)
                    break;
                column = previous;
                left -= columns[previous].Width();
            }
            right = left + columns[column].Width();
            for (TColumnIndex next = columns.GetNextVisibleColumn(column);
                 next >= 0 && IsCellEmpty(node, next); next = columns.GetNextVisibleColumn(next))
                right += columns[next].Width();
        }
    }
    hitInfo.Column = column;
    const int32_t x = p.X - left;
    hitInfo.Positions = {hiOnItem};
    if (TreeOptions.MiscOptions.Contains(toNodeHeightResize)) {
        // For a row at 100 with height 20, y 100 and 101 hit the upper splitter and 117 to 119 the
        // lower one. These marks are added beside the part of the cell found below.
        if (p.Y - rowTop <= 1)
            hitInfo.Positions.Include(hiUpperSplitter);
        if (int64_t(rowTop) + node->NodeHeight - p.Y <= 3)
            hitInfo.Positions.Include(hiLowerSplitter);
    }
    bool rightToLeft = BiDiMode != bdLeftToRight;
    TAlignment alignment = Alignment();
    if (columns.ValidColumnIndex(column)) {
        rightToLeft = columns[column].BiDiMode != bdLeftToRight;
        alignment = columns[column].Alignment;
    }
    ClassifyHitInCell(node, column, x, right - left, rightToLeft, alignment, hitInfo);
}

// Walks the cell from its leading edge through indentation, check box, state icon, normal icon and
// content, and stops at the part holding x. The widths must add up as in NodeDisplayRect, or
// clicks and drawn text drift apart.
void TCustomArborixTree::ClassifyHitInCell(PArborixNode node, TColumnIndex column, int32_t x,
                                           int32_t cellWidth, bool rightToLeft,
                                           TAlignment alignment, THitInfo& hitInfo) {
    if (rightToLeft) {
        // Distances run from the cell's right edge, where the reading direction starts.
        x = cellWidth - 1 - x;
    }
    const bool mainCell = column == m_header.MainColumn();
    const int32_t indent = int32_t(Indent);
    const int32_t indentation = mainCell ? mainIndentation(node) : 0;
    THitPositions& positions = hitInfo.Positions;
    if (mainCell && x < indentation + int32_t(Margin)) {
        if (TreeOptions.PaintOptions.Contains(toShowButtons) &&
            node->NodeStates.Contains(vsHasChildren)) {
            // With indentation 36, Indent 18 and a button of 9, x 18 to 35 is the button zone and
            // 27 to 35 is also the exact button.
            if (x >= indentation - indent && x < indentation)
                positions.Include(hiOnItemButton);
            const int32_t button = Arborix::Decorations::ExpandButtonSize(*this);
            if (x >= indentation - button && x < indentation)
                positions.Include(hiOnItemButtonExact);
        }
        if (!positions.Contains(hiOnItemButton) && !positions.Contains(hiOnItemButtonExact))
            positions.Include(hiOnItemIndent);
        return;
    }
    int32_t edge = indentation + int32_t(Margin);
    const bool hasCheck = node->CheckType != ctNone;
    if (mainCell && TreeOptions.MiscOptions.Contains(toCheckSupport) && hasCheck)
        edge += CheckBoxSize() + 2;
    if (mainCell && x < edge) {
        if (hasCheck)
            positions.Include(hiOnItemCheckbox);
        return;
    }
    const int32_t state = imageExtent(node, ikState, column);
    if (state > 0) {
        edge += state;
        if (x < edge) {
            positions.Include(hiOnStateIcon);
            return;
        }
    }
    const int32_t normal = imageExtent(node, ikNormal, column);
    if (normal > 0) {
        edge += normal;
        if (x < edge) {
            positions.Include(hiOnNormalIcon);
            return;
        }
    }
    // Content wider than the room left covers the rest of the cell, whatever the alignment.
    const int32_t width = GetCellContentWidth(node, column, MeasuringCanvas());
    if (cellWidth - edge < width) {
        positions.Include(hiOnItemLabel);
        return;
    }
    // Since x is already mirrored for right-to-left cells, the alignment is used as it stands,
    // where NodeDisplayRect mirrors the alignment instead.
    switch (alignment) {
    case taRightJustify:
        positions.Include(x < cellWidth - width ? hiOnItemLeft : hiOnItemLabel);
        break;
    case taCenter: {
        // Centres in the room after the icons: cell width 200, edge 40 and content 60 give a start
        // of 90, so the label covers 90 to 149.
        const int32_t start = (cellWidth + edge - width) / 2;
        positions.Include(x < start            ? hiOnItemLeft
                          : x < start + width ? hiOnItemLabel
                                              : hiOnItemRight);
        break;
    }
    case taLeftJustify:
        positions.Include(x < edge + width ? hiOnItemLabel : hiOnItemRight);
        break;
    }
}
