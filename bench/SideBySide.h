#pragma once
// Ours next to a reference in one run: the two sides take turns, round after round, so both
// see the same machine load. The timing (Interleave) is shared by every bench that compares;
// the table here prints each side's median and range in milliseconds with the ratio and the
// goal it is held to. Peak memory is the growth of the resident set while one call runs, in a
// child process of its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace SideBySide {

struct TSpread {
    double Median = 0, Low = 0, High = 0;
};

inline TSpread spread(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// One side of a comparison: work run in a timed loop, or, for work whose own clock must be
// trusted (a process less its start-up), a call that returns the seconds it took.
struct TSide {
    std::function<void()> Run;
    std::function<double()> Timed;
};

// Seconds that calls calls of the side take.
inline double secondsOf(const TSide& side, int64_t calls) {
    if (side.Timed) {
        double total = 0;
        for (int64_t i = 0; i < calls; ++i)
            total += side.Timed();
        return total;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < calls; ++i)
        side.Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls per batch so that one batch takes about batchSeconds (at least one call).
inline int64_t batchCalls(const TSide& side, double batchSeconds) {
    int64_t calls = 1;
    for (;;) {
        const double t = secondsOf(side, calls);
        if (t >= batchSeconds / 4 || calls >= (int64_t(1) << 30))
            return std::max<int64_t>(1, int64_t(double(calls) * batchSeconds / std::max(t, 1e-9)));
        calls *= 4;
    }
}

// Seconds per call of both sides, one sample a round and side.
struct TSamples {
    std::vector<double> Ours, Theirs;
};

// Times the two sides in turns for the given number of rounds, each round a batch of calls
// of about batchSeconds; the side that goes first alternates, so neither always runs on a
// warm cache.
inline TSamples Interleave(const TSide& ours, const TSide& theirs, int rounds,
                           double batchSeconds) {
    const int64_t oursCalls = batchCalls(ours, batchSeconds);
    const int64_t theirCalls = batchCalls(theirs, batchSeconds);
    TSamples samples;
    for (int round = 0; round < rounds; ++round) {
        double a, b;
        if (round % 2 == 0) {
            a = secondsOf(ours, oursCalls);
            b = secondsOf(theirs, theirCalls);
        } else {
            b = secondsOf(theirs, theirCalls);
            a = secondsOf(ours, oursCalls);
        }
        samples.Ours.push_back(a / double(oursCalls));
        samples.Theirs.push_back(b / double(theirCalls));
    }
    return samples;
}

// Milliseconds per call of calls repeated calls of work.
inline double timeMs(const std::function<void()>& work, int calls) {
    return 1000 * secondsOf({work, {}}, calls) / calls;
}

struct TRow {
    std::string Name;
    std::string Reference; // the library the row is measured against
    std::function<void()> Ours, Theirs;
    double Goal = 1.2; // the highest acceptable ratio ours / reference
    // Set instead of Theirs where the reference times itself (a process less its start-up).
    std::function<double()> TheirsTimed = nullptr;
};

inline void printHeader() {
    std::printf("%-34s %-9s %26s %26s %7s %6s\n", "workload", "reference", "ours ms median [range]",
                "reference ms median [range]", "ratio", "goal");
}

// Times each row's two sides interleaved for the given number of rounds and prints one line
// per row.
inline void Compare(const std::vector<TRow>& rows, int rounds = 7) {
    std::vector<TSamples> samples;
    for (const TRow& row : rows)
        samples.push_back(Interleave({row.Ours, {}}, {row.Theirs, row.TheirsTimed}, rounds, 0.05));
    printHeader();
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<double> oursMs, theirMs;
        for (double s : samples[i].Ours)
            oursMs.push_back(1000 * s);
        for (double s : samples[i].Theirs)
            theirMs.push_back(1000 * s);
        const TSpread a = spread(oursMs), b = spread(theirMs);
        const double ratio = a.Median / b.Median;
        char oursText[64], theirText[64];
        std::snprintf(oursText, sizeof oursText, "%.3f [%.3f-%.3f]", a.Median, a.Low, a.High);
        std::snprintf(theirText, sizeof theirText, "%.3f [%.3f-%.3f]", b.Median, b.Low, b.High);
        std::printf("%-34s %-9s %26s %26s %6.2fx %5.2fx %s\n", rows[i].Name.c_str(),
                    rows[i].Reference.c_str(), oursText, theirText, ratio, rows[i].Goal,
                    ratio <= rows[i].Goal ? "met" : "NOT MET");
    }
    std::fflush(stdout);
}

// Ours against a reference time measured outside this process on this machine (a tools/
// generator's figure): samples of ours only, printed as a row of the same table; a negative
// reference skips the row with a note.
inline void CompareToMeasured(const TRow& row, double referenceMs, int rounds = 5) {
    if (referenceMs < 0) {
        std::printf("%-34s %-9s not measured on this machine\n", row.Name.c_str(),
                    row.Reference.c_str());
        return;
    }
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round)
        ours.push_back(timeMs(row.Ours, 1));
    const TSpread a = spread(ours);
    const double ratio = a.Median / referenceMs;
    char oursText[64], theirText[64];
    std::snprintf(oursText, sizeof oursText, "%.1f [%.1f-%.1f]", a.Median, a.Low, a.High);
    std::snprintf(theirText, sizeof theirText, "%.1f [measured]", referenceMs);
    std::printf("%-34s %-9s %26s %26s %6.2fx %5.2fx %s\n", row.Name.c_str(),
                row.Reference.c_str(), oursText, theirText, ratio, row.Goal,
                ratio <= row.Goal ? "met" : "NOT MET");
    std::fflush(stdout);
}

// Resident kibibytes of this process: the current figure, or the peak since the last reset.
inline long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Peak growth of the resident set in MiB while work runs once, in a forked child (with total,
// the peak resident set itself); -1 when it cannot be measured.
inline double PeakGrowthMiB(const std::function<void()>& work, bool total = false) {
    std::fflush(stdout);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        long growth = -1;
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak restarts from here
        const long before = residentKiB("VmRSS:");
        if (before >= 0 && residentKiB("VmHWM:") <= before + 1024) {
            work();
            growth = residentKiB("VmHWM:") - (total ? 0 : before);
        }
        ssize_t written = write(pipeFds[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(pipeFds[1]);
    long growth = -1;
    if (child < 0 || read(pipeFds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth < 0 ? -1 : double(growth) / 1024;
}

// Prints the peak growth of both sides with the goal for ours / reference.
inline void CompareMemory(const TRow& row) {
    const double a = PeakGrowthMiB(row.Ours), b = PeakGrowthMiB(row.Theirs);
    if (a < 0 || b <= 0) {
        std::printf("%-34s %-9s peak memory not measurable here\n", row.Name.c_str(),
                    row.Reference.c_str());
        return;
    }
    std::printf("%-34s %-9s %22.1f MiB %22.1f MiB %6.2fx %5.2fx %s\n", (row.Name + " peak").c_str(),
                row.Reference.c_str(), a, b, a / b, row.Goal,
                a / b <= row.Goal ? "met" : "NOT MET");
    std::fflush(stdout);
}

// A bench's main: without arguments the side-by-side table, otherwise Google Benchmark.
inline int Main(int argc, char** argv, void (*printTable)()) {
    if (argc == 1) {
        printTable();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace SideBySide
