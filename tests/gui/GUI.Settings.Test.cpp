// The settings dialog offscreen: page keys from any control, navigation links, the MAC format
// positions, the CSV delimiter check, and the application list written back only on OK.

#include "GUI.Settings.h"

#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.FormHtmlView.h"
#include "GUI.TreeFit.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The strings are copies in list order, so a result stays comparable after the form deletes or
// renames the items behind the pointers.
std::vector<std::string> names(const std::vector<const TExtAppItem*>& items) {
    std::vector<std::string> result;
    for (const TExtAppItem* item : items)
        result.push_back(item->Name);
    return result;
}

// Reads the program-wide list rather than the form's, so a test can hold one against the other
// while the dialog is still open.
std::vector<std::string> globalNames() {
    std::vector<std::string> result;
    for (const auto& item : GUI::ExtApps::ExtApps().Items)
        result.push_back(item->Name);
    return result;
}

// The program's list holds three known applications while it lives, then the old ones.
struct TAppsFixture {
    // Entries are copied by value before Clear, so the destructor can rebuild the list from them
    // whatever a test did to it.
    TAppsFixture() {
        for (const auto& item : GUI::ExtApps::ExtApps().Items)
            saved.push_back(*item);
        TExtAppList& list = GUI::ExtApps::ExtApps();
        list.Clear();
        list.Add("Web", "https://%0", 0);
        // The one entry with a non-zero shortcut; EditingKeepsTheItemUntilConfirmed selects it to
        // see that the shortcut reaches the edit callback.
        list.Add("SSH", "x-terminal-emulator -e ssh %0", 0xC050);
        list.Add("Ping", "x-terminal-emulator -e ping %0", 0);
    }
    // Runs even when a failed ASSERT leaves the test early. Tests declare the fixture before the
    // form, so the form is destroyed first and the old entries come back last.
    ~TAppsFixture() {
        TExtAppList& list = GUI::ExtApps::ExtApps();
        list.Clear();
        for (const TExtAppItem& item : saved)
            list.Add(item.Name, item.ExecPath, item.ShortCut);
    }
    std::vector<TExtAppItem> saved;
};

// Focus and key tests need an active window, because QApplication::focusWidget() is null without
// one. ASSERT_TRUE requires a void function and ends just this helper, so the calling test goes on
// after a failed wait.
void showForm(TfmSettings& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.isActiveWindow(); }));
}

// Selects node by node through the tree's own iteration; an empty tree is left as it is.
void selectAll(TArborixFitTree* tree) {
    TArborixStringTree& nodes = tree->Tree();
    for (PArborixNode node = nodes.GetFirst(); node; node = nodes.GetNext(node))
        nodes.SetSelected(node, true);
}

} // namespace

TEST(SettingsGui, PageKeysWrapFromAnyControl) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    TfmSettings form;
    EXPECT_EQ(form.windowTitle(), "Settings");
    showForm(form);
    ASSERT_EQ(form.PageIndex(), 0);
    form.cmbMACFormat->setFocus();
    // The key goes to a combo box inside the page, not to the form, so the form has to catch it
    // before the control uses it. Going back from page 0 wraps to the last page, 3.
    QTest::keyClick(form.cmbMACFormat, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.PageIndex(), 3);
    EXPECT_EQ(form.nbPages->currentWidget()->objectName(), "tsApplications");
    // The focus moves to the page's first control.
    EXPECT_TRUE(form.nbPages->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    // The page switch moved the focus, so the receiver is looked up again before each key. Forward
    // from page 3 wraps to 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form.PageIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form.PageIndex(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form.PageIndex(), 0);
    // The header keeps one height whatever the page.
    const int headerHeight = form.hvHeader->height();
    for (int32_t page : {1, 2, 3}) {
        form.SelectPage(page);
        QApplication::processEvents();
        EXPECT_EQ(form.hvHeader->height(), headerHeight);
    }
}

TEST(SettingsGui, EscapeCancelsOnEveryPage) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    GuiTestSupport::TBoxRecorder recorder;
    for (int32_t page : {0, 1, 2, 3}) {
        SCOPED_TRACE(page);
        // Each page gets a new form, because Escape ends the dialog it is sent to.
        TfmSettings form;
        form.SelectPage(page);
        EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
    }
    // Escape must close without asking anything, and the three fixture entries must still be in
    // the program's list.
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(GUI::ExtApps::ExtApps().Items.size(), 3u);
}

