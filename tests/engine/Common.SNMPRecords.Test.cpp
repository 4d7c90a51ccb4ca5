#include "Common.SNMPRecords.h"

#include <gtest/gtest.h>

using namespace Common::SNMPRecords;

TEST(NeighInfoTest, LinesAreUniqueWithoutCaseAndIdentityIsSetOnce) {
    TNeighInfo info;
    EXPECT_EQ(info.ToString(), "");
    info.SetIdentity("", "Gi0/1", "sw2", NetUtil::ZeroMAC);
    EXPECT_EQ(info.ChassisId, "");
    info.SetIdentity("chassis-a", "Gi0/1", "sw2", NetUtil::BroadcastMAC);
    info.SetIdentity("chassis-b", "Gi0/2", "sw3", NetUtil::ZeroMAC);
    EXPECT_EQ(info.ChassisId, "chassis-a");
    EXPECT_EQ(info.PortId, "Gi0/1");
    EXPECT_EQ(info.SystemName, "sw2");
    EXPECT_TRUE(NetUtil::SameMAC(info.ChassisMAC, NetUtil::BroadcastMAC));
    EXPECT_EQ(info.ToString(), ""); // identity alone gives no text

    EXPECT_EQ(info.Add("Switch"), 0);
    EXPECT_EQ(info.Add("SWITCH"), -1);
    EXPECT_EQ(info.Add(""), -1);
    EXPECT_EQ(info.Add("Router"), 1);
    EXPECT_EQ(info.ToString(), "Switch Router ");
    info.AddUnchecked("SWITCH");
    EXPECT_EQ(info.Count(), 3);
    info.AddUnchecked("two\r\nlines");
    EXPECT_EQ(info.ToString(), "Switch Router SWITCH two lines ");

    TNeighInfo copy;
    copy.Add("old");
    copy.Assign(info);
    EXPECT_EQ(copy.Lines, info.Lines);
    EXPECT_EQ(copy.ChassisId, "chassis-a");

    copy.Assign(std::vector<std::string>{"x", "x", ""});
    EXPECT_EQ(copy.Lines, (std::vector<std::string>{"x", "x", ""}));
    EXPECT_EQ(copy.ChassisId, "");
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST(RouterInfoListTest, AddUniqueKeepsOnePerPair) {
    TRouterInfoList list;
    const THWAddr mac = NetUtil::StrToMAC("02-42-C6-12-0A-03");
    list.AddUnique(mac, NetUtil::ParseIPAddr("198.18.10.3"));
    list.AddUnique(mac, NetUtil::ParseIPAddr("198.18.10.3"));
    list.AddUnique(mac, NetUtil::ParseIPAddr("198.18.10.4"));
    list.AddUnique(NetUtil::ZeroMAC, NetUtil::ParseIPAddr("198.18.10.3"));
    EXPECT_EQ(list.Count(), 3u);
}

// Equal as the comparisons say: an IPv4 address ignores the unused bytes, an IPv6 address
// counts its zone, and an address of unknown family equals nothing.
TEST(RouterInfoListTest, PairsAreEqualAsTheAddressComparisonSays) {
    TRouterInfoList list;
    const THWAddr mac = NetUtil::StrToMAC("02-42-C6-12-0A-03");
    TIPAddr v4 = NetUtil::ParseIPAddr("198.18.10.3");
    list.AddUnique(mac, v4);
    TIPAddr v4Noise = v4;
    v4Noise.Reserved[1] = 7;
    v4Noise.V6[8] = 9;
    EXPECT_TRUE(list.Contains(mac, v4Noise));

    TIPAddr v6 = NetUtil::ParseIPAddr("fe80::1");
    v6.ScopeId = 2;
    list.AddUnique(mac, v6);
    TIPAddr otherZone = v6;
    otherZone.ScopeId = 3;
    EXPECT_FALSE(list.Contains(mac, otherZone));
    list.AddUnique(mac, otherZone);
    list.AddUnique(mac, v6);
    EXPECT_EQ(list.Count(), 3u);

    TIPAddr unknown = v4;
    unknown.AddrType = static_cast<TAddrType>(5);
    list.AddUnique(mac, unknown);
    list.AddUnique(mac, unknown);
    EXPECT_EQ(list.Count(), 5u);
    EXPECT_FALSE(list.Contains(mac, unknown));
}

// Items is public: pairs put in or taken out directly are seen by the next lookup.
TEST(RouterInfoListTest, LookupsFollowDirectChangesToTheItems) {
    TRouterInfoList list;
    const THWAddr mac = NetUtil::StrToMAC("02-42-C6-12-0A-03");
    const TIPAddr ip = NetUtil::ParseIPAddr("198.18.10.3");
    list.AddUnique(mac, ip);
    list.Clear();
    EXPECT_FALSE(list.Contains(mac, ip));
    list.AddUnique(mac, ip);
    EXPECT_EQ(list.Count(), 1u);

    auto item = std::make_unique<TRouterInfoItem>();
    item->MAC = mac;
    item->IPAddr = NetUtil::ParseIPAddr("198.18.10.4");
    list.Items.push_back(std::move(item));
    EXPECT_TRUE(list.Contains(mac, NetUtil::ParseIPAddr("198.18.10.4")));

    for (uint32_t i = 0; i < 2000; ++i) {
        TIPAddr next = NetUtil::ParseIPAddr("10.0.0.0");
        next.V4 = NetUtil::SwapByteOrder32(0x0A000000u + i);
        list.AddUnique(mac, next);
        list.AddUnique(mac, next);
    }
    EXPECT_EQ(list.Count(), 2002u);
}

static std::string columnBytes(const TSNMPTable& table, const std::string& index,
                               uint32_t column) {
    const TSNMPRow* row = table.FindRow(index);
    if (!row || !row->Has(column))
        return "<none>";
    return (*row)[column].AsHexText();
}

TEST(IndexColumnsTest, InetAddressFromIndex) {
    TSNMPTable table;
    const struct {
        const char* name;
        std::string index;
        bool withPrefix;
        const char* expected;
    } cases[] = {
        {"IPv4", "5.1.4.192.168.1.20", true, "C0A80114"},
        {"IPv6", "5.2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1", true,
         "FE800000000000000000000000000001"},
        {"IPv4 with zone", "5.3.8.10.0.0.1.0.0.0.7", true, "0A000001"},
        {"unknown type", "5.0.4.1.2.3.4", true, "<none>"},
        {"address ends early", "5.1.4.192.168.1", true, "<none>"},
        {"no length byte", "5.1", true, "<none>"},
        {"lacks prefix column", "6.1.4.10.0.0.6", false, "<none>"},
        {"component not a number", "5.1.4.10.x.0.1", true, "<none>"},
    };
    for (const auto& c : cases) {
        TSNMPRow& row = table.AddRow(c.index);
        if (c.withPrefix)
            row.Set(4, TSNMPValue(svkOctetString, "\x02\x42\x00\x00\x00\x01"));
    }
    AddInetAddressColumn(table, {4}, 3, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columnBytes(table, c.index, 3), c.expected);
    }
    // A second pass leaves converted rows alone.
    table.FindRow("5.1.4.192.168.1.20")->Set(3, TSNMPValue(svkOctetString, "keep"));
    AddInetAddressColumn(table, {4}, 3, 1);
    EXPECT_EQ((*table.FindRow("5.1.4.192.168.1.20"))[3].Value, "keep");
}

