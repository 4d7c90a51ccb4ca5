// SNMPv3 against real agents: every algorithm pair, the failure outcomes, report recovery and
// the credential probe.

#include "Corvane.Snmp.Sync.h"

#include "SnmpFakeAgent.h"
#include "SnmpdPeer.h"
#include "SnmpsimPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Corvane::Snmp;

namespace {

constexpr const char* kSysUpTime = "1.3.6.1.2.1.1.3.0";

struct AuthKind {
    TCorvaneSnmpAuthType type;
    const char* user;    // user name part
    const char* snmpsim; // --v3-auth-proto
};
const AuthKind kAuths[] = {{satMd5, "md5", "MD5"},          {satSha1, "sha", "SHA"},
                           {satSha224, "sha224", "SHA224"}, {satSha256, "sha256", "SHA256"},
                           {satSha384, "sha384", "SHA384"}, {satSha512, "sha512", "SHA512"}};

struct PrivKind {
    TCorvaneSnmpPrivType type;
    const char* user;
    const char* snmpsim; // --v3-priv-proto; snmpsim's AES192 is the key-extension-by-localising kind
};
const PrivKind kPrivs[] = {{sptNone, "nopriv", nullptr},
                           {sptDes, "des", "DES"},
                           {spt3Des, "3des", "3DES"},
                           {sptAes128, "aes", "AES"},
                           {sptAes192, "aes192", "AES192BLMT"},
                           {sptAes192Cisco, "aes192c", "AES192"},
                           {sptAes256, "aes256", "AES256BLMT"},
                           {sptAes256Cisco, "aes256c", "AES256"}};

std::string userName(const AuthKind& a, const PrivKind& p) {
    return std::string(a.user) + "-" + p.user;
}
std::string authPass(const AuthKind& a) { return std::string("authpass-") + a.user; }
std::string privPass(const PrivKind& p) { return std::string("privpass-") + p.user; }

void setUser(TCorvaneSnmpClient& client, uint16_t port, const std::string& user,
             TCorvaneSnmpAuthType auth, const std::string& authPassword,
             TCorvaneSnmpPrivType priv = sptNone, const std::string& privPassword = {}) {
    client.SetHost("127.0.0.1");
    client.Port = port;
    client.Version = svV3;
    client.Timeout = 1500;
    client.UserName = user;
    client.AuthProtocol = auth;
    client.AuthPassword = authPassword;
    client.PrivProtocol = priv;
    client.PrivPassword = privPassword;
}

void expectUpTime(TCorvaneSnmpClient& client) {
    ASSERT_TRUE(client.Get(kSysUpTime)) << client.LastError;
    EXPECT_EQ(client.Outcome, soOk);
    ASSERT_EQ(client.ReplyMessage.VarBinds.size(), 1u);
    EXPECT_EQ(client.ReplyMessage.VarBinds[0].ValueType, kSnmpTagTimeTicks);
}

const char* kSnmpdV3Config = R"(
[snmp] persistentDir @DIR@/persist
[snmp] mibs :
engineID velmora-test-agent
sysName velmora-v3-test
rocommunity public 127.0.0.1
view all included .1
createUser md5-nopriv    MD5     authpass-md5
createUser sha-nopriv    SHA     authpass-sha
createUser sha224-nopriv SHA-224 authpass-sha224
createUser sha256-nopriv SHA-256 authpass-sha256
createUser sha384-nopriv SHA-384 authpass-sha384
createUser sha512-nopriv SHA-512 authpass-sha512
createUser md5-des       MD5     authpass-md5    DES     privpass-des
createUser sha-des       SHA     authpass-sha    DES     privpass-des
createUser sha-aes       SHA     authpass-sha    AES     privpass-aes
createUser sha-aes192    SHA     authpass-sha    AES-192 privpass-aes192
createUser sha-aes256    SHA     authpass-sha    AES-256 privpass-aes256
createUser sha-aes192c   SHA     authpass-sha    AES192C privpass-aes192c
createUser sha-aes256c   SHA     authpass-sha    AES256C privpass-aes256c
createUser md5-aes192    MD5     authpass-md5    AES-192 privpass-aes192
createUser md5-aes192c   MD5     authpass-md5    AES192C privpass-aes192c
createUser md5-aes256    MD5     authpass-md5    AES-256 privpass-aes256
createUser md5-aes256c   MD5     authpass-md5    AES256C privpass-aes256c
createUser sha256-aes    SHA-256 authpass-sha256 AES     privpass-aes
createUser sha512-aes256 SHA-512 authpass-sha512 AES-256 privpass-aes256
rouser md5-nopriv    auth -V all
rouser sha-nopriv    auth -V all
rouser sha224-nopriv auth -V all
rouser sha256-nopriv auth -V all
rouser sha384-nopriv auth -V all
rouser sha512-nopriv auth -V all
rouser md5-des       priv -V all
rouser sha-des       priv -V all
rouser sha-aes       priv -V all
rouser sha-aes192    priv -V all
rouser sha-aes256    priv -V all
rouser sha-aes192c   priv -V all
rouser sha-aes256c   priv -V all
rouser md5-aes192    priv -V all
rouser md5-aes192c   priv -V all
rouser md5-aes256    priv -V all
rouser md5-aes256c   priv -V all
rouser sha256-aes    priv -V all
rouser sha512-aes256 priv -V all
)";

