#pragma once
// Error codes of the cryptography and their fixed English messages.

#include <cstdint>

enum TCorvaneCryptoErrorCode : uint8_t {
    seInternalError,
    seInvalidInputArgs,
    seNegativeUnderflow,
    sePositiveOverflow,
    seValueHasNoInverse,
    seInvalidIntegerRadix,
    seNegativeExponent,
    seWnafFailure,
    sePointAtInfinity,
    seEcNotInitialized,
    seInvalidEcPointFormat,
    seInvalidEllipticCurveParameters,
    seUnsupportedPreHashType,
    seInvalidDataFormat,
    seCannotConvert,
    seChoiceElementNotDefined,
    seDataTypeAlreadySet,
    seElementNotFound,
};

namespace Corvane::Crypto::Consts {

// The message of a code; codes outside the enumeration are a programming error.
const char* ErrorMessage(TCorvaneCryptoErrorCode code);

} // namespace Corvane::Crypto::Consts
