#pragma once
// ASCII-only case folding, for names and keywords whose other bytes compare exactly.

#include <cstddef>
#include <string_view>

namespace AsciiCase {
// 'A' to 'Z' become 'a' to 'z'; every other byte stays.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Equal apart from the case of ASCII letters.
constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
} // namespace AsciiCase
