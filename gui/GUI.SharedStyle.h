#pragma once
// The GUI's colours and the CSS its HTML views share: the theme colour table (light and dark,
// one entry the desktop accent), the theme variables of both schemes, the page and status-line
// rules, the body font family, SVG glyphs from the program's resources and status-line items.
// GUI thread only.

#include "OSUtil.h"

#include <cstdint>
#include <functional>
#include <string>

class QFont;

using TColor = int32_t;

// One item of a line shown by the form view's SetLine.
struct TStatusPart {
    std::string Id;
    std::string Cls;
    std::string Html;
    std::string Href;       // empty: not a link
    bool FixedSize = false; // a change of the content cannot change the line's height
};

namespace GUI::SharedStyle {

inline constexpr int32_t kThemeColorCount = 22;

// The entry's light or dark value as an LCL colour (0x00BBGGRR); index 1 reads the accent
// first. An index outside the table gives black.
TColor ThemeColor(int32_t index, bool dark);
// The entry's name ("accent", "link", ...); empty outside the table.
std::string ThemeColorName(int32_t index);
// "html{--accent:#...;...}" for the light scheme, then the dark one inside
// "@media (prefers-color-scheme: dark){...}"; reads the accent first.
const std::string& SharedCss();
const std::string& PageCss();
const std::string& StatusCss();
// "sans-serif" for an empty or "default" face, else the quoted face then ",sans-serif".
std::string FontFamilyCss(const QFont& font);
std::string FontFamilyCss(const std::string& faceName);
// The resource's text, cached by name (also when absent: then empty); empty for an empty name.
const std::string& GetSvgResource(const std::string& name);
// The bytes of the program resource of that name as text, with characters below 33 trimmed
// from both ends; empty when there is no such resource.
std::string LoadResourceText(const std::string& name);
// The program resource's bytes as they are (pictures); false when there is no such resource.
bool ReadResource(const std::string& name, std::string& bytes);
// Id, Cls and Html = the glyph's SVG followed by the escaped text.
TStatusPart MakeStatusPart(const std::string& id, const std::string& cls,
                           const std::string& svgResource, const std::string& text);

// Where the accent and the resources come from: the operating-system utility object and the
// program's embedded resources unless replaced (tests); nullptr puts the built-in one back.
// Replacing forgets what was read.
void SetAccentQuery(std::function<bool(TAccentColors& colors)> query);
void SetResourceReader(std::function<bool(const std::string& name, std::string& bytes)> reader);
// How often the theme CSS has been built (it is rebuilt only when the accent changes).
int32_t ThemeCssBuilds();

} // namespace GUI::SharedStyle
