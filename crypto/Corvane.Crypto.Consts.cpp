#include "Corvane.Crypto.Consts.h"

#include <cassert>
#include <iterator>

namespace Corvane::Crypto::Consts {

static const char* const kMessages[] = {
    "An internal cryptographic operation failed",
    "One or more input arguments are invalid",
    "Integer underflow produced a negative value",
    "Integer overflow produced a positive value",
    "The integer has no modular inverse",
    "Radix must be in the range 2..36",
    "Exponent must not be negative",
    "Failed to compute the width-w non-adjacent form",
    "The elliptic-curve point is at infinity",
    "Elliptic-curve cryptography is not initialized",
    "The elliptic-curve point has an invalid format",
    "The elliptic-curve parameters are invalid",
    "The requested pre-hash type is not supported",
    "The input data has an invalid format",
    "Value cannot be converted to the requested data type",
    "The ASN.1 choice element is not defined",
    "The data type is already set",
    "ASN.1 element was not found",
};
static_assert(std::size(kMessages) == seElementNotFound + 1);

const char* ErrorMessage(TCorvaneCryptoErrorCode code) {
    assert(code <= seElementNotFound && "crypto error code out of range");
    return kMessages[code];
}

} // namespace Corvane::Crypto::Consts
