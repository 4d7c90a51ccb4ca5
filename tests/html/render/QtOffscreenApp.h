#pragma once
// The one QGuiApplication of a canvas test binary, on the offscreen platform.

#include <QGuiApplication>

#include <cstdlib>

namespace QtOffscreenApp {

inline void Ensure() {
    static int argc = 1;
    static char name[] = "velmora_html_render_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        return new QGuiApplication(argc, argv); // lives for the whole test binary
    }();
    (void)instance;
}

} // namespace QtOffscreenApp
