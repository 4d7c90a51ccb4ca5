// The main window's Settings round trip: the dialog opens with the window's values, OK
// applies and saves each of them, Cancel changes nothing, and a list without a valid
// selection raises and leaves the file as it was.

#include "MainWindowFixture.h"

#include "Common.SNMPEngine.h"
#include "Exception.h"
#include "GUI.ExtApps.h"
#include "GUI.Settings.h"
#include "GUI.TreeFit.h"
#include "GUI.Types.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace Common::Reporting;

namespace {

// Runs the Settings dialog on a main window and checks the window, the global options and the
// settings file afterwards. The function given to ExecuteSettings plays the user: it receives the
// filled form, changes it and returns true for OK or false for Cancel. Some options live outside
// the window, such as MacAddressFormat, CSVSeparator and the SNMP retries and timeout, and so
// outlast it. The destructor therefore puts the SNMP values back to 2 and 2500, which the first
// test expects to find when the form opens.
class SettingsMainViewGui : public TMainWindowFixture {
protected:
    ~SettingsMainViewGui() override {
        Common::SNMPEngine::SNMPRetries = 2;
        Common::SNMPEngine::SNMPTimeout = 2500;
    }
    // Opens the file anew for each read, so it sees what is on disk and not what a window holds.
    // The fallback is an odd number so that a missing key is not mistaken for a stored 0.
    int32_t Stored(const char* section, const char* key) {
        TXMLIniFile ini(SettingsPath());
        return ini.ReadInteger(section, key, -12345);
    }
};

// Uses at, so an index past the end of the list throws instead of reading outside it.
TColor namedColor(size_t index) {
    std::vector<TNamedColor> colors;
    GUI::Types::AddNamedColors(colors);
    return colors.at(index).Color;
}

} // namespace

