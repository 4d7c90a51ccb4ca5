#include "Corvane.Crypto.Support.h"

#include <cstdarg>
#include <cstdio>

static std::string formatList(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

ECorvaneCryptoError ECorvaneCryptoError::CreateCode(TCorvaneCryptoErrorCode code) {
    return ECorvaneCryptoError(Corvane::Crypto::Consts::ErrorMessage(code), code);
}

ECorvaneCryptoError ECorvaneCryptoError::CreateFmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatList(format, args);
    va_end(args);
    return ECorvaneCryptoError(std::move(text));
}

ECorvaneCryptoError ECorvaneCryptoError::CreateFmtCode(TCorvaneCryptoErrorCode code,
                                                       const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatList(format, args);
    va_end(args);
    return ECorvaneCryptoError(std::move(text), code);
}

namespace Corvane::Crypto::Support {

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatList(format, args);
    va_end(args);
    return text;
}

} // namespace Corvane::Crypto::Support
