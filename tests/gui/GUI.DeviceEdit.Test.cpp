// The device editor: required fields, version and page, copying, links, and against a
// simulated agent the SNMPv3 algorithm probe and Test Connection.

#include "GUI.DeviceEdit.h"

#include "Common.SNMPEngine.h"
#include "Common.SNMPInfo.h"
#include "DeviceDialogSupport.h"
#include "GUI.AppStart.h"
#include "GUI.DeviceInfo.h"
#include "GUI.DialogButtons.h"
#include "GUI.ListManager.h"
#include "GUI.SNMPv3Frame.h"
#include "GUI.WaitDialog.h"
#include "GuiTestSupport.h"
#include "SnmpsimPeer.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using DeviceDialogSupport::TDeviceDataScope;
using DeviceDialogSupport::WhenModal;

// Sets only the host, the version and the community. The SNMPv3 fields are not touched here, so a
// frame used earlier with fillV3 is not reset by this call.
void fillV2c(TfmAuthInfo& frame, const std::string& host, const std::string& community) {
    frame.edHostName->setText(QString::fromStdString(host));
    frame.SetVersion(snmpV2c);
    frame.edCommunity->setText(QString::fromStdString(community));
}

// Host and version go in through the frame, the SNMPv3 fields through a record that is saved,
// changed and loaded back. Empty strings are allowed and leave the field empty, which the required
// field test uses for the user name.
void fillV3(TfmAuthInfo& frame, const std::string& host, const std::string& user,
            const std::string& authPass, const std::string& privPass) {
    frame.edHostName->setText(QString::fromStdString(host));
    frame.SetVersion(snmpV3);
    TSNMPAuthInfo info;
    // Saving first puts the host name and version set above into the record. A fresh record would
    // carry its own defaults back into the frame.
    frame.SaveTo(info);
    info.SecLevel = snmpAuthPriv;
    // The authentication type is left to detection, so OK has to probe the agent. The privacy type
    // is given.
    info.AuthType = snmpAuthAuto;
    info.PrivType = snmpPrivAES;
    info.UserName = user;
    info.AuthPass = authPass;
    info.PrivPass = privPass;
    frame.LoadFrom(info);
}

// A UDP socket on 127.0.0.1 that takes requests and never answers.
class TSilentAgent {
public:
    // The address starts zeroed, so bind gets port 0 and the system picks a free port, which
    // getsockname then reads back. If a step fails the port stays 0. The bound socket is never
    // read: requests are accepted by the system and no "port unreachable" comes back, so the
    // sender has to wait out its timeout.
    TSilentAgent() {
        // SOCK_CLOEXEC keeps the socket out of programs started while the test runs.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~TSilentAgent() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // In host byte order. 0 means that the socket could not be set up.
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Short enough for the silent agent, long enough for an agent slowed by a busy machine.
struct TFastTimeouts {
    // The settings belong to the whole engine, so they apply to requests of all dialogs while this
    // object lives. Declare it before the editor: locals are destroyed in reverse order, and the
    // normal values then return only after the editor is gone.
    TFastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 1000;
        Common::SNMPEngine::SNMPRetries = 1;
    }
    // Writes fixed values and not the ones found at construction, so these numbers have to follow
    // the values that other tests expect.
    ~TFastTimeouts() {
        Common::SNMPEngine::SNMPTimeout = 2500;
        Common::SNMPEngine::SNMPRetries = 2;
    }
};

} // namespace

