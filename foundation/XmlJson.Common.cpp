#include "XmlJson.Common.h"

void TUnicodeBuilder::Clear() {
    Buffer = std::string();
    Length = 0;
}

void TUnicodeBuilder::EnsureCapacity(size_t needed) {
    if (needed <= Buffer.size())
        return;
    constexpr size_t kDoublingLimit = (size_t(1) << 30) - 1;
    size_t candidate = Buffer.empty() ? 64 : Buffer.size();
    while (candidate < needed) {
        candidate *= 2;
        if (candidate > kDoublingLimit) {
            candidate = needed;
            break;
        }
    }
    Buffer.resize(candidate);
}

void TUnicodeBuilder::Append(std::string_view text) {
    if (text.empty())
        return;
    EnsureCapacity(Length + text.size());
    Buffer.replace(Length, text.size(), text);
    Length += text.size();
}

void TUnicodeBuilder::AppendChar(char c) {
    EnsureCapacity(Length + 1);
    Buffer[Length++] = c;
}

namespace XmlJson::Common {

static bool isContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

TTextUnit ReadTextUnit(std::string_view text, size_t pos) {
    auto at = [&](size_t i) { return uint8_t(text[i]); };
    uint8_t lead = at(pos);
    if (lead < 0x80)
        return {lead, 1, 1};
    size_t left = text.size() - pos;
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(at(pos + 1)))
        return {char32_t(((lead & 0x1F) << 6) | (at(pos + 1) & 0x3F)), 2, 1};
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && isContinuation(at(pos + 1)) &&
        isContinuation(at(pos + 2)) && !(lead == 0xE0 && at(pos + 1) < 0xA0)) {
        char32_t code = ((lead & 0x0F) << 12) | ((at(pos + 1) & 0x3F) << 6) | (at(pos + 2) & 0x3F);
        return {code, 3, 1};
    }
    if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && isContinuation(at(pos + 1)) &&
        isContinuation(at(pos + 2)) && isContinuation(at(pos + 3)) &&
        !(lead == 0xF0 && at(pos + 1) < 0x90) && !(lead == 0xF4 && at(pos + 1) >= 0x90)) {
        char32_t code = ((lead & 0x07) << 18) | ((at(pos + 1) & 0x3F) << 12) |
                        ((at(pos + 2) & 0x3F) << 6) | (at(pos + 3) & 0x3F);
        return {code, 4, 2};
    }
    return {kBadByte, 1, 1};
}

void AppendCodePoint(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

void TTextCursor::Advance() {
    if (AtEnd())
        return;
    char c = Text[Pos];
    if (c == '\r') {
        ++Line;
        Column = 1;
        AfterCR = true;
        ++Pos;
        ++Position;
    } else if (c == '\n') {
        if (!AfterCR)
            ++Line;
        Column = 1;
        AfterCR = false;
        ++Pos;
        ++Position;
    } else {
        uint8_t bytes = 1, units = 1;
        if (uint8_t(c) >= 0x80) {
            TTextUnit unit = ReadTextUnit(Text, Pos);
            bytes = unit.Bytes;
            units = unit.Units;
        }
        Pos += bytes;
        Position += units;
        Column += units;
        AfterCR = false;
    }
}

void TTextCursor::Step(std::string_view token) {
    Pos += token.size();
    Position += int32_t(token.size());
    Column += int32_t(token.size());
    AfterCR = false;
}

bool FindNul(std::string_view text, int32_t& position, int32_t& line, int32_t& column) {
    size_t nul = text.find('\0');
    if (nul == std::string_view::npos)
        return false;
    position = 1;
    line = 1;
    column = 1;
    for (size_t pos = 0; pos < nul;) {
        uint8_t units = 1, bytes = 1;
        if (uint8_t(text[pos]) >= 0x80) {
            TTextUnit unit = ReadTextUnit(text, pos);
            units = unit.Units;
            bytes = unit.Bytes;
        }
        if (text[pos] == '\n') {
            ++line;
            column = 1;
        } else {
            column += units;
        }
        position += units;
        pos += bytes;
    }
    return true;
}

std::string ReadStreamBytes(TStream* stream) {
    if (!stream)
        throw EStreamError("Stream is not assigned");
    constexpr size_t kChunk = 16384;
    constexpr size_t kMaxTotal = 2147483647;
    char chunk[kChunk];
    std::string result;
    for (;;) {
        size_t n = stream->Read(chunk, kChunk);
        if (n == 0)
            break;
        if (n > kMaxTotal - result.size())
            throw EStreamError("Stream is too large");
        result.append(chunk, n);
    }
    return result;
}

void WriteStreamBytes(TStream* stream, std::string_view bytes) {
    if (!stream)
        throw EStreamError("Stream is not assigned");
    if (!bytes.empty())
        stream->WriteBuffer(bytes);
}

void WriteUtf8Bom(TStream* stream) {
    WriteStreamBytes(stream, "\xEF\xBB\xBF");
}

[[noreturn]] static void badUtf8(size_t offset) {
    throw EXmlJsonUnicodeError("Invalid UTF-8 at byte " + std::to_string(offset));
}

std::string Utf8ToUnicode(std::string_view bytes, bool skipBom) {
    size_t start = 0;
    if (skipBom && bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    auto at = [&](size_t i) { return uint8_t(bytes[i]); };
    size_t pos = start;
    while (pos < bytes.size()) {
        uint8_t lead = at(pos);
        size_t length;
        if (lead < 0x80) {
            ++pos;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            badUtf8(pos);
        }
        for (size_t i = 1; i < length; ++i)
            if (pos + i >= bytes.size() || !isContinuation(at(pos + i)))
                badUtf8(pos);
        uint8_t second = at(pos + 1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            badUtf8(pos);
        pos += length;
    }
    return std::string(bytes.substr(start));
}

std::string UnicodeToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    size_t unitIndex = 0;
    auto bad = [&]() {
        throw EXmlJsonUnicodeError("Invalid UTF-16 at character " + std::to_string(unitIndex));
    };
    while (pos < text.size()) {
        TTextUnit unit = ReadTextUnit(text, pos);
        if (unit.Code == kBadByte || IsLowSurrogate(unit.Code))
            bad();
        if (IsHighSurrogate(unit.Code)) {
            if (pos + unit.Bytes >= text.size())
                bad();
            TTextUnit low = ReadTextUnit(text, pos + unit.Bytes);
            if (!IsLowSurrogate(low.Code))
                bad();
            AppendCodePoint(out, CombineSurrogates(unit.Code, low.Code));
            pos += unit.Bytes + low.Bytes;
            unitIndex += 2;
            continue;
        }
        out.append(text.substr(pos, unit.Bytes));
        pos += unit.Bytes;
        unitIndex += unit.Units;
    }
    return out;
}

} // namespace XmlJson::Common
