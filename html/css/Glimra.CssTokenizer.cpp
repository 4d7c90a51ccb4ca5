/*
 * Cuts CSS text into a flat run of tokens and turns tokens back into text. The constructor
 * normalizes line ends and NULs, after which a 1-based position moves through the text, partly by
 * code point through consume and peek and partly by byte where only ASCII matters. consumeToken
 * skips comments, picks a reader by the first code point and records the source slice of the
 * result; code point 0 means the end throughout. Function values and blocks with children are not
 * produced here, but the text and clone routines handle them.
 */
#include "Glimra.CssTokenizer.h"

#include "Glimra.TextUtils.h"
#include "Glimra.Utf8.h"

#include <algorithm>
#include <cmath>

using namespace Glimra::CssTokenizer;

namespace {

bool isDigit(uint32_t cp) { return cp >= '0' && cp <= '9'; }
bool isHexDigit(uint32_t cp) {
    return isDigit(cp) || (cp >= 'a' && cp <= 'f') || (cp >= 'A' && cp <= 'F');
}
bool isLetter(uint32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
// Everything from 0x80 up may start a name, which includes the replacement character put in for a
// NUL. The end marker 0 does not qualify, so names stop at the end of the text.
bool isNameStart(uint32_t cp) { return isLetter(cp) || cp == '_' || cp >= 0x80; }
bool isNameCodePoint(uint32_t cp) { return isNameStart(cp) || isDigit(cp) || cp == '-'; }
// Carriage returns and form feeds are missing because the constructor has already turned them into
// newlines.
bool isWhitespace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n'; }
bool isAsciiNameByte(uint8_t byte) {
    return isLetter(byte) || isDigit(byte) || byte == '_' || byte == '-';
}
// Also true for 0, so the end of input must be tested before this, as consumeUrl does.
bool isNonPrintable(uint32_t cp) {
    return cp <= 0x08 || cp == 0x0B || (cp >= 0x0E && cp <= 0x1F) || cp == 0x7F;
}
uint32_t hexValue(uint32_t cp) {
    if (isDigit(cp))
        return cp - '0';
    // Setting bit 0x20 folds upper case into lower: 'F' (0x46) becomes 'f' (0x66), giving 15. Only
    // meaningful for hex digits.
    return (cp | 0x20) - 'a' + 10;
}

std::unique_ptr<TGlimraCssToken> makeToken(int32_t kind) {
    return std::make_unique<TGlimraCssToken>(kind);
}

} // namespace

// Names starting with "--" are case-sensitive custom properties and keep their spelling; other
// identifiers are lowered. Tokens of another kind give an empty string.
std::string TGlimraCssToken::GetIdentName() const {
    if (Kind != kIdent)
        return {};
    if (Name.size() >= 2 && Name[0] == '-' && Name[1] == '-')
        return Name;
    return Glimra::TextUtils::LowerAscii(Name);
}

// Appends instead of returning, so that nested values cost time linear in the text.
static void appendTokensText(std::string& out, const TGlimraCssTokenList& list, size_t start,
                             size_t end, bool withSpaces);

// Containers are rebuilt from their name and children, other tokens give their source slice. The
// closing bracket is always written, even if the input ended before one.
static void appendTokenText(std::string& out, const TGlimraCssToken& token, bool withSpaces) {
    const char* brackets = nullptr;
    switch (token.Kind) {
    case kFunctionValue:
        out += token.Name;
        brackets = "()";
        break;
    case kParenBlock:
        brackets = "()";
        break;
    case kBracketBlock:
        brackets = "[]";
        break;
    case kBraceBlock:
        brackets = "{}";
        break;
    default:
        // A container kind without brackets of its own falls through and contributes just its
        // children.
        if (!token.IsFunctionOrBlock()) {
            out += token.SourceText;
            return;
        }
    }
    if (brackets)
        out += brackets[0];
    appendTokensText(out, token.Children, 0, token.Children.size(), withSpaces);
    if (brackets)
        out += brackets[1];
}

static void appendTokensText(std::string& out, const TGlimraCssTokenList& list, size_t start,
                             size_t end, bool withSpaces) {
    for (size_t i = start; i < end; ++i) {
        // The space goes between siblings only, so brackets stay tight: "[a b]" and not "[ a b ]".
        if (withSpaces && i > start)
            out += ' ';
        appendTokenText(out, *list[i], withSpaces);
    }
}

std::string TGlimraCssToken::ToText(bool withSpaces) const {
    std::string text;
    appendTokenText(text, *this, withSpaces);
    return text;
}

// Copies the whole tree, recursing once per nesting level; null gives null.
std::unique_ptr<TGlimraCssToken> TGlimraCssToken::Clone(const TGlimraCssToken* token) {
    if (!token)
        return nullptr;
    auto copy = std::make_unique<TGlimraCssToken>(token->Kind, token->Number, token->IsFloat,
                                                  token->Name);
    // The constructor does not take these two, so they have to be carried over by hand, as would a
    // newly added field.
    copy->IsIdHash = token->IsIdHash;
    copy->SourceText = token->SourceText;
    copy->Children.reserve(token->Children.size());
    for (const auto& child : token->Children)
        copy->Children.push_back(Clone(child.get()));
    return copy;
}

TGlimraCssTokenizer::TGlimraCssTokenizer(std::string_view text) : m_text(text) {
    // The explicit length is needed because the literal begins with a NUL. Without any of these
    // characters m_text keeps viewing the caller's text, which must then outlive the tokenizer.
    if (text.find_first_of(std::string_view("\0\r\f", 3)) == std::string_view::npos)
        return;
    // A NUL grows to three bytes, so this is the largest size possible and the loop does not
    // reallocate.
    m_storage.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\0') {
            m_storage += "\xEF\xBF\xBD";
        } else if (ch == '\r') {
            // A carriage return and the newline after it become a single newline; a lone carriage
            // return becomes one too.
            m_storage += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (ch == '\f') {
            m_storage += '\n';
        } else {
            m_storage += ch;
        }
    }
    m_storage.shrink_to_fit();
    // Only set after shrink_to_fit, which may move the buffer and would leave an earlier view
    // dangling.
    m_text = m_storage;
}

