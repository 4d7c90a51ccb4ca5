// The accent glyphs: both image lists at every size, re-rendering on a new accent, buttons,
// a broken resource, and the straight-alpha conversion and size rule behind them.

#include "GUI.AccentButton.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.DataMod.h"
#include "GUI.GlyphPaint.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "Glimra.Bitmap.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.ControlBase.h"
#include "Glimra.Engine.Qt.h"
#include "Glimra.Engine.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace Resources {
// Declared by hand; the fixture's table takes the address of each one, so a glyph whose function
// is not linked in fails the build rather than a test.
std::string_view GLYPH_CLOSE_SVG();
std::string_view GLYPH_CHEVRON_LEFT_SVG();
std::string_view GLYPH_CHEVRON_RIGHT_SVG();
std::string_view GLYPH_NEW_SVG();
std::string_view GLYPH_MINUS_SVG();
std::string_view GLYPH_FILTER_SVG();
std::string_view GLYPH_SETTINGS_SVG();
std::string_view GLYPH_INFO_SVG();
std::string_view GLYPH_PLAY_FILLED_SVG();
std::string_view GLYPH_STOP_FILLED_SVG();
std::string_view GLYPH_SEARCH_SVG();
std::string_view GLYPH_SAVE_SVG();
std::string_view GLYPH_FOLDER_SVG();
} // namespace Resources

