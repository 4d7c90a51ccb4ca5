#include "NetUtil.VendorLookup.h"

#include "Exception.h"
#include "Streams.h"

#include <cstring>
#include <string_view>

namespace Resources {
std::string_view VENDOR_LOOKUP_BIN();
}

namespace {

constexpr size_t kMaxNameBytes = 255;

// Little-endian reads at absolute offsets, each checked against the blob's end.
struct BlobReader {
    std::span<const uint8_t> data;

    std::span<const uint8_t> take(uint64_t offset, uint64_t count) const {
        if (offset > data.size() || count > data.size() - offset)
            throw EStreamError("Stream read error");
        return data.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
    }
    uint8_t u8(uint64_t offset) const { return take(offset, 1)[0]; }
    uint16_t u16(uint64_t offset) const {
        auto b = take(offset, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t u32(uint64_t offset) const {
        auto b = take(offset, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
};

} // namespace

TVendorLookup::TVendorLookup() {
    std::string_view resource = Resources::VENDOR_LOOKUP_BIN();
    load({reinterpret_cast<const uint8_t*>(resource.data()), resource.size()});
}

TVendorLookup::TVendorLookup(std::span<const uint8_t> blob) {
    load(blob);
}

void TVendorLookup::load(std::span<const uint8_t> blob) {
    BlobReader in{blob};
    auto magic = in.take(0, 30);
    if (std::memcmp(magic.data(), "OUI1", 4) != 0)
        throw Exception("Not an OUI1 blob");
    m_formatA = in.u8(4);
    m_formatB = in.u8(5);
    m_stamp = in.u32(8);
    m_vendorCount = in.u32(12);
    m_bucketCount = in.u8(16);
    m_valueWidth = in.u8(17);
    uint32_t directory = in.u32(18);
    uint32_t vendorTable = in.u32(22);

    uint32_t namesLength = in.u32(vendorTable);
    if (in.u32(uint64_t(vendorTable) + 4) != m_vendorCount)
        throw Exception("Vendor index count mismatch");
    if (in.u8(uint64_t(vendorTable) + 8) != 4)
        throw Exception("Unsupported vendor index width");
    auto offsets = in.take(uint64_t(vendorTable) + 16, uint64_t(m_vendorCount) * 4);
    m_nameOffsets.resize(m_vendorCount);
    for (uint32_t i = 0; i < m_vendorCount; ++i)
        m_nameOffsets[i] = in.u32(uint64_t(vendorTable) + 16 + 4ull * i);
    auto names = in.take(uint64_t(vendorTable) + 16 + offsets.size(), namesLength);
    m_names.assign(names.begin(), names.end());

    for (uint32_t b = 0; b < m_bucketCount; ++b) {
        uint64_t entry = uint64_t(directory) + 12ull * b;
        Bucket bucket;
        bucket.prefixBits = in.u8(entry);
        bucket.keyWidth = in.u8(entry + 1);
        bucket.count = in.u32(entry + 2);
        uint32_t start = in.u32(entry + 6);
        if (in.u8(start) != bucket.prefixBits || in.u8(uint64_t(start) + 1) != bucket.keyWidth ||
            in.u32(uint64_t(start) + 4) != bucket.count)
            throw Exception("Bucket header mismatch");
        uint8_t bucketValueWidth = in.u8(uint64_t(start) + 2);
        uint64_t keyBytes = uint64_t(bucket.count) * bucket.keyWidth;
        uint64_t valueBytes = uint64_t(bucket.count) * bucketValueWidth;
        if (keyBytes + valueBytes != 0) {
            // Checked against the blob before anything is allocated.
            auto keys = in.take(uint64_t(start) + in.u32(uint64_t(start) + 8), keyBytes);
            auto values = in.take(uint64_t(start) + in.u32(uint64_t(start) + 12), valueBytes);
            bucket.block.reserve(keyBytes + valueBytes);
            bucket.block.assign(keys.begin(), keys.end());
            bucket.block.insert(bucket.block.end(), values.begin(), values.end());
        }
        m_buckets.push_back(std::move(bucket));
    }
}

std::string TVendorLookup::nameOf(uint32_t index) const {
    if (index >= m_vendorCount || m_nameOffsets[index] >= m_names.size())
        return {};
    auto start = m_names.begin() + m_nameOffsets[index];
    size_t available = std::min<size_t>(m_names.end() - start, kMaxNameBytes);
    size_t length = 0;
    while (length < available && start[static_cast<ptrdiff_t>(length)] != 0)
        ++length;
    // A name cut at the limit must not end inside a UTF-8 sequence.
    if (length == kMaxNameBytes && length < static_cast<size_t>(m_names.end() - start) &&
        start[static_cast<ptrdiff_t>(length)] != 0)
        while (length > 0 && (start[static_cast<ptrdiff_t>(length)] & 0xC0) == 0x80)
            --length;
    return std::string(start, start + static_cast<ptrdiff_t>(length));
}

std::string TVendorLookup::LookupMAC(const THWAddr& mac) const {
    return LookupNumber(NetUtil::MACToInt64(mac));
}

std::string TVendorLookup::LookupNumber(uint64_t mac) const {
    if (mac == 0)
        return {};
    for (const Bucket& bucket : m_buckets) {
        if (bucket.block.empty() || bucket.keyWidth == 0 || bucket.keyWidth > 8 ||
            bucket.prefixBits > 48)
            continue;
        uint64_t key = mac >> (48 - bucket.prefixBits);
        uint8_t wanted[8];
        for (int i = 0; i < bucket.keyWidth; ++i)
            wanted[i] = static_cast<uint8_t>(key >> (8 * (bucket.keyWidth - 1 - i)));
        size_t keyBytes = size_t(bucket.count) * bucket.keyWidth;
        if (keyBytes > bucket.block.size())
            continue;
        size_t low = 0, high = bucket.count;
        while (low < high) {
            size_t middle = low + (high - low) / 2;
            int order = std::memcmp(bucket.block.data() + middle * bucket.keyWidth, wanted,
                                    bucket.keyWidth);
            if (order < 0) {
                low = middle + 1;
            } else if (order > 0) {
                high = middle;
            } else {
                size_t width = m_valueWidth == 1 ? 1 : m_valueWidth == 2 ? 2 : 4;
                size_t at = keyBytes + middle * width;
                if (at + width > bucket.block.size())
                    return {};
                const uint8_t* v = bucket.block.data() + at;
                uint32_t index = width == 1   ? v[0]
                                 : width == 2 ? uint32_t(v[0] | v[1] << 8)
                                              : uint32_t(v[0]) | uint32_t(v[1]) << 8 |
                                                    uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
                return nameOf(index);
            }
        }
    }
    return {};
}

namespace NetUtil::VendorLookup {

const TVendorLookup& VendorDB() {
    static const TVendorLookup database;
    return database;
}

} // namespace NetUtil::VendorLookup
