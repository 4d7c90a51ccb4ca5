// Opening a settings file with many devices and reading or writing the device list.

#include "Common.Config.h"
#include "Common.MainData.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>

static std::string writeDevices(const TestSupport::TTempDir& dir, int32_t count) {
    const std::string path = dir.File("Velmora.xml");
    TXMLIniFile ini(path);
    TDeviceList devices;
    for (int32_t i = 0; i < count; ++i) {
        auto device = std::make_unique<TDeviceItem>();
        device->Name = "switch-" + std::to_string(i);
        device->Switch.HostName = "10.0." + std::to_string(i / 250) + "." +
                                  std::to_string(i % 250 + 1);
        devices.Add(std::move(device));
    }
    devices.SaveToIni(ini);
    ini.UpdateFile();
    return path;
}

static void LoadDevices(benchmark::State& state) {
    TestSupport::TTempDir dir;
    const std::string path = writeDevices(dir, int32_t(state.range(0)));
    for (auto _ : state) {
        TXMLIniFile ini(path);
        TDeviceList devices;
        devices.LoadFromIni(ini);
        benchmark::DoNotOptimize(devices.Count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
static void OpenOnly(benchmark::State& state) {
    TestSupport::TTempDir dir;
    const std::string path = writeDevices(dir, int32_t(state.range(0)));
    for (auto _ : state) {
        TXMLIniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadString("Devices", "Count", ""));
    }
}
BENCHMARK(OpenOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK(LoadDevices)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

static void SaveDevices(benchmark::State& state) {
    TestSupport::TTempDir dir;
    const std::string path = writeDevices(dir, int32_t(state.range(0)));
    TXMLIniFile ini(path);
    TDeviceList devices;
    devices.LoadFromIni(ini);
    for (auto _ : state) {
        devices.SaveToIni(ini);
        ini.UpdateFile();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(SaveDevices)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
