/*
 * Supplies the colours, style sheets and embedded resources that the program's HTML views share. A
 * table of light and dark colours is turned into CSS variables, and the page and status rules
 * refer to those variables by name. One row, the system accent, can be replaced by the desktop's
 * own colours, which are asked for when first needed; the variables are then built again if the
 * values differ. Accent, built CSS, SVG cache and the two replaceable callbacks live in one state
 * object, created at first use. No locking protects that state.
 */
#include "GUI.SharedStyle.h"

#include "AsciiCase.h"
#include "GUI.FormHtmlView.Text.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

namespace Resources {
// A declaration here does not make a resource available by name; it also needs an entry in
// embeddedResources.
std::string_view ROUTER_SVG();
std::string_view GLYPH_CLOSE_SVG();
std::string_view GLYPH_CHEVRON_LEFT_SVG();
std::string_view GLYPH_CHEVRON_RIGHT_SVG();
std::string_view GLYPH_NEW_SVG();
std::string_view GLYPH_MINUS_SVG();
std::string_view GLYPH_FILTER_SVG();
std::string_view GLYPH_SETTINGS_SVG();
std::string_view GLYPH_INFO_SVG();
std::string_view GLYPH_PLAY_FILLED_SVG();
std::string_view GLYPH_STOP_FILLED_SVG();
std::string_view GLYPH_SEARCH_SVG();
std::string_view GLYPH_SAVE_SVG();
std::string_view GLYPH_FOLDER_SVG();
std::string_view STATUS_UP_SVG();
std::string_view STATUS_DOWN_SVG();
std::string_view STATUS_CLOCK_SVG();
std::string_view STATUS_SCAN_SVG();
std::string_view STATUS_PORTS_SVG();
std::string_view STATUS_CLIENTS_SVG();
std::string_view STATUS_LOST_SVG();
std::string_view STATUS_STOP_SVG();
std::string_view PAGE_APPEARANCE_SVG();
std::string_view PAGE_DISCOVERY_SVG();
std::string_view PAGE_EXPORT_SVG();
std::string_view PAGE_APPLICATIONS_SVG();
std::string_view ICON_ABOUT_PNG();
}

