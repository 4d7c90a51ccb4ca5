#pragma once
// Pattern parser of the regular-expression engine: reads a UTF-8 pattern into a flat tree of
// nodes with its character sets, group names and lookbehind lengths, or throws ERegExError with
// the 1-based byte position of the offending construct.

#include "Exception.h"
#include "RegEx.Unicode.h"

#include <cstdint>
#include <string>
#include <vector>

enum TRegExErrorCode : uint8_t {
    reUnexpectedEnd, reUnmatchedParenthesis, reUnmatchedBracket, reNothingToRepeat,
    reRepeatedQuantifier, reNotQuantifiable, reBadRepeat, reBadEscape, reBadHex, reBadRange,
    reBadClass, reBadGroup, reBadName, reDuplicateName, reUnknownGroup, reBadProperty,
    reBadModifier, reBadLookbehind, reInvalidUtf8, reNotSupported, reTooDeep, reTooLarge,
    reBadTemplate, reBudget
};

// A pattern error: the given text (or the code's default text), then " at position N" when the
// position is above 0.
class ERegExError : public Exception {
public:
    ERegExError(TRegExErrorCode code, int64_t position, const std::string& text = {});
    static std::string DefaultMessage(TRegExErrorCode code);

    TRegExErrorCode Code;
    int64_t Position;
};

// Raised by RegEx::CheckStatus when a search ran out of steps or storage.
class ERegExBudget : public ERegExError {
public:
    ERegExBudget() : ERegExError(reBudget, 0) {}
};

// Pattern options, given to TRegEx's constructor.
using TRegExOptions = uint8_t;
constexpr TRegExOptions roIgnoreCase = 1;
constexpr TRegExOptions roMultiLine = 2;
constexpr TRegExOptions roDotAll = 4;
constexpr TRegExOptions roExtended = 8;
constexpr TRegExOptions roUnicode = 16;
constexpr TRegExOptions roDollarEndOnly = 32;

enum TRegExNodeKind : uint8_t {
    nkEmpty, nkLiteral, nkSet, nkAny, nkLineBreak, nkGrapheme, nkAssert, nkKeep, nkConcat,
    nkAlternate, nkRepeat, nkGroup, nkAtomic, nkLook, nkBackref, nkCall
};

using TRegExNodeFlags = uint8_t;
constexpr TRegExNodeFlags nfIgnoreCase = 1 << 0;
constexpr TRegExNodeFlags nfDotAll = 1 << 1;
constexpr TRegExNodeFlags nfLazy = 1 << 2;
constexpr TRegExNodeFlags nfPossessive = 1 << 3;
constexpr TRegExNodeFlags nfNegative = 1 << 4;
constexpr TRegExNodeFlags nfBehind = 1 << 5;
constexpr TRegExNodeFlags nfUnicode = 1 << 6;
constexpr TRegExNodeFlags nfAsciiApart = 1 << 7;

enum TRegExAssert : uint8_t {
    raTextStart, raTextEnd, raTextEndOrBreak, raLineStart, raLineEnd, raWordBoundary,
    raNotWordBoundary, raSearchStart
};

struct TRegExNode {
    TRegExNodeKind Kind = nkEmpty;
    TRegExNodeFlags Flags = 0;
    int32_t Position = 0; // 0-based byte offset in the pattern
    int32_t Child = -1;
    int32_t Next = -1;
    int32_t Number = 0;    // repeat minimum; group number of groups, references and calls
    int32_t MaxCount = 0;  // repeat maximum, -1 unbounded
    int32_t Value = 0;     // code point, set index, assertion, or the enclosing group
};
using TRegExNodes = std::vector<TRegExNode>;
using TRegExNames = std::vector<std::string>;
using TIntegers = std::vector<int32_t>;

struct TRegExAst {
    TRegExNodes Nodes;
    int32_t Root = -1;
    TRegExSets Sets;
    int32_t GroupCount = 0;
    TRegExNames Names;      // per group number 0..GroupCount, empty when unnamed
    bool HasCrLf = false;   // the pattern can match CR or LF explicitly
    TIntegers LookLengths;  // per node: minimum and maximum characters (lookbehind alternatives)
};

namespace RegEx::Syntax {

// Parses a whole pattern; throws ERegExError.
void ParsePattern(TRegExAst& ast, const std::string& pattern, TRegExOptions options);

} // namespace RegEx::Syntax
