#include "Guid.h"

#include "HexDigits.h"

#include <cstdio>

#include <sys/random.h>

namespace Guid {

std::string GuidToString(const TGUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(g.D1), unsigned(g.D2), unsigned(g.D3), g.D4[0], g.D4[1], g.D4[2],
                  g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return text;
}

static TGUID fromBytes(const uint8_t bytes[16]) {
    TGUID guid;
    guid.D1 =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    guid.D2 = uint16_t(bytes[4] << 8 | bytes[5]);
    guid.D3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = bytes[8 + i];
    return guid;
}

bool TryStringToGuid(std::string_view text, TGUID& guid) {
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    uint8_t bytes[16];
    size_t pos = 1;
    for (int i = 0; i < 16; ++i) {
        if (text[pos] == '-')
            ++pos;
        int high = HexDigits::valueOf(text[pos]), low = HexDigits::valueOf(text[pos + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = uint8_t(high << 4 | low);
        pos += 2;
    }
    guid = fromBytes(bytes);
    return true;
}

TGUID StringToGuid(std::string_view text) {
    TGUID guid;
    if (!TryStringToGuid(text, guid))
        throw EConvertError("'" + std::string(text) + "' is not a valid GUID value");
    return guid;
}

TGUID NewGuid() {
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n > 0)
            filled += size_t(n);
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    return fromBytes(bytes);
}

} // namespace Guid
