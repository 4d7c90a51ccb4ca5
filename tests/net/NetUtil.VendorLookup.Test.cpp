#include "NetUtil.VendorLookup.h"

#include "Exception.h"
#include "Streams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>

namespace Resources {
std::string_view VENDOR_LOOKUP_BIN();
}

namespace {

std::vector<uint8_t> builtInBlob() {
    std::string_view resource = Resources::VENDOR_LOOKUP_BIN();
    return {resource.begin(), resource.end()};
}

uint32_t get32(const std::vector<uint8_t>& blob, size_t at) {
    return uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 |
           uint32_t(blob[at + 3]) << 24;
}
void put32(std::vector<uint8_t>& blob, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        blob[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Row {
    int bits;
    uint64_t key;
    std::string name;
};

// The registry rows as the files give them (the organisation is the third field).
std::vector<Row> readRegistry(const std::string& path, const std::string& registry, int bits) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.emplace_back();
            else if (c != '\r')
                fields.back() += c;
        }
        if (fields.size() < 3 || fields[0] != registry)
            continue;
        std::string name = fields[2];
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        rows.push_back({bits, std::stoull(fields[1], nullptr, 16), name});
    }
    return rows;
}

} // namespace

TEST(NetUtilVendorLookupTest, RandomMacsInRegistryRowsFindTheLongestPrefix) {
    const std::string dir = VELMORA_IEEE_DATA_DIR;
    std::vector<Row> rows = readRegistry(dir + "/oui36.csv", "MA-S", 36);
    auto mam = readRegistry(dir + "/mam.csv", "MA-M", 28);
    auto oui = readRegistry(dir + "/oui.csv", "MA-L", 24);
    rows.insert(rows.end(), mam.begin(), mam.end());
    rows.insert(rows.end(), oui.begin(), oui.end());
    ASSERT_GT(rows.size(), 40000u);
    std::map<int, std::map<uint64_t, std::string>> byPrefix; // the first row of a key wins
    for (const Row& row : rows)
        byPrefix[row.bits].emplace(row.key, row.name);

    const TVendorLookup& db = NetUtil::VendorLookup::VendorDB();
    std::mt19937_64 random(2026);
    for (int i = 0; i < 1000; ++i) {
        const Row& row = rows[random() % rows.size()];
        uint64_t low = random() & ((uint64_t(1) << (48 - row.bits)) - 1);
        uint64_t mac = row.key << (48 - row.bits) | low;
        if (mac == 0)
            continue;
        std::string expected;
        for (int bits : {36, 28, 24}) {
            auto found = byPrefix[bits].find(mac >> (48 - bits));
            if (found != byPrefix[bits].end()) {
                expected = found->second.substr(0, 255);
                break;
            }
        }
        SCOPED_TRACE(row.name);
        ASSERT_EQ(db.LookupNumber(mac), expected) << std::hex << mac;
    }
}

TEST(NetUtilVendorLookupTest, EdgeCases) {
    const TVendorLookup& db = NetUtil::VendorLookup::VendorDB();
    EXPECT_EQ(db.LookupNumber(0), "") << "all-zero MAC, although 000000 is listed";
    EXPECT_NE(db.LookupNumber(1), "");
    // 70:B3:D5 belongs to the registration authority; the 36-bit assignment inside it wins.
    EXPECT_EQ(db.LookupMAC(NetUtil::StrToMAC("70:B3:D5:F2:F1:23")), "TELEPLATFORMS");
    EXPECT_EQ(db.LookupMAC(NetUtil::StrToMAC("02:42:C6:12:0A:01")), "")
        << "a locally administered address has no owner";
}

TEST(NetUtilVendorLookupTest, BadIndicesAndOffsetsGiveEmptyText) {
    std::vector<uint8_t> blob = builtInBlob();
    uint32_t vendorCount = get32(blob, 12);
    uint32_t vendorTable = get32(blob, 22);
    uint32_t namesLength = get32(blob, vendorTable);
    uint32_t directory = get32(blob, 18);
    ASSERT_EQ(blob[16], 3);
    ASSERT_EQ(blob[17], 2) << "value width";
    // In the 24-bit bucket (third entry), point the first key at index V and the second key's
    // vendor at a name offset beyond the blob of names.
    size_t entry = directory + 24;
    ASSERT_EQ(blob[entry], 24);
    uint32_t start = get32(blob, entry + 6);
    uint32_t keys = start + get32(blob, start + 8);
    uint32_t values = start + get32(blob, start + 12);
    uint64_t firstKey = uint64_t(blob[keys]) << 16 | blob[keys + 1] << 8 | blob[keys + 2];
    uint64_t secondKey = uint64_t(blob[keys + 3]) << 16 | blob[keys + 4] << 8 | blob[keys + 5];
    blob[values] = static_cast<uint8_t>(vendorCount);
    blob[values + 1] = static_cast<uint8_t>(vendorCount >> 8);
    uint32_t secondIndex = blob[values + 2] | blob[values + 3] << 8;
    put32(blob, vendorTable + 16 + 4 * secondIndex, namesLength);
    TVendorLookup damaged(blob);
    EXPECT_EQ(damaged.LookupNumber(firstKey << 24 | 0x123456), "");
    EXPECT_EQ(damaged.LookupNumber(secondKey << 24 | 0x000001), "");
    EXPECT_NE(NetUtil::VendorLookup::VendorDB().LookupNumber(secondKey << 24 | 1), "");
}