namespace {

using namespace GUI::AccentGlyphs;

constexpr int32_t kStop = 9; // a filled square: its centre is pure paint

// The program's glyph resources, one of them replaced or missing when asked.
struct GlyphFixture {
    // Accent and resource reader are in place before the glyph names are set, so rendering from
    // those names finds both. Tests may then change the accent through setAccent while the fixture
    // lives.
    explicit GlyphFixture(uint32_t accentRgb, std::string broken = {}, std::string brokenText = {})
        : m_broken(std::move(broken)), m_brokenText(std::move(brokenText)) {
        setAccent(accentRgb);
        // The reader captures this fixture, so it must not stay installed after the fixture is
        // gone; the destructor takes it out.
        GUI::SharedStyle::SetResourceReader([this](const std::string& name, std::string& bytes) {
            static const std::map<std::string, std::string_view (*)()> table = {
                {"GLYPH_CLOSE_SVG", &Resources::GLYPH_CLOSE_SVG},
                {"GLYPH_CHEVRON_LEFT_SVG", &Resources::GLYPH_CHEVRON_LEFT_SVG},
                {"GLYPH_CHEVRON_RIGHT_SVG", &Resources::GLYPH_CHEVRON_RIGHT_SVG},
                {"GLYPH_NEW_SVG", &Resources::GLYPH_NEW_SVG},
                {"GLYPH_MINUS_SVG", &Resources::GLYPH_MINUS_SVG},
                {"GLYPH_FILTER_SVG", &Resources::GLYPH_FILTER_SVG},
                {"GLYPH_SETTINGS_SVG", &Resources::GLYPH_SETTINGS_SVG},
                {"GLYPH_INFO_SVG", &Resources::GLYPH_INFO_SVG},
                {"GLYPH_PLAY_FILLED_SVG", &Resources::GLYPH_PLAY_FILLED_SVG},
                {"GLYPH_STOP_FILLED_SVG", &Resources::GLYPH_STOP_FILLED_SVG},
                {"GLYPH_SEARCH_SVG", &Resources::GLYPH_SEARCH_SVG},
                {"GLYPH_SAVE_SVG", &Resources::GLYPH_SAVE_SVG},
                {"GLYPH_FOLDER_SVG", &Resources::GLYPH_FOLDER_SVG},
            };
            // With replacement text the chosen glyph loads as that text. Without it the read
            // returns false, the same answer a name outside the table gets.
            if (name == m_broken) {
                bytes = m_brokenText;
                return !m_brokenText.empty();
            }
            auto found = table.find(name);
            if (found == table.end())
                return false;
            bytes = std::string(found->second());
            return true;
        });
        SetGlyphNames(TdmDefault::GlyphNames());
    }
    // The query, the reader and the names are process-wide, so they are put back here for the next
    // fixture or test.
    ~GlyphFixture() {
        GUI::SharedStyle::SetAccentQuery(nullptr);
        GUI::SharedStyle::SetResourceReader(nullptr);
        SetGlyphNames(TdmDefault::GlyphNames());
    }
    // Light and dark themes get the same colour, so the expected pixels do not depend on the theme
    // of the machine. The lambda copies rgb because it is called long after this function has
    // returned.
    static void setAccent(uint32_t rgb) {
        GUI::SharedStyle::SetAccentQuery([rgb](TAccentColors& colors) {
            colors.OnLight = colors.OnDark = rgb;
            return true;
        });
    }
    // Initialized before the constructor body runs, so the application exists before any glyph
    // work starts.
    QApplication& application = GuiTestSupport::Application();
    std::string m_broken;
    std::string m_brokenText;
};

// Takes the picture at a device pixel ratio of 1, so size is in real pixels; a size of 16 reads
// pixel (8, 8).
QColor centre(const QIcon& icon, int32_t size, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().pixelColor(size / 2, size / 2);
}

// ColorToRGB keeps red in the lowest byte, the reverse of QColor's usual hex order. A value of
// 0xAA6622 becomes red 0x22, green 0x66, blue 0xAA.
QColor greyText() {
    const uint32_t bgr =
        uint32_t(GUI::Platform::Qt::ColorToRGB(clGrayText, QApplication::palette()));
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TEST(AccentGlyphsGui, EveryGlyphAtEverySizeInAccentAndGrey) {
    GlyphFixture f(0x2266AA);
    RefreshGlyphs();
    const int32_t n = GlyphCount();
    ASSERT_EQ(n, 13);
    // The button list holds the accent pictures first and the grey ones after them, so glyph i has
    // its grey twin at i + n. With 13 glyphs, the grey form of glyph 9 is image 22. The disabled
    // list has only the grey set.
    ASSERT_EQ(ilButtonGlyphs().Count(), 2 * n);
    ASSERT_EQ(ilDisabledGlyphs().Count(), n);
    EXPECT_EQ(ilButtonGlyphs().Name, "ilButtonGlyphs");
    EXPECT_EQ(ilDisabledGlyphs().Name, "ilDisabledGlyphs");
    const std::vector<int32_t> sizes = {16, 20, 24, 28, 32, 40, 48};
    EXPECT_EQ(ilButtonGlyphs().Resolutions, sizes);
    for (int32_t i = 0; i < 2 * n; ++i) {
        SCOPED_TRACE(i);
        const QList<QSize> available = ilButtonGlyphs().Image(i).availableSizes();
        // Stops here on a wrong count, because the loop below indexes all seven entries.
        ASSERT_EQ(available.size(), 7);
        for (int32_t s = 0; s < 7; ++s)
            EXPECT_EQ(available[s], QSize(sizes[size_t(s)], sizes[size_t(s)]));
    }
    for (int32_t size : sizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(centre(ilButtonGlyphs().Image(kStop), size), QColor(0x22, 0x66, 0xAA));
        EXPECT_EQ(centre(ilButtonGlyphs().Image(kStop + n), size), greyText());
        EXPECT_EQ(centre(ilDisabledGlyphs().Image(kStop), size), greyText());
    }
    // A stroke glyph leaves its corners transparent.
    const QImage minus = ilButtonGlyphs().Image(4).pixmap(QSize(16, 16), 1.0).toImage();
    EXPECT_EQ(minus.pixelColor(0, 0).alpha(), 0);
}

TEST(AccentGlyphsGui, ANewAccentRendersAgainAndButtonsFollow) {
    GlyphFixture f(0x2266AA);
    QToolButton button;
    SetButtonGlyph(&button, kStop);
    // Counted after the first button is set, since that call may itself have rendered; from here
    // on only differences matter.
    const int32_t renders = RenderCount();
    EXPECT_EQ(ButtonGlyph(&button), kStop);
    EXPECT_EQ(centre(button.icon(), 24), QColor(0x22, 0x66, 0xAA));
    EXPECT_EQ(centre(button.icon(), 24, QIcon::Disabled), greyText());
    RefreshGlyphs();
    EXPECT_EQ(RenderCount(), renders) << "the same colours render nothing";

    // This only changes what the query answers. Setting a glyph on another button is enough to
    // notice it, with no call to RefreshGlyphs.
    GlyphFixture::setAccent(0xCC3300);
    QToolButton later;
    SetButtonGlyph(&later, 0);
    // The count goes up once for a pass over the whole set, not once per glyph.
    EXPECT_EQ(RenderCount(), renders + 1);
    EXPECT_EQ(centre(ilButtonGlyphs().Image(kStop), 32), QColor(0xCC, 0x33, 0x00));
    EXPECT_EQ(centre(button.icon(), 24), QColor(0xCC, 0x33, 0x00)) << "the earlier button too";

    // An index of -1 takes the glyph off and leaves the button without an icon.
    SetButtonGlyph(&button, -1);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(ButtonGlyph(&button), -1);
}

TEST(AccentGlyphsGui, AToolBarTakesItsPicturesFromTheListsAndFollowsNewAccents) {
    GlyphFixture f(0x2266AA);
    QToolBar toolbar;
    QAction* stop = toolbar.addAction("Stop");
    // The toolbar code finds the picture through this dynamic property, so it must be set before
    // AssignToToolBar runs. The action without it stays without an icon.
    stop->setProperty("imageIndex", kStop);
    QAction* grey = toolbar.addAction("Grey");
    grey->setProperty("imageIndex", kStop + GlyphCount()); // the grey half of the list
    QAction* plain = toolbar.addAction("Plain");
    AssignToToolBar(&toolbar);
    EXPECT_EQ(centre(stop->icon(), 24), QColor(0x22, 0x66, 0xAA));
    EXPECT_EQ(centre(stop->icon(), 24, QIcon::Disabled), greyText());
    EXPECT_EQ(centre(grey->icon(), 16), greyText());
    EXPECT_TRUE(plain->icon().isNull());

    GlyphFixture::setAccent(0xCC3300);
    // No button is set in this test after the accent changes, so the refresh is asked for
    // directly; the toolbar must not need assigning again.
    RefreshGlyphs();
    EXPECT_EQ(centre(stop->icon(), 24), QColor(0xCC, 0x33, 0x00));
}

// The control's bitmap: drawn at the control's scale, blended into the rectangle.
TEST(GlyphPaintGui, ControlBitmapsDrawAtTheControlScaleAndBlend) {
    GuiTestSupport::Application();
    // The canvas factory is shared by the whole process, so it is installed only when no earlier
    // test has done it.
    if (!Glimra::Engine::HasCanvasFactory())
        Glimra::Engine::InstallQtCanvas();
    for (int32_t ppi : {96, 192}) {
        SCOPED_TRACE(ppi);
        QWidget window;
        QWidget control(&window);
        // The scale is set on the window while the bitmap is made for its child, so the child has
        // to pick up the window's scale.
        Glimra::ControlBase::SetPixelsPerInch(&window, ppi);
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        TGlimraDeviceContext dc(&painter);
        TGlimraBitmap bitmap;
        const QRect rect(10, 10, 20, 20);
        TGlimraDrawingCanvas* canvas =
            GUI::GlyphPaint::BeginControlBitmap(bitmap, &dc, &control, rect);
        ASSERT_NE(canvas, nullptr);
        // The rectangle is 20 device pixels wide: 20 logical pixels at 96, but 20 * 96 / 192 = 10
        // at 192.
        EXPECT_EQ(canvas->Width, 20.0f * 96 / ppi); // logical pixels at the control's scale
        canvas->Brush.Color = TGlimraWebColor{0, 0, 255, 128};
        canvas->FillRect(0, 0, 10, 10); // the top-left quarter at 96, all of it at 192
        GUI::GlyphPaint::EndControlBitmap(bitmap, &dc, rect);
        // The painter has to finish before the image is read.
        painter.end();
        const QColor blended = image.pixelColor(12, 12);
        // Blue at alpha 128 over white leaves 255 * (1 - 128 / 255) = 127 in red, while blue stays
        // at 255. The tolerance of 2 allows for rounding.
        EXPECT_NEAR(blended.red(), 127, 2);
        EXPECT_EQ(blended.blue(), 255);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)); // outside the rectangle
        // This pixel lies 16 device pixels inside the rectangle. The fill of 10 logical pixels
        // covers 10 device pixels at 96, so it stays white, and 20 at 192, so it is painted.
        EXPECT_EQ(image.pixelColor(26, 26) == QColor(Qt::white), ppi == 96);
    }
}

