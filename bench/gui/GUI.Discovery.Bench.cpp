// Discovers the demo LAN's /24 (resources/demo, agents served by snmpsim behind lan.sh in
// private namespaces) with the discovery dialog, next to xargs -P 64 running ping -c1 and then
// snmpget for sysName over the same 254 addresses.

#include "GuiBench.h"
#include "Arborix.Platform.Qt.h"
#include "DemoLan.h"
#include "GUI.AppStart.h"
#include "GUI.Discovery.h"
#include "GUI.ScanRangeInput.h"
#include "IPEdit.h"
#include "TestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_DiscoveryDialog(benchmark::State& state) {
    GUI::ScanRangeInput::LocalSubnets = [] { return std::vector<TLocalSubnet>{}; };
    TfmDiscovery form;
    form.show();
    form.meAddrLo->setText("198.18.10.1");
    form.meAddrHi->setText("198.18.10.254");
    form.edCommunity->setText("public");
    for (auto _ : state) {
        form.acScanNowExecute();
        while (form.State() != dsIdle)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (form.Tree().RootNodeCount() == 0)
            state.SkipWithError("the scan found no agent");
    }
}
BENCHMARK(BM_DiscoveryDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_XargsPingSnmpget(benchmark::State& state) {
    std::string addresses;
    for (int host = 1; host <= 254; ++host)
        addresses += "198.18.10." + std::to_string(host) + "\n";
    TestSupport::TTempDir config;
    TestSupport::WriteFile(config.File("snmp.conf"), "mibs :\n");
    const std::vector<std::string> argv = {
        "env",
        "SNMPCONFPATH=" + config.Path(),
        "SNMP_PERSISTENT_DIR=" + config.File("persist"),
        "xargs",
        "-P",
        "64",
        "-I{}",
        "sh",
        "-c",
        "ping -c1 -W1 {} >/dev/null 2>&1 && snmpget -v2c -c public -On {} 1.3.6.1.2.1.1.5.0 "
        ">/dev/null 2>&1; true"};
    for (auto _ : state) {
        std::string out;
        if (TestSupport::RunCommand(argv, &out, addresses) != 0)
            state.SkipWithError(out.c_str());
    }
}
BENCHMARK(BM_XargsPingSnmpget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!DemoLan::Inside())
        return DemoLan::RunInside(argc, argv);
    GuiBench::UseOffscreenQt();
    int qtArgc = 1;
    TVelmoraApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
