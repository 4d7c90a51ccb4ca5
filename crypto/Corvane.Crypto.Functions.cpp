#include "Corvane.Crypto.Functions.h"

#include "Exception.h"
#include "HexDigits.h"

namespace Corvane::Crypto::Functions {

uint8_t HexDigitValue(char c) {
    const int value = HexDigits::valueOf(c);
    if (value < 0)
        throw EConvertError(std::string("Invalid hexadecimal character: ") + c);
    return uint8_t(value);
}

TBytes HexToBytes(const std::string& text) {
    TBytes result((text.size() + 1) / 2);
    size_t pos = 0;
    size_t out = 0;
    if (text.size() % 2 == 1)
        result[out++] = HexDigitValue(text[pos++]);
    while (pos < text.size()) {
        const uint8_t high = HexDigitValue(text[pos]);
        const uint8_t low = HexDigitValue(text[pos + 1]);
        result[out++] = uint8_t(high << 4 | low);
        pos += 2;
    }
    return result;
}

std::string BytesToHex(const TBytes& bytes, const std::string& separator) {
    if (separator.size() != 1)
        throw EArgumentException("Hexadecimal separator must be one character");
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (bytes.empty())
        return text;
    text.reserve(bytes.size() * 3 - 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += separator[0];
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

static void putUnit(TBytes& out, uint32_t unit) {
    out.push_back(uint8_t(unit));
    out.push_back(uint8_t(unit >> 8));
}

// Decodes one well-formed sequence at s[i]; false for a malformed or overlong one.
static bool decodeUtf8(const uint8_t* s, size_t n, size_t i, uint32_t& cp, size_t& length) {
    const uint8_t lead = s[i];
    uint32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        length = 4;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (length > n - i)
        return false;
    for (size_t k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return false;
        cp = cp << 6 | (s[i + k] & 0x3F);
    }
    return cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

TBytes Utf8ToUtf16Bytes(const std::string& text) {
    TBytes out;
    out.reserve(text.size() * 2);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp;
        size_t length;
        if (!decodeUtf8(s, text.size(), i, cp, length)) {
            putUnit(out, 0xFFFD); // a malformed byte becomes one replacement character
            ++i;
            continue;
        }
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            putUnit(out, 0xD800 | (cp >> 10));
            putUnit(out, 0xDC00 | (cp & 0x3FF));
        } else {
            putUnit(out, cp);
        }
    }
    return out;
}

} // namespace Corvane::Crypto::Functions
