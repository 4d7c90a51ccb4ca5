// Mapping runs of the main window against simulated agents, inside a private network
// namespace so that the name lookups and sweeps of the recorded addresses stay in it.

#include "MainWindowFixture.h"

#include "Common.CmdLine.h"
#include "Common.HWDB.h"
#include "Common.SNMPEngine.h"
#include "GUI.NetworkScanning.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.Types.h"
#include "GUI.WaitDialog.h"
#include "SnmpsimPeer.h"
#include "StatusLineSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

#include <unistd.h>

namespace {

using GuiTestSupport::ProcessEventsUntil;

const char* const kInNetnsVariable = "VELMORA_GUI_IN_NETNS";

// Runs the current test again in a fresh network namespace with only loopback; true when
// this process is that inner run.
bool insideNetns(const std::string& testName) {
    if (std::getenv(kInNetnsVariable))
        return true;
    std::vector<std::string> argv = {"/usr/bin/env", std::string(kInNetnsVariable) + "=1",
                                     "unshare"};
    if (geteuid() != 0) {
        argv.push_back("--user");
        argv.push_back("--map-root-user");
    }
    for (const char* arg : {"--net", "sh", "-c"})
        argv.push_back(arg);
    argv.push_back("set -e; ip link set lo up; exec \"$0\" --gtest_filter=" + testName);
    argv.push_back(std::filesystem::read_symlink("/proc/self/exe"));
    std::string out;
    const int status = TestSupport::RunCommand(argv, &out);
    if (out.find("[  SKIPPED ]") != std::string::npos)
        ADD_FAILURE() << "skipped inside the namespace:\n" << out;
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return false;
}

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// (port, MAC, IP) of every device row, as the engine alone maps the two agents.
using TRows = std::set<std::tuple<uint32_t, std::string, std::string>>;

TRows rowsOf(const TMappingTree& tree) {
    TRows rows;
    for (const auto& [key, line] : tree.GetSortedLines()) {
        for (const auto& item : line->Items)
            rows.emplace(key.Port, NetUtil::MACToStrSep(item->MAC, ':'),
                         NetUtil::IPAddrToStr(item->IPAddr));
        if (line->Items.empty())
            rows.emplace(key.Port, "", "");
    }
    return rows;
}

class MainViewCommandLineGui : public TMainWindowFixture {};

class MappingRunGuiPeer : public TMainWindowFixture {
protected:
    void SetUp() override {
        m_inside = insideNetns(currentTestName());
        if (!m_inside)
            return;
        const std::string data = VELMORA_ENGINE_TESTDATA;
        ASSERT_TRUE(Agents.Start({data + "/qbridge.snmprec", data + "/router.snmprec"},
                                 {{"1.3.6.1.6.1.1.0", "qbridge"},
                                  {"qbridge@1", "qbridge"},
                                  {"qbridge@10", "qbridge"},
                                  {"vlan-10", "qbridge"}},
                                 {"--v3-user=sha256-aes", "--v3-auth-key=authpass-sha256",
                                  "--v3-auth-proto=SHA256", "--v3-priv-key=privpass-aes",
                                  "--v3-priv-proto=AES"},
                                 "qbridge"))
            << Agents.Error;
    }
    void TearDown() override {
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
        GUI::NetworkScanning::ChooseRanges = m_savedChooser;
    }

