#pragma once
// List marker numbering: the text of a list item's number or a counter's value in one
// list-style-type, without suffix, separator or padding.

#include <cstdint>
#include <string>

namespace Glimra::ListNumbering {

// styleIndex is the position in the list-style-type keyword list. Never fails: types without
// a rule of their own, and numbers outside a rule's range, give plain signed decimal. Alpha and
// latin count from 1 (bijective base 26), greek from 1 (24 letters, no final sigma), roman
// from 1 to 3999; decimal-leading-zero pads one-character results only, so -5 stays "-5".
std::string GetListMarkerText(int32_t number, uint8_t styleIndex);

} // namespace Glimra::ListNumbering
