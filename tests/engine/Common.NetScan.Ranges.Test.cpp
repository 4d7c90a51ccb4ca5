#include "Common.NetScan.h"

#include <gtest/gtest.h>

namespace {

uint32_t ip(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(NetUtil::TryStrToIPv4(text, address)) << text;
    return address;
}

} // namespace

TEST(CommonNetScanRangesTest, ScanRangesHoldAtMost65536Addresses) {
    const struct {
        const char* first;
        const char* last;
        bool valid;
    } cases[] = {
        {"10.0.0.0", "10.0.255.255", true}, {"10.0.0.0", "10.1.0.0", false},
        {"10.0.0.9", "10.0.0.1", false},    {"10.0.0.5", "10.0.0.5", true},
        {"0.0.0.0", "10.0.0.5", false},     {"10.0.0.1", "0.0.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        EXPECT_EQ(Common::NetScan::IsValidScanRange(NetUtil::MakeIPv4Range(ip(c.first), ip(c.last))),
                  c.valid);
    }
}

TEST(CommonNetScanRangesTest, LoopbackAndLinkLocalAreNoHostAddresses) {
    EXPECT_FALSE(Common::NetScan::IsUsableHostAddress(ip("127.0.0.1")));
    EXPECT_FALSE(Common::NetScan::IsUsableHostAddress(ip("169.254.1.0")));
    EXPECT_FALSE(Common::NetScan::IsUsableHostAddress(ip("169.254.254.255")));
    EXPECT_TRUE(Common::NetScan::IsUsableHostAddress(ip("169.254.0.1")));
    EXPECT_TRUE(Common::NetScan::IsUsableHostAddress(ip("192.168.1.7")));
}

TEST(CommonNetScanRangesTest, LocalSubnetsBecomeTheirAddresses) {
    const TScannableIPAddrList list({
        {ip("127.0.0.1"), ip("255.0.0.0")},
        {ip("10.1.2.3"), ip("255.255.255.252")},
        {ip("10.1.2.1"), ip("255.255.255.252")}, // a second adapter on the same subnet
        {ip("172.16.0.1"), ip("255.254.0.0")},   // 131,072 addresses: left out
        {ip("192.168.5.1"), 0},
    });
    EXPECT_EQ(list.SubnetCount, 3);
    std::vector<std::string> addresses;
    for (const auto& [address, mac] : list.Items()) {
        addresses.push_back(NetUtil::IPAddrToStr(address));
        EXPECT_EQ(mac, NetUtil::ZeroMAC);
    }
    EXPECT_EQ(addresses,
              (std::vector<std::string>{"10.1.2.0", "10.1.2.1", "10.1.2.2", "10.1.2.3"}));
}

TEST(CommonNetScanRangesTest, OverlappingRangesAreSweptOnce) {
    TScannableIPAddrList list;
    list.AddRange(NetUtil::MakeIPv4Range(ip("10.0.0.1"), ip("10.0.0.10")));
    list.AddRange(NetUtil::MakeIPv4Range(ip("10.0.0.6"), ip("10.0.0.15")));
    EXPECT_EQ(list.Count(), 15u);
    list.AddRange(NetUtil::MakeIPv4Range(ip("255.255.255.254"), ip("255.255.255.255")));
    EXPECT_EQ(list.Count(), 17u); // the top of the address space ends the loop
}
