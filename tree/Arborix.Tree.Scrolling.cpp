// Scroll offsets and ranges, the scroll bars, the wheel, scrolling into view and auto-scroll.

#include "Arborix.Tree.h"

#include <algorithm>

namespace {
// Bar indexes handed to NotifyShowScrollBar by showBar.
constexpr int32_t HorzBar = 0;
constexpr int32_t VertBar = 1;

// The automatic styles count the same as the fixed ones here; whether a bar really shows is
// settled later by comparing range and client size.
bool horzBarWanted(TScrollStyle style) {
    return style == ssHorizontal || style == ssBoth || style == ssAutoHorizontal ||
           style == ssAutoBoth;
}

bool vertBarWanted(TScrollStyle style) {
    return style == ssVertical || style == ssBoth || style == ssAutoVertical ||
           style == ssAutoBoth;
}

// Offset sums are formed in 64 bits and narrowed here, so a very tall tree or a huge step ends at
// the 32-bit limit instead of wrapping round to the other sign.
int32_t clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
} // namespace

// Height taken from the top of the window by the header, 0 when it is hidden. Row rectangles and
// mouse points have it subtracted before they are compared with ClientHeight, which leaves the
// band out as well.
int32_t TCustomArborixTree::headerBandHeight() const {
    return m_header.Options().Contains(hoVisible) ? m_header.Height() : 0;
}

// Offsets are zero or negative, so a tree scrolled 50 pixels to the left (m_offsetX is -50) gives
// 50. With fixed set the scroll offset is left out, since fixed columns stay put and just the
// right-to-left shift applies to them.
int32_t TCustomArborixTree::clientToTreeX(bool fixed) const {
    // A right-to-left tree narrower than its window is drawn against the right edge.
    const int32_t rtlShift = rightToLeftAlignment() && m_header.Columns().Count() > 0
                                 ? RightToLeftShift(false)
                                 : 0;
    return fixed ? -rtlShift : clamp32(-int64_t(m_offsetX) - rtlShift);
}

int32_t TCustomArborixTree::RightToLeftOffset() const {
    return rightToLeftAlignment() ? RightToLeftShift(false) : 0;
}

// Window position just below the last row, measured from under the header. The root's own height
// is part of its SubtreeHeight but is not a row, so it comes off: 1020 in total, 20 for the root
// and an offset of -300 give 700.
int32_t TCustomArborixTree::ContentBottom() const {
    const PArborixNode root = RootNode();
    return clamp32(int64_t(root->SubtreeHeight) - root->NodeHeight + m_offsetY);
}

// Does nothing inside an update block; the bars would be worked out from heights that are still
// changing.
void TCustomArborixTree::RefreshScrollBarsAndView() {
    if (UpdateCount() == 0 && HandleAllocated())
        RefreshScrollBars(true);
}

// The header band shortens ClientHeight, so a change to it alters how far the rows can scroll, and
// the vertical bar is worked out again.
void TCustomArborixTree::RefreshHeaderRect() {
    if (HandleAllocated())
        RefreshVertBar(true);
}

// Turns the stored offset into a bar position counted from the left edge. Left to right, -120
// becomes 120. Right to left, offset 0 means the right end: range 1000 and client width 300 give
// 700, and an offset of -700 gives 0.
int32_t TCustomArborixTree::EffectiveHorzOffset() const {
    if (rightToLeftAlignment())
        return m_horzRange + m_offsetX - ClientWidth();
    return -m_offsetX;
}

// Without columns the content width equals the client width, so this range gives the horizontal
// bar nothing to scroll.
void TCustomArborixTree::ComputeHorzRange() {
    m_horzRange = HorizontalContentWidth();
}

// Total height of the rows plus the free space at the bottom, less the root's own height. A
// subtree height of 1020, a root of 20 and a bottom space of 30 give 1030. The lower limit of one
// default node height applies before the subtraction.
void TCustomArborixTree::ComputeVertRange() {
    const PArborixNode root = RootNode();
    const int64_t total = std::max<int64_t>(root->SubtreeHeight, DefaultNodeHeight());
    m_vertRange = clamp32(total + BottomSpace() - root->NodeHeight);
}

