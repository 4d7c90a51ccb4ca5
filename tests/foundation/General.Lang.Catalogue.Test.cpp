// The shipped translation table against the catalogue of texts the programs look up: every
// translation keeps what the program fills in or the widgets read, plural entries carry the
// keys their language needs, and the languages that are finished hold every text.

#include "General.Lang.h"
#include "TestSupport.h"
#include "TranslationCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Languages whose translation is under way; every other section must hold every catalogue
// text. Empty once all are done.
const std::vector<std::string> kInProgress = {};
// Groups every language holds already: the engine's report and cell texts.
const char* const kGroupsEverywhere[] = {"engine/Common.Config.cpp", "engine/Common.HWDB.cpp",
                                         "engine/Common.Reporting.Documents.cpp",
                                         "engine/Common.Reporting.Texts.cpp"};

const char* const kSuffixes[] = {"{zero}", "{one}", "{two}", "{few}", "{many}"};

using TestSupport::TCatalogueEntry;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TLanguage& shippedTable() {
    static TLanguage table = [] {
        TLanguage loaded;
        loaded.LoadFromText(readFile(TestSupport::SourceDir() + "/resources/LANGUAGES"));
        return loaded;
    }();
    return table;
}

const TTranslationTable& section(const std::string& name) {
    TLanguage& table = shippedTable();
    table.SetLanguage(name);
    EXPECT_EQ(table.CurrentLanguage(), name);
    return *table.CurrentTable();
}

// The key without a plural suffix ("{one}" or an exact count such as "{3}"), and the suffix.
std::pair<std::string, std::string> splitPluralKey(const std::string& key) {
    static const std::regex suffix(R"(\{(zero|one|two|few|many|-?[0-9]+)\}$)");
    std::smatch match;
    if (std::regex_search(key, match, suffix))
        return {key.substr(0, size_t(match.position(0))), match.str(0)};
    return {key, ""};
}

// What a translation must keep of its English text.
struct TKept {
    std::vector<std::string> Placeholders;          // in order, those without an argument index
    std::multiset<std::string> IndexedPlaceholders; // "%0:s", "%1:d": free to move
    int Accelerators = 0;
    int Ampersands = 0;              // "&&", a literal "&"
    std::vector<std::string> Markup; // HTML tags in order
    bool Ellipsis = false;

    bool operator==(const TKept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TKept& kept) {
    out << "placeholders [";
    for (const std::string& p : kept.Placeholders)
        out << p << ' ';
    out << "] indexed [";
    for (const std::string& p : kept.IndexedPlaceholders)
        out << p << ' ';
    out << "] accelerators " << kept.Accelerators << " literal & " << kept.Ampersands
        << " markup [";
    for (const std::string& m : kept.Markup)
        out << m << ' ';
    return out << "] ellipsis " << kept.Ellipsis;
}

TKept keptOf(const std::string& text) {
    TKept kept;
    static const std::regex placeholder(
        R"(%(%|[0-9]+:[-0]*([0-9]+|\*)?(\.([0-9]+|\*))?[a-zA-Z]|[-0]*([0-9]+|\*)?(\.([0-9]+|\*))?[a-zA-Z]|[0-9]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        const std::string p = it->str();
        if (p == "%%")
            continue;
        if (p.find(':') != std::string::npos)
            kept.IndexedPlaceholders.insert(p);
        else
            kept.Placeholders.push_back(p);
    }
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                ++kept.Ampersands;
                ++i;
            } else if (text.compare(i, 5, "&amp;") != 0 && text.compare(i, 4, "&lt;") != 0 &&
                       text.compare(i, 4, "&gt;") != 0 && text.compare(i, 6, "&quot;") != 0) {
                ++kept.Accelerators;
            }
        }
    static const std::regex tag(R"(<[^<>]*>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it)
        kept.Markup.push_back(it->str());
    kept.Ellipsis = text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
    return kept;
}