// One snmpd for the suite: starting it costs a few hundred milliseconds.
class CorvaneSnmpV3Peer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_snmpd = new TestSupport::TSnmpdPeer();
        s_snmpd->Start(kSnmpdV3Config);
    }
    static void TearDownTestSuite() {
        delete s_snmpd;
        s_snmpd = nullptr;
    }
    static TestSupport::TSnmpdPeer* s_snmpd;
};
TestSupport::TSnmpdPeer* CorvaneSnmpV3Peer::s_snmpd = nullptr;

const PrivKind& priv(TCorvaneSnmpPrivType type) {
    for (const auto& p : kPrivs)
        if (p.type == type)
            return p;
    return kPrivs[0];
}

} // namespace

TEST_F(CorvaneSnmpV3Peer, EveryPairSnmpsimKnowsAnswers) {
    std::vector<std::string> args;
    for (const auto& a : kAuths)
        for (const auto& p : kPrivs) {
            args.push_back("--v3-user=" + userName(a, p));
            args.push_back("--v3-auth-key=" + authPass(a));
            args.push_back(std::string("--v3-auth-proto=") + a.snmpsim);
            if (p.snmpsim) {
                args.push_back("--v3-priv-key=" + privPass(p));
                args.push_back(std::string("--v3-priv-proto=") + p.snmpsim);
            }
        }
    TestSupport::TSnmpsimPeer sim;
    sim.AddFile("public.snmprec", "1.3.6.1.2.1.1.3.0|67|8640000\n1.3.6.1.2.1.1.5.0|4|sw-lab-1\n");
    ASSERT_TRUE(sim.Start({}, {{"1.3.6.1.6.1.1.0", "public"}}, args, "public")) << sim.Error;
    for (const auto& a : kAuths)
        for (const auto& p : kPrivs) {
            SCOPED_TRACE(userName(a, p));
            TCorvaneSnmpClient client;
            setUser(client, sim.Port(), userName(a, p), a.type, authPass(a), p.type,
                    p.snmpsim ? privPass(p) : "");
            expectUpTime(client);
            EXPECT_TRUE(client.Authenticated);
            EXPECT_EQ(client.EngineId, (TBytes{0x80, 0x00, 0x1f, 0x88, 0x80, 0xc0, 0xff, 0xee,
                                               0x00, 0x01}));
        }
}