// Central place for moving the content: it limits the offsets, scrolls the window's pixels,
// refreshes the bars as the options ask, updates the hot node and notifies. Returns false when the
// limited offsets equal the current ones, in which case nothing is painted or notified. The ranges
// must be up to date, as the limits come from them.
bool TCustomArborixTree::SetScrollOffsets(int32_t x, int32_t y, TScrollUpdateOptions options,
                                          const TArborixRect* clip) {
    const int32_t clientWidth = ClientWidth();
    const int32_t clientHeight = ClientHeight();
    // An offset lies between client size minus range and 0. With client width 300 and range 1000
    // the limits are -700 and 0, so -900 becomes -700. If the content is narrower than the window
    // the lower limit turns positive, and the outer min brings the result back to 0.
    x = std::min(0, std::max(x, clientWidth - m_horzRange));
    y = std::min(0, std::max(y, clientHeight - m_vertRange));
    // From here dx is the distance the pixels move, which runs against the offset in a
    // right-to-left tree. The stored offset keeps its own sign.
    int32_t dx = x - m_offsetX;
    if (rightToLeftAlignment())
        dx = -dx;
    const int32_t dy = y - m_offsetY;
    if (dx == 0 && dy == 0)
        return false;
    // Stored before anything is painted or refreshed, because the bar refresh and the hot node
    // lookup below work from the new offsets.
    m_offsetX = x;
    m_offsetY = y;
    if (TreeStates().Contains(tsHint))
        CancelHint();
    if (TreeStates().Contains(tsHint))
        ChangeTreeStates({}, {tsHint});
    if (UpdateCount() == 0 && HandleAllocated()) {
        const int32_t header = headerBandHeight();
        // Moving the pixels already on screen leaves just the uncovered strip to paint. It is
        // skipped while a node is toggling.
        if (options.Contains(soScrollWindow) && !TreeStates().Contains(tsToggling)) {
            const int32_t fixed = m_header.Columns().FixedAreaWidth();
            if (dx != 0 && fixed > 0) {
                // Fixed columns only follow the vertical move.
                const TArborixRect moving{fixed, header, clientWidth, header + clientHeight};
                Host()->ScrollClient(dx, dy, &moving);
                if (dy != 0) {
                    // The strip under the fixed columns, cut to the client width in case those
                    // columns are wider than the window.
                    const TArborixRect still{0, header, std::min(fixed, clientWidth),
                                             header + clientHeight};
                    Host()->ScrollClient(0, dy, &still);
                }
            } else {
                // The clip is given without the header band, so it is moved down by the band's
                // height to become a window rectangle.
                TArborixRect area = clip ? *clip : TArborixRect{0, 0, clientWidth, clientHeight};
                area.Top += header;
                area.Bottom += header;
                Host()->ScrollClient(dx, dy, &area);
            }
        }
        if (options.Contains(soUpdateBars)) {
            const bool repaint = options.Contains(soRepaintBars);
            if (dx != 0) {
                if (options.Contains(soRepaintHeader) && header > 0)
                    InvalidateHeaderArea({0, 0, clientWidth, header});
                // During a resize WindowResized refreshes both bars itself, so they are left alone
                // here.
                if (!TreeStates().Contains(tsSizing) &&
                    horzBarWanted(m_scrollBarOptions.ScrollBars()))
                    RefreshHorzBar(repaint);
            }
            // While the user drags the thumb the vertical bar is not rewritten under the mouse;
            // the scEndScroll branch of ScrollBarAction catches up afterwards.
            if (dy != 0 && !TreeStates().Contains(tsSizing) &&
                !TreeStates().Contains(tsThumbTracking)) {
                RefreshVertBar(repaint);
                if (m_header.Columns().Count() == 0 && !RubberBandActive())
                    RefreshHorzBar(repaint);
            }
        }
    }
    // The rows moved under a resting mouse.
    if (!TreeStates().Contains(tsWheelScrolling) && HandleAllocated()) {
        const TArborixPoint cursor = Host()->CursorPos();
        const TArborixRect client = Host()->ClientRect();
        if (cursor.X >= client.Left && cursor.X < client.Right && cursor.Y >= client.Top &&
            cursor.Y < client.Bottom)
            TrackHotNode(cursor.X, cursor.Y);
    }
    // Sent even when no window exists or an update block is open, so listeners hear of every
    // change of offset made here.
    NotifyScroll(dx, dy);
    return true;
}

