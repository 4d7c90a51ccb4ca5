// Matching a 10,000-rule sheet against a 12,000-element tree, and "div div div div p" at depth
// 200, through rule collection and style computation, next to headless Chromium's first style
// recalculation of the same page, timed inside the page (the SMIL benchmark's page driver runs
// it over the DevTools pipe; start-up and parsing are not counted on either side).

#include "GlimraFixture.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds two synthetic pages as text and times how long each engine takes to style them. Markup
// and sheet are kept apart, so our side can parse the sheet once and rebuild only the tree, while
// the Chromium side inserts both from script before its clock starts. The pages are function-local
// statics, built on first use and shared by both sides, so both style the same text. Our rounds
// use the library's clock with set-up paused; Chromium's time comes back as text from a Node
// process and is entered by hand.
struct Page {
    std::string Html; // the body's contents
    std::string Css;
    int32_t Elements = 0;
};

const Page& widePage() {
    static const Page page = [] {
        Page out;
        char buf[512];
        // Each card adds seven elements (div, h2, p, span, a, ul, li) and the test comes before
        // the card, so the loop runs 1715 times and ends at 12005 elements, not exactly 12000.
        for (int i = 0; out.Elements < 12000; ++i) {
            std::snprintf(buf, sizeof buf,
                          "<div class=\"card c%d\" id=\"e%d\"><h2 class=\"title\">t</h2>"
                          "<p class=\"x%d\"><span>s</span><a href=\"#%d\">a</a></p>"
                          "<ul class=\"nav\"><li>l</li></ul></div>",
                          i % 50, i, i % 10, i % 100);
            out.Html += buf;
            // Must stay equal to the number of tags in the card above: it both ends the loop and
            // becomes the reported counter.
            out.Elements += 7;
        }
        // Each template takes exactly one %d, since the call below passes one number to whichever
        // is picked.
        const char* selectors[] = {
            ".c%d .title", "div.card > p.x%d span", "ul.nav li:nth-child(2n+%d)",
            "#e%d a:hover", "p.x%d ~ ul li", ".card.c%d > h2 + p", "[href='#%d']",
            "h2 + p.x%d a", "div div p:not(.q%d)", "li:is(.z%d, :last-child)"};
        for (int i = 0; i < 10000; ++i) {
            // i % 100 also fixes i % 10, so a template sees just ten numbers and the sheet repeats
            // 100 selectors 100 times each. The first template gets .c0, .c10 up to .c90; cards
            // carry c0 to c49, so five of those match and five match nothing.
            std::snprintf(buf, sizeof buf, selectors[i % 10], i % 100);
            out.Css += buf;
            // The mask keeps the colour to six hex digits; i = 1 gives #001eef and a margin of
            // 1px.
            std::snprintf(buf, sizeof buf, " { color: #%06x; margin-left: %dpx }\n",
                          (i * 7919) & 0xFFFFFF, i % 17);
            out.Css += buf;
        }
        return out;
    }();
    return page;
}

const Page& deepPage() {
    static const Page page = [] {
        Page out;
        // The divs are left open here and closed in the next loop, so each one nests in the one
        // before. The p in the k-th div has k div ancestors, so the four-div selector matches from
        // the fourth on, 197 of the 200.
        for (int i = 0; i < 200; ++i)
            out.Html += "<div><p>x</p>";
        for (int i = 0; i < 200; ++i)
            out.Html += "</div>";
        out.Elements = 400;
        out.Css = "div div div div p { color: red }";
        return out;
    }();
    return page;
}

