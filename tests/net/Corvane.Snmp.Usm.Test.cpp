#include "Corvane.Snmp.Usm.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace Corvane::Snmp::Usm;
using TestSupport::HexBytes;

namespace {

std::string hexOf(const TBytes& bytes) { return Corvane::Snmp::Protocol::BytesToHex(bytes); }

const struct {
    TCorvaneSnmpAuthType type;
    const char* name;
} kAuths[] = {{satMd5, "md5"},       {satSha1, "sha"},       {satSha224, "sha224"},
              {satSha256, "sha256"}, {satSha384, "sha384"}, {satSha512, "sha512"}};

const struct {
    TCorvaneSnmpPrivType type;
    const char* name;
} kPrivs[] = {{sptNone, "none"},       {sptDes, "des"},        {spt3Des, "3des"},
              {sptAes128, "aes"},      {sptAes192, "aes192"},  {sptAes192Cisco, "aes192c"},
              {sptAes256, "aes256"},   {sptAes256Cisco, "aes256c"}};

template <class F> std::string raisedMessage(F&& call) {
    try {
        call();
    } catch (const ECorvaneException& e) {
        return e.Message;
    }
    return "(no exception)";
}

TCorvaneSnmpUsmKeys keysFor(TCorvaneSnmpAuthType auth, TCorvaneSnmpPrivType priv,
                            const TBytes& engine) {
    TCorvaneSnmpUsmKeys keys;
    keys.AuthProtocol = auth;
    keys.PrivProtocol = priv;
    if (auth != satNone)
        keys.AuthKey = LocalizeKey(auth, PasswordToKey(auth, "authpass"), engine);
    if (priv != sptNone)
        keys.PrivKey = LocalizePrivKey(auth, priv, PasswordToKey(auth, "privpass"), engine);
    return keys;
}

} // namespace

TEST(CorvaneSnmpUsmTest, Rfc3414SampleKeys) {
    const TBytes engine = HexBytes("000000000000000000000002");
    EXPECT_EQ(hexOf(PasswordToKey(satMd5, "maplesyrup")), "9faf3283884e92834ebc9847d8edd963");
    EXPECT_EQ(hexOf(LocalizeKey(satMd5, PasswordToKey(satMd5, "maplesyrup"), engine)),
              "526f5eed9fcce26f8964c2930787d82b");
    EXPECT_EQ(hexOf(PasswordToKey(satSha1, "maplesyrup")),
              "9fb5cc0381497b3793528939ff788d5d79145211");
    EXPECT_EQ(hexOf(LocalizeKey(satSha1, PasswordToKey(satSha1, "maplesyrup"), engine)),
              "6695febc9288e36282235fc7151f128497b38f3f");
}

// Every auth x priv pair on random passwords (long ones too) and engine IDs, against pysnmp.
TEST(CorvaneSnmpUsmTest, KeysEqualPysnmpForEveryPair) {
    std::string oracle = TestSupport::SourceDir() + "/tests/net/oracles/usm_keys.py";
    std::mt19937 random(20261221);
    std::ostringstream input;
    std::vector<std::string> expectedFor;
    std::vector<std::string> ours;
    for (const auto& auth : kAuths) {
        for (const auto& priv : kPrivs) {
            std::string password(1 + random() % 70, '\0');
            for (char& c : password)
                c = char(0x21 + random() % 94);
            if (priv.type == sptDes)
                password = std::string(5000, 'p'); // longer than the repeat block
            TBytes engine(5 + random() % 28);
            for (uint8_t& b : engine)
                b = uint8_t(random());
            input << auth.name << ' ' << priv.name << ' '
                  << hexOf(TBytes(password.begin(), password.end())) << ' ' << hexOf(engine)
                  << '\n';
            TBytes master = PasswordToKey(auth.type, password);
            TBytes key = priv.type == sptNone ? LocalizeKey(auth.type, master, engine)
                                              : LocalizePrivKey(auth.type, priv.type, master, engine);
            if (priv.type != sptNone) {
                EXPECT_EQ(int32_t(key.size()), PrivKeyLength(priv.type));
            }
            ours.push_back(std::string(auth.name) + "/" + priv.name + " " + hexOf(key));
        }
    }
    std::string out;
    ASSERT_EQ(TestSupport::RunCommand({"/usr/bin/python3", oracle}, &out, input.str()), 0);
    std::istringstream lines(out);
    std::string line;
    for (const std::string& mine : ours) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(mine.substr(mine.find(' ') + 1), line) << mine.substr(0, mine.find(' '));
    }
}