// Remembers what was last reported for each bar, so that refreshing a bar whose visibility has not
// changed sends no further notice.
void TCustomArborixTree::showBar(bool horizontal, bool show) {
    TBarShown& known = horizontal ? m_horzBarShown : m_vertBarShown;
    const TBarShown wanted = show ? TBarShown::Shown : TBarShown::Hidden;
    if (known == wanted)
        return;
    known = wanted;
    NotifyShowScrollBar(horizontal ? HorzBar : VertBar, show);
}

// The host gets the new state first, so whoever is told about the visibility finds the bar already
// changed.
void TCustomArborixTree::setBar(bool horizontal, const TArborixTreeHost::TScrollBarState& state) {
    Host()->SetScrollBar(horizontal, state);
    showBar(horizontal, state.Visible);
}

// Vertical first: showing or hiding that bar can change the client width which the horizontal
// calculation reads.
void TCustomArborixTree::RefreshScrollBars(bool doRepaint) {
    RefreshVertBar(doRepaint);
    RefreshHorzBar(doRepaint);
}

// Brings range, bar and offset into line. The range is computed before the early return, so that
// it stays current inside an update block even though the bar itself waits.
void TCustomArborixTree::RefreshVertBar(bool doRepaint) {
    ComputeVertRange();
    if (TreeStates().Contains(tsUpdating) || UpdateCount() > 0 || !HandleAllocated())
        return;
    TArborixTreeHost::TScrollBarState state;
    // With a style that excludes this bar the method ends here, and the offset keeps its value.
    if (!vertBarWanted(m_scrollBarOptions.ScrollBars())) {
        setBar(false, state);
        return;
    }
    const int32_t clientHeight = ClientHeight();
    const bool canScroll = clientHeight < m_vertRange;
    int32_t position = 0;
    // A bar that is merely kept visible over short content is shown disabled: its page covers the
    // whole range and its position is 0.
    if (canScroll || m_scrollBarOptions.AlwaysVisible()) {
        state.Max = m_vertRange;
        state.Page = std::max(0, clientHeight);
        // The bar keeps its position inside 0 .. range - page.
        position = std::clamp(-m_offsetY, 0, std::max(0, m_vertRange - state.Page));
        state.Position = position;
        state.Visible = true;
        state.Enabled = canScroll;
    }
    setBar(false, state);
    // The content may have shrunk beneath the old offset. With offset -500, range 600 and client
    // height 300 the position is limited to 300, so the offset becomes -300 and listeners get a
    // move of 200. Nothing was scrolled on screen, hence the full repaint.
    if (-position != m_offsetY) {
        const int32_t dy = -position - m_offsetY;
        m_offsetY = -position;
        NotifyScroll(0, dy);
        if (doRepaint)
            Invalidate();
    }
}

// Horizontal counterpart of RefreshVertBar. The extra work is converting between the offset and
// the bar position, which differ by more than a sign in a right-to-left tree.
void TCustomArborixTree::RefreshHorzBar(bool doRepaint) {
    ComputeHorzRange();
    if (TreeStates().Contains(tsUpdating) || UpdateCount() > 0 || !HandleAllocated())
        return;
    TArborixTreeHost::TScrollBarState state;
    if (!horzBarWanted(m_scrollBarOptions.ScrollBars())) {
        setBar(true, state);
        return;
    }
    const int32_t clientWidth = ClientWidth();
    const bool canScroll = clientWidth < m_horzRange;
    int32_t position = 0;
    if (canScroll || m_scrollBarOptions.AlwaysVisible()) {
        state.Max = m_horzRange;
        state.Page = std::max(0, clientWidth);
        // Limited to 0 up to range minus page, as for the vertical bar.
        position = std::clamp(EffectiveHorzOffset(), 0, std::max(0, m_horzRange - state.Page));
        state.Position = position;
        state.Visible = true;
        state.Enabled = canScroll;
    }
    setBar(true, state);
    // Inverse of EffectiveHorzOffset. Right to left with client width 300, range 1000 and position
    // 700 this gives 0 again, so an offset that was already valid passes through unchanged and
    // causes no notice.
    int32_t offset = -position;
    if (rightToLeftAlignment())
        offset = canScroll ? clientWidth + position - m_horzRange : 0;
    if (offset != m_offsetX) {
        const int32_t dx = offset - m_offsetX;
        m_offsetX = offset;
        // Listeners get the pixel direction, with the same change of sign as in SetScrollOffsets.
        NotifyScroll(rightToLeftAlignment() ? -dx : dx, 0);
        if (doRepaint)
            Invalidate();
    }
}

