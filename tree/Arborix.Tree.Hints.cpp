// Hints: the tree's own hint, node hints, header column hints and tooltips of cut-off texts.
#include "Arborix.Tree.h"

#include <algorithm>

namespace {

// Right and bottom edges are outside: a rectangle from 10 to 20 holds 10 through 19. An empty
// rectangle therefore holds no point, which lets a cleared HintCellRect match nothing.
bool contains(const TArborixRect& r, TArborixPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Reversed edges count as empty too, not just equal ones.
bool isEmpty(const TArborixRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// The part of a hint text before "|".
std::string shortHint(const std::string& hint) {
    // Without a bar, find returns npos and substr gives the whole text. "Save|Writes the file"
    // gives "Save".
    return hint.substr(0, hint.find('|'));
}

} // namespace

void TCustomArborixTree::CancelHint() {
    // Clearing the cell lets the next HintRequest at the same spot ask again; otherwise it would
    // be turned away at once.
    HintCellRect = {};
    // The data holds a node pointer, which must not outlive the hint.
    m_hintData = {};
    if (TreeStates().Contains(tsHint))
        ChangeTreeStates({}, {tsHint});
    if (Host())
        Host()->HideHint();
}

std::string TCustomArborixTree::NodeHintText(PArborixNode node, TColumnIndex column,
                                             TArborixTooltipLineBreakStyle& lineBreakStyle) {
    std::string text;
    AskHint(node, column, lineBreakStyle, text);
    return text;
}

std::string TCustomArborixTree::NodeTooltipText(PArborixNode node, TColumnIndex column,
                                                TArborixTooltipLineBreakStyle& lineBreakStyle) {
    std::string text;
    AskHint(node, column, lineBreakStyle, text);
    return text;
}

// Decides whether a hint appears at the cursor and fills info for it. The sources are tried in
// order: header column, the tree's own Hint, then the node's cell. For a cell it also stores
// m_hintData, which CalcHintRect reads later, so the two calls belong together in that order.
bool TCustomArborixTree::HintRequest(TArborixHintInfo& info) {
    const TArborixPoint p = info.CursorPos;
    // The cell of the hint shown last asks nothing new.
    if (contains(HintCellRect, p))
        return false;
    THitInfo hit;
    HitTest(p, true, hit);
    const TArborixTreeStates states = TreeStates();
    // No hint appears while the mouse or the tree is busy: captured, dragging, rubber band,
    // painting, scrolling, or a header action under way. Either focus on the control or an active
    // application is enough.
    const bool mayShow =
        Host() && !Host()->MouseCaptured() && ShowHint && !states.Contains(tsDragging) &&
        !RubberBandActive() && !states.Contains(tsPainting) && !states.Contains(tsScrolling) &&
        Header().States().Empty() && (Host()->ControlFocused() || Host()->ApplicationActive());
    bool shown = false;
    bool withData = false;
    info.HasData = false;
    info.HintStr.clear();
    TArborixTreeColumns& columns = Header().Columns();
    const int32_t headerHeight = headerBandHeight();
    if (!mayShow) {
        // Falls through to the end instead of returning, so the cell and the tsHint state are
        // still cleaned up.
        shown = false;
    } else if (columns.Count() > 0 && headerHeight > 0 && p.Y < headerHeight &&
               Header().Options().Contains(hoShowHint)) {
        int32_t left = 0;
        int32_t right = 0;
        const TColumnIndex column = columns.ColumnAtPointWithEdges(p, left, right, true);
        info.CursorRect = {left, 0, right, headerHeight};
        const int32_t headerBottom = Host()->ClientToScreen({0, headerHeight}).Y;
        // The hint is only ever moved down, to clear the header; a lower position is kept.
        info.HintPos.Y = std::max(info.HintPos.Y, headerBottom);
        if (columns.ValidColumnIndex(column) && !columns[column].Hint.empty()) {
            info.HintStr = columns[column].Hint;
            shown = true;
        }
    } else if (HintMode == hmDefault) {
        info.HintStr = shortHint(Hint);
        shown = !info.HintStr.empty();
    } else if (!hit.Node || hit.Column < NoColumn) {
        // Away from any node, only this mode falls back to the tree's own text; the other node
        // modes show nothing.
        if (HintMode == hmHintAndDefault) {
            info.HintStr = shortHint(Hint);
            shown = !info.HintStr.empty();
        }
    } else {
        PArborixNode node = hit.Node;
        const TColumnIndex column = hit.Column;
        TArborixHintData data;
        data.Tree = this;
        data.Node = node;
        data.Column = column;
        data.HintKind = AskHintKind(node, column);
        shown = true;
        if (data.HintKind == vhkOwnerDraw) {
            // The size is asked before anything else, since an empty rectangle is how an
            // owner-drawn hint is declined.
            AskHintSize(node, column, data.DrawnHintSize);
            shown = !isEmpty(data.DrawnHintSize);
        }
        int32_t left = 0;
        int32_t right = ClientWidth();
        if (columns.ValidColumnIndex(column)) {
            const TArborixTreeColumn& c = columns[column];
            // Turns the column's offset into client coordinates, in which the cursor and the text
            // are compared below.
            const int32_t shift = clientToTreeX(c.Fixed());
            left = c.LeftOffset() - shift;
            right = left + c.Width();
            // Empty cells to the right lend their width to the text. A cell 100 wide followed by
            // empty ones of 60 and 40 counts as 200 wide; the first filled cell ends the span.
            if (TreeOptions.AutoOptions.Contains(toAutoSpanColumns))
                for (TColumnIndex next = columns.GetNextVisibleColumn(column);
                     next >= 0 && IsCellEmpty(node, next);
                     next = columns.GetNextVisibleColumn(next))
                    right += columns[next].Width();
        }
        const bool multiline = node->NodeStates.Contains(vsMultiline);
        TArborixRect textRect;
        if (shown && HintMode == hmTooltip) {
            if (!multiline) {
                textRect = NodeDisplayRect(node, column, true, true, true);
                const TArborixPoint margin =
                    CellContentMargin(node, column, MeasuringCanvas(), ccmtBottomRightOnly);
                const int32_t clientBottom = headerHeight + ClientHeight();
                // With a cell from 0 to 100 in a wider window and a margin of 2, text ending at 97
                // fits (99 <= 99), while text ending at 98 does not. Text scrolled partly out of
                // the window, on any side, counts as cut off too.
                const bool fits = textRect.Right + margin.X <= std::min(ClientWidth(), right - 1) &&
                                  textRect.Left >= std::max(0, left) &&
                                  textRect.Bottom + margin.Y <= clientBottom &&
                                  textRect.Top >= headerHeight;
                // The text may reach past its cell, so the cursor must be inside both.
                shown = contains(textRect, p) && p.X >= left && p.X < right && !fits;
            } else {
                textRect = NodeDisplayRect(node, column, true, false);
                // Multiline text gets no test for being cut off; the cursor on the label is
                // enough.
                shown = hit.Positions.Contains(hiOnItemLabel);
            }
            if (shown) {
                // A tooltip starts at the text's own corner, so it covers the text it completes.
                info.HintPos = Host()->ClientToScreen({textRect.Left, textRect.Top});
                info.CursorRect = textRect;
            }
        } else if (shown) {
            TArborixRect r = NodeDisplayRect(node, column, false);
            r.Left = std::max(r.Left, left);
            r.Right = std::min(r.Right, right);
            info.CursorRect = r;
            // A node hint stays at least 2 pixels below the row, leaving the cell readable.
            info.HintPos.Y = std::max(info.HintPos.Y, Host()->ClientToScreen({0, r.Bottom}).Y + 2);
            textRect = NodeDisplayRect(node, column, true);
        }
        if (shown) {
            TArborixTooltipLineBreakStyle lineBreak = hlbDefault;
            std::string text = HintMode == hmTooltip ? NodeTooltipText(node, column, lineBreak)
                                                     : NodeHintText(node, column, lineBreak);
            // Applies only where AskHint left the style at its default, so an explicit choice
            // wins.
            if (lineBreak == hlbDefault && multiline)
                lineBreak = hlbForceMultiLine;
            if (lineBreak == hlbForceMultiLine && HintMode != hmTooltip)
                info.HintMaxWidth = textRect.Right - textRect.Left;
            // An empty text hint has nothing to show; an owner-drawn one draws itself.
            shown = data.HintKind == vhkOwnerDraw || !text.empty();
            if (shown) {
                data.HintString = text;
                info.HintStr = text;
                info.LineBreakStyle = lineBreak;
                info.HasData = true;
                m_hintData = data;
                HintCellRect = info.CursorRect;
                withData = true;
            }
        }
    }
    // Header and default hints remember no cell, so the next request is worked out afresh.
    if (!withData)
        HintCellRect = {};
    if (shown)
        ChangeTreeStates({tsHint}, {});
    else if (TreeStates().Contains(tsHint))
        ChangeTreeStates({}, {tsHint});
    return shown;
}

// Gives the hint window's rectangle and moves info.HintPos to suit. It counts on the m_hintData
// that HintRequest stored, and returns an empty rectangle when info carries no data.
TArborixRect TCustomArborixTree::CalcHintRect(const TArborixRect& measured,
                                              TArborixHintInfo& info) {
    if (!info.HasData)
        return {};
    const TArborixHintData& data = m_hintData;
    if (data.Node && data.HintKind == vhkOwnerDraw)
        return data.DrawnHintSize;
    TArborixRect r = measured;
    const int32_t width = r.Right - r.Left;
    const bool tooltip = HintMode == hmTooltip && data.Node;
    bool rightToLeft = BiDiMode != bdLeftToRight;
    TAlignment alignment = Alignment();
    TArborixTreeColumns& columns = Header().Columns();
    if (columns.ValidColumnIndex(data.Column)) {
        rightToLeft = columns[data.Column].BiDiMode != bdLeftToRight;
        alignment = columns[data.Column].Alignment;
    }
    // Reading from right to left swaps left and right; centred text stays centred.
    if (rightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    info.Alignment = alignment;
    info.RightToLeft = rightToLeft;
    // A tooltip as wide as the window cannot be placed any better, so its position stays.
    if (tooltip && width >= ClientWidth())
        return r;
    if (!Host())
        return r;
    if (rightToLeft) {
        if (!tooltip) {
            // The hint ends 20 pixels right of the requested point: at X 300 with a width of 120
            // it runs from 200 to 320.
            info.HintPos.X -= width - 20;
        } else {
            const int32_t anchor = std::min(info.CursorRect.Right, ClientWidth());
            // Lines up the tooltip's right edge with the text's, or with the window's if the text
            // runs past it, but never moves it left of the requested X.
            info.HintPos.X =
                std::max(info.HintPos.X, Host()->ClientToScreen({anchor, 0}).X - width);
        }
    } else {
        // Text scrolled out to the left would otherwise start its tooltip outside the window.
        info.HintPos.X = std::max(info.HintPos.X, Host()->ClientToScreen({0, 0}).X);
    }
    return r;
}
