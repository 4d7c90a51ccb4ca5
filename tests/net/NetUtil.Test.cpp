#include "NetUtil.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <random>

#include <arpa/inet.h>
#include <net/if.h>

using namespace NetUtil;

static TIPAddr v6(const std::string& text, uint32_t zone = 0) {
    TIPAddr address = ParseIPAddr(text);
    address.ScopeId = zone;
    return address;
}

TEST(NetUtilTest, IPv4TextParsing) {
    const struct {
        const char* text;
        bool ok;
        const char* expected;
    } cases[] = {
        {"10.0.0.1", true, "10.0.0.1"},
        {" 10 . 0 .\t0 . 1\n", true, "10.0.0.1"},
        {"1\xC2\xA0"
         "0.0.0.1",
         true, "10.0.0.1"}, // no-break space between digits
        {"255.255.255.255", true, "255.255.255.255"},
        {"0.0.0.0", true, "0.0.0.0"},
        {"010.0.0.1", true, "10.0.0.1"},
        {"10.0.0", false, ""},
        {"10.0.0.1.5", false, ""},
        {"10..0.1", false, ""},
        {"256.1.1.1", false, ""},
        {"-1.1.1.1", false, ""},
        {"1.1.1.1x", false, ""},
        {"99999999999999999999.1.1.1", false, ""},
        {"", false, ""},
        {"router", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t address = 0xDEADBEEF;
        ASSERT_EQ(TryStrToIPv4(c.text, address), c.ok);
        EXPECT_EQ(IsIPv4Str(c.text), c.ok);
        if (c.ok) {
            EXPECT_EQ(IPv4ToStr(address), c.expected);
        } else {
            EXPECT_EQ(StrToIPv4(c.text), 0u);
        }
    }
    uint8_t bytes[4];
    uint32_t loopback = StrToIPv4("127.0.0.1");
    std::memcpy(bytes, &loopback, 4);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(IPv4ToHostOrder(loopback), 0x7F000001u);
}

TEST(NetUtilTest, IPv6TextParsing) {
    const struct {
        const char* text;
        bool ok;
        const char* formatted;
        uint32_t zone;
    } cases[] = {
        {"::", true, "::", 0},
        {"::1", true, "::1", 0},
        {"1::", true, "1::", 0},
        {"FE80::1", true, "fe80::1", 0},
        {"fe80::1%12", true, "fe80::1%12", 12},
        {"fe80::1%0", true, "fe80::1", 0},
        {"fe80::1%4294967295", true, "fe80::1%4294967295", 4294967295u},
        {"fe80::1%lo", true, nullptr, 0}, // interface name; zone checked below
        {"1:2:3:4::5:6:7:8", true, "1:2:3:4:5:6:7:8", 0},
        {"1:2:3:4:5:6:7:8", true, "1:2:3:4:5:6:7:8", 0},
        {" 2001 : db8 ::\t1 ", true, "2001:db8::1", 0},
        {"2001:0db8:0000:0001:0000:0000:0000:0001", true, "2001:db8:0:1::1", 0},
        {":1::2", false, nullptr, 0},
        {"1::2:", false, nullptr, 0},
        {"1:::2", false, nullptr, 0},
        {"1::2::3", false, nullptr, 0},
        {"1:2:3:4:5:6:7", false, nullptr, 0},
        {"1:2:3:4:5:6:7:8:9", false, nullptr, 0},
        {"1:2:3:4:5:6:7:8::", false, nullptr, 0},
        {"12345::1", false, nullptr, 0},
        {"::ffff:1.2.3.4", false, nullptr, 0},
        {"g::1", false, nullptr, 0},
        {":", false, nullptr, 0},
        {"fe80::1%4294967296", false, nullptr, 0},
        {"fe80::1%", false, nullptr, 0},
        {"fe80::1%no-such-interface0", false, nullptr, 0},
        {"%1", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TIPAddr address;
        ASSERT_EQ(TryStrToIPAddr(c.text, address), c.ok);
        if (!c.ok) {
            EXPECT_EQ(address, TIPAddr{});
            continue;
        }
        EXPECT_EQ(address.AddrType, atIPv6);
        if (c.formatted) {
            EXPECT_EQ(IPAddrToStr(address), c.formatted);
            EXPECT_EQ(address.ScopeId, c.zone);
        }
    }
    TIPAddr named;
    ASSERT_TRUE(TryStrToIPAddr("fe80::1%lo", named));
    EXPECT_EQ(named.ScopeId, if_nametoindex("lo"));
}

TEST(NetUtilTest, ParseIPAddrRaisesWithTheTextAsGiven) {
    try {
        ParseIPAddr(" 10.0.0 ");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Unrecoginised IP address format ( 10.0.0 )");
    }
    EXPECT_THROW(StrToIPAddr("1::2::3"), EConvertError);
    EXPECT_EQ(IPAddrToStr(StrToIPAddr("192.168.0.1")), "192.168.0.1");
}

TEST(NetUtilTest, IPv6FormattingPicksTheFirstLongestZeroRun) {
    const struct {
        uint16_t groups[8];
        const char* text;
    } cases[] = {
        {{1, 0, 1, 0, 0, 1, 0, 0}, "1:0:1::1:0:0"},
        {{1, 0, 2, 3, 4, 5, 6, 7}, "1::2:3:4:5:6:7"},
        {{1, 2, 3, 4, 5, 6, 7, 0}, "1:2:3:4:5:6:7::"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{0x2001, 0xdb8, 0, 1, 0, 0, 0, 1}, "2001:db8:0:1::1"},
        {{0, 0, 0, 0, 0, 0xffff, 0x0102, 0x0304}, "::ffff:102:304"},
        {{0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789},
         "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TIn6_addr address;
        for (int i = 0; i < 8; ++i) {
            address[2 * i] = static_cast<uint8_t>(c.groups[i] >> 8);
            address[2 * i + 1] = static_cast<uint8_t>(c.groups[i]);
        }
        EXPECT_EQ(IPv6ToStr(address), c.text);
        TIn6_addr back;
        ASSERT_TRUE(TryStrToIPv6(c.text, back));
        EXPECT_EQ(back, address);
    }
}

static int longestZeroRun(const TIn6_addr& a) {
    int best = 0;
    for (int start = 0; start < 8; ++start) {
        int length = 0;
        while (start + length < 8 && a[2 * (start + length)] == 0 &&
               a[2 * (start + length) + 1] == 0)
            ++length;
        best = std::max(best, length);
    }
    return best;
}

// The text forms agree with the system's except where ours differ on purpose: a single zero
// group is compressed too, and no dotted IPv4 tail is written or read.
TEST(NetUtilTest, RandomAddressesAgreeWithTheSystemConversions) {
    std::mt19937 random(12345);
    for (int i = 0; i < 5000; ++i) {
        uint32_t v4 = random();
        char system[INET6_ADDRSTRLEN];
        ASSERT_TRUE(inet_ntop(AF_INET, &v4, system, sizeof system));
        ASSERT_EQ(IPv4ToStr(v4), system);
        uint32_t parsed;
        ASSERT_TRUE(TryStrToIPv4(system, parsed));
        ASSERT_EQ(parsed, v4);

        TIn6_addr a;
        for (int g = 0; g < 8; ++g) {
            uint16_t value =
                random() % 5 < 2 ? 0 : static_cast<uint16_t>(random() >> (random() % 16));
            a[2 * g] = static_cast<uint8_t>(value >> 8);
            a[2 * g + 1] = static_cast<uint8_t>(value);
        }
        ASSERT_TRUE(inet_ntop(AF_INET6, a.data(), system, sizeof system));
        std::string ours = IPv6ToStr(a);
        SCOPED_TRACE(system);
        TIn6_addr back;
        ASSERT_TRUE(TryStrToIPv6(ours, back));
        ASSERT_EQ(back, a);
        uint8_t systemBack[16];
        ASSERT_EQ(inet_pton(AF_INET6, ours.c_str(), systemBack), 1);
        ASSERT_EQ(std::memcmp(systemBack, a.data(), 16), 0);
        if (std::string(system).find('.') != std::string::npos)
            continue;
        ASSERT_TRUE(TryStrToIPv6(system, back));
        ASSERT_EQ(back, a);
        if (longestZeroRun(a) != 1) {
            ASSERT_EQ(ours, system);
        }
    }
}

TEST(NetUtilTest, OrderAndEquality) {
    EXPECT_EQ(CompareIPAddr(ParseIPAddr("255.255.255.255"), ParseIPAddr("::")), -1);
    EXPECT_EQ(CompareIPAddr(ParseIPAddr("::"), ParseIPAddr("255.255.255.255")), 1);
    EXPECT_EQ(CompareIPAddr(ParseIPAddr("10.0.0.2"), ParseIPAddr("9.255.255.255")), 1);
    EXPECT_EQ(CompareIPAddr(ParseIPAddr("10.0.1.0"), ParseIPAddr("10.0.0.255")), 1);
    EXPECT_EQ(CompareIPAddr(v6("fe80::1", 2), v6("fe80::1", 3)), -1);
    EXPECT_FALSE(SameIPAddr(v6("fe80::1", 2), v6("fe80::1", 3)));
    EXPECT_TRUE(SameIPAddr(ParseIPAddr("10.0.0.1"), ParseIPAddr(" 10.0.0.1")));
    EXPECT_EQ(CompareIPAddr(ParseIPAddr("2001::"), ParseIPAddr("fe80::")), -1);
    EXPECT_TRUE(IPAddrLess(ParseIPAddr("1.2.3.4"), ParseIPAddr("1.2.3.5")));
    EXPECT_TRUE(IPAddrGreater(ParseIPAddr("::2"), ParseIPAddr("::1")));

    TIPAddr unknown{};
    unknown.AddrType = static_cast<TAddrType>(7);
    EXPECT_FALSE(IPAddrLess(unknown, ParseIPAddr("1.2.3.4")));
    EXPECT_FALSE(IPAddrGreater(unknown, ParseIPAddr("1.2.3.4")));
    EXPECT_EQ(IPAddrToStr(unknown), "");
    EXPECT_TRUE(IPAddrToBytes(unknown).empty());
    EXPECT_FALSE(IsEmptyAddr(unknown));

    // Equal addresses are equal byte for byte, whatever made them.
    TIPAddr dirty;
    std::memset(static_cast<void*>(&dirty), 0xAB, sizeof dirty);
    ASSERT_TRUE(TryStrToIPAddr("10.1.2.3", dirty));
    EXPECT_EQ(dirty, IPv4ToIPAddr(StrToIPv4("10.1.2.3")));
    EXPECT_EQ(std::hash<TIPAddr>()(dirty), std::hash<TIPAddr>()(ParseIPAddr("10.1.2.3")));

    TIPAddrList list;
    list.AddUnique(ParseIPAddr("10.0.0.1"));
    list.AddUnique(ParseIPAddr("10.0.0.1"));
    list.AddUnique(v6("fe80::1", 1));
    list.AddUnique(v6("fe80::1", 2));
    EXPECT_EQ(list.size(), 3u);
}

TEST(NetUtilTest, RangesAndPrefixes) {
    EXPECT_TRUE(
        IPAddrInRange(ParseIPAddr("10.0.0.5"), ParseIPAddr("10.0.0.1"), ParseIPAddr("10.0.0.5")));
    EXPECT_FALSE(
        IPAddrInRange(ParseIPAddr("10.0.0.6"), ParseIPAddr("10.0.0.1"), ParseIPAddr("10.0.0.5")));
    EXPECT_FALSE(
        IPAddrInRange(ParseIPAddr("10.0.0.5"), ParseIPAddr("10.0.0.1"), ParseIPAddr("::1")));
    EXPECT_TRUE(IPAddrInRange(v6("fe80::5", 9), v6("fe80::1", 1), v6("fe80::9", 2)));

    EXPECT_TRUE(IsValidRange(MakeIPv4Range(StrToIPv4("10.0.0.1"), StrToIPv4("10.0.0.1"))));
    EXPECT_FALSE(IsValidRange(MakeIPv4Range(StrToIPv4("10.0.0.2"), StrToIPv4("10.0.0.1"))));
    EXPECT_FALSE(IsValidRange(MakeIPv4Range(0, StrToIPv4("10.0.0.1"))));
    EXPECT_TRUE(IsValidRange({ParseIPAddr("10.0.0.9"), ParseIPAddr("::1")}));

    auto a = ParseIPAddr("10.1.2.3"), b = ParseIPAddr("10.1.200.1");
    EXPECT_TRUE(SamePrefix(a, b, 16));
    EXPECT_FALSE(SamePrefix(a, b, 17));
    EXPECT_FALSE(SamePrefix(a, b, 33));
    EXPECT_FALSE(SamePrefix(a, b, -1));
    EXPECT_TRUE(SamePrefix(a, ParseIPAddr("200.0.0.0"), 0));
    EXPECT_FALSE(SamePrefix(a, ParseIPAddr("::"), 0));
    EXPECT_TRUE(SamePrefix(ParseIPAddr("2001:db8::1"), ParseIPAddr("2001:db8:ffff::"), 32));
    EXPECT_FALSE(SamePrefix(ParseIPAddr("2001:db8::1"), ParseIPAddr("2001:db9::"), 32));
    EXPECT_TRUE(SamePrefix(ParseIPAddr("::1"), ParseIPAddr("::1"), 128));

    const struct {
        const char* address;
        const char* mask;
        bool ok;
        const char* network;
        const char* last;
    } bounds[] = {
        {"192.168.1.77", "255.255.255.0", true, "192.168.1.0", "192.168.1.255"},
        {"192.168.1.77", "255.255.255.255", true, "192.168.1.77", "192.168.1.77"},
        {"10.20.30.40", "255.240.0.0", true, "10.16.0.0", "10.31.255.255"},
        {"192.168.1.77", "0.0.0.0", false, "", ""},
        {"0.0.0.0", "255.255.255.0", false, "", ""},
    };
    for (const auto& c : bounds) {
        SCOPED_TRACE(std::string(c.address) + "/" + c.mask);
        uint32_t network = 0, last = 0;
        ASSERT_EQ(GetSubnetBounds(StrToIPv4(c.address), StrToIPv4(c.mask), network, last), c.ok);
        if (c.ok) {
            EXPECT_EQ(IPv4ToStr(network), c.network);
            EXPECT_EQ(IPv4ToStr(last), c.last);
        }
    }
}

TEST(NetUtilTest, Classification) {
    const struct {
        const char* address;
        bool empty, loopback, linkLocal, broadcast, multicast;
    } cases[] = {
        {"0.0.0.0", true, false, false, false, false},
        {"127.0.0.1", false, true, false, false, false},
        {"127.0.0.2", false, false, false, false, false},
        {"169.254.0.5", false, false, false, false, false},
        {"169.254.1.0", false, false, true, false, false},
        {"169.254.254.255", false, false, true, true, false},
        {"169.254.255.1", false, false, false, false, false},
        {"10.0.0.255", false, false, false, true, false},
        {"224.0.0.1", false, false, false, false, true},
        {"239.255.255.250", false, false, false, false, true},
        {"240.0.0.1", false, false, false, false, false},
        {"::", true, false, false, false, false},
        {"::1", false, true, false, false, false},
        {"fe80::1", false, false, true, false, false},
        {"febf:ffff::1", false, false, true, false, false},
        {"fec0::1", false, false, false, false, false},
        {"ff02::1", false, false, false, true, true},
        {"ff02:1:2::3:1", false, false, false, true, true},
        {"ff05::2", false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        TIPAddr address = ParseIPAddr(c.address);
        EXPECT_EQ(IsEmptyAddr(address), c.empty);
        EXPECT_EQ(IsLoopbackAddr(address), c.loopback);
        EXPECT_EQ(IsLinkLocalAddr(address), c.linkLocal);
        EXPECT_EQ(IsBroadcastAddr(address), c.broadcast);
        EXPECT_EQ(IsMulticastAddr(address), c.multicast);
    }
    EXPECT_TRUE(IsEmptyAddr(v6("::", 5)));
}

TEST(NetUtilTest, MacTextAndBytes) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"00-11-22-33-44-55", "001122334455"},
        {"0011.2233.4455", "001122334455"},
        {"00:11:22:33:44:55", "001122334455"},
        {"001122334455", "001122334455"},
        {"aa:bb:cc:dd:ee:ff", "AABBCCDDEEFF"},
        // One pair that is not hex leaves no MAC at all, whatever the separators.
        {"00:1G:22:33:44:55", "000000000000"},
        {"00-11-22-33-44-ZZ", "000000000000"},
        {"0011.2233.44ZZ", "000000000000"},
        {"00:11:22:33:44:ZZ", "000000000000"},
        {"0011223344ZZ", "000000000000"},
        {"G0-11-22-33-44-55", "000000000000"},
        {"+0112233.4455", "000000000000"},
        {"0:11:22:33:44:55", "000000000000"},
        {"00 11 22 33 44 55", "000000000000"},
        {"", "000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MACToStr(StrToMAC(c.text)), c.expected);
        THWAddr into = BroadcastMAC;
        StrToMACInto(into, c.text);
        EXPECT_EQ(into, StrToMAC(c.text));
    }
    THWAddr mac = StrToMAC("00:1a:2b:3c:4d:5e");
    EXPECT_EQ(MACToStrSep(mac, '-'), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(MACToStr(mac), "001A2B3C4D5E");
    EXPECT_EQ(MACToInt64(mac), 0x001A2B3C4D5EULL);
    EXPECT_EQ(MACToBytes(mac), (THWBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(BytesToMAC({1, 2, 3}), StrToMAC("010203000000"));
    EXPECT_EQ(BytesToMAC({1, 2, 3, 4, 5, 6, 7, 8}), StrToMAC("010203040506"));
    EXPECT_EQ(BytesToMAC({}), ZeroMAC);
    EXPECT_TRUE(IsEmptyMAC(ZeroMAC));
    EXPECT_EQ(MACToInt64(BroadcastMAC), 0xFFFFFFFFFFFFULL);
    EXPECT_EQ(CompareMAC(StrToMAC("010000000000"), StrToMAC("00FFFFFFFFFF")), 1);
    EXPECT_TRUE(StrToMAC("00FFFFFFFFFF") < StrToMAC("010000000000"));
    EXPECT_TRUE(SameMAC(mac, StrToMAC("001A2B3C4D5E")));
    SetMACByte(mac, 5, 0xFF);
    EXPECT_EQ(GetMACByte(mac, 5), 0xFF);
}