TEST(DeviceEditGui, RequiredFieldsAreAskedInOrderAndTheRouterIsOptional) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    TfmDeviceEdit editor;
    EXPECT_EQ(editor.windowTitle().toStdString(), "Add/Edit Device");
    EXPECT_EQ(editor.fmSwitchInfo->GetCaption(), "Switch parameters");
    EXPECT_EQ(editor.fmRouterInfo->GetCaption(), "Router parameters");
    editor.show();
    // The first three cases also have an incomplete router (a host without a community), which
    // shows that the switch is checked before it. The fourth completes the switch, so the same
    // router now gives the error. The fifth differs only in the empty router host, and that alone
    // makes the router optional.
    const struct {
        const char* name;
        const char* switchHost;
        const char* switchCommunity;
        const char* routerHost;
        const char* routerCommunity;
        const char* error; // nullptr: accepted
    } cases[] = {
        {"", "", "", "10.0.0.1", "", "Device name is required"},
        {"core", "", "", "10.0.0.1", "", "Host name is required"},
        {"core", "10.0.0.2", "", "10.0.0.1", "", "Community string is required"},
        {"core", "10.0.0.2", "public", "10.0.0.1", "", "Community string is required"},
        {"core", "10.0.0.2", "public", "", "", nullptr},
        {"core", "10.0.0.2", "public", "10.0.0.1", "private", nullptr},
    };
    // One editor serves all cases. This works because every round writes the name and all fields
    // the cases use, so nothing is left from the round before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.switchHost + "/" + c.routerHost);
        editor.edDeviceName->setText(c.name);
        fillV2c(*editor.fmSwitchInfo, c.switchHost, c.switchCommunity);
        fillV2c(*editor.fmRouterInfo, c.routerHost, c.routerCommunity);
        try {
            editor.CheckInput();
            // Reached only when CheckInput returned, so it fails for a case that expected an
            // error.
            EXPECT_EQ(c.error, nullptr);
        } catch (const EValueNeeded& e) {
            // Has to stop the test here: the next line would otherwise compare a string with a
            // null pointer.
            ASSERT_NE(c.error, nullptr) << e.Message;
            EXPECT_EQ(e.Message, c.error);
        }
    }
    // SNMPv3 asks for its own fields after the host name.
    editor.edDeviceName->setText("core");
    // The router still holds the last case's complete data, so the error can only come from the
    // switch.
    fillV3(*editor.fmSwitchInfo, "10.0.0.2", "", "", "");
    try {
        editor.CheckInput();
        FAIL() << "accepted";
    } catch (const EValueNeeded& e) {
        EXPECT_EQ(e.Message, "Username is required");
    }
}

// The page and the version box drive each other. The user page goes with SNMPv3 and the community
// page with the other two versions, so turning back to the community page has to pick one of them:
// the last one used, or SNMPv1 when there was none.
TEST(DeviceEditGui, PageAndVersionStayInStep) {
    GuiTestSupport::Application();
    TfmAuthInfo frame;
    frame.show();
    EXPECT_EQ(frame.pcDeviceInfo->currentWidget(), frame.tsComm);
    // Turning to SNMPv3 and back without a chosen version gives SNMPv1.
    frame.pcDeviceInfo->setCurrentWidget(frame.tsUser);
    EXPECT_EQ(frame.GetVersion(), snmpV3);
    frame.pcDeviceInfo->setCurrentWidget(frame.tsComm);
    EXPECT_EQ(frame.GetVersion(), snmpV1);

    // The version constants double as indexes of the version box, so the order of its entries must
    // not change without them.
    frame.cmbVersion->setCurrentIndex(snmpV2c);
    EXPECT_EQ(frame.pcDeviceInfo->currentWidget(), frame.tsComm);
    frame.pcDeviceInfo->setCurrentWidget(frame.tsUser);
    EXPECT_EQ(frame.cmbVersion->currentIndex(), int(snmpV3));
    frame.pcDeviceInfo->setCurrentWidget(frame.tsComm);
    EXPECT_EQ(frame.GetVersion(), snmpV2c);

    // Choosing SNMPv3 in the box must not replace the remembered community version, which is still
    // SNMPv2c when the page is turned back.
    frame.cmbVersion->setCurrentIndex(snmpV3);
    EXPECT_EQ(frame.pcDeviceInfo->currentWidget(), frame.tsUser);
    frame.pcDeviceInfo->setCurrentWidget(frame.tsComm);
    EXPECT_EQ(frame.GetVersion(), snmpV2c);

    TSNMPAuthInfo info;
    // Only the version is set, so it alone makes the loaded record turn the page.
    info.Version = snmpV3;
    frame.LoadFrom(info);
    EXPECT_EQ(frame.pcDeviceInfo->currentWidget(), frame.tsUser);
    frame.SetVersion(7); // not a version: the selection stays
    EXPECT_EQ(frame.GetVersion(), snmpV3);
}

