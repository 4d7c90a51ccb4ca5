// The dialog frame: the OK check, Escape and the close box, the first show's sizing (aligned
// label columns, page controls, the work area) and the exception hook that shows refusals.

#include "GUI.AppStart.h"
#include "GUI.BaseDialogWithButtons.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.Types.h"
#include "GuiTestSupport.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A dialog with one required field. RequireValue leaves by an exception when the field is empty,
// so the counter after it is reached only by a check that passed: Checks counts accepted inputs,
// not attempts.
class THostDialog : public TfmBaseDialogWithButtons {
public:
    THostDialog() {
        auto* layout = new QFormLayout(ClientArea);
        edHost = new QLineEdit;
        layout->addRow("Host name", edHost);
    }
    void CheckInput() override {
        // The inherited check runs first, so a refusal from the base class would come before the
        // one for the host name.
        TfmBaseDialogWithButtons::CheckInput();
        GUI::Types::RequireValue(edHost, "Host name");
        ++Checks;
    }
    QLineEdit* edHost;
    int Checks = 0;
};

// A page that asks for a size without insisting on it.
class TWishPage : public QWidget {
public:
    explicit TWishPage(QSize wish) : m_wish(wish) {}
    QSize sizeHint() const override { return m_wish; }
    // The small minimum is what allows a dialog to squeeze the page below its wish; without it the
    // oversize test could not shrink its content.
    QSize minimumSizeHint() const override { return {10, 10}; }

private:
    QSize m_wish;
};

// The screen is the one the form is on, so the tests ask for it after show(), when the position is
// settled. The area leaves out space that the desktop reserves, such as panels.
QRect workArea(const QWidget& form) {
    return form.screen()->availableGeometry();
}

} // namespace

TEST(DialogBaseGui, RefusedOkKeepsTheDialogOpenAndShowsTheBoldCaption) {
    GuiTestSupport::Application();
    // CheckInput refuses by throwing. The hook turns that exception into the box the recorder
    // collects.
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    THostDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.bpModalResult->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Zero is the result of a dialog that has not finished, so the refused click must not have set
    // mrOK.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Kind, bkError);
    EXPECT_EQ(recorder.Boxes[0].Html, "<b>Host name</b> is required");
    EXPECT_EQ(dialog.Checks, 0);

    dialog.edHost->setText("sw1");
    QTest::mouseClick(dialog.bpModalResult->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOK);
    EXPECT_EQ(dialog.Checks, 1);
    // Still the one box from the first click: an accepted OK shows nothing.
    EXPECT_EQ(recorder.Boxes.size(), 1u);
}

TEST(DialogBaseGui, EscapePressesTheCancelButtonAndTheCloseBoxCancels) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    // Escape acts through whichever button carries the cancel mark. With OK alone that is the OK
    // button, so the check runs on the empty host field and refuses, leaving the dialog open. With
    // no buttons there is nothing to press. The close box skips the buttons, so it gives mrCancel
    // without a check even when only OK is shown.
    const struct {
        const char* name;
        TDialogButtonKinds shown;
        bool closeBox;
        int result;
        bool open;
    } cases[] = {
        {"Escape with Cancel", DialogButtons({dbOK, dbCancel}), false, mrCancel, false},
        {"Escape with Close alone", DialogButtons({dbClose}), false, mrClose, false},
        {"Escape with OK alone runs the check", DialogButtons({dbOK}), false, 0, true},
        {"Escape without buttons does nothing", 0, false, 0, true},
        {"the close box", DialogButtons({dbOK}), true, mrCancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One recorder serves all cases, so boxes of the previous case must go before this one is
        // counted.
        recorder.Boxes.clear();
        THostDialog dialog;
        dialog.bpModalResult->SetShowButtons(c.shown);
        dialog.show();
        if (c.closeBox)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.isVisible(), c.open);
        EXPECT_EQ(dialog.result(), c.result);
        // A box is expected in one case only, Escape with OK alone. The close box case shows the
        // same buttons, which is why the set of buttons is not enough to decide.
        EXPECT_EQ(recorder.Boxes.size(), c.shown == DialogButtons({dbOK}) && !c.closeBox ? 1u : 0u);
    }
}

