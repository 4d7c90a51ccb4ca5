#include "Common.NetScan.h"

#include "NetnsLan.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A NetBIOS node status responder for the far host, logging the last octet of every address
// asked. It answers 10.99.0.5 with unit ID 02:42:aa:bb:cc:dd and 10.99.0.6 with a zero unit
// ID; 10.99.0.7 gets that unit ID from .5's address, 10.99.0.8 with another transaction ID.
const char* const kResponder = R"(
import socket, select, sys
log = open(sys.argv[1], "a", buffering=1)
socks = {}
for last in (5, 6, 7, 8):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("10.99.0.%d" % last, 137))
    socks[s] = last
open(sys.argv[2], "w").close()
while True:
    ready, _, _ = select.select(list(socks), [], [])
    for s in ready:
        q, src = s.recvfrom(2048)
        log.write("%d\n" % socks[s])
        last = socks[s]
        if len(q) < 50:
            continue
        unit = bytes(6) if last == 6 else bytes([2, 0x42, 0xaa, 0xbb, 0xcc, 0xdd])
        tid = bytes([q[0] ^ 1, q[1]]) if last == 8 else q[0:2]
        name = b"FARHOST".ljust(15) + b"\x00"
        rdata = bytes([1]) + name + b"\x04\x00" + unit
        r = tid + b"\x84\x00\x00\x00\x00\x01\x00\x00\x00\x00" + q[12:46]
        r += b"\x00\x21\x00\x01\x00\x00\x00\x00" + len(rdata).to_bytes(2, "big") + rdata
        sender = [k for k, v in socks.items() if v == 5][0] if last == 7 else s
        sender.sendto(r, src)
)";

std::string macOf(int subnet, int host) {
    char text[32];
    std::snprintf(text, sizeof text, "02-42-C6-12-%02X-%02X", subnet, host);
    return text;
}

// The near host h1 (198.18.61.1) and the far host h2 (198.18.61.2) with 49 more live addresses
// on macvlan interfaces, each with a MAC of its own; beyond h2 (as gateway) 10.99.0.5 and .6.
class NeighbourSweepPeer : public ::testing::Test {
protected:
    static constexpr int kSubnet = 61;
    static constexpr int kLastLive = 51;

    void SetUp() override {
        if (!lan.Start(2, kSubnet)) {
            if (geteuid() != 0)
                GTEST_SKIP() << lan.Error;
            FAIL() << lan.Error;
        }
        const std::string far = lan.Namespace(2);
        ASSERT_TRUE(
            lan.Ip({"netns", "exec", far, "sysctl", "-q", "-w", "net.ipv4.conf.all.arp_ignore=1"}))
            << lan.Error;
        for (int k = 3; k <= kLastLive; ++k) {
            const std::string link = "mv" + std::to_string(k);
            ASSERT_TRUE(lan.Ip({"-n", far, "link", "add", link, "link", "eth0", "type", "macvlan",
                                "mode", "bridge"}) &&
                        lan.Ip({"-n", far, "link", "set", link, "address",
                                NetUtil::MACToStrSep(NetUtil::StrToMAC(macOf(kSubnet, k)), ':')}) &&
                        lan.Ip({"-n", far, "addr", "add", lan.Address(k) + "/32", "dev", link}) &&
                        lan.Ip({"-n", far, "link", "set", link, "up"}))
                << lan.Error;
        }
        for (int k = 5; k <= 8; ++k)
            ASSERT_TRUE(lan.Ip(
                {"-n", far, "addr", "add", "10.99.0." + std::to_string(k) + "/32", "dev", "lo"}))
                << lan.Error;
        ASSERT_TRUE(
            lan.Ip({"-n", lan.Namespace(1), "route", "add", "10.99.0.0/24", "via", lan.Address(2)}))
            << lan.Error;
        TestSupport::WriteFile(dir.File("responder.py"), kResponder);
        responder = TestSupport::TChildProcess(
            lan.ExecArgv(2, {"/usr/bin/python3", dir.File("responder.py"), dir.File("queries.log"),
                             dir.File("ready")}),
            dir.File("responder.out"));
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            return std::filesystem::exists(dir.File("ready"));
        })) << TestSupport::ReadFile(dir.File("responder.out"));
    }
    void TearDown() override { responder.Stop(); }

    TestSupport::TNetnsLan lan;
    TestSupport::TTempDir dir;
    TestSupport::TChildProcess responder;
};

} // namespace

