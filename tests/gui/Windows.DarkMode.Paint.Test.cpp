/*
 * Checks the dark-mode painters by drawing into small in-memory images and comparing exact pixel
 * colours, without showing a window. The painting cases start from an image of a known colour, let
 * a QPainter draw into it, and then read single pixels, measure shapes with shapeOf() or compare
 * whole images. The arithmetic behind the pictures (colour scaling, glyph size, arrow size) has
 * tables of its own, so a wrong number can be told from a wrong drawing. Tests that load glyphs or
 * paint call GuiTestSupport::Application() first. Expected colours are written as 0xRRGGBB and
 * converted by the helpers at the top.
 */
#include "Windows.DarkMode.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace Windows::DarkMode;

// The three channels are equal, so the value reads the same as 0xRRGGBB and as 0x00BBGGRR and can
// go to hex() and bgr() alike.
constexpr int32_t kFace = 0x353535;

// Adds full alpha, because QImage::pixel() returns 0xAARRGGBB; a bare 0xRRGGBB would never equal
// an opaque pixel.
QRgb hex(uint32_t value) {
    return 0xFF000000u | value;
}

// 0xRRGGBB to the 0x00BBGGRR of a colour value.
int32_t bgr(uint32_t value) {
    // Swaps the outer bytes and keeps the middle one: 0x2A82DA becomes 0xDA822A. Applied twice, it
    // gives the input back.
    return int32_t(((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16));
}

// A new QImage holds undefined pixels, hence the fill. QImage's == also compares the format, so
// images to be compared should both come from here.
QImage faceImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(hex(kFace));
    return image;
}

// Lighter multiplies the largest channel (the HSV value) by percent / 100 and rounds; Darker
// divides by it. From 0x35 = 53, Lighter 158 gives 83.74, so 84 = 0x54, and Darker 116 gives
// 45.69, so 46 = 0x2E. Lighter 50 turns into Darker 200: 54 / 2 = 27 = 0x1B. At the limit the
// channels keep their proportions: 0x2A82DA at 400 is scaled by only 255 / 218, so 42 becomes 49 =
// 0x31 and 130 becomes 152 = 0x98.
TEST(DarkModePaint, LighterAndDarkerScaleTheValue) {
    const struct {
        bool Lighten;
        int32_t Percent;
        uint32_t From, To;
    } cases[] = {
        {true, 104, kFace, 0x373737},   {true, 116, kFace, 0x3D3D3D},
        {true, 117, kFace, 0x3E3E3E},   {true, 124, kFace, 0x424242},
        {true, 140, kFace, 0x4A4A4A},   {true, 146, kFace, 0x4D4D4D},
        {true, 158, kFace, 0x545454},   {true, 160, kFace, 0x555555},
        {true, 164, kFace, 0x575757},   {true, 166, kFace, 0x585858},
        {true, 174, kFace, 0x5C5C5C},   {true, 176, kFace, 0x5D5D5D},
        {true, 200, kFace, 0x6A6A6A},   {false, 116, kFace, 0x2E2E2E},
        {false, 140, kFace, 0x262626},
        // Below 100 each is the other with 10000 div percent; 0 or less keeps the colour.
        {true, 50, 0x363636, 0x1B1B1B},    {false, 50, kFace, 0x6A6A6A},
        {true, 0, kFace, kFace},        {false, -5, kFace, kFace},
        // Hue and saturation stay; the value stops at 1.
        {true, 150, 0x804020, 0xC06030}, {true, 400, 0x2A82DA, 0x3198FF},
        {true, 200, 0x000000, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Lighten) + " " + std::to_string(c.Percent));
        const int32_t from = bgr(c.From);
        EXPECT_EQ(c.Lighten ? Lighter(from, c.Percent) : Darker(from, c.Percent), bgr(c.To));
    }
}

