#pragma once
// MAC vendor database: the organisation that owns a MAC address's 36-, 28- or 24-bit prefix,
// from the built-in VENDOR_LOOKUP_BIN resource ("OUI1" format).

#include "NetUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TVendorLookup {
public:
    // Loads the built-in resource.
    TVendorLookup();
    // Loads an "OUI1" blob. Throws Exception "Not an OUI1 blob", "Vendor index count mismatch",
    // "Unsupported vendor index width" or "Bucket header mismatch" for a damaged blob, and
    // EStreamError "Stream read error" when it is cut short.
    explicit TVendorLookup(std::span<const uint8_t> blob);

    // The owner's name, or empty text when unknown. Read-only: any number of threads may look up
    // at once.
    std::string LookupMAC(const THWAddr& mac) const;
    // As LookupMAC for a 48-bit number (first MAC byte most significant); 0 gives empty text.
    std::string LookupNumber(uint64_t mac) const;

private:
    struct Bucket {
        uint8_t prefixBits = 0;
        uint8_t keyWidth = 0;
        uint32_t count = 0;
        std::vector<uint8_t> block; // the keys, then the values
    };

    void load(std::span<const uint8_t> blob);
    std::string nameOf(uint32_t index) const;

    uint8_t m_formatA = 0;
    uint8_t m_formatB = 0;
    uint32_t m_stamp = 0;
    uint32_t m_vendorCount = 0;
    uint8_t m_bucketCount = 0;
    uint8_t m_valueWidth = 0;
    std::vector<uint32_t> m_nameOffsets;
    std::vector<uint8_t> m_names;
    std::vector<Bucket> m_buckets;
};

namespace NetUtil::VendorLookup {

// The process-wide database on the built-in resource, loaded on first use.
const TVendorLookup& VendorDB();

} // namespace NetUtil::VendorLookup