TEST_F(SettingsMainViewGui, OKAppliesAndSavesEveryOptionAndReopensWithThem) {
    TfmMain& window = Create();
    const TColor odd = namedColor(3), highlight = namedColor(20);
    // Shows that the function below really ran. Without it, a dialog that never opened would skip
    // the checks inside unnoticed.
    bool shown = false;
    GUI::Settings::ExecuteSettings(window, [&](TfmSettings& form) {
        shown = true;
        // Opened with the window's defaults.
        EXPECT_FALSE(form.cbDisplayGridLines->isChecked());
        EXPECT_EQ(form.cmbOddRowColor->Selected(), 0x1FFFFFFF);
        EXPECT_EQ(form.cmbHighlightColor->Selected(), 0xA5FF);
        EXPECT_EQ(form.cmbMACFormat->currentIndex(), 0);
        EXPECT_EQ(form.cmbCSVDelimiter->currentIndex(), 0);
        EXPECT_EQ(form.edCSVDelimiter->text(), ",");
        EXPECT_EQ(form.cmbCSVEncoding->currentIndex(), 0);
        EXPECT_FALSE(form.cbFullRow->isChecked());
        EXPECT_TRUE(form.cbScanNetwork->isChecked());
        EXPECT_EQ(form.seScanAttempt->value(), 1);
        EXPECT_EQ(form.seSnmpAttempt->value(), 2);
        EXPECT_EQ(form.seSnmpTimeout->value(), 2500);
        EXPECT_TRUE(form.cbOnlineDiscovery->isChecked());
        EXPECT_FALSE(form.cbHideGroupContents->isChecked());

        form.cbDisplayGridLines->setChecked(true);
        form.cmbOddRowColor->SetSelected(odd);
        form.cmbHighlightColor->SetSelected(highlight);
        form.SetGridFont(QFont("DejaVu Serif", 10));
        // The index is a place in the list and not the format number: index 4 gives
        // MacAddressFormat 5, and index 5, used in the last test, gives 4.
        form.cmbMACFormat->setCurrentIndex(4); // "AABB-CCDD-EEFF"
        form.SetCsvSeparator(';');
        form.cmbCSVEncoding->setCurrentIndex(2);
        form.cbFullRow->setChecked(true);
        form.cbScanNetwork->setChecked(false);
        form.seScanAttempt->setValue(5);
        form.seSnmpAttempt->setValue(4);
        form.seSnmpTimeout->setValue(3000);
        form.cbOnlineDiscovery->setChecked(false);
        form.cbHideGroupContents->setChecked(true);
        return true;
    });
    ASSERT_TRUE(shown);
    TArborixStringTree& tree = window.stMainView->Tree();
    EXPECT_TRUE(tree.GridLinesShown());
    EXPECT_EQ(window.OddRowColor, odd);
    EXPECT_EQ(window.HighlightColor, highlight);
    EXPECT_EQ(tree.Font.Name, "DejaVu Serif");
    EXPECT_EQ(tree.Font.Size, 10);
    // The header has a font of its own, which must follow the chosen grid font.
    EXPECT_EQ(tree.Header().Font.Name, "DejaVu Serif");
    EXPECT_EQ(MacAddressFormat, 5);
    EXPECT_EQ(CSVSeparator, ';');
    EXPECT_EQ(CSVEncoding, 2);
    EXPECT_TRUE(window.Results->RepeatPortCells);
    EXPECT_FALSE(window.ScanNetwork);
    EXPECT_EQ(window.ScanAttempt, 5);
    EXPECT_EQ(Common::SNMPEngine::SNMPRetries, 4);
    EXPECT_EQ(Common::SNMPEngine::SNMPTimeout, 3000);
    // Online discovery shows on the window as the device type column, so turning the option off
    // hides it.
    EXPECT_FALSE(window.IsColumnVisible(rcDeviceType));
    EXPECT_TRUE(window.HideGroupContents);

    // Saved at once, not only when the window goes.
    const struct {
        const char* section;
        const char* key;
        int32_t value;
    } stored[] = {{"Window", "GridLines", 1},      {"Window", "OddRowColor", odd},
                  {"Window", "HighlightColor", highlight}, {"Window", "FontSize", 10},
                  {"Window", "HWAddrSep", 5},      {"Window", "CSVSep", ';'},
                  {"Window", "CSVEncoding", 2},    {"Window", "OutputFullRow", 1},
                  {"Discovery", "ScanNetwork", 0}, {"Discovery", "ScanAttempt", 5},
                  {"Discovery", "SnmpAttempt", 4}, {"Discovery", "SnmpTimeout", 3000},
                  {"Discovery", "OnlineDiscovery", 0}, {"General", "HideGroupContents", 1}};
    for (const auto& s : stored) {
        SCOPED_TRACE(s.key);
        // The stored numbers are those the program works with, not the list indexes: the MAC
        // format is 5, not 4, and the separator is the character code of ';', 59.
        EXPECT_EQ(Stored(s.section, s.key), s.value);
    }

    // Reopened on the stored values; Cancel keeps them whatever was changed.
    GUI::Settings::ExecuteSettings(window, [&](TfmSettings& form) {
        EXPECT_EQ(form.cmbMACFormat->currentIndex(), 4);
        EXPECT_EQ(form.cmbCSVDelimiter->currentIndex(), 1);
        EXPECT_EQ(form.edCSVDelimiter->text(), ";");
        EXPECT_EQ(form.cmbOddRowColor->Selected(), odd);
        EXPECT_EQ(form.GridFont().family(), "DejaVu Serif");
        EXPECT_FALSE(form.cbOnlineDiscovery->isChecked());
        // A separator of 0 means the system default. It is changed here only to be thrown away,
        // since the function answers Cancel.
        form.SetCsvSeparator(0);
        form.cmbMACFormat->setCurrentIndex(0);
        return false;
    });
    EXPECT_EQ(CSVSeparator, ';');
    EXPECT_EQ(MacAddressFormat, 5);

    // Back to the system default: stored as 0 and shown as such next time.
    GUI::Settings::ExecuteSettings(window, [&](TfmSettings& form) {
        form.cmbCSVDelimiter->setCurrentIndex(0);
        return true;
    });
    EXPECT_EQ(CSVSeparator, 0);
    EXPECT_EQ(Stored("Window", "CSVSep"), 0);
    GUI::Settings::ExecuteSettings(window, [&](TfmSettings& form) {
        EXPECT_EQ(form.cmbCSVDelimiter->currentIndex(), 0);
        // With the system default chosen there is no separator to type, so the edit is disabled.
        EXPECT_FALSE(form.edCSVDelimiter->isEnabled());
        return false;
    });
}

