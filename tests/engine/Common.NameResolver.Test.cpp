#include "Common.NameResolver.h"

#include "Corvane.Sys.h"
#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

struct ResolvedRow {
    std::string Name;
    int Rank = -1;
    int Reports = 0;
};

// Runs the resolver over the addresses; one line per result: address, rank, name ("-" when
// empty), count, total.
std::string resolveLines(const std::vector<std::string>& addresses) {
    TIPAddrList list;
    for (const std::string& address : addresses)
        list.push_back(NetUtil::StrToIPAddr(address));
    std::ostringstream out;
    TNameResolver resolver;
    resolver.OnResolved = [&](const TResolvedName& result, int32_t count, int32_t total) {
        out << NetUtil::IPAddrToStr(result.Address) << " " << int(result.Rank) << " "
            << (result.Name.empty() ? "-" : result.Name) << " " << count << " " << total << "\n";
    };
    resolver.Execute(list, nullptr);
    return out.str();
}

// Reads resolveLines output; checks that the counts run 1..total.
std::map<std::string, ResolvedRow> parseLines(const std::string& output, size_t total) {
    std::map<std::string, ResolvedRow> rows;
    std::istringstream in(output);
    std::string address, name;
    int rank = 0, count = 0, reportedTotal = 0, expected = 0;
    while (in >> address >> rank >> name >> count >> reportedTotal) {
        ResolvedRow& row = rows[address];
        row.Name = name == "-" ? "" : name;
        row.Rank = rank;
        ++row.Reports;
        EXPECT_EQ(count, ++expected);
        EXPECT_EQ(size_t(reportedTotal), total);
    }
    EXPECT_EQ(size_t(expected), total) << output;
    return rows;
}

std::string hostName() {
    std::string name;
    if (Corvane::Sys::GetHostName(name) != srOk)
        return {};
    return name;
}

const char* const kSmbConf = R"([global]
   netbios name = NBHOST3
   workgroup = LABGRP
   interfaces = @IFACE@
   bind interfaces only = yes
   disable netbios = no
   local master = no
   preferred master = no
   domain master = no
   wins support = no
   dns proxy = no
   lock directory = @DIR@/lock
   state directory = @DIR@/state
   cache directory = @DIR@/cache
   private dir = @DIR@/private
   pid directory = @DIR@/run
   ncalrpc dir = @DIR@/ncalrpc
   log file = @DIR@/log.%m
   logging = file
)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(NameResolverTest, EmptyListReportsNothing) {
    TNameResolver resolver;
    int reports = 0;
    resolver.OnResolved = [&](const TResolvedName&, int32_t, int32_t) { ++reports; };
    resolver.Execute({}, nullptr);
    EXPECT_EQ(reports, 0);
}

// h1 asks; h2 runs dnsmasq (the DNS server of h1's resolv.conf) and snmpd, h3 nmbd, h4 snmpd.
// 10.77.0.0/24 lies behind h2 and has only synthesised PTR records.
class NameResolverPeer : public ::testing::Test {
protected:
    static constexpr int kSubnet = 62;

    static std::string snmpdConf(const std::string& dir, const std::string& sysName) {
        return "[snmp] persistentDir " + dir + "/persist\n[snmp] mibs :\n" +
               "rocommunity public 198.18.62.0/24\nsysName " + sysName + "\n";
    }

    void startSnmpd(int host, const std::string& sysName) {
        const std::string dir = this->dir.File("snmpd" + std::to_string(host));
        std::filesystem::create_directories(dir + "/persist");
        TestSupport::WriteFile(dir + "/snmpd.conf", snmpdConf(dir, sysName));
        peers.emplace_back(
            lan.ExecArgv(host, {"/usr/sbin/snmpd", "-f", "-C", "-c", dir + "/snmpd.conf", "-Lf",
                                dir + "/log.txt", "udp:" + lan.Address(host) + ":161"}),
            dir + "/out.txt", std::vector<std::string>{"SNMP_PERSISTENT_DIR=" + dir + "/persist"});
    }