// The categories a language's rules give, apart from the one its plain plural key serves
// ("other", or "many" where no count is "other").
std::set<TPluralCategory> neededCategories(const std::string& language) {
    TLanguage& table = shippedTable();
    table.SetLanguage(language);
    std::set<TPluralCategory> given;
    for (int64_t n = 0; n <= 1000; ++n)
        given.insert(table.PluralCategory(n));
    if (given.count(pcOther))
        given.erase(pcOther);
    else
        given.erase(pcMany);
    return given;
}

// VELMORA_CHECK_LANGUAGES (names separated by ",") checks those languages in full instead, for a
// translator's run on one language.
std::vector<std::string> languagesToComplete() {
    if (const char* names = std::getenv("VELMORA_CHECK_LANGUAGES"); names && *names) {
        std::vector<std::string> chosen;
        std::istringstream list(names);
        for (std::string name; std::getline(list, name, ',');)
            chosen.push_back(name);
        return chosen;
    }
    std::vector<std::string> complete;
    for (const std::string& name : shippedTable().GetLanguageNames())
        if (std::find(kInProgress.begin(), kInProgress.end(), name) == kInProgress.end())
            complete.push_back(name);
    return complete;
}

class TranslationCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_entries = TestSupport::ReadCatalogue(); }
    static std::vector<TCatalogueEntry> s_entries;

    static const TCatalogueEntry* find(const std::string& text) {
        for (const TCatalogueEntry& entry : s_entries)
            if (entry.Text == text)
                return &entry;
        return nullptr;
    }
};

std::vector<TCatalogueEntry> TranslationCatalogue::s_entries;

TEST_F(TranslationCatalogue, ReadsAsTheProgramsLookUp) {
    ASSERT_GT(s_entries.size(), 100u);
    std::set<std::string> seen;
    for (const TCatalogueEntry& entry : s_entries) {
        EXPECT_TRUE(seen.insert(entry.Text).second) << "twice: " << entry.Text;
        EXPECT_EQ(entry.Text.find('='), std::string::npos) << entry.Text;
        EXPECT_FALSE(keptOf(entry.Text).Ellipsis) << "a key never ends in ...: " << entry.Text;
        EXPECT_TRUE(!entry.Plural || !entry.Singular.empty()) << entry.Text;
    }
    // The section names the settings offer.
    EXPECT_EQ(shippedTable().GetLanguageNames().size(), 33u);
}

// Every entry of every section is a text the programs look up, so a typo in a key or a text
// the code no longer shows is found.
TEST_F(TranslationCatalogue, EverySectionHoldsOnlyCatalogueTexts) {
    for (const std::string& language : shippedTable().GetLanguageNames()) {
        for (const auto& [key, value] : section(language)) {
            const auto [text, suffix] = splitPluralKey(key);
            const TCatalogueEntry* entry = find(suffix.empty() ? key : text);
            if (!entry)
                entry = find(key); // a text that happens to end in braces
            EXPECT_TRUE(entry != nullptr) << language << ": \"" << key << "\" is no catalogue text";
            if (entry && !suffix.empty() && entry->Text != key) {
                EXPECT_TRUE(entry->Plural) << language << ": \"" << key << "\" is no plural text";
            }
        }
    }
}

TEST_F(TranslationCatalogue, TranslationsKeepPlaceholdersAcceleratorsAndMarkup) {
    for (const std::string& language : shippedTable().GetLanguageNames()) {
        for (const auto& [key, value] : section(language)) {
            const auto [text, suffix] = splitPluralKey(key);
            const TCatalogueEntry* entry = find(text);
            const bool plural = entry && entry->Plural && !suffix.empty();
            // An exact-count entry may spell its number out.
            TKept english = keptOf(plural ? text : key);
            TKept translated = keptOf(value);
            if (plural && suffix.find_first_of("0123456789") != std::string::npos) {
                english.Placeholders.clear();
                translated.Placeholders.clear();
            }
            EXPECT_EQ(translated, english)
                << language << ": \"" << key << "\" = \"" << value << '"';
            EXPECT_FALSE(value.empty()) << language << ": \"" << key << "\" is empty";
        }
    }
}