TEST(CorvaneSnmpUsmTest, NamesOutcomesAndReportOids) {
    EXPECT_EQ(OutcomeText(soOk), "ok");
    EXPECT_EQ(OutcomeText(soTimeout), "no response");
    EXPECT_EQ(OutcomeText(soErrorStatus), "agent reported an error");
    EXPECT_EQ(AuthTypeName(satSha1), "SHA");
    EXPECT_EQ(PrivTypeName(sptAes256Cisco), "AES-256-C");
    const struct {
        const char* oid;
        TCorvaneSnmpOutcome outcome;
    } reports[] = {{"1.3.6.1.6.3.15.1.1.1.0", soUnsupportedSecLevel},
                   {"1.3.6.1.6.3.15.1.1.2.0", soNotInTimeWindow},
                   {"1.3.6.1.6.3.15.1.1.3.0", soUnknownUser},
                   {"1.3.6.1.6.3.15.1.1.4.0", soUnknownEngineId},
                   {"1.3.6.1.6.3.15.1.1.5.0", soWrongDigest},
                   {"1.3.6.1.6.3.15.1.1.6.0", soDecryptionError},
                   {".1.3.6.1.6.3.15.1.1.4.0", soReport},
                   {"1.3.6.1.6.3.11.2.1.3.0", soReport},
                   {"", soReport}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.oid);
        EXPECT_EQ(ReportOidToOutcome(r.oid), r.outcome);
    }
}

TEST(CorvaneSnmpUsmTest, ConfigurationErrorsRaiseWithTheirTexts) {
    const TBytes engine = HexBytes("80001f8880c0ffee0001");
    const TBytes key16(16, 1);
    const TBytes salt(8, 2);
    const uint8_t data[4] = {1, 2, 3, 4};
    const struct {
        const char* name;
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {"no auth algorithm", [] { AuthHashKind(satNone); },
         "No SNMPv3 authentication algorithm is configured"},
        {"privNoAuth", [] { CheckSecurityPair(satNone, sptAes128); },
         "SNMPv3 privacy requires authentication; USM does not define privNoAuth"},
        {"empty passphrase", [] { PasswordToKey(satSha1, ""); },
         "SNMPv3 authentication password is empty"},
        {"empty master key", [&] { LocalizeKey(satSha1, {}, engine); },
         "SNMPv3 master key is empty"},
        {"no engine ID", [&] { LocalizeKey(satSha1, key16, {}); },
         "SNMPv3 key localisation requires the authoritative engine ID"},
        {"empty localised key", [&] { ComputeAuthDigest(satSha1, {}, data, 4); },
         "SNMPv3 localised key is empty"},
        {"no priv algorithm", [&] { EncryptScopedPdu(sptNone, key16, 0, 0, salt, data, 4); },
         "No SNMPv3 privacy algorithm is configured"},
        {"short priv key", [&] { EncryptScopedPdu(sptAes256, key16, 0, 0, salt, data, 4); },
         "SNMPv3 AES-256 requires a 32-byte privacy key; received 16 bytes"},
        {"salt length", [&] { EncryptScopedPdu(sptAes128, key16, 0, 0, TBytes(7), data, 4); },
         "SNMPv3 msgPrivacyParameters must be 8 bytes; received 7 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raisedMessage(c.call), c.text);
    }
}

TEST(CorvaneSnmpUsmTest, PrivacyRoundTripsAndPadsBlockCiphers) {
    const TBytes engine = HexBytes("80001f8880c0ffee0001");
    TBytes plain(45);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7);
    for (const auto& priv : kPrivs) {
        if (priv.type == sptNone)
            continue;
        SCOPED_TRACE(priv.name);
        TBytes key = LocalizePrivKey(satSha1, priv.type, PasswordToKey(satSha1, "privpass"), engine);
        uint64_t counter = 41;
        TBytes salt = NextSalt(counter, priv.type, 7);
        TBytes cipher = EncryptScopedPdu(priv.type, key, 7, 1234, salt, plain.data(), 45);
        bool block = priv.type == sptDes || priv.type == spt3Des;
        EXPECT_EQ(cipher.size(), block ? 48u : 45u);
        EXPECT_NE(TBytes(cipher.begin(), cipher.begin() + 45), plain);
        TBytes back = DecryptScopedPdu(priv.type, key, 7, 1234, salt, cipher.data(),
                                       int64_t(cipher.size()));
        ASSERT_EQ(back.size(), cipher.size());
        EXPECT_EQ(TBytes(back.begin(), back.begin() + 45), plain);
        if (block) {
            EXPECT_TRUE(DecryptScopedPdu(priv.type, key, 7, 1234, salt, cipher.data(), 45).empty());
            EXPECT_TRUE(DecryptScopedPdu(priv.type, key, 7, 1234, salt, cipher.data(), 0).empty());
        }
        EXPECT_TRUE(
            DecryptScopedPdu(priv.type, key, 7, 1234, TBytes(4), cipher.data(), 48).empty());
    }
}