// The smaller side decides: 40 x 27 gives 24, the next size down from 27. Sizes run from 16 to 32,
// so 12 x 12 and 16 x 15 still get 16 and overhang, and 100 x 100 stops at 32.
TEST(DarkModePaint, GlyphSizeIsTheLargestThatFits) {
    const struct {
        int Width, Height, Size;
    } cases[] = {{22, 22, 20}, {12, 12, 16}, {32, 40, 32}, {40, 27, 24},
                 {16, 15, 16}, {100, 100, 32}, {28, 28, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_EQ(DarkGlyphSize(QRect(0, 0, c.Width, c.Height)), c.Size);
    }
}

TEST(DarkModePaintGui, EveryGlyphLoadsAtEverySize) {
    GuiTestSupport::Application();
    for (TDarkGlyph glyph : {dgCheckOn, dgCheckOff, dgRadioOn, dgRadioOff})
        for (int32_t size : {16, 20, 24, 28, 32}) {
            SCOPED_TRACE(std::to_string(int(glyph)) + " " + std::to_string(size));
            EXPECT_EQ(DarkGlyphImage(glyph, size, false).size(), QSize(size, size));
        }
    // A size outside the set gives a null image; no neighbouring size is scaled to fit.
    EXPECT_TRUE(DarkGlyphImage(dgCheckOn, 18, false).isNull());
}

// Alpha has to stay as it was, or the edges of the grey glyph would blend with the face
// differently from those of the normal one.
TEST(DarkModePaintGui, DisabledGlyphIsTheGreyValueOfEachPixel) {
    GuiTestSupport::Application();
    const QImage normal = DarkGlyphImage(dgCheckOn, 20, false);
    const QImage grey = DarkGlyphImage(dgCheckOn, 20, true);
    // (4, 4) is inside the accent fill of the box, away from the tick.
    EXPECT_EQ(normal.pixel(4, 4), hex(0x2A82DA));
    // round(0.0721 * 218 + 0.7154 * 130 + 0.2125 * 42) = 118
    EXPECT_EQ(grey.pixel(4, 4), hex(0x767676));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb p = grey.pixel(x, y);
            ASSERT_EQ(qAlpha(p), qAlpha(normal.pixel(x, y))) << x << "," << y;
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
        }
}

// The check box as drawn, next to the glyph the rule picks placed by hand.
TEST(DarkModePaintGui, CheckAndRadioPickTheirGlyphCentredBySize) {
    GuiTestSupport::Application();
    const struct {
        const char* Name;
        bool Radio;
        int Side;
        // Pressed swaps the check box picture to the opposite state. A radio button keeps its own,
        // as DrawRadioButton takes no pressed flag.
        bool Checked, Pressed, Disabled;
        TDarkGlyph Glyph;
        int Size;
    } cases[] = {
        {"22 unchecked", false, 22, false, false, false, dgCheckOff, 20},
        {"22 checked", false, 22, true, false, false, dgCheckOn, 20},
        {"12 checked overhangs", false, 12, true, false, false, dgCheckOn, 16},
        {"pressed unchecked shows checked", false, 22, false, true, false, dgCheckOn, 20},
        {"pressed checked shows unchecked", false, 22, true, true, false, dgCheckOff, 20},
        {"disabled checked is grey", false, 22, true, false, true, dgCheckOn, 20},
        {"radio checked", true, 30, true, false, false, dgRadioOn, 28},
        {"radio pressed stays", true, 30, false, true, false, dgRadioOff, 28},
        {"radio disabled", true, 16, true, false, true, dgRadioOn, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The offset of 4 leaves room around the box: the 16 pixel glyph of the 12 pixel box
        // starts at 4 + (12 - 16) / 2 = 2 and would be clipped if the box stood in the image's
        // corner.
        const QRect rect(4, 4, c.Side, c.Side);
        QImage drawn = faceImage(40, 40), expected = faceImage(40, 40);
        {
            // A QPainter finishes in its destructor; the block makes that happen before the image
            // is read.
            QPainter painter(&drawn);
            if (c.Radio)
                DrawRadioButton(painter, rect, c.Checked, c.Disabled);
            else
                DrawCheckBox(painter, rect, c.Checked, c.Pressed, c.Disabled);
        }
        {
            QPainter painter(&expected);
            const int at = 4 + (c.Side - c.Size) / 2;
            painter.drawImage(QPoint(at, at), DarkGlyphImage(c.Glyph, c.Size, c.Disabled));
        }
        EXPECT_EQ(drawn, expected);
    }
}

// The style routes the indicators to the glyphs; a partly checked box keeps the base picture.
TEST(DarkModePaintGui, StyleDrawsIndicatorsAsGlyphs) {
    GuiTestSupport::Application();
    // The style is called directly and not installed in the application, so other tests keep
    // theirs.
    TDarkStyle style(DarkColorTable(QApplication::palette()));
    QStyleOptionButton option;
    // A 22 pixel indicator takes the 20 pixel glyph with a margin of (22 - 20) / 2 = 1, hence
    // QPoint(1, 1) below.
    option.rect = QRect(0, 0, 22, 22);
    const struct {
        QStyle::PrimitiveElement Element;
        // A state without State_Enabled means disabled; that is how the third case asks for the
        // grey glyph.
        QStyle::State State;
        TDarkGlyph Glyph;
        bool Disabled;
    } cases[] = {
        {QStyle::PE_IndicatorCheckBox, QStyle::State_Enabled | QStyle::State_On, dgCheckOn,
         false},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_Enabled | QStyle::State_Off, dgCheckOff,
         false},
        {QStyle::PE_IndicatorCheckBox, QStyle::State_On, dgCheckOn, true},
        {QStyle::PE_IndicatorRadioButton, QStyle::State_Enabled | QStyle::State_On, dgRadioOn,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Element)) + " " + std::to_string(int(c.State)));
        option.state = c.State;
        QImage drawn = faceImage(22, 22), expected = faceImage(22, 22);
        {
            QPainter painter(&drawn);
            style.drawPrimitive(c.Element, &option, &painter);
        }
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(1, 1), DarkGlyphImage(c.Glyph, 20, c.Disabled));
        }
        EXPECT_EQ(drawn, expected);
    }
    // State_NoChange marks the partly checked box. Its exact look belongs to the base style, so
    // the checks are only that something is drawn and that it is neither of the two glyphs.
    option.state = QStyle::State_Enabled | QStyle::State_NoChange;
    QImage mixed = faceImage(22, 22);
    {
        QPainter painter(&mixed);
        style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    }
    EXPECT_NE(mixed, faceImage(22, 22));
    for (TDarkGlyph glyph : {dgCheckOn, dgCheckOff}) {
        QImage glyphImage = faceImage(22, 22);
        // The unnamed painter lives until the end of the statement, so the image is finished
        // before the comparison.
        QPainter(&glyphImage).drawImage(QPoint(1, 1), DarkGlyphImage(glyph, 20, false));
        EXPECT_NE(mixed, glyphImage);
    }
}

