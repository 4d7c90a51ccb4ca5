#include "Common.SNMPCore.h"

#include "Corvane.Snmp.Protocol.h"

#include <gtest/gtest.h>

static TSNMPAuthInfo v3Target(TSNMPSecLevel level, TSNMPAuthType auth, TSNMPPrivType priv) {
    TSNMPAuthInfo info;
    info.HostName = "sw1";
    info.Version = snmpV3;
    info.UserName = "ops";
    info.AuthPass = "authsecret";
    info.PrivPass = "privsecret";
    info.SecLevel = level;
    info.AuthType = auth;
    info.PrivType = priv;
    return info;
}

TEST(SNMPAuthInfoTest, FreshInstanceIsAnUnusedV1Slot) {
    TSNMPAuthInfo info;
    EXPECT_FALSE(info.IsConfigured());
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(info.Version, snmpV1);
    EXPECT_EQ(info.Community, "");
    EXPECT_EQ(info.VLAN, 0);
    EXPECT_EQ(info.SecLevel, snmpNoAuthNoPriv);
    EXPECT_EQ(info.AuthType, snmpAuthMD5);
    EXPECT_EQ(info.PrivType, snmpPrivDES);
}

TEST(SNMPAuthInfoTest, AssignKeepsTheDestinationVlan) {
    TSNMPAuthInfo source = v3Target(snmpAuthPriv, snmpAuthSHA256, snmpPrivAES);
    source.ContextName = "ctx";
    source.VLAN = 12;
    TSNMPAuthInfo dest;
    dest.Assign(source);
    EXPECT_EQ(dest.VLAN, 0);
    EXPECT_EQ(dest.HostName, "sw1");
    EXPECT_EQ(dest.ContextName, "ctx");
    EXPECT_EQ(dest.PrivPass, "privsecret");
    EXPECT_FALSE(dest.Equals(source)); // only the VLAN differs
    dest.VLAN = 12;
    EXPECT_TRUE(dest.Equals(source));
    dest.UserName = "OPS";
    EXPECT_FALSE(dest == source); // texts compare with case
}

TEST(SNMPAuthInfoTest, ValidityAndProbeNeedFollowVersionAndLevel) {
    struct Case {
        const char* name;
        TSNMPAuthInfo info;
        bool valid;
        bool probe;
    };
    TSNMPAuthInfo v2;
    v2.HostName = "sw1";
    v2.Version = snmpV2c;
    TSNMPAuthInfo v2WithCommunity = v2;
    v2WithCommunity.Community = "public";
    TSNMPAuthInfo authNoPass = v3Target(snmpAuthNoPriv, snmpAuthMD5, snmpPrivDES);
    authNoPass.AuthPass.clear();
    TSNMPAuthInfo authNoPrivPass = v3Target(snmpAuthNoPriv, snmpAuthMD5, snmpPrivDES);
    authNoPrivPass.PrivPass.clear();
    TSNMPAuthInfo privNoPrivPass = v3Target(snmpAuthPriv, snmpAuthMD5, snmpPrivDES);
    privNoPrivPass.PrivPass.clear();
    TSNMPAuthInfo noUser = v3Target(snmpNoAuthNoPriv, snmpAuthAuto, snmpPrivAuto);
    noUser.UserName.clear();
    TSNMPAuthInfo v2Auto = v2WithCommunity;
    v2Auto.AuthType = snmpAuthAuto;
    v2Auto.PrivType = snmpPrivAuto;
    const Case cases[] = {
        {"v2c without community", v2, false, false},
        {"v2c with community", v2WithCommunity, true, false},
        {"v2c ignores Auto", v2Auto, true, false},
        {"v3 noAuth without user", noUser, false, false},
        {"v3 noAuth with Auto", v3Target(snmpNoAuthNoPriv, snmpAuthAuto, snmpPrivAuto), true,
         false},
        {"v3 authNoPriv without password", authNoPass, false, false},
        {"v3 authNoPriv without priv password", authNoPrivPass, true, false},
        {"v3 authNoPriv Auto hash", v3Target(snmpAuthNoPriv, snmpAuthAuto, snmpPrivDES), true,
         true},
        {"v3 authNoPriv Auto cipher", v3Target(snmpAuthNoPriv, snmpAuthMD5, snmpPrivAuto), true,
         false},
        {"v3 authPriv without priv password", privNoPrivPass, false, false},
        {"v3 authPriv Auto cipher", v3Target(snmpAuthPriv, snmpAuthMD5, snmpPrivAuto), true, true},
        {"v3 authPriv fixed", v3Target(snmpAuthPriv, snmpAuthSHA224, snmpPrivAES256B), true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.info.IsValid(), c.valid);
        EXPECT_EQ(c.info.NeedsAlgorithmProbe(), c.probe);
    }
}

