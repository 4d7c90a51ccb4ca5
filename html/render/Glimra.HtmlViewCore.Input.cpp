// The HTML view's input: the scroll bar's mouse handling, drag selection with auto-scroll,
// keyboard and wheel scrolling, Ctrl+wheel zoom, copying, the cursor and the caret.
#include "Glimra.HtmlViewCore.h"

#include "Glimra.AnimatedImage.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Glimra::HtmlViewCore;

namespace {

// Ties go to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
int32_t roundInt(float v) {
    return int32_t(std::nearbyint(v));
}

// Names not listed here, the empty one included, fall back to 0, the arrow.
int32_t cursorKind(const std::string& name) {
    if (name == "pointer")
        return 1;
    if (name == "text")
        return 2;
    if (name == "crosshair")
        return 3;
    if (name == "move")
        return 4;
    return 0;
}

} // namespace

bool TGlimraHtmlViewCore::FocusedAcceptsInput() const {
    return m_document && m_document->FocusedElement() &&
           m_document->FocusedElement()->AcceptsInput();
}

void TGlimraHtmlViewCore::changedAfterInput(bool placeIme) {
    // Done before the repaint, so the frame that follows input shows the caret instead of its
    // blinked-off phase.
    RestartCaret();
    if (placeIme && Host.PlaceImeWindow)
        Host.PlaceImeWindow();
    repaint();
}

void TGlimraHtmlViewCore::MouseDown(bool left, bool doubleClick, int32_t x, int32_t y) {
    // While this guard lives, a document replaced by a handler is parked instead of freed. The
    // local document pointer below therefore stays valid, and a new document cannot take over its
    // address, which the comparison with m_document relies on.
    TBusy busy(*this);
    if (Host.TakeFocus)
        Host.TakeFocus();
    if (!left || !m_document)
        return;
    // Device pixels become document units: at a scale of 1.5, x = 300 gives px = 200. py stays
    // relative to the top of the view; off is added where a document position is needed.
    const float s = ViewScale();
    const int32_t px = roundInt(float(x) / s), py = roundInt(float(y) / s);
    const float vw = viewWidth(), vh = viewHeight();
    const float off = m_scrollY;
    const int32_t width = m_scrollbar.ThumbWidth, margin = m_scrollbar.Margin;
    // The bar's strip takes the press before the document sees it. On the thumb a drag begins, and
    // m_grabOffset keeps the grabbed point under the pointer; above or below it the view moves by
    // one view height in that direction.
    if (scrollbarVisible() && m_contentHeight > vh && roundInt(vw) - width - 2 * margin <= px) {
        float track, length, top;
        thumbGeometry(vh, track, length, top);
        if (top <= float(py) && float(py) < top + length) {
            m_draggingThumb = true;
            m_grabOffset = float(py) - top;
        } else {
            const float target = float(py) >= top + length ? off + vh : off - vh;
            SetScrollY(std::clamp(target, 0.0f, maxScroll()));
        }
        repaint();
        return;
    }
    // Cleared before the document handles the press, so that after any early return below MouseUp
    // treats the release as a click and not as the end of a text drag.
    m_pressMaySelect = false;
    TGlimraDocument* document = m_document.get();
    if (document->MouseDown(float(px), float(py) + off, float(px), float(py), doubleClick))
        repaint();
    if (document != m_document.get())
        return; // a handler loaded something else
    // A focused text field keeps its own selection: the drag is marked as running, but the
    // document's selection is neither cleared nor started here.
    if (FocusedAcceptsInput()) {
        if (doubleClick)
            document->FocusedDoubleClick();
        m_selecting = true;
        changedAfterInput(true);
        return;
    }
    if (document->HasSelection()) {
        document->ClearSelection();
        repaint();
    }
    const TGlimraElement* hit = document->Active;
    if (ClickTrigger() == ctOnPress || (hit && hit->IsReplaced()))
        return;
    m_pressMaySelect = true;
    m_lastX = px; // the first drag step measures its speed from the press
    m_lastY = py;
    // A single press only sets the start point of a selection. A double click selects text at
    // once, and m_wordSelection makes later moves extend it through ExtendElementSelection.
    if (!doubleClick) {
        m_wordSelection = false;
        document->BeginSelection(float(px), float(py) + off, float(px), float(py));
        m_selecting = true;
    } else if (document->SelectTextAt(float(px), float(py) + off)) {
        m_wordSelection = true;
        m_selecting = true;
        repaint();
    }
}

