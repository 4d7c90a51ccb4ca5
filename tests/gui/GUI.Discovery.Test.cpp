// Switch discovery: which neighbour addresses join a scan, the OK checks and device names,
// and whole scans of a namespace LAN with v3, v2c-only, v1-only, silent and unpingable hosts.

#include "GUI.Discovery.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Reporting.h"
#include "Common.SNMPEngine.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.SNMPv3Frame.h"
#include "GUI.ScanRangeInput.h"
#include "GUI.TreeFit.h"
#include "GuiTestSupport.h"
#include "IPEdit.h"
#include "NetnsLan.h"
#include "SnmpdPeer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <tuple>

#include <unistd.h>

namespace {

using GuiTestSupport::ProcessEventsUntil;

// Set only for the copy of the program that runInner starts. Its presence counts, not its value.
const char* const kInnerVariable = "VELMORA_DISCOVERY_INNER";

// Gives "Suite.Name", the form --gtest_filter expects. It must be called while a test runs, since
// there is no current test info otherwise.
std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// On Linux this link leads to the running program, whatever path or directory it was started from.
std::string selfExe() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// Runs this test again through Prefix (a namespace entry) with the inner variable set; the
// outer run only checks that the inner one passed.
void runInner(std::vector<std::string> argv) {
    // The given vector is a command prefix. env sets the variable after the namespace has been
    // entered and then starts this program with a filter for the one test.
    argv.insert(argv.end(), {"/usr/bin/env", std::string(kInnerVariable) + "=1", selfExe(),
                             "--gtest_filter=" + currentTestName()});
    std::string out;
    const int status = TestSupport::RunCommand(argv, &out);
    EXPECT_EQ(status, 0) << out;
    // The exit status alone is not enough: a run whose filter matches nothing, or whose test is
    // skipped, also ends with 0. The text requires one test that really passed.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

bool inner() {
    return std::getenv(kInnerVariable) != nullptr;
}

// The dialog's own settings put back after each test.
class TSavedDiscoverySettings {
public:
    // Declare this before the form in a test. The form reads the subnets when it is constructed,
    // and being destroyed in reverse order, the form is gone before the settings are put back.
    TSavedDiscoverySettings() : m_columns(GUI::Discovery::NameColumns) {
        m_credentials.Assign(GUI::Discovery::ScanCredentials());
        m_subnets = GUI::ScanRangeInput::LocalSubnets;
        // An empty list keeps the form independent of the network of the machine that runs the
        // tests.
        GUI::ScanRangeInput::LocalSubnets = [] { return std::vector<TLocalSubnet>{}; };
        // A short timeout and a single send keep addresses that do not answer from holding a scan
        // up for long.
        Common::SNMPEngine::SNMPTimeout = 300;
        Common::SNMPEngine::SNMPRetries = 1; // sends per request
    }
    ~TSavedDiscoverySettings() {
        GUI::Discovery::NameColumns = m_columns;
        GUI::Discovery::ScanCredentials().Assign(m_credentials);
        GUI::ScanRangeInput::LocalSubnets = m_subnets;
        // Timeout and retries are written back as fixed numbers, not as values saved by the
        // constructor.
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
    }

private:
    // Entries 0 to 2 stand for the tree columns 1 to 3: name, location and description.
    std::array<bool, 3> m_columns;
    TSNMPAuthInfo m_credentials;
    std::function<std::vector<TLocalSubnet>()> m_subnets;
};

// Makes the kind of result a scan delivers. The address is stored twice: IPAddress belongs to the
// row, while AuthInfo.HostName travels with the credentials and ends up in the switch or router of
// the device made from it.
std::unique_ptr<TDeviceBuffer> buffer(const std::string& address, const std::string& name,
                                      const std::string& location, const std::string& description) {
    auto made = std::make_unique<TDeviceBuffer>();
    made->IPAddress = address;
    made->Name = name;
    made->Location = location;
    made->Description = description;
    made->AuthInfo.HostName = address;
    made->AuthInfo.Version = snmpV2c;
    made->AuthInfo.Community = "public";
    return made;
}

// The texts go through the edit fields, so the form reacts as it does to typing. The form briefly
// holds the new first address with the old last one.
void setRange(TfmDiscovery& form, const std::string& first, const std::string& last) {
    form.meAddrLo->setText(QString::fromStdString(first));
    form.meAddrHi->setText(QString::fromStdString(last));
}

uint32_t ip(const std::string& text) {
    return NetUtil::StrToIPv4(text);
}

} // namespace

TEST(DiscoveryTest, OnlyPlainUnicastHostsAreFollowed) {
    // Refused are loopback, the unspecified address, multicast at both ends of the samples, the
    // limited broadcast and link-local addresses. Private ranges are accepted, and so is 198.18,
    // the range of the test LAN below.
    const struct {
        const char* address;
        bool followed;
    } cases[] = {
        {"198.18.5.7", true},       {"10.0.0.1", true},       {"127.0.0.1", false},
        {"0.0.0.0", false},         {"224.0.0.1", false},     {"239.255.255.250", false},
        {"255.255.255.255", false}, {"169.254.10.10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(GUI::Discovery::IsFollowableAddress(ip(c.address)), c.followed);
    }
}

TEST(DiscoveryGui, ScanNowNeedsARangeACommunityAndTheIdleState) {
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    TfmDiscovery form;
    EXPECT_EQ(form.windowTitle(), "SNMP Device Discovery");
    EXPECT_EQ(form.edCommunity->text(), "public");
    const struct {
        const char* first;
        const char* last;
        const char* community;
        bool enabled;
    } cases[] = {
        {"10.0.0.1", "10.0.0.9", "public", true}, {"10.0.0.9", "10.0.0.1", "public", false},
        {"0.0.0.0", "10.0.0.9", "public", false}, {"10.0.0.1", "", "public", false},
        {"10.0.0.1", "10.0.0.1", "", false},      {"10.0.0.1", "10.0.0.1", "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " - " + c.last + " " + c.community);
        setRange(form, c.first, c.last);
        form.edCommunity->setText(c.community);
        // Read without processing events in between, so the button has to follow each edit at
        // once.
        EXPECT_EQ(form.btScanNow->isEnabled(), c.enabled);
    }
}

TEST(DiscoveryGui, EscapeCancelsWithoutScanning) {
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDiscovery form;
    // The range is valid on purpose: with the scan button disabled, Escape could not have started
    // a scan in the first place.
    form.meAddrLo->setText("127.0.0.1");
    form.meAddrHi->setText("127.0.0.1"); // "Discover..." is enabled
    EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
    EXPECT_TRUE(recorder.Boxes.empty());
    EXPECT_EQ(form.stDevices->Tree().RootNode()->ChildCount, 0u);
}

TEST(DiscoveryGui, EnterRightAfterOpeningScans) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TSavedDiscoverySettings state;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDiscovery form;
    // The range is filled before show() so that the scan button is already enabled when the first
    // focus is given.
    setRange(form, "127.0.0.1", "127.0.0.1");
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.btScanNow);
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    // The message part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front().Html;
    EXPECT_EQ(form.ProgressMaximum(), 1);
    EXPECT_TRUE(form.isVisible());
    // Called through QDialog, where reject() is public; being virtual, it still runs the form's
    // own handling. Once it returns, the probe has ended and the state is idle again.
    static_cast<QDialog&>(form).reject(); // waits for the one probe
    EXPECT_EQ(form.State(), dsIdle);
}

TEST(DiscoveryGui, TheSubnetChoiceFillsTheRange) {
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    // Four subnets give two entries. The first two addresses lie in the same /24 and are offered
    // once, the /32 becomes a range of one host, and the /31 is left out.
    GUI::ScanRangeInput::LocalSubnets = [] {
        return std::vector<TLocalSubnet>{{ip("192.168.1.20"), ip("255.255.255.0")},
                                         {ip("192.168.1.21"), ip("255.255.255.0")},
                                         {ip("10.3.0.9"), ip("255.255.255.255")},
                                         {ip("10.4.0.8"), ip("255.255.255.254")}};
    };
    TfmDiscovery form;
    ASSERT_EQ(form.cmbIPInfo->count(), 2);
    EXPECT_EQ(form.cmbIPInfo->itemText(1), "10.3.0.9 - 10.3.0.9");
    // The first entry is taken over without a click. The range leaves out the network address .0
    // and the broadcast address .255.
    EXPECT_EQ(form.meAddrLo->text(), "192.168.1.1");
    EXPECT_EQ(form.meAddrHi->text(), "192.168.1.254");
}

TEST(DiscoveryGui, OkChecksTheRowsAndTheNamingColumns) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TSavedDiscoverySettings state;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDiscovery form;
    form.show();
    // Rows are handed in directly, as if a scan had found them, so no network is needed. The
    // single blanks stand for agents whose text is only white space.
    form.DeviceFound(buffer("10.0.0.2", "core [02:42:00:00:00:02]", "Rack 1", " "));
    form.DeviceFound(buffer("10.0.0.3", "edge", " ", "Edge switch"));
    TArborixStringTree& tree = form.Tree();
    TArborixTreeColumns& columns = tree.Header().Columns();

    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "At least one device must be ticked");

    // The button works as a toggle: this click ticks both rows, and the last one in the test
    // unticks them again.
    QTest::mouseClick(form.btMarkAll, Qt::LeftButton);
    EXPECT_EQ(form.TakenRows().size(), 2u);
    // The header's check boxes choose which texts form the device name. Column 0 is not one of
    // them.
    for (int32_t column : {1, 2, 3})
        columns[column].CheckState = csUncheckedNormal;
    recorder.Boxes.clear();
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "At least one column must be ticked");

    columns[1].CheckState = csCheckedNormal;
    columns[3].CheckState = csCheckedNormal;
    // Called directly instead of through OK, so the form stays open for the checks below. A
    // refusal would throw and fail the test. Passing also stores the ticked columns in
    // NameColumns.
    form.CheckInput();
    const std::vector<const TDeviceBuffer*> rows = form.TakenRows();
    ASSERT_EQ(rows.size(), 2u);
    // Name and description are ticked. The first row's description is blank and adds nothing, not
    // even a trailing space, and its "Rack 1" stays out because the location column is unticked.
    EXPECT_EQ(form.DeviceName(*rows[0]), "core [02:42:00:00:00:02]");
    EXPECT_EQ(form.DeviceName(*rows[1]), "edge Edge switch");
    EXPECT_EQ(GUI::Discovery::NameColumns, (std::array<bool, 3>{true, false, true}));

    QTest::mouseClick(form.btMarkAll, Qt::LeftButton);
    EXPECT_TRUE(form.TakenRows().empty());
}

