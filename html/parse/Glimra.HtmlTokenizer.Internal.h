#pragma once
// Character classes shared by the tokenizer's parts.

#include <cstdint>

namespace Glimra::HtmlTokenizer {
constexpr int32_t kEndOfInput = -1;
constexpr int32_t kReplacement = 0xFFFD;

// Tab, LF, FF and space; CR never reaches the states.
constexpr bool isSpace(int32_t c) {
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
constexpr bool isUpper(int32_t c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLower(int32_t c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isAlpha(int32_t c) {
    return isUpper(c) || isLower(c);
}
constexpr bool isDigit(int32_t c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAlphanumeric(int32_t c) {
    return isAlpha(c) || isDigit(c);
}
constexpr int32_t toLower(int32_t c) {
    return isUpper(c) ? c + ('a' - 'A') : c;
}
} // namespace Glimra::HtmlTokenizer
