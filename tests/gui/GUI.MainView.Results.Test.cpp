// The results tree over a hand-built mapping result: cell texts against the report's own
// texts, the root order, sorting, reports of visible columns, the caption check, rebuild and
// clear, the window title and closing during a run.

#include "MainWindowFixture.h"

#include "Arborix.ImageList.h"
#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "GUI.AppStart.h"
#include "GUI.DataMod.h"
#include "GUI.Platform.Qt.h"
#include "Glimra.ControlBase.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.WaitDialog.h"
#include "NetUtil.h"
#include "Nodique.Core.h"
#include "Nodique.Images.Qt.h"
#include "Nodique.Images.h"
#include "Nodique.Lang.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace Common::Reporting;

namespace {

// The device and the ports of the model share this GUID, which is how a port's row finds the name
// and host of its switch.
TGUID switchGuid() {
    return Guid::StringToGuid("{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}");
}

// Tests fill Window->Results by hand, have FillTree() turn it into nodes and then read the tree
// back. Create() must come first, since the helpers work on Window. A change to the model after
// FillTree() needs another FillTree() before the tree is read.
class MainViewResultsGui : public TMainWindowFixture {
protected:
    TArborixStringTree& Tree() { return Window->stMainView->Tree(); }

    // The list owns the new item, and the caller gets a reference for further changes. An empty ip
    // or kind leaves that field at its default, which the tests use for rows with empty cells.
    TMappingItem& AddDevice(TMappingList& list, const std::string& mac, const std::string& ip,
                            const std::string& name, const std::string& kind) {
        list.Items.push_back(Window->Results->NewItem());
        TMappingItem& item = *list.Items.back();
        item.SetHWAddrText(mac);
        if (!ip.empty())
            item.IPAddr = NetUtil::StrToIPAddr(ip);
        item.Name = name;
        if (!kind.empty())
            item.DeviceDesc = {"PRINTER", kind};
        item.MacVlans[10] = "voice";
        return item;
    }

    // The port number is both the key in Results and the list's index. Results takes over the
    // list, and the returned reference points to the one it keeps, so devices can be added
    // afterwards.
    TMappingList& AddPort(int32_t port, const std::string& descr, int64_t speed, int32_t status) {
        auto list = std::make_unique<TMappingList>();
        list->Index = port;
        list->IfDescr = descr;
        list->Speed = speed;
        list->OperStatus = status;
        list->AdminStatus = 1;
        list->Duplex = 3;
        list->InErrors = 4;
        list->InDiscards = 2;
        // Each port gets its own time, so sorting by last change has a clear order: ports 2, 10
        // and 256 get 200, 1000 and 25600. For port 2147483647 the unsigned product wraps to
        // 4294967196, which is well defined.
        list->LastChangeTicks = uint32_t(port) * 100;
        list->PortVlans[1] = "default";
        // The blanks around the alias are there for the check that cells are trimmed.
        list->IfAlias = "  alias " + descr + "\t";
        return *Window->Results->Add({switchGuid(), port}, std::move(list));
    }

    // Ports 2 (one device), 10 (two devices), 256 (one device without an address).
    void BuildModel() {
        // Registered under the GUID of the ports, so that the switch column can show "core
        // [core.example]".
        auto device = std::make_unique<TDeviceItem>();
        device->Guid = switchGuid();
        device->Name = "core";
        device->Switch.HostName = "core.example";
        Common::MainData::MainData().Devices.Add(std::move(device));
        // The three ports differ in status as well: 1 is up, 2 is down, and 7 on port 256 counts
        // as neither.
        AddDevice(AddPort(2, "Gi1/0/2", 1000000000, 1), "00-11-22-33-44-02", "192.0.2.2",
                  "printer-2", "Printer");
        TMappingList& ten = AddPort(10, "Gi1/0/10", 10000000, 2);
        AddDevice(ten, "00-11-22-33-44-0A", "192.0.2.10", "pc-10", "");
        AddDevice(ten, "00-11-22-33-44-0B", "", "pc-11", "");
        AddDevice(AddPort(256, "Po1", 100000000, 7), "00-11-22-33-45-00", "", "", "");
        // Comes last, since the tree gets its rows from what Results holds at this moment.
        Window->FillTree();
    }

