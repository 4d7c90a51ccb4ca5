#include "NetUtil.Linux.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <linux/capability.h>
#include <net/if.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace NetUtil;

namespace {

class TFixedPhysMap : public TPhysMap {
public:
    void Load() override {}
};

class TFixedRoute : public TRoute {
public:
    TRouteInfo answer;
    bool QueryBestRoute(const TIPAddr&, TRouteInfo& route) override {
        route = answer;
        return true;
    }
};

// Only the portable parts: ResolveMAC keeps its default.
class TPortablePing : public TPing {
public:
    void EchoIPv4(uint32_t, uint32_t, TPingResult&) override {}
    void EchoIPv6(const TIn6_addr&, uint32_t, uint32_t, TPingResult&) override {}
    uint8_t ResolveNeighbour(const TIPAddr&, uint32_t, THWAddr&) override { return nrError; }
};

} // namespace

TEST(NetUtilHostTest, FindNeighbourNeedsOneConsistentAnswer) {
    TFixedPhysMap map;
    TIPAddr shared = ParseIPAddr("198.18.201.9");
    map.AddItem(shared, StrToMAC("02:00:00:00:00:01"), 2, 100, pmkReachable);
    map.AddItem(shared, StrToMAC("02:00:00:00:00:02"), 3, 200, pmkStale);
    map.AddItem(ParseIPAddr("198.18.201.10"), StrToMAC("03:00:00:00:00:0a"), 2, 0, pmkReachable);
    map.AddItem(ParseIPAddr("198.18.201.11"), ZeroMAC, 2, 0, pmkReachable); // ignored
    map.AddItem(ParseIPAddr("0.0.0.0"), StrToMAC("02:00:00:00:00:03"), 2, 0, pmkReachable);
    map.AddItem(ParseIPAddr("fe80::9%2"), StrToMAC("02:00:00:00:00:09"), 2, 5, pmkPermanent);
    map.AddItem(ParseIPAddr("fe80::9"), StrToMAC("02:00:00:00:00:09"), 2, 5, pmkPermanent);
    EXPECT_EQ(map.Items.size(), 5u);

    const struct {
        const char* address;
        uint32_t interfaceIndex;
        bool found;
        const char* mac;
    } cases[] = {
        {"198.18.201.9", 0, false, "000000000000"}, // two interfaces: ambiguous
        {"198.18.201.9", 2, true, "020000000001"},
        {"198.18.201.9", 3, true, "020000000002"},
        {"198.18.201.10", 0, false, "000000000000"}, // group MAC
        {"198.18.201.12", 0, false, "000000000000"},
        {"fe80::9", 0, true, "020000000009"}, // same MAC and interface twice
        {"fe80::9%2", 0, true, "020000000009"},
        {"fe80::9%2", 3, false, "000000000000"}, // zone and index disagree
        {"fe80::9%4", 0, false, "000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " on " + std::to_string(c.interfaceIndex));
        THWAddr mac = BroadcastMAC;
        int32_t age = 77;
        uint8_t kind = 77;
        ASSERT_EQ(FindNeighbour(map, ParseIPAddr(c.address), c.interfaceIndex, mac, age, kind),
                  c.found);
        EXPECT_EQ(MACToStr(mac), c.mac);
        if (!c.found) {
            EXPECT_EQ(age, -1);
            EXPECT_EQ(kind, 0);
        }
    }
}

TEST(NetUtilHostTest, RouteToOwnAddressIsLocal) {
    TFixedRoute route;
    route.answer = {rkOnLink, 4, ParseIPAddr("10.0.0.1"), ParseIPAddr("10.0.0.7")};
    TRouteInfo info;
    ASSERT_TRUE(route.GetRoute(ParseIPAddr("10.0.0.7"), info));
    EXPECT_EQ(info.Kind, rkLocal);
    EXPECT_EQ(info.InterfaceIndex, 0u);
    EXPECT_EQ(info.NextHop, TIPAddr{});
    EXPECT_EQ(info.Source, ParseIPAddr("10.0.0.7"));
    ASSERT_TRUE(route.GetRoute(ParseIPAddr("10.0.0.8"), info));
    EXPECT_EQ(info.Kind, rkOnLink);
    EXPECT_EQ(info.InterfaceIndex, 4u);
}

TEST(NetUtilHostTest, ResolveNeighbourRefusesNonNeighbourAddresses) {
    auto ping = CreatePing();
    for (const char* text : {"255.255.255.255", "127.0.0.1", "224.0.0.1", "0.0.0.0", "fe80::1",
                             "10.0.1.255", "::1", "ff02::1"}) {
        SCOPED_TRACE(text);
        THWAddr mac = BroadcastMAC;
        EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr(text), 1000, mac), nrInvalidAddress);
        EXPECT_EQ(mac, ZeroMAC);
    }
    THWAddr mac;
    EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr("198.18.201.2"), 0, mac), nrTimedOut);
}

