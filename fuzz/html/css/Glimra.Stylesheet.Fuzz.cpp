// Parses any bytes as a style sheet, with and without a font-face registry, finalises it and
// evaluates its media sets.

#include "Glimra.Stylesheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view css(reinterpret_cast<const char*>(data), size);
    TGlimraFontFaceRegistry registry;
    TGlimraStylesheet sheet;
    sheet.FontFaces = size % 2 ? &registry : nullptr;
    sheet.ParseText(css, "http://example.test/", int32_t(size % 3), nullptr, true);
    sheet.Finalize();
    size_t filed = sheet.Universal.size();
    for (const auto* index : {&sheet.TagIndex, &sheet.ClassIndex, &sheet.IdIndex})
        for (const auto& [id, list] : *index)
            filed += list.size();
    if (filed != sheet.Selectors.size())
        std::abort();
    TGlimraMediaValues values;
    values.MediaType = 3;
    values.Width = 800;
    sheet.ApplyMediaFeatures(values);
    TGlimraMediaValues narrow = values;
    narrow.Width = 300;
    (void)sheet.MediaChanged(values, narrow);
    return 0;
}
