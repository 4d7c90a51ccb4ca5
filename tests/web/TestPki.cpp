#include "TestPki.h"

#include "TestSupport.h"
#include "TlsTestSupport.h"

#include <sys/stat.h>

namespace TlsTest {

const char* const TTestPki::kCaExtensions = "basicConstraints=critical,CA:TRUE\n"
                                            "keyUsage=critical,keyCertSign,cRLSign\n";
const char* const TTestPki::kLeafExtensions = "basicConstraints=critical,CA:FALSE\n"
                                              "keyUsage=critical,digitalSignature\n"
                                              "extendedKeyUsage=serverAuth\n"
                                              "subjectAltName=DNS:server.test,IP:127.0.0.1\n";

TTestPki::TTestPki(std::string dir) : m_dir(std::move(dir)) {
    mkdir((m_dir + "/newcerts").c_str(), 0700);
    TestSupport::WriteFile(m_dir + "/index.txt", "");
    TestSupport::WriteFile(m_dir + "/ca.cnf", "[ca]\ndefault_ca = ca_default\n"
                                              "[ca_default]\n"
                                              "database = " +
                                                  m_dir +
                                                  "/index.txt\n"
                                                  "new_certs_dir = " +
                                                  m_dir +
                                                  "/newcerts\n"
                                                  "serial = " +
                                                  m_dir +
                                                  "/serial\n"
                                                  "rand_serial = yes\n"
                                                  "default_md = sha256\n"
                                                  "policy = policy_any\n"
                                                  "unique_subject = no\n"
                                                  "[policy_any]\ncommonName = supplied\n"
                                                  "[req]\ndistinguished_name = dn\nprompt = no\n"
                                                  "[dn]\nCN = unused\n");
}

std::string TTestPki::newKey(const std::string& name, const std::string& key) {
    const std::string path = m_dir + "/" + name + ".key";
    if (key == "rsa" || key == "rsa1024" || key == "rsa3072")
        Openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt",
                 "rsa_keygen_bits:" + (key == "rsa" ? std::string("2048") : key.substr(3)), "-out",
                 path});
    else if (key == "p384" || key == "p521")
        Openssl({"genpkey", "-algorithm", "EC", "-pkeyopt",
                 key == "p384" ? "ec_paramgen_curve:P-384" : "ec_paramgen_curve:P-521", "-pkeyopt",
                 "ec_param_enc:named_curve", "-out", path});
    else
        Openssl({"genpkey", "-algorithm", "EC", "-pkeyopt",
                 key == "k256" ? "ec_paramgen_curve:secp256k1" : "ec_paramgen_curve:P-256",
                 "-pkeyopt", "ec_param_enc:named_curve", "-out", path});
    return path;
}

TPkiCert TTestPki::Root(const std::string& name, const std::string& key) {
    TPkiCert cert{name, newKey(name, key), m_dir + "/" + name + ".pem", {}};
    const std::string config = m_dir + "/" + name + ".cnf";
    TestSupport::WriteFile(config, "[req]\ndistinguished_name = dn\nprompt = no\n"
                                   "x509_extensions = v3\n[dn]\nCN = " +
                                       name + "\n[v3]\n" + kCaExtensions +
                                       "subjectKeyIdentifier = hash\n");
    Openssl({"req", "-x509", "-new", "-key", cert.KeyPath, "-config", config, "-sha256", "-days",
             "7300", "-out", cert.PemPath});
    Openssl({"x509", "-in", cert.PemPath, "-outform", "DER", "-out", m_dir + "/" + name + ".der"});
    cert.Der = ReadBytes(m_dir + "/" + name + ".der");
    return cert;
}

TPkiCert TTestPki::Issue(const std::string& name, const TPkiCert& issuer,
                         const std::string& extensions, const TIssueOptions& options) {
    TPkiCert cert{name, newKey(name, options.Key), m_dir + "/" + name + ".pem", {}};
    const std::string request = m_dir + "/" + name + ".csr", ext = m_dir + "/" + name + ".ext";
    Openssl({"req", "-new", "-key", cert.KeyPath, "-subj", "/CN=" + name, "-config",
             m_dir + "/ca.cnf", "-out", request});
    TestSupport::WriteFile(ext, "[ext]\n" + extensions);
    std::vector<std::string> args{
        "ca",          "-batch",       "-config",  m_dir + "/ca.cnf", "-cert",    issuer.PemPath,
        "-keyfile",    issuer.KeyPath, "-in",      request,           "-out",     cert.PemPath,
        "-startdate",  options.Start,  "-enddate", options.End,       "-extfile", ext,
        "-extensions", "ext",          "-md",      options.Digest,    "-notext"};
    for (const std::string& option : options.SignatureOptions)
        args.insert(args.end(), {"-sigopt", option});
    Openssl(args);
    const std::string der = m_dir + "/" + name + ".der";
    Openssl({"x509", "-in", cert.PemPath, "-outform", "DER", "-out", der});
    cert.Der = ReadBytes(der);
    return cert;
}

std::vector<TBytes> TTestPki::SameNamedChain(int count) {
    const std::string key = m_dir + "/same.key", pem = m_dir + "/same.pem";
    const std::string der = m_dir + "/same.der", ext = m_dir + "/same.ext";
    Openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key});
    std::vector<TBytes> chain(1);
    for (int i = 1; i <= count; ++i) {
        Openssl({"req",
                 "-x509",
                 "-new",
                 "-key",
                 key,
                 "-subj",
                 "/CN=same",
                 "-days",
                 "2",
                 "-set_serial",
                 std::to_string(i),
                 "-addext",
                 "basicConstraints=critical,CA:TRUE",
                 "-addext",
                 "keyUsage=critical,keyCertSign",
                 "-addext",
                 "subjectKeyIdentifier=none",
                 "-addext",
                 "authorityKeyIdentifier=none",
                 "-out",
                 pem});
        Openssl({"x509", "-in", pem, "-outform", "DER", "-out", der});
        chain.push_back(ReadBytes(der));
    }
    Openssl({"req", "-new", "-key", key, "-subj", "/CN=sameleaf", "-out", m_dir + "/same.csr"});
    TestSupport::WriteFile(ext, kLeafExtensions);
    Openssl({"x509", "-req", "-in", m_dir + "/same.csr", "-CA", pem, "-CAkey", key, "-set_serial",
             "1000", "-days", "2", "-extfile", ext, "-outform", "DER", "-out", der});
    chain[0] = ReadBytes(der);
    return chain;
}

std::string TTestPki::PemFile(const std::string& name, const std::vector<const TPkiCert*>& certs) {
    std::string text;
    for (const TPkiCert* cert : certs)
        text += TestSupport::ReadFile(cert->PemPath);
    const std::string path = m_dir + "/" + name + ".bundle.pem";
    TestSupport::WriteFile(path, text);
    return path;
}

} // namespace TlsTest
