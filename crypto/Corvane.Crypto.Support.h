#pragma once
// The exceptions of the cryptography: a message and an error code.

#include "Corvane.Crypto.Consts.h"
#include "Exception.h"

#include <string>

class ECorvaneCryptoError : public Exception {
public:
    // A plain message; the code is seInternalError.
    explicit ECorvaneCryptoError(std::string message, TCorvaneCryptoErrorCode code = seInternalError)
        : Exception(std::move(message)), ErrorCode(code) {}

    static ECorvaneCryptoError Create(std::string message) {
        return ECorvaneCryptoError(std::move(message));
    }
    // The table's message for the code.
    static ECorvaneCryptoError CreateCode(TCorvaneCryptoErrorCode code);
    // printf-style formatting of the message, code seInternalError.
    static ECorvaneCryptoError CreateFmt(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    static ECorvaneCryptoError CreateFmtCode(TCorvaneCryptoErrorCode code, const char* format,
                                             ...) __attribute__((format(printf, 2, 3)));

    TCorvaneCryptoErrorCode ErrorCode;
};

// The authentication tag of AEAD ciphertext did not match; nothing else raises it.
class ECorvaneCryptoAuthenticationError : public ECorvaneCryptoError {
public:
    using ECorvaneCryptoError::ECorvaneCryptoError;
};

namespace Corvane::Crypto::Support {

// printf-style formatting into a string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Corvane::Crypto::Support
