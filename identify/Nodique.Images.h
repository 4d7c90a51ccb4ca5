#pragma once
// Device classes of the service's type keys: the icon index of each key (0 to 7, 8 for any other
// key) and the resource names of the class icons. Read-only after first use: any thread may read.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

class TNodiqueImageIndexCache {
public:
    TNodiqueImageIndexCache() { FillTable(); }
    // 8 (unknown device) for the empty key and every key outside the table; keys are exact.
    int32_t GetClassIndex(const std::string& typeKey) const;
    int32_t Count() const { return int32_t(m_indexes.size()); }

    static constexpr int32_t kClassCount = 9;
    static constexpr std::array<int32_t, 5> kSizes = {16, 20, 24, 28, 32};
    // "NETWORKING_INFRASTRUCTURE" ... "UNKNOWN_DEVICE" by class index.
    static const char* ClassKey(int32_t classIndex);
    // The icon resource of a class at one size, such as "UNKNOWN_DEVICE_32".
    static std::string ResourceName(int32_t classIndex, int32_t size);

private:
    void FillTable();

    std::unordered_map<std::string, int32_t> m_indexes;
};

namespace Nodique::Images {
const TNodiqueImageIndexCache& IndexCache();
} // namespace Nodique::Images
