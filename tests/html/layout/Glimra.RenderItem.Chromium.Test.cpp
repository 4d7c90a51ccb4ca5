// The pages of data/layout.fixtures laid out through the real parser, styles and document
// against the border boxes headless Chromium gives the same pages
// (tools/layout-goldens/generate.py writes data/layout-chromium.txt).

#include "Glimra.RenderItem.h"

#include "LayoutChromium.h"

#include <gtest/gtest.h>

TEST(GlimraRenderItemChromiumTest, BorderBoxesMatchChromium) {
    LayoutChromium::CompareWithChromium("layout.fixtures", "layout-chromium.txt");
}
