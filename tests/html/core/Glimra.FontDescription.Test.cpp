/*
 * Checks how a CSS family list becomes one installed face, how generic and legacy names are
 * mapped, and what goes into a font's cache key. No real font is needed: each case brings its own
 * set of installed faces.
 */
#include "Glimra.FontDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace Glimra::FontDescription;

namespace {

// The returned test owns its set, so it stays valid after the argument is gone.
TFontExistsTest installed(std::set<std::string> faces) {
    return [faces = std::move(faces)](const std::string& face) { return faces.count(face) > 0; };
}

} // namespace

TEST(GlimraFontDescriptionTest, ResolveFamilyLists) {
    const std::set<std::string> windowsFaces = {"Arial", "Segoe UI", "Consolas", "Courier New",
                                                "Times New Roman"};
    // Names are tried in order, each also through its mapping: "helvetica" isn't installed but
    // leads to Arial. If none fits, Segoe UI is taken when installed, otherwise Arial.
    const struct {
        const char* list;
        std::set<std::string> faces;
        const char* face;
    } cases[] = {
        {"'Not Installed', helvetica, sans-serif", windowsFaces, "Arial"},
        {"MONOSPACE", windowsFaces, "Consolas"},
        {"\"Courier\"", {"Courier New"}, "Courier New"},
        {"", windowsFaces, "Segoe UI"},
        {"", {}, "Arial"},
        {"Nope, Nada", {"Segoe UI"}, "Segoe UI"},
        {" Times , serif", {"Times New Roman"}, "Times New Roman"},
        {"', Arial", {"'", "Arial"}, "'"}, // a lone quote is too short to be stripped
        {"DejaVu Sans, sans-serif", {"DejaVu Sans"}, "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ResolveFontFamily(c.list, installed(c.faces)), c.face);
    }
}

TEST(GlimraFontDescriptionTest, GenericAndLegacyTables) {
    EXPECT_EQ(MapGenericFamily("Sans-Serif"), "Segoe UI");
    EXPECT_EQ(MapGenericFamily("system-ui"), "Segoe UI");
    EXPECT_EQ(MapGenericFamily("cursive"), "Comic Sans MS");
    // An unknown name comes back unchanged here, while MapLegacyFamily answers with an empty
    // string.
    EXPECT_EQ(MapGenericFamily("My Face"), "My Face");
    EXPECT_EQ(MapLegacyFamily("MS Sans Serif"), "Microsoft Sans Serif");
    EXPECT_EQ(MapLegacyFamily("ms serif"), "Times New Roman");
    EXPECT_EQ(MapLegacyFamily("Arial"), "");
    EXPECT_TRUE(IsMonospace(" \"monospace\", serif"));
    EXPECT_TRUE(IsMonospace("MonoSpace"));
    // Only the first family in the list decides.
    EXPECT_FALSE(IsMonospace("serif, monospace"));
    EXPECT_FALSE(IsMonospace(""));
}

TEST(GlimraFontDescriptionTest, CacheKeyIgnoresDecorations) {
    TGlimraFontDescription plain = TGlimraFontDescription::Create();
    plain.Family = "Arial";
    plain.Size = 13.5f;
    EXPECT_EQ(plain.CacheKey(), "Arial:sz=13.5:st=0:va=0:w=400:ephs=:ephc=000000FF:ephp=0");
    EXPECT_TRUE(plain.DecorationColor.IsCurrentColor);

    TGlimraFontDescription underlined = plain;
    underlined.DecorationLine = 1;
    underlined.DecorationColor = TGlimraWebColor::Create(255, 0, 0);
    // Fonts that differ only in decoration share one cache entry.
    EXPECT_EQ(underlined.CacheKey(), plain.CacheKey());

    TGlimraFontDescription bold = plain;
    bold.Weight = 700;
    EXPECT_NE(bold.CacheKey(), plain.CacheKey());
    TGlimraFontDescription slightlyLarger = plain;
    // The smallest possible step in size must still change the key, so the size can't be rounded
    // when it is written.
    slightlyLarger.Size = std::nextafter(13.5f, 14.0f);
    EXPECT_NE(slightlyLarger.CacheKey(), plain.CacheKey());
}