TEST_F(NeighbourSweepPeer, EveryAddressIsReportedOnceWithItsMac) {
    TIPAddrList addresses;
    for (int k = 1; k <= 60; ++k)
        addresses.push_back(NetUtil::StrToIPAddr(lan.Address(k)));
    for (int k = 5; k <= 8; ++k)
        addresses.push_back(NetUtil::StrToIPAddr("10.99.0." + std::to_string(k)));
    const std::string ownAddress = lan.Address(1);

    std::string output = lan.RunInside(1, [&] {
        // A node status query to our own address would arrive here.
        int own = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(137);
        local.sin_addr.s_addr = NetUtil::StrToIPv4(ownAddress);
        bind(own, reinterpret_cast<sockaddr*>(&local), sizeof local);

        std::ostringstream out;
        TNeighbourSweep sweep;
        sweep.Passes = 2;
        sweep.OnProgress = [&](const TIPAddr& ip, const THWAddr& mac, int32_t done, int32_t total) {
            out << NetUtil::IPAddrToStr(ip) << " " << NetUtil::MACToStrSep(mac, '-') << " " << done
                << " " << total << "\n";
        };
        sweep.Execute(addresses, nullptr);
        char buffer[64];
        out << "own-queries " << (recv(own, buffer, sizeof buffer, 0) > 0 ? 1 : 0) << "\n";
        close(own);
        return out.str();
    });

    std::map<std::string, std::string> macs;
    std::map<std::string, int> reports;
    int expectedDone = 0;
    std::istringstream lines(output);
    std::string ip, mac, ownQueries;
    int done = 0, total = 0;
    while (lines >> ip >> mac) {
        if (ip == "own-queries") {
            ownQueries = mac;
            break;
        }
        lines >> done >> total;
        ++reports[ip];
        macs[ip] = mac;
        EXPECT_EQ(done, ++expectedDone);
        EXPECT_EQ(total, 64);
    }
    ASSERT_EQ(reports.size(), 64u) << output;
    for (const auto& [address, count] : reports)
        EXPECT_EQ(count, 1) << address;
    EXPECT_EQ(ownQueries, "0");
    EXPECT_EQ(macs[ownAddress], macOf(kSubnet, 1));
    for (int k = 2; k <= kLastLive; ++k)
        EXPECT_EQ(macs[lan.Address(k)], macOf(kSubnet, k)) << k;
    for (int k = kLastLive + 1; k <= 60; ++k)
        EXPECT_EQ(macs[lan.Address(k)], "00-00-00-00-00-00") << k;
    // Beyond the gateway only a NetBIOS unit ID gives a MAC, and only from the asked address
    // with the query's transaction ID.
    EXPECT_EQ(macs["10.99.0.5"], "02-42-AA-BB-CC-DD");
    for (const char* address : {"10.99.0.6", "10.99.0.7", "10.99.0.8"})
        EXPECT_EQ(macs[address], "00-00-00-00-00-00") << address;
    // The second pass asked only what the first left without a MAC.
    std::string log = TestSupport::ReadFile(dir.File("queries.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '5'), 1) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '6'), 2) << log;
}

TEST_F(NeighbourSweepPeer, CancelStopsTheSweepAtOnce) {
    TIPAddrList addresses;
    for (int k = 52; k <= 254; ++k) // none of them live
        addresses.push_back(NetUtil::StrToIPAddr(lan.Address(k)));
    std::string output = lan.RunInside(1, [&] {
        std::atomic<bool> cancel{false};
        int reports = 0;
        TNeighbourSweep sweep;
        sweep.OnProgress = [&](const TIPAddr&, const THWAddr&, int32_t, int32_t) { ++reports; };
        auto start = std::chrono::steady_clock::now();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        sweep.Execute(addresses, &cancel);
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        stopper.join();
        return std::to_string(reports) + " " + std::to_string(elapsed);
    });
    std::istringstream in(output);
    int reports = -1;
    long elapsed = 0;
    in >> reports >> elapsed;
    EXPECT_EQ(reports, 0) << output;
    // Cancelled at 300 ms, inside the first pass (which needs 1000 ms).
    EXPECT_LT(elapsed, 900) << output;
}

TEST(NeighbourSweepTest, EmptyListReportsNothing) {
    TNeighbourSweep sweep;
    int reports = 0;
    sweep.OnProgress = [&](const TIPAddr&, const THWAddr&, int32_t, int32_t) { ++reports; };
    sweep.Execute({}, nullptr);
    EXPECT_EQ(reports, 0);
}
