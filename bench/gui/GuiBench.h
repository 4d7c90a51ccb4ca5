// What every desktop bench's main does around its application object: Qt offscreen at one
// scale (and the Fusion style where widgets are drawn), then the registered benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace GuiBench {

inline void UseOffscreenQt(bool fusionStyle = true) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    if (fusionStyle)
        ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
}

inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace GuiBench
