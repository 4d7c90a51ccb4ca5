// Animated values checked against goldens from headless Chromium (tools/smil-goldens): each
// fixture loads into the renderer, which is moved to each time and asked for the attribute the
// way the walk asks for it.

#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads numbers separated by white space and stops at the first token that is not one. Callers
// check the count, so a malformed golden fails instead of being compared in part.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    for (double value; in >> value;)
        out.push_back(value);
    return out;
}

} // namespace

// The golden file is read as a small state machine. A line 'case name|kind|attribute|markup' loads
// a new document, and the 'time value' lines after it are samples of that document until the next
// case line. A failed ASSERT ends the whole test, later cases included.
TEST(GlimraSvgRendererSmilChromiumTest, AnimatedValuesAgreeWithChromium) {
    std::ifstream in(std::string(VELMORA_IMAGE_GOLDEN_DIR) + "/smil-chromium.txt");
    ASSERT_TRUE(in) << "goldens missing";
    TSvgRecorder recorder;
    // Set by a case line and used by the samples that follow it.
    std::string name, kind, attribute;
    size_t samples = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.starts_with("case ")) {
            std::vector<std::string> fields;
            std::istringstream parts(line.substr(5));
            for (std::string field; std::getline(parts, field, '|');)
                fields.push_back(field);
            // The split is on every '|', so the markup itself must not contain one.
            ASSERT_EQ(fields.size(), 4u) << line;
            name = fields[0];
            kind = fields[1];
            attribute = fields[2];
            float w, h;
            ASSERT_TRUE(recorder.LoadFromString(
                "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + fields[3] +
                    "</svg>",
                w, h))
                << name;
            // Without this, a case whose animation was not recognised could still pass wherever
            // the static value happens to agree.
            ASSERT_TRUE(recorder.HasAnimations()) << name;
            continue;
        }
        // Splits at the first space only, since a colour or matrix value holds several numbers
        // with spaces between them.
        const size_t space = line.find(' ');
        const double t = std::atof(line.substr(0, space).c_str());
        const std::string expected = line.substr(space + 1);
        SCOPED_TRACE(name + " at " + line.substr(0, space));
        // The time has to be set before rendering, and the attribute is read after it, so that the
        // value belongs to this sample.
        recorder.SetTime(t);
        recorder.RenderDocument();
        const TDOMElement* target = recorder.FindById("t");
        ASSERT_NE(target, nullptr);
        ++samples;
        if (kind == "text") {
            EXPECT_EQ(recorder.GetAttr(target, attribute, "visible"), expected);
        } else if (kind == "color") {
            TGlimraWebColor color;
            ASSERT_TRUE(TGlimraSvgRendererBase::ParseColor(recorder.GetAttr(target, attribute, ""),
                                                           color));
            const std::vector<double> want = numbersIn(expected);
            ASSERT_EQ(want.size(), 4u);
            const double got[] = {double(color.R), double(color.G), double(color.B),
                                  double(color.A)};
            // One step per channel is allowed for rounding.
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want[i], 1) << "channel " << "RGBA"[i];
        } else if (kind == "matrix") {
            TGlimraMatrix m;
            recorder.GetTransform(target, m);
            const std::vector<double> want = numbersIn(expected);
            ASSERT_EQ(want.size(), 6u);
            const double got[] = {m.a, m.b, m.c, m.d, m.e, m.f};
            // The tolerance is relative above 1 and absolute below: an entry of 250 may differ by
            // 0.25, an entry of 0 by 0.001.
            for (size_t i = 0; i < 6; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-3 * std::max(1.0, std::fabs(want[i])))
                    << "entry " << "abcdef"[i];
        } else {
            // Any other kind is a single length; an attribute without a value counts as 0.
            const std::vector<double> want = numbersIn(expected);
            ASSERT_EQ(want.size(), 1u);
            EXPECT_NEAR(TGlimraSvgRendererBase::ParseLength(recorder.GetAttr(target, attribute, "0")),
                        want[0], 1e-3);
        }
    }
    // A file without sample lines would otherwise pass.
    EXPECT_GT(samples, 0u);
}
