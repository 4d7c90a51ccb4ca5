// SVG loading and walking into a counting back end, next to rsvg-convert -f svg on the same
// files (its parse, cascade and vector output without rasterising). rsvg-convert runs as a
// process; its start-up, measured on an empty SVG, is subtracted from every run.

#include "Glimra.SvgRenderer.h"

#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

class CountingRenderer : public TGlimraSvgRendererBase {
public:
    int64_t operations = 0;
    void MoveTo(float, float) override { ++operations; }
    void LineTo(float, float) override { ++operations; }
    void CubicTo(float, float, float, float, float, float) override { ++operations; }
    void ClosePath() override { ++operations; }
    void Save() override { ++operations; }
    void Restore() override { ++operations; }
    void MultiplyTransform(const TGlimraMatrix&) override { ++operations; }
    void PaintPath(const TGlimraSvgState&) override { ++operations; }
    void PushLayer(float) override { ++operations; }
    void PopLayer() override { ++operations; }
    void ClipToPath(bool) override { ++operations; }
    void PushImageMask(const std::string&, float, float, float, float) override { ++operations; }
    void PopMask() override { ++operations; }
    float MeasureText(const std::string& text, const TGlimraSvgState&) override {
        return static_cast<float>(text.size()) * 8;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> suiteFiles() {
    std::vector<std::string> files;
    const std::string dir = TestSupport::TestDataPath("resvg-tests/tests");
    if (dir.empty())
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// 20,000 elements: paths with classes, gradients, groups and uses.
std::string generatedDocument() {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1000'>"
                      "<style>.a{fill:#336699;stroke:red} .b{stroke-width:2} #p7{opacity:.5}</style>"
                      "<defs>";
    for (int i = 0; i < 500; ++i)
        svg += "<linearGradient id='g" + std::to_string(i) + "'><stop offset='0' stop-color='red'/>"
               "<stop offset='1' stop-color='blue'/></linearGradient>";
    svg += "<path id='shape' d='M0 0 C 10 10 20 10 30 0 A 5 5 0 0 1 40 0 Z'/></defs>";
    for (int i = 0; i < 4625; ++i) {
        svg += "<g transform='translate(" + std::to_string(i % 100) + " " + std::to_string(i / 40) +
               ")'><path id='p" + std::to_string(i) + "' class='a b' fill='url(#g" +
               std::to_string(i % 500) + ")' d='M0 0 L10 0 L10 10 Q 5 15 0 10 Z'/>"
               "<use href='#shape' x='3'/><rect width='4' height='4' rx='1' class='b'/></g>";
    }
    return svg + "</svg>";
}

std::string writeTemporary(const std::string& text) {
    char name[] = "/tmp/velmora-svg-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return {};
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok ? name : "";
}

// Seconds one rsvg-convert run on the file takes, refused or not; negative when it is missing.
double rsvgSeconds(const std::string& path) {
    const char* argv[] = {"rsvg-convert", "-f", "svg", path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned =
        posix_spawnp(&pid, "rsvg-convert", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void walkAll(benchmark::State& state, const std::vector<std::string>& texts) {
    int64_t operations = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            CountingRenderer renderer;
            float w, h;
            if (renderer.LoadFromString(text, w, h))
                renderer.RenderDocument();
            operations += renderer.operations;
        }
    }
    benchmark::DoNotOptimize(operations);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void rsvgAll(benchmark::State& state, const std::vector<std::string>& paths) {
    const std::string empty = writeTemporary("<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    double startup = 1e9;
    for (int i = 0; i < 5; ++i) {
        double s = rsvgSeconds(empty);
        if (s < 0) {
            std::filesystem::remove(empty);
            state.SkipWithError("rsvg-convert not installed (librsvg2-bin)");
            return;
        }
        startup = std::min(startup, s);
    }
    for (auto _ : state) {
        // Files it refuses (a few of the suite's have no size) count with what they took.
        double total = 0;
        for (const std::string& path : paths)
            total += std::max(0.0, rsvgSeconds(path) - startup);
        state.SetIterationTime(total);
    }
    std::filesystem::remove(empty);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}

void BM_SvgSuite_Ours(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const std::string& path : suiteFiles())
        texts.push_back(readFile(path));
    if (texts.empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    walkAll(state, texts);
}

void BM_SvgSuite_RsvgConvert(benchmark::State& state) {
    const std::vector<std::string> paths = suiteFiles();
    if (paths.empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    rsvgAll(state, paths);
}

void BM_SvgGenerated_Ours(benchmark::State& state) { walkAll(state, {generatedDocument()}); }

void BM_SvgGenerated_RsvgConvert(benchmark::State& state) {
    const std::string path = writeTemporary(generatedDocument());
    rsvgAll(state, {path});
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_SvgSuite_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgSuite_RsvgConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgGenerated_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgGenerated_RsvgConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
