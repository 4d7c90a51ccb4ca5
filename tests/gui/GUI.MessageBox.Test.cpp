// The HTML message box: its buttons and marks, the validator, the widths it tries before it
// scrolls, the copied text, and hostile plain text shown literally inside the work area.

#include "GUI.MessageBox.h"

#include "GUI.DialogButtons.h"
#include "Glimra.ControlBase.h"
#include "Glimra.Document.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace GUI::MessageBox;

namespace {

// Runs Check on the box once it is up (Check closes it).
void whenShown(std::function<void(TfmBox&)> check) {
    // Showing a modal box blocks the caller, so the check is scheduled before the box exists and
    // polls from inside the box's own event loop until a TfmBox is the active modal widget. The
    // timer lives on the heap because this function returns long before the first tick.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto* box = dynamic_cast<TfmBox*>(QApplication::activeModalWidget())) {
            // Stopped before the check runs, because simulated input in the check may process
            // events and a further tick would run the check a second time. It is released with
            // deleteLater since this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            check(*box);
        }
    });
    timer->start(5);
}

// Gets the text as rendered, without markup, by selecting the whole document. The selection is
// cleared afterwards so that it cannot influence the steps that follow, such as a copy.
std::string documentText(TfmBox& box) {
    TGlimraDocument* document = box.hvBody->GetDocument();
    document->SelectAll();
    std::string text = document->GetSelectedText();
    document->ClearSelection();
    return text;
}

std::vector<std::string> captions(const TfmBox& box) {
    std::vector<std::string> result;
    for (const TDialogButton* button : box.Buttons)
        result.push_back(button->text().toStdString());
    return result;
}

} // namespace

