#include "CryptoVectors.h"

#include "Corvane.Crypto.Support.h"
#include "TestSupport.h"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace CryptoVectors {

std::string VectorsDir() {
    static const std::string dir = [] {
        const std::string path = "/usr/lib/python3/dist-packages/cryptography_vectors";
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? path : std::string();
    }();
    return dir;
}

static std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::vector<TRecord> ReadVectorFile(const std::string& relative, bool countStartsRecord) {
    std::ifstream in(VectorsDir() + "/" + relative);
    if (!in)
        throw std::runtime_error("cannot open vector file " + relative);
    std::vector<TRecord> records;
    TRecord sections;
    TRecord current;
    bool hasKeys = false;
    auto flush = [&] {
        if (hasKeys) {
            TRecord merged = sections;
            merged.insert(current.begin(), current.end());
            records.push_back(std::move(merged));
        }
        current.clear();
        hasKeys = false;
    };
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty()) {
            if (!countStartsRecord)
                flush();
            continue;
        }
        if (line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            flush();
            const std::string inner = line.substr(1, line.size() - 2);
            const size_t eq = inner.find('=');
            sections["[section]"] = inner;
            if (eq != std::string::npos)
                sections["[" + trim(inner.substr(0, eq)) + "]"] = trim(inner.substr(eq + 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (countStartsRecord && line.rfind("COUNT", 0) == 0)
            flush();
        if (eq == std::string::npos)
            current[line] = "";
        else
            current[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        hasKeys = true;
    }
    flush();
    return records;
}

TBytes Hex(const std::string& text) {
    return TestSupport::HexBytes(text);
}

std::string ToHex(const TBytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TBytes RandomBytes(std::mt19937& rng, size_t count) {
    TBytes out(count);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

std::string CryptoErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ECorvaneCryptoError& e) {
        return e.Message;
    }
    return "(no error)";
}

TBytes PatternBytes(size_t count, uint32_t seed) {
    TBytes out(count);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 11);
    }
    return out;
}

} // namespace CryptoVectors
