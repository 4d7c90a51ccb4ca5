#pragma once
// A table of workloads timed next to OpenSSL in one run: the two sides alternate in rounds (the
// order flips each round), each round times a batch of calls, and every row prints the median
// and the range of both times and of the speed ratio, with the goal beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

inline double secondsOf(const std::function<void()>& op, int64_t calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < calls; ++i)
        op();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls per batch so that one batch takes about kBatchSeconds.
inline int64_t batchCalls(const std::function<void()>& op) {
    int64_t calls = 1;
    for (;;) {
        const double t = secondsOf(op, calls);
        if (t >= kBatchSeconds / 4 || calls >= (int64_t(1) << 30))
            return std::max<int64_t>(1, int64_t(double(calls) * kBatchSeconds / std::max(t, 1e-9)));
        calls *= 4;
    }
}

struct TSpread {
    double Median, Low, High;
};

inline TSpread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

inline void PrintTable(const char* title, const std::vector<TRow>& rows) {
    std::printf("%s: %d interleaved rounds, median [range]\n", title, kRounds);
    std::printf("%-30s %-26s %-26s %-24s %s\n", "workload", "ours us/op", "OpenSSL us/op",
                "speed ours/OpenSSL", "goal");
    for (const TRow& row : rows) {
        const int64_t ours = batchCalls(row.Ours), theirs = batchCalls(row.OpenSsl);
        std::vector<double> oursUs, theirsUs, ratio;
        for (int round = 0; round < kRounds; ++round) {
            double a, b;
            if (round % 2 == 0) {
                a = secondsOf(row.Ours, ours);
                b = secondsOf(row.OpenSsl, theirs);
            } else {
                b = secondsOf(row.OpenSsl, theirs);
                a = secondsOf(row.Ours, ours);
            }
            oursUs.push_back(1e6 * a / double(ours));
            theirsUs.push_back(1e6 * b / double(theirs));
            ratio.push_back(theirsUs.back() / oursUs.back());
        }
        const TSpread o = spread(oursUs), t = spread(theirsUs), r = spread(ratio);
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
