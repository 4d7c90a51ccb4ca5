// Conditions against cell texts (the eight operators, match ranges, bad and runaway patterns)
// and the recent and saved filters with their settings keys.

#include "GUI.Filters.h"

#include "GuiTestSupport.h"
#include "TestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The tests check filtering from the single condition up to the stored list. Tables of rows such
// as this one, with an operator, a cell text, a value and the expected result, are run through an
// evaluator, which keeps state between calls: its expressions, the first error and a request for a
// repeat. The error tests therefore depend on the order of their calls. Filters are then compared
// and turned into text, and whole lists are trimmed, saved to a settings file and loaded again.
// The combo box helpers come last.
struct TConditionCase {
    TFilterAction Action;
    std::string Text;
    std::string Value;
    bool Expected;
};

TEST(FilterEvaluator, EachOperatorFollowsItsCaseAndEmptyRules) {
    // Letter case is ignored, also for "Ä". The contains and regex operators are false for an
    // empty text or an empty value, and so are their negated forms. A bad pattern such as "("
    // never matches, so its negated form is true for "abc" but still false for an empty text. The
    // empty operators disregard the value and count blanks and control characters as empty.
    const TConditionCase cases[] = {
        {faEqual, "Gi1/0/2", "gi1/0/2", true},
        {faEqual, "Gi1/0/2", "Gi1/0/", false},
        {faEqual, "", "", true},
        {faEqual, "ÄRGER", "ärger", true},
        {faNotEqual, "Gi1/0/2", "GI1/0/2", false},
        {faNotEqual, "Gi1/0/2", "", true},
        {faNotEqual, "", "", false},
        {faContains, "Gi1/0/10", "0/1", true},
        {faContains, "Straße Ärger", "äR", true},
        {faContains, "Gi1/0/10", "0/3", false},
        {faContains, "", "x", false},
        {faContains, "abc", "", false},
        {faNotContains, "abc", "x", true},
        {faNotContains, "abc", "B", false},
        {faNotContains, "", "x", false},
        {faNotContains, "abc", "", false},
        {faMatchesRegex, "pc-10", "^PC-\\d+$", true},
        {faMatchesRegex, "pc-10", "^pc-\\d$", false},
        {faMatchesRegex, "ÄRGER", "^\\w+$", true},
        {faMatchesRegex, "", ".*", false},
        {faMatchesRegex, "abc", "", false},
        {faMatchesRegex, "abc", "(", false},
        {faNotMatchesRegex, "abc", "x", true},
        {faNotMatchesRegex, "abc", "B", false},
        {faNotMatchesRegex, "abc", "(", true},
        {faNotMatchesRegex, "", "(", false},
        {faNotMatchesRegex, "abc", "", false},
        {faEmpty, "", "", true},
        {faEmpty, " \t\x01", "x", true},
        {faEmpty, " a ", "", false},
        {faNotEmpty, " \t", "", false},
        {faNotEmpty, "a", "", true},
    };
    // One evaluator serves all rows, so "(" comes up again after it has already failed once, and
    // the result must still be right.
    TFilterEvaluator evaluator;
    for (const TConditionCase& c : cases) {
        SCOPED_TRACE(std::string(GUI::Filters::FilterActionName(c.Action)) + " '" + c.Text +
                     "' '" + c.Value + "'");
        EXPECT_EQ(evaluator.Evaluate(c.Text, 0, c.Action, c.Value, nullptr), c.Expected);
    }
}

TEST(FilterEvaluator, MatchRangesCountBytesFromOneAndCoverEveryHit) {
    struct TCase {
        TFilterAction Action;
        std::string Text;
        std::string Value;
        // Each range holds the column passed to Evaluate, the first byte counted from one, and the
        // length in bytes.
        TMatchArray Expected;
    };
    const TCase cases[] = {
        {faContains, "10.0.10.5", "10.", {{3, 1, 3}, {3, 6, 3}}},
        {faContains, "xabAB", "ab", {{3, 2, 2}, {3, 4, 2}}},
        {faContains, "aaaa", "aa", {{3, 1, 2}, {3, 3, 2}}},
        {faContains, "€10 €10", "€1", {{3, 1, 4}, {3, 7, 4}}},
        {faMatchesRegex, "a1b22", "\\d+", {{3, 2, 1}, {3, 4, 2}}},
        {faMatchesRegex, "PC-1 pc-22", "pc-\\d+", {{3, 1, 4}, {3, 6, 5}}},
        {faNotContains, "abc", "x", {}},
        {faNotMatchesRegex, "abc", "x", {}},
        {faEqual, "abc", "ABC", {}},
    };
    TFilterEvaluator evaluator;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text + " / " + c.Value);
        // A new array for each row, so the ranges of one row can't be taken for those of the next.
        TMatchArray ranges;
        evaluator.Evaluate(c.Text, 3, c.Action, c.Value, &ranges);
        EXPECT_EQ(ranges, c.Expected);
    }
}

