// The TLS client and its stream against openssl s_server on 127.0.0.1, with certificates of a
// test CA that only these tests trust.

#include "Corvane.Http.Tls.h"
#include "Corvane.Tls.Verify.h"
#include "Corvane.Transport.Sync.h"
#include "Net.UrlClient.h"
#include "NginxPeer.h"
#include "OpensslServerPeer.h"
#include "ScriptedServer.h"
#include "TestPki.h"
#include "TestSupport.h"
#include "TlsFaultProxy.h"
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestSupport::TOpensslServerPeer;
using TlsTest::TPkiCert;
using TlsTest::TTestPki;

// The RSA certificate serves two kinds of key exchange. The plain RSA suites encrypt the premaster
// secret to its key, which calls for keyEncipherment, while the DHE, ECDHE and TLS 1.3 cases sign
// with it, which calls for digitalSignature. The IP entry matches the name connectTls uses by
// default.
const char* const kRsaLeafExtensions = "basicConstraints=critical,CA:FALSE\n"
                                       "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                       "extendedKeyUsage=serverAuth\n"
                                       "subjectAltName=DNS:server.test,IP:127.0.0.1\n";

// The certificates and trust store that a suite's tests share. Dir has to stay declared before
// Pki: members are initialised in declaration order and Pki takes its path from Dir.
struct TPki {
    TestSupport::TTempDir Dir;
    TTestPki Pki{Dir.Path()};
    TPkiCert Root, Rsa, Ec256, Ec384, Ec521, Stranger, StrangerLeaf;
    TPkiCert Expired, ClientOnly, Intermediate, ViaIntermediate, NotCa, ViaNotCa;
    TCorvaneTlsTrustStore Store;
    std::string DhParams;

    TPki() {
        Root = Pki.Root("root");
        TlsTest::TIssueOptions rsa;
        rsa.Key = "rsa";
        Rsa = Pki.Issue("rsa", Root, kRsaLeafExtensions, rsa);
        Ec256 = Pki.Issue("ec256", Root, TTestPki::kLeafExtensions);
        TlsTest::TIssueOptions p384, p521;
        p384.Key = "p384";
        p521.Key = "p521";
        Ec384 = Pki.Issue("ec384", Root, TTestPki::kLeafExtensions, p384);
        Ec521 = Pki.Issue("ec521", Root, TTestPki::kLeafExtensions, p521);
        // A second root that is left out of Store. Its leaf has the same extensions as the good
        // ones, so the missing trust is what gets it refused.
        Stranger = Pki.Root("stranger");
        StrangerLeaf = Pki.Issue("strangerleaf", Stranger, TTestPki::kLeafExtensions);
        // A window of one month that is already over. Issuer and extensions are those of the
        // accepted leaves, so the refusal comes down to the validity period.
        TlsTest::TIssueOptions past;
        past.Start = "20250101000000Z";
        past.End = "20250201000000Z";
        Expired = Pki.Issue("expired", Root, TTestPki::kLeafExtensions, past);
        // The address matches and the issuer is trusted; the extended key usage names client
        // authentication alone, so that check has to be the one that refuses it.
        ClientOnly = Pki.Issue("clientonly", Root,
                               "basicConstraints=critical,CA:FALSE\n"
                               "keyUsage=critical,digitalSignature\n"
                               "extendedKeyUsage=clientAuth\n"
                               "subjectAltName=IP:127.0.0.1\n");
        Intermediate = Pki.Issue("intermediate", Root, TTestPki::kCaExtensions);
        ViaIntermediate = Pki.Issue("viaintermediate", Intermediate, TTestPki::kLeafExtensions);
        // Has the keyCertSign usage but is marked CA:FALSE. A verifier that looked at the key
        // usage and ignored the basic constraints would accept the leaf issued below.
        NotCa = Pki.Issue("notca", Root,
                          "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,keyCertSign\n");
        ViaNotCa = Pki.Issue("vianotca", NotCa, TTestPki::kLeafExtensions);
        // Root is the one trust anchor. Intermediate and NotCa stay out of the store, so the
        // client can learn of them just from the chain the server sends.
        Store.AddCertificate(Root.Der);
        // The path is set before the file is generated and stays set if that fails. It is used for
        // the cases whose cipher name starts with "DHE-".
        DhParams = Dir.File("dh.pem");
        try {
            TlsTest::Openssl({"genpkey", "-genparam", "-algorithm", "DH", "-pkeyopt",
                              "group:ffdhe2048", "-out", DhParams});
        } catch (const std::exception&) {
            // An OpenSSL without finite-field groups; its DHE cases are skipped by the probe.
        }
    }
};

std::vector<std::string> certArgs(const TPkiCert& cert) {
    return {"-cert", cert.PemPath, "-key", cert.KeyPath};
}

// Takes the first list by value, so callers' lists and the case tables stay unchanged, and keeps
// the order: options of b follow those of a.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::unique_ptr<TCorvaneTlsTransport> connectTls(uint16_t port, const TCorvaneTlsTrustStore& store,
                                                 const std::string& name = "127.0.0.1") {
    auto socket = std::make_unique<TCorvaneTcpSocket>();
    socket->SetTimeout(5000);
    socket->Connect("127.0.0.1", port);
    auto transport = std::make_unique<TCorvaneTlsTransport>(std::move(socket), name, &store);
    transport->SetTimeout(10000);
    return transport;
}

