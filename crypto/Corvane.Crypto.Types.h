#pragma once
// Array types shared across the cryptography.

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;
using TIntArr = std::vector<int32_t>;
using TLongWordArr = std::vector<uint32_t>;
