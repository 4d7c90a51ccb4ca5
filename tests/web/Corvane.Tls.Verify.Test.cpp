/*
 * Issues certificates with a test PKI in a temporary directory and checks which chains
 * VerifyServerChain accepts, and with which message it refuses the others. The large chain table
 * also gives each case to the openssl command line tool, so a disagreement between the two must be
 * marked as deliberate. Further tests cover the path length limit, issuers that could loop,
 * unreadable input, loading the system bundle and recognising IP literals. Validity is judged at
 * the current time, so the dates given to the certificates have to fit the day the tests run.
 */
#include "Corvane.Tls.Verify.h"

#include "Base64.h"
#include "TestPki.h"
#include "TestSupport.h"
#include "TlsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using Corvane::Tls::Verify::IpLiteralBytes;
using Corvane::Tls::Verify::VerifyServerChain;
using TlsTest::TIssueOptions;
using TlsTest::TPkiCert;
using TlsTest::TTestPki;

namespace {

// Wraps the base64 text at 64 characters, the PEM line width. The last substr is cut at the end of
// the text, so 100 characters give lines of 64 and 36.
std::string pemText(const TBytes& der) {
    const std::string base64 = Base64::Encode(der);
    std::string text = "-----BEGIN CERTIFICATE-----\n";
    for (size_t at = 0; at < base64.size(); at += 64)
        text += base64.substr(at, 64) + "\n";
    return text + "-----END CERTIFICATE-----\n";
}

// Puts all certificates into one file and returns the path, so a call can stand directly in an
// argument list.
std::string writePem(const std::string& path, const std::vector<TBytes>& certs) {
    std::string text;
    for (const TBytes& der : certs)
        text += pemText(der);
    TestSupport::WriteFile(path, text);
    return path;
}

// openssl verify as a server-certificate check of chain[0] for the name.
bool opensslAccepts(const std::string& dir, const std::vector<TBytes>& chain,
                    const std::vector<TBytes>& roots, const std::string& name) {
    // The purpose makes openssl check key usage and extended key usage as for a TLS server;
    // without it the clientAuth-only leaf would not be refused for its usage.
    std::vector<std::string> argv{"openssl",   "verify",  "-purpose",
                                  "sslserver", "-CAfile", writePem(dir + "/roots.pem", roots)};
    TBytes address;
    // The code under test decides here whether the name is an address, so openssl checks the same
    // kind of name.
    argv.push_back(IpLiteralBytes(name, address) ? "-verify_ip" : "-verify_hostname");
    argv.push_back(name);
    // The certificates after the leaf are only candidates for building the path and give no trust
    // by themselves. The option is left out when there are none, as there would be nothing to put
    // in its file.
    if (chain.size() > 1)
        argv.insert(argv.end(), {"-untrusted", writePem(dir + "/untrusted.pem",
                                                        {chain.begin() + 1, chain.end()})});
    // A leaf that is itself trusted is an anchor without a self-signed root above it.
    for (const TBytes& root : roots)
        if (root == chain[0])
            argv.push_back("-partial_chain");
    // The file to verify comes after all options. The chain must hold at least a leaf, as chain[0]
    // is read without a check.
    argv.push_back(writePem(dir + "/leaf.pem", {chain[0]}));
    std::string out;
    // Only the exit status counts; the output is collected but not compared, so openssl may refuse
    // for another reason than the expected message.
    return TestSupport::RunCommand(argv, &out) == 0;
}

// The default dates must enclose the day of the test run, or chains meant to pass are refused as
// expired. Key describes the new certificate's own key, while Digest and SignatureOptions describe
// the signature its issuer makes.
TIssueOptions options(const std::string& key, const std::string& start = "20250101000000Z",
                      const std::string& end = "20450101000000Z",
                      const std::string& digest = "sha256",
                      const std::vector<std::string>& signatureOptions = {}) {
    TIssueOptions result;
    result.Key = key;
    result.Start = start;
    result.End = end;
    result.Digest = digest;
    result.SignatureOptions = signatureOptions;
    return result;
}

// The caller gives the name with its type, such as DNS:*.test or IP:::1. Each extension ends in a
// newline, so more lines can follow.
std::string extensions(const std::string& leafSan) {
    return std::string("basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                       "extendedKeyUsage=serverAuth\nsubjectAltName=") +
           leafSan + "\n";
}

} // namespace

// Builds all certificates first, each differing from a good one in the point its case needs, then
// runs the table. In every case marked deliberate, VerifyServerChain is the stricter side: it
// refuses what openssl accepts.
TEST(CorvaneTlsVerifyTest, ChainsAgreeWithOpensslVerify) {
    TestSupport::TTempDir dir;
    TTestPki pki(dir.Path());
    const std::string ca = TTestPki::kCaExtensions, leafExt = TTestPki::kLeafExtensions;
    const TIssueOptions past = options("ec", "20200101000000Z", "20210101000000Z");
    // Not yet valid only until 2040; from then on the cases using it change their outcome.
    const TIssueOptions future = options("ec", "20400101000000Z", "20450101000000Z");

    // root and rsaRoot make up the usual store below. otherRoot is kept out of it, so whatever it
    // issues leads to an unknown root.
    const TPkiCert root = pki.Root("root"), rsaRoot = pki.Root("rsaroot", "rsa"),
                   otherRoot = pki.Root("otherroot");
    const TPkiCert inter = pki.Issue("inter", root, ca);
    const TPkiCert leaf = pki.Issue("leaf", inter, leafExt);
    // Has no part in the leaf's path; sent between the leaf and its issuer, it shows that
    // unrelated certificates are passed over.
    const TPkiCert extra = pki.Issue("extra", otherRoot, leafExt);
    const TPkiCert otherInter = pki.Issue("otherinter", otherRoot, ca);
    const TPkiCert otherLeaf = pki.Issue("otherleaf", otherInter, leafExt);
    const TPkiCert expiredLeaf = pki.Issue("expiredleaf", inter, leafExt, past);
    const TPkiCert futureLeaf = pki.Issue("futureleaf", inter, leafExt, future);
    const TPkiCert expiredInter = pki.Issue("expiredinter", root, ca, past);
    // The leaf itself has good dates, so a refusal can only come from the intermediate: dates are
    // checked along the whole path.
    const TPkiCert underExpired = pki.Issue("underexpired", expiredInter, leafExt);
    const TPkiCert futureInter = pki.Issue("futureinter", root, ca, future);
    const TPkiCert underFuture = pki.Issue("underfuture", futureInter, leafExt);
    // The star stands for exactly one label: a.example.test matches, while a.b.example.test and
    // example.test do not.
    const TPkiCert wild = pki.Issue("wild", inter, extensions("DNS:*.example.test"));
    const TPkiCert partial = pki.Issue("partial", inter, extensions("DNS:f*.example.test"));
    const TPkiCert topWild = pki.Issue("topwild", inter, extensions("DNS:*.test"));
    const TPkiCert dnsIp = pki.Issue("dnsip", inter, extensions("DNS:127.0.0.1"));
    const TPkiCert ip6 = pki.Issue("ip6", inter, extensions("IP:::1"));
    // Carries no subjectAltName, so server.test appears only as the common name. openssl falls
    // back to that name; VerifyServerChain does not.
    const TPkiCert cnOnly = pki.Issue("server.test", inter,
                                      "basicConstraints=critical,CA:FALSE\n"
                                      "extendedKeyUsage=serverAuth\n");
    const TPkiCert notCa = pki.Issue("notca", root, "basicConstraints=critical,CA:FALSE\n");
    const TPkiCert underNotCa = pki.Issue("undernotca", notCa, leafExt);
    // A CA by its basic constraints, but its key usage lacks keyCertSign. Both are needed to issue
    // certificates.
    const TPkiCert noSign = pki.Issue("nosign", root,
                                      "basicConstraints=critical,CA:TRUE\n"
                                      "keyUsage=critical,digitalSignature,cRLSign\n");
    const TPkiCert underNoSign = pki.Issue("undernosign", noSign, leafExt);
    // pathlen:0 allows leaves directly below but no further CA. So underpathzero is accepted,
    // while underbelowzero, with belowzero in between, is refused.
    const TPkiCert pathZero = pki.Issue("pathzero", root,
                                        "basicConstraints=critical,CA:TRUE,pathlen:0\n"
                                        "keyUsage=critical,keyCertSign\n");
    const TPkiCert belowZero = pki.Issue("belowzero", pathZero, ca);
    const TPkiCert underBelowZero = pki.Issue("underbelowzero", belowZero, leafExt);
    const TPkiCert underPathZero = pki.Issue("underpathzero", pathZero, leafExt);
    const TPkiCert clientOnly = pki.Issue("clientonly", inter,
                                          "extendedKeyUsage=clientAuth\n"
                                          "subjectAltName=DNS:server.test\n");
    // The key usage allows signing certificates but not the handshake, so the leaf is unfit for a
    // server even though its name matches.
    const TPkiCert signOnly = pki.Issue("signonly", inter,
                                        "keyUsage=critical,keyCertSign\n"
                                        "subjectAltName=DNS:server.test\n");
    // A good leaf with one more extension under a made-up OID. Being critical, it must lead to a
    // refusal when it is not understood; ignoring it would break the X.509 rule.
    const TPkiCert critical =
        pki.Issue("critical", inter, leafExt + "1.2.3.4=critical,ASN1:NULL\n");
    const TPkiCert k256Inter = pki.Issue("k256inter", root, ca, options("k256"));
    const TPkiCert underK256 = pki.Issue("underk256", k256Inter, leafExt);
    // The intermediate's own signature, made by the root, uses SHA-1; this is what the case is
    // refused for.
    const TPkiCert sha1Inter = pki.Issue(
        "sha1inter", root, ca, options("ec", "20250101000000Z", "20450101000000Z", "sha1"));
    const TPkiCert underSha1 = pki.Issue("undersha1", sha1Inter, leafExt);
    // server.test lies within .test, so openssl accepts this chain. VerifyServerChain does not
    // evaluate name constraints and refuses it because the extension is critical.
    const TPkiCert constrained =
        pki.Issue("constrained", root, ca + "nameConstraints=critical,permitted;DNS:.test\n");
    const TPkiCert underConstrained = pki.Issue("underconstrained", constrained, leafExt);
    // Here server.test is outside allowed.test and both sides refuse. The next intermediate
    // permits the name, yet VerifyServerChain still refuses: the presence of constraints is
    // enough, critical or not.
    const TPkiCert looselyConstrained =
        pki.Issue("looselyconstrained", root, ca + "nameConstraints=permitted;DNS:allowed.test\n");
    const TPkiCert underLoose = pki.Issue("underloose", looselyConstrained, leafExt);
    const TPkiCert looselyKept =
        pki.Issue("looselykept", root, ca + "nameConstraints=permitted;DNS:.test\n");
    const TPkiCert underKept = pki.Issue("underkept", looselyKept, leafExt);
    // The 2048-bit minimum is tried on a leaf and on an intermediate, so a check of the leaf's key
    // alone would not pass. The 3072-bit leaf shows that larger keys are accepted.
    const TPkiCert rsa1024Leaf = pki.Issue("rsa1024leaf", rsaRoot, leafExt, options("rsa1024"));
    const TPkiCert rsa1024Inter = pki.Issue("rsa1024inter", rsaRoot, ca, options("rsa1024"));
    const TPkiCert underRsa1024 = pki.Issue("underrsa1024", rsa1024Inter, leafExt);
    const TPkiCert rsa3072Leaf = pki.Issue("rsa3072leaf", rsaRoot, leafExt, options("rsa3072"));
    // Signed by the RSA root with PSS padding and a salt as long as the digest, 48 bytes for
    // SHA-384.
    const TPkiCert pssLeaf =
        pki.Issue("pssleaf", rsaRoot, leafExt,
                  options("rsa", "20250101000000Z", "20450101000000Z", "sha384",
                          {"rsa_padding_mode:pss", "rsa_pss_saltlen:digest"}));
    // The leaf's own key is EC; the RSA key is the root's, which signs with PKCS#1 padding by
    // default.
    const TPkiCert rsaLeaf = pki.Issue(
        "rsaleaf", rsaRoot, leafExt, options("ec", "20250101000000Z", "20450101000000Z", "sha512"));
    // The signature is the last field of a certificate, so changing the final byte leaves the
    // signed content and the DER structure intact and breaks only the signature.
    TBytes tampered = leaf.Der;
    tampered.back() ^= 0x01;

    const std::vector<TBytes> store{root.Der, rsaRoot.Der};
    const struct {
        const char* name;
        std::vector<TBytes> chain;
        std::string host;
        const char* expected; // empty: accepted
        bool deliberate;      // openssl decides otherwise, on purpose
        // Trust comes from this list alone. A root sent in the chain does not count unless it is
        // here too, as the case with only otherRoot shows.
        std::vector<TBytes> roots;
    } cases[] = {
        {"in order", {leaf.Der, inter.Der, root.Der}, "server.test", "", false, store},
        {"reversed", {leaf.Der, root.Der, inter.Der}, "SERVER.test", "", false, store},
        {"with an extra",
         {leaf.Der, extra.Der, inter.Der, root.Der},
         "server.test",
         "",
         false,
         store},
        {"without the root", {leaf.Der, inter.Der}, "server.test", "", false, store},
        {"IP literal", {leaf.Der, inter.Der}, "127.0.0.1", "", false, store},
        {"IPv6 literal", {ip6.Der, inter.Der}, "::1", "", false, store},
        {"wildcard one label", {wild.Der, inter.Der}, "a.example.test", "", false, store},
        {"RSA-PSS over SHA-384", {pssLeaf.Der}, "server.test", "", false, store},
        {"RSA key, PKCS#1 over SHA-512", {rsaLeaf.Der}, "server.test", "", false, store},
        {"leaf in the store", {leaf.Der}, "server.test", "", false, {leaf.Der}},
        {"pathLen 0 with a leaf below",
         {underPathZero.Der, pathZero.Der},
         "server.test",
         "",
         false,
         store},
        {"missing intermediate",
         {leaf.Der},
         "server.test",
         "Server certificate chain is not trusted",
         false,
         store},
        {"unknown root",
         {otherLeaf.Der, otherInter.Der, otherRoot.Der},
         "server.test",
         "Server certificate chain is not trusted",
         false,
         store},
        {"empty store",
         {leaf.Der, inter.Der, root.Der},
         "server.test",
         "Server certificate chain is not trusted",
         false,
         {otherRoot.Der}},
        {"SHA-1 intermediate",
         {underSha1.Der, sha1Inter.Der},
         "server.test",
         "Server certificate signature algorithm is not accepted",
         true,
         store},
        {"flipped signature byte",
         {tampered, inter.Der},
         "server.test",
         "Server certificate signature is invalid",
         false,
         store},
        {"expired leaf",
         {expiredLeaf.Der, inter.Der},
         "server.test",
         "Server certificate has expired",
         false,
         store},
        {"leaf not yet valid",
         {futureLeaf.Der, inter.Der},
         "server.test",
         "Server certificate is not yet valid",
         false,
         store},
        {"expired intermediate",
         {underExpired.Der, expiredInter.Der},
         "server.test",
         "Server certificate has expired",
         false,
         store},
        {"intermediate not yet valid",
         {underFuture.Der, futureInter.Der},
         "server.test",
         "Server certificate is not yet valid",
         false,
         store},
        {"intermediate without cA",
         {underNotCa.Der, notCa.Der},
         "server.test",
         "Server certificate issuer may not sign certificates",
         false,
         store},
        {"intermediate without keyCertSign",
         {underNoSign.Der, noSign.Der},
         "server.test",
         "Server certificate issuer may not sign certificates",
         false,
         store},
        {"pathLen 0 exceeded",
         {underBelowZero.Der, belowZero.Der, pathZero.Der},
         "server.test",
         "Server certificate issuer may not sign certificates",
         false,
         store},
        {"unknown critical extension",
         {critical.Der, inter.Der},
         "server.test",
         "Server certificate has an unsupported critical extension",
         false,
         store},
        {"name constraints",
         {underConstrained.Der, constrained.Der},
         "server.test",
         "Server certificate has an unsupported critical extension",
         true,
         store},
        {"non-critical name constraints broken",
         {underLoose.Der, looselyConstrained.Der},
         "server.test",
         "Server certificate has unsupported name constraints",
         false,
         store},
        {"non-critical name constraints kept",
         {underKept.Der, looselyKept.Der},
         "server.test",
         "Server certificate has unsupported name constraints",
         true,
         store},
        {"1024-bit RSA leaf",
         {rsa1024Leaf.Der},
         "server.test",
         "Invalid server certificate: RSA certificate public key is shorter than 2048 bits",
         true,
         store},
        {"1024-bit RSA intermediate",
         {underRsa1024.Der, rsa1024Inter.Der},
         "server.test",
         "Invalid server certificate: RSA certificate public key is shorter than 2048 bits",
         true,
         store},
        {"3072-bit RSA leaf", {rsa3072Leaf.Der}, "server.test", "", false, store},
        {"clientAuth-only leaf",
         {clientOnly.Der, inter.Der},
         "server.test",
         "Server certificate is not valid for server authentication",
         false,
         store},
        {"keyCertSign-only leaf",
         {signOnly.Der, inter.Der},
         "server.test",
         "Server certificate is not valid for server authentication",
         false,
         store},
        {"wrong host",
         {leaf.Der, inter.Der},
         "other.test",
         "Server certificate does not match the server name",
         false,
         store},
        {"wildcard two labels",
         {wild.Der, inter.Der},
         "a.b.example.test",
         "Server certificate does not match the server name",
         false,
         store},
        {"wildcard without a label",
         {wild.Der, inter.Der},
         "example.test",
         "Server certificate does not match the server name",
         false,
         store},
        {"partial wildcard",
         {partial.Der, inter.Der},
         "foo.example.test",
         "Server certificate does not match the server name",
         true,
         store},
        {"IP literal against a DNS name",
         {dnsIp.Der, inter.Der},
         "127.0.0.1",
         "Server certificate does not match the server name",
         false,
         store},
        {"DNS name against an IP address",
         {leaf.Der, inter.Der},
         "127.0.0.2",
         "Server certificate does not match the server name",
         false,
         store},
        {"common name only",
         {cnOnly.Der, inter.Der},
         "server.test",
         "Server certificate does not match the server name",
         true,
         store},
        {"secp256k1 intermediate",
         {underK256.Der, k256Inter.Der},
         "server.test",
         "Invalid server certificate: Unsupported EC certificate curve",
         true,
         store},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so roots trusted in one case cannot make a later one pass.
        TCorvaneTlsTrustStore trusted;
        for (const TBytes& der : c.roots)
            ASSERT_TRUE(trusted.AddCertificate(der));
        // Compares the exact message, so a chain refused for the wrong reason fails the test as
        // well.
        EXPECT_EQ(VerifyServerChain(c.chain, c.host, DateTime::Now(), trusted), c.expected);
        const bool ours = *c.expected == 0;
        // A deliberate case must really differ: if openssl starts to refuse it too, this fails and
        // the mark has to go. The PEM files are rewritten in the same directory for each case.
        EXPECT_EQ(opensslAccepts(dir.Path(), c.chain, c.roots, c.host),
                  c.deliberate ? !ours : ours);
    }
}

TEST(CorvaneTlsVerifyTest, PathsStopAtTenCertificates) {
    TestSupport::TTempDir dir;
    TTestPki pki(dir.Path());
    std::vector<TPkiCert> cas{pki.Root("root")};
    // Each CA is issued by the one before it, giving cas[0] as the root and cas[1] to cas[9] below
    // it.
    for (int i = 0; i < 9; ++i)
        cas.push_back(pki.Issue("ca" + std::to_string(i), cas.back(), TTestPki::kCaExtensions));
    TCorvaneTlsTrustStore trusted;
    ASSERT_TRUE(trusted.AddCertificate(cas[0].Der));
    // Leaf, 8 intermediates and the root: 10. One more intermediate makes 11.
    const TPkiCert ten = pki.Issue("ten", cas[8], TTestPki::kLeafExtensions);
    const TPkiCert eleven = pki.Issue("eleven", cas[9], TTestPki::kLeafExtensions);
    std::vector<TBytes> chain{ten.Der};
    // Sends issuers from cas[8] down to cas[1]. The root is left out because the store supplies
    // it, but it still counts towards the ten.
    for (size_t i = 8; i >= 1; --i)
        chain.push_back(cas[i].Der);
    EXPECT_EQ(VerifyServerChain(chain, "server.test", DateTime::Now(), trusted), "");
    // Swaps in the leaf issued by cas[9] and puts that CA right behind it. Ten certificates are
    // now sent and the root makes eleven, though every link is valid.
    chain[0] = eleven.Der;
    chain.insert(chain.begin() + 1, cas[9].Der);
    EXPECT_EQ(VerifyServerChain(chain, "server.test", DateTime::Now(), trusted),
              "Server certificate chain is not trusted");
}

// A leaf followed by self-issued CAs that share one name and key and carry no key
// identifiers: each may issue each other, so a search that remembers nothing tries every order.
TEST(CorvaneTlsVerifyTest, SameNamedIssuersEndTheSearch) {
    TestSupport::TTempDir dir;
    TTestPki pki(dir.Path());
    TCorvaneTlsTrustStore trusted;
    // This root is unrelated to the chain, so no path can succeed and the search has to run out of
    // candidates.
    ASSERT_TRUE(trusted.AddCertificate(pki.Root("root").Der));
    const std::vector<TBytes> all = pki.SameNamedChain(63);
    // With paths of ten certificates, a leaf and 9 of 63 CAs can be ordered in 63 * 62 * ... * 55
    // ways, more than 10^15. A search that tries them all would not finish, so the largest count
    // hangs if the memory of visited issuers is lost.
    for (size_t count : {size_t(8), size_t(12), size_t(63)}) {
        SCOPED_TRACE(count);
        // The added 1 is the leaf in front of the CAs.
        const std::vector<TBytes> chain(all.begin(), all.begin() + 1 + long(count));
        EXPECT_EQ(VerifyServerChain(chain, "server.test", DateTime::Now(), trusted),
                  "Server certificate chain is not trusted");
    }
    // With one of them trusted, the same chain is accepted.
    TCorvaneTlsTrustStore withOne;
    // Any of the CAs can have issued the leaf, so the path may go straight from it to the trusted
    // one. The limit of ten applies to the path, not to the 64 certificates sent.
    ASSERT_TRUE(withOne.AddCertificate(all.back()));
    EXPECT_EQ(VerifyServerChain(all, "server.test", DateTime::Now(), withOne), "");
}

TEST(CorvaneTlsVerifyTest, UnreadableInputIsNotTrusted) {
    TCorvaneTlsTrustStore trusted;
    // An empty SEQUENCE is well-formed DER but holds no certificate.
    EXPECT_FALSE(trusted.AddCertificate({0x30, 0x00}));
    // A block that cannot be decoded is left out of the returned count and raises nothing.
    EXPECT_EQ(
        trusted.AddPem("-----BEGIN CERTIFICATE-----\nnot base64!\n-----END CERTIFICATE-----\n"), 0);
    EXPECT_EQ(trusted.Count(), 0u);
    EXPECT_EQ(VerifyServerChain({}, "server.test", DateTime::Now(), trusted),
              "Server certificate chain is not trusted");
    // A SEQUENCE holding just the integer 1. Parsing fails beyond the outer header, and the caller
    // still gets a message, not an exception.
    EXPECT_EQ(VerifyServerChain({{0x30, 0x03, 0x02, 0x01, 0x01}}, "server.test", DateTime::Now(),
                                trusted),
              "Server certificate chain is not trusted");
}

TEST(CorvaneTlsVerifyTest, LoadsTheSystemBundle) {
    const std::string bundle = "/etc/ssl/certs/ca-certificates.crt";
    std::ifstream in(bundle);
    ASSERT_TRUE(in) << bundle << " is missing (package ca-certificates, scripts/install-deps)";
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t blocks = 0;
    // Moving on by one character is enough to keep find from returning the same marker again.
    for (size_t at = 0; (at = text.find("-----BEGIN CERTIFICATE-----", at)) != std::string::npos;
         ++at)
        ++blocks;
    // Guards the comparison below, which a nearly empty bundle would satisfy without proving much.
    ASSERT_GT(blocks, 50u);
    TCorvaneTlsTrustStore own;
    ASSERT_TRUE(own.LoadPemFile(bundle));
    EXPECT_EQ(own.Count(), blocks); // every root of the bundle is readable
    // The variable can point the system store to another file, whose count need not match this
    // bundle.
    if (getenv("SSL_CERT_FILE") == nullptr) {
        EXPECT_EQ(TCorvaneTlsTrustStore::System().Count(), blocks);
    }
}

TEST(CorvaneTlsVerifyTest, IpLiteralsFollowTheClientHelloRule) {
    // The two answers are separate. Any of the dotted forms must have four decimal parts of at
    // most 255, and 010 is read as 10, not as octal. A name with colons counts as a literal even
    // when it cannot be parsed, and then yields no bytes.
    const struct {
        const char* name;
        bool literal;
        TBytes bytes;
    } cases[] = {
        {"127.0.0.1", true, {127, 0, 0, 1}},
        {"010.1.1.255", true, {10, 1, 1, 255}},
        {"256.1.1.1", false, {}},
        {"1.2.3", false, {}},
        {"1.2.3.4.", false, {}},
        {"1.2.3.4a", false, {}},
        {"1234.1.1.1", false, {}},
        {"::1", true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"not:an:address", true, {}},
        {"server.test", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty to show that old content is replaced on success and cleared on failure.
        TBytes bytes{9};
        EXPECT_EQ(IpLiteralBytes(c.name, bytes), c.literal);
        EXPECT_EQ(bytes, c.bytes);
    }
}