TEST(NetUtilHostTest, DnsServersFromResolvConf) {
    TestSupport::TTempDir dir;
    const std::string stub = "# stub\nnameserver 127.0.0.53\noptions edns0\n";
    const std::string upstream = "nameserver 198.18.0.53\nnameserver 198.18.0.53\n"
                                 "nameserver fe80::53%7\n; comment\nnameserver fec0:0:0:ffff::1\n"
                                 "nameserver 2001:db8::53\nnameserver bogus\nsearch example\n";
    TestSupport::WriteFile(dir.File("resolv.conf"), stub);
    TestSupport::WriteFile(dir.File("upstream.conf"), upstream);
    auto text = [](const TIPAddrList& list) {
        std::string joined;
        for (const TIPAddr& a : list)
            joined += IPAddrToStr(a) + " ";
        return joined;
    };
    EXPECT_EQ(text(Linux::ReadDnsServers(dir.File("resolv.conf"), dir.File("upstream.conf"))),
              "198.18.0.53 fe80::53%7 2001:db8::53 ");
    EXPECT_EQ(text(Linux::ReadDnsServers(dir.File("resolv.conf"), dir.File("missing.conf"))),
              "127.0.0.53 ");
    EXPECT_EQ(text(Linux::ReadDnsServers(dir.File("upstream.conf"), dir.File("resolv.conf"))),
              "198.18.0.53 fe80::53%7 2001:db8::53 ");
    EXPECT_TRUE(Linux::ReadDnsServers(dir.File("missing.conf")).empty());
}

