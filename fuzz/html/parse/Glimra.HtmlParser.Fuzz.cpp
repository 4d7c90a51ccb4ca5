// HTML bytes parsed as a document and, with the first line as the context name, as a
// fragment; the trees must stay within the open-element limit.

#include "Glimra.HtmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

static void checkDepth(const TGlimraHtmlNode& root) {
    std::vector<std::pair<const TGlimraHtmlNode*, size_t>> pending = {{&root, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > 530 || (node != &root && !node->Parent))
            std::abort();
        for (const auto& child : node->Children)
            pending.push_back({child.get(), depth + 1});
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    checkDepth(*Glimra::HtmlParser::ParseDocument(input));
    size_t split = input.find('\n');
    if (split != std::string_view::npos && split <= 32) {
        auto fragment =
            Glimra::HtmlParser::ParseFragment(input.substr(split + 1), input.substr(0, split));
        if (fragment->Children.size() != 1 || fragment->Children[0]->Name != "html")
            std::abort();
        checkDepth(*fragment);
    }
    return 0;
}