TEST(DiscoveryGui, SingleSelectionWantsOneSelectedRow) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TSavedDiscoverySettings state;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDiscovery form;
    form.SetSingleSelection(true);
    // The form is not shown yet, so isVisible() would be false in either case. isVisibleTo() tells
    // whether the button would appear along with the form.
    EXPECT_FALSE(form.btMarkAll->isVisibleTo(&form));
    EXPECT_FALSE(form.btSNMPv3Settings->isEnabled());
    form.DeviceFound(buffer("10.0.0.2", "core", "", ""));
    form.show();
    QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "A device must be selected");
    // In this mode the selected row counts and not a tick, so selecting is enough for the check to
    // pass.
    form.Tree().SetSelected(form.Tree().GetFirst(), true);
    EXPECT_NO_THROW(form.CheckInput());
}

TEST(DiscoveryGui, ExtendedDevicesGetTheGroupAndTheChosenRouter) {
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    // A target group left alone is none: the known groups are only offered.
    for (const auto& row : {std::pair<bool, std::string>{true, "Lab"},
                            std::pair<bool, std::string>{false, ""}}) {
        const bool withRouter = row.first; // named, not bound: lambdas below capture them
        const std::string& group = row.second;
        SCOPED_TRACE(withRouter);
        TDeviceList devices;
        // Execute creates the form through this factory, so the rows can be filled in before the
        // form runs modally.
        const TfmDiscovery::TFactory factory = [&](QWidget* owner) {
            auto form = std::make_unique<TfmDiscoveryExtended>(owner);
            form->DeviceFound(buffer("10.0.0.2", "core", "Rack 1", ""));
            form->DeviceFound(buffer("10.0.0.1", "gw", "", "Router"));
            return form;
        };
        // Execute blocks until the form closes. The timer is set beforehand and fires inside the
        // form's own event loop, where it plays the user.
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<TfmDiscoveryExtended*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // The two groups given to Execute are offered, but the field starts empty, so leaving
            // it alone assigns no group.
            EXPECT_EQ(form->cmbAssignGroup->count(), 2);
            EXPECT_EQ(form->cmbAssignGroup->currentText().toStdString(), "");
            if (!group.empty())
                form->cmbAssignGroup->setEditText(QString::fromStdString(group));
            // One entry for no router plus one for each found device.
            ASSERT_EQ(form->cmbAssignRouter->count(), 3);
            EXPECT_EQ(form->cmbAssignRouter->itemText(0), "Not Selected");
            // Entry 1 is core and entry 2 is gw, following the order in which they were found.
            // Index 0 leaves the device without a router.
            form->cmbAssignRouter->setCurrentIndex(withRouter ? 2 : 0);
            form->Tree().SetCheckState(form->Tree().GetFirst(), csCheckedNormal);
            QTest::mouseClick(form->bpModalResult->OKButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(TfmDiscovery::Execute(factory, false, devices, {"Core", "Lab"}));
        // Only the ticked row becomes a device. gw supplies the router's address without being
        // added itself.
        ASSERT_EQ(devices.Count(), 1u);
        const TDeviceItem& device = devices[0];
        // Name and location are joined by a blank; the empty description adds nothing.
        EXPECT_EQ(device.Name, "core Rack 1");
        EXPECT_EQ(device.Group, group);
        EXPECT_EQ(device.Switch.HostName, "10.0.0.2");
        EXPECT_EQ(device.Switch.Version, snmpV2c);
        EXPECT_EQ(device.Router.HostName, withRouter ? "10.0.0.1" : "");
    }
}

TEST(DiscoveryGui, TheQuickConnectFramePicksOneSwitch) {
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    // Fills the RunDiscovery hook of the quick connect frame, through which the frame reaches the
    // discovery form.
    GUI::Discovery::InstallOpeners();
    ASSERT_TRUE(TfmQuickConnect::RunDiscovery);
    QTimer::singleShot(0, [] {
        auto* form = dynamic_cast<TfmDiscovery*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The hook itself asks for single selection; nothing in this test sets it.
        EXPECT_TRUE(form->SingleSelection());
        form->DeviceFound(buffer("10.0.0.7", "access", "Hall", ""));
        form->Tree().SetSelected(form->Tree().GetFirst(), true);
        QTest::mouseClick(form->bpModalResult->OKButton(), Qt::LeftButton);
    });
    TDeviceList devices;
    EXPECT_TRUE(TfmQuickConnect::RunDiscovery(nullptr, devices));
    ASSERT_EQ(devices.Count(), 1u);
    EXPECT_EQ(devices[0].Switch.HostName, "10.0.0.7");
    EXPECT_EQ(devices[0].Switch.Community, "public");
    // The hook is shared by the whole program, so it is emptied again for the tests that follow.
    TfmQuickConnect::RunDiscovery = nullptr;
}

// Runs inside a namespace with only loopback: the probes of the queued addresses find no
// route, so nothing leaves the machine.
TEST(DiscoveryGui, NeighboursJoinOnceAndOnlyUpToTheCap) {
    // The outer run starts itself again in the namespace and returns. Only the inner run gets past
    // this block.
    if (!inner()) {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root for a private network namespace";
        // A new network namespace has its loopback down, so the shell brings it up first. The last
        // "sh" fills $0; whatever runInner appends becomes "$@", which exec runs in the shell's
        // place.
        runInner({"unshare", "--net", "sh", "-c", "ip link set lo up; exec \"$@\"", "sh"});
        return;
    }
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    TfmDiscovery form;
    form.show();
    setRange(form, "10.0.0.1", "10.0.0.20");
    form.acScanNow->trigger();
    EXPECT_EQ(form.State(), dsScanning);
    // Twenty addresses lie below the thread limit, so each has its own thread as soon as the scan
    // starts.
    EXPECT_EQ(form.RunningThreads(), 20u);
    EXPECT_EQ(form.ProgressMaximum(), 20);
    form.NeighboursFound({"10.0.0.5", "10.9.9.9", "127.0.0.1", "0.0.0.0", "224.0.0.1",
                          "255.255.255.255", "10.9.9.9", "not an address"});
    EXPECT_EQ(form.AddedNeighbours(), 1u);
    EXPECT_TRUE(form.IsKnownAddress(ip("10.9.9.9")));
    EXPECT_EQ(form.ProgressMaximum(), 21);

    std::vector<std::string> flood;
    for (uint32_t i = 0; i < 70000; ++i)
        flood.push_back(NetUtil::IPv4ToStr(NetUtil::IPv4ToHostOrder(0x0A640000u + i)));
    form.NeighboursFound(flood);
    // The total lands exactly on the cap, with the neighbour added earlier counted in.
    EXPECT_EQ(form.AddedNeighbours(), TfmDiscovery::kMaxAddedNeighbours);
    // The maximum is the 20 addresses of the range plus the neighbours that were taken; refused
    // ones do not stretch the progress bar.
    EXPECT_EQ(form.ProgressMaximum(), 20 + int64_t(TfmDiscovery::kMaxAddedNeighbours));
    EXPECT_LE(form.RunningThreads(), TfmDiscovery::kMaxThreads);

    // Closing mid-scan waits for every thread.
    QTest::mouseClick(form.bpModalResult->CancelButton(), Qt::LeftButton);
    // Checked right after the click without processing events, so the cancel handler itself must
    // have waited for the threads.
    EXPECT_EQ(form.State(), dsIdle);
    EXPECT_EQ(form.RunningThreads(), 0u);
    EXPECT_FALSE(form.isVisible());
}

// ---- A LAN of agents ----
//
// h1 scans; h2 answers SNMPv3 only, h3 SNMPv2c only, h4 SNMPv1 only, h5 is silent, h6 runs an
// agent but ignores pings, h7 lists neighbours in its LLDP table.

namespace {

// The third byte of the LAN's addresses. The MAC addresses written out below contain it as hex 46,
// so they must change together with it.
const uint8_t kSubnet = 70;

std::string lanAddress(int host) {
    return "198.18." + std::to_string(kSubnet) + "." + std::to_string(host);
}

std::string systemGroup(const std::string& name, const std::string& location,
                        const std::string& mac) {
    // Lines in snmpsim's record format: OID, type, value. Type 4 is a string, 4x a string in hex
    // and 67 time ticks. The lines are in OID order, which the simulator relies on for lookups.
    // Interface 1 has an empty hardware address, so the scan has to go on to interface 2 for the
    // one it puts in the name.
    return "1.3.6.1.2.1.1.1.0|4|Simulated " + name +
           "\n"
           "1.3.6.1.2.1.1.3.0|67|4711\n"
           "1.3.6.1.2.1.1.4.0|4|ops\n"
           "1.3.6.1.2.1.1.5.0|4|" +
           name +
           "\n"
           "1.3.6.1.2.1.1.6.0|4|" +
           location +
           "\n"
           "1.3.6.1.2.1.2.2.1.6.1|4|\n"
           "1.3.6.1.2.1.2.2.1.6.2|4x|" +
           mac + "\n";
}

// snmpd answering one version only, with its own system texts.
std::string versionOnlySnmpd(int host, const char* model, const std::string& name) {
    // The community "public" is tied to a group for a single security model, v1 or v2c, so
    // requests of the other version get no access. The view covers the whole tree for reading and
    // allows no writing.
    return "agentAddress udp:" + lanAddress(host) +
           ":161\n"
           "com2sec sec default public\n"
           "group g " +
           model +
           " sec\n"
           "view all included .1\n"
           "access g \"\" any noauth exact all none none\n"
           "sysName " +
           name +
           "\n"
           "sysLocation Floor " +
           std::to_string(host) + "\n";
}

// Owns the LAN, the agents' files and their processes. An object must live as long as the inner
// run uses the LAN, because destroying it stops the agents.
class TLanAgents {
public:
    bool Start() {
        if (!m_lan.Start(7, kSubnet)) {
            Error = m_lan.Error;
            return false;
        }
        // The simulators run as "nobody" and have to get through this directory to reach their
        // files.
        std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::all);
        // The unpingable host.
        if (TestSupport::RunCommand(m_lan.ExecArgv(
                6, {"sysctl", "-q", "-w", "net.ipv4.icmp_echo_ignore_all=1"})) != 0) {
            Error = "sysctl failed";
            return false;
        }
        // This agent is told to answer SNMPv3 only. The same user and passwords appear in ready()
        // and in the scan test and must be kept equal there.
        startSnmpsim(2, systemGroup("sw-v3", "Rack 2", "0242c6124602"),
                     {"--v3-only", "--v3-engine-id=80001f8880c0ffee0002", "--v3-user=sha-aes",
                      "--v3-auth-key=authpass-sha", "--v3-auth-proto=SHA",
                      "--v3-priv-key=privpass-aes", "--v3-priv-proto=AES"});
        startSnmpd(3, versionOnlySnmpd(3, "v2c", "sw-v2c"));
        startSnmpd(4, versionOnlySnmpd(4, "v1", "sw-v1"));
        // An agent that does answer SNMP, on the host whose pings are switched off. Its absence
        // from the results can then only come from the missing ping reply. Host 5 gets no agent at
        // all.
        startSnmpsim(6, systemGroup("sw-hidden", "Cellar", "0242c6124606"), {});
        std::string neighbours;
        // In this LLDP table the neighbour's address is part of the OID: after the row's index
        // come subtype 1, length 4 and the four bytes. The addresses are listed in ascending order
        // to keep the records sorted.
        for (const char* address :
             {"0.0.0.0", "10.77.0.1", "127.0.0.1", "198.18.70.3", "224.0.0.1", "255.255.255.255"})
            neighbours += "1.0.8802.1.1.2.1.4.2.1.3.0.1.1.1.4." + std::string(address) + "|2|2\n";
        // The neighbour records go first because 1.0 sorts before the 1.3 of the system group.
        startSnmpsim(7, neighbours + systemGroup("sw-nb", "Rack 7", "0242c6124607"), {});
        return Error.empty() && ready();
    }
    // With an empty command this is only the prefix for entering host 1; runInner appends the
    // program to it.
    std::vector<std::string> ScannerArgv() const { return m_lan.ExecArgv(1, {}); }

    // Says why Start() returned false; the caller puts it into the test failure.
    std::string Error;

private:
    void startSnmpsim(int host, const std::string& data, std::vector<std::string> extra) {
        const std::string dir = m_dir.File("h" + std::to_string(host));
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/cache");
        // The simulator picks the file by community name, so this one serves requests with
        // "public".
        TestSupport::WriteFile(dir + "/data/public.snmprec", data);
        // SNMPv3 requests without a context read the file named after the transport.
        std::filesystem::create_symlink("public.snmprec", dir + "/data/1.3.6.1.6.1.1.0.snmprec");
        // Applied after the files were written, so that it covers them too: "nobody" must read the
        // data and write the cache.
        TestSupport::RunCommand({"chmod", "-R", "a+rwX", dir});
        std::vector<std::string> argv = {TestSupport::FindProgram("snmpsimd"),
                                         "--data-dir=" + dir + "/data",
                                         "--cache-dir=" + dir + "/cache"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.insert(argv.end(),
                    {"--agent-udpv4-endpoint=" + lanAddress(host) + ":161", "--process-user=nobody",
                     "--process-group=nogroup", "--logging-method=null"});
        m_peers.emplace_back(m_lan.ExecArgv(host, argv), dir + "/out.txt");
    }
    void startSnmpd(int host, const std::string& config) {
        // Each agent gets its own directory, so configuration, log, pid file and persistent data
        // of two agents do not mix.
        const std::string dir = m_dir.File("h" + std::to_string(host));
        std::filesystem::create_directories(dir + "/persist");
        TestSupport::WriteFile(dir + "/snmpd.conf", config);
        // -f keeps snmpd in the foreground, so the child process held here is the agent itself and
        // stopping it stops the agent. -C with -c limits it to the configuration written above.
        m_peers.emplace_back(
            m_lan.ExecArgv(host, {"snmpd", "-f", "-C", "-c", dir + "/snmpd.conf", "-Lf",
                                  dir + "/log.txt", "-p", dir + "/snmpd.pid"}),
            dir + "/out.txt",
            std::vector<std::string>{"SNMP_PERSISTENT_DIR=" + dir + "/persist", "MIBS="});
    }
    bool answers(const std::vector<std::string>& request) {
        // One send with 0.3 seconds to answer, asked from host 1 where the scan will run.
        // Repeating is left to WaitUntil.
        std::vector<std::string> argv = m_lan.ExecArgv(1, {"snmpget", "-r0", "-t0.3", "-On"});
        argv.insert(argv.end(), request.begin(), request.end());
        return TestSupport::RunNetSnmpTool(argv, nullptr) == 0;
    }
    bool ready() {
        const std::string uptime = "1.3.6.1.2.1.1.3.0";
        // Each agent is asked in the version it is meant to speak, so a wrong configuration shows
        // up here and not as a missing row in a scan. Host 5 is left out because nothing answers
        // there.
        const std::vector<std::vector<std::string>> requests = {
            {"-v3", "-l", "authPriv", "-u", "sha-aes", "-a", "SHA", "-A", "authpass-sha", "-x",
             "AES", "-X", "privpass-aes", lanAddress(2), uptime},
            {"-v2c", "-c", "public", lanAddress(3), uptime},
            {"-v1", "-c", "public", lanAddress(4), uptime},
            {"-v2c", "-c", "public", lanAddress(6), uptime},
            {"-v2c", "-c", "public", lanAddress(7), uptime},
        };
        for (const auto& request : requests) {
            // The 20 seconds apply to one agent at a time, not to the whole list.
            if (!TestSupport::WaitUntil([&] { return answers(request); },
                                        std::chrono::milliseconds(20000))) {
                // A request ends with the address and the OID, so back() is the OID and the
                // element before it the address.
                Error = "agent did not answer: " + request.back() + " at " +
                        request[request.size() - 2];
                return false;
            }
        }
        return true;
    }

    // Members are destroyed in reverse order: the agents stop first, then the LAN goes, and the
    // directory they write to is removed last.
    TestSupport::TTempDir m_dir;
    TestSupport::TNetnsLan m_lan;
    std::vector<TestSupport::TChildProcess> m_peers; // stopped before the LAN goes
};

// Tells the test body what to do: run its checks, return because the inner run has done them, or
// skip. Skipping has to happen in the body, since GTEST_SKIP returns only from the function it
// stands in.
enum class TWhere { Inside, Outside, NoRoot };

// Starts the LAN and runs the current test again inside h1.
TWhere runInLan() {
    // Asked first, so the inner run does not try to build a second LAN.
    if (inner())
        return TWhere::Inside;
    if (geteuid() != 0)
        return TWhere::NoRoot;
    // The agents live until the end of this function, and runInner returns only after the inner
    // run has ended.
    TLanAgents agents;
    if (agents.Start())
        runInner(agents.ScannerArgv());
    else
        ADD_FAILURE() << agents.Error;
    // Also returned when the LAN could not be started; the failure has been recorded by then and
    // the caller has nothing left to run.
    return TWhere::Outside;
}

using TRow = std::tuple<std::string, int, std::string>; // address, version, name

// Agents answer in varying order. The set sorts the rows by address, so they can be compared
// without regard to arrival.
std::set<TRow> rowsOf(TfmDiscovery& form) {
    std::set<TRow> rows;
    TArborixStringTree& tree = form.Tree();
    for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TDeviceBuffer* row = form.BufferOf(node);
        rows.emplace(row->IPAddress, int(row->AuthInfo.Version), row->Name);
    }
    return rows;
}

std::string named(const std::string& name, int host) {
    char mac[16];
    std::snprintf(mac, sizeof mac, "0242c612%02x%02x", kSubnet, host);
    return name + " [" + Common::Reporting::FormatHWAddr(NetUtil::StrToMAC(mac)) + "]";
}

} // namespace

