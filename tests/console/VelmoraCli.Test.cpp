#include "Common.Lang.h"
#include "TestSupport.h"
#include "VelmoraCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using TestSupport::ReadFile;

namespace {

const bool kRebaseline = std::getenv("VELMORA_REBASELINE") != nullptr;

std::string dataPath(const std::string& name) {
    return std::string(VELMORA_CONSOLE_TESTDATA) + "/" + name;
}

void expectGolden(const std::string& text, const std::string& name) {
    if (kRebaseline)
        TestSupport::WriteFile(dataPath(name), text);
    EXPECT_EQ(text, ReadFile(dataPath(name))) << "golden file " << name;
}

struct TRunResult {
    int exitCode = -1;
    std::string out;
};

TRunResult runMain(const std::vector<std::string>& params) {
    std::ostringstream out;
    TRunResult result;
    result.exitCode = VelmoraCli::Main("velmoracli", params, out);
    result.out = out.str();
    return result;
}

// Runs VelmoraCli in a private user and network namespace, where port 161 is free. With agents,
// resources/demo/lan.sh puts the demo's simulated switch (198.18.10.2), router (198.18.10.254)
// and hosts on a LAN of their own beside it, served by snmpsim (or the v3 users given), and
// stops them afterwards. With show, the file of that name is printed after a line "--- show"
// when the program ends. With a recording, the agents serve that file (community: its name)
// instead of the demo.
// With snmpdAddress, net-snmp's snmpd answers there too, as a router.
TRunResult runInNamespace(const std::vector<std::string>& cliArgs, bool agents,
                          const std::string& v3Users = {}, const std::string& show = {},
                          const std::string& recording = {},
                          const std::string& snmpdAddress = {}) {
    TestSupport::TTempDir dir;
    const std::string demo = TestSupport::SourceDir() + "/resources/demo";
    const std::string script = R"(
set -u
inner='cd "$RUN"; "$@"; code=$?; if [ -n "$SHOW" ]; then echo "--- show"; cat "$SHOW"; fi; exit $code'
if [ -z "$AGENTS" ]; then
    ip link set lo up
    exec bash -c "$inner" velmora-test "$@"
fi
mkdir -p "$RUN/data"
if [ -n "$RECORDING" ]; then
    cp "$RECORDING" "$RUN/data/"
else
    cp -r "$DEMO"/public* "$RUN/data/"
    # An SNMPv3 request without context reads the file named after the endpoint's transport ID.
    ln -s public/1.3.6.1.6.1.1.0.snmprec "$RUN/data/1.3.6.1.6.1.1.0.snmprec"
fi
exec "$DEMO/lan.sh" "$RUN/data" bash -c "$inner" velmora-test "$@"
)";
    std::string community = "public";
    if (!recording.empty()) {
        community = recording.substr(recording.find_last_of('/') + 1);
        community = community.substr(0, community.size() - std::string(".snmprec").size());
    }
    std::string agentArgs = "--v2c-arch";
    if (!v3Users.empty()) {
        agentArgs = "--v3-engine-id=80001f8880c0ffee0001 " + v3Users;
        community = "1.3.6.1.6.1.1.0"; // the v3 architecture knows the switch's file by this name
    }
    std::vector<std::string> argv = {"env",
                                     "AGENTS=" + std::string(agents ? "1" : ""),
                                     "DEMO=" + demo,
                                     "RUN=" + dir.Path(),
                                     "SHOW=" + show,
                                     "RECORDING=" + recording,
                                     "COMMUNITY=" + community,
                                     "AGENT_ARGS=" + agentArgs,
                                     "SNMPD_ADDRESS=" + snmpdAddress,
                                     "unshare",
                                     "--user",
                                     "--map-root-user",
                                     "--net",
                                     "bash",
                                     "-c",
                                     script,
                                     "velmora-test",
                                     VELMORA_CLI_PATH};
    argv.insert(argv.end(), cliArgs.begin(), cliArgs.end());
    TRunResult result;
    result.exitCode = TestSupport::RunCommand(argv, &result.out);
    return result;
}

class EnglishTexts : public ::testing::Environment {
public:
    void SetUp() override { Common::Lang::Language().SetLanguage("English"); }
};

const auto* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

} // namespace

