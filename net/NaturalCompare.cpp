#include "NaturalCompare.h"

#include <clocale>
#include <cstring>
#include <string_view>

#include <locale.h>

namespace NaturalCompare {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The user's collation (LC_ALL, LC_COLLATE, LANG), which tells letter case apart; the C
// collation (byte order) when that locale is not available.
locale_t userCollation() {
    static const locale_t collation = [] {
        locale_t user = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(nullptr));
        return user ? user : newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return collation;
}

int collate(std::string_view a, std::string_view b) {
    std::string left(a), right(b);
    int order = strcoll_l(left.c_str(), right.c_str(), userCollation());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Reads a digit run as a number (approximate beyond about 15 digits); returns its length.
size_t readNumber(const std::string& text, size_t at, double& value) {
    size_t start = at;
    value = 0;
    while (at < text.size() && isDigit(text[at]))
        value = value * 10 + (text[at++] - '0');
    return at - start;
}

size_t textRunEnd(const std::string& text, size_t at) {
    while (at < text.size() && !isDigit(text[at]))
        ++at;
    return at;
}

} // namespace

int CompareNatural(const std::string& a, const std::string& b) {
    int result = 0;
    size_t i = 0, j = 0;
    if (!a.empty() && !b.empty()) {
        while (result == 0 && i < a.size() && j < b.size()) {
            size_t countA = 0, countB = 0;
            for (; i < a.size() && a[i] == ' '; ++i)
                ++countA;
            for (; j < b.size() && b[j] == ' '; ++j)
                ++countB;
            if (i < a.size() && j < b.size() && isDigit(a[i]) && isDigit(b[j])) {
                double valueA, valueB;
                size_t digitsA = readNumber(a, i, valueA);
                size_t digitsB = readNumber(b, j, valueB);
                i += digitsA;
                j += digitsB;
                countA += digitsA;
                countB += digitsB;
                if (valueA != valueB)
                    result = valueA < valueB ? -1 : 1;
                else if (countA != countB)
                    result = countA < countB ? -1 : 1;
                continue;
            }
            size_t endA = i < a.size() && isDigit(a[i]) ? i : textRunEnd(a, i);
            size_t endB = j < b.size() && isDigit(b[j]) ? j : textRunEnd(b, j);
            std::string_view runA = std::string_view(a).substr(i, endA - i);
            std::string_view runB = std::string_view(b).substr(j, endB - j);
            if (runA != runB)
                result = collate(runA, runB);
            i = endA;
            j = endB;
        }
    }
    if (result == 0 && a.size() != b.size())
        result = a.size() < b.size() ? -1 : 1;
    return result;
}

} // namespace NaturalCompare