TEST(FilterEvaluator, AnInvalidPatternIsCachedAsNoneAndOnlyTheFirstErrorIsKept) {
    TFilterEvaluator evaluator;
    evaluator.Recording = true;
    EXPECT_FALSE(evaluator.Evaluate("abc", 0, faMatchesRegex, "(ab", nullptr));
    // Copied, because the second bad pattern below must leave the stored text as it is.
    const std::string first = evaluator.ErrorText;
    // A backward search from position 0 can only succeed at 0, so this tests that the text starts
    // with the prefix. The next check wants some detail after it, without fixing the wording.
    EXPECT_EQ(first.rfind("Invalid regular expression: ", 0), 0u) << first;
    EXPECT_GT(first.size(), std::string("Invalid regular expression: ").size());
    EXPECT_EQ(evaluator.Expression("(ab"), nullptr);
    EXPECT_FALSE(evaluator.Evaluate("abc", 0, faMatchesRegex, "[a", nullptr));
    EXPECT_EQ(evaluator.ErrorText, first);
    // A pattern that can't be compiled fails from the start, so no second pass is asked for.
    EXPECT_FALSE(evaluator.RepeatRequested);
    EXPECT_NE(evaluator.Expression("a(b)c"), nullptr);
}

TEST(FilterEvaluator, ErrorsAreOnlyRecordedWhileRecording) {
    // Recording is not switched on here. The results are the same as with it, but neither the
    // error text nor the repeat flag is set.
    TFilterEvaluator evaluator;
    EXPECT_TRUE(evaluator.Evaluate("abc", 0, faNotMatchesRegex, "(", nullptr));
    EXPECT_EQ(evaluator.ErrorText, "");
    // A run of 65,536 letters can be split into "a" and "aa" in a vast number of ways, and the "!"
    // put after it keeps "$" from matching. The search gives up and counts as no match.
    const std::string text(64 * 1024, 'a');
    EXPECT_FALSE(evaluator.Evaluate(text + "!", 0, faMatchesRegex, "(a|aa)+\\1$", nullptr));
    EXPECT_EQ(evaluator.ErrorText, "");
    EXPECT_FALSE(evaluator.RepeatRequested);
}

TEST(FilterEvaluator, ARunawayPatternFailsDropsItsRangesAndAsksForARepeat) {
    TFilterEvaluator evaluator;
    evaluator.Recording = true;
    // The first hit "x" is found, then the search on runs out of steps.
    const std::string text = "x" + std::string(64 * 1024, 'a') + "!";
    // Stands for a hit already collected from column 1, which a failure in column 4 must leave in
    // place.
    TMatchArray ranges = {{1, 1, 1}};
    // The hit on "x" would have added {4, 1, 1}. As the search fails later in the same text, that
    // range has to be taken out again.
    EXPECT_FALSE(evaluator.Evaluate(text, 4, faMatchesRegex, "x|(a|aa)+\\1$", &ranges));
    EXPECT_EQ(ranges, (TMatchArray{{1, 1, 1}}));
    EXPECT_EQ(evaluator.ErrorText, "The pattern is too complex for this text");
    EXPECT_TRUE(evaluator.RepeatRequested);
    // The second pass finds no expression and fails without trying.
    EXPECT_EQ(evaluator.Expression("x|(a|aa)+\\1$"), nullptr);
    // The text "x" alone would match at once, so a false here shows that the failed pattern isn't
    // tried again. The negated operator is true for the same reason.
    EXPECT_FALSE(evaluator.Evaluate("x", 4, faMatchesRegex, "x|(a|aa)+\\1$", nullptr));
    EXPECT_TRUE(evaluator.Evaluate("x", 4, faNotMatchesRegex, "x|(a|aa)+\\1$", nullptr));
    // Clear also forgets failed patterns, so the same pattern gets an expression again.
    evaluator.Clear();
    EXPECT_NE(evaluator.Expression("x|(a|aa)+\\1$"), nullptr);
}

