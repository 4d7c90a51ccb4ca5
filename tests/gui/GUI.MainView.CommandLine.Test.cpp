/*
 * Checks the two steps that turn command line text into a usable SNMP target. ReadTargetOptions
 * splits the /switch and /router options into two TSNMPAuthInfo records, tells whether to connect
 * at once and throws EConnectionStringError on bad text; a table of cases covers it without a
 * peer. ProbeSnmpV3 then replaces automatic SNMPv3 algorithms in such a record. It is run against
 * one snmpsim process that serves the whole suite, with the record parsed from a connection
 * string.
 */
#include "GUI.MainView.CommandLine.h"

#include "Common.CmdLine.h"
#include "GUI.WaitDialog.h"
#include "GuiTestSupport.h"
#include "SnmpsimPeer.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The last four members have defaults, so a case that expects an error can stop after its text. In
// such a case runs is not compared, since the call throws before it returns.
struct TOptionCase {
    const char* name;
    std::vector<std::string> params;
    bool runs;
    std::string error;
    std::string switchHost = {};
    TSNMPVersion switchVersion = snmpV1;
    std::string switchCommunity = {};
    std::string routerHost = {};
};

} // namespace

TEST(CommandLineTest, OptionsGiveTheQuickConnectTargets) {
    const TOptionCase cases[] = {
        {"v2c switch alone",
         {"/switch:192.0.2.10:2:lab-ro"},
         true,
         "",
         "192.0.2.10",
         snmpV2c,
         "lab-ro",
         ""},
        {"values as next parameters, upper case",
         {"-SWITCH", "192.0.2.10:1:lab-ro", "-router", "192.0.2.1:1:core-ro"},
         true,
         "",
         "192.0.2.10",
         snmpV1,
         "lab-ro",
         "192.0.2.1"},
        {"restart marker ignored",
         {"/restart", "-switch:sw1:2:c"},
         true,
         "",
         "sw1",
         snmpV2c,
         "c",
         ""},
        {"router alone opens normally",
         {"/router:192.0.2.1:2:core-ro"},
         false,
         "",
         "",
         snmpV1,
         "",
         ""},
        {"no options", {}, false, "", "", snmpV1, "", ""},
        {"longer name is another option", {"-switches:sw1:2:c"}, false, "", "", snmpV1, "", ""},
        {"version out of range", {"/switch:host:5:x"}, true, "Incorrect SNMP version value"},
        {"version not a number", {"/switch:host:v2:x"}, true, "Incorrect SNMP version number"},
        {"switch without value", {"/switch"}, true, "Insufficient arguments"},
        {"switch followed by an option",
         {"/switch", "-router:r:2:c"},
         true,
         "Insufficient arguments"},
        {"bad router after a good switch",
         {"/switch:sw:2:c", "/router:r:3:u:weird"},
         true,
         "Incorrect security mode"},
        {"bad hash", {"/switch:sw:3:u:authNoPriv:sha999:pw"}, true, "Incorrect hash name"},
        {"bad cipher", {"/switch:sw:3:u:authPriv:sha1:pw:rot13:pw"}, true, "Incorrect cipher name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh records for each case, because the cases without a switch expect the default
        // values: no host, snmpV1 and no community.
        TSNMPAuthInfo switchAuth, routerAuth;
        if (!c.error.empty()) {
            try {
                GUI::MainView::ReadTargetOptions(c.params, switchAuth, routerAuth);
                ADD_FAILURE() << "no exception";
            } catch (const EConnectionStringError& error) {
                EXPECT_EQ(error.Message, c.error);
            }
            // After a throw the contents of the records are left open, so nothing more is
            // compared.
            continue;
        }
        EXPECT_EQ(GUI::MainView::ReadTargetOptions(c.params, switchAuth, routerAuth), c.runs);
        EXPECT_EQ(switchAuth.HostName, c.switchHost);
        EXPECT_EQ(switchAuth.Version, c.switchVersion);
        EXPECT_EQ(switchAuth.Community, c.switchCommunity);
        EXPECT_EQ(routerAuth.HostName, c.routerHost);
    }
}

// ---- Probing against snmpsim's SNMPv3 users ----

namespace {

class SnmpV3ProbeGuiPeer : public ::testing::Test {
protected:
    // Google Test calls this once before the first test of the suite. The result is kept in
    // s_started, and SetUp asserts it with the peer's own message, so a peer that did not start
    // fails each test with its reason.
    static void SetUpTestSuite() {
        s_peer = new TestSupport::TSnmpsimPeer;
        std::vector<std::string> users;
        // Each --v3-user opens a new user, and the key and protocol options after it belong to
        // that user. sha-nopriv has no privacy key and so serves the authNoPriv cases.
        for (const char* user :
             {"--v3-user=sha256-aes", "--v3-auth-key=authpass-sha256", "--v3-auth-proto=SHA256",
              "--v3-priv-key=privpass-aes", "--v3-priv-proto=AES", "--v3-user=sha-nopriv",
              "--v3-auth-key=authpass-sha", "--v3-auth-proto=SHA"})
            users.push_back(user);
        s_started = s_peer->Start({std::string(VELMORA_ENGINE_TESTDATA) + "/qbridge.snmprec"},
                                  {{"1.3.6.1.6.1.1.0", "qbridge"}}, users, "qbridge");
    }
    static void TearDownTestSuite() {
        delete s_peer;
        s_peer = nullptr;
    }
    void SetUp() override {
        GuiTestSupport::Application();
        ASSERT_TRUE(s_started) << s_peer->Error;
    }

    static TestSupport::TSnmpsimPeer* s_peer;
    static bool s_started;
};

TestSupport::TSnmpsimPeer* SnmpV3ProbeGuiPeer::s_peer = nullptr;
bool SnmpV3ProbeGuiPeer::s_started = false;

// Throws on a bad connection string, as the parser does; the cases below hold well-formed ones.
TSNMPAuthInfo parsed(const std::string& text) {
    TSNMPAuthInfo auth;
    Common::CmdLine::ParseConnectionString(text, auth);
    return auth;
}

} // namespace

// The probe writes the algorithms it found into the record in place. After a failure the hash
// stays automatic and one box gives the reason. Fields that play no part keep their defaults,
// which is why the v2c case expects MD5 and DES and the authNoPriv cases expect DES.
TEST_F(SnmpV3ProbeGuiPeer, ProbeFillsAutomaticAlgorithmsOrSaysWhy) {
    const std::string failure = "Could not detect the SNMPv3 algorithms on <b>127.0.0.1</b>. "
                                "Check the user name and passwords.";
    const struct {
        const char* name;
        std::string connection;
        bool found;
        bool waited; // the wait dialog came up
        TSNMPAuthType auth;
        TSNMPPrivType priv;
        std::vector<std::string> boxes = {};
    } cases[] = {
        {"authPriv, both automatic",
         "127.0.0.1:3:sha256-aes:authPriv:auto:authpass-sha256:auto:privpass-aes", true, true,
         snmpAuthSHA256, snmpPrivAES},
        {"authNoPriv, automatic hash", "127.0.0.1:3:sha-nopriv:authNoPriv:auto:authpass-sha", true,
         true, snmpAuthSHA1, snmpPrivDES},
        {"named algorithms need no probe",
         "127.0.0.1:3:sha256-aes:authPriv:sha256:authpass-sha256:aes:privpass-aes", true, false,
         snmpAuthSHA256, snmpPrivAES},
        {"v2c needs no probe", "127.0.0.1:2:qbridge", true, false, snmpAuthMD5, snmpPrivDES},
        {"wrong password",
         "127.0.0.1:3:sha-nopriv:authNoPriv:auto:wrong-password",
         false,
         true,
         snmpAuthAuto,
         snmpPrivDES,
         {failure}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuiTestSupport::TBoxRecorder recorder;
        TSNMPAuthInfo auth = parsed(c.connection);
        std::string waitText;
        QTimer poll;
        // ProbeSnmpV3 returns only when it is done, so the wait dialog can be seen only from
        // inside its event loop. The timer fires there every 20 ms and notes the dialog's text;
        // the text stays empty when no dialog came up.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* form = dynamic_cast<TfmWait*>(QApplication::activeModalWidget()))
                waitText = form->Info();
        });
        poll.start(20);
        EXPECT_EQ(GUI::MainView::ProbeSnmpV3(auth, s_peer->Port()), c.found);
        poll.stop();
        EXPECT_EQ(waitText, c.waited ? "Detecting SNMPv3 algorithms on <b>127.0.0.1</b>..." : "");
        EXPECT_EQ(auth.AuthType, c.auth);
        EXPECT_EQ(auth.PrivType, c.priv);
        std::vector<std::string> shown;
        for (const auto& box : recorder.Boxes)
            shown.push_back(box.Html);
        EXPECT_EQ(shown, c.boxes);
    }
}
