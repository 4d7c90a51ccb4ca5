#pragma once
// Display names of the identification service's device-type keys and of the nine device
// classes, in 33 languages. Built once on first use, read-only afterwards: any thread may read.

#include "Exception.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class EDictionaryError : public Exception {
public:
    using Exception::Exception;
};

// Key to text, keys compared exactly, kept in the order they were added.
class TLangTable {
public:
    // Throws EDictionaryError "Duplicates not allowed in dictionary" for a key already present.
    void Add(const std::string& key, const std::string& text);
    bool TryGetValue(const std::string& key, std::string& text) const;
    int32_t Count() const { return int32_t(m_entries.size()); }
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

// Language name to table; names compared exactly. Derived classes fill each language.
class TCustomLang {
public:
    virtual ~TCustomLang() = default;
    TCustomLang(const TCustomLang&) = delete;
    TCustomLang& operator=(const TCustomLang&) = delete;

    // False when the language has no table.
    bool TryGetTable(const std::string& language, const TLangTable*& table) const;
    // False when the language or the key is absent; no fallback to another language or the key.
    bool TryGetText(const std::string& language, const std::string& key, std::string& text) const;
    // Language names in registration order.
    const std::vector<std::string>& Languages() const { return m_order; }

protected:
    TCustomLang() = default;
    // Registers the 33 languages with the fill operations of the actual class; derived
    // constructors call it once.
    void RegisterLanguages();

    virtual void FillChineseSimplified(TLangTable& table) = 0;
    virtual void FillChineseTraditional(TLangTable& table) = 0;
    virtual void FillCzech(TLangTable& table) = 0;
    virtual void FillDanish(TLangTable& table) = 0;
    virtual void FillDutch(TLangTable& table) = 0;
    virtual void FillEnglish(TLangTable& table) = 0;
    virtual void FillFinnish(TLangTable& table) = 0;
    virtual void FillFrench(TLangTable& table) = 0;
    virtual void FillGerman(TLangTable& table) = 0;
    virtual void FillItalian(TLangTable& table) = 0;
    virtual void FillJapanese(TLangTable& table) = 0;
    virtual void FillKorean(TLangTable& table) = 0;
    virtual void FillNorwegian(TLangTable& table) = 0;
    virtual void FillPolish(TLangTable& table) = 0;
    virtual void FillPortuguese(TLangTable& table) = 0;
    virtual void FillRussian(TLangTable& table) = 0;
    virtual void FillSpanish(TLangTable& table) = 0;
    virtual void FillSwedish(TLangTable& table) = 0;
    virtual void FillGreek(TLangTable& table) = 0;
    virtual void FillUkrainian(TLangTable& table) = 0;
    virtual void FillTurkish(TLangTable& table) = 0;
    virtual void FillHungarian(TLangTable& table) = 0;
    virtual void FillRomanian(TLangTable& table) = 0;
    virtual void FillBulgarian(TLangTable& table) = 0;
    virtual void FillSlovak(TLangTable& table) = 0;
    virtual void FillSlovenian(TLangTable& table) = 0;
    virtual void FillCroatian(TLangTable& table) = 0;
    virtual void FillIndonesian(TLangTable& table) = 0;
    virtual void FillThai(TLangTable& table) = 0;
    virtual void FillVietnamese(TLangTable& table) = 0;
    virtual void FillLithuanian(TLangTable& table) = 0;
    virtual void FillLatvian(TLangTable& table) = 0;
    virtual void FillEstonian(TLangTable& table) = 0;

private:
    void AddLanguage(const std::string& language, void (TCustomLang::*fill)(TLangTable&));

    std::unordered_map<std::string, std::unique_ptr<TLangTable>> m_tables;
    std::vector<std::string> m_order;
};

#define VELMORA_NODIQUE_LANG_OVERRIDES                                                             \
    void FillChineseSimplified(TLangTable& table) override;                                        \
    void FillChineseTraditional(TLangTable& table) override;                                       \
    void FillCzech(TLangTable& table) override;                                                    \
    void FillDanish(TLangTable& table) override;                                                   \
    void FillDutch(TLangTable& table) override;                                                    \
    void FillEnglish(TLangTable& table) override;                                                  \
    void FillFinnish(TLangTable& table) override;                                                  \
    void FillFrench(TLangTable& table) override;                                                   \
    void FillGerman(TLangTable& table) override;                                                   \
    void FillItalian(TLangTable& table) override;                                                  \
    void FillJapanese(TLangTable& table) override;                                                 \
    void FillKorean(TLangTable& table) override;                                                   \
    void FillNorwegian(TLangTable& table) override;                                                \
    void FillPolish(TLangTable& table) override;                                                   \
    void FillPortuguese(TLangTable& table) override;                                               \
    void FillRussian(TLangTable& table) override;                                                  \
    void FillSpanish(TLangTable& table) override;                                                  \
    void FillSwedish(TLangTable& table) override;                                                  \
    void FillGreek(TLangTable& table) override;                                                    \
    void FillUkrainian(TLangTable& table) override;                                                \
    void FillTurkish(TLangTable& table) override;                                                  \
    void FillHungarian(TLangTable& table) override;                                                \
    void FillRomanian(TLangTable& table) override;                                                 \
    void FillBulgarian(TLangTable& table) override;                                                \
    void FillSlovak(TLangTable& table) override;                                                   \
    void FillSlovenian(TLangTable& table) override;                                                \
    void FillCroatian(TLangTable& table) override;                                                 \
    void FillIndonesian(TLangTable& table) override;                                               \
    void FillThai(TLangTable& table) override;                                                     \
    void FillVietnamese(TLangTable& table) override;                                               \
    void FillLithuanian(TLangTable& table) override;                                               \
    void FillLatvian(TLangTable& table) override;                                                  \
    void FillEstonian(TLangTable& table) override;

// Type names: the 107 device-type keys in every language.
class TNodiqueLang : public TCustomLang {
public:
    TNodiqueLang() { RegisterLanguages(); }

protected:
    VELMORA_NODIQUE_LANG_OVERRIDES
};

// Class names: the nine device-class keys in every language.
class TDeviceClassLang : public TCustomLang {
public:
    TDeviceClassLang() { RegisterLanguages(); }

protected:
    VELMORA_NODIQUE_LANG_OVERRIDES
};

#undef VELMORA_NODIQUE_LANG_OVERRIDES

namespace Nodique::Lang {
// The program-wide instances.
const TNodiqueLang& TypeNames();
const TDeviceClassLang& ClassNames();
// The 107 type keys and the nine class keys, in table order.
const std::vector<std::string>& TypeKeys();
const std::vector<std::string>& ClassKeys();
} // namespace Nodique::Lang
