/*
 * Checks the parsing of transform lists, transform origins and the numbers and units inside them.
 * The describe overloads turn parsed results into short text, each building on the one for the
 * smaller piece, so a table row can state input and outcome as two strings. The last test covers
 * the splitting helpers directly, including input that must not convert.
 */
#include "Glimra.CssProperties.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace Glimra::CssProperties;

std::string describe(const TGlimraCssLength& l) {
    // Indexed by the numeric value of Units, so the entries must stay in the order of the unit
    // enumeration.
    static const char* const kUnits[] = {"",   "%",  "in", "cm",   "mm",   "em",  "ex", "pt",
                                         "pc", "px", "vw", "vh",   "vmin", "vmax", "rem", "ch",
                                         "fr", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax"};
    char buf[48];
    // A unit value past the end of the table prints as calc instead of indexing beyond it.
    std::snprintf(buf, sizeof buf, "%g%s", l.Value,
                  l.Units < std::size(kUnits) ? kUnits[l.Units] : "calc");
    return buf;
}

// One operation as text: "translate 10px 0px", "scale 2 2", "rotate 180", "matrix 1 2 3 4 5 6".
std::string describe(const TGlimraTransformOp& op) {
    char buf[160];
    switch (op.Kind) {
    case tkTranslate:
        return "translate " + describe(op.TranslateX) + " " + describe(op.TranslateY);
    case tkScale:
        // Six significant digits hide float noise: 3.14159rad is about 179.99985 degrees and
        // prints as 180, and the cosine of 60 degrees prints as 0.5.
        std::snprintf(buf, sizeof buf, "scale %.6g %.6g", op.m[0], op.m[1]);
        break;
    case tkRotate:
        std::snprintf(buf, sizeof buf, "rotate %.6g", op.m[0]);
        break;
    case tkSkew:
        std::snprintf(buf, sizeof buf, "skew %.6g %.6g", op.m[0], op.m[1]);
        break;
    case tkMatrix:
        std::snprintf(buf, sizeof buf, "matrix %g %g %g %g %g %g", op.m[0], op.m[1], op.m[2],
                      op.m[3], op.m[4], op.m[5]);
        break;
    }
    return buf;
}

std::string describe(const TGlimraTransformOps& ops) {
    std::string out;
    // The separator goes in only once something has been written, so an empty list gives an empty
    // string, which is what rows with no operations expect.
    for (const TGlimraTransformOp& op : ops)
        out += (out.empty() ? "" : "; ") + describe(op);
    return out;
}

TEST(GlimraCssPropertiesTransformTest, TransformLists) {
    // Rotations about x or y flatten to a scale by the cosine, so rotateX(60deg) gives 1 and 0.5.
    // For rotate3d only the sign of a pure z axis counts, and other axes yield no operation. A
    // matrix3d keeps entries 1, 2, 5, 6, 13 and 14 of its 16. Unreadable lengths become 0px,
    // whereas a wrong argument count drops the operation.
    const struct {
        const char* text;
        const char* ops;
    } cases[] = {
        {"translate(10px)", "translate 10px 0px"},
        {"TRANSLATEY(50%)", "translate 0px 50%"},
        {"translate(1em, 2)", "translate 1em 2px"},
        {"translateX(3ex, 9px)", "translate 3ex 0px"},
        {"translate3d(1px, 2px, 3px)", "translate 1px 2px"},
        {"translate(1e1px, 2E-1rem)", "translate 10px 0.2rem"},
        {"translate(5q)", "translate 5px 0px"},
        {"translate(abc)", "translate 0px 0px"},
        {"scale(2)", "scale 2 2"},
        {"scaleY(3)", "scale 1 3"},
        {"scalex(.5)", "scale 0.5 1"},
        {"scale(2, -1)", "scale 2 -1"},
        {"scale()", "scale 1 1"},
        {"scale(x)", "scale 0 0"},
        {"rotate(0.5turn)", "rotate 180"},
        {"rotate(3.14159rad)", "rotate 180"},
        {"rotate(100grad)", "rotate 90"},
        {"rotate(.5deg)", "rotate 0.5"},
        {"rotate(-.5deg)", "rotate -0.5"},
        {"rotateZ(45)", "rotate 45"},
        {"rotate3d(0, 0, -1, 30deg)", "rotate -30"},
        {"rotate3d(0, 0, 2, 30deg)", "rotate 30"},
        {"rotate3d(1, 0, 0, 30deg)", ""},
        {"rotate3d(0, 0, 1)", ""},
        {"rotateX(60deg)", "scale 1 0.5"},
        {"rotateY(0.5turn)", "scale -1 1"},
        {"skew(10deg, 20deg)", "skew 10 20"},
        {"skewX(10deg, 20deg)", "skew 10 0"},
        {"skewy(0.25turn)", "skew 0 90"},
        {"matrix(1, 2, 3)", ""},
        {"matrix(1, 2, 3, 4, 5, 6)", "matrix 1 2 3 4 5 6"},
        {"matrix3d(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)", "matrix 1 2 5 6 13 14"},
        {"matrix3d(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)", ""},
        {"translate(10px) perspective(100px) scale(2)", "translate 10px 0px; scale 2 2"},
        {"  rotate(90deg),skew(1deg)\t", "rotate 90; skew 1 0"},
        {"translate(calc(1px + 2px), 3px) scale(2)", "translate 0px 3px; scale 2 2"},
        {"rotate(90deg", "rotate 90"},
        {"none", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(ParseTransformList(c.text)), c.ops);
    }
}

TEST(GlimraCssPropertiesTransformTest, Origins) {
    // Keywords claim their own axis whatever their position, so in "bottom 10px" the length moves
    // to x. An axis left unset is 50%, a bare number is in pixels, and a third value is ignored.
    const struct {
        const char* text;
        const char* x;
        const char* y;
    } cases[] = {
        {"", "50%", "50%"},
        {"top left", "0%", "0%"},
        {"left", "0%", "50%"},
        {"bottom", "50%", "100%"},
        {"right top", "100%", "0%"},
        {"center right", "100%", "50%"},
        {"10px 20px 5px", "10px", "20px"},
        {"  2EM\t30% ", "2em", "30%"},
        {"bottom 10px", "10px", "100%"},
        {"7", "7px", "50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TGlimraCssLength x, y;
        ParseTransformOrigin(c.text, x, y);
        EXPECT_EQ(describe(x), c.x);
        EXPECT_EQ(describe(y), c.y);
    }
}

TEST(GlimraCssPropertiesTransformTest, NumbersAndUnits) {
    // An e belongs to the number only when an exponent follows it: "1e+3" is all number, while
    // "1em" splits into 1 and em. The unit is lowered but the number text is kept as written.
    const struct {
        const char* text;
        const char* number;
        const char* unit;
        bool converts;
        float value;
    } cases[] = {
        {"12.5px", "12.5", "px", true, 12.5f},
        {" -3E2Deg ", "-3E2", "deg", true, -300},
        {"1em", "1", "em", true, 1},
        {"2ex", "2", "ex", true, 2},
        {"1e+3", "1e+3", "", true, 1000},
        {"+.5", "+.5", "", true, 0.5f},
        {".5%", ".5", "%", true, 0.5f},
        {"-", "-", "", false, 0},
        {"px", "", "px", false, 0},
        {"1.2.3", "1.2.3", "", false, 0},
        {"inf", "", "inf", false, 0},
        {"1e99999", "1e99999", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string number, unit;
        SplitNumberUnit(c.text, number, unit);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(unit, c.unit);
        float value = -1;
        EXPECT_EQ(ParseNumberText(number, value), c.converts);
        // Rows that fail to convert compare no value, so the 0 in their last column expects
        // nothing.
        if (c.converts) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
    }
    // Only commas outside parentheses separate arguments; each piece is trimmed and empty pieces
    // are dropped.
    EXPECT_EQ(SplitArguments(" a , f(b, c) ,, d "),
              (std::vector<std::string>{"a", "f(b, c)", "d"}));
}

} // namespace