TEST_F(CorvaneSnmpV3Peer, EveryPairSnmpdKnowsAnswers) {
    const struct {
        const char* user;
        TCorvaneSnmpAuthType auth;
        TCorvaneSnmpPrivType priv;
    } users[] = {{"md5-nopriv", satMd5, sptNone},         {"sha-nopriv", satSha1, sptNone},
                 {"sha224-nopriv", satSha224, sptNone},   {"sha256-nopriv", satSha256, sptNone},
                 {"sha384-nopriv", satSha384, sptNone},   {"sha512-nopriv", satSha512, sptNone},
                 {"md5-des", satMd5, sptDes},             {"sha-des", satSha1, sptDes},
                 {"sha-aes", satSha1, sptAes128},         {"sha-aes192", satSha1, sptAes192},
                 {"sha-aes256", satSha1, sptAes256},      {"sha-aes192c", satSha1, sptAes192Cisco},
                 {"sha-aes256c", satSha1, sptAes256Cisco}, {"md5-aes192", satMd5, sptAes192},
                 {"md5-aes192c", satMd5, sptAes192Cisco}, {"md5-aes256", satMd5, sptAes256},
                 {"md5-aes256c", satMd5, sptAes256Cisco}, {"sha256-aes", satSha256, sptAes128},
                 {"sha512-aes256", satSha512, sptAes256}};
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        std::string user = u.user;
        std::string authName = user.substr(0, user.find('-'));
        TCorvaneSnmpClient client;
        setUser(client, s_snmpd->Port(), user, u.auth, "authpass-" + authName, u.priv,
                u.priv == sptNone ? "" : privPass(priv(u.priv)));
        expectUpTime(client);
    }
}