TEST(CorvaneSnmpUsmTest, SaltsCountUpAndCarryBootsForDes) {
    uint64_t counter = 0x00000001FFFFFFFFull;
    EXPECT_EQ(hexOf(NextSalt(counter, sptAes128, 9)), "00000001ffffffff");
    EXPECT_EQ(hexOf(NextSalt(counter, sptAes128, 9)), "0000000200000000");
    EXPECT_EQ(hexOf(NextSalt(counter, sptDes, 9)), "0000000900000001");
    EXPECT_EQ(hexOf(NextSalt(counter, spt3Des, -1)), "ffffffff00000002");
    uint64_t a = 0, b = 0;
    InitSaltCounter(a);
    InitSaltCounter(b);
    EXPECT_NE(a, b);
}

TEST(CorvaneSnmpUsmTest, RequestDigestCoversTheWholeMessage) {
    const TBytes engine = HexBytes("80001f8880c0ffee0001");
    for (const auto& auth : kAuths) {
        SCOPED_TRACE(auth.name);
        TCorvaneSnmpUsmKeys keys = keysFor(auth.type, sptAes128, engine);
        TCorvaneSnmpMessage m;
        m.EngineId = engine;
        m.UserName = "user";
        m.RequestId = 9;
        m.AddVarBind("1.3.6.1.2.1.1.3.0", kSnmpTagNull);
        uint64_t counter = 5;
        TBytes bytes;
        BuildV3Request(bytes, m, keys, counter, true);
        EXPECT_EQ(m.MsgFlags, 7);
        EXPECT_EQ(counter, 6u);
        ASSERT_GE(m.AuthParamsOffset, 0);
        size_t digestLength = size_t(AuthDigestLength(auth.type));
        TBytes zeroed = bytes;
        std::fill_n(zeroed.begin() + m.AuthParamsOffset, digestLength, 0);
        TBytes digest = ComputeAuthDigest(auth.type, keys.AuthKey, zeroed.data(),
                                          int64_t(zeroed.size()));
        EXPECT_EQ(TBytes(bytes.begin() + m.AuthParamsOffset,
                         bytes.begin() + m.AuthParamsOffset + int64_t(digestLength)),
                  digest);
        TBytes copy = bytes;
        EXPECT_TRUE(VerifyAuthDigest(auth.type, keys.AuthKey, copy, int64_t(copy.size()),
                                     m.AuthParamsOffset, int64_t(digestLength)));
        EXPECT_EQ(copy, bytes);
        copy[copy.size() - 1] ^= 1;
        EXPECT_FALSE(VerifyAuthDigest(auth.type, keys.AuthKey, copy, int64_t(copy.size()),
                                      m.AuthParamsOffset, int64_t(digestLength)));
        EXPECT_FALSE(VerifyAuthDigest(auth.type, keys.AuthKey, bytes, int64_t(bytes.size()),
                                      m.AuthParamsOffset, int64_t(digestLength) - 1));
        EXPECT_FALSE(VerifyAuthDigest(auth.type, keys.AuthKey, bytes, int64_t(bytes.size()),
                                      int64_t(bytes.size()), int64_t(digestLength)));

        // The agent's view: the same bytes check and decrypt with the same keys.
        TCorvaneSnmpMessage reply;
        bool authenticated = false;
        ASSERT_EQ(ProcessV3Reply(reply, bytes, int64_t(bytes.size()), keys, authenticated), rcOk);
        EXPECT_TRUE(authenticated);
        ASSERT_EQ(reply.VarBinds.size(), 1u);
        EXPECT_EQ(reply.VarBinds[0].Oid, "1.3.6.1.2.1.1.3.0");
        TCorvaneSnmpUsmKeys wrong = keysFor(auth.type, sptAes128, HexBytes("80001f8801"));
        EXPECT_EQ(ProcessV3Reply(reply, bytes, int64_t(bytes.size()), wrong, authenticated),
                  rcAuthFailed);
    }
}

