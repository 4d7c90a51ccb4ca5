// The TLS client without a socket: its ClientHello, and what it makes of crafted server records.

#include "Corvane.Crypto.h"
#include "Corvane.Tls.Keys.h"
#include "Corvane.Tls.Messages.h"
#include "Corvane.Tls.RecordLayer.h"
#include "Corvane.Tls.h"
#include "Corvane.Transport.Sync.h"
#include "TestPki.h"
#include "TestSupport.h"
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Corvane::Tls::Messages::BuildHandshakeMessage;

// Takes the left side by value, so a chain of + builds up one message from left to right without
// touching its parts.
TBytes operator+(TBytes a, const TBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// High byte first, as in the other length and number helpers here: 0x0304 becomes 03 04.
TBytes u16(uint16_t value) {
    return {uint8_t(value >> 8), uint8_t(value)};
}

// The low three bytes of the value, enough for lengths below 2^24; the top byte is dropped.
TBytes u24(uint32_t value) {
    return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// A one-byte length and the data. The length is cut to eight bits, so data may have at most 255
// bytes.
TBytes vec8(const TBytes& data) {
    return TBytes{uint8_t(data.size())} + data;
}

// A two-byte length and the data, for at most 65535 bytes.
TBytes vec16(const TBytes& data) {
    return u16(uint16_t(data.size())) + data;
}

TBytes vec24(const TBytes& data) {
    return u24(uint32_t(data.size())) + data;
}

// Type, length, data: ext(43, u16(0x0304)) gives 00 2B 00 02 03 04.
TBytes ext(uint16_t type, const TBytes& data) {
    return u16(type) + vec16(data);
}

// An unprotected record. Type, version and size are not checked, so the tests can build records a
// client has to refuse.
TBytes record(uint8_t type, uint16_t version, const TBytes& fragment) {
    return TBytes{type} + u16(version) + vec16(fragment);
}

// The bytes go into one record as they are: they may be several messages or just a piece of one.
TBytes handshakeRecord(const TBytes& messages, uint16_t version = 0x0303) {
    return record(22, version, messages);
}

// A ServerHello with this random is handled by the client as a HelloRetryRequest; one from
// randomBytes is an ordinary ServerHello.
const TBytes kRetryRandom =
    TestSupport::HexBytes("cf21ad74e59a6111be1d8c021e65b891c2a211167abb8c5e079e09e2c8a8339c");

// With nullopt the extension block is left out altogether, whereas an empty value would still
// write its two length bytes. No field is checked against another, so a test can combine a
// version, suite and extensions that do not belong together.
TBytes serverHello(uint16_t version, const TBytes& random, const TBytes& sessionEcho,
                   uint16_t suite, std::optional<TBytes> extensions, uint8_t compression = 0) {
    TBytes body = u16(version) + random + vec8(sessionEcho) + u16(suite) + TBytes{compression};
    if (extensions)
        body = body + vec16(*extensions);
    return BuildHandshakeMessage(2, body);
}

// Not random at all: 32 equal bytes, so that a test knows the value and can repeat it.
TBytes randomBytes(uint8_t fill) {
    return TBytes(32, fill);
}

// A client that has sent its ClientHello; the output queue is drained.
struct TStarted {
    explicit TStarted(const std::string& name = "server.test",
                      const TCorvaneTlsTrustStore* store = nullptr)
        : Client(name, store) {
        Client.StartHandshake();
        Hello = drain();
    }
    // Asks for exactly the number of pending bytes, so the queue is empty afterwards and a second
    // call shows just what was sent since.
    TBytes drain() {
        TBytes out(size_t(Client.PendingOutputCount()));
        Client.ReadOutput(out, 0, int32_t(out.size()));
        return out;
    }
    TCorvaneTlsFeedResult feed(const TBytes& bytes) {
        return Client.Feed(bytes, 0, int32_t(bytes.size()));
    }
    // The header takes 5 bytes, the message header 4, the version 2 and the random 32. Offset 43
    // is then the length byte, and the 32-byte session ID fills 44 to 75.
    TBytes sessionId() const { return TBytes(Hello.begin() + 44, Hello.begin() + 76); }

    // Must be declared before Hello is filled, as the constructor starts this client and then
    // drains its output.
    TCorvaneTlsClient Client;
    TBytes Hello; // the ClientHello record
};

// The extension types of a ClientHello record, in order, and the data of each.
std::vector<std::pair<uint16_t, TBytes>> helloExtensions(const TBytes& hello) {
    // Skips the record header of 5 bytes and the message header of 4. The fields before the
    // extensions are then read in their order and thrown away, since the position of each depends
    // on the lengths before it.
    TCorvaneTlsReader reader(hello, 5 + 4, int32_t(hello.size()) - 9);
    TBytes skip;
    reader.ReadUInt16();
    reader.ReadBytes(skip, 32);
    reader.ReadVector8(skip);
    reader.ReadVector16(skip);
    reader.ReadVector8(skip);
    TBytes block;
    reader.ReadVector16(block);
    // A second reader over the block alone, so the loop ends when the last extension has been
    // read. Repeated types would be kept, as the result is a list and not a map.
    TCorvaneTlsReader extensions(block);
    std::vector<std::pair<uint16_t, TBytes>> result;
    while (extensions.Remaining() > 0) {
        uint16_t type = extensions.ReadUInt16();
        TBytes data;
        extensions.ReadVector16(data);
        result.emplace_back(type, data);
    }
    return result;
}

// An unprotected alert of level 2. It fits failures before keys are in use; expectFailure covers
// alerts sent under keys.
TBytes fatalAlert(uint8_t description, uint16_t version = 0x0303) {
    return record(21, version, TBytes{2, description});
}

} // namespace

TEST(CorvaneTlsTest, ClientHelloOffersTheFixedListAndNamesOnlyDnsNames) {
    const struct {
        const char* name;
        bool sendsName;
    } cases[] = {{"server.test", true},   {"127.0.0.1", false}, {"::1", false},
                 {"fe80::1%eth0", false}, {"256.1.1.1", true},  {"1.2.3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started(c.name);
        std::vector<uint16_t> types;
        for (const auto& [type, data] : helloExtensions(started.Hello))
            types.push_back(type);
        // The order matters too: key_share, 51, comes last and server_name, 0, goes in front when
        // it is sent.
        std::vector<uint16_t> expected = {10, 11, 13, 23, 0xFF01, 43, 51};
        if (c.sendsName)
            expected.insert(expected.begin(), 0);
        EXPECT_EQ(types, expected);
        // The first ClientHello goes out in a handshake record marked 0x0301, although the client
        // speaks later versions.
        EXPECT_EQ(TBytes(started.Hello.begin(), started.Hello.begin() + 3),
                  (TBytes{22, 0x03, 0x01}));
        if (c.sendsName) {
            const TBytes data = helloExtensions(started.Hello)[0].second;
            std::string name(c.name);
            // A list length, name type 0, a name length and the name. For server.test that is 2 +
            // 1 + 2 + 11 = 16 bytes.
            EXPECT_EQ(data, vec16(TBytes{0} + vec16(TBytes(name.begin(), name.end()))));
        }
    }
    TStarted started;
    // 34 suites ending with the renegotiation signal.
    const TBytes& hello = started.Hello;
    // The sum is offset 76, right after the session ID, where the two-byte length of the suite
    // list starts. 34 suites of two bytes make 68.
    EXPECT_EQ(hello[5 + 4 + 2 + 32 + 1 + 32], 0);
    EXPECT_EQ(hello[5 + 4 + 2 + 32 + 1 + 32 + 1], 68);
    // The list starts at 78 and runs for 68 bytes to 146, so its last entry lies at 144.
    EXPECT_EQ(TBytes(hello.begin() + 78, hello.begin() + 82), (TBytes{0x13, 0x01, 0x13, 0x03}));
    EXPECT_EQ(TBytes(hello.begin() + 144, hello.begin() + 146), (TBytes{0x00, 0xFF}));
    const auto extensions = helloExtensions(hello);
    // List length, group, key length and one 32-byte key: a single X25519 share is offered.
    EXPECT_EQ(extensions.back().second.size(), 2u + 2 + 2 + 32);
}

TEST(CorvaneTlsTest, RefusesServerNamesItCannotSend) {
    const struct {
        std::string name;
        const char* message;
    } cases[] = {{std::string(253, 'a'), "no error"},
                 {std::string(254, 'a'), "TLS server name has an invalid length"},
                 {"b\xC3\xA4r.test", "TLS server name must be an ASCII DNS name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        TCorvaneTlsClient client(c.name);
        // A bad name is reported as an exception from StartHandshake, while trouble with the
        // server's bytes shows in the result of Feed.
        TlsTest::TRaised raised = TlsTest::Raised([&] { client.StartHandshake(); });
        EXPECT_EQ(raised.Message, c.message);
        // The first letter tells the cases apart: the text for success starts with a small n, the
        // error messages with a capital T.
        EXPECT_EQ(client.State(), *c.message == 'n' ? csHandshaking : csFailed);
        // The refusal comes before anything is queued, so not even an alert goes out.
        if (client.State() == csFailed) {
            EXPECT_EQ(client.PendingOutputCount(), 0);
            EXPECT_EQ(client.FailureMessage(), c.message);
        }
    }
}

TEST(CorvaneTlsTest, FeedGuardsItsInput) {
    TCorvaneTlsClient fresh("server.test");
    TBytes bytes{1, 2, 3};
    // Misuse by the caller raises an error, unlike bad input from the server.
    EXPECT_TLS_ERROR(fresh.Feed(bytes, 0, 3), "Start the TLS handshake before input", 80);
    TStarted started;
    // Offset 2 and count 2 reach to 4 in an array of 3. The client survives this, as the next call
    // still asks for more.
    EXPECT_TLS_ERROR(started.Client.Feed(bytes, 2, 2), "TLS input range is out of bounds", 80);
    EXPECT_EQ(started.feed({}), frNeedMore);
    // A maximal header waits for its body; one byte more fails at once.
    EXPECT_EQ(started.feed(TBytes{23, 3, 3} + u16(18432)), frNeedMore);
    TStarted tooLarge;
    // The header alone is enough to refuse the record; the client does not wait for a body that is
    // too long.
    EXPECT_EQ(tooLarge.feed(TBytes{23, 3, 3} + u16(18433)), frFailed);
    EXPECT_EQ(tooLarge.Client.FailureMessage(), "TLS record is too large");
    EXPECT_EQ(tooLarge.drain(), fatalAlert(22));
    // Once failed, a client stays failed: further input is not looked at and no second alert is
    // queued.
    EXPECT_EQ(tooLarge.feed(bytes), frFailed);
    EXPECT_EQ(tooLarge.Client.PendingOutputCount(), 0);
}

// A received alert ends the connection without an answer, and a warning does so as well. For other
// bad records the client sends one alert of its own. The ChangeCipherSpec with the right version
// is dropped before the ServerHello and changes nothing.
TEST(CorvaneTlsTest, HandlesRecordsAroundTheHandshake) {
    const TBytes hello12 = serverHello(0x0303, randomBytes(7), {}, 0xC02F, std::nullopt);
    const struct {
        const char* name;
        TBytes input;
        const char* failure; // empty: still handshaking
        TBytes output;
    } cases[] = {
        {"compatibility ChangeCipherSpec", record(20, 0x0303, {1}), "", {}},
        {"ChangeCipherSpec with 0x0301", record(20, 0x0301, {1}),
         "Invalid TLS ChangeCipherSpec version", fatalAlert(70)},
        {"warning alert 90",
         record(21, 0x0303, {1, 90}),
         "Peer sent TLS alert user_canceled (90)",
         {}},
        {"fatal alert 112",
         record(21, 0x0303, {2, 112}),
         "Peer sent TLS alert unrecognized_name (112)",
         {}},
        {"alert of no known name", record(21, 0x0303, {2, 200}), "Peer sent TLS alert 200", {}},
        {"alert of three bytes", record(21, 0x0303, {1, 90, 0}), "Malformed TLS alert",
         fatalAlert(50)},
        {"record version 0x0300", record(22, 0x0300, hello12), "Unsupported TLS record version",
         fatalAlert(70)},
        {"application data first", record(23, 0x0303, {1}), "Application data before TLS handshake",
         fatalAlert(10)},
        {"unknown content type", record(24, 0x0303, {1}), "Unknown TLS record content type",
         fatalAlert(10)},
        // "P/" reads as a length of 20,527.
        {"HTTP text", TlsTest::Bytes("HTTP/1.1 400 Bad Request\r\n\r\n"), "TLS record is too large",
         fatalAlert(22)},
        {"not a ServerHello", handshakeRecord(BuildHandshakeMessage(11, {})),
         "Expected TLS ServerHello", fatalAlert(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started;
        started.feed(c.input);
        EXPECT_EQ(started.Client.FailureMessage(), c.failure);
        // A non-empty text in the table means that the client must have failed, an empty one that
        // it is still waiting for the server.
        EXPECT_EQ(started.Client.State(), *c.failure ? csFailed : csHandshaking);
        EXPECT_EQ(started.drain(), c.output);
    }
}

// Messages and records need not line up: the client collects handshake bytes until a message is
// complete and then handles as many as it has.
TEST(CorvaneTlsTest, JoinsAndSplitsHandshakeMessagesAcrossRecords) {
    const TBytes hello = serverHello(0x0303, randomBytes(7), {}, 0xC02F, std::nullopt);
    TStarted split;
    // The ServerHello is cut into three pieces: a first third, the rest without its last byte, and
    // that byte alone.
    const size_t third = hello.size() / 3;
    EXPECT_EQ(split.feed(handshakeRecord(TBytes(hello.begin(), hello.begin() + third))),
              frProgress);
    EXPECT_EQ(split.feed(handshakeRecord(TBytes(hello.begin() + third, hello.end() - 1))),
              frProgress);
    // With one byte missing the step must not have moved on.
    EXPECT_EQ(split.Client.Step(), hsServerHello);
    EXPECT_EQ(split.feed(handshakeRecord(TBytes(hello.end() - 1, hello.end()))), frProgress);
    // The message is complete now and selects TLS 1.2, so the certificate step of the older
    // handshake follows.
    EXPECT_EQ(split.Client.Step(), hsLegacyCertificate);
    // The ServerHello had no extension 23, so the extended master secret stays off.
    EXPECT_FALSE(split.Client.ExtendedMasterSecret());

    // Two messages in one record: both are handled, the second one rejected in its step.
    TStarted joined;
    // Type 14 is ServerHelloDone, which is wrong right after ServerHello. The complaint about a
    // missing Certificate shows that the first message was accepted.
    EXPECT_EQ(joined.feed(handshakeRecord(hello + BuildHandshakeMessage(14, {}))), frFailed);
    EXPECT_EQ(joined.Client.FailureMessage(), "Expected TLS Certificate");
}

TEST(CorvaneTlsTest, ChecksTheServerHello) {
    // The marker takes the last eight of the 32 bytes, offsets 24 to 31. A TLS 1.3 server puts it
    // there when it settles for TLS 1.2, so a client that offered 1.3 must stop.
    TBytes downgrade = randomBytes(7);
    const std::string marker = "DOWNGRD\x01";
    std::copy(marker.begin(), marker.end(), downgrade.begin() + 24);
    const TBytes versions13 = ext(43, u16(0x0304));
    // Each row has one thing wrong, and the rest is filled in far enough for that check to be
    // reached. Group 0x1D, X25519, takes a share of 32 bytes; it was in the first ClientHello
    // already, so a retry must not ask for it. Group 0x17, P-256, was offered without a share.
    const struct {
        const char* name;
        bool tls13; // echo the session ID
        uint16_t version, suite;
        std::optional<TBytes> extensions;
        TBytes random;
        const char* failure;
        uint8_t alert;
        uint8_t compression;
    } cases[] = {
        {"downgrade marker", false, 0x0303, 0xC02F, std::nullopt, downgrade,
         "TLS downgrade marker received", 47, 0},
        {"1.2 suite under 1.3", true, 0x0303, 0xC02F, versions13, randomBytes(7),
         "Server selected an unoffered cipher", 47, 0},
        {"duplicate extension", false, 0x0303, 0xC02F, ext(23, {}) + ext(23, {}), randomBytes(7),
         "Duplicate TLS extension", 47, 0},
        {"compression", false, 0x0303, 0xC02F, std::nullopt, randomBytes(7),
         "TLS compression is unsupported", 47, 1},
        {"unsolicited extension", false, 0x0303, 0xC02F, ext(16, {}), randomBytes(7),
         "Unsolicited TLS ServerHello extension", 110, 0},
        {"renegotiation data", false, 0x0303, 0xC02F, ext(0xFF01, {1, 9}), randomBytes(7),
         "TLS renegotiation is unsupported", 40, 0},
        {"version 0x0300", false, 0x0300, 0xC02F, std::nullopt, randomBytes(7),
         "Invalid TLS ServerHello version", 70, 0},
        {"1.3 with legacy 0x0302", true, 0x0302, 0x1301, versions13, randomBytes(7),
         "Unsupported selected TLS version", 70, 0},
        {"1.3 without key share", true, 0x0303, 0x1301, versions13, randomBytes(7),
         "TLS ServerHello has no key share", 109, 0},
        {"1.3 with extended master secret", true, 0x0303, 0x1301,
         versions13 + ext(23, {}) + ext(51, u16(0x1D) + vec16(TBytes(32, 9))), randomBytes(7),
         "Invalid TLS 1.3 ServerHello extension", 110, 0},
        {"1.3 wrong key share", true, 0x0303, 0x1301,
         versions13 + ext(51, u16(0x17) + vec16(TBytes(65, 4))), randomBytes(7),
         "Server selected the wrong key share", 47, 0},
        {"1.3 X25519 share of 31 bytes", true, 0x0303, 0x1301,
         versions13 + ext(51, u16(0x1D) + vec16(TBytes(31, 9))), randomBytes(7),
         "Invalid X25519 server key share", 47, 0},
        {"retry for the offered group", true, 0x0303, 0x1301, versions13 + ext(51, u16(0x1D)),
         kRetryRandom, "Invalid TLS retry key-share group", 47, 0},
        {"retry without version", true, 0x0303, 0x1301, ext(51, u16(0x17)), kRetryRandom,
         "HelloRetryRequest has no TLS version", 109, 0},
        {"retry with an empty cookie", true, 0x0303, 0x1301,
         versions13 + ext(51, u16(0x17)) + ext(44, vec16({})), kRetryRandom,
         "Empty TLS retry cookie", 47, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started;
        // A TLS 1.3 server has to send back the client's session ID. Without the echo these rows
        // would stop at another check than the one they name.
        TBytes echo = c.tls13 ? started.sessionId() : TBytes{};
        started.feed(handshakeRecord(
            serverHello(c.version, c.random, echo, c.suite, c.extensions, c.compression)));
        EXPECT_EQ(started.Client.FailureMessage(), c.failure);
        // No keys are agreed yet, so the alert goes out unprotected.
        EXPECT_EQ(started.drain(), fatalAlert(c.alert));
    }
}

// A retry is answered with a second ClientHello that carries the cookie and a share for the
// requested group. The client goes on waiting for a ServerHello.
TEST(CorvaneTlsTest, RetriesWithTheRequestedGroupAndCookie) {
    TStarted started;
    const TBytes cookie{1, 2, 3};
    started.feed(handshakeRecord(
        serverHello(0x0303, kRetryRandom, started.sessionId(), 0x1301,
                    ext(43, u16(0x0304)) + ext(51, u16(0x17)) + ext(44, vec16(cookie)))));
    ASSERT_EQ(started.Client.FailureMessage(), "");
    EXPECT_TRUE(started.Client.RetryReceived());
    EXPECT_EQ(started.Client.Step(), hsServerHello);
    TBytes second = started.drain();
    // The second ClientHello travels in a record marked 0x0303, the first in one marked 0x0301.
    EXPECT_EQ(TBytes(second.begin(), second.begin() + 3), (TBytes{22, 3, 3}));
    // Same random and session ID.
    EXPECT_EQ(TBytes(second.begin() + 11, second.begin() + 76),
              TBytes(started.Hello.begin() + 11, started.Hello.begin() + 76));
    auto extensions = helloExtensions(second);
    // Eight extensions were in the first ClientHello, server_name included, and the cookie is the
    // ninth. It stands before key_share, which stays last.
    ASSERT_EQ(extensions.size(), 9u);
    EXPECT_EQ(extensions[7].first, 44);
    EXPECT_EQ(extensions[7].second, vec16(cookie));
    const TBytes& share = extensions[8].second;
    ASSERT_EQ(share.size(), 2u + 2 + 2 + 65);
    // The list has 69 bytes: two for group 0x17, two for the key length and the 65 of the key. The
    // leading 4 marks an uncompressed point.
    EXPECT_EQ(TBytes(share.begin(), share.begin() + 7), (TBytes{0, 69, 0, 0x17, 0, 65, 4}));

    // A second retry is refused.
    started.feed(handshakeRecord(serverHello(0x0303, kRetryRandom, started.sessionId(), 0x1301,
                                             ext(43, u16(0x0304)) + ext(51, u16(0x18)))));
    EXPECT_EQ(started.Client.FailureMessage(), "Second TLS HelloRetryRequest");
}

// The TLS 1.2 path up to the key exchange, with a certificate of a test CA.
class CorvaneTlsLegacyTest : public ::testing::Test {
protected:
    // Runs once for the whole group of tests, because issuing certificates starts outside
    // programs. Without openssl it returns early and the pointers stay null.
    static void SetUpTestSuite() {
        if (TestSupport::FindProgram("openssl").empty())
            return;
        // The directory has to outlive this function: s_rsaKey is the path of a key file in it,
        // and a later test signs with that file.
        s_dir = new TestSupport::TTempDir();
        TlsTest::TTestPki pki(s_dir->Path());
        TlsTest::TPkiCert root = pki.Root("root");
        TlsTest::TIssueOptions rsa;
        rsa.Key = "rsa";
        TlsTest::TPkiCert rsaLeaf = pki.Issue("rsa", root, TlsTest::TTestPki::kLeafExtensions, rsa);
        s_rsa = new TBytes(rsaLeaf.Der);
        s_rsaKey = new std::string(rsaLeaf.KeyPath);
        s_ec = new TBytes(pki.Issue("ec", root, TlsTest::TTestPki::kLeafExtensions).Der);
        s_store = new TCorvaneTlsTrustStore();
        // Only the root is trusted, so the leaves are accepted through the signature it gave them.
        s_store->AddCertificate(root.Der);
    }
    // Deleting a null pointer does nothing, so this also holds after a setup that returned early.
    static void TearDownTestSuite() {
        delete s_rsa;
        delete s_rsaKey;
        delete s_ec;
        delete s_store;
        delete s_dir;
    }
    void SetUp() override {
        // The store is the last object the setup creates, so a non-null pointer means that the
        // others exist as well.
        VELMORA_REQUIRE_PACKAGE(s_store != nullptr, "openssl is not installed");
    }
    // ServerHello for the suite and Certificate with the leaf.
    static TBytes helloAndCertificate(uint16_t suite, const TBytes& leaf) {
        // The inner length belongs to the certificate, the outer one to the list that holds it.
        // The TLS 1.3 form, with its context and extensions, is built by CorvaneTls13ChainTest.
        return serverHello(0x0303, randomBytes(7), {}, suite, std::nullopt) +
               BuildHandshakeMessage(11, vec24(vec24(leaf)));
    }

    static TestSupport::TTempDir* s_dir;
    static TBytes* s_rsa;
    static std::string* s_rsaKey;
    static TBytes* s_ec;
    static TCorvaneTlsTrustStore* s_store;
};

// The null values matter: SetUp tells by them whether the fixture could be built.
TestSupport::TTempDir* CorvaneTlsLegacyTest::s_dir = nullptr;
TBytes* CorvaneTlsLegacyTest::s_rsa = nullptr;
std::string* CorvaneTlsLegacyTest::s_rsaKey = nullptr;
TBytes* CorvaneTlsLegacyTest::s_ec = nullptr;
TCorvaneTlsTrustStore* CorvaneTlsLegacyTest::s_store = nullptr;

TEST_F(CorvaneTlsLegacyTest, ChecksDheParametersBeforeTheSignature) {
    // 128 bytes whose top bit is clear: a value of 1,023 bits, odd as a prime must be.
    TBytes p1023(128, 0xFF);
    p1023[0] = 0x7F;
    // The last byte is 0xFF, so subtracting one changes that byte and borrows from no other.
    TBytes pMinusOne = p1023;
    pMinusOne.back() = 0xFE;
    TBytes even = p1023;
    even.back() = 0xFE;
    // A row that ends in a failed signature is one whose parameters were accepted, since the
    // signature is looked at last. A leading zero byte does not change the number, neither in the
    // prime nor in the share {0, 1}. Generator and share must lie above 1 and below p - 1.
    const struct {
        const char* name;
        TBytes p, g, ys;
        const char* failure;
    } cases[] = {
        {"1,023-bit prime", p1023, {2}, {2}, "TLS ServerKeyExchange signature failed"},
        {"prime with a leading zero",
         TBytes{0} + p1023,
         {2},
         {2},
         "TLS ServerKeyExchange signature failed"},
        {"127-byte prime", TBytes(127, 0xFF), {2}, {2}, "Unsupported TLS DHE modulus"},
        {"even prime", even, {2}, {2}, "Unsupported TLS DHE modulus"},
        {"generator 1", p1023, {1}, {2}, "Invalid TLS DHE generator"},
        {"generator p - 1", p1023, pMinusOne, {2}, "Invalid TLS DHE generator"},
        {"share 1", p1023, {2}, {0, 1}, "Invalid TLS DHE server share"},
        {"share p - 1", p1023, {2}, pMinusOne, "Invalid TLS DHE server share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started("127.0.0.1", s_store);
        // Prime, generator and share, then the scheme and a signature of one byte that cannot be
        // valid.
        TBytes keyExchange = vec16(c.p) + vec16(c.g) + vec16(c.ys) + u16(0x0401) + vec16({1});
        started.feed(handshakeRecord(helloAndCertificate(0x009E, *s_rsa) +
                                     BuildHandshakeMessage(12, keyExchange)));
        EXPECT_EQ(started.Client.FailureMessage(), c.failure);
    }
}

TEST_F(CorvaneTlsLegacyTest, FollowsTheStepsOfEachKeyExchange) {
    // What follows the Certificate depends on the suite: with RSA key exchange it is
    // ServerHelloDone, with ECDHE it is ServerKeyExchange. A leaf whose key does not fit the suite
    // is refused before that, so this row has nothing in its last message field.
    const struct {
        const char* name;
        uint16_t suite;
        // A pointer to the fixture's certificate; it is valid here because the table is built
        // inside a test, after the setup.
        const TBytes* leaf;
        TBytes then;
        const char* failure;
    } cases[] = {
        {"RSA key exchange wants ServerHelloDone", 0x009C, s_rsa, BuildHandshakeMessage(12, {}),
         "Expected TLS ServerHelloDone"},
        {"EC key under ECDHE_RSA",
         0xC02F,
         s_ec,
         {},
         "Certificate key does not match the selected cipher suite"},
        {"ECDHE wants ServerKeyExchange", 0xC02F, s_rsa, BuildHandshakeMessage(14, {}),
         "Expected TLS ServerKeyExchange"},
        {"unsupported ECDHE group", 0xC02B, s_ec,
         BuildHandshakeMessage(12, TBytes{3} + u16(0x19) + vec8(TBytes(133, 4))),
         "Unsupported TLS ECDHE group"},
        {"short P-256 point", 0xC02B, s_ec,
         BuildHandshakeMessage(12, TBytes{3} + u16(0x17) + vec8(TBytes(64, 4))),
         "Invalid P-256 server key share"},
        {"empty signature", 0xC02B, s_ec,
         BuildHandshakeMessage(12, TBytes{3} + u16(0x1D) + vec8(TBytes(32, 9)) + u16(0x0403) +
                                       vec16({})),
         "Empty ServerKeyExchange signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started("127.0.0.1", s_store);
        started.feed(handshakeRecord(helloAndCertificate(c.suite, *c.leaf) + c.then));
        EXPECT_EQ(started.Client.FailureMessage(), c.failure);
    }
    // The server's ChangeCipherSpec before the client's flight.
    TStarted early("127.0.0.1", s_store);
    // Before the ServerHello such a record is simply dropped. Once TLS 1.2 is chosen it would
    // switch on the server's keys, and none exist yet.
    early.feed(handshakeRecord(helloAndCertificate(0x009C, *s_rsa)) + record(20, 0x0303, {1}));
    EXPECT_EQ(early.Client.FailureMessage(), "Unexpected TLS ChangeCipherSpec");
}

namespace {

// The 2048-bit group of RFC 7919, a fixed server exponent of 32 bytes 0x5A, and 2 to that
// power computed outside this code base.
const TBytes kFfdhe2048 = TestSupport::HexBytes(
    "ffffffffffffffffadf85458a2bb4a9aafdc5620273d3cf1d8b9c583ce2d3695a9e13641146433fbcc939dce"
    "249b3ef97d2fe363630c75d8f681b202aec4617ad3df1ed5d5fd65612433f51f5f066ed0856365553ded1af3"
    "b557135e7f57c935984f0c70e0e68b77e2a689daf3efe8721df158a136ade73530acca4f483a797abc0ab182"
    "b324fb61d108a94bb2c8e3fbb96adab760d7f4681d4f42a3de394df4ae56ede76372bb190b07a7c8ee0a6d70"
    "9e02fce1cdf7e2ecc03404cd28342f619172fe9ce98583ff8e4f1232eef28183c3fe3b1b4c6fad733bb5fcbc"
    "2ec22005c58ef1837d1683b2c6f34a26c1b2effa886b423861285c97ffffffffffffffff");
const TBytes kServerExponent(32, 0x5A);
const TBytes kServerShare = TestSupport::HexBytes(
    "6ed01c467f3b08b0a61e67b5008d0bc7483f15f5400189986d60f349226e5dd8d75773caba2b0e2336199fc7"
    "aca0ea1ca8945b2bc8df52ee422e565fd8e10ac74f825e3f449528d62b21699f60b077f2276856bf1efe79e1"
    "40033cf6f7ff2f82e0586a31bae24b774299e39f6dc912c4694e09528dc21ea5ebaf1b5a67d83ca85018a448"
    "a11293b4a90349f4ca0a432ccc58d7f004de0618ac75c5546f716b8da0673498342e593481a3369c0ce9ad36"
    "1917e20b50accf5a9ecd3cf2ba3fbf9be403a0a5d8e2a28c095cc6b55dc4885adf256b446ea5044b62226e03"
    "76efa8cec74d31cc4cc02070cf5700ea9ad425d3e5d94471cd01d15fe97a648011e15888");

// One unprotected view of a record: the body is still as it came from the wire, encrypted or not.
struct TRecord {
    uint8_t Type;
    uint16_t Version;
    TBytes Body;
};

// Cuts the client's output at the lengths in the headers. It expects whole records: one to four
// bytes left at the end fail the check after the loop.
std::vector<TRecord> splitRecords(const TBytes& out) {
    std::vector<TRecord> records;
    size_t at = 0;
    while (at + 5 <= out.size()) {
        size_t length = size_t(out[at + 3]) << 8 | out[at + 4];
        records.push_back(
            {out[at], uint16_t(out[at + 1] << 8 | out[at + 2]),
             TBytes(out.begin() + long(at) + 5, out.begin() + long(at + 5 + length))});
        at += 5 + length;
    }
    EXPECT_EQ(at, out.size());
    return records;
}

} // namespace

// A whole DHE_RSA handshake with AES-128-GCM against a scripted server of known parameters,
// whatever this machine's TLS libraries offer: the server side takes the shared secret from
// the client's share and its own exponent and derives every key itself, so a wrong secret,
// master secret, key block or Finished on the client's side fails here.
TEST_F(CorvaneTlsLegacyTest, AgreesOnDheSecretAndKeysWithAKnownServer) {
    using Corvane::Crypto::HashBytes;
    using Corvane::Crypto::ModPowPublic;
    using Corvane::Tls::Keys::PHash;
    const TBytes generator{2};
    // Ties the fixed share to the fixed exponent first, so that a slip in the constants or in the
    // power function is not mistaken for a handshake error.
    ASSERT_EQ(ModPowPublic(generator, kServerExponent, kFfdhe2048), kServerShare);

    TStarted started("127.0.0.1", s_store);
    // The random follows 5 bytes of record header, 4 of message header and 2 of version, and is 32
    // bytes long.
    const TBytes clientRandom(started.Hello.begin() + 11, started.Hello.begin() + 43);
    const TBytes serverRandom = randomBytes(7);
    // The same bytes are signed and sent, so they are built once.
    const TBytes params = vec16(kFfdhe2048) + vec16(generator) + vec16(kServerShare);
    const std::string signedPath = s_dir->File("dhe-params"), signaturePath = s_dir->File("sig");
    // The signature covers both randoms ahead of the parameters, which ties it to this one
    // handshake.
    TlsTest::WriteBytes(signedPath, clientRandom + serverRandom + params);
    TlsTest::Openssl({"dgst", "-sha256", "-sign", *s_rsaKey, "-out", signaturePath, signedPath});
    const TBytes serverFlight =
        helloAndCertificate(0x009E, *s_rsa) +
        BuildHandshakeMessage(12, params + u16(0x0401) + vec16(TlsTest::ReadBytes(signaturePath))) +
        BuildHandshakeMessage(14, {});
    // ServerHello, Certificate, ServerKeyExchange and ServerHelloDone arrive in one record, and
    // the client answers them with its whole flight.
    started.feed(handshakeRecord(serverFlight));
    ASSERT_EQ(started.Client.FailureMessage(), "");

    // ClientKeyExchange, ChangeCipherSpec, Finished.
    const std::vector<TRecord> flight = splitRecords(started.drain());
    ASSERT_EQ(flight.size(), 3u);
    ASSERT_EQ(flight[0].Type, 22);
    const TBytes& keyExchange = flight[0].Body;
    // Four bytes of message header and two of length come before the share, which must not be
    // empty.
    ASSERT_GT(keyExchange.size(), 6u);
    ASSERT_EQ(keyExchange[0], 16);
    TCorvaneTlsReader reader(keyExchange, 4, int32_t(keyExchange.size()) - 4);
    TBytes clientShare;
    reader.ReadVector16(clientShare);
    // Nothing may follow the share in this message.
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_EQ(flight[1].Type, 20);

    // The server's side of the exchange: the client's share raised to the server's exponent gives
    // the secret the client computed from the server's share.
    TBytes premaster = ModPowPublic(clientShare, kServerExponent, kFfdhe2048);
    // TLS 1.2 drops leading zero bytes of a DHE secret before use. Keeping them would give another
    // master secret whenever the top byte happens to be zero, roughly once in 256 handshakes.
    premaster.erase(premaster.begin(),
                    std::find_if(premaster.begin(), premaster.end(), [](uint8_t b) { return b; }));
    const TBytes master =
        PHash(hkSHA256, premaster, "master secret", clientRandom + serverRandom, 48);
    // The randoms change places here: the server's comes first, where the master secret took the
    // client's first. The 40 bytes are two 16-byte keys and two 4-byte IVs; GCM needs no MAC keys.
    const TBytes block = PHash(hkSHA256, master, "key expansion", serverRandom + clientRandom, 40);
    // The block is laid out as client key at 0, server key at 16, client IV at 32 and server IV at
    // 36.
    auto part = [&](int at, int length) {
        return TBytes(block.begin() + at, block.begin() + at + length);
    };
    TCorvaneTlsCipherSuite suite;
    Corvane::Tls::Types::GetCipherSuite(0x009E, tvTls12, suite);
    // The test opens the client's records with the first object and seals the server's with the
    // second. Both are kept to the end, because their sequence numbers have to stay in step with
    // the client's.
    TCorvaneTlsRecordProtection clientWrite(tvTls12, suite, part(0, 16), part(32, 4), {});
    TCorvaneTlsRecordProtection serverWrite(tvTls12, suite, part(16, 16), part(36, 4), {});

    // Handshake messages without record headers. ChangeCipherSpec is not a handshake message and
    // is left out.
    TBytes transcript =
        TBytes(started.Hello.begin() + 5, started.Hello.end()) + serverFlight + keyExchange;
    uint8_t innerType = 0;
    TBytes finished;
    // Raised turns an exception into text, so that a failed decryption can be reported with the
    // explanation below.
    ASSERT_EQ(TlsTest::Raised([&] {
                  clientWrite.Open(flight[2].Type, flight[2].Version, flight[2].Body, innerType,
                                   finished);
              }).Message,
              "no error")
        << "the client's Finished is not sealed under the keys of the shared secret";
    // The 12 bytes depend on the master secret and on the messages before this one, so a match
    // proves that both sides saw the same handshake.
    EXPECT_EQ(finished, BuildHandshakeMessage(20, PHash(hkSHA256, master, "client finished",
                                                        HashBytes(hkSHA256, transcript), 12)));
    // The server's Finished also covers the client's, so this must be added before the next hash
    // is taken.
    transcript = transcript + finished;
    const TBytes serverFinished = BuildHandshakeMessage(
        20, PHash(hkSHA256, master, "server finished", HashBytes(hkSHA256, transcript), 12));
    // ChangeCipherSpec goes unprotected; Finished is the first record under the new keys and gets
    // sequence 0.
    TBytes serverRecords = record(20, 0x0303, {1}) + serverWrite.Seal(22, serverFinished);
    // Application data comes right behind Finished in the same input, so the client has to switch
    // from handshake to data within one call.
    serverRecords = serverRecords + serverWrite.Seal(23, TlsTest::Bytes("from server"));
    started.feed(serverRecords);
    ASSERT_EQ(started.Client.FailureMessage(), "");
    EXPECT_EQ(started.Client.State(), csConnected);
    TBytes received(64);
    // Cuts the buffer to the number of bytes read, so the comparison covers length as well as
    // content.
    received.resize(size_t(started.Client.ReadApplicationData(received, 0, 64)));
    EXPECT_EQ(received, TlsTest::Bytes("from server"));

    const TBytes reply = TlsTest::Bytes("from client");
    started.Client.Write(reply, 0, int32_t(reply.size()));
    const std::vector<TRecord> data = splitRecords(started.drain());
    ASSERT_EQ(data.size(), 1u);
    TBytes opened;
    // This is the client's second protected record, after Finished, and it opens because
    // clientWrite has counted that one.
    clientWrite.Open(data[0].Type, data[0].Version, data[0].Body, innerType, opened);
    EXPECT_EQ(opened, reply);
}

TEST_F(CorvaneTlsLegacyTest, RefusesAnUntrustedChainWithBadCertificate) {
    // The store holds no root, so the chain that passes in the other tests has nothing to end in.
    TCorvaneTlsTrustStore empty;
    TStarted started("127.0.0.1", &empty);
    started.drain();
    started.feed(handshakeRecord(helloAndCertificate(0xC02F, *s_rsa)));
    EXPECT_EQ(started.Client.FailureMessage(), "Server certificate chain is not trusted");
    // The failure comes before the key exchange, so the alert, number 42, is readable.
    EXPECT_EQ(started.drain(), fatalAlert(42));
}

namespace {

// An inner stream that records what the TLS stream asks of it and ends at once.
class TRecordingStream : public TCorvaneStreamTransport {
public:
    // Zero bytes means the end of the stream, so a handshake that waits for the server ends at its
    // first read.
    uint64_t Read(void*, uint64_t) override {
        ++Reads;
        return 0;
    }
    // Counts the bytes and throws them away; the test wants to know whether something was sent,
    // not what.
    void Write(const void*, uint64_t count) override { Written += count; }
    void Close() override { ++Closes; }
    // Stays true even after Close, so a transport that reports closed must have decided so itself.
    bool IsOpen() override { return true; }
    void SetTimeout(int32_t milliseconds) override { Timeouts.push_back(milliseconds); }

    int Reads = 0, Closes = 0;
    uint64_t Written = 0;
    std::vector<int32_t> Timeouts;
};

} // namespace

TEST(CorvaneTlsTransportTest, StartsNothingBeforeTheFirstByteAndChecksItsSettings) {
    auto inner = std::make_unique<TRecordingStream>();
    // Taken before the pointer is moved: the object stays at its address and belongs to the
    // transport from then on.
    TRecordingStream& stream = *inner;
    TCorvaneTlsTransport transport(std::move(inner), "server.test");
    char byte = 0;
    // Requests for zero bytes must not touch the inner stream or start the handshake.
    EXPECT_EQ(transport.Read(&byte, 0), 0u);
    transport.Write(&byte, 0);
    EXPECT_EQ(stream.Reads + stream.Written, 0u);
    EXPECT_EQ(transport.Client->State(), csNew);

    transport.SetTimeout(500);
    try {
        transport.SetTimeout(-1);
        ADD_FAILURE() << "no error";
    } catch (const EArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message, "timeout");
    }
    // The refused value has left the earlier setting in place.
    EXPECT_EQ(transport.Timeout, 500);
    // The ClientHello leaves under the remaining budget; the closed stream ends the handshake.
    try {
        // The first real read starts the handshake: the ClientHello goes out, then the inner
        // stream reports its end.
        transport.Read(&byte, 1);
        ADD_FAILURE() << "no error";
    } catch (const ECorvaneException& e) {
        EXPECT_EQ(e.Message, "TLS: the peer closed during the handshake");
    }
    EXPECT_GT(stream.Written, 0u);
    ASSERT_FALSE(stream.Timeouts.empty());
    // Each wait of the handshake gets what is left of the 500 milliseconds, so no value may exceed
    // that, and none may be zero or negative.
    for (int32_t timeout : stream.Timeouts) {
        EXPECT_GT(timeout, 0);
        EXPECT_LE(timeout, 500);
    }
    EXPECT_FALSE(transport.IsOpen());
    transport.Close();
    // One close in total, counting both the failed handshake and the explicit call.
    EXPECT_EQ(stream.Closes, 1);

    try {
        // A missing inner stream is refused in the constructor, before there is something to use
        // it.
        TCorvaneTlsTransport none(std::unique_ptr<TCorvaneStreamTransport>{}, "server.test");
        ADD_FAILURE() << "no error";
    } catch (const EArgumentNilException& e) {
        EXPECT_EQ(e.Message, "inner transport");
    }
}

namespace {

using Corvane::Crypto::HashBytes;
using Corvane::Crypto::HmacDigest;
using Corvane::Crypto::X25519PublicKey;
using Corvane::Crypto::X25519SharedSecret;
using Corvane::Tls::Keys::DeriveSecret;
using Corvane::Tls::Keys::FinishedVerifyData;
using Corvane::Tls::Keys::HkdfExpandLabel;

// One direction's TLS_AES_128_GCM_SHA256 protection from a traffic secret.
std::unique_ptr<TCorvaneTlsRecordProtection> protection(const TBytes& secret) {
    TCorvaneTlsCipherSuite suite;
    Corvane::Tls::Types::GetCipherSuite(0x1301, tvTls13, suite);
    // Key and IV come from the same secret and differ by their labels. A new object also starts at
    // sequence 0, which TLS 1.3 requires after each change of keys.
    TBytes key = HkdfExpandLabel(hkSHA256, secret, "key", {}, suite.KeyLength);
    TBytes iv = HkdfExpandLabel(hkSHA256, secret, "iv", {}, suite.FixedIvLength);
    return std::make_unique<TCorvaneTlsRecordProtection>(tvTls13, suite, key, iv, TBytes{});
}

// One step of a key update: the next secret follows from the current one, so a second update would
// apply this to the result of the first.
TBytes nextSecret(const TBytes& secret) {
    return HkdfExpandLabel(hkSHA256, secret, "traffic upd", {}, 32);
}

// The server side of a TLS 1.3 handshake, scripted: it answers the client's ClientHello with
// a ServerHello for X25519 and AES-128-GCM, and seals later messages under its own keys.
struct TScriptedServer {
    // Plays the server up to its ServerHello and derives the handshake keys. On return the client
    // has taken the ServerHello and waits for EncryptedExtensions under these keys.
    explicit TScriptedServer(TStarted& started) : Started(started) {
        TBytes share;
        for (const auto& [type, data] : helloExtensions(started.Hello))
            if (type == 51)
                share = TBytes(data.begin() + 6, data.end()); // list length, group, key length
        // A fixed private key keeps the server's share the same from run to run.
        TBytes secretKey(32, 0x42);
        TBytes hello = serverHello(0x0303, randomBytes(9), started.sessionId(), 0x1301,
                                   ext(43, u16(0x0304)) +
                                       ext(51, u16(0x001d) + vec16(X25519PublicKey(secretKey))));
        // Both hellos without their record headers. The traffic secrets below hash exactly these
        // two, so nothing may be added before they are derived.
        Transcript = TBytes(started.Hello.begin() + 5, started.Hello.end()) + hello;
        TBytes zeros(32, 0);
        TBytes emptyHash = HashBytes(hkSHA256, {});
        // There is no pre-shared key, so zeros stand in for it as well as for the salt.
        TBytes early = HmacDigest(hkSHA256, zeros, zeros);
        // The handshake secret mixes the X25519 result into the step before. It reaches the same
        // value as the client's because each side combines its own private key with the other's
        // share.
        TBytes handshake = HmacDigest(hkSHA256, DeriveSecret(hkSHA256, early, "derived", emptyHash),
                                      X25519SharedSecret(secretKey, share));
        // Same secret and same transcript for both directions; the label alone makes the keys
        // differ.
        ClientHandshake = DeriveSecret(hkSHA256, handshake, "c hs traffic", hash());
        ServerHandshake = DeriveSecret(hkSHA256, handshake, "s hs traffic", hash());
        // The master secret follows from the handshake secret with no new input. It is needed only
        // after the server's Finished.
        Master =
            HmacDigest(hkSHA256, DeriveSecret(hkSHA256, handshake, "derived", emptyHash), zeros);
        // Named from the server's side: Write seals with the server's secret, Read opens what the
        // client sends.
        Write = protection(ServerHandshake);
        Read = protection(ClientHandshake);
        EXPECT_EQ(started.feed(handshakeRecord(hello)), frProgress);
    }
    TBytes hash() const { return HashBytes(hkSHA256, Transcript); }
    // Adds the messages to the transcript and seals them in as few records as fit.
    TBytes seal(const TBytes& messages) {
        // Messages enter the transcript in the order of these calls, so each must be sealed before
        // something that hashes it is built. Calling Write->Seal directly leaves the transcript
        // alone.
        Transcript = Transcript + messages;
        TBytes records;
        // A record takes at most 16384 bytes: 40000 bytes go out as 16384, 16384 and 7232. An
        // empty input gives no record.
        for (size_t at = 0; at < messages.size(); at += 16384) {
            size_t end = std::min(messages.size(), at + 16384);
            records = records + Write->Seal(22, TBytes(messages.begin() + long(at),
                                                       messages.begin() + long(end)));
        }
        return records;
    }
    // A Finished for the transcript so far; not added to it.
    TBytes finished() const {
        // Uses the transcript at the time of the call, so CertificateVerify must have been sealed
        // before.
        return BuildHandshakeMessage(20, FinishedVerifyData(hkSHA256, ServerHandshake, hash()));
    }
    // Switches both directions to the application keys once the server Finished is sealed.
    void enterApplicationKeys() {
        // Both secrets cover the transcript up to the server's Finished. Read is left on the
        // handshake keys here, because the client's own Finished still arrives under them; connect
        // replaces it after opening that record.
        ClientApplication = DeriveSecret(hkSHA256, Master, "c ap traffic", hash());
        ServerApplication = DeriveSecret(hkSHA256, Master, "s ap traffic", hash());
        Write = protection(ServerApplication);
    }
    // Opens every record of the client's output with Read: (inner type, plaintext) each.
    std::vector<std::pair<uint8_t, TBytes>> openOutput() {
        TBytes out = Started.drain();
        std::vector<std::pair<uint8_t, TBytes>> result;
        size_t at = 0;
        while (at + 5 <= out.size()) {
            size_t length = size_t(out[at + 3]) << 8 | out[at + 4];
            uint8_t type = 0;
            TBytes plaintext;
            // Records must be opened in the order they were sent, as Read counts them. One sealed
            // under other keys raises an error here.
            Read->Open(out[at], uint16_t(out[at + 1] << 8 | out[at + 2]),
                       TBytes(out.begin() + long(at) + 5, out.begin() + long(at + 5 + length)),
                       type, plaintext);
            result.emplace_back(type, plaintext);
            at += 5 + length;
        }
        EXPECT_EQ(at, out.size());
        return result;
    }

    // A reference: the client has to live longer than its scripted server.
    TStarted& Started;
    TBytes Transcript;
    TBytes ClientHandshake, ServerHandshake, Master, ClientApplication, ServerApplication;
    std::unique_ptr<TCorvaneTlsRecordProtection> Write, Read;
};

// Wraps a block of extensions in its length; tests that need a wrong length build the message
// themselves.
TBytes encryptedExtensions(const TBytes& block) {
    return BuildHandshakeMessage(8, vec16(block));
}

// The client's failure: its message, and the one alert it sent under the keys in use.
void expectFailure(TScriptedServer& server, const std::string& message, uint8_t alert) {
    // The assertions that stop on failure end only this helper, and the calling test goes on. Read
    // must hold the keys the client sends under at that moment: handshake keys before its
    // Finished, application keys after connect.
    EXPECT_EQ(server.Started.Client.State(), csFailed);
    EXPECT_EQ(server.Started.Client.FailureMessage(), message);
    auto records = server.openOutput();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, 21);
    // Level 2, fatal, and the expected description. The record count above makes sure that nothing
    // else was sent with it.
    EXPECT_EQ(records[0].second, (TBytes{2, alert}));
}

} // namespace

TEST(CorvaneTls13Test, ChecksEncryptedExtensions) {
    struct {
        const char* name;
        std::string serverName;
        TBytes body;
        std::string failure; // empty: accepted
        uint8_t alert;
    } cases[] = {
        {"nothing", "server.test", vec16({}), "", 0},
        {"empty server_name after one was sent", "server.test", vec16(ext(0, {})), "", 0},
        {"supported_groups", "server.test", vec16(ext(10, vec16(u16(0x001d) + u16(0x0017)))), "",
         0},
        {"server_name with data", "server.test", vec16(ext(0, TBytes{0})),
         "Invalid server-name response", 110},
        {"server_name when none was sent", "127.0.0.1", vec16(ext(0, {})),
         "Invalid server-name response", 110},
        {"empty groups", "server.test", vec16(ext(10, vec16({}))),
         "Malformed supported-groups response", 50},
        {"odd groups", "server.test", vec16(ext(10, vec16(TBytes{0, 0x1d, 0}))),
         "Malformed supported-groups response", 50},
        {"groups short of their data", "server.test",
         vec16(ext(10, vec16(u16(0x001d)) + TBytes{0})), "Malformed supported-groups response", 50},
        {"groups without a list", "server.test", vec16(ext(10, TBytes{0})),
         "Malformed supported-groups response", 50},
        {"alpn", "server.test", vec16(ext(16, vec16(vec8(TlsTest::Bytes("h2"))))),
         "Unsolicited encrypted extension", 110},
        {"repeated type", "server.test",
         vec16(ext(10, vec16(u16(0x001d))) + ext(10, vec16(u16(0x001d)))),
         "Duplicate TLS extension", 47},
        {"bytes after the block", "server.test", vec16({}) + TBytes{0},
         "Trailing data in TLS message", 50},
        {"block longer than the body", "server.test", u16(4), "Truncated TLS message", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started(c.serverName);
        TScriptedServer server(started);
        // Built from the raw body, as some rows have bytes after the block or a length with
        // nothing behind it.
        TBytes message = BuildHandshakeMessage(8, c.body);
        started.feed(server.seal(message));
        if (c.failure.empty()) {
            EXPECT_EQ(started.Client.State(), csHandshaking);
            EXPECT_EQ(started.Client.FailureMessage(), "");
            // Accepted extensions call for no answer; the client waits for the next message in
            // silence.
            EXPECT_EQ(started.Client.PendingOutputCount(), 0);
        } else {
            expectFailure(server, c.failure, c.alert);
        }
    }
}

// The steps after EncryptedExtensions, with an EC leaf of a test CA signing CertificateVerify.
class CorvaneTls13ChainTest : public ::testing::Test {
protected:
    // As in the TLS 1.2 fixture, this runs once and returns early without openssl, leaving the
    // pointers null.
    static void SetUpTestSuite() {
        if (TestSupport::FindProgram("openssl").empty())
            return;
        s_dir = new TestSupport::TTempDir();
        TlsTest::TTestPki pki(s_dir->Path());
        // Root and leaf are kept as whole objects: the tests need their DER bytes, and signing
        // needs the path of the leaf's key file.
        s_root = new TlsTest::TPkiCert(pki.Root("root"));
        s_leaf =
            new TlsTest::TPkiCert(pki.Issue("leaf", *s_root, TlsTest::TTestPki::kLeafExtensions));
        s_store = new TCorvaneTlsTrustStore();
        s_store->AddCertificate(s_root->Der);
    }
    static void TearDownTestSuite() {
        delete s_root;
        delete s_leaf;
        delete s_store;
        delete s_dir;
    }
    void SetUp() override {
        // The store is created last, so it stands for the whole fixture.
        VELMORA_REQUIRE_PACKAGE(s_store != nullptr, "openssl is not installed");
    }
    // The TLS 1.3 form: an empty request context first, and an empty extension block after each
    // certificate.
    static TBytes certificate(const std::vector<TBytes>& chain) {
        TBytes list;
        for (const TBytes& der : chain)
            list = list + vec24(der) + vec16({});
        return BuildHandshakeMessage(11, vec8({}) + vec24(list));
    }
    // CertificateVerify by the leaf key over the server's transcript so far.
    static TBytes certificateVerify(const TScriptedServer& server) {
        const std::string context = "TLS 1.3, server CertificateVerify";
        // The signed content is 64 spaces, the context text, a zero byte and the transcript hash:
        // 64 + 33 + 1 + 32 = 130 bytes. The hash must end with the Certificate message, so that
        // one has to be sealed first.
        TBytes content = TBytes(64, 0x20) + TlsTest::Bytes(context) + TBytes{0} + server.hash();
        // Both files are overwritten by the next call; the signature is read back before this
        // function returns.
        std::string in = s_dir->Path() + "/content", out = s_dir->Path() + "/signature";
        TlsTest::WriteBytes(in, content);
        TlsTest::Openssl({"dgst", "-sha256", "-sign", s_leaf->KeyPath, "-out", out, in});
        return BuildHandshakeMessage(15, u16(0x0403) + vec16(TlsTest::ReadBytes(out)));
    }
    // EncryptedExtensions, Certificate with the chain and CertificateVerify, each sealed.
    static TBytes flight(TScriptedServer& server, const std::vector<TBytes>& chain) {
        TBytes records = server.seal(encryptedExtensions({}));
        records = records + server.seal(certificate(chain));
        // The argument is built before seal adds it to the transcript, so the signature covers the
        // messages up to Certificate and not itself.
        return records + server.seal(certificateVerify(server));
    }
    // A client connected through the scripted server, its output drained.
    static void connect(TScriptedServer& server) {
        // Fed as one piece, although the records inside carry one message each.
        server.Started.feed(flight(server, {s_leaf->Der}));
        TBytes finished = server.finished();
        server.Started.feed(server.seal(finished));
        // Has to come after the server's Finished is sealed and before another message is, as the
        // application secrets hash everything up to it.
        server.enterApplicationKeys();
        // The client's answer is its Finished, a single record still under the handshake keys.
        auto records = server.openOutput();
        ASSERT_EQ(records.size(), 1u);
        // From here on the client sends under its application keys. Its Finished record has to be
        // opened before this switch.
        server.Read = protection(server.ClientApplication);
        ASSERT_EQ(server.Started.Client.State(), csConnected);
    }

    static TestSupport::TTempDir* s_dir;
    static TlsTest::TPkiCert* s_root;
    static TlsTest::TPkiCert* s_leaf;
    static TCorvaneTlsTrustStore* s_store;
};

// Null until the setup succeeds, which SetUp checks before each test.
TestSupport::TTempDir* CorvaneTls13ChainTest::s_dir = nullptr;
TlsTest::TPkiCert* CorvaneTls13ChainTest::s_root = nullptr;
TlsTest::TPkiCert* CorvaneTls13ChainTest::s_leaf = nullptr;
TCorvaneTlsTrustStore* CorvaneTls13ChainTest::s_store = nullptr;

TEST_F(CorvaneTls13ChainTest, HoldsAtMost64Certificates) {
    // The two counts are the last one allowed and the first one refused.
    struct {
        int count;
        std::string failure; // empty: the handshake goes on to Finished
    } cases[] = {{64, ""}, {65, "Too many server certificates"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TStarted started("127.0.0.1", s_store);
        TScriptedServer server(started);
        std::vector<TBytes> chain{s_leaf->Der};
        // Keeps the leaf in front and fills the rest with copies of the root. The leaf must stay
        // first, as its key signs CertificateVerify.
        chain.resize(size_t(c.count), s_root->Der);
        started.feed(flight(server, chain));
        if (c.failure.empty()) {
            EXPECT_EQ(started.Client.FailureMessage(), "");
            EXPECT_EQ(started.Client.PeerCertificateCount(), 64);
            started.feed(server.seal(server.finished()));
            EXPECT_EQ(started.Client.State(), csConnected);
        } else {
            // The client stops at the Certificate message. CertificateVerify in the same input
            // must not bring out a second alert.
            expectFailure(server, c.failure, 42);
        }
    }
}

TEST_F(CorvaneTls13ChainTest, FinishedMustEndTheFlight) {
    // Eight zero bytes for lifetime and age, an empty nonce, a ticket of one byte and no
    // extensions: the smallest ticket that is accepted.
    TBytes ticket =
        BuildHandshakeMessage(4, TBytes(8, 0) + vec8({}) + vec16(TBytes{1}) + vec16({}));
    {
        SCOPED_TRACE("ticket in the record of Finished");
        TStarted started("127.0.0.1", s_store);
        TScriptedServer server(started);
        started.feed(flight(server, {s_leaf->Der}));
        ASSERT_EQ(started.Client.FailureMessage(), "");
        // Sealed directly to get both messages into one record. The server's keys change right
        // after Finished, so bytes behind it in the same record would still be under the old ones.
        started.feed(server.Write->Seal(22, server.finished() + ticket));
        expectFailure(server, "Handshake data follows TLS Finished", 10);
    }
    {
        SCOPED_TRACE("ticket in a record of its own");
        TStarted started("127.0.0.1", s_store);
        TScriptedServer server(started);
        connect(server);
        // The same ticket in a record under the application keys is fine and is not answered.
        EXPECT_EQ(started.feed(server.Write->Seal(22, ticket)), frProgress);
        EXPECT_EQ(started.Client.State(), csConnected);
        EXPECT_EQ(started.Client.PendingOutputCount(), 0);
    }
}

TEST_F(CorvaneTls13ChainTest, ChecksPostHandshakeMessages) {
    // The types count up from 100, so they differ from each other and the limit on their number is
    // the only thing tested.
    auto ticketWith = [](int extensions) {
        TBytes block;
        for (int i = 0; i < extensions; ++i)
            block = block + ext(uint16_t(100 + i), {});
        return BuildHandshakeMessage(4, TBytes(8, 0) + vec8({}) + vec16(TBytes{1}) + vec16(block));
    };
    // The messages are broken one way each: an empty field, a repeat, bytes too many, a value out
    // of range or a type that has no place after the handshake. 64 extensions pass and 65 do not.
    struct {
        const char* name;
        TBytes message;
        std::string failure;
        uint8_t alert;
    } cases[] = {
        {"empty ticket", BuildHandshakeMessage(4, TBytes(8, 0) + vec8({}) + vec16({}) + vec16({})),
         "Empty TLS session ticket", 50},
        {"ticket with a repeated extension",
         BuildHandshakeMessage(4, TBytes(8, 0) + vec8({}) + vec16(TBytes{1}) +
                                      vec16(ext(42, {}) + ext(42, {}))),
         "Duplicate TLS extension", 47},
        {"ticket with 64 extensions", ticketWith(64), "", 0},
        {"ticket with 65 extensions", ticketWith(65), "Too many TLS extensions", 50},
        {"ticket with bytes after it",
         BuildHandshakeMessage(4,
                               TBytes(8, 0) + vec8({}) + vec16(TBytes{1}) + vec16({}) + TBytes{0}),
         "Trailing data in TLS message", 50},
        {"request_update 2", BuildHandshakeMessage(24, TBytes{2}), "Invalid TLS KeyUpdate request",
         47},
        {"KeyUpdate with two bytes", BuildHandshakeMessage(24, TBytes{0, 0}),
         "Trailing data in TLS message", 50},
        {"CertificateRequest", BuildHandshakeMessage(13, vec8({}) + vec16({})),
         "Unsupported post-handshake message", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStarted started("127.0.0.1", s_store);
        TScriptedServer server(started);
        connect(server);
        // The handshake is over and its transcript no longer used, so the message is sealed
        // directly.
        started.feed(server.Write->Seal(22, c.message));
        if (c.failure.empty()) {
            EXPECT_EQ(started.Client.State(), csConnected);
            EXPECT_EQ(started.Client.PendingOutputCount(), 0);
        } else {
            // The alert comes under the client's application keys, which connect has put into
            // Read.
            expectFailure(server, c.failure, c.alert);
        }
    }
}

TEST_F(CorvaneTls13ChainTest, AnswersKeyUpdateUnderTheOldKeys) {
    // With 0 the server only changes its own keys; with 1 it also asks the client to change.
    for (uint8_t request : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(request));
        TStarted started("127.0.0.1", s_store);
        TScriptedServer server(started);
        connect(server);
        started.feed(server.Write->Seal(22, BuildHandshakeMessage(24, TBytes{request})));
        ASSERT_EQ(started.Client.FailureMessage(), "");
        // The server's next records come under its updated keys.
        server.Write = protection(nextSecret(server.ServerApplication));
        started.feed(server.Write->Seal(23, TlsTest::Bytes("after")));
        // The five bytes of the word could be decrypted, so the client has moved to the server's
        // next keys. They are counted but not read.
        ASSERT_EQ(started.Client.AvailableCount(), 5);

        // Opened before Read is replaced, as the client must announce its change under the keys it
        // is leaving.
        auto answer = server.openOutput();
        if (request == 1) {
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0].first, 22);
            // The answer carries 0, no request of its own; otherwise the two sides would keep
            // asking each other.
            EXPECT_EQ(answer[0].second, BuildHandshakeMessage(24, TBytes{0}));
            // What the client sends after its answer is sealed under its next secret, starting
            // again at sequence 0.
            server.Read = protection(nextSecret(server.ClientApplication));
        } else {
            // Without a request the client's keys stay, because the two directions change
            // independently. The write below must then still open with the old Read.
            EXPECT_TRUE(answer.empty());
        }
        TBytes data = TlsTest::Bytes("ping");
        started.Client.Write(data, 0, int32_t(data.size()));
        auto sent = server.openOutput();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, 23);
        EXPECT_EQ(sent[0].second, data);
    }
}
