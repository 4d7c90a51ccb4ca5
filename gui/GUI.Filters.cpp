/*
 * Decides whether a cell text meets a filter condition, and keeps the remembered filters with
 * their settings. Evaluate chooses by action between SameText, FindText, a blank test and a
 * regular expression from the cache that Expression fills. Text comparison works byte by byte when
 * both sides are ASCII and on folded code points otherwise. The list part loads and saves filters
 * under names built by key, and trims the recent ones before saving. The combo helpers select and
 * read items by text or by number.
 */
#include "GUI.Filters.h"

#include "GUI.AppStart.h"
#include "RegEx.Unicode.h"

#include <QComboBox>

#include <algorithm>

using GUI::AppStart::Translate;

namespace {

// Indexed by TFilterAction, so the order follows the enum. SaveTo stores the same numbers, and a
// new order would give saved filters other actions.
const char* const kActionNames[GUI::Filters::kFilterActionCount] = {
    "Is Equal To",   "Is Not Equal To",      "Contains", "Does Not Contain",
    "Matches Regex", "Does Not Match Regex", "Is Empty", "Is Not Empty",
};

const char* const kSection = "Filters";

// The case-folded code points of text with the byte offset each starts at (one more entry
// holds the end), so hits map back to byte positions.
struct TFolded {
    std::vector<uint32_t> Codes;
    std::vector<int64_t> Offsets;
};

// In "Été" the letters start at bytes 0, 2 and 3 and the text ends at 5, so Offsets is {0, 2, 3,
// 5} for three codes.
TFolded fold(const std::string& text) {
    TFolded folded;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = bytes + text.size();
    for (const uint8_t* p = bytes; p < end;) {
        uint32_t cp = 0;
        const int length = RegEx::Unicode::DecodeUtf8(p, end, cp);
        folded.Codes.push_back(cp < RegEx::Unicode::kBadByteBase ? RegEx::Unicode::FoldCase(cp)
                                                                  : cp);
        folded.Offsets.push_back(p - bytes);
        p += length;
    }
    folded.Offsets.push_back(int64_t(text.size()));
    return folded;
}

// Empty text counts as blank, as do spaces, tabs and line breaks. The cast matters where char is
// signed: bytes from 0x80 up would otherwise be negative and count as blank.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 33; });
}

// key(2, "Column") gives "Filter2Column" for the main line, and key(2, "Column", 0) gives
// "Filter2Column0" for the first added one.
std::string key(int32_t filter, const char* name, int32_t line = -1) {
    std::string result = "Filter" + std::to_string(filter) + name;
    if (line >= 0)
        result += std::to_string(line);
    return result;
}

// A number from the settings that is no action becomes faEqual, which keeps the stored value
// within the enum.
TFilterAction toAction(int32_t value) {
    return value >= 0 && value < GUI::Filters::kFilterActionCount ? TFilterAction(value) : faEqual;
}

bool ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

} // namespace

namespace GUI::Filters {

const char* FilterActionName(TFilterAction action) {
    return action < kFilterActionCount ? kActionNames[action] : "";
}

bool HasValue(TFilterAction action) {
    // Holds because the two actions without a value stand at the end of the enum.
    return action < faEmpty;
}

int64_t FindText(const std::string& text, const std::string& value, int64_t from,
                 int64_t& length) {
    length = 0;
    if (value.empty())
        return 0;
    // Both sides have to be ASCII: Unicode case folding maps the Kelvin sign to a plain k, so
    // ASCII text can match text that is not.
    if (ascii(value) && ascii(text)) {
        // A start below 1 means the beginning, and one past the end finds nothing. With from = 4
        // in "abcabc" the search begins at offset 3, and the hit on "abc" returns 4.
        const auto hit = std::search(text.begin() + std::min<int64_t>(std::max<int64_t>(from, 1) - 1, int64_t(text.size())),
                                     text.end(), value.begin(), value.end(),
                                     [](char a, char b) { return lower(a) == lower(b); });
        if (hit == text.end())
            return 0;
        length = int64_t(value.size());
        return int64_t(hit - text.begin()) + 1;
    }
    const TFolded haystack = fold(text);
    const TFolded needle = fold(value);
    const size_t n = needle.Codes.size();
    for (size_t i = 0; i + n <= haystack.Codes.size(); ++i) {
        if (haystack.Offsets[i] + 1 < from)
            continue;
        if (std::equal(needle.Codes.begin(), needle.Codes.end(), haystack.Codes.begin() + i)) {
            // Measured in the text, because letters that fold alike may differ in byte length. For
            // "té" in "Été" the hit is at i = 1, so the length is 5 - 2 = 3 and the result 2 + 1 =
            // 3.
            length = haystack.Offsets[i + n] - haystack.Offsets[i];
            return haystack.Offsets[i] + 1;
        }
    }
    return 0;
}

bool SameText(const std::string& a, const std::string& b) {
    if (ascii(a) && ascii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return lower(x) == lower(y); });
    // Offsets are left out, since texts that fold alike may take different numbers of bytes.
    return fold(a).Codes == fold(b).Codes;
}

