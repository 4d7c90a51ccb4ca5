#include "Nodique.Lang.h"

void TLangTable::Add(const std::string& key, const std::string& text) {
    if (m_index.count(key))
        throw EDictionaryError("Duplicates not allowed in dictionary");
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, text);
}

bool TLangTable::TryGetValue(const std::string& key, std::string& text) const {
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    text = m_entries[found->second].second;
    return true;
}

void TCustomLang::AddLanguage(const std::string& language, void (TCustomLang::*fill)(TLangTable&)) {
    auto table = std::make_unique<TLangTable>();
    (this->*fill)(*table);
    if (m_tables.count(language))
        throw EDictionaryError("Duplicates not allowed in dictionary");
    m_tables.emplace(language, std::move(table));
    m_order.push_back(language);
}

void TCustomLang::RegisterLanguages() {
    AddLanguage("English", &TCustomLang::FillEnglish);
    AddLanguage("Russian", &TCustomLang::FillRussian);
    AddLanguage("French", &TCustomLang::FillFrench);
    AddLanguage("German", &TCustomLang::FillGerman);
    AddLanguage("Chinese (Simplified)", &TCustomLang::FillChineseSimplified);
    AddLanguage("Chinese (Traditional)", &TCustomLang::FillChineseTraditional);
    AddLanguage("Polish", &TCustomLang::FillPolish);
    AddLanguage("Italian", &TCustomLang::FillItalian);
    AddLanguage("Portuguese", &TCustomLang::FillPortuguese);
    AddLanguage("Swedish", &TCustomLang::FillSwedish);
    AddLanguage("Spanish", &TCustomLang::FillSpanish);
    AddLanguage("Korean", &TCustomLang::FillKorean);
    AddLanguage("Finnish", &TCustomLang::FillFinnish);
    AddLanguage("Czech", &TCustomLang::FillCzech);
    AddLanguage("Dutch", &TCustomLang::FillDutch);
    AddLanguage("Japanese", &TCustomLang::FillJapanese);
    AddLanguage("Norwegian", &TCustomLang::FillNorwegian);
    AddLanguage("Danish", &TCustomLang::FillDanish);
    AddLanguage("Greek", &TCustomLang::FillGreek);
    AddLanguage("Ukrainian", &TCustomLang::FillUkrainian);
    AddLanguage("Turkish", &TCustomLang::FillTurkish);
    AddLanguage("Hungarian", &TCustomLang::FillHungarian);
    AddLanguage("Romanian", &TCustomLang::FillRomanian);
    AddLanguage("Bulgarian", &TCustomLang::FillBulgarian);
    AddLanguage("Slovak", &TCustomLang::FillSlovak);
    AddLanguage("Slovenian", &TCustomLang::FillSlovenian);
    AddLanguage("Croatian", &TCustomLang::FillCroatian);
    AddLanguage("Indonesian", &TCustomLang::FillIndonesian);
    AddLanguage("Thai", &TCustomLang::FillThai);
    AddLanguage("Vietnamese", &TCustomLang::FillVietnamese);
    AddLanguage("Lithuanian", &TCustomLang::FillLithuanian);
    AddLanguage("Latvian", &TCustomLang::FillLatvian);
    AddLanguage("Estonian", &TCustomLang::FillEstonian);
}

bool TCustomLang::TryGetTable(const std::string& language, const TLangTable*& table) const {
    auto found = m_tables.find(language);
    if (found == m_tables.end())
        return false;
    table = found->second.get();
    return true;
}

bool TCustomLang::TryGetText(const std::string& language, const std::string& key,
                             std::string& text) const {
    const TLangTable* table = nullptr;
    return TryGetTable(language, table) && table->TryGetValue(key, text);
}

namespace Nodique::Lang {

const TNodiqueLang& TypeNames() {
    static const TNodiqueLang names;
    return names;
}

const TDeviceClassLang& ClassNames() {
    static const TDeviceClassLang names;
    return names;
}

} // namespace Nodique::Lang
