// Gradients, fill rules, caps, joins and dashes of the Qt canvas against the same shapes as SVG
// rendered by rsvg-convert: at most 1 % of the pixels may differ by more than 8/255.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace CanvasQtTest;

namespace {

// The SVG viewBox has the same numbers as its size, so one unit is one pixel on both sides and
// coordinates can be copied between them.
constexpr int kWidth = 160, kHeight = 100;
const TGlimraWebColor kNavy = TGlimraWebColor::Create(20, 40, 160);
// The alpha of 200 is 200 / 255 = 0.7843, which the SVG cases write as stroke-opacity beside
// #f08c14.
const TGlimraWebColor kOrange = TGlimraWebColor::Create(240, 140, 20, 200);

std::string svgDocument(const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(kWidth) +
           "' height='" + std::to_string(kHeight) + "' viewBox='0 0 " + std::to_string(kWidth) +
           " " + std::to_string(kHeight) + "'>" + body + "</svg>";
}

// The share of pixels whose straight RGBA channels differ by more than 8 in any channel.
double differingShare(const QImage& ours, const QImage& reference) {
    // One straight format for both images gives the same byte order, so channels can be compared
    // by index.
    const QImage a = ours.convertToFormat(QImage::Format_RGBA8888);
    const QImage b = reference.convertToFormat(QImage::Format_RGBA8888);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uchar* p = a.constScanLine(y) + x * 4;
            const uchar* q = b.constScanLine(y) + x * 4;
            // Colour differences of nearly transparent pixels are not visible.
            const int alphaFloor = std::min(p[3], q[3]) < 16 ? 3 : 0;
            // With either alpha below 16 the loop starts at 3 and compares alpha alone. The break
            // counts a pixel once, however many of its channels differ.
            for (int c = alphaFloor; c < 4; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 8) {
                    ++differing;
                    break;
                }
        }
    // Out of 160 * 100 = 16000 pixels, the limit of 0.01 lets 160 differ.
    return double(differing) / (kWidth * kHeight);
}

TGlimraColorPoint point(float offset, TGlimraWebColor color) {
    TGlimraColorPoint p;
    p.Init(offset, color);
    return p;
}

// Leaves a closed path on the canvas for the caller to fill or stroke. Its points must stay equal
// to those in kStar. The star crosses itself, so the middle is a hole under even-odd and filled
// under non-zero.
void star(TGlimraQtCanvas& c) {
    c.MoveTo(80, 5);
    c.LineTo(108, 92);
    c.LineTo(34, 38);
    c.LineTo(126, 38);
    c.LineTo(52, 92);
    c.ClosePath();
}
const char* kStar = "M80 5 L108 92 L34 38 L126 38 L52 92 Z";

// Teeth between y = 25 and 75 whose tips turn by the given angle, as SVG path data and as
// canvas points.
std::vector<QPointF> teeth(double degrees) {
    // A tooth is 50 high, so half its base is 50 * tan(angle / 2): about 15.8 px for 35 degrees
    // and 8.8 px for 20. Points alternate between the bottom and the top at that distance.
    const double halfBase = 50 * std::tan(degrees / 2 * M_PI / 180);
    std::vector<QPointF> points;
    for (int i = 0; 12 + i * halfBase < 150; ++i)
        points.emplace_back(12 + i * halfBase, i % 2 ? 25 : 75);
    return points;
}

std::string teethPath(double degrees) {
    std::string d;
    // Only the first point gets an M. Both forms take their points from teeth(), so the SVG and
    // the canvas cannot drift apart.
    for (const QPointF& p : teeth(degrees))
        d += (d.empty() ? "M" : " L") + std::to_string(p.x()) + " " + std::to_string(p.y());
    return d;
}

void drawTeeth(TGlimraQtCanvas& c, double degrees) {
    bool first = true;
    for (const QPointF& p : teeth(degrees)) {
        if (first)
            c.MoveTo(float(p.x()), float(p.y()));
        else
            c.LineTo(float(p.x()), float(p.y()));
        first = false;
    }
}

// One shape described twice: svg is the reference and draw makes the same shape on the canvas. A
// change to one needs the same change in the other.
struct TOracleCase {
    const char* name;
    std::string svg;
    std::function<void(TGlimraQtCanvas&)> draw;
};

