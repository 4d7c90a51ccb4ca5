// Pattern compiler and matcher: the first byte holds the options, then the pattern up to a NUL
// byte, then the subject. Any pattern must compile or throw ERegExError, and any search must end
// with a status.

#include "RegEx.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const TRegExOptions options = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string pattern = rest.substr(0, nul);
    const std::string subject = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    try {
        TRegEx r(pattern, options, 200000);
        TRegExMatch m;
        int rounds = 0;
        if (r.Exec(subject, m) == 0)
            while (rounds++ < 16 && r.Exec(subject, m, m.Start() + m.Length() + 1) == 0) {
            }
        r.IsMatch(subject);
    } catch (const ERegExError&) {
    }
    return 0;
}
