#include "Common.NameResolver.h"

#include "Corvane.Sys.h"
#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

// Resolves the addresses inside the near host and returns "address|name|rank|count|total"
// lines, then "elapsed <ms>".
std::string resolveInside(TestSupport::TNetnsLan& lan, const std::vector<std::string>& texts,
                          const std::string& resolvConf) {
    return lan.RunInside(
        1,
        [&] {
            TIPAddrList addresses;
            for (const auto& text : texts)
                addresses.push_back(NetUtil::StrToIPAddr(text));
            std::ostringstream out;
            TNameResolver resolver;
            resolver.Community = "public";
            resolver.OnResolved = [&](const TResolvedName& name, int32_t count, int32_t total) {
                out << NetUtil::IPAddrToStr(name.Address) << "|" << name.Name << "|"
                    << int(name.Rank) << "|" << count << "|" << total << "\n";
            };
            auto start = std::chrono::steady_clock::now();
            resolver.Execute(addresses, nullptr);
            out << "elapsed "
                << std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
            return out.str();
        },
        60000, resolvConf);
}

struct Resolved {
    std::string name;
    int rank = -1;
    int reports = 0;
};

std::map<std::string, Resolved> parse(const std::string& output, size_t total, long& elapsed) {
    std::map<std::string, Resolved> result;
    std::istringstream lines(output);
    std::string line;
    int expectedCount = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("elapsed ", 0) == 0) {
            elapsed = std::stol(line.substr(8));
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '|'))
            fields.push_back(field);
        if (fields.size() == 4) // empty name
            fields.insert(fields.begin() + 1, "");
        if (fields.size() != 5) {
            ADD_FAILURE() << "bad line: " << line;
            continue;
        }
        Resolved& r = result[fields[0]];
        r.name = fields[1];
        r.rank = std::stoi(fields[2]);
        ++r.reports;
        EXPECT_EQ(std::stoi(fields[3]), ++expectedCount);
        EXPECT_EQ(size_t(std::stoul(fields[4])), total);
    }
    return result;
}

} // namespace

