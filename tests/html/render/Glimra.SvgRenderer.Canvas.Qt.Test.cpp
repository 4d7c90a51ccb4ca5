// SVG drawn by the canvas renderer on the Qt canvas, compared pixel by pixel with rsvg-convert
// and with the reference images of the public SVG suite: at most 1 % of the pixels may differ
// by more than 8 in some channel.

#include "Glimra.SvgRenderer.Canvas.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Engine.Qt.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelTolerance = 8;

// Nested SVG images draw through the canvas renderer while one is alive; other tests expect
// no SVG image renderer installed.
struct TInstalledSvgImages {
    TInstalledSvgImages() { Glimra::Engine::InstallQtCanvas(); }
    ~TInstalledSvgImages() { Glimra::Canvas::Qt::SetSvgImageRenderer({}); }
};

QImage renderOurs(const std::string& svg, int width, int height) {
    CanvasQtTest::EnsureApplication();
    TInstalledSvgImages installed;
    TGlimraQtCanvas canvas;
    CanvasQtTest::TFrame frame(canvas, width, height);
    {
        TGlimraSvgCanvasRenderer renderer(&canvas);
        float w = 0, h = 0;
        if (renderer.LoadFromString(svg, w, h))
            renderer.RenderToRect(0, 0, float(width), float(height));
        EXPECT_EQ(canvas.StateCount(), 0);
        EXPECT_EQ(canvas.ClipDepth(), 0);
    }
    return frame.Finish().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The share of pixels where some premultiplied channel differs by more than the tolerance.
double differingShare(const QImage& ours, const QImage& reference) {
    if (ours.size() != reference.size())
        return 1;
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const uint8_t*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const uint8_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs |= std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])) > kChannelTolerance;
            differing += differs;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

// The same over white, as the pictures are seen: the share of pixels where some colour channel
// of the two images composed over white differs by more than the tolerance.
double differingShareOverWhite(const QImage& ours, const QImage& reference) {
    if (ours.size() != reference.size())
        return 1;
    const auto overWhite = [](const QImage& image) {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter painter(&white);
        painter.drawImage(0, 0, image);
        return white;
    };
    return differingShare(overWhite(ours), overWhite(reference));
}

std::string rsvgConvert() {
    return TestSupport::FindProgram("rsvg-convert");
}

QImage renderRsvg(const std::string& svg, int width, int height) {
    TestSupport::TTempDir dir;
    TestSupport::WriteFile(dir.File("in.svg"), svg);
    const int status = TestSupport::RunCommand({rsvgConvert(), "-w", std::to_string(width), "-h",
                                                std::to_string(height), "-o", dir.File("out.png"),
                                                dir.File("in.svg")});
    EXPECT_EQ(status, 0);
    return QImage(QString::fromStdString(dir.File("out.png")));
}

// A 2 x 2 grey-scale PNG as a data: URI: white, black, grey, white.
std::string maskPngUri() {
    CanvasQtTest::EnsureApplication();
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(0, 1, qRgb(128, 128, 128));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

const char* kHead = "<svg xmlns='http://www.w3.org/2000/svg' "
                    "xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100' "
                    "viewBox='0 0 100 100'>";

} // namespace