uint32_t TGlimraCssTokenizer::consume() {
    // Just one earlier position is kept, so reconsume can undo only the latest consume.
    m_previousPosition = m_position;
    m_last = Glimra::Utf8::DecodeCodePoint(m_text, m_position);
    return m_last;
}

// Back to where the last code point began; the decoder delimits invalid bytes, so this is exact
// also where stepping back over continuation bytes would overshoot.
void TGlimraCssTokenizer::reconsume() {
    // Zero means there is nothing to undo: the end was reached or the step was already taken back.
    // A second call in a row therefore does nothing.
    if (m_last != 0)
        m_position = m_previousPosition;
    m_last = 0;
}

// Decodes from a copy of the position, so nothing is consumed; peek(0) is the next code point. It
// stops at the first 0, so looking beyond the end gives 0.
uint32_t TGlimraCssTokenizer::peek(size_t ahead) const {
    size_t position = m_position;
    uint32_t cp = Glimra::Utf8::DecodeCodePoint(m_text, position);
    while (ahead-- > 0 && cp != 0)
        cp = Glimra::Utf8::DecodeCodePoint(m_text, position);
    return cp;
}

// Tells whether the three code points begin a name: "-a", "--" and "-\41" do, "-1" does not. A
// backslash before a newline is not an escape and starts nothing.
bool TGlimraCssTokenizer::startsIdentSequence(uint32_t first, uint32_t second,
                                              uint32_t third) const {
    if (first == '-')
        return isNameStart(second) || second == '-' || (second == '\\' && third != '\n');
    if (isNameStart(first))
        return true;
    return first == '\\' && second != '\n';
}

// A sign or dot counts only with a digit behind it: "+.5" is a number, "+." is not.
bool TGlimraCssTokenizer::startsNumber(uint32_t first, uint32_t second, uint32_t third) const {
    if (first == '+' || first == '-')
        return isDigit(second) || (second == '.' && isDigit(third));
    if (first == '.')
        return isDigit(second);
    return isDigit(first);
}

bool TGlimraCssTokenizer::atValidEscape() const { return peek() == '\\' && peek(1) != '\n'; }

// Loops because comments can follow one another directly. With a 1-based position,
// m_text[m_position - 1] is the current byte and m_text[m_position] the next one.
void TGlimraCssTokenizer::skipComments() {
    while (m_position + 1 <= m_text.size() && m_text[m_position - 1] == '/' &&
           m_text[m_position] == '*') {
        size_t end = m_text.find("*/", m_position + 1);
        m_position = end == std::string_view::npos ? m_text.size() + 1 : end + 3;
    }
}

void TGlimraCssTokenizer::skipWhitespace() {
    while (m_position <= m_text.size() && isWhitespace(uint8_t(m_text[m_position - 1])))
        ++m_position;
}