// Sends a GET to an s_server -www and reads the status page to the end of the stream.
std::string getStatusPage(TCorvaneTlsTransport& transport) {
    const std::string request = "GET / HTTP/1.0\r\n\r\n";
    transport.Write(request.data(), request.size());
    std::string page;
    char buffer[4096];
    // A Read of 0 bytes is the end of the stream. A failure throws instead, and the part of the
    // page read so far is lost with it, so a returned page is one that reached its end.
    for (;;) {
        uint64_t got = transport.Read(buffer, sizeof buffer);
        if (got == 0)
            break;
        page.append(buffer, got);
    }
    return page;
}

// Turns the outcome into a string, so that success and failure can both be checked with one
// comparison against the expected message. Exceptions not derived from Exception pass through and
// fail the test.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "no error";
}

} // namespace

// Builds the certificates once per suite, since issuing them runs openssl many times, and gives
// each test its own server object. Without openssl s_pki stays null, and SetUp checks that before
// a test body can use it.
class CorvaneTlsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!TestSupport::FindProgram("openssl").empty())
            s_pki = new TPki();
    }
    static void TearDownTestSuite() {
        delete s_pki;
        // The pointer is shared with the derived fixture, whose tests form a suite of their own
        // with its own set-up and tear-down. Clearing it keeps a later suite from seeing deleted
        // certificates.
        s_pki = nullptr;
    }
    void SetUp() override { VELMORA_REQUIRE_PACKAGE(s_pki != nullptr, "openssl is not installed"); }
    // Starts s_server; fails the test when it does not come up.
    void start(const std::vector<std::string>& args) {
        // A failed ASSERT leaves just this function, not the test that called it. A caller that
        // must not go on has to look at HasFatalFailure afterwards, as GetsThePage does.
        ASSERT_TRUE(m_server.Start(args, s_pki->Dir.Path())) << m_server.Error;
    }

    static TPki* s_pki;
    // Tests that run several cases stop the server at the end of each one and start it again with
    // other arguments.
    TOpensslServerPeer m_server;
};

TPki* CorvaneTlsPeer::s_pki = nullptr;

namespace {

// One version and suite of s_server, and what the client must have negotiated.
struct TSuiteCase {
    const char* name;
    std::vector<std::string> args; // s_server's; DHE suites get the test's -dhparam as well
    // A pointer to member, because the table is a static object that exists before SetUpTestSuite
    // creates any TPki. The test applies it to the live object with pki.*c.cert.
    TPkiCert TPki::*cert;
    TCorvaneTlsVersion version;
    uint16_t suite;
    uint16_t group;     // 0: not ECDHE
    const char* cipher; // as s_server names it
};

// GoogleTest finds this overload through the namespace of TSuiteCase, so it has to stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TSuiteCase& c, std::ostream* out) {
    *out << c.name << " (" << c.cipher << ")";
}