void SelectComboText(QComboBox& combo, const std::string& text) {
    const int found = combo.findText(QString::fromStdString(text), Qt::MatchFixedString);
    // A miss is -1 and is raised to 0. The empty combo is handled apart because std::clamp needs
    // an upper bound that is not below the lower one.
    combo.setCurrentIndex(combo.count() == 0 ? -1 : std::clamp(found, 0, combo.count() - 1));
}

void SelectComboObject(QComboBox& combo, int32_t object) {
    const int found = combo.findData(object);
    combo.setCurrentIndex(combo.count() == 0 ? -1 : std::clamp(found, 0, combo.count() - 1));
}

int32_t ComboSelectedObject(const QComboBox& combo) {
    return combo.currentData().toInt();
}

std::string ComboSelectedText(const QComboBox& combo) {
    return combo.currentText().toStdString();
}

} // namespace GUI::Filters

void TFilterEvaluator::Clear() {
    m_cache.clear();
}

void TFilterEvaluator::recordError(const std::string& text) {
    if (Recording && ErrorText.empty())
        ErrorText = text;
}

const TRegEx* TFilterEvaluator::Expression(const std::string& pattern) {
    auto found = m_cache.find(pattern);
    // A cached null counts as found, so a bad pattern is compiled and reported once. For its error
    // to be kept, Recording has to be set before the pattern is first used after Clear.
    if (found != m_cache.end())
        return found->second.get();
    std::unique_ptr<TRegEx> regex;
    try {
        regex = std::make_unique<TRegEx>(pattern, roIgnoreCase | roUnicode);
    } catch (const ERegExError& error) {
        recordError(GUI::AppStart::TranslateFormat("Invalid regular expression: %s",
                                                   {std::string(error.what())}));
    }
    return m_cache.emplace(pattern, std::move(regex)).first->second.get();
}

int TFilterEvaluator::matchExpression(const TRegEx& regex, const std::string& text,
                                      int32_t column, TMatchArray* ranges) {
    // Marks where the ranges of this text begin, so that a failure halfway removes them but leaves
    // those the caller already had.
    const size_t kept = ranges ? ranges->size() : 0;
    TRegExMatch match;
    try {
        if (!regex.Match(text, match))
            return 0;
        do {
            if (ranges)
                ranges->push_back({column, int32_t(match.Start()), int32_t(match.Length())});
        } while (match.NextMatch());
        return 1;
    } catch (const ERegExBudget&) {
        if (ranges)
            ranges->resize(kept);
        // Copied because reset destroys regex together with its Pattern. The entry stays as null,
        // so Expression returns nullptr for this pattern until Clear.
        const std::string pattern = regex.Pattern;
        m_cache[pattern].reset(); // frees regex
        recordError(Translate("The pattern is too complex for this text"));
        // Texts already tested used the expression, and later ones will not. Under
        // faNotMatchesRegex this text fails now but passes on a repeat without Clear, where the
        // null expression counts as no match.
        if (Recording)
            RepeatRequested = true;
        return -1;
    }
}

bool TFilterEvaluator::Evaluate(const std::string& text, int32_t column, TFilterAction action,
                                const std::string& value, TMatchArray* ranges) {
    switch (action) {
    case faEqual: return GUI::Filters::SameText(text, value);
    case faNotEqual: return !GUI::Filters::SameText(text, value);
    case faContains: {
        if (text.empty() || value.empty())
            return false;
        int64_t length = 0;
        int64_t start = GUI::Filters::FindText(text, value, 1, length);
        const bool found = start > 0;
        while (start > 0) {
            if (ranges)
                ranges->push_back({column, int32_t(start), int32_t(length)});
            // Goes on behind the hit, so ranges do not overlap: "aa" in "aaaa" gives starts 1 and
            // 3, then the search from 5 finds nothing.
            start = GUI::Filters::FindText(text, value, start + length, length);
        }
        return found;
    }
    case faNotContains: {
        // Empty text or an empty value fails here as well, so this is not the plain opposite of
        // faContains.
        if (text.empty() || value.empty())
            return false;
        int64_t length = 0;
        return GUI::Filters::FindText(text, value, 1, length) == 0;
    }
    case faMatchesRegex: {
        if (text.empty() || value.empty())
            return false;
        const TRegEx* regex = Expression(value);
        return regex && matchExpression(*regex, text, column, ranges) == 1;
    }
    case faNotMatchesRegex: {
        if (text.empty() || value.empty())
            return false;
        const TRegEx* regex = Expression(value);
        // An invalid pattern passes here, while under faMatchesRegex it fails.
        return !regex || matchExpression(*regex, text, column, nullptr) == 0;
    }
    case faEmpty: return blank(text);
    case faNotEmpty: return !blank(text);
    }
    return false;
}

