#include "General.Lang.h"

#include "AsciiCase.h"
#include "TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace Resources {
std::string_view LANGUAGES();
}

std::unique_ptr<TLanguage> TLanguage::Create() {
    auto language = std::make_unique<TLanguage>();
    language->LoadFromResource();
    return language;
}

void TLanguage::LoadFromResource() {
    LoadFromText(Resources::LANGUAGES());
    SetLanguage(GetSystemLanguage());
}

void TLanguage::LoadFromText(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    LoadFromLines(lines);
}

void TLanguage::LoadFromLines(const std::vector<std::string>& lines) {
    std::string previous = m_currentLanguage;
    std::map<std::string, TTranslationTable> tables;
    TTranslationTable* section = nullptr;
    std::string sectionName;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            sectionName = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            auto [it, added] = tables.try_emplace(sectionName);
            if (!added)
                throw ELanguageError("Duplicate language section \"" + sectionName + "\"");
            section = &it->second;
            continue;
        }
        size_t equals = line.find('=');
        if (!section || equals == std::string::npos)
            continue;
        std::string key(TextTrim::trimmed(std::string_view(line).substr(0, equals)));
        std::string value(TextTrim::trimmed(std::string_view(line).substr(equals + 1)));
        if (!section->emplace(key, std::move(value)).second)
            throw ELanguageError("Duplicate key \"" + key + "\" in language section \"" +
                                 sectionName + "\"");
    }
    // Only a complete load replaces the tables.
    m_tables = std::move(tables);
    m_currentLanguage.clear();
    m_currentTable = nullptr;
    if (!previous.empty())
        SetLanguage(previous);
}

std::string TLanguage::GetSystemLanguage() const {
    std::string locale;
    if (const char* language = std::getenv("LANGUAGE"); language && *language) {
        std::string_view list(language);
        locale = std::string(list.substr(0, list.find(':')));
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.empty())
            break;
        if (const char* value = std::getenv(name); value && *value)
            locale = value;
    }
    return General::Lang::LanguageFromLocale(locale);
}

void TLanguage::SetLanguage(const std::string& name) {
    if (name == m_currentLanguage && !name.empty())
        return;
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        it = m_tables.find("English");
    if (it == m_tables.end())
        return;
    m_currentLanguage = it->first;
    m_currentTable = &it->second;
    m_pluralClass = General::Lang::LookupPluralClass(m_currentLanguage);
}

std::vector<std::string> TLanguage::GetLanguageNames() const {
    std::vector<std::string> names;
    for (const auto& [name, table] : m_tables)
        names.push_back(name);
    auto lower = [](std::string text) {
        for (char& c : text)
            c = AsciiCase::lower(c);
        return text;
    };
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return lower(a) < lower(b);
    });
    return names;
}

const std::string* TLanguage::find(const std::string& key) const {
    if (!m_currentTable)
        return nullptr;
    auto it = m_currentTable->find(key);
    return it == m_currentTable->end() ? nullptr : &it->second;
}

std::string TLanguage::Translate(const std::string& text) const {
    bool ellipsis = text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
    std::string key = ellipsis ? text.substr(0, text.size() - 3) : text;
    const std::string* value = find(key);
    std::string result(TextTrim::trimmed(value ? *value : key));
    if (ellipsis)
        result += "...";
    return result;
}

