// The HTML view loading, laying out and painting a device-information page and a 2,000-row
// table into an 800 x 600 image, next to QTextBrowser showing the same HTML. Run offscreen.
#include "Glimra.HtmlView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextBrowser>

#include <cstdlib>
#include <string>

namespace {

// Each benchmark keeps one view and one image for its whole run, and an iteration sets the HTML
// and renders the widget into that image. The benchmark argument picks the page, so the two views
// are timed on the same strings. The pages are generated once on first use. main must set the
// environment and create the application before any widget is built.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string deviceInfoPage() {
    std::string html = "<html><head><style>body{font:13px sans-serif;margin:8px}"
                       "h2{margin:0 0 8px}td{padding:2px 8px}th{text-align:left}</style>"
                       "</head><body><h2>core-switch-01</h2><p>Cisco IOS Software, C3750E "
                       "Software (C3750E-UNIVERSALK9-M), Version 15.0(2)SE11</p><table>";
    const char* rows[][2] = {{"Host name", "core-switch-01"},
                             {"Location", "Server room 2"},
                             {"Contact", "noc@example.org"},
                             {"Uptime", "412 days, 3:14:07"},
                             {"Ports", "52"},
                             {"VLANs", "1, 10, 20, 30, 99"},
                             {"MAC address", "00:1b:54:aa:bb:cc"},
                             {"Serial", "FDO1234X0YZ"}};
    // Eight rows repeated four times give a table of 32 rows.
    for (int repeat = 0; repeat < 4; ++repeat)
        for (const auto& row : rows)
            html += std::string("<tr><th>") + row[0] + "</th><td>" + row[1] + "</td></tr>";
    return html + "</table><p><a href=\"#more\">More details</a></p></body></html>";
}

std::string bigTable() {
    std::string html = "<html><body style=\"font:12px sans-serif\"><table border=\"1\">"
                       "<tr><th>Port</th><th>Status</th><th>VLAN</th><th>MAC</th><th>IP</th>"
                       "</tr>";
    // Row 1999 becomes Gi1/0/32, up, VLAN 39, 00:1b:54:00:51:84 and 10.0.7.249. Adding 10 keeps
    // the last two address groups at two digits, since they run from 10 to 98 and from 10 to 86.
    for (int i = 0; i < 2000; ++i)
        html += "<tr><td>Gi1/0/" + std::to_string(i % 48 + 1) + "</td><td>" +
                (i % 3 ? "up" : "down") + "</td><td>" + std::to_string(i % 40) +
                "</td><td>00:1b:54:00:" + std::to_string(10 + i % 89) + ":" +
                std::to_string(10 + i % 77) + "</td><td>10.0." + std::to_string(i / 250) + "." +
                std::to_string(i % 250) + "</td></tr>";
    return html + "</table></body></html>";
}

const std::string& page(int64_t which) {
    // The first call builds both pages, whichever one is asked for, and later calls return
    // references to the same strings.
    static const std::string info = deviceInfoPage(), table = bigTable();
    return which == 0 ? info : table;
}

void BM_GlimraHtmlView(benchmark::State& state) {
    TGlimraHtmlView view;
    view.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.SetHtml(page(state.range(0)), "");
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GlimraHtmlView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QTextBrowser(benchmark::State& state) {
    QTextBrowser view;
    view.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The conversion to QString happens before the loop, so the timing covers only setHtml and
    // render.
    const QString html = QString::fromStdString(page(state.range(0)));
    for (auto _ : state) {
        view.setHtml(html);
        view.render(&image); // lays the document out to the viewport and paints it
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QTextBrowser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The variables are set before QApplication is constructed because Qt reads its platform, style
// and scale settings at start-up. Qt is given a count of 1, so the benchmark's own flags reach
// only Initialize.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
