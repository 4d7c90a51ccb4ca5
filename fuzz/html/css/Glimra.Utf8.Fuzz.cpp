// Repairs any bytes and checks that the result is valid UTF-8 that decodes to the same steps.

#include "Glimra.Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string repaired = Glimra::Utf8::RepairUtf8(text);

    // Decoding the input and re-encoding each code point must give the repaired text.
    std::string reencoded;
    for (size_t position = 1; position <= text.size();) {
        size_t before = position;
        Glimra::Utf8::AppendCodePoint(reencoded, Glimra::Utf8::DecodeCodePoint(text, position));
        if (position <= before)
            std::abort();
    }
    if (reencoded != repaired || Glimra::Utf8::RepairUtf8(repaired) != repaired)
        std::abort();

    for (size_t position = 1; position <= text.size();) {
        size_t next = Glimra::Utf8::NextGraphemeBoundary(text, position);
        if (next <= position)
            std::abort();
        position = next;
    }
    (void)Glimra::Utf8::AdvanceUtf16Units(text, 1, int64_t(size));
    return 0;
}
