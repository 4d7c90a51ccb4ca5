#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Base64 {
// 0 to 63 for a character of the alphabet; -1 for any other, "=" included.
constexpr int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::string Encode(const uint8_t* data, size_t size);
inline std::string Encode(std::string_view bytes) {
    return Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
inline std::string Encode(const std::vector<uint8_t>& bytes) {
    return Encode(bytes.data(), bytes.size());
}
// Strict: a length that is a multiple of 4, alphabet characters only, padding only at the end.
// False (and bytes emptied) for anything else.
bool Decode(std::string_view text, std::vector<uint8_t>& bytes);
} // namespace Base64
