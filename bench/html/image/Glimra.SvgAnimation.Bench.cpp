// SMIL sampling: a document with 1,000 animations (numbers, colours, transforms, splines and
// sets on 250 rects) moved to 600 times with every animated value read after each move; next
// to headless Chromium doing the same with setCurrentTime, animVal and the computed style,
// timed inside the page (smil-reference.mjs drives it over the DevTools pipe; start-up is not
// counted).

#include "Glimra.SvgRenderer.h"

#include <benchmark/benchmark.h>

#include "TestSupport.h"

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

void BM_SvgAnimation_Ours(benchmark::State& state) {
    NullRenderer renderer;
    float w, h;
    if (!renderer.LoadFromString(document(), w, h) || !renderer.HasAnimations()) {
        state.SkipWithError("document did not load with animations");
        return;
    }
    std::vector<const TDOMElement*> rects;
    for (int i = 0; i < kRects; ++i)
        rects.push_back(renderer.FindById("r" + std::to_string(i)));
    size_t characters = 0;
    for (auto _ : state) {
        for (int k = 0; k < kTimes; ++k) {
            renderer.SetTime(k * kStep);
            renderer.ApplyAnimationTime();
            for (int i = 0; i < kRects; ++i) {
                characters += renderer.GetAttr(rects[i], "x", "").size();
                characters += renderer.GetAttr(rects[i], "fill", "").size();
                characters += renderer.GetAttr(rects[i], "transform", "").size();
                characters +=
                    renderer.GetAttr(rects[i], usesSet(i) ? "visibility" : "opacity", "").size();
            }
        }
    }
    benchmark::DoNotOptimize(characters);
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

void BM_SvgAnimation_Chromium(benchmark::State& state) {
    const std::string node = TestSupport::FindProgram("node");
    if (node.empty() || TestSupport::FindProgram("chromium").empty()) {
        state.SkipWithError("node or chromium not found");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("page.html"), page());
    for (auto _ : state) {
        std::string output;
        if (TestSupport::RunCommand({node, VELMORA_SMIL_REFERENCE_SCRIPT, dir.File("page.html"),
                                     dir.File("profile")},
                                    &output) != 0) {
            state.SkipWithError("headless chromium did not report a time");
            break;
        }
        state.SetIterationTime(std::atof(output.c_str()) / 1000);
    }
    state.SetItemsProcessed(state.iterations() * kTimes);
}

} // namespace

BENCHMARK(BM_SvgAnimation_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgAnimation_Chromium)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
