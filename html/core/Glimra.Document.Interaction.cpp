/*
 * Turns pointer, wheel and keyboard input into hover, press, focus, scrolling and text selection
 * on the element tree. A pointer event is hit-tested against the render tree, the affected
 * elements are told, and state styles are refreshed once when something reports a change. A
 * selection is kept as two ends, each an element and an offset, from which updateSelection derives
 * the set of selected texts in document order. That set and the cached indices of the ends must be
 * current before a selection range or the selected text is read.
 */
#include "Glimra.Document.h"

#include "Glimra.ElTextInput.h"
#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"
#include "Glimra.ScrollView.h"
#include "Glimra.StringId.h"

#include <algorithm>

namespace {

// The elements under root in document order (pre-order), root first. Element creation order
// differs from this once a subtree's HTML has been replaced.
void collectInOrder(TGlimraElement* root, std::vector<TGlimraElement*>& out) {
    // The explicit stack keeps deep trees off the call stack. Children are pushed last to first so
    // that the first child is popped, and its whole subtree listed, before its next sibling. root
    // must not be null.
    std::vector<TGlimraElement*> stack{root};
    while (!stack.empty()) {
        TGlimraElement* element = stack.back();
        stack.pop_back();
        out.push_back(element);
        const TGlimraElementList& children = element->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (*child)
                stack.push_back(*child);
    }
}

// The element's place in a tree walk; -1 when it is not in the tree.
int32_t indexIn(const std::vector<TGlimraElement*>& order, const TGlimraElement* element) {
    auto found = std::find(order.begin(), order.end(), element);
    return found == order.end() ? -1 : int32_t(found - order.begin());
}

// An element inside a subtree with display none is not focusable, whatever its own display is, so
// the walk goes up to the root.
bool isFocusable(const TGlimraElement* element) {
    if (!element->AcceptsInput())
        return false;
    for (const TGlimraElement* e = element; e; e = e->Parent())
        if (e->Css().display == cdNone)
            return false;
    return true;
}

// element is chain itself or one of its ancestors.
bool onChain(const TGlimraElement* element, const TGlimraElement* chain) {
    return chain && (element == chain || chain->HasAncestor(element));
}

// Compared directly with the style fields, so they must follow the numbering used there.
constexpr uint8_t kUserSelectNone = 2;
constexpr uint8_t kVisibilityVisible = 0;

// The length is in bytes of the transformed text, the measure in which whole-element selection
// ends are stored.
int32_t textLength(TGlimraElement* element) {
    std::string text;
    element->GetTransformedText(text);
    return int32_t(text.size());
}

// user-select is read from the text's own style, but visibility and display from the parent chain.
// A text without a parent is not selectable.
bool selectable(const TGlimraElement* element) {
    const TGlimraElement* parent = element->Parent();
    if (!element->IsText() || !parent || element->Css().userSelect == kUserSelectNone ||
        parent->Css().visibility != kVisibilityVisible)
        return false;
    for (const TGlimraElement* e = parent; e; e = e->Parent())
        if (e->Css().display == cdNone)
            return false;
    return true;
}

constexpr uint8_t kWhiteSpacePreLine = 3;

// Table cells count as blocks here so that GetSelectedText can tell one cell from the next. The
// result is null when no ancestor qualifies.
const TGlimraElement* blockOf(const TGlimraElement* element) {
    const TGlimraElement* block = element->Parent();
    while (block && !block->IsBlockLevel() && block->Css().display != cdTableCell)
        block = block->Parent();
    return block;
}

bool isCell(const TGlimraElement* element) {
    return element && element->Css().display == cdTableCell;
}

constexpr float kWheelStep = 40; // px a notch
constexpr int32_t kWheelNotch = 120;

} // namespace

TGlimraElement* TGlimraDocument::hitTest(float x, float y, float cx, float cy) const {
    if (!Root || !RenderRoot)
        return nullptr;
    return RenderRoot->HitTest(x, y, cx, cy);
}