// In these cases the height is (base + 1) / 2, rounded with ties to even, and the returned width
// is 2 * height - 1, which is odd and so leaves room for a one-pixel tip in the middle. Base 10
// gives 5.5, so 6 high and 11 wide; base 8 gives 4.5, so 4 high and 7 wide. A horizontal half is
// reported the same way, base first, and not turned to 4 x 7.
TEST(DarkModePaint, SpinArrowSizeFollowsTheHalf) {
    const struct {
        int Width, Height;
        bool Vertical;
        int Base, ArrowHeight;
    } cases[] = {
        {14, 11, true, 7, 4},  // a 14 x 22 spin button
        {10, 5, true, 5, 3},   // 10 x 10: the minimum
        {20, 20, true, 11, 6}, // base 10: round(5.5) = 6
        {16, 10, true, 7, 4},  // base 8: round(4.5) = 4, to even
        {11, 14, false, 7, 4}, // a 22 x 14 horizontal one
        {40, 6, true, 5, 3},   // flat: base from the height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_EQ(SpinArrowSize(QSize(c.Width, c.Height), c.Vertical),
                  QSize(c.Base, c.ArrowHeight));
    }
}

// The bounding box of the pixels in Color, and how wide its first and last rows are.
struct TShape {
    QRect Box;
    // A width of 1 marks a tip, the full box width a base.
    int TopWidth = 0, BottomWidth = 0;
};

// Matches the colour exactly, so blended edge pixels do not count. If nothing matches, the box
// stays QRect(), which runs from 0 to -1: the second loop is skipped and both widths stay 0.
TShape shapeOf(const QImage& image, const QRect& area, QRgb color) {
    TShape shape;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == color)
                shape.Box |= QRect(x, y, 1, 1);
    for (int x = shape.Box.left(); x <= shape.Box.right(); ++x) {
        shape.TopWidth += image.pixel(x, shape.Box.top()) == color;
        shape.BottomWidth += image.pixel(x, shape.Box.bottom()) == color;
    }
    return shape;
}

