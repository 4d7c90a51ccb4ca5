/*
 * Converts between UTF-8 bytes and code points, one code point per call. The decoder reads at a
 * position the caller keeps and moves it past what it used, so repeated calls walk through the
 * text. The encoder appends to a string and adds nothing for surrogates or values above 0x10FFFF.
 * Neither keeps state between calls.
 */
#pragma once
// FIXME: stand-in for the engine's UTF-8 helpers until html/css provides them; same contract
// (1-based positions, strict decoding, U+FFFD for each maximal invalid subpart).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Glimra::HtmlParser::Utf8Interim {

// Returns 0 without moving when position is outside the text. A zero byte also gives 0 but moves
// on, so a loop has to test position, not the result.
inline uint32_t DecodeCodePoint(std::string_view text, size_t& position) {
    if (position < 1 || position > text.size())
        return 0;
    auto byteAt = [&](size_t i) { return uint8_t(text[i - 1]); };
    uint8_t lead = byteAt(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    int length;
    uint32_t value;
    // These bounds are narrowed for the second byte only, to shut out overlong forms, surrogates
    // and values above 0x10FFFF. After ED, for example, A0 fails because high is 0x9F.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++position;
        return 0xFFFD;
    }
    size_t next = position + 1;
    for (int i = 1; i < length; ++i, ++next) {
        if (next > text.size() || byteAt(next) < low || byteAt(next) > high) {
            // The offending byte is not consumed and gets decoded afresh: E2 41 gives U+FFFD, then
            // "A".
            position = next;
            return 0xFFFD;
        }
        // E2 82 AC grows from 0x02 to 0x82 to 0x20AC.
        value = (value << 6) | (byteAt(next) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    position = next;
    return value;
}

inline void AppendCodePoint(std::string& text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(char(0xC0 | (codePoint >> 6)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            return;
        text.push_back(char(0xE0 | (codePoint >> 12)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        text.push_back(char(0xF0 | (codePoint >> 18)));
        text.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace Glimra::HtmlParser::Utf8Interim
