/*
 * Drives the wait dialog through a live event loop: its text layout, its minimum time on screen,
 * an exception raised by the work, and cancelling. Execute blocks in a modal loop, so a test that
 * must touch the open window arms whenShown first, and the polling timer then acts from inside
 * that loop. What the work and the timer see is stored in locals captured by reference and checked
 * once Execute has returned.
 */
#include "GUI.WaitDialog.h"

#include "GUI.DialogButtons.h"
#include "GUI.FormHtmlView.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs Check on the modal wait window once it is up.
void whenShown(std::function<void(TfmWait&)> check) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto* form = dynamic_cast<TfmWait*>(QApplication::activeModalWidget())) {
            // Stopped before check runs, because check may process events itself and another tick
            // would then run it a second time. The timer is still emitting its signal here, so it
            // is deleted later rather than at once.
            timer->stop();
            timer->deleteLater();
            check(*form);
        }
    });
    timer->start(5);
}

} // namespace

TEST(WaitDialogGui, TheEngineDrawsTheTextCentredBesideTheHourglass) {
    GuiTestSupport::Application();
    TfmWait form(nullptr);
    form.SetInfo("Asking <b>core-1</b> &amp; its router");
    form.show();
    QApplication::processEvents();
    std::vector<::TGlimraHtmlView*> views;
    for (QWidget* child : form.findChildren<QWidget*>())
        if (auto* view = dynamic_cast<::TGlimraHtmlView*>(child))
            views.push_back(view);
    // Comparing with a one-element list also fails when the form holds a second HTML view.
    ASSERT_EQ(views, std::vector<::TGlimraHtmlView*>{form.lbInfo});
    ASSERT_NE(form.lbInfo->GetDocument(), nullptr);
    std::string text;
    form.lbInfo->GetDocument()->Root->GetTextContent(text);
    EXPECT_NE(text.find("Asking core-1 & its router"), std::string::npos) << text;
    // The picture takes the lowest 32 rows of its control, so its top is at height - 32.
    // QRect::center rounds to whole pixels, hence the tolerance of 1 below: rows 20 to 51 centre
    // on 35, rows 19 to 53 on 36.
    const QRect hourglass(form.pbHourglass->mapTo(&form, QPoint(0, form.pbHourglass->height() - 32)),
                          QSize(32, 32));
    const QRect info(form.lbInfo->mapTo(&form, QPoint(0, 0)), form.lbInfo->size());
    EXPECT_LE(std::abs(hourglass.center().y() - info.center().y()), 1)
        << hourglass.center().y() << " vs " << info.center().y();
}

TEST(WaitDialogGui, QuickWorkStaysUpHalfASecond) {
    GuiTestSupport::Application();
    bool ranOffGuiThread = false;
    TWaitDialog dialog([&](TWaitThread&) { ranOffGuiThread = !GUI::Types::IsGuiThread(); },
                       "Working...");
    std::string title;
    whenShown([&](TfmWait& form) { title = form.windowTitle().toStdString(); });
    const auto started = Clock::now();
    dialog.Execute();
    // The work returns at once, so the time measured is the dialog's own hold. Only a lower bound
    // is checked, as a busy machine may take longer.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(GUI::WaitDialog::kMinimumShowMs));
    EXPECT_TRUE(ranOffGuiThread);
    EXPECT_TRUE(dialog.Done);
    EXPECT_EQ(title, "Velmora");
    EXPECT_FALSE(dialog.Form->isVisible());
}

TEST(WaitDialogGui, RaisedWorkIsShownAfterTheWindowClosed) {
    GuiTestSupport::Application();
    GuiTestSupport::TBoxRecorder recorder;
    // Starts true, so the last check also fails when the backend is never called.
    bool windowOpenAtBox = true;
    TWaitDialog* current = nullptr;
    // Replaces the backend the recorder has just installed, to catch the window's visibility at
    // the moment of the box. The recorder still stores the box, and its destructor still clears
    // the backend.
    GUI::Common::SetMessageBoxBackend([&](TBoxKind, const std::string&, const std::string& html,
                                          const std::vector<std::string>&, int32_t, int32_t) {
        windowOpenAtBox = current->Form->isVisible();
        recorder.Boxes.push_back({bkError, "", html, {}, -1, -1});
        return 0;
    });
    TWaitDialog dialog([](TWaitThread&) { throw Exception("Agent <sw> left"); }, "Probing...");
    current = &dialog;
    EXPECT_NO_THROW(dialog.Execute());
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Agent &lt;sw&gt; left");
    EXPECT_FALSE(windowOpenAtBox);
}

TEST(WaitDialogGui, EscapePressesCancelAndTheCloseBoxIsRefused) {
    GuiTestSupport::Application();
    std::atomic<bool> stopped{false};
    TWaitDialog dialog(
        [&](TWaitThread& thread) {
            thread.SetInfo("Step <b>2</b>");
            // At most 1000 rounds of 10 ms, about 10 seconds: a cancel that never arrives leaves
            // stopped false instead of hanging the test.
            for (int i = 0; i < 1000 && !thread.IsTerminated(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stopped = thread.IsTerminated();
        },
        "Step 1");
    dialog.ShowCancel();
    bool closeRefused = false, buttonGreyed = false;
    std::string info;
    whenShown([&](TfmWait& form) {
        // Wait for SetInfo from the work before pressing anything.
        GuiTestSupport::ProcessEventsUntil([&] { return form.Info() == "Step <b>2</b>"; });
        info = form.Info();
        // A close event starts out accepted, so finding it unaccepted shows that the form refused
        // it.
        QCloseEvent close;
        QApplication::sendEvent(&form, &close);
        closeRefused = !close.isAccepted() && form.isVisible();
        QTest::keyClick(&form, Qt::Key_Escape);
        buttonGreyed = !form.btCancel->isEnabled();
    });
    dialog.Execute();
    EXPECT_EQ(info, "Step <b>2</b>");
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(buttonGreyed);
    EXPECT_TRUE(stopped);
}
