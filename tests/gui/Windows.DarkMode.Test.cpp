/*
 * Checks dark mode as the application sees it: the system colour table, the palette, the installed
 * style, edges, real controls, accent glyphs and the choice stored in the configuration. Tests
 * switch with TDarkMode::Enable(), create or grab widgets and look for known colours in the
 * picture. Style, palette and colour table belong to the whole process and Enable() has no
 * counterpart, so each fixture saves the light palette when it is constructed and puts everything
 * back in its destructor. Within one test the light pass therefore has to come before the dark
 * one.
 */
#include "Windows.DarkMode.h"

#include "Common.Config.h"
#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include "GUI.AccentButton.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.SharedStyle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Windows::DarkMode;

// The top bit marks a colour value as a system colour, with the index in the low bits: kSystem |
// 15 asks for entry 15, not for the RGB value 15.
constexpr int32_t kSystem = int32_t(0x80000000);

QRgb hex(uint32_t value) {
    return 0xFF000000u | value;
}

// The palette comes last, because QApplication::setStyle() may reset the palette while it switches
// styles. The application owns its style and deletes the replaced one, so a pointer to the dark
// style must not be used after this call.
void restoreLightMode(const QPalette& palette) {
    GUI::Platform::Qt::SetSystemColorTable(std::nullopt);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(palette);
}

// Dark mode cannot be switched off in the program; the tests put the application back.
class DarkModeGui : public ::testing::Test {
protected:
    // The comma operator creates the application before the palette is read. Members are set
    // before the test body runs, so this is the palette from before Enable().
    DarkModeGui() : m_palette((GuiTestSupport::Application(), QApplication::palette())) {}
    // Runs even when an ASSERT leaves the test early, so the next test does not start in dark
    // mode.
    ~DarkModeGui() override { restoreLightMode(m_palette); }

    QPalette m_palette;
};

TEST_F(DarkModeGui, TableGivesTheDarkColoursAndKeepsTheGradientCaptions) {
    const TDarkColorTable table = DarkColorTable(m_palette);
    const struct {
        int32_t Index;
        // The byte order is the reverse of the 0xRRGGBB used for pixels: 0xDA822A here is the
        // accent that shows up as 0x2A82DA in pictures.
        int32_t Rgb; // 0x00BBGGRR
    } cases[] = {
        {0, 0x353535},  {2, 0xDA822A},  {4, 0x2A2A2A},  {5, 0x2A2A2A},  {6, 0x141414},
        {8, 0xFFFFFF},  {13, 0xDA822A}, {15, 0x353535}, {16, 0x232323}, {17, 0xA0A0A0},
        {20, 0x424242}, {22, 0x282828}, {23, 0x353535}, {24, 0xFFFFFF}, {25, 0x000000},
        {26, 0x424242}, {29, 0xDA822A}, {30, 0x2A2A2A}, {31, 0x353535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(table[size_t(c.Index)], c.Rgb);
    }
    // These two entries are not replaced by dark values: they are what the light palette gives,
    // and Enable() has not been called in this test.
    for (int32_t index : {27, 28}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(table[size_t(index)],
                  GUI::Platform::Qt::ColorToRGB(kSystem | index, m_palette));
    }
}

TEST_F(DarkModeGui, EnableSwitchesPaletteSystemColoursAndStyleOnce) {
    TDarkMode darkMode(nullptr);
    ASSERT_TRUE(darkMode.Available());
    EXPECT_FALSE(GUI::FormHtmlView::IsDarkTheme());
    darkMode.Enable();
    ASSERT_TRUE(darkMode.Enabled());

    QStyle* style = QApplication::style();
    auto* dark = dynamic_cast<TDarkStyle*>(style);
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->baseStyle()->name().toLower(), "fusion");

    // Every system colour reads the table, whichever palette role it shares.
    const TDarkColorTable table = DarkColorTable(m_palette);
    // Created after the switch, so it starts with the dark application palette.
    QPushButton button;
    for (int32_t index = 0; index < kDarkColorCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GUI::Platform::Qt::ColorToRGB(kSystem | index, button.palette()),
                  table[size_t(index)]);
        EXPECT_EQ(GetSysColor(index), table[size_t(index)]);
    }
    // Indexes 32 and -1 have no colour and give 0, which is black.
    EXPECT_EQ(GUI::Platform::Qt::ColorToRGB(kSystem | 32, button.palette()), 0);
    EXPECT_EQ(GetSysColor(32), 0);
    EXPECT_EQ(GetSysColor(-1), 0);

    const struct {
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
        // Here in 0xRRGGBB, unlike the table above, because QColor::rgb() returns that order.
        uint32_t Rgb;
    } roles[] = {
        {QPalette::Active, QPalette::Window, 0x353535},
        {QPalette::Active, QPalette::Base, 0x2A2A2A},
        {QPalette::Active, QPalette::Button, 0x353535},
        {QPalette::Active, QPalette::ButtonText, 0xFFFFFF},
        {QPalette::Active, QPalette::Text, 0xFFFFFF},
        {QPalette::Active, QPalette::Highlight, 0x2A82DA},
        {QPalette::Inactive, QPalette::Highlight, 0x2A82DA},
        {QPalette::Active, QPalette::Shadow, 0x141414},
        {QPalette::Disabled, QPalette::ButtonText, 0xA0A0A0},
        {QPalette::Disabled, QPalette::Text, 0xA0A0A0},
    };
    for (const auto& r : roles) {
        SCOPED_TRACE(std::to_string(int(r.Group)) + "/" + std::to_string(int(r.Role)));
        EXPECT_EQ(button.palette().color(r.Group, r.Role).rgb(), hex(r.Rgb));
    }
    EXPECT_TRUE(GUI::FormHtmlView::IsDarkTheme());

    // A form paints on the dark face, a button's face is dark too.
    QWidget form;
    form.resize(40, 20);
    EXPECT_EQ(form.grab().toImage().pixel(20, 10), hex(0x353535));
    button.resize(80, 24);
    // A bound on the brightness instead of an exact colour, since a button's face is not one flat
    // shade to rely on.
    EXPECT_LT(QColor(button.grab().toImage().pixel(40, 12)).value(), 0x60);

    // A second switch leaves the style as it is.
    darkMode.Enable();
    // The same pointer means that no second TDarkStyle was created and wrapped around or put in
    // place of the first.
    EXPECT_EQ(QApplication::style(), style);
}

