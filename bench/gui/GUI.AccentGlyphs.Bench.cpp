// Rendering every button glyph at every size in the accent colour and in grey through our SVG
// path (the engine's canvas, as the image lists are filled), next to QSvgRenderer drawing the
// same SVG texts into images of the same sizes. Run offscreen.
#include "GuiBench.h"
#include "GUI.AccentGlyphs.h"

#include "GUI.DataMod.h"
#include "GUI.FormHtmlView.h"
#include "GUI.SharedStyle.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The accent and the grey of the light palette.
const TColor kColours[] = {0xD47800, 0x787878};

// Glyph Name's SVG with currentColor as Colour, as the image lists render it.
std::string colouredSvg(const std::string& name, TColor colour) {
    std::string svg = GUI::SharedStyle::LoadResourceText(name);
    const std::string keyword = "currentColor";
    const std::string value = GUI::FormHtmlView::ColorToHtml(colour);
    for (size_t at = svg.find(keyword); at != std::string::npos;
         at = svg.find(keyword, at + value.size()))
        svg.replace(at, keyword.size(), value);
    return svg;
}

void BM_OurSvgGlyphs(benchmark::State& state) {
    const auto& names = TdmDefault::GlyphNames();
    const auto& sizes = GUI::AccentGlyphs::GlyphSizes();
    for (auto _ : state) {
        for (TColor colour : kColours)
            for (const std::string& name : names) {
                auto images = GUI::AccentGlyphs::RenderSvgGlyph(name, sizes, colour);
                if (!images || images->size() != sizes.size()) {
                    state.SkipWithError(("glyph did not render: " + name).c_str());
                    return;
                }
                benchmark::DoNotOptimize(images->front().constBits());
            }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * int64_t(names.size()) *
                            int64_t(sizes.size()));
}
BENCHMARK(BM_OurSvgGlyphs)->Unit(benchmark::kMillisecond);

// The same work: read and colour the text, parse it once per glyph and colour, draw it at
// each size into a transparent image.
void BM_QSvgRendererGlyphs(benchmark::State& state) {
    const auto& names = TdmDefault::GlyphNames();
    const auto& sizes = GUI::AccentGlyphs::GlyphSizes();
    for (auto _ : state) {
        for (TColor colour : kColours)
            for (const std::string& name : names) {
                const std::string svg = colouredSvg(name, colour);
                QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
                if (!renderer.isValid()) {
                    state.SkipWithError(("QSvgRenderer refused: " + name).c_str());
                    return;
                }
                for (int32_t size : sizes) {
                    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    QPainter painter(&image);
                    renderer.render(&painter, QRectF(0, 0, size, size));
                    painter.end();
                    benchmark::DoNotOptimize(image.constBits());
                }
            }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * int64_t(names.size()) *
                            int64_t(sizes.size()));
}
BENCHMARK(BM_QSvgRendererGlyphs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    GuiBench::UseOffscreenQt(false);
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    return GuiBench::RunBenchmarks(argc, argv);
}
