/*
 * Compares TGlimraMatrix with QTransform on random matrices, and with hand-worked numbers for
 * singular input and point mapping. Both hold the six entries in the same order, so toQt passes
 * them straight through, but their products take the operands in opposite order. The random values
 * come from one generator with a fixed seed, and the traces name the round and the operation that
 * failed.
 */
#include "Glimra.Matrix.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

QTransform toQt(const TGlimraMatrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }

void expectNear(const TGlimraMatrix& ours, const QTransform& qt) {
    // Relative to the size of the entries, as Single keeps about seven digits.
    const double values[6] = {ours.a, ours.b, ours.c, ours.d, ours.e, ours.f};
    const double expected[6] = {qt.m11(), qt.m12(), qt.m21(), qt.m22(), qt.dx(), qt.dy()};
    // An expected entry of 200 allows an error of 0.002. Entries below 1 get a fixed 1e-5, as a
    // purely relative bound would shrink to nothing near zero.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i])))
            << "entry " << "abcdef"[i];
}

TGlimraMatrix randomMatrix(std::mt19937& random) {
    std::uniform_real_distribution<float> entry(-10, 10);
    // Braces evaluate their items from left to right, so the six draws fill the entries in a fixed
    // order. Function arguments would not promise that.
    return {entry(random), entry(random), entry(random), entry(random), entry(random),
            entry(random)};
}

} // namespace

TEST(GlimraMatrixTest, AgreesWithQTransformOnRandomMatrices) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> angle(-360, 360);
    std::uniform_real_distribution<float> skewAngle(-80, 80);
    std::uniform_real_distribution<float> coordinate(-10, 10);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        TGlimraMatrix m = randomMatrix(random);
        TGlimraMatrix n = randomMatrix(random);
        TGlimraMatrix product;
        // The result is the middle argument. The product maps a point through n first and then
        // through m.
        TGlimraMatrix::Multiply(m, product, n);
        SCOPED_TRACE("multiply");
        expectNear(product, toQt(n) * toQt(m)); // Qt's product applies its left operand first

        TGlimraMatrix inverse;
        bool qtInvertible = false;
        QTransform qtInverse = toQt(m).inverted(&qtInvertible);
        ASSERT_EQ(TGlimraMatrix::Invert(m, inverse), qtInvertible);
        // The entries of an inverse grow with 1 / determinant, and so does the rounding error.
        // Below 0.01 only the success flag is compared, not the values.
        if (qtInvertible && std::fabs(toQt(m).determinant()) > 1e-2) {
            SCOPED_TRACE("invert");
            expectNear(inverse, qtInverse);
        }

        float degrees = angle(random), cx = coordinate(random), cy = coordinate(random);
        TGlimraMatrix rotation;
        TGlimraMatrix::RotationAbout(rotation, degrees, cx, cy);
        // The angle in radians is a Single by design; Qt gets the same angle.
        float radians = float(degrees * 0.017453292519943295);
        SCOPED_TRACE("rotation about");
        // In Qt the call made last acts on the point first: it moves the centre to the origin,
        // rotates, and moves back.
        expectNear(rotation,
                   QTransform().translate(cx, cy).rotateRadians(radians).translate(-cx, -cy));

        // The angles stop at 80 degrees because the tangent grows without bound towards 90.
        float xDegrees = skewAngle(random), yDegrees = skewAngle(random);
        TGlimraMatrix skew;
        TGlimraMatrix::Skew(skew, xDegrees, yDegrees);
        SCOPED_TRACE("skew");
        expectNear(skew, QTransform().shear(std::tan(xDegrees * M_PI / 180),
                                            std::tan(yDegrees * M_PI / 180)));
    }
}

TEST(GlimraMatrixTest, InvertFailsBelowTheThreshold) {
    // Scaling by s gives the determinant s * s: 1e-5 gives 1e-10, which is refused, and 1e-4 gives
    // 1e-8, which passes.
    const struct {
        float scale;
        bool invertible;
    } cases[] = {{1e-5f, false}, {1e-4f, true}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The sevens show whether a failed Invert wrote to its output.
        TGlimraMatrix m, r{7, 7, 7, 7, 7, 7};
        TGlimraMatrix::Scaling(m, c.scale, c.scale);
        EXPECT_EQ(TGlimraMatrix::Invert(m, r), c.invertible);
        if (!c.invertible)
            EXPECT_EQ(r.a, 7) << "left untouched";
        else
            EXPECT_FLOAT_EQ(r.a, 1 / c.scale);
    }
    // The determinant is taken as a Single: a d - c b of about 9.99e-10 in double is still below.
    TGlimraMatrix tiny{1e-5f, 0, 0, 9.99e-5f, 0, 0}, r;
    EXPECT_FALSE(TGlimraMatrix::Invert(tiny, r));
    TGlimraMatrix notANumber{NAN, 0, 0, 1, 0, 0};
    // Comparisons of size with NaN are false, so a test for "too small" does not reject this
    // matrix. Turning that test round into "large enough" would change the result.
    EXPECT_TRUE(TGlimraMatrix::Invert(notANumber, r));
}

TEST(GlimraMatrixTest, MapsPoints) {
    const struct {
        const char* name;
        TGlimraMatrix m;
        float x, y, expectedX, expectedY;
    } cases[] = {
        {"rotation about (10, 0), centre", {}, 10, 0, 10, 0},
        {"rotation about (10, 0), right of centre", {}, 11, 0, 10, 1},
        {"translate after scale", {}, 1, 1, 7, 2},
        {"scale after translate", {}, 1, 1, 12, 2},
        {"skew", {}, 0, 1, 1, 1},
    };
    TGlimraMatrix rotation, translation, scaling, translateAfterScale, scaleAfterTranslate, skew;
    // A quarter turn about (10, 0) leaves the centre in place and takes (11, 0) to (10, 1).
    TGlimraMatrix::RotationAbout(rotation, 90, 10, 0);
    TGlimraMatrix::Translation(translation, 5, 0);
    TGlimraMatrix::Scaling(scaling, 2, 2);
    // The right operand acts first: x = 1 * 2 + 5 = 7. In the next product the translation acts
    // first: (1 + 5) * 2 = 12.
    TGlimraMatrix::Multiply(translation, translateAfterScale, scaling);
    TGlimraMatrix::Multiply(scaling, scaleAfterTranslate, translation);
    TGlimraMatrix::Skew(skew, 45, 0);
    // Row i of cases is checked with matrix i, so both lists must keep the same order and length.
    const TGlimraMatrix matrices[] = {rotation, rotation, translateAfterScale, scaleAfterTranslate,
                                      skew};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        float x, y;
        TGlimraMatrix::TransformPoint(matrices[i], cases[i].x, cases[i].y, x, y);
        EXPECT_NEAR(x, cases[i].expectedX, 1e-5);
        EXPECT_NEAR(y, cases[i].expectedY, 1e-5);
    }
    // The starting entries are all wrong for an identity, so one that Identity failed to set would
    // show up in the mapped point.
    TGlimraMatrix identity{2, 3, 4, 5, 6, 7};
    TGlimraMatrix::Identity(identity);
    float x, y;
    TGlimraMatrix::TransformPoint(identity, 3, 4, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}