    void SetUp() override {
        if (!lan.Start(4, kSubnet)) {
            if (geteuid() != 0)
                GTEST_SKIP() << lan.Error;
            FAIL() << lan.Error;
        }
        ASSERT_TRUE(
            lan.Ip({"-n", lan.Namespace(1), "route", "add", "10.77.0.0/24", "via", lan.Address(2)}))
            << lan.Error;
        TestSupport::WriteFile(dir.File("hosts"), lan.Address(2) + " dns-h2.lab.test\n");
        peers.emplace_back(
            lan.ExecArgv(
                2, {TestSupport::FindProgram("dnsmasq"), "--keep-in-foreground", "--no-resolv",
                    "--no-hosts", "--no-poll", "--user=root", "--pid-file=", "--bind-interfaces",
                    "--listen-address=" + lan.Address(2), "--port=53",
                    "--addn-hosts=" + dir.File("hosts"), "--local=/62.18.198.in-addr.arpa/",
                    "--synth-domain=synth.test,10.77.0.0/24,host-"}),
            dir.File("dnsmasq.out"));
        startSnmpd(2, "snmp-h2");
        startSnmpd(4, "snmp-h4");
        const std::string nmbd = dir.File("nmbd");
        for (const char* sub : {"lock", "state", "cache", "private", "run", "ncalrpc"})
            std::filesystem::create_directories(nmbd + "/" + sub);
        TestSupport::WriteFile(nmbd + "/smb.conf", replaced(replaced(kSmbConf, "@DIR@", nmbd),
                                                            "@IFACE@", lan.Address(3) + "/24"));
        peers.emplace_back(lan.ExecArgv(3, {TestSupport::FindProgram("nmbd"), "-F",
                                            "--no-process-group", "-s", nmbd + "/smb.conf"}),
                           nmbd + "/out.txt");
        TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(2) + "\n");
    }

    void TearDown() override {
        for (auto& peer : peers)
            peer.Stop();
    }

    // Resolves inside h1 with h1's resolv.conf naming dnsmasq.
    std::string resolveInside(const std::vector<std::string>& addresses) {
        return lan.RunInside(
            1, [&] { return resolveLines(addresses); }, 30000, dir.File("resolv.conf"));
    }

    TestSupport::TNetnsLan lan;
    TestSupport::TTempDir dir;
    std::vector<TestSupport::TChildProcess> peers;
};

TEST_F(NameResolverPeer, BestRankedSourceNamesEachAddress) {
    // Ready when nmbd and snmpd answer (dnsmasq starts at once).
    const std::vector<std::string> readiness = {lan.Address(3), lan.Address(4)};
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] {
            std::string output = resolveInside(readiness);
            return output.find("NBHOST3") != std::string::npos &&
                   output.find("snmp-h4") != std::string::npos;
        },
        std::chrono::milliseconds(15000), std::chrono::milliseconds(100)))
        << TestSupport::ReadFile(dir.File("nmbd/out.txt"));

    std::vector<std::string> addresses = {lan.Address(1), lan.Address(2),  lan.Address(3),
                                          lan.Address(4), lan.Address(50), "127.0.0.1"};
    for (int k = 0; k < 256; ++k)
        addresses.push_back("10.77.0." + std::to_string(k));
    std::map<std::string, ResolvedRow> rows =
        parseLines(resolveInside(addresses), addresses.size());
    ASSERT_EQ(rows.size(), addresses.size());
    for (const auto& [address, row] : rows)
        EXPECT_EQ(row.Reports, 1) << address;

    const struct {
        std::string address;
        std::string name;
        int rank;
    } cases[] = {
        {lan.Address(1), hostName(), 0},        // this computer
        {lan.Address(2), "dns-h2.lab.test", 1}, // DNS beats its snmpd
        {lan.Address(3), "NBHOST3", 2},
        {lan.Address(4), "snmp-h4", 5},
        {lan.Address(50), "", 5}, // nobody there
        {"127.0.0.1", "", 5},     // asked through the sources, not named as this computer
        {"10.77.0.0", "host-10-77-0-0.synth.test", 1},
        {"10.77.0.255", "host-10-77-0-255.synth.test", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(rows[c.address].Name, c.name);
        EXPECT_EQ(rows[c.address].Rank, c.rank);
    }
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(rows["10.77.0." + std::to_string(k)].Rank, 1) << k;
}

