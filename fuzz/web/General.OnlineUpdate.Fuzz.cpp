// The update server's reply as the check reads it, any bytes: only a short version text is
// taken, and what is taken can be shown as it stands.

#include "General.OnlineUpdate.h"
#include "TextTrim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply =
        TextTrim::trimmed(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!General::OnlineUpdate::IsVersionText(reply))
        return 0;
    if (reply.size() > 64 || reply.find_first_of("<>&\"' \t\r\n") != std::string_view::npos)
        std::abort();
    for (char c : reply)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            std::abort();
    return 0;
}
