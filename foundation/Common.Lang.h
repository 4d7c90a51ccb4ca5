#pragma once
// The program's one translation table and shared text routines: comma lists, version texts,
// bullet-joined lists.

#include "General.Lang.h"

#include <string>
#include <string_view>
#include <vector>

namespace Common::Lang {

// The global table, created on first use (loads the resource, selects the system language).
TLanguage& Language();

// Splits at ",", CR and LF; pieces are trimmed and empty ones dropped.
std::vector<std::string> SplitCommaList(std::string_view text);
std::string NormalizeCommaList(std::string_view text);
std::string GetProductVersion();
std::string GetLegalCopyright();
// Items joined with " ● ".
std::string JoinWithBullets(const std::vector<std::string>& items);

} // namespace Common::Lang
