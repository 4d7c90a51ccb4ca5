#pragma once
// Generated Unicode 16.0 tables of the regular-expression engine (RegEx.Unicode.Tables.cpp).

#include <cstdint>

namespace RegEx::Unicode::Tables {

struct TScriptExtensionRange {
    uint32_t Low;
    uint32_t High;
    uint16_t SetOffset; // into ScxSets: a count, then that many script numbers
};

struct TPropertyName {
    const char* Name;  // lower case, no separators
    uint16_t Value;    // kind * 256 + number; 0x8000 + index into CategoryMasks for categories
};

extern const uint64_t PropRecords[];
extern const uint8_t PropStage1[];
extern const uint16_t PropStage2[];
extern const uint8_t PropStage3[];
extern const uint8_t ScriptStage1[];
extern const uint16_t ScriptStage2[];
extern const uint8_t ScriptStage3[];
extern const uint8_t CaseStage1[];
extern const uint8_t CaseStage2[];
extern const uint8_t CaseStage3[];
extern const int32_t FoldDelta[];
extern const int32_t OrbitDelta[];
extern const TScriptExtensionRange ScxRanges[];
extern const uint8_t ScxSets[];
extern const uint32_t ScxUsed[];
extern const uint32_t CategoryMasks[];
extern const TPropertyName PropertyNames[];
extern const int32_t ScxRangeCount;
extern const int32_t PropertyNameCount;

} // namespace RegEx::Unicode::Tables
