/*
 * Draws a row of text segments of which at most one is selected, and lets mouse, keyboard or a
 * linked checkable action move the selection. Painting, hit testing and size hints all go through
 * layout(), which makes sure of the fonts first and then reuses the cached segments until the
 * text, font, direction, scale or width changes. User input ends in SelectByUser, which reports
 * through Change; SetItemIndex called from code changes the selection silently. While Change runs,
 * a flag keeps the action's own signals from writing the selection back.
 */
#include "Glimra.SegmentedSwitch.h"

#include "Glimra.Canvas.Qt.h"
#include "Glimra.Utf8.h"

#include "GUI.Platform.Qt.h"

#include <QAction>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace {

constexpr int32_t kBtnText = int32_t(0x80000012);
constexpr int32_t kHighlight = int32_t(0x8000000D);
const std::string kEllipsis = "\xE2\x80\xA6";

// A steady clock, so that changing the system time cannot disturb the interval focusInEvent
// measures.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Red is in the lowest byte: 0xFF8000 becomes red 0, green 128, blue 255. Alpha is always opaque.
TGlimraWebColor fromRgb(int32_t rgb) {
    return TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                   uint8_t((rgb >> 16) & 0xFF), 255);
}

// Only the first argument is lowered, so b must be given in lower case.
bool sameAscii(const std::string& a, const char* b) {
    const std::string lower = QString::fromStdString(a).toLower().toStdString();
    return lower == b;
}

float snap(float value) {
    return std::nearbyint(value);
}

// Fills the rectangle given by its edges with every edge on a whole pixel.
void fillRound(TGlimraCanvas* canvas, float left, float top, float right, float bottom,
               float radius, const TGlimraWebColor& color) {
    // The edges are rounded, not the width: 2.4 to 10.6 becomes 2 to 11, which is 9 wide although
    // the input is 8.2. Shapes that share an edge therefore still meet after rounding.
    left = snap(left), top = snap(top), right = snap(right), bottom = snap(bottom);
    canvas->FillRoundRect(left, top, right - left, bottom - top, radius, color);
}

} // namespace

TGlimraSegmentedSwitch::TGlimraSegmentedSwitch(QWidget* parent) : TGlimraCustomControl(parent) {
    setMouseTracking(true);
    setAttribute(::Qt::WA_Hover);
    resize(160, 28);
}

TGlimraSegmentedSwitch::~TGlimraSegmentedSwitch() {
    // Disconnects the action, which can outlive this control, before the fonts are handed back to
    // the canvas.
    SetAction(nullptr);
    releaseFonts();
}

void TGlimraSegmentedSwitch::SetItems(const std::vector<std::string>& items) {
    m_items = items;
    if (m_hoverIndex >= int32_t(m_items.size()))
        m_hoverIndex = -1;
    // The index is kept even when the new list is too short for it. The text is then empty and
    // nothing is drawn as selected, but a later, longer list makes the same index valid again. No
    // event is fired here.
    m_text = m_itemIndex >= 0 && m_itemIndex < int32_t(m_items.size())
                 ? m_items[size_t(m_itemIndex)]
                 : std::string();
    setAccessibleName(QString::fromStdString(m_text));
    invalidate();
    updateGeometry();
    update();
}

void TGlimraSegmentedSwitch::SetItemIndex(int32_t index) {
    // All negative values mean "no selection" and are stored as -1. There is no upper check, so an
    // index may be set before the items are. The layout stays valid, because widths do not depend
    // on which segment is selected.
    if (index < 0)
        index = -1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    m_text = index >= 0 && index < int32_t(m_items.size()) ? m_items[size_t(index)] : std::string();
    setAccessibleName(QString::fromStdString(m_text));
    update();
}

// A click on the segment already selected, or outside all segments (-1), ends here and fires no
// event.
void TGlimraSegmentedSwitch::SelectByUser(int32_t index) {
    if (index < 0 || index >= int32_t(m_items.size()) || index == m_itemIndex)
        return;
    SetItemIndex(index);
    Change();
}