    // Follows the siblings of the first root, so the texts come in the tree's current order and
    // device rows are left out.
    std::vector<std::string> RootTexts(int32_t column) {
        std::vector<std::string> texts;
        for (PArborixNode node = Tree().GetFirst(); node; node = node->NextSibling)
            texts.push_back(Tree().CellText(node, column));
        return texts;
    }

    // Searches by the shown port number, so it works after any sorting. Call it again after
    // FillTree() instead of keeping a node from before. Returns nullptr when no root shows the
    // port.
    PArborixNode Root(int32_t port) {
        for (PArborixNode node = Tree().GetFirst(); node; node = node->NextSibling)
            if (Tree().CellText(node, rcPortId) == std::to_string(port))
                return node;
        return nullptr;
    }

    // Gives the report's text in the form a cell has. Text of nothing but blanks becomes empty,
    // where substr() from npos would throw.
    static std::string Trimmed(const std::string& text) {
        size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }
};

TEST_F(MainViewResultsGui, EveryColumnShowsTheReportTextOfItsRow) {
    Create();
    BuildModel();
    const std::vector<TMappingLinePair> lines = Window->Results->GetSortedLines();
    for (const TMappingLinePair& line : lines) {
        PArborixNode node = Root(line.first.Port);
        ASSERT_NE(node, nullptr);
        const bool single = line.second->Count() == 1;
        for (int32_t column = 0; column < kColumnCount; ++column) {
            SCOPED_TRACE("port " + std::to_string(line.first.Port) + " " + ColumnCaption(column));
            const std::string report = Trimmed(Window->Results->GetCellText(line, 0, column));
            // Port columns hold for the whole port, so row 0 of the report speaks for them. Device
            // columns can show a text on the root only when there is a single device.
            if (IsPortColumn(column) || single)
                EXPECT_EQ(Tree().CellText(node, column), report);
            else
                EXPECT_EQ(Tree().CellText(node, column), "(multiple)");
        }
        if (single)
            continue;
        // Device rows leave the port columns empty, because their root already shows those texts.
        Tree().ExpandSubtree(node);
        int32_t row = 0;
        for (PArborixNode child = node->FirstChild; child; child = child->NextSibling, ++row)
            for (int32_t column = 0; column < kColumnCount; ++column) {
                SCOPED_TRACE("device row " + std::to_string(row) + " " + ColumnCaption(column));
                EXPECT_EQ(Tree().CellText(child, column),
                          IsPortColumn(column)
                              ? std::string()
                              : Trimmed(Window->Results->GetCellText(line, row, column)));
            }
        // Only port 10 gets this far, with its two devices.
        EXPECT_EQ(row, 2);
    }
}

TEST_F(MainViewResultsGui, SeveralDevicesShowTheTranslatedMarkerButFilterOnTheEnglishOne) {
    Create();
    BuildModel();
    // A small language made of one entry is enough, since only the marker is looked at.
    TLanguage german;
    german.LoadFromText("[German]\n(multiple) = (mehrere)\n");
    german.SetLanguage("German");
    GUI::AppStart::InstallTranslator(&german, "Velmora");
    PArborixNode ten = Root(10);
    ASSERT_NE(ten, nullptr);
    // CellText() is what the user sees and follows the language. GetCellText() feeds the filter
    // and keeps the English marker, so a filter finds the same rows in each language.
    for (int32_t column : {rcMacAddress, rcHostname, rcMacVlan}) {
        SCOPED_TRACE(ColumnCaption(column));
        EXPECT_EQ(Tree().CellText(ten, column), "(mehrere)");
        EXPECT_EQ(Window->GetCellText(ten, column), "(multiple)");
    }
    // The translator was given the address of a local, so it is taken out before german goes out
    // of scope. The cell then reads English again without a new fill.
    GUI::AppStart::InstallTranslator(nullptr, "Velmora");
    EXPECT_EQ(Tree().CellText(ten, rcMacAddress), "(multiple)");
}

TEST_F(MainViewResultsGui, TheWidestPortIdsMacsAndAddressesShowWholeInTheDefaultWidths) {
    Create();
    AddDevice(AddPort(2, "Gi1/0/2", 1000000000, 1), "3C-D9-2B-DD-DD-DD", "198.198.198.198",
              "printer", "");
    // 2147483647 is the largest 32-bit port number and has ten digits.
    AddDevice(AddPort(2147483647, "Po999", 1000000000, 1), "DD-DD-DD-DD-DD-DD", "255.255.255.254",
              "", "");
    Window->FillTree();
    std::vector<std::string> shortened;
    // The tree calls this while painting, for a text too wide for its cell. Only the three columns
    // under test are noted; others may be shortened.
    Tree().OnShortenString = [&](TBaseArborixTree*, TGlimraDrawingCanvas&, PArborixNode,
                                 TColumnIndex column, const std::string& text, int32_t space,
                                 std::string&, bool&) {
        if (column == rcPortId || column == rcMacAddress || column == rcIPAddress)
            shortened.push_back(text + " in " + std::to_string(space) + " px");
    };
    Window->resize(1600, 600); // every column on screen
    // Lets the resize reach the tree before it is painted.
    QApplication::processEvents();
    EXPECT_EQ(RootTexts(rcPortId), (std::vector<std::string>{"2", "2147483647"}));
    // Grabbing paints the viewport at once. Without it the handler would not run, and the empty
    // list would prove nothing.
    Window->stMainView->viewport()->grab();
    EXPECT_EQ(shortened, std::vector<std::string>{});
}

TEST_F(MainViewResultsGui, CellsOfOneSwitchPortAndItsDevices) {
    Create();
    BuildModel();
    PArborixNode two = Root(2);
    PArborixNode ten = Root(10);
    PArborixNode big = Root(256);
    ASSERT_TRUE(two && ten && big);
    EXPECT_EQ(Tree().CellText(two, rcMacAddress), "00-11-22-33-44-02");
    EXPECT_EQ(Tree().CellText(two, rcIPAddress), "192.0.2.2");
    EXPECT_EQ(Tree().CellText(two, rcDeviceType), "Printer");
    EXPECT_EQ(Tree().CellText(two, rcPortAlias), "alias Gi1/0/2") << "trimmed";
    EXPECT_EQ(Tree().CellText(two, rcSwitch), "core [core.example]");
    EXPECT_EQ(Tree().CellText(big, rcIPAddress), "") << "no 0.0.0.0 for a missing address";
    // A single device is shown on the port's own row, so there is nothing to expand.
    EXPECT_FALSE(two->NodeStates.Contains(vsHasChildren));
    EXPECT_TRUE(ten->NodeStates.Contains(vsHasChildren));
    for (int32_t column : {rcMacAddress, rcIPAddress, rcHostname, rcDeviceType, rcVendor,
                           rcMacVlan})
        EXPECT_EQ(Tree().CellText(ten, column), "(multiple)") << ColumnCaption(column);
    // The host is found through the GUID of the registered device. The empty GUID falls back to
    // QuickSwitchHost, while its caption stays empty.
    EXPECT_EQ(Window->GetSwitchHost({switchGuid(), 2}), "core.example");
    Window->QuickSwitchHost = "quick.example";
    EXPECT_EQ(Window->GetSwitchHost({TGUID(), 2}), "quick.example");
    EXPECT_EQ(Window->GetSwitchCaption({TGUID(), 2}), "");
}

TEST_F(MainViewResultsGui, RootsComeInKeyByteOrderAndSortNaturallyAndNumerically) {
    Create();
    BuildModel();
    // The key's bytes are compared in little-endian order: 256 is 00 01 00 00, 2 is 02 00 00 00
    // and 10 is 0A 00 00 00, so 256 comes first.
    EXPECT_EQ(RootTexts(rcPortId), (std::vector<std::string>{"256", "2", "10"}));
    // Port numbers sort by value; as plain text 10 would come before 2.
    Tree().Sort(nullptr, rcPortId, sdAscending, true);
    EXPECT_EQ(RootTexts(rcPortId), (std::vector<std::string>{"2", "10", "256"}));
    Tree().Sort(nullptr, rcSpeed, sdAscending, true);
    EXPECT_EQ(RootTexts(rcPortId), (std::vector<std::string>{"10", "256", "2"}))
        << "10 Mbit/s, 100 Mbit/s, 1 Gbit/s";
    // The times are 25600, 1000 and 200 ticks for ports 256, 10 and 2.
    Tree().Sort(nullptr, rcLastChange, sdDescending, true);
    EXPECT_EQ(RootTexts(rcPortId), (std::vector<std::string>{"256", "10", "2"}));
    // Without a column there is nothing to compare, and the result passed in comes back unchanged.
    EXPECT_EQ(Window->CompareNodes(Root(2), Root(10), NoColumn, 5), 5);
}

TEST_F(MainViewResultsGui, ReportsHoldTheVisibleColumnsInDisplayOrder) {
    Create();
    BuildModel();
    Common::Reporting::CSVEncoding = 1;
    // Writes a fresh report on each call and cuts out its header line, so it can be used before
    // and after the columns change.
    auto header = [this] {
        const std::string path = m_dir.File("report.csv");
        Window->Results->SaveToCSV(path);
        std::string text = TestSupport::ReadFile(path);
        // The header is the first line that names the port column.
        const size_t start = text.rfind('\n', text.find("Port ID"));
        // Without a line break before the port column, the header starts the file and the cut
        // begins at 0. Otherwise it begins just after the break: in "x\nPort ID" the break is at 1
        // and the line starts at 2.
        const size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = text.substr(from, text.find_first_of("\r\n", from) - from);
        // Quotes are dropped, so the comparison is about names and order and not about how fields
        // are quoted.
        line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
        return line;
    };
    EXPECT_EQ(header(), "Port ID,Port name,Status,Speed,Duplex,MAC address,IP address,"
                        "Hostname,Device type,Vendor,Errors,Discards,VLAN,LLDP,CDP,Switch");
    Window->ColumnItems[rcVendor]->setChecked(false);
    Window->ColumnItems[rcMacVlan]->setChecked(true);
    Window->ApplyColumnMenu();
    // Moves the column on screen only. Its index stays rcHostname, so the report has to go by
    // position to put Hostname first.
    Tree().Header().Columns()[rcHostname].SetPosition(0);
    EXPECT_EQ(header(), "Hostname,Port ID,Port name,Status,Speed,Duplex,MAC address,IP address,"
                        "Device type,MAC VLAN,Errors,Discards,VLAN,LLDP,CDP,Switch");
}

TEST_F(MainViewResultsGui, ACaptionThatIsNotTheColumnNameIsReported) {
    Create();
    EXPECT_NO_THROW(Window->CheckColumnNames());
    // Changes the header alone; the column's own name stays "Speed", which is the mismatch to be
    // found.
    Tree().Header().Columns()[rcSpeed].SetText("Tempo");
    try {
        Window->CheckColumnNames();
        FAIL() << "no mismatch reported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Column name mismatch: Tempo ≠ Speed");
    }
}

