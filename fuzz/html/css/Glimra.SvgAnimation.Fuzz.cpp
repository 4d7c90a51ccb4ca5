// SMIL preparation and sampling from attribute texts: animations separated by "\x01", each a
// kind digit followed by its attribute texts one per line (attributeName, type, values, from,
// to, by, dur, begin, end, repeatCount, repeatDur, fill, calcMode, keyTimes, keySplines,
// additive, accumulate). Sampled values and next event times must stay sane.

#include "Glimra.SvgAnimation.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

char g_nodes[2];
const TDOMNode* node(size_t i) { return reinterpret_cast<const TDOMNode*>(&g_nodes[i % 2]); }

TGlimraSvgAnimSource parseSource(std::string_view chunk) {
    TGlimraSvgAnimSource s;
    s.Kind = chunk.empty() ? 0 : static_cast<uint8_t>(static_cast<unsigned char>(chunk[0]) % 3);
    if (!chunk.empty())
        chunk.remove_prefix(1);
    std::string* fields[] = {&s.AttributeName, &s.Type,      &s.Values,      &s.From,
                             &s.To,            &s.By,        &s.Dur,         &s.Begin,
                             &s.End,           &s.RepeatCount, &s.RepeatDur, &s.Fill,
                             &s.CalcMode,      &s.KeyTimes,  &s.KeySplines,  &s.Additive,
                             &s.Accumulate};
    for (std::string* field : fields) {
        const size_t newline = chunk.find('\n');
        *field = std::string(chunk.substr(0, newline));
        if (newline == std::string_view::npos)
            break;
        chunk.remove_prefix(newline + 1);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TGlimraSvgAnimationSet set;
    size_t start = 0, index = 0;
    while (start <= input.size() && index < 64) {
        const size_t end = input.find('\x01', start);
        set.AddAnimation(node(index++), "", parseSource(input.substr(start, end - start)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    set.Prepare([](std::string_view text, TGlimraWebColor& color) {
        return TGlimraWebColor::TryParse(text, color);
    },
                [](const TDOMNode*, std::string_view name) {
                    return name.size() % 2 ? std::string("translate(1 2) 3") : std::string("red");
                });
    // Discrete values pass through as written, so only inputs free of these words must
    // never produce them.
    std::string lower(input);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool checkValues =
        lower.find("nan") == std::string::npos && lower.find("inf") == std::string::npos;
    const auto timeline = set.CreateTimeline();
    const double times[] = {0, 0.25, 1, 2.5, 7, 1e3, 1e7, -1};
    for (double t : times) {
        set.SetTime(t);
        std::unordered_map<std::string, std::string> values;
        set.ApplyAnimatedValues(node(0), values);
        set.ApplyAnimatedValues(node(1), values);
        for (const auto& [name, value] : values)
            if (checkValues &&
                (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos))
                std::abort();
        const double next = timeline->NextEventTime(t);
        if (std::isnan(next) || next < t)
            std::abort();
    }
    return 0;
}