namespace {

// Colours are 0xRRGGBB, the order CSS uses, while ThemeColor returns them with red and blue
// exchanged. Name becomes the name of the CSS variable, so the rules in PageCss and StatusCss
// depend on it.
struct TThemeEntry {
    const char* Name;
    uint32_t Light;
    uint32_t Dark;
};

// Row 1 must stay the system accent: the state's starting values, entryValue, ThemeColor and
// SetAccentQuery all use that index. The number of rows has to match kThemeColorCount, since a
// missing row would have a null Name, which schemeVariables puts into a string.
constexpr TThemeEntry kThemeTable[GUI::SharedStyle::kThemeColorCount] = {
    {"accent", 0x4f8a00, 0x8cc63f},     {"system-accent", 0x0078d4, 0x0078d4},
    {"link", 0x0070a8, 0x52bce6},       {"track", 0xe2e2e2, 0x444444},
    {"pill", 0xffffff, 0x6a6a6a},       {"orange", 0xd45c00, 0xff9a2e},
    {"orange-ink", 0xa84b00, 0xffb066}, {"red", 0xb42318, 0xf2705f},
    {"fill-info", 0x0070a8, 0x1878a6},  {"fill-good", 0x3f7f00, 0x467a00},
    {"fill-bad", 0xb42318, 0xb33a30},   {"fill-dim", 0x5f5f5f, 0x6a6a6a},
    {"chip", 0xe6e6e6, 0x3c3c3c},       {"note-ink", 0x1c1c1c, 0xe8e8e8},
    {"plain-bg", 0xf5f5f5, 0x333333},   {"plain-bd", 0xd6d6d6, 0x525252},
    {"attn-bg", 0xfff3e6, 0x33302d},    {"attn-bd", 0xf5bc85, 0x9a6430},
    {"good-bg", 0xebf5dd, 0x27321c},    {"good-bd", 0xb5d68c, 0x5e8a26},
    {"bad-bg", 0xfceeec, 0x382a2a},     {"bad-bd", 0xefbbb4, 0xa85550},
};

// The program resources that can be asked for by name.
const std::map<std::string, std::string_view (*)()>& embeddedResources() {
    static const std::map<std::string, std::string_view (*)()> table = {
        {"ROUTER_SVG", &Resources::ROUTER_SVG},
        {"GLYPH_CLOSE_SVG", &Resources::GLYPH_CLOSE_SVG},
        {"GLYPH_CHEVRON_LEFT_SVG", &Resources::GLYPH_CHEVRON_LEFT_SVG},
        {"GLYPH_CHEVRON_RIGHT_SVG", &Resources::GLYPH_CHEVRON_RIGHT_SVG},
        {"GLYPH_NEW_SVG", &Resources::GLYPH_NEW_SVG},
        {"GLYPH_MINUS_SVG", &Resources::GLYPH_MINUS_SVG},
        {"GLYPH_FILTER_SVG", &Resources::GLYPH_FILTER_SVG},
        {"GLYPH_SETTINGS_SVG", &Resources::GLYPH_SETTINGS_SVG},
        {"GLYPH_INFO_SVG", &Resources::GLYPH_INFO_SVG},
        {"GLYPH_PLAY_FILLED_SVG", &Resources::GLYPH_PLAY_FILLED_SVG},
        {"GLYPH_STOP_FILLED_SVG", &Resources::GLYPH_STOP_FILLED_SVG},
        {"GLYPH_SEARCH_SVG", &Resources::GLYPH_SEARCH_SVG},
        {"GLYPH_SAVE_SVG", &Resources::GLYPH_SAVE_SVG},
        {"GLYPH_FOLDER_SVG", &Resources::GLYPH_FOLDER_SVG},
        {"STATUS_UP_SVG", &Resources::STATUS_UP_SVG},
        {"STATUS_DOWN_SVG", &Resources::STATUS_DOWN_SVG},
        {"STATUS_CLOCK_SVG", &Resources::STATUS_CLOCK_SVG},
        {"STATUS_SCAN_SVG", &Resources::STATUS_SCAN_SVG},
        {"STATUS_PORTS_SVG", &Resources::STATUS_PORTS_SVG},
        {"STATUS_CLIENTS_SVG", &Resources::STATUS_CLIENTS_SVG},
        {"STATUS_LOST_SVG", &Resources::STATUS_LOST_SVG},
        {"STATUS_STOP_SVG", &Resources::STATUS_STOP_SVG},
        {"PAGE_APPEARANCE_SVG", &Resources::PAGE_APPEARANCE_SVG},
        {"PAGE_DISCOVERY_SVG", &Resources::PAGE_DISCOVERY_SVG},
        {"PAGE_EXPORT_SVG", &Resources::PAGE_EXPORT_SVG},
        {"PAGE_APPLICATIONS_SVG", &Resources::PAGE_APPLICATIONS_SVG},
        {"ICON_ABOUT_PNG", &Resources::ICON_ABOUT_PNG},
    };
    return table;
}

// Returns false and leaves bytes unchanged for a name that is not in the table.
bool readEmbedded(const std::string& name, std::string& bytes) {
    const auto& table = embeddedResources();
    auto found = table.find(name);
    if (found == table.end())
        return false;
    bytes = std::string(found->second());
    return true;
}

bool queryOsAccent(TAccentColors& colors) {
    return OSUtil::GetOSUtil().GetAccentColors(colors, nullptr);
}

// AccentLight and AccentDark take the place of table row 1 and start with its values. AccentRead
// records that the desktop has been asked, whether or not it answered. Svgs holds trimmed texts by
// resource name, and Builds counts how often ThemeCss was built.
struct TStyleState {
    uint32_t AccentLight = kThemeTable[1].Light;
    uint32_t AccentDark = kThemeTable[1].Dark;
    bool AccentRead = false;
    std::string ThemeCss;
    int32_t Builds = 0;
    std::map<std::string, std::string> Svgs;
    std::function<bool(TAccentColors&)> AccentQuery = queryOsAccent;
    std::function<bool(const std::string&, std::string&)> ResourceReader = readEmbedded;
};

// The single place where the accent in the state overrides the table. The index must already be in
// range.
uint32_t entryValue(const TStyleState& s, int32_t index, bool dark) {
    if (index == 1)
        return dark ? s.AccentDark : s.AccentLight;
    return dark ? kThemeTable[index].Dark : kThemeTable[index].Light;
}

std::string schemeVariables(const TStyleState& s, bool dark) {
    std::string css = "html{";
    // Room for six digits and the closing zero; the mask below keeps the value to six digits.
    char hex[8];
    for (int32_t i = 0; i < GUI::SharedStyle::kThemeColorCount; ++i) {
        // The padding keeps leading zeros: 0x0070a8 for link becomes --link:#0070a8; in the light
        // scheme.
        std::snprintf(hex, sizeof hex, "%06x", unsigned(entryValue(s, i, dark) & 0xFFFFFF));
        css += std::string("--") + kThemeTable[i].Name + ":#" + hex + ";";
    }
    return css + "}";
}

// The light values apply by default. The dark block has the same selector and comes later, so it
// wins when the dark scheme is preferred; in the other order the light values would override it.
void buildThemeCss(TStyleState& s) {
    s.ThemeCss = schemeVariables(s, false) + "@media (prefers-color-scheme: dark){" +
                 schemeVariables(s, true) + "}";
    ++s.Builds;
}

// Built at first use with the table's own accent.
TStyleState& state() {
    // The first build happens here without asking the desktop, so Builds is already 1 before
    // ensureAccent runs.
    static TStyleState instance = [] {
        TStyleState s;
        buildThemeCss(s);
        return s;
    }();
    return instance;
}

// Raises the HSL lightness in steps of 0.04 until the colour has contrast 3 against the dark
// button face (#353535).
uint32_t liftForDarkFace(uint32_t rgb) {
    constexpr uint32_t kDarkFace = 0x353535;
    QColor color = QColor::fromRgb(QRgb(rgb));
    // Stops after 20 steps even if the contrast is not reached. For 0x0078d4 the lightness starts
    // at (212 + 0) / 2 / 255, about 0.416, and one step takes it to about 0.456. Hue and
    // saturation are carried over.
    for (int step = 0; step < 20 && TOSUtil::ContrastRatio(color.rgb() & 0xFFFFFF, kDarkFace) < 3;
         ++step)
        color = QColor::fromHslF(color.hslHueF(), color.hslSaturationF(),
                                 std::min(1.0f, color.lightnessF() + 0.04f));
    return color.rgb() & 0xFFFFFF;
}

// Asks for the desktop accent at most once until SetAccentQuery resets the flag. It must run
// before the accent or the theme CSS is handed out.
void ensureAccent() {
    TStyleState& s = state();
    if (s.AccentRead)
        return;
    // Set before the query, so a query that fails is not repeated on each call.
    s.AccentRead = true;
    TAccentColors colors;
    if (!s.AccentQuery || !s.AccentQuery(colors)) {
        // Without a desktop accent the table's dark variant is the light one; lift it so
        // that it stays readable on dark faces.
        const uint32_t dark = liftForDarkFace(s.AccentDark);
        // The CSS is built again only if lifting changed the colour.
        if (dark != s.AccentDark) {
            s.AccentDark = dark;
            buildThemeCss(s);
        }
        return;
    }
    // Only the three colour bytes are compared and stored. An accent equal to the present one
    // costs no rebuild.
    const uint32_t light = colors.OnLight & 0xFFFFFF, dark = colors.OnDark & 0xFFFFFF;
    if (light == s.AccentLight && dark == s.AccentDark)
        return;
    s.AccentLight = light;
    s.AccentDark = dark;
    buildThemeCss(s);
}

} // namespace