TEST_F(MainViewResultsGui, ClearEmptiesTreeModelCountsAndTitle) {
    Create();
    BuildModel();
    EXPECT_EQ(Tree().RootNodeCount(), 3u);
    // Port 2 is up and port 10 down, while port 256 is in neither count. The four devices are 1 +
    // 2 + 1.
    EXPECT_EQ(Window->PortsUp, 1);
    EXPECT_EQ(Window->PortsDown, 1);
    EXPECT_EQ(Window->DeviceCount, 4);
    // Set by hand, together with the title, so that clearing has something to remove there too.
    Window->LostDevices = {"gone.example"};
    Window->SetWindowTitle("/data/report.xml");
    Window->acClear->trigger();
    EXPECT_EQ(Tree().RootNodeCount(), 0u);
    EXPECT_EQ(Window->Results->Count(), 0u);
    EXPECT_EQ(Window->DeviceCount, 0);
    EXPECT_TRUE(Window->LostDevices.empty());
    EXPECT_EQ(Window->windowTitle().toStdString(), "Larkmoor Velmora");
    EXPECT_EQ(Tree().Header().SortColumn(), NoColumn);
}

TEST_F(MainViewResultsGui, AutomaticExpansionExpandsAfterAFill) {
    Create();
    // Must be ticked before the model is built, because the expansion is part of the fill.
    Window->acAutoExpand->setChecked(true);
    BuildModel();
    EXPECT_TRUE(Tree().Expanded(Root(10)));
}