// Only the difference between the old and new ancestor chains is touched. Moving from one child to
// its sibling resets the first and sets the second, while their shared ancestors keep their hover
// state.
bool TGlimraDocument::MouseOver(float x, float y, float cx, float cy) {
    if (!Root || !RenderRoot)
        return false;
    TGlimraElement* hit = hitTest(x, y, cx, cy);
    bool changed = false;
    if (hit != Hover) {
        TGlimraElement* old = Hover;
        if (old) {
            for (TGlimraElement* e = old; e; e = e->Parent())
                if (!onChain(e, hit)) {
                    // The call stands left of the || so that it runs even when changed is already
                    // true. The other handlers here follow the same pattern.
                    changed = e->SetPseudoClassState(sidHover, false) || changed;
                    changed = e->SetPseudoClassState(sidActive, false) || changed;
                }
            if (Container)
                Container->OnElementMouse(old, true);
        }
        if (hit) {
            for (TGlimraElement* e = hit; e; e = e->Parent())
                if (!onChain(e, old))
                    changed = e->SetPseudoClassState(sidHover, true) || changed;
            if (Container)
                Container->OnElementMouse(hit, false);
        }
        Hover = hit;
    }
    if (Container)
        Container->SetCursor(hit ? hit->GetCursor(x, y) : "auto");
    if (changed)
        Root->UpdateStateStyles();
    return changed;
}

bool TGlimraDocument::MouseDown(float x, float y, float cx, float cy, bool doubleClick) {
    if (!Root || !RenderRoot)
        return false;
    TGlimraElement* hit = hitTest(x, y, cx, cy);
    MouseDownX = x;
    MouseDownY = y;
    bool changed = false;
    // Pressing outside an input element takes the focus away before the new element sees the
    // press.
    if ((!hit || !hit->AcceptsInput()) && Focused) {
        SetFocusedElement(nullptr);
        changed = true;
    }
    if (hit) {
        changed = hit->OnMouseDown() || changed;
        // With the on-press trigger the click fires here, and MouseUp then reports none. The press
        // of a double click does not fire it again.
        if (Container && Container->ClickTrigger == ctOnPress && !doubleClick)
            changed = hit->OnClick() || changed;
    }
    Active = hit;
    if (changed)
        Root->UpdateStateStyles();
    return changed;
}

bool TGlimraDocument::MouseUp(float x, float y, float cx, float cy) {
    if (!Root || !RenderRoot)
        return false;
    TGlimraElement* hit = hitTest(x, y, cx, cy);
    bool onPress = Container && Container->ClickTrigger == ctOnPress;
    // A click needs press and release on one ancestor line: pressing a span and releasing on the
    // link around it counts, while releasing on a sibling does not.
    bool click = hit && !onPress && Active && (onChain(Active, hit) || onChain(hit, Active));
    bool changed = false;
    if (hit)
        changed = hit->OnMouseUp(click) || changed;
    // The pressed element is told of the release even when the pointer has left it, but never as a
    // click.
    if (Active && Active != hit)
        changed = Active->OnMouseUp(false) || changed;
    Active = nullptr;
    if (changed)
        Root->UpdateStateStyles();
    return changed;
}

bool TGlimraDocument::MouseWheel(float x, float y, int32_t delta) {
    TGlimraElement* hit = hitTest(x, y, x, y);
    if (!hit)
        return false;
    if (hit->OnMouseWheel(delta))
        return true;
    // A positive delta scrolls towards the top: 120 gives -40 px and 60 gives -20 px. The division
    // is in float, so parts of a notch are kept.
    const float amount = float(delta) / kWheelNotch * -kWheelStep;
    // The walk goes outwards from the hit box, and the first view that can still move takes the
    // wheel. An inner view at its end therefore passes the movement to an outer one.
    for (TGlimraRenderItem* box = hit->FirstRenderItem(); box; box = box->Parent) {
        TGlimraScrollView* view = box->ScrollView();
        if (!view)
            continue;
        if (view->CanScrollByY(amount)) {
            view->ScrollByY(amount);
            return true;
        }
        // The wheel moves a view sideways only when that view cannot scroll vertically in either
        // direction. One that has merely reached its top or bottom does not start to move
        // sideways.
        if (!view->CanScrollByY(-amount) && view->CanScrollByX(amount)) {
            view->ScrollByX(amount);
            return true;
        }
    }
    return false;
}

// Rebuilds the set from the two ends and must run after either end changes. The indices stored
// here are read later by GetSelectionRange. If an end is no longer in the tree, nothing is
// selected.
void TGlimraDocument::updateSelection() {
    Selected.clear();
    if (!AnchorElement || !FocusElement || !Root)
        return;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    AnchorIndex = indexIn(order, AnchorElement);
    FocusIndex = indexIn(order, FocusElement);
    if (AnchorIndex < 0 || FocusIndex < 0)
        return;
    // The ends may lie in either order, since dragging upwards puts the focus before the anchor.
    for (int32_t i = std::min(AnchorIndex, FocusIndex); i <= std::max(AnchorIndex, FocusIndex);
         ++i)
        if (selectable(order[size_t(i)]))
            Selected[order[size_t(i)]] = true;
}

