#pragma once
// The frame every dialog shares: a 20-pixel border, texts translated and the size fitted to
// the content on first show, and never beyond the work area of its screen.

#include <QDialog>

#include <cstdint>

class QToolBar;
class TDialogButton;

class TDialogBase : public QDialog {
public:
    explicit TDialogBase(QWidget* owner = nullptr);

    // The border around the content in pixels (20 at 96 dpi); the dialog's contents margins.
    int32_t BorderWidth() const { return m_borderWidth; }
    // On: the first show sizes the dialog to its content (aligned label columns across
    // sections, every page of a page control measured) and caps it at the work area. Off:
    // only the button row's width is kept as the minimum width.
    bool AutoSize = false;

    // Arranges the content before the first automatic sizing; empty here.
    virtual void AdjustLayout() {}

protected:
    void showEvent(QShowEvent* event) override;
    // Escape presses the dialog's cancel button, when one is shown and enabled; Enter and the
    // rest as QDialog has them.
    void keyPressEvent(QKeyEvent* event) override;
    // The dialog's own shown and enabled button marked Cancel; nullptr when there is none.
    TDialogButton* CancelButton() const;
    // The close box closes with mrCancel.
    void reject() override;

private:
    void firstShow();
    void measureAlignedGrids();
    void measurePages();

    int32_t m_borderWidth;
    bool m_shown = false;
};

namespace GUI::DialogBase {

// Pixels per inch of Widget's window / 96; the engine controls' test override counts.
float FormScale(const QWidget* widget);
// Pixels at 96 dpi scaled to Widget's window.
int32_t Scale(int32_t pixels, const QWidget* widget);

// Raises the form's minimum width to Width (capped at the work area), keeps the form centred
// on its old position, then keeps it in the work area.
void SetMinFormWidth(QWidget* form, int32_t width);
// SetMinFormWidth with what the tool bar's buttons need in one row.
void FitToolBarWidth(QWidget* form, QToolBar* toolBar);
// Caps minimum (and with AutoSize maximum) size at the work area less the window frame; a
// larger form without AutoSize shrinks and centres in it; then the whole form is moved inside.
void KeepInWorkArea(QWidget* form, bool autoSize);

} // namespace GUI::DialogBase