void TGlimraSegmentedSwitch::Change() {
    // Runs before the flag is raised and before action and index are read, so a handler that
    // alters either is taken into account below.
    if (OnChange)
        OnChange(this);
    struct TChanging {
        bool& Flag;
        ~TChanging() { Flag = false; }
    } changing{m_changing};
    // From here to the end of the scope actionChanged ignores the action's signals; otherwise the
    // temporary opposite state set below would flip the selection. The guard clears the flag when
    // a handler throws, too.
    m_changing = true;
    QAction* action = m_action;
    const bool checkable = action && action->isCheckable();
    // Segment 1 stands for the checked state and every other index for unchecked.
    const bool wanted = m_itemIndex == 1;
    // An OnClick handler replaces triggering: the action only gets its check state and is not
    // triggered.
    if (OnClick) {
        if (checkable)
            action->setChecked(wanted);
        OnClick(this);
        return;
    }
    if (!action)
        return;
    // A checkable action toggles itself when triggered, so it starts from the opposite state.
    if (checkable)
        action->setChecked(!wanted);
    action->trigger();
    // A disabled action does not trigger; it still has to show the selection.
    if (checkable && action->isChecked() != wanted)
        action->setChecked(wanted);
}

void TGlimraSegmentedSwitch::SetAction(QAction* action) {
    if (m_action == action)
        return;
    QObject::disconnect(m_toggled);
    QObject::disconnect(m_changed);
    m_action = action;
    if (!action)
        return;
    m_toggled = connect(action, &QAction::toggled, this, [this] { actionChanged(); });
    m_changed = connect(action, &QAction::changed, this, [this] { actionChanged(); });
    // Takes over the state of a checkable action at once rather than at its next signal.
    actionChanged();
}

void TGlimraSegmentedSwitch::actionChanged() {
    if (m_changing || !m_action || !m_action->isCheckable())
        return;
    // Goes through SetItemIndex, so a change coming from the action fires neither OnChange nor
    // OnClick.
    SetItemIndex(m_action->isChecked() ? 1 : 0);
}

bool TGlimraSegmentedSwitch::rightToLeft() const {
    return layoutDirection() == ::Qt::RightToLeft;
}

void TGlimraSegmentedSwitch::releaseFonts() {
    if (m_canvas) {
        if (m_normalFont)
            m_canvas->DeleteFont(m_normalFont);
        if (m_selectedFont)
            m_canvas->DeleteFont(m_selectedFont);
    }
    // Zeroed even without a canvas, so that ensureFonts creates both fonts again.
    m_normalFont = m_selectedFont = 0;
    m_fontScale = 0;
}

void TGlimraSegmentedSwitch::ensureFonts() {
    const float s = GetScale();
    // Only the scale is compared here. A changed font is noticed because changeEvent releases the
    // handles.
    if (m_normalFont && m_selectedFont && std::fabs(s - m_fontScale) <= 0.01f)
        return;
    releaseFonts();
    const QFont& qfont = font();
    const std::string face = qfont.family().toStdString();
    TGlimraFontDescription description;
    description.Family = face.empty() || sameAscii(face, "default")
                             ? std::string("system-ui,sans-serif")
                             : "\"" + face + "\",system-ui,sans-serif";
    // The realised pixel height at the window's resolution.
    float size = 0;
    // A pixel size is taken as it is, while a point size is converted with the scale: 9 points at
    // scale 1.5 give 9 * 96 * 1.5 / 72 = 18 pixels. With neither, the size is 12 times the scale.
    if (qfont.pixelSize() > 0)
        size = float(qfont.pixelSize());
    else if (qfont.pointSizeF() > 0)
        size = float(std::round(qfont.pointSizeF() * 96.0 * s / 72.0));
    description.Size = size != 0 ? std::fabs(size) : 12 * s;
    description.Weight = 400;
    // The metrics of the normal font are the ones kept; they give the line height for both
    // weights.
    m_normalFont = m_canvas->CreateFont(description, m_metrics);
    description.Weight = 600;
    TGlimraFontMetrics selectedMetrics;
    m_selectedFont = m_canvas->CreateFont(description, selectedMetrics);
    m_fontScale = s;
    // The cached text widths were measured with the fonts just replaced.
    m_layoutValid = false;
}

void TGlimraSegmentedSwitch::invalidate() {
    m_layoutValid = false;
}