// Translates scroll bar commands into offsets. Moving up or left raises the offset towards 0,
// moving down or right lowers it, which is why the line and page steps for going back are added.
void TCustomArborixTree::ScrollBarAction(bool horizontal, TScrollCode code,
                                         int32_t trackPosition) {
    if (!HandleAllocated())
        return;
    if (!horizontal) {
        const int32_t step = m_scrollBarOptions.VerticalIncrement;
        const int32_t page = ClientHeight();
        switch (code) {
        case scLineUp:
            SetVertOffset(clamp32(int64_t(m_offsetY) + step));
            break;
        case scLineDown:
            SetVertOffset(clamp32(int64_t(m_offsetY) - step));
            break;
        case scPageUp:
            SetVertOffset(clamp32(int64_t(m_offsetY) + page));
            break;
        case scPageDown:
            SetVertOffset(clamp32(int64_t(m_offsetY) - page));
            break;
        case scPosition:
        case scTrack:
            // Marks the thumb drag, so SetScrollOffsets does not rewrite the vertical bar until
            // scEndScroll clears the state.
            ChangeTreeStates({tsThumbTracking}, {});
            SetVertOffset(-trackPosition);
            break;
        case scTop:
            SetVertOffset(0);
            break;
        case scBottom:
            // Asks for more than the largest possible scroll distance, leaving the exact end to
            // the limits in force.
            SetVertOffset(-clamp32(RootNode()->SubtreeHeight));
            break;
        case scEndScroll:
            // The state goes first, then the bars are brought up to date with the offset reached
            // by the drag.
            ChangeTreeStates({}, {tsThumbTracking});
            RefreshScrollBars(true);
            Host()->RedrawFrame();
            break;
        }
        return;
    }
    // Fixed columns do not move, so a horizontal page is just the width beside them: 400 wide with
    // 100 fixed scrolls by 300.
    const int32_t fixed = m_header.Columns().FixedAreaWidth();
    int32_t step = 0;
    switch (code) {
    case scLineUp:
        step = m_scrollBarOptions.HorizontalIncrement;
        break;
    case scLineDown:
        step = -m_scrollBarOptions.HorizontalIncrement;
        break;
    case scPageUp:
        step = ClientWidth() - fixed;
        break;
    case scPageDown:
        step = -(ClientWidth() - fixed);
        break;
    case scPosition:
    case scTrack: {
        ChangeTreeStates({tsThumbTracking}, {});
        // The same conversion as in RefreshHorzBar: the track position counts from the left, the
        // right-to-left offset from the right end.
        const int32_t offset = rightToLeftAlignment()
                                   ? clamp32(int64_t(ClientWidth()) + trackPosition - m_horzRange)
                                   : -trackPosition;
        SetHorzOffset(offset);
        return;
    }
    // The left end of the bar is the most negative offset in a right-to-left tree and 0 otherwise;
    // scBottom is the mirror image.
    case scTop:
        SetHorzOffset(rightToLeftAlignment() ? ClientWidth() - m_horzRange : 0);
        return;
    case scBottom:
        SetHorzOffset(rightToLeftAlignment() ? 0 : ClientWidth() - m_horzRange);
        return;
    case scEndScroll:
        ChangeTreeStates({}, {tsThumbTracking});
        RefreshHorzBar(false);
        return;
    }
    // Just line and page steps get this far, the other codes having returned. Their sign is turned
    // here so that one table serves both reading directions.
    if (rightToLeftAlignment())
        step = -step;
    SetHorzOffset(clamp32(int64_t(m_offsetX) + step));
}

