#include "GUI.DataMod.h"

#include "GUI.AccentGlyphs.h"
#include "GUI.TreeImages.h"

#include <QPixmap>

#include <string_view>

namespace Resources {
std::string_view TOOLBAR_0_SVG();
std::string_view TOOLBAR_1_SVG();
std::string_view TOOLBAR_2_SVG();
std::string_view TOOLBAR_3_SVG();
std::string_view TOOLBAR_4_SVG();
std::string_view TOOLBAR_5_SVG();
std::string_view TOOLBAR_6_SVG();
std::string_view TOOLBAR_7_SVG();
std::string_view TOOLBAR_8_SVG();
std::string_view TOOLBAR_9_SVG();
std::string_view TOOLBAR_10_SVG();
std::string_view TOOLBAR_11_SVG();
std::string_view TOOLBAR_12_SVG();
std::string_view TOOLBAR_13_SVG();
std::string_view TOOLBAR_14_SVG();
std::string_view TOOLBAR_15_SVG();
std::string_view TOOLBAR_16_SVG();
std::string_view TOOLBAR_17_SVG();
std::string_view TOOLBAR_18_SVG();
std::string_view TOOLBAR_19_SVG();
std::string_view TOOLBAR_20_SVG();
std::string_view TOOLBAR_21_SVG();
std::string_view TOOLBAR_22_SVG();
std::string_view TOOLBAR_23_SVG();
std::string_view TOOLBAR_24_SVG();
std::string_view TOOLBAR_25_SVG();
std::string_view TOOLBAR_26_SVG();
std::string_view COMMON_0_SVG();
std::string_view COMMON_1_SVG();
std::string_view COMMON_2_SVG();
std::string_view COMMON_3_SVG();
std::string_view COMMON_4_SVG();
} // namespace Resources

namespace {

using TResource = std::string_view (*)();

// The sizes GetWidthForPPI snaps to.
const std::vector<int32_t> kImageSizes = {16, 24, 32, 48};

void fill(TGlyphImageList& list, std::initializer_list<TResource> resources) {
    list.Width = list.Height = 16;
    list.Resolutions = kImageSizes;
    for (TResource resource : resources) {
        const std::string_view svg = resource();
        const auto images = GUI::AccentGlyphs::RenderSvgText(std::string(svg), kImageSizes);
        QIcon icon;
        if (images)
            for (const QImage& image : *images)
                icon.addPixmap(QPixmap::fromImage(image));
        list.Add(icon);
    }
}

} // namespace

TGlyphImageList& TdmDefault::ilToolbar() {
    static TGlyphImageList list = [] {
        using namespace Resources;
        TGlyphImageList made("ilToolbar");
        fill(made, {TOOLBAR_0_SVG,  TOOLBAR_1_SVG,  TOOLBAR_2_SVG,  TOOLBAR_3_SVG,  TOOLBAR_4_SVG,
                    TOOLBAR_5_SVG,  TOOLBAR_6_SVG,  TOOLBAR_7_SVG,  TOOLBAR_8_SVG,  TOOLBAR_9_SVG,
                    TOOLBAR_10_SVG, TOOLBAR_11_SVG, TOOLBAR_12_SVG, TOOLBAR_13_SVG, TOOLBAR_14_SVG,
                    TOOLBAR_15_SVG, TOOLBAR_16_SVG, TOOLBAR_17_SVG, TOOLBAR_18_SVG, TOOLBAR_19_SVG,
                    TOOLBAR_20_SVG, TOOLBAR_21_SVG, TOOLBAR_22_SVG, TOOLBAR_23_SVG, TOOLBAR_24_SVG,
                    TOOLBAR_25_SVG, TOOLBAR_26_SVG});
        return made;
    }();
    return list;
}

TGlyphImageList& TdmDefault::ilCommon() {
    static TGlyphImageList list = [] {
        using namespace Resources;
        TGlyphImageList made("ilCommon");
        fill(made, {COMMON_0_SVG, COMMON_1_SVG, COMMON_2_SVG, COMMON_3_SVG, COMMON_4_SVG});
        return made;
    }();
    return list;
}

const std::vector<std::string>& TdmDefault::GlyphNames() {
    static const std::vector<std::string> names = {
        "GLYPH_CLOSE_SVG",       "GLYPH_CHEVRON_LEFT_SVG", "GLYPH_CHEVRON_RIGHT_SVG",
        "GLYPH_NEW_SVG",         "GLYPH_MINUS_SVG",        "GLYPH_FILTER_SVG",
        "GLYPH_SETTINGS_SVG",    "GLYPH_INFO_SVG",         "GLYPH_PLAY_FILLED_SVG",
        "GLYPH_STOP_FILLED_SVG", "GLYPH_SEARCH_SVG",       "GLYPH_SAVE_SVG",
        "GLYPH_FOLDER_SVG",
    };
    return names;
}

void TdmDefault::GetWidthForPPI(const TGlyphImageList*, int32_t, int32_t, int32_t& resultWidth) {
    if (resultWidth >= 64)
        return;
    static constexpr int32_t kSizes[] = {16, 24, 32, 48};
    resultWidth = GUI::TreeImages::SnapToSizes(resultWidth, kSizes);
}
