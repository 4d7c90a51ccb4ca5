#include "Common.SNMPInfo.h"

#include <gtest/gtest.h>

static TSNMPRow portRow(int32_t ifIndex, const std::string& name) {
    TSNMPRow row;
    row.Set(1, TSNMPValue(svkInteger, std::to_string(ifIndex)));
    row.Set(2, TSNMPValue(svkOctetString, name));
    row.Set(3, TSNMPValue(svkInteger, "6"));
    row.Set(5, TSNMPValue(svkGauge, "1000000000"));
    row.Set(8, TSNMPValue(svkInteger, "1"));
    return row;
}

static THWAddr mac(const char* text) { return NetUtil::StrToMAC(text); }

TEST(IgnoredMasksTest, WholeNameAnyCaseStarAndQuestionMarkOnly) {
    TSNMPSwitchInfo info;
    info.SetIgnoredPorts("Gi1/0/4*, Po1\r\n,, te?/1");
    ASSERT_NE(info.IgnoredMasks, nullptr);
    const struct {
        const char* name;
        bool ignored;
    } cases[] = {
        {"Gi1/0/4", true},  {"gi1/0/48", true}, {"GI1/0/40.100", true}, {"Gi1/0/3", false},
        {"Po1", true},      {"po1", true},      {"Po10", false},        {"xPo1", false},
        {"Te1/1", true},    {"Te12/1", false},  {"Te\xC3\xBC/1", true}, {"[Po1]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.IgnoredMasks->Matches(c.name), c.ignored);
    }
    info.SetIgnoredPorts(" , \n");
    EXPECT_EQ(info.IgnoredMasks, nullptr);
}

TEST(IgnoredMasksTest, ManyStarsStayFast) {
    // Exponential backtracking would never finish this one.
    TIgnoredMasks masks("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    EXPECT_FALSE(masks.Matches(std::string(200, 'a')));
    EXPECT_TRUE(masks.Matches(std::string(200, 'a') + "b"));
}

TEST(AddPortMacTest, PlaceholderTakesTheFirstMacOnly) {
    TSNMPSwitchInfo info;
    const TSNMPRow row = portRow(7, "Gi1/0/7");
    info.AddPortMac(row, NetUtil::BroadcastMAC, 0);
    ASSERT_EQ(info.Items.size(), 1u);
    ASSERT_EQ(info.PendingPorts.size(), 1u);
    EXPECT_EQ(NetUtil::MACToInt64(info.Items[0]->MAC), 0u);

    info.AddPortMac(row, NetUtil::ZeroMAC, 5); // ignored
    info.AddPortMac(row, mac("00-00-00-00-00-0A"), 10);
    info.AddPortMac(row, mac("00-00-00-00-00-0B"), 20);
    info.AddPortMac(row, mac("00-00-00-00-00-0A"), 10); // seen again: a record of its own
    ASSERT_EQ(info.Items.size(), 3u);
    EXPECT_TRUE(info.PendingPorts.empty());
    EXPECT_EQ(NetUtil::MACToStr(info.Items[0]->MAC), "00000000000A");
    EXPECT_EQ(info.Items[0]->MacVlan, 10);
    EXPECT_EQ(NetUtil::MACToStr(info.Items[1]->MAC), "00000000000B");
    EXPECT_EQ(info.Items[1]->IfDescr, "Gi1/0/7");
    EXPECT_EQ(info.Items[1]->Speed, 1000000000);
    EXPECT_EQ(info.Items[1]->PortNumber, 7); // no bridge port number: the ifIndex
}

TEST(AddPortMacTest, CopiesInterfaceColumnsAndSkipsIgnoredPorts) {
    TSNMPSwitchInfo info;
    info.SetIgnoredPorts("Po1");
    TSNMPRow row = portRow(3, "Gi0/3");
    row.Set(255, TSNMPValue(svkInteger, "103"));
    row.Set(7, TSNMPValue(svkInteger, "2"));
    row.Set(13, TSNMPValue(svkCounter, "4294967297")); // low 32 bits
    row.Set(20, TSNMPValue(svkCounter, "9"));
    row.Set(18, TSNMPValue(svkOctetString, "printer"));
    info.AddPortMac(row, mac("02-00-00-00-00-01"), -1);
    info.AddPortMac(portRow(9, "po1"), NetUtil::BroadcastMAC, 0);
    info.AddPortMac(portRow(9, "po1"), mac("02-00-00-00-00-02"), 0);
    ASSERT_EQ(info.Items.size(), 1u);
    const TSwitchInfoItem& item = *info.Items[0];
    EXPECT_EQ(item.PortNumber, 103);
    EXPECT_EQ(item.AdminStatus, 2);
    EXPECT_EQ(item.InDiscards, 1u);
    EXPECT_EQ(item.OutErrors, 9u);
    EXPECT_EQ(item.IfAlias, "printer");
    EXPECT_EQ(item.MacVlan, -1);
}

TEST(AddPortMacTest, OpenVlansAreSettledAndNamed) {
    for (bool contextsUsed : {false, true}) {
        SCOPED_TRACE(contextsUsed);
        TSNMPSwitchInfo info;
        info.VlanNames = {{1, "default"}, {10, "office"}};
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-01"), -1);
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-02"), 10);
        info.AddPortMac(portRow(1, "p1"), mac("02-00-00-00-00-03"), 30);
        info.VlanContextsUsed = contextsUsed;
        info.ResolveRecordVlans();
        EXPECT_EQ(info.Items[0]->MacVlan, contextsUsed ? 1 : 0);
        EXPECT_EQ(info.Items[0]->MacVlanName, contextsUsed ? "default" : "");
        EXPECT_EQ(info.Items[1]->MacVlanName, "office");
        EXPECT_EQ(info.Items[2]->MacVlanName, "");
    }
}

TEST(FdbRowVlanTest, DatabaseMapContextOrOpen) {
    TSNMPSwitchInfo info;
    info.FdbVlans = {{5, 50}, {6, 0}};
    EXPECT_EQ(info.FdbRowVlan("5.0.1.2.3.4.5", true), 0); // not asked for MAC VLANs
    info.FetchMacVlans = true;
    EXPECT_EQ(info.FdbRowVlan("5.0.1.2.3.4.5", true), 50);
    EXPECT_EQ(info.FdbRowVlan("6.0.1.2.3.4.5", true), 0);
    EXPECT_EQ(info.FdbRowVlan("7.0.1.2.3.4.5", true), 0);
    EXPECT_EQ(info.FdbRowVlan("0.1.2.3.4.5", false), -1);
    EXPECT_FALSE(info.VlanContextsUsed);
    info.AuthInfo.VLAN = 20;
    EXPECT_EQ(info.FdbRowVlan("0.1.2.3.4.5", false), 20);
    EXPECT_TRUE(info.VlanContextsUsed);
}
