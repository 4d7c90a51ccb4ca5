#pragma once
// What the asynchronous clients share: matching a reply's sender and the text of a socket
// error.

#include "Corvane.Sys.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Corvane::Async::Internal {

// The same address and port; address texts are compared in binary form, so that different
// spellings of one address agree.
inline bool SameEndpoint(const TEndpoint& a, const TEndpoint& b) {
    if (a.Port != b.Port || a.Family != b.Family)
        return false;
    uint8_t binaryA[16] = {}, binaryB[16] = {};
    const bool ipv6 = a.Family == 1;
    if (Sys::ParseAddress(ipv6, a.Address, binaryA) && Sys::ParseAddress(ipv6, b.Address, binaryB))
        return std::equal(binaryA, binaryA + (ipv6 ? 16 : 4), binaryB);
    return a.Address == b.Address;
}

// "<what> [<code>]: <system text>".
inline std::string CodeText(const std::string& what, int64_t code) {
    return what + " [" + std::to_string(code) + "]: " + Sys::ErrorText(int32_t(code));
}

} // namespace Corvane::Async::Internal
