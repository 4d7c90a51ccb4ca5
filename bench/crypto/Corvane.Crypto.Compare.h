#pragma once
// A table of workloads timed next to OpenSSL in one run: the two sides alternate in rounds (the
// order flips each round), each round times a batch of calls, and every row prints the median
// and the range of both times and of the speed ratio, with the goal beside it. The timing is
// the one SideBySide.h gives every comparing bench.

#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace CryptoCompare {

struct TRow {
    std::string Name;
    double Goal; // ours / OpenSSL speed (OpenSSL's time over ours) at least this
    std::function<void()> Ours;
    std::function<void()> OpenSsl;
};

constexpr int kRounds = 9;
constexpr double kBatchSeconds = 0.03;

inline void PrintTable(const char* title, const std::vector<TRow>& rows) {
    std::printf("%s: %d interleaved rounds, median [range]\n", title, kRounds);
    std::printf("%-30s %-26s %-26s %-24s %s\n", "workload", "ours us/op", "OpenSSL us/op",
                "speed ours/OpenSSL", "goal");
    for (const TRow& row : rows) {
        const SideBySide::TSamples samples =
            SideBySide::Interleave({row.Ours, {}}, {row.OpenSsl, {}}, kRounds, kBatchSeconds);
        std::vector<double> oursUs, theirsUs, ratio;
        for (int round = 0; round < kRounds; ++round) {
            oursUs.push_back(1e6 * samples.Ours[round]);
            theirsUs.push_back(1e6 * samples.Theirs[round]);
            ratio.push_back(theirsUs.back() / oursUs.back());
        }
        const SideBySide::TSpread o = SideBySide::spread(oursUs), t = SideBySide::spread(theirsUs),
                                  r = SideBySide::spread(ratio);
        char oText[64], tText[64], rText[64];
        std::snprintf(oText, sizeof oText, "%.2f [%.2f-%.2f]", o.Median, o.Low, o.High);
        std::snprintf(tText, sizeof tText, "%.2f [%.2f-%.2f]", t.Median, t.Low, t.High);
        std::snprintf(rText, sizeof rText, "%.2f [%.2f-%.2f]", r.Median, r.Low, r.High);
        std::printf("%-30s %-26s %-26s %-24s >= %.2f %s\n", row.Name.c_str(), oText, tText, rText,
                    row.Goal, r.Median >= row.Goal ? "met" : "NOT met");
        std::fflush(stdout);
    }
    std::printf("\n");
}

// The table first, then the Google Benchmark rows the command line selects.
inline int Main(int argc, char** argv, const char* title, std::vector<TRow> (*rows)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PrintTable(title, rows());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace CryptoCompare
