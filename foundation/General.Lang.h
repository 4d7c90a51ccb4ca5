#pragma once
// Translation table: every language's texts keyed by the English text, loaded from the
// LANGUAGES resource, with the UI language from the locale and plural rules per language.

#include "Exception.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class ELanguageError : public Exception {
public:
    using Exception::Exception;
};

// Thrown by General::Lang::Format for a format that does not fit its arguments.
class EFormatError : public Exception {
public:
    using Exception::Exception;
};

enum TPluralCategory : uint8_t { pcZero, pcOne, pcTwo, pcFew, pcMany, pcOther };

using TTranslationTable = std::unordered_map<std::string, std::string>;
using TFormatArg = std::variant<int64_t, double, std::string>;

// Lookups only read, so several threads may translate at once while no SetLanguage runs.
class TLanguage {
public:
    // An empty table; Create also loads the resource and selects the system language.
    TLanguage() = default;
    static std::unique_ptr<TLanguage> Create();

    void LoadFromResource();
    // Sections "[Name]", comments ";", entries "key = value". Throws ELanguageError for a
    // section or key that occurs twice.
    void LoadFromLines(const std::vector<std::string>& lines);
    void LoadFromText(std::string_view text);
    // The language of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else "English".
    std::string GetSystemLanguage() const;
    // An unknown name selects English when it exists; otherwise nothing changes.
    void SetLanguage(const std::string& name);
    bool IsEnglish() const { return m_currentLanguage == "English"; }
    // Section names, sorted ignoring case.
    std::vector<std::string> GetLanguageNames() const;

    // The translation, or the text itself; a trailing "..." is kept out of the lookup and
    // added back, and the result is trimmed.
    std::string Translate(const std::string& text) const;
    TPluralCategory PluralCategory(int64_t count) const;
    std::string TranslatePlural(const std::string& singular, const std::string& plural,
                                int64_t count) const;
    // The plural text formatted with the count (throws EFormatError when it does not fit).
    std::string PluralFormat(const std::string& singular, const std::string& plural,
                             int64_t count) const;
    std::string PluralFormatArgs(const std::string& singular, const std::string& plural,
                                 int64_t count, const std::vector<TFormatArg>& args) const;

    const std::string& CurrentLanguage() const { return m_currentLanguage; }
    const TTranslationTable* CurrentTable() const { return m_currentTable; }
    uint8_t PluralClass() const { return m_pluralClass; }

private:
    const std::string* find(const std::string& key) const;

    std::map<std::string, TTranslationTable> m_tables;
    std::string m_currentLanguage;
    const TTranslationTable* m_currentTable = nullptr;
    uint8_t m_pluralClass = 1;
};

namespace General::Lang {
// The plural rule class of a language name; 1 for names not known.
uint8_t LookupPluralClass(std::string_view languageName);
// The language name for a locale such as "pt_BR.UTF-8" or "sr_RS@latin"; "English" for C,
// POSIX and languages not shipped.
std::string LanguageFromLocale(std::string_view locale);
// printf-style formatting with checked arguments: %d %u %x %X (integers), %s (text), %f %e %g
// (numbers), %%, with flags "-" and "0", width, precision and an argument index "%1:s".
std::string Format(std::string_view format, const std::vector<TFormatArg>& args);
} // namespace General::Lang
