#pragma once
// Inflating zlib data to an exact size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Glimra::Encoding {

// True when the zlib stream yields at least expected bytes; output then holds exactly the first
// expected bytes and nothing after them is read. False, with output empty, for empty input,
// an expected size of 0, a stream that ends early or damaged data.
bool InflateBytes(std::span<const uint8_t> compressed, std::vector<uint8_t>& output,
                  size_t expected);

} // namespace Glimra::Encoding
