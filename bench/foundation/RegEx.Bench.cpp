// Search throughput of the engine next to PCRE2 (interpreted and JIT) on the same patterns and
// text: a literal, a class, an alternation and a backtracking-heavy pattern. Both sides do the
// same work per call: one search of the whole subject, which is UTF-8 and checked once before
// timing (ours decodes as it goes and checks nothing up front, so PCRE2 runs with
// PCRE2_NO_UTF_CHECK). Each row's label says what the call found and how PCRE2 ran.

#include "RegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

const char* const kPatterns[] = {
    "port-gi1/0/48",                     // literal
    "[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+", // class
    "(?:alpha|beta|gamma|delta)-\\d+",   // alternation
    "(\\w+)-\\1\\b",                     // back-reference, one match at the end
    "(?:a|b|ab)+=",                      // backtracking-heavy, one match at the end
};

const std::string& text() {
    static const std::string t = [] {
        std::mt19937 rng(7);
        static const char* const words[] = {"switch", "port", "vlan", "10.0.0", "alpha",
                                            "gamma",  "ab",   "aab",  "router", "mac"};
        std::string s;
        while (s.size() < 64 * 1024) {
            s += words[rng() % 10];
            s += rng() % 7 ? " " : "\n";
        }
        return s + "port-gi1/0/48 10.1.2.3 delta-7 mac-mac aab=";
    }();
    return t;
}

void ours(benchmark::State& state) {
    const TRegEx r(kPatterns[state.range(0)], 0, -1);
    const std::string& s = text();
    bool found = false;
    for (auto _ : state) {
        found = r.IsMatch(s);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
    state.SetLabel(std::string(kPatterns[state.range(0)]) + (found ? " | match" : " | no match"));
}

void pcre2(benchmark::State& state, bool jit) {
    const char* pattern = kPatterns[state.range(0)];
    int error;
    PCRE2_SIZE offset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF, &error, &offset, nullptr);
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        pcre2_code_free(code);
        state.SkipWithError("PCRE2 JIT is not available here");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // Ours applies no step limit (budget -1), so PCRE2 gets none either.
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, UINT32_MAX);
    pcre2_set_depth_limit(context, UINT32_MAX);
    const std::string& s = text();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(s.data());
    // The one UTF-8 check, outside the timed loop.
    int rc = pcre2_match(code, subject, s.size(), 0, 0, data, context);
    for (auto _ : state) {
        rc = pcre2_match(code, subject, s.size(), 0, PCRE2_NO_UTF_CHECK, data, context);
        benchmark::DoNotOptimize(rc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
    const char* outcome = rc > 0                      ? " | match"
                          : rc == PCRE2_ERROR_NOMATCH ? " | no match"
                                                      : " | error";
    state.SetLabel(std::string(pattern) + outcome + (jit ? " | JIT" : " | interpreted") +
                   " | UTF checked once");
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}

void pcre2Interpreted(benchmark::State& state) {
    pcre2(state, false);
}
void pcre2Jit(benchmark::State& state) {
    pcre2(state, true);
}

} // namespace

BENCHMARK(ours)->DenseRange(0, 4);
BENCHMARK(pcre2Interpreted)->DenseRange(0, 4);
BENCHMARK(pcre2Jit)->DenseRange(0, 4);

BENCHMARK_MAIN();