// Copies the leading ASCII run in one slice and decodes code points only if a byte from 0x80 up or
// a backslash follows. Callers check beforehand that a name is there.
std::string TGlimraCssTokenizer::consumeName() {
    size_t start = m_position;
    while (m_position <= m_text.size() && isAsciiNameByte(uint8_t(m_text[m_position - 1])))
        ++m_position;
    std::string name(m_text.substr(start - 1, m_position - start));
    if (m_position <= m_text.size() &&
        (uint8_t(m_text[m_position - 1]) >= 0x80 || m_text[m_position - 1] == '\\'))
        appendName(name);
    return name;
}

void TGlimraCssTokenizer::appendName(std::string& name) {
    while (true) {
        uint32_t cp = consume();
        if (isNameCodePoint(cp)) {
            Glimra::Utf8::AppendCodePoint(name, cp);
        } else if (cp == '\\' && peek() != '\n') {
            Glimra::Utf8::AppendCodePoint(name, consumeEscape());
        } else {
            // Gives back the code point that ended the name. A backslash before a newline ends up
            // here too, since peek left the recorded position alone.
            reconsume();
            return;
        }
    }
}

// Expects the backslash to be consumed and the callers to have ruled out a newline. A code point
// that is no hex digit stands for itself; at the end of input the result is the replacement
// character.
uint32_t TGlimraCssTokenizer::consumeEscape() {
    uint32_t cp = consume();
    if (cp == 0)
        return Glimra::Utf8::kReplacementChar;
    if (!isHexDigit(cp))
        return cp;
    uint32_t value = hexValue(cp);
    // One digit is already read, so at most six are taken and value cannot exceed 0xFFFFFF.
    for (int digits = 1; digits < 6 && isHexDigit(peek()); ++digits)
        value = value * 16 + hexValue(consume());
    // One whitespace after the digits belongs to the escape: "\41 b" reads as "Ab".
    if (isWhitespace(peek()))
        consume();
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return Glimra::Utf8::kReplacementChar;
    return value;
}

// Called with the opening quote already consumed. A string still open at the end of input is
// returned as a normal one with what was read so far.
std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::consumeString(uint32_t ending) {
    auto token = makeToken(kString);
    std::string& contents = token->Name;
    while (true) {
        // Plain ASCII runs go in one slice.
        size_t start = m_position;
        while (m_position <= m_text.size()) {
            uint8_t byte = uint8_t(m_text[m_position - 1]);
            if (byte >= 0x80 || byte == ending || byte == '\\' || byte == '\n')
                break;
            ++m_position;
        }
        contents.append(m_text.substr(start - 1, m_position - start));
        uint32_t cp = consume();
        if (cp == 0 || cp == ending)
            return token;
        if (cp == '\n') {
            // The newline is put back so that it becomes a whitespace token after the bad string,
            // whose contents are dropped.
            reconsume();
            return makeToken(kBadString);
        }
        if (cp == '\\') {
            uint32_t next = peek();
            // A backslash as the very last character is ignored; the next round then consumes the
            // end and returns the token.
            if (next == 0)
                continue;
            // An escaped newline continues the string on the next line and adds nothing to it.
            if (next == '\n')
                consume();
            else
                Glimra::Utf8::AppendCodePoint(contents, consumeEscape());
            continue;
        }
        Glimra::Utf8::AppendCodePoint(contents, cp);
    }
}

// Decides between identifier, function and unquoted URL by what follows the name. A quoted
// url("...") stays an ordinary function whose string is read as the next token.
std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::consumeIdentLike() {
    std::string name = consumeName();
    if (peek() == '(') {
        consume();
        if (Glimra::TextUtils::SameTextAscii(name, "url")) {
            skipWhitespace();
            uint32_t next = peek();
            if (next != '"' && next != '\'')
                return consumeUrl();
            // The whitespace before the quoted URL becomes a token of its own.
            if (isWhitespace(uint8_t(m_text[m_position - 2])))
                --m_position;
        }
        return std::make_unique<TGlimraCssToken>(kFunction, std::move(name));
    }
    return std::make_unique<TGlimraCssToken>(kIdent, std::move(name));
}

std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::consumeUrl() {
    auto token = makeToken(kUrl);
    while (true) {
        uint32_t cp = consume();
        if (cp == 0 || cp == ')')
            return token;
        // Whitespace may only trail the address. If anything but ")" or the end follows, the URL
        // is bad and the loop below discards the rest.
        if (isWhitespace(cp)) {
            skipWhitespace();
            uint32_t next = peek();
            if (next == ')') {
                consume();
                return token;
            }
            if (next == 0)
                return token;
            break;
        }
        if (cp == '"' || cp == '\'' || cp == '(' || isNonPrintable(cp))
            break;
        if (cp == '\\') {
            if (peek() == '\n')
                break;
            Glimra::Utf8::AppendCodePoint(token->Name, consumeEscape());
            continue;
        }
        Glimra::Utf8::AppendCodePoint(token->Name, cp);
    }
    // The remnants of a bad url, up to and including the next ")".
    while (true) {
        uint32_t cp = consume();
        if (cp == 0 || cp == ')')
            break;
        // Consuming the escape keeps an escaped ")" from ending the bad URL too early.
        if (cp == '\\' && peek() != '\n')
            consumeEscape();
    }
    return makeToken(kBadUrl);
}