// Finds the longest prefix that fits the width with an ellipsis added, by binary search over the
// places where the text may be cut. Cutting only at grapheme boundaries keeps combined characters
// whole. The full text is not among the candidates, as the caller has already found it too wide.
std::string TGlimraSegmentedSwitch::shorten(const std::string& text, float width) {
    // Proper prefixes end at grapheme boundaries (the boundary search counts from 1).
    std::vector<size_t> ends;
    for (size_t at = 0; at < text.size();) {
        size_t next = Glimra::Utf8::NextGraphemeBoundary(text, at + 1) - 1;
        // Guarantees progress even if the boundary search does not move forward.
        if (next <= at)
            next = at + 1;
        if (next >= text.size())
            break;
        ends.push_back(next);
        at = next;
    }
    auto candidate = [&](size_t end) {
        std::string prefix = text.substr(0, end);
        // Drops spaces and control characters at the cut, so "Save as" cut after the space reads
        // "Save" plus the ellipsis.
        while (!prefix.empty() && uint8_t(prefix.back()) < 33)
            prefix.pop_back();
        return prefix + kEllipsis;
    };
    std::string best;
    size_t low = 0, high = ends.size(); // candidates [low, high) are untried
    while (low < high) {
        const size_t middle = (low + high) / 2;
        std::string label = candidate(ends[middle]);
        if (m_canvas->TextWidth(label, m_selectedFont) <= width) {
            // A fit is remembered and longer prefixes are tried; a miss moves on to shorter ones.
            // This relies on a longer prefix not being narrower.
            best = std::move(label);
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (!best.empty())
        return best;
    // When no prefix fits, the ellipsis stands alone, and if even that is too wide the label is
    // empty and painting skips it.
    return m_canvas->TextWidth(kEllipsis, m_selectedFont) <= width ? kEllipsis : std::string();
}

void TGlimraSegmentedSwitch::layout() {
    // Must come before the cache check, because a new scale replaces the fonts and thereby
    // invalidates the layout.
    ensureFonts();
    const int32_t clientWidth = width();
    if (m_layoutValid && clientWidth == m_layoutWidth)
        return;
    const float s = GetScale();
    const size_t n = m_items.size();
    m_segments.assign(n, TGlimraSegment());
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        // Every item is measured in the heavier selected font, so segments keep their size when
        // the selection moves.
        m_segments[i].TextWidth = std::ceil(m_canvas->TextWidth(m_items[i], m_selectedFont));
        m_segments[i].Label = m_items[i];
        total += m_segments[i].TextWidth;
    }
    // Each segment wants 12 units of padding on both sides. Widths 30, 50 and 40 at scale 1 give
    // 120 + 72 = 192; with 2 at each end and two gaps of 2 the preferred width is 200. Subtracting
    // 0.01 keeps float noise from rounding up a whole pixel.
    const float natural = total + float(n) * 24 * s;
    m_preferredWidth = int32_t(
        std::ceil(natural + 4 * s + (n >= 2 ? 2 * s * float(n - 1) : 0.0f) - 0.01f));
    m_layoutValid = true;
    m_layoutWidth = clientWidth;
    // The divisions by n below need at least one segment.
    if (n == 0)
        return;

    const float available = float(clientWidth) - 4 * s - float(2 * n - 2) * s;
    float padding = 12 * s, extra = 0, cap = 0;
    bool shortening = false;
    if (natural <= available) {
        // Spare room is shared equally: at width 230 the example has 222 available, so each
        // segment grows by 10.
        extra = (available - natural) / float(n);
    } else {
        // Too narrow for full padding, so the padding shrinks first, and labels are cut only once
        // it would fall below 4 units.
        padding = (available - total) / float(2 * n);
        if (padding < 4 * s) {
            padding = 4 * s;
            shortening = true;
            std::vector<float> widths;
            for (const TGlimraSegment& segment : m_segments)
                widths.push_back(segment.TextWidth);
            std::sort(widths.begin(), widths.end(), std::greater<float>());
            // Finds one common cap for the widest labels while narrower ones stay whole. For 50,
            // 40, 30 and a rest of 108, k = 1 gives 108 - 70 = 38, still below 40; k = 2 gives
            // (108 - 30) / 2 = 39, which is at least 30, so the loop stops. 39 + 39 + 30 uses up
            // exactly 108.
            const float rest = std::max(0.0f, available - float(2 * n) * padding);
            float largest = 0;
            for (size_t k = 1; k <= n; ++k) {
                largest += widths[k - 1];
                cap = (rest - (total - largest)) / float(k);
                if (k == n || cap >= widths[k])
                    break;
            }
            cap = std::max(0.0f, cap);
        }
    }
    float x = 2 * s;
    for (TGlimraSegment& segment : m_segments) {
        float segmentWidth;
        if (!shortening || segment.TextWidth <= cap + 0.01f) {
            segmentWidth = extra + 2 * padding + segment.TextWidth;
        } else {
            segment.Shortened = true;
            segment.Label = shorten(segment.Label, cap);
            segmentWidth = 2 * padding + cap;
        }
        segment.Left = x;
        segment.Right = x + segmentWidth;
        x = segment.Right + 2 * s;
    }
    // Mirrors the positions but keeps the order of the vector, so an index still names the same
    // item: 2 to 56 in a width of 200 becomes 144 to 198.
    if (rightToLeft())
        for (TGlimraSegment& segment : m_segments) {
            const float left = segment.Left;
            segment.Left = float(clientWidth) - segment.Right;
            segment.Right = float(clientWidth) - left;
        }
}

const std::vector<TGlimraSegment>& TGlimraSegmentedSwitch::Segments() {
    layout();
    return m_segments;
}

int32_t TGlimraSegmentedSwitch::PreferredWidth() {
    layout();
    return m_preferredWidth;
}

QSize TGlimraSegmentedSwitch::sizeHint() const {
    // The layout is a cache filled on demand, so this const method has to cast. It must run before
    // m_metrics is read, since it creates the fonts.
    auto* self = const_cast<TGlimraSegmentedSwitch*>(this);
    self->layout();
    const float s = self->GetScale();
    return QSize(m_preferredWidth, int32_t(std::ceil(12 * s + m_metrics.LineHeight - 0.01f)));
}

// Leaves no dead zones: the gap between two segments is split at its middle and the outer ones
// reach the control's edges. With segments 2 to 56 and 58 to 132, x = 56 hits the first and x = 57
// the second.
int32_t TGlimraSegmentedSwitch::IndexAt(int32_t x, int32_t y) {
    if (y < 0 || y >= height())
        return -1;
    layout();
    const int32_t n = int32_t(m_segments.size());
    // In right-to-left layouts the neighbour on the left is the next segment.
    const int32_t leftStep = rightToLeft() ? 1 : -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t leftNeighbour = i + leftStep, rightNeighbour = i - leftStep;
        const TGlimraSegment& segment = m_segments[size_t(i)];
        const float from =
            leftNeighbour >= 0 && leftNeighbour < n
                ? std::round((m_segments[size_t(leftNeighbour)].Right + segment.Left) / 2)
                : 0.0f;
        const float to =
            rightNeighbour >= 0 && rightNeighbour < n
                ? std::round((segment.Right + m_segments[size_t(rightNeighbour)].Left) / 2)
                : float(width());
        if (float(x) >= from && float(x) < to)
            return i;
    }
    return -1;
}