// Scrolls by wheel movement, a positive delta going up or left. The state set around the move
// keeps SetScrollOffsets from tracking the hot node at each step.
void TCustomArborixTree::MouseWheel(int32_t delta, TShiftState shift, bool horizontal) {
    if (!HandleAllocated() || delta == 0)
        return;
    const int32_t oldX = m_offsetX;
    const int32_t oldY = m_offsetY;
    ChangeTreeStates({tsWheelScrolling}, {});
    // A delta of 120 counts as one full step and smaller ones as fractions: 60 with 3 lines and a
    // node height of 18 moves 27 pixels.
    const double factor = delta / 120.0;
    const int32_t lines = Host()->WheelScrollLines();
    // The wheel turns horizontal on request, with Shift held, or when all rows fit and there is
    // nothing to scroll vertically. Ctrl makes either direction go by pages.
    if (horizontal || ClientHeight() >= m_vertRange || shift.Contains(ssShift)) {
        double step;
        if (shift.Contains(ssCtrl))
            step = double(ClientWidth() - m_header.Columns().FixedAreaWidth()) * factor;
        else
            step = double(std::max(lines, 1)) * factor * m_header.Columns().HorizontalScrollStep();
        int64_t move = int64_t(step); // truncated toward 0
        if (rightToLeftAlignment())
            move = -move;
        SetHorzOffset(clamp32(m_offsetX + move));
    } else {
        double step;
        // A negative line count scrolls by the whole client height, just as Ctrl does.
        if (shift.Contains(ssCtrl) || lines < 0)
            step = double(ClientHeight()) * factor;
        else
            step = double(DefaultNodeHeight()) * lines * factor;
        SetVertOffset(clamp32(m_offsetY + int64_t(step)));
    }
    ChangeTreeStates({}, {tsWheelScrolling});
    // At the end of the range the offsets stay as they were, and a hint on display may stay too.
    if (oldX == m_offsetX && oldY == m_offsetY)
        return;
    // Another cell lies under the mouse now: it may have a hint of its own.
    if (ShowHint)
        HintCellRect = {};
    if (TreeStates().Contains(tsHint))
        ChangeTreeStates({}, {tsHint});
}

// Refits the spring columns, then the bars, as the range depends on the column widths. The
// tsSizing state turns away a nested call, such as one caused by a bar that appears and narrows
// the client area, and it also keeps SetScrollOffsets from refreshing the bars.
void TCustomArborixTree::WindowResized() {
    if (TreeStates().Contains(tsSizing) || TreeStates().Contains(tsWindowCreating))
        return;
    ChangeTreeStates({tsSizing}, {});
    try {
        if (ClientHeight() > 0) {
            m_header.SpringColumns(m_header.HeaderRect().Right);
            RefreshScrollBars(true);
        }
    } catch (...) {
        // The state must not outlive an exception: later resizes would be ignored.
        ChangeTreeStates({}, {tsSizing});
        throw;
    }
    ChangeTreeStates({}, {tsSizing});
}

// Into view ----------------------------------------------------------------------------------

bool TCustomArborixTree::ScrollIntoView(PArborixNode node, bool center, bool horizontally) {
    // Opens the path to the node, scrolls the least distance that shows its row, or towards the
    // middle with center, and if asked does the same for the focused column. Returns whether
    // anything moved.
    if (!node || node == RootNode() || !HandleAllocated())
        return false;
    // A row inside a collapsed parent has no place on screen, so the ancestors are expanded before
    // the rectangle is asked for.
    for (PArborixNode run = node->Parent; run && run != RootNode(); run = run->Parent)
        if (!run->NodeStates.Contains(vsExpanded))
            SetExpanded(run, true);
    const bool useColumns = m_header.Columns().ValidColumnIndex(FocusedColumn());
    TArborixRect r = NodeDisplayRect(node, useColumns ? FocusedColumn() : NoColumn,
                                     !TreeOptions.MiscOptions.Contains(toGridExtensions));
    if (r.Bottom <= r.Top)
        return false;
    const int32_t header = headerBandHeight();
    // Now relative to the top of the rows, to be comparable with ClientHeight.
    r.Top -= header;
    r.Bottom -= header;
    const int32_t clientHeight = ClientHeight();
    bool scrolled = false;
    if (r.Top < 0) {
        // Client height 300 and top -40: a plain move adds 40 and puts the row at the top edge, a
        // centred one adds 190 and puts its top at 150.
        const int64_t delta = center ? clientHeight / 2 - r.Top : -int64_t(r.Top);
        scrolled = SetScrollOffsets(m_offsetX, clamp32(m_offsetY + delta), AllScrollUpdateOptions);
    } else if (r.Bottom > clientHeight || center) {
        // Here the bottom edge is the measure: with client height 300 and bottom 350 the plain
        // move is -50 and the centred one -200.
        int64_t delta = center ? clientHeight / 2 - r.Bottom : int64_t(clientHeight) - r.Bottom;
        // Without columns the horizontal bar may be due but not yet shown; its height is reserved
        // so that it does not cover the row.
        if (m_header.Columns().Count() == 0 && m_horzBarShown != TBarShown::Shown &&
            m_horzRange > ClientWidth())
            delta -= Host()->HorizontalScrollBarHeight();
        scrolled = SetScrollOffsets(m_offsetX, clamp32(m_offsetY + delta), AllScrollUpdateOptions);
    }
    // The call stands before the earlier result in the expression; the other way round, a vertical
    // scroll would skip the horizontal one.
    if (horizontally)
        scrolled = ScrollColumnIntoView(FocusedColumn(), center) || scrolled;
    return scrolled;
}

