#include "Glimra.ListNumbering.h"

#include <string_view>

namespace {

// Positions in the list-style-type keyword list.
constexpr int32_t kDecimalLeadingZero = 7;
constexpr int32_t kLowerAlpha = 14;
constexpr int32_t kLowerGreek = 15;
constexpr int32_t kLowerLatin = 16;
constexpr int32_t kLowerRoman = 17;
constexpr int32_t kUpperAlpha = 18;
constexpr int32_t kUpperLatin = 19;
constexpr int32_t kUpperRoman = 20;

std::string alphabetic(int64_t number, char first) {
    std::string reversed;
    while (number > 0) {
        --number;
        reversed += char(first + number % 26);
        number /= 26;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string greek(int64_t number) {
    // alpha to omega without the final sigma
    static constexpr std::string_view kLetters[] = {
        "α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
        "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};
    std::string result;
    while (number > 0) {
        --number;
        result.insert(0, kLetters[number % 24]);
        number /= 24;
    }
    return result;
}

std::string roman(int32_t number, bool upper) {
    static constexpr int32_t kValues[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static constexpr std::string_view kLower[] = {"m",  "cm", "d",  "cd", "c",  "xc", "l",
                                                  "xl", "x",  "ix", "v",  "iv", "i"};
    static constexpr std::string_view kUpper[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                                  "XL", "X",  "IX", "V",  "IV", "I"};
    std::string result;
    for (int i = 0; i < 13; ++i)
        while (number >= kValues[i]) {
            result += upper ? kUpper[i] : kLower[i];
            number -= kValues[i];
        }
    return result;
}

} // namespace

void Glimra::ListNumbering::GetListMarkerText(std::string& text, int32_t number,
                                              int32_t listStyleType) {
    switch (listStyleType) {
    case kDecimalLeadingZero:
        if (number > -10 && number < 10) {
            text = number < 0 ? "-0" + std::to_string(-number) : "0" + std::to_string(number);
            return;
        }
        break;
    case kLowerAlpha:
    case kLowerLatin:
        if (number >= 1) {
            text = alphabetic(number, 'a');
            return;
        }
        break;
    case kUpperAlpha:
    case kUpperLatin:
        if (number >= 1) {
            text = alphabetic(number, 'A');
            return;
        }
        break;
    case kLowerGreek:
        if (number >= 1) {
            text = greek(number);
            return;
        }
        break;
    case kLowerRoman:
    case kUpperRoman:
        if (number >= 1 && number <= 3999) {
            text = roman(number, listStyleType == kUpperRoman);
            return;
        }
        break;
    default:
        break;
    }
    text = std::to_string(number);
}
