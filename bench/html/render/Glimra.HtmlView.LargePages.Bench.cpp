// The HTML view loading and painting the first 800 x 600 screen of two large pages, next to
// headless Chromium on the same files: the HTML report VelmoraCli writes for a switch with
// 10,000 learned MAC addresses (10,001 rows of 21 cells) and a long text page (a 1.9 MB
// chapter of paragraphs). Chromium's figures come from tools/chromium-timings/pages.py run on
// this machine, which loads the files this bench writes with --write-pages. First the peak
// resident set of one load and paint, against Chromium's largest process, and the report's
// peak memory growth at 2,500, 5,000 and 10,000 rows, which should grow in step with the rows;
// then the times.
// Run offscreen; without arguments it prints the table, with Google Benchmark's the rows.

#include "ChromiumTimings.h"
#include "Glimra.HtmlView.h"
#include "ReportTree.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The report as VelmoraCli writes it with output:<name>.html for a switch and its router.
std::string reportPage(uint32_t rows) {
    auto tree = ReportTree::makeTree(rows);
    tree->Caption = "Switch hostname: 198.18.10.2 / Router hostname: 198.18.10.254";
    char path[] = "/tmp/velmora-report-XXXXXX.html";
    const int fd = mkstemps(path, 5);
    if (fd < 0)
        return {};
    close(fd);
    tree->SaveToHTML(path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

// Headings and paragraphs, some words emphasised, until the text reaches about 1.9 MB. The
// words come from a vocabulary of 5,000 made-up words of one to eleven letters, the word of
// rank r about 1 / r as often as the commonest, as words are spread in running text.
std::string bookPage() {
    std::string text = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Chapter "
                       "seven</title><style>body { font: 16px serif; margin: 2em auto; "
                       "max-width: 40em; line-height: 1.4 } h2 { margin-top: 2em }</style>"
                       "</head><body><h1>Chapter seven</h1>";
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    std::vector<std::string> vocabulary(5000);
    std::vector<double> cumulative;
    double total = 0;
    for (size_t rank = 0; rank < vocabulary.size(); ++rank) {
        // Common words are short.
        vocabulary[rank].resize(size_t(1 + std::min<size_t>(10, rank / 300 + next() % 4)));
        for (char& c : vocabulary[rank])
            c = char('a' + next() % 26);
        total += 1.0 / double(rank + 1);
        cumulative.push_back(total);
    }
    auto word = [&] {
        const double pick = total * double(next() * 32768u + next()) / (32768.0 * 32768.0);
        auto found = std::lower_bound(cumulative.begin(), cumulative.end(), pick);
        return vocabulary[std::min<size_t>(size_t(found - cumulative.begin()),
                                           vocabulary.size() - 1)];
    };
    for (int paragraph = 0; text.size() < 1900000; ++paragraph) {
        if (paragraph % 40 == 0)
            text += "<h2>Part " + std::to_string(paragraph / 40 + 1) + "</h2>";
        text += "<p>";
        const int words = 60 + int(next() % 60);
        for (int w = 0; w < words; ++w) {
            std::string next = word();
            if (w == 0)
                next[0] = char(next[0] - 'a' + 'A');
            if (seed % 23 == 0)
                next = "<em>" + next + "</em>";
            text += (w ? " " : "") + next;
        }
        text += ".</p>\n";
    }
    return text + "</body></html>";
}

struct TPage {
    const char* Name; // the file name without .html, and Chromium's figure's name
    std::string Text;
};

constexpr const char* kPageNames[] = {"report10k", "book"};

std::string pageText(const std::string& name) {
    return name == "book" ? bookPage() : reportPage(10000);
}

const std::vector<TPage>& pages() {
    static const std::vector<TPage> all = {{kPageNames[0], pageText(kPageNames[0])},
                                           {kPageNames[1], pageText(kPageNames[1])}};
    return all;
}

// One load and first paint. The view is handed back, so that a timed run need not count
// taking the page down again: Chromium's figure leaves that out, as its renderer is ended
// rather than emptied.
std::unique_ptr<TGlimraHtmlView> loadAndPaint(const std::string& text) {
    auto view = std::make_unique<TGlimraHtmlView>();
    view->resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view->SetHtml(text, "");
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    return view;
}

// Memory first, each figure in a child forked from a process that holds the text of that page
// only (as Chromium's renderer holds one page), has loaded no page yet and has handed its free
// memory back, so that no other page's text or heap counts.
void printTable() {
    std::printf("peak resident set of one load and paint, MiB (Chromium: its largest "
                "process)\n");
    for (const char* name : kPageNames) {
        double ours = -1;
        {
            const std::string text = pageText(name);
            malloc_trim(0);
            ours = SideBySide::PeakGrowthMiB([&text] { loadAndPaint(text); }, true);
        }
        malloc_trim(0);
        const double theirs = ChromiumTimings::Measured(name, "memory");
        if (ours < 0 || theirs <= 0) {
            std::printf("%-34s not measured on this machine\n", name);
            continue;
        }
        const double ratio = ours / theirs;
        std::printf("%-34s %-9s %22.1f MiB %22.1f MiB %6.2fx %5.2fx %s\n",
                    (std::string(name) + " peak").c_str(), "Chromium", ours, theirs, ratio,
                    1.0, ratio <= 1.0 ? "met" : "NOT MET");
    }
    std::printf("\nreport: peak growth of one load and paint by rows\n");
    for (uint32_t rows : {2500u, 5000u, 10000u}) {
        const std::string text = reportPage(rows);
        malloc_trim(0);
        const double growth = SideBySide::PeakGrowthMiB([&text] { loadAndPaint(text); });
        std::printf("%6u rows %10.1f MiB %8.1f KiB a row\n", rows, growth,
                    growth * 1024 / rows);
    }
    std::printf("\nload and first paint at %d x %d, Chromium from tools/chromium-timings/"
                "pages.py\n",
                kWidth, kHeight);
    SideBySide::printHeader();
    for (const TPage& page : pages()) {
        std::vector<std::unique_ptr<TGlimraHtmlView>> shown;
        SideBySide::TRow row{std::string(page.Name) + " load + paint", "Chromium",
                             [&page, &shown] { shown.push_back(loadAndPaint(page.Text)); },
                             nullptr, 1.0};
        SideBySide::CompareToMeasured(row, ChromiumTimings::Measured(page.Name), 3);
    }
}

// The pages as files for the Chromium side; prints their names.
int writePages(const std::string& folder) {
    for (const TPage& page : pages()) {
        std::ofstream out(folder + "/" + page.Name + ".html", std::ios::binary);
        out << page.Text;
        if (!out)
            return 1;
        std::printf("%s\n", page.Name);
    }
    return 0;
}

void BM_LoadAndPaint(benchmark::State& state) {
    const TPage& page = pages()[size_t(state.range(0))];
    state.SetLabel(page.Name);
    for (auto _ : state) {
        std::unique_ptr<TGlimraHtmlView> view = loadAndPaint(page.Text);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-pages") == 0)
        return writePages(argv[2]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    return SideBySide::Main(argc, argv, printTable);
}
