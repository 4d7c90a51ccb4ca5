#include "GUI.SegmentedSwitch.h"

#include "GUI.FormHtmlView.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"

namespace {

constexpr int32_t kBtnText = int32_t(0x80000012);

TGlimraWebColor opaque(int32_t rgb) {
    return TGlimraWebColor::Create(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                   uint8_t((rgb >> 16) & 0xFF), 255);
}

} // namespace

void GUI::SegmentedSwitch::TGlimraSegmentedSwitch::GetColors(
    TGlimraSegmentedSwitchColors& colors) {
    const bool dark = GUI::FormHtmlView::IsDarkTheme();
    const TGlimraWebColor buttonText =
        opaque(GUI::Platform::Qt::ColorToRGB(kBtnText, palette()));
    colors.Track = opaque(GUI::SharedStyle::ThemeColor(3, dark));
    colors.SelectedFill = opaque(GUI::SharedStyle::ThemeColor(4, dark));
    colors.SelectedText = dark ? TGlimraWebColor::White() : buttonText;
    colors.Text = buttonText;
    colors.Focus = opaque(GUI::SharedStyle::ThemeColor(1, dark));
    colors.Shadow = dark ? TGlimraWebColor::Transparent() : TGlimraWebColor::Create(0, 0, 0, 36);
}
