#pragma once
// The button row of every dialog: a right-aligned row of equal-height buttons with the standard
// OK, Cancel, Close and Apply buttons and any extra buttons, other controls from the left.

#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <vector>

// The result a modal dialog closes with.
enum TModalResult : int32_t { mrNone = 0, mrOK = 1, mrCancel = 2, mrClose = 11 };

enum TDialogButtonKind : uint8_t { dbOK, dbCancel, dbClose, dbApply };
using TDialogButtonKinds = uint8_t; // bit (1 << kind) per shown kind

constexpr TDialogButtonKinds DialogButtons(std::initializer_list<TDialogButtonKind> kinds) {
    TDialogButtonKinds set = 0;
    for (TDialogButtonKind kind : kinds)
        set |= TDialogButtonKinds(1u << kind);
    return set;
}

// A push button that knows what it does to its dialog: a click closes the dialog with
// ModalResult unless that is mrNone; the default button takes Enter, the cancel button Escape.
// Neither class has a meta-object of its own: look them up with dynamic_cast, since
// qobject_cast and findChildren take any push button (any widget) for one.
class TDialogButton : public QPushButton {
public:
    explicit TDialogButton(const QString& caption, QWidget* parent = nullptr);

    TModalResult ModalResult = mrNone;
    // The button Escape presses (one per dialog; TDialogBase looks for it).
    bool Cancel = false;
    // The button Enter presses; mirrors QPushButton::isDefault.
    void SetDefault(bool value);
};

class TDialogButtonRow : public QWidget {
public:
    // Creates the four standard buttons with translated captions; OK and Cancel shown.
    explicit TDialogButtonRow(QWidget* parent = nullptr);

    TDialogButton* OKButton() const { return m_standard[dbOK]; }
    TDialogButton* CancelButton() const { return m_standard[dbCancel]; }
    TDialogButton* CloseButton() const { return m_standard[dbClose]; }
    TDialogButton* ApplyButton() const { return m_standard[dbApply]; }
    TDialogButton* StandardButton(TDialogButtonKind kind) const { return m_standard[kind]; }

    TDialogButtonKinds ShowButtons() const { return m_showButtons; }
    // Shows exactly the kinds in the set and gives the default mark to OK (else Close) and the
    // cancel mark to Cancel (else Close, else OK).
    void SetShowButtons(TDialogButtonKinds kinds);

    // A new button owned by the row, placed left of the standard ones after the earlier
    // extras. It carries no marks and no modal result.
    TDialogButton* AddButton(const QString& caption);
    // Adopts a button made elsewhere (a child of the row) as an extra button.
    void AddExtraButton(QPushButton* button);
    const std::vector<QPushButton*>& ExtraButtons() const { return m_extra; }

    // Width: the visible children and the gaps between them; height: the tallest child.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Extras in the order added, then OK, Cancel, Close, Apply.
    std::vector<QPushButton*> RowButtons() const;
    // The row's tab order: its other children in child order, then RowButtons.
    std::vector<QWidget*> TabChain() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isRowButton(const QWidget* child) const;
    QSize childSize(const QWidget* child) const;
    int32_t gap() const;
    void updateStandardButtons();
    void renumberTabOrders();
    void placeChildren();
    std::vector<QWidget*> visibleChildren() const;

    TDialogButton* m_standard[4] = {};
    std::vector<QPushButton*> m_extra;
    TDialogButtonKinds m_showButtons = 0;
};
