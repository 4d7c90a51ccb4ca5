// The Qt vocabulary of the engine controls: virtual-key codes, shift states, cursor kinds and
// click counting.
#include "GUI.Platform.Qt.h"

#include <gtest/gtest.h>

using namespace GUI::Platform::Qt;

namespace {

// Checks how Qt keys, modifiers, cursor kinds and mouse presses turn into the numbers and shapes
// the engine controls work with. The first test compares single conversions with fixed values, so
// its checks do not depend on each other. The second feeds one click counter a series of presses,
// so the count expected in a row depends on the rows before it and their order must stay.
TEST(GUIPlatformQtTest, KeysBecomeVirtualKeyCodes) {
    const struct {
        int key;
        uint16_t vk;
    } keys[] = {
        {Qt::Key_A, 65},        {Qt::Key_Z, 90},      {Qt::Key_0, 48},        {Qt::Key_9, 57},
        {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9}, {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},   {Qt::Key_F1, 112},    {Qt::Key_F12, 123},     {Qt::Key_Eacute, 0},
        {Qt::Key_AltGr, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // A key without a code gives 0, as the last two rows show. Different keys may share a
        // code: Tab and Backtab give 9, Return and Enter give 13.
        EXPECT_EQ(KeyToVirtualKey(k.key), k.vk);
    }
    EXPECT_EQ(ShiftStateOf(Qt::NoModifier), 0u);
    // The states add up as bits. Shift with Control gives 5, Alt gives 2, and the keypad modifier
    // adds nothing.
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), 5u);
    EXPECT_EQ(ShiftStateOf(Qt::AltModifier | Qt::KeypadModifier), 2u);
    EXPECT_EQ(CursorOfKind(1), Qt::PointingHandCursor);
    EXPECT_EQ(CursorOfKind(2), Qt::IBeamCursor);
    EXPECT_EQ(CursorOfKind(3), Qt::CrossCursor);
    EXPECT_EQ(CursorOfKind(4), Qt::SizeAllCursor);
    EXPECT_EQ(CursorOfKind(7), Qt::ArrowCursor);
}

TEST(GUIPlatformQtTest, ClickCounterCountsQuickPressesInPlace) {
    const struct {
        uint64_t time;
        QPoint at;
        int32_t count;
    } presses[] = {
        {1000, {10, 10}, 1}, {1200, {11, 10}, 2},       {1400, {12, 11}, 3},
        {1600, {12, 12}, 4}, {1800, {12, 12}, 1}, // after a quadruple click the count starts again
        {2300, {12, 12}, 1},                      // too late
        {2400, {30, 12}, 1},                      // too far
        {2500, {30, 12}, 2}, {2500 + 400, {30, 12}, 3}, // the interval itself still counts
        {500, {30, 12}, 1},                             // a clock going back
    };
    TClickCounter counter;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.time);
        // The interval is measured from the previous press, not from the first: 2500 to 2900 is
        // exactly 400 and counts on to 3, while 1800 to 2300 is 500 and starts again at 1. A step
        // of one pixel, as from (10, 10) to (11, 10), keeps the run, but 18 pixels end it.
        EXPECT_EQ(counter.Press(p.time, p.at, 400), p.count);
    }
}

} // namespace