TEST(DiscoveryLanPeer, OneRowPerAgentWithTheVersionThatAnswered) {
    const TWhere where = runInLan();
    if (where == TWhere::NoRoot)
        GTEST_SKIP() << "needs root for the namespace LAN";
    if (where == TWhere::Outside)
        return;
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    // A reference to the credentials shared by scans, so the changes here take effect without
    // being passed to the form.
    TSNMPAuthInfo& credentials = GUI::Discovery::ScanCredentials();
    credentials.UserName = "sha-aes";
    credentials.SecLevel = snmpAuthPriv;
    credentials.AuthType = snmpAuthSHA1;
    credentials.AuthPass = "authpass-sha";
    credentials.PrivType = snmpPrivAES;
    credentials.PrivPass = "privpass-aes";
    TfmDiscovery form;
    form.show();
    setRange(form, lanAddress(2), lanAddress(7));
    form.cbFollowNeighbours->setChecked(true);
    form.acScanNow->trigger();
    // Results reach the form through the event loop, so the wait has to keep processing events.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return form.State() == dsIdle; }, std::chrono::seconds(60)));
    // Hosts 5 and 6 are missing: one has no agent and the other ignores pings. Host 7 is not
    // limited to one version and is reported with SNMPv2c.
    const std::set<TRow> expected = {
        {lanAddress(2), snmpV3, named("sw-v3", 2)},
        {lanAddress(3), snmpV2c, named("sw-v2c", 3)},
        {lanAddress(4), snmpV1, named("sw-v1", 4)},
        {lanAddress(7), snmpV2c, named("sw-nb", 7)},
    };
    EXPECT_EQ(rowsOf(form), expected);
    // h7's list: the in-range address is known, the outside one joins, the rest never do.
    EXPECT_EQ(form.AddedNeighbours(), 1u);
    EXPECT_TRUE(form.IsKnownAddress(ip("10.77.0.1")));
    // Six addresses from host 2 to host 7 plus the one neighbour that joined. That neighbour gives
    // no row because nothing answers there.
    EXPECT_EQ(form.ProgressMaximum(), 7);

    // Without a user, SNMPv3 is never tried: the v3-only agent gives no row.
    credentials.UserName.clear();
    form.cbFollowNeighbours->setChecked(false);
    // The same form scans again, so rows and counters of the first scan must be cleared at the
    // start.
    form.acScanNow->trigger();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return form.State() == dsIdle; }, std::chrono::seconds(60)));
    std::set<TRow> withoutV3 = expected;
    // The set is ordered by address text first, so its first entry is host 2, the agent that
    // speaks only SNMPv3.
    withoutV3.erase(withoutV3.begin());
    EXPECT_EQ(rowsOf(form), withoutV3);
    EXPECT_EQ(form.AddedNeighbours(), 0u);
}