TEST_F(MainViewResultsGui, WindowTitle) {
    Create();
    // The title takes what follows the last slash or backslash, whatever the platform, and a name
    // without either is used whole. An empty name leaves the title without brackets.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Larkmoor Velmora"},
        {"C:\\data\\report.xml", "Larkmoor Velmora [report.xml]"},
        {"/home/user/maps/floor 2.xml", "Larkmoor Velmora [floor 2.xml]"},
        {"plain.xml", "Larkmoor Velmora [plain.xml]"},
    };
    for (const auto& [file, title] : cases) {
        Window->SetWindowTitle(file);
        EXPECT_EQ(Window->windowTitle().toStdString(), title) << file;
    }
}

// close() has to run an event loop while it waits, or neither timer could fire. At 150 ms the
// first one reads the wait dialog's text, at 300 ms the second one ends the run, and then close()
// returns.
TEST_F(MainViewResultsGui, ClosingDuringARunWaitsUntilIdle) {
    Create();
    Window->RunState = rsRunning;
    std::string shownText;
    // The run ends a moment after the close was asked for.
    QTimer::singleShot(150, [&shownText] {
        // The test has no pointer to the dialog, so it looks through the top-level windows. The
        // text is copied out, since the dialog may be gone once close() returns.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* wait = dynamic_cast<TfmWait*>(widget); wait && wait->isVisible())
                shownText = wait->Info();
    });
    QTimer::singleShot(300, Window.get(), [this] { Window->RunState = rsIdle; });
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(shownText, "Stopping. Please wait...");
    EXPECT_EQ(Window->RunState, rsIdle);
    EXPECT_FALSE(Window->isVisible());

    // A new window, because the first one has already been closed.
    Create();
    EXPECT_TRUE(Window->close()) << "idle closes at once";
}

} // namespace

