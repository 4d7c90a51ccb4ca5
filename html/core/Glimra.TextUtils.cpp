/*
 * Searches, compares and splits byte strings without any locale. Callers pass 1-based positions,
 * which are turned into 0-based offsets just before the string_view is touched, and 0 reports that
 * nothing was found. SplitTokens is the largest user of the others: it steps from one special
 * character to the next with findAny and jumps over bracketed parts with FindClosing. Nothing is
 * kept between calls.
 */
#include "Glimra.TextUtils.h"

namespace Glimra::TextUtils {

namespace {

bool isHexDigit(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The 1-based position of the first character of the set at or after from; 0 when none.
int32_t findAny(std::string_view text, int32_t from, std::string_view set) {
    // A start beyond the end is allowed: find_first_of then reports npos, which becomes 0.
    size_t found = text.find_first_of(set, size_t(from - 1));
    return found == std::string_view::npos ? 0 : int32_t(found + 1);
}

} // namespace

std::string TrimChars(std::string_view text, std::string_view set) {
    size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(set);
    return std::string(text.substr(first, last - first + 1));
}

std::string LowerAscii(std::string text) {
    for (char& ch : text)
        ch = LowerAsciiChar(ch);
    return text;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i]))
            return false;
    return true;
}

bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (LowerAsciiChar(text[i]) != lower[i])
            return false;
    return true;
}

bool MatchAt(std::string_view text, int32_t position, std::string_view word) {
    // Widened to 64 bits so that adding the text size cannot overflow. In "abcde", position -1
    // gives -1 + 5 + 1 = 5, the "e"; position 0 gives 6, where only an empty word matches.
    int64_t start = position;
    if (start < 1)
        start += int64_t(text.size()) + 1;
    if (start < 1)
        return false;
    // This must come before substr, which throws when its start lies past the end.
    if (uint64_t(start - 1) + word.size() > text.size())
        return false;
    return text.substr(size_t(start - 1), word.size()) == word;
}

bool CompareAt(std::string_view list, int32_t position, int32_t length, std::string_view word) {
    if (position < 1 || length < 0 || word.size() != size_t(length))
        return false;
    if (uint64_t(position - 1) + uint64_t(length) > list.size())
        return false;
    return list.substr(size_t(position - 1), size_t(length)) == word;
}

int32_t IndexInList(std::string_view word, std::string_view list, int32_t defaultIndex,
                    char delimiter) {
    if (word.empty() || list.empty())
        return defaultIndex;
    int32_t index = 0;
    size_t start = 0;
    // Empty items are counted too: in "a;b;;c" the word "c" has index 3.
    while (true) {
        size_t end = list.find(delimiter, start);
        std::string_view item =
            list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (item == word)
            return index;
        if (end == std::string_view::npos)
            return defaultIndex;
        start = end + 1;
        ++index;
    }
}

bool InList(std::string_view word, std::string_view list, char delimiter) {
    return IndexInList(word, list, -1, delimiter) >= 0;
}

// The depth starts at 0, so the position should be that of the opening character itself. For
// "(a(b)c)" from 1 the depth reaches 2 at position 3, falls back to 1 at 5, and the result is 7.
// The two characters must differ: if they were equal, every occurrence would only raise the depth.
int32_t FindClosing(std::string_view text, int32_t position, char open, char close) {
    if (position < 1 || size_t(position) > text.size())
        return 0;
    int64_t depth = 0;
    for (size_t i = size_t(position - 1); i < text.size(); ++i) {
        if (text[i] == open) {
            ++depth;
        } else if (text[i] == close) {
            if (depth == 1)
                return int32_t(i + 1);
            --depth;
        }
    }
    return 0;
}

// With "a, rgb(1, 2) b", dropped delimiters ", " and quote character "(", the result is "a",
// "rgb(1, 2)" and "b": the bracket at 7 closes at 12, so the comma and space inside it are passed
// over.
void SplitTokens(std::string_view text, std::vector<std::string>& list,
                 std::string_view droppedDelimiters, std::string_view keptDelimiters,
                 std::string_view quoteChars) {
    if (text.empty() || (droppedDelimiters.empty() && keptDelimiters.empty()))
        return;
    std::string special;
    special.append(droppedDelimiters).append(keptDelimiters).append(quoteChars);
    const int32_t length = int32_t(text.size());
    int32_t start = 1;
    while (start <= length) {
        int32_t at = findAny(text, start, special);
        // A loop, since another quote may follow the closed one within the same token, as in
        // "f(a)(b)".
        while (at != 0 && quoteChars.find(text[size_t(at - 1)]) != std::string_view::npos) {
            char quote = text[size_t(at - 1)];
            int32_t closing;
            if (quote == '(')
                closing = FindClosing(text, at, '(', ')');
            else if (quote == '[')
                closing = FindClosing(text, at, '[', ']');
            else if (quote == '{')
                closing = FindClosing(text, at, '{', '}');
            else
                closing = at < length ? findAny(text, at + 1, std::string_view(&quote, 1)) : 0;
            // When the quote is never closed, or closes on the last character, no delimiter can
            // follow and the rest of the text is one token.
            at = closing == 0 || closing >= length ? 0 : findAny(text, closing + 1, special);
        }
        int32_t end = at == 0 ? length + 1 : at;
        // Equal positions mean a delimiter at the start or right after another one, which yields
        // no token.
        if (end > start)
            list.emplace_back(text.substr(size_t(start - 1), size_t(end - start)));
        if (at == 0)
            return;
        if (keptDelimiters.find(text[size_t(at - 1)]) != std::string_view::npos)
            list.emplace_back(1, text[size_t(at - 1)]);
        start = at + 1;
    }
}

std::string LeadingDigits(std::string_view text) {
    // When the text is all digits, end is npos and substr takes the whole of it.
    size_t end = text.find_first_not_of("0123456789");
    return std::string(text.substr(0, end));
}

std::string LeadingNumber(std::string_view text) {
    // Points are not counted, so "1.2.3px" gives "1.2.3"; the result need not be a valid number.
    size_t end = text.find_first_not_of("0123456789.");
    return std::string(text.substr(0, end));
}

// "f0c" becomes "#0f000c". A value that already has its "#" comes back only trimmed, even "#ff"
// with its three characters, because "#" is not a hexadecimal digit.
std::string NormalizeLegacyColor(std::string_view text) {
    std::string trimmed = TrimChars(text, " \n\r\t\f");
    if (trimmed.size() != 3 && trimmed.size() != 6)
        return trimmed;
    for (char ch : trimmed)
        if (!isHexDigit(ch))
            return trimmed;
    std::string result = "#";
    if (trimmed.size() == 3) {
        for (char ch : trimmed) {
            result += '0';
            result += ch;
        }
    } else {
        result += trimmed;
    }
    return result;
}

} // namespace Glimra::TextUtils
