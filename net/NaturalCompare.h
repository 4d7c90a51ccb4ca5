#pragma once
// Natural order of texts such as port and device names: embedded numbers compare by value
// (Gi1/0/2 before Gi1/0/10), the text between them by the user's collation.

#include <string>

namespace NaturalCompare {

// -1, 0 or 1. A strict weak ordering, so it may serve std::sort (as a < b when -1). Any thread.
int CompareNatural(const std::string& a, const std::string& b);

} // namespace NaturalCompare
