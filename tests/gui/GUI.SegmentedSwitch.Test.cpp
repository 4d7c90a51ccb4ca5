// The switch's theme colours in the light and the dark scheme.
#include "GUI.SegmentedSwitch.h"

#include "GUI.SharedStyle.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// Checks the colours the switch works out from the application palette and the accent query, once
// for a light and once for a dark palette. Each row sets the palette before it builds a control,
// and the colours are compared as text. The text ends with the alpha in decimal, as in
// "00000024/36", where hex 24 is 36. Palette and accent query apply to the whole application, so
// both are put back at the end.
std::string hex(const TGlimraWebColor& color) {
    return TGlimraWebColor::ToHex(color) + "/" + std::to_string(color.A);
}

} // namespace

TEST(GUISegmentedSwitchGui, ColoursFollowTheTheme) {
    GuiTestSupport::Application();
    GUI::SharedStyle::SetAccentQuery([](TAccentColors& colors) {
        colors.OnLight = 0x0078D4;
        colors.OnDark = 0x3A96DD;
        return true;
    });
    const QPalette saved = QApplication::palette();
    const struct {
        const char* name;
        QColor button;
        QColor buttonText;
        const char* track;
        const char* fill;
        const char* selectedText;
        const char* focus;
        const char* shadow;
    } cases[] = {
        {"light", QColor(240, 240, 240), QColor(16, 16, 16), "E2E2E2FF/255", "FFFFFFFF/255",
         "101010FF/255", "0078D4FF/255", "00000024/36"},
        {"dark", QColor(53, 53, 53), QColor(230, 230, 230), "444444FF/255", "6A6A6AFF/255",
         "FFFFFFFF/255", "3A96DDFF/255", "000000/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the saved palette and changes only Button and ButtonText, so the
        // switch has to tell light from dark by these. The scheme then decides which accent
        // becomes the focus colour.
        QPalette palette = saved;
        palette.setColor(QPalette::Button, c.button);
        palette.setColor(QPalette::ButtonText, c.buttonText);
        QApplication::setPalette(palette);
        GUI::SegmentedSwitch::TGlimraSegmentedSwitch control;
        TGlimraSegmentedSwitchColors colors;
        control.GetColors(colors);
        EXPECT_EQ(hex(colors.Track), c.track);
        EXPECT_EQ(hex(colors.SelectedFill), c.fill);
        EXPECT_EQ(hex(colors.SelectedText), c.selectedText);
        // Unselected text takes the palette's ButtonText unchanged, so the expected value is built
        // from the row.
        EXPECT_EQ(hex(colors.Text), hex(TGlimraWebColor::Create(
                                        uint8_t(c.buttonText.red()), uint8_t(c.buttonText.green()),
                                        uint8_t(c.buttonText.blue()))));
        EXPECT_EQ(hex(colors.Focus), c.focus);
        EXPECT_EQ(hex(colors.Shadow), c.shadow);
    }
    QApplication::setPalette(saved);
    GUI::SharedStyle::SetAccentQuery(nullptr);
}
