#include "RegEx.h"

namespace RegEx {

bool CheckStatus(uint8_t status) {
    if (status == 2)
        throw ERegExBudget();
    return status == 0;
}

} // namespace RegEx

TRegEx::TRegEx(const std::string& pattern, TRegExOptions options, int64_t budget)
    : Pattern(pattern), Options(options), Budget(budget) {
    TRegExAst ast;
    RegEx::Syntax::ParsePattern(ast, pattern, options);
    RegEx::Compile::CompilePattern(m_program, ast);
}

TRegEx::~TRegEx() { delete m_scratch.exchange(nullptr); }

int64_t TRegEx::GetBudget(int64_t length) const {
    if (Budget != 0)
        return Budget;
    return RegEx::Exec::DefaultBudget(m_program, length);
}

TRegExScratch* TRegEx::AcquireScratch() const {
    TRegExScratch* s = m_scratch.exchange(nullptr, std::memory_order_acq_rel);
    return s ? s : new TRegExScratch;
}

void TRegEx::ReleaseScratch(TRegExScratch* scratch) const {
    delete m_scratch.exchange(scratch, std::memory_order_acq_rel);
}

namespace {
// Gives a scratch back to its TRegEx however the search ends.
struct ScratchLease {
    const TRegEx& Owner;
    TRegExScratch* Scratch;
    void (TRegEx::*Release)(TRegExScratch*) const;
    ~ScratchLease() { (Owner.*Release)(Scratch); }
};
} // namespace

uint8_t TRegEx::Execute(TRegExMatch& match, int64_t previousStart, int64_t from) const {
    const std::string& subject = *match.Subject;
    const int64_t length = int64_t(subject.size());
    match.Spans.assign(size_t(m_program.GroupCount) + 1, TRegExSpan{});
    match.Steps = 0;
    uint8_t status = 1;
    if (from >= 0 && from <= length) {
        ScratchLease lease{*this, AcquireScratch(), &TRegEx::ReleaseScratch};
        TRegExScratch& s = *lease.Scratch;
        s.RegionalStart = match.RegionalStart;
        s.RegionalEnd = match.RegionalEnd;
        status = RegEx::Exec::SearchFrom(m_program, s,
                                         reinterpret_cast<const uint8_t*>(subject.data()), length,
                                         previousStart, from, 0, GetBudget(length));
        match.Steps = s.Steps;
        match.RegionalStart = s.RegionalStart;
        match.RegionalEnd = s.RegionalEnd;
        if (status == 0)
            for (int32_t g = 0; g <= m_program.GroupCount; g++) {
                const int64_t start = s.Result[size_t(2 * g)];
                if (start >= 0)
                    match.Spans[size_t(g)] = {start + 1, s.Result[size_t(2 * g + 1)] - start};
            }
    }
    match.Status = status;
    return status;
}

uint8_t TRegEx::Exec(const std::string& subject, TRegExMatch& match, int64_t start) const {
    match.Regex = this;
    match.Subject = std::make_shared<const std::string>(subject);
    match.RegionalStart = 0;
    match.RegionalEnd = -1;
    return Execute(match, -1, start - 1);
}

bool TRegEx::Match(const std::string& subject, TRegExMatch& match, int64_t start) const {
    return RegEx::CheckStatus(Exec(subject, match, start));
}

bool TRegEx::IsMatch(const std::string& subject) const {
    ScratchLease lease{*this, AcquireScratch(), &TRegEx::ReleaseScratch};
    const int64_t length = int64_t(subject.size());
    const uint8_t status = RegEx::Exec::Search(
        m_program, *lease.Scratch, reinterpret_cast<const uint8_t*>(subject.data()), length, 0, 0,
        GetBudget(length));
    return RegEx::CheckStatus(status);
}

bool TRegExMatch::NextMatch() {
    if (!Matched())
        return false;
    const TRegExSpan whole = Spans[0];
    return RegEx::CheckStatus(Regex->Execute(*this, whole.Start - 1, whole.Start - 1 + whole.Length));
}

TRegExSpan TRegExMatch::GetSpan(int32_t group) const {
    if (group < 0 || size_t(group) >= Spans.size())
        return {};
    return Spans[size_t(group)];
}

std::string TRegExMatch::Group(int32_t group) const {
    const TRegExSpan span = GetSpan(group);
    if (span.Start <= 0 || !Subject)
        return {};
    return Subject->substr(size_t(span.Start - 1), size_t(span.Length));
}
