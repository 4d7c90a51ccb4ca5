// Parse and write speed of the XML and JSON documents on report-sized input.

#include "XmlJson.Json.h"
#include "XmlJson.Xml.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

static std::string xmlReport(int ports) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmora>\n";
    for (int i = 0; i < ports; ++i)
        text += "  <port id=\"" + std::to_string(i) + "\" name=\"GigabitEthernet0/" +
                std::to_string(i) +
                "\" status=\"Up\">\n    <device mac=\"00-1A-2B-3C-4D-5E\" ip=\"10.0.0." +
                std::to_string(i % 250) + "\">host-" + std::to_string(i) +
                " &amp; co</device>\n  </port>\n";
    return text + "</Velmora>";
}

static std::string jsonReport(int ports) {
    std::string text = "{\"ports\":[";
    for (int i = 0; i < ports; ++i)
        text +=
            std::string(i ? "," : "") + "{\"id\":" + std::to_string(i) +
            ",\"name\":\"GigabitEthernet0/" + std::to_string(i) +
            "\",\"status\":\"Up\",\"devices\":[{\"mac\":\"00-1A-2B-3C-4D-5E\",\"ip\":\"10.0.0." +
            std::to_string(i % 250) + "\",\"name\":\"host-\\u00e9\"}]}";
    return text + "]}";
}

static void XmlParse(benchmark::State& state) {
    std::string text = xmlReport(int(state.range(0)));
    for (auto _ : state) {
        TXmlDocument doc;
        doc.Strict = state.range(1) != 0;
        doc.LoadFromBytes(text);
        benchmark::DoNotOptimize(doc.GetDocumentElement());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(XmlParse)->Args({10000, 1})->Args({10000, 0});

static void XmlSave(benchmark::State& state) {
    TXmlDocument doc;
    doc.LoadFromBytes(xmlReport(10000));
    doc.Indent = true;
    size_t bytes = 0;
    for (auto _ : state)
        bytes += doc.SaveToBytes().size();
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(XmlSave);

static void JsonParse(benchmark::State& state) {
    std::string text = jsonReport(int(state.range(0)));
    for (auto _ : state) {
        TJsonDocument doc;
        doc.LoadFromUtf8(text);
        benchmark::DoNotOptimize(doc.Root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(JsonParse)->Arg(10000);

// xmllint (libxml2) parses the same report once for comparison; its own timing leaves out
// process start. No second JSON library is measured here.
static void printXmllintSpeed() {
    std::string xmllint = TestSupport::FindProgram("xmllint");
    if (xmllint.empty())
        return;
    TestSupport::TTempDir dir;
    std::string text = xmlReport(10000);
    TestSupport::WriteFile(dir.File("report.xml"), text);
    std::string output;
    TestSupport::RunCommand(
        {"sh", "-c", xmllint + " --noout --timing " + dir.File("report.xml") + " 2>&1"}, &output);
    double ms = 0;
    size_t at = output.find("Parsing took ");
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + at, "Parsing took %lf ms", &ms) == 1 && ms > 0)
        std::printf("xmllint (libxml2) XmlParse/10000: %.1f ms, %.1fM/s\n", ms,
                    double(text.size()) / (ms / 1000.0) / (1024.0 * 1024.0));
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    printXmllintSpeed();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