void TGlimraHtmlViewCore::MouseMove(int32_t x, int32_t y) {
    TBusy busy(*this);
    const float s = ViewScale();
    const int32_t px = roundInt(float(x) / s), py = roundInt(float(y) / s);
    const float vw = viewWidth(), vh = viewHeight();
    if (m_draggingThumb) {
        // The content can come to fit the view in the middle of a drag. Ending the drag here also
        // keeps range positive for the division below.
        if (vh >= m_contentHeight) {
            m_draggingThumb = false;
            return;
        }
        float track, length, top;
        thumbGeometry(vh, track, length, top);
        const float margin = float(m_scrollbar.Margin);
        const float range = m_contentHeight - vh;
        // Inverse of thumbGeometry. With vh 400, content 1600 and margin 2, the track is 396 and
        // the thumb 99; py 180 and a grab offset of 29.5 give newTop 150.5, hence 1200 * 148.5 /
        // 297 = 600. The inner max keeps the clamp's upper bound from falling below its lower one.
        const float newTop =
            std::clamp(float(py) - m_grabOffset, margin, std::max(margin, margin + track - length));
        float target = length >= track ? 0 : range * (newTop - margin) / (track - length);
        target = std::clamp(target, 0.0f, range);
        if (target != m_scrollY) {
            SetScrollY(target);
            repaint();
        }
        return;
    }
    if (!m_document)
        return;
    // Only the auto-hiding bar reacts to hovering. Its zone is at least 16 units wide even for a
    // thin bar: a thumb of 8 with margins of 2 would give just 12.
    if (m_scrollbar.Visibility == 2) {
        const int32_t zone = std::max(16, 2 * m_scrollbar.Margin + m_scrollbar.ThumbWidth);
        const bool over = m_contentHeight > vh && px >= roundInt(vw) - zone;
        if (over && !m_overBar) {
            m_overBar = true;
            showBar();
        } else if (!over && m_overBar) {
            m_overBar = false;
            startFading();
        }
    }
    TGlimraDocument* document = m_document.get();
    if (document->MouseOver(float(px), float(py) + m_scrollY, float(px), float(py)))
        repaint();
    if (document != m_document.get())
        return;
    if (Host.SetCursorKind)
        Host.SetCursorKind(cursorKind(m_container->Cursor));
    if (!m_selecting)
        return;
    // Speed is the horizontal distance since the last step; autoScrollCheck uses it to let quick
    // sideways movement at an edge accelerate the scrolling.
    const int32_t speed = std::abs(px - m_lastX);
    m_lastX = px;
    m_lastY = py;
    autoScrollCheck(py, vh, speed);
    extendSelection(px, py);
}

// Takes view coordinates and adds the current scroll offset itself, so AutoScrollTick can call it
// again with an unchanged pointer. A focused text field comes first, then selection begun by
// double click, then a plain drag.
void TGlimraHtmlViewCore::extendSelection(int32_t px, int32_t py) {
    TGlimraDocument* document = m_document.get();
    if (!document)
        return;
    const float docY = float(py) + m_scrollY;
    bool changed = false;
    if (FocusedAcceptsInput())
        changed = document->FocusedMouseMove(float(px), docY);
    else if (m_wordSelection)
        changed = document->ExtendElementSelection(float(px), docY);
    else
        changed = document->ExtendSelection(float(px), docY, float(px), float(py));
    if (changed)
        repaint();
}

