// The desktop's operating-system utility object: the theme from the portal's colour scheme or
// the palette, the accent from the palette, the short time in the user's format; and what the
// main window and the MAC history make of them.

#include "Common.HWDB.h"
#include "MainWindowFixture.h"
#include "OSUtil.Qt.h"
#include "Windows.DarkMode.h"
#include "Common.Config.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QPalette>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

const QColor kDarkWindow(0x20, 0x22, 0x24);
// As one number this is 0xC04080, the accent expected below.
const QColor kHighlight(0xC0, 0x40, 0x80);

// The start's light palette, or a dark one; with a highlight of its own.
QPalette desktopPalette(QPalette palette, bool dark) {
    if (dark)
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(role, kDarkWindow);
    palette.setColor(QPalette::Highlight, kHighlight);
    return palette;
}

class OSUtilQtGui : public TMainWindowFixture {
protected:
    // The reader, the palette and the default locale belong to the whole process. The base class
    // restores the palette only when the dark style is active, so a changed palette under the
    // light style has to be put back here.
    ~OSUtilQtGui() override {
        GuiTestSupport::NoPortal();
        QApplication::setPalette(m_palette);
        QLocale::setDefault(QLocale::c());
    }
    // As the cases below show, 1 prefers dark, 2 prefers light, and 0 or no value leaves the
    // decision to the palette.
    static void Portal(std::optional<uint32_t> scheme) {
        OSUtil::SetColorSchemeReader([scheme] { return scheme; });
    }
};

TEST_F(OSUtilQtGui, AFirstStartOnADarkDesktopComesUpDarkUnlessTheKeySaysOtherwise) {
    // DarkTheme and Checked differ only where a key is stored: the key decides the window's menu
    // item, but not what the desktop is reported to prefer.
    const struct {
        const char* Name;
        bool DarkPalette;
        std::optional<uint32_t> Portal;
        const char* Key; // the stored DarkMode, nullptr for none
        bool DarkTheme;  // what the desktop says
        bool Checked;
    } cases[] = {
        {"dark palette, no key", true, std::nullopt, nullptr, true, true},
        {"dark palette, DarkMode=false", true, std::nullopt, "false", true, false},
        {"light palette, no key", false, std::nullopt, nullptr, false, false},
        {"light palette, DarkMode=true", false, std::nullopt, "true", false, true},
        {"portal prefers dark", false, 1u, nullptr, true, true},
        {"portal prefers light", true, 2u, nullptr, false, false},
        {"portal without preference", true, 0u, nullptr, true, true},
    };
    const std::string general = Folder() + "/Velmora.cfg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The window of the previous case saved its settings on Destroy, so a case without a key
        // needs the file gone.
        std::filesystem::remove(general);
        if (c.Key) {
            TXMLIniFile ini(general);
            ini.WriteBool("General", "DarkMode", std::string(c.Key) == "true");
            ini.UpdateFile();
        }
        // Releases the settings held in memory, so that the window starts from the file prepared
        // above.
        GUI::Common::FreeGeneralSettings();
        QApplication::setPalette(desktopPalette(m_palette, c.DarkPalette));
        Portal(c.Portal);
        // Asked before the window exists, as the window may switch the application to its own dark
        // palette.
        EXPECT_EQ(OSUtil::GetOSUtil().IsDarkAppTheme(), c.DarkTheme);
        TfmMain& window = Create();
        EXPECT_EQ(window.acDarkMode->isChecked(), c.Checked);
        Destroy();
        RestoreLightMode();
    }
}

TEST_F(OSUtilQtGui, TheAccentIsThePalettesHighlightAlsoUnderDarkMode) {
    QApplication::setPalette(desktopPalette(m_palette, true));
    for (bool darkMode : {false, true}) {
        SCOPED_TRACE(darkMode);
        if (darkMode) {
            // Not shown, so the stored settings are not loaded and Enable alone turns dark mode
            // on.
            TfmMain& window = Create(false);
            window.DarkMode->Enable(); // its own palette does not count as the desktop's
        }
        TAccentColors colors;
        std::vector<std::string> log;
        EXPECT_TRUE(OSUtil::GetOSUtil().GetAccentColors(colors, &log));
        // The highlight's red C0, green 40 and blue 80, packed with red in the highest byte.
        EXPECT_EQ(colors.Accent, 0xC04080u);
        EXPECT_EQ(colors.Source, asWidgetset);
        EXPECT_EQ(log, std::vector<std::string>{"widgetset: Highlight #c04080"});
    }
}

TEST_F(OSUtilQtGui, TimesFollowTheUsersShortTimeFormat) {
    const TDateTime now = DateTime::EncodeDateTime(2026, 12, 21, 18, 30, 0);
    THWDBItem item;
    item.Seen = DateTime::EncodeDateTime(2026, 12, 21, 14, 5, 0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(OSUtil::GetOSUtil().FormatShortTime(item.Seen), "14:05");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::string twelveHour = OSUtil::GetOSUtil().FormatShortTime(item.Seen);
    // A position of 0 means the text starts with 2:05. PM is looked for separately, because the
    // space before it can be a plain or a narrow no-break one, depending on the locale data.
    EXPECT_EQ(twelveHour.rfind("2:05", 0), 0u) << twelveHour;
    EXPECT_NE(twelveHour.find("PM"), std::string::npos) << twelveHour;
    EXPECT_EQ(item.GetSeenTextAt(now), "Today at " + twelveHour);
    // TDateTime counts days, so this is 14:05 on 20 December. That is 28 hours 25 minutes before
    // now, yet still yesterday by the calendar.
    item.Seen -= 1;
    EXPECT_EQ(item.GetSeenTextAt(now), "Yesterday at " + twelveHour);
}

} // namespace
