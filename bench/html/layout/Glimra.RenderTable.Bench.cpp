// A 10,000-row by 21-column text table: parse, parse with styles and render-tree build, layout
// (and the 20,000-row table, whose time should stay near twice as long), a hover hit test and a
// viewport repaint; then auto tables nested 1 to 6 deep, where each level lays its cells out
// up to three times. Headless Chromium's times for the same pages, measured on
// this machine by tools/chromium-timings/generate.py, are printed next to ours.

#include "ChromiumTimings.h"
#include "GlimraFakeContainer.h"
#include "Glimra.Document.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.RenderItem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Must build the same markup as table_page() and nested_page() in
// tools/table-goldens/generate.py.
std::string page(const std::string& body) {
    return "<!DOCTYPE html><html><head><style>html, body { margin: 0; padding: 0; font-size: "
           "10px }</style></head><body><div>" +
           body + "</div></body></html>";
}

// Each cell holds its own row and column, such as "r12 c3", so the text differs from cell to cell
// and grows slightly with the row number. Any change to the 21 columns must also reach the item
// counts below, which repeat that number.
std::string tablePage(int rows) {
    std::string text = "<table>";
    for (int r = 0; r < rows; ++r) {
        text += "<tr>";
        for (int c = 0; c < 21; ++c)
            text += "<td>r" + std::to_string(r) + " c" + std::to_string(c) + "</td>";
        text += "</tr>";
    }
    return page(text + "</table>");
}

// Wraps from the inside out: the text so far becomes the second cell of a new two-by-two table
// whose last row is one spanning cell. Depth 1 gives a single table around "cell text", and depth
// 0 would give the bare text without a table.
std::string nestedPage(int depth) {
    std::string text = "cell text";
    for (int i = 0; i < depth; ++i)
        text = "<table><tr><td>a b</td><td>" + text +
               "</td></tr><tr><td colspan=2>wide cell</td></tr></table>";
    return page(text);
}

// The function-local static is built on the first call and then shared by reference, so the
// benchmarks on the 10,000-row page do not each generate it again.
const std::string& table10k() {
    static const std::string text = tablePage(10000);
    return text;
}

void BM_Table10k_Parse_Ours(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Glimra::HtmlParser::ParseDocument(table10k()));
    // Items are cells: 10,000 rows times 21 columns.
    state.SetItemsProcessed(state.iterations() * 210000);
}

// Parsing, elements, styles and the render tree.
void BM_Table10k_ParseAndStyle_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    const int rows = int(state.range(0));
    // The text is made before the loop, which keeps its generation out of the measured time.
    const std::string text = rows == 10000 ? table10k() : tablePage(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(TGlimraDocument::CreateFromString(text, &container, "", ""));
    state.SetItemsProcessed(state.iterations() * rows * 21);
}

void BM_TableLayout_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    const int rows = int(state.range(0));
    // The document is created once, outside the loop, so only Render is timed and parsing and
    // styling are not. The container is declared first and therefore outlives the document that
    // was given its address.
    auto document =
        TGlimraDocument::CreateFromString(rows == 10000 ? table10k() : tablePage(rows),
                                          &container, "", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(document->Render(800));
    state.SetItemsProcessed(state.iterations() * rows * 21);
}

void BM_Table10k_Hover_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(table10k(), &container, "", "");
    // Layout has to run before the hit tests, which look up positions in the laid-out tree.
    document->Render(800);
    TGlimraRenderItem* root = document->GetRenderRoot();
    float y = 400.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->HitTest(300.5f, y, 300.5f, y));
        // Moves the pointer 997 px down per iteration so that successive tests land on different
        // rows. Starting at 400.5, the hundredth step reaches 100100.5, which is still tested and
        // then wraps to 400.5, giving a cycle of 101 points.
        y = y > 100000 ? 400.5f : y + 997;
    }
}

void BM_Table10k_Repaint_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document = TGlimraDocument::CreateFromString(table10k(), &container, "", "");
    document->Render(800);
    for (auto _ : state)
        document->Draw(0, 0, -50000, {0, 0, 800, 600}); // scrolled to row 5,000
}

void BM_TableNested_Ours(benchmark::State& state) {
    TGlimraFakeContainer container;
    auto document =
        TGlimraDocument::CreateFromString(nestedPage(int(state.range(0))), &container, "", "");
    // If each level lays its cells out three times, the innermost cell at depth 6 is laid out up
    // to 3^6 = 729 times, which is why the depths are timed one by one.
    for (auto _ : state)
        benchmark::DoNotOptimize(document->Render(800));
}

// The result of Report is dropped because these benchmarks set no item rate that would depend on a
// time having been found.
void reportChromium(benchmark::State& state, const std::string& name) {
    ChromiumTimings::Report(state, name);
}

// The argument becomes part of the key, as in "table10000", so the arguments registered below must
// be ones that were timed in Chromium.
void BM_TableLayout_Chromium(benchmark::State& state) {
    reportChromium(state, "table" + std::to_string(state.range(0)));
}

void BM_Table10k_Hover_Chromium(benchmark::State& state) {
    reportChromium(state, "hover10000");
}

void BM_TableNested_Chromium(benchmark::State& state) {
    reportChromium(state, "tablenested" + std::to_string(state.range(0)));
}

} // namespace

BENCHMARK(BM_Table10k_Parse_Ours)->Unit(benchmark::kMillisecond);
// Each size doubles the one before, so time that grows linearly shows as a doubling from line to
// line.
BENCHMARK(BM_Table10k_ParseAndStyle_Ours)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLayout_Ours)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
// The time is a recorded one handed over by hand, hence manual time. A single iteration is enough,
// since repeating would only report the same number again. The arguments mirror those of
// BM_TableLayout_Ours so that the rows can be compared.
BENCHMARK(BM_TableLayout_Chromium)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Table10k_Hover_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Table10k_Hover_Chromium)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Table10k_Repaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableNested_Ours)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableNested_Chromium)
    ->DenseRange(1, 6)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