std::vector<TOracleCase> oracleCases() {
    std::vector<TOracleCase> cases;
    cases.push_back(
        {"linear gradient box",
         "<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' y1='20' x2='150' "
         "y2='80'><stop offset='0' stop-color='#ff0000'/><stop offset='0.5' "
         "stop-color='#00ff00'/><stop offset='1' stop-color='#0000ff'/></linearGradient></defs>"
         "<rect x='10' y='10' width='140' height='80' fill='url(#g)'/>",
         [](TGlimraQtCanvas& c) {
             TGlimraLinearGradientLayer g;
             g.StartPoint = {10, 20};
             g.EndPoint = {150, 80};
             g.ColorPoints = {point(0, Rgba(255, 0, 0)), point(0.5f, Rgba(0, 255, 0)),
                              point(1, Rgba(0, 0, 255))};
             c.FillLinearGradient(10, 10, 140, 80, {}, g);
         }});
    cases.push_back(
        {"elliptic radial gradient box",
         "<defs><radialGradient id='r' gradientUnits='userSpaceOnUse' cx='0' cy='0' r='1' "
         "gradientTransform='translate(80 50) scale(60 30)'><stop offset='0' "
         "stop-color='#ffffff'/><stop offset='0.6' stop-color='#ff8000'/><stop offset='1' "
         "stop-color='#400080'/></radialGradient></defs>"
         "<rect x='5' y='5' width='150' height='90' fill='url(#r)'/>",
         [](TGlimraQtCanvas& c) {
             // The canvas takes two radii directly. An SVG radial gradient has a single r, so the
             // reference scales a unit circle by 60 and 30 to get the same ellipse.
             TGlimraRadialGradientLayer g;
             g.Center = {80, 50};
             g.RadiusX = 60;
             g.RadiusY = 30;
             g.ColorPoints = {point(0, Rgba(255, 255, 255)), point(0.6f, Rgba(255, 128, 0)),
                              point(1, Rgba(64, 0, 128))};
             c.FillRadialGradient(5, 5, 150, 90, {}, g);
         }});
    cases.push_back({"path filled even-odd",
                     std::string("<path d='") + kStar + "' fill='#1428a0' fill-rule='evenodd'/>",
                     [](TGlimraQtCanvas& c) {
                         star(c);
                         // The fill rule 1 stands opposite evenodd in the SVG; the next case
                         // passes 0 for nonzero.
                         c.FillPath(kNavy, 1);
                     }});
    cases.push_back({"path filled non-zero with a translucent stroke",
                     std::string("<path d='") + kStar +
                         "' fill='#1428a0' fill-rule='nonzero' stroke='#f08c14' "
                         "stroke-opacity='0.7843' stroke-width='3'/>",
                     [](TGlimraQtCanvas& c) {
                         star(c);
                         // SVG paints the fill before the stroke. As the stroke is translucent,
                         // its inner half shows the fill through it, and the wrong order would
                         // change the colour there.
                         c.FillAndStrokePath(kNavy, kOrange, 3, 0);
                     }});
    const struct {
        const char* cap;
        uint8_t value;
    } caps[] = {{"butt", 0}, {"round", 1}, {"square", 2}};
    // One case for each cap. The lambdas run after this function has returned, so they capture the
    // value by copy and not the loop variable.
    for (const auto& cap : caps)
        cases.push_back({"cap", std::string("<path d='M30 50 L130 50 M60 20 L100 80' stroke='#1428a0' "
                                            "fill='none' stroke-width='16' stroke-linecap='") +
                                    cap.cap + "'/>",
                         [value = cap.value](TGlimraQtCanvas& c) {
                             c.SetLineStyle(value, 0);
                             c.MoveTo(30, 50);
                             c.LineTo(130, 50);
                             c.MoveTo(60, 20);
                             c.LineTo(100, 80);
                             c.StrokePath(kNavy, 16);
                         }});
    // Turns of 35 degrees (miter ratio 3.3, under the limit of 4) and of 20 degrees (5.8,
    // bevelled by the miter join).
    const struct {
        const char* join;
        uint8_t value;
        double degrees;
        float width;
    } joins[] = {{"miter", 0, 35, 12}, {"round", 1, 35, 12}, {"bevel", 2, 35, 12},
                 {"miter", 0, 20, 6}};
    // SetLineStyle takes no miter limit, so the SVG spells out the 4 that the canvas is expected
    // to use. The 20 degree case goes past it and checks the fallback to a bevel.
    for (const auto& join : joins)
        cases.push_back({"join", "<path d='" + teethPath(join.degrees) +
                                     "' stroke='#1428a0' fill='none' stroke-width='" +
                                     std::to_string(join.width) +
                                     "' stroke-miterlimit='4' stroke-linejoin='" + join.join +
                                     "'/>",
                         [join](TGlimraQtCanvas& c) {
                             c.SetLineStyle(0, join.value);
                             drawTeeth(c, join.degrees);
                             c.StrokePath(kNavy, join.width);
                         }});
    cases.push_back(
        {"curves filled",
         "<path d='M10 90 C40 -20 120 -20 150 90 C120 60 40 60 10 90' fill='#1428a0'/>",
         [](TGlimraQtCanvas& c) {
             c.MoveTo(10, 90);
             c.BezierTo(40, -20, 120, -20, 150, 90);
             // Starts where the first curve ended and returns to (10, 90), so the outline is
             // closed without a ClosePath.
             c.BezierTo(120, 60, 40, 60, 10, 90);
             c.FillPath(kNavy, 0);
         }});
    cases.push_back(
        {"dashes along lines",
         "<path d='M10 90 L80 10 L150 90 Z' stroke='#1428a0' fill='none' "
         "stroke-width='4' stroke-dasharray='12 6 3' stroke-dashoffset='5'/>",
         [](TGlimraQtCanvas& c) {
             // A pattern with an odd count repeats with dashes and gaps swapped: 12 on, 6 off, 3
             // on, 12 off, 6 on, 3 off. The offset of 5 starts inside the first dash, leaving 7 of
             // it.
             c.SetDash({12, 6, 3}, 5);
             c.MoveTo(10, 90);
             c.LineTo(80, 10);
             c.LineTo(150, 90);
             c.ClosePath();
             c.StrokePath(kNavy, 4);
         }});
    cases.push_back(
        {"path with a transformed gradient",
         "<defs><linearGradient id='t' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='1' y2='0' "
         "gradientTransform='matrix(0 80 -80 0 80 10)'><stop offset='0' stop-color='#ffff00'/>"
         "<stop offset='1' stop-color='#0000ff'/></linearGradient></defs>"
         "<path d='" +
             std::string(kStar) + "' fill='url(#t)'/>",
         [](TGlimraQtCanvas& c) {
             TGlimraLinearGradientLayer g;
             g.StartPoint = {0, 0};
             g.EndPoint = {1, 0};
             g.HasTransform = true;
             // This matrix maps (x, y) to (80 - 80y, 80x + 10), so the gradient from (0, 0) to (1,
             // 0) runs straight down from (80, 10) to (80, 90).
             g.Transform = {0, 80, -80, 0, 80, 10};
             g.ColorPoints = {point(0, Rgba(255, 255, 0)), point(1, Rgba(0, 0, 255))};
             star(c);
             c.FillPathLinearGradient(g, 0);
         }});
    return cases;
}

} // namespace

