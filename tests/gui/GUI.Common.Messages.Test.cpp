/*
 * Checks that the message helpers turn plain texts into the right box and the user's answer into
 * the right return value. Most tests put a recorder in place of the real box: it keeps the kind,
 * HTML and buttons of each request and replies with a preset button index. The last test shows
 * real boxes to check the thread rule and the keys, so it has to act from inside the box's own
 * event loop.
 */
#include "GUI.Common.Messages.h"

#include "GUI.MessageBox.h"
#include "GUI.Types.h"
#include "Glimra.Document.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace GUI::Common;

TEST(MessageWrappersGui, EachWrapperBuildsItsBoxFromTexts) {
    GuiTestSupport::Application();
    const std::vector<std::string> deleteButtons{"Delete", "Cancel"};
    const struct {
        const char* name;
        std::function<bool()> call; // the wrapper's answer (true for procedures)
        // Index of the button the recorder pretends was pressed, counted from 0.
        int32_t answer;
        TBoxKind kind;
        std::string html;
        std::vector<std::string> buttons;
        bool result;
    } cases[] = {
        {"ShowError keeps < and the break",
         [] {
             // Plain text is escaped before the line break becomes a tag; the other way round the
             // break itself would be escaped and shown as text.
             ShowError("a <b>\nc");
             return true;
         },
         0,
         bkError,
         "a &lt;b&gt;<br>c",
         {},
         true},
        {"ShowErrorFmt makes the host bold",
         [] {
             // The argument is escaped first and then put in bold, so a host name with angle
             // brackets cannot add markup of its own.
             ShowErrorFmt("Could not detect the SNMPv3 algorithms on %s. Check the user name and "
                          "passwords.",
                          {"sw<1>"});
             return true;
         },
         0,
         bkError,
         "Could not detect the SNMPv3 algorithms on <b>sw&lt;1&gt;</b>. Check the user name and "
         "passwords.",
         {},
         true},
        {"ShowException of EValueNeeded shows its HTML",
         [] {
             // This error brings its own HTML, so its bold tag has to survive; the two cases after
             // it carry plain messages, which are escaped.
             ShowException(EValueNeeded("Host name"));
             return true;
         },
         0,
         bkError,
         "<b>Host name</b> is required",
         {},
         true},
        {"ShowException of a plain EInputFailed escapes",
         [] {
             ShowException(EInputFailed("x < y"));
             return true;
         },
         0,
         bkError,
         "x &lt; y",
         {},
         true},
        {"ShowException of another error escapes",
         [] {
             ShowException(Exception("<i>boom</i>"));
             return true;
         },
         0,
         bkError,
         "&lt;i&gt;boom&lt;/i&gt;",
         {},
         true},
        {"ShowInfo",
         [] {
             ShowInfo("Done");
             return true;
         },
         0,
         bkInformation,
         "Done",
         {},
         true},
        {"AskYesNoFmt yes",
         [] {
             return AskYesNoFmt("Copy %s to %s?", {"Switch", "Router"}, "Copy", "Cancel");
         },
         0,
         bkQuestion,
         "Copy <b>Switch</b> to <b>Router</b>?",
         {"Copy", "Cancel"},
         true},
        {"AskYesNoFmt no",
         [] {
             // Same question as before but with the second button pressed: only index 0 counts as
             // yes.
             return AskYesNoFmt("Copy %s to %s?", {"Switch", "Router"}, "Copy", "Cancel");
         },
         1,
         bkQuestion,
         "Copy <b>Switch</b> to <b>Router</b>?",
         {"Copy", "Cancel"},
         false},
        {"ConfirmDelete", [] { return ConfirmDelete("OK to delete selected items?"); }, 0, bkDelete,
         "OK to delete selected items?", deleteButtons, true},
        {"ConfirmDeleteFmt cancelled", [] { return ConfirmDeleteFmt("Delete %s?", {"lab"}); }, 1,
         bkDelete, "Delete <b>lab</b>?", deleteButtons, false},
        {"ShowMessageBox passes HTML on",
         [] {
             // The general call returns the button index itself and sends the HTML on unescaped,
             // so its callers must escape their own texts.
             return ShowMessageBox(bkWarning, "<p>x</p>", {"A", "B", "C"}) == 2;
         },
         2,
         bkWarning,
         "<p>x</p>",
         {"A", "B", "C"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder per case, so the count of one box below covers this call alone.
        GuiTestSupport::TBoxRecorder recorder;
        recorder.Answer = c.answer;
        EXPECT_EQ(c.call(), c.result);
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        const auto& box = recorder.Boxes[0];
        EXPECT_EQ(box.Kind, c.kind);
        EXPECT_EQ(box.Title, "");
        EXPECT_EQ(box.Html, c.html);
        EXPECT_EQ(box.Buttons, c.buttons);
        // The wrappers name no default or cancel button and pass -1, which leaves the choice to
        // the box; the last test shows what it then picks.
        EXPECT_EQ(box.DefaultIndex, -1);
        EXPECT_EQ(box.CancelIndex, -1);
    }
}

TEST(MessageWrappersGui, UpdatePromptsGoThroughTheSameBackend) {
    GuiTestSupport::Application();
    GuiTestSupport::TBoxRecorder recorder;
    recorder.Answer = 0;
    EXPECT_TRUE(OnUpdateFound("English", "1.0", "1.1"));
    EXPECT_TRUE(OnUpdateResult("English", 2, "Check for updates automatically?"));
    recorder.Answer = 1;
    EXPECT_FALSE(OnUpdateResult("English", 2, "Check for updates automatically?"));
    // An unhandled result code returns true without asking. The recorder would still answer 1
    // here, so a box would have made this false and raised the count below to four.
    EXPECT_TRUE(OnUpdateResult("English", 7, "nothing"));
    ASSERT_EQ(recorder.Boxes.size(), 3u);
    EXPECT_EQ(recorder.Boxes[0].Kind, bkUpdate);
    EXPECT_EQ(recorder.Boxes[0].Buttons, (std::vector<std::string>{"Download Now", "Later"}));
    EXPECT_NE(recorder.Boxes[0].Html.find("<b>Velmora</b>"), std::string::npos);
    EXPECT_EQ(recorder.Boxes[1].Buttons,
              (std::vector<std::string>{"Check Automatically", "Not Now"}));
}

TEST(MessageWrappersGui, TheHtmlBoxRefusesOtherThreadsAndEscapeCancels) {
    GuiTestSupport::Application();
    std::string error;
    // The error is caught inside the thread, since an exception leaving a thread function ends the
    // program. The join makes the text complete before it is compared.
    std::thread([&] {
        try {
            ShowInfo("from a worker");
        } catch (const Exception& e) {
            error = e.Message;
        }
    }).join();
    EXPECT_EQ(error, "A message box can be shown from the main thread only");

    // Escape picks the last button, Return the first.
    const struct {
        int key;
        bool result;
    } keys[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        std::string shownText;
        // Queued before the question is asked, because AskYesNoFmt blocks until the box closes;
        // the timer then fires inside the modal loop, when the box is the active window.
        QTimer::singleShot(0, [&] {
            auto* box = dynamic_cast<TfmBox*>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, not the test, and the box would then
            // stay open.
            ASSERT_NE(box, nullptr);
            TGlimraDocument* document = box->hvBody->GetDocument();
            document->SelectAll();
            shownText = document->GetSelectedText();
            document->ClearSelection();
            // The key goes to the widget with the focus, as real typing would, and to the box
            // itself when nothing has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            Qt::Key(k.key));
        });
        EXPECT_EQ(AskYesNoFmt("Stop %s?", {"sw-1"}, "Stop", "Go on"), k.result);
        // The selected text comes without tags, so the bold host name reads as plain text.
        EXPECT_EQ(shownText, "Stop sw-1?");
    }
}