TPluralCategory TLanguage::PluralCategory(int64_t count) const {
    uint64_t a = count < 0 ? uint64_t(0) - uint64_t(count) : uint64_t(count);
    uint64_t t = a % 100, u = a % 10;
    switch (m_pluralClass) {
    case 0:
        return pcOther;
    case 2:
        return a <= 1 ? pcOne : pcOther;
    case 3:
        if (u == 1 && t != 11)
            return pcOne;
        if (u >= 2 && u <= 4 && !(t >= 12 && t <= 14))
            return pcFew;
        return pcMany;
    case 4:
        if (a == 1)
            return pcOne;
        if (u >= 2 && u <= 4 && !(t >= 12 && t <= 14))
            return pcFew;
        return pcMany;
    case 5:
        if (a == 1)
            return pcOne;
        return a >= 2 && a <= 4 ? pcFew : pcOther;
    case 6:
        if (a == 1)
            return pcOne;
        return a != 0 && (t == 0 || t >= 20) ? pcOther : pcFew;
    case 7:
        if (t == 1)
            return pcOne;
        if (t == 2)
            return pcTwo;
        return t == 3 || t == 4 ? pcFew : pcOther;
    case 8:
        if (t >= 11 && t <= 19)
            return pcOther;
        if (u == 1)
            return pcOne;
        return u >= 2 ? pcFew : pcOther;
    case 9:
        if (u == 0 || (t >= 11 && t <= 19))
            return pcZero;
        return u == 1 ? pcOne : pcOther;
    default:
        return a == 1 ? pcOne : pcOther;
    }
}

std::string TLanguage::TranslatePlural(const std::string& singular, const std::string& plural,
                                       int64_t count) const {
    if (const std::string* exact = find(plural + "{" + std::to_string(count) + "}"))
        return *exact;
    bool isOne = count == 1 || count == -1;
    if (IsEnglish())
        return isOne ? singular : plural;
    static const char* const kSuffixes[] = {"{zero}", "{one}", "{two}", "{few}", "{many}"};
    TPluralCategory category = PluralCategory(count);
    if (category != pcOther)
        if (const std::string* value = find(plural + kSuffixes[category]))
            return *value;
    if (const std::string* value = find(plural))
        return *value;
    return isOne ? singular : plural;
}

std::string TLanguage::PluralFormat(const std::string& singular, const std::string& plural,
                                    int64_t count) const {
    return General::Lang::Format(TranslatePlural(singular, plural, count), {count});
}

std::string TLanguage::PluralFormatArgs(const std::string& singular, const std::string& plural,
                                        int64_t count, const std::vector<TFormatArg>& args) const {
    return General::Lang::Format(TranslatePlural(singular, plural, count), args);
}

