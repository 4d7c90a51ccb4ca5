#pragma once
// Values of hexadecimal digits, for the parsers of text forms (identifiers, addresses, escapes).

namespace HexDigits {
// 0 to 15 for a hexadecimal digit of either case; -1 for any other character, including a
// negative end-of-input mark.
constexpr int valueOf(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace HexDigits