TEST(DeviceEditGui, CopyingTheSwitchToTheRouterTakesEverythingAfterAsking) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDeviceEdit editor;
    // Source and target start with different versions, so a copy that kept the target's version or
    // page would show up in the comparison below.
    fillV3(*editor.fmSwitchInfo, "10.0.0.2", "ops", "auth-1", "priv-1");
    // fillV3 does not set the context name. A value of its own proves that the copy takes this
    // field along too.
    editor.fmSwitchInfo->fmSNMPv3->edContextName->setText("ctx");
    fillV2c(*editor.fmRouterInfo, "10.0.0.1", "private");

    // Answer is the index of the button to press in the box's button list: 1 is "Cancel" and 0 is
    // "Copy". It has to be set before the click, because the box is answered while the click is
    // being handled.
    recorder.Answer = 1;
    editor.sbCopySwitchToRouter->click();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Copy <b>Switch parameters</b> to <b>Router parameters</b>?");
    EXPECT_EQ(recorder.Boxes[0].Buttons, (std::vector<std::string>{"Copy", "Cancel"}));
    // The first click was cancelled, so the router keeps its own host.
    EXPECT_EQ(editor.fmRouterInfo->edHostName->text().toStdString(), "10.0.0.1");

    recorder.Answer = 0;
    editor.sbCopySwitchToRouter->click();
    TSNMPAuthInfo source, copied;
    editor.fmSwitchInfo->SaveTo(source);
    editor.fmRouterInfo->SaveTo(copied);
    EXPECT_TRUE(copied == source);
    EXPECT_EQ(copied.HostName, "10.0.0.2");
    EXPECT_EQ(copied.ContextName, "ctx");

    // Answer is still 0, so this copy is confirmed as well. It also goes the other way in version,
    // from SNMPv2c over a switch set to SNMPv3.
    fillV2c(*editor.fmRouterInfo, "10.0.0.9", "other");
    editor.sbCopyRouterToSwitch->click();
    EXPECT_EQ(recorder.Boxes.back().Html,
              "Copy <b>Router parameters</b> to <b>Switch parameters</b>?");
    EXPECT_EQ(editor.fmSwitchInfo->edHostName->text().toStdString(), "10.0.0.9");
    EXPECT_EQ(editor.fmSwitchInfo->GetVersion(), snmpV2c);
}

TEST(DeviceEditGui, LinksSelectTheirListOrTheNoLinkEntry) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    TMainData& data = Common::MainData::MainData();
    // The lists belong to the whole program. Emptying them makes the entry count below depend on
    // this test's items alone.
    data.IgnoredPorts.Clear();
    data.ScanRanges.Clear();
    auto uplinks = std::make_unique<TIgnoredPortsItem>();
    uplinks->Name = "Uplinks";
    // Taken before the item is moved into the list, since the pointer is null afterwards.
    const TGUID uplinksGuid = uplinks->Guid;
    data.IgnoredPorts.Add(std::move(uplinks));
    auto office = std::make_unique<TScanRangesItem>();
    office->Name = "Office";
    const TGUID officeGuid = office->Guid;
    data.ScanRanges.Add(std::move(office));

    TfmDeviceEdit editor;
    // A link to a list that no longer exists behaves like no link: the box shows its first choice
    // and the getter returns the zero GUID, so the stale GUID is not written back.
    const struct {
        const char* name;
        TGUID ignored;
        TGUID ranges;
        const char* ignoredText;
        const char* rangesText;
    } cases[] = {
        {"linked", uplinksGuid, officeGuid, "Uplinks", "Office"},
        {"deleted lists", Guid::NewGuid(), Guid::NewGuid(), "None", "Ask when needed"},
        {"no links", TGUID{}, TGUID{}, "None", "Ask when needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.LoadLists(c.ignored, c.ranges);
        EXPECT_EQ(editor.cmbIgnoredPorts->currentText().toStdString(), c.ignoredText);
        EXPECT_EQ(editor.cmbScanRanges->currentText().toStdString(), c.rangesText);
        const bool linked = std::string(c.name) == "linked";
        EXPECT_EQ(editor.GetIgnoredPortsLink(), linked ? uplinksGuid : TGUID{});
        EXPECT_EQ(editor.GetScanRangesLink(), linked ? officeGuid : TGUID{});
    }
    // The fixed entry and "Uplinks". LoadLists ran three times by now, so the count also shows
    // that it replaces the entries and does not append them.
    EXPECT_EQ(editor.cmbIgnoredPorts->count(), 2);

    // The managers replace the lists on OK; the link chosen before stays chosen.
    editor.LoadLists(uplinksGuid, officeGuid);
    // Has to be arranged before the click, because the click returns only when the modal manager
    // has closed.
    WhenModal<TfmIgnoredPortsManager>(
        [](TfmIgnoredPortsManager& manager) { manager.OKButtonClick(); });
    editor.sbIgnoredPorts->click();
    // One manager closes with OK and the other is rejected, so the link is checked for both ways
    // out. The cast reaches reject through QDialog, where it is public.
    WhenModal<TfmScanRangesManager>(
        [](TfmScanRangesManager& manager) { static_cast<QDialog&>(manager).reject(); });
    editor.sbScanRanges->click();
    EXPECT_EQ(editor.GetIgnoredPortsLink(), uplinksGuid);
    EXPECT_EQ(editor.GetScanRangesLink(), officeGuid);
    EXPECT_EQ(editor.cmbIgnoredPorts->currentText().toStdString(), "Uplinks");
    data.IgnoredPorts.Clear();
    data.ScanRanges.Clear();
}

