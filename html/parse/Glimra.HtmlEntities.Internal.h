#pragma once
// The generated static tables behind the entity hash tables.

#include <cstdint>

namespace Glimra::HtmlEntities::Tables {
struct TNamedEntity {
    const char* Name; // without the ";"
    uint32_t CodePoint1;
    uint32_t CodePoint2;
};

extern const TNamedEntity Entities[2125];
extern const char* const LegacyNames[106];
} // namespace Glimra::HtmlEntities::Tables
