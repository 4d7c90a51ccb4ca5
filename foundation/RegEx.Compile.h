#pragma once
// Compiler of the regular-expression engine: turns a parsed pattern into a linear program for
// the backtracking matcher, with the facts that let a search skip hopeless start positions and
// the memo points that keep nested quantifiers from exploding.

#include "RegEx.Syntax.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

enum TRegExOp : uint8_t {
    opMatch, opFail, opBytes, opBytesFold, opSet, opAny, opAnyNoBreak, opLineBreak, opGrapheme,
    opAssert, opJump, opSplit, opSave, opKeep, opRepeat, opGuardSet, opGuardCheck, opLoopHead,
    opLoopNext, opBackref, opAtomic, opCut, opLook, opBack, opLookEnd, opCall, opReturn
};

using TRegExInstrFlags = uint8_t;
constexpr TRegExInstrFlags ifLazy = 1 << 0;
constexpr TRegExInstrFlags ifPossessive = 1 << 1;
constexpr TRegExInstrFlags ifFold = 1 << 2;
constexpr TRegExInstrFlags ifAsciiApart = 1 << 3;
constexpr TRegExInstrFlags ifUnicode = 1 << 4;
constexpr TRegExInstrFlags ifMarks = 1 << 5;

struct TRegExInstr {
    TRegExOp Op = opFail;
    TRegExInstrFlags Flags = 0;
    uint16_t Memo = 0; // memo point number + 1, 0 = none
    int32_t A = 0;
    int32_t B = 0;
};
static_assert(sizeof(TRegExInstr) == 12);
using TRegExCode = std::vector<TRegExInstr>;

struct TRegExLook {
    bool Behind = false;
    bool Negative = false;
    int32_t EndInstr = -1;
};
using TRegExLooks = std::vector<TRegExLook>;

struct TRegExLoop {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t CounterSlot = 0;
    int32_t Reserved = -1;
    int32_t Body = 0;
    int32_t Exit = 0;
    bool Lazy = false;
};
using TRegExLoops = std::vector<TRegExLoop>;

struct TRegExMemoPoint {
    int32_t Base = 0;
    int32_t GuardCount = 0;
    int32_t Guards[2] = {0, 0};
};
using TRegExMemoPoints = std::vector<TRegExMemoPoint>;

enum TRegExAnchor : uint8_t { anNone, anTextStart, anLineStart, anSearchStart };

using TRegExFeatures = uint8_t;
constexpr TRegExFeatures pfBackrefs = 1;
constexpr TRegExFeatures pfCalls = 2;
constexpr TRegExFeatures pfLooks = 4;
constexpr TRegExFeatures pfKeep = 8;

struct TRegExProgram {
    TRegExCode Code;
    std::string Literals;
    TRegExSets Sets;
    TRegExLooks Looks;
    TRegExLoops Loops;
    TRegExNames Names;
    TRegExMemoPoints MemoPoints;
    int32_t GroupCount = 0;
    int32_t SlotCount = 0;
    int32_t MemoBits = 0; // bits per subject position
    TRegExFeatures Features = 0;
    bool HasCrLf = false;
    TRegExAnchor Anchor = anNone;
    int64_t MinLength = 0;
    bool HasFirstBytes = false;
    std::bitset<256> FirstBytes;
    std::string Prefix;   // every match starts with these bytes
    std::string Required; // every match contains these bytes
};

namespace RegEx::Compile {

// Throws ERegExError (reTooLarge) when the program would pass 100,000 instructions.
void CompilePattern(TRegExProgram& program, const TRegExAst& ast);

} // namespace RegEx::Compile