void TGlimraSegmentedSwitch::GetColors(TGlimraSegmentedSwitchColors& colors) {
    TGlimraWebColor background;
    GetBackgroundColor(background);
    // The background's luminance picks the variant: a dark one gets a blended fill and no shadow,
    // a light one a white fill with a faint shadow.
    const bool dark = TGlimraWebColor::Luminance(background) < 0.5f;
    const TGlimraWebColor text = fromRgb(GUI::Platform::Qt::ColorToRGB(kBtnText, palette()));
    colors.SelectedText = colors.Text = text;
    colors.Track = TGlimraWebColor::Interpolate(background, text, 0.12f);
    if (dark) {
        colors.SelectedFill = TGlimraWebColor::Interpolate(background, text, 0.35f);
        colors.Shadow = TGlimraWebColor::Transparent();
    } else {
        colors.SelectedFill = TGlimraWebColor::White();
        colors.Shadow = TGlimraWebColor::Create(0, 0, 0, 36);
    }
    colors.Focus = fromRgb(GUI::Platform::Qt::ColorToRGB(kHighlight, palette()));
}

void TGlimraSegmentedSwitch::PaintCanvas() {
    // Runs before drawing begins, as it may replace fonts and measure text, and it fills the
    // segments and metrics used below.
    layout();
    TGlimraSegmentedSwitchColors colors;
    GetColors(colors);
    const float s = GetScale();
    const float fw = 1.5f * s;
    const float w = float(width()), h = float(height());
    TGlimraCanvas* canvas = m_canvas;
    canvas->SetTargetSize(width(), height(), 0);
    canvas->BeginDraw(GetCanvasHandle());
    const bool disabled = !isEnabled();
    struct TEnd {
        TGlimraCanvas* Canvas;
        bool Layer;
        // The opacity layer was pushed inside the drawing, so it is popped before the drawing
        // ends.
        ~TEnd() {
            if (Layer)
                Canvas->PopOpacity();
            Canvas->EndDraw();
        }
    } end{canvas, false};
    TGlimraWebColor paintColor;
    GetPaintColor(paintColor);
    // Filled before the opacity layer, so that only the switch itself fades when disabled, not the
    // background behind it.
    canvas->FillRect(0, 0, w, h, paintColor);
    if (disabled) {
        canvas->PushOpacity(0.5f);
        // Set only after the push, so the guard pops nothing that was not pushed.
        end.Layer = true;
    }
    const int32_t count = int32_t(m_segments.size());
    const bool selectedValid = m_itemIndex >= 0 && m_itemIndex < count;
    const bool ring = hasFocus() && m_focusVisible;
    // Without a valid selection the focus ring goes round the whole track: a full fill in the
    // focus colour, then the track inset by the ring's width on top of it.
    if (ring && !selectedValid) {
        fillRound(canvas, 0, 0, w, h, 8 * s, colors.Focus);
        fillRound(canvas, fw, fw, w - fw, h - fw, 8 * s - fw, colors.Track);
    } else {
        fillRound(canvas, 0, 0, w, h, 8 * s, colors.Track);
    }
    const float top = 2 * s, bottom = h - 2 * s;
    if (!disabled && m_hoverIndex >= 0 && m_hoverIndex < count && m_hoverIndex != m_itemIndex) {
        const TGlimraSegment& hover = m_segments[size_t(m_hoverIndex)];
        fillRound(canvas, hover.Left, top, hover.Right, bottom, 6 * s,
                  TGlimraWebColor::WithAlpha(colors.Text, 20));
    }
    if (selectedValid) {
        const TGlimraSegment& r = m_segments[size_t(m_itemIndex)];
        if (ring) {
            // Larger than the segment by the ring's width on each side; the selected fill drawn
            // next covers all but the rim.
            fillRound(canvas, r.Left - fw, top - fw, r.Right + fw, bottom + fw, 6 * s + fw,
                      colors.Focus);
        } else if (colors.Shadow.A != 0) {
            // Two fills imitate a soft shadow: a wider one at half alpha (36 becomes 18), then a
            // tighter one at full alpha, shifted down.
            fillRound(canvas, r.Left - s, top, r.Right + s, bottom + 2 * s, 7 * s,
                      TGlimraWebColor::WithAlpha(colors.Shadow, uint8_t(colors.Shadow.A / 2)));
            fillRound(canvas, r.Left, top + s, r.Right, bottom + s, 6 * s, colors.Shadow);
        }
        fillRound(canvas, r.Left, top, r.Right, bottom, 6 * s, colors.SelectedFill);
    }
    const float lineHeight = m_metrics.LineHeight;
    const float y = snap((h - lineHeight) / 2);
    for (int32_t i = 0; i < count; ++i) {
        const TGlimraSegment& segment = m_segments[size_t(i)];
        if (segment.Label.empty())
            continue;
        const bool selected = i == m_itemIndex;
        const uint64_t font = selected ? m_selectedFont : m_normalFont;
        // Measured again in the font really used, because the layout reserved room for the heavier
        // one; the normal weight is thus centred too.
        const float textWidth = canvas->TextWidth(segment.Label, font);
        const float x = snap((segment.Left + segment.Right - textWidth) / 2);
        canvas->DrawText(segment.Label, font, selected ? colors.SelectedText : colors.Text, x, y,
                         textWidth + 1, lineHeight);
    }
}

