#pragma once
// Interned names: every tag, property, pseudo-class, keyword, class, id and attribute name of the
// HTML engine as a small integer. Ids 0 to 380 are the fixed names below; later ids are names met
// at run time, numbered in order of first use and never removed.
//
// The table is a process global used on the GUI thread only; it takes no lock.

#include <cstdint>
#include <string>
#include <string_view>

enum TGlimraStringId : int32_t {
#define VELMORA_STRING_ID(member, name) member,
#include "Glimra.StringId.Names.inc"
#undef VELMORA_STRING_ID
};

static_assert(sidDiv == 37 && sidTagBefore == 152 && sidColor == 268 && sidAnd == 358);
static_assert(sidBackground == 178 && sidCounterIncrement == 338 && sidMonochrome == 380);

namespace Glimra::StringId {

inline constexpr int32_t kFixedCount = 381;
inline constexpr int32_t kFirstPropertyId = sidBackground;
inline constexpr int32_t kLastPropertyId = sidCounterIncrement;

// The id of a name as CSS and HTML compare it: ASCII letters are lowered unless the name is a
// custom property (longer than two bytes, starting with "--"). Unknown names are added.
int32_t StringToId(std::string_view name);
// The id of the name exactly as given (case-sensitive); an unknown name is added.
int32_t InternName(std::string_view name);
// The name of an id; empty for a negative id or one not yet handed out. The reference stays
// valid for the life of the process.
const std::string& IdToString(int32_t id);
// True for a custom property name, or when the ASCII-lowered name is already interned with a
// property id (178 to 338). Never adds a name.
bool IsPropertyName(std::string_view name);

// The ids of the empty name (381) and of "*" (382), interned right after the fixed names.
int32_t EmptyNameId();
int32_t UniversalId();

} // namespace Glimra::StringId
