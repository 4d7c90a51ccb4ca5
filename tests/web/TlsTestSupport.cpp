#include "TlsTestSupport.h"

#include "TestSupport.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace TlsTest {

std::string Openssl(const std::vector<std::string>& args, const std::string& stdinText) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int status = TestSupport::RunCommand(argv, &out, stdinText);
    if (status != 0) {
        std::string line;
        for (const auto& a : argv)
            line += a + " ";
        throw std::runtime_error("failed (" + std::to_string(status) + "): " + line);
    }
    return out;
}

TBytes ColonHexBytes(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    return TestSupport::HexBytes(digits);
}

std::string HexText(const TBytes& bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

TBytes ReadBytes(const std::string& path) {
    const std::string text = TestSupport::ReadFile(path);
    return TBytes(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const TBytes& bytes) {
    TestSupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TBytes Bytes(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

TTestKey MakeKey(const std::string& dir, const std::string& name,
                 const std::vector<std::string>& keyOptions) {
    TTestKey key;
    key.KeyPath = dir + "/" + name + ".key";
    std::vector<std::string> genpkey{"genpkey", "-out", key.KeyPath};
    genpkey.insert(genpkey.end(), keyOptions.begin(), keyOptions.end());
    Openssl(genpkey);
    const std::string der = dir + "/" + name + ".der";
    Openssl({"req", "-x509", "-new", "-key", key.KeyPath, "-subj", "/CN=" + name, "-days", "2",
             "-outform", "DER", "-out", der});
    key.Certificate = ReadBytes(der);
    return key;
}

TBytes GenerateDer(const std::string& dir, const std::string& config) {
    const std::string conf = dir + "/genconf.cnf", der = dir + "/generated.der";
    TestSupport::WriteFile(conf, config);
    Openssl({"asn1parse", "-genconf", conf, "-noout", "-out", der});
    return ReadBytes(der);
}

TRaised Raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const ECorvaneTlsError& error) {
        return {error.Message, error.Alert};
    } catch (const Exception& error) {
        return {"other error: " + error.Message, -1};
    }
    return {"no error", -1};
}

} // namespace TlsTest