void TCustomArborixTree::ScrollExpandedIntoView(PArborixNode node) {
    if (!HandleAllocated())
        return;
    // If the node and all its visible descendants fit, showing the last of them is enough.
    // Otherwise the node goes to the top, so that as many children as possible follow it.
    if (int64_t(node->SubtreeHeight) <= ClientHeight()) {
        const PArborixNode last = GetLastVisibleQuiet(node, true);
        if (last && ScrollIntoView(last, false, false))
            Invalidate();
        else
            InvalidateToBottom(node);
        return;
    }
    ShowNodeAtTop(node);
    Invalidate();
}

// Brings a column into the area beside the fixed columns. LeftOffset does not include scrolling,
// so the current offset is added to find the place on screen.
bool TCustomArborixTree::ScrollColumnIntoView(TColumnIndex column, bool center) {
    TArborixTreeColumns& columns = m_header.Columns();
    if (!columns.ValidColumnIndex(column) || !HandleAllocated())
        return false;
    const TArborixTreeColumn& c = columns[column];
    const int32_t fixed = columns.FixedAreaWidth();
    const int32_t clientWidth = ClientWidth();
    if (center) {
        // With 50 fixed and a client width of 350 the target is 200. A column starting at 500 and
        // 100 wide has its middle at 550, so the offset becomes -350.
        const int64_t middle = int64_t(c.LeftOffset()) + c.Width() / 2;
        const int64_t target = fixed + (clientWidth - fixed) / 2;
        return SetScrollOffsets(clamp32(target - middle), m_offsetY, AllScrollUpdateOptions);
    }
    // A fixed column does not follow the offset, so scrolling could not change its place.
    if (c.Fixed())
        return false;
    const int64_t left = int64_t(c.LeftOffset()) + m_offsetX;
    const int64_t right = left + c.Width();
    if (right > clientWidth)
        return SetScrollOffsets(clamp32(m_offsetX - (right - clientWidth)), m_offsetY,
                                AllScrollUpdateOptions);
    // The left limit is the edge of the fixed columns, since anything further left lies hidden
    // beneath them.
    if (left < fixed)
        return SetScrollOffsets(clamp32(m_offsetX + (fixed - left)), m_offsetY,
                                AllScrollUpdateOptions);
    return false;
}

void TCustomArborixTree::ShowNodeAtTop(PArborixNode node) {
    if (!node || node == RootNode())
        return;
    for (PArborixNode run = node->Parent; run && run != RootNode(); run = run->Parent)
        if (!run->NodeStates.Contains(vsExpanded))
            SetExpanded(run, true);
    const TArborixRect r = NodeDisplayRect(node, m_header.MainColumn(), true);
    if (r.Bottom <= r.Top)
        return;
    // The row's distance from the top of the rows comes off the offset: at offset -100 a row 60
    // pixels down leads to -160.
    SetVertOffset(clamp32(int64_t(m_offsetY) - (r.Top - headerBandHeight())));
}

void TCustomArborixTree::ShowNodeAtBottom(PArborixNode node) {
    if (!node || node == RootNode())
        return;
    for (PArborixNode run = node->Parent; run && run != RootNode(); run = run->Parent)
        if (!run->NodeStates.Contains(vsExpanded))
            SetExpanded(run, true);
    const TArborixRect r = NodeDisplayRect(node, m_header.MainColumn(), true);
    if (r.Bottom <= r.Top)
        return;
    // Row tops in tree coordinates, so the header band is taken off again.
    const int64_t top = int64_t(r.Top) - headerBandHeight() - m_offsetY;
    // The offset that puts the row's lower edge on the client's lower edge. Client height 300, row
    // top 500 and node height 20 give -220, and 520 - 220 is 300.
    const int64_t offset = int64_t(ClientHeight()) - top - node->NodeHeight;
    // The window contents are not scrolled, so they are repainted instead.
    if (SetScrollOffsets(m_offsetX, clamp32(offset), {soRepaintBars, soUpdateBars}) &&
        HandleAllocated())
        Invalidate();
}