// The near host h1 asks about addresses of the far host h2, which runs dnsmasq (PTR names,
// synthesised ones for 198.18.62.0/24), nmbd (NetBIOS name NBFAR at .2) and snmpd (sysName
// at .4); .60 is silent.
TEST(NameResolverPeer, EachSourceGivesItsRank) {
    for (const char* program : {"dnsmasq", "nmbd", "snmpd", "dig", "snmpget"})
        if (TestSupport::FindProgram(program).empty())
            FAIL() << program << " not found (scripts/install-deps installs it)";
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 61)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    const std::string far = lan.Namespace(2);
    for (int k : {3, 4}) {
        const std::string link = "mv" + std::to_string(k);
        ASSERT_TRUE(lan.Ip({"-n", far, "link", "add", link, "link", "eth0", "type", "macvlan",
                            "mode", "bridge"}) &&
                    lan.Ip({"-n", far, "addr", "add", lan.Address(k) + "/32", "dev", link}) &&
                    lan.Ip({"-n", far, "link", "set", link, "up"}))
            << lan.Error;
    }
    ASSERT_TRUE(
        lan.Ip({"-n", lan.Namespace(1), "route", "add", "198.18.62.0/24", "via", lan.Address(2)}))
        << lan.Error;
    TestSupport::TTempDir dir;

    // dnsmasq on .2:53
    TestSupport::WriteFile(dir.File("hosts"), "198.18.61.3 pc3.lab.test\n");
    TestSupport::WriteFile(
        dir.File("dnsmasq.conf"),
        "keep-in-foreground\nlisten-address=" + lan.Address(2) +
            "\nbind-interfaces\nno-resolv\nno-hosts\nno-poll\nno-negcache\nuser=root\npid-file=\n"
            "local=/lab.test/\nlocal=/61.18.198.in-addr.arpa/\n"
            "synth-domain=lab.test,198.18.62.0/24,host-\n");
    TestSupport::TChildProcess dnsmasq(
        lan.ExecArgv(2, {TestSupport::FindProgram("dnsmasq"),
                         "--conf-file=" + dir.File("dnsmasq.conf"), "--port=53",
                         "--addn-hosts=" + dir.File("hosts")}),
        dir.File("dnsmasq.out"));

    // nmbd on h2's eth0
    for (const char* sub : {"lock", "state", "cache", "private", "run", "ncalrpc"})
        std::filesystem::create_directories(dir.File(sub));
    std::string smb = "[global]\n   netbios name = NBFAR\n   workgroup = LABGRP\n"
                      "   interfaces = eth0\n   bind interfaces only = yes\n"
                      "   disable netbios = no\n   local master = no\n   preferred master = no\n"
                      "   domain master = no\n   wins support = no\n   dns proxy = no\n";
    for (const char* sub : {"lock", "state", "cache"})
        smb += std::string("   ") + sub + " directory = " + dir.File(sub) + "\n";
    smb += "   private dir = " + dir.File("private") + "\n   pid directory = " + dir.File("run") +
           "\n   ncalrpc dir = " + dir.File("ncalrpc") + "\n   log file = " + dir.File("nmbd.log") +
           "\n";
    TestSupport::WriteFile(dir.File("smb.conf"), smb);
    TestSupport::TChildProcess nmbd(
        lan.ExecArgv(2, {TestSupport::FindProgram("nmbd"), "-F", "--no-process-group", "-s",
                         dir.File("smb.conf")}),
        dir.File("nmbd.out"));

    // snmpd on .4:161
    std::filesystem::create_directories(dir.File("persist"));
    TestSupport::WriteFile(dir.File("snmpd.conf"),
                           "[snmp] persistentDir " + dir.File("persist") +
                               "\n[snmp] mibs :\nrocommunity public 198.18.61.0/24\n"
                               "sysName snmp-far\n");
    TestSupport::TChildProcess snmpd(
        lan.ExecArgv(2,
                     {TestSupport::FindProgram("snmpd"), "-f", "-C", "-c", dir.File("snmpd.conf"),
                      "-Lf", dir.File("snmpd.log"), "udp:" + lan.Address(4) + ":161"}),
        dir.File("snmpd.out"), {"SNMP_PERSISTENT_DIR=" + dir.File("persist")});

    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        std::string out;
        TestSupport::RunCommand(
            lan.ExecArgv(1, {TestSupport::FindProgram("dig"), "+time=1", "+tries=1", "+short",
                             "@" + lan.Address(2), "-x", "198.18.61.3"}),
            &out);
        return out.find("pc3.lab.test") != std::string::npos;
    })) << TestSupport::ReadFile(dir.File("dnsmasq.out"));
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        return TestSupport::RunCommand(
                   lan.ExecArgv(1, {"/usr/bin/env", "SNMPCONFPATH=" + dir.Path(),
                                    TestSupport::FindProgram("snmpget"), "-v1", "-c", "public",
                                    "-r0", "-t0.3", lan.Address(4), "1.3.6.1.2.1.1.5.0"})) == 0;
    })) << TestSupport::ReadFile(dir.File("snmpd.log"));

    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(2) + "\n");
    std::string hostName;
    ASSERT_EQ(Corvane::Sys::GetHostName(hostName), srOk);

    // nmbd takes a moment to register its names: ask until NetBIOS answers.
    std::vector<std::string> texts = {lan.Address(1), "127.0.0.1",    lan.Address(3),
                                      lan.Address(2), lan.Address(4), lan.Address(60)};
    std::map<std::string, Resolved> names;
    long elapsed = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        names = parse(resolveInside(lan, texts, dir.File("resolv.conf")), texts.size(), elapsed);
        if (names[lan.Address(2)].rank == 2)
            break;
    }
    ASSERT_EQ(names.size(), texts.size());
    for (const auto& [address, r] : names)
        EXPECT_EQ(r.reports, 1) << address;
    const struct {
        std::string address;
        std::string name;
        int rank;
    } expected[] = {
        {lan.Address(1), hostName, 0},       // this computer
        {"127.0.0.1", "", 5},                // loopback goes to the sources, which say nothing
        {lan.Address(3), "pc3.lab.test", 1}, // DNS server
        {lan.Address(2), "NBFAR", 2},        // NetBIOS
        {lan.Address(4), "snmp-far", 5},     // sysName
        {lan.Address(60), "", 5},            // silent
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.address);
        EXPECT_EQ(names[e.address].name, e.name);
        EXPECT_EQ(names[e.address].rank, e.rank);
    }

    // 256 addresses that the DNS server names: each finishes as soon as its PTR arrives.
    std::vector<std::string> many;
    for (int k = 0; k < 256; ++k)
        many.push_back("198.18.62." + std::to_string(k));
    names = parse(resolveInside(lan, many, dir.File("resolv.conf")), many.size(), elapsed);
    ASSERT_EQ(names.size(), 256u);
    for (int k = 0; k < 256; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(names[many[size_t(k)]].name, "host-198-18-62-" + std::to_string(k) + ".lab.test");
        EXPECT_EQ(names[many[size_t(k)]].rank, 1);
    }
    std::cout << "256 addresses resolved in " << elapsed << " ms\n";

    snmpd.Stop();
    nmbd.Stop();
    dnsmasq.Stop();
}

TEST(NameResolverTest, EmptyListReportsNothing) {
    TNameResolver resolver;
    int reports = 0;
    resolver.OnResolved = [&](const TResolvedName&, int32_t, int32_t) { ++reports; };
    resolver.Execute({}, nullptr);
    EXPECT_EQ(reports, 0);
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

    long elapsed = 0;
    std::map<std::string, Resolved> rows =
        parse(resolveInside(lan, asked, dir.File("resolv.conf")), asked.size(), elapsed);
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].proto) + " " + cases[i].mode);
        EXPECT_EQ(rows[asked[i]].name, cases[i].name);
        EXPECT_EQ(rows[asked[i]].rank, cases[i].rank);
    }
    responder.Stop();
    EXPECT_EQ(TestSupport::ReadFile(dir.File("responder.out")), "");
}

// Nothing answers on this LAN, so no address can finish before a second has passed; a cancel
// at 200 ms must end the run with nothing reported.
TEST(NameResolverPeer, CancelEndsTheRunWithoutReports) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(1, 65)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(99) + "\n");
    std::string output = lan.RunInside(
        1,
        [&] {
            TIPAddrList addresses;
            for (int k = 10; k < 74; ++k)
                addresses.push_back(NetUtil::StrToIPAddr(lan.Address(k)));
            std::atomic<bool> cancel{false};
            int reports = 0;
            TNameResolver resolver;
            resolver.OnResolved = [&](const TResolvedName&, int32_t, int32_t) { ++reports; };
            std::thread stopper([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                cancel = true;
            });
            resolver.Execute(addresses, &cancel);
            stopper.join();
            return "reports " + std::to_string(reports);
        },
        30000, dir.File("resolv.conf"));
    EXPECT_EQ(output, "reports 0");
}
