// The main window's settings files: defaults, the round trip, protected communities, the
// legacy migration and the rules that bend values on the way in.

#include "MainWindowFixture.h"

#include "Arborix.Platform.Qt.h"
#include "GUI.TreeFit.h"
#include "Common.DataProtection.h"
#include "Common.SNMPEngine.h"
#include "GUI.ExtApps.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.SNMPv3Frame.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

using namespace Common::Reporting;

namespace {

class MainViewSettingsGui : public TMainWindowFixture {
protected:
    TArborixTreeColumns& Columns() { return Window->stMainView->Tree().Header().Columns(); }
    bool Visible(int32_t column) { return Columns()[column].Visible(); }
    int32_t Position(int32_t column) { return int32_t(Columns()[column].Position()); }
    // Settings written through the settings interface, as another version would have.
    void WriteIni(const std::string& path,
                  const std::vector<std::tuple<std::string, std::string, std::string>>& values) {
        TXMLIniFile ini(path);
        for (const auto& [section, key, value] : values)
            ini.WriteString(section, key, value);
        ini.UpdateFile();
    }
};

TEST_F(MainViewSettingsGui, WithoutAFileEveryDefaultApplies) {
    Create();
    for (int32_t column = 0; column < kColumnCount; ++column) {
        SCOPED_TRACE(ColumnCaption(column));
        const bool hidden = column == rcPortAlias || column == rcAdminStatus ||
                            column == rcTrunkVlan || column == rcLastChange || column == rcMacVlan;
        EXPECT_EQ(Visible(column), !hidden);
        EXPECT_EQ(Window->ColumnItems[size_t(column)]->isChecked(), !hidden);
    }
    // "MAC VLAN" sits between "Vendor" and "Errors".
    const std::vector<int32_t> expectedOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20,
                                                10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int32_t place = 0; place < kColumnCount; ++place)
        EXPECT_EQ(Columns().ColumnAtPlace(place), expectedOrder[size_t(place)]) << place;
    EXPECT_TRUE(Window->ScanNetwork);
    EXPECT_EQ(Window->ScanAttempt, 1);
    EXPECT_EQ(Common::SNMPEngine::SNMPRetries, 2);
    EXPECT_EQ(Common::SNMPEngine::SNMPTimeout, 2500);
    EXPECT_EQ(Window->HighlightColor, 0xA5FF);
    EXPECT_EQ(Window->OddRowColor, 0x1FFFFFFF);
    EXPECT_EQ(Window->EvenRowColor, 0x1FFFFFFF);
    EXPECT_EQ(Window->FontColor, 0x20000000);
    EXPECT_EQ(Window->TreeDensity, 1);
    EXPECT_FALSE(Window->acAutoExpand->isChecked());
    EXPECT_FALSE(Window->HideGroupContents);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MainViewSettingsGui, SaveLoadSaveIsByteStableAndKeepsTheValues) {
    TfmMain& first = Create();
    first.fmSwitchInfo->SetHostName("sw1.example");
    first.fmSwitchInfo->SetCommunity("s3cret-switch");
    first.fmRouterInfo->SetHostName("gw.example");
    first.fmRouterInfo->SetCommunity("s3cret-router");
    // Moved before the column menu refits, as loading the file moves it in the second window.
    Columns()[rcHostname].SetPosition(1);
    first.ColumnItems[rcVendor]->setChecked(false);
    first.ColumnItems[rcLastChange]->setChecked(true);
    first.ApplyColumnMenu();
    Columns()[rcSpeed].SetWidth(140);
    first.ScanAttempt = 3;
    first.acAutoExpand->setChecked(true);
    Common::Reporting::Comments().Lines = {"001122334455=printer", "7@sw1.example=uplink"};
    Destroy();
    const std::string saved = TestSupport::ReadFile(SettingsPath());
    EXPECT_EQ(saved.find("s3cret"), std::string::npos) << "communities are stored protected";
    EXPECT_NE(saved.find(Common::DataProtection::kProtectedMarker), std::string::npos);

    TfmMain& second = Create();
    EXPECT_EQ(second.fmSwitchInfo->GetHostName(), "sw1.example");
    EXPECT_EQ(second.fmSwitchInfo->GetCommunity(), "s3cret-switch");
    EXPECT_EQ(second.fmRouterInfo->GetHostName(), "gw.example");
    EXPECT_EQ(second.fmRouterInfo->GetCommunity(), "s3cret-router");
    EXPECT_FALSE(Visible(rcVendor));
    EXPECT_TRUE(Visible(rcLastChange));
    EXPECT_EQ(Position(rcHostname), 1);
    EXPECT_EQ(Columns()[rcSpeed].Width(), 140);
    EXPECT_EQ(second.ScanAttempt, 3);
    EXPECT_TRUE(second.acAutoExpand->isChecked());
    EXPECT_EQ(Common::Reporting::Comments().Lines,
              (std::vector<std::string>{"001122334455=printer", "7@sw1.example=uplink"}));
    Destroy();
    EXPECT_EQ(TestSupport::ReadFile(SettingsPath()), saved);
}