namespace {

// The sum of the positions of the box's ancestors less their scroll offsets: where the box's
// own position is measured from.
void fragmentOrigin(const TGlimraRenderItem& box, double& x, double& y) {
    x = y = 0;
    for (const TGlimraRenderItem* step = box.Parent; step; step = step->Parent) {
        // Scrolling moves content back: an ancestor at 100 scrolled by 30 adds 70. The box's own
        // position and scroll offset are left out.
        x += step->Pos.x - (step->ScrollView() ? step->ScrollView()->GetScrollX() : 0);
        y += step->Pos.y - (step->ScrollView() ? step->ScrollView()->GetScrollY() : 0);
    }
}

} // namespace

int32_t TGlimraDocument::CharOffsetAtPoint(TGlimraElement* text, float x, float y) const {
    auto* first = text ? dynamic_cast<TGlimraRenderText*>(text->FirstRenderItem()) : nullptr;
    TGlimraElement* parent = text ? text->Parent() : nullptr;
    if (!first || !parent || !parent->Css().font || !Container)
        return 0;
    // The fragment whose line holds y, else the one vertically nearest.
    const TGlimraRenderText* best = nullptr;
    double bestDistance = 0, bestOriginX = 0;
    for (const TGlimraRenderText* run = first; run; run = run->NextRun()) {
        double originX = 0, originY = 0;
        fragmentOrigin(*run, originX, originY);
        double top = originY + run->Pos.y, bottom = top + run->Pos.height;
        // Distance is 0 inside the fragment. With fragments at 0 .. 20 and 30 .. 50, a y of 27 is
        // 7 from the first and 3 from the second, so the second is taken. A tie keeps the earlier
        // one.
        double distance = y < top ? top - y : y >= bottom ? y - bottom : 0;
        if (!best || distance < bestDistance) {
            best = run;
            bestDistance = distance;
            bestOriginX = originX;
        }
    }
    // best is set by now, because the loop runs at least once and takes its first fragment
    // unconditionally.
    const float local = float(double(x) - bestOriginX - best->Pos.x);
    return best->GetTextStart() +
           TGlimraContainer::OffsetAtX(*Container, best->GetText(), parent->Css().font, local);
}

// Sets the anchor only, so a press alone selects no text. With no text near the point the anchor
// stays null, and ExtendSelection then refuses to run.
void TGlimraDocument::BeginSelection(float x, float y, float, float) {
    if (!Root || !RenderRoot)
        return;
    TGlimraElement* text = RenderRoot->HitTestBox(x, y);
    if (!text)
        text = RenderRoot->NearestText(x, y);
    resetSelection();
    AnchorElement = text;
    Selecting = true;
    if (text)
        AnchorOffset = CharOffsetAtPoint(text, x, y);
}

bool TGlimraDocument::ExtendSelection(float x, float y, float, float) {
    if (!Root || !RenderRoot || !Selecting || !AnchorElement)
        return false;
    TGlimraElement* text = RenderRoot->HitTestBox(x, y);
    if (!text)
        text = RenderRoot->NearestText(x, y);
    if (!text)
        return false;
    int32_t offset = CharOffsetAtPoint(text, x, y);
    // Pointer moves that stay on the same character end here, which spares a walk over the whole
    // tree.
    if (text == FocusElement && offset == FocusOffset)
        return false;
    FocusElement = text;
    FocusOffset = offset;
    updateSelection();
    return true;
}

bool TGlimraDocument::SelectTextAt(float x, float y) {
    if (!Root || !RenderRoot)
        return false;
    TGlimraElement* text = RenderRoot->HitTestBox(x, y);
    // Leaving before the reset keeps the existing selection when the point is on white space or on
    // no text.
    if (!text || text->IsWhiteSpace())
        return false;
    resetSelection();
    AnchorElement = FocusElement = WordElement = text;
    FocusOffset = textLength(text);
    Selecting = true;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    AnchorIndex = FocusIndex = indexIn(order, text);
    Selected[text] = true;
    return true;
}