TEST(NetUtilVendorLookupTest, DamagedBlobsFailWithTheirMessage) {
    const std::vector<uint8_t> good = builtInBlob();
    uint32_t vendorTable = get32(good, 22);
    uint32_t directory = get32(good, 18);
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    } cases[] = {
        {"magic", [](auto& b) { b[3] = '2'; }, "Not an OUI1 blob"},
        {"vendor count", [&](auto& b) { put32(b, vendorTable + 4, get32(b, 12) + 1); },
         "Vendor index count mismatch"},
        {"offset width", [&](auto& b) { b[vendorTable + 8] = 2; },
         "Unsupported vendor index width"},
        {"bucket bits", [&](auto& b) { b[directory] = 32; }, "Bucket header mismatch"},
        {"bucket count",
         [&](auto& b) { put32(b, directory + 12 + 2, get32(b, directory + 14) - 1); },
         "Bucket header mismatch"},
        {"header cut", [](auto& b) { b.resize(20); }, "Stream read error"},
        {"names cut", [&](auto& b) { b.resize(vendorTable + 100); }, "Stream read error"},
        {"values cut", [](auto& b) { b.pop_back(); }, "Stream read error"},
        {"huge count",
         [&](auto& b) {
             put32(b, 12, 0x7FFFFFFF);
             put32(b, vendorTable + 4, 0x7FFFFFFF);
         },
         "Stream read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> blob = good;
        c.damage(blob);
        try {
            TVendorLookup lookup(blob);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_NO_THROW(TVendorLookup{good});
}

// A one-bucket blob of 24-bit keys with one vendor per key.
static std::vector<uint8_t> smallBlob(const std::vector<std::pair<uint32_t, std::string>>& rows) {
    std::vector<uint8_t> b(30, 0);
    auto add32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::string names;
    std::vector<uint32_t> offsets;
    for (const auto& row : rows) {
        offsets.push_back(static_cast<uint32_t>(names.size()));
        names += row.second;
        names += '\0';
    }
    std::memcpy(b.data(), "OUI1", 4);
    put32(b, 12, static_cast<uint32_t>(rows.size()));
    b[16] = 1;
    b[17] = 1;
    put32(b, 22, 30);
    add32(static_cast<uint32_t>(names.size()));
    add32(static_cast<uint32_t>(rows.size()));
    b.push_back(4);
    b.resize(b.size() + 7);
    for (uint32_t offset : offsets)
        add32(offset);
    b.insert(b.end(), names.begin(), names.end());
    put32(b, 18, static_cast<uint32_t>(b.size()));
    size_t bucket = b.size() + 12;
    b.push_back(24);
    b.push_back(3);
    add32(static_cast<uint32_t>(rows.size()));
    add32(static_cast<uint32_t>(bucket));
    b.resize(b.size() + 2);
    b.push_back(24);
    b.push_back(3);
    b.push_back(1);
    b.push_back(0);
    add32(static_cast<uint32_t>(rows.size()));
    add32(16);
    add32(static_cast<uint32_t>(16 + 3 * rows.size()));
    for (const auto& row : rows)
        for (int shift : {16, 8, 0})
            b.push_back(static_cast<uint8_t>(row.first >> shift));
    for (size_t i = 0; i < rows.size(); ++i)
        b.push_back(static_cast<uint8_t>(i));
    return b;
}

TEST(NetUtilVendorLookupTest, LongNamesAreCutAtACharacterBoundary) {
    std::string ascii(300, 'a');
    std::string accented = std::string(254, 'b') + "\xC3\xA9" + "tail"; // é across byte 255
    TVendorLookup lookup(smallBlob({{0x000010, ascii}, {0x000020, accented}, {0x000030, "short"}}));
    EXPECT_EQ(lookup.LookupNumber(0x000010000001ULL), std::string(255, 'a'));
    EXPECT_EQ(lookup.LookupNumber(0x000020000001ULL), std::string(254, 'b'));
    EXPECT_EQ(lookup.LookupNumber(0x000030FFFFFFULL), "short");
    EXPECT_EQ(lookup.LookupNumber(0x000031000000ULL), "");
}
