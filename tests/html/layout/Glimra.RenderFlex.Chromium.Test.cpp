// The flex and grid pages of data/flexgrid.fixtures and data/flexgrid-text.fixtures against
// headless Chromium's border boxes (tools/flexgrid-goldens/generate.py writes the goldens); the
// text pages use the square test font's metrics.

#include "Glimra.RenderFlex.h"

#include "InlineFixture.h"
#include "LayoutChromium.h"

#include <gtest/gtest.h>

TEST(GlimraRenderFlexChromiumTest, FlexAndGridBorderBoxesMatchChromium) {
    LayoutChromium::CompareWithChromium("flexgrid.fixtures", "flexgrid-chromium.txt");
}

TEST(GlimraRenderFlexChromiumTest, TextItemsMatchChromium) {
    LayoutChromium::CompareWithChromium<TSquareFontContainer>("flexgrid-text.fixtures",
                                                              "flexgrid-text-chromium.txt");
}
