// Computes the style of a 12,000-element fixture tree, next to headless Chromium reading 20
// computed properties of every element of the same page (timed inside the page, after a class
// change on the root that makes every style stale).

#include "GlimraFixture.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// 1,000 sections of 12 elements each: a section, a heading, a paragraph with inline runs, a
// list and a flex row.
const std::string& page() {
    // Built once on first use and then shared by the fixture tree and the reference page, so both
    // sides style the same markup.
    static const std::string html = [] {
        std::string out = "<html><body>";
        char section[1024];
        for (int i = 0; i < 1000; ++i) {
            // The remainders vary the inline styles from section to section. Section 10 gets class
            // s3, a 1px margin, a 2px border, a line height of 1.1 and the color rgb(10, 0, 0).
            std::snprintf(section, sizeof section,
                          "<div class='s%d' style='margin: %dpx 1em; border: %dpx solid'>"
                          "<h2>Title %d</h2><p style='line-height: 1.%d'>Text <b>bold</b> "
                          "<i>it</i> <span class='m'>mono</span></p>"
                          "<ul><li>one</li><li style='color: rgb(%d, 0, 0)'>two</li></ul>"
                          "<div class='row'><span>a</span><span>b</span></div></div>",
                          i % 7, i % 9, 1 + i % 3, i, i % 9, i % 256);
            out += section;
        }
        return out + "</body></html>";
    }();
    return html;
}

// Of the section classes s0 to s6 only s3 has a rule here, so about one section in seven is
// underlined.
constexpr const char* kAuthorCss =
    "h2 { font-size: 1.5em; font-weight: bolder; margin: 0.5rem 0 }"
    ".m { font-family: monospace; font-size: 90% }"
    ".row { display: flex; gap: 4px; background: linear-gradient(red, blue) }"
    "li { display: list-item; padding-left: 2vw } .s3 { text-decoration: underline }"
    "b { font-weight: bold } i { font-style: italic }";
constexpr const char* kUserAgentCss =
    "html, body, div, p, h2, ul { display: block } body { margin: 8px }";

void ComputeFixtureTree(benchmark::State& state) {
    // Parsing the page and the two sheets happens once, outside the timing. The loop measures only
    // the computing of styles on the finished tree.
    TGlimraFixtureTree tree(page(), kAuthorCss, kUserAgentCss);
    TGlimraHtmlTag* root = tree.First("html");
    for (auto _ : state) {
        root->ComputeStyle(true);
        // ComputeStyle leaves its results in the tree and returns nothing that is used here. The
        // barrier makes the compiler treat those writes as needed.
        benchmark::ClobberMemory();
    }
    // Shown next to the time so that it can be held against the element count the reference
    // prints. That count is a little higher, as it includes the page's own style, pre and script
    // elements.
    state.counters["elements"] = double(tree.All().size());
}
BENCHMARK(ComputeFixtureTree)->Unit(benchmark::kMillisecond);

// Three rounds warm the page up before the clock starts, then the mean of ten rounds is reported
// in milliseconds. Adding up the lengths of the values makes the script read every property of
// every element.
constexpr const char* kReferenceScript = R"(<script>
const names = ['display', 'position', 'float', 'color', 'font-size', 'font-weight',
  'font-style', 'font-family', 'line-height', 'width', 'margin-left', 'margin-top',
  'padding-left', 'border-left-width', 'border-top-width', 'background-color',
  'text-decoration-line', 'flex-grow', 'opacity', 'z-index'];
const elements = document.querySelectorAll('*');
function round() {
  document.documentElement.classList.toggle('x');
  let n = 0;
  for (const e of elements) {
    const style = getComputedStyle(e);
    for (const name of names) n += style.getPropertyValue(name).length;
  }
  return n;
}
for (let i = 0; i < 3; i++) round();
const start = performance.now();
const rounds = 10;
for (let i = 0; i < rounds; i++) round();
document.getElementById('out').textContent =
  ((performance.now() - start) / rounds).toFixed(3) + ' ' + elements.length;
</script>)";

void printReference() {
    std::string chromium = TestSupport::FindProgram("chromium");
    if (chromium.empty()) {
        std::printf("reference: chromium not found\n");
        return;
    }
    TestSupport::TTempDir dir;
    // Here both sheets share one style element. The user agent rules come first, so that the
    // author rules win where specificity is equal. The script comes last because it needs the
    // finished tree and the out element.
    TestSupport::WriteFile(dir.File("page.html"),
                           std::string("<!DOCTYPE html><style>") + kUserAgentCss + kAuthorCss +
                               "</style>" + page() + "<pre id='out'></pre>" + kReferenceScript);
    std::string output;
    int status = TestSupport::RunCommand(
        {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--window-size=800,600",
         "--user-data-dir=" + dir.File("profile"), "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--dump-dom",
         "file://" + dir.File("page.html")},
        &output);
    std::smatch match;
    // The dumped DOM has double quotes around the id, unlike the page as written. The group takes
    // the whole text of the element, time and element count together, and it is printed unchanged.
    if (status != 0 || !std::regex_search(output, match, std::regex("<pre id=\"out\">([^<]*)<")))
        std::printf("reference: chromium gave no timing\n");
    else
        std::printf("reference headless Chromium, getComputedStyle x 20 properties of every "
                    "element after a root class change: %s (ms, elements)\n",
                    match[1].str().c_str());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Runs to its end before the benchmarks start, so the browser does not compete with them for
    // the processor.
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