TEST(DarkModePaintGui, SpinHalvesDrawArrowsOfTheirSize) {
    GuiTestSupport::Application();
    const QRgb text = hex(0xFFFFFF), grey = hex(0xA0A0A0);
    const struct {
        int Width, Height;
        bool Enabled;
        int Base, ArrowHeight;
    } cases[] = {{14, 22, true, 7, 4}, {10, 10, true, 5, 3}, {14, 22, false, 7, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                     (c.Enabled ? "" : " disabled"));
        QImage image = faceImage(c.Width, c.Height);
        const QRect up(0, 0, c.Width, c.Height / 2);
        // Takes what the upper half leaves, so an odd height loses no row.
        const QRect down(0, c.Height / 2, c.Width, c.Height - c.Height / 2);
        {
            QPainter painter(&image);
            DrawSpinHalf(painter, up, saUp, c.Enabled);
            DrawSpinHalf(painter, down, saDown, c.Enabled);
        }
        const QRgb arrow = c.Enabled ? text : grey;
        // The arrow colour of the other state must not occur anywhere in the image.
        EXPECT_EQ(shapeOf(image, image.rect(), c.Enabled ? grey : text).Box, QRect());
        const TShape top = shapeOf(image, up, arrow), bottom = shapeOf(image, down, arrow);
        EXPECT_EQ(top.Box.size(), QSize(c.Base, c.ArrowHeight));
        EXPECT_EQ(bottom.Box.size(), QSize(c.Base, c.ArrowHeight));
        EXPECT_EQ(top.TopWidth, 1); // apex up
        EXPECT_EQ(top.BottomWidth, c.Base);
        EXPECT_EQ(bottom.TopWidth, c.Base);
        EXPECT_EQ(bottom.BottomWidth, 1);
        // Centred in its half.
        EXPECT_EQ(top.Box.left(), (c.Width - c.Base) / 2);
        // For 10 x 10 this is (5 - 3) / 2 = 1, the same row as the frame pixel read below. The
        // arrow covers x = 2 to 6 with its tip in the middle, at 4, so x = 5 in that row still
        // shows the frame.
        EXPECT_EQ(top.Box.top(), (up.height() - c.ArrowHeight) / 2);
        // The inner frame.
        EXPECT_EQ(image.pixel(c.Width / 2, 1), hex(0x5C5C5C));
    }
    // Left and right halves point sideways.
    QImage image = faceImage(22, 14);
    {
        QPainter painter(&image);
        DrawSpinHalf(painter, QRect(0, 0, 11, 14), saLeft, true);
        DrawSpinHalf(painter, QRect(11, 0, 11, 14), saRight, true);
    }
    const TShape left = shapeOf(image, QRect(0, 0, 11, 14), text);
    const TShape right = shapeOf(image, QRect(11, 0, 11, 14), text);
    // Sideways arrows are turned when drawn: the 7 x 4 that SpinArrowSize gives for an 11 x 14
    // half becomes 4 wide and 7 high.
    EXPECT_EQ(left.Box.size(), QSize(4, 7));
    EXPECT_EQ(right.Box.size(), QSize(4, 7));
    EXPECT_EQ(image.pixel(left.Box.left(), left.Box.center().y()), text); // apex left
    EXPECT_NE(image.pixel(left.Box.left(), left.Box.top()), text);
    EXPECT_EQ(image.pixel(right.Box.right(), right.Box.center().y()), text);
    EXPECT_NE(image.pixel(right.Box.right(), right.Box.top()), text);
}