// Auto-scroll --------------------------------------------------------------------------------

bool TCustomArborixTree::AutoScrollAllowed() {
    // Needs the option, an idle header, and either a rubber band or a drag in progress.
    if (!TreeOptions.AutoOptions.Contains(toAutoScroll))
        return false;
    // No auto-scroll while the header drags or sizes.
    const TArborixHeaderStates header = m_header.States();
    for (TArborixHeaderState busy : {hdsColumnMoving, hdsColumnMovePending, hdsColumnSizing,
                                     hdsColumnSizePending, hdsHeightSizing, hdsHeightSizePending})
        if (header.Contains(busy))
            return false;
    return RubberBandActive() || TreeStates().Contains(tsDragging);
}

// Finds the directions in which the point asks for scrolling. A direction counts when the point is
// in the edge zone, one default node high or wide, and content is still hidden on that side.
TAutoScrollDirections TCustomArborixTree::AutoScrollDirections(TArborixPoint p) {
    const int32_t zone = int32_t(DefaultNodeHeight());
    const int32_t clientWidth = ClientWidth();
    const int32_t clientHeight = ClientHeight();
    const int32_t y = p.Y - headerBandHeight();
    TAutoScrollDirections result;
    if (p.X < zone && m_offsetX < 0)
        result.Include(adLeft);
    if (int64_t(m_horzRange) + m_offsetX > clientWidth && p.X > clientWidth - zone)
        result.Include(adRight);
    if (int64_t(m_vertRange) + m_offsetY > clientHeight && y > clientHeight - zone)
        result.Include(adDown);
    if (y > 0 && y < zone && m_offsetY < 0)
        result.Include(adUp);
    const bool overTree = p.X >= 0 && p.X < clientWidth && y >= 0 && y < clientHeight;
    // Outside the tree area the directions count at once; the waiting time below applies to points
    // over the tree.
    if (!overTree)
        return result;
    // Leaving the zone resets the clock, so coming back starts the wait again.
    if (result.Empty()) {
        m_edgeZoneEntered = 0;
        m_inEdgeZone = false;
        return result;
    }
    const uint64_t now = Host() ? Host()->TickCount() : 0;
    if (!m_inEdgeZone) {
        m_inEdgeZone = true;
        m_edgeZoneEntered = now;
    }
    // Over the tree the directions stay empty until the point has remained in the zone for
    // AutoScrollDelay, so crossing the edge on the way elsewhere does not scroll.
    return now - m_edgeZoneEntered >= AutoScrollDelay ? result : TAutoScrollDirections{};
}

// To be called with each new mouse point. It records the point for the timer, updates the
// directions of a scroll already running, and starts the timer if none is pending. No direction
// means stop.
void TCustomArborixTree::ArmAutoScroll(TArborixPoint p) {
    m_autoScrollPoint = p;
    const TAutoScrollDirections directions =
        AutoScrollAllowed() ? AutoScrollDirections(p) : TAutoScrollDirections{};
    if (directions.Empty()) {
        StopAutoScroll();
        return;
    }
    m_scrollDirections = directions;
    // The timer is running already; setting it again with every mouse move would keep putting off
    // the tick.
    if (TreeStates().Contains(tsScrollPending) || TreeStates().Contains(tsScrolling))
        return;
    ChangeTreeStates({tsScrollPending}, {});
    if (HandleAllocated())
        Host()->SetTimer(ScrollTimer, AutoScrollDelay);
}

void TCustomArborixTree::StopAutoScroll() {
    if (HandleAllocated())
        Host()->KillTimer(ScrollTimer);
    // Directions and states go together with the timer, so a tick that still arrives finds neither
    // state and is ignored by OtherTimerTick.
    m_scrollDirections = {};
    if (TreeStates().Contains(tsScrollPending) || TreeStates().Contains(tsScrolling))
        ChangeTreeStates({}, {tsScrollPending, tsScrolling});
}