void TGlimraSegmentedSwitch::changeEvent(QEvent* event) {
    TGlimraCustomControl::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Hover is not painted while disabled, and a stale index would light up again on enabling.
        m_hoverIndex = -1;
        update();
        break;
    case QEvent::FontChange:
        // Needed because ensureFonts would keep the old handles as long as the scale is the same.
        releaseFonts();
        invalidate();
        updateGeometry();
        update();
        break;
    case QEvent::LayoutDirectionChange:
        // The cached positions are already mirrored or not, so a change of direction makes them
        // wrong.
        invalidate();
        update();
        break;
    default:
        break;
    }
}

void TGlimraSegmentedSwitch::resizeEvent(QResizeEvent* event) {
    TGlimraCustomControl::resizeEvent(event);
    // No invalidation is needed: layout() compares the width itself, and the height does not
    // affect the segments.
    update();
}

void TGlimraSegmentedSwitch::mouseMoveEvent(QMouseEvent* event) {
    TGlimraCustomControl::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const int32_t index = IndexAt(at.x(), at.y());
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        update();
    }
}

void TGlimraSegmentedSwitch::MouseLeft() {
    if (m_hoverIndex != -1) {
        m_hoverIndex = -1;
        update();
    }
}

void TGlimraSegmentedSwitch::mousePressEvent(QMouseEvent* event) {
    TGlimraCustomControl::mousePressEvent(event);
    if (event->button() != ::Qt::LeftButton)
        return;
    // Using the mouse hides a ring left from the keyboard, also when the control keeps its focus.
    if (m_focusVisible) {
        m_focusVisible = false;
        update();
    }
    if (!hasFocus() && isEnabled() && focusPolicy() != ::Qt::NoFocus) {
        // Stored before setFocus, because focusInEvent reads it to tell a press from keyboard
        // focus.
        m_mouseFocusTime = nowMs();
        setFocus(::Qt::MouseFocusReason);
    }
    const QPoint at = event->position().toPoint();
    SelectByUser(IndexAt(at.x(), at.y()));
}

