// SMIL sampling: a document with 1,000 animations (numbers, colours, transforms, splines and
// sets on 250 rects) moved to 600 times with every animated value read after each move; next
// to headless Chromium doing the same with setCurrentTime, animVal and the computed style,
// timed inside the page (smil-reference.mjs drives it over the DevTools pipe; start-up is not
// counted). Without arguments the two sides run interleaved in one table; with arguments, as
// Google Benchmark rows.

#include "Glimra.SvgRenderer.h"

#include "SideBySide.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRects = 250;
constexpr int kTimes = 600;
constexpr double kStep = 0.1;

class NullRenderer : public TGlimraSvgRendererBase {
public:
    void MoveTo(float, float) override {}
    void LineTo(float, float) override {}
    void CubicTo(float, float, float, float, float, float) override {}
    void ClosePath() override {}
    void Save() override {}
    void Restore() override {}
    void MultiplyTransform(const TGlimraMatrix&) override {}
    void PaintPath(const TGlimraSvgState&) override {}
    void PushLayer(float) override {}
    void PopLayer() override {}
    void ClipToPath(bool) override {}
    void PushImageMask(const std::string&, float, float, float, float) override {}
    void PopMask() override {}
    float MeasureText(const std::string&, const TGlimraSvgState&) override { return 0; }
};

// Every fifth rect swaps its spline opacity for a set of visibility.
bool usesSet(int i) { return i % 5 == 0; }

std::string document() {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' id='s' width='500' height='500'>";
    for (int i = 0; i < kRects; ++i) {
        const std::string n = std::to_string(i);
        svg += "<rect id='r" + n + "' x='0' y='" + std::to_string(i * 2) +
               "' width='5' height='5' fill='red' opacity='1' visibility='visible'>"
               "<animate attributeName='x' values='0;10;5' dur='" + std::to_string(1 + i % 5) +
               "s' repeatCount='indefinite'/>"
               "<animate attributeName='fill' from='red' to='blue' dur='3s' begin='" +
               std::to_string(i % 7) + "s' fill='freeze'/>"
               "<animateTransform attributeName='transform' type='rotate' from='0 5 5' "
               "to='360 5 5' dur='4s' repeatCount='indefinite' additive='sum'/>";
        if (usesSet(i))
            svg += "<set attributeName='visibility' to='hidden' begin='2s' dur='1s'/>";
        else
            svg += "<animate attributeName='opacity' values='1;0.2;1' calcMode='spline' "
                   "keySplines='0.42 0 1 1;0 0 0.58 1' dur='2s' repeatCount='indefinite'/>";
        svg += "</rect>";
    }
    return svg + "</svg>";
}

// The loaded document and its rects; Rects is empty when it did not load with animations.
struct TAnimated {
    NullRenderer Renderer;
    std::vector<const TDOMElement*> Rects;

    TAnimated() {
        float w, h;
        if (!Renderer.LoadFromString(document(), w, h) || !Renderer.HasAnimations())
            return;
        for (int i = 0; i < kRects; ++i)
            Rects.push_back(Renderer.FindById("r" + std::to_string(i)));
    }

    // Moves through every time and reads every animated value.
    void Sample() {
        size_t characters = 0;
        for (int k = 0; k < kTimes; ++k) {
            Renderer.SetTime(k * kStep);
            Renderer.ApplyAnimationTime();
            for (int i = 0; i < kRects; ++i) {
                characters += Renderer.GetAttr(Rects[i], "x", "").size();
                characters += Renderer.GetAttr(Rects[i], "fill", "").size();
                characters += Renderer.GetAttr(Rects[i], "transform", "").size();
                characters +=
                    Renderer.GetAttr(Rects[i], usesSet(i) ? "visibility" : "opacity", "").size();
            }
        }
        benchmark::DoNotOptimize(characters);
    }
};

void BM_SvgAnimation_Ours(benchmark::State& state) {
    TAnimated animated;
    if (animated.Rects.empty()) {
        state.SkipWithError("document did not load with animations");
        return;
    }
    for (auto _ : state)
        animated.Sample();
    state.SetItemsProcessed(state.iterations() * kTimes);
}

// The page's sample() moves the same document through the same times and returns the
// milliseconds its loop took.
std::string page() {
    return "<!DOCTYPE html><html><body>" + document() +
           "<script>window.sample = async () => {"
           "await new Promise((resolve) => setTimeout(resolve, 50));"
           "const svg = document.getElementById('s'); svg.pauseAnimations();"
           "const rects = Array.from(svg.querySelectorAll('rect'));"
           "const styles = rects.map((r) => getComputedStyle(r));"
           "let sink = 0; const started = performance.now();"
           "for (let k = 0; k < " + std::to_string(kTimes) + "; k++) {"
           " svg.setCurrentTime(k * " + std::to_string(kStep) + ");"
           " rects.forEach((r, i) => {"
           "  sink += r.x.animVal.value; sink += styles[i].fill.length;"
           "  const list = r.transform.animVal;"
           "  for (let j = 0; j < list.numberOfItems; j++) sink += list.getItem(j).matrix.a;"
           "  sink += (i % 5 === 0 ? styles[i].visibility : styles[i].opacity).length; }); }"
           "const ms = performance.now() - started; window.sink = sink; return ms; };"
           "</script></body></html>";
}

// Seconds one sample() took inside headless Chromium; negative when it reported no time.
double chromiumSeconds(const std::string& node, TestSupport::TTempDir& dir) {
    std::string output;
    if (TestSupport::RunCommand(
            {node, VELMORA_SMIL_REFERENCE_SCRIPT, dir.File("page.html"), dir.File("profile")},
            &output) != 0)
        return -1;
    return std::atof(output.c_str()) / 1000;
}

std::string nodeWithChromium() {
    const std::string node = TestSupport::FindProgram("node");
    return TestSupport::FindProgram("chromium").empty() ? std::string() : node;
}

void BM_SvgAnimation_Chromium(benchmark::State& state) {
    const std::string node = nodeWithChromium();
    if (node.empty()) {
        state.SkipWithError("node or chromium not found");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("page.html"), page());
    for (auto _ : state) {
        const double seconds = chromiumSeconds(node, dir);
        if (seconds < 0) {
            state.SkipWithError("headless chromium did not report a time");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kTimes);
}

void printTable() {
    const std::string node = nodeWithChromium();
    TAnimated animated;
    if (node.empty() || animated.Rects.empty()) {
        std::printf(node.empty() ? "node or chromium not found\n"
                                 : "document did not load with animations\n");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("page.html"), page());
    if (chromiumSeconds(node, dir) < 0) {
        std::printf("headless chromium did not report a time\n");
        return;
    }
    SideBySide::TRow row{"SVG 1,000 animations at 600 times", "chromium",
                         [&animated] { animated.Sample(); }, {}};
    row.TheirsTimed = [&node, &dir] { return std::max(0.0, chromiumSeconds(node, dir)); };
    // A Chromium sample takes seconds: three rounds.
    SideBySide::Compare({row}, 3);
}

} // namespace

BENCHMARK(BM_SvgAnimation_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgAnimation_Chromium)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return SideBySide::Main(argc, argv, printTable);
}
