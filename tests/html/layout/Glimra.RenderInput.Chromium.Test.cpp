// Form controls with explicit sizes, padding, borders and box-sizing laid out through the real
// parser, styles and document against the border boxes headless Chromium gives the same pages
// (tools/controls-goldens/generate.py writes data/controls-chromium.txt).

#include "Glimra.RenderInput.h"

#include "LayoutChromium.h"

#include <gtest/gtest.h>

TEST(GlimraRenderInputChromiumTest, BorderBoxesMatchChromium) {
    LayoutChromium::CompareWithChromium("controls.fixtures", "controls-chromium.txt");
}