TEST_F(MainViewSettingsGui, PlainCommunitiesOfOlderFilesAreReadAndWrittenProtected) {
    WriteIni(SettingsPath(), {{"Window", "QuickSwitchHostName", "old-switch"},
                              {"Window", "QuickSwitchCommunity", "plain-community"},
                              {"Window", "QuickRouterCommunity", "plain-router"}});
    TfmMain& window = Create();
    EXPECT_EQ(window.fmSwitchInfo->GetCommunity(), "plain-community");
    EXPECT_EQ(window.fmRouterInfo->GetCommunity(), "plain-router");
    Destroy();
    const std::string saved = TestSupport::ReadFile(SettingsPath());
    EXPECT_EQ(saved.find("plain-"), std::string::npos);
    TXMLIniFile ini(SettingsPath());
    EXPECT_TRUE(Common::DataProtection::IsProtectedText(
        ini.ReadString("Window", "QuickSwitchCommunity", "")));
}

TEST_F(MainViewSettingsGui, ACommunityThatDoesNotDecryptReadsEmptyAndIsKept) {
    const std::string foreign = std::string(Common::DataProtection::kProtectedMarker) +
                                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    WriteIni(SettingsPath(), {{"Window", "QuickSwitchCommunity", foreign},
                              {"Window", "QuickRouterCommunity", foreign}});
    TfmMain& window = Create();
    EXPECT_EQ(window.fmSwitchInfo->GetCommunity(), "");
    window.fmRouterInfo->SetCommunity("typed-now");
    Destroy();
    TXMLIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadString("Window", "QuickSwitchCommunity", ""), foreign);
    std::string router;
    EXPECT_EQ(Common::DataProtection::UnprotectText(
                  ini.ReadString("Window", "QuickRouterCommunity", ""), router),
              Common::DataProtection::urDecrypted);
    EXPECT_EQ(router, "typed-now");
}

