/*
 * Checks how CSS image values are parsed, above all the linear, radial and conic gradient forms.
 * The parse helper turns text into component values and gives the first one to ParseImage, which
 * returns null for anything it refuses. Each table row holds the expected fields, or a null string
 * that marks the text as invalid. The colour stops are compared as one line of text made by
 * describeStops, so their order, colours, hints and positions are checked at once.
 */
#include "Glimra.Gradient.h"

#include "Glimra.CssParser.h"
#include "Glimra.StringId.h"

#include <gtest/gtest.h>

using TCssImage = Glimra::Gradient::TGlimraImage;

namespace {

using namespace Glimra::CssParser;

// The image comes with the token list it was read from, so the tokens live as long as the image
// does.
struct Parsed {
    TGlimraCssTokenList tokens;
    std::unique_ptr<TCssImage> image;
};

Parsed parse(const std::string& text) {
    Parsed p;
    // Whitespace is removed so that the function or keyword is the first element of the list.
    p.tokens = ParseComponentValueList(text, kBuildComponentValues | kRemoveWhitespace);
    // ParseImage gets a borrowed pointer while the list keeps ownership. Empty text has no first
    // token and passes null.
    p.image = Glimra::Gradient::ParseImage(p.tokens.empty() ? nullptr : p.tokens[0].get());
    return p;
}

// Stops as "color@position" words: "ff0000@10%", a hint as "hint@30%", conic angles in deg.
std::string describeStops(const TGlimraGradient& g) {
    std::string out;
    for (const TGlimraGradientColorStop& stop : g.ColorStops) {
        if (!out.empty())
            out += ' ';
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", stop.Color.R, stop.Color.G, stop.Color.B);
        // A hint has no colour of its own, so the word replaces the formatted digits.
        out += stop.IsHint ? "hint" : buf;
        if (stop.HasPosition) {
            // The buffer can be reused because the colour has already been copied to the output.
            // Units other than percent and px print as "?", so 2em becomes "@2?".
            std::snprintf(buf, sizeof buf, "@%g%s", stop.Position.Value,
                          stop.Position.Units == cssUnitsPercentage ? "%"
                          : stop.Position.Units == cssUnitsPx       ? "px"
                                                                    : "?");
            out += buf;
        } else if (stop.HasAngle) {
            std::snprintf(buf, sizeof buf, "@%gdeg", stop.AngleDeg);
            out += buf;
        }
    }
    return out;
}

TEST(GlimraGradientTest, LinearPreludesAndStops) {
    // A side sets the angle, "to left" giving 270, while a corner keeps 180 and sets flags
    // instead: left 1 plus top 4 is 5, right 2 plus bottom 8 is 10. A stop with two positions
    // becomes two stops of the same colour. At least two colours are needed, and a hint must stand
    // between two of them. A hue method is refused with srgb, which has no hue.
    const struct {
        const char* text;
        float angle;
        int32_t flags;
        int32_t space;
        int32_t hue;
        // Null means the text must be refused; the numbers in such a row are never read.
        const char* stops;
    } cases[] = {
        {"linear-gradient(red, blue)", 180, 0, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(to left top, red, blue)", 180, 5, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(to bottom right, red, blue)", 180, 10, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(to left, red, blue)", 270, 0, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(TO Top, red, blue)", 0, 0, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(45deg in hsl longer hue, red, blue)", 45, 0, 12, 2, "ff0000 0000ff"},
        {"linear-gradient(in srgb-linear 0.25turn, red, blue)", 90, 0, 2, 1, "ff0000 0000ff"},
        {"linear-gradient(in srgb longer hue, red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(0, red, blue)", 0, 0, 8, 1, "ff0000 0000ff"},
        {"linear-gradient(50%, red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red 10% 30%, blue)", 180, 0, 8, 1, "ff0000@10% ff0000@30% 0000ff"},
        {"linear-gradient(red, 30%, blue)", 180, 0, 8, 1, "ff0000 hint@30% 0000ff"},
        {"linear-gradient(red -10px, blue 2em)", 180, 0, 8, 1, "ff0000@-10px 0000ff@2?"},
        {"linear-gradient(to top top, red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(to left right, red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red, blue, 30%)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red, 30%, 40%, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(10%, red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(10% red, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red 1% 2% 3%, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient(red,, blue)", 0, 0, 0, 0, nullptr},
        {"linear-gradient()", 0, 0, 0, 0, nullptr},
        {"linear-gradient(45deg)", 0, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        if (!c.stops) {
            EXPECT_EQ(p.image, nullptr);
            continue;
        }
        // Must be an ASSERT, since the lines below dereference the image and a plain EXPECT would
        // carry on into a null pointer.
        ASSERT_NE(p.image, nullptr);
        ASSERT_EQ(p.image->Kind, TCssImage::kGradient);
        const TGlimraGradient& g = *p.image->Gradient;
        EXPECT_EQ(g.Kind, sidLinearGradient);
        EXPECT_FLOAT_EQ(g.Angle, c.angle);
        EXPECT_EQ(g.PositionFlags, c.flags);
        EXPECT_EQ(g.ColorSpace, c.space);
        EXPECT_EQ(g.HueMethod, c.hue);
        EXPECT_EQ(describeStops(g), c.stops);
    }
}

TEST(GlimraGradientTest, RadialPreludes) {
    // One length makes a circle and two make an ellipse, and explicit sizes set the extent to 0. A
    // circle refuses a percentage or a second length, an ellipse refuses a single length. The
    // parts of the prelude may come in different orders, as the rows with "in oklch" first and "in
    // srgb" last show.
    const struct {
        const char* text;
        int32_t shape;
        int32_t extent;
        const char* sizes; // "x y" of explicit sizes, "-" when not set
        // A sum of one horizontal and one vertical bit: left 1, right 2, top 4, bottom 8, centre
        // 16 and 32, length 64 and 128. With no position both axes are centred, giving 48, and "at
        // left" gives 1 + 32. A vertical keyword may not come before a length, so "top 25%" is
        // refused and "25% top" gives 64 + 4.
        int32_t flags;
    } cases[] = {
        {"radial-gradient(red, blue)", 2, 3, "- -", 48},
        {"radial-gradient(circle, red, blue)", 1, 3, "- -", 48},
        {"radial-gradient(closest-side circle, red, blue)", 1, 2, "- -", 48},
        {"radial-gradient(ellipse farthest-side, red, blue)", 2, 4, "- -", 48},
        {"radial-gradient(20px, red, blue)", 1, 0, "20 -", 48},
        {"radial-gradient(20px 10px, red, blue)", 2, 0, "20 10", 48},
        {"radial-gradient(ellipse 20% 10px, red, blue)", 2, 0, "20 10", 48},
        {"radial-gradient(at left, red, blue)", 2, 3, "- -", 1 + 32},
        {"radial-gradient(circle at right bottom, red, blue)", 1, 3, "- -", 2 + 8},
        {"radial-gradient(at 10px 30%, red, blue)", 2, 3, "- -", 64 + 128},
        {"radial-gradient(at top 25%, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(at 25% top, red, blue)", 2, 3, "- -", 64 + 4},
        {"radial-gradient(in oklch circle at center, red, blue)", 1, 3, "- -", 16 + 32},
        {"radial-gradient(circle 5px at 0 0 in srgb, red, blue)", 1, 0, "5 -", 64 + 128},
        {"radial-gradient(circle 20%, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(ellipse 20px, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(circle 20px 10px, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(-5px, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(at, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(at left left, red, blue)", 0, 0, nullptr, 0},
        {"radial-gradient(circle circle, red, blue)", 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        if (!c.sizes) {
            EXPECT_EQ(p.image, nullptr);
            continue;
        }
        ASSERT_NE(p.image, nullptr);
        const TGlimraGradient& g = *p.image->Gradient;
        EXPECT_EQ(g.Kind, sidRadialGradient);
        EXPECT_EQ(g.Shape, c.shape);
        EXPECT_EQ(g.Extent, c.extent);
        // Prints the value without its unit, so 20% and 20px both show as 20. A size that was not
        // given is marked as predefined and shows as "-".
        auto size = [](const TGlimraCssLength& l) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%g", l.Value);
            return l.IsPredefined ? std::string("-") : std::string(buf);
        };
        EXPECT_EQ(size(g.SizeX) + " " + size(g.SizeY), c.sizes);
        EXPECT_EQ(g.PositionFlags, c.flags);
        EXPECT_EQ(describeStops(g), "ff0000 0000ff");
    }
}

TEST(GlimraGradientTest, ConicPreludesAndAngleStops) {
    // Stop positions come out in degrees whatever they were written in: 25% is 90 and 0.5turn is
    // 180. A hint is converted as well, 10% to 36. The start angle takes no percentage, and a stop
    // takes no px length.
    const struct {
        const char* text;
        float from;
        int32_t flags;
        const char* stops;
    } cases[] = {
        {"conic-gradient(from 90deg, red 25%, blue)", 90, 48, "ff0000@90deg 0000ff"},
        {"conic-gradient(from 0.5turn at left top, red, 10%, blue 0.5turn)", 180, 5,
         "ff0000 hint@36deg 0000ff@180deg"},
        {"conic-gradient(at 20px 40%, red 0 90deg, blue)", 0, 192,
         "ff0000@0deg ff0000@90deg 0000ff"},
        {"repeating-conic-gradient(red 10deg, blue 20deg)", 0, 48,
         "ff0000@10deg 0000ff@20deg"},
        {"conic-gradient(from 10%, red, blue)", 0, 0, nullptr},
        {"conic-gradient(red 10px, blue)", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        if (!c.stops) {
            EXPECT_EQ(p.image, nullptr);
            continue;
        }
        ASSERT_NE(p.image, nullptr);
        const TGlimraGradient& g = *p.image->Gradient;
        EXPECT_TRUE(g.IsConic());
        EXPECT_FLOAT_EQ(g.FromAngle, c.from);
        EXPECT_EQ(g.PositionFlags, c.flags);
        EXPECT_EQ(describeStops(g), c.stops);
    }
}

TEST(GlimraGradientTest, ImageKindsAndEmptiness) {
    // Being refused and being empty are different results: url('') gives an image that is empty,
    // while element() and a plain colour give none. Keywords and function names match in any case,
    // and spaces around a quoted address are trimmed.
    const struct {
        const char* text;
        int32_t kind; // -1: no image
        bool empty;
        const char* url;
    } cases[] = {
        {"NONE", TCssImage::kNone, true, ""},
        {"url(a.png)", TCssImage::kUrl, false, "a.png"},
        {"url(\"  b.svg \")", TCssImage::kUrl, false, "b.svg"},
        {"url('')", TCssImage::kUrl, true, ""},
        {"repeating-radial-gradient(red, blue)", TCssImage::kGradient, false, ""},
        {"Linear-Gradient(red, blue)", TCssImage::kGradient, false, ""},
        {"element(#a)", -1, false, ""},
        {"red", -1, false, ""},
        {"12px", -1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        if (c.kind < 0) {
            EXPECT_EQ(p.image, nullptr);
            continue;
        }
        ASSERT_NE(p.image, nullptr);
        EXPECT_EQ(p.image->Kind, c.kind);
        EXPECT_EQ(p.image->IsEmpty(), c.empty);
        EXPECT_EQ(p.image->Url, c.url);
    }
    // Built by hand because the parser refuses a gradient without stops, so no text could lead to
    // this state.
    TCssImage stopless;
    stopless.Kind = TCssImage::kGradient;
    stopless.Gradient = std::make_unique<TGlimraGradient>(sidLinearGradient);
    EXPECT_TRUE(stopless.IsEmpty());
}

TEST(GlimraGradientTest, RepeatingFormsKeepTheirFamily) {
    for (const char* name : {"repeating-linear-gradient", "repeating-radial-gradient",
                             "repeating-conic-gradient"}) {
        SCOPED_TRACE(name);
        Parsed p = parse(std::string(name) + "(red, blue)");
        ASSERT_NE(p.image, nullptr);
        const TGlimraGradient& g = *p.image->Gradient;
        EXPECT_TRUE(g.IsRepeating());
        // Adding the three answers proves that exactly one is true, whichever family the name
        // belongs to.
        EXPECT_EQ(int(g.IsLinear()) + int(g.IsRadial()) + int(g.IsConic()), 1);
        // Turning the stored id back into text shows that the kind keeps the repeating prefix and
        // is not reduced to the plain form.
        EXPECT_EQ(Glimra::StringId::IdToString(g.Kind), name);
    }
}

} // namespace