TEST(SettingsGui, NavigationLinksSelectTheirPageLater) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    TfmSettings form;
    const struct {
        const char* url;
        // The order of the cases matters: a refused link is expected to leave the page chosen by
        // the link before it. After "page:2", a number past the last page, a prefix that is not at
        // the start, a non-number and capitals all stay on 2; "page:0" then shows that valid links
        // still work.
        int32_t page;
    } cases[] = {{"page:2", 2}, {"page:4", 2}, {"http://page:1", 2}, {"page:x", 2},
                 {"PAGE:0", 2}, {"page:0", 0}, {"page:3", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        form.hvNavAnchorClick(c.url);
        // The click merely queues the switch, so PageIndex() changes once the events have run.
        QApplication::processEvents();
        EXPECT_EQ(form.PageIndex(), c.page);
    }
    form.hvNavAnchorClick("page:2");
    QApplication::processEvents();
    EXPECT_EQ(form.nbPages->currentWidget()->objectName(), "tsExport");
}

TEST(SettingsGui, QueuedPageSwitchDoesNotOutliveTheForm) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    {
        TfmSettings form;
        // No events run inside the block, so the switch is still pending when the form is
        // destroyed.
        form.hvNavAnchorClick("page:1");
    }
    QApplication::processEvents(); // would reach a freed form
    // There is no value to check; the test passes by getting here without touching the destroyed
    // form.
    SUCCEED();
}

TEST(SettingsGui, MacFormatPositionsSwapFourAndFive) {
    // The index is the position in the combo box and the value is the stored format: position 4
    // stores 5, position 5 stores 4, and the others store their own number. Checking both
    // directions shows that a format survives loading and saving.
    const int32_t stored[] = {0, 1, 2, 3, 5, 4, 6};
    for (int32_t position = 0; position < 7; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(TfmSettings::MacFormatOfListIndex(position), stored[position]);
        EXPECT_EQ(TfmSettings::ListIndexOfMacFormat(stored[position]), position);
    }
    // The seven positions run from 0 to 6; values outside them map to -1 in either direction
    // instead of wrapping or being clamped.
    EXPECT_EQ(TfmSettings::MacFormatOfListIndex(-1), -1);
    EXPECT_EQ(TfmSettings::MacFormatOfListIndex(7), -1);
    EXPECT_EQ(TfmSettings::ListIndexOfMacFormat(7), -1);
    GuiTestSupport::Application();
    TAppsFixture apps;
    TfmSettings form;
    EXPECT_EQ(form.cmbMACFormat->itemText(4), "AABB-CCDD-EEFF");
    EXPECT_EQ(form.cmbMACFormat->itemText(5), "AABBCC.DDEEFF");
}

TEST(SettingsGui, CustomDelimiterNeedsACharacter) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    TAppsFixture apps;
    TfmSettings form;
    showForm(form);
    // "System default" shows the regional separator and stores 0.
    EXPECT_EQ(form.cmbCSVDelimiter->currentIndex(), 0);
    EXPECT_EQ(form.edCSVDelimiter->text(), ",");
    EXPECT_FALSE(form.edCSVDelimiter->isEnabled());
    EXPECT_EQ(form.CsvSeparator(), 0);

    // A non-zero separator selects the custom entry and unlocks the edit field; 0 is kept for the
    // system default.
    form.SetCsvSeparator(';');
    EXPECT_EQ(form.cmbCSVDelimiter->currentIndex(), 1);
    EXPECT_TRUE(form.edCSVDelimiter->isEnabled());
    EXPECT_EQ(form.CsvSeparator(), ';');
    form.edCSVDelimiter->clear();
    // With the custom entry chosen and no character, OK must show one message and leave the dialog
    // open.
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "<b>CSV file delimiter</b> is required");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PageIndex(), 0); // the check does not switch pages

    // Only one printable character fits.
    form.edCSVDelimiter->insert("\xC3\xA9"); // stored as one byte: refused
    EXPECT_EQ(form.edCSVDelimiter->text(), "");
    // QLineEdit::insert() validates the result before taking it, whereas setText() accepts text
    // that a validator would refuse, so insert() is what exercises the check.
    form.edCSVDelimiter->insert("\t");
    EXPECT_EQ(form.edCSVDelimiter->text(), "");
    form.edCSVDelimiter->setFocus();
    // The first key fills the field and the second is dropped, so "|x" leaves "|".
    QTest::keyClicks(form.edCSVDelimiter, "|x");
    EXPECT_EQ(form.edCSVDelimiter->text(), "|");
    EXPECT_EQ(form.CsvSeparator(), '|');
    // The combo box decides: back on the default entry, the "|" typed before no longer counts and
    // the separator is 0 again.
    form.cmbCSVDelimiter->setCurrentIndex(0);
    EXPECT_FALSE(form.edCSVDelimiter->isEnabled());
    EXPECT_EQ(form.CsvSeparator(), 0);
    // Cleared so that the check after the next click sees boxes from that click alone.
    recorder.Boxes.clear();
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(form.result(), mrOK);
}