    TfmMain& Prepare(bool show = true) {
        TfmMain& window = Create(show);
        window.AgentPort = Agents.Port();
        window.DeviceJitter = false;
        // The window's default request settings: an agent slowed by a busy machine still
        // answers in time, and one that answers costs no more.
        // The range question is answered by the test: cancelled unless it says otherwise.
        GUI::NetworkScanning::ChooseRanges = [this](QWidget*, const std::string& host,
                                                    TIPAddrPairList& chosen, bool& remember) {
            ChoiceHosts.push_back(host);
            chosen = ChoiceAnswer;
            remember = ChoiceRemember;
            return !ChoiceAnswer.empty();
        };
        return window;
    }
    std::vector<std::string> ChoiceHosts;
    TIPAddrPairList ChoiceAnswer;
    bool ChoiceRemember = false;
    GUI::NetworkScanning::TChooseRanges m_savedChooser = GUI::NetworkScanning::ChooseRanges;
    // Short request timeouts for a test that waits for an agent that never answers (the
    // window's settings set them when it is shown).
    static void FastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 100;
        Common::SNMPEngine::SNMPRetries = 1;
    }
    void TypeQuickConnect(TfmMain& window, const std::string& switchCommunity,
                          const std::string& routerCommunity) {
        window.acQuickConnectExecute();
        window.fmSwitchInfo->SetHostName("127.0.0.1");
        window.fmSwitchInfo->SetCommunity(switchCommunity);
        window.fmRouterInfo->SetHostName(routerCommunity.empty() ? "" : "127.0.0.1");
        window.fmRouterInfo->SetCommunity(routerCommunity);
    }
    bool WaitIdle(TfmMain& window) {
        return ProcessEventsUntil([&] { return window.RunState == rsIdle; },
                                  std::chrono::seconds(60));
    }
    // What the engine maps from the same agents without the window.
    TRows EngineRows() {
        TSNMPSwitchInfo switchInfo;
        TSNMPRouterInfo routerInfo;
        for (TSNMPInfo* info : std::initializer_list<TSNMPInfo*>{&switchInfo, &routerInfo}) {
            info->AuthInfo.HostName = "127.0.0.1";
            info->AuthInfo.Version = snmpV2c;
            info->Client->Port = Agents.Port();
        }
        switchInfo.AuthInfo.Community = "qbridge";
        routerInfo.AuthInfo.Community = "router";
        switchInfo.FetchDuplex = switchInfo.FetchVlans = switchInfo.FetchLldp =
            switchInfo.FetchCdp = true;
        switchInfo.Query(nullptr);
        routerInfo.Query(nullptr);
        TMappingTree tree(MappingItemClass<TGuiMappingItem>());
        tree.AddSwitchResults(switchInfo.Items, TGUID{});
        tree.ResolveAddresses(routerInfo.Items);
        return rowsOf(tree);
    }

    bool m_inside = false;
    TestSupport::TSnmpsimPeer Agents;
};

} // namespace

TEST_F(MappingRunGuiPeer, TypedQuickConnectMapsBothAgentsAndReturnsToIdle) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "router");
    ASSERT_TRUE(window.IsQuickConnect());
    window.acStartStopExecute();
    EXPECT_EQ(window.RunState, rsRunning);
    EXPECT_EQ(window.acStartStop->text().toStdString(), "Stop");
    ASSERT_EQ(window.Scannables.size(), 1u);
    const TSNMPSwitchInfo& info = *window.Scannables[0]->SwitchInfo;
    EXPECT_TRUE(info.FetchDuplex);
    EXPECT_TRUE(info.FetchLldp);
    EXPECT_TRUE(info.FetchCdp);
    ASSERT_TRUE(WaitIdle(window));

    EXPECT_EQ(window.FinishedStages, 0x0F);
    EXPECT_EQ(window.DevicesTotal, 2);
    EXPECT_EQ(window.DevicesDone, 2);
    EXPECT_TRUE(window.LostDevices.empty());
    EXPECT_NE(window.LastQueryTime, 0);
    EXPECT_EQ(window.acStartStop->text().toStdString(), "Go");
    EXPECT_EQ(window.SweepTotal, 0); // the router gave its pairs
    // Typed credentials start at SNMPv2c, which the agent answers.
    EXPECT_EQ(info.AuthInfo.Version, snmpV2c);
    const TRows rows = rowsOf(*window.Results);
    EXPECT_EQ(rows, EngineRows());
    EXPECT_GT(rows.size(), 3u);
    // Every MAC of the result is in the history.
    THWDBDict history;
    history.LoadAddresses(Common::HWDB::HWDBFile());
    EXPECT_EQ(int32_t(history.size()), window.Results->CountUniqueHWAddrs());
}

