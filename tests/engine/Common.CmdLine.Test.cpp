#include "Common.CmdLine.h"

#include <gtest/gtest.h>

using Common::CmdLine::GetSwitchValue;
using Common::CmdLine::ParseConnectionString;

namespace {

std::string parseError(const std::string& text, TSNMPAuthInfo& target) {
    try {
        ParseConnectionString(text, target);
    } catch (const EConnectionStringError& e) {
        return e.Message;
    }
    return {};
}

} // namespace

TEST(CommonCmdLineTest, ConnectionStringsFillTheTarget) {
    struct Case {
        const char* text;
        TSNMPVersion version;
        const char* community;
        const char* user;
        TSNMPSecLevel level;
        TSNMPAuthType auth;
        const char* authPass;
        TSNMPPrivType priv;
        const char* privPass;
        const char* context;
    } cases[] = {
        {"10.0.0.1:1:public", snmpV1, "public", "", snmpNoAuthNoPriv, snmpAuthMD5, "", snmpPrivDES,
         "", ""},
        {"sw1:2:pub:extra", snmpV2c, "pub", "", snmpNoAuthNoPriv, snmpAuthMD5, "", snmpPrivDES, "",
         ""},
        {"10.0.0.1:3:admin:noAuthNoPriv", snmpV3, "", "admin", snmpNoAuthNoPriv, snmpAuthMD5, "",
         snmpPrivDES, "", ""},
        {"10.0.0.1:3:admin:NOAUTHNOPRIV:ctx", snmpV3, "", "admin", snmpNoAuthNoPriv, snmpAuthMD5,
         "", snmpPrivDES, "", "ctx"},
        {"10.0.0.1:3:admin:noAuthNoPriv:", snmpV3, "", "admin", snmpNoAuthNoPriv, snmpAuthMD5, "",
         snmpPrivDES, "", ""},
        {"h:3:u:authNoPriv:SHA1:pw", snmpV3, "", "u", snmpAuthNoPriv, snmpAuthSHA1, "pw",
         snmpPrivDES, "", ""},
        {"h:3:u:authNoPriv:sha224:pw:c1:ignored", snmpV3, "", "u", snmpAuthNoPriv, snmpAuthSHA224,
         "pw", snmpPrivDES, "", "c1"},
        {"h:3:u:authPriv:auto:a:auto:p", snmpV3, "", "u", snmpAuthPriv, snmpAuthAuto, "a",
         snmpPrivAuto, "p", ""},
        {"h:3:u:authPriv:md5:\"a:b\"\"c\":aes192b:\"x:y\":vlan-5", snmpV3, "", "u", snmpAuthPriv,
         snmpAuthMD5, "a:b\"c", snmpPrivAES192B, "x:y", "vlan-5"},
        {"h:3:u:authPriv:sha512:a:aes192:p", snmpV3, "", "u", snmpAuthPriv, snmpAuthSHA512, "a",
         snmpPrivAES192, "p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSNMPAuthInfo target;
        ParseConnectionString(c.text, target);
        EXPECT_EQ(target.Version, c.version);
        EXPECT_EQ(target.Community, c.community);
        EXPECT_EQ(target.UserName, c.user);
        EXPECT_EQ(target.SecLevel, c.level);
        EXPECT_EQ(target.AuthType, c.auth);
        EXPECT_EQ(target.AuthPass, c.authPass);
        EXPECT_EQ(target.PrivType, c.priv);
        EXPECT_EQ(target.PrivPass, c.privPass);
        EXPECT_EQ(target.ContextName, c.context);
    }
}

TEST(CommonCmdLineTest, QuotedHostMayHoldColons) {
    TSNMPAuthInfo target;
    ParseConnectionString("\"fe80::1\":2:public", target);
    EXPECT_EQ(target.HostName, "fe80::1");
    EXPECT_EQ(target.Community, "public");
}

TEST(CommonCmdLineTest, BadConnectionStringsGiveTheirMessage) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Insufficient arguments"},
        {"10.0.0.1:2", "Insufficient arguments"},
        {"10.0.0.1:3:admin", "Insufficient arguments"},
        {"10.0.0.1:3:admin:authNoPriv:md5", "Insufficient arguments"},
        {"10.0.0.1:3:admin:authPriv:md5:pw:des", "Insufficient arguments"},
        {"10.0.0.1:x:public", "Incorrect SNMP version number"},
        {"10.0.0.1: 2:public", "Incorrect SNMP version number"},
        {"10.0.0.1:4:public", "Incorrect SNMP version value"},
        {"10.0.0.1:3:admin:authOnly", "Incorrect security mode"},
        {"10.0.0.1:3:admin:authNoPriv:sha3:pw", "Incorrect hash name"},
        {"10.0.0.1:3:admin:authPriv:md5:pw:aes128:pp", "Incorrect cipher name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TSNMPAuthInfo target;
        EXPECT_EQ(parseError(c.text, target), c.message);
    }
}