TEST(CorvaneSnmpUsmTest, ReplyLevelChecks) {
    const TBytes engine = HexBytes("80001f8880c0ffee0001");
    TCorvaneSnmpUsmKeys authPriv = keysFor(satSha1, sptAes128, engine);
    auto encode = [&](uint8_t flags, TCorvaneSnmpPduType type) {
        TCorvaneSnmpMessage m;
        m.Version = svV3;
        m.MsgFlags = flags;
        m.EngineId = engine;
        m.UserName = "user";
        m.PduType = type;
        m.AuthParams = TBytes(flags & 1 ? 12 : 0, 0);
        m.EncryptedPdu = {1, 2, 3};
        return m.Encode();
    };
    const struct {
        const char* name;
        uint8_t flags;
        TCorvaneSnmpPduType type;
        TCorvaneSnmpReplyCheck check;
    } cases[] = {
        {"privacy without authentication", 2, pduResponse, rcLevelMismatch},
        {"unauthenticated report", 0, pduReport, rcOk},
        {"unauthenticated response", 0, pduResponse, rcLevelMismatch},
        {"bad digest", 1, pduResponse, rcAuthFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes bytes = encode(c.flags, c.type);
        TCorvaneSnmpMessage reply;
        bool authenticated = true;
        EXPECT_EQ(ProcessV3Reply(reply, bytes, int64_t(bytes.size()), authPriv, authenticated),
                  c.check);
        EXPECT_FALSE(authenticated);
    }
    TBytes junk = {0x30, 0x01};
    TCorvaneSnmpMessage reply;
    bool authenticated = false;
    EXPECT_EQ(ProcessV3Reply(reply, junk, 2, authPriv, authenticated), rcMalformed);
    EXPECT_EQ(ProcessV3Reply(reply, junk, 3, authPriv, authenticated), rcMalformed);

    // Authenticated, encrypted payload that does not decrypt into a scoped PDU.
    TCorvaneSnmpMessage m;
    m.EngineId = engine;
    m.UserName = "user";
    uint64_t counter = 1;
    TBytes bytes;
    TCorvaneSnmpUsmKeys otherPriv = authPriv;
    otherPriv.PrivKey = TBytes(16, 0x55);
    BuildV3Request(bytes, m, otherPriv, counter, false);
    EXPECT_EQ(ProcessV3Reply(reply, bytes, int64_t(bytes.size()), authPriv, authenticated),
              rcMalformed);
    EXPECT_TRUE(authenticated);
}
