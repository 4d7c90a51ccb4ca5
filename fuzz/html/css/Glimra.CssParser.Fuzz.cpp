// Tokenizes any bytes, regroups them and parses them as rule and declaration lists.

#include "Glimra.CssParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A single token list passes through all the steps. The comparison with the source text comes
// first, while the tokens are still flat, because later calls change the list in place.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is given, so a zero byte stays part of the text instead of ending it.
    std::string_view css(reinterpret_cast<const char*>(data), size);
    TGlimraCssTokenList tokens = Glimra::CssTokenizer::Tokenize(css);
    // Without comments or characters that preprocessing rewrites, the slices cover the text.
    if (css.find("/*") == std::string_view::npos &&
        css.find_first_of(std::string_view("\0\r\f", 3)) == std::string_view::npos &&
        Glimra::CssTokenizer::TokensToText(tokens, 0, -1, false) != css)
        std::abort();
    (void)Glimra::CssParser::ParseRuleList(tokens, true);
    TGlimraCssRawDeclarationList declarations;
    TGlimraCssRawRuleList nested;
    Glimra::CssParser::ParseDeclarationList(tokens, declarations, nested);
    for (const auto& declaration : declarations)
        (void)Glimra::CssParser::IsValidValue(declaration.Value, 0);

    // Regroups the same list in place, so the second rule parse sees nested component values where
    // the first saw flat tokens.
    Glimra::CssParser::BuildComponentValues(tokens);
    (void)Glimra::CssParser::ParseRuleList(tokens, false);
    (void)Glimra::CssTokenizer::TokensToText(tokens, 0, -1, true);
    // The callback checks both neighbours for null before it reads their kinds, and answers true
    // only when both exist and differ.
    Glimra::CssParser::RemoveWhitespace(
        tokens, [](const TGlimraCssToken* before, const TGlimraCssToken* after) {
            return before && after && before->Kind != after->Kind;
        });
    (void)Glimra::CssParser::SplitByComma(tokens);
    return 0;
}