TEST(CommonCmdLineTest, SecretsMayComeFromTheEnvironment) {
    ASSERT_EQ(setenv("VELMORA_TEST_COMMUNITY", "s3cret:x", 1), 0);
    ASSERT_EQ(setenv("VELMORA_TEST_AUTH", "auth pass", 1), 0);
    ASSERT_EQ(setenv("VELMORA_TEST_PRIV", "", 1), 0);
    unsetenv("VELMORA_TEST_UNSET");
    const struct {
        const char* text;
        const char* community;
        const char* authPass;
        const char* privPass;
        const char* context;
        const char* error;
    } cases[] = {
        {"h:1:env:VELMORA_TEST_COMMUNITY", "s3cret:x", "", "", "", ""},
        {"h:2:env:VELMORA_TEST_COMMUNITY:extra", "s3cret:x", "", "", "", ""},
        {"h:3:u:authNoPriv:sha1:env:VELMORA_TEST_AUTH:ctx", "", "auth pass", "", "ctx", ""},
        {"h:3:u:authPriv:sha1:env:VELMORA_TEST_AUTH:aes:env:VELMORA_TEST_PRIV:ctx", "",
         "auth pass", "", "ctx", ""},
        {"h:3:u:authPriv:sha1:plain:aes:env:VELMORA_TEST_AUTH", "", "plain", "auth pass", "", ""},
        // Without a name, or quoted, "env" is the secret itself.
        {"h:2:env", "env", "", "", "", ""},
        {"h:2:\"env\":VELMORA_TEST_COMMUNITY", "env", "", "", "", ""},
        {"h:2:\"env:VELMORA_TEST_COMMUNITY\"", "env:VELMORA_TEST_COMMUNITY", "", "", "", ""},
        {"h:2:env:VELMORA_TEST_UNSET", "", "", "", "",
         "Environment variable \"VELMORA_TEST_UNSET\" is not set"},
        {"h:2:env:", "", "", "", "", "Environment variable \"\" is not set"},
        {"h:3:u:authPriv:md5:env:VELMORA_TEST_AUTH:des:env:VELMORA_TEST_UNSET", "", "auth pass",
         "", "", "Environment variable \"VELMORA_TEST_UNSET\" is not set"},
        {"h:3:u:authPriv:md5:env:VELMORA_TEST_AUTH:des", "", "auth pass", "", "",
         "Insufficient arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TSNMPAuthInfo target;
        EXPECT_EQ(parseError(c.text, target), c.error);
        EXPECT_EQ(target.Community, c.community);
        EXPECT_EQ(target.AuthPass, c.authPass);
        EXPECT_EQ(target.PrivPass, c.privPass);
        EXPECT_EQ(target.ContextName, c.context);
    }
}

TEST(CommonCmdLineTest, VersionErrorsKeepTheHost) {
    for (const char* text : {"10.0.0.9:x:public", "10.0.0.9:4:public"}) {
        SCOPED_TRACE(text);
        TSNMPAuthInfo target;
        EXPECT_FALSE(parseError(text, target).empty());
        EXPECT_EQ(target.HostName, "10.0.0.9");
    }
}

TEST(CommonCmdLineTest, NoAuthNoPrivKeepsEarlierCredentials) {
    TSNMPAuthInfo target;
    target.AuthType = snmpAuthSHA256;
    target.AuthPass = "keep";
    target.PrivPass = "keep2";
    ParseConnectionString("h:3:u:noAuthNoPriv", target);
    EXPECT_EQ(target.AuthType, snmpAuthSHA256);
    EXPECT_EQ(target.AuthPass, "keep");
    EXPECT_EQ(target.PrivPass, "keep2");
}

TEST(CommonCmdLineTest, SwitchValuesAreFoundInEveryForm) {
    const struct {
        std::vector<std::string> params;
        bool found;
        const char* value;
    } cases[] = {
        {{"/switch", "10.0.0.1:2:public"}, true, "10.0.0.1:2:public"},
        {{"/switch", "/resolve"}, true, ""},
        {{"-SWITCH:h:2:c"}, true, "h:2:c"},
        {{"-Switch:"}, true, ""},
        {{"/switchboard:x"}, false, ""},
        {{"/switchx", "v"}, false, ""},
        {{"switch:h:2:c"}, false, ""},
        {{"/switch"}, true, ""},
        {{"/router:r", "/switch:first", "/switch:second"}, true, "first"},
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.empty() ? std::string("(none)") : c.params[0]);
        std::string value = "stale";
        EXPECT_EQ(GetSwitchValue(c.params, "switch", value, true, 3), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(CommonCmdLineTest, FlagsFollowTheirBits) {
    std::string value;
    EXPECT_TRUE(GetSwitchValue({"/switch", "v"}, "switch", value, true, 2));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(GetSwitchValue({"/switch:v"}, "switch", value, true, 1));
    EXPECT_FALSE(GetSwitchValue({"/SWITCH:v"}, "switch", value, false, 3));
}

TEST(CommonCmdLineTest, FlagOptionsMatchExactly) {
    const std::vector<std::string> params = {"/resolve", "-Verbose", "/neighbr:x"};
    EXPECT_TRUE(Common::CmdLine::HasFlag(params, "resolve"));
    EXPECT_FALSE(Common::CmdLine::HasFlag(params, "verbose"));
    EXPECT_FALSE(Common::CmdLine::HasFlag(params, "neighbr"));
}
