/*
 * Checks the shared picture lists first by themselves and then where they are used: in the wait
 * window and on the main window's actions. Pictures are compared as pixels, with both sides
 * brought to one image format, so equality means the same drawing and not the same object. The
 * lists are reached by index, and the indexes written here tie a picture to its use. Colours that
 * carry a meaning are compared at a single sample pixel.
 */
#include "GUI.DataMod.h"

#include "GUI.MainView.h"
#include "GUI.WaitDialog.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace {

// The ratio 1.0 asks for real pixels whatever the screen scaling is. The fixed format matters
// because QImage's == treats images of different formats as different.
QImage picture(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DataModGui, ToolbarAndCommonListsHoldEveryPictureAtEverySize) {
    // Pixmaps need an existing application object, so this comes before the lists are touched.
    GuiTestSupport::Application();
    const struct {
        TGlyphImageList& List;
        const char* Name;
        int32_t Count;
    } lists[] = {{TdmDefault::ilToolbar(), "ilToolbar", 27}, {TdmDefault::ilCommon(), "ilCommon", 5}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.Name);
        EXPECT_EQ(l.List.Name, l.Name);
        // An assertion, because the loop below indexes up to the expected count.
        ASSERT_EQ(l.List.Count(), l.Count);
        EXPECT_EQ(l.List.Resolutions, (std::vector<int32_t>{16, 24, 32, 48}));
        for (int32_t i = 0; i < l.Count; ++i) {
            SCOPED_TRACE(i);
            const QList<QSize> sizes = l.List.Image(i).availableSizes();
            ASSERT_EQ(sizes.size(), 4);
            EXPECT_EQ(sizes.back(), QSize(48, 48));
            // Something is drawn, and the corners stay clear.
            const QImage image = picture(l.List.Image(i), 24);
            // Counts fully opaque pixels only, so soft edges do not help an almost empty picture
            // pass.
            int opaque = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    opaque += qAlpha(image.pixel(x, y)) == 255;
            EXPECT_GT(opaque, 12);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        }
    }
    // Go is green, Stop red; port up green, down red, unknown grey.
    const struct {
        TGlyphImageList& List;
        int32_t Index;
        QRgb Color;
    } colours[] = {{TdmDefault::ilToolbar(), 6, qRgb(0x3c, 0x9a, 0x3c)},
                   {TdmDefault::ilToolbar(), 7, qRgb(0xc8, 0x37, 0x2d)},
                   {TdmDefault::ilCommon(), 1, qRgb(0x3c, 0x9a, 0x3c)},
                   {TdmDefault::ilCommon(), 2, qRgb(0x9c, 0xa3, 0xaf)},
                   {TdmDefault::ilCommon(), 3, qRgb(0xc8, 0x37, 0x2d)}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.Index);
        // The sample lies on the vertical centre line, somewhat above the middle of the 48 pixel
        // picture.
        EXPECT_EQ(picture(c.List.Image(c.Index), 48).pixel(24, 14), c.Color);
    }
}

TEST(DataModGui, TheWaitWindowShowsTheHourglass) {
    GuiTestSupport::Application();
    TfmWait form(nullptr);
    EXPECT_EQ(form.pbHourglass->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              picture(TdmDefault::ilCommon().Image(4), 32));
}

class DataModMainWindowGui : public TMainWindowFixture {};

TEST_F(DataModMainWindowGui, StartStopShowsStopWhileARunIsActive) {
    TfmMain& window = Create(false);
    const struct {
        QAction* Action;
        int32_t Image;
    } actions[] = {{window.acClear, 0},         {window.acExpandTree, 8},
                   {window.acCollapseTree, 9},  {window.acCloseQuickConnect, 12},
                   {window.acQuickConnect, 21}, {window.acTopologyMap, 26}};
    for (const auto& a : actions) {
        SCOPED_TRACE(a.Image);
        EXPECT_EQ(picture(a.Action->icon(), 24), picture(TdmDefault::ilToolbar().Image(a.Image), 24));
    }
    // Pictures 6 and 7 are the green and the red one whose colours are checked above.
    const QImage go = picture(TdmDefault::ilToolbar().Image(6), 24);
    const QImage stop = picture(TdmDefault::ilToolbar().Image(7), 24);
    EXPECT_EQ(picture(window.acStartStop->icon(), 24), go);
    window.BeginRun();
    EXPECT_EQ(picture(window.acStartStop->icon(), 24), stop);
    window.EndRun();
    EXPECT_EQ(picture(window.acStartStop->icon(), 24), go);
}

} // namespace