TEST_F(TranslationCatalogue, PluralEntriesCarryTheKeysTheirLanguageNeeds) {
    for (const std::string& language : shippedTable().GetLanguageNames()) {
        const std::set<TPluralCategory> needed = neededCategories(language);
        const TTranslationTable& table = section(language);
        for (const TCatalogueEntry& entry : s_entries) {
            if (!entry.Plural || !table.count(entry.Text))
                continue; // untranslated plurals are the completeness test's business
            for (int category = pcZero; category <= pcMany; ++category) {
                const std::string key = entry.Text + kSuffixes[category];
                if (needed.count(TPluralCategory(category))) {
                    EXPECT_TRUE(table.count(key)) << language << " lacks \"" << key << '"';
                } else {
                    EXPECT_FALSE(table.count(key))
                        << language << ": \"" << key << "\" is never used by its plural rules";
                }
            }
        }
        // A category key without its plain key would never be reached for the other counts.
        for (const auto& [key, value] : table) {
            const auto [text, suffix] = splitPluralKey(key);
            if (!suffix.empty() && find(text) && find(text)->Plural) {
                EXPECT_TRUE(table.count(text))
                    << language << ": \"" << key << "\" has no plain key";
            }
        }
    }
}

TEST_F(TranslationCatalogue, CompleteLanguagesTranslateEveryText) {
    const std::vector<std::string> complete = languagesToComplete();
    const std::vector<std::string> names = shippedTable().GetLanguageNames();
    for (const std::string& name : complete)
        EXPECT_TRUE(std::count(names.begin(), names.end(), name)) << "no section [" << name << "]";
    for (const std::string& language : shippedTable().GetLanguageNames()) {
        const bool all = std::count(complete.begin(), complete.end(), language) > 0;
        const TTranslationTable& table = section(language);
        const std::set<TPluralCategory> needed = neededCategories(language);
        for (const TCatalogueEntry& entry : s_entries) {
            if (entry.Name && language != "English")
                continue;
            if (!all && std::find(std::begin(kGroupsEverywhere), std::end(kGroupsEverywhere),
                                  entry.Group) == std::end(kGroupsEverywhere))
                continue;
            EXPECT_TRUE(table.count(entry.Text)) << language << " lacks \"" << entry.Text << '"';
            if (!entry.Plural)
                continue;
            for (TPluralCategory category : needed) {
                const std::string key = entry.Text + kSuffixes[category];
                EXPECT_TRUE(table.count(key)) << language << " lacks \"" << key << '"';
            }
        }
    }
}

// English is looked up like every language, so its entries must give the key back unchanged.
TEST_F(TranslationCatalogue, EnglishIsTheIdentity) {
    const TTranslationTable& table = section("English");
    for (const auto& [key, value] : table) {
        const auto [text, suffix] = splitPluralKey(key);
        const TCatalogueEntry* entry = find(text);
        if (suffix == "{one}" && entry && entry->Plural) {
            EXPECT_EQ(value, entry->Singular) << key;
        } else if (suffix.empty()) {
            EXPECT_EQ(value, key);
        }
    }
}

TEST(TranslationKeptTexts, FindsWhatATranslationMustKeep) {
    struct Case {
        const char* English;
        const char* Translation;
        bool Same;
    } const cases[] = {
        {"Copy %s to %s?", "%s nach %s kopieren?", true},
        {"Copy %s to %s?", "%s kopieren?", false},
        {"Font: %s %d", "Schrift: %d %s", false}, // order of unnumbered arguments
        {"%0:s of %1:d", "%1:d von %0:s", true},  // numbered ones may move
        {"Width %*d", "Breite %d", false},
        {"%5.2f%%", "%5.2f %%", true},
        {"&Save", "&Speichern", true},
        {"&Save", "Speichern", false},
        {"Save && exit", "Speichern & beenden", false},
        {"Save && exit", "Speichern && beenden", true},
        {"<b>%s</b> is required", "<b>%s</b> ist erforderlich", true},
        {"<b>%s</b> is required", "%s ist erforderlich", false},
        {"Use %0 as IP address", "%0 als IP-Adresse", true},
        {"Use %0 as IP address", "IP-Adresse", false},
        {"Wait...", "Warten", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keptOf(c.English) == keptOf(c.Translation), c.Same)
            << c.English << " / " << c.Translation;
}

} // namespace
