// The application editor: the shortcut field's keys and texts, and the required fields.

#include "GUI.ApplicationEdit.h"

#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GuiTestSupport.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace GUI::ShortCuts;

TEST(ShortCutsTest, KeysMapToTheStoredCodesAndBack) {
    GuiTestSupport::Application();
    // The low byte is the key and the high bits are the modifiers: 0x1000 Meta, 0x2000 Shift,
    // 0x4000 Ctrl and 0x8000 Alt. Ctrl+Alt+P is 0x4000 + 0x8000 + 0x50 = 0xC050. A key without a
    // code gives 0 even with a modifier held, and 0 has an empty text.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        TShortCut shortCut;
        const char* text;
    } cases[] = {
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, 0xC050, "Ctrl+Alt+P"},
        {Qt::Key_F5, Qt::NoModifier, 0x74, "F5"},
        {Qt::Key_Delete, Qt::ShiftModifier, 0x202E, "Shift+Del"},
        {Qt::Key_7, Qt::MetaModifier, 0x1037, "Meta+7"},
        {Qt::Key_Comma, Qt::ControlModifier, 0x40BC, "Ctrl+,"},
        {Qt::Key_VolumeUp, Qt::ControlModifier, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutOf(c.key, c.modifiers), c.shortCut);
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    }
}

TEST(ApplicationEditGui, TheShortcutFieldTakesKeysDeleteClearsAndTabLeaves) {
    GuiTestSupport::Application();
    TfmApplicationEdit form;
    form.show();
    form.activateWindow();
    form.edShortCut->setFocus();
    // Focus arrives through the event loop and needs an active window, so the test waits for it
    // before sending keys.
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.edShortCut->hasFocus(); }));

    QTest::keyClick(form.edShortCut, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form.ShortCut(), 0xC050);
    EXPECT_EQ(form.edShortCut->text(), "Ctrl+Alt+P");

    // Tab keeps its usual job of moving on; taking it as a shortcut would trap keyboard users in
    // the field.
    QTest::keyClick(form.edShortCut, Qt::Key_Tab);
    EXPECT_FALSE(form.edShortCut->hasFocus());
    EXPECT_EQ(form.ShortCut(), 0xC050);

    form.edShortCut->setFocus();
    // Delete alone clears the field, so it cannot be entered as a shortcut by key, whereas the
    // table above does have a code for Shift+Del.
    QTest::keyClick(form.edShortCut, Qt::Key_Delete);
    EXPECT_EQ(form.ShortCut(), 0);
    EXPECT_EQ(form.edShortCut->text(), "");

    form.SetShortCut(0x74);
    EXPECT_EQ(form.edShortCut->text(), "F5");
    // Emptying the text directly has to reset the stored code too, or the form would save a
    // shortcut that is no longer displayed.
    form.edShortCut->clear();
    EXPECT_EQ(form.ShortCut(), 0);
}

TEST(ApplicationEditGui, NameAndCommandLineAreRequired) {
    GuiTestSupport::Application();
    // Installed before the first click, as the complaint about a missing field is expected to
    // arrive as a message box.
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    TfmApplicationEdit form;
    EXPECT_EQ(form.windowTitle(), "Add/Edit Application");
    form.show();
    const struct {
        const char* name;
        const char* command;
        const char* html; // nullptr: accepted
    } cases[] = {
        {"", "ssh %0", "<b>Application name</b> is required"},
        {"SSH", "", "<b>Command line</b> is required"},
        {"SSH", "ssh %0", nullptr},
    };
    // The accepted case has to come last: it closes the form, while the refused ones leave it open
    // for the next round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html ? c.html : "accepted");
        recorder.Boxes.clear();
        form.SetAppName(c.name);
        form.SetCmdLine(c.command);
        QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
        if (c.html) {
            // Stops here when no box came, since the next line reads the first one.
            ASSERT_EQ(recorder.Boxes.size(), 1u);
            EXPECT_EQ(recorder.Boxes[0].Html, c.html);
            EXPECT_TRUE(form.isVisible());
        } else {
            EXPECT_TRUE(recorder.Boxes.empty());
            EXPECT_EQ(form.result(), mrOK);
        }
    }
}
