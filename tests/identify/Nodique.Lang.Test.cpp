#include "Nodique.Images.h"
#include "Nodique.Lang.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(NodiqueLangTest, EveryLanguageHoldsTheKeysInOrder) {
    const auto& typeKeys = Nodique::Lang::TypeKeys();
    const auto& classKeys = Nodique::Lang::ClassKeys();
    ASSERT_EQ(typeKeys.size(), 107u);
    ASSERT_EQ(classKeys.size(), 9u);
    EXPECT_EQ(typeKeys.front(), "ROUTER");
    EXPECT_EQ(typeKeys.back(), "BARCODE");
    const std::vector<std::string> languages = {"English",
                                                "Russian",
                                                "French",
                                                "German",
                                                "Chinese (Simplified)",
                                                "Chinese (Traditional)",
                                                "Polish",
                                                "Italian",
                                                "Portuguese",
                                                "Swedish",
                                                "Spanish",
                                                "Korean",
                                                "Finnish",
                                                "Czech",
                                                "Dutch",
                                                "Japanese",
                                                "Norwegian",
                                                "Danish",
                                                "Greek",
                                                "Ukrainian",
                                                "Turkish",
                                                "Hungarian",
                                                "Romanian",
                                                "Bulgarian",
                                                "Slovak",
                                                "Slovenian",
                                                "Croatian",
                                                "Indonesian",
                                                "Thai",
                                                "Vietnamese",
                                                "Lithuanian",
                                                "Latvian",
                                                "Estonian"};
    const struct {
        const TCustomLang& names;
        const std::vector<std::string>& keys;
    } sets[] = {{Nodique::Lang::TypeNames(), typeKeys}, {Nodique::Lang::ClassNames(), classKeys}};
    for (const auto& set : sets) {
        EXPECT_EQ(set.names.Languages(), languages);
        for (const std::string& language : languages) {
            SCOPED_TRACE(language);
            const TLangTable* table = nullptr;
            ASSERT_TRUE(set.names.TryGetTable(language, table));
            ASSERT_EQ(table->Count(), int32_t(set.keys.size()));
            for (size_t i = 0; i < set.keys.size(); ++i) {
                EXPECT_EQ(table->Entries()[i].first, set.keys[i]);
                EXPECT_FALSE(table->Entries()[i].second.empty()) << set.keys[i];
            }
        }
    }
}

TEST(NodiqueLangTest, EnglishTypeNamesFollowTheRuleAndItsExceptions) {
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"WIFI", "Wi-Fi"},
        {"BATTERY", "UPS"},
        {"GAME_CONSOLE", "Game Console"},
        {"DOMOTZ_BOX", "Domotz Box"},
        {"ROUTER", "Router"},
        {"POS", "Point of Sale"},
        {"EREADER", "eBook Reader"},
        {"VOIP", "VoIP Device"},
        {"LOUDSPEAKER", "Speaker/Amp"},
        {"VIRTUAL_MACHINE", "Virtual Machine"},
        {"HEATING", "HVAC"},
        {"FINGBOX", "Fingbox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string text;
        ASSERT_TRUE(Nodique::Lang::TypeNames().TryGetText("English", c.key, text));
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    ASSERT_TRUE(Nodique::Lang::ClassNames().TryGetText("English", "SERVERS_STORAGE", text));
    EXPECT_EQ(text, "Servers & Storage");
    ASSERT_TRUE(Nodique::Lang::ClassNames().TryGetText("German", "UNKNOWN_DEVICE", text));
    EXPECT_EQ(text, "Unbekanntes Gerät");
}

TEST(NodiqueLangTest, LookupsAreExactWithoutFallback) {
    const struct {
        const char* language;
        const char* key;
    } misses[] = {{"English", "SPACESHIP"},
                  {"English", "router"},
                  {"english", "ROUTER"},
                  {"Klingon", "ROUTER"},
                  {"English", ""}};
    for (const auto& m : misses) {
        SCOPED_TRACE(std::string(m.language) + "/" + m.key);
        std::string text = "untouched";
        EXPECT_FALSE(Nodique::Lang::TypeNames().TryGetText(m.language, m.key, text));
        EXPECT_EQ(text, "untouched");
    }
}

TEST(NodiqueLangTest, DuplicateKeysAreRefused) {
    TLangTable table;
    table.Add("ROUTER", "Router");
    try {
        table.Add("ROUTER", "Again");
        FAIL() << "no error";
    } catch (const EDictionaryError& e) {
        EXPECT_STREQ(e.what(), "Duplicates not allowed in dictionary");
    }
}

TEST(NodiqueImagesTest, ClassIndexOfTypeKeys) {
    const struct {
        const char* key;
        int32_t index;
    } cases[] = {
        {"ROUTER", 0},    {"DATABASE", 1},  {"BARCODE", 2},    {"WATCH", 3},
        {"PROJECTOR", 4}, {"CLOCK", 5},     {"DOMOTZ_BOX", 6}, {"COMMUNICATION", 7},
        {"", 8},          {"SPACESHIP", 8}, {"router", 8},     {"BATTERY", 0},
    };
    const TNodiqueImageIndexCache& cache = Nodique::Images::IndexCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cache.GetClassIndex(c.key), c.index);
    }
    // The eight classes cover the 107 type keys, each once.
    EXPECT_EQ(cache.Count(), 107);
    for (const std::string& key : Nodique::Lang::TypeKeys()) {
        SCOPED_TRACE(key);
        EXPECT_LT(cache.GetClassIndex(key), 8);
    }
    for (int32_t i = 0; i < 9; ++i) {
        std::string text;
        EXPECT_TRUE(Nodique::Lang::ClassNames().TryGetText(
            "English", TNodiqueImageIndexCache::ClassKey(i), text));
    }
    EXPECT_EQ(TNodiqueImageIndexCache::ResourceName(8, 32), "UNKNOWN_DEVICE_32");
}
