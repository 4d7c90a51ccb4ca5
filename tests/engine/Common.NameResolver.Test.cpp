#include "Common.NameResolver.h"

#include "Corvane.Async.h"
#include "Corvane.Dns.Protocol.h"
#include "Corvane.Snmp.Protocol.h"
#include "Corvane.Sys.h"
#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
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

// A responder on the far host for NetBIOS, SNMP and mDNS at several addresses; for the
// addresses in wrongSender it answers from wrongAddress (the same port) instead. It runs
// until the stop file appears.
std::string fakeResponder(const std::vector<std::pair<std::string, int>>& roles,
                          const std::set<std::string>& wrongSender, const std::string& wrongAddress,
                          const std::string& ready, const std::string& stop) {
    std::string fixture = TestSupport::ReadFile(TestSupport::SourceDir() +
                                                "/tests/net/fixtures/nmbd-node-status.bin");
    TCorvaneAsyncEngine engine;
    std::map<uint16_t, TCorvaneAsyncUdp*> fromWrong;
    for (uint16_t port : {137, 161, 5353})
        fromWrong[port] = static_cast<TCorvaneAsyncUdp*>(
            &engine.NewUdp()->Bind(TEndpoint{0, wrongAddress, port, 0}));
    for (const auto& [address, port] : roles) {
        TCorvaneAsyncUdp* handle = engine.NewUdp();
        handle->Bind(TEndpoint{0, address, uint16_t(port), 0});
        TCorvaneAsyncUdp* replyFrom =
            wrongSender.count(address) ? fromWrong[uint16_t(port)] : handle;
        handle->OnReadable = [=, &fixture](TCorvaneAsyncHandle* h) {
            uint8_t buffer[2048];
            TEndpoint from;
            while (size_t n = h->ReceiveFrom(from, buffer, sizeof buffer)) {
                TBytes reply;
                if (port == 137 && n >= 2) {
                    reply.assign(fixture.begin(), fixture.end());
                    reply[0] = buffer[0];
                    reply[1] = buffer[1];
                } else if (port == 161) {
                    TCorvaneSnmpMessage request;
                    if (request.Decode(buffer, n) != sdeNone)
                        continue;
                    TCorvaneSnmpMessage response;
                    response.Version = request.Version;
                    response.Community = request.Community;
                    response.PduType = pduResponse;
                    response.RequestId = request.RequestId;
                    std::string name = "fake-snmp";
                    response.AddVarBind(request.VarBinds.empty() ? "" : request.VarBinds[0].Oid,
                                        kSnmpTagOctetString, TBytes(name.begin(), name.end()));
                    reply = response.Encode();
                } else {
                    TCorvaneDnsMessage query;
                    if (query.Decode(buffer, n) != 0)
                        continue;
                    TCorvaneDnsMessage answer;
                    answer.Id = query.Id;
                    answer.Flags.QR = true;
                    answer.Flags.AA = true;
                    answer.Questions = query.Questions;
                    TCorvaneDnsRecord ptr;
                    ptr.Name = query.Questions.empty() ? "" : query.Questions[0].Name;
                    ptr.Type = Corvane::Dns::Protocol::kDnsTypePTR;
                    ptr.Class = 1;
                    ptr.Ttl = 10;
                    ptr.RData = {9,   'f', 'a', 'k', 'e', '-', 'm', 'd', 'n',
                                 's', 5,   'l', 'o', 'c', 'a', 'l', 0};
                    answer.Answers.push_back(ptr);
                    answer.Encode(reply);
                }
                replyFrom->SendTo(from, reply.data(), reply.size());
            }
        };
    }
    TestSupport::WriteFile(ready, "");
    for (int i = 0; i < 1500 && !std::filesystem::exists(stop); ++i)
        engine.Poll(10);
    return "stopped";
}

} // namespace

// Answers count only from the address that was asked: the same answers from another address
// of the far host are ignored, source by source.
TEST(NameResolverPeer, AnswersFromAnotherAddressAreIgnored) {
    TestSupport::TNetnsLan lan;
    if (!lan.Start(2, 64)) {
        if (geteuid() != 0)
            GTEST_SKIP() << lan.Error;
        FAIL() << lan.Error;
    }
    for (int k = 5; k <= 11; ++k)
        ASSERT_TRUE(
            lan.Ip({"-n", lan.Namespace(2), "addr", "add", lan.Address(k) + "/32", "dev", "eth0"}))
            << lan.Error;
    const struct {
        int host;
        int port;
        bool wrongSender;
        std::string name;
        int rank;
    } rows[] = {
        {5, 137, true, "", 5},   {7, 137, false, "NBHOST2", 2},
        {8, 161, true, "", 5},   {9, 161, false, "fake-snmp", 5},
        {10, 5353, true, "", 5}, {11, 5353, false, "fake-mdns.local", 3},
    };
    std::vector<std::pair<std::string, int>> roles;
    std::set<std::string> wrong;
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        roles.push_back({lan.Address(row.host), row.port});
        if (row.wrongSender)
            wrong.insert(lan.Address(row.host));
        texts.push_back(lan.Address(row.host));
    }
    TestSupport::TTempDir dir;
    // No DNS server on the LAN answers.
    TestSupport::WriteFile(dir.File("resolv.conf"), "nameserver " + lan.Address(40) + "\n");
    std::string fakeResult;
    std::thread fake([&] {
        fakeResult = lan.RunInside(2, [&] {
            return fakeResponder(roles, wrong, lan.Address(6), dir.File("ready"), dir.File("stop"));
        });
    });
    bool ready = TestSupport::WaitUntil([&] { return std::filesystem::exists(dir.File("ready")); });
    std::string output = ready ? resolveInside(lan, texts, dir.File("resolv.conf")) : "";
    TestSupport::WriteFile(dir.File("stop"), "");
    fake.join();
    ASSERT_TRUE(ready) << fakeResult;
    long elapsed = 0;
    std::map<std::string, Resolved> names = parse(output, texts.size(), elapsed);
    for (const auto& row : rows) {
        SCOPED_TRACE(lan.Address(row.host) + " port " + std::to_string(row.port) +
                     (row.wrongSender ? " from another address" : ""));
        EXPECT_EQ(names[lan.Address(row.host)].name, row.name);
        EXPECT_EQ(names[lan.Address(row.host)].rank, row.rank);
    }
}
