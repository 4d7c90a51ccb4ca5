#pragma once
// The desktop side of the update check: the built-in new-version dialog and the application's
// standard message box, on Qt Widgets. Main thread only, with a QApplication running.

#include <cstdint>
#include <string>

namespace General::OnlineUpdate {

// A fixed-size modal dialog captioned "Update Found" with the application icon, the headline,
// the new and the local version and a "Download Now" button, all translated into language.
// True when the button was chosen; the dialog is gone when this returns.
bool ShowUpdateDialog(const std::string& localVersion, const std::string& remoteVersion,
                      const std::string& language);
// The standard message box captioned with the application's name: kind 0 information, 1 error,
// 2 question with Yes and No. True when Yes was chosen.
bool ShowStandardMessage(uint8_t kind, const std::string& text);
// Registers both with the update check.
void InstallQtPrompts();

} // namespace General::OnlineUpdate