// Two namespaces joined by a veth pair: A (198.18.201.1, fd00:201::1) with a default route via
// B (198.18.201.2, fd00:201::2). A second pair has its B end down, so its A end is not running.
class NetUtilHostPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!TestSupport::IsRoot())
            return;
        a = std::make_unique<TestSupport::TNetNamespace>("vnb-a");
        b = std::make_unique<TestSupport::TNetNamespace>("vnb-b");
        const std::vector<std::vector<std::string>> setupA = {
            {"link", "add", "veth0", "type", "veth", "peer", "name", "veth1", "netns", b->Name()},
            {"link", "set", "veth0", "address", "02:42:c6:12:c9:01"},
            {"addr", "add", "198.18.201.1/24", "dev", "veth0"},
            {"-6", "addr", "add", "fd00:201::1/64", "dev", "veth0", "nodad"},
            {"link", "set", "veth0", "up"},
            {"link", "add", "veth2", "type", "veth", "peer", "name", "veth3", "netns", b->Name()},
            {"addr", "add", "198.18.203.1/24", "dev", "veth2"},
            {"link", "set", "veth2", "up"},
        };
        const std::vector<std::vector<std::string>> setupB = {
            {"link", "set", "veth1", "address", "02:42:c6:12:c9:02"},
            {"addr", "add", "198.18.201.2/24", "dev", "veth1"},
            {"-6", "addr", "add", "fd00:201::2/64", "dev", "veth1", "nodad"},
            {"link", "set", "veth1", "up"},
        };
        for (const auto& args : setupA)
            ASSERT_EQ(a->Ip(args), 0) << args[0] << " " << args[1] << " " << args[2];
        for (const auto& args : setupB)
            ASSERT_EQ(b->Ip(args), 0) << args[0] << " " << args[1] << " " << args[2];
        ASSERT_EQ(a->Ip({"route", "add", "default", "via", "198.18.201.2"}), 0);
        ASSERT_EQ(a->Ip({"-6", "route", "add", "default", "via", "fd00:201::2"}), 0);
        ASSERT_EQ(TestSupport::RunCommand({"ip", "netns", "exec", a->Name(), "sysctl", "-q", "-w",
                                           "net.ipv4.ping_group_range=0 2147483647"}),
                  0);
        // The link-local addresses still run duplicate address detection, and neighbour
        // discovery waits for it: on a busy machine that outlasts a ping's timeout.
        for (const auto* ns : {a.get(), b.get()}) {
            ASSERT_TRUE(TestSupport::WaitUntil([&] {
                std::string out;
                TestSupport::RunCommand(
                    {"ip", "netns", "exec", ns->Name(), "ip", "-6", "addr", "show", "tentative"},
                    &out);
                return out.empty();
            })) << ns->Name() << " keeps tentative IPv6 addresses";
        }
    }
    static void TearDownTestSuite() {
        a.reset();
        b.reset();
    }
    void SetUp() override {
        if (!TestSupport::IsRoot())
            GTEST_SKIP() << "network namespace tests need root";
    }

    static std::unique_ptr<TestSupport::TNetNamespace> a, b;
};
std::unique_ptr<TestSupport::TNetNamespace> NetUtilHostPeer::a;
std::unique_ptr<TestSupport::TNetNamespace> NetUtilHostPeer::b;

TEST_F(NetUtilHostPeer, AdapterListShowsTheRunningVethOnly) {
    a->Run([] {
        auto list = CreateIfList();
        ASSERT_EQ(list->Items.size(), 1u) << "lo and the veth whose peer is down stay out";
        const TIfItem& item = *list->Items[0];
        EXPECT_EQ(item.Name, "veth0");
        EXPECT_EQ(item.Caption(), "veth0");
        EXPECT_EQ(item.ToString(), "veth0");
        EXPECT_EQ(item.Index, if_nametoindex("veth0"));
        EXPECT_EQ(TIfItem::NameToIndex("veth0"), item.Index);
        EXPECT_EQ(TIfItem::IndexToName(item.Index), "veth0");
        EXPECT_EQ(TIfItem::NameToIndex("no-such-if"), 0u);
        EXPECT_EQ(MACToStrSep(item.MAC, ':'), "02:42:C6:12:C9:01");
        EXPECT_FALSE(item.IsWireless);
        EXPECT_TRUE(item.HasStatistics);
        ASSERT_EQ(item.IPv4Addresses.size(), 1u);
        EXPECT_EQ(IPv4ToStr(item.IPv4Addresses[0]), "198.18.201.1");
        ASSERT_EQ(item.IPv4Masks.size(), 1u);
        EXPECT_EQ(IPv4ToStr(item.IPv4Masks[0]), "255.255.255.0");
        EXPECT_NE(std::find(item.IPv6Addresses.begin(), item.IPv6Addresses.end(),
                            ParseIPAddr("fd00:201::1").V6),
                  item.IPv6Addresses.end());
        EXPECT_NE(
            std::find(item.Gateways.begin(), item.Gateways.end(), ParseIPAddr("198.18.201.2")),
            item.Gateways.end());
        EXPECT_NE(std::find(item.Gateways.begin(), item.Gateways.end(), ParseIPAddr("fd00:201::2")),
                  item.Gateways.end());
        EXPECT_EQ(list->IndexOfAddress(ParseIPAddr("198.18.201.1")), 0);
        EXPECT_EQ(list->IndexOfAddress(ParseIPAddr("fd00:201::1%9")), 0);
        EXPECT_EQ(list->IndexOfAddress(ParseIPAddr("198.18.203.1")), -1);
        EXPECT_EQ(list->IndexOfAddress(ParseIPAddr("198.18.201.2")), -1);

        list->UpdateDnsServers();
        TIPAddrList first = list->Items[0]->DnsServers;
        list->UpdateDnsServers();
        EXPECT_EQ(list->Items[0]->DnsServers, first);
    });
}