class DeviceEditGuiPeer : public ::testing::Test {
protected:
    // One agent serves all tests of the class, because starting it is slow compared with a test. A
    // failed start is only remembered here, and SetUp then fails each test with the agent's own
    // error text.
    static void SetUpTestSuite() {
        s_agent = new TestSupport::TSnmpsimPeer;
        const std::string data = VELMORA_ENGINE_TESTDATA;
        // The user name and both passwords are the ones the tests below type in, and SHA256 and
        // AES are what detection has to find. "cisco" is the community for the SNMPv2c test.
        // Change these together with the tests.
        s_started = s_agent->Start({data + "/cisco.snmprec"}, {{"1.3.6.1.6.1.1.0", "cisco"}},
                                   {"--v3-user=sha256-aes", "--v3-auth-key=authpass-sha256",
                                    "--v3-auth-proto=SHA256", "--v3-priv-key=privpass-aes",
                                    "--v3-priv-proto=AES"},
                                   "cisco");
    }
    static void TearDownTestSuite() {
        delete s_agent;
        s_agent = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_started) << s_agent->Error;
        GuiTestSupport::Application();
        GUI::AppStart::InstallExceptionHook();
    }

    // Sends both frames to the simulated agent, so a test that wants a silent device sets that
    // port after this call. The name is needed to pass the OK check. The editor is shown so that
    // isVisible later tells whether the dialog stayed open.
    void target(TfmDeviceEdit& editor) {
        editor.fmSwitchInfo->AgentPort = s_agent->Port();
        editor.fmRouterInfo->AgentPort = s_agent->Port();
        editor.edDeviceName->setText("core");
        editor.show();
    }
    static std::string comboText(QComboBox* combo) { return combo->currentText().toStdString(); }

    static TestSupport::TSnmpsimPeer* s_agent;
    static bool s_started;
};
TestSupport::TSnmpsimPeer* DeviceEditGuiPeer::s_agent = nullptr;
bool DeviceEditGuiPeer::s_started = false;

TEST_F(DeviceEditGuiPeer, AutoHashIsProbedAndShownOnOk) {
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDeviceEdit editor;
    target(editor);
    fillV3(*editor.fmSwitchInfo, "127.0.0.1", "sha256-aes", "authpass-sha256", "privpass-aes");
    editor.OKButtonClick();
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // box, so index 0 is valid.
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Html;
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The router host was never filled in, so the switch is the only device to probe. Its box
    // showed "Auto" before OK and now has to name the algorithm that was found.
    TfmSNMPv3Frame& v3 = *editor.fmSwitchInfo->fmSNMPv3;
    EXPECT_EQ(comboText(v3.cmbAuthType), "SHA256");
    EXPECT_EQ(comboText(v3.cmbPrivType), "AES");
    EXPECT_EQ(comboText(v3.cmbSecLevel), "authPriv (authentication and encryption)");
}