// Rows that give no -groups still expect a definite result, 0x1D for the ECDHE suites, so they
// also pin which group the two sides settle on by themselves. In the same way the P-521 row names
// no suite and expects 0x1301. The rows for TLS 1.0 and 1.1 add @SECLEVEL=0 because recent OpenSSL
// releases refuse those versions at their default security level.
const TSuiteCase kSuiteCases[] = {
    {"1.3 AES-128 X25519 RSA-PSS",
     {"-tls1_3", "-ciphersuites", "TLS_AES_128_GCM_SHA256", "-groups", "X25519"},
     &TPki::Rsa,
     tvTls13,
     0x1301,
     0x1D,
     "TLS_AES_128_GCM_SHA256"},
    {"1.3 AES-256 P-256 ECDSA P-256",
     {"-tls1_3", "-ciphersuites", "TLS_AES_256_GCM_SHA384", "-groups", "P-256"},
     &TPki::Ec256,
     tvTls13,
     0x1302,
     0x17,
     "TLS_AES_256_GCM_SHA384"},
    {"1.3 ChaCha20 P-384 ECDSA P-384",
     {"-tls1_3", "-ciphersuites", "TLS_CHACHA20_POLY1305_SHA256", "-groups", "P-384"},
     &TPki::Ec384,
     tvTls13,
     0x1303,
     0x18,
     "TLS_CHACHA20_POLY1305_SHA256"},
    {"1.3 X25519 ECDSA P-521",
     {"-tls1_3", "-groups", "X25519"},
     &TPki::Ec521,
     tvTls13,
     0x1301,
     0x1D,
     "TLS_AES_128_GCM_SHA256"},
    {"1.2 ECDHE-RSA AES-128-GCM",
     {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"},
     &TPki::Rsa,
     tvTls12,
     0xC02F,
     0x1D,
     "ECDHE-RSA-AES128-GCM-SHA256"},
    {"1.2 ECDHE-RSA AES-256-GCM P-384",
     {"-tls1_2", "-cipher", "ECDHE-RSA-AES256-GCM-SHA384", "-groups", "P-384"},
     &TPki::Rsa,
     tvTls12,
     0xC030,
     0x18,
     "ECDHE-RSA-AES256-GCM-SHA384"},
    {"1.2 ECDHE-ECDSA ChaCha20 P-256",
     {"-tls1_2", "-cipher", "ECDHE-ECDSA-CHACHA20-POLY1305", "-groups", "P-256"},
     &TPki::Ec256,
     tvTls12,
     0xCCA9,
     0x17,
     "ECDHE-ECDSA-CHACHA20-POLY1305"},
    {"1.2 ECDHE-RSA ChaCha20",
     {"-tls1_2", "-cipher", "ECDHE-RSA-CHACHA20-POLY1305"},
     &TPki::Rsa,
     tvTls12,
     0xCCA8,
     0x1D,
     "ECDHE-RSA-CHACHA20-POLY1305"},
    {"1.2 ECDHE-RSA CBC-SHA",
     {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"},
     &TPki::Rsa,
     tvTls12,
     0xC013,
     0x1D,
     "ECDHE-RSA-AES128-SHA"},
    {"1.2 ECDHE-RSA CBC-SHA256",
     {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA256"},
     &TPki::Rsa,
     tvTls12,
     0xC027,
     0x1D,
     "ECDHE-RSA-AES128-SHA256"},
    {"1.2 ECDHE-ECDSA CBC-SHA384",
     {"-tls1_2", "-cipher", "ECDHE-ECDSA-AES256-SHA384"},
     &TPki::Ec384,
     tvTls12,
     0xC024,
     0x1D,
     "ECDHE-ECDSA-AES256-SHA384"},
    {"1.2 DHE-RSA AES-128-GCM",
     {"-tls1_2", "-cipher", "DHE-RSA-AES128-GCM-SHA256"},
     &TPki::Rsa,
     tvTls12,
     0x009E,
     0,
     "DHE-RSA-AES128-GCM-SHA256"},
    {"1.2 DHE-RSA CBC-SHA256",
     {"-tls1_2", "-cipher", "DHE-RSA-AES256-SHA256"},
     &TPki::Rsa,
     tvTls12,
     0x006B,
     0,
     "DHE-RSA-AES256-SHA256"},
    {"1.2 RSA AES-256-GCM",
     {"-tls1_2", "-cipher", "AES256-GCM-SHA384"},
     &TPki::Rsa,
     tvTls12,
     0x009D,
     0,
     "AES256-GCM-SHA384"},
    {"1.1 ECDHE-RSA CBC",
     {"-tls1_1", "-cipher", "ECDHE-RSA-AES128-SHA:@SECLEVEL=0"},
     &TPki::Rsa,
     tvTls11,
     0xC013,
     0x1D,
     "ECDHE-RSA-AES128-SHA"},
    {"1.1 RSA CBC",
     {"-tls1_1", "-cipher", "AES256-SHA:@SECLEVEL=0"},
     &TPki::Rsa,
     tvTls11,
     0x0035,
     0,
     "AES256-SHA"},
    {"1.0 ECDHE-ECDSA CBC",
     {"-tls1", "-cipher", "ECDHE-ECDSA-AES256-SHA:@SECLEVEL=0"},
     &TPki::Ec256,
     tvTls10,
     0xC00A,
     0x1D,
     "ECDHE-ECDSA-AES256-SHA"},
    {"1.0 DHE-RSA CBC",
     {"-tls1", "-cipher", "DHE-RSA-AES128-SHA:@SECLEVEL=0"},
     &TPki::Rsa,
     tvTls10,
     0x0033,
     0,
     "DHE-RSA-AES128-SHA"},
};

} // namespace

// Being a suite of its own, it runs the inherited set-up again and works with its own set of
// certificates.
class CorvaneTlsSuitePeer : public CorvaneTlsPeer,
                            public ::testing::WithParamInterface<TSuiteCase> {};

// A suite this machine's OpenSSL cannot offer is skipped with its name; one it offers must work.
TEST_P(CorvaneTlsSuitePeer, GetsThePage) {
    const TPki& pki = *s_pki;
    const TSuiteCase& c = GetParam();
    const TPkiCert& cert = pki.*c.cert;
    // Asked before the server starts, so that a suite absent from the local library leads to a
    // skip and not to a failed start or handshake.
    const std::string missing = TestSupport::OpensslCannotOffer(c.args);
    if (!missing.empty())
        GTEST_SKIP() << missing;
    std::vector<std::string> args = join(join({"-www"}, certArgs(cert)), c.args);
    // Looks for "DHE-" at position 0 alone. A plain search would also hit "ECDHE-RSA-AES128-SHA",
    // where it occurs at index 2, and hand DH parameters to a case that needs none.
    if (std::string(c.cipher).rfind("DHE-", 0) == 0)
        args = join(args, {"-dhparam", pki.DhParams});
    start(args);
    if (HasFatalFailure())
        return;
    auto transport = connectTls(m_server.Port, pki.Store);
    std::string page;
    // If the exchange fails, page stays empty and the cipher check below fails too, so the error
    // text printed here is the one to read first.
    EXPECT_EQ(errorOf([&] { page = getStatusPage(*transport); }), "no error");
    // The status page has a line such as "New, TLSv1.3, Cipher is TLS_AES_128_GCM_SHA256", so this
    // is the server's view of the negotiation, and the checks after it are the client's. The
    // failure text prints 80 characters from "New,"; min turns a failed find into page.size(), for
    // which substr gives an empty string instead of throwing.
    EXPECT_NE(page.find(std::string(", Cipher is ") + c.cipher), std::string::npos)
        << page.substr(std::min(page.size(), page.find("New,")), 80);
    EXPECT_EQ(transport->Client->Version(), c.version);
    EXPECT_EQ(transport->Client->SuiteCode(), c.suite);
    if (c.group != 0) {
        EXPECT_EQ(transport->Client->KeyShareGroup(), c.group);
    }
    // Valid to ask here because getStatusPage has read up to the end of the stream.
    EXPECT_TRUE(transport->EndedCleanly());
    EXPECT_EQ(transport->GetPeerCertificate(0), cert.Der);
}

// The probe names what is missing and keeps what the library has.
TEST_F(CorvaneTlsPeer, AsksOpensslWhatItCanOffer) {
    using TestSupport::OpensslCannotOffer;
    // An empty answer means that everything asked for is available. Otherwise the text names just
    // the missing item: the @SECLEVEL=0 suffix is dropped from the cipher, and of X25519:P-999 the
    // known group is left out.
    EXPECT_EQ(OpensslCannotOffer({"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"}), "");
    EXPECT_EQ(OpensslCannotOffer({"-tls1_3", "-ciphersuites", "TLS_AES_128_GCM_SHA256"}), "");
    EXPECT_EQ(OpensslCannotOffer({"-tls1_2", "-cipher", "ECDHE-NO-SUCH-SUITE:@SECLEVEL=0"}),
              "this machine's OpenSSL offers no ECDHE-NO-SUCH-SUITE in TLS 1.2");
    EXPECT_EQ(OpensslCannotOffer({"-tls1_3", "-ciphersuites", "TLS_NO_SUCH_SUITE"}),
              "this machine's OpenSSL offers no TLS_NO_SUCH_SUITE");
    EXPECT_EQ(OpensslCannotOffer({"-tls1_3", "-groups", "X25519:P-999"}),
              "this machine's OpenSSL offers no group P-999");
}

INSTANTIATE_TEST_SUITE_P(EveryVersionAndSuite, CorvaneTlsSuitePeer,
                         ::testing::ValuesIn(kSuiteCases),
                         [](const ::testing::TestParamInfo<TSuiteCase>& info) {
                             // GoogleTest takes letters, digits and underscores in these names,
                             // while the case names contain spaces, dots and hyphens. The
                             // converted names must also differ from each other, which matters
                             // when a row is added.
                             return TestSupport::ParamName(info.param.name);
                         });

TEST_F(CorvaneTlsPeer, HttpsClientGetsThePage) {
    start(join({"-www", "-tls1_3"}, certArgs(s_pki->Ec256)));
    TCorvaneHttpsClient client;
    client.TrustStore = &s_pki->Store;
    // The scheme is written in capitals on purpose of the check: URL schemes are case-insensitive,
    // so this has to take the TLS path like "https".
    ASSERT_TRUE(client.Execute("GET", "HTTPS://127.0.0.1:" + std::to_string(m_server.Port) + "/"))
        << client.LastError;
    EXPECT_EQ(client.GetStatusCode(), 200);
    EXPECT_NE(client.Body.Data.find("New, TLSv1.3, Cipher is TLS_AES_128_GCM_SHA256"),
              std::string::npos);
}

TEST_F(CorvaneTlsPeer, FollowsTheChainThroughAnIntermediate) {
    start(join(join({"-www"}, certArgs(s_pki->ViaIntermediate)),
               {"-cert_chain", s_pki->Intermediate.PemPath}));
    auto transport = connectTls(m_server.Port, s_pki->Store);
    EXPECT_NE(getStatusPage(*transport).find("New, TLSv1.3"), std::string::npos);
    // The leaf and the intermediate that the server sent. The root comes from the trust store and
    // is not counted.
    EXPECT_EQ(transport->PeerCertificateCount(), 2);
}

TEST_F(CorvaneTlsPeer, RetriesWithTheGroupTheServerAsksFor) {
    // The server accepts P-384 alone, which is not the group of the client's first key share, so
    // it has to ask for another with a HelloRetryRequest. The certificate can keep its P-256 key,
    // because TLS 1.3 negotiates the key exchange group separately from the signature.
    start(join({"-www", "-tls1_3", "-groups", "P-384"}, certArgs(s_pki->Ec256)));
    auto transport = connectTls(m_server.Port, s_pki->Store);
    std::string page = getStatusPage(*transport);
    EXPECT_NE(page.find("New, TLSv1.3"), std::string::npos);
    EXPECT_TRUE(transport->Client->RetryReceived());
    EXPECT_EQ(transport->Client->KeyShareGroup(), 0x18);
}

// In the first two cases the server refuses and the client must report the alert it received. In
// the others the client refuses the certificate, and the server's log must show that it was told
// so with an alert, not just cut off. The capital -Verify makes the client certificate mandatory,
// unlike -verify.
TEST_F(CorvaneTlsPeer, ReportsRefusalsOfEitherSide) {
    const TPki& pki = *s_pki;
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
        const char* serverLog; // empty: nothing to look for
    } cases[] = {
        {"no shared group", join({"-tls1_3", "-groups", "P-521"}, certArgs(pki.Ec256)),
         "TLS: Peer sent TLS alert handshake_failure (40)", ""},
        {"client certificate required", join({"-tls1_3", "-Verify", "1"}, certArgs(pki.Ec256)),
         "TLS: Peer sent TLS alert certificate_required (116)", ""},
        {"unknown root", certArgs(pki.StrangerLeaf), "TLS: Server certificate chain is not trusted",
         "SSL alert number 42"},
        {"1.2 unknown root", join({"-tls1_2"}, certArgs(pki.StrangerLeaf)),
         "TLS: Server certificate chain is not trusted", "SSL alert number 42"},
        {"expired", certArgs(pki.Expired), "TLS: Server certificate has expired",
         "SSL alert number 42"},
        {"client certificate only", certArgs(pki.ClientOnly),
         "TLS: Server certificate is not valid for server authentication", "SSL alert number 42"},
        {"issuer not a CA", join(certArgs(pki.ViaNotCa), {"-cert_chain", pki.NotCa.PemPath}),
         "TLS: Server certificate issuer may not sign certificates", "SSL alert number 42"},
        {"intermediate missing", certArgs(pki.ViaIntermediate),
         "TLS: Server certificate chain is not trusted", "SSL alert number 42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(join({"-www"}, c.args));
        auto transport = connectTls(m_server.Port, pki.Store);
        EXPECT_EQ(errorOf([&] { getStatusPage(*transport); }), c.message);
        if (*c.serverLog) {
            // The server is a separate process and may log the alert after the client has already
            // thrown, so the log is waited for and not read once.
            EXPECT_TRUE(m_server.WaitForLog(c.serverLog)) << m_server.Log();
        }
        // A failed client raises the same failure again at once.
        char byte;
        EXPECT_EQ(errorOf([&] { transport->Read(&byte, 1); }), c.message);
        m_server.Stop();
    }
}

TEST_F(CorvaneTlsPeer, RefusesALeafForAnotherName) {
    start(join({"-www"}, certArgs(s_pki->Ec256)));
    auto transport = connectTls(m_server.Port, s_pki->Store, "localhost");
    EXPECT_EQ(errorOf([&] { getStatusPage(*transport); }),
              "TLS: Server certificate does not match the server name");
    EXPECT_TRUE(m_server.WaitForLog("SSL alert number 42")) << m_server.Log();
}

TEST_F(CorvaneTlsPeer, AnswersAnEmptyCertificateToAnOptionalRequest) {
    // Both versions are run because the certificate request comes at a different point of the
    // handshake and in a different format in each. The search text stops at "TLSv1." so that it
    // fits both.
    for (const char* version : {"-tls1_3", "-tls1_2"}) {
        SCOPED_TRACE(version);
        start(join({"-www", version, "-verify", "1"}, certArgs(s_pki->Rsa)));
        auto transport = connectTls(m_server.Port, s_pki->Store);
        EXPECT_NE(getStatusPage(*transport).find("New, TLSv1."), std::string::npos);
        m_server.Stop();
    }
}

// Without -www, s_server prints what it receives and sends its input lines; "k" and "K" make
// it update its keys (K asks us to update ours too), "r" asks a TLS 1.2 client to renegotiate.
TEST_F(CorvaneTlsPeer, FollowsKeyUpdates) {
    // The length 0005 is the 4-byte handshake header plus the one byte that says whether an update
    // is requested in return. Both rows expect the same message from the server; they differ in
    // whether the client has to answer with its own.
    const struct {
        const char* name;
        const char* version;
        const char* command;
        const char* sentLog;   // what s_server logs for its own message
        const char* answerLog; // what it logs for our answer, or empty
    } cases[] = {
        {"key update", "-tls1_3", "k\n", ">>> TLS 1.3, Handshake [length 0005], KeyUpdate", ""},
        {"key update requested", "-tls1_3", "K\n",
         ">>> TLS 1.3, Handshake [length 0005], KeyUpdate",
         "<<< TLS 1.3, Handshake [length 0005], KeyUpdate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(join({c.version, "-msg"}, certArgs(s_pki->Ec256)));
        auto transport = connectTls(m_server.Port, s_pki->Store);
        // This first write also carries out the handshake. Waiting for the line in the log makes
        // sure the connection is in use before the command asks for new keys.
        transport->Write("first\n", 6);
        ASSERT_TRUE(m_server.WaitForLog("first")) << m_server.Log();
        m_server.Send(c.command);
        // s_server drops a whole input read that starts with a command letter.
        ASSERT_TRUE(m_server.WaitForLog(c.sentLog)) << m_server.Log();
        m_server.Send("from server\n");
        std::string received;
        char buffer[256];
        // The line may arrive in pieces. A Read of 0 would leave received unchanged and repeat the
        // loop without end, so the assertion stops the test there.
        while (received.find("from server\n") == std::string::npos) {
            uint64_t got = transport->Read(buffer, sizeof buffer);
            ASSERT_GT(got, 0u);
            received.append(buffer, got);
        }
        // The text was sent after the server changed its keys, so reading it needs the new ones.
        // The exact comparison also shows that nothing of the KeyUpdate message leaked into the
        // application data.
        EXPECT_EQ(received, "from server\n");
        transport->Write("second\n", 7);
        EXPECT_TRUE(m_server.WaitForLog("second")) << m_server.Log();
        // Looked for at this point because the client meets the server's KeyUpdate in the Read
        // loop above. "second" arriving shows that the server can still decrypt what the client
        // sends after its answer.
        if (*c.answerLog) {
            EXPECT_TRUE(m_server.WaitForLog(c.answerLog)) << m_server.Log();
        }
        m_server.Stop();
    }
}

TEST_F(CorvaneTlsPeer, SilentServerRunsOutOfTime) {
    TSilentListener silent;
    auto socket = std::make_unique<TCorvaneTcpSocket>();
    socket->Connect("127.0.0.1", silent.Port());
    // Construction succeeds although the listener never speaks; the wait for an answer begins with
    // Read, after the short timeout is in place.
    TCorvaneTlsTransport transport(std::move(socket), "127.0.0.1", &s_pki->Store);
    transport.SetTimeout(300);
    char byte;
    try {
        transport.Read(&byte, 1);
        ADD_FAILURE() << "no error";
    } catch (const ECorvaneTimeoutError& e) {
        EXPECT_EQ(e.Code, 10060);
    }
}

// OpenSSL treats the declined renegotiation as a failed handshake and ends with alert 40.
TEST_F(CorvaneTlsPeer, DeclinesRenegotiationWithOneWarning) {
    start(join({"-tls1_2", "-msg"}, certArgs(s_pki->Ec256)));
    auto transport = connectTls(m_server.Port, s_pki->Store);
    transport->Write("first\n", 6);
    ASSERT_TRUE(m_server.WaitForLog("first")) << m_server.Log();
    m_server.Send("r\n");
    // The request has left the server before the client reads, so the Read below is sure to be the
    // call that deals with it.
    ASSERT_TRUE(m_server.WaitForLog("HelloRequest")) << m_server.Log();
    char buffer[256];
    EXPECT_EQ(errorOf([&] { transport->Read(buffer, sizeof buffer); }),
              "TLS: Peer sent TLS alert handshake_failure (40)");
    const std::string log = m_server.Log();
    const std::string warning = "<<< TLS 1.2, Alert [length 0002], warning no_renegotiation";
    size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // The second search starts one character after the first hit, so any further warning in the
    // log is found and fails the test.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

TEST_F(CorvaneTlsPeer, FailsOnDamagedServerRecords) {
    // A changed byte has to be caught by the record authentication, and the server is told with an
    // alert. A connection cut in the middle of ServerHello has to be reported as a close during
    // the handshake, not as a normal end of data.
    const struct {
        const char* name;
        TestSupport::TTlsFault fault;
        const char* message;
        const char* serverLog;
    } cases[] = {
        {"flipped encrypted byte",
         {3, -1, false},
         "TLS: TLS record authentication failed",
         "SSL alert number 20"},
        {"cut inside ServerHello", {0, 50, false}, "TLS: the peer closed during the handshake", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(join({"-www", "-tls1_3"}, certArgs(s_pki->Ec256)));
        TestSupport::TTlsFaultProxy proxy(m_server.Port, c.fault);
        auto transport = connectTls(proxy.Port(), s_pki->Store);
        EXPECT_EQ(errorOf([&] { getStatusPage(*transport); }), c.message);
        if (*c.serverLog) {
            EXPECT_TRUE(m_server.WaitForLog(c.serverLog)) << m_server.Log();
        }
        // Closes the client's side while proxy and server are still running. The proxy itself is
        // destroyed at the end of the iteration, after the server has stopped.
        transport.reset();
        m_server.Stop();
    }
}

// A body that runs to the end of the connection counts only when close_notify ended it.
TEST_F(CorvaneTlsPeer, RefusesACloseDelimitedBodyCutWithoutCloseNotify) {
    start(join({"-www", "-tls1_2"}, certArgs(s_pki->Ec256)));
    // The page carries no length, so the end of the connection is the one sign that it is
    // complete. Without close_notify a whole page looks the same as a shortened one, and Execute
    // must return false.
    TestSupport::TTlsFaultProxy proxy(m_server.Port, {0, -1, true});
    TCorvaneHttpsClient client;
    client.TrustStore = &s_pki->Store;
    EXPECT_FALSE(client.Execute("GET", "https://127.0.0.1:" + std::to_string(proxy.Port()) + "/"));
    EXPECT_EQ(client.LastError, "connection closed before the response was complete");
}

// The URL client cannot see close_notify through curl, so it takes no close-delimited body over
// https: s_server -www answers HTTP/1.0 without a length.
TEST_F(CorvaneTlsPeer, UrlClientRefusesACloseDelimitedBodyOverHttps) {
    start(join({"-www", "-tls1_2"}, certArgs(s_pki->Ec256)));
    TestSupport::TTlsFaultProxy proxy(m_server.Port, {0, -1, true});
    ::setenv("SSL_CERT_FILE", s_pki->Root.PemPath.c_str(), 1);
    // Both ways of ending must give the same refusal: through the proxy, where close_notify is
    // missing, and straight from the server, where it is sent. SSL_CERT_FILE applies to the whole
    // process, so it is set just for this loop and removed after it.
    for (uint16_t port : {proxy.Port(), m_server.Port}) {
        SCOPED_TRACE(port == proxy.Port() ? "cut without close_notify" : "ended by close_notify");
        TUrlClient client;
        client.UseProxy = false;
        client.Timeout = 5;
        std::string response;
        EXPECT_FALSE(client.Get("https://127.0.0.1:" + std::to_string(port) + "/", response));
        // Status 200 proves that the handshake and the headers went through, so it is the body
        // that was refused and not the test certificate. The empty response shows that no partial
        // body is handed out.
        EXPECT_EQ(client.StatusCode, 200);
        EXPECT_EQ(response, "");
    }
    ::unsetenv("SSL_CERT_FILE");
}

// Shares one nginx and one set of certificates among its tests. Two kinds of failure are kept
// apart: a null s_pki means a program is not installed, while a null s_nginx beside a valid s_pki
// means nginx did not start, with the reason in s_error.
class CorvaneTlsNginxPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (TestSupport::FindProgram("openssl").empty() ||
            TestSupport::FindProgram("nginx").empty())
            return;
        s_pki = new TPki();
        s_nginx = new TestSupport::TNginxPeer();
        // Three servers share one document root: plain HTTP, HTTPS with TLS 1.2 and 1.3, and on
        // the second extra port HTTPS with TLS 1.2 alone, for the test that needs that version.
        const std::string servers =
            "server { listen 127.0.0.1:@HTTP_PORT@; root @DIR@/www; }\n"
            "server { listen 127.0.0.1:@HTTPS_PORT@ ssl; root @DIR@/www;\n"
            "  ssl_certificate " +
            s_pki->Ec256.PemPath + "; ssl_certificate_key " + s_pki->Ec256.KeyPath +
            ";\n"
            "  ssl_protocols TLSv1.2 TLSv1.3; }\n"
            "server { listen 127.0.0.1:@PORT2@ ssl; root @DIR@/www;\n"
            "  ssl_certificate " +
            s_pki->Ec256.PemPath + "; ssl_certificate_key " + s_pki->Ec256.KeyPath +
            ";\n"
            "  ssl_protocols TLSv1.2; }\n";
        if (!s_nginx->Start(servers)) {
            // Copied first, because the text belongs to the object deleted on the next line.
            s_error = s_nginx->Error;
            delete s_nginx;
            s_nginx = nullptr;
            return;
        }
        std::string big(64 << 20, '\0');
        // i * 7 alone repeats every 256 bytes. The second term shifts the pattern by one every
        // 65521 bytes, so neighbouring stretches of the file differ: at i = 65521 the byte is 152
        // where the first term alone gives 151.
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = char((i * 7 + i / 65521) & 0xFF);
        TestSupport::WriteFile(s_nginx->WwwDir() + "/big.bin", big);
        TestSupport::WriteFile(s_nginx->WwwDir() + "/small.txt", "small\n");
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        delete s_pki;
        s_nginx = nullptr;
        s_pki = nullptr;
    }
    void SetUp() override {
        // This check comes first: without the programs s_nginx is null too, and the assertion
        // below would report a failure with an empty reason.
        VELMORA_REQUIRE_PACKAGE(s_pki != nullptr, "openssl or nginx is not installed");
        ASSERT_NE(s_nginx, nullptr) << s_error;
    }
    // Port 0 stands for the nginx HTTPS port; a test passes another one to go through its proxy.
    static std::string url(const std::string& path, uint16_t port = 0) {
        return "https://127.0.0.1:" + std::to_string(port ? port : s_nginx->HttpsPort()) + path;
    }

    static TPki* s_pki;
    static TestSupport::TNginxPeer* s_nginx;
    static std::string s_error;
};

TPki* CorvaneTlsNginxPeer::s_pki = nullptr;
TestSupport::TNginxPeer* CorvaneTlsNginxPeer::s_nginx = nullptr;
std::string CorvaneTlsNginxPeer::s_error;

TEST_F(CorvaneTlsNginxPeer, CarriesSeveralRequestsOnOneHandshake) {
    TCorvaneHttpsClient client;
    client.TrustStore = &s_pki->Store;
    client.KeepAlive = true;
    // The 64 MiB file has to be accepted with this setting.
    client.MaxBodySize = 0;
    const std::string big = TestSupport::ReadFile(s_nginx->WwwDir() + "/big.bin");
    for (const char* path : {"/small.txt", "/big.bin", "/small.txt"}) {
        SCOPED_TRACE(path);
        client.Reset(); // Body would be sent as the next request's body
        ASSERT_TRUE(client.Execute("GET", url(path))) << client.LastError;
        EXPECT_EQ(client.GetStatusCode(), 200);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 64 MiB.
        EXPECT_TRUE(client.Body.Data == (std::string(path) == "/big.bin" ? big : "small\n"));
    }
    // The access log ends each line with "$connection $request $status".
    TestSupport::WaitUntil([] {
        const std::string log = s_nginx->AccessLog();
        return std::count(log.begin(), log.end(), '\n') >= 3;
    });
    std::vector<std::string> connections;
    std::istringstream log(s_nginx->AccessLog());
    // Keeps the text before the first space, the connection's serial number: "5 GET /small.txt
    // HTTP/1.1 200" gives "5". Equal numbers on the three lines mean one TCP connection, and with
    // it one handshake.
    for (std::string line; std::getline(log, line);)
        connections.push_back(line.substr(0, line.find(' ')));
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[0], connections[1]);
    EXPECT_EQ(connections[1], connections[2]);
}

TEST_F(CorvaneTlsNginxPeer, TakesALengthDelimitedBodyWithoutCloseNotify) {
    const std::string missing = TestSupport::OpensslCannotOffer({"-tls1_2"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    // The same proxy setting makes the close-delimited tests fail. Here nginx states the body's
    // length, so the client knows it has everything and the missing close_notify does not matter.
    TestSupport::TTlsFaultProxy proxy(s_nginx->Port(2), {0, -1, true});
    TCorvaneHttpsClient client;
    client.TrustStore = &s_pki->Store;
    // TLS 1.2 keeps alerts apart from application data on the wire.
    ASSERT_TRUE(client.Execute("GET", url("/small.txt", proxy.Port()))) << client.LastError;
    EXPECT_EQ(client.Body.Data, "small\n");
}

// s_server -trace decodes what we send: the fixed suite list and extensions in their order.
TEST_F(CorvaneTlsPeer, ServerSeesTheClientHelloAsBuilt) {
    start(join({"-www", "-trace"}, certArgs(s_pki->Ec256)));
    // A host name is used because TLS does not allow an IP address in the server name extension.
    // The certificate does not match it, but the ClientHello has been sent and logged long before
    // that check fails.
    auto transport = connectTls(m_server.Port, s_pki->Store, "localhost");
    EXPECT_EQ(errorOf([&] { getStatusPage(*transport); }),
              "TLS: Server certificate does not match the server name");
    ASSERT_TRUE(m_server.WaitForLog("ServerHello")) << m_server.Log();
    const std::string log = m_server.Log();
    // Cuts the log before the server's reply, whose own extensions would otherwise be collected as
    // well.
    const std::string hello = log.substr(0, log.find("ServerHello"));
    // 68 bytes are 34 suites of two bytes each. The version field stays at TLS 1.2 even though 1.3
    // is offered, since TLS 1.3 is announced in an extension.
    EXPECT_NE(hello.find("cipher_suites (len=68)"), std::string::npos) << hello;
    EXPECT_NE(hello.find("client_version=0x303 (TLS 1.2)"), std::string::npos);
    EXPECT_NE(hello.find("session_id (len=32)"), std::string::npos);
    std::vector<int> types;
    const std::string marker = "extension_type=";
    for (size_t at = hello.find(marker); at != std::string::npos; at = hello.find(marker, at + 1)) {
        // The trace gives the name first and the number in parentheses after it. stoi starts
        // behind the parenthesis and stops at the closing one.
        size_t open = hello.find('(', at);
        types.push_back(std::stoi(hello.substr(open + 1)));
    }
    EXPECT_EQ(types, (std::vector<int>{0, 10, 11, 13, 23, 65281, 43, 51}));
}

// TLS 1.0 CBC chains record IVs, so each write starts with a record of one byte.
TEST_F(CorvaneTlsPeer, SplitsWritesIntoRecords) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // The 40000 bytes split into 16384 + 16384 + 7232. GCM in TLS 1.2 adds 8 bytes of explicit
        // nonce and a 16-byte tag, 24 per record. With CBC the first byte goes alone and leaves
        // 39999, so the last record holds 7231: 7231 + 20 + 13 = 7264, a multiple of 16.
        std::vector<size_t> recordSizes; // protected sizes of the application records
    } cases[] = {
        {"1.2 AES-GCM",
         {"-tls1_2", "-cipher", "ECDHE-ECDSA-AES128-GCM-SHA256"},
         {16384 + 24, 16384 + 24, 7232 + 24}},
        // HMAC-SHA-1 and padding to the AES block: 1 + 20 + 11, 16384 + 20 + 12, ...
        {"1.0 CBC",
         {"-tls1", "-cipher", "ECDHE-ECDSA-AES256-SHA:@SECLEVEL=0"},
         {32, 16416, 16416, 7264}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(join(c.args, certArgs(s_pki->Ec256)));
        TestSupport::TTlsFaultProxy proxy(m_server.Port, {});
        auto transport = connectTls(proxy.Port(), s_pki->Store);
        const std::string data(40000, 'a');
        transport->Write(data.data(), data.size());
        std::vector<size_t> sizes;
        // The proxy sees records as they arrive, so the list is rebuilt on each poll. Type 23 is
        // application data, which leaves out the handshake. Waiting for at least the expected
        // number lets surplus records through to the exact comparison below, where they fail the
        // test.
        TestSupport::WaitUntil([&] {
            sizes.clear();
            for (const auto& [type, size] : proxy.ClientRecords())
                if (type == 23)
                    sizes.push_back(size);
            return sizes.size() >= c.recordSizes.size();
        });
        EXPECT_EQ(sizes, c.recordSizes);
        transport.reset();
        m_server.Stop();
    }
}
