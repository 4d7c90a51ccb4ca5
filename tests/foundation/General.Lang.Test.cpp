#include "Common.Lang.h"
#include "General.Lang.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kFixture = R"(; test table
[English]
Save as = Save as
%d filters{3} = three filters
[Russian]
Save as = Сохранить как
  Padded   =   с пробелами  
%d files{one} = %d файл
%d files{few} = %d файла
%d files = %d файлов
%d files{-2} = минус два
[Polish]
%d files{one} = %d plik
%d files{few} = %d pliki
%d files = %d plików
[French]
%d files{one} = %d fichier
%d files = %d fichiers
[Slovenian]
%d files{one} = %d datoteka
%d files{two} = %d datoteki
%d files{few} = %d datoteke
%d files = %d datotek
[Latvian]
%d files{zero} = %d failu
%d files{one} = %d fails
%d files = %d faili
[German]
%d filters{3} = drei Filter
no equals sign here
)";

TLanguage fixture(const char* language) {
    TLanguage table;
    table.LoadFromText(kFixture);
    table.SetLanguage(language);
    return table;
}

} // namespace

TEST(GeneralLangTest, TranslateKeepsEllipsisAndTrims) {
    TLanguage russian = fixture("Russian");
    EXPECT_EQ(russian.Translate("Save as..."), "Сохранить как...");
    EXPECT_EQ(russian.Translate("Options..."), "Options...");
    EXPECT_EQ(russian.Translate("Padded"), "с пробелами");
    EXPECT_EQ(russian.Translate("  untranslated  "), "untranslated");
    TLanguage none;
    EXPECT_EQ(none.Translate("Save as..."), "Save as...");
}

TEST(GeneralLangTest, PluralFormsFollowEachLanguage) {
    const struct {
        const char* language;
        int64_t count;
        const char* text;
    } cases[] = {
        {"Russian", 1, "%d файл"},         {"Russian", 21, "%d файл"},
        {"Russian", 101, "%d файл"},       {"Russian", 2, "%d файла"},
        {"Russian", 3, "%d файла"},        {"Russian", 4, "%d файла"},
        {"Russian", 22, "%d файла"},       {"Russian", 5, "%d файлов"},
        {"Russian", 11, "%d файлов"},      {"Russian", 12, "%d файлов"},
        {"Russian", 14, "%d файлов"},      {"Russian", 25, "%d файлов"},
        {"Russian", -21, "%d файл"},       {"Russian", -2, "минус два"},
        {"Polish", 1, "%d plik"},          {"Polish", 22, "%d pliki"},
        {"Polish", 12, "%d plików"},       {"French", 0, "%d fichier"},
        {"French", 1, "%d fichier"},       {"French", 2, "%d fichiers"},
        {"Slovenian", 102, "%d datoteki"}, {"Slovenian", 101, "%d datoteka"},
        {"Slovenian", 3, "%d datoteke"},   {"Slovenian", 5, "%d datotek"},
        {"Latvian", 0, "%d failu"},        {"Latvian", 10, "%d failu"},
        {"Latvian", 11, "%d failu"},       {"Latvian", 21, "%d fails"},
        {"Latvian", 2, "%d faili"},        {"English", 1, "%d file"},
        {"English", -1, "%d file"},        {"English", 0, "%d files"},
        {"English", 2, "%d files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        EXPECT_EQ(fixture(c.language).TranslatePlural("%d file", "%d files", c.count), c.text);
    }
    // An exact count wins in every language, English included.
    EXPECT_EQ(fixture("English").TranslatePlural("%d filter", "%d filters", 3), "three filters");
    EXPECT_EQ(fixture("German").TranslatePlural("%d filter", "%d filters", 3), "drei Filter");
    EXPECT_EQ(fixture("German").TranslatePlural("%d filter", "%d filters", 1), "%d filter");
    EXPECT_EQ(fixture("Russian").PluralFormat("%d file", "%d files", 22), "22 файла");
}

TEST(GeneralLangTest, PluralClassesCoverTheirRules) {
    const struct {
        const char* language;
        int64_t count;
        TPluralCategory category;
    } cases[] = {
        {"Japanese", 1, pcOther}, {"Czech", 3, pcFew},         {"Czech", 5, pcOther},
        {"Romanian", 0, pcFew},   {"Romanian", 19, pcFew},     {"Romanian", 20, pcOther},
        {"Romanian", 101, pcFew}, {"Lithuanian", 11, pcOther}, {"Lithuanian", 10, pcOther},
        {"Lithuanian", 9, pcFew}, {"Croatian", 111, pcMany},   {"Klingon", 1, pcOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.count));
        TLanguage table;
        table.LoadFromText(std::string("[English]\n[") + c.language + "]\n");
        table.SetLanguage(c.language);
        EXPECT_EQ(table.PluralCategory(c.count), c.category);
    }
    EXPECT_EQ(General::Lang::LookupPluralClass("Klingon"), 1);
}