TEST(SettingsGui, OnlineRecognitionNoteFollowsTheBoxAndTheFontLabelItsFont) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    TfmSettings form;
    // Set before the form is shown, so the clicks below start from a known state and the first one
    // switches the box off.
    form.cbOnlineDiscovery->setChecked(true);
    showForm(form);
    EXPECT_TRUE(form.hvOnlineDiscoveryInfo->isEnabled());
    const TColor normal = form.hvOnlineDiscoveryInfo->FontColor();
    form.cbOnlineDiscovery->click();
    EXPECT_FALSE(form.hvOnlineDiscoveryInfo->isEnabled());
    EXPECT_EQ(form.hvOnlineDiscoveryInfo->FontColor(), TColor(0x80000011)); // grey text
    form.cbOnlineDiscovery->click();
    EXPECT_EQ(form.hvOnlineDiscoveryInfo->FontColor(), normal);
    form.cbOnlineDiscovery->click();

    QFont font("DejaVu Sans");
    font.setPointSize(11);
    form.SetGridFont(font);
    EXPECT_EQ(form.lbFont->text(), "Font: DejaVu Sans 11");
    font.setPixelSize(20); // no point size: 20 px at 96 dpi is 15 pt
    form.SetGridFont(font);
    EXPECT_EQ(form.lbFont->text(), "Font: DejaVu Sans 15");
    // Takes the place of the font dialog: the callback edits the font it is given, and returning
    // true means the choice was accepted.
    form.PickFont = [](QFont& picked) {
        picked = QFont("DejaVu Serif", 9);
        return true;
    };
    form.acChangeFont->trigger();
    EXPECT_EQ(form.GridFont().family(), "DejaVu Serif");
    EXPECT_EQ(form.lbFont->text(), "Font: DejaVu Serif 9");
}

TEST(SettingsGui, ApplicationsChangeTheProgramsListOnlyOnOK) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    recorder.Answer = 0; // the first button: yes, delete
    TAppsFixture apps;
    const std::vector<std::string> original = {"Web", "SSH", "Ping"};
    // Cancel has to come first: it leaves the program's list as it was, so the OK round starts
    // from the same three entries. The other way round, the second form would open with "Telnet"
    // alone.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TfmSettings form;
        showForm(form);
        form.SelectPage(3);
        EXPECT_EQ(names(form.Applications()), original);
        // With nothing selected neither action applies. Deleting takes one or more entries,
        // editing exactly one, so after selectAll delete is enabled and edit stays disabled.
        EXPECT_FALSE(form.acEditApplication->isEnabled());
        EXPECT_FALSE(form.acDeleteApplication->isEnabled());
        selectAll(form.stApplications);
        // The actions follow the selection through the event loop, so the test waits instead of
        // checking at once.
        EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil(
            [&] { return form.acDeleteApplication->isEnabled(); }));
        EXPECT_FALSE(form.acEditApplication->isEnabled());
        form.acDeleteApplication->trigger();
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Kind, TBoxKind::bkDelete);
        // Each round expects exactly one box, so the one from this round must not be left for the
        // next.
        recorder.Boxes.clear();
        EXPECT_TRUE(form.Applications().empty());
        // Stands in for the edit dialog: it fills in the new item and returns true to confirm it.
        form.EditApplication = [](TExtAppItem& item) {
            item.Name = "Telnet";
            item.ExecPath = "telnet [IP address] {Port}";
            return true;
        };
        form.acAddApplication->trigger();
        EXPECT_EQ(names(form.Applications()), std::vector<std::string>{"Telnet"});
        // The form has already dropped three entries and gained one, but the program's list must
        // not change before the dialog closes.
        EXPECT_EQ(globalNames(), original);
        if (ok)
            QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
        else
            QTest::mouseClick(form.bpModalResult->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(globalNames(),
                  ok ? std::vector<std::string>{"Telnet"} : original);
    }
}