namespace {

TEST_F(MainViewResultsGui, QuickConnectKeysCloseThePanelAndStartARun) {
    Create();
    Window->acQuickConnect->trigger();
    EXPECT_TRUE(Window->pnQuickConnect->isVisible());
    EXPECT_FALSE(Window->pnDeviceInfo->isVisible());
    EXPECT_EQ(Window->fmSwitchInfo->lbHostName->text().toStdString(), "Switch hostname");
    EXPECT_EQ(Window->fmRouterInfo->lbHostName->text().toStdString(), "Router hostname");
    int started = 0;
    // Counts how often the action really fires. A disabled action does not, which is how an Enter
    // without effect is seen.
    QObject::connect(Window->acStartStop, &QAction::triggered, [&started] { ++started; });
    // The run that Enter starts asks a closed loopback port, never a name server.
    Window->AgentPort = TestSupport::FreeUdpPort();
    QTest::keyClicks(Window->fmSwitchInfo->ebHostName, "127.0.0.1");
    // Only the host is filled in so far, so this Enter must not start a run.
    QTest::keyClick(Window->fmSwitchInfo->edCommunity, Qt::Key_Return);
    EXPECT_EQ(started, 0) << "Go needs a community";
    QTest::keyClicks(Window->fmSwitchInfo->edCommunity, "public");
    EXPECT_TRUE(Window->acStartStop->isEnabled());
    QTest::keyClick(Window->fmSwitchInfo->edCommunity, Qt::Key_Return);
    EXPECT_EQ(started, 1);
    // The state is set by hand, so the check does not depend on how long the run just started
    // lasts.
    Window->RunState = rsRunning;
    QTest::keyClick(Window->fmSwitchInfo->edCommunity, Qt::Key_Return);
    EXPECT_EQ(started, 1) << "Enter starts nothing while a run is active";
    Window->RunState = rsIdle;
    // Pressed in the other frame on purpose: both frames close the panel that holds them.
    QTest::keyClick(Window->fmRouterInfo->edCommunity, Qt::Key_Escape);
    EXPECT_FALSE(Window->pnQuickConnect->isVisible());
    EXPECT_TRUE(Window->pnDeviceInfo->isVisible());
}

} // namespace

namespace {

TEST(MainViewDisplayTextTest, AgentTextsShowLiterallyOnOneLine) {
    // A control character becomes its picture at U+2400 plus its code, so 0x1B gives U+241B; DEL
    // gives U+2421. Each byte of broken UTF-8 gives one U+FFFD, so the three bytes of a surrogate
    // give three. Direction controls are replaced as well, while markup, percent signs and other
    // characters stay. The text with a NUL needs its length, as a plain literal would end at "a".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<b>bold</b> &amp;", "<b>bold</b> &amp;"},
        {std::string("a\0b", 3), "a\u2400b"},
        {"line1\nline2\r", "line1\u240Aline2\u240D"},
        {"\x1b[31mred", "\u241B[31mred"},
        {"del\x7f", "del\u2421"},
        {"bad\xff\xc3(utf8", "bad\uFFFD\uFFFD(utf8"},
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},   // an encoded surrogate
        {"\xc0\xaf", "\uFFFD\uFFFD"},             // overlong "/"
        {"abc\u202Efed", "abc\uFFFDfed"},          // right-to-left override
        {"\u2066x\u2069", "\uFFFDx\uFFFD"},
        {"%0 %s %d \"quoted\" 'x'", "%0 %s %d \"quoted\" 'x'"},
        {"Gi1/0/2 \u00e9\u4e2d\U0001F600", "Gi1/0/2 \u00e9\u4e2d\U0001F600"},
    };
    for (const auto& [given, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(GUI::MainView::DisplayText(given), shown);
    }
}