TEST_F(NetUtilHostPeer, BestRouteKinds) {
    a->Run([] {
        auto route = CreateRoute();
        uint32_t veth = if_nametoindex("veth0");
        TRouteInfo info;
        ASSERT_TRUE(route->GetRoute(ParseIPAddr("198.18.201.1"), info));
        EXPECT_EQ(info.Kind, rkLocal);
        EXPECT_EQ(info.InterfaceIndex, 0u);
        EXPECT_EQ(info.Source, ParseIPAddr("198.18.201.1"));
        EXPECT_TRUE(IsEmptyAddr(info.NextHop) || info.NextHop == TIPAddr{});

        ASSERT_TRUE(route->GetRoute(ParseIPAddr("198.18.201.2"), info));
        EXPECT_EQ(info.Kind, rkOnLink);
        EXPECT_EQ(info.InterfaceIndex, veth);
        EXPECT_EQ(info.Source, ParseIPAddr("198.18.201.1"));
        EXPECT_TRUE(IsEmptyAddr(info.NextHop));

        ASSERT_TRUE(route->GetRoute(ParseIPAddr("198.18.202.5"), info));
        EXPECT_EQ(info.Kind, rkGateway);
        EXPECT_EQ(info.InterfaceIndex, veth);
        EXPECT_EQ(info.NextHop, ParseIPAddr("198.18.201.2"));

        ASSERT_TRUE(route->GetRoute(ParseIPAddr("2001:db8::5"), info));
        EXPECT_EQ(info.Kind, rkGateway);
        EXPECT_EQ(info.NextHop, ParseIPAddr("fd00:201::2"));
    });
    b->Run([] {
        TRouteInfo info;
        EXPECT_FALSE(CreateRoute()->GetRoute(ParseIPAddr("198.18.202.5"), info)) << "no route in B";
    });
}

