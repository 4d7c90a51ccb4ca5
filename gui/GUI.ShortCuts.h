#pragma once
// Keyboard shortcuts as the settings file stores them: a virtual key code (below 256) plus
// 0x2000 for Shift, 0x4000 for Ctrl, 0x8000 for Alt and 0x1000 for Meta; 0 is none.

#include <QKeySequence>

#include <cstdint>
#include <string>

using TShortCut = uint16_t;

namespace GUI::ShortCuts {

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scMeta = 0x1000;

// The virtual key of a Qt key; 256 or more (no code) for keys without one.
int32_t VirtualKeyOf(int qtKey);
// The shortcut of a key with its modifiers; 0 for a key without a virtual key code.
TShortCut ShortCutOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key sequence of a shortcut; empty for 0 or an unknown key.
QKeySequence ToKeySequence(TShortCut shortCut);
// The shortcut as the desktop writes it ("Ctrl+Alt+P"); empty for 0.
std::string ShortCutToText(TShortCut shortCut);

} // namespace GUI::ShortCuts