// Scans bytes from a start that the caller has checked with startsNumber; byteAt gives 0 beyond
// the end, which stops each loop.
std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::consumeNumeric() {
    size_t start = m_position;
    size_t end = m_text.size();
    auto byteAt = [&](size_t position) -> uint8_t {
        return position <= end ? uint8_t(m_text[position - 1]) : 0;
    };
    bool isFloat = false;
    size_t position = m_position;
    if (byteAt(position) == '+' || byteAt(position) == '-')
        ++position;
    while (isDigit(byteAt(position)))
        ++position;
    // The dot belongs to the number only with a digit after it, so "1." leaves the dot for the
    // next token.
    if (byteAt(position) == '.' && isDigit(byteAt(position + 1))) {
        isFloat = true;
        position += 2;
        while (isDigit(byteAt(position)))
            ++position;
    }
    // Needs a digit after the 'e' and its optional sign, so "1e3" is a number while the 'e' in
    // "1em" starts the unit.
    if (byteAt(position) == 'e' || byteAt(position) == 'E') {
        uint8_t next = byteAt(position + 1);
        size_t digitsAt = (next == '+' || next == '-') ? position + 2 : position + 1;
        if (isDigit(byteAt(digitsAt))) {
            isFloat = true;
            position = digitsAt;
            while (isDigit(byteAt(position)))
                ++position;
        }
    }
    m_position = position;
    // The position was moved without consume, so the recorded step is stale; clearing m_last stops
    // reconsume from jumping back to it.
    m_last = 0;
    float number = ConvertNumber(m_text.substr(start - 1, position - start));
    if (startsIdentSequence(peek(), peek(1), peek(2)))
        return std::make_unique<TGlimraCssToken>(kDimension, number, isFloat, consumeName());
    if (byteAt(m_position) == '%') {
        ++m_position;
        return std::make_unique<TGlimraCssToken>(kPercentage, number, false, std::string());
    }
    return std::make_unique<TGlimraCssToken>(kNumber, number, isFloat, std::string());
}

std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::ConsumeToken() {
    std::unique_ptr<TGlimraCssToken> token = consumeToken();
    // The end token is made anew on each call, so callers can go on asking after the end.
    return token ? std::move(token) : makeToken(kEndOfInput);
}

void TGlimraCssTokenizer::AppendRemaining(TGlimraCssTokenList& tokens) {
    // The null at the end stops the loop, so no end token is added to the list.
    while (auto token = consumeToken())
        tokens.push_back(std::move(token));
}

// The next token; nullptr at the end.
std::unique_ptr<TGlimraCssToken> TGlimraCssTokenizer::consumeToken() {
    skipComments();
    size_t start = m_position;
    uint32_t cp = consume();
    std::unique_ptr<TGlimraCssToken> token;
    switch (cp) {
    case 0:
        return nullptr;
    case ' ':
    case '\t':
    case '\n':
        skipWhitespace();
        token = makeToken(kWhitespace);
        break;
    case '"':
    case '\'':
        token = consumeString(cp);
        break;
    case '#':
        if (isNameCodePoint(peek()) || atValidEscape()) {
            token = makeToken(kHash);
            // Must be worked out before consumeName moves on. "#1a" is still a hash, but not one
            // that can be an id.
            token->IsIdHash = startsIdentSequence(peek(), peek(1), peek(2));
            token->Name = consumeName();
        } else {
            token = makeToken('#');
        }
        break;
    case '+':
    case '.':
        if (startsNumber(cp, peek(), peek(1))) {
            // The first character is part of the number, so it goes back before consumeNumeric
            // scans from the current position.
            reconsume();
            token = consumeNumeric();
        } else {
            token = makeToken(int32_t(cp));
        }
        break;
    case '-':
        // The order matters: "-->" also passes startsIdentSequence because of its two hyphens, so
        // it has to be recognized before names are tried.
        if (startsNumber(cp, peek(), peek(1))) {
            reconsume();
            token = consumeNumeric();
        } else if (peek() == '-' && peek(1) == '>') {
            m_position += 2;
            token = makeToken(kCDC);
        } else if (startsIdentSequence(cp, peek(), peek(1))) {
            reconsume();
            token = consumeIdentLike();
        } else {
            token = makeToken('-');
        }
        break;
    case '<':
        if (m_text.substr(m_position - 1, 3) == "!--") {
            m_position += 3;
            token = makeToken(kCDO);
        } else {
            token = makeToken('<');
        }
        break;
    case '@':
        if (startsIdentSequence(peek(), peek(1), peek(2))) {
            token = makeToken(kAtKeyword);
            token->Name = consumeName();
        } else {
            token = makeToken('@');
        }
        break;
    case '\\':
        if (peek() == '\n') {
            token = makeToken('\\');
        } else {
            reconsume();
            token = consumeIdentLike();
        }
        break;
    default:
        if (isDigit(cp)) {
            reconsume();
            token = consumeNumeric();
        } else if (isNameStart(cp)) {
            reconsume();
            token = consumeIdentLike();
        } else {
            // Punctuation such as brackets, commas and colons uses its own character code as the
            // token kind.
            token = makeToken(int32_t(cp));
        }
        break;
    }
    // The slice comes from the normalized text, so a line break written as "\r\n" shows up as
    // "\n".
    token->SourceText.assign(m_text.substr(start - 1, m_position - start));
    return token;
}

