#pragma once
// 16-byte identifiers and their 38-character text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include "Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    bool IsEmpty() const { return *this == TGUID{}; }
    friend bool operator==(const TGUID&, const TGUID&) = default;
    friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

namespace Guid {
// Capital hexadecimal digits, with braces.
std::string GuidToString(const TGUID& guid);
// Either case; throws EConvertError "'<text>' is not a valid GUID value" for anything else.
TGUID StringToGuid(std::string_view text);
bool TryStringToGuid(std::string_view text, TGUID& guid);
// A random (version 4) identifier from the system's random source.
TGUID NewGuid();
} // namespace Guid
