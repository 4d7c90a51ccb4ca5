#pragma once
// Reading NIST/RFC test-vector files ("KEY = value" records, "[SECTION]" headers) from the
// Debian vectors package, and small byte helpers for the crypto tests.

#include "Corvane.Crypto.Types.h"
#include "TestSupport.h"

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace CryptoVectors {

// One record: its keys as written, plus "[section]" holding the last bracketed header (for
// headers of the form "[Name = value]" also "[Name]" with the value). A bare word line
// (e.g. FAIL) becomes a key with an empty value.
using TRecord = std::map<std::string, std::string>;

// The vectors package folder, or empty when it is not installed.
std::string VectorsDir();
// Reads a file below the package folder. Records end at blank lines, or, with
// countStartsRecord, only where the next COUNT line begins.
std::vector<TRecord> ReadVectorFile(const std::string& relative, bool countStartsRecord = false);

TBytes Hex(const std::string& text);
std::string ToHex(const TBytes& bytes);
// Deterministic pseudo-random bytes for test inputs.
TBytes PatternBytes(size_t count, uint32_t seed);
TBytes RandomBytes(std::mt19937& rng, size_t count);
// The message of the ECorvaneCryptoError the call raises, or "(no error)".
std::string CryptoErrorOf(const std::function<void()>& call);

} // namespace CryptoVectors

#define VELMORA_REQUIRE_VECTORS()                                                                  \
    VELMORA_REQUIRE_PACKAGE(!::CryptoVectors::VectorsDir().empty(),                                \
                            "python3-cryptography-vectors is not installed")