// Extends by whole elements. WordElement, set by SelectTextAt, is the fixed pivot and stays
// selected whichever way the pointer goes.
bool TGlimraDocument::ExtendElementSelection(float x, float y) {
    if (!Root || !RenderRoot || !Selecting || !WordElement)
        return false;
    TGlimraElement* text = RenderRoot->HitTestBox(x, y);
    if (!text)
        text = RenderRoot->NearestText(x, y);
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    int32_t at = indexIn(order, text), word = indexIn(order, WordElement);
    if (!text || at < 0 || word < 0)
        return false;
    // The earlier element becomes the anchor, so offsets 0 and full length cover both ends. With
    // the pivot at index 5, a pointer at 3 selects 3 .. 5 and a pointer at 8 selects 5 .. 8.
    AnchorElement = at < word ? text : WordElement;
    FocusElement = at < word ? WordElement : text;
    AnchorOffset = 0;
    FocusOffset = textLength(FocusElement);
    updateSelection();
    return true;
}

void TGlimraDocument::SelectAll() {
    if (!Root)
        return;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    TGlimraElement* first = nullptr;
    TGlimraElement* last = nullptr;
    // The ends are the first and last text in document order, selectable or not; updateSelection
    // leaves out those that are not.
    for (TGlimraElement* element : order)
        if (element->IsText()) {
            if (!first)
                first = element;
            last = element;
        }
    if (!first)
        return;
    AnchorElement = first;
    FocusElement = last;
    AnchorOffset = 0;
    FocusOffset = textLength(last);
    updateSelection();
}

// Walks the document in order and joins the selected pieces, adding separators that the text
// itself does not contain. Neighbouring cells holding a and b, followed by c in the next row, give
// a, tab, b, newline, c.
std::string TGlimraDocument::GetSelectedText() const {
    std::string out;
    if (!Root || !RenderRoot)
        return out;
    int32_t pendingLines = 0;
    const TGlimraElement* lastBlock = nullptr;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    for (TGlimraElement* element : order) {
        if (element->IsLineBreak()) {
            // Line breaks are held back until more selected text follows. Two breaks between texts
            // give two newlines, while breaks before the first or after the last text are dropped.
            if (!out.empty())
                ++pendingLines;
            continue;
        }
        int32_t start = 0, end = 0;
        // An end of the selection may lie on text that is not selectable.
        if (!element->IsText() || !Selected.count(element) ||
            !GetSelectionRange(element, start, end))
            continue;
        out.append(size_t(pendingLines), '\n');
        pendingLines = 0;
        const TGlimraElement* block = blockOf(element);
        // A change of block adds one separator, unless a newline already ends the output. Cells
        // with the same parent are parted by a tab, anything else by a newline.
        if (lastBlock && block != lastBlock && !out.empty() && out.back() != '\n')
            out += isCell(block) && isCell(lastBlock) && block->Parent() == lastBlock->Parent()
                       ? '\t'
                       : '\n';
        lastBlock = block;
        std::string text;
        element->GetTransformedText(text);
        if (element->IsCollapsibleSpace()) {
            // In pre-line text a collapsible space holding a newline still breaks the line, and a
            // space written just before it is removed. Elsewhere such a run becomes one space, and
            // none at the start or after a space or newline.
            if (element->Css().whiteSpace == kWhiteSpacePreLine &&
                text.find('\n') != std::string::npos) {
                if (!out.empty() && out.back() == ' ')
                    out.pop_back();
                out += '\n';
            } else if (!out.empty() && out.back() != ' ' && out.back() != '\n') {
                out += ' ';
            }
        } else if (start == 0 && size_t(end) >= text.size()) {
            // The start test guards the cut, because append throws when its start position lies
            // beyond the end of the text.
            element->GetText(out);
        } else if (size_t(start) < text.size()) {
            out.append(text, size_t(start), size_t(end - start));
        }
    }
    return out;
}

// Asking for the element that already has the focus does nothing, so its blur and focus handlers
// do not run again.
void TGlimraDocument::SetFocusedElement(TGlimraElement* element) {
    if (element == Focused)
        return;
    if (TGlimraElement* old = Focused) {
        old->SetPseudoClassState(sidFocus, false);
        // Focused is switched before OnBlur, so code run by the handler already sees the new
        // element.
        Focused = element;
        old->OnBlur();
    }
    // Set again after the blur handler, so a focus change made inside it does not outlast this
    // call. It also covers the case where nothing had the focus.
    Focused = element;
    if (element) {
        element->SetPseudoClassState(sidFocus, true);
        element->OnFocus();
    }
    if (Root)
        Root->UpdateStateStyles();
}

