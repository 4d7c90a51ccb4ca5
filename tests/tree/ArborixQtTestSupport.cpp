/*
 * Builds the widget tests' QApplication on first use, with the environment set beforehand because
 * Qt reads it during construction.
 */
#include "ArborixQtTestSupport.h"

#include <cstdlib>

namespace ArborixQtTestSupport {

QApplication& Application() {
    // Static because QApplication keeps referring to argc and argv throughout its life.
    static int argc = 1;
    static char name[] = "velmora_tree_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

} // namespace ArborixQtTestSupport
