# Script mode: writes OUTPUT, a C++ source holding the bytes of INPUT as Resources::NAME().
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.
#include <string_view>

namespace Resources {
static const unsigned char kData_${NAME}[] = {
${bytes}0x00};
std::string_view ${NAME}() {
    return std::string_view(reinterpret_cast<const char*>(kData_${NAME}), ${size});
}
} // namespace Resources
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