void TGlimraSegmentedSwitch::keyPressEvent(QKeyEvent* event) {
    const int32_t count = int32_t(m_items.size());
    // Shortcuts with Alt, Ctrl or Meta go to the base class. So do all keys when there are no
    // items, which also keeps the clamp below from getting an upper bound of -1.
    if (event->modifiers() & (::Qt::AltModifier | ::Qt::ControlModifier | ::Qt::MetaModifier) ||
        count == 0) {
        TGlimraCustomControl::keyPressEvent(event);
        return;
    }
    // Only Left and Right follow the reading direction; Up and Down always step backward and
    // forward in item order.
    const int32_t d = rightToLeft() ? -1 : 1;
    const bool none = m_itemIndex < 0;
    int32_t target;
    switch (event->key()) {
    case ::Qt::Key_Space:
        // Space picks the first segment only when nothing is selected; otherwise the key is
        // consumed without effect.
        if (!none) {
            event->accept();
            return;
        }
        target = 0;
        break;
    case ::Qt::Key_Home:
        target = 0;
        break;
    case ::Qt::Key_End:
        target = count - 1;
        break;
    case ::Qt::Key_Left:
        target = none ? 0 : m_itemIndex - d;
        break;
    case ::Qt::Key_Right:
        target = none ? 0 : m_itemIndex + d;
        break;
    case ::Qt::Key_Up:
        target = none ? 0 : m_itemIndex - 1;
        break;
    case ::Qt::Key_Down:
        target = none ? 0 : m_itemIndex + 1;
        break;
    default:
        TGlimraCustomControl::keyPressEvent(event);
        return;
    }
    event->accept();
    m_focusVisible = true;
    update();
    // Clamping stops at the ends instead of wrapping, and SelectByUser then drops the unchanged
    // index. It also brings back an index beyond the list: from 5 with three items, Left aims at 4
    // and selects 2.
    SelectByUser(std::clamp(target, 0, count - 1));
}

void TGlimraSegmentedSwitch::focusInEvent(QFocusEvent* event) {
    TGlimraCustomControl::focusInEvent(event);
    // Keyboard focus shows the ring, a mouse press does not.
    const bool fromMouse = m_mouseFocusTime != 0 && nowMs() - m_mouseFocusTime < 500;
    // Each stamp counts for one focus change only; left in place, it could make a quick keyboard
    // return look like a mouse press.
    m_mouseFocusTime = 0;
    m_focusVisible = !fromMouse;
    update();
}

void TGlimraSegmentedSwitch::focusOutEvent(QFocusEvent* event) {
    TGlimraCustomControl::focusOutEvent(event);
    m_focusVisible = false;
    update();
}
