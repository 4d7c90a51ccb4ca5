// SVG loading and walking, next to rsvg-convert -f svg on the same files: both sides parse,
// cascade and write what they draw out as an SVG file (rsvg-convert through its vector
// output, ours through a back end that writes every painted path, clip, layer and text run
// as SVG elements). Text is measured at 8 units a character on our side, with real fonts on
// rsvg-convert's. rsvg-convert runs as a process; its start-up, measured on an empty SVG, is
// subtracted from every run. Each side prints the files and bytes it wrote. Without arguments
// the two sides run interleaved in one table; with arguments, as Google Benchmark rows.

#include "Glimra.SvgRenderer.h"

#include "SideBySide.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Writes the drawing as SVG: paths with their paint, groups for saved states, transforms,
// clips and layers, and text elements.
class SvgWriter : public TGlimraSvgRendererBase {
public:
    std::string out;

    void MoveTo(float x, float y) override { point('M', x, y); }
    void LineTo(float x, float y) override { point('L', x, y); }
    void CubicTo(float x1, float y1, float x2, float y2, float x, float y) override {
        point('C', x1, y1);
        point(' ', x2, y2);
        point(' ', x, y);
    }
    void ClosePath() override { m_path += 'Z'; }
    void Save() override { open("<g>"); }
    void Restore() override { close(); }
    void MultiplyTransform(const TGlimraMatrix& m) override {
        char text[160];
        std::snprintf(text, sizeof text, "<g transform='matrix(%g %g %g %g %g %g)'>", m.a, m.b, m.c,
                      m.d, m.e, m.f);
        open(text);
    }
    void PaintPath(const TGlimraSvgState& state) override {
        out += "<path d='" + m_path + "' fill='" +
               paint(state.HasFill, state.FillColor, state.FillUrl) + "' stroke='" +
               paint(state.HasStroke, state.StrokeColor, state.StrokeUrl) + "' stroke-width='" +
               number(state.StrokeWidth) + "'/>\n";
        m_path.clear();
    }
    void PushLayer(float opacity) override { open("<g opacity='" + number(opacity) + "'>"); }
    void PopLayer() override { close(); }
    void ClipToPath(bool evenOdd) override {
        const std::string id = "c" + std::to_string(++m_clips);
        out += "<clipPath id='" + id + "'><path d='" + m_path + "' clip-rule='" +
               (evenOdd ? "evenodd" : "nonzero") + "'/></clipPath>\n";
        open("<g clip-path='url(#" + id + ")'>");
        m_path.clear();
    }
    void PushImageMask(const std::string&, float, float, float, float) override {
        open("<g mask='url(#m)'>");
    }
    void PopMask() override { close(); }
    void PaintTextRun(const std::string& text, float x, float y, const TGlimraSvgState&) override {
        out += "<text x='" + number(x) + "' y='" + number(y) + "'>" + text + "</text>\n";
    }
    float MeasureText(const std::string& text, const TGlimraSvgState&) override {
        return static_cast<float>(text.size()) * 8;
    }
    // Groups left open by the walk's clips and layers end with the document.
    void finish() {
        while (m_open > 0)
            close();
    }

private:
    static std::string number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    static std::string paint(bool has, const TGlimraWebColor& color, const std::string& url) {
        if (!has)
            return "none";
        if (!url.empty())
            return "url(#" + url + ")";
        char text[16];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", color.R, color.G, color.B);
        return text;
    }
    void point(char op, float x, float y) {
        if (op != ' ')
            m_path += op;
        m_path += number(x) + ' ' + number(y) + ' ';
    }
    void open(const std::string& tag) {
        out += tag + "\n";
        ++m_open;
    }
    void close() {
        if (m_open == 0)
            return;
        out += "</g>\n";
        --m_open;
    }

