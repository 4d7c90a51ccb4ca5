#pragma once
// Headless Chromium's times for the layout benches' pages, measured on this machine by
// tools/chromium-timings/generate.py into the build folder ($VELMORA_CHROMIUM_TIMINGS
// elsewhere). A row without a time measured here is skipped, never filled from elsewhere.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ChromiumTimings {

// The milliseconds of "timing NAME" (or the figure of "KIND NAME"), or a negative number when
// the file is missing, was measured on another machine or has no such line.
inline double Measured(const std::string& name, const std::string& kind = "timing") {
    const char* path = std::getenv("VELMORA_CHROMIUM_TIMINGS");
    std::ifstream in(path && *path ? path : VELMORA_CHROMIUM_TIMINGS);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string line, key = kind + " " + name + " ";
    bool here = false;
    while (std::getline(in, line)) {
        if (line.rfind("machine ", 0) == 0)
            here = line.substr(8) == host;
        else if (here && line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size()));
    }
    return -1;
}

// Reports the measured time as the row's time; false (the row skipped) without one.
inline bool Report(benchmark::State& state, const std::string& name) {
    const double ms = Measured(name);
    if (ms < 0) {
        state.SkipWithError("no Chromium time measured on this machine; run "
                            "tools/chromium-timings/generate.py");
        return false;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000);
    state.SetLabel("measured here");
    return true;
}

} // namespace ChromiumTimings
