#include "Common.Lang.h"
#include "Console.Reporting.h"
#include "TestSupport.h"
#include "VelmoraCli.h"
#include "XmlJson.Common.h"
#include "XmlJson.Xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <sys/resource.h>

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
                          const std::string& snmpdAddress = {},
                          const std::vector<std::string>& environment = {}) {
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
                                     "SNMPD_ADDRESS=" + snmpdAddress};
    argv.insert(argv.end(), environment.begin(), environment.end());
    for (const char* arg : {"unshare", "--user", "--map-root-user", "--net", "bash", "-c"})
        argv.push_back(arg);
    argv.insert(argv.end(), {script, "velmora-test", VELMORA_CLI_PATH});
    argv.insert(argv.end(), cliArgs.begin(), cliArgs.end());
    TRunResult result;
    result.exitCode = TestSupport::RunCommand(argv, &result.out);
    return result;
}

// Runs VelmoraCli in a private user and network namespace beside the hostile agent, which
// listens on 127.0.0.1:161 there; the program's standard output goes to out.txt in dir, its
// files land in dir. With interrupt, the program gets SIGINT once the agent has been asked for
// its endless table, and its command line is kept in cmdline.txt first.
int runBesideHostileAgent(const TestSupport::TTempDir& dir, const std::vector<std::string>& cliArgs,
                          bool interrupt = false, const std::vector<std::string>& environment = {}) {
    const std::string script = R"(
set -u
ip link set lo up
"$AGENT" 127.0.0.1 161 "$RUN" >"$RUN/agent.log" 2>&1 &
agent=$!
trap 'kill $agent 2>/dev/null; wait $agent 2>/dev/null' EXIT
for _ in $(seq 250); do [ -e "$RUN/ready" ] && break; sleep 0.02; done
cd "$RUN"
set -m # a process group of its own, so that SIGINT reaches the background job
"$@" >out.txt &
cli=$!
if [ -n "$INTERRUPT" ]; then
    for _ in $(seq 500); do [ -e "$RUN/endless" ] && break; sleep 0.02; done
    sleep 0.3
    tr '\0' '\n' </proc/$cli/cmdline >cmdline.txt
    kill -INT $cli
fi
wait $cli
exit $?
)";
    std::vector<std::string> argv = {"env", "AGENT=" VELMORA_HOSTILE_AGENT_PATH, "RUN=" + dir.Path(),
                                     std::string("INTERRUPT=") + (interrupt ? "1" : "")};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), {"unshare", "--user", "--map-root-user", "--net", "bash", "-c", script,
                             "velmora-test", VELMORA_CLI_PATH});
    argv.insert(argv.end(), cliArgs.begin(), cliArgs.end());
    std::string log;
    return TestSupport::RunCommand(argv, &log);
}

// Lines a terminal shows as they are: UTF-8 without C0 controls (but LF), DEL or C1 controls.
void expectPlainTerminalText(const std::string& text) {
    EXPECT_NO_THROW(XmlJson::Common::Utf8ToUnicode(text, false));
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << "byte " << int(c) << " at " << i;
        if (c == 0xC2 && i + 1 < text.size()) {
            EXPECT_FALSE(uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9F) << i;
        }
    }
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

// The console table as cells: the column extents come from the rule line under the headings.
struct TConsoleTable {
    std::vector<std::string> Headings;
    std::vector<std::vector<std::string>> Rows;
};