TEST(AccentGlyphsGui, ABrokenGlyphLeavesBothListsEmpty) {
    struct Case {
        const char* name;
        const char* text;
    };
    // A late glyph fails after the earlier ones rendered; the first one before any did.
    const Case cases[] = {{"GLYPH_SAVE_SVG", ""}, {"GLYPH_CLOSE_SVG", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so the reader of the previous case is removed before the next
        // one is installed.
        GlyphFixture f(0x2266AA, c.name, c.text);
        QToolButton button;
        // The glyph asked for is not the broken one, yet the button gets no icon: the lists are
        // filled completely or not at all, so an index can never point at the wrong picture.
        SetButtonGlyph(&button, kStop);
        EXPECT_EQ(ilButtonGlyphs().Count(), 0);
        EXPECT_EQ(ilDisabledGlyphs().Count(), 0);
        EXPECT_TRUE(button.icon().isNull());
    }
}

TEST(AccentGlyphsGui, TheSpeedButtonKeepsItsGlyphWhenTheActionChanges) {
    GlyphFixture f(0x2266AA);
    QAction action(QStringLiteral("Go"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    action.setIcon(QIcon(red));
    TSpeedButton button;
    button.setDefaultAction(&action);
    EXPECT_EQ(centre(button.icon(), 16), QColor(Qt::red));
    button.SetGlyphIndex(kStop);
    EXPECT_EQ(centre(button.icon(), 16), QColor(0x22, 0x66, 0xAA));
    // A changed action makes QToolButton copy the action's text and icon again, which would bring
    // back the red picture. The button has to hold on to its own glyph through that.
    action.setText(QStringLiteral("Stop"));
    EXPECT_EQ(button.GlyphIndex(), kStop);
    EXPECT_EQ(centre(button.icon(), 16), QColor(0x22, 0x66, 0xAA));
}

TEST(GlyphPaintGui, StraightAlphaFromPremultipliedPixels) {
    GuiTestSupport::Application();
    // The bitmap lives on the shared canvas, which this process may not have yet.
    if (!Glimra::Engine::HasCanvasFactory())
        Glimra::Engine::InstallQtCanvas();
    struct Case {
        uint8_t in[4]; // B, G, R, A
        uint8_t out[4];
    };
    // Each colour becomes colour * 255 / alpha, rounded and capped at 255: 64 at alpha 128 gives
    // 127.5 and so 128, 1 at alpha 100 gives 2.55 and so 3, and 200 at alpha 100 would give 510
    // and so 255. Alpha 0 has nothing to divide by, so those pixels pass unchanged, as do opaque
    // ones.
    const Case cases[] = {
        {{64, 64, 64, 128}, {128, 128, 128, 128}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{7, 8, 9, 0}, {7, 8, 9, 0}},
        {{200, 1, 0, 100}, {255, 3, 0, 100}},
    };
    // One row with one pixel per case, so case i starts at byte i * 4 in both the bitmap and the
    // converted image.
    TGlimraBitmap bitmap(int32_t(std::size(cases)), 1);
    ASSERT_NE(bitmap.Bits(), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        std::memcpy(bitmap.ScanLine(0) + i * 4, cases[i].in, 4);
    const QImage image = GUI::GlyphPaint::ToLclBitmap(bitmap);
    ASSERT_EQ(image.size(), QSize(int(std::size(cases)), 1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const uint8_t* pixel = image.constScanLine(0) + i * 4;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(pixel[c], cases[i].out[c]);
    }
    // A bitmap without a size converts to a null image.
    EXPECT_TRUE(GUI::GlyphPaint::ToLclBitmap(TGlimraBitmap()).isNull());
}

TEST(GlyphPaint, WidthForResolutionSnapsToTheImageSizes) {
    // Pairs of requested and expected width. Widths round down to a step, so 47 gives 32 even
    // though the glyph lists also have a 40; anything below 16 is raised to 16, and 64 and 80 pass
    // as they are.
    const int32_t cases[][2] = {{12, 16}, {16, 16}, {20, 16}, {24, 24}, {30, 24},
                                {47, 32}, {48, 48}, {60, 48}, {63, 48}, {64, 64}, {80, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        int32_t width = c[0];
        // The width goes in as the request and comes back snapped in the same variable.
        TdmDefault::GetWidthForPPI(nullptr, 16, 96, width);
        EXPECT_EQ(width, c[1]);
    }
}

} // namespace