TEST(GlimraSvgCanvasQtGui, FixturesAgreeWithRsvgConvert) {
    VELMORA_REQUIRE_PACKAGE(!rsvgConvert().empty(), "rsvg-convert (librsvg2-bin) not installed");
    const std::string stops2 = "<stop offset='0' stop-color='#e00'/><stop offset='1' "
                               "stop-color='#00c'/>";
    const std::string stops3 = "<stop offset='0' stop-color='#e00'/><stop offset='0.5' "
                               "stop-color='#0c0'/><stop offset='1' "
                               "stop-color='#00c'/>";
    struct TCase {
        const char* name;
        std::string body;
    } cases[] = {
        {"shapes",
         "<rect x='5' y='5' width='40' height='30' fill='#c00' stroke='#004' stroke-width='4'/>"
         "<circle cx='70' cy='25' r='18' fill='#0a0'/><ellipse cx='30' cy='70' rx='22' ry='12' "
         "fill='none' stroke='#00c' stroke-width='3'/><path d='M55 55 L95 60 L70 95 Z' "
         "fill='#fa0' fill-rule='evenodd'/><polyline points='5,95 20,80 35,95' fill='none' "
         "stroke='#000' stroke-width='2' stroke-linejoin='round' stroke-linecap='round'/>"},
        {"paint order and dashes",
         "<rect x='10' y='10' width='80' height='30' fill='#0c0' stroke='#000' "
         "stroke-width='8' paint-order='stroke'/><line x1='10' y1='70' x2='90' y2='70' "
         "stroke='#c00' stroke-width='6' stroke-dasharray='10 5'/>"},
        {"linear gradient pad", "<linearGradient id='g' x1='0.2' x2='0.8'>" + stops3 +
                                    "</linearGradient><rect x='5' y='5' width='90' height='90' "
                                    "fill='url(#g)'/>"},
        {"linear gradient reflect",
         "<linearGradient id='g' x1='0' x2='0.25' spreadMethod='reflect'>" + stops2 +
             "</linearGradient><rect x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
        {"linear gradient repeat",
         "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' y1='10' x2='30' y2='25' "
         "spreadMethod='repeat'>" +
             stops2 + "</linearGradient><circle cx='50' cy='50' r='45' fill='url(#g)'/>"},
        {"radial gradient", "<radialGradient id='g' cx='0.4' cy='0.5' r='0.6'>" + stops3 +
                                "</radialGradient><rect x='5' y='5' width='90' height='90' "
                                "fill='url(#g)'/>"},
        {"pattern", "<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'><rect "
                    "width='10' height='10' fill='#c00'/><circle cx='15' cy='15' r='4' "
                    "fill='#00c'/></pattern><rect x='0' y='0' width='100' height='100' "
                    "fill='url(#p)'/>"},
        {"pattern of four tiles",
         "<pattern id='p' width='0.5' height='0.5'><rect width='25' height='25' "
         "fill='#0a0'/></pattern><rect x='0' y='0' width='100' height='100' fill='url(#p)'/>"},
        {"clip path", "<clipPath id='c'><circle cx='50' cy='50' r='35'/></clipPath><rect "
                      "width='100' height='100' fill='#c00' clip-path='url(#c)'/>"},
        {"group opacity", "<g opacity='0.5'><rect x='10' y='10' width='60' height='60' "
                          "fill='#c00'/><rect x='30' y='30' width='60' height='60' "
                          "fill='#00c'/></g>"},
        {"image mask", "<mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='100' "
                       "height='100'><image href='" +
                           maskPngUri() +
                           "' x='0' y='0' width='100' height='100' "
                           "style='image-rendering:pixelated' "
                           "preserveAspectRatio='none'/></mask><rect width='100' height='100' "
                           "fill='#00c' mask='url(#m)'/>"},
        {"nested svg", "<svg x='10' y='10' width='40' height='40' viewBox='0 0 10 10'><rect "
                       "width='10' height='10' fill='#c0c'/><circle cx='10' cy='10' r='5' "
                       "fill='#0cc'/></svg>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = kHead + c.body + "</svg>";
        const QImage ours = renderOurs(svg, 200, 200);
        const QImage reference = renderRsvg(svg, 200, 200);
        ASSERT_FALSE(reference.isNull());
        EXPECT_LE(differingShare(ours, reference), kMaxDifferingShare);
    }
}

// What this renderer draws differently by design: each case really differs from rsvg-convert.
TEST(GlimraSvgCanvasQtGui, KnownDeparturesFromRsvgConvert) {
    VELMORA_REQUIRE_PACKAGE(!rsvgConvert().empty(), "rsvg-convert (librsvg2-bin) not installed");
    const std::string stops = "<stop offset='0' stop-color='#fff'/><stop offset='1' "
                              "stop-color='#00c'/>";
    struct TCase {
        const char* name;
        std::string svg;
    } cases[] = {
        {"the focal point is not used",
         std::string(kHead) + "<radialGradient id='g' fx='0.1' fy='0.1'>" + stops +
             "</radialGradient><rect width='100' height='100' fill='url(#g)'/></svg>"},
        {"the root's preserveAspectRatio is not read: always centred and uniform",
         "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 50' "
         "preserveAspectRatio='none'><rect width='100' height='50' fill='#c00'/></svg>"},
        {"a blended shape keeps only its stroke",
         std::string(kHead) + "<rect x='10' y='10' width='80' height='80' fill='#c00' "
                              "stroke='#00c' stroke-width='4' style='mix-blend-mode:multiply'/>"
                              "</svg>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage reference = renderRsvg(c.svg, 200, 200);
        ASSERT_FALSE(reference.isNull());
        EXPECT_GT(differingShare(renderOurs(c.svg, 200, 200), reference), kMaxDifferingShare);
    }
}

// A gradient stroke in box units spans the shape's box, as a gradient fill does.
TEST(GlimraSvgCanvasQtGui, BoundingBoxGradientStrokesSpanTheBox) {
    const std::string stops = "<stop offset='0' stop-color='#f00'/><stop offset='1' "
                              "stop-color='#00f'/>";
    const std::string gradients[] = {
        "<linearGradient id='g'>" + stops + "</linearGradient>",
        "<radialGradient id='g' cx='0' cy='0.5' r='1'>" + stops + "</radialGradient>",
    };
    for (const std::string& gradient : gradients) {
        SCOPED_TRACE(gradient.substr(0, 16));
        const std::string svg = std::string(kHead) + gradient +
                                "<rect x='10' y='10' width='80' height='80' fill='none' "
                                "stroke='url(#g)' stroke-width='10'/></svg>";
        const QImage ours = renderOurs(svg, 100, 100);
        const QColor left = CanvasQtTest::Pixel(ours, 10, 50);
        const QColor right = CanvasQtTest::Pixel(ours, 90, 50);
        EXPECT_GT(left.red(), 200);
        EXPECT_LT(left.blue(), 40);
        EXPECT_GT(right.blue(), 180);
        EXPECT_LT(right.red(), 80);
        EXPECT_EQ(CanvasQtTest::Pixel(ours, 50, 50).alpha(), 0);
    }
}

// A clip path without usable outlines hides the element it clips.
TEST(GlimraSvgCanvasQtGui, EmptyClipPathsHideTheElement) {
    const char* clips[] = {
        "<clipPath id='c'/>",
        "<clipPath id='c'><image width='50' height='50' href='data:image/png;base64,AA=='/>"
        "<text x='10' y='50'>Text</text></clipPath>",
        "<clipPath id='c'><line x1='0' y1='0' x2='100' y2='100' stroke='#000' "
        "stroke-width='20'/></clipPath>",
        "<g id='c'/>",
    };
    for (const char* clip : clips) {
        SCOPED_TRACE(clip);
        const std::string svg = std::string(kHead) + clip +
                                "<rect width='100' height='100' fill='#c00' "
                                "clip-path='url(#c)'/><rect x='40' y='40' width='20' "
                                "height='20' fill='#00c'/></svg>";
        const QImage ours = renderOurs(svg, 100, 100);
        EXPECT_EQ(CanvasQtTest::PixelText(ours, 10, 10), "#00000000");
        EXPECT_EQ(CanvasQtTest::PixelText(ours, 90, 90), "#00000000");
        EXPECT_EQ(CanvasQtTest::PixelText(ours, 50, 50), "#0000CCFF");
    }
}

// Pattern tiles drawn once and repeated keep the look of shapes drawn in place: full colour
// inside, edges between device pixels partly covered, lines as wide as they are drawn.
TEST(GlimraSvgCanvasQtGui, PatternTilesRepeatAtTheDeviceScale) {
    {
        SCOPED_TRACE("tiles starting half way into a device pixel");
        const std::string svg = std::string(kHead) +
                                "<pattern id='p' patternUnits='userSpaceOnUse' x='0.25' "
                                "y='0.25' width='10' height='10'><rect width='5' height='5' "
                                "fill='#c00'/></pattern><rect width='100' height='100' "
                                "fill='url(#p)'/></svg>";
        const QImage ours = renderOurs(svg, 200, 200);
        EXPECT_EQ(CanvasQtTest::PixelText(ours, 45, 45), "#CC0000FF");
        EXPECT_EQ(CanvasQtTest::PixelText(ours, 53, 53), "#00000000");
        for (int edge : {40, 60, 80}) {
            EXPECT_NEAR(CanvasQtTest::Pixel(ours, edge, 45).alpha(), 128, 8) << edge;
            EXPECT_NEAR(CanvasQtTest::Pixel(ours, edge + 10, 45).alpha(), 128, 8) << edge;
        }
    }
    {
        SCOPED_TRACE("tiles of a fraction of a device pixel more than whole ones");
        const std::string svg = std::string(kHead) +
                                "<pattern id='p' patternUnits='userSpaceOnUse' width='6.3' "
                                "height='6.3'><rect width='0.5' height='6.3' fill='#000'/>"
                                "</pattern><rect width='100' height='100' fill='url(#p)'/></svg>";
        const QImage ours = renderOurs(svg, 200, 200);
        // Each line is one device pixel of ink, whichever pixels it falls on.
        for (int tile = 1; tile < 14; ++tile) {
            const int start = int(tile * 12.6) - 2;
            int ink = 0;
            for (int x = start; x < start + 6; ++x)
                ink += CanvasQtTest::Pixel(ours, x, 100).alpha();
            EXPECT_NEAR(ink, 255, 40) << tile;
        }
    }
}

TEST(GlimraSvgCanvasQtGui, DataImagesAndNestedSvgImagesDraw) {
    // A data: SVG image drawn through a second renderer, and a data: PNG.
    const std::string inner = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 2'><rect "
                              "width='1' height='2' fill='%23c00'/></svg>";
    const std::string svg = std::string(kHead) + "<image href=\"data:image/svg+xml," + inner +
                            "\" x='0' y='0' width='50' height='50'/><image href='" + maskPngUri() +
                            "' x='50' y='50' width='50' height='50'/></svg>";
    const QImage ours = renderOurs(svg, 100, 100);
    EXPECT_EQ(CanvasQtTest::PixelText(ours, 10, 25), "#CC0000FF");
    EXPECT_EQ(CanvasQtTest::PixelText(ours, 40, 25), "#00000000");
    EXPECT_EQ(CanvasQtTest::PixelText(ours, 60, 60), "#FFFFFFFF");
    EXPECT_EQ(CanvasQtTest::PixelText(ours, 90, 60), "#000000FF");
}

TEST(GlimraSvgCanvasQtGui, SvgImagesAreFittedCentredAndClipped) {
    // A 2 x 2 picture, red on its left half, with blue beyond its right edge, drawn as an
    // image into 100 x 50: scaled by 25 and centred, the red covers x 25..50.
    const struct {
        const char* name;
        const char* root;
        const char* beyond;
    } cases[] = {
        {"viewBox", "viewBox='0 0 2 2'", "#0000CCFF"},
        {"width and height only", "width='2' height='2'", "#0000CCFF"},
        {"width alone", "width='2'", "#0000CCFF"},
        {"a zero viewBox counts as none", "width='2' height='2' viewBox='0 0 0 0'", "#0000CCFF"},
        {"hidden overflow clips to the width and height", "width='2' height='2' overflow='hidden'",
         "#00000000"},
    };
    CanvasQtTest::EnsureApplication();
    TInstalledSvgImages installed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.root +
                                "><rect width='1' height='2' fill='#c00'/>"
                                "<rect x='2' width='1' height='2' fill='#00c'/></svg>";
        TGlimraQtCanvas canvas;
        CanvasQtTest::TFrame frame(canvas, 100, 50);
        TGlimraImage* image = canvas.CreateSvgImage(svg.data(), int32_t(svg.size()));
        ASSERT_NE(image, nullptr);
        canvas.DrawImage(image, 0, 0, 100, 50);
        const QImage drawn = frame.Finish();
        EXPECT_EQ(CanvasQtTest::PixelText(drawn, 10, 25), "#00000000");
        EXPECT_EQ(CanvasQtTest::PixelText(drawn, 30, 5), "#CC0000FF");
        EXPECT_EQ(CanvasQtTest::PixelText(drawn, 45, 45), "#CC0000FF");
        EXPECT_EQ(CanvasQtTest::PixelText(drawn, 60, 25), "#00000000");
        EXPECT_EQ(CanvasQtTest::PixelText(drawn, 90, 25), c.beyond);
        canvas.FreeImage(image);
    }
}

TEST(GlimraSvgCanvasQtGui, TextDrawsOnTheBaseline) {
    const std::string svg =
        std::string(kHead) + "<text x='10' y='60' font-size='40' fill='#00c'>HH</text></svg>";
    const QImage ours = renderOurs(svg, 100, 100);
    // Capitals stand on the baseline: ink just above it, none just below.
    int inkAbove = 0, inkBelow = 0;
    for (int x = 0; x < 100; ++x) {
        inkAbove += CanvasQtTest::Pixel(ours, x, 57).alpha() > 128;
        inkBelow += CanvasQtTest::Pixel(ours, x, 63).alpha() > 128;
    }
    EXPECT_GT(inkAbove, 4);
    EXPECT_EQ(inkBelow, 0);
}

// A subpath whose points all coincide still shows its square or round cap, once.
TEST(GlimraSvgCanvasQtGui, ZeroLengthSubpathsShowTheirCaps) {
    struct TCase {
        const char* cap;
        int cornerAlpha;
    } cases[] = {{"square", 128}, {"round", 0}, {"butt", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.cap);
        const std::string svg = std::string(kHead) +
                                "<path d='M 30 50 L 30 50 M 70 50 L 70 50 L 70 50' fill='none' "
                                "stroke='#000' stroke-opacity='0.5' stroke-width='20' "
                                "stroke-linecap='" +
                                c.cap + "'/></svg>";
        const QImage ours = renderOurs(svg, 100, 100);
        const int centre = std::string(c.cap) == "butt" ? 0 : 128;
        for (int x : {30, 70}) {
            EXPECT_NEAR(CanvasQtTest::Pixel(ours, x, 50).alpha(), centre, 2) << x;
            EXPECT_NEAR(CanvasQtTest::Pixel(ours, x - 9, 41).alpha(), c.cornerAlpha, 2) << x;
            EXPECT_EQ(CanvasQtTest::Pixel(ours, x - 12, 50).alpha(), 0) << x;
        }
    }
}

// A curve whose control points sit a hair from its ends is stroked as the line it is: its
// butt caps stand across the line, not across the vanishing end tangents.
TEST(GlimraSvgCanvasQtGui, NearlyStraightCurvesStrokeAsLines) {
    const std::string svg = std::string(kHead) +
                            "<path d='M 10 80 C 10.0001 80 80 10 80.0001 10' fill='none' "
                            "stroke='#000' stroke-width='10'/></svg>";
    const QImage ours = renderOurs(svg, 100, 100);
    EXPECT_EQ(CanvasQtTest::Pixel(ours, 11, 84).alpha(), 0);
    EXPECT_EQ(CanvasQtTest::Pixel(ours, 79, 6).alpha(), 0);
    EXPECT_EQ(CanvasQtTest::Pixel(ours, 45, 45).alpha(), 255);
}

// A kerned pair split over two runs sits as it does inside one run.
TEST(GlimraSvgCanvasQtGui, KerningReachesAcrossRuns) {
    const auto draw = [](const std::string& text) {
        return renderOurs(std::string(kHead) +
                              "<text x='5' y='70' font-family='Noto Sans' font-size='60'>" + text +
                              "</text></svg>",
                          100, 100);
    };
    const QImage whole = draw("AV"), split = draw("A<tspan>V</tspan>");
    const auto rightEdge = [](const QImage& image) {
        for (int x = image.width() - 1; x >= 0; --x)
            for (int y = 0; y < image.height(); ++y)
                if (CanvasQtTest::Pixel(image, x, y).alpha() > 128)
                    return x;
        return -1;
    };
    ASSERT_GT(rightEdge(whole), 0);
    EXPECT_EQ(rightEdge(split), rightEdge(whole));
    EXPECT_EQ(differingShare(split, whole), 0.0);
}

// Every file of the suite against its reference image. Listed departures: what this renderer
// draws differently by design; a listed file that starts to pass fails too, so the list stays
// exact.
TEST(GlimraSvgCanvasQtGui, SuiteAgreesWithTheReferences) {
    VELMORA_REQUIRE_TESTDATA("resvg-tests/tests", dir);
    const std::set<std::string> departures = {
        // Masks without an image are even-odd clips to their children's outlines: no
        // luminance, no mask opacity, no mask units or mask rectangle; a mask without
        // outlines has no effect; hidden children still give their outlines.
        "mask/invalid-child",
        "mask/invisible-child-2",
        "mask/mask-type=invalid",
        "mask/maskContentUnits=objectBoundingBox",
        "mask/maskUnits=userSpaceOnUse-with-width-only",
        "mask/nested-objectBoundingBox",
        "mask/on-a-horizontal-line",
        "mask/simple-case",
        "mask/transform-on-shape",
        "mask/with-opacity-1",
        "mask/with-opacity-3",
        // Clip paths: always the non-zero rule, clipPathUnits, a clip path's own transform
        // and clip-path, and clip-path on its children are not read.
        "clip-rule/clip-rule=evenodd",
        "clipPath/clip-path-on-child-with-transform",
        "clipPath/clip-path-on-self",
        "clipPath/clip-path-with-transform",
        "clipPath/invalid-clip-path-on-child",
        "display/bBox-impact",
        "visibility/bbox-impact-1",
        // A use in a clip path adds the outline of whatever it names, groups included.
        "clipPath/with-invalid-child-via-use",
        // Text in a clip path adds no outline.
        "clipPath/clipping-with-complex-text-1",
        "clipPath/clipping-with-complex-text-and-clip-rule",
        // Radial gradients are centred on (cx, cy) and pad: no focal point, no spread.
        "radialGradient/attributes-via-xlink-href",
        "radialGradient/attributes-via-xlink-href-complex-order",
        "radialGradient/fy-resolving-2",
        // Gradient coordinates in user space are taken as written: percentages stay fractions.
        "radialGradient/gradientUnits=userSpaceOnUse",
        // Colours are rgb(), rgba(), hex and names: no hsl() or hsla().
        "fill/hsla-with-percentage-s-and-l-values",
        "linearGradient/hsla-color",
        // A currentColor stop takes the document's colour, not the gradient ancestors'.
        "stop/stop-color-with-currentColor-2",
        // Strokes never use patterns: a stroke reference names a gradient or nothing.
        "stroke-opacity/with-pattern",
        // Text is painted in plain colour: a gradient or pattern fill gives its first stop's
        // colour; decorations sit at fixed fractions of the font size.
        "fill/radial-gradient-on-text",
        "text-decoration/all-types-inline-comma-separated",
        "text/rotate-with-multiple-values-underline-and-pattern",
        // Text runs: only text and tspan children are drawn, dx and dy are single lengths,
        // display on a tspan is not read, glyphs are not rotated one by one, no text on a
        // path, no filters.
        "a/inside-text",
        "svg/mixed-namespaces",
        "text/dx-and-dy-with-more-values-than-characters",
        "display/none-on-tspan-2",
        "tspan/rotate-on-child",
        "textPath/closed-path",
        "text/filter-bbox",
        // Glyphs are shaped and rasterised by the platform; generic families are its choice.
        "font-family/bold-sans-serif",
        "text/bidi-reordering",
        "text/zalgo",
        // Lengths: only font sizes resolve em; font-size keywords give 0.
        "font-size/named-value",
        "rect/em-values",
        "stroke-dasharray/em-units",
        // Circles and ellipses start at the top, so their dashes start there; an ellipse
        // needs both radii.
        "stroke-dasharray/odd-count",
        "ellipse/missing-rx-attribute",
        // An arc flag is set when its number is not 0.
        "path/out-of-range-sweep-flag-value",
        // Markers sit at the two ends only and are not clipped to the marker box.
        "marker/default-clip",
        "paint-order/duplicates",
        // Transforms come from the transform attribute only: no transform property, no
        // transform-origin.
        "style-attribute/transform",
        "style/transform",
        "transform-origin/bottom",
        // Style attributes are cut at semicolons and colons: comments are not removed.
        "style-attribute/comments",
        // The root's own opacity and preserveAspectRatio are not read, and a document without
        // a usable viewBox is drawn in its own units.
        "opacity/on-the-root-svg",
        "svg/preserveAspectRatio-with-viewBox-not-at-zero-pos",
        "svg/zero-size",
        // A use's width and height size only symbols.
        "use/nested-xlink-to-svg-element-with-rect-and-size",
        // The document language is "en": only "en" matches in systemLanguage.
        "switch/systemLanguage=en-GB",
        // Not drawn as the references are yet: a pattern tile drawn once is resampled under a
        // rotating or skewing transform and where its grid falls between device pixels.
        "pattern/patternUnits=objectBoundingBox",
        "pattern/text-child",
        "pattern/transform-and-patternTransform",
    };
    // The suite's pictures are drawn with its own fonts.
    CanvasQtTest::EnsureApplication();
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/../fonts"))
        if (entry.path().extension() == ".ttf")
            QFontDatabase::addApplicationFont(QString::fromStdString(entry.path().string()));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::vector<std::string> failing, passingDepartures;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).parent_path().filename().string() +
                                 "/" + std::filesystem::path(path).stem().string();
        QImage reference(QString::fromStdString(path.substr(0, path.size() - 4) + ".png"));
        ASSERT_FALSE(reference.isNull()) << name;
        // Linked files are found from the document's folder.
        const std::filesystem::path cwd = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(path).parent_path());
        const QImage ours =
            renderOurs(TestSupport::ReadFile(path), reference.width(), reference.height());
        std::filesystem::current_path(cwd);
        const double share = differingShareOverWhite(ours, reference);
        const bool passes = share <= kMaxDifferingShare;
        // SVG_SUITE_VERBOSE prints every file's share, SVG_SUITE_DUMP names a folder for our
        // pictures: for looking into a departure.
        if (getenv("SVG_SUITE_VERBOSE"))
            printf("%s %s %.4f\n", passes ? "PASS" : "FAIL", name.c_str(), share);
        if (const char* dump = getenv("SVG_SUITE_DUMP"))
            ours.save(QString::fromStdString(
                std::string(dump) + "/" +
                std::filesystem::path(path).parent_path().filename().string() + "_" +
                std::filesystem::path(path).stem().string() + ".png"));
        if (departures.count(name) && passes)
            passingDepartures.push_back(name);
        else if (!departures.count(name) && !passes)
            failing.push_back(name + " " + std::to_string(share));
    }
    std::string list;
    for (const std::string& f : failing)
        list += "\n  " + f;
    EXPECT_TRUE(failing.empty()) << failing.size() << " of " << files.size() << ":" << list;
    list.clear();
    for (const std::string& f : passingDepartures)
        list += "\n  " + f;
    EXPECT_TRUE(passingDepartures.empty()) << "listed but passing:" << list;
}

TEST(GlimraSvgCanvasQtGui, HostilePatternsAndViewBoxesStayBounded) {
    const std::string cases[] = {
        "<pattern id='p' patternUnits='userSpaceOnUse' width='1e-6' height='1e-6'><rect "
        "width='1' height='1' fill='#c00'/></pattern><rect width='100' height='100' "
        "fill='url(#p)'/>",
        "<pattern id='p' patternUnits='userSpaceOnUse' width='0.1' height='0.1'><rect "
        "width='100' height='100' fill='url(#p)'/></pattern><rect width='100' height='100' "
        "fill='url(#p)'/>",
        "<svg viewBox='0 0 NaN 0' width='50' height='50'><rect width='1e30' height='1e30'/></svg>",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(0, 60));
        renderOurs(std::string(kHead) + body + "</svg>", 100, 100);
    }
}
