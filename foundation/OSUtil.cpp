#include "OSUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void TOSUtil::GetUserDataFolder(std::string& folder, const std::string& name,
                                const std::string& subFolder) {
    folder = GetAppDataFolder();
    if (!name.empty())
        folder += "/" + name;
    if (!subFolder.empty())
        folder += "/" + subFolder;
}

bool TOSUtil::IsWindowColorDark() {
    uint32_t color = WindowColor();
    double brightness = (0.2126 * ((color >> 16) & 0xFF) + 0.7152 * ((color >> 8) & 0xFF) +
                         0.0722 * (color & 0xFF)) /
                        255.0;
    return brightness < 0.5;
}

std::string TOSUtil::FormatShortTime(TDateTime value) {
    return DateTime::FormatShortTime(value);
}

std::string TOSUtil::AccentSourceName(TAccentSource source) {
    static const char* const kNames[] = {
        "high-contrast",  "windows-palette", "windows-dwm", "mac-accent", "mac-defaults", "portal",
        "gnome-settings", "kde-globals",     "gtk-theme",   "widgetset",  "default",
    };
    return source < std::size(kNames) ? kNames[source] : "";
}

std::string TOSUtil::ColorToHex(uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", color & 0xFFFFFF);
    return text;
}

static double linearChannel(uint32_t value) {
    double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double TOSUtil::RelativeLuminance(uint32_t color) {
    return 0.2126 * linearChannel((color >> 16) & 0xFF) +
           0.7152 * linearChannel((color >> 8) & 0xFF) + 0.0722 * linearChannel(color & 0xFF);
}

double TOSUtil::ContrastRatio(uint32_t first, uint32_t second) {
    double a = RelativeLuminance(first), b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

struct Hsl {
    double h, s, l; // hue in sixths (0..6), saturation and lightness 0..1
};

Hsl toHsl(uint32_t color) {
    double r = ((color >> 16) & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0,
           b = (color & 0xFF) / 255.0;
    double max = std::max({r, g, b}), min = std::min({r, g, b});
    Hsl out{0, 0, (max + min) / 2};
    if (max == min)
        return out;
    double d = max - min;
    out.s = out.l <= 0.5 ? d / (max + min) : d / (2 - max - min);
    if (max == r)
        out.h = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g)
        out.h = (b - r) / d + 2;
    else
        out.h = (r - g) / d + 4;
    return out;
}

double hueChannel(double p, double q, double t) {
    if (t < 0)
        t += 6;
    if (t >= 6)
        t -= 6;
    if (t < 1)
        return p + (q - p) * t;
    if (t < 3)
        return q;
    if (t < 4)
        return p + (q - p) * (4 - t);
    return p;
}

uint32_t fromHsl(const Hsl& c) {
    double r, g, b;
    if (c.s == 0) {
        r = g = b = c.l;
    } else {
        double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
        double p = 2 * c.l - q;
        r = hueChannel(p, q, c.h + 2);
        g = hueChannel(p, q, c.h);
        b = hueChannel(p, q, c.h - 2);
    }
    auto channel = [](double v) {
        return static_cast<uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

uint32_t TOSUtil::AdjustForContrast(uint32_t color, bool lighten) {
    color &= 0xFFFFFF;
    const uint32_t background = lighten ? 0x2B2B2B : 0xF0F0F0;
    Hsl hsl = toHsl(color);
    float lightness = static_cast<float>(hsl.l);
    for (int step = 0; step < 20 && ContrastRatio(color, background) < 3; ++step) {
        lightness = lighten ? std::min(1.0f, lightness + 0.04f) : std::max(0.0f, lightness - 0.04f);
        hsl.l = lightness;
        color = fromHsl(hsl);
    }
    return color;
}

TAccentColors TOSUtil::MakeAccentColors(uint32_t color, TAccentSource source) {
    TAccentColors colors{color & 0xFFFFFF, color & 0xFFFFFF, color & 0xFFFFFF, source};
    AdjustAccentColors(colors);
    return colors;
}

void TOSUtil::AdjustAccentColors(TAccentColors& colors) {
    colors.OnLight = AdjustForContrast(colors.OnLight, false);
    colors.OnDark = AdjustForContrast(colors.OnDark, true);
}

void TOSUtil::LogAccent(std::vector<std::string>* log, const std::string& name,
                        const std::string& message) {
    if (log)
        log->push_back(name + ": " + message);
}

namespace OSUtil {

static TOSUtilFactory& factory() {
    static TOSUtilFactory installed;
    return installed;
}

void SetOSUtilFactory(TOSUtilFactory newFactory) {
    factory() = std::move(newFactory);
}

TOSUtil& GetOSUtil() {
    static const std::unique_ptr<TOSUtil> instance =
        factory() ? factory()() : CreatePlatformOSUtil();
    return *instance;
}

} // namespace OSUtil
