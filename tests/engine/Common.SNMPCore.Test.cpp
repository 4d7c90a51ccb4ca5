#include "Common.SNMPCore.h"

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