TEST_F(MappingRunGuiPeer, HiddenColumnsLeaveTheirTablesOut) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "");
    for (int32_t column : {4, 13, 14})
        window.ColumnItems[size_t(column)]->setChecked(false);
    window.ApplyColumnMenu();
    window.acStartStopExecute();
    ASSERT_EQ(window.Scannables.size(), 1u);
    const TSNMPSwitchInfo& info = *window.Scannables[0]->SwitchInfo;
    EXPECT_FALSE(info.FetchDuplex);
    EXPECT_FALSE(info.FetchLldp);
    EXPECT_FALSE(info.FetchCdp);
    EXPECT_TRUE(info.FetchVlans);
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(window.DevicesTotal, 1);
}

TEST_F(MappingRunGuiPeer, StopEndsTheRunWithoutBuildingResults) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "router");
    window.acStartStopExecute();
    window.acStartStopExecute(); // Stop before the workers are through
    EXPECT_EQ(window.RunState, rsStopping);
    window.acStartStopExecute(); // a press while stopping does nothing
    EXPECT_EQ(window.RunState, rsStopping);
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_TRUE(window.SwitchThreads.empty());
    EXPECT_TRUE(window.RouterThreads.empty());
    EXPECT_EQ(window.Results->Count(), 0u);
    EXPECT_EQ(window.SweepTotal, 0);
    EXPECT_EQ(window.NamesTotal, 0);
    EXPECT_NE(window.LastQueryTime, 0);
}

TEST_F(MappingRunGuiPeer, SilentAgentIsCountedLostAndTheRunStillEnds) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    FastTimeouts();
    TypeQuickConnect(window, "no-such-community", "");
    window.acStartStopExecute();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(window.FinishedStages, 0x0F);
    EXPECT_EQ(window.DevicesTotal, 1);
    EXPECT_EQ(window.DevicesDone, 1);
    EXPECT_EQ(window.LostDevices, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(window.NeverAnsweredCount, 1);
    // Asked with SNMPv2c, then again with SNMPv1.
    EXPECT_EQ(window.Scannables[0]->SwitchInfo->AuthInfo.Version, snmpV1);
    EXPECT_EQ(window.Results->Count(), 0u);
}

TEST_F(MappingRunGuiPeer, AnUnknownSwitchNameIsReportedByName) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "");
    window.fmSwitchInfo->SetHostName("no-such-switch.invalid");
    window.acStartStopExecute();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(window.LostDevices, std::vector<std::string>{"no-such-switch.invalid"});
    EXPECT_EQ(window.NeverAnsweredCount, 1);
    EXPECT_EQ(window.Results->Count(), 0u);
    window.UpdateStatus();
    EXPECT_EQ(StatusLineSupport::Text(window, "lost"), "no-such-switch.invalid did not respond");
}

TEST_F(MappingRunGuiPeer, ClosingMidRunWaitsForTheWorkersBehindTheWaitWindow) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "router");
    window.acStartStopExecute();
    std::string waitText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TfmWait*>(QApplication::activeModalWidget()))
            waitText = form->Info();
    });
    poll.start(10);
    EXPECT_TRUE(window.close());
    poll.stop();
    EXPECT_EQ(waitText, "Stopping. Please wait...");
    EXPECT_EQ(window.RunState, rsIdle);
    EXPECT_TRUE(window.SwitchThreads.empty());
    EXPECT_TRUE(window.RouterThreads.empty());
    EXPECT_EQ(window.Results->Count(), 0u);
}