bool TMRUFilterLine::SameAs(const TMRUFilterLine& other) const {
    // Compared exactly, case included, unlike SameText; Value counts even when the action does not
    // use it.
    return Column == other.Column && Action == other.Action && Value == other.Value;
}

std::string TMRUFilterLine::ToString() const {
    std::string text = "'" + Column + "' " + Translate(GUI::Filters::FilterActionName(Action));
    if (GUI::Filters::HasValue(Action) && !Value.empty())
        text += " '" + Value + "'";
    return text;
}

void TMRUFilterItem::AddLine(const std::string& column, TFilterAction action,
                             const std::string& value) {
    Lines.push_back({column, action, value});
}

bool TMRUFilterItem::SameAs(const TMRUFilterItem& other) const {
    if (Lines.size() != other.Lines.size() || Logic != other.Logic ||
        !MainLine.SameAs(other.MainLine))
        return false;
    for (size_t i = 0; i < Lines.size(); ++i)
        if (!Lines[i].SameAs(other.Lines[i]))
            return false;
    return true;
}

std::string TMRUFilterItem::ToString() const {
    std::string text = MainLine.ToString();
    const std::string logic = Translate(Logic ? "and" : "or");
    for (const TMRUFilterLine& line : Lines)
        text += " " + logic + " " + line.ToString();
    return text;
}

int32_t TMRUFilterList::IndexOf(const TMRUFilterItem& item) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->SameAs(item))
            return int32_t(i);
    return -1;
}

int32_t TMRUFilterList::RecentCount() const {
    return int32_t(std::count_if(Items.begin(), Items.end(),
                                 [](const auto& item) { return !item->Static; }));
}

void TMRUFilterList::TrimRecent() {
    // With 13 recent filters the surplus is 3, and the first three that are not saved are erased,
    // starting from the oldest at the front. With ten or fewer the loop does not run.
    int32_t surplus = RecentCount() - GUI::Filters::kMaxRecentFilters;
    for (auto it = Items.begin(); surplus > 0 && it != Items.end();) {
        if ((*it)->Static) {
            ++it;
        } else {
            it = Items.erase(it);
            --surplus;
        }
    }
}

void TMRUFilterList::LoadFrom(const TCustomIniFile& ini) {
    Items.clear();
    const int32_t count = ini.ReadCount(kSection, "Count");
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<TMRUFilterItem>();
        item->Logic = ini.ReadBool(kSection, key(i, "Logic"), false);
        item->Static = ini.ReadBool(kSection, key(i, "Static"), false);
        item->MainLine.Column = ini.ReadString(kSection, key(i, "Column"), "");
        item->MainLine.Action = toAction(ini.ReadInteger(kSection, key(i, "Action"), 0));
        item->MainLine.Value = ini.ReadString(kSection, key(i, "Value"), "");
        const int32_t lines = ini.ReadCount(kSection, key(i, "Count"));
        for (int32_t j = 0; j < lines; ++j)
            item->AddLine(ini.ReadString(kSection, key(i, "Column", j), ""),
                          toAction(ini.ReadInteger(kSection, key(i, "Action", j), 0)),
                          ini.ReadString(kSection, key(i, "Value", j), ""));
        Items.push_back(std::move(item));
    }
}

void TMRUFilterList::SaveTo(TCustomIniFile& ini) {
    // Trimming changes the number of filters, so it has to come before Count is written.
    TrimRecent();
    // Removes entries of an earlier, longer list that would not be overwritten.
    ini.EraseSection(kSection);
    ini.WriteInteger(kSection, "Count", Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TMRUFilterItem& item = *Items[size_t(i)];
        ini.WriteBool(kSection, key(i, "Logic"), item.Logic);
        ini.WriteBool(kSection, key(i, "Static"), item.Static);
        ini.WriteString(kSection, key(i, "Column"), item.MainLine.Column);
        ini.WriteInteger(kSection, key(i, "Action"), item.MainLine.Action);
        ini.WriteString(kSection, key(i, "Value"), item.MainLine.Value);
        ini.WriteInteger(kSection, key(i, "Count"), int32_t(item.Lines.size()));
        for (size_t j = 0; j < item.Lines.size(); ++j) {
            const TMRUFilterLine& line = item.Lines[j];
            ini.WriteString(kSection, key(i, "Column", int32_t(j)), line.Column);
            ini.WriteInteger(kSection, key(i, "Action", int32_t(j)), line.Action);
            ini.WriteString(kSection, key(i, "Value", int32_t(j)), line.Value);
        }
    }
}
