// Tokenizing speed on 10 MB of generated HTML, next to gumbo's whole parse of the same bytes.

#include "Glimra.HtmlTokenizer.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

namespace {

constexpr size_t kTargetSize = 10 * 1024 * 1024;

// Many short elements with attributes and entities: tags dominate.
std::string tagDense() {
    std::string text = "<!DOCTYPE html><html><head><title>ports</title></head><body><table>";
    for (int i = 0; text.size() < kTargetSize; ++i) {
        std::string n = std::to_string(i);
        text += "<tr class=\"row r" + n + "\" data-port=" + n + "><td><a href=\"/port/" + n +
                "?x=1&amp;y=2\">Gi0/" + n + "</a></td><td><span class=up>up</span></td><td>" +
                "<img src=\"i.png\" alt=''><br/></td></tr>\n";
    }
    return text + "</table></body></html>";
}

// Long paragraphs of prose with a few inline elements and some non-ASCII text.
std::string textDense() {
    static const char* const words[] = {"switch", "port", "mapper", "r\xC3\xA9seau",
                                        "VLAN",   "uplink", "\xE2\x86\x92", "trunk"};
    std::string text = "<!DOCTYPE html><html><body>";
    for (int i = 0; text.size() < kTargetSize; ++i) {
        text += "<p>";
        for (int w = 0; w < 120; ++w) {
            text += words[(i * 7 + w * 3) % 8];
            text += w % 40 == 39 ? " <b>bold</b> &lt;note&gt; " : " ";
        }
        text += "</p>\n";
    }
    return text + "</body></html>";
}

const std::string& input(int64_t kind) {
    static const std::string tags = tagDense();
    static const std::string prose = textDense();
    return kind == 0 ? tags : prose;
}

void GlimraTokenize(benchmark::State& state) {
    const std::string& text = input(state.range(0));
    TGlimraToken token;
    for (auto _ : state) {
        TGlimraTokenizer tokenizer(text);
        size_t tokens = 0;
        do {
            tokenizer.NextToken(token);
            ++tokens;
        } while (token.Kind != tkEndOfFile);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(state.range(0) == 0 ? "tag-dense" : "text-dense");
}
BENCHMARK(GlimraTokenize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void GumboParse(benchmark::State& state) {
    const std::string& text = input(state.range(0));
    for (auto _ : state) {
        GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(),
                                                       text.size());
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetLabel(state.range(0) == 0 ? "tag-dense" : "text-dense");
}
BENCHMARK(GumboParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