static TSNMPValue octets(const std::string& bytes) { return TSNMPValue(svkOctetString, bytes); }

static TCorvaneSnmpVarBind varBind(uint8_t type, std::vector<uint8_t> value) {
    TCorvaneSnmpVarBind vb;
    vb.Oid = "1.3.6.1.2.1.2.2.1.1.7";
    vb.ValueType = type;
    vb.Value = std::move(value);
    return vb;
}

TEST(SNMPValueTest, FillFromVarBindGivesKindAndRendering) {
    const struct {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> value;
        bool filled;
        TSNMPValueKind kind;
        std::string text;
    } cases[] = {
        {"negative INTEGER", 0x02, {0xFB}, true, svkInteger, "-5"},
        {"OCTET STRING raw", 0x04, {'G', 'i', 0x00}, true, svkOctetString, std::string("Gi\0", 3)},
        {"NULL", 0x05, {}, true, svkNull, ""},
        {"OID", 0x06, {0x2B, 0x06, 0x01}, true, svkOid, "1.3.6.1"},
        {"ENUMERATED", 0x0A, {0x03}, true, svkEnumerated, "3"},
        {"IpAddress", 0x40, {10, 0, 0, 254}, true, svkIpAddress, "10.0.0.254"},
        {"Counter32", 0x41, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}, true, svkCounter, "4294967295"},
        {"Counter64 max", 0x46, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true,
         svkCounter, "18446744073709551615"},
        {"Gauge32", 0x42, {0x27, 0x10}, true, svkGauge, "10000"},
        {"TimeTicks", 0x43, {0x01, 0x00}, true, svkTimeTicks, "256"},
        {"Opaque", 0x44, {0x9F, 0x78}, true, svkOpaque, "\x9F\x78"},
        {"noSuchObject", 0x80, {}, false, svkNone, ""},
        {"endOfMibView", 0x82, {}, false, svkNone, ""},
        {"NsapAddress dropped", 0x45, {1, 2}, false, svkNone, ""},
        {"UInteger32 dropped", 0x47, {1}, false, svkNone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSNMPValue value;
        EXPECT_EQ(value.SetFromVarBind(varBind(c.type, c.value)), c.filled);
        EXPECT_EQ(value.OID, "1.3.6.1.2.1.2.2.1.1.7");
        EXPECT_EQ(value.Kind, c.kind);
        EXPECT_EQ(value.Value, c.text);
    }
}

