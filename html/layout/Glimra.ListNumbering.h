#pragma once
// List marker numbering: the text of a list item's number in a list-style-type.

#include <cstdint>
#include <string>

namespace Glimra::ListNumbering {

// listStyleType is the position in the list-style-type keyword list. Decimal for types without
// a rule of their own and for numbers outside a rule's range: alpha and latin from 1 (bijective
// base 26), greek from 1 (24 letters), roman 1 to 3999.
void GetListMarkerText(std::string& text, int32_t number, int32_t listStyleType);

} // namespace Glimra::ListNumbering
