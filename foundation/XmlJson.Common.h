#pragma once
// What the XML and JSON libraries share: an output builder, whole-stream reads, and strict
// conversion between UTF-8 bytes and text. Text is UTF-8 in std::string; positions that the
// libraries report count UTF-16 code units (a character above U+FFFF counts two). A lone
// surrogate inside text is held in its three-byte form (ED A0..BF xx) and refused on output.

#include "Exception.h"
#include "Streams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class EXmlJsonUnicodeError : public Exception {
public:
    using Exception::Exception;
};

// Growable output buffer: capacity doubles from 64 bytes, and becomes exactly the need once
// doubling would pass 2^30 - 1.
struct TUnicodeBuilder {
    std::string Buffer; // its size is the capacity
    size_t Length = 0;

    void Clear();
    void EnsureCapacity(size_t needed);
    void Append(std::string_view text);
    void AppendChar(char c);
    std::string ToString() const { return Buffer.substr(0, Length); }
};

namespace XmlJson::Common {

constexpr char32_t kBadByte = 0xFFFFFFFF;

// One character of text at a byte offset: its code point (a surrogate for the three-byte
// surrogate form, kBadByte for a byte that starts no UTF-8 sequence), its length in bytes and
// its length in UTF-16 units.
struct TTextUnit {
    char32_t Code;
    uint8_t Bytes;
    uint8_t Units;
};
TTextUnit ReadTextUnit(std::string_view text, size_t pos);

inline bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
inline char32_t CombineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends a code point as UTF-8 (a surrogate in its three-byte form).
void AppendCodePoint(std::string& out, char32_t code);

// Reading place in text shared by the XML and JSON parsers: a byte offset and the one-based
// UTF-16 index, line and column. CR, LF and CR LF each end one line.
struct TTextCursor {
    std::string_view Text;
    size_t Pos = 0;
    int32_t Position = 1;
    int32_t Line = 1;
    int32_t Column = 1;
    bool AfterCR = false;

    bool AtEnd() const { return Pos >= Text.size(); }
    char Peek() const { return Pos < Text.size() ? Text[Pos] : '\0'; }
    bool At(std::string_view token) const { return Text.substr(Pos, token.size()) == token; }
    // One character on; nothing at the end.
    void Advance();
    // Over a fixed ASCII token on one line.
    void Step(std::string_view token);
};

// Where the first NUL of the text is: false when there is none. The line counts LF only.
bool FindNul(std::string_view text, int32_t& position, int32_t& line, int32_t& column);

// All bytes from the stream's position to its end. Throws EStreamError "Stream is not assigned"
// for no stream and "Stream is too large" beyond 2,147,483,647 bytes.
std::string ReadStreamBytes(TStream* stream);
void WriteStreamBytes(TStream* stream, std::string_view bytes);
void WriteUtf8Bom(TStream* stream);

// Strictly checked UTF-8 bytes to text, optionally without a leading byte-order mark. Throws
// EXmlJsonUnicodeError "Invalid UTF-8 at byte N" (N counts from zero, a skipped BOM included).
std::string Utf8ToUnicode(std::string_view bytes, bool skipBom);

// Text to standard UTF-8: surrogate forms are paired or refused with EXmlJsonUnicodeError
// "Invalid UTF-16 at character N" (N is the zero-based UTF-16 index of the offending unit).
std::string UnicodeToUtf8(std::string_view text);

} // namespace XmlJson::Common