TEST(DarkModePaintGui, ToolBarButtonFillAndFrameByState) {
    GuiTestSupport::Application();
    // Without a frame the edge pixels show the plain fill, so the face colour stands for a missing
    // frame.
    const uint32_t none = kFace;
    const struct {
        const char* Name;
        TToolButtonState State;
        // The shades equal steps from the first test's table: 0x3D3D3D is Lighter 116, 0x4A4A4A
        // Lighter 140, 0x4D4D4D Lighter 146, 0x2E2E2E Darker 116 and 0x262626 Darker 140.
        uint32_t Centre, Edge, InnerEdge;
    } cases[] = {
        {"normal: fill only", tbNormal, kFace, none, none},
        {"hot", tbHot, 0x3D3D3D, 0x262626, 0x4A4A4A},
        {"pressed", tbPressed, 0x2E2E2E, 0x262626, 0x4A4A4A},
        {"disabled: no frame", tbDisabled, kFace, none, none},
        {"checked", tbChecked, 0x4D4D4D, 0x262626, 0x4A4A4A},
        {"hot and checked", tbHotChecked, kFace, 0x262626, 0x4A4A4A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image(24, 22, QImage::Format_ARGB32);
        // White instead of the face, so that a pixel the button leaves unfilled shows up.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            DrawToolBarButton(painter, image.rect(), c.State, false);
        }
        EXPECT_EQ(image.pixel(12, 11), hex(c.Centre));
        EXPECT_EQ(image.pixel(12, 0), hex(c.Edge));
        EXPECT_EQ(image.pixel(0, 11), hex(c.Edge));
        EXPECT_EQ(image.pixel(12, 1), hex(c.InnerEdge));
        EXPECT_EQ(image.pixel(22, 11), hex(c.InnerEdge));
        if (c.State == tbNormal || c.State == tbDisabled) {
            EXPECT_EQ(image, faceImage(24, 22));
        }
    }
    // The arrow part of a split button: a downward triangle, grey when disabled.
    for (auto [state, color] : {std::pair{tbNormal, 0xD4D4D4u}, {tbDisabled, 0xA0A0A0u}}) {
        SCOPED_TRACE(int(state));
        QImage image = faceImage(16, 22);
        {
            QPainter painter(&image);
            DrawToolBarButton(painter, image.rect(), state, true);
        }
        const TShape triangle = shapeOf(image, image.rect(), hex(color));
        // s = max(2, 16 / 4) = 4: from (7 - 4, 10 - 2) to (7 + 4, ...) down to (7, 8 + 4).
        EXPECT_EQ(triangle.Box, QRect(QPoint(3, 8), QPoint(11, 12)));
        EXPECT_EQ(triangle.TopWidth, 9);
        EXPECT_EQ(triangle.BottomWidth, 1);
    }
}

TEST(DarkModePaintGui, SizeGripIsSixSquaresInTheCorner) {
    GuiTestSupport::Application();
    QImage image = faceImage(30, 26);
    {
        QPainter painter(&image);
        // The rectangle ends before the image does, so the grip must follow the rectangle and not
        // the image size.
        DrawSizeGrip(painter, QRect(2, 2, 26, 22)); // right 28, bottom 24 (exclusive)
    }
    std::set<std::pair<int, int>> squares;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == hex(0xA0A0A0)) {
                // Maps a grey pixel to its square. Squares are 6 pixels apart; i counts columns to
                // the right, j rows upwards from the bottom. Pixel (22, 18) gives (22 - 4) / 6 = 3
                // and (24 - 18 + 5) / 6 = 1. The pixels of one square share a pair, so the set
                // ends up with one entry per square.
                squares.insert({(x - (28 - 24)) / 6, (24 - y + 5) / 6});
            } else {
                ASSERT_EQ(image.pixel(x, y), hex(kFace)) << x << "," << y;
            }
    // (i, j) for 1 <= j <= i <= 3
    EXPECT_EQ(squares, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2},
                                                      {3, 3}}));
    EXPECT_EQ(image.pixel(28 - 6, 24 - 6), hex(0xA0A0A0)); // i = 3, j = 1: top-left pixel
    EXPECT_EQ(image.pixel(28 - 3, 24 - 3), hex(0xA0A0A0)); // its bottom-right pixel
    // The square covers x = 22 to 25, so 26 already lies in the gap.
    EXPECT_EQ(image.pixel(28 - 2, 24 - 2), hex(kFace));
}