namespace Glimra::CssTokenizer {

TGlimraCssTokenList Tokenize(std::string_view text) {
    TGlimraCssTokenizer tokenizer(text);
    TGlimraCssTokenList tokens;
    // A rough guess of one token per four bytes to save reallocations; the list still grows if
    // there are more.
    tokens.reserve(text.size() / 4 + 4);
    tokenizer.AppendRemaining(tokens);
    return tokens;
}

std::string TokensToText(const TGlimraCssTokenList& list, size_t start, int64_t count,
                         bool withSpaces) {
    std::string text;
    size_t end = list.size();
    // A negative count means up to the end of the list, and a count that reaches too far is cut
    // there. A start beyond the end gives an empty string.
    if (count >= 0 && start + uint64_t(count) < end)
        end = start + size_t(count);
    appendTokensText(text, list, start, end, withSpaces);
    return text;
}

// Gathers the digits in an integer and tracks the decimal point as a power of ten: "12.50" becomes
// 1250 with exponent -2, hence 12.5. Magnitudes are capped at 1e30, so the result is finite.
float ConvertNumber(std::string_view text) {
    constexpr int kMaxDigits = 18;
    constexpr int kExponentLimit = 1000;
    size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        sign = text[i++] == '-' ? -1 : 1;
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    for (; i < text.size() && isDigit(uint8_t(text[i])); ++i) {
        // Eighteen digits fit in 64 bits, and leading zeros are not counted. Further integer
        // digits only raise the exponent, which keeps the magnitude: a 20-digit number ends with
        // exponent 2.
        if (digits < kMaxDigits) {
            mantissa = mantissa * 10 + uint64_t(text[i] - '0');
            if (mantissa != 0)
                ++digits;
        } else if (exponent < kExponentLimit) {
            ++exponent;
        }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(uint8_t(text[i])); ++i) {
            // Fraction digits past the limit are too small to matter and are skipped without
            // touching the exponent.
            if (digits < kMaxDigits && exponent > -kExponentLimit) {
                mantissa = mantissa * 10 + uint64_t(text[i] - '0');
                if (mantissa != 0)
                    ++digits;
                --exponent;
            }
        }
    }
    int written = 0;
    int writtenSign = 1;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            writtenSign = text[i++] == '-' ? -1 : 1;
        // No digit is added once written reaches 1000, so it peaks at 999 * 10 + 9 = 9999 and
        // cannot overflow before being cut to 1000.
        for (; i < text.size() && isDigit(uint8_t(text[i])); ++i)
            if (written < kExponentLimit)
                written = written * 10 + (text[i] - '0');
        written = std::min(written, kExponentLimit);
    }
    // Comes before the range checks, as "0e999" would otherwise turn into 1e30.
    if (mantissa == 0)
        return 0.0f;
    int total = exponent + writtenSign * written;
    // The mantissa is at least 1 here, so the value would exceed the cap in any case.
    if (total > 30)
        return float(sign * 1e30);
    // With a mantissa below 10^18 the value is under 10^-43 and is treated as zero.
    if (total < -60)
        return 0.0f;
    // Dividing by an exact power of ten keeps fractions such as 0.1 correctly rounded.
    double value = total >= 0 ? double(mantissa) * std::pow(10.0, total)
                              : double(mantissa) / std::pow(10.0, -total);
    return float(sign * std::min(value, 1e30));
}

} // namespace Glimra::CssTokenizer