TEST(IndexColumnsTest, TailBytesFromIndex) {
    TSNMPTable table;
    auto& full = table.AddRow("0.17.34.51.68.85");
    full.Set(2, TSNMPValue(svkInteger, "3"));
    full.Set(3, TSNMPValue(svkInteger, "3"));
    auto& qbridge = table.AddRow("20.0.17.34.51.68.341");
    qbridge.Set(2, TSNMPValue(svkInteger, "3"));
    qbridge.Set(3, TSNMPValue(svkInteger, "3"));
    auto& shortIndex = table.AddRow("17.34.51.68.85");
    shortIndex.Set(2, TSNMPValue(svkInteger, "3"));
    shortIndex.Set(3, TSNMPValue(svkInteger, "3"));
    table.AddRow("0.17.34.51.68.86").Set(2, TSNMPValue(svkInteger, "3"));
    AddIndexTailColumn(table, {2, 3}, 1, 6);
    EXPECT_EQ(NetUtil::MACToStr((*table.FindRow("0.17.34.51.68.85"))[1].AsHWAddr()),
              "001122334455");
    EXPECT_EQ(columnBytes(table, "20.0.17.34.51.68.341", 1), "001122334455"); // low 8 bits
    EXPECT_EQ(columnBytes(table, "17.34.51.68.85", 1), "<none>");
    EXPECT_EQ(columnBytes(table, "0.17.34.51.68.86", 1), "<none>");
}
