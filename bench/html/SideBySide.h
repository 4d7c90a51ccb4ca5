#pragma once
// Ours next to a reference in one run: the two sides take turns, round after round, so both
// see the same machine load; each side's median and range are printed with the ratio and the
// goal it is held to. Peak memory is the growth of the resident set while one call runs, in a
// child process of its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace SideBySide {

struct TRow {
    std::string Name;
    std::string Reference; // the library the row is measured against
    std::function<void()> Ours, Theirs;
    double Goal = 1.2; // the highest acceptable ratio ours / reference
};

struct TSpread {
    double Median = 0, Low = 0, High = 0;
};

inline TSpread spread(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// Milliseconds of calls repeated calls of work.
inline double timeMs(const std::function<void()>& work, int calls) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           calls;
}

// Calls per sample so that a sample lasts about 50 ms.
inline int callsPerSample(const std::function<void()>& work) {
    const double once = std::max(timeMs(work, 1), 1e-3);
    return std::clamp(int(50 / once), 1, 100000);
}

inline void printHeader() {
    std::printf("%-34s %-9s %26s %26s %7s %6s\n", "workload", "reference", "ours ms median [range]",
                "reference ms median [range]", "ratio", "goal");
}

// Runs the rows interleaved for the given number of rounds and prints one line per row.
inline void Compare(const std::vector<TRow>& rows, int rounds = 7) {
    std::vector<int> oursCalls, theirCalls;
    for (const TRow& row : rows) {
        oursCalls.push_back(callsPerSample(row.Ours));
        theirCalls.push_back(callsPerSample(row.Theirs));
    }
    std::vector<std::vector<double>> ours(rows.size()), theirs(rows.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < rows.size(); ++i) {
            // Alternate which side goes first so neither always runs on a warm cache.
            if (round % 2 == 0) {
                ours[i].push_back(timeMs(rows[i].Ours, oursCalls[i]));
                theirs[i].push_back(timeMs(rows[i].Theirs, theirCalls[i]));
            } else {
                theirs[i].push_back(timeMs(rows[i].Theirs, theirCalls[i]));
                ours[i].push_back(timeMs(rows[i].Ours, oursCalls[i]));
            }
        }
    printHeader();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TSpread a = spread(ours[i]), b = spread(theirs[i]);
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

// Resident kibibytes of this process: the current figure, or the peak since the last reset.
inline long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Peak growth of the resident set in MiB while work runs once, in a forked child; -1 when it
// cannot be measured.
inline double PeakGrowthMiB(const std::function<void()>& work) {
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
            growth = residentKiB("VmHWM:") - before;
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
