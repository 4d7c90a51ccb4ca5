// Starting the main window (construction, settings load, first show) with a device list of
// 0 to 20,000 devices in its settings file; the times should grow linearly with the list.
// Run offscreen.
#include "GuiBench.h"
#include "GUI.AppStart.h"
#include "GUI.MainView.h"

#include "Common.Config.h"
#include "Common.MainData.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// main sets this before any benchmark runs, to the same folder as XDG_CONFIG_HOME, so that the
// window reads the file writeDevices has written.
std::string g_settingsFolder;

void writeDevices(int32_t count) {
    const std::string path = g_settingsFolder + "/Larkmoor/Velmora/Velmora.xml";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An earlier run with another device count leaves its file here, so it is removed first and
    // the new list starts from nothing.
    std::filesystem::remove(path);
    TXMLIniFile ini(path);
    TDeviceList devices;
    for (int32_t i = 0; i < count; ++i) {
        auto device = std::make_unique<TDeviceItem>();
        device->Name = "switch-" + std::to_string(i);
        device->Switch.HostName =
            "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        devices.Add(std::move(device));
    }
    devices.SaveToIni(ini);
    ini.UpdateFile();
}

void BM_MainWindowStartWithDevices(benchmark::State& state) {
    const auto count = int32_t(state.range(0));
    writeDevices(count);
    for (auto _ : state) {
        auto window = std::make_unique<TfmMain>();
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(Common::MainData::MainData().Devices.Count());
        // Destroying the window is kept out of the measured time. Because it saves the settings,
        // the next pass starts from a file written by the window itself.
        state.PauseTiming();
        window.reset(); // saves the settings again
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_MainWindowStartWithDevices)
    ->Arg(0)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Declared before the application so that the folder is removed only after the application is
    // gone.
    TestSupport::TTempDir settings; // a private settings folder
    g_settingsFolder = settings.Path();
    ::setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
    GuiBench::UseOffscreenQt();
    int qtArgc = 1;
    TVelmoraApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