void TGlimraHtmlViewCore::autoScrollCheck(int32_t py, float vh, int32_t speed) {
    // In a view no taller than the two edge zones together, nearly every pointer position would
    // scroll.
    if (vh <= 2 * kEdgeMargin)
        return;
    int32_t direction = 0;
    if (py < kEdgeMargin)
        direction = -1;
    else if (py > roundInt(vh) - kEdgeMargin)
        direction = 1;
    if (direction == 0) {
        stopAutoScroll();
        return;
    }
    if (speed >= kSpeedThreshold && m_autoScrollCount < kMaxAcceleration)
        ++m_autoScrollCount;
    // The step grows with the count: at 0 it is one kAutoScrollBase, at 2 it is three, negative
    // when scrolling up.
    m_autoScrollStep = (m_autoScrollCount + 1) * kAutoScrollBase * direction;
    if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start();
}

void TGlimraHtmlViewCore::stopAutoScroll() {
    m_autoScrollTimer.stop();
    m_autoScrollStep = 0;
    m_autoScrollCount = 0;
}

void TGlimraHtmlViewCore::AutoScrollTick() {
    TBusy busy(*this);
    if (!m_document || !m_selecting) {
        stopAutoScroll();
        return;
    }
    // Reaching either end of the content leaves the target equal to the current offset, which
    // stops the timer; a later MouseMove in an edge zone starts it again.
    const float target = std::clamp(m_scrollY + float(m_autoScrollStep), 0.0f, maxScroll());
    if (target == m_scrollY) {
        stopAutoScroll();
        return;
    }
    SetScrollY(target);
    // Acceleration wears off by one level per tick, so without further quick moves the step falls
    // back to a single kAutoScrollBase.
    if (m_autoScrollCount > 0) {
        --m_autoScrollCount;
        const int32_t sign = m_autoScrollStep < 0 ? -1 : 1;
        m_autoScrollStep = sign * (m_autoScrollCount + 1) * kAutoScrollBase;
    }
    // The pointer has not moved, but the text beneath it has, so the selection is extended at the
    // last known position.
    extendSelection(m_lastX, m_lastY);
    repaint();
}

void TGlimraHtmlViewCore::MouseUp(bool left, int32_t x, int32_t y) {
    TBusy busy(*this);
    if (!left)
        return;
    // Releasing the thumb never reaches the document, so ending a scroll drag cannot click a link
    // under the pointer.
    if (m_draggingThumb) {
        m_draggingThumb = false;
        if (m_scrollbar.Visibility == 2)
            startFading();
        return;
    }
    if (!m_document)
        return;
    const float s = ViewScale();
    const int32_t px = roundInt(float(x) / s), py = roundInt(float(y) / s);
    stopAutoScroll();
    m_selecting = m_wordSelection = false;
    m_document->EndSelection();
    // For presses in a text field or on a replaced element m_pressMaySelect is false, so their
    // release goes on to the document even if a selection exists.
    if (m_pressMaySelect && m_document->HasSelection()) {
        repaint(); // a drag that selected text is no click
        return;
    }
    if (m_document->MouseUp(float(px), float(py) + m_scrollY, float(px), float(py)))
        repaint();
}

void TGlimraHtmlViewCore::MouseLeave() {
    TBusy busy(*this);
    // Only the timer and its step are reset. m_selecting stays set, so a later MouseMove continues
    // the drag.
    stopAutoScroll();
    if (m_overBar) {
        m_overBar = false;
        if (m_scrollbar.Visibility == 2)
            startFading();
    }
    if (m_document && m_document->MouseLeave())
        repaint();
    if (Host.SetCursorKind)
        Host.SetCursorKind(0);
}

