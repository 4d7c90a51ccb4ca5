// JSON bytes; what loads must save and load again to the same text.

#include "XmlJson.Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TJsonDocument doc;
    try {
        doc.LoadFromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    std::string saved = doc.SaveToString();
    TJsonDocument again;
    again.LoadFromString(saved);
    if (again.SaveToString() != saved || doc.SaveToString(true) != again.SaveToString(true))
        std::abort();
    return 0;
}