TEST_F(MainViewSettingsGui, ValuesThatAreBentOnTheWayIn) {
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, std::string>> values;
        std::function<void(TfmMain&)> check;
    };
    const std::vector<Case> cases = {
        {"white font colour becomes the default colour",
         {{"Window", "FontColor", "16777215"}},
         [](TfmMain& w) { EXPECT_EQ(w.FontColor, 0x20000000); }},
        {"black font colour becomes the default colour",
         {{"Window", "FontColor", "0"}},
         [](TfmMain& w) { EXPECT_EQ(w.FontColor, 0x20000000); }},
        {"another font colour stays",
         {{"Window", "FontColor", "255"}},
         [](TfmMain& w) { EXPECT_EQ(w.FontColor, 255); }},
        {"OnlineDiscovery off hides Device type over its State key",
         {{"Columns", "DevicetypeState", "1"}, {"Discovery", "OnlineDiscovery", "0"}},
         [this](TfmMain&) { EXPECT_FALSE(Visible(rcDeviceType)); }},
        {"white, black and the default colour give rows no colour",
         {{"Window", "OddRowColor", "16777215"}, {"Window", "EvenRowColor", "536870912"}},
         [](TfmMain& w) {
             EXPECT_EQ(w.stMainView->Tree().Colors().Get(::OddRowColor), TColor(0x1FFFFFFF));
             EXPECT_EQ(w.stMainView->Tree().Colors().Get(::EvenRowColor), TColor(0x1FFFFFFF));
             EXPECT_EQ(w.OddRowColor, 0xFFFFFF) << "the setting itself stays";
         }},
        {"a row colour is handed to the tree",
         {{"Window", "OddRowColor", "15790320"}, {"Window", "EvenRowColor", "0"}},
         [](TfmMain& w) {
             EXPECT_EQ(w.stMainView->Tree().Colors().Get(::OddRowColor), TColor(0xF0F0F0));
             EXPECT_EQ(w.stMainView->Tree().Colors().Get(::EvenRowColor), TColor(0x1FFFFFFF));
         }},
        {"State 2 maximises",
         {{"Window", "State", "2"}},
         [](TfmMain& w) { EXPECT_TRUE(w.windowState() & Qt::WindowMaximized); }},
        {"State 1 is ignored",
         {{"Window", "State", "1"}},
         [](TfmMain& w) { EXPECT_FALSE(w.windowState() & Qt::WindowMinimized); }},
        {"engine settings",
         {{"Discovery", "SnmpAttempt", "4"}, {"Discovery", "SnmpTimeout", "900"},
          {"Window", "HWAddrSep", "3"}, {"Window", "OutputFullRow", "1"}},
         [](TfmMain& w) {
             EXPECT_EQ(Common::SNMPEngine::SNMPRetries, 4);
             EXPECT_EQ(Common::SNMPEngine::SNMPTimeout, 900);
             EXPECT_EQ(Common::Reporting::MacAddressFormat, 3);
             EXPECT_TRUE(w.Results->RepeatPortCells);
         }},
        {"SNMP attempts below one still send once",
         {{"Discovery", "SnmpAttempt", "0"}},
         [](TfmMain&) { EXPECT_EQ(Common::SNMPEngine::SNMPRetries, 1); }},
        {"Filters Count 0 leaves stray filter keys unread but kept",
         {{"Filters", "Count", "0"}, {"Filters", "Filter0Value", "x"}},
         [](TfmMain&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SettingsPath());
        WriteIni(SettingsPath(), c.values);
        c.check(Create());
        Destroy();
    }
}

// Crafted files: counts far beyond the keys present and sizes at the ends of the integer range
// start the window with the defaults instead of exhausting memory or overflowing the painting.
TEST_F(MainViewSettingsGui, HostileValuesStartWithTheDefaults) {
    std::vector<int32_t> designWidths;
    Create();
    for (int32_t column = 0; column < kColumnCount; ++column)
        designWidths.push_back(Columns()[column].Width());
    Destroy();
    std::filesystem::remove(SettingsPath());
    const size_t defaultApps = [] {
        TExtAppList defaults;
        defaults.AddDefaults();
        return defaults.Count();
    }();
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, std::string>> values;
        std::function<void(TfmMain&)> check;
    };
    std::vector<Case> table;
    for (const std::string extreme : {"2147483647", "-2147483648"}) {
        table.push_back({"counted sections without entries",
                         {{"Applications", "Count", extreme},
                          {"SNMPv3Disc", "Count", extreme},
                          {"Filters", "Count", extreme},
                          {"Filters", "Filter0Count", extreme},
                          {"Devices", "Count", extreme},
                          {"DeviceLists", "Count", extreme},
                          {"IgnoredPorts", "Count", extreme},
                          {"ScanRanges", "Count", extreme},
                          {"ScanRanges", "List0RangeCount", extreme}},
                         [defaultApps](TfmMain&) {
                             EXPECT_EQ(GUI::ExtApps::ExtApps().Count(), defaultApps);
                             EXPECT_EQ(GUI::SNMPv3Frame::SNMPv3Creds().Count(), 0u);
                             const TMainData& data = Common::MainData::MainData();
                             EXPECT_EQ(data.Devices.Count(), 0u);
                             EXPECT_EQ(data.IgnoredPorts.Count(), 0u);
                             EXPECT_LE(data.ScanRanges.Count(), 1u) << "the one List0 key";
                         }});
        table.push_back({"font size", {{"Window", "FontSize", extreme}},
                         [](TfmMain& w) { EXPECT_EQ(w.stMainView->Tree().Font.Size, 0); }});
        table.push_back({"window size",
                         {{"Window", "Width", extreme}, {"Window", "Height", extreme}},
                         [](TfmMain& w) {
                             EXPECT_GT(w.width(), 0);
                             EXPECT_LT(w.width(), 16384 * 4);
                             EXPECT_GT(w.height(), 0);
                             EXPECT_LT(w.height(), 16384 * 4);
                         }});
        std::vector<std::tuple<std::string, std::string, std::string>> columns;
        for (int32_t column = 0; column < kColumnCount; ++column) {
            columns.emplace_back("Columns", GUI::MainView::ColumnKey(column) + "Width", extreme);
            columns.emplace_back("Columns", GUI::MainView::ColumnKey(column) + "Pos", extreme);
        }
        table.push_back({"column widths and positions", columns, [this, designWidths](TfmMain&) {
                             for (int32_t column = 0; column < kColumnCount; ++column) {
                                 EXPECT_EQ(Columns()[column].Width(), designWidths[size_t(column)])
                                     << column;
                                 EXPECT_EQ(Columns().ColumnAtPlace(Position(column)), column);
                             }
                             EXPECT_EQ(Position(rcMacVlan), Position(rcVendor) + 1);
                         }});
        table.push_back({"discovery",
                         {{"Discovery", "ScanAttempt", extreme},
                          {"Discovery", "SnmpAttempt", extreme},
                          {"Discovery", "SnmpTimeout", extreme}},
                         [](TfmMain& w) {
                             EXPECT_EQ(w.ScanAttempt, 1);
                             EXPECT_GE(Common::SNMPEngine::SNMPRetries, 1);
                             EXPECT_LE(Common::SNMPEngine::SNMPRetries, 2);
                             EXPECT_EQ(Common::SNMPEngine::SNMPTimeout, 2500);
                         }});
    }
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::get<2>(c.values.front()));
        std::filesystem::remove(SettingsPath());
        WriteIni(SettingsPath(), c.values);
        TfmMain& window = Create();
        c.check(window);
        EXPECT_FALSE(window.grab().isNull()); // paints the header with the font read
        Destroy();
    }
}

