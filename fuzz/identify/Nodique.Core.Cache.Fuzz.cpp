// A cached row's RESULT text and a reply's Cache-Control value, any bytes: a row reads as a
// device record or throws EJsonError (read as "not cached"), a record written back reads the
// same, and max-age stays within its hour.

#include "Nodique.Core.h"
#include "XmlJson.Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Nodique::Core::ParseMaxAge(text) > 3600000)
        std::abort();
    try {
        // As a lookup reads a row: loaded, kept compact for the memory cache, then parsed.
        TJsonDocument document;
        document.LoadFromUtf8(text);
        const std::string compact = document.SaveToString();
        const TDeviceId id = Nodique::Core::ParseDeviceIdText(compact, 2);
        const TDeviceId again =
            Nodique::Core::ParseDeviceIdText(Nodique::Core::DeviceIdToJsonText(id), 2);
        if (!(again == id))
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