TEST(DiscoveryLanPeer, AtMost64ThreadsAndClosingWaitsForAll) {
    const TWhere where = runInLan();
    if (where == TWhere::NoRoot)
        GTEST_SKIP() << "needs root for the namespace LAN";
    if (where == TWhere::Outside)
        return;
    GuiTestSupport::Application();
    TSavedDiscoverySettings state;
    TfmDiscovery form;
    form.show();
    // 254 addresses, far more than the threads allowed at once, so the limit is reached at the
    // start and most addresses have to wait.
    setRange(form, lanAddress(1), lanAddress(254));
    size_t most = 0;
    QTimer watch;
    // The timer samples the number of threads while events are processed, which catches a count
    // above the limit between the fixed checks.
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { most = std::max(most, form.RunningThreads()); });
    watch.start(5);
    form.acScanNow->trigger();
    // Read before any event is processed: the scan fills up to the limit at once.
    EXPECT_EQ(form.RunningThreads(), TfmDiscovery::kMaxThreads);
    // Let a few threads end and be replaced, then close mid-scan.
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.ProgressPosition() >= 70; },
                                   std::chrono::seconds(30)));
    // With the limit of 64 from the test's name, a position of 70 means that later addresses
    // already had their turn, yet many of the 254 remain, so the scan is still going on.
    EXPECT_EQ(form.State(), dsScanning);
    QTest::mouseClick(form.bpModalResult->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(form.RunningThreads(), 0u);
    EXPECT_EQ(form.State(), dsIdle);
    EXPECT_FALSE(form.isVisible());
    // Equal and not just below: the limit was reached in the samples, and no sample went above it.
    EXPECT_EQ(most, TfmDiscovery::kMaxThreads);
}

