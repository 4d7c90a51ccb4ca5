#include "TestCertificates.h"

#include "TestSupport.h"

#include <sys/stat.h>

namespace TestCertificates {

static bool run(const std::vector<std::string>& argv, std::string& error) {
    std::string out;
    if (TestSupport::RunCommand(argv, &out) == 0)
        return true;
    error = "failed: " + argv[0] + " " + argv[1] + " " + out;
    return false;
}

// A P-256 key and a certificate for name with the given alternative names, signed by the test
// CA (or by itself when selfSigned).
static bool makeLeaf(const std::string& dir, const std::string& name, const std::string& subject,
                     const std::string& altNames, bool selfSigned, std::string& error) {
    const std::string key = dir + "/" + name + ".key", crt = dir + "/" + name + ".crt";
    if (selfSigned)
        return run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", crt, "-days",
                    "2", "-subj", "/CN=" + subject, "-addext", "subjectAltName=" + altNames},
                   error);
    const std::string csr = dir + "/" + name + ".csr", ext = dir + "/" + name + ".ext";
    TestSupport::WriteFile(ext, "subjectAltName=" + altNames +
                                    "\nbasicConstraints=CA:FALSE\n"
                                    "extendedKeyUsage=serverAuth\n");
    return run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr, "-subj",
                "/CN=" + subject},
               error) &&
           run({"openssl", "x509", "-req", "-in", csr, "-CA", dir + "/ca.crt", "-CAkey",
                dir + "/ca.key", "-set_serial",
                std::to_string(std::hash<std::string>{}(name) % 100000 + 2), "-days", "2", "-out",
                crt, "-extfile", ext},
               error);
}

bool Make(const std::string& folder, std::string& error) {
    ::mkdir(folder.c_str(), 0755);
    return run({"openssl",
                "req",
                "-x509",
                "-newkey",
                "ec",
                "-pkeyopt",
                "ec_paramgen_curve:prime256v1",
                "-nodes",
                "-keyout",
                folder + "/ca.key",
                "-out",
                folder + "/ca.crt",
                "-days",
                "2",
                "-subj",
                "/CN=Velmora Test CA",
                "-addext",
                "basicConstraints=critical,CA:TRUE",
                "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"},
               error) &&
           makeLeaf(folder, "server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost", false, error) &&
           makeLeaf(folder, "otherhost", "other.test", "DNS:other.test", false, error) &&
           makeLeaf(folder, "stranger", "127.0.0.1", "IP:127.0.0.1", true, error);
}

} // namespace TestCertificates