TEST_F(MainViewResultsGui, HostileAgentTextsKeepOneRowHeight) {
    Create();
    BuildModel();
    // Measured with harmless texts first, as the height to compare with at the end.
    const uint32_t height = Tree().NodeHeight(Root(2));
    // Points into the model, so the changes below reach the tree with the next FillTree().
    TMappingList* two = Window->Results->Find({switchGuid(), 2});
    two->IfDescr = "first\nsecond\nthird <script>x</script>\x1b[2J";
    two->IfAlias = std::string(64 * 1024, 'W');
    two->Items[0]->Name = "\u202Egnp.exe";
    Window->FillTree();
    PArborixNode node = Root(2);
    EXPECT_EQ(Tree().CellText(node, rcPortName),
              "first\u240Asecond\u240Athird <script>x</script>\u241B[2J");
    EXPECT_EQ(Tree().CellText(node, rcHostname), "\uFFFDgnp.exe");
    // The cell keeps the full 65536 characters; the text is not cut to suit the display.
    EXPECT_EQ(Tree().CellText(node, rcPortAlias).size(), 64u * 1024);
    // The alias column is hidden by default, and the long text would not be painted without this.
    Window->ColumnItems[rcPortAlias]->setChecked(true);
    Window->ApplyColumnMenu();
    // Paints at once, so a row that grew while being drawn would show in the height below.
    Window->stMainView->viewport()->repaint();
    EXPECT_EQ(Tree().NodeHeight(node), height);
}

} // namespace

namespace {

TEST_F(MainViewResultsGui, PicturesFollowPortStateAndDeviceClass) {
    Create();
    BuildModel();
    // Calls the tree's handler as painting would, with an index of -1 for "no picture" and the
    // tree's own list set beforehand. The second value is false when the handler chose another
    // list, as it does for device pictures.
    auto image = [this](PArborixNode node, int32_t column) {
        bool ghosted = false;
        int32_t index = -1;
        TArborixImageList* list = Tree().Images;
        Tree().OnGetImageIndexEx(&Tree(), node, ikNormal, column, ghosted, index, list);
        return std::make_pair(index, list == Tree().Images);
    };
    EXPECT_EQ(image(Root(2), rcPortId), std::make_pair(1, true));   // up
    EXPECT_EQ(image(Root(10), rcPortId), std::make_pair(3, true));  // down
    EXPECT_EQ(image(Root(256), rcPortId), std::make_pair(2, true)); // neither
    EXPECT_EQ(image(Root(2), rcHostname).first, -1);
    // Looked up by name, so the test does not depend on where the class stands in the list.
    const int32_t printer = Nodique::Images::IndexCache().GetClassIndex("PRINTER");
    EXPECT_EQ(image(Root(2), rcDeviceType), std::make_pair(printer, false));
    EXPECT_EQ(image(Root(10), rcDeviceType).first, -1) << "several devices: no picture";
    EXPECT_EQ(image(Root(256), rcDeviceType).first, -1) << "no description";
    Tree().Sort(nullptr, rcDeviceType, sdDescending, true);
    EXPECT_EQ(RootTexts(rcPortId).front(), "2") << "rows with a picture group apart";
}

TEST_F(MainViewResultsGui, PicturesComeAtTheTreesScaleAndFollowItsChanges) {
    Create();
    BuildModel();
    // Turns an icon into the byte form an image list stores, so that pictures can be compared
    // exactly.
    const auto bytes = [](const QIcon& icon, int32_t size) {
        return GUI::Platform::Qt::ImageListBytes(icon.pixmap(size, size).toImage());
    };
    // The port states are the data module's common pictures.
    for (int32_t index : {1, 2, 3})
        EXPECT_EQ(*Tree().Images->RawImage(index), bytes(TdmDefault::ilCommon().Image(index), 16))
            << index;
    // Each list takes its largest size that does not exceed 16 pixels times the scale. At 168 that
    // is 28, so the common list falls back to 24 while the devices have 28; at 288 it is 48, but
    // the devices end at 32. The last case returns to 96 to show that the pictures shrink again.
    const struct {
        int32_t Ppi;
        int32_t Common; // 16, 24, 32, 48
        int32_t Device; // 16, 20, 24, 28, 32
    } cases[] = {{120, 16, 20}, {144, 24, 24}, {168, 24, 28}, {192, 32, 32},
                 {288, 48, 32}, {96, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ppi);
        // The tree and the window are both told the new scale before the pictures are looked at.
        Window->stMainView->SetPixelsPerInch(c.Ppi);
        Glimra::ControlBase::SetPixelsPerInch(Window.get(), c.Ppi);
        EXPECT_EQ(Tree().Images->Width(), c.Common);
        bool ghosted = false;
        int32_t index = -1;
        TArborixImageList* list = Tree().Images;
        Tree().OnGetImageIndexEx(&Tree(), Root(2), ikNormal, rcDeviceType, ghosted, index, list);
        // The handler must have replaced the list, or the sizes below would be those of the port
        // pictures.
        ASSERT_NE(list, Tree().Images);
        EXPECT_EQ(list->Width(), c.Device);
        EXPECT_EQ(*list->RawImage(index), bytes(Window->DeviceIcons->Icon(index), c.Device));
    }
}

} // namespace