TEST_F(MappingRunGuiPeer, CommandLineProbesV3AndMapsTheLockedCredentials) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare(false);
    window.Arguments = {
        "-switch:127.0.0.1:3:sha256-aes:authPriv:auto:authpass-sha256:auto:privpass-aes", "/router",
        "127.0.0.1:2:router"};
    window.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.RunState != rsIdle; }));
    EXPECT_FALSE(window.fmSwitchInfo->Enabled());
    EXPECT_EQ(window.fmSwitchInfo->GetHostName(), "127.0.0.1");
    EXPECT_EQ(window.QuickSwitchAuth.AuthType, snmpAuthSHA256);
    EXPECT_EQ(window.QuickSwitchAuth.PrivType, snmpPrivAES);
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(window.DevicesDone, 2);
    EXPECT_EQ(rowsOf(*window.Results), EngineRows());
    EXPECT_EQ(window.Scannables[0]->SwitchInfo->AuthInfo.Version, snmpV3);
}

TEST_F(MappingRunGuiPeer, FailedProbeLeavesTheFramesLockedAndStartsNothing) {
    if (!m_inside)
        return;
    GuiTestSupport::TBoxRecorder recorder;
    TfmMain& window = Prepare(false);
    window.Arguments = {"-switch:127.0.0.1:3:sha256-aes:authPriv:auto:wrong-password:auto:x",
                        "-router:127.0.0.1:2:router"};
    window.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !recorder.Boxes.empty(); }));
    ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    std::vector<std::string> shown;
    for (const auto& box : recorder.Boxes)
        shown.push_back(box.Html);
    EXPECT_EQ(shown, std::vector<std::string>{"Could not detect the SNMPv3 algorithms on "
                                              "<b>127.0.0.1</b>. Check the user name and "
                                              "passwords."});
    EXPECT_EQ(window.RunState, rsIdle);
    EXPECT_TRUE(window.Scannables.empty());
    EXPECT_FALSE(window.fmSwitchInfo->Enabled());
    EXPECT_FALSE(window.fmRouterInfo->Enabled());
    EXPECT_EQ(window.fmSwitchInfo->GetHostName(), "127.0.0.1");
    EXPECT_EQ(window.fmRouterInfo->GetCommunity(), "router");
    EXPECT_TRUE(window.pnQuickConnect->isVisible());
}

TEST_F(MainViewCommandLineGui, BadOrMissingSwitchOptionsStartNothing) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
    } cases[] = {
        {"version out of range", {"/switch:192.0.2.10:5:x"}, {"Incorrect SNMP version value"}},
        {"switch without value", {"/switch", "-router:192.0.2.1:2:c"}, {"Insufficient arguments"}},
        {"router alone", {"/router:192.0.2.1:2:c"}, {}},
        {"restart only", {"/restart"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuiTestSupport::TBoxRecorder recorder;
        TfmMain& window = Create(false);
        window.Arguments = c.arguments;
        window.show();
        ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(100));
        std::vector<std::string> shown;
        for (const auto& box : recorder.Boxes)
            shown.push_back(box.Html);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(window.RunState, rsIdle);
        EXPECT_FALSE(window.pnQuickConnect->isVisible());
        EXPECT_TRUE(window.fmSwitchInfo->Enabled());
        Destroy();
    }
}

TEST_F(MappingRunGuiPeer, ASweepWithoutRouterPairsAsksForRangesAndRemembersThem) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "");
    const TIPAddrPair own = {NetUtil::StrToIPAddr("127.0.0.1"), NetUtil::StrToIPAddr("127.0.0.1")};
    const TIPAddrPair huge = {NetUtil::StrToIPAddr("10.0.0.0"), NetUtil::StrToIPAddr("10.1.0.0")};
    ChoiceAnswer = {own, huge};
    ChoiceRemember = true;
    window.acStartStopExecute();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(ChoiceHosts, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(window.SweepTotal, 1); // the range above the sweep limit is dropped
    EXPECT_EQ(window.RememberedScanRanges, TIPAddrPairList{own});

    window.acStartStopExecute(); // the remembered choice answers
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(ChoiceHosts.size(), 1u);
    EXPECT_EQ(window.SweepTotal, 1);

    window.RememberedScanRanges.clear();
    ChoiceAnswer.clear(); // Cancel with the box ticked: no more questions this session
    window.acStartStopExecute();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(ChoiceHosts.size(), 2u);
    EXPECT_TRUE(window.SkipScanChoice);
    window.acStartStopExecute();
    ASSERT_TRUE(WaitIdle(window));
    EXPECT_EQ(ChoiceHosts.size(), 2u);
}

