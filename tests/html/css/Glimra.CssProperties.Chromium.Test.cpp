// Transform lists checked against the matrices headless Chromium computes for the same box
// (tools/transform-goldens): our operations, composed left to right as CSS does, with lengths
// resolved against the 100 x 50 box, a 10 px font and a 16 px root font.

#include "Glimra.CssProperties.h"
#include "Glimra.Matrix.h"
#include "TestSupport.h"
#include "XmlJson.Json.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Glimra::CssProperties;

// Gives a length in pixels. The reference matters only for percentages: 50% of the 50 high box is
// 25, while 2em is 20 and 2rem is 32 whatever the box.
float pixels(const TGlimraCssLength& length, float reference) {
    TGlimraFontMetrics metrics;
    metrics.FontSize = 10;
    TGlimraUnitContext context;
    context.RootFontSize = 16;
    if (length.Units == cssUnitsPercentage)
        return length.Resolve(reference);
    return LengthToPixels(length, metrics, context);
}

// The running product starts from a default-constructed matrix, which has to be the identity for
// the first operation to come through unchanged.
TGlimraMatrix matrixOf(const TGlimraTransformOps& ops, float width, float height) {
    TGlimraMatrix result;
    for (const TGlimraTransformOp& op : ops) {
        TGlimraMatrix step;
        switch (op.Kind) {
        case tkTranslate:
            TGlimraMatrix::Translation(step, pixels(op.TranslateX, width),
                                       pixels(op.TranslateY, height));
            break;
        case tkScale:
            TGlimraMatrix::Scaling(step, op.m[0], op.m[1]);
            break;
        case tkRotate:
            TGlimraMatrix::Rotation(step, op.m[0]);
            break;
        case tkSkew:
            TGlimraMatrix::Skew(step, op.m[0], op.m[1]);
            break;
        case tkMatrix:
            step = {op.m[0], op.m[1], op.m[2], op.m[3], op.m[4], op.m[5]};
            break;
        }
        // The product goes to a separate matrix because result is still an operand. The order of
        // the operands matters: translate(10px) scale(2) has an x offset of 10, the reverse order
        // one of 20.
        TGlimraMatrix composed;
        TGlimraMatrix::Multiply(result, composed, step);
        result = composed;
    }
    return result;
}

TEST(GlimraCssPropertiesChromiumTest, TransformMatricesMatchChromium) {
    std::string json =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/html/css/data/transform-chromium.json");
    ASSERT_FALSE(json.empty());
    TJsonParser parser(json, 16);
    std::unique_ptr<TJsonNode> root = parser.ParseDocument();
    const TJsonNode* cases = root->FindMember("cases");
    ASSERT_NE(cases, nullptr);
    ASSERT_GT(cases->Count(), 0);
    for (const TJsonNode* c = cases->FirstChild(); c; c = c->NextSibling()) {
        const std::string& transform = c->FindMember("transform")->GetString();
        SCOPED_TRACE(transform);
        TGlimraMatrix ours = matrixOf(ParseTransformList(transform), 100, 50);
        // Same order as the arguments of CSS matrix(), with the translation in the last two
        // entries.
        const float got[6] = {ours.a, ours.b, ours.c, ours.d, ours.e, ours.f};
        int i = 0;
        for (const TJsonNode* v = c->FindMember("matrix")->FirstChild(); v;
             v = v->NextSibling(), ++i)
            EXPECT_NEAR(got[i], std::strtod(v->Text.c_str(), nullptr), 1e-4) << "entry " << i;
        // The loop ends with the golden's own array, so a short one would otherwise pass with
        // entries unchecked.
        EXPECT_EQ(i, 6);
    }
}

} // namespace