TEST_F(SettingsMainViewGui, AnUnknownStoredFormatRaisesAndSavesNothing) {
    const struct {
        int32_t mac;
        int32_t encoding;
        const char* message;
    } cases[] = {{9, 0, "Unexpected MAC format index -1"},
                 {0, 7, "Unexpected CSV encoding index -1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        {
            TXMLIniFile ini(SettingsPath());
            // One value in each row has no entry in its list, so that combo has no selection and
            // its index is -1. OK then raises with this index in the message.
            ini.WriteInteger("Window", "HWAddrSep", c.mac);
            ini.WriteInteger("Window", "CSVEncoding", c.encoding);
            // Grid lines and scan attempts are set to known values that the form then changes,
            // which shows how far OK got before it raised.
            ini.WriteBool("Window", "GridLines", false);
            ini.WriteInteger("Discovery", "ScanAttempt", 1);
            ini.UpdateFile();
        }
        // Taken before the window is created, so the comparison below also fails if opening the
        // window alone changes the file.
        const std::string before = TestSupport::ReadFile(SettingsPath());
        TfmMain& window = Create();
        try {
            GUI::Settings::ExecuteSettings(window, [](TfmSettings& form) {
                form.cbDisplayGridLines->setChecked(true);
                form.seScanAttempt->setValue(7);
                return true;
            });
            ADD_FAILURE() << "no error";
        } catch (const ERangeError& error) {
            EXPECT_EQ(error.Message, c.message);
        }
        // Applied up to the failing list, not read back beyond it, and not saved.
        EXPECT_TRUE(window.GridLines);
        // The outcome depends on the order in which options are applied: grid lines come before
        // both lists and scan attempts after them. In either row the grid lines are therefore
        // already on while the attempts are still 1, not 7.
        EXPECT_EQ(window.ScanAttempt, 1);
        EXPECT_EQ(TestSupport::ReadFile(SettingsPath()), before);
        // The next row writes other settings, and only a newly created window starts from them.
        Destroy();
    }
}

TEST_F(SettingsMainViewGui, TheSettingsCommandRunsTheRoundTripAndRebuildsTheOpenMenus) {
    TfmMain& window = Create();
    GuiTestSupport::TBoxRecorder recorder; // the deletion question: Delete
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    apps.Add("Web", "https://%0", 0);
    apps.Add("Ping", "x-terminal-emulator -e ping %0", 0);
    // The list was filled directly, so the menu has to be built by hand to match it before the
    // command runs.
    window.BuildApplicationMenus();
    ASSERT_EQ(window.mmiOpenDevice->actions().size(), 2);
    int32_t runs = 0;
    // Takes the place of the modal run: the window passes its dialog here and uses the returned
    // number as the result, so the form must be changed and confirmed before returning.
    window.OnRunDialog = [&](QDialog& dialog) {
        ++runs;
        auto* form = dynamic_cast<TfmSettings*>(&dialog);
        if (!form) {
            ADD_FAILURE() << "not the settings dialog";
            // Ends the command as cancelled, so the lines below never use a null form.
            return int(QDialog::Rejected);
        }
        form->cmbMACFormat->setCurrentIndex(5); // "AABBCC.DDEEFF"
        TArborixStringTree& tree = form->stApplications->Tree();
        // Selects the first entry, "Web", so that "Ping" must be the one left.
        tree.SetSelected(tree.GetFirst(), true);
        form->acDeleteApplicationExecute();
        form->OKButtonClick();
        return int(QDialog::Accepted);
    };
    window.acSettings->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MacAddressFormat, 4);
    EXPECT_EQ(Stored("Window", "HWAddrSep"), 4);
    ASSERT_EQ(apps.Count(), 1u);
    EXPECT_EQ(apps[0].Name, "Ping");
    // The menu was built by hand only once, with two entries, so a single action here shows that
    // the command rebuilt it.
    EXPECT_EQ(window.mmiOpenDevice->actions().size(), 1);
    EXPECT_EQ(Stored("Applications", "Count"), 1);
    // The format and the application list are global and would otherwise carry over into later
    // tests.
    MacAddressFormat = 0;
    apps.Clear();
    apps.AddDefaults();
}