// A long device list loads whole (its start-up time is measured in bench_settings_devices).
TEST_F(MainViewSettingsGui, TwentyThousandDevicesLoad) {
    {
        TXMLIniFile ini(SettingsPath());
        TDeviceList devices;
        for (int32_t i = 0; i < 20000; ++i) {
            auto device = std::make_unique<TDeviceItem>();
            device->Name = "switch-" + std::to_string(i);
            device->Switch.HostName = "10.0." + std::to_string(i / 250) + "." +
                                      std::to_string(i % 250 + 1);
            devices.Add(std::move(device));
        }
        devices.SaveToIni(ini);
        ini.UpdateFile();
    }
    Create();
    EXPECT_EQ(Common::MainData::MainData().Devices.Count(), 20000u);
    EXPECT_EQ(Common::MainData::MainData().Devices[19999].Name, "switch-19999");
}

TEST_F(MainViewSettingsGui, SavedWhileMaximisedKeepsTheNormalSizeAndRestoresMaximised) {
    // Wider than the tool bar, which sets the least width.
    WriteIni(SettingsPath(), {{"Window", "Width", "920"}, {"Window", "Height", "500"}});
    TfmMain& window = Create();
    EXPECT_EQ(window.width(), 920);
    window.setWindowState(Qt::WindowMaximized);
    Destroy();
    TXMLIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 920);
    EXPECT_EQ(ini.ReadInteger("Window", "Height", 0), 500);
    EXPECT_EQ(ini.ReadInteger("Window", "State", 0), 2);
    EXPECT_TRUE(Create().windowState() & Qt::WindowMaximized);
}

TEST_F(MainViewSettingsGui, AColumnTheFileDoesNotKnowFollowsItsDesignPredecessor) {
    // Written before "MAC VLAN" existed, with "Vendor" moved to the front.
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    int32_t position = 1;
    for (int32_t column = 0; column < kColumnCount; ++column) {
        if (column == rcMacVlan)
            continue;
        const int32_t pos = column == rcVendor ? 0 : position++;
        values.emplace_back("Columns", GUI::MainView::ColumnKey(column) + "Pos",
                            std::to_string(pos));
    }
    WriteIni(SettingsPath(), values);
    Create();
    EXPECT_EQ(Position(rcVendor), 0);
    EXPECT_EQ(Position(rcMacVlan), 1);
    EXPECT_EQ(Position(rcPortId), 2);
    EXPECT_EQ(Position(rcSwitch), 20);
}

