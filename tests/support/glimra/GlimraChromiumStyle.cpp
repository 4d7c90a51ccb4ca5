/*
 * Formats computed values as Chromium prints them and checks them against golden JSON elements. A
 * comparison loads its departures first, takes any number of CompareElement calls, and is closed
 * by ExpectComplete, which relies on the counts and used keys those calls gathered.
 */
#include "GlimraChromiumStyle.h"

#include "Glimra.TextUtils.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace GlimraChromiumStyle {

std::string KeywordAt(std::string_view list, int32_t position) {
    std::vector<std::string> items;
    Glimra::TextUtils::SplitTokens(list, items, ";", "", "");
    return position >= 0 && size_t(position) < items.size() ? items[size_t(position)] : "?";
}

std::string Px(float value) {
    char buf[32];
    // %g drops trailing zeros: 16 gives "16px" and 1.5 gives "1.5px".
    std::snprintf(buf, sizeof buf, "%gpx", value);
    return buf;
}

std::string Rgb(TGlimraWebColor c) {
    char buf[48];
    // Opaque colours take the short form; an alpha of 51 prints as 0.2.
    if (c.A == 255)
        std::snprintf(buf, sizeof buf, "rgb(%d, %d, %d)", c.R, c.G, c.B);
    else
        std::snprintf(buf, sizeof buf, "rgba(%d, %d, %d, %g)", c.R, c.G, c.B, c.A / 255.0);
    return buf;
}

std::optional<std::string> PxLength(const TGlimraCssLength& length) {
    if (length.IsPredefined || length.Units != cssUnitsPx)
        return std::nullopt;
    return Px(length.Value);
}

TComparison::TComparison(const std::string& departuresPath) {
    // A file that cannot be opened leaves the list empty, so every compared property must then
    // agree.
    std::ifstream file(departuresPath);
    std::string line;
    while (std::getline(file, line)) {
        line = Glimra::TextUtils::TrimChars(line.substr(0, line.find('#')), " \t");
        if (!line.empty())
            m_departures.insert(line);
    }
}

void TComparison::CompareElement(
    const std::string& caseName, const TJsonNode& element,
    const std::function<std::optional<std::string>(const std::string&)>& ours) {
    for (const TJsonNode* value = element.FirstChild(); value; value = value->NextSibling()) {
        const std::optional<std::string> mine = ours(value->Name);
        // A skipped property does not mark its departure as used, so a listed key for it fails
        // ExpectComplete.
        if (!mine)
            continue;
        const std::string key = caseName + "|" + element.Name + "|" + value->Name;
        if (m_departures.count(key)) {
            m_used.insert(key);
            EXPECT_NE(*mine, value->GetString()) << key << " departs but agrees";
            continue;
        }
        ++m_compared;
        EXPECT_EQ(*mine, value->GetString()) << key;
    }
}

void TComparison::ExpectComplete() const {
    // Departures are not counted here, so at least one ordinary property must have been compared.
    EXPECT_GT(m_compared, 0u);
    for (const std::string& key : m_departures)
        EXPECT_TRUE(m_used.count(key)) << "departure not met: " << key;
}

} // namespace GlimraChromiumStyle
