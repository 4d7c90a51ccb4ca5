// Builds the VENDOR_LOOKUP_BIN resource ("OUI1" format) from the IEEE registry files (oui.csv,
// mam.csv, oui36.csv of Debian's ieee-data) and writes it as a C++ source holding the bytes as
// Resources::VENDOR_LOOKUP_BIN(), and optionally as the raw blob.
//
//   BuildVendorLookup OUTPUT.cpp [--blob FILE] oui.csv mam.csv oui36.csv

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxNameBytes = 255;

struct Registry {
    std::string name;
    int bits;
};
// Searched longest prefix first.
const Registry kRegistries[] = {{"MA-S", 36}, {"MA-M", 28}, {"MA-L", 24}};

// Splits one CSV record (RFC 4180 quoting; the files hold no line breaks inside fields).
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// At most kMaxNameBytes, never ending inside a UTF-8 sequence.
std::string cutName(std::string name) {
    if (name.size() <= kMaxNameBytes)
        return name;
    size_t end = kMaxNameBytes;
    while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

bool parseHex(const std::string& text, size_t digits, uint64_t& value) {
    if (text.size() != digits)
        return false;
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

void put8(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
}
void put16(std::string& out, uint32_t v) {
    put8(out, v);
    put8(out, v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}
void set32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

int main(int argc, char** argv) {
    std::string outputSource, outputBlob;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--blob" && i + 1 < argc)
            outputBlob = argv[++i];
        else if (outputSource.empty())
            outputSource = arg;
        else
            inputs.push_back(arg);
    }
    if (outputSource.empty() || inputs.empty()) {
        std::cerr << "usage: BuildVendorLookup OUTPUT.cpp [--blob FILE] CSV...\n";
        return 2;
    }

    // prefix bits -> key -> name; the first row of a key wins.
    std::map<int, std::map<uint64_t, std::string>> buckets;
    for (const std::string& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << input << "\n";
            return 1;
        }
        std::string line;
        size_t lineNumber = 0;
        while (std::getline(in, line)) {
            if (++lineNumber == 1 || line.empty())
                continue;
            auto fields = splitCsv(line);
            if (fields.size() < 3)
                continue;
            for (const Registry& registry : kRegistries) {
                if (fields[0] != registry.name)
                    continue;
                uint64_t key;
                std::string name = cutName(trim(fields[2]));
                if (!parseHex(trim(fields[1]), registry.bits / 4, key) || name.empty()) {
                    std::cerr << input << ":" << lineNumber << ": skipped malformed row\n";
                    break;
                }
                buckets[registry.bits].emplace(key, name);
            }
        }
    }

    // Vendor indices in bucket order; equal names share one place in the blob.
    std::vector<uint32_t> nameOffsets;
    std::string names;
    std::map<std::string, uint32_t> placed;
    std::vector<std::vector<uint32_t>> bucketValues;
    for (const Registry& registry : kRegistries) {
        bucketValues.emplace_back();
        for (const auto& [key, name] : buckets[registry.bits]) {
            auto [where, fresh] = placed.emplace(name, static_cast<uint32_t>(names.size()));
            if (fresh) {
                names += name;
                names += '\0';
            }
            bucketValues.back().push_back(static_cast<uint32_t>(nameOffsets.size()));
            nameOffsets.push_back(where->second);
        }
    }
    uint32_t vendorCount = static_cast<uint32_t>(nameOffsets.size());
    uint32_t valueWidth = vendorCount <= 0xFF ? 1 : vendorCount <= 0xFFFF ? 2 : 4;
    uint32_t bucketCount = static_cast<uint32_t>(std::size(kRegistries));

    std::string blob;
    blob += "OUI1";
    put8(blob, 0);
    put8(blob, 0);
    put16(blob, 0);
    put32(blob, 0);
    put32(blob, vendorCount);
    put8(blob, bucketCount);
    put8(blob, valueWidth);
    size_t directoryOffsetAt = blob.size();
    put32(blob, 0);
    put32(blob, 30);
    size_t totalSizeAt = blob.size();
    put32(blob, 0);

    put32(blob, static_cast<uint32_t>(names.size()));
    put32(blob, vendorCount);
    put8(blob, 4);
    blob.append(7, '\0');
    for (uint32_t offset : nameOffsets)
        put32(blob, offset);
    blob += names;

    set32(blob, directoryOffsetAt, static_cast<uint32_t>(blob.size()));
    size_t directory = blob.size();
    blob.append(12 * bucketCount, '\0');
    for (size_t b = 0; b < bucketCount; ++b) {
        int bits = kRegistries[b].bits;
        uint32_t keyWidth = static_cast<uint32_t>((bits + 7) / 8);
        const auto& keys = buckets[bits];
        uint32_t count = static_cast<uint32_t>(keys.size());
        uint32_t bucketStart = static_cast<uint32_t>(blob.size());
        size_t entry = directory + 12 * b;
        blob[entry] = static_cast<char>(bits);
        blob[entry + 1] = static_cast<char>(keyWidth);
        set32(blob, entry + 2, count);
        set32(blob, entry + 6, bucketStart);

        put8(blob, static_cast<uint32_t>(bits));
        put8(blob, keyWidth);
        put8(blob, valueWidth);
        put8(blob, 0);
        put32(blob, count);
        put32(blob, 16);
        put32(blob, 16 + count * keyWidth);
        for (const auto& [key, name] : keys)
            for (int i = static_cast<int>(keyWidth) - 1; i >= 0; --i)
                put8(blob, static_cast<uint32_t>(key >> (8 * i)));
        for (uint32_t value : bucketValues[b]) {
            if (valueWidth == 1)
                put8(blob, value);
            else if (valueWidth == 2)
                put16(blob, value);
            else
                put32(blob, value);
        }
    }
    set32(blob, totalSizeAt, static_cast<uint32_t>(blob.size()));

    if (!outputBlob.empty()) {
        std::ofstream out(outputBlob, std::ios::binary);
        out << blob;
        if (!out) {
            std::cerr << "cannot write " << outputBlob << "\n";
            return 1;
        }
    }
    // Octal escapes in string literals: compact to compile and never ambiguous.
    std::ostringstream source;
    source << "// Generated by BuildVendorLookup from the IEEE registries; do not edit.\n"
              "#include <string_view>\n\nnamespace Resources {\n"
              "static const char kData_VENDOR_LOOKUP_BIN[] =\n";
    for (size_t i = 0; i < blob.size(); i += 64) {
        source << "    \"";
        for (size_t k = i; k < std::min(blob.size(), i + 64); ++k) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%o", static_cast<uint8_t>(blob[k]));
            source << escaped;
        }
        source << "\"\n";
    }
    source << "    ;\nstd::string_view VENDOR_LOOKUP_BIN() {\n"
              "    return std::string_view(kData_VENDOR_LOOKUP_BIN, "
           << blob.size() << ");\n}\n} // namespace Resources\n";
    std::string temporary = outputSource + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << source.str();
        if (!out) {
            std::cerr << "cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputSource.c_str()) != 0) {
        std::cerr << "cannot write " << outputSource << "\n";
        return 1;
    }
    std::cout << "VENDOR_LOOKUP_BIN: " << vendorCount << " entries, " << blob.size() << " bytes\n";
    return 0;
}
