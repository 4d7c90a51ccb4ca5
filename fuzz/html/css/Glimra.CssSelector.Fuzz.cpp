// Parses any bytes as a selector list in every mode and computes and sorts the result.

#include "Glimra.CssParser.h"
#include "Glimra.CssSelector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Tokenized once; all four rounds below parse this same list.
    TGlimraCssTokenList tokens = Glimra::CssParser::ParseComponentValueList(
        text, Glimra::CssParser::kBuildComponentValues);
    // Values 0 to 3 cover each combination of the two low flag bits, while the last argument runs
    // 0, 1, 2, 0.
    for (uint32_t flags = 0; flags < 4; ++flags) {
        TGlimraCssSelectorList list =
            Glimra::CssSelector::ParseSelectorList(tokens, flags, int32_t(flags % 3));
        // Numbers the selectors in parse order before sorting moves them.
        int32_t order = 0;
        for (auto& selector : list) {
            selector->CalcSpecificity();
            selector->Order = order++;
            if (selector->Specificity[0] != 0 || selector->Specificity[1] < 0)
                std::abort();
        }
        Glimra::CssSelector::SortSelectors(list);
        // Starts at 1, so empty and single-item lists pass; equal neighbours are allowed.
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i]->Specificity < list[i - 1]->Specificity)
                std::abort();
    }
    return 0;
}