TEST(MessageBoxGui, ButtonsAndTheirMarksFollowTheSpec) {
    GuiTestSupport::Application();
    // An index of -1 means not given. The default then is button 0 and the cancel button is the
    // last one, so a lone OK is both. A default past the end also falls back: with A and B the
    // last index is 1, so 5 gives 0. Without captions the box supplies OK, and adds Cancel when
    // there are inputs.
    const struct {
        const char* name;
        TBoxStrings buttons;
        TBoxInputs inputs;
        int32_t defaultButton, cancelButton;
        std::vector<std::string> captions;
        int32_t defaultIndex, cancelIndex;
    } cases[] = {
        {"nothing given", {}, {}, -1, -1, {"OK"}, 0, 0},
        {"inputs", {}, {{"Name", "sw1", false}}, -1, -1, {"OK", "Cancel"}, 0, 1},
        {"default beyond the last", {"A", "B"}, {}, 5, -1, {"A", "B"}, 0, 1},
        {"explicit", {"A", "B", "C"}, {}, 2, 0, {"A", "B", "C"}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBoxSpec spec;
        InitBoxSpec(spec, bkInformation, "Title", "Text");
        spec.Buttons = c.buttons;
        spec.Inputs = c.inputs;
        spec.DefaultButton = c.defaultButton;
        spec.CancelButton = c.cancelButton;
        // The box is never shown: the constructor alone settles the buttons and both indexes.
        TfmBox box(spec, nullptr, nullptr);
        EXPECT_EQ(captions(box), c.captions);
        EXPECT_EQ(box.DefaultIndex, c.defaultIndex);
        EXPECT_EQ(box.CancelIndex, c.cancelIndex);
        // Checks the flags on every button, so a second default or cancel button would fail too.
        for (size_t i = 0; i < box.Buttons.size(); ++i) {
            EXPECT_EQ(box.Buttons[i]->isDefault(), int32_t(i) == c.defaultIndex);
            EXPECT_EQ(box.Buttons[i]->Cancel, int32_t(i) == c.cancelIndex);
        }
    }
}

TEST(MessageBoxGui, EscapeReturnsTheCancelButtonWithTheInitialValues) {
    GuiTestSupport::Application();
    TBoxSpec spec;
    InitBoxSpec(spec, bkQuestion, "", "Which?");
    spec.Inputs = {{"Name", "sw1", false}, {"", "secret", true}};
    spec.Options = {"One", "Two"};
    spec.OptionIndex = 1;
    spec.CheckCaption = "Remember";
    spec.Checked = true;
    whenShown([](TfmBox& box) {
        // Edits that must not come back: the result has to hold the values the spec started with.
        box.Edits[0]->setText("typed");
        box.cbCheck->setChecked(false);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    TBoxResult result;
    ShowBoxSpec(result, spec, nullptr);
    // The spec names no buttons but has inputs, so the box has OK at 0 and Cancel at 1.
    EXPECT_EQ(result.Button, 1);
    EXPECT_EQ(result.Option, 1);
    EXPECT_EQ(result.Values, (TBoxStrings{"sw1", "secret"}));
    EXPECT_TRUE(result.Checked);
}

TEST(MessageBoxGui, ARefusedValueShowsItsErrorUntilTyping) {
    GuiTestSupport::Application();
    std::vector<std::string> texts;
    bool stayedOpen = false;
    whenShown([&](TfmBox& box) {
        // The value is only blanks, so this click is refused: the box stays up and the error takes
        // the place of the prompt. Typing then brings the prompt back, which the second text
        // records.
        QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
        stayedOpen = box.isVisible();
        texts.push_back(documentText(box));
        box.Edits[0]->end(false); // type after the blanks, whatever the focus selected
        QTest::keyClicks(box.Edits[0], "sw2");
        texts.push_back(documentText(box));
        // Now accepted. This click also ends the modal loop, without which InputValue would not
        // return.
        QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
    });
    std::string value = "   ";
    EXPECT_TRUE(InputValue("Host", "Host name:", value, nullptr, false));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(texts, (std::vector<std::string>{"Enter a value to continue.", "Host name:"}));
    // Blanks alone are refused, but an accepted value is not trimmed: three blanks plus "sw2" come
    // back as typed.
    EXPECT_EQ(value, "   sw2");
}

TEST(MessageBoxGui, OnlyTheGuiThreadShowsBoxes) {
    GuiTestSupport::Application();
    std::string error;
    // The exception is caught inside the thread, since one that leaves a thread function
    // terminates the program. The join makes the error text readable here without a lock.
    std::thread([&] {
        try {
            ShowText(bkInformation, "", "from a worker");
        } catch (const EInvalidOperation& e) {
            error = e.Message;
        }
    }).join();
    EXPECT_EQ(error, "A message box can be shown from the main thread only");
}

TEST(MessageBoxGui, LongTextsWidenTheBoxBeforeItScrolls) {
    GuiTestSupport::Application();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(work.width() - 56, 720) << "the steps need a wide enough screen";
    // Longer and longer texts: the view takes 440, then 560, then 720 pixels, never another
    // width, and never narrower for a longer text.
    std::vector<int32_t> widths;
    std::string words;
    // Builds 40 boxes, from 1 word up to 586, each from a new spec so that no earlier size carries
    // over.
    for (int count = 0; count < 600; count += 15) {
        words.clear();
        for (int i = 0; i < count + 1; ++i)
            words += "word ";
        TBoxSpec spec;
        InitBoxSpec(spec, bkInformation, "", words);
        TfmBox box(spec, nullptr, nullptr);
        box.show();
        EXPECT_FALSE(box.hvBody->NeedsScroll) << count;
        // Records a width only when it changes, so 40 boxes leave three entries. A step back, say
        // from 560 to 440, would add a fourth and fail the comparison.
        if (widths.empty() || widths.back() != box.hvBody->width())
            widths.push_back(box.hvBody->width());
        box.close();
    }
    EXPECT_EQ(widths, (std::vector<int32_t>{440, 560, 720}));

    std::string lines;
    // Forced line breaks cannot be saved by widening, so this text runs through all the widths and
    // still has to scroll.
    for (int i = 0; i < 200; ++i)
        lines += "line<br>";
    TBoxSpec spec;
    InitBoxSpec(spec, bkInformation, "", lines);
    TfmBox box(spec, nullptr, nullptr);
    box.show();
    EXPECT_TRUE(box.hvBody->NeedsScroll);
    // A scrolling view takes the focus by Tab and by click, so the keyboard can reach it.
    EXPECT_EQ(box.hvBody->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(box.hvBody->width(), 720);
    // The view may take at most 60 percent of the work area's height: 600 pixels of 1000.
    EXPECT_LE(box.hvBody->height(), int32_t(work.height() * 0.6));
    EXPECT_TRUE(work.contains(box.frameGeometry()));
}

TEST(MessageBoxGui, CtrlCCopiesTheWholeBox) {
    GuiTestSupport::Application();
    TBoxSpec spec;
    InitBoxSpec(spec, bkWarning, "Velmora", "Stop <b>sw1</b>?");
    spec.Options = {"Now", "Later"};
    spec.Inputs = {{"Reason", "", false}};
    spec.CheckCaption = "Don't ask again";
    // A single ampersand marks the shortcut letter and is dropped from the copied text; a doubled
    // one stands for a real ampersand, so the last caption is copied as "A & B".
    spec.Buttons = {"&Stop", "Go &on", "A && B"};
    std::string copied, fieldCopy;
    whenShown([&](TfmBox& box) {
        // Sent to a button, which has no text selection of its own, so the shortcut copies the
        // whole box.
        QTest::keyClick(box.Buttons[0], Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text().toStdString();
        box.Edits[0]->setText("field text");
        // Selects the first five characters, "field". In an edit the shortcut keeps its usual
        // meaning and must not be replaced by the copy of the box.
        box.Edits[0]->setSelection(0, 5);
        QTest::keyClick(box.Edits[0], Qt::Key_C, Qt::ControlModifier);
        fieldCopy = QApplication::clipboard()->text().toStdString();
        box.Buttons[1]->click();
    });
    TBoxResult result;
    ShowBoxSpec(result, spec, nullptr);
    // The order is title, text, options, input captions, check caption and then the buttons on one
    // line. Lines end in CR LF and the bold tags of the text are gone.
    EXPECT_EQ(copied, "Velmora\r\n\r\nStop sw1?\r\n\r\nNow\r\nLater\r\nReason\r\nDon't ask "
                      "again\r\n[Stop]  [Go on]  [A & B]\r\n");
    EXPECT_EQ(fieldCopy, "field");
    EXPECT_EQ(result.Button, 1);
}

TEST(MessageBoxGui, HostilePlainTextIsShownLiterallyInsideTheWorkArea) {
    GuiTestSupport::Application();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        std::string text;
        // The NUL case passes its length, 8 letters plus the NUL, because the string would
        // otherwise end before it; it is shown as U+FFFD, the bytes EF BF BD. The bidi literal is
        // split because "def" are hex digits and would be read as part of the escape before them.
        std::string shown;
    } cases[] = {
        {"markup", "<script>alert(1)</script><b>x</b>&amp;",
         "<script>alert(1)</script><b>x</b>&amp;"},
        {"a trailing NUL", std::string("sysDescr\0", 9), "sysDescr\xEF\xBF\xBD"},
        {"bidi override",
         "abc\xE2\x80\xAE"
         "def",
         "abc\xE2\x80\xAE"
         "def"},
        {"a 64 KiB line", std::string(65536, 'W'), std::string(65536, 'W')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown;
        QRect frame;
        // Capturing by reference is sound because ShowErrorText blocks until the check has closed
        // the box. Text and frame have to be taken here, while the box still exists.
        whenShown([&](TfmBox& box) {
            shown = documentText(box);
            frame = box.frameGeometry();
            box.Buttons[0]->click();
        });
        ShowErrorText(c.text, "");
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(work.contains(frame)) << frame.width() << "x" << frame.height();
    }
}

TEST(MessageBoxGui, ASizedBoxFitsANewPixelDensity) {
    GuiTestSupport::Application();
    // So many fields that the view is held at its floor of 80 (96 dpi) pixels.
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "line<br>";
    TBoxSpec spec;
    InitBoxSpec(spec, bkInformation, "", lines);
    spec.Inputs.resize(24);
    TfmBox box(spec, nullptr, nullptr);
    box.show();
    // The later numbers are this floor doubled, so the test stops if the layout did not reach it.
    ASSERT_EQ(box.hvBody->MaxHeight, 80);
    EXPECT_EQ(box.hvBody->height(), 80);
    const std::string before = box.hvBody->Core()->Lines().at(0);

    // 192 is twice 96 dpi: the scale becomes 2 and the floor of 80 becomes 160. The box is already
    // laid out, so the change has to reach the view's limit, its height and its rendered text.
    Glimra::ControlBase::SetPixelsPerInch(&box, 192);
    EXPECT_EQ(box.hvBody->MaxHeight, 160);
    EXPECT_EQ(box.hvBody->height(), 160) << "rendered again at the new height";
    EXPECT_FLOAT_EQ(box.hvBody->GetScale(), 2.0f);
    EXPECT_NE(box.hvBody->Core()->Lines().at(0), before) << "the font in CSS pixels follows";
}
