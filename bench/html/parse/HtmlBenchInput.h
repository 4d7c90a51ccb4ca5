#pragma once
// Generated HTML shared by the tokenizer and parser benchmarks: 10 MB of tag-dense and of
// text-dense markup, and a page with one 10,000-row table.

#include <cstdint>
#include <string>

namespace HtmlBenchInput {

constexpr size_t kTargetSize = 10 * 1024 * 1024;

// Many short elements with attributes and entities: tags dominate.
inline std::string tagDense() {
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
inline std::string textDense() {
    static const char* const words[] = {"switch", "port",   "mapper",       "r\xC3\xA9seau",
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

inline std::string tablePage() {
    std::string text = "<!DOCTYPE html><html><body><table><thead><tr><th>Port<th>VLAN<th>MAC"
                       "<th>Host</thead><tbody>";
    for (int i = 0; i < 10000; ++i) {
        std::string n = std::to_string(i);
        text += "<tr class=" + std::string(i % 2 ? "odd" : "even") + "><td>Gi1/0/" + n + "<td>" +
                std::to_string(i % 400) + "<td>00-1A-2B-" + n + "<td><a href=\"h" + n + "\">host-" +
                n + "</a>\n";
    }
    return text + "</tbody></table></body></html>";
}

// 0 tag-dense, 1 text-dense, 2 the table page; each built once.
inline const std::string& input(int64_t kind) {
    static const std::string tags = tagDense();
    static const std::string prose = textDense();
    static const std::string table = tablePage();
    return kind == 0 ? tags : kind == 1 ? prose : table;
}

inline const char* label(int64_t kind) {
    return kind == 0 ? "tag-dense" : kind == 1 ? "text-dense" : "10000-row table";
}

} // namespace HtmlBenchInput
