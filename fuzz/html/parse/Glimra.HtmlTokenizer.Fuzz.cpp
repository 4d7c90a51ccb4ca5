// HTML bytes after one control byte that picks the initial state and whether CDATA sections
// are allowed; the tokenizer must reach the end of file within a bounded number of tokens.

#include "Glimra.HtmlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TGlimraTokenizer tokenizer(text);
    tokenizer.SetState(data[0] % tsStateCount);
    tokenizer.SetAllowCdata(data[0] & 0x80);
    TGlimraToken token;
    // Every token but the end of file consumes at least one byte.
    for (size_t tokens = 0; tokens <= text.size() + 1; ++tokens) {
        tokenizer.NextToken(token);
        if (token.Kind == tkEndOfFile)
            return 0;
        if (token.Kind == tkCharacter && token.Data.empty() && token.CodePoint != 0)
            std::abort();
    }
    std::abort();
}
