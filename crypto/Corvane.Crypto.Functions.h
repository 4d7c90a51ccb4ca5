#pragma once
// Hexadecimal text to bytes and back, and UTF-8 text to UTF-16LE bytes.

#include "Corvane.Crypto.Types.h"

#include <cstdint>
#include <string>

namespace Corvane::Crypto::Functions {

// 0..15 for 0-9, A-F, a-f; EConvertError "Invalid hexadecimal character: <c>" otherwise.
uint8_t HexDigitValue(char c);
// An odd length makes the first digit a byte on its own. Throws EConvertError for any
// character that is not a hexadecimal digit (spaces, separators, a 0x prefix).
TBytes HexToBytes(const std::string& text);
// Uppercase pairs joined by the separator, which must be exactly one character
// (EArgumentException "Hexadecimal separator must be one character" otherwise).
std::string BytesToHex(const TBytes& bytes, const std::string& separator);
// The UTF-16 code units of the text, low byte first; each malformed byte becomes U+FFFD.
TBytes Utf8ToUtf16Bytes(const std::string& text);

} // namespace Corvane::Crypto::Functions
