#pragma once
// Result filters: the comparison of one condition with a cell text (with its match ranges and
// the regular-expression cache), and the recent and saved filters with their settings keys.

#include "Common.Config.h"
#include "RegEx.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

enum TFilterAction : uint8_t {
    faEqual,
    faNotEqual,
    faContains,
    faNotContains,
    faMatchesRegex,
    faNotMatchesRegex,
    faEmpty,
    faNotEmpty
};

// One highlighted part of a cell: Start counts bytes of the cell text from 1.
struct TMatchRange {
    int32_t Column = 0;
    int32_t Start = 0;
    int32_t Length = 0;
    bool operator==(const TMatchRange&) const = default;
};
using TMatchArray = std::vector<TMatchRange>;

namespace GUI::Filters {

constexpr int32_t kFilterActionCount = 8;
constexpr int32_t kAnyColumn = -1;
// Added conditions next to the pane's first line.
constexpr int32_t kMaxAddedConditions = 4;
// Recent (not saved) filters kept when the list is written.
constexpr int32_t kMaxRecentFilters = 10;

// The English caption of an action ("Is Equal To" ...).
const char* FilterActionName(TFilterAction action);
// True for the actions that compare with a value.
bool HasValue(TFilterAction action);

// Case-insensitive search of value in text from the 1-based byte position from; the 1-based
// start of the hit and its length in text's bytes, or 0.
int64_t FindText(const std::string& text, const std::string& value, int64_t from,
                 int64_t& length);
bool SameText(const std::string& a, const std::string& b);

// Selects the item whose text matches (ignoring case) or holding the object; a miss selects
// the first item, an empty combo nothing.
void SelectComboText(QComboBox& combo, const std::string& text);
void SelectComboObject(QComboBox& combo, int32_t object);
int32_t ComboSelectedObject(const QComboBox& combo);
std::string ComboSelectedText(const QComboBox& combo);

} // namespace GUI::Filters

// Compares conditions with cell texts. Expressions are compiled once per pattern (ignoring
// case, Unicode classes) and cached until Clear; the first pattern error is kept while
// Recording is set.
class TFilterEvaluator {
public:
    // Empties the cache.
    void Clear();
    // Whether the cell text satisfies the action with value; matching parts are appended to
    // Ranges (when given) with Column.
    bool Evaluate(const std::string& text, int32_t column, TFilterAction action,
                  const std::string& value, TMatchArray* ranges);
    // The cached expression for pattern; nullptr when it is invalid or was too complex.
    const TRegEx* Expression(const std::string& pattern);

    bool Recording = false;
    bool RepeatRequested = false;
    std::string ErrorText;

private:
    void recordError(const std::string& text);
    // -1 budget exceeded, 0 no match, 1 matched.
    int matchExpression(const TRegEx& regex, const std::string& text, int32_t column,
                        TMatchArray* ranges);

    std::map<std::string, std::unique_ptr<TRegEx>> m_cache;
};

// One condition of a remembered filter.
struct TMRUFilterLine {
    std::string Column; // caption as shown, or the translated "Any Column"
    TFilterAction Action = faEqual;
    std::string Value;

    bool SameAs(const TMRUFilterLine& other) const;
    // 'Column' Action 'Value' (the value part only when the action takes a non-empty value).
    std::string ToString() const;
};

class TMRUFilterItem {
public:
    void AddLine(const std::string& column, TFilterAction action, const std::string& value);
    // Logic, the main line and every added line; Static takes no part.
    bool SameAs(const TMRUFilterItem& other) const;
    std::string ToString() const;

    bool Static = false; // saved: never dropped by TrimRecent
    bool Logic = false;  // true: all conditions must hold
    TMRUFilterLine MainLine;
    std::vector<TMRUFilterLine> Lines;
};

class TMRUFilterList {
public:
    int32_t Count() const { return int32_t(Items.size()); }
    TMRUFilterItem& operator[](int32_t index) { return *Items.at(size_t(index)); }
    const TMRUFilterItem& operator[](int32_t index) const { return *Items.at(size_t(index)); }
    void Add(std::unique_ptr<TMRUFilterItem> item) { Items.push_back(std::move(item)); }
    void Delete(int32_t index) { Items.erase(Items.begin() + index); }
    void Clear() { Items.clear(); }
    // The index of a filter SameAs item, or -1.
    int32_t IndexOf(const TMRUFilterItem& item) const;
    int32_t RecentCount() const;
    // Drops the oldest recent filters until at most ten are left.
    void TrimRecent();

    // Replaces the list by the [Filters] section.
    void LoadFrom(const TCustomIniFile& ini);
    // Trims, then writes the list as the [Filters] section (erased first).
    void SaveTo(TCustomIniFile& ini);

    std::vector<std::unique_ptr<TMRUFilterItem>> Items; // oldest first
};

class QLineEdit;
class QToolButton;

// One added line of the filter pane; the controls belong to the pane and are freed with the
// item.
class TDynamicConditionItem {
public:
    TDynamicConditionItem() = default;
    ~TDynamicConditionItem();
    TDynamicConditionItem(const TDynamicConditionItem&) = delete;
    TDynamicConditionItem& operator=(const TDynamicConditionItem&) = delete;

    QComboBox* cmbColumn = nullptr;
    QComboBox* cmbAction = nullptr;
    QLineEdit* edValue = nullptr;
    QToolButton* sbRemove = nullptr;
    QToolButton* sbLogic = nullptr;
};
