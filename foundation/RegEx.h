#pragma once
// Compiled regular expressions over UTF-8 byte strings. A TRegEx is compiled once and may then be
// searched by several threads at the same time; each search runs within a step budget, so no
// pattern can run away on a hostile subject.

#include "RegEx.Compile.h"
#include "RegEx.Exec.h"
#include "RegEx.Syntax.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TRegExSpan {
    int64_t Start = 0;  // 1-based byte position; 0 for a group that did not take part
    int64_t Length = 0;
};
using TRegExSpans = std::vector<TRegExSpan>;

class TRegEx;

// One match: the spans of every group over the match's own copy of the subject. Used by one
// thread at a time; must not outlive its TRegEx.
struct TRegExMatch {
    const TRegEx* Regex = nullptr;
    std::shared_ptr<const std::string> Subject;
    TRegExSpans Spans; // index = group number, 0 = the whole match
    uint8_t Status = 1; // 0 match, 1 no match, 2 budget exceeded
    int64_t Steps = 0;
    int64_t RegionalStart = 0;
    int64_t RegionalEnd = -1;

    // Searches on after this match; throws ERegExBudget when the search ran out of steps.
    bool NextMatch();
    bool Matched() const { return !Spans.empty() && Status == 0; }
    // Start 0, Length 0 for an unset group or an index out of range.
    TRegExSpan GetSpan(int32_t group) const;
    // The group's bytes; empty for an unset or missing group.
    std::string Group(int32_t group) const;
    int64_t Start() const { return GetSpan(0).Start; }
    int64_t Length() const { return GetSpan(0).Length; }
};

class TRegEx {
public:
    // Throws ERegExError for a bad pattern or one that compiles too large. budget: steps per
    // search, 0 for the default (grows with the subject), negative for no limit.
    TRegEx(const std::string& pattern, TRegExOptions options = 0, int64_t budget = 0);
    ~TRegEx();
    TRegEx(const TRegEx&) = delete;
    TRegEx& operator=(const TRegEx&) = delete;

    // Searches from the 1-based start; returns the status and never throws for status 2.
    uint8_t Exec(const std::string& subject, TRegExMatch& match, int64_t start = 1) const;
    // Exec, then CheckStatus: true on a match, ERegExBudget when out of steps.
    bool Match(const std::string& subject, TRegExMatch& match, int64_t start = 1) const;
    bool IsMatch(const std::string& subject) const;

    const std::string Pattern;
    const TRegExOptions Options;
    const int64_t Budget;
    const TRegExProgram& Program() const { return m_program; }

private:
    friend struct TRegExMatch;
    int64_t GetBudget(int64_t length) const;
    TRegExScratch* AcquireScratch() const;
    void ReleaseScratch(TRegExScratch* scratch) const;
    uint8_t Execute(TRegExMatch& match, int64_t previousStart, int64_t from) const;

    TRegExProgram m_program;
    mutable std::atomic<TRegExScratch*> m_scratch{nullptr};
};

namespace RegEx {

// Status 2 throws ERegExBudget; otherwise true exactly for status 0.
bool CheckStatus(uint8_t status);

} // namespace RegEx
