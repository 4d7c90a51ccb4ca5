/*
 * Tests the parsing of transform lists and path data, and the replay of parsed paths as move,
 * line, cubic and close operations. Parsing and replay are separate steps: ParsePathData keeps
 * commands and numbers as written, and EmitPath resolves relative coordinates, implied lines,
 * reflected control points and arcs. Results are compared as text formatted by TSvgRecorder::Num,
 * which hides small float errors from rotations and curves.
 */
#include "Glimra.SvgRenderer.h"

#include "SvgRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shows a transform by its effect on one point, so a row need not spell out a whole matrix.
std::string mapped(const std::string& transform, float x, float y) {
    TGlimraMatrix m;
    TGlimraSvgRendererBase::ParseTransform(m, transform);
    float outX, outY;
    TGlimraMatrix::TransformPoint(m, x, y, outX, outY);
    return TSvgRecorder::Num(outX) + " " + TSvgRecorder::Num(outY);
}

std::string emitted(const std::string& d) {
    TSvgRecorder recorder;
    recorder.EmitPath(TGlimraSvgRendererBase::ParsePathData(d));
    return recorder.Joined();
}

} // namespace

// The last transform in a list acts on the point first: "translate(10,0) scale(2)" takes 1 1 to 2
// 2 and then 12 2, while the reverse order gives (1 + 10) * 2 = 22. A rotation with two numbers
// ignores the second, and a matrix needs all six. Surplus numbers and unknown functions are
// skipped without losing the rest of the list.
TEST(GlimraSvgRendererPathTest, ParsesTransformLists) {
    const struct {
        const char* transform;
        float x, y;
        const char* result;
    } cases[] = {
        {"translate(10)", 0, 0, "10 0"},
        {"scale(2)", 1, 3, "2 6"},
        {"rotate(90 10 10)", 10, 0, "20 10"},
        {"rotate(30,5)", 0, 0, "0 0"},
        {"rotate(90,5)", 1, 0, "0 1"},
        {"matrix(1 0 0 1 5)", 1, 1, "1 1"},
        {"matrix(1 0 0 1 5 6)", 1, 1, "6 7"},
        {"skewX(45)", 0, 1, "1 1"},
        {"skewY(45)", 1, 0, "1 1"},
        {"translate(10,0) scale(2)", 1, 1, "12 2"},
        {"scale(2) translate(10,0)", 1, 1, "22 2"},
        {"translate(1 2 3 4 5 6 7 8)", 0, 0, "1 2"},
        {"foo(1) translate(5)", 0, 0, "5 0"},
        {"translate(-5e1,+3)", 0, 0, "-50 3"},
        {"TRANSLATE(3)", 0, 0, "3 0"},
        {"translate(1.2.3)", 0, 0, "0 0"},
        {"translate(", 1, 1, "1 1"},
        {"", 1, 1, "1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform);
        EXPECT_EQ(mapped(c.transform, c.x, c.y), c.result);
    }
}

// A shift of 0.00001 is close enough to identity to be dropped, so of the three groups just the
// second records an operation.
TEST(GlimraSvgRendererPathTest, AppliesOnlyTransformsAwayFromIdentity) {
    auto document = Glimra::SimpleXml::ParseXml(
        "<svg><g transform='translate(0.00001)'/><g transform='translate(2 3)'/><g/></svg>");
    ASSERT_TRUE(document);
    TSvgRecorder recorder;
    // The cast needs every child to be an element, so the markup has no whitespace between the
    // groups.
    for (const TDOMNode* g = document->DocumentElement->FirstChild; g; g = g->NextSibling)
        recorder.ApplyTransform(static_cast<const TDOMElement*>(g));
    EXPECT_EQ(recorder.Joined(), "transform 1 0 0 1 2 3\n");
}

// Repeated coordinates stay in one command, so "M0,0 10,10 20,0" is a single M with six numbers.
// Arc flags are one digit each, which splits "1110" into 1, 1 and 10. Reading the numbers of a
// command ends at the first thing that is not a number, and huge values are limited to 1e15.
TEST(GlimraSvgRendererPathTest, ParsesPathData) {
    const struct {
        const char* d;
        const char* commands;
    } cases[] = {
        {"M10 20L30 40", "M[10 20] L[30 40]"},
        {"M0,0 10,10 20,0", "M[0 0 10 10 20 0]"},
        {"M.5.5-1e2e3", "M[0.5 0.5 -100]"},
        {"a5 5 0 1110 0", "a[5 5 0 1 1 10 0]"},
        {"a5 5 0 1 1 10 0", "a[5 5 0 1 1 10 0]"},
        {"M 0 0 L x 10", "M[0 0] L[]"},
        {"M 1e400 0", "M[1e+15 0]"},
        {"q z Z", "q[] z[] Z[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        std::string out;
        for (const auto& command : TGlimraSvgRendererBase::ParsePathData(c.d)) {
            out += (out.empty() ? "" : " ") + std::string(1, command.Cmd) + "[";
            for (size_t i = 0; i < command.Args.size(); ++i)
                out += (i ? " " : "") + TSvgRecorder::Num(command.Args[i]);
            out += "]";
        }
        EXPECT_EQ(out, c.commands);
    }
}

// A quadratic becomes a cubic whose controls lie two thirds of the way to the quadratic one: Q 3 6
// 6 0 from 0 0 gives 2 4 and 4 4. The following T mirrors the control 3 6 about 6 0 to 9 -6, hence
// 8 -4 and 10 -4. After z the current point is the start of the subpath, and numbers too few for
// another segment are dropped. Arc radii too small for the distance are enlarged, here from 1 to
// 5, and a zero radius gives a straight line.
TEST(GlimraSvgRendererPathTest, ReplaysPathsAsCubics) {
    const struct {
        const char* d;
        const char* ops;
    } cases[] = {
        {"m10 10 5 5", "M 10 10\nL 15 15\n"},
        {"M0 0 h10 v10 h-10 z M5 5 l1 1", "M 0 0\nL 10 0\nL 10 10\nL 0 10\nZ\nM 5 5\nL 6 6\n"},
        {"M0 0 h10 z l1 1", "M 0 0\nL 10 0\nZ\nL 1 1\n"},
        {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
         "M 0 0\nC 0 10 10 10 10 0\nC 10 -10 20 -10 20 0\n"},
        {"M0 0 S 20 -10 20 0", "M 0 0\nC 0 0 20 -10 20 0\n"},
        {"M0 0 T 10 10", "M 0 0\nC 0 0 3.33333 3.33333 10 10\n"},
        {"M0 0 Q 3 6 6 0 T 12 0", "M 0 0\nC 2 4 4 4 6 0\nC 8 -4 10 -4 12 0\n"},
        {"M0 0 c 1 1 2 2 3 3 s 1 1 2 2", "M 0 0\nC 1 1 2 2 3 3\nC 4 4 4 4 5 5\n"},
        {"M0 0 L 1 2 3", "M 0 0\nL 1 2\n"},
        {"L 5 5", "L 5 5\n"},
        {"M0 0 A 10 10 0 1 1 0 0", "M 0 0\n"},
        {"M0 0 A 0 5 0 0 1 10 0", "M 0 0\nL 10 0\n"},
        {"M0 0 A 1 1 0 0 1 10 0", "M 0 0\nC 0 -2.76142 2.23858 -5 5 -5\nC 7.76142 -5 10 -2.76142 10 0\n"},
        {"M0 0 A 5 5 0 0 0 10 0", "M 0 0\nC 0 2.76142 2.23858 5 5 5\nC 7.76142 5 10 2.76142 10 0\n"},
        {"M0 0 A 1 1 0 0 1 2e9 0", "M 0 0\n"},
        {"M0 0 A 2e9 1 0 0 1 10 0", "M 0 0\nL 10 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(emitted(c.d), c.ops);
    }
    // Compact flags read the same as written-out ones.
    EXPECT_EQ(emitted("M0 0 a5 5 0 1110 0"), emitted("M0 0 a5 5 0 1 1 10 0"));
    // Equality alone would also hold if both arcs had turned into lines, so this makes sure that
    // curves were recorded.
    EXPECT_EQ(emitted("M0 0 a5 5 0 1 1 10 0").find("L "), std::string::npos);
}