namespace GUI::SharedStyle {

// An index outside the table gives 0, which is also the value of black. The desktop is asked only
// for row 1, since the other rows come straight from the table. For link in the light scheme,
// 0x0070a8 turns into 0xA87000.
TColor ThemeColor(int32_t index, bool dark) {
    if (index < 0 || index >= kThemeColorCount)
        return 0;
    if (index == 1)
        ensureAccent();
    const uint32_t rgb = entryValue(state(), index, dark);
    // 0xRRGGBB to the LCL's 0x00BBGGRR.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string ThemeColorName(int32_t index) {
    return index >= 0 && index < kThemeColorCount ? kThemeTable[index].Name : "";
}

// The reference is to the state's own string, whose content changes when the CSS is built again.
// Copy it to keep a fixed version.
const std::string& SharedCss() {
    ensureAccent();
    return state().ThemeCss;
}

// The text is fixed and holds no colour values. A page that uses it also needs SharedCss, which
// defines --link.
const std::string& PageCss() {
    static const std::string css =
        "body{margin:0}"
        "a{color:var(--link);text-decoration:none}"
        "a:hover{text-decoration:underline}"
        ".head{display:flex;align-items:center;gap:16px}"
        ".head>img{width:64px;height:64px;flex:none}"
        ".name,.title{font-size:1.15em;font-weight:600;margin-bottom:4px}"
        ".dim,.detail{opacity:.7}"
        ".detail{margin-top:6px}"
        ".row{display:flex;gap:14px;align-items:flex-start}"
        ".row>img{width:32px;height:32px;flex:none}"
        ".row>div{flex:1;min-width:0;overflow-wrap:anywhere}"
        ".links{margin-top:8px}"
        ".links a{margin-right:20px}"
        ".text{margin-top:14px}"
        "code{font-family:Consolas,Menlo,\"DejaVu Sans Mono\",\"Liberation Mono\",monospace}";
    return css;
}

// Relies on SharedCss for --chip, --red and the --fill variables, so renaming one of those table
// rows means changing these rules too.
const std::string& StatusCss() {
    static const std::string css =
        ".line{display:flex;flex-wrap:wrap;align-items:center;gap:4px 10px;padding:5px 12px 7px}"
        ".item,.chip{display:flex;flex:none;align-items:center;gap:6px;white-space:nowrap}"
        ".chip{padding:2px 10px;border-radius:10px;background:var(--chip)}"
        ".scan{background:var(--fill-info);color:#ffffff}"
        ".stop{background:var(--fill-dim);color:#ffffff}"
        ".fail{background:var(--fill-bad);color:#ffffff}"
        "svg{display:block;flex:none;width:16px;height:16px}"
        ".chip svg{width:14px;height:14px}"
        ".bad{color:var(--red)}"
        ".dim{opacity:.7}"
        ".end{margin-left:auto}"
        ".hide{display:none}";
    return css;
}

// An empty name or "default" in any letter case gives just the generic family. Other names are
// quoted, which keeps a name with spaces together, and sans-serif follows as the fallback.
std::string FontFamilyCss(const std::string& faceName) {
    if (faceName.empty() || AsciiCase::equalsIgnoreCase(faceName, "default"))
        return "sans-serif";
    return "\"" + faceName + "\",sans-serif";
}

std::string FontFamilyCss(const QFont& font) {
    return FontFamilyCss(font.family().toStdString());
}

bool ReadResource(const std::string& name, std::string& bytes) {
    const auto& reader = state().ResourceReader;
    return reader && reader(name, bytes);
}

std::string LoadResourceText(const std::string& name) {
    std::string bytes;
    if (!ReadResource(name, bytes))
        return {};
    // Cuts bytes below 33, which are spaces and control characters, from both ends. The cast to
    // uint8_t keeps UTF-8 bytes from counting as negative and being cut. For a space, "ab" and a
    // line feed, start is 1 and end is 3, which leaves "ab".
    size_t start = 0, end = bytes.size();
    while (start < end && uint8_t(bytes[start]) < 33)
        ++start;
    while (end > start && uint8_t(bytes[end - 1]) < 33)
        --end;
    return bytes.substr(start, end - start);
}

// The reference stays valid while other names are added, as map entries do not move, but
// SetResourceReader empties the cache and ends it.
const std::string& GetSvgResource(const std::string& name) {
    static const std::string empty;
    if (name.empty())
        return empty;
    auto& cache = state().Svgs;
    auto found = cache.find(name);
    // A resource that cannot be read is cached as an empty text, so it is not tried again until
    // the reader changes.
    if (found == cache.end())
        found = cache.emplace(name, LoadResourceText(name)).first;
    return found->second;
}

// Only the text is escaped. The SVG goes in front of it as markup, and an empty resource name
// gives a part without a picture.
TStatusPart MakeStatusPart(const std::string& id, const std::string& cls,
                           const std::string& svgResource, const std::string& text) {
    TStatusPart part;
    part.Id = id;
    part.Cls = cls;
    part.Html = GetSvgResource(svgResource) + GUI::FormHtmlView::HtmlEscape(text);
    return part;
}

// An empty function restores the desktop query. The accent returns to the table's values, and the
// new query runs at the next use of the accent or of SharedCss.
void SetAccentQuery(std::function<bool(TAccentColors& colors)> query) {
    TStyleState& s = state();
    s.AccentQuery = query ? std::move(query) : queryOsAccent;
    s.AccentRead = false;
    // Skips the rebuild when the accent already has the table's values, which keeps the count of
    // ThemeCssBuilds down.
    if (s.AccentLight != kThemeTable[1].Light || s.AccentDark != kThemeTable[1].Dark) {
        s.AccentLight = kThemeTable[1].Light;
        s.AccentDark = kThemeTable[1].Dark;
        buildThemeCss(s);
    }
}

// An empty function restores the embedded table. The cache is emptied because its texts, including
// the empty ones of failed reads, came from the previous reader.
void SetResourceReader(std::function<bool(const std::string& name, std::string& bytes)> reader) {
    TStyleState& s = state();
    s.ResourceReader = reader ? std::move(reader) : readEmbedded;
    s.Svgs.clear();
}

int32_t ThemeCssBuilds() {
    return state().Builds;
}

} // namespace GUI::SharedStyle