namespace {

// Answers one source per asked address, as the row says: "right" from the asked address (the
// DNS server for DNS) with the query's ID, "wrongsource" the same from another address,
// "wrongid" from the right address with another ID. Everything else stays silent.
const char* const kFakeResponder = R"(
import select, socket, sys
server, wrong = sys.argv[2], sys.argv[3]
rows = {}
for item in sys.argv[4:]:
    address, proto, mode = item.split(",")
    rows[address] = (proto, mode)

def udp(address, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((address, port))
    return s

listen = {}
for address in rows:
    for port in (137, 161, 5353, 5355):
        listen[udp(address, port)] = (address, port)
listen[udp(server, 53)] = (server, 53)
group = udp("224.0.0.252", 5355)
group.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton("224.0.0.252") + socket.inet_aton(server))
listen[group] = ("224.0.0.252", 5355)
senders = {port: udp(wrong, port) for port in (53, 137, 161, 5353, 5355)}
by_address = {addr_port: s for s, addr_port in listen.items()}

def tlv(tag, body):
    return bytes([tag, len(body)]) + body

def read_tlv(data, at):
    tag, length = data[at], data[at + 1]
    at += 2
    if length & 0x80:
        n = length & 0x7F
        length = int.from_bytes(data[at:at + n], "big")
        at += n
    return tag, data[at:at + length], at + length

def dns_name(text):
    out = b""
    for label in text.split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\0"

def dns_reply(q, flags, name, id_change):
    at = 12
    labels = []
    while q[at]:
        labels.append(q[at + 1:at + 1 + q[at]].decode())
        at += 1 + q[at]
    question = q[12:at + 5]
    asked = ".".join(reversed(labels[:4]))
    rid = (int.from_bytes(q[0:2], "big") ^ id_change).to_bytes(2, "big")
    rdata = dns_name(name)
    answer = b"\xc0\x0c\x00\x0c\x00\x01\x00\x00\x00\x3c" + len(rdata).to_bytes(2, "big") + rdata
    return asked, rid + flags + b"\x00\x01\x00\x01\x00\x00\x00\x00" + question + answer

def netbios_reply(q, id_change):
    rid = (int.from_bytes(q[0:2], "big") ^ id_change).to_bytes(2, "big")
    rdata = bytes([1]) + b"RIGHT-NB".ljust(15) + b"\x00\x04\x00" + bytes(6)
    return rid + b"\x84\x00\x00\x00\x00\x01\x00\x00\x00\x00" + q[12:46] + \
        b"\x00\x21\x00\x01\x00\x00\x00\x00" + len(rdata).to_bytes(2, "big") + rdata

def snmp_reply(q, id_change):
    _, message, _ = read_tlv(q, 0)
    _, version, at = read_tlv(message, 0)
    _, community, at = read_tlv(message, at)
    _, pdu, _ = read_tlv(message, at)
    _, request_id, _ = read_tlv(pdu, 0)
    request_id = request_id[:-1] + bytes([request_id[-1] ^ id_change])
    varbind = tlv(0x30, tlv(0x06, bytes([0x2b, 6, 1, 2, 1, 1, 5, 0])) + tlv(0x04, b"right-snmp"))
    body = tlv(0x02, request_id) + tlv(0x02, b"\0") + tlv(0x02, b"\0") + tlv(0x30, varbind)
    return tlv(0x30, tlv(0x02, version) + tlv(0x04, community) + tlv(0xa2, body))

open(sys.argv[1], "w").close()
while True:
    ready, _, _ = select.select(list(listen), [], [])
    for s in ready:
        q, source = s.recvfrom(4096)
        local, port = listen[s]
        try:
            if port == 53:
                asked, reply = dns_reply(q, b"\x85\x80", "right-dns.lab.test", 0)
            elif port == 5355:
                asked, reply = dns_reply(q, b"\x80\x00", "right-llmnr", 0)
            elif port == 5353:
                asked, reply = dns_reply(q, b"\x84\x00", "right-mdns.local", 0)
            else:
                asked, reply = local, None
        except (IndexError, UnicodeDecodeError):
            continue
        proto, mode = rows.get(asked, ("", ""))
        if proto != {53: "dns", 137: "netbios", 161: "snmp", 5353: "mdns", 5355: "llmnr"}[port]:
            continue
        change = 0x0101 if mode == "wrongid" else 0
        if port == 137:
            reply = netbios_reply(q, change)
        elif port == 161:
            reply = snmp_reply(q, change & 0xFF)
        elif change:
            reply = bytes([reply[0] ^ 1, reply[1] ^ 1]) + reply[2:]
        if mode == "wrongsource":
            sender = senders[port]
        elif port == 5355:
            sender = by_address[(asked, 5355)]
        else:
            sender = s
        sender.sendto(reply, source)
)";

} // namespace

