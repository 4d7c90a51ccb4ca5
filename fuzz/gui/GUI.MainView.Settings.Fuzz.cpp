// A settings file of any bytes read by the desktop program's loaders: the main window's own
// keys (fonts, columns, discovery, comments, quick connect) and the application, SNMPv3
// profile and filter lists. Loading must end promptly with bounded lists, whatever the file.

#include "Common.DataProtection.h"
#include "GUI.Common.h"
#include "GUI.ExtApps.h"
#include "GUI.Filters.h"
#include "GUI.MainView.h"
#include "GUI.SNMPv3Frame.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// One private settings folder and one hidden main window for the whole run.
struct TFuzzWindow {
    TFuzzWindow() {
        char pattern[] = "/tmp/velmora-gui-settings-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        Dir = pattern;
        ::setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        Common::DataProtection::SetKeyFolder(Dir + "/data");
        GUI::Common::ReportError = [](const std::string&) {};
        static int argc = 1;
        static char name[] = "gui_settings_fuzz";
        static char* argv[] = {name, nullptr};
        App = std::make_unique<QApplication>(argc, argv);
        Window = std::make_unique<TfmMain>();
        Path = Dir + "/fuzz.xml";
    }
    std::string Dir;
    std::string Path;
    std::unique_ptr<QApplication> App;
    std::unique_ptr<TfmMain> Window;
};

// Never destroyed: the window saves its settings when it goes, and at exit the lists it saves
// (function statics made after it) are already gone. Only the folder is removed.
TFuzzWindow& fuzzWindow() {
    static TFuzzWindow& window = *new TFuzzWindow;
    static const int removeFolder = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(window.Dir, ignored);
    });
    (void)removeFolder;
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzWindow& fuzz = fuzzWindow();
    std::ofstream(fuzz.Path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    try {
        TXMLIniFile ini(fuzz.Path);
        // Each list on its own, then everything through the window as at start-up.
        TExtAppList apps;
        apps.LoadFromIni(ini);
        TSNMPv3Creds profiles;
        profiles.LoadFromIni(ini);
        TMRUFilterList filters;
        filters.LoadFrom(ini);
        if (profiles.Count() > size || size_t(filters.Count()) > size)
            std::abort(); // every entry takes at least one key of the file
        fuzz.Window->LoadSettings(ini);
    } catch (const Exception&) {
        // Not well-formed, not a settings file, or a device listed twice: refused by design.
    }
    return 0;
}
