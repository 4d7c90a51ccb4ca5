#pragma once
// Backtracking matcher of the regular-expression engine. Runs a compiled program over a UTF-8
// subject (ill-formed bytes allowed) with an explicit choice-point stack, an undo trail for the
// slots, memoisation of failed states and a step budget. Status: 0 match, 1 no match, 2 budget
// exceeded or storage exhausted.

#include "RegEx.Compile.h"

#include <cstdint>
#include <vector>

struct TRegExFrame {
    int32_t Target = 0; // instruction in the low 24 bits, kind in the top byte
    int32_t TrailHeight = 0;
    int64_t Position = 0;
    int64_t Limit = 0;
};

struct TRegExTrailItem {
    int32_t Slot = 0;
    int64_t Previous = 0;
};

struct TRegExCall {
    int32_t ReturnTo = 0;
    int32_t Parent = -1;
    int32_t Group = 0;
    int32_t Depth = 0;
    int64_t Position = 0;
};

using TRegExOffsets = std::vector<int64_t>;
using TRegExFrames = std::vector<TRegExFrame>;
using TRegExTrail = std::vector<TRegExTrailItem>;
using TRegExCalls = std::vector<TRegExCall>;
using TRegExBits = std::vector<uint32_t>;

// Search flags.
constexpr uint8_t sfAnchored = 1;
constexpr uint8_t sfNotEmptyAtStart = 2;
constexpr uint8_t sfNoMemo = 4;
constexpr uint8_t sfNoHints = 8;
constexpr uint8_t sfContinue = 16;

// Working storage of one search at a time; arrays only grow, so a reused scratch allocates
// nothing in the steady state.
class TRegExScratch {
public:
    const TRegExProgram* Program = nullptr;
    const uint8_t* Subject = nullptr;
    int64_t Length = 0;
    int64_t SearchStart = 0;
    uint8_t SearchFlags = 0;
    int64_t Budget = 0;
    TRegExOffsets Slots;
    TRegExFrames Frames;
    int32_t FrameCount = 0;
    TRegExTrail Trail;
    int32_t TrailCount = 0;
    TRegExCalls Calls;
    TRegExOffsets SavedSlots;
    TRegExBits MemoBits;
    bool MemoActive = false;
    bool MemoAllowed = false;
    int64_t Positions = 0;
    int64_t MemoLow = INT64_MAX;
    int64_t MemoHigh = -1;
    int32_t Backtracks = 0;
    bool UseHints = true;
    TRegExOffsets Result; // start and end per group, -1 when the group did not take part
    int64_t Steps = 0;
    int32_t MemoThreshold = 256;
    int64_t RegionalStart = 0;
    int64_t RegionalEnd = -1;
};

namespace RegEx::Exec {

int64_t DefaultBudget(const TRegExProgram& program, int64_t length);
// A negative budget means no limit.
uint8_t Search(const TRegExProgram& program, TRegExScratch& scratch, const uint8_t* subject,
               int64_t length, int64_t start, uint8_t flags, int64_t budget);
// Continues after a match that started at previousStart; an empty match there is not repeated.
uint8_t SearchFrom(const TRegExProgram& program, TRegExScratch& scratch, const uint8_t* subject,
                   int64_t length, int64_t previousStart, int64_t start, uint8_t flags,
                   int64_t budget);

} // namespace RegEx::Exec
