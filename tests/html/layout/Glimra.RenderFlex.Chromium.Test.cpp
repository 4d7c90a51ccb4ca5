// The flex and grid pages of data/flexgrid.fixtures against headless Chromium's border boxes
// (tools/flexgrid-goldens/generate.py writes data/flexgrid-chromium.txt).

#include "Glimra.RenderFlex.h"

#include "LayoutChromium.h"

#include <gtest/gtest.h>

TEST(GlimraRenderFlexChromiumTest, FlexAndGridBorderBoxesMatchChromium) {
    LayoutChromium::CompareWithChromium("flexgrid.fixtures", "flexgrid-chromium.txt");
}