// One tick of auto-scroll. Returns false once no direction has content left, which tells
// OtherTimerTick to stop.
bool TCustomArborixTree::AutoScrollStep(TArborixPoint p) {
    const int32_t clientWidth = ClientWidth();
    const int32_t clientHeight = ClientHeight();
    const int32_t y = p.Y - headerBandHeight();
    // No step larger than the client height, so rows are not jumped over while the mouse is inside
    // the window.
    int64_t dy = std::min(m_scrollBarOptions.VerticalIncrement, clientHeight);
    int64_t dx = m_scrollBarOptions.HorizontalIncrement;
    int64_t x = m_offsetX;
    int64_t top = m_offsetY;
    // The further the mouse is beyond the edge, the faster it goes. With an increment of 20 and
    // client height 300, y = 304 gives a distance of 5 and a step of 100; inside the window the
    // plain step of 20 is used.
    auto scale = [](int64_t step, int64_t distance) { return distance > 0 ? step * distance : step; };
    if (m_scrollDirections.Contains(adUp))
        top += scale(dy, -y);
    if (m_scrollDirections.Contains(adDown))
        top -= scale(dy, y - clientHeight + 1);
    if (m_scrollDirections.Contains(adLeft))
        x += scale(dx, -p.X);
    if (m_scrollDirections.Contains(adRight))
        x -= scale(dx, p.X - clientWidth + 1);
    SetScrollOffsets(clamp32(x), clamp32(top), AllScrollUpdateOptions);
    // A rubber band keeps its free corner under the mouse while the content moves.
    if (TreeStates().Contains(tsDrawSelecting) && UpdateRubberBand(p.X, y)) {
        RubberBandSelect(p.X, y);
        Invalidate();
    }
    // Must follow the scroll, as it looks at the offsets reached: a direction is dropped when its
    // end of the range has been hit.
    if (m_offsetY >= 0)
        m_scrollDirections.Exclude(adUp);
    if (m_offsetY <= clientHeight - m_vertRange)
        m_scrollDirections.Exclude(adDown);
    if (m_offsetX >= 0)
        m_scrollDirections.Exclude(adLeft);
    if (m_offsetX <= clientWidth - m_horzRange)
        m_scrollDirections.Exclude(adRight);
    // Paints now, so the window keeps up with the ticks.
    if (HandleAllocated())
        Host()->UpdateWindow();
    return !m_scrollDirections.Empty();
}

// Handles the search, expand, animation and auto-scroll timers; other ids are ignored.
void TCustomArborixTree::OtherTimerTick(uint32_t id) {
    if (id == SearchTimer) {
        ChangeTreeStates({}, {tsIncrementalSearching});
        if (HandleAllocated())
            Host()->KillTimer(SearchTimer);
        forgetSearch();
        return;
    }
    if (id == ExpandTimer) {
        expandDropTarget();
        return;
    }
    if (id == AnimationTimer) {
        animationTick();
        return;
    }
    if (id != ScrollTimer)
        return;
    // The first tick ends the waiting phase begun by ArmAutoScroll. From then on the timer is set
    // with the AutoScrollInterval instead of the starting delay.
    if (TreeStates().Contains(tsScrollPending))
        ChangeTreeStates({tsScrolling}, {tsScrollPending});
    if (!TreeStates().Contains(tsScrolling))
        return;
    if (AutoScrollStep(m_autoScrollPoint)) {
        if (HandleAllocated())
            Host()->SetTimer(ScrollTimer, AutoScrollInterval());
    } else {
        StopAutoScroll();
    }
}

// Free width to the left of right-aligned content, 0 if it fills the window. With client width
// 400, range 300 and a bar of 17, 417 - 317 gives 100; excludeBar takes the bar off once more and
// gives 83.
int32_t TCustomArborixTree::RightToLeftShift(bool excludeBar) const {
    if (!rightToLeftAlignment() || !Host())
        return 0;
    int32_t bar = 0;
    if (ClientHeight() < m_vertRange && vertBarWanted(m_scrollBarOptions.ScrollBars()))
        bar = Host()->VerticalScrollBarWidth();
    const int64_t width = int64_t(ClientWidth()) + bar;
    int64_t shift = 0;
    if (width >= int64_t(m_horzRange) + bar)
        shift = width - (int64_t(m_horzRange) + bar);
    if (excludeBar)
        shift -= bar;
    return clamp32(std::max<int64_t>(shift, 0));
}
