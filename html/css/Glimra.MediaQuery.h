#pragma once
// Media query lists: parsing (media types with not/only, and/or/not conditions, plain, min-/max-
// and range features) and three-valued evaluation against the media values. Parsing never
// throws: a query that cannot be read becomes "not all", unknown syntax in parentheses evaluates
// to unknown.

#include "Glimra.CssTokenizer.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Glimra::MediaQuery {
// Three-valued results.
inline constexpr uint8_t kFalse = 0;
inline constexpr uint8_t kTrue = 1;
inline constexpr uint8_t kUnknown = 2;
// Comparison codes; "<", "=" and ">" use their code points.
inline constexpr int32_t kLessEqual = 1;
inline constexpr int32_t kGreaterEqual = 2;
inline constexpr int32_t kNotEqual = 3;
} // namespace Glimra::MediaQuery

// One entry of the feature table.
struct TMfInfo {
    uint8_t Kind = 0;      // 0 range, 1 discrete
    uint8_t ValueType = 0; // 0 length, 1 ratio, 2 resolution, 3 integer, 4 keyword
    std::vector<int32_t> Keywords;
    bool Valid = false;
};

struct TGlimraMediaFeature {
    std::string Name; // lower case, without min-/max-
    // Canonical units: CSS pixels, quotients, dots per inch, keyword ids.
    float Value = 0;
    float Value2 = 0;
    int32_t Operator = 0;
    int32_t Operator2 = 0; // only in the two-sided range form
};

class TGlimraMediaCondition;

class TGlimraMediaInParens {
public:
    uint8_t Kind = 0; // 0 feature, 1 nested condition, 2 general enclosed (unknown)
    TGlimraMediaFeature Feature;
    std::unique_ptr<TGlimraMediaCondition> Condition;
};

class TGlimraMediaCondition {
public:
    int32_t Operator = 358; // the ids of "and" (358), "or" (359), "not" (168)
    std::vector<TGlimraMediaInParens> Items;
};

class TGlimraMediaQuery {
public:
    bool IsNot = true;
    // 0 unknown, 1 all, 2 print, 3 screen, 4 tty, 5 tv, 6 projection, 7 handheld, 8 braille,
    // 9 embossed, 10 aural, 11 speech.
    int32_t MediaType = 1;
    std::unique_ptr<TGlimraMediaCondition> Condition;

    uint8_t Evaluate(const TGlimraMediaValues& values) const;
};

class TGlimraMediaQueryList {
public:
    std::vector<TGlimraMediaQuery> Queries;

    // Reads a copy of the component values; the caller's tokens stay as they are.
    static std::unique_ptr<TGlimraMediaQueryList> Parse(const TGlimraCssTokenList& tokens);
    // True for an empty list, or when some query is true (unknown does not match).
    bool Matches(const TGlimraMediaValues& values) const;
};

// Query lists that must all match: a sheet's media text and every enclosing @media.
class TGlimraMediaQueryListList {
public:
    // Borrows the list, which must outlive this set.
    void Add(TGlimraMediaQueryList* list) { m_lists.push_back(list); }
    // Adds and owns the list.
    void Add(std::unique_ptr<TGlimraMediaQueryList> list);
    // Hands the lists this set owns to the caller; the set keeps using them.
    std::vector<std::unique_ptr<TGlimraMediaQueryList>> ReleaseLists();
    const std::vector<TGlimraMediaQueryList*>& Lists() const { return m_lists; }

    // Evaluates every list; true when IsMatched changed.
    bool ApplyMediaFeatures(const TGlimraMediaValues& values);
    bool Evaluate(const TGlimraMediaValues& values) const;
    bool IsMatched() const { return m_matched; }

private:
    std::vector<TGlimraMediaQueryList*> m_lists;
    std::vector<std::unique_ptr<TGlimraMediaQueryList>> m_owned;
    bool m_matched = false;
};

namespace Glimra::MediaQuery {

std::unique_ptr<TGlimraMediaQueryList> ParseMediaQueryList(std::string_view text);
// The table entry of a feature name (lower case, without min-/max-); Valid is clear when unknown.
const TMfInfo& FeatureInfo(std::string_view name);

} // namespace Glimra::MediaQuery
