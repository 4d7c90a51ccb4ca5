// Maps the demo's switch and router (resources/demo, served by snmpsim behind lan.sh in private
// namespaces) with the desktop window's run, next to VelmoraCli mapping the same agents with
// the same tables and name resolution.

#include "GuiBench.h"
#include "DemoLan.h"
#include "GUI.AppStart.h"
#include "GUI.MainView.h"
#include "GUI.QuickConnectFrame.h"
#include "TestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const char* const kSwitch = "198.18.10.2";
const char* const kRouter = "198.18.10.254";

void BM_GuiRun(benchmark::State& state) {
    TfmMain window;
    window.show();
    window.DeviceJitter = false; // the CLI starts both queries at once as well
    window.acQuickConnectExecute();
    window.fmSwitchInfo->SetHostName(kSwitch);
    window.fmSwitchInfo->SetCommunity("public");
    window.fmRouterInfo->SetHostName(kRouter);
    window.fmRouterInfo->SetCommunity("public");
    for (auto _ : state) {
        window.acStartStopExecute();
        while (window.RunState != rsIdle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (window.Results->Count() == 0)
            state.SkipWithError("the run found no ports");
    }
}
BENCHMARK(BM_GuiRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_VelmoraCli(benchmark::State& state) {
    const std::vector<std::string> argv = {
        VELMORA_CLI_PATH, std::string("-switch:") + kSwitch + ":2:public",
        std::string("-router:") + kRouter + ":2:public", "-resolve", "-neighbr"};
    for (auto _ : state) {
        std::string out;
        if (TestSupport::RunCommand(argv, &out) != 0)
            state.SkipWithError(out.c_str());
    }
}
BENCHMARK(BM_VelmoraCli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!DemoLan::Inside())
        return DemoLan::RunInside(argc, argv);
    TestSupport::TTempDir settings; // a private settings folder and history
    ::setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
    GuiBench::UseOffscreenQt();
    int qtArgc = 1;
    TVelmoraApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
