#pragma once
// Trimming of text read from files and settings.

#include <cstdint>
#include <string_view>

namespace TextTrim {
// The text without leading and trailing spaces and control characters (bytes up to 0x20);
// bytes of multi-byte UTF-8 characters are kept.
constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && uint8_t(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}
} // namespace TextTrim
