/*
 * Turns the static name lists into two hash tables, answers name lookups from them, and maps
 * numeric references by range checks. Both hash tables sit in one instance that tables() builds on
 * the first lookup or load. After that they are only read.
 */
#include "Glimra.HtmlEntities.h"

#include "Glimra.HtmlEntities.Internal.h"

#include <unordered_map>
#include <unordered_set>

namespace Glimra::HtmlEntities {
namespace {

struct EntityTables {
    // The keys are views of the static names, so no text is copied and those names must outlive
    // the tables.
    std::unordered_map<std::string_view, TGlimraEntityData> entities;
    std::unordered_set<std::string_view> legacy;

    EntityTables() {
        entities.reserve(std::size(Tables::Entities));
        for (const auto& entry : Tables::Entities)
            entities.emplace(entry.Name, TGlimraEntityData{entry.CodePoint1, entry.CodePoint2});
        legacy.reserve(std::size(Tables::LegacyNames));
        for (const char* name : Tables::LegacyNames)
            legacy.emplace(name);
    }
};

// Built on first use, so no parse can run before the tables exist, whatever the order in which
// static objects start.
const EntityTables& tables() {
    static const EntityTables instance;
    return instance;
}

// Windows-1252 for 0x80 to 0x9F; the unassigned positions map to themselves.
constexpr uint16_t kC1Replacements[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// On a miss, data stays as the caller passed it.
bool LookupEntity(std::string_view name, TGlimraEntityData& data) {
    const auto& entities = tables().entities;
    auto found = entities.find(name);
    if (found == entities.end())
        return false;
    data = found->second;
    return true;
}

bool IsLegacyEntity(std::string_view name) {
    return tables().legacy.count(name) != 0;
}

uint32_t MapNumericReference(int64_t value) {
    if (value >= 0x80 && value <= 0x9F)
        return kC1Replacements[value - 0x80];
    // The limits are tested on the 64-bit value: cut to 32 bits first, 0x100000041 would pass as
    // 0x41.
    if (value <= 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return uint32_t(value);
}

void LoadEntityTables() {
    tables();
}

} // namespace Glimra::HtmlEntities