// The main line is "Port" contains value. Static is left at its default, so a test that needs a
// saved filter sets it itself.
TMRUFilterItem filter(bool logic, const std::string& value,
                      std::vector<TMRUFilterLine> lines = {}) {
    TMRUFilterItem item;
    item.Logic = logic;
    item.MainLine = {"Port", faContains, value};
    for (const TMRUFilterLine& line : lines)
        item.AddLine(line.Column, line.Action, line.Value);
    return item;
}

TEST(MRUFilterItem, SameAsComparesLogicLinesAndExactValues) {
    struct TCase {
        const char* Name;
        TMRUFilterItem Other;
        bool Expected;
    };
    const TMRUFilterItem base = filter(true, "Gi1/0/", {{"IP address", faEmpty, ""}});
    // Differs from base in Static alone and must still count as the same: being saved is no part
    // of what a filter is.
    TMRUFilterItem saved = base;
    saved.Static = true;
    // Each row expected to differ changes one thing. Letter case counts here, in columns and in
    // values, although it is ignored when a condition is evaluated.
    const TCase cases[] = {
        {"equal", base, true},
        {"saved copy", saved, true},
        {"or instead of and", filter(false, "Gi1/0/", {{"IP address", faEmpty, ""}}), false},
        {"value case", filter(true, "gi1/0/", {{"IP address", faEmpty, ""}}), false},
        {"column case", filter(true, "Gi1/0/", {{"IP Address", faEmpty, ""}}), false},
        {"action", filter(true, "Gi1/0/", {{"IP address", faNotEmpty, ""}}), false},
        {"fewer lines", filter(true, "Gi1/0/"), false},
        {"more lines",
         filter(true, "Gi1/0/", {{"IP address", faEmpty, ""}, {"Port", faEqual, "1"}}), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(base.SameAs(c.Other), c.Expected);
        // Compared both ways round, so that a longer list of lines is noticed on either side.
        EXPECT_EQ(c.Other.SameAs(base), c.Expected);
    }
}

TEST(MRUFilterItem, ToStringQuotesColumnsAndOnlyValuesThatCount) {
    // "Is Empty" takes no value, so "stale" must not appear in the text.
    EXPECT_EQ(filter(true, "Gi1/0/", {{"IP address", faEmpty, "stale"}}).ToString(),
              "'Port' Contains 'Gi1/0/' and 'IP address' Is Empty");
    // An empty value is left out altogether, with no empty quotes after "Contains". Logic set to
    // false joins the conditions with "or".
    EXPECT_EQ(filter(false, "", {{"Status", faEqual, "Down"}, {"VLAN", faNotMatchesRegex, "^1$"}})
                  .ToString(),
              "'Port' Contains or 'Status' Is Equal To 'Down' or 'VLAN' Does Not Match Regex '^1$'");
}

// The number becomes the main value, which makes each filter distinct and shows in the results
// which ones are left.
std::unique_ptr<TMRUFilterItem> numbered(int32_t number, bool saved) {
    auto item = std::make_unique<TMRUFilterItem>(filter(true, std::to_string(number)));
    item->Static = saved;
    return item;
}

std::vector<std::string> values(const TMRUFilterList& list) {
    std::vector<std::string> result;
    for (const auto& item : list.Items)
        result.push_back(item->MainLine.Value + (item->Static ? "s" : ""));
    return result;
}

TEST(MRUFilterList, TrimmingDropsTheOldestRecentAndKeepsEverySavedFilter) {
    TMRUFilterList list;
    // Saved filters at the start, in the middle and at the end.
    for (int32_t i = 0; i < 15; ++i)
        list.Add(numbered(i, i == 0 || i == 7 || i == 14));
    // Of the 15 filters 0, 7 and 14 are saved, which leaves 12 recent ones. Trimming keeps ten of
    // those, so 1 and 2, the oldest, go.
    EXPECT_EQ(list.RecentCount(), 12);
    list.TrimRecent();
    EXPECT_EQ(values(list), (std::vector<std::string>{"0s", "3", "4", "5", "6", "7s", "8", "9",
                                                      "10", "11", "12", "13", "14s"}));
    EXPECT_EQ(list.RecentCount(), 10);
    // With 1 and 2 gone, filter 7 has moved to position 5. It is found although the one searched
    // for isn't marked as saved, but not when the logic differs.
    EXPECT_EQ(list.IndexOf(filter(true, "7")), 5);
    EXPECT_EQ(list.IndexOf(filter(false, "7")), -1);
}

TEST(MRUFilterList, TheSettingsSectionRoundTripsTrimmed) {
    TestSupport::TTempDir dir;
    const std::string path = dir.File("Velmora.xml");
    TMRUFilterList list;
    for (int32_t i = 0; i < 12; ++i)
        list.Add(numbered(i, false));
    for (int32_t i = 12; i < 15; ++i)
        list.Add(numbered(i, true));
    list[14].Logic = false;
    // These characters have a meaning in XML, so they only come back intact if they are escaped on
    // writing and restored on reading.
    list[14].AddLine("Any Column", faMatchesRegex, "a&<b>\"c'");
    list[14].AddLine("Status", faNotEmpty, "");
    {
        TXMLIniFile ini(path);
        // A key beyond the filters to be saved, as a longer list would leave it. SaveTo must
        // remove it, so the read further down gets its default "gone".
        ini.WriteString("Filters", "Filter20Value", "left over");
        list.SaveTo(ini);
        ini.UpdateFile();
    }
    TXMLIniFile ini(path);
    // Twelve recent filters are cut to ten, and the three saved ones make 13. Two filters before
    // it were dropped, so the one at position 14 is now number 12. Its second added line has index
    // 1 and the action faNotEmpty, stored as 7.
    EXPECT_EQ(ini.ReadString("Filters", "Count", ""), "13");
    EXPECT_EQ(ini.ReadString("Filters", "Filter12Action1", ""), "7");
    EXPECT_EQ(ini.ReadString("Filters", "Filter20Value", "gone"), "gone");
    TMRUFilterList loaded;
    loaded.LoadFrom(ini);
    ASSERT_EQ(loaded.Count(), 13);
    for (int32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // The positions agree only because SaveTo trimmed the list in memory as well, not just
        // what it wrote.
        EXPECT_TRUE(loaded[i].SameAs(list[i]));
        // Checked separately, since SameAs takes no notice of Static.
        EXPECT_EQ(loaded[i].Static, list[i].Static);
    }
    EXPECT_EQ(loaded[12].Lines[0].Value, "a&<b>\"c'");
}

TEST(MRUFilterList, ACountOfZeroIgnoresLeftOverKeys) {
    TestSupport::TTempDir dir;
    TXMLIniFile ini(dir.File("Velmora.xml"));
    ini.WriteInteger("Filters", "Count", 0);
    ini.WriteString("Filters", "Filter0Column", "Port");
    TMRUFilterList list;
    // A filter already in the list must be gone after loading: LoadFrom replaces the content and
    // doesn't add to it.
    list.Add(numbered(1, true));
    list.LoadFrom(ini);
    EXPECT_EQ(list.Count(), 0);
}

TEST(MRUFilterList, CountsBeyondTheSectionsKeysAreCutThere) {
    TestSupport::TTempDir dir;
    TXMLIniFile ini(dir.File("Velmora.xml"));
    // The counts are the largest 32-bit value, so they can't be taken at their word. The load has
    // to be limited by the keys that are really there.
    ini.WriteInteger("Filters", "Count", 2147483647);
    ini.WriteInteger("Filters", "Filter0Count", 2147483647);
    ini.WriteString("Filters", "Filter0Value", "x");
    TMRUFilterList list;
    list.LoadFrom(ini);
    // Two keys besides the count: at most two filters of at most two added lines each.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].MainLine.Value, "x");
    EXPECT_EQ(list[0].Lines.size(), 2u);
    // The second filter has no keys of its own, and without a count it gets no added lines.
    EXPECT_TRUE(list[1].Lines.empty());
}

TEST(FilterCombosGui, SelectionFallsBackToTheFirstItem) {
    GuiTestSupport::Application();
    QComboBox combo;
    // In an empty combo there is no first item to fall back to, so the index stays -1.
    GUI::Filters::SelectComboText(combo, "Port");
    EXPECT_EQ(combo.currentIndex(), -1);
    // The second argument is the object number stored with the item. It is not the item's index:
    // "Port" has object 0 at index 1.
    combo.addItem("Any Column", -1);
    combo.addItem("Port", 0);
    combo.addItem("IP address", 6);
    // Letter case is ignored, so this finds "IP address" with object 6.
    GUI::Filters::SelectComboText(combo, "ip ADDRESS");
    EXPECT_EQ(GUI::Filters::ComboSelectedObject(combo), 6);
    GUI::Filters::SelectComboText(combo, "Gone");
    EXPECT_EQ(GUI::Filters::ComboSelectedText(combo), "Any Column");
    GUI::Filters::SelectComboObject(combo, 0);
    EXPECT_EQ(GUI::Filters::ComboSelectedText(combo), "Port");
    // No item has object 99, so the first item is selected, as for an unknown text.
    GUI::Filters::SelectComboObject(combo, 99);
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace
