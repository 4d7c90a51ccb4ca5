/*
 * Translates between Qt keys and the 16-bit shortcut numbers of the settings. The low byte holds
 * the virtual key and the high bits hold the modifiers. ShortCutOf packs a key press by way of
 * VirtualKeyOf, ToKeySequence unpacks it, and ShortCutToText prints what ToKeySequence returns.
 * Both directions read the same key table, so a key added there works both ways.
 */
#include "GUI.ShortCuts.h"

namespace {

// One above the largest byte, so it cannot collide with a real code.
const int32_t kNoVirtualKey = 256;

struct TKeyPair {
    int Qt;
    int32_t Vk;
};

// Keys whose virtual code differs from their Qt value; letters and digits share theirs.
const TKeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},          {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},        {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},        {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},        {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},          {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},           {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},       {Qt::Key_Print, 0x2C},        {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},     {Qt::Key_Meta, 0x5B},         {Qt::Key_Menu, 0x5D},
    {Qt::Key_Asterisk, 0x6A},   {Qt::Key_Plus, 0x6B},         {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},      {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
};

} // namespace

namespace GUI::ShortCuts {

int32_t VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    // The function keys are consecutive on both sides, so the offset carries over: F5 gives 0x70 +
    // 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    for (const TKeyPair& pair : kKeys)
        if (pair.Qt == qtKey)
            return pair.Vk;
    return kNoVirtualKey;
}

TShortCut ShortCutOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    const int32_t key = VirtualKeyOf(qtKey);
    // Without a key code the modifiers are dropped too, so the result is 0 and not a bare modifier
    // mask.
    if (key >= kNoVirtualKey)
        return 0;
    // The key stays below 0x100 and the modifiers start at 0x1000, so the bits never overlap:
    // Ctrl+Alt+P gives 0x50 | 0x4000 | 0x8000 = 0xC050.
    TShortCut shortCut = TShortCut(key);
    if (modifiers & Qt::ShiftModifier)
        shortCut |= scShift;
    if (modifiers & Qt::ControlModifier)
        shortCut |= scCtrl;
    if (modifiers & Qt::AltModifier)
        shortCut |= scAlt;
    if (modifiers & Qt::MetaModifier)
        shortCut |= scMeta;
    return shortCut;
}

QKeySequence ToKeySequence(TShortCut shortCut) {
    const int32_t key = shortCut & 0xFF;
    if (key == 0)
        return {};
    int qtKey = 0;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        qtKey = key;
    else if (key >= 0x70 && key <= 0x87)
        qtKey = Qt::Key_F1 + (key - 0x70);
    else
        for (const TKeyPair& pair : kKeys)
            if (pair.Vk == key) {
                // The first match wins. Return and Enter share 0x0D, so a stored Enter comes back
                // as Return.
                qtKey = pair.Qt;
                break;
            }
    if (qtKey == 0)
        return {};
    int modifiers = 0;
    if (shortCut & scShift)
        modifiers |= Qt::SHIFT;
    if (shortCut & scCtrl)
        modifiers |= Qt::CTRL;
    if (shortCut & scAlt)
        modifiers |= Qt::ALT;
    if (shortCut & scMeta)
        modifiers |= Qt::META;
    return QKeySequence(modifiers | qtKey);
}

std::string ShortCutToText(TShortCut shortCut) {
    return ToKeySequence(shortCut).toString(QKeySequence::NativeText).toStdString();
}

} // namespace GUI::ShortCuts
