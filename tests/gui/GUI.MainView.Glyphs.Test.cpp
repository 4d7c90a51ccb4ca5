// The main window's flat buttons show accent glyphs: the right number on every button, the
// accent picture when enabled and the grey one when disabled, in the light and the dark look.

#include "GUI.AccentGlyphs.h"
#include "GUI.QuickConnectFrame.h"
#include "GUI.SharedStyle.h"
#include "MainWindowFixture.h"
#include "Windows.DarkMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace GUI::AccentGlyphs;

// An empty fixture on top of TMainWindowFixture, so these tests form a suite of their own.
// expectEveryGlyph() does the checking for both looks.
class MainViewGlyphsGui : public TMainWindowFixture {};

// The device pixel ratio of 1.0 keeps the picture at 16 x 16 pixels on a scaled screen too. QImage
// comparison looks at the format as well, so both sides are brought to ARGB32.
QImage picture(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The icon is glyph N: its accent picture, and the grey one for the disabled state.
void expectGlyph(const QIcon& icon, int32_t n) {
    // The grey picture of glyph n lies GlyphCount() places after the accent one, so this bound
    // covers both indexes. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_GT(ilButtonGlyphs().Count(), n + GlyphCount());
    EXPECT_EQ(picture(icon), picture(ilButtonGlyphs().Image(n)));
    EXPECT_EQ(picture(icon, QIcon::Disabled), picture(ilButtonGlyphs().Image(n + GlyphCount())));
}

void expectEveryGlyph(TfmMain& window) {
    // The table below takes FilterConditions.back(), which needs at least one condition row.
    window.AddCondition();
    const struct {
        const char* Name;
        QAbstractButton* Button;
        int32_t Glyph;
    } buttons[] = {
        {"sbManageDevices", window.sbManageDevices, 6},
        {"sbGetInfo", window.sbGetInfo, 7},
        {"sbGo", window.sbGo, 8},
        {"sbCloseSearch", window.sbCloseSearch, 0},
        {"sbFindPrev", window.sbFindPrev, 1},
        {"sbFindNext", window.sbFindNext, 2},
        {"sbCloseFilter", window.sbCloseFilter, 0},
        {"sbAddCondition", window.sbAddCondition, 3},
        {"sbApplyFilter", window.sbApplyFilter, 5},
        {"sbCloseQuickConnect", window.sbCloseQuickConnect, 0},
        {"condition's remove button", window.FilterConditions.back()->sbRemove, 4},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Name);
        // The recorded number and the drawn icon are checked apart: a button may carry the right
        // number and still show an old picture.
        EXPECT_EQ(ButtonGlyph(b.Button), b.Glyph);
        expectGlyph(b.Button->icon(), b.Glyph);
    }
    for (TfmQuickConnect* frame : {window.fmSwitchInfo, window.fmRouterInfo}) {
        SCOPED_TRACE("host edit's button");
        EXPECT_EQ(ActionGlyph(frame->HostButton), 10);
        expectGlyph(frame->HostButton->icon(), 10);
    }
}

TEST_F(MainViewGlyphsGui, EveryFlatButtonShowsItsAccentGlyph) {
    expectEveryGlyph(Create());
}

TEST_F(MainViewGlyphsGui, TheGlyphsFollowTheDarkLook) {
    // Fixed accent colours make the pictures independent of the desktop's own. They are set before
    // Create() so that the window already starts with them.
    GUI::SharedStyle::SetAccentQuery([](TAccentColors& colors) {
        colors.OnLight = 0x2266AA;
        colors.OnDark = 0x88BBFF;
        return true;
    });
    Create(false);
    // Taken before the switch, as the list gives other pictures afterwards.
    const QImage light = picture(ilButtonGlyphs().Image(6));
    Window->DarkMode->Enable();
    expectEveryGlyph(*Window);
    // expectEveryGlyph() compares the buttons with the list, which would also hold if both had
    // stayed light. Only this comparison with the earlier picture shows a change.
    EXPECT_NE(picture(Window->sbManageDevices->icon()), light) << "drawn in the dark accent";
    GUI::SharedStyle::SetAccentQuery(nullptr);
}

} // namespace