TEST(SNMPValueTest, TextReadings) {
    const struct {
        const char* name;
        std::string bytes;
        std::string asString;
        std::string display;
    } cases[] = {
        {"port name with NULs", std::string("Gi1/0/1\0\0", 9), std::string("Gi1/0/1\0\0", 9),
         "Gi1/0/1"},
        {"control byte inside", std::string("a\x01" "b", 3), std::string("a\x01" "b", 3),
         "610162"},
        {"invalid UTF-8", "\xC3\x28", "C328", "C328"},
        {"valid UTF-8 trimmed", " Z\xC3\xBCrich\t", " Z\xC3\xBCrich\t", "Z\xC3\xBCrich"},
        {"only blanks and NULs", std::string(" \0 ", 3), std::string(" \0 ", 3), ""},
        {"empty", "", "", ""},
        {"overlong encoding", "\xC0\xAF", "C0AF", "C0AF"},
        {"surrogate", "\xED\xA0\x80", "EDA080", "EDA080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSNMPValue value = octets(c.bytes);
        EXPECT_EQ(value.AsString(), c.asString);
        EXPECT_EQ(value.AsDisplayText(), c.display);
    }
}

TEST(SNMPValueTest, NumberReadings) {
    EXPECT_EQ(TSNMPValue(svkInteger, "-5").AsLongWord(), 4294967291u);
    EXPECT_EQ(TSNMPValue(svkCounter, "4294967296").AsLongWord(), 0u);
    EXPECT_EQ(TSNMPValue(svkInteger, "-2147483648").AsInteger(), INT32_MIN);
    const TSNMPValue huge(svkCounter, "18446744073709551615");
    try {
        (void)huge.AsInt64();
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'18446744073709551615' is not a valid integer value");
    }
    EXPECT_THROW((void)TSNMPValue(svkInteger, "2147483648").AsInteger(), EConvertError);
    EXPECT_THROW((void)octets("12a").AsInteger(), EConvertError);
    EXPECT_THROW((void)octets("").AsInt64(), EConvertError);
    int32_t out = 0;
    EXPECT_FALSE(octets(" 7").TryAsInteger(out));
}

TEST(SNMPValueTest, UptimeText) {
    const struct {
        const char* ticks;
        const char* text;
    } cases[] = {{"0", ""},          {"5", ""},           {"9000000", "1d 1h"},
                 {"100", "1s"},      {"6000", "1m"},      {"8640000", "1d"},
                 {"8646100", "1d 1m 1s"}, {"4294967295", "497d 2h 27m 52s"},
                 // Counter64-sized counts must not overflow into a wrong time of day.
                 {"18446744073709551615", "19954d 18m 36s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(TSNMPValue(svkTimeTicks, c.ticks).AsUptimeText(), c.text);
    }
    EXPECT_EQ(TSNMPValue(svkTimeTicks, "9000000").FormatUptime("%d Tage", "%d Std", "", ""),
              "1 Tage 1 Std");
    EXPECT_THROW((void)octets("x").AsUptimeText(), EConvertError);
}

TEST(SNMPValueTest, AddressReadings) {
    const std::string mac("\x00\x11\x22\x33\x44\x55", 6);
    EXPECT_EQ(NetUtil::MACToStr(octets(mac).AsHWAddr()), "001122334455");
    EXPECT_EQ(NetUtil::MACToStr(octets("00:11:22:33:44:55").AsHWAddr()), "001122334455");
    EXPECT_TRUE(NetUtil::SameMAC(TSNMPValue(svkIpAddress, mac).AsHWAddr(), NetUtil::ZeroMAC));
    EXPECT_TRUE(NetUtil::SameMAC(octets("\x00\x11\x22").AsHWAddr(), NetUtil::ZeroMAC));

    EXPECT_EQ(NetUtil::IPAddrToStr(octets("\xC0\xA8\x01\x14").AsIPAddr()), "192.168.1.20");
    EXPECT_EQ(NetUtil::IPAddrToStr(TSNMPValue(svkIpAddress, "10.1.2.3").AsIPAddr()),
              "10.1.2.3");
    try {
        (void)TSNMPValue(svkInteger, "5").AsIPAddr();
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Unexpected SNMP value type 1");
    }

    const struct {
        const char* name;
        std::string bytes;
        const char* text;
    } inet[] = {
        {"IPv4", std::string("\x01\x0A\x00\x00\x01", 5), "10.0.0.1"},
        {"IPv6", std::string("\x02\xFE\x80", 3) + std::string(13, '\0') + "\x01", "fe80::1"},
        {"IPv6 family, four bytes", std::string("\x02\x0A\x00\x00\x02", 5), "10.0.0.2"},
        {"short", std::string("\x01\x0A\x00", 3), "0.0.0.0"},
        {"unknown family", std::string("\x03\x0A\x00\x00\x01", 5), "0.0.0.0"},
    };
    for (const auto& c : inet) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetUtil::IPAddrToStr(octets(c.bytes).AsInetAddr()), c.text);
    }
}

TEST(SNMPTableTest, KeepsArrivalOrderAndMemoisesFindRows) {
    TSNMPTable table;
    for (const char* index : {"10", "2", "7", "30"})
        table.AddRow(index).Set(1, TSNMPValue(svkInteger, index));
    table.AddRow("31").Set(1, TSNMPValue(svkInteger, "7"));
    table.AddRow("32").Set(1, octets("junk"));
    std::vector<std::string> order;
    for (const auto& entry : table)
        order.push_back(entry.Index);
    EXPECT_EQ(order, (std::vector<std::string>{"10", "2", "7", "30", "31", "32"}));

    const TSNMPRowArray& sevens = table.FindRows(1, 7);
    ASSERT_EQ(sevens.size(), 2u);
    EXPECT_EQ(sevens[0], table.FindRow("7"));
    EXPECT_EQ(sevens[1], table.FindRow("31"));
    EXPECT_TRUE(table.FindRows(1, 99).empty());

    // A changed cell keeps the memo; a new row drops it.
    table.FindRow("2")->Set(1, TSNMPValue(svkInteger, "7"));
    EXPECT_EQ(table.FindRows(1, 7).size(), 2u);
    table.AddRow("40").Set(1, TSNMPValue(svkInteger, "7"));
    EXPECT_EQ(table.FindRows(1, 7).size(), 4u);

    table.RemoveRow("7");
    EXPECT_EQ(table.FindRows(1, 7).size(), 3u);
    EXPECT_EQ(table.FindRow("7"), nullptr);
    ASSERT_NE(table.FindRow("30"), nullptr);
    EXPECT_EQ(table.FindRow("30")->ColumnText(1), "30");
    EXPECT_EQ(table.FindRow("30")->ColumnText(2), "");
}