TEST(DialogBaseGui, TheHookShowsRefusalsAsHtmlAndStaysSilentForOtherAborts) {
    GuiTestSupport::Application();
    GuiTestSupport::TBoxRecorder recorder;
    std::vector<std::string> plain;
    // ShowMessage is shared by the whole program, and this replacement refers to the local vector,
    // so it must be replaced again before the test returns.
    GUI::AppStart::TExceptionBox::ShowMessage = [&](const std::string& text) {
        plain.push_back(text);
    };
    // A missing value shows its escaped caption in bold, and a failed input shows its escaped text
    // with the line feed as a break. Both go to the HTML box. EAbort shows nothing, and other
    // exceptions reach ShowMessage as plain text, where "<full>" must stay unescaped.
    const struct {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> html;
        std::vector<std::string> plain;
    } cases[] = {
        {"value needed",
         [] { throw EValueNeeded("Community <x>"); },
         {"<b>Community &lt;x&gt;</b> is required"},
         {}},
        {"input failed from text", [] { throw EInputFailed("a < b\nc"); }, {"a &lt; b<br>c"}, {}},
        {"silent abort", [] { throw EAbort(); }, {}, {}},
        {"other error", [] { throw Exception("Disk <full>"); }, {}, {"Disk <full>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Boxes.clear();
        plain.clear();
        try {
            c.raise();
        } catch (const std::exception& error) {
            // Catching by reference keeps the dynamic type, which HandleException needs to tell
            // the kinds apart; a copy made as std::exception would lose it.
            GUI::AppStart::TExceptionBox::HandleException(error);
        }
        std::vector<std::string> html;
        for (const auto& box : recorder.Boxes)
            html.push_back(box.Html);
        EXPECT_EQ(html, c.html);
        EXPECT_EQ(plain, c.plain);
    }
    // This version captures nothing, so it can outlive the test.
    GUI::AppStart::TExceptionBox::ShowMessage = [](const std::string& text) {
        GUI::Common::ShowError(text);
    };
}

TEST(DialogBaseGui, PagesAreMeasuredAndTheActivePageKept) {
    GuiTestSupport::Application();
    TDialogBase dialog;
    // The size is worked out at the first show, so the flag and the content have to be in place
    // before it.
    dialog.AutoSize = true;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget;
    tabs->addTab(new TWishPage({300, 200}), "First");
    tabs->addTab(new TWishPage({500, 100}), "Second");
    tabs->setCurrentIndex(1);
    layout->addWidget(tabs);
    // The spy is attached after the second page was made current, so it counts only page changes
    // caused by showing the dialog.
    QSignalSpy changes(tabs, &QTabWidget::currentChanged);
    dialog.show();
    // What the tab widget needs around a page, such as the tab bar and borders.
    const QSize frame = tabs->size() - tabs->currentWidget()->size();
    // Width and height come from different pages: 500 from the second and 200 from the first.
    // Looking at the active page alone would give 500 by 100.
    EXPECT_EQ(tabs->minimumSize(), QSize(500, 200) + frame);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // No signal means that the hidden page was measured without being switched to, so handlers of
    // page changes do not run while a dialog opens.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_GE(dialog.width(), 500 + frame.width() + 2 * dialog.BorderWidth());
}

TEST(DialogBaseGui, LabelColumnsLineUpAcrossSections) {
    GuiTestSupport::Application();
    TDialogBase dialog;
    dialog.AutoSize = true;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The fields sit in two separate form layouts, and each would normally size its label column
    // by its own caption, leaving the edges apart.
    QLineEdit* fields[2];
    const char* captions[] = {"Name", "A much longer caption than the other"};
    for (int i = 0; i < 2; ++i) {
        auto* group = new QGroupBox("Section");
        auto* form = new QFormLayout(group);
        fields[i] = new QLineEdit;
        form->addRow(captions[i], fields[i]);
        layout->addWidget(group);
    }
    dialog.show();
    // The positions are taken relative to the dialog because x() alone would be relative to each
    // field's own group box.
    const int left0 = fields[0]->mapTo(&dialog, QPoint(0, 0)).x();
    const int left1 = fields[1]->mapTo(&dialog, QPoint(0, 0)).x();
    EXPECT_EQ(left0, left1);
    // Equal edges could also come from cutting the long caption. This shows that the short column
    // was widened instead.
    EXPECT_GT(left0, QLabel(captions[1]).sizeHint().width());
}

TEST(DialogBaseGui, OversizedDialogsStayInsideTheWorkArea) {
    GuiTestSupport::Application();
    {
        SCOPED_TRACE("fixed size");
        TDialogBase dialog;
        dialog.resize(5000, 4000);
        dialog.show();
        const QRect work = workArea(dialog);
        // The frame geometry includes the title bar and borders, so the window as a whole has to
        // fit and not just its client area.
        EXPECT_TRUE(work.contains(dialog.frameGeometry())) << dialog.frameGeometry().width();
        // Centres are whole pixels, so halving an odd difference may leave them one apart.
        EXPECT_LE(std::abs(dialog.geometry().center().x() - work.center().x()), 1);
    }
    {
        SCOPED_TRACE("automatic size");
        TDialogBase dialog;
        dialog.AutoSize = true;
        auto* layout = new QVBoxLayout(&dialog);
        auto* big = new TWishPage({4000, 3000});
        layout->addWidget(big);
        dialog.show();
        const QRect work = workArea(dialog);
        EXPECT_TRUE(work.contains(dialog.frameGeometry()));
        // A maximum size counts the client area only, so the frame is taken off the work area. The
        // limit keeps later growth inside the screen too.
        EXPECT_EQ(dialog.maximumSize(),
                  work.size() - (dialog.frameGeometry().size() - dialog.size()));
    }
}

TEST(DialogBaseGui, AWindowNotFramedYetCountsItsOwnersFrame) {
    GuiTestSupport::Application();
    QWidget owner;
    owner.setGeometry(200, 200, 400, 300);
    owner.show();
    // The frame's thickness on each side. Right and bottom are subtracted the other way round
    // because there the frame has the larger coordinate.
    const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                         owner.geometry().top() - owner.frameGeometry().top(),
                         owner.frameGeometry().right() - owner.geometry().right(),
                         owner.frameGeometry().bottom() - owner.geometry().bottom());
    // Without a frame the corner checks would hold even if frames were ignored, so such a platform
    // fails here instead of passing for nothing.
    ASSERT_FALSE(frame.isNull()) << "this platform draws no window frames";
    const QRect work = workArea(owner);
    // Placed before its window exists, flush with a corner of the work area by its client
    // area: the frame it gets still lies inside, touching that corner.
    for (const bool bottomRight : {true, false}) {
        SCOPED_TRACE(bottomRight ? "bottom right" : "top left");
        // With an owner alone the widget would be embedded in it. Qt::Window makes it a window of
        // its own that gets a frame.
        QWidget form(&owner, Qt::Window);
        form.resize(300, 200);
        // QRect::bottomRight() is the last pixel inside, so a 300 by 200 form reaches it when its
        // top left lies 299 and 199 before it.
        form.move(bottomRight ? work.bottomRight() - QPoint(299, 199) : work.topLeft());
        // The call has to come before show(). The form has no frame to measure yet, so the owner's
        // must be used to move it inwards.
        GUI::DialogBase::KeepInWorkArea(&form, false);
        form.show();
        const QRect outer = form.frameGeometry();
        EXPECT_TRUE(work.contains(outer)) << outer.left() << "," << outer.top() << " .. "
                                          << outer.right() << "," << outer.bottom();
        // Lying inside is not enough: touching the corner shows that the form moved by exactly the
        // frame and no further.
        EXPECT_EQ(bottomRight ? outer.bottomRight() : outer.topLeft(),
                  bottomRight ? work.bottomRight() : work.topLeft());
    }
}

TEST(DialogBaseGui, TheRowKeepsItsWidthAndComesLastInTabOrder) {
    GuiTestSupport::Application();
    THostDialog dialog;
    dialog.bpModalResult->SetShowButtons(DialogButtons({dbOK, dbCancel, dbClose, dbApply}));
    dialog.bpModalResult->AddButton("Test Connection");
    // Qt's tab chain follows creation order, so this field would normally come after the buttons.
    // The dialog has to move the row to the end when it is shown.
    auto* late = new QLineEdit(dialog.ClientArea); // made after the row
    dialog.ClientArea->layout()->addWidget(late);
    // Far too narrow for five buttons, so the width checked below can only come from the row's own
    // demand.
    dialog.resize(100, 100);
    dialog.show();
    EXPECT_GE(dialog.width(), dialog.bpModalResult->sizeHint().width() + 2 * dialog.BorderWidth());
    // Extra buttons come before the standard ones, so the first stop in the row is the added
    // button and not OK.
    EXPECT_EQ(GuiTestSupport::NextTabStop(late), dialog.bpModalResult->ExtraButtons()[0]);
}