TEST(GlimraQtCanvasOracleGui, ShapesMatchRsvgConvert) {
    const std::string rsvg = TestSupport::FindProgram("rsvg-convert");
    VELMORA_REQUIRE_PACKAGE(!rsvg.empty(), "rsvg-convert (librsvg2-bin) is not installed");
    TestSupport::TTempDir dir;
    int index = 0;
    for (const TOracleCase& c : oracleCases()) {
        // The index is part of the trace because the cap and join cases share their names.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(index));
        const std::string svgPath = dir.File("case" + std::to_string(index) + ".svg");
        const std::string pngPath = dir.File("case" + std::to_string(index) + ".png");
        ++index;
        TestSupport::WriteFile(svgPath, svgDocument(c.svg));
        ASSERT_EQ(TestSupport::RunCommand({rsvg, "-f", "png", "-o", pngPath, svgPath}), 0);
        QImage reference(QString::fromStdString(pngPath));
        // differingShare reads kWidth x kHeight pixels from both images without checking, so the
        // size must be settled first. A PNG that could not be loaded has no size and stops here
        // too.
        ASSERT_EQ(reference.size(), QSize(kWidth, kHeight));

        // A new canvas for each case, so that a dash pattern or line style set by one cannot carry
        // over into the next.
        TGlimraQtCanvas canvas;
        TFrame frame(canvas, kWidth, kHeight);
        c.draw(canvas);
        const QImage& ours = frame.Finish();
        const double share = differingShare(ours, reference);
        EXPECT_LE(share, 0.01);
    }
}
