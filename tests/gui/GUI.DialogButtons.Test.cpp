// The button row: which standard buttons show and carry the default and cancel marks, and
// where the row puts its children.

#include "GUI.DialogButtons.h"

#include "Glimra.ControlBase.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A button that wants a given size, so row heights can be told apart.
class TSizedButton : public QPushButton {
public:
    // Only the hint is overridden; the row is still free to give the button another size.
    TSizedButton(const QString& caption, QSize wanted) : QPushButton(caption), m_wanted(wanted) {}
    QSize sizeHint() const override { return m_wanted; }

private:
    QSize m_wanted;
};

} // namespace

TEST(DialogButtonsGui, ShownKindsDecideTheMarks) {
    GuiTestSupport::Application();
    // OK is the default whenever it is shown, and Close takes over when it stands alone; Cancel
    // with Apply has no default. The cancel mark goes to Cancel if shown, otherwise to Close,
    // otherwise to OK. One button can carry both marks, as OK alone does.
    const struct {
        const char* name;
        TDialogButtonKinds shown;
        int defaultKind; // -1: no button is default
        int cancelKind;
    } cases[] = {
        {"none", 0, -1, -1},
        {"OK and Cancel", DialogButtons({dbOK, dbCancel}), dbOK, dbCancel},
        {"Close alone", DialogButtons({dbClose}), dbClose, dbClose},
        {"OK alone", DialogButtons({dbOK}), dbOK, dbOK},
        {"OK and Close", DialogButtons({dbOK, dbClose}), dbOK, dbClose},
        {"Cancel and Apply", DialogButtons({dbCancel, dbApply}), -1, dbCancel},
        {"all four", DialogButtons({dbOK, dbCancel, dbClose, dbApply}), dbOK, dbCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogButtonRow row;
        // Start from a different set, so the marks really move.
        row.SetShowButtons(DialogButtons({dbClose, dbApply}));
        row.SetShowButtons(c.shown);
        // The loop relies on the kinds being consecutive from dbOK to dbApply. The same number is
        // the bit position in the set of shown buttons.
        for (int kind = dbOK; kind <= dbApply; ++kind) {
            SCOPED_TRACE(kind);
            TDialogButton* button = row.StandardButton(TDialogButtonKind(kind));
            // The row is never shown here, so isVisible() would be false for every button.
            // isHidden() tells whether the button itself was hidden.
            EXPECT_EQ(!button->isHidden(), (c.shown & (1u << kind)) != 0);
            EXPECT_EQ(button->isDefault(), kind == c.defaultKind);
            EXPECT_EQ(button->Cancel, kind == c.cancelKind);
        }
    }
}

TEST(DialogButtonsGui, StandardButtonsCarryTheirResults) {
    GuiTestSupport::Application();
    TDialogButtonRow row;
    EXPECT_EQ(row.OKButton()->text(), "OK");
    EXPECT_EQ(row.OKButton()->ModalResult, mrOK);
    EXPECT_EQ(row.CancelButton()->text(), "Cancel");
    EXPECT_EQ(row.CancelButton()->ModalResult, mrCancel);
    EXPECT_EQ(row.CloseButton()->text(), "Close");
    EXPECT_EQ(row.CloseButton()->ModalResult, mrClose);
    EXPECT_EQ(row.ApplyButton()->text(), "Apply");
    // Apply carries no closing result, unlike the three buttons above.
    EXPECT_EQ(row.ApplyButton()->ModalResult, mrNone);
}

TEST(DialogButtonsGui, ExtrasThenOkAndCancelFlushRightAtOneHeight) {
    GuiTestSupport::Application();
    QWidget window;
    auto* row = new TDialogButtonRow(&window);
    auto* first = row->AddButton("First");
    // Its height of 40 is meant to exceed the others, so it decides the height of the whole row,
    // and its width of 120 lies above the minimum.
    auto* second = new TSizedButton("Second", {120, 40});
    // The button was made without a parent. Giving it to the row makes it a child that can be
    // placed there and that is deleted with the row.
    second->setParent(row);
    row->AddExtraButton(second);
    // The check box is only made a child of the row, with no call to add it. The row still places
    // it at the left edge and counts it in its width.
    auto* check = new QCheckBox("Don't ask again", row);
    // 700 is meant to be wider than the content, so there is space left between the check box and
    // the buttons that are flushed right.
    row->setGeometry(0, 0, 700, row->sizeHint().height());
    window.resize(700, 100);
    window.show();

    EXPECT_EQ(row->height(), 40);
    EXPECT_EQ(check->x(), 0);
    const QPushButton* order[] = {first, second, row->OKButton(), row->CancelButton()};
    for (const QPushButton* button : order) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_EQ(button->y(), 0);
        EXPECT_EQ(button->height(), 40);
        // 88 is the least width at 96 pixels per inch, and it applies to short captions such as
        // "OK".
        EXPECT_GE(button->width(), 88);
    }
    EXPECT_EQ(second->width(), 120);
    // QRect::right() is the last pixel inside, one less than x plus width, hence the added 1 here
    // and in the loop below.
    EXPECT_EQ(row->CancelButton()->geometry().right() + 1, 700);
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(order[i - 1]->geometry().right() + 1 + 8, order[i]->x());
    // Five items stand in the row, the check box and four buttons, so there are four gaps of 8, 32
    // in all.
    const int32_t expectedWidth = check->sizeHint().width() + first->width() + 120 +
                                  row->OKButton()->width() + row->CancelButton()->width() + 4 * 8;
    EXPECT_EQ(row->sizeHint().width(), expectedWidth);
    // Tab order: the check box, then the buttons in row order.
    EXPECT_EQ(GuiTestSupport::NextTabStop(check), first);
    EXPECT_EQ(GuiTestSupport::NextTabStop(first), second);
    EXPECT_EQ(GuiTestSupport::NextTabStop(second), row->OKButton());
    EXPECT_EQ(GuiTestSupport::NextTabStop(row->OKButton()), row->CancelButton());
}

