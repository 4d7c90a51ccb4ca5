// Reads the family name of any bytes as a font file, and parses them as a @font-face block.

#include "Glimra.CssParser.h"
#include "Glimra.FontFace.h"
#include "Glimra.Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name = Glimra::FontFace::ReadFontFamilyName({data, size});
    if (Glimra::Utf8::RepairUtf8(name) != name)
        std::abort();
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        std::string_view(reinterpret_cast<const char*>(data), size),
        Glimra::CssParser::kBuildComponentValues);
    (void)Glimra::FontFace::ParseFontFace(tokens, "http://example.test/");
    return 0;
}