// With no focused element in the tree the search covers the whole document from the root.
bool TGlimraDocument::FocusNext(bool wrap) {
    if (!Root)
        return false;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    size_t start = 0;
    size_t count = order.size();
    for (size_t i = 0; Focused && i < order.size(); ++i)
        if (order[i] == Focused) {
            start = i + 1;
            // Wrapping tries the focused element itself last: of 5 elements with index 3 focused,
            // the order is 4, 0, 1, 2, 3. Without wrapping only 4 is tried.
            count = wrap ? order.size() : order.size() - start;
            break;
        }
    for (size_t step = 0; step < count; ++step) {
        TGlimraElement* candidate = order[(start + step) % order.size()];
        if (isFocusable(candidate)) {
            SetFocusedElement(candidate);
            return true;
        }
    }
    return false;
}

bool TGlimraDocument::FocusPrevious(bool wrap) {
    if (!Root)
        return false;
    std::vector<TGlimraElement*> order;
    collectInOrder(Root, order);
    const size_t n = order.size();
    size_t start = n; // one past the first candidate, walking down
    size_t count = n;
    for (size_t i = 0; Focused && i < n; ++i)
        if (order[i] == Focused) {
            start = i;
            count = wrap ? n : i;
            break;
        }
    for (size_t step = 0; step < count; ++step) {
        // Adding n keeps the unsigned sum from going below zero. With n 5 and index 3 focused,
        // wrapping visits 2, 1, 0, 4, 3; with no focus it starts at 4.
        TGlimraElement* candidate = order[(start + n - 1 - step) % n];
        if (isFocusable(candidate)) {
            SetFocusedElement(candidate);
            return true;
        }
    }
    return false;
}

// Ends both hover and press, since the release may happen outside the document. The pressed
// element gets a release that is not a click.
bool TGlimraDocument::MouseLeave() {
    bool changed = false;
    if (TGlimraElement* left = Hover) {
        changed = left->OnMouseLeave() || changed;
        if (Container)
            Container->OnElementMouse(left, true);
        Hover = nullptr;
    }
    if (TGlimraElement* pressed = Active) {
        changed = pressed->OnMouseUp(false) || changed;
        Active = nullptr;
    }
    if (Container)
        Container->SetCursor("auto");
    if (changed && Root)
        Root->UpdateStateStyles();
    return changed;
}

bool TGlimraDocument::KeyDown(uint16_t keyCode, uint32_t shiftState) {
    return Focused && Focused->OnKeyDown(keyCode, shiftState);
}

bool TGlimraDocument::KeyPress(std::string_view text) {
    return Focused && Focused->OnKeyPress(text);
}

bool TGlimraDocument::FocusedDoubleClick() { return Focused && Focused->OnDoubleClick(); }

bool TGlimraDocument::FocusedMouseMove(float x, float y) {
    return Focused && Focused->OnMouseMove(x, y);
}

// The cast gives null both for no focus and for a focused element that is not a text editor, and
// the result is then false.
bool TGlimraDocument::GetCaretRect(float& x, float& y, float& height) const {
    const auto* editor = dynamic_cast<const TGlimraElTextBase*>(Focused);
    return editor && editor->GetCaretPosition(x, y, height);
}

// Gives the selected part of one text as start and end offsets, end exclusive. An empty range
// returns false, so callers can skip it.
bool TGlimraDocument::GetSelectionRange(const TGlimraElement* element, int32_t& start,
                                        int32_t& end) const {
    start = end = 0;
    // An end of the selection may lie on text that is not selectable; it holds no range.
    auto* text = const_cast<TGlimraElement*>(element);
    auto selected = Selected.find(text);
    if (selected == Selected.end() || !selected->second)
        return false;
    // Within one element the indices are equal and say nothing about direction, so the offsets are
    // sorted instead.
    if (AnchorElement == FocusElement) {
        start = std::min(AnchorOffset, FocusOffset);
        end = std::max(AnchorOffset, FocusOffset);
        return start < end;
    }
    // With the anchor at index 7, offset 2, and the focus at index 4, offset 5, element 4 is
    // selected from 5 to its end, elements between them whole, and element 7 from 0 to 2.
    const bool anchorFirst = AnchorIndex <= FocusIndex;
    const TGlimraElement* first = anchorFirst ? AnchorElement : FocusElement;
    const TGlimraElement* last = anchorFirst ? FocusElement : AnchorElement;
    if (element == last)
        end = anchorFirst ? FocusOffset : AnchorOffset;
    else
        end = textLength(text);
    if (element == first)
        start = anchorFirst ? AnchorOffset : FocusOffset;
    return start < end;
}