// The fake responder on h2 answers h1's queries about one address per row.
TEST(NameResolverSafetyPeer, AnswersCountOnlyFromTheAskedAddressWithItsId) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 63)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    const struct {
        const char* proto;
        const char* mode;
        const char* name; // expected
        int rank;
    } cases[] = {
        {"netbios", "right", "RIGHT-NB", 2},  {"netbios", "wrongsource", "", 5},
        {"netbios", "wrongid", "", 5},        {"mdns", "right", "right-mdns.local", 3},
        {"mdns", "wrongsource", "", 5},       {"mdns", "wrongid", "", 5},
        {"llmnr", "right", "right-llmnr", 4}, {"llmnr", "wrongsource", "", 5},
        {"llmnr", "wrongid", "", 5},          {"dns", "right", "right-dns.lab.test", 1},
        {"dns", "wrongsource", "", 5},        {"dns", "wrongid", "", 5},
        {"snmp", "right", "right-snmp", 5},   {"snmp", "wrongsource", "", 5},
        {"snmp", "wrongid", "", 5},
    };
    const std::string server = lan.Address(2);
    const std::string wrong = "198.18.63.9";
    ASSERT_TRUE(lan.Ip({"-n", lan.Namespace(2), "addr", "add", wrong + "/24", "dev", "eth0"}))
        << lan.Error;
    std::vector<std::string> asked;
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("responder.py"), kFakeResponder);
    std::vector<std::string> argv = {"/usr/bin/python3", dir.File("responder.py"),
                                     dir.File("ready"), server, wrong};
    int host = 10;
    for (const auto& c : cases) {
        const std::string address = "198.18.63." + std::to_string(host++);
        ASSERT_TRUE(lan.Ip({"-n", lan.Namespace(2), "addr", "add", address + "/24", "dev", "eth0"}))
            << lan.Error;
        asked.push_back(address);
        argv.push_back(address + "," + c.proto + "," + c.mode);
    }
    TestSupport::TChildProcess responder(lan.ExecArgv(2, argv), dir.File("responder.out"));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(dir.File("ready")); }))
        << TestSupport::ReadFile(dir.File("responder.out"));
    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + server + "\n");

    std::string output = lan.RunInside(
        1, [&] { return resolveLines(asked); }, 30000, dir.File("resolv.conf"));
    std::map<std::string, ResolvedRow> rows = parseLines(output, asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].proto) + " " + cases[i].mode);
        EXPECT_EQ(rows[asked[i]].Name, cases[i].name);
        EXPECT_EQ(rows[asked[i]].Rank, cases[i].rank);
    }
    responder.Stop();
    EXPECT_EQ(TestSupport::ReadFile(dir.File("responder.out")), "");
}
