// The pages of data/inline.fixtures laid out through the real parser, styles and document with
// the square test font's metrics, against the boxes headless Chromium gives the same pages with
// the square font file (tools/inline-goldens/generate.py writes data/inline-chromium.txt).

#include "InlineFixture.h"
#include "LayoutChromium.h"

#include <gtest/gtest.h>

TEST(GlimraRenderInlineContextChromiumTest, BoxesMatchChromium) {
    LayoutChromium::CompareWithChromium<TSquareFontContainer>("inline.fixtures",
                                                              "inline-chromium.txt");
}
