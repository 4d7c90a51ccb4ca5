// Parses any bytes as one background-image value and, when it is a gradient, builds its
// drawable layer for a few tiles, including empty and huge ones.

#include "Glimra.Background.h"
#include "Glimra.CssParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Glimra::CssParser;
    std::string_view css(reinterpret_cast<const char*>(data), size);
    TGlimraCssTokenList tokens = ParseComponentValueList(css, kBuildComponentValues |
                                                                  kRemoveWhitespace);
    TGlimraBackground background;
    // Each top-level token is tried as an image on its own, and those that give none are skipped.
    for (const auto& token : tokens) {
        if (auto image = Glimra::Gradient::ParseImage(token.get()))
            background.Images.push_back(std::move(image));
        // Caps the work: four images, three tiles and three builders make at most 36 build calls
        // per input.
        if (background.Images.size() >= 4)
            break;
    }
    (void)background.IsEmpty();
    static const TGlimraPosition kTiles[] = {{0, 0, 100, 40}, {5, 5, 0, 0}, {0, 0, 1e7f, 3}};
    // Each image goes to all three builders whatever its kind, so a builder also meets images that
    // are not its own.
    for (int32_t n = 0; n < int32_t(background.Images.size()); ++n) {
        for (const TGlimraPosition& tile : kTiles) {
            // Layer and colour are made anew for each tile, so nothing a builder writes carries
            // over to the next tile.
            TGlimraBackgroundLayer layer;
            layer.TileRect = tile;
            TGlimraWebColor color = TGlimraWebColor::Create(1, 2, 3);
            (void)background.BuildLinearGradient(n, layer, color);
            (void)background.BuildRadialGradient(n, layer, color);
            (void)background.BuildConicGradient(n, layer, color);
        }
    }
    return 0;
}