// The status line is rebuilt in place while each run goes on: ten runs in one window must
// each map the same rows, with nothing left of the runs before.
TEST_F(MappingRunGuiPeer, TenRunsInOneWindowMapTheSameRows) {
    if (!m_inside)
        return;
    TfmMain& window = Prepare();
    TypeQuickConnect(window, "qbridge", "router");
    const TRows expected = EngineRows();
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        window.acStartStopExecute();
        ASSERT_EQ(window.RunState, rsRunning);
        ASSERT_TRUE(WaitIdle(window));
        EXPECT_EQ(window.DevicesDone, 2);
        EXPECT_TRUE(window.LostDevices.empty());
        EXPECT_EQ(rowsOf(*window.Results), expected);
    }
}

namespace {

// The console tests' hostile agent on a free port of the namespace's loopback.
class HostileRunGuiPeer : public TMainWindowFixture {
protected:
    void SetUp() override {
        m_inside = insideNetns(currentTestName());
        if (!m_inside)
            return;
        m_agent = TestSupport::TChildProcess(
            {VELMORA_HOSTILE_AGENT_PATH, "127.0.0.1", "0", m_state.Path()},
            m_state.File("agent.log"));
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&] { return std::filesystem::exists(m_state.File("ready")); }))
            << TestSupport::ReadFile(m_state.File("agent.log"));
        m_port = uint16_t(std::stoi(TestSupport::ReadFile(m_state.File("ready"))));
    }

    TestSupport::TTempDir m_state;
    TestSupport::TChildProcess m_agent;
    uint16_t m_port = 0;
    bool m_inside = false;
};

} // namespace

// A switch whose VLAN membership table never ends is cut off at the walk's memory ceiling at
// the default request settings, and the run reports it as a switch that stopped responding,
// keeping what the other tables gave.
TEST_F(HostileRunGuiPeer, EndlessTableEndsTheRunAsStoppedResponding) {
    if (!m_inside)
        return;
    TfmMain& window = Create();
    ASSERT_EQ(Common::SNMPEngine::SNMPTimeout.load(), 2500);
    ASSERT_EQ(Common::SNMPEngine::SNMPRetries.load(), 2);
    window.AgentPort = m_port;
    window.DeviceJitter = false;
    window.acQuickConnectExecute();
    window.fmSwitchInfo->SetHostName("127.0.0.1");
    window.fmSwitchInfo->SetCommunity("bulky");
    window.fmRouterInfo->SetHostName("127.0.0.1");
    window.fmRouterInfo->SetCommunity("router");
    window.acStartStopExecute();
    ASSERT_EQ(window.Scannables.size(), 1u);
    ASSERT_TRUE(window.Scannables[0]->SwitchInfo->FetchVlans) << "the endless table is not read";
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.RunState == rsIdle; },
                                   std::chrono::minutes(5)));
    EXPECT_TRUE(std::filesystem::exists(m_state.File("endless")));
    EXPECT_EQ(window.DevicesDone, 2);
    EXPECT_EQ(window.LostDevices, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(window.NeverAnsweredCount, 0);
    EXPECT_TRUE(window.Scannables[0]->SwitchInfo->StoppedResponding());
    window.UpdateStatus();
    EXPECT_EQ(StatusLineSupport::Text(window, "lost"), "127.0.0.1 stopped responding");
    // The four ports and their MACs came before the endless table.
    std::set<std::string> macs;
    for (const auto& [key, line] : window.Results->GetSortedLines())
        for (const auto& item : line->Items)
            macs.insert(NetUtil::MACToStrSep(item->MAC, ':'));
    EXPECT_EQ(macs, (std::set<std::string>{"02:00:00:00:00:01", "02:00:00:00:00:02",
                                           "02:00:00:00:00:03", "02:00:00:00:00:04"}));
}