TEST_F(DarkModeGui, SystemColourBrushesAreKept) {
    // Two calls must return the same object, so callers can hold the reference. Index 15 has the
    // dark face although this test does not call Enable(), and an index without a colour still
    // gets a brush, a black one.
    const QBrush& face = GetSysColorBrush(15);
    EXPECT_EQ(&GetSysColorBrush(15), &face);
    EXPECT_EQ(face.color().rgb(), hex(0x353535));
    EXPECT_EQ(face.style(), Qt::SolidPattern);
    EXPECT_EQ(GetSysColorBrush(32).color().rgb(), hex(0x000000));
}

// Draws on a 10 x 8 white image and returns it with the adjusted rectangle.
QImage drawEdgeOn(QRect& rect, uint32_t edge, uint32_t flags, bool& result) {
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // DrawEdge reports through two channels: it moves rect inwards when BF_ADJUST is set and
    // returns whether it drew.
    result = DrawEdge(painter, rect, edge, flags);
    return image;
}

// Each edge is one pixel wide, and BF_ADJUST takes it off the sides that were drawn. From (1, 1,
// 8, 6), one edge on all sides leaves (2, 2, 6, 4), an outer plus an inner edge (3, 3, 4, 2), and
// BF_LEFT alone (2, 1, 7, 6). Without BF_ADJUST, as in the second case, the rectangle stays. A
// sunken inner edge turns the colours round, so the third case has dark at inner left and light at
// inner bottom.
TEST_F(DarkModeGui, DrawEdgeFramesRaisedLightTopLeftAndSunkenTheOtherWay) {
    const QRgb light = hex(0x424242), dark = hex(0x232323), white = hex(0xFFFFFF);
    const struct {
        const char* Name;
        uint32_t Edge;
        uint32_t Flags;
        QRgb Left, Top, Right, Bottom, InnerLeft, InnerBottom, Inside;
        QRect Adjusted;
    } cases[] = {
        {"raised outer", BDR_RAISEDOUTER, BF_RECT | BF_ADJUST, light, light, dark, dark, white,
         white, white, QRect(2, 2, 6, 4)},
        {"sunken outer", BDR_SUNKENOUTER, BF_RECT, dark, dark, light, light, white, white,
         white, QRect(1, 1, 8, 6)},
        {"raised outer, sunken inner", BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT | BF_ADJUST,
         light, light, dark, dark, dark, light, white, QRect(3, 3, 4, 2)},
        {"left side only", BDR_RAISEDOUTER, BF_LEFT | BF_ADJUST, light, white, white, white,
         white, white, white, QRect(2, 1, 7, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QRect rect(1, 1, 8, 6); // pixels 1..8 across, 1..6 down
        bool result = false;
        const QImage image = drawEdgeOn(rect, c.Edge, c.Flags, result);
        EXPECT_TRUE(result);
        EXPECT_EQ(image.pixel(1, 3), c.Left);
        EXPECT_EQ(image.pixel(4, 1), c.Top);
        EXPECT_EQ(image.pixel(8, 3), c.Right);
        EXPECT_EQ(image.pixel(4, 6), c.Bottom);
        EXPECT_EQ(image.pixel(2, 3), c.InnerLeft);
        EXPECT_EQ(image.pixel(4, 5), c.InnerBottom);
        EXPECT_EQ(image.pixel(4, 3), c.Inside);
        EXPECT_EQ(image.pixel(0, 0), white); // nothing outside the rectangle
        EXPECT_EQ(image.pixel(9, 7), white);
        EXPECT_EQ(rect, c.Adjusted);
    }
}

TEST_F(DarkModeGui, DrawEdgeOfAnEmptyRectangleDrawsNothingAndFails) {
    QRect rect(3, 3, 0, 4);
    // Starts as true, so the false expected below must come from DrawEdge itself.
    bool result = true;
    const QImage image = drawEdgeOn(rect, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(rect, QRect(3, 3, 0, 4));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), hex(0xFFFFFF)) << x << "," << y;
}

bool hasPixel(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                return true;
    return false;
}

// grab() renders the widget without showing it. RGB32 makes each pixel opaque, so it can be
// compared with hex().
QImage grabbed(QWidget& widget, QSize size) {
    widget.resize(size);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(DarkModeGui, ControlsDrawThroughTheDarkPainters) {
    TDarkMode darkMode(nullptr);
    darkMode.Enable();
    // The grey is the disabled form of the accent: its weighted channel sum rounds to 118 = 0x76.
    const QRgb accent = hex(0x2A82DA), grey = hex(0x767676);

    QCheckBox check("Check");
    check.setChecked(true);
    EXPECT_TRUE(hasPixel(grabbed(check, {90, 24}), accent));
    check.setEnabled(false);
    const QImage disabled = grabbed(check, {90, 24});
    EXPECT_TRUE(hasPixel(disabled, grey));
    EXPECT_FALSE(hasPixel(disabled, accent));
    QRadioButton radio("Radio");
    radio.setChecked(true);
    EXPECT_TRUE(hasPixel(grabbed(radio, {90, 24}), accent));

    // The spin buttons: the inner frame and white arrows, grey ones when disabled.
    QSpinBox spin;
    const QImage spinImage = grabbed(spin, {60, 24});
    EXPECT_TRUE(hasPixel(spinImage, hex(0x5C5C5C)));
    // Looks only at the last 16 of the 60 columns, where the buttons are; white text in the edit
    // field would otherwise count as an arrow.
    EXPECT_TRUE(hasPixel(spinImage.copy(44, 0, 16, 24), hex(0xFFFFFF)));
    spin.setEnabled(false);
    const QImage spinDisabled = grabbed(spin, {60, 24});
    EXPECT_FALSE(hasPixel(spinDisabled.copy(44, 0, 16, 24), hex(0xFFFFFF)));
    EXPECT_TRUE(hasPixel(spinDisabled.copy(44, 0, 16, 24), hex(0xA0A0A0)));

    // A disabled tool button gets its fill and no frame; a checked one its frame.
    QToolButton tool;
    tool.setCheckable(true);
    tool.setChecked(true);
    // 0x4A4A4A is the inner and 0x262626 the outer frame shade of a checked button; below, both
    // must be gone although the button is still checked.
    EXPECT_TRUE(hasPixel(grabbed(tool, {40, 24}), hex(0x4A4A4A)));
    tool.setEnabled(false);
    const QImage toolDisabled = grabbed(tool, {40, 24});
    EXPECT_FALSE(hasPixel(toolDisabled, hex(0x4A4A4A)));
    EXPECT_FALSE(hasPixel(toolDisabled, hex(0x262626)));
    EXPECT_EQ(toolDisabled.pixel(20, 1), hex(0x353535));

    // A scroll box's frame: its one-pixel band outlined in the button shadow.
    QScrollArea box;
    box.setWidget(new QWidget);
    const QImage boxImage = grabbed(box, {60, 40});
    // The pixels below sit on the outermost rows and columns, so the test stops here if the style
    // gives another frame width.
    ASSERT_EQ(box.frameWidth(), 1);
    EXPECT_EQ(boxImage.pixel(0, 0), hex(0x232323));
    EXPECT_EQ(boxImage.pixel(30, 39), hex(0x232323));
    EXPECT_EQ(boxImage.pixel(59, 20), hex(0x232323));

    // The track bar's channel is filled with the face and outlined in the button shadow.
    QSlider slider(Qt::Horizontal);
    EXPECT_TRUE(hasPixel(grabbed(slider, {120, 24}), hex(0x232323)));
}

TEST_F(DarkModeGui, AccentGlyphsStayReadableOnTheDarkFace) {
    // A query that returns false supplies no accent, so the built-in colours are used and the
    // result does not depend on the desktop running the test.
    GUI::SharedStyle::SetAccentQuery([](TAccentColors&) { return false; });
    TDarkMode darkMode(nullptr);
    TSpeedButton go;
    // Set before Enable(), so that a light picture exists and has to be drawn again; the render
    // count read next is the mark to compare with.
    go.SetGlyphIndex(8);
    const int32_t renders = GUI::AccentGlyphs::RenderCount();
    darkMode.Enable();
    // The light pictures are drawn again for the dark palette.
    EXPECT_GT(GUI::AccentGlyphs::RenderCount(), renders);
    const TColor accent = GUI::SharedStyle::ThemeColor(1, true);
    // TColor holds 0x00BBGGRR, while ContrastRatio and hex() are given 0xRRGGBB, so the outer
    // bytes change places: 0xD47800 would become 0x0078D4.
    const uint32_t rgb = uint32_t(((accent & 0xFF) << 16) | (accent & 0xFF00) |
                                  ((accent >> 16) & 0xFF));
    EXPECT_GE(TOSUtil::ContrastRatio(rgb, 0x353535), 3.0);
    EXPECT_EQ(GUI::SharedStyle::ThemeColor(1, false), 0xD47800); // light stays the table's
    go.setToolButtonStyle(Qt::ToolButtonIconOnly);
    EXPECT_TRUE(hasPixel(grabbed(go, {32, 32}), hex(rgb)));
    // The query is shared by the whole process, so it is removed and the glyphs are refreshed for
    // the code that runs afterwards.
    GUI::SharedStyle::SetAccentQuery(nullptr);
    GUI::AccentGlyphs::RefreshGlyphs();
}

TEST_F(DarkModeGui, TitleBarNeedsAnX11Window) {
    QWidget window;
    EXPECT_FALSE(DarkTitleBar(&window)); // offscreen: no X11 connection
    EXPECT_FALSE(DarkTitleBar(nullptr));
    QWidget child(&window);
    EXPECT_FALSE(DarkTitleBar(&child));
}

// A dialog with every control the dark painters draw. With VELMORA_LOOK_DIR set (see
// tools/dark-look) its light and dark pictures are written there.
std::unique_ptr<QWidget> sampleDialog() {
    // The returned dialog owns everything: widgets made without a parent get one when their layout
    // is attached to a widget, so those placed in a nested row are adopted at addLayout().
    // Releasing the dialog deletes the whole tree.
    auto dialog = std::make_unique<QWidget>();
    dialog->setWindowTitle("Device settings");
    auto* layout = new QVBoxLayout(dialog.get());
    auto* menuBar = new QMenuBar;
    QMenu* file = menuBar->addMenu("&File");
    file->addAction("Open");
    menuBar->addMenu("&View");
    menuBar->addMenu("&Help")->setEnabled(false);
    layout->setMenuBar(menuBar);
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Query");
    auto* groupLayout = new QVBoxLayout(group);
    auto* on = new QCheckBox("Resolve host names");
    on->setChecked(true);
    auto* off = new QCheckBox("Skip uplinks");
    auto* disabledOn = new QCheckBox("Use SNMP v3 (disabled)");
    disabledOn->setChecked(true);
    disabledOn->setEnabled(false);
    auto* mixed = new QCheckBox("Partly");
    mixed->setTristate(true);
    mixed->setCheckState(Qt::PartiallyChecked);
    auto* radioOn = new QRadioButton("Community");
    radioOn->setChecked(true);
    auto* radioOff = new QRadioButton("User");
    for (QWidget* w : std::initializer_list<QWidget*>{on, off, disabledOn, mixed, radioOn, radioOff})
        groupLayout->addWidget(w);
    pageLayout->addWidget(group);
    auto* row = new QHBoxLayout;
    auto* spin = new QSpinBox;
    // Has to come before setValue(): the default maximum of 99 would cut 161 down to 99.
    spin->setMaximum(65535);
    spin->setValue(161);
    auto* spinOff = new QSpinBox;
    spinOff->setEnabled(false);
    auto* combo = new QComboBox;
    combo->addItem("public");
    row->addWidget(new QLabel("Port"));
    row->addWidget(spin);
    row->addWidget(spinOff);
    row->addWidget(combo);
    row->addWidget(new QLineEdit("10.0.0.1"));
    pageLayout->addLayout(row);
    auto* tools = new QHBoxLayout;
    auto* hot = new QToolButton;
    hot->setText("Normal");
    auto* checked = new QToolButton;
    checked->setText("Checked");
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* disabled = new QToolButton;
    disabled->setText("Disabled");
    disabled->setEnabled(false);
    auto* split = new QToolButton;
    split->setText("Split");
    split->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu() does not take ownership; the menu still belongs to the menu bar, which lives in
    // the same dialog.
    split->setMenu(file);
    for (QToolButton* b : {hot, checked, disabled, split})
        tools->addWidget(b);
    tools->addWidget(new QPushButton("Apply"));
    pageLayout->addLayout(tools);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    pageLayout->addWidget(slider);
    auto* progress = new QProgressBar;
    progress->setValue(60);
    pageLayout->addWidget(progress);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({"Port", "Status", "Device"});
    new QTreeWidgetItem(tree, QStringList{"Gi1/0/1", "up", "core-switch-01"});
    tree->setMaximumHeight(80);
    pageLayout->addWidget(tree);
    tabs->addTab(page, "General");
    tabs->addTab(new QWidget, "Credentials");
    tabs->addTab(new QWidget, "Advanced");
    layout->addWidget(tabs);
    auto* status = new QStatusBar;
    status->showMessage("Ready");
    layout->addWidget(status);
    dialog->resize(460, 520);
    return dialog;
}

TEST_F(DarkModeGui, LookDialog) {
    const char* dir = std::getenv("VELMORA_LOOK_DIR");
    // Light goes first, because the switch lasts until the fixture's destructor. The dialog is
    // built after the switch and is gone before the next pass.
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        TDarkMode darkMode(nullptr);
        if (dark)
            darkMode.Enable();
        auto dialog = sampleDialog();
        dialog->show();
        QCoreApplication::processEvents();
        // The sampled pixel lies 4 from the right edge. Its brightness is compared with dark
        // itself, so the light pass demands at least 0x80 and the dark pass less.
        const QImage image = dialog->grab().toImage();
        // Mostly the window colour: a light or a dark picture.
        EXPECT_EQ(QColor(image.pixel(image.width() - 4, 40)).value() < 0x80, dark);
        // Without the variable no file is written, but the brightness check still runs.
        if (dir) {
            EXPECT_TRUE(image.save(QString::fromStdString(std::string(dir) + "/dialog-" +
                                                          (dark ? "dark" : "light") + ".png")));
        }
    }
}

class DarkModeMainWindowGui : public TMainWindowFixture {
protected:
    // The base class is constructed first, then the palette is saved, before any test body creates
    // a window.
    DarkModeMainWindowGui() : m_palette(QApplication::palette()) {}
    ~DarkModeMainWindowGui() override { restoreLightMode(m_palette); }

    QPalette m_palette;
};

TEST_F(DarkModeMainWindowGui, TheStoredChoiceSwitchesDarkModeOnBeforeTheWindowShows) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        {
            // The inner block writes the file and closes the object before Create() starts a
            // window that reads the setting.
            TXMLIniFile general(Folder() + "/Velmora.cfg");
            general.WriteBool("General", "DarkMode", dark);
            general.UpdateFile();
        }
        TfmMain& window = Create(false);
        QCoreApplication::processEvents(); // the palette reaches existing widgets by event
        // The style, the palette and the HTML view's theme must all agree with the stored value,
        // in the light pass as well.
        EXPECT_EQ(dynamic_cast<TDarkStyle*>(QApplication::style()) != nullptr, dark);
        EXPECT_EQ(window.palette().color(QPalette::Base).rgb() == hex(0x2A2A2A), dark);
        EXPECT_EQ(GUI::FormHtmlView::IsDarkTheme(), dark);
        // Ends this window, so the next pass builds a new one that reads the changed setting;
        // window must not be used after it.
        Destroy();
    }
}

} // namespace