    std::string m_path;
    int m_clips = 0;
    int m_open = 0;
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

// Seconds one rsvg-convert run on the file takes, refused or not, writing its SVG to out;
// negative when it is missing.
double rsvgSeconds(const std::string& path, const std::string& out) {
    const char* argv[] = {"rsvg-convert", "-f", "svg", "-o", out.c_str(), path.c_str(), nullptr};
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

double fileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? double(info.st_size) : 0;
}

struct TWritten {
    double Files = 0, Bytes = 0;
};

// Walks every text and writes each drawing to out as a fresh file, as rsvg-convert gets one
// (truncating a file makes the file system flush it first).
TWritten walkAll(const std::vector<std::string>& texts, const std::string& out) {
    TWritten written;
    for (const std::string& text : texts) {
        SvgWriter writer;
        float w, h;
        writer.out = "<svg xmlns='http://www.w3.org/2000/svg'>\n";
        if (writer.LoadFromString(text, w, h))
            writer.RenderDocument();
        writer.finish();
        writer.out += "</svg>\n";
        std::filesystem::remove(out);
        std::ofstream file(out, std::ios::binary);
        file << writer.out;
        written.Bytes += double(writer.out.size());
        written.Files += file.good();
    }
    return written;
}

// rsvg-convert on every path, next to its start-up on an empty SVG (the least of five runs),
// which each run has taken off.
class TRsvg {
public:
    TRsvg() {
        m_empty = writeTemporary("<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
        m_out = writeTemporary("");
        for (int i = 0; i < 5; ++i) {
            const double s = rsvgSeconds(m_empty, m_out);
            if (s < 0) {
                StartupSeconds = -1;
                return;
            }
            StartupSeconds = std::min(StartupSeconds, s);
        }
    }
    ~TRsvg() {
        std::filesystem::remove(m_empty);
        std::filesystem::remove(m_out);
    }
    bool Present() const { return StartupSeconds >= 0; }

    // Seconds for all files; files it refuses (a few of the suite's have no size) count with
    // what they took.
    double Run(const std::vector<std::string>& paths) {
        double total = 0;
        Written = {};
        for (const std::string& path : paths) {
            std::filesystem::remove(m_out);
            total += std::max(0.0, rsvgSeconds(path, m_out) - StartupSeconds);
            const double size = fileSize(m_out);
            Written.Bytes += size;
            Written.Files += size > 0;
        }
        return total;
    }

    double StartupSeconds = 1e9;
    TWritten Written;

private:
    std::string m_empty, m_out;
};

std::vector<std::string> suiteTexts() {
    std::vector<std::string> texts;
    for (const std::string& path : suiteFiles())
        texts.push_back(readFile(path));
    return texts;
}

void walkBench(benchmark::State& state, const std::vector<std::string>& texts) {
    const std::string out = writeTemporary("");
    TWritten written;
    for (auto _ : state)
        written = walkAll(texts, out);
    std::filesystem::remove(out);
    state.counters["files_written"] = written.Files;
    state.counters["bytes_written"] = written.Bytes;
}

void rsvgBench(benchmark::State& state, const std::vector<std::string>& paths) {
    TRsvg rsvg;
    if (!rsvg.Present()) {
        state.SkipWithError("rsvg-convert not installed (librsvg2-bin)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(rsvg.Run(paths));
    state.counters["files_written"] = rsvg.Written.Files;
    state.counters["bytes_written"] = rsvg.Written.Bytes;
    state.counters["startup_ms"] = rsvg.StartupSeconds * 1000;
}

void BM_SvgSuite_Ours(benchmark::State& state) {
    const std::vector<std::string> texts = suiteTexts();
    if (texts.empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    walkBench(state, texts);
}

void BM_SvgSuite_RsvgConvert(benchmark::State& state) {
    const std::vector<std::string> paths = suiteFiles();
    if (paths.empty()) {
        state.SkipWithError("resvg-tests not found (set VELMORA_TESTDATA_DIR)");
        return;
    }
    rsvgBench(state, paths);
}

void BM_SvgGenerated_Ours(benchmark::State& state) { walkBench(state, {generatedDocument()}); }

void BM_SvgGenerated_RsvgConvert(benchmark::State& state) {
    const std::string path = writeTemporary(generatedDocument());
    rsvgBench(state, {path});
    std::filesystem::remove(path);
}

// Both workloads interleaved with rsvg-convert, then what each side wrote.
void printTable() {
    TRsvg rsvg;
    if (!rsvg.Present()) {
        std::printf("rsvg-convert not installed (librsvg2-bin)\n");
        return;
    }
    std::printf("rsvg-convert start-up %.1f ms, taken off every run\n", rsvg.StartupSeconds * 1000);
    const std::vector<std::string> paths = suiteFiles();
    const std::vector<std::string> texts = suiteTexts();
    const std::string generatedPath = writeTemporary(generatedDocument());
    const std::vector<std::string> generated = {generatedDocument()};
    const std::string out = writeTemporary("");
    struct TWorkload {
        std::string Name;
        const std::vector<std::string>* Texts;
        std::vector<std::string> Paths;
    };
    std::vector<TWorkload> workloads;
    if (!paths.empty())
        workloads.push_back({"SVG suite walked to SVG", &texts, paths});
    else
        std::printf("resvg-tests not found (set VELMORA_TESTDATA_DIR)\n");
    workloads.push_back({"SVG 20,000 elements walked to SVG", &generated, {generatedPath}});
    std::vector<SideBySide::TRow> rows;
    std::vector<TWritten> ours(workloads.size()), theirs(workloads.size());
    for (size_t i = 0; i < workloads.size(); ++i) {
        SideBySide::TRow row{workloads[i].Name, "rsvg", [&, i] { ours[i] = walkAll(*workloads[i].Texts, out); },
                             {}, 1.0};
        row.TheirsTimed = [&, i] {
            const double seconds = rsvg.Run(workloads[i].Paths);
            theirs[i] = rsvg.Written;
            return seconds;
        };
        rows.push_back(row);
    }
    SideBySide::Compare(rows, 5);
    for (size_t i = 0; i < workloads.size(); ++i)
        std::printf("%-34s written: ours %.0f files, %.0f bytes; rsvg-convert %.0f files, %.0f bytes\n",
                    workloads[i].Name.c_str(), ours[i].Files, ours[i].Bytes, theirs[i].Files,
                    theirs[i].Bytes);
    std::filesystem::remove(generatedPath);
    std::filesystem::remove(out);
}

} // namespace

BENCHMARK(BM_SvgSuite_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgSuite_RsvgConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgGenerated_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgGenerated_RsvgConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