TEST_F(DeviceEditGuiPeer, AWrongPasswordIsReportedAndTheDialogStaysOpen) {
    TFastTimeouts fast;
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    TfmDeviceEdit editor;
    target(editor);
    fillV3(*editor.fmSwitchInfo, "127.0.0.1", "sha256-aes", "wrong-password", "privpass-aes");
    editor.OKButtonClick();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Could not detect the SNMPv3 algorithms on <b>127.0.0.1</b>. "
                                      "Check the user name and passwords.");
    EXPECT_TRUE(editor.isVisible());
    // The failed detection leaves the choice as the user made it.
    EXPECT_EQ(comboText(editor.fmSwitchInfo->fmSNMPv3->cmbAuthType), "Auto");
}

TEST_F(DeviceEditGuiPeer, ACancelledProbeIsSilent) {
    TFastTimeouts fast;
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    // An agent that never answers keeps the probe waiting, which gives the wait window time to
    // appear and be cancelled.
    TSilentAgent silent;
    // Port 0 would mean that there is no socket, and the test would not be talking to the silent
    // agent at all.
    ASSERT_NE(silent.Port(), 0);
    TfmDeviceEdit editor;
    target(editor);
    editor.fmSwitchInfo->AgentPort = silent.Port();
    fillV3(*editor.fmSwitchInfo, "127.0.0.1", "sha256-aes", "authpass-sha256", "privpass-aes");
    std::string waitText;
    // The handler runs inside OKButtonClick below, so waitText is filled by the time that call
    // returns.
    WhenModal<TfmWait>([&](TfmWait& wait) {
        EXPECT_TRUE(wait.btCancel->isVisible());
        waitText = wait.Info();
        wait.btCancel->click();
    });
    editor.OKButtonClick();
    EXPECT_EQ(waitText, "Detecting SNMPv3 algorithms on <b>127.0.0.1</b>...");
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Html;
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(comboText(editor.fmSwitchInfo->fmSNMPv3->cmbAuthType), "Auto");
}

TEST_F(DeviceEditGuiPeer, TestConnectionShowsOnlyTheDevicesThatAnswered) {
    TFastTimeouts fast;
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    TSilentAgent silent;
    TfmDeviceEdit editor;
    target(editor);
    // Only the router is silent. The switch keeps the simulated agent's port from target, so one
    // device answers and the other does not.
    editor.fmRouterInfo->AgentPort = silent.Port();
    fillV2c(*editor.fmSwitchInfo, "127.0.0.1", "cisco");
    fillV2c(*editor.fmRouterInfo, "127.0.0.1", "router");
    int shown = 0;
    WhenModal<TfmDeviceInfo>([&](TfmDeviceInfo& info) {
        // Counted because the checks in a handler that never ran would pass unnoticed.
        ++shown;
        EXPECT_NE(info.PageHtml(lgSwitch).find("cisco-sw"), std::string::npos);
        // A device without an answer still has its page, with the "None" text in place of rows.
        EXPECT_EQ(info.PageHtml(lgRouter),
                  "<div class=\"box\"><span class=\"dim\">None</span></div>");
        static_cast<QDialog&>(info).reject();
    });
    editor.btTestConnection->click();
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes[0].Html;
    EXPECT_EQ(shown, 1);

    // Neither answers: an error and no device information.
    editor.fmSwitchInfo->AgentPort = silent.Port();
    editor.btTestConnection->click();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Unable to connect to the device");

    // A failed OK check stops before any query.
    editor.edDeviceName->clear();
    editor.btTestConnection->click();
    ASSERT_EQ(recorder.Boxes.size(), 2u);
    // The box marks the field name in bold, while the message of EValueNeeded in the first test is
    // plain text.
    EXPECT_EQ(recorder.Boxes[1].Html, "<b>Device name</b> is required");
    EXPECT_EQ(shown, 1);
}