TEST(DiscoveryGui, TheSNMPv3DialogRefusesAutomaticDetection) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    GuiTestSupport::TBoxRecorder recorder;
    // Everything except the two types is filled in validly, so a refusal can only come from an
    // automatic hash or cipher.
    TSNMPAuthInfo info;
    info.Version = snmpV3;
    info.SecLevel = snmpAuthPriv;
    info.UserName = "ops";
    info.AuthPass = "authpass";
    info.PrivPass = "privpass";
    // One automatic choice is enough for a refusal, whether it is the hash or the cipher; both
    // must be fixed for OK to pass.
    const struct {
        TSNMPAuthType auth;
        TSNMPPrivType priv;
        bool accepted;
    } cases[] = {{snmpAuthAuto, snmpPrivAES, false},
                 {snmpAuthSHA1, snmpPrivAuto, false},
                 {snmpAuthSHA1, snmpPrivAES, true}};
    for (const auto& c : cases) {
        // Puts both types into one number for the failure message, the hash in the tens and the
        // cipher in the units.
        SCOPED_TRACE(int(c.auth) * 10 + int(c.priv));
        recorder.Boxes.clear();
        info.AuthType = c.auth;
        info.PrivType = c.priv;
        // A new form per case, because an accepted one is closed and keeps its result.
        TfmDiscoverySNMPv3 form;
        EXPECT_EQ(form.windowTitle(), "SNMPv3 Credentials");
        form.fmSNMPv3->LoadFrom(info);
        form.show();
        QTest::mouseClick(form.bpModalResult->OKButton(), Qt::LeftButton);
        if (c.accepted) {
            EXPECT_TRUE(recorder.Boxes.empty());
            EXPECT_EQ(form.result(), mrOK);
        } else {
            // ASSERT and not EXPECT, since the next line reads the first box and needs it to
            // exist.
            ASSERT_EQ(recorder.Boxes.size(), 1u);
            EXPECT_EQ(recorder.Boxes[0].Html, "Automatic detection is not available for a "
                                              "discovery scan. Select a hash and a cipher.");
        }
    }
}