// The sheet is parsed and finalised once, outside the loop, so a round covers matching and style
// computation alone.
void matchOurs(benchmark::State& state, const Page& page) {
    TGlimraStylesheet sheet;
    sheet.ParseText(page.Css, "", 0, nullptr, true);
    sheet.Finalize();
    for (auto _ : state) {
        // A new tree for every round, so that no round starts from elements which already hold
        // matched rules or computed styles. Building it is kept off the clock.
        state.PauseTiming();
        auto tree = std::make_unique<TGlimraFixtureTree>(
            "<!DOCTYPE html><html><body>" + page.Html + "</body></html>", "");
        TGlimraElement* root = tree->Document->Root;
        state.ResumeTiming();
        // Matching comes first, because the style computation works from the rules collected on
        // the elements.
        root->MatchStylesheet(sheet);
        root->ComputeStyle(true);
        // Paused again so that tearing down the tree is not counted; the clock must be running
        // once more when the loop takes its next step.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    // Counts the generated elements only, without the html and body wrapped around them.
    state.counters["elements"] = page.Elements;
}

std::string chromiumPage(const Page& page) {
    // Turns text into a JavaScript string literal that can stand inside an inline script.
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char code : text) {
            // Quotes and backslashes get a backslash here and are then appended themselves by the
            // last branch below.
            if (code == '"' || code == '\\')
                out += '\\';
            // A raw line break would end the literal with a syntax error, and the sheet has one
            // after each rule. An escaped < keeps the HTML parser from seeing tags, a closing
            // script tag above all, in the data; \x takes exactly two digits, so the d of \x3cdiv
            // is not swallowed.
            if (code == '\n')
                out += "\\n";
            else if (code == '<')
                out += "\\x3c";
            else
                out += code;
        }
        return out + "\"";
    };
    // The page only defines sample(); the driver has to call it. Sheet and markup are both
    // attached before the clock starts, and reading a computed colour makes the browser bring
    // styles up to date at once, so that work falls between the two clock readings. The probe is
    // stored on window so that its value stays in use.
    return "<!DOCTYPE html><html><body><script>"
           "window.sample = () => {"
           " const host = document.createElement('div');"
           " host.innerHTML = " + quoted(page.Html) + ";"
           " const style = document.createElement('style');"
           " style.textContent = " + quoted(page.Css) + ";"
           " document.head.appendChild(style);"
           " document.body.appendChild(host);"
           " const started = performance.now();"
           " const probe = getComputedStyle(host.lastElementChild).color;"
           " const ms = performance.now() - started; window.sink = probe; return ms; };"
           "</script></body></html>";
}

void matchChromium(benchmark::State& state, const Page& page) {
    const std::string node = TestSupport::FindProgram("node");
    if (node.empty() || TestSupport::FindProgram("chromium").empty()) {
        // Returning before the loop is allowed once the benchmark has been marked as skipped.
        state.SkipWithError("node or chromium not found");
        return;
    }
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("page.html"), chromiumPage(page));
    // The page is written once, but each round starts the script again, with the same profile
    // directory.
    for (auto _ : state) {
        std::string output;
        if (TestSupport::RunCommand({node, VELMORA_PAGE_REFERENCE_SCRIPT, dir.File("page.html"),
                                     dir.File("profile")},
                                    &output) != 0) {
            state.SkipWithError("headless chromium did not report a time");
            break;
        }
        // The script reports milliseconds and the library expects seconds: "12.5" becomes 0.0125.
        // The value counts only because the benchmark is registered with UseManualTime.
        state.SetIterationTime(std::atof(output.c_str()) / 1000);
    }
    state.counters["elements"] = page.Elements;
}

// The page is an argument, so it is complete before the timed loop is entered.
void BM_MatchWide_Ours(benchmark::State& state) { matchOurs(state, widePage()); }
void BM_MatchWide_Chromium(benchmark::State& state) { matchChromium(state, widePage()); }
void BM_MatchDeep_Ours(benchmark::State& state) { matchOurs(state, deepPage()); }
void BM_MatchDeep_Chromium(benchmark::State& state) { matchChromium(state, deepPage()); }

} // namespace

BENCHMARK(BM_MatchWide_Ours)->Unit(benchmark::kMillisecond);
// Three fixed rounds, since each one launches a process whose cost the manual time does not show.
BENCHMARK(BM_MatchWide_Chromium)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchDeep_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchDeep_Chromium)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
