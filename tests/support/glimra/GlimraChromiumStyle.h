#pragma once
// Comparing computed styles with the getComputedStyle goldens of headless Chromium: our values
// in Chromium's serialisation and the departure lists that name where we differ on purpose.

#include "Glimra.CssLength.h"
#include "Glimra.WebColor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class TJsonNode;

namespace GlimraChromiumStyle {

// Item Position of a ";"-separated keyword list, "?" outside it.
std::string KeywordAt(std::string_view list, int32_t position);
std::string Px(float value);
std::string Rgb(TGlimraWebColor c);
// A length only when it is px already; used values of anything else need layout.
std::optional<std::string> PxLength(const TGlimraCssLength& length);

// Compares golden elements property by property; keys are "case|element id|property".
class TComparison {
public:
    // Reads the departure list: one key per line, "#" starts a comment.
    explicit TComparison(const std::string& departuresPath);
    // Every value of the golden element against Ours; nullopt from Ours skips the property.
    // A listed departure must differ, everything else must agree.
    void CompareElement(const std::string& caseName, const TJsonNode& element,
                        const std::function<std::optional<std::string>(const std::string&)>& ours);
    // Something was compared and every departure was met.
    void ExpectComplete() const;

private:
    std::set<std::string> m_departures;
    std::set<std::string> m_used;
    size_t m_compared = 0;
};

} // namespace GlimraChromiumStyle
