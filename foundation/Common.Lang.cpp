#include "Common.Lang.h"

#include "TextTrim.h"

namespace Common::Lang {

TLanguage& Language() {
    static std::unique_ptr<TLanguage> language = TLanguage::Create();
    return *language;
}

std::vector<std::string> SplitCommaList(std::string_view text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(",\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = TextTrim::trimmed(text.substr(start, end - start));
        if (!piece.empty())
            items.emplace_back(piece);
        start = end + 1;
    }
    return items;
}

std::string NormalizeCommaList(std::string_view text) {
    std::string joined;
    for (const std::string& item : SplitCommaList(text)) {
        if (!joined.empty())
            joined += ',';
        joined += item;
    }
    return joined;
}

std::string GetProductVersion() {
    return VELMORA_PRODUCT_VERSION;
}

std::string GetLegalCopyright() {
    return VELMORA_LEGAL_COPYRIGHT;
}

std::string JoinWithBullets(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        if (!joined.empty())
            joined += " \xE2\x97\x8F ";
        joined += item;
    }
    return joined;
}

} // namespace Common::Lang