std::string trimmedCell(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TConsoleTable parseConsoleTable(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    TConsoleTable table;
    if (lines.size() < 3)
        return table;
    std::vector<std::pair<size_t, size_t>> extents;
    for (size_t at = lines[2].find('='); at != std::string::npos; at = lines[2].find('=', at)) {
        const size_t end = std::min(lines[2].find(' ', at), lines[2].size());
        extents.emplace_back(at, end - at);
        at = end;
    }
    // Cells are padded by terminal columns, not bytes.
    const auto cells = [&](const std::string& line) {
        std::vector<size_t> byteAt; // byte offset of each terminal column
        for (size_t i = 0; i < line.size();) {
            const size_t bytes = XmlJson::Common::ReadTextUnit(line, i).Bytes;
            byteAt.insert(byteAt.end(), VelmoraCli::DisplayWidth(line.substr(i, bytes)), i);
            i += bytes;
        }
        byteAt.push_back(line.size());
        std::vector<std::string> row;
        for (const auto& [at, size] : extents) {
            if (at + 1 >= byteAt.size()) {
                row.emplace_back();
                continue;
            }
            const size_t from = byteAt[at], to = byteAt[std::min(at + size, byteAt.size() - 1)];
            row.push_back(trimmedCell(line.substr(from, to - from)));
        }
        return row;
    };
    table.Headings = cells(lines[1]);
    for (size_t i = 3; i < lines.size(); ++i)
        table.Rows.push_back(cells(lines[i]));
    return table;
}

// A duration cell ("14d 6h 55m 57s") with the language's unit formats.
std::string translatedDuration(const TLanguage& language, const std::string& english) {
    std::string result;
    std::istringstream parts(english);
    for (std::string part; parts >> part;) {
        const std::string format = language.Translate(std::string("%d") + part.back());
        result += General::Lang::Format(format, {int64_t(std::stoll(part))}) + " ";
    }
    return result.empty() ? result : result.substr(0, result.size() - 1);
}

// The cells come in the language of the environment, the same texts the table holds; the
// headings stay the column names the column option takes, and the XML report, which the
// program reads back, is the same in every language.
TEST(VelmoraCliPeer, CellTextsFollowTheLanguageOfTheEnvironment) {
    const std::vector<std::string> args = {"-switch:198.18.10.2:2:public",
                                           "-router:198.18.10.254:2:public", "-output:r.xml"};
    const auto run = [&](const std::string& variable) {
        const TRunResult result =
            runInNamespace(args, true, {}, "r.xml", {}, {},
                           {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8", variable});
        EXPECT_EQ(result.exitCode, 0) << result.out;
        const size_t marker = result.out.find("\n--- show\n");
        EXPECT_NE(marker, std::string::npos) << result.out;
        if (marker != std::string::npos)
            expectGolden(result.out.substr(marker + 10), "demo.xml");
        return parseConsoleTable(result.out.substr(0, marker));
    };
    const TConsoleTable english = run("LANG=C.UTF-8");
    ASSERT_GT(english.Rows.size(), 5u);
    const struct {
        const char* Variable;
        const char* Language;
    } cases[] = {{"LC_MESSAGES=de_DE.UTF-8", "German"}, {"LANGUAGE=ru_RU:de_DE", "Russian"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Variable);
        std::unique_ptr<TLanguage> language = TLanguage::Create();
        language->SetLanguage(c.Language);
        ASSERT_NE(language->Translate("Up"), "Up") << "no translation to show";
        const TConsoleTable shown = run(c.Variable);
        EXPECT_EQ(shown.Headings, english.Headings);
        ASSERT_EQ(shown.Rows.size(), english.Rows.size());
        for (size_t row = 0; row < english.Rows.size(); ++row) {
            for (size_t column = 0; column < english.Headings.size(); ++column) {
                const std::string& heading = english.Headings[column];
                const std::string& cell = english.Rows[row][column];
                std::string expected = cell;
                if (!cell.empty() && (heading == "Status" || heading == "Admin status" ||
                                      heading == "Duplex"))
                    expected = language->Translate(cell);
                else if (heading == "Last change")
                    expected = translatedDuration(*language, cell);
                EXPECT_EQ(shown.Rows[row][column], expected) << heading << " of row " << row;
            }
        }
    }
}

TEST(VelmoraCliPeer, ProbesSnmpV3Algorithms) {
    const std::string users = "--v3-user=demo-v3 --v3-auth-key=authpass-sha256 "
                              "--v3-auth-proto=SHA256 --v3-priv-key=privpass-aes "
                              "--v3-priv-proto=AES";
    // Both passwords from the environment.
    const TRunResult found = runInNamespace(
        {"-switch:198.18.10.2:3:demo-v3:authPriv:auto:env:VELMORA_AUTH:auto:env:VELMORA_PRIV",
         "-column:Port ID,MAC address"},
        true, users, {}, {}, {}, {"VELMORA_AUTH=authpass-sha256", "VELMORA_PRIV=privpass-aes"});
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

// The agent's VLAN membership table never ends: the walk stops at its memory ceiling and the
// run ends by itself with what it read, as for a switch that stopped responding (the switch
// answered, so the exit code stays 0); nothing the agent sent reaches the terminal raw.
TEST(VelmoraCliPeer, HostileAgentRunEndsWithSafeOutput) {
    TestSupport::TTempDir dir;
    EXPECT_EQ(runBesideHostileAgent(dir, {"-switch:127.0.0.1:2:hostile",
                                          "-router:127.0.0.1:2:router", "-neighbr", "-verbose",
                                          "-output:r.xml"}),
              0);
    const std::string out = ReadFile(dir.File("out.txt"));
    EXPECT_NE(out.find("127.0.0.1 -> Stopped responding\n"), std::string::npos)
        << out.substr(0, 2000);
    EXPECT_NE(out.find("\n\n127.0.0.1 stopped responding during the scan; the results are "
                       "incomplete.\n"),
              std::string::npos)
        << out.substr(0, 2000);
    EXPECT_EQ(out.find("MiB"), std::string::npos);
    // The router row with a ten-byte address is skipped; the good rows give addresses.
    EXPECT_NE(out.find("02-00-00-00-00-01"), std::string::npos);
    EXPECT_NE(out.find("10.0.0.2"), std::string::npos);
    expectPlainTerminalText(out);
#ifndef __SANITIZE_ADDRESS__
    // The ceiling counts the rows' own memory: the program's peak stays well below 400 MB.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "kB";
#endif

    const std::string xmllint = TestSupport::FindProgram("xmllint");
    ASSERT_FALSE(xmllint.empty()) << "xmllint missing (libxml2-utils)";
    EXPECT_EQ(TestSupport::RunCommand({xmllint, "--noout", "--nonet", dir.File("r.xml")}), 0);
    TXmlDocument report;
    report.LoadFromFile(dir.File("r.xml"));
    EXPECT_EQ(report.GetDocumentElement()->Name, "Velmora");
}

// Texts with escapes, formulas, broken UTF-8 and 3,000-byte names: the reports still read in
// standard tools, and no CSV cell runs as a formula.
TEST(VelmoraCliPeer, HostileTextsGiveReportsThatStandardToolsRead) {
    TestSupport::TTempDir dir;
    for (const char* file : {"r.csv", "r.json"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(runBesideHostileAgent(dir, {"-switch:127.0.0.1:2:texts",
                                              "-router:127.0.0.1:2:router", "-neighbr",
                                              std::string("-output:") + file}),
                  0);
        expectPlainTerminalText(ReadFile(dir.File("out.txt")));
    }
    const std::string check = R"(
import csv, json, re, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))[1:-1]
assert len(rows) == 5, rows
assert len({len(r) for r in rows}) == 1, [len(r) for r in rows]
for cell in (c for r in rows for c in r):
    assert not re.match(r'[=+\-@\t\r]', cell) or re.fullmatch(r'-?[0-9.]+', cell), cell
assert any(c.startswith("'=cmd") for r in rows for c in r)
ports = json.load(open(sys.argv[2], encoding='utf-8'))
assert len(json.dumps(ports)) > 6000
)";
    std::string out;
    EXPECT_EQ(TestSupport::RunCommand(
                  {"/usr/bin/python3", "-c", check, dir.File("r.csv"), dir.File("r.json")}, &out),
              0)
        << out;
}

// Ctrl+C during a long walk: the run stops, writes what it read, says so and exits with 130;
// the community came from the environment and never showed on the command line.
TEST(VelmoraCliPeer, InterruptWritesWhatWasRead) {
    TestSupport::TTempDir dir;
    EXPECT_EQ(runBesideHostileAgent(dir,
                                    {"-switch:127.0.0.1:2:env:VELMORA_SWITCH_COMMUNITY",
                                     "-router:127.0.0.1:2:router", "-output:r.csv"},
                                    true, {"VELMORA_SWITCH_COMMUNITY=slow"}),
              130);
    const std::string out = ReadFile(dir.File("out.txt"));
    EXPECT_TRUE(out.ends_with("\n\nThe scan was interrupted; the results are incomplete.\n"))
        << out.substr(0, 2000);
    const std::string csv = ReadFile(dir.File("r.csv"));
    for (const char* mac : {"02-00-00-00-00-01", "02-00-00-00-00-04"})
        EXPECT_NE(csv.find(mac), std::string::npos) << mac;
    EXPECT_NE(csv.find("10.0.0.1"), std::string::npos);
    const std::string cmdline = ReadFile(dir.File("cmdline.txt"));
    EXPECT_NE(cmdline.find("-output:r.csv"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("slow"), std::string::npos) << cmdline;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"agent.log", "cmdline.txt", "endless", "out.txt",
                                            "r.csv", "ready"}));
}
