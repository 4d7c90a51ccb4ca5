/*
 * Writes a number as letters, Greek code points, Roman numerals or plain decimal, chosen by a
 * style index. GetListMarkerText picks the rule, and each rule checks its own range and falls back
 * to decimal. The two bijective helpers have no fallback and rely on that check. Nothing here
 * keeps state, so the functions can be called in any order.
 */
#include "Glimra.ListNumbering.h"

#include "Glimra.Utf8.h"

#include <string_view>

namespace {

// Positions in the list-style-type keyword list.
constexpr uint8_t kDecimalLeadingZero = 7;
constexpr uint8_t kLowerAlpha = 14;
constexpr uint8_t kLowerGreek = 15;
constexpr uint8_t kLowerLatin = 16;
constexpr uint8_t kLowerRoman = 17;
constexpr uint8_t kUpperAlpha = 18;
constexpr uint8_t kUpperLatin = 19;
constexpr uint8_t kUpperRoman = 20;

constexpr std::string_view kLowerLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// alpha to omega without the final sigma U+03C2
constexpr uint32_t kGreekLetters[24] = {0x3B1, 0x3B2, 0x3B3, 0x3B4, 0x3B5, 0x3B6, 0x3B7, 0x3B8,
                                        0x3B9, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BE, 0x3BF, 0x3C0,
                                        0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3C6, 0x3C7, 0x3C8, 0x3C9};

struct TRomanRow {
    int32_t value;
    std::string_view lower;
    std::string_view upper;
};
// The greedy walk in roman needs this descending order, with the subtractive pairs as rows of
// their own: 1994 goes M, CM, XC, IV.
constexpr TRomanRow kRoman[13] = {
    {1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"}, {400, "cd", "CD"}, {100, "c", "C"},
    {90, "xc", "XC"}, {50, "l", "L"},    {40, "xl", "XL"}, {10, "x", "X"},   {9, "ix", "IX"},
    {5, "v", "V"},    {4, "iv", "IV"},   {1, "i", "I"},
};

std::string decimal(int32_t number) { return std::to_string(number); }

} // namespace

namespace Glimra::ListNumbering {

// Bijective base N: no zero digit, so 1 is the first symbol and N + 1 the first pair.
std::string ToBijectiveText(int32_t number, std::string_view alphabet) {
    // Digits come out lowest first, hence the reversal at the end. 28 over 26 letters: 27 % 26 = 1
    // gives b, 27 / 26 = 1 leaves n = 1, which gives a, so the text is ab. A number below 1 gives
    // an empty string.
    std::string reversed;
    const int64_t base = int64_t(alphabet.size());
    for (int64_t n = number; n > 0;) {
        const int64_t digit = (n - 1) % base;
        reversed += alphabet[size_t(digit)];
        n = (n - digit) / base;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string ToBijectiveCodePoints(int32_t number, const uint32_t* alphabet, int32_t count) {
    // The largest int32_t takes 7 digits with 24 symbols and 31 with two, so 32 places are enough.
    uint32_t digits[32];
    int32_t length = 0;
    for (int64_t n = number; n > 0;) {
        const int64_t digit = (n - 1) % count;
        digits[length++] = alphabet[digit];
        n = (n - digit) / count;
    }
    std::string text;
    // Code points are put in order before they are encoded; reversing finished UTF-8 would tear
    // multi-byte letters apart.
    while (length > 0)
        Glimra::Utf8::AppendCodePoint(text, digits[--length]);
    return text;
}

std::string LowerAlpha(int32_t number) {
    return number >= 1 ? ToBijectiveText(number, kLowerLetters) : decimal(number);
}

std::string UpperAlpha(int32_t number) {
    return number >= 1 ? ToBijectiveText(number, kUpperLetters) : decimal(number);
}

std::string LowerGreek(int32_t number) {
    return number >= 1 ? ToBijectiveCodePoints(number, kGreekLetters, 24) : decimal(number);
}

static std::string roman(int32_t number, bool upper) {
    // 3999 is MMMCMXCIX; 4000 would need a fourth M in a row.
    if (number < 1 || number > 3999)
        return decimal(number);
    std::string text;
    for (const TRomanRow& row : kRoman)
        while (number >= row.value) {
            text += upper ? row.upper : row.lower;
            number -= row.value;
        }
    return text;
}

std::string LowerRoman(int32_t number) { return roman(number, false); }
std::string UpperRoman(int32_t number) { return roman(number, true); }

std::string GetListMarkerText(int32_t number, uint8_t styleIndex) {
    switch (styleIndex) {
    case kDecimalLeadingZero: {
        // The length test picks out 0 to 9: 7 gives 07, 10 stays 10.
        std::string text = decimal(number);
        return text.size() == 1 ? "0" + text : text;
    }
    case kLowerAlpha:
    case kLowerLatin:
        return LowerAlpha(number);
    case kUpperAlpha:
    case kUpperLatin:
        return UpperAlpha(number);
    case kLowerGreek:
        return LowerGreek(number);
    case kLowerRoman:
        return LowerRoman(number);
    case kUpperRoman:
        return UpperRoman(number);
    default:
        return decimal(number);
    }
}

} // namespace Glimra::ListNumbering
