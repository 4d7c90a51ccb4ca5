#pragma once
// Where the desktop program keeps its files, the start-up language and the general settings
// object that is opened before the main window exists.

#include "Common.Config.h"

#include <functional>
#include <memory>
#include <string>

namespace GUI::Common {

// The per-user folder ($XDG_CONFIG_HOME/Larkmoor/Velmora), created when missing.
std::string SettingsFolder();
// "<folder>/Velmora.xml": the main window's settings.
std::string SettingsFileName();
// "<folder>/Velmora.cfg": language, dark mode, row spacing and the update check.
std::string GeneralSettingsFileName();
// "<folder>/registry.xml": settings of older versions, migrated once.
std::string LegacySettingsFileName();
// The settings file's path with its extension replaced by ext (".dbm").
std::string SettingsFileWithExtension(const std::string& ext);

// Opens a settings file. One that cannot be read is reported through ReportError, renamed to
// "<name>.bad" (replacing an older one) and an empty object on the same name is returned, so
// the defaults apply and the next save writes a fresh file.
std::unique_ptr<TXMLIniFile> OpenSettingsFile(const std::string& fileName);

// Opens the general settings file and selects its [General] Language. Any error is swallowed;
// the language chosen by the translation table then stays.
void LoadStartupLanguage();
// The object LoadStartupLanguage opened (forgotten here), or a new one on the general
// settings file. The caller owns it.
std::unique_ptr<TXMLIniFile> TakeGeneralSettings();
// Frees a general settings object that no window took.
void FreeGeneralSettings();

// Shows an error text to the user (plain text); tests replace it.
extern std::function<void(const std::string& text)> ReportError;

} // namespace GUI::Common
