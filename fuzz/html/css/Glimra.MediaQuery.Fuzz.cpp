// Parses any bytes as a media query list and evaluates it against a few media values.

#include "Glimra.MediaQuery.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto list = Glimra::MediaQuery::ParseMediaQueryList(text);
    TGlimraMediaValues values;
    values.MediaType = 3;
    for (float width : {0.0f, 600.0f, 1e30f}) {
        values.Width = width;
        values.Height = 600 - width;
        (void)list->Matches(values);
    }
    TGlimraMediaQueryListList set;
    set.Add(list.get());
    (void)set.ApplyMediaFeatures(values);
    return 0;
}
