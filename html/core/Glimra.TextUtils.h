#pragma once
// Byte-string helpers of the HTML engine: trimming, ASCII case folding, keyword lists, splitting
// with quotes and brackets, leading numbers and legacy colour attributes. Positions are 1-based;
// only A-Z are ever case-folded, every other byte compares exactly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Glimra::TextUtils {

// Removes every character of the set from both ends.
std::string TrimChars(std::string_view text, std::string_view set);
std::string LowerAscii(std::string text);
inline char LowerAsciiChar(char code) { return code >= 'A' && code <= 'Z' ? char(code + 32) : code; }
bool SameTextAscii(std::string_view a, std::string_view b);
// The text, ASCII-lowered, equals lower (which the caller gives in lower case).
bool EqualsLowerAscii(std::string_view text, std::string_view lower);

// True when the word occurs at the position. A position below 1 counts from the end (0 is just
// after the last character, -1 the last one); a position that stays at 0 or below is False.
bool MatchAt(std::string_view text, int32_t position, std::string_view word);
// The run of length characters at the position equals the word, which has that length.
bool CompareAt(std::string_view list, int32_t position, int32_t length, std::string_view word);

// The 0-based index of the first item of the delimited list that equals the word exactly;
// defaultIndex when there is none or when the word or the list is empty.
int32_t IndexInList(std::string_view word, std::string_view list, int32_t defaultIndex,
                    char delimiter);
bool InList(std::string_view word, std::string_view list, char delimiter);

// The position of the close character that balances the open character counted from the
// position; 0 when the text ends first or the position lies outside the text.
int32_t FindClosing(std::string_view text, int32_t position, char open, char close);

// Appends the non-empty tokens between delimiters to the list. Dropped delimiters vanish, kept
// ones become one-character items; quote characters ("(", "[" and "{" with their closing
// bracket, others with their next occurrence) protect what they enclose and stay in the token.
void SplitTokens(std::string_view text, std::vector<std::string>& list,
                 std::string_view droppedDelimiters, std::string_view keptDelimiters,
                 std::string_view quoteChars);

// The leading run of 0-9.
std::string LeadingDigits(std::string_view text);
// The leading run of 0-9 and ".".
std::string LeadingNumber(std::string_view text);

// A legacy colour attribute: three or six hexadecimal digits become "#" and six digits (one
// digit d of three reads as 0d); anything else comes back trimmed.
std::string NormalizeLegacyColor(std::string_view text);

} // namespace Glimra::TextUtils