namespace General::Lang {

uint8_t LookupPluralClass(std::string_view name) {
    static const std::pair<std::string_view, uint8_t> kClasses[] = {
        {"Japanese", 0},
        {"Chinese (Simplified)", 0},
        {"Chinese (Traditional)", 0},
        {"Korean", 0},
        {"Indonesian", 0},
        {"Thai", 0},
        {"Vietnamese", 0},
        {"English", 1},
        {"German", 1},
        {"Dutch", 1},
        {"Danish", 1},
        {"Italian", 1},
        {"Spanish", 1},
        {"Swedish", 1},
        {"Norwegian", 1},
        {"Finnish", 1},
        {"Greek", 1},
        {"Turkish", 1},
        {"Hungarian", 1},
        {"Bulgarian", 1},
        {"Estonian", 1},
        {"French", 2},
        {"Portuguese", 2},
        {"Russian", 3},
        {"Ukrainian", 3},
        {"Croatian", 3},
        {"Polish", 4},
        {"Czech", 5},
        {"Slovak", 5},
        {"Romanian", 6},
        {"Slovenian", 7},
        {"Lithuanian", 8},
        {"Latvian", 9},
    };
    for (const auto& [language, pluralClass] : kClasses)
        if (language == name)
            return pluralClass;
    return 1;
}

std::string LanguageFromLocale(std::string_view locale) {
    size_t at = locale.find('@');
    std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at + 1);
    std::string_view base = locale.substr(0, std::min(at, locale.find('.')));
    size_t underscore = base.find_first_of("_-");
    std::string_view language = base.substr(0, underscore);
    std::string_view region =
        underscore == std::string_view::npos ? "" : base.substr(underscore + 1);
    static const std::pair<std::string_view, std::string_view> kNames[] = {
        {"bg", "Bulgarian"},  {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},      {"es", "Spanish"},    {"fi", "Finnish"},    {"fr", "French"},
        {"hu", "Hungarian"},  {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
        {"nl", "Dutch"},      {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},
        {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
        {"sk", "Slovak"},     {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"uk", "Ukrainian"},  {"sl", "Slovenian"},
        {"et", "Estonian"},   {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"vi", "Vietnamese"},
        {"hr", "Croatian"},
    };
    if (language == "zh") {
        bool traditional = region == "TW" || region == "HK" || region == "MO" ||
                           region.substr(0, 4) == "Hant" || modifier == "Hant";
        return traditional ? "Chinese (Traditional)" : "Chinese (Simplified)";
    }
    // Serbian and Bosnian share Croatian's texts in Latin script only; Serbian is written in
    // Cyrillic unless the locale says latin, Bosnian the other way round.
    if (language == "sr")
        return modifier == "latin" || region.substr(0, 4) == "Latn" ? "Croatian" : "English";
    if (language == "bs")
        return modifier == "cyrillic" || region.substr(0, 4) == "Cyrl" ? "English" : "Croatian";
    for (const auto& [code, name] : kNames)
        if (code == language)
            return std::string(name);
    return "English";
}

[[noreturn]] static void badFormat(std::string_view format) {
    throw EFormatError("Format '" + std::string(format) +
                       "' invalid or incompatible with argument");
}

std::string Format(std::string_view format, const std::vector<TFormatArg>& args) {
    std::string out;
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[index:][-][0][width][.precision]type
        size_t specStart = i;
        size_t digitsEnd = i;
        while (digitsEnd < format.size() && format[digitsEnd] >= '0' && format[digitsEnd] <= '9')
            ++digitsEnd;
        if (digitsEnd < format.size() && format[digitsEnd] == ':' && digitsEnd > specStart) {
            // An index past every argument, however many digits it has, is a bad format.
            const auto [end, error] =
                std::from_chars(format.data() + specStart, format.data() + digitsEnd, next);
            if (error != std::errc())
                badFormat(format);
            i = digitsEnd + 1;
        }
        std::string spec = "%";
        while (i < format.size() && (format[i] == '-' || format[i] == '0'))
            spec += format[i++];
        int digits = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && ++digits <= 3)
            spec += format[i++];
        if (i < format.size() && format[i] == '.') {
            spec += format[i++];
            digits = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && ++digits <= 3)
                spec += format[i++];
        }
        if (i >= format.size() || next >= args.size())
            badFormat(format);
        char type = format[i++];
        const TFormatArg& arg = args[next++];
        char piece[512];
        switch (type) {
        case 'd':
        case 'u':
        case 'x':
        case 'X': {
            const int64_t* value = std::get_if<int64_t>(&arg);
            if (!value)
                badFormat(format);
            spec += type == 'd' ? "lld" : type == 'u' ? "llu" : type == 'x' ? "llx" : "llX";
            std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<long long>(*value));
            out += piece;
            break;
        }
        case 'f':
        case 'e':
        case 'g': {
            double number;
            if (const double* d = std::get_if<double>(&arg))
                number = *d;
            else if (const int64_t* n = std::get_if<int64_t>(&arg))
                number = double(*n);
            else
                badFormat(format);
            spec += type;
            std::snprintf(piece, sizeof piece, spec.c_str(), number);
            out += piece;
            break;
        }
        case 's': {
            const std::string* text = std::get_if<std::string>(&arg);
            if (!text)
                badFormat(format);
            spec += 's';
            if (spec == "%s") {
                out += *text;
            } else {
                std::vector<char> buffer(text->size() + 1024);
                std::snprintf(buffer.data(), buffer.size(), spec.c_str(), text->c_str());
                out += buffer.data();
            }
            break;
        }
        default:
            badFormat(format);
        }
    }
    return out;
}

} // namespace General::Lang