TEST(GeneralLangTest, SelectionAndLoading) {
    TLanguage table = fixture("Klingon");
    EXPECT_EQ(table.CurrentLanguage(), "English");
    EXPECT_TRUE(table.IsEnglish());
    table.SetLanguage("Russian");
    const TTranslationTable* russian = table.CurrentTable();
    table.SetLanguage("Russian");
    EXPECT_EQ(table.CurrentTable(), russian);
    EXPECT_EQ(table.PluralClass(), 3);
    // Reloading keeps the selection.
    table.LoadFromText(kFixture);
    EXPECT_EQ(table.CurrentLanguage(), "Russian");
    EXPECT_EQ(table.GetLanguageNames(),
              (std::vector<std::string>{"English", "French", "German", "Latvian", "Polish",
                                        "Russian", "Slovenian"}));

    TLanguage noEnglish;
    noEnglish.LoadFromText("[German]\na = b\n");
    noEnglish.SetLanguage("French");
    EXPECT_EQ(noEnglish.CurrentLanguage(), "");
    EXPECT_EQ(noEnglish.CurrentTable(), nullptr);

    try {
        table.LoadFromText("[English]\na = 1\na = 2\n");
        FAIL();
    } catch (const ELanguageError& e) {
        EXPECT_EQ(e.Message, "Duplicate key \"a\" in language section \"English\"");
    }
    EXPECT_THROW(table.LoadFromText("[English]\n[English]\n"), ELanguageError);
    EXPECT_EQ(table.Translate("Save as"), "Сохранить как"); // a failed load changes nothing
}

TEST(GeneralLangTest, LocalesChooseLanguages) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"zh_TW.UTF-8", "Chinese (Traditional)"},
        {"zh_HK", "Chinese (Traditional)"},
        {"zh_SG.UTF-8", "Chinese (Simplified)"},
        {"zh_CN", "Chinese (Simplified)"},
        {"sr_RS.UTF-8", "English"},
        {"sr_RS.UTF-8@latin", "Croatian"},
        {"bs_BA.UTF-8", "Croatian"},
        {"hr_HR.UTF-8", "Croatian"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"C", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "English"},
        {"de", "German"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(General::Lang::LanguageFromLocale(c.locale), c.language);
    }
}

TEST(GeneralLangTest, SystemLanguageComesFromTheEnvironment) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        unsetenv(name);
    setenv("LANG", "zh_TW.UTF-8", 1);
    TLanguage table;
    EXPECT_EQ(table.GetSystemLanguage(), "Chinese (Traditional)");
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(table.GetSystemLanguage(), "French");
    setenv("LANGUAGE", "pl:de", 1);
    EXPECT_EQ(table.GetSystemLanguage(), "Polish");
    unsetenv("LANGUAGE");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "tlh_XX.UTF-8", 1);
    EXPECT_EQ(table.GetSystemLanguage(), "English");
}

// The shipped table: 33 languages, each with every key of the English section.
TEST(GeneralLangTest, ShippedTableIsComplete) {
    setenv("LANG", "zh_TW.UTF-8", 1);
    std::unique_ptr<TLanguage> table = TLanguage::Create();
    EXPECT_EQ(table->CurrentLanguage(), "Chinese (Traditional)");
    std::vector<std::string> names = table->GetLanguageNames();
    EXPECT_EQ(names.size(), 33u);
    // Which texts each language holds is checked against the catalogue (TranslationCatalogue).
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        table->SetLanguage(name);
        // Each placeholder of a translation matches its key's, so formatting cannot fail.
        for (const auto& [key, value] : *table->CurrentTable()) {
            std::string base = key.substr(0, key.find('{'));
            EXPECT_EQ(std::count(value.begin(), value.end(), '%'),
                      std::count(base.begin(), base.end(), '%'))
                << key;
        }
        EXPECT_NE(table->PluralFormat("%d day ago", "%d days ago", 2).find('2'), std::string::npos);
    }
    table->SetLanguage("German");
    EXPECT_EQ(table->PluralFormat("%d day ago", "%d days ago", 1), "vor 1 Tag");
    EXPECT_EQ(table->PluralFormat("%d day ago", "%d days ago", 5), "vor 5 Tagen");
}

TEST(GeneralLangTest, FormatChecksItsArguments) {
    using General::Lang::Format;
    EXPECT_EQ(Format("%d of %s, %5.1f%% %x", {int64_t(3), std::string("x"), 2.25, int64_t(255)}),
              "3 of x,   2.2% ff");
    EXPECT_EQ(Format("%1:s %0:s", {std::string("a"), std::string("b")}), "b a");
    EXPECT_EQ(Format("%-3d|%03d", {int64_t(7), int64_t(7)}), "7  |007");
    for (const char* bad : {"%s", "%d %d", "%q", "%", "%1:d", "%99999999999999999999999:d"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Format(bad, {int64_t(1)}), EFormatError);
    }
}

TEST(CommonLangTest, CommaListsAndBullets) {
    using namespace Common::Lang;
    EXPECT_EQ(SplitCommaList(" 1, 2,,3 \n4"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(SplitCommaList("").empty());
    EXPECT_TRUE(SplitCommaList(" , ,, ").empty());
    EXPECT_EQ(NormalizeCommaList("1 ,2\r\n3"), "1,2,3");
    EXPECT_EQ(JoinWithBullets({}), "");
    EXPECT_EQ(JoinWithBullets({"one"}), "one");
    EXPECT_EQ(JoinWithBullets({"a", "b"}), "a \xE2\x97\x8F b");
    EXPECT_FALSE(GetProductVersion().empty());
    EXPECT_FALSE(GetLegalCopyright().empty());
}
