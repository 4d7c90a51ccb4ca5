#include "Glimra.StringId.h"

#include <deque>
#include <unordered_map>

namespace Glimra::StringId {

namespace {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

constexpr const char* kFixedNames[kFixedCount] = {
#define VELMORA_STRING_ID(member, name) name,
#include "Glimra.StringId.Names.inc"
#undef VELMORA_STRING_ID
};

struct NameTable {
    // A deque keeps the strings in place as it grows, so IdToString can hand out references.
    std::deque<std::string> names;
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> ids;
    int32_t emptyId = -1;
    int32_t universalId = -1;

    NameTable();
    int32_t intern(std::string_view name);
};

NameTable& table() {
    static NameTable instance;
    return instance;
}

bool isCustomProperty(std::string_view name) {
    return name.size() > 2 && name[0] == '-' && name[1] == '-';
}

bool hasUpperAscii(std::string_view name) {
    for (char ch : name)
        if (ch >= 'A' && ch <= 'Z')
            return true;
    return false;
}

std::string lowerAscii(std::string_view name) {
    std::string lowered(name);
    for (char& ch : lowered)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch + 32);
    return lowered;
}

NameTable::NameTable() {
    ids.reserve(1024);
    for (int32_t id = 0; id < kFixedCount; ++id) {
        names.emplace_back(kFixedNames[id]);
        ids.emplace(names.back(), id); // the first occurrence wins
    }
    emptyId = intern("");
    universalId = intern("*");
}

int32_t NameTable::intern(std::string_view name) {
    auto found = ids.find(name);
    if (found != ids.end())
        return found->second;
    int32_t id = int32_t(names.size());
    names.emplace_back(name);
    ids.emplace(names.back(), id);
    return id;
}

} // namespace

int32_t StringToId(std::string_view name) {
    if (isCustomProperty(name) || !hasUpperAscii(name))
        return table().intern(name);
    return table().intern(lowerAscii(name));
}

int32_t InternName(std::string_view name) { return table().intern(name); }

const std::string& IdToString(int32_t id) {
    static const std::string empty;
    const NameTable& names = table();
    if (id < 0 || size_t(id) >= names.names.size())
        return empty;
    return names.names[size_t(id)];
}

bool IsPropertyName(std::string_view name) {
    if (isCustomProperty(name))
        return true;
    const NameTable& names = table();
    auto found = hasUpperAscii(name) ? names.ids.find(lowerAscii(name)) : names.ids.find(name);
    return found != names.ids.end() && found->second >= kFirstPropertyId &&
           found->second <= kLastPropertyId;
}

int32_t EmptyNameId() { return table().emptyId; }
int32_t UniversalId() { return table().universalId; }

} // namespace Glimra::StringId
