#pragma once
// The CSS tokenizer: CSS text (a sheet, a style attribute, a media query list, a selector) to a
// flat list of tokens. One record type serves as token and, once the parser has regrouped a
// list, as component value with children. Never throws; every input gives a token list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGlimraCssToken;
using PGlimraCssToken = TGlimraCssToken*;
// Owning token list; it never holds an end-of-input token.
using TGlimraCssTokenList = std::vector<std::unique_ptr<TGlimraCssToken>>;

// Token kinds. Punctuation and every other delimiter below U+0080 use their code point as kind.
namespace Glimra::CssTokenizer {
inline constexpr int32_t kIdent = -20;
inline constexpr int32_t kFunction = -19; // a name directly followed by "(", flat lists only
inline constexpr int32_t kAtKeyword = -18;
inline constexpr int32_t kHash = -17;
inline constexpr int32_t kString = -16;
inline constexpr int32_t kBadString = -15;
inline constexpr int32_t kUrl = -14;
inline constexpr int32_t kBadUrl = -13;
inline constexpr int32_t kNumber = -12;
inline constexpr int32_t kPercentage = -11;
inline constexpr int32_t kDimension = -10;
inline constexpr int32_t kCDO = -9;
inline constexpr int32_t kCDC = -8;
inline constexpr int32_t kEndOfInput = -1;
inline constexpr int32_t kWhitespace = 32;
// Component values built by the parser (kinds below -99 carry children).
inline constexpr int32_t kFunctionValue = -100;
inline constexpr int32_t kParenBlock = -140;   // -100 - '('
inline constexpr int32_t kBracketBlock = -191; // -100 - '['
inline constexpr int32_t kBraceBlock = -223;   // -100 - '{'
} // namespace Glimra::CssTokenizer

class TGlimraCssToken {
public:
    explicit TGlimraCssToken(int32_t kind) : Kind(kind) {}
    TGlimraCssToken(int32_t kind, float number, bool isFloat, std::string name)
        : Kind(kind), Name(std::move(name)), Number(number), IsFloat(isFloat) {}
    TGlimraCssToken(int32_t kind, std::string name) : Kind(kind), Name(std::move(name)) {}

    int32_t Kind;
    // Ident or function name, at-keyword or hash name without "@"/"#", string or url contents,
    // or a dimension's unit; escapes resolved.
    std::string Name;
    float Number = 0; // number, percentage (50% holds 50) and dimension
    bool IsFloat = false; // the number has a fraction or an exponent; never on percentages
    bool IsIdHash = false; // the hash name would start an ident sequence
    // The slice of the preprocessed input that made the token; empty for built values.
    std::string SourceText;
    // The arguments of a function or the contents of a block (kinds below -99).
    TGlimraCssTokenList Children;

    bool IsFunctionOrBlock() const { return Kind < -99; }
    // An ident's name, ASCII-lowered unless it is a custom property name; empty for other kinds.
    std::string GetIdentName() const;
    // A function or block as name/bracket, children and closing bracket; any other token as its
    // SourceText.
    std::string ToText(bool withSpaces) const;
    // A deep copy; nullptr for nullptr.
    static std::unique_ptr<TGlimraCssToken> Clone(const TGlimraCssToken* token);
};

class TGlimraCssTokenizer {
public:
    // The text must outlive the tokenizer unless it needs preprocessing (NUL, CR or FF), in
    // which case the tokenizer keeps its own copy.
    explicit TGlimraCssTokenizer(std::string_view text);
    TGlimraCssTokenizer(const TGlimraCssTokenizer&) = delete;
    TGlimraCssTokenizer& operator=(const TGlimraCssTokenizer&) = delete;

    // The next token, owned by the caller; kind -1 on every call after the last one.
    std::unique_ptr<TGlimraCssToken> ConsumeToken();
    // Appends every token left; no end-of-input token.
    void AppendRemaining(TGlimraCssTokenList& tokens);

private:
    std::unique_ptr<TGlimraCssToken> consumeToken();
    uint32_t consume();
    void reconsume();
    uint32_t peek(size_t ahead = 0) const;
    bool startsIdentSequence(uint32_t first, uint32_t second, uint32_t third) const;
    bool startsNumber(uint32_t first, uint32_t second, uint32_t third) const;
    bool atValidEscape() const;
    void skipComments();
    void skipWhitespace();
    std::string consumeName();
    void appendName(std::string& name);
    uint32_t consumeEscape();
    std::unique_ptr<TGlimraCssToken> consumeString(uint32_t ending);
    std::unique_ptr<TGlimraCssToken> consumeIdentLike();
    std::unique_ptr<TGlimraCssToken> consumeUrl();
    std::unique_ptr<TGlimraCssToken> consumeNumeric();

    std::string m_storage; // the preprocessed copy, when one was needed
    std::string_view m_text;
    size_t m_position = 1;         // 1-based byte position of the next code point
    size_t m_previousPosition = 1; // where the code point consumed last began
    uint32_t m_last = 0;           // the code point consumed last, 0 at the end
};

namespace Glimra::CssTokenizer {

// The flat token list of the text; the caller owns it.
TGlimraCssTokenList Tokenize(std::string_view text);
// ToText of count tokens from start (a negative count: to the end), concatenated; with spaces
// each is followed by one space and the final space is dropped.
std::string TokensToText(const TGlimraCssTokenList& list, size_t start, int64_t count,
                         bool withSpaces);

// The decimal conversion the tokenizer uses for number text (at most 18 significant digits,
// magnitudes capped at 1e30, decimal exponents below -60 give 0).
float ConvertNumber(std::string_view text);

} // namespace Glimra::CssTokenizer