TEST_F(NetUtilHostPeer, NeighbourResolutionAndTable) {
    ASSERT_EQ(a->Ip({"neigh", "add", "198.18.201.50", "lladdr", "02:00:00:00:00:50", "dev", "veth0",
                     "nud", "permanent"}),
              0);
    a->Run([] {
        auto ping = CreatePing();
        THWAddr mac;
        EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr("198.18.201.2"), 2000, mac), nrResolved);
        EXPECT_EQ(MACToStr(mac), "0242C612C902");
        EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr("fd00:201::2"), 2000, mac), nrResolved);
        EXPECT_EQ(MACToStr(mac), "0242C612C902");
        EXPECT_TRUE(ping->ResolveMAC(ParseIPAddr("198.18.201.2"), 0, mac));
        EXPECT_EQ(MACToStr(mac), "0242C612C902");
        EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr("198.18.201.77"), 300, mac), nrTimedOut);
        EXPECT_EQ(mac, ZeroMAC);
        EXPECT_EQ(ping->ResolveNeighbour(ParseIPAddr("198.18.202.5"), 300, mac), nrNoRoute);

        auto map = CreatePhysMap();
        map->Update();
        auto find = [&](const char* text) -> const TPhysMapItem* {
            for (const auto& item : map->Items)
                if (item.IP == ParseIPAddr(text))
                    return &item;
            return nullptr;
        };
        const TPhysMapItem* peer = find("198.18.201.2");
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(MACToStr(peer->MAC), "0242C612C902");
        EXPECT_EQ(peer->InterfaceIndex, if_nametoindex("veth0"));
        EXPECT_EQ(peer->Kind, pmkReachable);
        const TPhysMapItem* permanent = find("198.18.201.50");
        ASSERT_NE(permanent, nullptr);
        EXPECT_EQ(permanent->Kind, pmkPermanent);
        EXPECT_EQ(permanent->Age, 0);
        EXPECT_EQ(find("198.18.201.77"), nullptr) << "incomplete entries are not listed";
        EXPECT_EQ(find("fd00:201::2"), nullptr) << "the IPv4 table only";

        int32_t age;
        uint8_t kind;
        EXPECT_TRUE(FindNeighbour(*map, ParseIPAddr("198.18.201.2"), 0, mac, age, kind));

        // The portable resolution: a datagram to the discard port, then the table (the child
        // that flushes the table starts in this thread's namespace).
        ASSERT_EQ(TestSupport::RunCommand({"ip", "-4", "neigh", "flush", "dev", "veth0"}), 0);
        TPortablePing portable;
        EXPECT_TRUE(portable.ResolveMAC(ParseIPAddr("198.18.201.2"), 0, mac));
        EXPECT_EQ(MACToStr(mac), "0242C612C902");
        EXPECT_FALSE(portable.ResolveMAC(ParseIPAddr("198.18.201.78"), 0, mac));
        EXPECT_EQ(mac, ZeroMAC);
        map->Family = atIPv6;
        map->Update();
        EXPECT_TRUE(FindNeighbour(*map, ParseIPAddr("fd00:201::2"), 0, mac, age, kind));
        EXPECT_EQ(MACToStr(mac), "0242C612C902");
    });
}

// Drops CAP_NET_RAW from the calling thread's effective set (capabilities are per thread).
static bool dropRawSocketRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

TEST_F(NetUtilHostPeer, EchoOverDatagramAndRawSockets) {
    a->Run([] { // datagram ICMP sockets allowed here
        TPingResult result;
        auto ping = CreatePing();
        EXPECT_TRUE(ping->Echo(ParseIPAddr("198.18.201.2"), 2000, result));
        EXPECT_EQ(result.Status, psReply);
        EXPECT_EQ(result.TTL, 64);
        EXPECT_GE(result.RoundTripTime, 0.0);
        EXPECT_TRUE(ping->Echo(ParseIPAddr("fd00:201::2"), 2000, result));
        EXPECT_EQ(result.TTL, 0);
        EXPECT_FALSE(ping->Echo(ParseIPAddr("198.18.201.77"), 200, result));
        EXPECT_EQ(result.Status, psNoReply);
        uint32_t roundTrip = 99;
        int32_t ttl = 0;
        EXPECT_TRUE(Ping(ParseIPAddr("198.18.201.2"), 2000, roundTrip, ttl));
        EXPECT_EQ(ttl, 64);
        EXPECT_TRUE(PingHost(ParseIPAddr("198.18.201.2"), 2000));
        // lo has no link-local address, so nothing is sent.
        TIPAddr viaLo = ParseIPAddr("fe80::2");
        viaLo.ScopeId = if_nametoindex("lo");
        EXPECT_FALSE(ping->Echo(viaLo, 200, result));
        EXPECT_EQ(result.Status, psNotSent);
    });
    b->Run([] { // datagram sockets refused (a new namespace's default): raw sockets as root
        TPingResult result;
        EXPECT_TRUE(CreatePing()->Echo(ParseIPAddr("198.18.201.1"), 2000, result));
        EXPECT_EQ(result.TTL, 64);
        ASSERT_TRUE(dropRawSocketRight());
        EXPECT_FALSE(CreatePing()->Echo(ParseIPAddr("198.18.201.1"), 2000, result));
        EXPECT_EQ(result.Status, psAccessDenied);
        EXPECT_FALSE(CreatePing()->Echo(ParseIPAddr("fd00:201::1"), 2000, result));
        EXPECT_EQ(result.Status, psAccessDenied);
    });
}