TEST(VelmoraCliTest, UsageScreenWithoutSwitch) {
    for (const auto& params : std::vector<std::vector<std::string>>{
             {}, {"/router:10.0.0.1:2:public", "/resolve"}, {"switch:10.0.0.1:2:public"}}) {
        const TRunResult result = runMain(params);
        EXPECT_EQ(result.exitCode, 0);
        std::string expected = ReadFile(dataPath("usage.txt"));
        const std::string banner = VelmoraCli::Banner() + "\n";
        EXPECT_TRUE(banner.starts_with("VelmoraCli " + Common::Lang::GetProductVersion() + " "));
        if (kRebaseline)
            TestSupport::WriteFile(dataPath("usage.txt"), result.out.substr(banner.size()));
        EXPECT_EQ(result.out, banner + expected);
    }
}

TEST(VelmoraCliTest, BadOptionsEndTheRunWithTheirMessage) {
    const struct {
        std::vector<std::string> params;
        const char* out;
    } cases[] = {
        {{"/switch"}, "Insufficient arguments\n"},
        {{"-SWITCH:"}, "Insufficient arguments\n"},
        {{"-switch", "10.0.0.1:x:public"}, "Incorrect SNMP version number\n"},
        {{"/switch:10.0.0.1:3:admin:authNoPriv:sha3:pw"}, "Incorrect hash name\n"},
        {{"/switch:10.0.0.1:2:public", "/router:10.0.0.2:9:public"},
         "Incorrect SNMP version value\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params[0]);
        const TRunResult result = runMain(c.params);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(VelmoraCliTest, SwitchWithoutHost) {
    const TRunResult result = runMain({"-switch::2:public"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "\nInvalid switch connection string: no host specified.\n");
    TestSupport::TTempDir dir;
    const TRunResult pdf = runMain({"-switch::2:public", "-output:" + dir.File("r.pdf")});
    EXPECT_EQ(pdf.exitCode, 1);
    EXPECT_EQ(pdf.out, "\nInvalid switch connection string: no host specified.\n"
                       "Unknown file type to write: .pdf\n");
    // The report is written even when the switch did not answer.
    const TRunResult csv = runMain({"-switch::2:public", "-output:" + dir.File("r.csv")});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(ReadFile(dir.File("r.csv")), "\"Port ID\",\"Port name\",\"Status\",\"Speed\","
                                           "\"Duplex\",\"MAC address\",\"IP address\","
                                           "\"Hostname\",\"Device type\",\"Vendor\",\"Errors\","
                                           "\"Discards\",\"VLAN\",\"LLDP\",\"CDP\",\"Port alias\","
                                           "\"Admin status\",\"Trunk VLAN\",\"Last change\","
                                           "\"Switch\",\"MAC VLAN\"\r\n\r\n");
}

TEST(VelmoraCliTest, SecretsAreScrubbedFromTheArguments) {
    std::string a0 = "velmoracli", a1 = "-switch:h:3:u:authPriv:sha1:secret1:aes:secret2",
                a2 = "/ROUTER", a3 = "r:2:community", a4 = "-output:r.csv";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data()};
    VelmoraCli::ScrubSecrets(5, argv);
    EXPECT_EQ(std::string(argv[1]), "-switch:" + std::string(a1.size() - 8, '*'));
    EXPECT_EQ(std::string(argv[2]), "/ROUTER");
    EXPECT_EQ(std::string(argv[3]), std::string(13, '*'));
    EXPECT_EQ(std::string(argv[4]), "-output:r.csv");
}

TEST(VelmoraCliPeer, ClosedPortGivesNoResponse) {
    const TRunResult result = runInNamespace({"-switch:127.0.0.1:2:public"}, false);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "\nNo SNMP response from 127.0.0.1. Check connectivity, firewall "
                          "(UDP 161) and credentials.\n");
}

TEST(VelmoraCliPeer, MapsTheDemoSwitchAndRouter) {
    const TRunResult result = runInNamespace(
        {"-switch:198.18.10.2:2:public", "-router:198.18.10.254:2:public", "-neighbr", "-resolve"}, true);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    expectGolden(result.out, "demo-table.txt");
}

TEST(VelmoraCliPeer, WritesTheReportOfItsExtension) {
    const struct {
        const char* file;
        const char* golden;
    } cases[] = {{"r.csv", "demo.csv"}, {"r.JSON", "demo.json"}, {"r.xml", "demo.xml"},
                 {"r.htm", "demo.htm"}, {"r.txt", "demo.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TRunResult result = runInNamespace({"-switch:198.18.10.2:2:public",
                                                  "-router:198.18.10.254:2:public", "-verbose",
                                                  std::string("-output:") + c.file},
                                                 true, {}, c.file);
        EXPECT_EQ(result.exitCode, 0) << result.out;
        const size_t marker = result.out.find("\n--- show\n");
        ASSERT_NE(marker, std::string::npos) << result.out;
        EXPECT_TRUE(result.out.substr(0, marker).ends_with(std::string("\nWritten ") + c.file))
            << result.out;
        expectGolden(result.out.substr(marker + 10), c.golden);
    }
}

TEST(VelmoraCliPeer, ProbesSnmpV3Algorithms) {
    const std::string users = "--v3-user=demo-v3 --v3-auth-key=authpass-sha256 "
                              "--v3-auth-proto=SHA256 --v3-priv-key=privpass-aes "
                              "--v3-priv-proto=AES";
    const TRunResult found = runInNamespace(
        {"-switch:198.18.10.2:3:demo-v3:authPriv:auto:authpass-sha256:auto:privpass-aes",
         "-column:Port ID,MAC address"},
        true, users);
    EXPECT_EQ(found.exitCode, 0) << found.out;
    EXPECT_NE(found.out.find("B8-27-EB-00-00-02"), std::string::npos) << found.out;

    const TRunResult wrongUser = runInNamespace(
        {"-switch:198.18.10.2:3:nobody-here:authPriv:auto:authpass-sha256:auto:privpass-aes"},
        true, users);
    EXPECT_EQ(wrongUser.exitCode, 1);
    EXPECT_EQ(wrongUser.out, "Could not detect the SNMPv3 algorithms on 198.18.10.2. The device "
                             "did not answer, or the user name or a password is wrong.\n");
}

TEST(VelmoraCliPeer, RecordingsMapEveryLearnedEntry) {
    VELMORA_REQUIRE_TESTDATA("snmprec", recordings);
    const std::string python = "/usr/bin/python3";
    for (const char* name :
         {"ios_2960x", "nxos_n3k-3064pq", "arista_eos", "comware", "ciscosb_sg350x-24p"}) {
        SCOPED_TRACE(name);
        const std::string file = recordings + "/" + name + ".snmprec";
        TestSupport::TTempDir dir;
        const TRunResult result = runInNamespace(
            {"-switch:198.18.10.2:2:" + std::string(name), "-output:r.json"}, true, {}, "r.json", file);
        ASSERT_EQ(result.exitCode, 0) << result.out;
        const size_t marker = result.out.find("\n--- show\n");
        ASSERT_NE(marker, std::string::npos);
        TestSupport::WriteFile(dir.File("r.json"), result.out.substr(marker + 10));
        std::string check;
        EXPECT_EQ(TestSupport::RunCommand({python, dataPath("check_fdb.py"), file, dir.File("r.json")},
                                          &check),
                  0)
            << check;
    }
}

TEST(VelmoraCliPeer, SweepsTheGivenRangesWhenTheRouterIsSilent) {
    // No router: the ranges are swept (the bad item is reported and skipped), and the IP
    // address column is shown.
    const TRunResult result = runInNamespace(
        {"-switch:198.18.10.2:2:public", "-scannet:10.0.0.5, 198.18.10.11-198.18.10.17,x-y",
         "-verbose", "-column:Port ID,IP address"},
        true);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The errors follow "Scanning network: " on its line; 198.18.10.13 is not on the LAN.
    EXPECT_NE(result.out.find("\nScanning network: Error parsing '10.0.0.5'\nError parsing 'x-y'\n"
                              "0% 10% "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nScanned 7 addresses, 6 answered, in "), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Port ID IP address"), std::string::npos) << result.out;

    // A router that answers with address pairs suppresses the sweep.
    const TRunResult routed = runInNamespace({"-switch:198.18.10.2:2:public",
                                              "-router:198.18.10.254:2:public",
                                              "-scannet:198.18.10.11-198.18.10.17", "-verbose"},
                                             true);
    EXPECT_EQ(routed.exitCode, 0) << routed.out;
    EXPECT_EQ(routed.out.find("Scanning network"), std::string::npos) << routed.out;
}

TEST(VelmoraCliPeer, ReadsTheAddressTableOfANetSnmpRouter) {
    // snmpd's address table is its side's neighbour table: this program's own address, which
    // is on no switch port. The router answers, so no "No SNMP response" line, and the run's
    // table has the IP address column.
    const TRunResult result = runInNamespace({"-switch:198.18.10.2:2:public",
                                              "-router:198.18.10.253:2:public", "-verbose",
                                              "-column:Port ID,IP address"},
                                             true, {}, {}, {}, "198.18.10.253");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("\n198.18.10.253\n=============\n      Name: demo-netsnmp-router\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("198.18.10.253 -> ipNetToMediaTable\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("No SNMP response"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Port ID IP address"), std::string::npos) << result.out;
}
