#pragma once
// The kinds of the HTML message box, in declaration order; each picks the box's icon. Shared by
// the desktop shell's message box and the units that ask it to show something.

#include <cstdint>

enum TBoxKind : uint8_t {
    bkInformation,
    bkWarning,
    bkError,
    bkQuestion,
    bkSuccess,
    bkSecurity,
    bkPassword,
    bkDelete,
    bkUpdate,
    bkStop,
    bkTip,
    bkNotification,
    bkSave,
    bkSettings,
    bkAdd,
    bkPlain
};