TEST(DialogButtonsGui, ShortButtonsAreWidenedWithTheScreenDensity) {
    GuiTestSupport::Application();
    // The minimum grows with the density: 88 * 144 / 96 = 132.
    const struct {
        int32_t ppi;
        int32_t width;
    } cases[] = {{96, 88}, {144, 132}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        QWidget window;
        // The density is set on the window before the row is made, and the row has to pick it up
        // from there.
        Glimra::ControlBase::SetPixelsPerInch(&window, c.ppi);
        auto* row = new TDialogButtonRow(&window);
        // With OK as the only button there are no gaps, so the row's width hint must equal the
        // button's width.
        row->SetShowButtons(DialogButtons({dbOK}));
        row->resize(row->sizeHint());
        window.show();
        EXPECT_EQ(row->OKButton()->width(), c.width);
        EXPECT_EQ(row->sizeHint().width(), c.width);
    }
}

TEST(DialogButtonsGui, LongerCaptionsSetLaterAreReplacedAtTheirWidth) {
    GuiTestSupport::Application();
    const QString longer = QStringLiteral("Alle/keine auswählen und noch etwas mehr");
    // The two passes take different ways. Before the first show the new captions are simply there
    // when the row is laid out; afterwards the change itself has to cause a new layout.
    for (const bool whileShown : {false, true}) {
        SCOPED_TRACE(whileShown ? "caption set while shown" : "caption set before showing");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* row = new TDialogButtonRow(&window);
        layout->addWidget(row);
        auto* extra = row->AddButton("Mark");
        window.resize(800, 100);
        if (whileShown) {
            window.show();
            // Layout requests are posted as events, so they are handled here to let the first
            // layout finish before the captions change.
            QApplication::processEvents();
        }
        extra->setText(longer);
        row->OKButton()->setText(QStringLiteral("Übernehmen und schließen"));
        window.show();
        QApplication::processEvents();

        for (const QPushButton* button : {static_cast<const QPushButton*>(extra),
                                          static_cast<const QPushButton*>(row->OKButton())}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
            // The buttons are placed from the right edge, so captions that are too wide would push
            // the leftmost button below zero.
            EXPECT_GE(button->x(), 0);
        }
        // The gap of 8 must survive the longer captions; old positions with new widths would
        // overlap.
        EXPECT_LE(extra->geometry().right() + 8, row->OKButton()->x());
        EXPECT_LE(row->CancelButton()->geometry().right(), row->width());
    }
}
