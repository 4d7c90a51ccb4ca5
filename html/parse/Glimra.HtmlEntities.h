#pragma once
// Named and numeric character references of HTML: the table of entity names and the mapping of
// numeric values to the code points they stand for.

#include <cstdint>
#include <string_view>

struct TGlimraEntityData {
    uint32_t CodePoint1 = 0;
    uint32_t CodePoint2 = 0; // 0 when the name stands for one code point
};

namespace Glimra::HtmlEntities {
// True and the entity's code points when the name (without its ";") is in the table. Names are
// matched exactly, case-sensitively.
bool LookupEntity(std::string_view name, TGlimraEntityData& data);
// True when the name also works without a ";" (e.g. "amp", "not", "AElig").
bool IsLegacyEntity(std::string_view name);
// The code point a numeric reference of that value stands for: 0x80 to 0x9F as Windows-1252
// (five unassigned positions stay themselves), U+FFFD for 0, surrogates and values above
// 0x10FFFF, every other value unchanged.
uint32_t MapNumericReference(int64_t value);
// Builds the two hash tables. Runs once on first use; calling it again does nothing. Safe to
// call from several threads.
void LoadEntityTables();
} // namespace Glimra::HtmlEntities