TEST_F(MainViewSettingsGui, ColumnKeysAreTheCaptionsWithoutSpaces) {
    const std::vector<std::pair<int32_t, std::string>> keys = {
        {rcPortId, "PortID"},     {rcMacVlan, "MACVLAN"},      {rcDeviceType, "Devicetype"},
        {rcSwitch, "Switch"},     {rcAdminStatus, "Adminstatus"}, {rcIPAddress, "IPaddress"}};
    for (const auto& [column, key] : keys)
        EXPECT_EQ(GUI::MainView::ColumnKey(column), key);
    Create();
    Destroy();
    TXMLIniFile ini(SettingsPath());
    EXPECT_TRUE(ini.ValueExists("Columns", "MACVLANWidth"));
    EXPECT_FALSE(ini.ReadBool("Columns", "MACVLANState", true));
}

TEST_F(MainViewSettingsGui, SectionsOfLaterPartsAreWrittenBackAsRead) {
    WriteIni(SettingsPath(), {{"Filters", "Count", "1"},
                              {"Filters", "Filter0Column", "Hostname"},
                              {"Filters", "Filter0Value", "printer"},
                              {"Applications", "Count", "1"},
                              {"Applications", "App0Name", "Web"},
                              {"SNMPv3Disc", "Count", "0"}});
    Create();
    Destroy();
    TXMLIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadString("Filters", "Filter0Value", ""), "printer");
    EXPECT_EQ(ini.ReadString("Applications", "App0Name", ""), "Web");
    EXPECT_EQ(ini.ReadString("SNMPv3Disc", "Count", ""), "0");
}

TEST_F(MainViewSettingsGui, LegacySettingsMigrateOnce) {
    const std::string legacy = Folder() + "/registry.xml";
    WriteIni(legacy, {{"Window", "QuickSwitchHostName", "legacy-switch"},
                      {"Window", "QuickSwitchCommunity", "legacy-community"},
                      {"Discovery", "ScanAttempt", "5"},
                      {"Filters", "Count", "1"},
                      {"Filters", "Filter0Value", "kept"}});
    WriteIni(SettingsPath(), {{"Discovery", "ScanAttempt", "2"}});
    TfmMain& window = Create();
    EXPECT_EQ(window.fmSwitchInfo->GetHostName(), "legacy-switch");
    EXPECT_EQ(window.ScanAttempt, 5);
    EXPECT_FALSE(std::filesystem::exists(legacy));
    {
        TXMLIniFile migrated(SettingsPath());
        EXPECT_EQ(migrated.ReadString("Window", "QuickSwitchHostName", ""), "legacy-switch");
        EXPECT_EQ(migrated.ReadString("Filters", "Filter0Value", ""), "kept");
        EXPECT_TRUE(Common::DataProtection::IsProtectedText(
            migrated.ReadString("Window", "QuickSwitchCommunity", "")));
    }
    window.ScanAttempt = 7;
    Destroy();
    EXPECT_EQ(Create().ScanAttempt, 7) << "a later start reads the settings file only";
}

TEST_F(MainViewSettingsGui, AnUnreadableSettingsFileIsReportedRenamedAndDefaultsApply) {
    TfmMain& first = Create();
    first.ScanAttempt = 4;
    Destroy();
    std::string text = TestSupport::ReadFile(SettingsPath());
    text.resize(text.size() / 2);
    TestSupport::WriteFile(SettingsPath(), text);
    TfmMain& window = Create();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("The file was renamed to " + SettingsPath() + ".bad"),
              std::string::npos)
        << Errors[0];
    EXPECT_EQ(TestSupport::ReadFile(SettingsPath() + ".bad"), text);
    EXPECT_EQ(window.ScanAttempt, 1);
    Destroy();
    EXPECT_EQ(TXMLIniFile(SettingsPath()).ReadInteger("Discovery", "ScanAttempt", 0), 1);
}

TEST_F(MainViewSettingsGui, GeneralSettingsRoundTrip) {
    {
        TXMLIniFile general(Folder() + "/Velmora.cfg");
        general.WriteInteger("General", "TreeDensity", 2);
        general.WriteBool("General", "DarkMode", true);
        general.WriteString("OnlineServices", "UpdateVersionUrl", "https://127.0.0.1:1/v.txt");
        general.UpdateFile();
    }
    TfmMain& window = Create();
    EXPECT_EQ(window.TreeDensity, 2);
    EXPECT_TRUE(window.RowSpacingItems[2]->isChecked());
    EXPECT_EQ(window.stMainView->Tree().Density(), vdExpanded);
    EXPECT_TRUE(window.DarkModeSetting);
    window.SetTreeDensity(0);
    Destroy();
    TXMLIniFile general(Folder() + "/Velmora.cfg");
    EXPECT_EQ(general.ReadInteger("General", "TreeDensity", -1), 0);
    EXPECT_TRUE(general.ReadBool("General", "DarkMode", false));
    EXPECT_EQ(general.ReadString("OnlineServices", "UpdateVersionUrl", ""),
              "https://127.0.0.1:1/v.txt");
    EXPECT_TRUE(general.SectionExists("AutoUpdate"));
}

