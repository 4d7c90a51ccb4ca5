// Builds and styles a message-box document, and replaces one status-bar element with
// SetElementHtml, 1,000 times each; next to headless Chromium doing the same through innerHTML
// and reading a computed style, timed inside its page.

#include "GlimraFakeContainer.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

// Both sides use this same text. It is pasted into the reference page's script as well, so it must
// not contain a closing script tag.
constexpr const char* kMessageBox =
    "<html><head><style>"
    "body { margin: 0; font: 9pt sans-serif; background: #f0f0f0 }"
    ".icon { float: left; width: 32px; height: 32px; margin: 12px }"
    ".text { padding: 12px 12px 12px 56px } .buttons { text-align: right; padding: 8px }"
    "button { min-width: 75px; margin-left: 6px }</style></head><body>"
    "<div class=icon></div><div class=text><p><b>Discovery finished</b></p>"
    "<p>Found <b>48</b> switches with <i>1,152</i> ports; 3 did not answer SNMP.</p>"
    "<p><a href='#details'>Show details</a></p></div>"
    "<div class=buttons><button>OK</button><button>Cancel</button></div></body></html>";

constexpr const char* kStatusBar =
    "<html><head><style>body { margin: 0; font: 9pt sans-serif }"
    ".bar { display: flex } .cell { padding: 2px 6px; border-right: 1px solid #aaa }"
    "</style></head><body><div class=bar><span class=cell id=state>Ready</span>"
    "<span class=cell id=count>0 devices</span><span class=cell id=line>idle</span></div>"
    "</body></html>";

// Parsing, styling and freeing the document all fall into the measured time, since each pass
// creates its own. The container outlives every document that was given its address.
void BuildMessageBox(benchmark::State& state) {
    TGlimraFakeContainer container;
    float size = 0;
    for (auto _ : state) {
        auto document = TGlimraDocument::CreateFromString(kMessageBox, &container, "", "");
        size += document->Root->Css().GetFontSize();
        benchmark::DoNotOptimize(size);
    }
}
// The fixed count matches the 1,000 rounds of the loops in the reference script.
BENCHMARK(BuildMessageBox)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void ReplaceStatusElement(benchmark::State& state) {
    TGlimraFakeContainer container;
    // The document is built once, outside the timing. Only the content of the "line" element
    // changes, so the pointer found here is used for all passes.
    auto document = TGlimraDocument::CreateFromString(kStatusBar, &container, "", "");
    TGlimraElement* line = document->GetElementById("line");
    int i = 0;
    for (auto _ : state) {
        // Counting starts at 1, as in the script's second loop, so both sides insert the same
        // texts. Pass 30 gives switch-30 and port 6.
        ++i;
        document->SetElementHtml(line, "Polling <b>switch-" + std::to_string(i % 48) +
                                           "</b>, port " + std::to_string(i % 24));
        // Reading a style from the new content mirrors the getComputedStyle call in the script.
        // front() needs at least one child, which the inserted text provides.
        benchmark::DoNotOptimize(line->Children().front()->Css().color);
    }
}
BENCHMARK(ReplaceStatusElement)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Wraps the text in backticks to make a JavaScript template literal, which may span lines and hold
// both kinds of quotes. Nothing is escaped, so the text must not contain a backtick, a backslash
// or "${".
std::string quoted(const char* text) {
    std::string out = "`";
    out += text;
    return out + "`";
}

// The reference is optional: a missing browser or a failed run prints one line and the program's
// own benchmarks still follow.
void printReference() {
    std::string chromium = TestSupport::FindProgram("chromium");
    if (chromium.empty()) {
        std::printf("reference: chromium not found\n");
        return;
    }
    // The script divides the elapsed milliseconds by 1,000 rounds and multiplies by 1,000 on
    // output, which gives microseconds per round: 250 ms in total prints as 250.0. The sum n is
    // printed too, so the styles it reads are really used.
    const std::string script =
        "<script>\nconst box = " + quoted(kMessageBox) + ";\nconst bar = " + quoted(kStatusBar) +
        R"(;
const host = document.getElementById('host');
let n = 0;
let start = performance.now();
for (let i = 0; i < 1000; i++) {
  host.innerHTML = box;
  n += getComputedStyle(host.querySelector('b')).fontSize.length;
}
const build = (performance.now() - start) / 1000;
host.innerHTML = bar;
const line = document.getElementById('line');
start = performance.now();
for (let i = 1; i <= 1000; i++) {
  line.innerHTML = 'Polling <b>switch-' + (i % 48) + '</b>, port ' + (i % 24);
  n += getComputedStyle(line.firstElementChild).color.length;
}
const replace = (performance.now() - start) / 1000;
document.getElementById('out').textContent =
  (build * 1000).toFixed(1) + ' ' + (replace * 1000).toFixed(1) + ' ' + n;
</script>)";
    // Holds both the page and the browser profile, so it has to live until the command has
    // returned.
    TestSupport::TTempDir dir;
    // The host and out elements stand before the script because the script looks them up as soon
    // as it runs.
    TestSupport::WriteFile(dir.File("page.html"), "<!DOCTYPE html><div id='host'></div>"
                                                  "<pre id='out'></pre>" + script);
    std::string output;
    int status = TestSupport::RunCommand(
        {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--window-size=800,600",
         "--user-data-dir=" + dir.File("profile"), "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--dump-dom",
         "file://" + dir.File("page.html")},
        &output);
    std::smatch match;
    // The page is written with single quotes, but the browser dumps its DOM with double quotes, so
    // the pattern looks for those. An element left empty by the script does not match and counts
    // as no timing.
    if (status != 0 ||
        !std::regex_search(output, match, std::regex("<pre id=\"out\">([0-9.]+) ([0-9.]+) ")))
        std::printf("reference: chromium gave no timing\n");
    else
        std::printf("reference headless Chromium, per round: message box through innerHTML "
                    "%s us, status element through innerHTML %s us (each read back with "
                    "getComputedStyle)\n",
                    match[1].str().c_str(), match[2].str().c_str());
}

} // namespace

int main(int argc, char** argv) {
    // Takes the benchmark flags out of argv before anything else runs. The reference is printed
    // whatever filter those flags set.
    benchmark::Initialize(&argc, argv);
    printReference();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