TEST_F(CorvaneSnmpV3Peer, RefusalsGiveTheirOutcomesAndTexts) {
    const struct {
        const char* name;
        const char* user;
        TCorvaneSnmpAuthType auth;
        const char* authPassword;
        TCorvaneSnmpPrivType priv;
        const char* privPassword;
        TCorvaneSnmpOutcome outcome;
        const char* text;
    } cases[] = {
        {"wrong auth password", "sha-nopriv", satSha1, "not-the-password", sptNone, "",
         soWrongDigest, "agent reported wrong authentication digest (1.3.6.1.6.3.15.1.1.5.0)"},
        {"unknown user", "nobody-here", satSha1, "authpass-sha", sptNone, "", soUnknownUser,
         "agent reported unknown user name (1.3.6.1.6.3.15.1.1.3.0)"},
        {"privacy for an auth-only user", "sha-nopriv", satSha1, "authpass-sha", sptAes128,
         "privpass-aes", soUnsupportedSecLevel,
         "agent reported unsupported security level (1.3.6.1.6.3.15.1.1.1.0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCorvaneSnmpClient client;
        setUser(client, s_snmpd->Port(), c.user, c.auth, c.authPassword, c.priv, c.privPassword);
        client.Retries = 1;
        EXPECT_FALSE(client.Get(kSysUpTime));
        EXPECT_EQ(client.Outcome, c.outcome);
        EXPECT_EQ(client.LastError, c.text);
    }
    // A wrong privacy password is only seen as silence.
    TCorvaneSnmpClient client;
    setUser(client, s_snmpd->Port(), "sha-aes", satSha1, "authpass-sha", sptAes128, "wrong-priv");
    client.Timeout = 300;
    client.Retries = 1;
    EXPECT_FALSE(client.Get(kSysUpTime));
    EXPECT_EQ(client.Outcome, soTimeout);

    // Privacy without authentication is refused before anything is sent.
    client.AuthProtocol = satNone;
    EXPECT_THROW(client.Get(kSysUpTime), ECorvaneException);
}

TEST_F(CorvaneSnmpV3Peer, MasterKeysAreCachedPerPassphrase) {
    TCorvaneSnmpClient client;
    // sha-aes has different passphrases; the cache must keep them apart.
    setUser(client, s_snmpd->Port(), "sha-aes", satSha1, "authpass-sha", sptAes128,
            "privpass-aes");
    expectUpTime(client);
    EXPECT_NE(client.PrivMasterKey, client.AuthMasterKey);
    TBytes localAuth = client.AuthLocalKey;
    expectUpTime(client);
    EXPECT_EQ(client.AuthLocalKey, localAuth);

    client.PrivPassword = client.AuthPassword;
    client.Retries = 1;
    client.Timeout = 300;
    EXPECT_FALSE(client.Get(kSysUpTime)); // wrong privacy passphrase for this user now
    EXPECT_EQ(client.PrivMasterKey, client.AuthMasterKey);
}

TEST(CorvaneSnmpV3RecoveryPeer, RestartAndReplacedAgentAreRecovered) {
    TestSupport::TSnmpdPeer snmpd;
    snmpd.Start(kSnmpdV3Config);
    TCorvaneSnmpClient client;
    setUser(client, snmpd.Port(), "sha-aes", satSha1, "authpass-sha", sptAes128, "privpass-aes");
    expectUpTime(client);
    const int32_t boots = client.EngineBoots;
    const TBytes engine = client.EngineId;

    // Restarted with the same persistent state: engineBoots went up. The first request is
    // answered by an authenticated not-in-time-window report, the second pass succeeds.
    snmpd.Stop();
    snmpd.Start(kSnmpdV3Config);
    int32_t before = client.RequestCount;
    expectUpTime(client);
    EXPECT_EQ(client.RequestCount - before, 2);
    EXPECT_EQ(client.EngineBoots, boots + 1);
    EXPECT_EQ(client.EngineId, engine);

    // Another agent (another engine ID) at the same address: rediscovered.
    snmpd.Stop();
    TestSupport::TSnmpdPeer other;
    std::string config = kSnmpdV3Config;
    config.replace(config.find("velmora-test-agent"), 18, "velmora-other-agt");
    other.Start(config, "public", snmpd.Port());
    expectUpTime(client);
    EXPECT_NE(client.EngineId, engine);
}

// ---- credential probe

namespace {

struct ProbeLog {
    std::vector<std::pair<TCorvaneSnmpAuthType, TCorvaneSnmpPrivType>> attempts;
    int cancelAt = 0;
    TCorvaneSnmpProbeEvent Handler() {
        return [this](TCorvaneSnmpAuthType a, TCorvaneSnmpPrivType p, int32_t n, bool& cancel) {
            attempts.push_back({a, p});
            EXPECT_EQ(n, int32_t(attempts.size()));
            cancel = n == cancelAt;
        };
    }
};

void setProbe(TCorvaneSnmpClient& client, uint16_t port, const std::string& user,
              const std::string& authPassword, const std::string& privPassword,
              TCorvaneSnmpSecurityLevel level, ProbeLog& log) {
    setUser(client, port, user, satNone, authPassword, sptNone, privPassword);
    client.Timeout = 1000;
    client.Retries = 1;
    client.ProbePause = 10;
    client.SecurityLevel = level;
    client.OnProbeAttempt = log.Handler();
}

using AttemptList = std::vector<std::pair<TCorvaneSnmpAuthType, TCorvaneSnmpPrivType>>;

} // namespace

TEST_F(CorvaneSnmpV3Peer, ProbeFindsShaWithAes128) {
    ProbeLog log;
    TCorvaneSnmpClient client;
    setProbe(client, s_snmpd->Port(), "sha-aes", "authpass-sha", "privpass-aes", slAuthPriv, log);
    TCorvaneSnmpProbeResult result;
    ASSERT_TRUE(client.ProbeCredentials(result)) << client.LastError;
    EXPECT_TRUE(result.Found);
    EXPECT_EQ(result.Attempts, 4);
    EXPECT_EQ(result.AuthProtocol, satSha1);
    EXPECT_EQ(result.PrivProtocol, sptAes128);
    EXPECT_EQ(client.AuthProtocol, satSha1);
    EXPECT_EQ(client.PrivProtocol, sptAes128);
    EXPECT_EQ(log.attempts, (AttemptList{{satSha256, sptNone},
                                         {satSha512, sptNone},
                                         {satSha1, sptNone},
                                         {satSha1, sptAes128}}));
    expectUpTime(client);
}

TEST_F(CorvaneSnmpV3Peer, ProbeFindsMd5AuthNoPriv) {
    ProbeLog log;
    TCorvaneSnmpClient client;
    setProbe(client, s_snmpd->Port(), "md5-nopriv", "authpass-md5", "", slAuthNoPriv, log);
    TCorvaneSnmpProbeResult result;
    ASSERT_TRUE(client.ProbeCredentials(result)) << client.LastError;
    EXPECT_EQ(result.Attempts, 4);
    EXPECT_EQ(client.AuthProtocol, satMd5);
    EXPECT_EQ(client.PrivProtocol, sptNone);
    EXPECT_EQ(result.PrivProtocol, sptNone);
}

TEST_F(CorvaneSnmpV3Peer, ProbeStopsEarlyAndRestoresProtocols) {
    {
        SCOPED_TRACE("unknown user");
        ProbeLog log;
        TCorvaneSnmpClient client;
        setProbe(client, s_snmpd->Port(), "nobody-here", "authpass-sha", "", slAuthNoPriv, log);
        TCorvaneSnmpProbeResult result;
        EXPECT_FALSE(client.ProbeCredentials(result));
        EXPECT_EQ(result.Attempts, 1);
        EXPECT_EQ(client.Outcome, soUnknownUser);
    }
    {
        SCOPED_TRACE("cancel at attempt 3");
        ProbeLog log;
        log.cancelAt = 3;
        TCorvaneSnmpClient client;
        setProbe(client, s_snmpd->Port(), "md5-nopriv", "authpass-md5", "", slAuthNoPriv, log);
        TCorvaneSnmpProbeResult result;
        EXPECT_FALSE(client.ProbeCredentials(result));
        EXPECT_TRUE(result.Cancelled);
        EXPECT_EQ(result.Attempts, 2);
        EXPECT_EQ(client.AuthProtocol, satNone);
    }
    {
        SCOPED_TRACE("wrong password: every candidate");
        ProbeLog log;
        TCorvaneSnmpClient client;
        setProbe(client, s_snmpd->Port(), "md5-nopriv", "wrong-password", "", slAuthNoPriv, log);
        TCorvaneSnmpProbeResult result;
        EXPECT_FALSE(client.ProbeCredentials(result));
        EXPECT_EQ(result.Attempts, 6);
        EXPECT_EQ(client.Outcome, soWrongDigest);
        EXPECT_EQ(client.AuthProtocol, satNone);
    }
    {
        SCOPED_TRACE("fixed authentication, automatic privacy, no privacy passphrase");
        ProbeLog log;
        TCorvaneSnmpClient client;
        setProbe(client, s_snmpd->Port(), "sha-aes", "authpass-sha", "", slAuthPriv, log);
        client.AuthProtocol = satSha1;
        TCorvaneSnmpProbeResult result;
        EXPECT_FALSE(client.ProbeCredentials(result));
        EXPECT_EQ(log.attempts, (AttemptList{{satSha1, sptNone}}));
        EXPECT_EQ(result.AuthProtocol, satSha1);
        EXPECT_EQ(client.LastError, "authentication is SHA, but no privacy passphrase was given "
                                    "to find the privacy algorithm with");
        EXPECT_EQ(client.AuthProtocol, satSha1);
        EXPECT_EQ(client.PrivProtocol, sptNone);
    }
    {
        SCOPED_TRACE("arguments");
        TCorvaneSnmpClient client;
        TCorvaneSnmpProbeResult result;
        client.Version = svV2c;
        EXPECT_THROW(client.ProbeCredentials(result), ECorvaneException);
        client.Version = svV3;
        try {
            client.ProbeCredentials(result);
            FAIL();
        } catch (const ECorvaneException& e) {
            EXPECT_EQ(e.Message, "the credential probe needs a user name");
        }
    }
}

TEST(CorvaneSnmpV3ProbeTest, SilentAgentEndsTheProbeBeforeAnyAttempt) {
    TFakeAgent silent([](const TCorvaneSnmpMessage&) { return std::vector<TFakeReply>{}; });
    ProbeLog log;
    TCorvaneSnmpClient client;
    setProbe(client, silent.Port(), "sha-aes", "authpass-sha", "privpass-aes", slAuthPriv, log);
    client.Timeout = 50;
    TCorvaneSnmpProbeResult result;
    EXPECT_FALSE(client.ProbeCredentials(result));
    EXPECT_EQ(result.Attempts, 0);
    EXPECT_TRUE(log.attempts.empty());
    EXPECT_EQ(client.Outcome, soTimeout);
    EXPECT_EQ(silent.Requests().size(), 1u); // the discovery, nothing more
}