namespace {

// Answers the identification service gave earlier, as the cache database keeps them.
void CacheAnswer(const std::string& databasePath, const std::string& mac, const TDeviceId& id) {
    // Opens the database for this one answer and closes it again on return. A second answer for
    // the same MAC replaces the first.
    TNetDb database(databasePath);
    database.Lock();
    database.Prepare("INSERT OR REPLACE INTO MAPPING (MAC, RESULT) VALUES (:MAC, :RESULT)");
    // Read and written back, so the key has the program's own spelling of a MAC whatever form the
    // caller used.
    database.BindText("MAC", NetUtil::MACToStr(NetUtil::StrToMAC(mac)));
    database.BindText("RESULT", Nodique::Core::DeviceIdToJsonText(id));
    database.ExecutePrepared();
    // The query is closed while the lock is still held, and only then is the database released.
    database.CloseQuery();
    database.Unlock();
}

TEST_F(MainViewResultsGui, DeviceTypeComesFromTheIdentificationCache) {
    const std::string cache = Folder() + "/Velmora.dbm";
    {
        // The block closes this connection again before CacheAnswer() opens its own.
        TNetDb create(cache); // the schema
    }
    TDeviceId printer;
    printer.TypeKey = "PRINTER";
    printer.Brand = "Kyocera";
    printer.Model = "M2040dn";
    // The answers are stored before Create(), so the window finds them when it first looks.
    CacheAnswer(cache, "00-11-22-33-44-0A", printer);
    TDeviceId brandOnly;
    brandOnly.Brand = "Raspberry Pi";
    CacheAnswer(cache, "00-11-22-33-44-0B", brandOnly);
    Create();
    BuildModel();
    PArborixNode ten = Root(10);
    Tree().ExpandSubtree(ten);
    std::string printerName;
    // The expected name comes from the same table of type names, so rewording it there does not
    // break the test.
    ASSERT_TRUE(Nodique::Lang::TypeNames().TryGetText("English", "PRINTER", printerName));
    // The device rows come in the order they were added, so the first child is the printer and the
    // last the brand-only device. The parts are joined by arrows, and missing ones leave no arrow
    // behind.
    EXPECT_EQ(Tree().CellText(ten->FirstChild, rcDeviceType),
              printerName + " → Kyocera → M2040dn");
    EXPECT_EQ(Tree().CellText(ten->LastChild, rcDeviceType), "Raspberry Pi");
    EXPECT_EQ(Window->DeviceClassIndex(ten->FirstChild),
              Nodique::Images::IndexCache().GetClassIndex("PRINTER"));
    EXPECT_EQ(Window->DeviceClassIndex(ten->LastChild), -1) << "no type key, no class picture";
    EXPECT_EQ(Tree().CellText(Root(2), rcDeviceType), "Printer") << "its own description wins";
    EXPECT_EQ(Tree().CellText(Root(256), rcDeviceType), "") << "not cached";
}

} // namespace