bool TGlimraHtmlViewCore::MouseWheel(int32_t delta, bool ctrl, int32_t x, int32_t y) {
    TBusy busy(*this);
    // For 200 ms after a fragment jump wheel events are swallowed, so leftover wheel motion does
    // not carry the view away from the target. Zero means no jump is pending.
    if (m_lastJump != 0) {
        if (Glimra::AnimatedImage::NowMs() - m_lastJump < 200)
            return true;
        m_lastJump = 0;
    }
    if (ctrl) {
        double zoom = delta < 1 ? m_zoom / 1.1 : m_zoom * 1.1;
        // Values near 1 snap to exactly 1, so rounding errors from repeated steps do not pile up:
        // 1.1 / 1.1 lands on 1 whatever the division leaves over.
        if (zoom > 1 / 1.05 && zoom < 1.05)
            zoom = 1;
        SetZoom(zoom);
        return true;
    }
    const float s = ViewScale();
    if (m_document) {
        if (m_document->MouseWheel(float(x) / s, m_scrollY + float(y) / s, delta)) {
            repaint();
            return true;
        }
    }
    // A delta of 120 moves 40 units up, and -120 moves 40 down.
    scrollTo(std::clamp(m_scrollY - float(delta) / 120 * 40, 0.0f, maxScroll()));
    return true;
}

// The order decides who gets a key: Tab moves focus, then the document may take it, then come the
// Ctrl shortcuts and last the scrolling keys. False means nothing used the key, for example when
// Tab finds no further element to focus.
bool TGlimraHtmlViewCore::KeyDown(uint16_t key, uint32_t shift, bool ctrl) {
    TBusy busy(*this);
    if (key == vkTab && m_document) {
        const bool moved =
            (shift & ssShift) ? m_document->FocusPrevious(false) : m_document->FocusNext(false);
        if (!moved)
            return false;
        RestartCaret();
        repaint();
        return true;
    }
    if (m_document && m_document->KeyDown(key, shift)) {
        changedAfterInput(true);
        return true;
    }
    const float vh = viewHeight();
    if (ctrl) {
        switch (key) {
        case vkA:
            if (m_document) {
                m_document->SelectAll();
                repaint();
            }
            return true;
        case vkC:
            if (m_document && m_document->HasSelection() && Host.CopyText)
                Host.CopyText(m_document->GetSelectedText());
            return true;
        case vk0:
            SetZoom(1);
            return true;
        // Other Ctrl combinations go on to the scrolling keys, so Ctrl+Home scrolls to the top as
        // Home does.
        default:
            break;
        }
    }
    float target;
    switch (key) {
    case vkHome:
        scrollTo(0);
        return true;
    case vkEnd:
        scrollTo(maxScroll());
        return true;
    case vkPrior:
        target = m_scrollY - vh;
        break;
    case vkNext:
        target = m_scrollY + vh;
        break;
    case vkUp:
        target = m_scrollY - 40;
        break;
    case vkDown:
        target = m_scrollY + 40;
        break;
    default:
        return false;
    }
    scrollTo(std::clamp(target, 0.0f, maxScroll()));
    return true;
}

bool TGlimraHtmlViewCore::TextInput(const std::string& text) {
    TBusy busy(*this);
    if (text.empty() || !m_document || !m_document->KeyPress(text))
        return false;
    changedAfterInput(true);
    return true;
}

void TGlimraHtmlViewCore::CaretTick() {
    // The phase flips even without focus; only the repaint is spared when no caret can be seen.
    m_container->CaretVisible = !m_container->CaretVisible;
    if (FocusedAcceptsInput() && Host.HasFocus && Host.HasFocus())
        repaint();
}

void TGlimraHtmlViewCore::RestartCaret() {
    m_container->CaretVisible = true;
    if (Host.RestartCaretBlink)
        Host.RestartCaretBlink();
}

bool TGlimraHtmlViewCore::GetCaretRect(int32_t& left, int32_t& top, int32_t& right,
                                       int32_t& bottom) {
    left = top = right = bottom = 0;
    float x, y, height;
    if (!m_document || !m_document->GetCaretRect(x, y, height))
        return false;
    // The scroll offset is in document units and so is subtracted before scaling: y 500, offset
    // 300 and scale 1.5 give top 300. The caret is one device pixel wide at any scale.
    const float s = ViewScale();
    left = roundInt(x * s);
    top = roundInt((y - m_scrollY) * s);
    right = left + 1;
    bottom = top + roundInt(height * s);
    return true;
}
