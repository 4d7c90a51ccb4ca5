#pragma once
// The segmented switch: a pill-shaped row of mutually exclusive text segments drawn on the
// control's own canvas backend, chosen with the mouse or the keyboard, optionally bound to a
// two-state action (segment 1 = checked). GUI thread only.

#include "Glimra.HtmlView.h"
#include "Glimra.Types.h"
#include "Glimra.WebColor.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;

struct TGlimraSegmentedSwitchColors {
    TGlimraWebColor Track;
    TGlimraWebColor SelectedFill;
    TGlimraWebColor SelectedText;
    TGlimraWebColor Text;
    TGlimraWebColor Focus;
    TGlimraWebColor Shadow;
};

// One segment of the last layout, in client pixels.
struct TGlimraSegment {
    float TextWidth = 0; // in the selected font, rounded up
    std::string Label;   // the text to draw, maybe shortened with "…"
    float Left = 0;
    float Right = 0;
    bool Shortened = false;
};


class TGlimraSegmentedSwitch : public TGlimraCustomControl {
public:
    // No items, ItemIndex 0, the parent's colour and font, a tab stop, 160 x 28.
    explicit TGlimraSegmentedSwitch(QWidget* parent = nullptr);
    ~TGlimraSegmentedSwitch() override;

    const std::vector<std::string>& Items() const { return m_items; }
    // Copies the list; a hover beyond the new count is cleared, the text follows the selection
    // and the layout is made again.
    void SetItems(const std::vector<std::string>& items);
    int32_t ItemIndex() const { return m_itemIndex; }
    // Below 0 becomes -1; never fires OnChange.
    void SetItemIndex(int32_t index);
    // The selected item's text; empty for -1 or an index beyond the items.
    const std::string& Text() const { return m_text; }

    // A checkable action follows the selection (checked exactly for segment 1) and selects
    // segment 1 or 0 when it is checked or unchecked elsewhere; nullptr unbinds.
    void SetAction(QAction* action);
    QAction* Action() const { return m_action; }

    // Selects the segment as a user would: nothing unless it is a valid, other segment.
    void SelectByUser(int32_t index);
    // The segment whose hit area holds x (whole client height), else -1.
    int32_t IndexAt(int32_t x, int32_t y);
    int32_t HoverIndex() const { return m_hoverIndex; }
    bool FocusRingVisible() const { return m_focusVisible; }
    // The layout at the current width (made when stale).
    const std::vector<TGlimraSegment>& Segments();
    int32_t PreferredWidth();

    virtual void GetColors(TGlimraSegmentedSwitchColors& colors);
    // Fires OnChange, keeps a checkable action in step, then OnClick or the action.
    virtual void Change();

    void PaintCanvas() override;
    QSize sizeHint() const override;

    TGlimraNotifyEvent OnChange;
    TGlimraNotifyEvent OnClick;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void MouseLeft() override;

private:
    void ensureFonts();
    void releaseFonts();
    void layout();
    void invalidate();
    std::string shorten(const std::string& text, float width);
    void actionChanged();
    bool rightToLeft() const;

    std::vector<std::string> m_items;
    int32_t m_itemIndex = 0;
    std::string m_text;
    int32_t m_hoverIndex = -1;
    bool m_focusVisible = false;
    int64_t m_mouseFocusTime = 0;
    bool m_changing = false;
    uint64_t m_normalFont = 0;
    uint64_t m_selectedFont = 0;
    TGlimraFontMetrics m_metrics;
    float m_fontScale = 0;
    bool m_layoutValid = false;
    int32_t m_layoutWidth = -1;
    std::vector<TGlimraSegment> m_segments;
    int32_t m_preferredWidth = 0;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_toggled, m_changed;
};