TEST(SettingsGui, ApplicationNamesShowWholeInTheDefaultWidth) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    TExtAppList& list = GUI::ExtApps::ExtApps();
    // Replaces the fixture's short names with long ones before the form is built; the fixture
    // still restores the earlier list at the end.
    list.Clear();
    list.Add("As Secure Web (HTTPS)", "https://%0", 0);
    list.Add("Remote Desktop (WMW console)", "x-terminal-emulator -e rdesktop %0", 0);
    TfmSettings form;
    showForm(form);
    form.SelectPage(3);
    TArborixStringTree& tree = form.stApplications->Tree();
    EXPECT_EQ(GuiTestSupport::ShortenedTexts(tree, *form.stApplications->viewport(), 0),
              std::vector<std::string>{});
    // Added and edited names widen the column as well.
    for (const bool add : {true, false}) {
        SCOPED_TRACE(add ? "added" : "edited");
        form.EditApplication = [add](TExtAppItem& item) {
            item.Name =
                add ? "Secure Shell (SSH) in a WMW terminal" : "Web (HTTP) WMWMW MWMWM MWMWM";
            item.ExecPath = "x-terminal-emulator -e ssh %0";
            return true;
        };
        if (add) {
            form.acAddApplication->trigger();
        } else {
            // Editing needs a single selected entry, so whatever the add left selected is cleared
            // and the first row is chosen.
            tree.ClearSelection();
            tree.SetSelected(tree.GetFirst(), true);
            form.acEditApplication->trigger();
        }
        EXPECT_EQ(GuiTestSupport::ShortenedTexts(tree, *form.stApplications->viewport(), 0),
                  std::vector<std::string>{});
    }
}

TEST(SettingsGui, EditingKeepsTheItemUntilConfirmed) {
    GuiTestSupport::Application();
    TAppsFixture apps;
    TfmSettings form;
    showForm(form);
    form.SelectPage(3);
    TArborixStringTree& tree = form.stApplications->Tree();
    // Moves one past the first node to reach "SSH", the entry with the shortcut.
    tree.SetSelected(tree.GetNext(tree.GetFirst()), true);
    EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil(
        [&] { return form.acEditApplication->isEnabled(); }));
    // Changes the item and then refuses, so the new name must not show up in the form's list.
    form.EditApplication = [](TExtAppItem& item) {
        item.Name = "changed";
        return false;
    };
    form.acEditApplication->trigger();
    EXPECT_EQ(names(form.Applications()), (std::vector<std::string>{"Web", "SSH", "Ping"}));
    form.EditApplication = [](TExtAppItem& item) {
        EXPECT_EQ(item.ShortCut, 0xC050);
        item.Name = "Secure shell";
        return true;
    };
    form.acEditApplication->trigger();
    EXPECT_EQ(names(form.Applications()),
              (std::vector<std::string>{"Web", "Secure shell", "Ping"}));
}

TEST(SettingsTest, ApplicationImageSizes) {
    // Pairs of requested size and expected image size. A size between two steps takes the lower
    // one, so 63 gives 48 and 23 gives 16, while 8 is below the smallest step and is raised to 16.
    const int32_t cases[][2] = {{8, 16},  {16, 16}, {23, 16}, {24, 24}, {31, 24},
                                {32, 32}, {47, 32}, {48, 48}, {63, 48}, {64, 64}, {80, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(GUI::Settings::ApplicationImageSize(c[0]), c[1]);
    }
}

TEST(SettingsGui, ColourListsKeepColoursOutsideTheirNames) {
    GuiTestSupport::Application();
    TColorBox box(true);
    EXPECT_EQ(box.Selected(), TColor(0x1FFFFFFF)); // None first
    // TColor keeps blue in the high byte and red in the low one: 0x123456 is blue 12, green 34,
    // red 56, which reads "#563412" as RGB.
    box.SetSelected(0x123456);
    EXPECT_EQ(box.Selected(), 0x123456);
    EXPECT_EQ(box.currentText(), "#563412"); // shown as RGB
    // The last entry asks for a colour; cancelling keeps the one chosen before.
    const int custom = box.count() - 1;
    box.PickCustomColor = [](TColor&) { return false; };
    // Changing the index in code does not emit activated(), which Qt sends for user choices, so
    // the test emits it to imitate picking the last entry.
    box.setCurrentIndex(custom);
    emit box.activated(custom);
    EXPECT_EQ(box.Selected(), 0x123456);
    box.PickCustomColor = [](TColor& color) {
        EXPECT_EQ(color, 0x123456); // starts from the current colour
        color = 0x00FF7F;
        return true;
    };
    box.setCurrentIndex(custom);
    emit box.activated(custom);
    EXPECT_EQ(box.Selected(), 0x00FF7F);
    EXPECT_EQ(box.count(), custom + 1); // one custom entry, reused
}