TEST(DarkModePaintGui, TabsHeadersAndMenusUseTheirShades) {
    GuiTestSupport::Application();
    auto draw = [](int width, int height, const std::function<void(QPainter&, QRect)>& paint) {
        QImage image = faceImage(width, height);
        QPainter painter(&image);
        paint(painter, image.rect());
        return image;
    };
    const QImage plain = draw(40, 20, [](QPainter& p, QRect r) {
        DrawTabItem(p, r, false, false, false, false);
    });
    EXPECT_EQ(plain.pixel(20, 10), hex(0x3E3E3E));
    EXPECT_EQ(plain.pixel(20, 0), hex(0x555555));  // top
    EXPECT_EQ(plain.pixel(39, 10), hex(0x555555)); // right edge down to the bottom
    EXPECT_EQ(plain.pixel(39, 19), hex(0x555555));
    EXPECT_EQ(plain.pixel(0, 10), hex(0x3E3E3E)); // no left edge
    // With the first and last flags set, the tab is hot and has the left edge that the plain one
    // lacks.
    const QImage first = draw(40, 20, [](QPainter& p, QRect r) {
        DrawTabItem(p, r, true, false, false, true);
    });
    EXPECT_EQ(first.pixel(20, 10), hex(0x6A6A6A)); // hot
    EXPECT_EQ(first.pixel(0, 10), hex(0x555555));
    // Selected, the tab covers 39 x 19 of the 40 x 20 pixels: the last row and column keep the
    // face, and the right edge moves to column 38.
    const QImage selected = draw(40, 20, [](QPainter& p, QRect r) {
        DrawTabItem(p, r, false, false, true, false);
    });
    EXPECT_EQ(selected.pixel(20, 10), hex(0x5D5D5D));
    EXPECT_EQ(selected.pixel(20, 19), hex(kFace)); // shortened at the bottom
    EXPECT_EQ(selected.pixel(0, 18), hex(0x555555));
    EXPECT_EQ(selected.pixel(0, 19), hex(kFace));
    EXPECT_EQ(selected.pixel(38, 10), hex(0x555555)); // one pixel inside
    EXPECT_EQ(selected.pixel(39, 10), hex(kFace));

    // The divider is a pair of columns, a dark one at the end and a light one beside it. The
    // gradient fills rows 1 to 18, between the lines in the top and bottom rows.
    const QImage header = draw(60, 20, [](QPainter& p, QRect r) {
        DrawHeaderItem(p, r, false, true);
    });
    EXPECT_EQ(header.pixel(30, 0), hex(0x575757));
    EXPECT_EQ(header.pixel(30, 19), hex(0x262626));
    EXPECT_EQ(header.pixel(59, 10), hex(0x373737));
    EXPECT_EQ(header.pixel(58, 10), hex(0x545454));
    EXPECT_EQ(header.pixel(30, 1), hex(0x424242)); // the gradient's top
    EXPECT_EQ(header.pixel(30, 18), hex(0x3D3D3D)); // ... and its bottom
    const QImage hot = draw(60, 20, [](QPainter& p, QRect r) { DrawHeaderItem(p, r, true, false); });
    EXPECT_EQ(hot.pixel(30, 1), hex(0x5C5C5C));
    EXPECT_EQ(hot.pixel(30, 18), hex(0x585858));
    // The gradient changes only from row to row, so two equal pixels in one row rule out a divider
    // at the end.
    EXPECT_EQ(hot.pixel(59, 10), hot.pixel(30, 10)); // no divider

    const QImage separator = draw(60, 9, [](QPainter& p, QRect r) { DrawMenuSeparator(p, r); });
    EXPECT_EQ(separator.pixel(30, 4), hex(0x707070));
    EXPECT_EQ(separator.pixel(30, 2), hex(0x2D2D2D));
    const QImage item = draw(60, 9, [](QPainter& p, QRect r) { DrawMenuItemBack(p, r, true); });
    EXPECT_EQ(item.pixel(30, 4), hex(0x2A82DA));
    const QImage check = draw(22, 22, [](QPainter& p, QRect r) { DrawMenuCheck(p, r); });
    EXPECT_EQ(check.pixel(4, 16), hex(0x515151));
    // Checks that the tick's colour occurs, not the tick's shape.
    EXPECT_EQ(shapeOf(check, check.rect(), hex(0xD4D4D4)).Box.isEmpty(), false);

    const QImage channel = draw(60, 8, [](QPainter& p, QRect r) { DrawTrackBarChannel(p, r); });
    EXPECT_EQ(channel.pixel(30, 0), hex(0x232323));
    EXPECT_EQ(channel.pixel(30, 4), hex(kFace));
    QImage frame(20, 20, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        // A width of 3 makes one dark outer ring, at 0, and lighter ones at 1 and 2.
        DrawScrollBoxFrame(painter, frame.rect(), 3);
    }
    EXPECT_EQ(frame.pixel(0, 0), hex(0x232323));
    EXPECT_EQ(frame.pixel(19, 10), hex(0x232323));
    EXPECT_EQ(frame.pixel(1, 1), hex(0x424242));
    EXPECT_EQ(frame.pixel(2, 10), hex(0x424242));
    EXPECT_EQ(frame.pixel(3, 10), hex(0xFFFFFF)); // the inside is left
    EXPECT_EQ(frame.pixel(10, 10), hex(0xFFFFFF));

    const QImage pane = draw(60, 30, [](QPainter& p, QRect r) { DrawTabPane(p, r); });
    EXPECT_EQ(pane.pixel(0, 0), hex(0x555555));
    EXPECT_EQ(pane.pixel(59, 29), hex(0x555555));
    EXPECT_EQ(pane.pixel(30, 15), hex(kFace));
}

} // namespace