TEST_F(MainViewSettingsGui, DeviceComboListsGroupsAndHidesTheirDevicesOnRequest) {
    TfmMain& window = Create(false);
    TDeviceList& devices = Common::MainData::MainData().Devices;
    for (const auto& [name, group] : std::vector<std::pair<std::string, std::string>>{
             {"core", ""}, {"edge-1", "Lab"}, {"edge-2", "Lab"}, {"spare", ""}}) {
        auto device = std::make_unique<TDeviceItem>();
        device->Name = name;
        device->Group = group;
        device->Switch.HostName = name + ".example";
        devices.Add(std::move(device));
    }
    auto items = [&window] {
        std::vector<std::string> texts;
        for (int i = 0; i < window.cmbDeviceInfo->count(); ++i)
            texts.push_back(window.cmbDeviceInfo->itemText(i).toStdString());
        return texts;
    };
    window.RefreshDeviceCombo();
    EXPECT_EQ(items(), (std::vector<std::string>{"core [core.example]", "Lab",
                                                 "edge-1 [edge-1.example]",
                                                 "edge-2 [edge-2.example]",
                                                 "spare [spare.example]"}));
    window.HideGroupContents = true;
    window.RefreshDeviceCombo();
    EXPECT_EQ(items(),
              (std::vector<std::string>{"core [core.example]", "Lab", "spare [spare.example]"}));
}

} // namespace

TEST_F(MainViewSettingsGui, SNMPv3ProfilesLoadWithTheSettingsAndAreSavedProtected) {
    WriteIni(SettingsPath(), {{"SNMPv3Disc", "Count", "1"},
                              {"SNMPv3Disc", "Auth0Name", "lab"},
                              {"SNMPv3Disc", "Auth0SecLevel", "1"},
                              {"SNMPv3Disc", "Auth0AuthType", "5"},
                              {"SNMPv3Disc", "Auth0UserName", "ops"},
                              {"SNMPv3Disc", "Auth0AuthPass", "plain-auth-secret"},
                              {"SNMPv3Disc", "Auth7Name", "stale"}});
    Create();
    TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    ASSERT_EQ(creds.Count(), 1u);
    EXPECT_EQ(creds.Names(0), "lab");
    EXPECT_EQ(creds.Objects(0).AuthType, snmpAuthSHA224);
    EXPECT_EQ(creds.Objects(0).AuthPass, "plain-auth-secret");
    Destroy();
    creds.Clear();
    const std::string text = TestSupport::ReadFile(SettingsPath());
    EXPECT_EQ(text.find("plain-auth-secret"), std::string::npos);
    EXPECT_EQ(text.find("stale"), std::string::npos);
    TXMLIniFile ini(SettingsPath());
    EXPECT_EQ(ini.ReadString("SNMPv3Disc", "Auth0Name", ""), "lab");
    EXPECT_TRUE(Common::DataProtection::IsProtectedText(
        ini.ReadString("SNMPv3Disc", "Auth0AuthPass", "")));
}

TEST_F(MainViewSettingsGui, AFolderThatCannotBeWrittenNamesEveryFileNotSaved) {
    Create();
    // Root writes anywhere, so the folder becomes a plain file.
    std::filesystem::remove_all(Folder());
    TestSupport::WriteFile(Folder(), "");
    Destroy();
    ASSERT_EQ(Errors.size(), 1u);
    const std::string& text = Errors[0];
    EXPECT_EQ(text.rfind("The settings were not saved:\n", 0), 0u) << text;
    for (const char* name : {"/Velmora.cfg\"", "/Velmora.xml\""})
        EXPECT_NE(text.find(Folder() + name), std::string::npos) << name << " in " << text;
    std::filesystem::remove(Folder());
}
