// LANGUAGES text: sections, entries and plural forms, then every language used.

#include "General.Lang.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLanguage language;
    try {
        language.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ELanguageError&) {
        return 0;
    }
    for (const std::string& name : language.GetLanguageNames()) {
        language.SetLanguage(name);
        (void)language.Translate("Port ID");
        (void)language.Translate("Scanning...");
        for (int64_t count : {0, 1, 2, 5, 11, 21, 101, -1}) {
            (void)language.PluralCategory(count);
            try {
                (void)language.PluralFormat("%d days ago", "%d days ago", count);
            } catch (const EFormatError&) {
                // A translation whose format does not fit its count is refused.
            }
        }
    }
    return 0;
}
