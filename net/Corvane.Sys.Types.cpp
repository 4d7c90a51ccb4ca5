#include "Corvane.Sys.Types.h"

#include "Corvane.Sys.h"

#include <cstdio>

static std::string composeCodeMessage(const std::string& message, int32_t code) {
    if (code == 0)
        return message;
    std::string text = Corvane::Sys::ErrorText(code);
    int length = std::snprintf(nullptr, 0, "%s [%d]: %s", message.c_str(), code, text.c_str());
    std::string result(static_cast<size_t>(length), '\0');
    std::snprintf(result.data(), result.size() + 1, "%s [%d]: %s", message.c_str(), code,
                  text.c_str());
    return result;
}

ECorvaneException::ECorvaneException(const std::string& message, int32_t code)
    : Exception(composeCodeMessage(message, code)), Code(code) {}
